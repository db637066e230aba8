// The whole game played by the real program in this process, drawn (headless, on llvmpipe):
// NORMAL from boot, story off, TINNOMARV type B, players invulnerable (developer flag 0x40),
// shot mashed through the five stages to the ending, the staff roll and the result, the keys of
// the stored NORMAL TINNOMARV replay. Pacing is off and the sound follows game time, as in the
// headless runner. VK_BENCH_FRAMES (presented frames, e.g. a few thousand for a short check)
// cuts the run short; otherwise it runs the whole game.
#pragma once
#include <time.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "src/game/game.h"
#include "src/game/start.h"
#include "win/compat/compat.h"
#include "win/compat/d3d8.h"
#include "win/compat/dsound.h"
#include "win/compat/windows.h"
#include "win/src/app.h"
#include "win/src/frame.h"
#include "win/src/winmain.h"

namespace wholegame {

constexpr uint64_t kWholeGameFrames = 150000;
constexpr uint64_t kMashFrom = 1100, kMashTo = 148000;

struct Press {
    uint64_t frame;
    const char* key;
};
// Title, arcade, NORMAL, story off, TINNOMARV type B; each held two frames.
constexpr Press kPresses[] = {{300, "Return"}, {420, "Return"}, {560, "Return"}, {600, "Return"}, {720, "Z"},
                              {835, "Right"},  {850, "Z"},      {940, "Down"},   {955, "Down"},   {970, "Down"},
                              {985, "Right"},  {1000, "Right"}, {1015, "Z"}};

// Seconds of wall time since an arbitrary origin.
inline double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A field of /proc/self/status in kB ("VmHWM", "VmRSS"), or -1.
inline long StatusKb(const char* field) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    const size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0 && line[n] == ':') {
            kb = std::strtol(line + n + 1, nullptr, 10);
            break;
        }
    std::fclose(f);
    return kb;
}

// What a caller hears of the run; every hook may be null.
struct Hooks {
    void (*present)(uint64_t presented) = nullptr;  // after each present, before the next frame's keys
    void (*stepBegins)() = nullptr;                 // before each game step
    void (*stepDone)() = nullptr;                   // as soon as the game hands the step back
};

struct Run {
    uint64_t frames = 0;      // presented frames asked for
    uint64_t presented = 0;   // presented frames made
    double startSeconds = 0;  // wall time at WinMain's call
    double firstFrameSeconds = -1;  // to the first presented frame
    double titleSeconds = -1;       // to the first presented frame of the top title
    int lastStage = 0;              // the highest stage played
    bool ending = false;            // the ending scene was reached
    int exitCode = -1;
};

inline Run gRun;
inline Hooks gHooks;
inline uint64_t gMixedFrames = 0;

inline void OnPresent(uint64_t presented) {
    gRun.presented = presented;
    if (gRun.firstFrameSeconds < 0) gRun.firstFrameSeconds = WallSeconds() - gRun.startSeconds;
    if (gRun.titleSeconds < 0 && SceneCurrentRow == SCENE_TOP_TITLE)
        gRun.titleSeconds = WallSeconds() - gRun.startSeconds;
    if (gStageActive && GameStage > gRun.lastStage) gRun.lastStage = GameStage;
    if (SceneCurrentRow == SCENE_ENDING || SceneCurrentRow == SCENE_STAFF_ROLL) gRun.ending = true;
    // The sound moves on by game time however fast the run goes.
    const uint64_t due = gTotalGameSteps * uint64_t(compat::kSoundRate) / 60;
    while (gMixedFrames < due) {
        const int n = int(std::min<uint64_t>(due - gMixedFrames, 4096));
        gMixedFrames += uint64_t(n);
        compat::SoundAdvance(n);
    }
    if (gHooks.present) gHooks.present(presented);
    const uint64_t next = presented + 1;
    for (const Press& p : kPresses) {
        if (p.frame == next) compat::InjectKey(p.key, true);
        if (p.frame + 2 == next) compat::InjectKey(p.key, false);
    }
    if (next >= kMashFrom && next <= kMashTo + 1) compat::InjectKey("Z", next % 2 == 0 && next <= kMashTo);
    if (presented == gRun.frames && gMainWindow) PostMessageA(gMainWindow, WM_CLOSE, 0, 0);
}

// The frames the run plays: VK_BENCH_FRAMES when set, else the whole game.
inline uint64_t FramesWanted() {
    const char* v = std::getenv("VK_BENCH_FRAMES");
    const uint64_t n = v ? std::strtoull(v, nullptr, 10) : 0;
    return n ? n : kWholeGameFrames;
}

// Plays the run once (the program starts once per process).
inline const Run& Play(const Hooks& hooks) {
    gHooks = hooks;
    gRun = Run{};
    gRun.frames = FramesWanted();
    compat::SetHeadless(true);
    compat::SoundSetManualMix(true);
    compat::SetPresentHook(OnPresent);
    gPreStepHook = hooks.stepBegins;
    gGameStepDoneHook = hooks.stepDone;
    DevFlags = 0x40;
    gTimerSecondsSource = [] { return double(gTotalGameSteps) / 60.0; };
    std::string line = "-vsync=no";
    LoopSetGameEntry(GameFrameLoop);
    gRun.startSeconds = WallSeconds();
    gRun.exitCode = WinMain(nullptr, nullptr, line.data(), 1);
    compat::SetPresentHook(nullptr);
    gPreStepHook = nullptr;
    gGameStepDoneHook = nullptr;
    return gRun;
}

// Whether the run went as far as it was asked to: the ending when the whole game was asked.
inline const char* RunFault(const Run& r) {
    if (r.exitCode != 0) return "the program did not end normally";
    if (r.presented < r.frames) return "the program stopped before the frames asked for";
    if (r.frames >= kWholeGameFrames && (r.lastStage < 5 || !r.ending)) return "the game did not reach the ending";
    return nullptr;
}

}  // namespace wholegame
