// Credits, entry states and join-in: the two credit records, the per-frame START step that
// spends credits to join or continue, and the credit texts (status lines and the credit line).
#include <cstring>
#include <initializer_list>

#include "src/game/backup.h"
#include "src/game/console.h"
#include "src/game/game.h"
#include "src/korun/krpad.h"
#include "win/api/loop.h"
#include "win/api/sound.h"
#include "win/api/render.h"

#include "src/korun/krdeterm.h"

// Once a frame CreditInputStep turns START presses into entry state changes in CreditRecords,
// paying for each accepted join or continue unless play is free. CreditDisplayUpdate reads those
// states and the credit count to pick each player's status text and to decide whether the credit
// line shows. The two halves share the CreditDisplayOn bits: CREDIT_DISPLAY gates both,
// CREDIT_JOIN allows joining, and CREDIT_IN_GAME keeps the status texts hidden. CreditReset has to
// run before the texts are created, since it gives each record the player number that picks its
// side of the screen.
CreditRecord CreditRecords[2] = {};
int CreditCount = 0;
int FreePlay = 0;
int CreditDisplayOn = 0;
int CreditTextHide = 0;
// Frames left until CREDIT_JOIN is switched on; 0 means no countdown is running.
int16_t CreditJoinCountdown = 0;
int CreditMode = 0;
uint8_t CreditDisplayActive = 0;
// Set by an accepted press and cleared when CreditDisplayUpdate plays the sound, so two joins
// before one display step give a single sound.
int CreditCoinRequest = 0;
void (*CreditStartPressNotify)(int player) = nullptr;
int (*CreditStartScreenClosing)() = nullptr;

// The first index is 1 on upright screens, the second is the status kind. Kind 10 means no text
// and lies outside the table.
const char* const CreditStatusTexts[2][10] = {
    {"PRESS START BUTTON\nTO BEGIN", " ", " ", " ", "PRESS START BUTTON\nTO CONTINUE", " ", " ", " ",
     "WAIT A MOMENT", "GAME OVER"},
    {"PRESS START\nBUTTON\nTO BEGIN", " ", " ", " ", "PRESS START\nBUTTON\nTO CONTINUE", " ", " ", " ",
     "WAIT\nA MOMENT", "GAME OVER"},
};

namespace {
constexpr uint32_t kStart = 0x80;
constexpr int kLineFrames = 120;
// The upright field spans x 140 to 500 (see GameFieldTextCreate), so 80 and 560 lie on the borders
// beside it.
constexpr int kStatusUpright[2][2] = {{80, 236}, {560, 236}};
constexpr int kStatusTurned[2][2] = {{108, 4}, {372, 4}};

bool JoinAllowed() { return (CreditDisplayOn & CREDIT_JOIN) != 0; }

void TextShow(ConsoleText* t, bool on) {
    if (t) ConsoleShow(t, on ? 1 : 0);
}

// CreditUse stands last in both conditions because it takes the credit: every reason to refuse has
// to be tested before it.
void NormalPress(CreditRecord& r) {
    switch (r.entryState) {
    case ENTRY_NONE:
    case ENTRY_GAME_OVER:
        // No credit is taken for a join in a stage that could not be given a ship (the
        // in-game select gives only ships that exist and that the other player does not fly).
        if (JoinAllowed() && (!gStageActive || GchrselChoiceLeft(r.player)) && CreditUse()) {
            r.entryState = ENTRY_JOIN;
            CreditCoinRequest = 1;
        }
        break;
    case ENTRY_CONTINUE_OFFER:
        if (JoinAllowed() && CreditUse()) {
            CreditCoinRequest = 1;
            r.entryState = ENTRY_CONTINUE;
            r.continueWord = 0;
        }
        break;
    default:
        break;
    }
}

// START while CreditMode is 1. The notification goes out before the credit is checked, so it also
// comes for a press that ends up not joining.
void GameStartPress(CreditRecord& r) {
    if (r.entryState != ENTRY_NONE || !JoinAllowed()) return;
    if (CreditStartPressNotify) CreditStartPressNotify(r.player);
    // CreditInputStep reads the mode again for each player, so a press by player 1 in this same
    // frame already goes through NormalPress.
    CreditMode = 0;
    if (CreditStartScreenClosing && CreditStartScreenClosing() == 2) {
        SoundPlay(4172);
        CreditDisplayOn &= ~CREDIT_JOIN;
        // Without this a countdown still running would switch CREDIT_JOIN back on by itself.
        CreditJoinCountdown = 0;
        return;
    }
    if (FreePlay || CreditUse()) {
        CreditCoinRequest = 1;
        r.entryState = ENTRY_JOIN;
    }
}

// Both line texts and their timer belong to record 0; record 1 takes no part in the credit line.
void CreditLineUpdate(int request0, int request1) {
    CreditRecord& r = CreditRecords[0];
    if (r.shownFreePlay != FreePlay || r.shownCredits != CreditCount) {
        r.shownFreePlay = FreePlay;
        r.shownCredits = CreditCount;
        // A changed count is shown for two seconds during play; the timer matters only when a
        // request is nonzero.
        r.lineTimer = CreditTextHide ? 0 : kLineFrames;
    } else if (r.lineTimer > 0) {
        --r.lineTimer;
    }
    bool show;
    if (request0 == 0 && request1 == 0)
        show = JoinAllowed() || r.entryState == ENTRY_CONTINUE_OFFER;
    else
        show = r.lineTimer > 0;
    if (CreditTextHide) show = false;
    if (!show) {
        TextShow(r.creditA, false);
        TextShow(r.creditB, false);
        return;
    }
    for (ConsoleText* t : {r.creditA, r.creditB}) {
        if (!t) continue;
        if (FreePlay) ConsolePrintfUpdate(t, "FREE PLAY");
        else ConsolePrintfUpdate(t, "CREDIT %d", CreditCount);
        ConsoleAlignCenter(t);
    }
    // Upright placements 0 and 1 show both border texts. Placements 2 and 3 share one position, so
    // only the first is shown there.
    bool a = r.placementA == 0 || r.placementA == 2;
    bool b = r.placementB == 1;
    if (GameOptionsCurrent.screenMode > 2) {
        a = true;
        b = false;
    }
    TextShow(r.creditA, a);
    TextShow(r.creditB, b);
}

void StatusUpdate(CreditRecord& r, bool shown) {
    if (!r.status) return;
    // The kind 10 test has to come before the table lookup, whose last index is 9.
    if (!shown || r.statusKind == 10) {
        TextShow(r.status, false);
        return;
    }
    const char* text = CreditStatusTexts[GameScreenUpright() ? 1 : 0][r.statusKind];
    ConsolePrintfUpdate(r.status, "%s", text);
    ConsoleAlignCenter(r.status);
    TextShow(r.status, true);
}
}  // namespace


bool GameScreenUpright() { return gGameScreenMode >= 0 && gGameScreenMode <= 2; }

ConsoleText* GameTextCreate(int x, int y, bool upright, const char* text) {
    ConsoleText* t = ConsolePrintf(x, y, "%s", text);
    if (t && upright) {
        t->flags |= CONSOLE_ADDITIVE | CONSOLE_UPRIGHT;
        // The text is set again after the flags change, through a local copy so that
        // ConsoleTextSet is not handed the record's own buffer as its source.
        char copy[CONSOLE_TEXT_SIZE];
        std::memcpy(copy, t->text, sizeof copy);
        ConsoleTextSet(copy, t, x, y);
    }
    return t;
}

ConsoleText* GameFieldTextCreate(int x, int y, const char* text) {
    const bool up = GameScreenUpright();
    // Maps the 480-wide portrait field to 3/4 size, starting at x 140: field point (240, 300)
    // becomes (320, 225).
    ConsoleText* t = up ? GameTextCreate(140 + x * 3 / 4, y * 3 / 4, true, text) : GameTextCreate(x, y, false, text);
    if (up) ConsoleScreenSet(t);
    return t;
}

void CreditReset() {
    for (int i = 0; i < 2; ++i) {
        CreditRecord& r = CreditRecords[i];
        r.entryState = ENTRY_NONE;
        r.continueWord = 0;
        r.player = i;
        r.shownFreePlay = FreePlay;
        r.shownCredits = FreePlay ? 1 : CreditCount;
        r.lineTimer = 0;
    }
    CreditDisplayActive = 0;
    CreditDisplayOn &= ~(CREDIT_DISPLAY | CREDIT_JOIN | CREDIT_IN_GAME);
    CreditCoinRequest = 0;
}

// Replaces an existing status text, so it can be called again after a change of screen mode. The
// text stays hidden until StatusUpdate shows it.
void CreditTextsCreate(CreditRecord* r) {
    bool up = GameScreenUpright();
    const int* pos = up ? kStatusUpright[r->player & 1] : kStatusTurned[r->player & 1];
    if (r->status) ConsoleDestroy(r->status);
    r->status = GameTextCreate(pos[0], pos[1], up, " ");
    if (up) ConsoleScreenSet(r->status);  // on the side border
    TextShow(r->status, false);
}

void CreditLineTextsCreate(CreditRecord* r) {
    bool up = GameScreenUpright();
    if (r->creditA) ConsoleDestroy(r->creditA);
    if (r->creditB) ConsoleDestroy(r->creditB);
    if (up) {
        r->creditA = GameTextCreate(80, 300, true, " ");
        r->creditB = GameTextCreate(560, 300, true, " ");
        ConsoleScreenSet(r->creditA);  // both on the side borders
        ConsoleScreenSet(r->creditB);
        r->placementA = 0;
        r->placementB = 1;
    } else {
        r->creditA = GameTextCreate(240, 604, false, " ");
        r->creditB = GameTextCreate(240, 604, false, " ");
        r->placementA = 2;
        r->placementB = 3;
    }
    TextShow(r->creditA, false);
    TextShow(r->creditB, false);
}

void CreditTextsFree() {
    for (CreditRecord& r : CreditRecords) {
        for (ConsoleText** t : {&r.status, &r.creditA, &r.creditB}) {
            if (*t) ConsoleDestroy(*t);
            *t = nullptr;
        }
    }
    CreditDisplayActive = 0;
}

bool CreditUse() {
    if (FreePlay) return true;
    if (CreditCount <= 0) return false;
    --CreditCount;
    return true;
}

// Only good for a test against zero: free play reports 1 whatever CreditCount holds.
int CreditsAvailable() { return FreePlay ? 1 : CreditCount; }

void CreditInputStep() {
    // Runs before the display check, so the countdown goes on while the credit display is off.
    if (CreditJoinCountdown > 0 && --CreditJoinCountdown == 0) CreditDisplayOn |= CREDIT_JOIN;
    if (!(CreditDisplayOn & CREDIT_DISPLAY)) return;
    for (int p = 0; p < 2; ++p) {
        uint32_t pressed = krPad[p].trigger & krPadEnableMask[p];
        if (CreditMode == 1) {
            if (pressed & 0x90) GameStartPress(CreditRecords[p]);
        } else if (pressed & kStart) {
            NormalPress(CreditRecords[p]);
        }
    }
}

// With no credits left the kinds become 1 and 5, whose texts are blank, so START is not asked for
// when it could not work.
int CreditStatusKind(int e) {
    bool broke = !FreePlay && CreditCount <= 0;
    int kind;
    switch (e) {
    case ENTRY_JOIN:
    case ENTRY_PLAY: kind = 10; break;
    case ENTRY_CONTINUE_OFFER: kind = broke ? 5 : 4; break;
    default: kind = broke ? 1 : 0; break;
    }
    // While joining is off, everyone but a player in ENTRY_PLAY gets WAIT A MOMENT, including one
    // who has just joined.
    if (!JoinAllowed() && (e == ENTRY_JOIN || kind != 10)) kind = 8;
    return kind;
}

void CreditDisplayUpdate() {
    if (!CreditDisplayActive) return;
    bool shown[2] = {false, false};
    int request[2] = {1, 1};
    if ((CreditDisplayOn & CREDIT_DISPLAY) && !(CreditDisplayOn & CREDIT_IN_GAME)) {
        for (CreditRecord& r : CreditRecords) r.statusKind = CreditStatusKind(r.entryState);
        int e0 = CreditRecords[0].entryState, e1 = CreditRecords[1].entryState;
        int mode = (e0 == 0 && e1 == 0) ? 1 : (e0 == 3 || e1 == 3) ? 2 : 0;
        if (mode == 1) {
            request[0] = request[1] = 0;
        } else if (mode == 2) {
            shown[0] = shown[1] = true;
            request[0] = request[1] = 0;
        } else {
            // With no continue offered and the players not both at 0, the requests stay 1, and the
            // credit line shows only while its timer runs.
            shown[0] = shown[1] = true;
            request[0] = e0 != 3;
            request[1] = e1 != 3;
        }
        if (CreditCoinRequest) {
            SoundPlay(4161);
            CreditCoinRequest = 0;
        }
    }
    if (CreditDisplayOn & CREDIT_DISPLAY) CreditLineUpdate(request[0], request[1]);
    for (int p = 0; p < 2; ++p) StatusUpdate(CreditRecords[p], shown[p]);
}
