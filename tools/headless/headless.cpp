// The headless runner: plays the real program with no display, audio device or controller.
//
//   vk_headless [--frames N] [--press FRAME|@ROW[#K]+N:KEY[:HOLD]]... [--shot FRAME|@ROW[#K]+N:FILE.png]...
//               [--enemies FRAME:FILE]... [--mash FIRST:LAST:KEY[,KEY]...]... [--player FRAME:N]...
//               [--trace FILE] [--sound-out FILE.wav] [--devflags N]
//               [--start STAGE:CHAR[:TYPE]] [--record-demo FILE]
//               [--answer ok|cancel] [--replay-out FILE] [--replay-in FILE] [--paced] [--window]
//               [--logic-only]
//               [--help] [-- game options...]
// (vk_headless --help describes each option.)
//
// Presses and shots may also be placed by a scene's entry instead of a frame number:
// --press @ROW+N:KEY[:HOLD] presses N frames (N >= 1) after the frame in which the game first
// entered scene row ROW (the trace's row column), @ROW#K+N after its K-th entry; --shot takes
// the same @ROW[#K]+N. Such scripts keep working when shared timing before the scene moves.
// Key presses are SDL key names ("Z", "Return", "Escape", "Left", "Alt+Return") queued as key
// events before
// the given presented frame, so they travel the program's real input path; HOLD is the
// number of frames the key stays down (default 2). --mash presses every listed key on every
// other frame from FIRST to LAST (down one frame, up the next). Pacing is off unless --paced is given.
// After N presented frames (default 300) the window is closed as if by the system; the
// program then shuts down normally. --trace writes one line per game frame: frame number,
// scene row, stage, section, background master position (-1 outside a stage), for slot 1 and
// slot 2 entry state, x, y, score, lives, bombs, tension, then the krRand draw counter, the live
// enemy, enemy-bullet, player-shot, effect and particle counts, and a 64-bit FNV-1a hash (16 hex
// digits) of the fields from the stage on, chained line to line and restarted at each stage's
// first frame. --enemies writes the live enemy list as it stands when a presented frame is
// captured (the moment --shot saves it), one record a line. Without --paced the sound mixer
// follows game time (1/60 s of sound a game step), not the audio device's clock, so one key
// script gives one trace however fast the machine runs it. --logic-only draws only the frames
// --shot saves; every other frame is stepped as a frame whose draw step is not drawn (no
// sprite, primitive or model records built), and nothing of it is drawn or presented (the
// trace is byte for byte the one a drawn run writes). --devflags sets the developer flags word at game start (N decimal or 0x hex).
// --start sets the developer's direct start (GameDebugStart): the title loop is replaced by
// plays of one stage with a chosen player-1 character.
// The summary also counts soft assertions (asserts), refusals of parts not built yet (pending,
// refused scene rows) and the resource-count checks of the top-level loop (loops, leaks). Sound plays on SDL's dummy audio driver unless
// SDL_AUDIODRIVER says otherwise. Before the summary come the characters the two slots hold at the
// end ("slot characters: " and two numbers, 128 for none), then the last character select's
// result record ("select record: " and its 8 bytes); the last line printed is a one-line summary.
#include <png.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "src/game/game.h"
#include "win/compat/compat.h"
#include "win/compat/d3d8.h"
#include "win/compat/dsound.h"
#include "win/compat/windows.h"
#include "win/src/app.h"
#include "win/src/frame.h"
#include "win/src/ttpad.h"
#include "win/src/winmain.h"
#include "src/game/jiki.h"
#include "src/game/gamepad.h"
#include "src/game/playresult.h"
#include "src/game/replayfile.h"
#include "src/game/stageresult.h"
#include "src/game/start.h"
#include "src/game/replaybrowser.h"
#include "src/game/teki.h"
#include "src/korun/deflate.h"
#include "src/korun/krassert.h"
#include "win/api/packet.h"
#include "win/api/datafile.h"
#include "src/title/title.h"

namespace {

struct KeyEvent {
    uint64_t frame;
    std::string key;
    bool down;
};
struct Shot {
    uint64_t frame;
    std::string file;
};

std::vector<KeyEvent> gKeys;
std::vector<Shot> gShots;
// A frame given by a scene's entry: N frames after the K-th entry (from 1) into scene row ROW.
struct SceneMark {
    int row;
    int entry;
    uint64_t after;
};
struct MarkedPress {
    SceneMark at;
    std::string key;
    uint64_t hold;
};
struct MarkedShot {
    SceneMark at;
    std::string file;
};
std::vector<MarkedPress> gMarkedPresses;  // each becomes a press when its scene is entered
std::vector<MarkedShot> gMarkedShots;
std::vector<int> gRowEntries;  // entries into each scene row so far
int gLastRow = -2;             // the row of the last game frame (-2: none yet)
std::vector<Shot> gEnemyLists;  // --enemies: the frames whose enemy list is written, and where
// From each frame on, the keyboard feeds that player's pad (0 or 1).
std::vector<std::pair<uint64_t, int>> gKeyboardPlayers;
uint64_t gFrames = 300;
uint64_t gPresented = 0;
int gLastWidth = 0, gLastHeight = 0, gLastWindowed = 1;
int gShotsWritten = 0;
FILE* gTrace = nullptr;
int gMaxRow = -1;
std::string gReplayOut, gReplayIn;
int gLastPadMode = 0;
int gReplaysWritten = 0;
std::string gDemoOut;  // --record-demo: where the direct start's recording goes
int gDemosWritten = 0;

// The recording just ended: its image, as the replay file layer stores it, to path, with the
// text header a saved replay carries (the play as it stands now, dated today; a demo, which must
// come out byte for byte the same from the same script, is dated 00/01/01).
bool ReplayImageWrite(const std::string& path, bool demo) {
    static uint8_t file[REPLAY_IMAGE_SIZE + DEFLATE_OUTPUT_SLACK];
    PlayResult result{};
    PlayResultFillNow(&result);
    int date[5] = {2000, 1, 1, 0, 0};
    if (!demo) ReplayLocalDateTime(date);
    GamePadReplayHeaderBuild(gReplayImage, result, date);
    const int32_t n = ReplayFileEncode(gReplayImage, REPLAY_IMAGE_SIZE, file, sizeof file);
    FILE* f = n > 0 ? std::fopen(path.c_str(), "wb") : nullptr;
    const bool ok = f && std::fwrite(file, 1, size_t(n), f) == size_t(n);
    if (f && std::fclose(f) != 0) return false;
    if (!ok) std::fprintf(stderr, "headless: could not write the recording to %s\n", path.c_str());
    return ok;
}
void ReplayWrite() {
    if (ReplayImageWrite(gReplayOut, false)) ++gReplaysWritten;
}
// A demo file is shipped content and must come out byte for byte the same from the same key
// script: the only wall-clock value a recording holds, the milliseconds word of each timing
// record (which playback never compares), is set to 0. Walks the stream by record kind and
// stops at anything it does not know.
void DemoImageTimeless() {
    uint32_t length = 0;
    std::memcpy(&length, gReplayImage + REPLAY_LENGTH_OFFSET, 4);
    const size_t end = REPLAY_STREAM_OFFSET + std::min<size_t>(length, REPLAY_STREAM_AREA);
    for (size_t at = REPLAY_STREAM_OFFSET; at + 4 <= end;) {
        const uint8_t kind = gReplayImage[at + 3];
        if (kind < 0x80 || kind == 0x81) {
            at += 4;
        } else if (kind == 0x80) {
            at += 8;
        } else if (kind >= 0x90) {
            const size_t n = size_t((kind >> 4) - 8) * 4;
            if ((kind >> 4) == 0xB && at + 12 <= end) std::memset(gReplayImage + at + 8, 0, 4);
            at += n;
        } else {
            break;
        }
    }
}
// A direct start's first play just ended: its recording as a demo file (the replay file format).
// Later plays (the stage again after a game over) are not written: a demo is one play.
void SaveDemo() {
    if (gDemosWritten) return;
    DemoImageTimeless();
    if (ReplayImageWrite(gDemoOut, true)) ++gDemosWritten;
}

// The --replay-in file is played the way a player plays a stored replay: the top title's first
// run goes on to the arcade menu, whose first run opens the replay browser; the browser's first
// run chooses the file (copied into the guest folder) and the title loop plays it through
// GameReplayPlay, outside any scene as for a real choice; the browser's second run leaves it.
// From then on every screen is the real one (the arcade menu shows next).
SceneEntry gTitleEntry = nullptr, gArcadeEntry = nullptr, gBrowserEntry = nullptr;
int gReplayStep = 0;  // 0 top title, 1 arcade menu, 2 choose, 3 leave, 4 done
int gReplayLoadCode = -1;
long gReplayFramesPlayed = 0;

int TopTitleForReplay() {
    if (gReplayStep != 0) return gTitleEntry();
    gReplayStep = 1;
    return 0;  // ARCADE MODE
}
int ArcadeForReplay() {
    if (gReplayStep != 1) return gArcadeEntry();
    gReplayStep = 2;
    return 2;  // the replay browser
}
int BrowserForReplay() {
    if (gReplayStep == 2) {
        gReplayStep = 3;
        std::vector<uint8_t> bytes;
        if (FILE* f = std::fopen(gReplayIn.c_str(), "rb")) {
            uint8_t buf[65536];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
            std::fclose(f);
        }
        const char* name = "guest_0_headless.dat";
        char dir[DATAFILE_PATH_MAX], path[DATAFILE_PATH_MAX];
        ReplayFoldersCreate();
        ReplayBrowser.chosen = 0;
        ReplayBrowser.exit = 1;
        if (bytes.empty() || !FileWriteReplace(PathJoin(path, ReplayFolderPath(dir, 8), name), bytes.data(), bytes.size())) {
            std::fprintf(stderr, "headless: cannot play the replay %s\n", gReplayIn.c_str());
            gReplayStep = 4;
            return 0;
        }
        gReplaySelection = ReplaySelection{};
        gReplaySelection.selection = 0;
        gReplaySelection.folder = 8;
        std::snprintf(gReplaySelection.name, sizeof gReplaySelection.name, "%s", name);
        gReplayLoadCode = GamePadReplayLoad(8, name);  // what GameReplayPlay's own load will find
        ReplayBrowser.chosen = 1;
        ReplayBrowser.exit = 0;
        return 0;
    }
    if (gReplayStep == 3) {
        gReplayStep = 4;
        std::printf("headless: replay played: %d (%ld frames)\n", gReplayLoadCode, gReplayFramesPlayed);
        ReplayBrowser.chosen = 0;
        ReplayBrowser.exit = 1;
        return 0;
    }
    return gBrowserEntry();
}

// A key event added while the run plays, behind the events of its frame given before.
void KeyAdd(uint64_t frame, const std::string& key, bool down) {
    auto at = std::upper_bound(gKeys.begin(), gKeys.end(), frame,
                               [](uint64_t f, const KeyEvent& k) { return f < k.frame; });
    gKeys.insert(at, {frame, key, down});
}
void PressAdd(uint64_t frame, const std::string& key, uint64_t hold) {
    KeyAdd(frame, key, true);
    KeyAdd(frame + (hold ? hold : 1), key, false);
}

// The game frame that will be presented as `frame` has entered scene row `row`: the presses and
// shots marked from this entry get their frames.
void SceneEntered(int row, uint64_t frame) {
    if (size_t(row) >= gRowEntries.size()) gRowEntries.resize(size_t(row) + 1);
    const int entry = ++gRowEntries[size_t(row)];
    for (const MarkedPress& p : gMarkedPresses)
        if (p.at.row == row && p.at.entry == entry) PressAdd(frame + p.at.after, p.key, p.hold);
    for (const MarkedShot& s : gMarkedShots)
        if (s.at.row == row && s.at.entry == entry) gShots.push_back({frame + s.at.after, s.file});
}

int gSpecials = 0, gBombs = 0;     // special attacks and bombs started, both slots
int gLastAttack[JIKI_SLOTS] = {};  // each slot's attack state on the last game frame

void OnGameFrame() {
    if (SceneCurrentRow > gMaxRow) gMaxRow = SceneCurrentRow;
    for (int p = 0; p < JIKI_SLOTS; ++p) {
        const int attack = JikiSlot[p].message ? JikiSlot[p].attack : 0;
        if (attack != gLastAttack[p]) {
            if (attack == 1) ++gSpecials;
            if (attack == 2) ++gBombs;
        }
        gLastAttack[p] = attack;
    }
    if (SceneCurrentRow != gLastRow) {
        gLastRow = SceneCurrentRow;
        if (SceneCurrentRow >= 0) SceneEntered(SceneCurrentRow, gPresented + 1);
    }
    if (!gReplayOut.empty() && gLastPadMode == GAMEPAD_RECORD && gGamePad.mode != GAMEPAD_RECORD) ReplayWrite();
    gLastPadMode = gGamePad.mode;
    if (gGamePad.mode == GAMEPAD_PLAY) ++gReplayFramesPlayed;
    if (!gTrace) return;
    char line[640];
    size_t n = GameTraceLine(line, sizeof line);
    std::fwrite(line, 1, n, gTrace);
}

bool WritePng(const std::string& file, const uint8_t* rgba, int w, int h) {
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) png_write_row(png, const_cast<uint8_t*>(rgba + size_t(y) * w * 4));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return true;
}

// gKeys is sorted by frame (stably, so one frame's events keep their order) before the run.
void InjectFor(uint64_t frame) {
    auto first = std::lower_bound(gKeys.begin(), gKeys.end(), frame,
                                  [](const KeyEvent& k, uint64_t f) { return k.frame < f; });
    for (auto k = first; k != gKeys.end() && k->frame == frame; ++k)
        if (!compat::InjectKey(k->key.c_str(), k->down))
            std::fprintf(stderr, "headless: unknown key name \"%s\"\n", k->key.c_str());
}

// The live enemies, one record a line: id, hp, record flags, part count, then x y (Fixed8 field
// units) radius (field pixels) and flags of each part. Reads the list, changes nothing.
bool WriteEnemyList(const std::string& file) {
    FILE* f = std::fopen(file.c_str(), "w");
    if (!f) return false;
    for (const TekiRecord* e = TekiList; e; e = e->next) {
        std::fprintf(f, "%u %d %u %d", unsigned(e->id), e->hp, unsigned(e->flags), e->partCount);
        for (int i = 0; i < e->partCount; ++i) {
            const TekiPart* p = e->part(i);
            std::fprintf(f, " %d %d %d %u", p->x, p->y, int(p->radius), unsigned(p->flags));
        }
        std::fputc('\n', f);
    }
    return std::fclose(f) == 0;
}

void OnCapture(uint64_t presented) {
    for (auto& s : gShots) {
        if (s.frame != presented) continue;
        int w = 0, h = 0;
        compat::BackBufferSize(&w, &h);
        std::vector<uint8_t> rgba(size_t(w) * h * 4);
        if (w > 0 && compat::ReadBackBuffer(rgba.data(), w, h) && WritePng(s.file, rgba.data(), w, h))
            ++gShotsWritten;
        else
            std::fprintf(stderr, "headless: could not save frame %llu to %s\n",
                         static_cast<unsigned long long>(presented), s.file.c_str());
    }
    for (const auto& s : gEnemyLists)
        if (s.frame == presented && !WriteEnemyList(s.file))
            std::fprintf(stderr, "headless: could not write the enemy list of frame %llu to %s\n",
                         static_cast<unsigned long long>(presented), s.file.c_str());
}

// --logic-only: the frames still drawn are the ones a --shot saves.
bool ShotWanted(uint64_t presented) {
    return std::any_of(gShots.begin(), gShots.end(), [&](const Shot& s) { return s.frame == presented; });
}

// Unpaced runs hear by game time: the mixer is moved on by 1/60 s of sound per game step when a
// frame is presented, never by the audio device's clock, so a voice ends on the same game frame
// however fast the run goes (the game waits on the voice after the last life is lost). Without
// --sound-out the buffers are only moved on (compat::SoundAdvance), as mixing would move them.
bool gMixByGameTime = false;
uint64_t gMixedFrames = 0;  // sample frames mixed so far
FILE* gSoundOut = nullptr;  // --sound-out: the mixed sound as a WAV file
void MixGameTime() {
    const uint64_t due = gTotalGameSteps * uint64_t(compat::kSoundRate) / 60;
    static std::vector<int16_t> out;
    while (gMixedFrames < due) {
        const int n = int(std::min<uint64_t>(due - gMixedFrames, 4096));
        gMixedFrames += uint64_t(n);
        if (!gSoundOut) {  // nobody listens: the buffers move on as mixed, unmixed
            compat::SoundAdvance(n);
            continue;
        }
        out.resize(size_t(n) * 2);
        compat::SoundMix(out.data(), n);
        if (gSoundOut)
            for (int16_t v : out) {  // little-endian samples, whatever the host
                const uint8_t b[2] = {uint8_t(uint16_t(v) & 0xFF), uint8_t(uint16_t(v) >> 8)};
                std::fwrite(b, 1, 2, gSoundOut);
            }
    }
}

// The WAV header of 16-bit stereo at the mixing rate for `bytes` bytes of samples.
void WavHeaderWrite(FILE* f, uint32_t bytes) {
    uint8_t h[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 2, 0};
    auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i) h[at + i] = uint8_t(v >> (8 * i));
    };
    put32(4, 36 + bytes);
    put32(24, uint32_t(compat::kSoundRate));
    put32(28, uint32_t(compat::kSoundRate) * 4);
    h[32] = 4;   // block align
    h[34] = 16;  // bits a sample
    std::memcpy(h + 36, "data", 4);
    put32(40, bytes);
    std::fseek(f, 0, SEEK_SET);
    std::fwrite(h, 1, sizeof h, f);
}

void OnPresent(uint64_t presented) {
    gPresented = presented;
    if (gMixByGameTime) MixGameTime();
    compat::BackBufferSize(&gLastWidth, &gLastHeight);
    if (gApp) gLastWindowed = gApp->windowed ? 1 : 0;
    for (const auto& [frame, player] : gKeyboardPlayers)
        if (frame == presented + 1) gKeyboardPlayer = player;
    InjectFor(presented + 1);
    if (presented == gFrames && gMainWindow) {
        // A demo is the play's first frames: a play still being recorded when the run ends is
        // closed and written as it stands.
        if (!gDemoOut.empty() && !gDemosWritten && gGamePad.mode == GAMEPAD_RECORD) {
            GamePadReplayStop();
            SaveDemo();
        }
        PostMessageA(gMainWindow, WM_CLOSE, 0, 0);
    }
}

// "@ROW+N:REST" or "@ROW#K+N:REST" (N at least 1: the entry is seen while its frame is built).
bool ParseMarkArg(const char* arg, SceneMark* mark, std::string* rest) {
    int row = -1, entry = 1, used = 0;
    unsigned long long after = 0;
    if (std::sscanf(arg, "@%d#%d+%llu:%n", &row, &entry, &after, &used) != 3 || used == 0) {
        entry = 1;
        used = 0;
        if (std::sscanf(arg, "@%d+%llu:%n", &row, &after, &used) != 2 || used == 0) return false;
    }
    // sscanf's %d and %llu take signs and spaces: only digits are numbers here.
    for (const char* c = arg + 1; c < arg + used - 1; ++c)
        if (!std::isdigit(static_cast<unsigned char>(*c)) && *c != '#' && *c != '+') return false;
    if (row < 0 || entry < 1 || after < 1) return false;
    *mark = {row, entry, after};
    *rest = arg + used;
    return !rest->empty();
}

bool ParseFrameArg(const char* arg, uint64_t* frame, std::string* rest) {
    const char* colon = std::strchr(arg, ':');
    if (!colon) return false;
    char* end = nullptr;
    *frame = std::strtoull(arg, &end, 10);
    if (end != colon) return false;
    *rest = colon + 1;
    return !rest->empty();
}

const char kHelp[] =
    "usage: vk_headless [option]... [-- game options...]\n"
    "Plays the real game with no display, audio device or controller, and prints a one-line\n"
    "summary (headless: frames=... steps=... quit=... boxes=... shots=... width=... height=...\n"
    "windowed=... exit=... asserts=... pending=... refused=... maxrow=... loops=... leaks=...\n"
    "replays=... packetpeak=...: the most bytes of draw records one step filled; dropped=...:\n"
    "the draw records left out because their step had filled the buffer; scenes=...:\n"
    "the scene runs whose counts were checked; sceneleaks=...: those that left a pool,\n"
    "object, texture, archive, file, heap or text count changed, the first few named on\n"
    "\"scene count:\" lines before it; specials=... bombs=...: the special attacks and\n"
    "bombs the players started)\n"
    "as its last line.\n"
    "\n"
    "  --frames N              stop after N presented frames (default 300): the window is closed\n"
    "                          as if by the system and the program shuts down normally\n"
    "  --press FRAME:KEY[:HOLD] press the SDL key KEY (\"Z\", \"Return\", \"Escape\", \"Left\",\n"
    "                          \"Alt+Return\", ...) before presented frame FRAME and hold it\n"
    "                          HOLD frames (default 2); may be given many times\n"
    "  --press @ROW+N:KEY[:HOLD] the same, N frames (1 or more) after the frame in which the\n"
    "                          game entered scene row ROW (the trace's second column) the first\n"
    "                          time; @ROW#K+N: after its K-th entry (K from 1). A press marked\n"
    "                          from an entry that never comes is never made\n"
    "  --shot FRAME:FILE.png   save presented frame FRAME as a PNG picture; may be given many times\n"
    "  --shot @ROW[#K]+N:FILE.png  the same, N frames after that entry into scene row ROW\n"
    "  --enemies FRAME:FILE    write the live enemies of presented frame FRAME (as --shot sees\n"
    "                          them) to FILE, one a line: id hp flags parts, then per part x y\n"
    "                          (Fixed8 field units: the ship's x y in the trace) radius flags;\n"
    "                          may be given many times\n"
    "  --player FRAME:N        from presented frame FRAME on the keyboard feeds player N's pad\n"
    "                          (1 or 2; player 1 at start unless the settings say otherwise)\n"
    "  --answer ok|cancel      the answer every message box gets (default ok)\n"
    "  --paced                 keep the game's frame pacing (off by default: run flat out, the\n"
    "                          sound following game time, 1/60 s a game step)\n"
    "  --logic-only            draw nothing but the frames --shot saves: every other frame is\n"
    "                          stepped as ever (the trace is the one a drawn run writes) but\n"
    "                          not cleared, drawn or presented, and like the undrawn steps of\n"
    "                          a fast-forward builds no sprite, primitive or model records\n"
    "  --window                open a real window on the display instead of running headless\n"
    "  --mash FIRST:LAST:KEYS  press each of the comma-separated KEYS every other frame from\n"
    "                          FIRST to LAST\n"
    "  --trace FILE            write one line per game frame: frame, scene row, stage, section,\n"
    "                          background position, per slot entry state x y score lives bombs\n"
    "                          tension, the krRand draw count, the live enemy, enemy-bullet,\n"
    "                          player-shot, effect and particle counts, and a chained 64-bit\n"
    "                          FNV-1a hash (16 hex digits) restarted at each stage's first frame\n"
    "  --sound-out FILE        write the sound the mixer makes (unpaced runs: by game time) to\n"
    "                          FILE as a WAV file, 16-bit stereo at 22050 Hz\n"
    "  --replay-out FILE       when a game's replay recording ends, write it to FILE as a replay\n"
    "                          file (counted as replays= in the summary)\n"
    "  --replay-in FILE        play the replay file FILE back as a player would from the replay\n"
    "                          browser (the top title and arcade menus passed at once), then go\n"
    "                          on to the arcade menu; prints \"headless: replay played: CODE\n"
    "                          (N frames)\" (CODE 0: the file was loaded)\n"
    "  --start STAGE:CHAR[:TYPE[:MODE]] skip the title: every pass of the top-level loop plays\n"
    "                          stage STAGE (1..5) alone with player 1 as character CHAR (0..7; 3\n"
    "                          is MARVET) of alternate type TYPE (0 or 1) in game mode MODE\n"
    "                          (easy, normal or extreme; normal by default), live input, story off\n"
    "  --record-demo FILE      with --start: after the first play (or at the end of the run when it\n"
    "                          still plays), write its input recording to\n"
    "                          FILE as a demo file (media/cdimg/demo1.dat plays in the attract);\n"
    "                          the timing records' clock words are written as 0\n"
    "  --devflags N            set the developer flags word at game start (tests only; 0x40:\n"
    "                          players invulnerable)\n"
    "  --help                  print this text and exit\n"
    "  -- OPTIONS...           everything after -- goes to the game as its command line\n"
    "                          (-fps, -nosound, -vsync=slow, -vsync=no, -640x480 ... -1600x1200)\n"
    "\n"
    "Sound plays on SDL's dummy audio driver unless SDL_AUDIODRIVER says otherwise.\n"
    "SIGINT or SIGTERM close the window at once and the run ends with its summary.\n"
    "Exit status: 0 after a normal run, 1 when the game failed to start, 2 for a bad command\n"
    "line, 3 when the game ended by a fatal stop, 4 when --record-demo wrote no demo.\n";

int Usage() {
    std::fprintf(stderr, "%s", kHelp);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool paced = false, window = false;
    std::string options;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--help" || a == "-h") {
            std::printf("%s", kHelp);
            return 0;
        } else if (a == "--frames") {
            const char* v = next();
            if (!v) return Usage();
            gFrames = std::strtoull(v, nullptr, 10);
        } else if (a == "--press") {
            const char* v = next();
            uint64_t f = 0;
            SceneMark mark{};
            std::string rest;
            const bool marked = v && v[0] == '@';
            if (!v || !(marked ? ParseMarkArg(v, &mark, &rest) : ParseFrameArg(v, &f, &rest))) return Usage();
            uint64_t hold = 2;
            auto c = rest.rfind(':');
            if (c != std::string::npos) {
                hold = std::strtoull(rest.c_str() + c + 1, nullptr, 10);
                rest.resize(c);
            }
            if (marked) {
                gMarkedPresses.push_back({mark, rest, hold});
            } else {
                gKeys.push_back({f, rest, true});
                gKeys.push_back({f + (hold ? hold : 1), rest, false});
            }
        } else if (a == "--shot") {
            const char* v = next();
            uint64_t f = 0;
            SceneMark mark{};
            std::string file;
            if (!v) return Usage();
            if (v[0] == '@') {
                if (!ParseMarkArg(v, &mark, &file)) return Usage();
                gMarkedShots.push_back({mark, file});
            } else {
                if (!ParseFrameArg(v, &f, &file)) return Usage();
                gShots.push_back({f, file});
            }
        } else if (a == "--enemies") {
            const char* v = next();
            uint64_t f;
            std::string file;
            if (!v || !ParseFrameArg(v, &f, &file)) return Usage();
            gEnemyLists.push_back({f, file});
        } else if (a == "--answer") {
            const char* v = next();
            if (!v) return Usage();
            compat::SetMessageBoxAnswer(std::strcmp(v, "cancel") == 0 ? IDCANCEL : IDOK);
        } else if (a == "--mash") {
            const char* v = next();
            unsigned long long first = 0, last = 0;
            int used = 0;
            if (!v || std::sscanf(v, "%llu:%llu:%n", &first, &last, &used) < 2 || used == 0 || last < first)
                return Usage();
            std::string keys = v + used;
            for (size_t at = 0; at <= keys.size();) {
                size_t comma = keys.find(',', at);
                if (comma == std::string::npos) comma = keys.size();
                std::string key = keys.substr(at, comma - at);
                if (!key.empty())
                    for (uint64_t f = first; f <= last; f += 2) {
                        gKeys.push_back({f, key, true});
                        gKeys.push_back({f + 1, key, false});
                    }
                at = comma + 1;
            }
        } else if (a == "--trace") {
            const char* v = next();
            if (!v) return Usage();
            gTrace = std::fopen(v, "w");
            if (!gTrace) {
                std::fprintf(stderr, "headless: cannot write %s\n", v);
                return 2;
            }
        } else if (a == "--sound-out") {
            const char* v = next();
            if (!v) return Usage();
            gSoundOut = std::fopen(v, "wb");
            if (!gSoundOut) {
                std::fprintf(stderr, "headless: cannot write %s\n", v);
                return 2;
            }
            WavHeaderWrite(gSoundOut, 0);
        } else if (a == "--replay-out") {
            const char* v = next();
            if (!v) return Usage();
            gReplayOut = v;
        } else if (a == "--replay-in") {
            const char* v = next();
            if (!v) return Usage();
            gReplayIn = v;
        } else if (a == "--start") {
            const char* v = next();
            if (!v) return Usage();
            int stage = 0, character = -1, type = 0;
            char mode[16] = "";
            const int got = std::sscanf(v, "%d:%d:%d:%15s", &stage, &character, &type, mode);
            if (got < 2 || stage < 1 || stage > 5 || character < 0 || character > 7 || type < 0 || type > 1)
                return Usage();
            int gameMode = GAMEMODE_NORMAL;
            if (got == 4) {
                const std::string m = mode;
                if (m == "easy") gameMode = GAMEMODE_EASY;
                else if (m == "extreme") gameMode = GAMEMODE_EXTREME;
                else if (m != "normal") return Usage();
            }
            GameDebugStart = {stage, character, type, gameMode};
        } else if (a == "--player") {
            const char* v = next();
            uint64_t frame = 0;
            std::string rest;
            if (!v || !ParseFrameArg(v, &frame, &rest) || (rest != "1" && rest != "2")) return Usage();
            gKeyboardPlayers.push_back({frame, rest == "2" ? 1 : 0});
        } else if (a == "--record-demo") {
            const char* v = next();
            if (!v) return Usage();
            gDemoOut = v;
            GameDebugPlayEndHook = SaveDemo;
        } else if (a == "--devflags") {
            const char* v = next();
            if (!v) return Usage();
            DevFlags = uint32_t(std::strtoul(v, nullptr, 0));
        } else if (a == "--paced") {
            paced = true;
        } else if (a == "--logic-only") {
            compat::SetLogicOnly(ShotWanted);
        } else if (a == "--window") {
            window = true;
        } else if (a == "--") {
            for (++i; i < argc; ++i) {
                if (!options.empty()) options += ' ';
                options += argv[i];
            }
        } else {
            return Usage();
        }
    }
    std::stable_sort(gKeys.begin(), gKeys.end(),
                     [](const KeyEvent& a, const KeyEvent& b) { return a.frame < b.frame; });
    compat::SetHeadless(!window);
    compat::CatchStopSignals();
    // No audio device either: sound runs on SDL's dummy driver unless told otherwise.
    if (!window) setenv("SDL_AUDIODRIVER", "dummy", 0);
    gMixByGameTime = !paced;
    compat::SoundSetManualMix(gMixByGameTime);
    compat::SetPresentHook(OnPresent);
    compat::SetCaptureHook(OnCapture);
    GameFrameHook = OnGameFrame;
    if (!gReplayIn.empty()) {
        gTitleEntry = SceneTable[SCENE_TOP_TITLE].entry;
        gArcadeEntry = SceneTable[SCENE_ARCADE_MODE].entry;
        gBrowserEntry = SceneTable[SCENE_REPLAY].entry;
        SceneTable[SCENE_TOP_TITLE].entry = TopTitleForReplay;
        SceneTable[SCENE_ARCADE_MODE].entry = ArcadeForReplay;
        SceneTable[SCENE_REPLAY].entry = BrowserForReplay;
    }
    std::string line = paced ? options : "-vsync=no " + options;
    // Without pacing the run's seconds are its game steps at 60 a second: a busy machine does not
    // make the game's recording look slow.
    if (!paced) gTimerSecondsSource = [] { return double(gTotalGameSteps) / 60.0; };
    LoopSetGameEntry(GameFrameLoop);
    int rc = WinMain(nullptr, nullptr, line.data(), 1);
    if (gTrace) std::fclose(gTrace);
    if (gSoundOut) {
        WavHeaderWrite(gSoundOut, uint32_t(gMixedFrames * 4));
        std::fclose(gSoundOut);
    }
    // The characters the two slots hold at the end of the run (128: none).
    std::printf("slot characters: %d %d\n", JikiSlot[0].chara, JikiSlot[1].chara);
    // The last character select's result record: {joined, character, voice, type} per player.
    std::printf("select record: %d %d %d %d %d %d %d %d\n", CharSelectResult[0], CharSelectResult[1],
                CharSelectResult[2], CharSelectResult[3], CharSelectResult[4], CharSelectResult[5],
                CharSelectResult[6], CharSelectResult[7]);
    // The scene runs that left a count changed: the first few by scene row and count.
    for (int i = 0; i < SceneCounts.kept; ++i) {
        const SceneLeak& l = SceneCounts.first[i];
        std::printf("scene count: %d %s left %s at %d (was %d)\n", l.scene,
                    l.scene >= 0 && l.scene < SCENE_COUNT ? SceneNames[l.scene] : "?", l.count, l.after, l.before);
    }
    std::printf("headless: frames=%llu steps=%llu quit=%d boxes=%d shots=%d width=%d height=%d "
                "windowed=%d exit=%d asserts=%u pending=%d refused=%d maxrow=%d loops=%d leaks=%d replays=%d "
                "packetpeak=%zu dropped=%llu scenes=%d sceneleaks=%d specials=%d bombs=%d\n",
                static_cast<unsigned long long>(gPresented),
                static_cast<unsigned long long>(gTotalGameSteps), gQuitCode,
                compat::MessageBoxCount(), gShotsWritten, gLastWidth, gLastHeight, gLastWindowed, rc,
                krAssertCount, GamePendingRefusals, SceneRefusals, gMaxRow, GameBaseline.passes,
                GameBaseline.mismatches, gReplaysWritten, PacketBufferPeak(),
                static_cast<unsigned long long>(PacketBufferDropped()), SceneCounts.checks, SceneCounts.mismatches,
                gSpecials, gBombs);
    if (gQuitCode != 0) return 3;
    if (!gDemoOut.empty() && gDemosWritten == 0) {
        std::fprintf(stderr, "headless: no play ended, so no demo was written to %s\n", gDemoOut.c_str());
        return 4;
    }
    return rc;
}
