// Fuzz target: the story script player on arbitrary script bytes (two players in play, START
// pressed after a while so long waits end), with the effect records stepped and drawn every
// frame. Nothing may be read or written outside the script's bytes, and every window, picture
// and glyph page must be given back at the end.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "src/demo/demo.h"
#include "src/demo/demokey.h"
#include "src/game/effect.h"
#include "src/game/game.h"
#include "src/game/jiki.h"
#include "src/korun/krinit.h"
#include "src/korun/krpad.h"
#include "src/korun/krsprite.h"
#include "src/sys/tgafonts.h"
#include "tests/jikislot_util.h"
#include "win/api/packet.h"

namespace {
int sFrames = 0;
void FuzzFrame() {
    ++sFrames;
    EffectUpdateMasked(0);
    PacketBufferReset(1);
    EffectObjectDraw(nullptr, nullptr);
    krPad[0].trigger = sFrames % 97 == 0 ? 0x80u : sFrames % 13 == 0 ? 0x10u : 0u;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = false;
    if (!once) {
        krSystemKorunInit();
        once = true;
    }
    EffectObject = nullptr;
    EffectInit();
    TgaFontInit();
    TgaFontClear();
    // The mark sprite stands ready, so the player reads no archive (the target runs without a
    // media tree); the player destroys it at the end.
    DemoMarkSprite = krSpriteCreate();
    JikiSlotChoiceSet(0, {1, 1, 0});
    JikiSlotChoiceSet(1, {1, 5, 1});
    CreditRecords[0].entryState = CreditRecords[1].entryState = ENTRY_PLAY;
    std::memset(krPad, 0, sizeof krPad);
    sFrames = 0;
    std::unique_ptr<uint8_t[]> exact(new uint8_t[size + 1]);
    if (size) std::memcpy(exact.get(), data, size);
    // Kinds 1 and 2: the opening and ending kinds also load "title2.kar" for their backdrop.
    DemoScriptRun(exact.get(), int32_t(size), 1 + int(size % 2), FuzzFrame);
    if (DemoWindow || DemoPictureRecord || TgaFontPageCount != 0) std::abort();
    EffectSceneSweep();
    return 0;
}
