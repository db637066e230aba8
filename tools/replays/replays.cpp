// vk_replays: the helper of the stored replays in tests/replays/ (the playback tests and the
// rerecord_replays target call it; see tools/replays/play.cmake and rerecord.cmake).
//
//   vk_replays config FOLDER [NAME=VALUE]...
//       writes FOLDER/config.dat as a fresh install has it (default settings and records),
//       with the named game options set first (the names of GameOptions: difficulty,
//       lifeRecovery, bulletSpeed, bulletSize, tensionRange, screenMode, ...; and the game
//       record's furthestSection, which opens practice mode's sections)
//   vk_replays golden TRACE GOLDEN
//       keeps the played-back game of the runner's TRACE as the golden file GOLDEN
//   vk_replays compare NAME GOLDEN TRACE
//       compares the played-back game of TRACE with GOLDEN line for line; on a difference names
//       the replay, the first differing frame and the field, and exits with status 1
//   vk_replays match NAME RECORDED PLAYED
//       compares the stage lines of the first game in a recording run's trace with those of its
//       playback's trace (from the stage field on: the frame numbers of the front end before
//       the game differ); status 1 on a difference
//   vk_replays show GOLDEN
//       prints a golden file as the trace text it holds
//
// The played-back game of a trace runs from its first line up to and including the first line
// of the arcade menu that follows a stage line: the menu the runner returns to when the
// playback ends. A run whose playback never returned keeps every line, so that a game made
// longer by a change still shows where it went another way.
//
// Golden file: a text line "vk-trace LINES BYTES\n" (decimal), then one raw DEFLATE stream that
// unpacks to BYTES bytes: the trace's columns one after another. For each field but the hash,
// LINES signed decimal numbers, one a line, each the field's value less its value on the line
// before (the first line's less 0); then the hash of every line, 16 hex digits each, with
// nothing between them. A line is its fields joined by single spaces, as the runner writes it.
// (Stored by columns, the slowly moving fields pack to almost nothing: a whole game's golden
// file is mostly its hashes.)
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "src/game/backup.h"
#include "src/game/configdat.h"
#include "src/game/start.h"
#include "src/korun/deflate.h"
#include "src/korun/krinflate.h"

namespace {

// The trace's fields in line order, as the runner writes them.
const char* const kFieldNames[] = {
    "frame",         "scene row",     "stage",         "section",      "position",     "slot 1 state",
    "slot 1 x",      "slot 1 y",      "slot 1 score",  "slot 1 lives", "slot 1 bombs", "slot 1 tension",
    "slot 2 state",  "slot 2 x",      "slot 2 y",      "slot 2 score", "slot 2 lives", "slot 2 bombs",
    "slot 2 tension", "rand counter", "enemy count",   "enemy-bullet count", "player-shot count",
    "effect count",  "particle count", "hash"};
constexpr int kFieldCount = int(sizeof kFieldNames / sizeof kFieldNames[0]);
constexpr int kFieldRow = 1, kFieldPosition = 4, kFieldStage = 2, kFieldHash = kFieldCount - 1;

bool ReadFile(const std::string& path, std::string* out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    out->assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return !f.bad();
}

bool WriteFile(const std::string& path, const void* data, size_t n) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(static_cast<const char*>(data), std::streamsize(n));
    return bool(f.flush());
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string f; in >> f;) out.push_back(f);
    return out;
}

long FieldValue(const std::vector<std::string>& fields, int i) {
    return i < int(fields.size()) ? std::atol(fields[size_t(i)].c_str()) : -1;
}

// The played-back game: the lines up to and including the first arcade-menu line after a
// stage line (all lines when there is none).
std::vector<std::string> PlayedGame(const std::vector<std::string>& lines) {
    bool staged = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto f = Fields(lines[i]);
        if (FieldValue(f, kFieldPosition) >= 0) staged = true;
        if (staged && FieldValue(f, kFieldRow) == SCENE_ARCADE_MODE)
            return std::vector<std::string>(lines.begin(), lines.begin() + long(i) + 1);
    }
    return lines;
}

// The first game's stage lines: those with a running stage (position not -1) from the first on,
// up to the first front-end screen after them (attract demos that follow a game are not part
// of it). Kept whole; `Differ` is told to skip the frame and row fields.
std::vector<std::string> FirstGameStageLines(const std::vector<std::string>& lines) {
    constexpr long kFrontEnd[] = {SCENE_COMPANY,   SCENE_TITLE,       SCENE_HIGHSCORE, SCENE_RESULT,
                                  SCENE_TOP_TITLE, SCENE_ARCADE_MODE, SCENE_REPLAY};
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        const auto f = Fields(line);
        const long row = FieldValue(f, kFieldRow);
        if (!out.empty())
            for (long fe : kFrontEnd)
                if (row == fe) return out;
        if (FieldValue(f, kFieldPosition) >= 0) out.push_back(line);
    }
    return out;
}

// The first field from `from` on in which two lines differ (the hash only when nothing else
// does: it follows every other field), or -1 when they are equal from there.
int Differ(const std::vector<std::string>& a, const std::vector<std::string>& b, int from) {
    const int n = int(std::max(a.size(), b.size()));
    int hash = -1;
    for (int i = from; i < n; ++i) {
        const bool same = i < int(a.size()) && i < int(b.size()) && a[size_t(i)] == b[size_t(i)];
        if (same) continue;
        if (i == kFieldHash) {
            hash = i;
            continue;
        }
        return i;
    }
    return hash;
}

std::string FieldName(int i) { return i < kFieldCount ? kFieldNames[i] : "field " + std::to_string(i + 1); }

std::string FieldText(const std::vector<std::string>& f, int i) {
    return i < int(f.size()) ? f[size_t(i)] : "(missing)";
}

constexpr size_t kHashDigits = 16;

// A field of a trace line that is a decimal number written the runner's way (no sign but a
// minus, no leading zeros), and its value.
bool Number(const std::string& text, long long* value) {
    char* end = nullptr;
    errno = 0;
    *value = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0' && std::to_string(*value) == text;
}

std::string Joined(const std::vector<std::string>& fields) {
    std::string line;
    for (const std::string& f : fields) line += (line.empty() ? "" : " ") + f;
    return line;
}

// The columns of the lines, laid out as a golden file stores them; false (naming the line)
// when a line is not one the runner writes.
bool ColumnsPack(const std::vector<std::string>& lines, std::string* out) {
    std::vector<std::vector<std::string>> rows;
    rows.reserve(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        auto f = Fields(lines[i]);
        bool ok = f.size() == size_t(kFieldCount) && f[kFieldHash].size() == kHashDigits && Joined(f) == lines[i];
        long long v = 0;
        for (int j = 0; j < kFieldHash && ok; ++j) ok = Number(f[size_t(j)], &v);
        if (!ok) {
            std::fprintf(stderr, "vk_replays: line %zu is no trace line: %s\n", i + 1, lines[i].c_str());
            return false;
        }
        rows.push_back(std::move(f));
    }
    out->clear();
    for (int j = 0; j < kFieldHash; ++j) {
        long long previous = 0, v = 0;
        for (const auto& row : rows) {
            Number(row[size_t(j)], &v);
            *out += std::to_string(v - previous) + "\n";
            previous = v;
        }
    }
    for (const auto& row : rows) *out += row[kFieldHash];
    return true;
}

// The trace text of `lines` lines from their columns; false when the columns do not hold them.
bool ColumnsUnpack(const std::string& columns, size_t lines, std::string* text) {
    std::vector<std::vector<std::string>> rows(lines, std::vector<std::string>(size_t(kFieldCount)));
    size_t at = 0;
    for (int j = 0; j < kFieldHash; ++j) {
        long long v = 0, step = 0;
        for (size_t i = 0; i < lines; ++i) {
            const size_t end = columns.find('\n', at);
            if (end == std::string::npos || !Number(columns.substr(at, end - at), &step)) return false;
            v += step;
            rows[i][size_t(j)] = std::to_string(v);
            at = end + 1;
        }
    }
    if (columns.size() - at != lines * kHashDigits) return false;
    text->clear();
    for (size_t i = 0; i < lines; ++i) {
        rows[i][kFieldHash] = columns.substr(at + i * kHashDigits, kHashDigits);
        *text += Joined(rows[i]) + "\n";
    }
    return true;
}

bool ReadGolden(const std::string& path, std::string* text) {
    std::string file;
    if (!ReadFile(path, &file)) {
        std::fprintf(stderr, "vk_replays: cannot read %s\n", path.c_str());
        return false;
    }
    unsigned long long lines = 0, bytes = 0;
    int used = 0;
    if (std::sscanf(file.c_str(), "vk-trace %llu %llu\n%n", &lines, &bytes, &used) != 2 || used == 0 ||
        bytes > 0x7FFFFFFF || lines > bytes) {
        std::fprintf(stderr, "vk_replays: %s is no golden trace\n", path.c_str());
        return false;
    }
    std::string columns(size_t(bytes), '\0');
    const int32_t n = krInflate(file.data() + used, file.size() - size_t(used), columns.data(), columns.size());
    if (n != int32_t(bytes) || !ColumnsUnpack(columns, size_t(lines), text)) {
        std::fprintf(stderr, "vk_replays: %s is damaged\n", path.c_str());
        return false;
    }
    return true;
}

int Golden(const std::string& tracePath, const std::string& goldenPath) {
    std::string trace;
    if (!ReadFile(tracePath, &trace)) {
        std::fprintf(stderr, "vk_replays: cannot read %s\n", tracePath.c_str());
        return 2;
    }
    const auto game = PlayedGame(Lines(trace));
    std::string columns;
    if (!ColumnsPack(game, &columns)) return 2;
    std::vector<uint8_t> packed(columns.size() + DEFLATE_OUTPUT_SLACK);
    const int32_t n = DeflateCompress(columns.data(), packed.data(), 9, columns.size(), packed.size());
    std::string file = "vk-trace " + std::to_string(game.size()) + " " + std::to_string(columns.size()) + "\n";
    if (n >= 0) file.append(reinterpret_cast<const char*>(packed.data()), size_t(n));
    if (n < 0 || !WriteFile(goldenPath, file.data(), file.size())) {
        std::fprintf(stderr, "vk_replays: cannot write %s\n", goldenPath.c_str());
        return 2;
    }
    size_t kept = 0;
    for (const std::string& line : game) kept += line.size() + 1;
    std::printf("%s: %zu lines, %zu bytes of trace in %zu bytes\n", goldenPath.c_str(), game.size(), kept,
                file.size());
    return 0;
}

int Compare(const std::string& name, const std::string& goldenPath, const std::string& tracePath) {
    std::string goldenText, trace;
    if (!ReadGolden(goldenPath, &goldenText)) return 2;
    if (!ReadFile(tracePath, &trace)) {
        std::fprintf(stderr, "replay %s: the playback wrote no trace (%s)\n", name.c_str(), tracePath.c_str());
        return 1;
    }
    const auto golden = Lines(goldenText);
    const auto played = PlayedGame(Lines(trace));
    for (size_t i = 0; i < golden.size() && i < played.size(); ++i) {
        if (golden[i] == played[i]) continue;
        const auto g = Fields(golden[i]), p = Fields(played[i]);
        const int field = Differ(g, p, 0);
        std::printf("replay %s: the playback differs from the golden trace at frame %s (line %zu): %s is %s, "
                    "the golden trace has %s\n  golden: %s\n  played: %s\n",
                    name.c_str(), FieldText(g, 0).c_str(), i + 1, FieldName(field).c_str(),
                    FieldText(p, field).c_str(), FieldText(g, field).c_str(), golden[i].c_str(), played[i].c_str());
        return 1;
    }
    if (golden.size() != played.size()) {
        const bool shorter = played.size() < golden.size();
        const auto last = Fields(shorter ? golden[played.size()] : played[golden.size()]);
        std::printf("replay %s: the playback %s at frame %s (line %zu): the golden trace has %zu lines, the "
                    "playback %zu\n",
                    name.c_str(), shorter ? "ends before the golden trace's" : "goes on past the golden trace",
                    FieldText(last, 0).c_str(), std::min(golden.size(), played.size()) + 1, golden.size(),
                    played.size());
        return 1;
    }
    std::printf("replay %s: %zu lines equal to the golden trace\n", name.c_str(), golden.size());
    return 0;
}

int Match(const std::string& name, const std::string& recordedPath, const std::string& playedPath) {
    std::string recText, playText;
    if (!ReadFile(recordedPath, &recText) || !ReadFile(playedPath, &playText)) {
        std::fprintf(stderr, "vk_replays: cannot read %s or %s\n", recordedPath.c_str(), playedPath.c_str());
        return 2;
    }
    const auto rec = FirstGameStageLines(Lines(recText));
    const auto play = FirstGameStageLines(Lines(playText));
    if (rec.empty()) {
        std::printf("replay %s: the recording played no stage\n", name.c_str());
        return 1;
    }
    for (size_t i = 0; i < rec.size() && i < play.size(); ++i) {
        const auto r = Fields(rec[i]), p = Fields(play[i]);
        const int field = Differ(r, p, kFieldStage);
        if (field < 0) continue;
        std::printf("replay %s: stage line %zu of the playback (frame %s) differs from the recording's (frame "
                    "%s): %s is %s, the recording has %s\n  recorded: %s\n  played:   %s\n",
                    name.c_str(), i + 1, FieldText(p, 0).c_str(), FieldText(r, 0).c_str(), FieldName(field).c_str(),
                    FieldText(p, field).c_str(), FieldText(r, field).c_str(), rec[i].c_str(), play[i].c_str());
        return 1;
    }
    if (rec.size() != play.size()) {
        std::printf("replay %s: the recording has %zu stage lines, the playback %zu\n", name.c_str(), rec.size(),
                    play.size());
        return 1;
    }
    std::printf("replay %s: the playback's %zu stage lines equal the recording's\n", name.c_str(), rec.size());
    return 0;
}

int Show(const std::string& goldenPath) {
    std::string text;
    if (!ReadGolden(goldenPath, &text)) return 2;
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

struct OptionName {
    const char* name;
    int32_t GameOptions::*field;
};
const OptionName kOptions[] = {
    {"difficulty", &GameOptions::difficulty},     {"autoFire", &GameOptions::autoFire},
    {"lifeRecovery", &GameOptions::lifeRecovery}, {"continueOn", &GameOptions::continueOn},
    {"smallVariant", &GameOptions::smallVariant}, {"singleStage", &GameOptions::singleStage},
    {"gameSpeed", &GameOptions::gameSpeed},       {"bulletSpeed", &GameOptions::bulletSpeed},
    {"bulletSize", &GameOptions::bulletSize},     {"tensionRange", &GameOptions::tensionRange},
    {"returnFire", &GameOptions::returnFire},     {"screenMode", &GameOptions::screenMode},
};

int Config(const std::string& folder, int count, char** settings) {
    BackupRecordsInit(&BackupRecordsDefault);
    BackupConfig = kBackupConfigDefault;
    BackupConfigApply(&BackupConfig);
    BackupRecords = BackupRecordsDefault;
    BackupRecordsApply(&BackupRecords);
    for (int i = 0; i < count; ++i) {
        const char* eq = std::strchr(settings[i], '=');
        const OptionName* option = nullptr;
        for (const OptionName& o : kOptions)
            if (eq && std::strncmp(settings[i], o.name, size_t(eq - settings[i])) == 0 &&
                o.name[eq - settings[i]] == '\0')
                option = &o;
        char* end = nullptr;
        const long value = eq ? std::strtol(eq + 1, &end, 10) : 0;
        // The one game-record word a script may set: the furthest section reached, which
        // opens practice mode's sections.
        const bool furthest = eq && std::string(settings[i], size_t(eq - settings[i])) == "furthestSection";
        if ((!option && !furthest) || end == eq + 1 || *end != '\0') {
            std::fprintf(stderr,
                         "vk_replays: unknown setting \"%s\" (NAME=VALUE, NAME a game option or furthestSection)\n",
                         settings[i]);
            return 2;
        }
        if (furthest) GameRecordCurrent->furthestSection = int8_t(value);
        else GameOptionsCurrent.*(option->field) = int32_t(value);
    }
    ConfigDatBuild();
    const std::string path = folder + "/" + CONFIGDAT_NAME;
    if (!WriteFile(path, ConfigDatImage, CONFIGDAT_SIZE)) {
        std::fprintf(stderr, "vk_replays: cannot write %s\n", path.c_str());
        return 2;
    }
    return 0;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: vk_replays config FOLDER [NAME=VALUE]...\n"
                 "       vk_replays golden TRACE GOLDEN\n"
                 "       vk_replays compare NAME GOLDEN TRACE\n"
                 "       vk_replays match NAME RECORDED PLAYED\n"
                 "       vk_replays show GOLDEN\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "config" && argc >= 3) return Config(argv[2], argc - 3, argv + 3);
    if (command == "golden" && argc == 4) return Golden(argv[2], argv[3]);
    if (command == "compare" && argc == 5) return Compare(argv[2], argv[3], argv[4]);
    if (command == "match" && argc == 5) return Match(argv[2], argv[3], argv[4]);
    if (command == "show" && argc == 3) return Show(argv[2]);
    return Usage();
}
