// A small world for the enemy and bullet tests: a clean engine, empty pools and lists, player
// slot 0 in play at a chosen place, and logs of what players, shots and enemies were told.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "src/game/counter.h"
#include "src/game/game.h"
#include "src/game/hit.h"
#include "src/game/jiki.h"
#include "src/game/jtama.h"
#include "src/game/tama.h"
#include "src/game/teki.h"
#include "src/korun/krassert.h"
#include "src/korun/krinit.h"
#include "src/korun/krrand.h"

namespace enemytest {

inline std::vector<int> gPlayerMessages;
inline std::vector<int> gShotMessages;
inline std::vector<std::pair<TekiRecord*, int>> gEnemyMessages;
inline std::vector<std::pair<TamaRecord*, int>> gBulletMessages;
// The sounds the game's sound wrapper let through, as its tap sees them.
inline uint32_t GameSoundLastId = 0;
inline int GameSoundCalls = 0;
inline void SoundHeard(uint32_t id) {
    GameSoundLastId = id;
    ++GameSoundCalls;
}

inline void PlayerMessage(JikiSlotRecord*, int code) { gPlayerMessages.push_back(code); }
inline void ShotMessage(JTAMA*, int code) { gShotMessages.push_back(code); }
inline void EnemyEvent(TekiRecord* e, int code) { gEnemyMessages.push_back({e, code}); }
// A plain bullet handler: logs, and a cancel (4) sets the kill flag.
inline void BulletHandler(TamaRecord* b, int code) {
    gBulletMessages.push_back({b, code});
    if (code == TAMA_MSG_CANCEL) b->kill = 1;
}

class EnemyWorld : public ::testing::Test {
protected:
    void SetUp() override {
        krSystemKorunInit();
        krRandSeed(1);
        krRandMode = 0;
        TamaPoolReset();
        TekiListReset();
        JtamaPoolReset();
        std::memset(JikiSlot, 0, sizeof JikiSlot);
        for (int i = 0; i < JIKI_SLOTS; ++i) {
            JikiSlot[i].player = i;
            JikiSlot[i].chara = 128;
        }
        JikiCalls = {};
        HitContext = {};
        NearestThreatDistance = NEAREST_THREAT_RESET;
        // The play, the frame loop and the fight as a new game starts them.
        gGamePlay = GamePlayState{};
        gGameLoop = GameLoopState{};
        gGameFight = GameFightState{};
        // Hit points and bullet speeds at the NORMAL rank, whatever game an earlier test played.
        GameRankLive = RankFactorNormal;
        GameRankFactor = &RankFactorNormal;
        gPlayerMessages.clear();
        gShotMessages.clear();
        gEnemyMessages.clear();
        gBulletMessages.clear();
        PlayerIn(0, 0, 0);
        GameSoundTap = SoundHeard;
    }
    void TearDown() override {
        GameSoundTap = nullptr;
        krRandMode = 1;
        gGamePlay = GamePlayState{};
        gGameLoop = GameLoopState{};
        gGameFight = GameFightState{};
    }
    // Slot i in play (mode 2, 3 lives, multiplier 1, collision on) at (x, y).
    static JikiSlotRecord& PlayerIn(int i, int32_t x, int32_t y) {
        JikiSlotRecord& s = JikiSlot[i];
        s.message = PlayerMessage;
        s.mode = 2;
        s.life = 3;
        s.level = 1;
        s.collision = 1;
        s.x = x;
        s.y = y;
        return s;
    }
    // An enemy with n parts at (x, y), radius r, hit points hp, logging its messages.
    static TekiRecord* Enemy(int32_t x, int32_t y, int r, int hp, int n = 1, uint16_t id = 10000) {
        TekiRecord* e = TekiAlloc(n);
        e->id = id;
        e->event = EnemyEvent;
        e->hp = hp;
        for (int i = 0; i < n; ++i) {
            e->part(i)->x = x;
            e->part(i)->y = y;
            e->part(i)->radius = int16_t(r);
            e->part(i)->flags = TEKI_PART_TOUCH | TEKI_PART_HITTABLE;
        }
        return e;
    }
    // A shot of player 0 at (x, y), radius r, power p.
    static JTAMA* Shot(int32_t x, int32_t y, int r, int power, uint16_t flags = JTAMA_FLAG_COLLIDE, bool second = false) {
        JTAMA* s = second ? JtamaAllocSecond() : JtamaAlloc();
        s->x = x;
        s->y = y;
        s->radius = int16_t(r);
        s->power = int16_t(power);
        s->flags = flags;
        s->message = ShotMessage;
        s->powner = &JikiSlot[0];
        return s;
    }
    // A bullet on a list at (x, y) with radius r.
    static TamaRecord* Bullet(TamaListHead* list, int32_t x, int32_t y, int r, uint16_t flags = TAMA_FLAG_COLLIDE) {
        TamaRecord* b = TamaAlloc();
        TamaLink(list, b);
        b->handler = BulletHandler;
        b->x = x;
        b->y = y;
        b->radius = uint16_t(r);
        b->flags = flags;
        return b;
    }
    static int Count(const TamaListHead& l) {
        int n = 0;
        for (TamaRecord* b = l.next; b; b = b->next) ++n;
        return n;
    }
    static int EnemyMessages(TekiRecord* e, int code) {
        int n = 0;
        for (auto& m : gEnemyMessages) n += m.first == e && m.second == code;
        return n;
    }
};

}  // namespace enemytest
