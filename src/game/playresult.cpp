// Play results and their evaluation (see playresult.h).
#include "src/game/playresult.h"

#include <cstring>
#include <initializer_list>

#include "src/game/saveio.h"
#include "src/game/scorerec.h"
#include "src/korun/krdeterm.h"

// Records how a game went, rates it, and builds the tally shown at a section's end. PlayResultFill
// gathers the statistics and PlayResultNamesSet the name-entry fields; PlayResultRate sums table
// lookups, PlayResultGrade turns the sum into a grade, and pack and unpack convert the record to
// and from its byte form. Rating reads the filled fields, so filling comes first, and storing the
// grade is left to the caller. SectionTallyBuild works apart from this record, on its own input
// and the score-record module's current play.
PlayResult gPlayResult;

namespace {

// Marks the end of a table, so no real row may use this threshold.
constexpr uint32_t END = 0xFFFFFFFFu;

// Each row holds from its threshold up to the next: 300 items earn 2 points, 301 earn 4.
const RateRow kItems[] = {{0, 0}, {101, 2}, {301, 4}, {801, 6}, {1501, 8}, {2501, 10}, {4001, 12}, {6001, 16}, {9001, 20}, {END, 0}};
// Thresholds must rise here too, although the points fall; ten or more hits cost 30.
const RateRow kHits[] = {{0, 10}, {1, 8}, {2, 4}, {3, 2}, {4, 0}, {5, -4}, {6, -8}, {7, -12}, {8, -16}, {9, -20}, {10, -30}, {END, 0}};
const RateRow kContinues[] = {{0, 0}, {1, -10}, {2, -20}, {3, -30}, {4, -40}, {5, -50}, {END, 0}};
const RateRow kX8[] = {{0, 0}, {1000, 2}, {2000, 4}, {5000, 6}, {7000, 8}, {10000, 10}, {15000, 14}, {20000, 20}, {END, 0}};
const RateRow kProgress[] = {{0, 0}, {1, 2}, {3, 4}, {4, 6}, {6, 8}, {7, 10}, {9, 12}, {10, 14}, {12, 16}, {13, 18}, {15, 20}, {END, 0}};
// Thresholds are in the record's unit, score / 10, so the 3000000 row means 30,000,000 displayed
// points.
const RateRow kScore[] = {{0, 1}, {3000000, 2}, {10000000, 4}, {30000000, 6}, {50000000, 8}, {70000000, 10},
                          {90000000, 12}, {110000000, 14}, {130000000, 16}, {160000000, 18}, {200000000, 20}, {END, 0}};
const RateRow kX8Sections[] = {{0, 0}, {1, 3}, {2, 6}, {3, 9}, {4, 12}, {5, 15}, {6, 18}, {7, 21}, {8, 24}, {9, 28}, {10, 32}, {END, 0}};
const RateRow kBombs[] = {{0, 20}, {1, 5}, {2, 0}, {3, 0}, {4, -5}, {5, -15}, {6, -25}, {7, -35}, {END, 0}};
// The best possible rating is 142, and 131 already reaches the top grade here. The continued table
// starts at grade 12, so a rating of 51 is grade 5 without continues but 17 with them.
const RateRow kGradeClean[] = {{0, 0}, {11, 1}, {21, 2}, {31, 3}, {41, 4}, {51, 5}, {66, 6}, {81, 7}, {96, 8}, {111, 9}, {121, 10}, {131, 11}, {END, 0}};
const RateRow kGradeContinued[] = {{0, 12}, {11, 13}, {21, 14}, {31, 15}, {41, 16}, {51, 17}, {61, 18}, {71, 19}, {81, 20}, {91, 21}, {101, 22}, {111, 23}, {END, 0}};

// Negative counts (never made by the game) rate as 0 rather than as huge unsigned values.
uint32_t Count(int32_t v) { return v < 0 ? 0u : uint32_t(v); }

// Clears all 8 bytes before reading, so name must not point into out. A null name gives an empty
// one, and the eighth byte stays zero as terminator.
void NameCopy(char* out, const char* name) {
    std::memset(out, 0, 8);
    for (int i = 0; i < 7 && name && name[i]; ++i) out[i] = name[i];
}

}  // namespace

bool PlayResultPack(const PlayResult& r, uint8_t* out, size_t size) {
    if (!out || size < PLAY_RESULT_SIZE) return false;
    SaveWriter w(out, PLAY_RESULT_SIZE);
    // Values are interleaved by player, unlike the struct's arrays, so the record cannot be copied
    // as a block. Changing the write order here means changing PlayResultUnpack identically.
    for (int p = 0; p < 2; ++p) w.U32(uint32_t(r.chara[p])), w.U32(uint32_t(r.type[p])), w.U32(uint32_t(r.costume[p]));
    for (int32_t v : {r.items, r.miss, r.continues, r.x8, r.x8sections, r.bombs, r.stage, r.section}) w.U32(uint32_t(v));
    w.U32(r.score);
    w.U32(uint32_t(r.grade));
    w.U8(uint8_t(r.singleChara));
    w.U8(uint8_t(r.singleType));
    w.U8(r.mode);
    w.Bytes(r.name1, 8);
    w.Bytes(r.name2, 8);
    w.Zero(PLAY_RESULT_SIZE - 83);
    return w.ok;
}

bool PlayResultUnpack(const uint8_t* data, size_t size, PlayResult* r) {
    if (!data || !r || size < PLAY_RESULT_SIZE) return false;
    SaveReader rd(data, PLAY_RESULT_SIZE);
    // Reads into a temporary, so a failed read leaves the caller's record as it was.
    PlayResult t{};
    for (int p = 0; p < 2; ++p) t.chara[p] = int32_t(rd.U32()), t.type[p] = int32_t(rd.U32()), t.costume[p] = int32_t(rd.U32());
    for (int32_t* v : {&t.items, &t.miss, &t.continues, &t.x8, &t.x8sections, &t.bombs, &t.stage, &t.section}) *v = int32_t(rd.U32());
    t.score = rd.U32();
    t.grade = int32_t(rd.U32());
    t.singleChara = int8_t(rd.I8());
    t.singleType = int8_t(rd.I8());
    t.mode = uint8_t(rd.U8());
    rd.Bytes(t.name1, 8);
    rd.Bytes(t.name2, 8);
    t.name1[7] = t.name2[7] = 0;
    if (!rd.ok) return false;
    *r = t;
    return true;
}

// Leaves grade, names, mode and the single-player fields untouched; they keep their old values
// until set elsewhere.
void PlayResultFill(PlayResult* r, const PlayStats& s, const PlaySlot slots[2], int playersMode, int stage, int section) {
    for (int p = 0; p < 2; ++p) {
        // A slot must be in use and selected: playersMode 1 marks player 1 as absent even if that
        // slot is in use.
        const bool counts = slots[p].inUse && (playersMode == 2 || playersMode == p);
        r->chara[p] = counts ? slots[p].chara : PLAY_RESULT_NO_PLAYER;
        r->type[p] = counts ? slots[p].type : 0;
        r->costume[p] = counts ? slots[p].costume : 0;
    }
    r->items = s.items;
    r->miss = s.miss;
    r->continues = s.continues;
    r->x8 = s.kills8 + s.items8;
    int n = 0;
    // Any nonzero flag counts as one section, whatever its value.
    for (uint8_t f : s.x8flags) n += f != 0;
    r->x8sections = n;
    r->bombs = s.bombsused;
    r->stage = stage;
    r->section = section;
    r->score = s.score;
}

// Scans every row and keeps the last one reached, which is why rows must be in rising order.
int32_t RateLookup(const RateRow* t, uint32_t value) {
    int32_t points = 0;
    for (; t->threshold != END; ++t)
        if (value >= t->threshold) points = t->points;
    return points;
}

int32_t PlayResultRate(const PlayResult& r) {
    // Stage 2, section 2 gives 3 x 2 - 4 + 2 = 4, worth 6 points. Results below zero are rated as
    // 0 by Count.
    const int32_t progress = 3 * r.stage - 4 + r.section;
    const int32_t sum = RateLookup(kItems, Count(r.items)) + RateLookup(kHits, Count(r.miss)) +
                        RateLookup(kContinues, Count(r.continues)) + RateLookup(kX8, Count(r.x8)) +
                        RateLookup(kProgress, Count(progress)) + RateLookup(kScore, r.score) +
                        RateLookup(kX8Sections, Count(r.x8sections)) + RateLookup(kBombs, Count(r.bombs));
    // The floor at 0 also lets PlayResultGrade cast the rating to unsigned without wrapping.
    return sum < 0 ? 0 : sum;
}

int32_t PlayResultGrade(const PlayResult& r) {
    const uint32_t rating = uint32_t(PlayResultRate(r));
    return RateLookup(r.continues == 0 ? kGradeClean : kGradeContinued, rating);
}

bool PlayResultQualifies(const PlayResult& r, const PlayRules& o) {
    if (r.mode != 0 && r.mode != 2) return false;
    if (o.gameSpeed != 100 || o.bulletSpeed != 100 || o.tensionRange != 100 || o.bulletSize != 256) return false;
    // Return fire disqualifies a result in mode 2 alone; mode 0 ignores it.
    if (r.mode == 2 && o.returnFire != 0) return false;
    if (o.difficulty != 2 || o.lifeRecovery != 2) return false;
    return r.continues == 0 && !o.joinedLate;
}

void PlayResultNamesSet(PlayResult* r, const char* name1, const char* name2, int chara, int type, int mode) {
    NameCopy(r->name1, name1);
    NameCopy(r->name2, name2);
    r->singleChara = int8_t(chara);
    r->singleType = int8_t(type);
    r->mode = uint8_t(mode);
}

// With average 1000 and best 2000, a total of 500 gives 64, 1000 gives 128, 1500 gives 192 and
// 2000 gives 256.
int32_t SectionGauge(uint32_t total, uint32_t average, uint32_t best) {
    if (average == 0) return 256;
    // Each comparison comes before its subtraction so the unsigned difference cannot wrap.
    const bool spread = (best > average && best - average > 9) || (total > average && total - average > 9);
    if (!spread) return 256;
    int64_t g;
    if (total < average)
        g = int64_t(total) * 128 / int64_t(average);
    else if (best > average)
        g = (int64_t(total) - int64_t(average)) * 128 / (int64_t(best) - int64_t(average)) + 128;
    else
        return 256;  // a best that does not exceed the average leaves nothing to divide by
    return g >= 256 ? 256 : int32_t(g);
}

void SectionTallyBuild(const SectionInput& in, SectionTally* out) {
    SectionTally t{};
    // Only timer counts above 1800 earn a bonus: 3000 leaves 1200, worth 1200 x 2500 = 3,000,000.
    const int32_t left = in.bossTimer - 1800 > 0 ? in.bossTimer - 1800 : 0;
    // The bonuses then stay at the zeros of the initialiser, but the raw counts still go into the
    // record tally below.
    t.noBonus = in.twoPlayers && in.joined;
    if (!t.noBonus) {
        t.timeBonus = uint32_t(left) * 2500;
        t.itemsBonus = Count(in.stageitems) * 500;
        t.x8Bonus = (Count(in.stagekills8) + Count(in.stageitems8)) * 2000;
    }
    t.totalBonus = t.timeBonus + t.itemsBonus + t.x8Bonus;
    t.sectionScore = in.score - in.stagescore + t.totalBonus;
    t.total = in.score + t.totalBonus;
    const ScorerecTally tally{t.sectionScore, uint32_t(left), Count(in.stageitems), Count(in.stagekills8), Count(in.stageitems8)};
    bool mine = false;
    // Updates run before the record and statistic are read below, so the tally shows their state
    // after this play. From a chosen stage neither changes and the holder is never shown as "YOU".
    if (!in.chosenStage) {
        mine = in.twoPlayers ? ScorerecUpdateDouble(tally) : ScorerecUpdateSingle(tally);
        StageStatAdd(t.total, in.fallbackBoard);
    }
    const uint16_t* max = nullptr;
    if (in.twoPlayers) {
        // Both holder forms are exactly 11 characters: two 4-character names around " & ". The
        // twelfth byte is still zero and ends the string.
        if (const StageScoreDouble* d = ScorerecGetGameStageHighScoreDouble()) {
            max = d->max;
            t.recordScore = d->score;
            if (mine)
                std::memcpy(t.holder, "YOU  & YOU ", 11);
            else
                std::memcpy(t.holder, d->name1, 4), std::memcpy(t.holder + 4, " & ", 3), std::memcpy(t.holder + 7, d->name2, 4);
        }
    } else if (const StageScoreSingle* s = ScorerecGetGameStageHighScoreSingle()) {
        max = s->max;
        t.recordScore = s->score;
        std::memcpy(t.holder, mine ? "YOU " : s->name, 4);
    }
    if (max) {
        // The record keeps counts rather than points, so these factors must match the bonus
        // factors above.
        t.timeTop = uint32_t(max[0]) * 2500;
        t.itemsTop = uint32_t(max[1]) * 500;
        t.x8Top = (uint32_t(max[2]) + max[3]) * 2000;
    }
    const int mode = gScorerecPlay.mode;
    t.topShown = !in.chosenStage;
    t.gradeShown = mode != 1 && !in.chosenStage;
    t.gauge = 256;
    if (t.gradeShown) {
        if (const StageStat* st = StageStatGet(in.fallbackBoard)) {
            t.best = st->best;
            // An empty statistic gives average 0, which SectionGauge turns into a full gauge. An
            // average at or above best, possible through float rounding, is replaced by best
            // itself.
            const float avg = st->count ? st->sum / float(st->count) : 0.0f;
            t.average = avg <= 0.0f ? 0u : (avg >= float(st->best) ? st->best : uint32_t(avg));
        }
        t.gauge = SectionGauge(t.total, t.average, t.best);
    }
    *out = t;
}

// From 5 to 14 the display starts at 17 and slides down; from 14 to 5 there is no jump and it
// passes through every grade between.
int32_t StageGradeDisplayStart(int32_t previous, int32_t target) {
    return previous <= 11 && target >= 12 ? previous + 12 : previous;
}

// Call until it returns false: moving from 17 to 14 takes three true steps, and the fourth call
// changes nothing.
bool StageGradeDisplayStep(int32_t* shown, int32_t target) {
    if (*shown == target) return false;
    *shown += *shown < target ? 1 : -1;
    return true;
}
