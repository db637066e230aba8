// A model's motions as bytes, for tests that compare two ways of giving a model its motions:
// every node's motion record (frame, speed, blend, start pose), its header, and each channel's
// kind, key size, handler, cursor place and key bytes. Pointers other than the handlers are
// left out: two models never share them.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "src/korun/krmodel.h"
#include "src/korun/krmotion.h"

namespace motion_bytes {

template <typename T>
void Put(std::vector<uint8_t>* out, const T& v) {
    const size_t at = out->size();
    out->resize(at + sizeof v);
    std::memcpy(out->data() + at, &v, sizeof v);
}

// One node's motion ("none" as one zero byte).
inline std::vector<uint8_t> Of(const KROBJECT* o) {
    std::vector<uint8_t> b;
    const KRMOTION* m = krMotionOf(o);
    if (!m) return std::vector<uint8_t>(1, 0);
    Put(&b, m->start);
    Put(&b, m->target);
    Put(&b, m->blendPos);
    Put(&b, m->blendStep);
    Put(&b, m->speed);
    Put(&b, m->frame);
    Put(&b, m->count);
    if (const KRMOTION_HEADER* h = m->header) {
        Put(&b, h->offset);
        Put(&b, h->scale);
        Put(&b, h->nodeId);
        Put(&b, h->endFrame);
        Put(&b, h->speed);
        Put(&b, h->channels);
        Put(&b, h->inits);
    }
    for (int i = 0; i < m->count; ++i) {
        const KRCHANNEL& c = m->channel[i];
        Put(&b, reinterpret_cast<uintptr_t>(c.handler));
        Put(&b, c.kind);
        Put(&b, c.keySize);
        Put(&b, int64_t(c.cursor - c.begin));
        Put(&b, int64_t(c.end - c.begin));
        b.insert(b.end(), c.begin, c.end);
    }
    return b;
}

// Every node's, in the model's node order (the object alone when it is not a model).
inline std::vector<std::vector<uint8_t>> OfModel(const KROBJECT* model) {
    std::vector<std::vector<uint8_t>> nodes;
    const auto* md = model->objtype == KRMO_OBJTYPE ? static_cast<const KRMODEL*>(model->typeData) : nullptr;
    if (!md || !md->nodes) return {Of(model)};
    for (int i = 0; i < md->nodeCount; ++i) nodes.push_back(Of(md->nodes[i].obj));
    return nodes;
}

}  // namespace motion_bytes
