// Score records: the live tables and their saved image.
#include "src/game/scorerec.h"

#include "src/game/saveio.h"
#include "src/korun/krdeterm.h"

ScorerecTables Scorerec;

namespace {

void PutEntry(SaveWriter& w, const RankEntry& e) {
    w.Bytes(e.name, 4);
    w.U32(e.score);
    w.U32(e.x8);
    w.U8(uint8_t(e.section));
    w.U8(e.character);
    w.U8(e.grade);
    w.U8(e.flag);
}
void GetEntry(SaveReader& r, RankEntry* e) {
    r.Bytes(e->name, 4);
    e->score = r.U32();
    e->x8 = r.U32();
    e->section = int8_t(r.I8());
    e->character = uint8_t(r.U8());
    e->grade = uint8_t(r.U8());
    e->flag = uint8_t(r.U8());
}
void PutPair(SaveWriter& w, const RankPairEntry& e) {
    w.Bytes(e.name1, 4);
    w.Bytes(e.name2, 4);
    w.U32(e.score);
    w.U32(e.x8);
    w.U8(e.character1);
    w.U8(e.character2);
    w.U8(uint8_t(e.section));
    w.U8(e.grade);
    w.U8(e.flag);
    w.Bytes(e.zero, 3);
}
void GetPair(SaveReader& r, RankPairEntry* e) {
    r.Bytes(e->name1, 4);
    r.Bytes(e->name2, 4);
    e->score = r.U32();
    e->x8 = r.U32();
    e->character1 = uint8_t(r.U8());
    e->character2 = uint8_t(r.U8());
    e->section = int8_t(r.I8());
    e->grade = uint8_t(r.U8());
    e->flag = uint8_t(r.U8());
    r.Bytes(e->zero, 3);
}

}  // namespace

bool ScorerecImagePack(const ScorerecTables& t, uint8_t* out, size_t size) {
    if (!out || size < SCOREREC_IMAGE_SIZE) return false;
    SaveWriter w(out, SCOREREC_IMAGE_SIZE);
    for (const auto& table : t.single)
        for (const RankEntry& e : table) PutEntry(w, e);
    for (const auto& table : t.pair)
        for (const RankPairEntry& e : table) PutPair(w, e);
    for (const StageScoreSingle& s : t.stageSingle) {
        w.Bytes(s.name, 4);
        w.U32(s.score);
        for (uint16_t m : s.max) w.U16(m);
    }
    for (const StageScoreDouble& s : t.stageDouble) {
        w.Bytes(s.name1, 4);
        w.Bytes(s.name2, 4);
        w.U32(s.score);
        for (uint16_t m : s.max) w.U16(m);
    }
    for (const StageStat& s : t.stat) {
        w.U32(s.best);
        w.F32(s.sum);
        w.U32(s.count);
    }
    return w.ok && w.p == w.end;
}

bool ScorerecImageUnpack(const uint8_t* data, size_t size, ScorerecTables* t) {
    if (!data || !t || size < SCOREREC_IMAGE_SIZE) return false;
    SaveReader r(data, SCOREREC_IMAGE_SIZE);
    for (auto& table : t->single)
        for (RankEntry& e : table) GetEntry(r, &e);
    for (auto& table : t->pair)
        for (RankPairEntry& e : table) GetPair(r, &e);
    for (StageScoreSingle& s : t->stageSingle) {
        r.Bytes(s.name, 4);
        s.score = r.U32();
        for (uint16_t& m : s.max) m = uint16_t(r.U16());
    }
    for (StageScoreDouble& s : t->stageDouble) {
        r.Bytes(s.name1, 4);
        r.Bytes(s.name2, 4);
        s.score = r.U32();
        for (uint16_t& m : s.max) m = uint16_t(r.U16());
    }
    for (StageStat& s : t->stat) {
        s.best = r.U32();
        s.sum = r.F32();
        s.count = r.U32();
    }
    return r.ok && r.p == r.end;
}
