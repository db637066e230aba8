// The in-game system task: the arcade side of a stage (join-in with its small character select,
// the continue offers and their countdowns, GAME OVER, the game-over sequence, the stage-end
// story demo), the playback-end checks of replays and attract demos, and the play-time counter.
#include "src/game/backup.h"
#include "src/game/console.h"
#include "src/game/game.h"
#include "src/game/gamehud.h"
#include "src/game/jiki.h"
#include "src/game/fade.h"
#include "src/game/replaylive.h"
#include "src/korun/krassert.h"
#include "src/korun/krpad.h"
#include "src/korun/krsprite.h"
#include "src/korun/krtask.h"
#include "src/korun/krtex.h"
#include "win/api/sidepanel.h"
#include "win/api/sound.h"
#include "src/demo/demo.h"

#include "src/korun/krdeterm.h"

// Runs a stage's system task as a state machine on GameFlowState. In live play FlowTask calls
// GameFlowStep each frame, which turns the players' entry states into countdowns, the full-screen
// offer or the game-over sequence; GchrselTaskStep then serves joining players, and
// GameReplaySystemRecord follows. In other replay modes FlowReplayTask calls GameFlowAttractStep,
// which watches for the end of the playback and, in a faithful one, applies the stream first.
// GameFlowTaskCreate has to come before the steps, as it fetches their textures and texts, and
// GameFlowTaskDestroy gives them back.
int GameFlowState = FLOW_PLAY;
void (*GameStageEndFrameFunc)() = nullptr;
KRTASK* GameFlowTaskRecord = nullptr;
// State 0 is idle, 1 counts down a continue offer, 2 shows GAME OVER until its timer ends.
ContinueRecord ContinueRecords[2] = {{0, 0, 0, nullptr}, {1, 0, 0, nullptr}};
int GameFlowFrames = 0;
Gchrsel GchrselRecords[2] = {{0, 0, 0, 0, 0, 0, 0, nullptr}, {1, 0, 0, 0, 0, 0, 0, nullptr}};
int GchrselHidden = 0;
// These three are references, so writing through them changes the option fields and GamePlayFrames
// themselves.
int32_t& ExtraCharacterOpen = GameOptionsCurrent.smallVariant;
int32_t& ExtremeModeOpen = GameOptionsCurrent.extremeStarted;
uint32_t& PlayTimeTotal = GamePlayFrames;

namespace {
constexpr uint32_t kAnyAction = 0x10 | 0x20 | 0x80 | 0x200;
// At 60 frames a second this is 86400 seconds, or 24 hours.
constexpr int kPlayTimeMax = 5184000;
// The last result of WorldCheck, kept so that SoundMute is called only when the world stops or
// starts.
int gLastWorldRuns = 1;
KRTEXTURE* gTextures[3] = {};   // 0x800E0008, 0x800E0009, 0x800E0014
KRTEXTURE* gSelectTexture = nullptr;
// The credit state each player's countdown last saw; any difference restarts that countdown.
int gSnapshot[2][2] = {};       // per player {free play, credits}
// Set only if StoryStep did the muting itself, so that a mute already in force survives the story.
int gMutedByStory = 0;

// The full-screen continue offer.
struct Offer {
    int open;
    float progress;
    // start is the GameFlowFrames value the countdown runs from and is moved back to shorten it;
    // lastShown is the second last announced by sound.
    int start, lastShown;
    ConsoleText* number;
    ConsoleText* insert;
    KRSPRITE* sprite;
} gOffer = {};

// The game-over sequence.
struct OverSeq {
    int open;
    KRSPRITE* letters[4];
    int start;
} gOver = {};

// The attract overlay.
struct Overlay {
    int exists;
    int frames;
    ConsoleText* text;
    KRSPRITE* caption;
    KRSPRITE* second;
    int idShown, idFrames, idPos;
    ConsoleText* idText;
} gOverlay = {};

constexpr uint32_t kIdSequence[8] = {0x04, 0x04, 0x08, 0x08, 0x01, 0x02, 0x01, 0x02};
// Field points (the field's portrait frame) of the continue offer's tag, its countdown and the
// coin request, in the band across the middle of the field, per [upright]: the upright screens
// draw the sprite at 3/4 but the texts whole, so they stand closer together.
constexpr int kOfferTag[2][2] = {{92, 292}, {160, 288}}, kOfferNumber[2][2] = {{326, 292}, {235, 293}},
              kOfferInsert[2][2] = {{240, 328}, {240, 340}};
// The GAME OVER row's pieces (bar, GAME, OVER, bar): their offsets along the row, and across it
// (upright a little lower, to the band's middle at 3/4).
constexpr int kOverAlong[4] = {96, 248, 24, 384}, kOverAcross[4] = {300, 300, 308, 308}, kOverUprightDown = 4;
// The attract's band across the field: the caption at its left end, the text in its middle,
// the second picture at its right end, all nearer than the band (a lower priority).
constexpr int kAttractCaption[2] = {2, 291}, kAttractText[2] = {252, 300}, kAttractSecond[2] = {400, 275};
constexpr int kAttractBandPriority = 50, kAttractPriority = 40;
constexpr int kContinueText[2][2][2] = {{{108, 70}, {372, 70}}, {{80, 220}, {560, 220}}};
// The in-game select's text per [upright][player]: inside the field where the field is turned
// (its portrait frame is 480 wide), on the side borders of upright screens.
constexpr int kSelectText[2][2][2] = {{{108, 200}, {372, 200}}, {{80, 200}, {560, 200}}};

bool Upright() { return GameScreenUpright(); }
int Entry(int p) { return CreditRecords[p].entryState; }
void SidePanelsDefault() {
    SidePanelImageSet(0, SIDEPANEL_DEFAULT);
    SidePanelImageSet(1, SIDEPANEL_DEFAULT);
}
uint32_t Pressed(int p) { return krPad[p].trigger & krPadEnableMask[p]; }

void SnapshotCredits(int p) {
    gSnapshot[p][0] = FreePlay;
    gSnapshot[p][1] = CreditCount;
}
bool SnapshotChanged(int p) { return gSnapshot[p][0] != FreePlay || gSnapshot[p][1] != CreditCount; }

// The world stops when nobody flies but someone is still deciding. For example, one player in
// ENTRY_JOIN and the other at GAME OVER stops it, while one in ENTRY_PLAY beside an open offer
// keeps it running.
void WorldCheck() {
    bool runs = false;
    for (int p = 0; p < 2; ++p) {
        int e = Entry(p);
        if (e == ENTRY_PLAY || e == ENTRY_JOIN_IN || e == ENTRY_CONTINUE) runs = true;
    }
    int e0 = Entry(0), e1 = Entry(1);
    // Neither player in and no offer open: nobody is being waited for, so the world runs on.
    if ((e0 == 0 || e0 == 4) && (e1 == 0 || e1 == 4)) runs = true;
    int v = runs ? 1 : 0;
    if (v != gLastWorldRuns) SoundMute(v ? 0 : 1);
    gLastWorldRuns = v;
    GameWorldRuns = v;
}

// Clears the record without destroying anything, so an offer already open has to be closed first
// or its sprite and texts are lost.
void OfferOpen() {
    gOffer = {};
    gOffer.open = 1;
    gOffer.start = GameFlowFrames;
    for (int p = 0; p < 2; ++p)
        if (Entry(p) == ENTRY_CONTINUE_OFFER) SnapshotCredits(p);
    // The tag and the countdown stand side by side in the band across the field.
    gOffer.sprite = HudSpriteCreate(gTextures[0], 5, 0, 0, 80);
    // Hidden until the first ContinueScreenStep gives it its faded alpha; otherwise it could show
    // at full strength for a frame.
    if (gOffer.sprite) gOffer.sprite->flags &= ~KRSP_DISP;
    const int up = Upright() ? 1 : 0;
    HudFieldPlace(gOffer.sprite, kOfferTag[up][0], kOfferTag[up][1]);
    gOffer.number = GameFieldTextCreate(kOfferNumber[up][0], kOfferNumber[up][1], " ");
    if (gOffer.number) {
        ConsolePrioritySet(gOffer.number, 80);
        ConsoleShow(gOffer.number, 0);
    }
    if (!FreePlay) gOffer.insert = GameFieldTextCreate(kOfferInsert[up][0], kOfferInsert[up][1], " ");
    // Not a second the two-digit countdown shows, so the first step after the fade-in plays the
    // tick sound.
    gOffer.lastShown = 1200;
}

void OfferClose() {
    if (gOffer.number) ConsoleDestroy(gOffer.number);
    if (gOffer.insert) ConsoleDestroy(gOffer.insert);
    if (gOffer.sprite) krSpriteDestroy(gOffer.sprite);
    gOffer = {};
}

void InsertCoinShow(int fade) {
    if (!gOffer.insert) return;
    if (!FreePlay && CreditCount <= 0) ConsolePrintfUpdate(gOffer.insert, "INSERT MORE COIN(S)");
    else ConsolePrintfUpdate(gOffer.insert, " ");
    ConsoleAlignCenter(gOffer.insert);
    ConsoleAlphaSet(gOffer.insert, fade);
    ConsoleShow(gOffer.insert, 1);
}

// Decides from the two entry states together. An offer with the other player in runs beside the
// game; an offer with nobody in takes over the screen; GAME OVER with nobody in ends the game.
void EntryEvent() {
    int in = 0, offered = 0, over = 0;
    for (int p = 0; p < 2; ++p) {
        int e = Entry(p);
        if (e == 1 || e == 2 || e == 5 || e == 6) ++in;
        if (e == 3) ++offered;
        if (e == 4) ++over;
    }
    if (offered && in) {
        // With one of the two players in, at most one can be offered a continue, so this test
        // finds him.
        int p = Entry(0) == ENTRY_CONTINUE_OFFER ? 0 : 1;
        if (CreditsAvailable() > 0) {
            // Reached on every frame of the offer; ContinueOfferStart ignores the calls after the
            // first.
            ContinueOfferStart(p);
        } else {
            // With no credit to continue on, the countdown is skipped and GAME OVER comes at once.
            CreditRecords[p].entryState = ENTRY_GAME_OVER;
            GameOverShow(&ContinueRecords[p]);
        }
    } else if (offered && !in) {
        // Stops the per-player countdowns, which would otherwise go on beside the full-screen one,
        // as GameFlowStep steps them in every state.
        ContinueTextsReset();
        if (GamePracticeFlag) {
            GameFlowState = FLOW_GAME_OVER;
            GameOverEnter();
            GameOverSequenceOpen();
        } else {
            GameFlowState = FLOW_OFFER;
            OfferOpen();
        }
    } else if (over && in) {
        for (int p = 0; p < 2; ++p)
            if (Entry(p) == ENTRY_GAME_OVER) {
                SidePanelImageSet(p, SIDEPANEL_DEFAULT);
                GameOverShowIfIdle(p);
            }
    } else if (over && !in) {
        GameFlowState = FLOW_GAME_OVER;
        GameOverEnter();
        GameOverSequenceOpen();
        SidePanelsDefault();
    }
}

void StoryStep() {
    if (!gSoundMute) {
        SoundMute(1);
        gMutedByStory = 1;
    }
    // The world stands still while the stage-end demo is called and is set running again whatever
    // it was before.
    GameWorldRuns = 0;
    DemoStageEnd();
    if (gMutedByStory) {
        SoundMute(0);
        gMutedByStory = 0;
    }
    GameWorldRuns = 1;
}

void OverlayOpen() {
    gOverlay = {};
    gOverlay.exists = 1;
    gOverlay.text = GameFieldTextCreate(kAttractText[0], kAttractText[1], "PRESS 'START' TO BEGIN");
    if (gOverlay.text) {
        ConsolePrioritySet(gOverlay.text, kAttractPriority);
        ConsoleAlignCenter(gOverlay.text);
    }
    gOverlay.caption = HudSpriteCreate(gTextures[1], 0, 0, 0, kAttractPriority);
    HudFieldPlace(gOverlay.caption, kAttractCaption[0], kAttractCaption[1]);
    gOverlay.second = HudSpriteCreate(gTextures[2], 0, 0, 0, kAttractPriority);
    HudFieldPlace(gOverlay.second, kAttractSecond[0], kAttractSecond[1]);
}
void OverlayClose() {
    if (gOverlay.caption) krSpriteDestroy(gOverlay.caption);
    if (gOverlay.second) krSpriteDestroy(gOverlay.second);
    if (gOverlay.text) ConsoleDestroy(gOverlay.text);
    if (gOverlay.idText) ConsoleDestroy(gOverlay.idText);
    gOverlay = {};
}
// Presses of both players are merged. Once the eighth entry matches, the text shows for 600
// frames, and presses are not followed meanwhile.
void OverlayIdStep() {
    if (gOverlay.idShown) {
        if (++gOverlay.idFrames >= 600) {
            gOverlay.idShown = 0;
            if (gOverlay.idText) ConsoleShow(gOverlay.idText, 0);
        }
        return;
    }
    uint32_t pressed = Pressed(0) | Pressed(1);
    // Frames without a press leave the position alone, so the entries may come at any pace.
    if (!pressed) return;
    if (pressed == kIdSequence[gOverlay.idPos]) {
        if (++gOverlay.idPos == 8) {
            gOverlay.idPos = 0;
            gOverlay.idShown = 1;
            gOverlay.idFrames = 0;
            // Created once and then only shown or hidden; OverlayClose destroys it.
            if (!gOverlay.idText)
                gOverlay.idText = GameTextCreate(176, 486, true, "MAIN BD ID AAAX-XXXXXXXXXXX\nDIMM BD ID Z99X-XXXXXXXXXXX");
            if (gOverlay.idText) ConsoleShow(gOverlay.idText, 1);
        }
    } else {
        // A wrong press may itself be the first entry. The restart goes no further back than that:
        // after 04, 04 a third 04 leaves the position at 1, and the next entry expected is the
        // second 04.
        gOverlay.idPos = pressed == kIdSequence[0] ? 1 : 0;
    }
}

// Call once a frame: besides testing for the end it advances the overlay's frame count and the
// blinking of its text. The count moves only if no end was found.
bool PlaybackMustEnd() {
    if (gOverlay.exists) OverlayIdStep();
    if (GameReplayMode == REPLAYMODE_DEMO) {
        if (GameStartPressed()) return true;
        // The attract demo ends after 3600 counted frames, one minute at 60 a second.
        if (gOverlay.frames > 3599) return true;
    } else if (GameReplayFaithfulPlayback()) {
        // The stream carries the joins, continues, offers and the game-over sequence: the
        // playback ends with its stream, or where the recorded game ended its stage.
        if (GameReplayLiveFlow == FLOW_DONE) return true;
        if (!GameReplayPlaying()) return true;
    } else if (GameReplayMode == REPLAYMODE_PLAY) {
        int in = 0, offered = 0;
        for (int p = 0; p < 2; ++p) {
            int e = Entry(p);
            if (e == 1 || e == 2 || e == 5 || e == 6) ++in;
            if (e == 3) ++offered;
        }
        // An ordinary replay stops when a continue is offered and nobody is left in.
        if (offered && !in) return true;
        if (!GameReplayPlaying()) return true;
    }
    // Reads the live presses without the enable mask that Pressed applies.
    if (GameReplayMode == REPLAYMODE_DEMO && ((krPad[0].liveTrigger | krPad[1].liveTrigger) & 0x90)) return true;
    if (GameReplayAbort) return true;
    ++gOverlay.frames;
    // On for one second and off for the next: frames 0 to 59 show the text, 60 to 119 hide it.
    if (gOverlay.text) ConsoleShow(gOverlay.text, (gOverlay.frames / 60) % 2 == 0 ? 1 : 0);
    return false;
}

// A faithful playback shows what the recorded game showed of its offers: each player's
// "CONTINUE? %2d" while he is offered one with someone still in, his GAME OVER, and the
// full-screen offer while the recorded system task ran it. Display only: the entry states, the
// flow state and the world come from the stream.
void PlaybackTextsStep() {
    // The stream alone opens and closes the offer here, so the result of ContinueScreenStep below
    // is ignored.
    if (GameReplayLiveFlow == FLOW_OFFER && !gOffer.open) OfferOpen();
    else if (GameReplayLiveFlow != FLOW_OFFER && gOffer.open) OfferClose();
    if (gOffer.open) ContinueScreenStep();
    // The recorded game-over sequence plays as it did in the game (its letters, music, mute and
    // fade, the game-over flag the game logic reads) until the stream's FLOW_DONE ends it.
    if (GameReplayLiveFlow == FLOW_GAME_OVER && !gOver.open) {
        GameOverEnter();
        GameOverSequenceOpen();
        SidePanelsDefault();
    }
    // Called for its timed mute and fade; its result is ignored because the stream decides when
    // the sequence ends.
    if (gOver.open) GameOverWait();
    for (int p = 0; p < 2; ++p) {
        ContinueRecord& r = ContinueRecords[p];
        const int e = Entry(p), o = Entry(p ^ 1);
        const bool otherIn = o == 1 || o == 2 || o == 5 || o == 6;
        if (e == ENTRY_CONTINUE_OFFER && otherIn) {
            // The timer is filled only on entering state 1; filling it on each frame would hold
            // the countdown at its start.
            if (r.state != 1) r.state = 1, r.timer = CONTINUE_FRAMES;
            if (r.text) {
                ConsolePrintfUpdate(r.text, "CONTINUE? %2d", r.timer / 60);
                ConsoleAlignCenter(r.text);
                ConsoleShow(r.text, 1);
            }
            if (r.timer > 0) --r.timer;
        } else if (e == ENTRY_GAME_OVER) {
            if (r.state != 2) GameOverShow(&r);
        } else if (r.state != 0) {
            r.state = 0;
            if (r.text) ConsoleShow(r.text, 0);
        }
    }
}

void FlowTask(KRTASK*) {
    GameFlowState = FLOW_PLAY;
    gLastWorldRuns = 1;
    GameWorldRuns = 1;
    for (;;) {
        krTaskYield();
        GameFlowStep();
        // Selects run after the flow step, and the recording comes last so that it follows both.
        GchrselTaskStep();
        GameReplaySystemRecord();
    }
}

void FlowReplayTask(KRTASK*) {
    if (GameReplayFaithfulPlayback()) {
        // The recorded system task's decisions apply from the stage's first frame, in step with
        // the live body (no settling sleep).
        gLastWorldRuns = 1;
        GameWorldRuns = 1;
        GameReplayAbort = 0;
        gOverlay.exists = 0;
        GameFlowState = FLOW_PLAYBACK;
        for (;;) {
            krTaskYield();
            GameFlowAttractStep();
        }
    }
    GameFlowReplayStart();
    for (;;) {
        krTaskYield();
        GameFlowAttractStep();
    }
}

void ContinueTextShow(ContinueRecord* r, const char* text) {
    if (!r->text) return;
    ConsolePrintfUpdate(r->text, "%s", text);
    ConsoleAlignCenter(r->text);
    ConsoleShow(r->text, 1);
}
}  // namespace

void GameFlowReplayStart() {
    gLastWorldRuns = 1;
    GameWorldRuns = 1;
    GameReplayAbort = 0;
    // A plain playback waits 12 frames before its checks begin; the faithful branch of
    // FlowReplayTask avoids this call to stay in step.
    GameSleep(12);
    if (GameReplayMode == REPLAYMODE_DEMO) OverlayOpen();
    else gOverlay.exists = 0;
    GameFlowState = FLOW_PLAYBACK;
}

void GameFlowTaskCreate() {
    // The flow state is that of the new stage from its creation on (the pause rule reads it
    // before the task's first step).
    GameFlowState = GameReplayMode == REPLAYMODE_LIVE ? FLOW_PLAY : FLOW_PLAYBACK;
    GameReplaySystemReset();
    GameFlowTaskRecord = krTaskMake(GameReplayMode == REPLAYMODE_LIVE ? FlowTask : FlowReplayTask, 0);
    gTextures[0] = krTextureGetByID(HUD_TEX_PANEL);
    gTextures[1] = krTextureGetByID(HUD_TEX_PICTURE);
    gTextures[2] = krTextureGetByID(HUD_TEX_SYSTEM2);
    // The same texture ID as gTextures[2], fetched a second time, so GameFlowTaskDestroy releases
    // it a second time as well.
    gSelectTexture = krTextureGetByID(HUD_TEX_SYSTEM2);
    GchrselRestore();  // the selects still running from the last stage open again
    bool up = Upright();
    for (int p = 0; p < 2; ++p) {
        ContinueRecord& r = ContinueRecords[p];
        r.player = p;
        if (r.text) ConsoleDestroy(r.text);
        r.text = GameTextCreate(kContinueText[up][p][0], kContinueText[up][p][1], up, " ");
        if (up) ConsoleScreenSet(r.text);  // on the side border
        if (r.text) ConsoleShow(r.text, 0);
    }
}

void GameFlowTaskDestroy() {
    if (GameFlowTaskRecord) krTaskKill(GameFlowTaskRecord);
    GameFlowTaskRecord = nullptr;
    for (KRTEXTURE*& t : gTextures) {
        if (t) krTextureRelease(t);
        t = nullptr;
    }
    if (gSelectTexture) krTextureRelease(gSelectTexture);
    gSelectTexture = nullptr;
    // Drops the select texts but leaves the selects active, which lets GchrselRestore open them
    // again in the next stage.
    GchrselClose();
    for (ContinueRecord& r : ContinueRecords) {
        if (r.text) ConsoleDestroy(r.text);
        r.text = nullptr;
        r.state = 0;
    }
    OfferClose();
    GameOverSequenceClose();
    OverlayClose();
}

void GameFlowStep() {
    WorldCheck();
    // The state test keeps the music from starting twice. The switch below handles FLOW_PAUSE_END
    // in this same step.
    if (GamePauseResult != 0 && GameFlowState != FLOW_PAUSE_END && GameFlowState != FLOW_DONE) {
        GameFlowState = FLOW_PAUSE_END;
        GameOverEnter();
        GameEndMusicStart();
    }
    switch (GameFlowState) {
    case FLOW_PLAY:
        EntryEvent();
        break;
    case FLOW_OFFER: {
        int r = ContinueScreenStep();
        // Every nonzero result ends the offer: 1 is time run out, 2 a continue, 3 a join. The last
        // two return to play.
        if (r != 0) OfferClose();
        if (r == 1) {
            GameFlowState = FLOW_GAME_OVER;
            GameOverEnter();
            GameOverSequenceOpen();
            SidePanelsDefault();
        } else if (r == 2 || r == 3) {
            GameFlowState = FLOW_PLAY;
        }
        break;
    }
    case FLOW_GAME_OVER:
        if (GameOverWait()) {
            GameOverSequenceClose();
            StageAbortFlag = 1;
            GameFlowState = FLOW_DONE;
        }
        break;
    case FLOW_STORY:
        StoryStep();
        GameFlowState = FLOW_PLAY;
        break;
    case FLOW_PAUSE_END:
        // Lifts the mute that GameEndMusicStart set earlier in this step.
        SoundMute(0);
        StageAbortFlag = 1;
        GameFlowState = FLOW_DONE;
        break;
    default:
        break;
    }
    // Stepped in every flow state, after the switch, so a countdown opened by EntryEvent already
    // counts in the frame it opens.
    ContinueRecordStep(&ContinueRecords[0]);
    ContinueRecordStep(&ContinueRecords[1]);
}

void GameFlowAttractStep() {
    // A pause-menu end during playback ends the game as in live play, in the same step: the
    // music starts once and the state-7 step below sets the game-ended flag.
    const bool faithful = GameReplayFaithfulPlayback();
    if (GamePauseResult != 0 && GameFlowState != FLOW_PAUSE_END && GameFlowState != FLOW_DONE) {
        GameFlowState = FLOW_PAUSE_END;
        GameOverEnter();
        GameEndMusicStart();
    }
    if (faithful && GameFlowState != FLOW_DONE && GameFlowState != FLOW_PAUSE_END) {
        // Applied before the texts and the switch, so both work from the recorded decisions of
        // this frame.
        GameReplaySystemApply();
        PlaybackTextsStep();
    }
    switch (GameFlowState) {
    case FLOW_STORY:
        StoryStep();
        GameFlowState = FLOW_PLAYBACK;
        if (faithful) GameReplaySystemApply();  // what the live task noted after its story step
        break;
    case FLOW_PLAYBACK:
        if (PlaybackMustEnd()) {
            OverlayClose();
            GameOverSequenceClose();
            StageAbortFlag = 1;
            GameReplayAbort = 0;
            SidePanelsDefault();
            GameFlowState = FLOW_DONE;
            if (!GameWorldRuns) {  // a faithful playback may end while the recorded world stood still
                SoundMute(0);
                GameWorldRuns = 1;  // the stage must run on to its abort point
            }
        }
        break;
    case FLOW_PAUSE_END:
        SoundMute(0);
        StageAbortFlag = 1;
        GameFlowState = FLOW_DONE;
        break;
    default:
        break;
    }
}

void ContinueOfferStart(int player) {
    ContinueRecord& r = ContinueRecords[player];
    // EntryEvent calls this on each frame of an offer; without the guard the timer would be
    // refilled each time and never run down.
    if (r.state != 0) return;
    r.state = 1;
    r.timer = CONTINUE_FRAMES;
    SnapshotCredits(player);
}

// Carries a player from the countdown to GAME OVER and back to ENTRY_NONE. It does nothing in
// state 0.
void ContinueRecordStep(ContinueRecord* r) {
    if (r->state == 1) {
        int res = ContinueCountdownStep(r);
        if (res == 1) {
            CreditRecords[r->player].entryState = ENTRY_GAME_OVER;
            GameOverShow(r);
        } else if (res == 2) {
            r->state = 0;
            if (r->text) ConsoleShow(r->text, 0);
        }
    } else if (r->state == 2) {
        int e = Entry(r->player);
        if (r->timer > 0) {
            // A player who presses START under his GAME OVER text joins again. The record goes
            // idle here so that the end of its timer cannot reset his new entry state to
            // ENTRY_NONE.
            if (e == ENTRY_JOIN || e == ENTRY_PLAY || e == ENTRY_JOIN_IN) {
                r->state = 0;
                if (r->text) ConsoleShow(r->text, 0);
            } else {
                --r->timer;
            }
        } else {
            r->state = 0;
            if (r->text) ConsoleShow(r->text, 0);
            CreditRecords[r->player].entryState = ENTRY_NONE;
        }
    }
}

// Returns 0 while counting, 1 when the offer is lost and 2 when the player has continued.
int ContinueCountdownStep(ContinueRecord* r) {
    int p = r->player;
    // Has to come before the credit test: the press that continued may have spent the last credit,
    // and the player would then get GAME OVER after paying.
    if (Entry(p) == ENTRY_CONTINUE) return 2;
    if (!FreePlay && CreditCount <= 0) return 1;
    // While joining is off START could not be accepted, so the countdown is held full and hidden.
    if (!(CreditDisplayOn & CREDIT_JOIN)) {
        r->timer = CONTINUE_FRAMES;
        if (r->text) ConsoleShow(r->text, 0);
        return 0;
    }
    // Any change restarts the count, an inserted coin as well as a credit spent by the other
    // player.
    if (SnapshotChanged(p)) {
        SnapshotCredits(p);
        r->timer = CONTINUE_FRAMES;
    }
    // Below 18 seconds a press cuts the rest of the current second: 1079 becomes 1020, still shown
    // as 17, and the next frame shows 16.
    if (r->timer < 1080 && (Pressed(p) & kAnyAction)) r->timer -= r->timer % 60;
    if (r->text) {
        ConsolePrintfUpdate(r->text, "CONTINUE? %2d", r->timer / 60);
        ConsoleAlignCenter(r->text);
        ConsoleShow(r->text, 1);
    }
    // Sounds once for each second, also for one reached early through a press, since that leaves a
    // multiple of 60.
    if (r->timer % 60 == 0) SoundPlay(4100);
    if (r->timer <= 0) return 1;
    --r->timer;
    return 0;
}

void GameOverShow(ContinueRecord* r) {
    r->state = 2;
    // Five seconds at 60 frames a second.
    r->timer = 300;
    ContinueTextShow(r, Upright() ? "GAME OVER" : " GAME  OVER");
}

void GameOverShowIfIdle(int player) {
    // Leaves a running countdown or GAME OVER text alone, so its timer is not started again on
    // every frame.
    if (ContinueRecords[player].state == 0) GameOverShow(&ContinueRecords[player]);
}

void ContinueTextsReset() {
    for (ContinueRecord& r : ContinueRecords) {
        r.state = 0;
        r.timer = 0;
        if (r.text) ConsoleShow(r.text, 0);
    }
}

// One frame of the full-screen offer. Joins and continues are tested before the time, so one made
// on the last frame still counts; a credit change on that frame likewise restarts the count.
int ContinueScreenStep() {
    for (int p = 0; p < 2; ++p) {
        int e = Entry(p);
        if (e == ENTRY_JOIN || e == ENTRY_JOIN_IN) return 3;
    }
    for (int p = 0; p < 2; ++p)
        if (Entry(p) == ENTRY_CONTINUE) return 2;
    for (int p = 0; p < 2; ++p)
        if (Entry(p) == ENTRY_CONTINUE_OFFER && SnapshotChanged(p)) {
            SnapshotCredits(p);
            gOffer.start = GameFlowFrames;
        }
    int left = gOffer.start - GameFlowFrames + CONTINUE_FRAMES;
    if (left <= 0) return 1;
    // The fade-in takes about 15 steps. The countdown already runs, but presses and tick sounds
    // wait until it is over.
    if (gOffer.progress < 1.0f) {
        gOffer.progress += 1.0f / 15.0f;
        if (gOffer.progress > 1.0f) gOffer.progress = 1.0f;
        // Runs from nearly 255 down to 0, where 0 is a fully shown text. The sprite goes the other
        // way: in the first step k is about 238 and its alpha 9, at the end k is 0 and its alpha
        // 128.
        int k = int((1.0f - gOffer.progress) * 255.0f);
        if (gOffer.sprite) {
            gOffer.sprite->flags |= KRSP_DISP;
            if (gOffer.sprite->mat) gOffer.sprite->mat->colour[3] = uint8_t((256 - k) / 2);
        }
        if (gOffer.number) {
            ConsolePrintfUpdate(gOffer.number, "%2d", left / 60);
            ConsoleAlphaSet(gOffer.number, k);
            ConsoleShow(gOffer.number, 1);
        }
        InsertCoinShow(k);
    } else {
        if (gOffer.sprite && gOffer.sprite->mat) gOffer.sprite->mat->colour[3] = 128;
        int shown = left / 60;
        if (gOffer.number) {
            ConsolePrintfUpdate(gOffer.number, "%2d", shown);
            ConsoleAlphaSet(gOffer.number, 0);
            ConsoleShow(gOffer.number, 1);
        }
        InsertCoinShow(0);
        // Compared with the last second shown because left can skip values when a press shortens
        // the count.
        if (shown != gOffer.lastShown) {
            gOffer.lastShown = shown;
            SoundPlay(4100);
        }
        if (left < 1080)
            for (int p = 0; p < 2; ++p)
                if (Entry(p) == ENTRY_CONTINUE_OFFER && (Pressed(p) & kAnyAction)) {
                    SoundPlay(4100);
                    // Moving the start back shortens the time: with 1079 left, 59 frames go and
                    // 1020 remain, so the number drops as soon as GameFlowFrames moves on.
                    gOffer.start -= left % 60;
                }
    }
    return 0;
}

void GameEndMusicStart() {
    if (!SoundOff()) {
        // The old stream is stopped and released before BgmOpen sets up the next one.
        StreamStop(0);
        StreamRelease(0);
    }
    BgmOpen(28);
    BgmSetLevel(128);
    if (!SoundOff()) StreamPlay(gSoundBgmMute ? -10000 : SoundAttenuation(gSoundBgmMaster) - 400, 0, 1);
    // Leaves the sound muted; the caller's path has to lift it, through GameOverSequenceClose or
    // the FLOW_PAUSE_END case.
    SoundMute(1);
}

void GameOverSequenceOpen() {
    // Forgets any sprites held, so the sequence has to be closed before it is opened again.
    gOver = {};
    gOver.open = 1;
    for (int i = 0; i < 4; ++i) {  // the row runs left to right across the middle of the field
        // The array is not in screen order: pieces 0 and 1 use pictures 6 and 7 at 96 and 248,
        // while 2 and 3 share picture 8 at the ends, 24 and 384.
        gOver.letters[i] = HudSpriteCreate(gTextures[0], i < 2 ? 6 + i : 8, 0, 0, 80);
        HudFieldPlace(gOver.letters[i], kOverAlong[i], kOverAcross[i] + (Upright() ? kOverUprightDown : 0));
    }
    GameEndMusicStart();
    gOver.start = GameFlowFrames;
}

// True from frame 390 on, six and a half seconds after the start. The mute and the fade hang on
// exact frame numbers, so a call left out at frame 1 or 120 loses them.
bool GameOverWait() {
    int t = GameFlowFrames - gOver.start;
    if (t == 1) SoundMute(1);
    if (t == 120) FadeFadeStart(120, 255, 0, 0, 0, 0.0f);
    return t > 389;
}

void GameOverSequenceClose() {
    // Keeps the unmute below from running when no sequence was open, as GameFlowTaskDestroy and
    // the playback end call this regardless.
    if (!gOver.open) return;
    for (KRSPRITE*& s : gOver.letters) {
        if (s) krSpriteDestroy(s);
        s = nullptr;
    }
    gOver.open = 0;
    SoundMute(0);
}

void GameFlowOverlayDraw() {
    if (gOffer.open) {
        // The band darkens with the fade-in: alpha 96 at half progress, 192 at the end.
        int a = int(gOffer.progress * 192.0f);
        GradientRectDraw(304 - 16, 96, 0, 480, 304 + 16, 0xFF000000, 0xFF203060, a);  // under the number (80)
    }
    if (gOverlay.exists) GradientRectDraw(282, kAttractBandPriority, 0, 480, 332, 0xFF000000, 0xFFC0C0C0, 192);
}

// Counts only live, unpaused play with at least one player in ENTRY_PLAY; offers, selects on their
// own and playbacks add nothing.
void PlayTimeCount() {
    if (GameFlowState != FLOW_PLAY || GameScreenBusy != 0 || GamePauseOpen || GameReplayMode != REPLAYMODE_LIVE)
        return;
    if (Entry(0) != ENTRY_PLAY && Entry(1) != ENTRY_PLAY) return;
    // Tested before adding, so a step of 2 from 5183999 can end one above the limit.
    if (GamePlayFrames >= uint32_t(kPlayTimeMax)) return;
    GamePlayFrames += GameSlowdownActive() ? 2 : 1;
}

// ---- the continue selects ----
namespace {
constexpr int kChrList[8] = {0, 1, 2, 3, 4, 5, 6, 7};
// Entries 3 and 7 count as one character, so a player on either blocks both for the other.
bool SameCharacter(int a, int b) {
    auto norm = [](int c) { return c == 7 ? 3 : c; };
    return norm(a) == norm(b);
}
// Gives the character the other player holds, or -1 for none. A select still open counts by its
// cursor, so two players choosing at once cannot stand on the same one.
int OtherCharacter(const Gchrsel* r) {
    int o = r->player ^ 1;
    const Gchrsel& other = GchrselRecords[o];
    if (other.active) return kChrList[other.cursor];
    int e = Entry(o);
    // A player deciding on a continue keeps his character reserved, even if his slot has no
    // message.
    if (JikiSlot[o].message || e == ENTRY_CONTINUE_OFFER || e == ENTRY_CONTINUE) return JikiSlot[o].chara;
    return -1;
}
void SelectTextUpdate(Gchrsel* r) {
    if (!r->text || GchrselHidden) return;
    ConsolePrintfUpdate(r->text, "CHARA %d%s", kChrList[r->cursor], r->costume ? " B" : " A");
    ConsoleShow(r->text, 1);
}
}  // namespace

bool GchrselIsTaken(const Gchrsel* r) {
    int other = OtherCharacter(r);
    return other >= 0 && SameCharacter(kChrList[r->cursor], other);
}

bool GchrselChoosable(const Gchrsel* r) {
    const int c = kChrList[r->cursor];
    return JikiCharBuilt(c) && !GchrselIsTaken(r);
}

// Tries all cursors on a local probe, so no real select is disturbed. NormalPress asks this before
// taking a credit, and GchrselTaskStep asks again before opening the select.
bool GchrselChoiceLeft(int player) {
    Gchrsel probe = {};
    probe.player = player & 1;
    for (probe.cursor = 0; probe.cursor < 8; ++probe.cursor)
        if ((probe.cursor != 7 || ExtraCharacterOpen) && GchrselChoosable(&probe)) return true;
    return false;
}

int SearchChrListIndex(int character) {
    for (int i = 0; i < 8; ++i)
        if (kChrList[i] == character) return i;
    krAssertFailed("0", "SearchChrListIndex", "gchrsel", 369);
    return -1;
}

// Unlike GchrselHide and GchrselClose this also clears the active flags, so selects in progress
// are dropped.
void GchrselInit() {
    for (int p = 0; p < 2; ++p) {
        if (GchrselRecords[p].text) ConsoleDestroy(GchrselRecords[p].text);
        GchrselRecords[p] = {};
        GchrselRecords[p].player = p;
    }
    GchrselHidden = 0;
}

// Removes only the texts. Active selects go on taking input and running towards their time limit,
// and new ones open without a text until GchrselRestore.
void GchrselHide() {
    GchrselHidden = 1;
    for (Gchrsel& r : GchrselRecords) {
        if (r.text) ConsoleDestroy(r.text);
        r.text = nullptr;
        r.open = 0;
    }
}

namespace {
void SelectTextOpen(Gchrsel* r) {
    const int* at = kSelectText[Upright()][r->player & 1];
    r->text = GameTextCreate(at[0], at[1], Upright(), " ");
    if (Upright()) ConsoleScreenSet(r->text);  // on the side border
    r->open = 1;
}
}  // namespace

void GchrselRestore() {
    GchrselHidden = 0;
    for (Gchrsel& r : GchrselRecords)
        if (r.active && !r.open) {
            SelectTextOpen(&r);
            SelectTextUpdate(&r);
        }
}

void GchrselClose() {
    for (Gchrsel& r : GchrselRecords) {
        if (r.text) ConsoleDestroy(r.text);
        r.text = nullptr;
        r.open = 0;
    }
}

// One frame of a select, with b holding the new presses. Costume and cursor are settled first, so
// a confirm in the same frame takes the new choice.
void GchrselStep(Gchrsel* r, uint32_t b) {
    int c = kChrList[r->cursor];
    if (b & 0x08) {
        // Uses the costume from before this press. With the extra character open, pressing 0x08
        // twice from 3 A gives 3 B, then 7 B; pressing 0x04 twice from there gives 7 A, then 3 A.
        if (c == 3 && r->costume == 1 && ExtraCharacterOpen) r->cursor = 7;
        r->costume = 1;
    } else if (b & 0x04) {
        if (c == 7 && r->costume == 0) r->cursor = 3;
        r->costume = 0;
    }
    if (b & (0x01 | 0x02)) {
        int step = (b & 0x01) ? -1 : 1;
        // Entry 7 has no place of its own in the row of 0 to 6 and moves as if it were 3.
        int cur = r->cursor == 7 ? 3 : r->cursor;
        for (int tries = 0; tries < 7; ++tries) {
            // Adding 7 keeps the value from going negative: a step left from 0 gives 6. Seven
            // tries go once round, back to the starting entry.
            cur = (cur + step + 7) % 7;
            r->cursor = cur;
            if (GchrselChoosable(r)) break;
        }
        // small remembers that the player was on 7, so coming round to 3 puts him back on 7.
        if (r->cursor == 3 && r->small && ExtraCharacterOpen) r->cursor = 7;
    }
    r->small = r->cursor == 7;
    // After 900 frames, 15 seconds, the entry under the cursor is taken without a press.
    if ((b & 0x10) || r->frames >= 900) {
        // The choice may be taken or not built. The select then stays open, and past the time
        // limit it tries again each frame until the cursor stands on a free entry.
        if (!GchrselChoosable(r)) return;
        int ch = kChrList[r->cursor];
        if (!GamePracticeFlag && GameRecordCurrent && ch >= 0 && ch < 8) GameRecordCurrent->chosen[ch] = 1;
        GameSlotChoose(r->player, ch, r->player, r->costume);  // the player record itself, not only the copy
        CreditRecords[r->player].entryState = ch == GAME_NO_CHARACTER ? ENTRY_NONE : ENTRY_JOIN_IN;
        if (r->text) ConsoleDestroy(r->text);
        r->text = nullptr;
        r->active = r->open = 0;
        SidePanelImageSet(r->player, ch);
        return;
    }
    SelectTextUpdate(r);
}

// Opens a select for each player newly in ENTRY_JOIN, then steps the active ones. Player 0 goes
// first, so player 1's checks already see his cursor for this frame.
void GchrselTaskStep() {
    for (int p = 0; p < 2; ++p) {
        Gchrsel& r = GchrselRecords[p];
        if (Entry(p) == ENTRY_JOIN && !r.active) {
            // Two joins in one frame can leave the second with no ship to fly: its join is
            // given back with its credit.
            if (!GchrselChoiceLeft(p)) {
                CreditRecords[p].entryState = ENTRY_NONE;
                if (!FreePlay) ++CreditCount;
                continue;
            }
            r.player = p;
            r.active = 1;
            r.costume = 0;
            r.small = 0;
            r.frames = 0;
            r.cursor = p;
            // Starts from the player's own number and moves on to the first free entry, so player
            // 1 starts on 2 if 1 is taken.
            for (int tries = 0; tries < 7 && !GchrselChoosable(&r); ++tries) r.cursor = (r.cursor + 1) % 7;
            if (!GchrselHidden) SelectTextOpen(&r);
        }
    }
    for (Gchrsel& r : GchrselRecords) {
        if (!r.active) continue;
        ++r.frames;
        GchrselStep(&r, Pressed(r.player));
    }
}
