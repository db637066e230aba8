// Score records: the live tables and their saved image.
#include "src/game/scorerec.h"

#include <cstdio>
#include <cstring>

#include "src/game/game.h"
#include "src/game/saveio.h"
#include "src/korun/krassert.h"
#include "win/api/loop.h"
#include "src/korun/krdeterm.h"

// The live tables. Rankings, stage bests and statistics are changed in place here, and the getters
// below hand out pointers into them, so unpacking an image into them changes what those pointers
// show.
ScorerecTables Scorerec;

namespace {

// Writes 16 bytes: a four-byte name without terminator, two words and four single bytes. GetEntry
// must read the same fields in the same order, or everything after them in the image shifts.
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
    // The section is signed: -1 is written as 0xFF and has to be sign-extended to come back as -1.
    e->section = int8_t(r.I8());
    e->character = uint8_t(r.U8());
    e->grade = uint8_t(r.U8());
    e->flag = uint8_t(r.U8());
}
// Writes 24 bytes, the last three being the entry's zero field, carried through as it stands.
// GetPair mirrors the order.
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

// Writes the tables in a fixed order that ScorerecImageUnpack repeats. A larger buffer is
// accepted, but only the first SCOREREC_IMAGE_SIZE bytes are written.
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
    // The image must be filled exactly: too many fields clear ok, too few leave the cursor short
    // of the end. This catches a table whose size changed without the image constant.
    return w.ok && w.p == w.end;
}

// Null or short input returns before t is touched. Past that check the fields go straight into t,
// so a false from the last line comes with t already overwritten.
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

// ---- rankings, stage-section bests and statistics ----

ScorerecPlay gScorerecPlay;
// One mark per stage section of the current game: 0 or 1 for the player who set a new single best,
// 2 for a two-player best, 3 for none. ScorerecSetNames reads them to find the rows that need
// names.
int32_t gScorerecNewMark[10] = {3, 3, 3, 3, 3, 3, 3, 3, 3, 3};

namespace {

// Returns true or ends in FatalStop; no value is returned after that call, so it relies on
// FatalStop not coming back.
bool RankIndexOk(int mode, int type, int board) {
    if (mode >= 0 && mode < SCOREREC_MODES && type >= 0 && type < SCOREREC_TYPES && board >= 0 &&
        board < SCOREREC_BOARDS)
        return true;
    std::fprintf(stderr, "score records: bad ranking index (mode %d, type %d, board %d)\n", mode, type, board);
    FatalStop();
}
// Each mode holds two types of nine boards: mode 1, type 1, board 8 is table 8 + 9 + 18 = 35.
RankEntry* SingleTable(int mode, int type, int board) { return Scorerec.single[board + 9 * type + 18 * mode]; }

// Expects scores in descending order and returns the first row not above the score, so a tie goes
// ahead of the older entry: 200 against 300, 200, 100 gives 1. A score below every row gives -1.
template <class E>
int Position(const E* list, int count, uint32_t score) {
    for (int i = 0; i < count; ++i)
        if (list[i].score <= score) return i;
    return -1;
}
template <class E>
void InsertAt(E* list, int count, int p, const E& entry) {
    if (p < 0) return;
    // Shifts from the bottom up so that no row is overwritten before it is copied; the last row
    // drops out of the list.
    for (int i = count - 1; i > p; --i) list[i] = list[i - 1];
    list[p] = entry;
}

// A negative character means that the player is not in the game.
bool BothPlay() { return gScorerecPlay.chara[0] >= 0 && gScorerecPlay.chara[1] >= 0; }
int CurrentStageIndex() { return ScorerecStageIndex(gScorerecPlay.mode, gScorerecPlay.stage, gScorerecPlay.section); }

void RaiseMaxima(uint16_t max[4], const ScorerecTally& t) {
    const uint32_t v[4] = {t.timeLeft, t.items, t.kills8, t.items8};
    for (int i = 0; i < 4; ++i) {
        // Capped before narrowing: 70000 is stored as 65535, where a plain cast would give 4464.
        const uint16_t n = uint16_t(v[i] > 0xFFFF ? 0xFFFF : v[i]);
        if (n >= max[i]) max[i] = n;
    }
}

// Only modes 0 and 2 have statistics; others give -1. Two players use board 8, a lone player the
// character's board, and fallbackBoard counts only when nobody is in play. Mode 2 with both
// playing in section number 3 gives 3 + 10 * (8 + 9) = 173.
int StatIndex(int fallbackBoard) {
    const int mode = gScorerecPlay.mode;
    if (mode != 0 && mode != 2) return -1;
    const int table = mode == 0 ? 0 : 1;
    int board = fallbackBoard;
    if (BothPlay())
        board = 8;
    else if (gScorerecPlay.chara[0] >= 0 || gScorerecPlay.chara[1] >= 0)
        board = ScorerecCharaInPlay();
    const int section = GetStageSectionNum(gScorerecPlay.stage, gScorerecPlay.section);
    const bool ok = section >= 0 && section < 10 && board >= 0 && board < SCOREREC_BOARDS;
    KRASSERT(ok);
    return ok ? section + 10 * (board + 9 * table) : -1;
}

}  // namespace

// Has to run before a new game's first result, or ScorerecSetNames would also rename rows marked
// by the previous game.
void ScorerecMarksClear() {
    for (int32_t& m : gScorerecNewMark) m = 3;
}

// Mode 3 has a single row, 0, whatever the stage. In the other modes the section number is added
// to the mode's base, so number 2 in mode 0 gives 8. Out-of-range arguments give -1, which callers
// must check before indexing.
int ScorerecStageIndex(int mode, int stage, int section) {
    if (mode == 3) return 0;
    if (mode < 0 || mode > 3 || stage < 1 || stage > 5 || section < 1 || section > 2) return -1;
    static const int kBase[3] = {6, 0, 16};  // NORMAL, EASY, EXTREME
    return GetStageSectionNum(stage, section) + kBase[mode];
}

// The first player with a valid character wins. With none, character 0 and player 0 are returned,
// so the result can always be used as an index.
int ScorerecCharaInPlay(int* player) {
    for (int p = 0; p < 2; ++p) {
        const int c = gScorerecPlay.chara[p];
        if (c >= 0 && c < SCOREREC_CHARACTERS) {
            if (player) *player = p;
            return c;
        }
    }
    if (player) *player = 0;
    return 0;
}

// A table holds SCOREREC_MAIN main rows followed by the sub rows. The result counts from the start
// of its own list, and -1 means the score does not place.
int ScorerecGetRankMain(int mode, int type, int board, uint32_t score) {
    if (!RankIndexOk(mode, type, board)) return -1;
    return Position(SingleTable(mode, type, board), SCOREREC_MAIN, score);
}
int ScorerecGetRankSub(int mode, int type, int board, uint32_t score) {
    if (!RankIndexOk(mode, type, board)) return -1;
    return Position(SingleTable(mode, type, board) + SCOREREC_MAIN, SCOREREC_SUB, score);
}
// Takes board, type, entry, mode, while the rank lookups take mode, type, board; swapped integers
// would still compile.
void ScorerecInsertRankMain(int board, int type, const RankEntry* entry, int mode) {
    const int p = ScorerecGetRankMain(mode, type, board, entry->score);
    if (p >= 0) InsertAt(SingleTable(mode, type, board), SCOREREC_MAIN, p, *entry);
}
void ScorerecInsertRankSub(int board, int type, const RankEntry* entry, int mode) {
    const int p = ScorerecGetRankSub(mode, type, board, entry->score);
    if (p >= 0) InsertAt(SingleTable(mode, type, board) + SCOREREC_MAIN, SCOREREC_SUB, p, *entry);
}
// Negative positions address the main list, from -SCOREREC_MAIN for its first row to -1 for its
// last; 0 is the first sub row.
RankEntry* ScorerecGetRankEntry(int type, int position, int board, int mode) {
    if (!RankIndexOk(mode, type, board)) return nullptr;
    if (position < -SCOREREC_MAIN || position >= SCOREREC_SUB) {
        std::fprintf(stderr, "score records: bad ranking position %d\n", position);
        FatalStop();
    }
    return SingleTable(mode, type, board) + (position < 0 ? position + SCOREREC_MAIN : SCOREREC_MAIN + position);
}

namespace {
bool PairModeOk(int mode) {
    if (mode >= 0 && mode < SCOREREC_MODES) return true;
    std::fprintf(stderr, "score records: bad two-player ranking mode %d\n", mode);
    FatalStop();
}
}  // namespace

// Two-player rankings have one table per mode, without types or boards, split into main and sub
// rows like the single ones.
int ScorerecGetPairRankMain(int mode, uint32_t score) {
    if (!PairModeOk(mode)) return -1;
    return Position(Scorerec.pair[mode], SCOREREC_MAIN, score);
}
int ScorerecGetPairRankSub(int mode, uint32_t score) {
    if (!PairModeOk(mode)) return -1;
    return Position(Scorerec.pair[mode] + SCOREREC_MAIN, SCOREREC_SUB, score);
}
void ScorerecInsertPairRankMain(int mode, const RankPairEntry* entry) {
    const int p = ScorerecGetPairRankMain(mode, entry->score);
    if (p >= 0) InsertAt(Scorerec.pair[mode], SCOREREC_MAIN, p, *entry);
}
void ScorerecInsertPairRankSub(int mode, const RankPairEntry* entry) {
    const int p = ScorerecGetPairRankSub(mode, entry->score);
    if (p >= 0) InsertAt(Scorerec.pair[mode] + SCOREREC_MAIN, SCOREREC_SUB, p, *entry);
}

bool ScorerecUpdateSingle(const ScorerecTally& tally) {
    const int index = CurrentStageIndex();
    if (index < 0 || index >= STAGESCORE_IDX_MAX) return false;
    int player = 0;
    // Rows are grouped by character, STAGESCORE_IDX_MAX to each; the same call also gives the
    // player number kept as the mark.
    StageScoreSingle& s = Scorerec.stageSingle[ScorerecCharaInPlay(&player) * STAGESCORE_IDX_MAX + index];
    bool best = false;
    // An equal score counts as a new best. The name written here stays until ScorerecSetNames
    // follows the mark to this row.
    if (tally.score >= s.score) {
        s.score = tally.score;
        std::memcpy(s.name, "ORVA", 4);
        gScorerecNewMark[GetStageSectionNum(gScorerecPlay.stage, gScorerecPlay.section)] = player;
        best = true;
    }
    // The maxima rise on their own, even when the score is no best, so they can come from
    // different games.
    RaiseMaxima(s.max, tally);
    return best;
}

bool ScorerecUpdateDouble(const ScorerecTally& tally) {
    const int index = CurrentStageIndex();
    if (index < 0 || index >= STAGESCORE_IDX_MAX) return false;
    StageScoreDouble& s = Scorerec.stageDouble[index];
    bool best = false;
    if (tally.score >= s.score) {
        s.score = tally.score;
        std::memcpy(s.name1, "ORVA", 4);
        std::memcpy(s.name2, "ORVA", 4);
        // Mark 2 replaces a player's mark for this section and sends both names to the two-player
        // row.
        gScorerecNewMark[GetStageSectionNum(gScorerecPlay.stage, gScorerecPlay.section)] = 2;
        best = true;
    }
    RaiseMaxima(s.max, tally);
    return best;
}

// Returns a pointer into the live table, for the first player in play; null for a stage without a
// row.
StageScoreSingle* ScorerecGetGameStageHighScoreSingle() {
    const int stagesec = CurrentStageIndex();
    KRASSERT(stagesec >= 0 && stagesec < STAGESCORE_IDX_MAX);
    if (stagesec < 0 || stagesec >= STAGESCORE_IDX_MAX) return nullptr;
    return &Scorerec.stageSingle[ScorerecCharaInPlay() * STAGESCORE_IDX_MAX + stagesec];
}
StageScoreDouble* ScorerecGetGameStageHighScoreDouble() {
    const int stagesec = CurrentStageIndex();
    KRASSERT(stagesec >= 0 && stagesec < STAGESCORE_IDX_MAX);
    if (stagesec < 0 || stagesec >= STAGESCORE_IDX_MAX) return nullptr;
    return &Scorerec.stageDouble[stagesec];
}

// Run after the game, with the mode and characters its results were stored under, since the rows
// are found again from them. Mark 3 matches no branch and leaves the row's name alone.
void ScorerecSetNames(int mode, const char* name1, const char* name2, int chara1, int chara2) {
    for (int stage = 1; stage <= 5; ++stage)
        for (int section = 1; section <= 2; ++section) {
            const int index = ScorerecStageIndex(mode, stage, section);
            // Sections that the mode has no row for are skipped.
            if (index < 0 || index >= STAGESCORE_IDX_MAX) continue;
            const int mark = gScorerecNewMark[GetStageSectionNum(stage, section)];
            if (mark == 0 && chara1 >= 0 && chara1 < SCOREREC_CHARACTERS)
                ScorerecNameCopy(name1, Scorerec.stageSingle[chara1 * STAGESCORE_IDX_MAX + index].name);
            else if (mark == 1 && chara2 >= 0 && chara2 < SCOREREC_CHARACTERS)
                ScorerecNameCopy(name2, Scorerec.stageSingle[chara2 * STAGESCORE_IDX_MAX + index].name);
            else if (mark == 2) {
                ScorerecNameCopy(name1, Scorerec.stageDouble[index].name1);
                ScorerecNameCopy(name2, Scorerec.stageDouble[index].name2);
            }
        }
}

void StageStatAdd(uint32_t value, int fallbackBoard) {
    const int i = StatIndex(fallbackBoard);
    if (i < 0) return;
    StageStat& s = Scorerec.stat[i];
    // After five values the sum folds into their average with a weight of one, so newer values
    // count for more. With a sum of 500 over 5, adding 160 gives 100 + 160 = 260 over 2, an
    // average of 130.
    if (s.count >= 5) {
        s.sum = s.sum / float(s.count);
        s.count = 1;
    }
    s.sum += float(value);
    s.count += 1;
    if (value >= s.best) s.best = value;
}

// Null in modes without statistics, so callers must check it.
StageStat* StageStatGet(int fallbackBoard) {
    const int i = StatIndex(fallbackBoard);
    return i < 0 ? nullptr : &Scorerec.stat[i];
}

// Writes exactly four characters and no terminator: "AB" becomes "AB" and two spaces, and a null
// name becomes four spaces.
void ScorerecNameCopy(const char* name, char* out) {
    int i = 0;
    for (; i < 4 && name && name[i]; ++i) out[i] = name[i];
    for (; i < 4; ++i) out[i] = ' ';
}
// Any nonzero slot writes bytes 4 to 7, so out needs room for eight.
void ScorerecPairNameCopy(int slot, const char* name, char* out) { ScorerecNameCopy(name, out + 4 * (slot ? 1 : 0)); }

// Enters the result on the character's own board and again on board 8 of type 0, which gathers all
// characters and types. Only an entry with a nonzero flag also goes to the sub lists.
void ScorerecRegisterSingle(int mode, int type, int chara, const RankEntry& entry) {
    ScorerecInsertRankMain(chara, type, &entry, mode);
    if (entry.flag) ScorerecInsertRankSub(chara, type, &entry, mode);
    ScorerecInsertRankMain(8, 0, &entry, mode);
    if (entry.flag) ScorerecInsertRankSub(8, 0, &entry, mode);
}

void ScorerecRegisterPair(int mode, const RankPairEntry& entry) {
    ScorerecInsertPairRankMain(mode, &entry);
    if (entry.flag) ScorerecInsertPairRankSub(mode, &entry);
}
