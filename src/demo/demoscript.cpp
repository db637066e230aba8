// The story script player, its picture record, the black overlay and the key wait.
#include <cstring>

#include "src/demo/demo.h"
#include "src/demo/demokey.h"
#include "src/demo/windows.h"
#include "src/game/effect.h"
#include "src/game/game.h"
#include "src/game/gamepad.h"
#include "src/korun/krdevice.h"
#include "src/korun/krfile.h"
#include "src/korun/krpad.h"
#include "src/korun/krscene.h"
#include "src/korun/krsprite.h"
#include "src/sys/tgafonts.h"
#include "win/api/loop.h"
#include "win/api/packet.h"
#include "win/api/sound.h"

#include "src/korun/krdeterm.h"

// Created by DemoScriptRun and cleared by DemoFaceKill. It stays null if no effect record could be
// had, so the face functions reach it through Picture() and do nothing then.
EffectRecord* DemoPictureRecord = nullptr;
int DemoPictureActive = 0;
EffectRecord* DemoOverlayRecord = nullptr;
// The value SoundPlay returned for the last narration; DemoKeyWait hands it to SoundStop to cut
// the voice.
uint32_t DemoNarrationId = 0;
KRSPRITE* DemoMarkSprite = nullptr;
// The script has one window at a time. Commands that need another destroy this one first or keep
// using it.
WindowRecord* DemoWindow = nullptr;

namespace {
constexpr float DEMO_PICTURE_DEPTH = 1.6484375f;
constexpr int BASE_X = 34, BASE_Y = 520;

uint8_t sScript[DEMO_SCRIPT_WORDS * 2];  // the script's bytes as read
int32_t sScriptWords = 0;                // words read; every word past them is SC_END

// Words are stored low byte first: bytes 07 00 read as 7, SC_KEY. Reading outside the script gives
// SC_END, so the player may look ahead without checking the length.
uint16_t Word(int32_t i) {
    return i >= 0 && i < sScriptWords ? uint16_t(sScript[2 * i] | sScript[2 * i + 1] << 8) : uint16_t(SC_END);
}
// Ends the script early by overwriting word i with SC_BREAK, which the main loop meets as its next
// command. Past the last word nothing is written, since Word already answers SC_END there.
void Break(int32_t i) {
    if (i >= 0 && i < sScriptWords) {
        sScript[2 * i] = SC_BREAK;
        sScript[2 * i + 1] = 0;
    }
}
void Frame(DemoFrameFunc f) {
    if (f) f();
}
DemoPictureUser* Picture() { return DemoPictureRecord ? EffectUser<DemoPictureUser>(DemoPictureRecord) : nullptr; }
bool Playback() { return krPadInputMode == KRPAD_MODE_PLAY || krPadInputMode == KRPAD_MODE_PLAY_SKIP; }

void StoryMusicStart(DemoFrameFunc frame) {
    BgmOpen(17);
    // Gives the opened music 20 frames before it is played.
    for (int i = 0; i < 20; ++i) Frame(frame);
    BgmPlay();
    BgmFade(0, 63);
}
void MusicStreamStop() {
    if (!SoundOff()) StreamStop(0);
}
WindowRecord* BaseWindow(int columns) { return WindowCreate(2, BASE_X, BASE_Y, columns); }

// The script's mark sprite: made from "demo.kar" for the length of a script.
void MarkCreate() {
    if (DemoMarkSprite) return;
    const int slot = krFileArchiveLoad("demo.kar");
    DemoMarkSprite = krSpriteCreate();
    if (DemoMarkSprite) {
        krSpriteTextureGetByName(DemoMarkSprite, DEMO_MARK_TEXTURE);
        DemoMarkSprite->flags &= ~KRSP_DISP;
    }
    if (slot >= 0) krFileArchiveFree(slot);
}
void MarkDestroy() {
    if (DemoMarkSprite) krSpriteDestroy(DemoMarkSprite);
    DemoMarkSprite = nullptr;
}
}  // namespace

// Turns a script's speaker code into the picture type that DemoPictureId and DemoFaceOpen take: 0
// or 1 for a player, 2 for a boss, 3 for the pair picture, 5 for no picture.
int DemoSpeaker(int code) {
    if (code == 15) return 3;
    if (code >= 9 && code <= 14) return 2;
    // Character by code 1 to 8. Code 3 gives character 5, so the result is 1 if the second player
    // has character 5 and the first does not. With the same character on both sides the first
    // player wins, and a character nobody plays gives 5.
    static constexpr int kChar[9] = {-1, 3, 1, 5, 7, 0, 2, 4, 6};
    if (code < 1 || code > 8) return 5;
    const int c = kChar[code];
    if (DemoPlayerPresent(0) && DemoPlayerCharacter(0) == c) return 0;
    if (DemoPlayerPresent(1) && DemoPlayerCharacter(1) == c) return 1;
    return 5;
}

// Returns 0 when there is no picture: a row outside 1 to 4, an absent player, an unknown type.
// Types 3 and 4 ignore the row's value but still need it in range.
uint32_t DemoPictureId(int type, int row, int* mirrored) {
    int m = 0;
    uint32_t id = 0;
    if (row >= 1 && row <= 4) {
        switch (type) {
            case 0:
            case 1: {
                const int p = type;
                if (!DemoPlayerPresent(p)) break;
                const int c = DemoPlayerCharacter(p) & 7, v = DemoPlayerVoice(p) & 1;
                // Character 2 with voice 1 on row 3 gives 0x800F0668 + 2 = 0x800F066A. Character 6
                // uses just two ids: row 3 takes the second, the other rows the first.
                id = DemoFaceBase[c][v] + uint32_t(c == 6 ? (row == 3 ? 1 : 0) : row - 1);
                m = type == 1 && (DemoLoadKind == 0 || DemoLoadKind == 3);
                break;
            }
            case 2: {
                // Stage 3 has two picture sets, chosen by the load kind; the other stages have one
                // each. Stage 4 on row 3 takes index 2, which is 0x800F0732. A stage outside 1 to
                // 5 leaves the id 0.
                const int s = GameStage;
                if (s == 3)
                    id = DemoBoss3Picture[DemoLoadKind == 1 ? 0 : 1][DemoBoss3RowIndex[row - 1]];
                else if (s >= 1 && s <= 5)
                    id = DemoBossPicture[s - 1][DemoBossRowIndex[row - 1]];
                // Boss pictures are mirrored except this one, which stage 3 shows on rows 1 and 4
                // when the load kind is not 1.
                m = id != 0x800F0728u;
                break;
            }
            case 3:
                id = DemoPairPictureId(DemoPairPicture);
                m = DemoPlayerCharacter(0) == 1 && DemoPlayerCharacter(1) == 3;
                break;
            case 4: {
                // The background belongs to the first player present, so with two players it is
                // player 0's.
                const int p = DemoPlayerPresent(0) ? 0 : DemoPlayerPresent(1) ? 1 : -1;
                if (p >= 0) id = DemoBackground[DemoPlayerCharacter(p) & 7][DemoPlayerVoice(p) & 1];
                break;
            }
            default: break;
        }
    }
    if (mirrored) *mirrored = m;
    return id;
}

// Shows one picture at a time. The old sprite goes before the new id is looked up, so a speaker
// without a picture (type 5) simply clears the screen of the last one.
void DemoFaceOpen(int type, int row) {
    DemoPictureUser* u = Picture();
    if (!u) return;
    if (u->sprite) {
        // The tween writes into this record's alpha; left running, it would go on changing the
        // value set for the next picture.
        DemoTweenCancel(&u->alpha);
        krSpriteDestroy(u->sprite);
        u->sprite = nullptr;
    }
    int mirrored = 0;
    const uint32_t id = DemoPictureId(type, row, &mirrored);
    if (!id) return;
    KRSPRITE* s = krSpriteCreate();
    if (!s) return;
    s->z = DEMO_PICTURE_DEPTH;
    krSpriteTextureGetByName(s, id);
    s->x = 640;
    s->angleOffset = 0xC000;
    s->y = type == 4 ? 0 : mirrored ? 224 : -256;
    if (mirrored) s->flags = KRSP_MIRROR_X;
    s->flags |= KRSP_DISP;
    s->originX = s->originY = 0;
    u->id = int32_t(id);
    u->sprite = s;
    // 32 is the lowest alpha at which DemoFaceUpdate keeps the sprite; starting any lower would
    // destroy it on the first update.
    u->alpha = 32;
    u->mirrored = int16_t(mirrored);
    u->type = type;
    DemoTweenSet(&u->alpha, 255, 12, 1);
    if (s->mat) krMaterialRectSet(s->mat, 0, 0, type == 4 ? 640 : 512, 480);
}

// Removes the picture at once, without a fade. Calling it with no picture open does nothing.
void DemoFaceClose() {
    DemoPictureUser* u = Picture();
    if (!u || !u->sprite) return;
    DemoTweenCancel(&u->alpha);
    krSpriteDestroy(u->sprite);
    u->sprite = nullptr;
}
// Only starts the fade. DemoFaceUpdate destroys the sprite once alpha falls below 32, so no
// DemoFaceClose has to follow.
void DemoFaceFadeOut() {
    if (DemoPictureUser* u = Picture()) DemoTweenSet(&u->alpha, 0, 32, 2);
}
void DemoFaceDim() {
    if (DemoPictureUser* u = Picture()) DemoTweenSet(&u->alpha, 128, 32, 1);
}
void DemoFaceBright() {
    if (DemoPictureUser* u = Picture()) DemoTweenSet(&u->alpha, 255, 32, 1);
}
// DemoFaceClose must come before EffectKill, because the sprite pointer lives in the record's user
// data.
void DemoFaceKill() {
    if (!DemoPictureActive) return;
    DemoFaceClose();
    if (DemoPictureRecord) EffectKill(DemoPictureRecord);
    DemoPictureRecord = nullptr;
    DemoPictureActive = 0;
}

// Derives both position and opacity from the tweened alpha, so a single tween slides and fades the
// picture together.
void DemoFaceUpdate(EffectRecord* rec) {
    auto* u = EffectUser<DemoPictureUser>(rec);
    KRSPRITE* s = u->sprite;
    if (!s) return;
    if (u->alpha >= 32) {
        if (u->type >= 0 && u->type <= 3) {
            s->x = 640;
            s->angleOffset = 0xC000;
            // As alpha goes from 32 to 255, a mirrored picture moves from 224 to 1 and a plain one
            // from -224 to -1, so they come in from opposite sides. Dimming to 128 also moves
            // them, to 128 or -128. Backgrounds (type 4) stay at 0.
            s->y = u->mirrored ? 256 - u->alpha : u->alpha - 256;
        }
        if (s->mat) {
            s->mat->blend = 0;
            // Halves the range: alpha 255 becomes 128, and the dimmed 128 becomes 64.
            s->mat->colour[3] = uint8_t((u->alpha + 1) / 2);
        }
    } else {
        DemoTweenCancel(&u->alpha);
        krSpriteDestroy(s);
        u->sprite = nullptr;
    }
}

// Starts at level 255 in state 0, so the scene begins black and DemoOverlayUpdate clears it.
void DemoOverlayCreate() {
    EffectRecord* r = EffectCreate();
    DemoOverlayRecord = r;
    if (r) {
        r->flags = EFFECT_FLAG_STILL;
        r->update = DemoOverlayUpdate;
        r->draw = DemoOverlayDraw;
        r->kill = nullptr;
        *EffectUser<DemoOverlayUser>(r) = DemoOverlayUser{255, 0, 1.61328125f};
    }
    // The slot is shared and kept between calls; the archive is loaded only while the slot is
    // negative.
    if (TitleArchiveSlot < 0) TitleArchiveSlot = krFileArchiveLoad("title2.kar");
    TitleBackdropCreate();
}

// State 0 fades the black out, 1 rests clear, 2 fades it in and 3 rests black. From 255 in steps
// of 4 the first fade takes 64 updates. Nothing here leaves state 1; the script's end sets state
// 2.
void DemoOverlayUpdate(EffectRecord* rec) {
    auto* o = EffectUser<DemoOverlayUser>(rec);
    if (o->state == 0) {
        o->level = int16_t(o->level - 4);
        if (o->level < 0) {
            o->level = 0;
            o->state = 1;
        }
    } else if (o->state == 2) {
        o->level = int16_t(o->level + 6);
        // From 0, 42 steps of 6 reach 252 and the 43rd passes 255. The level is held at 255
        // because the draw keeps only its low byte, and 258 would show as 2.
        if (o->level >= 256) {
            o->level = 255;
            o->state = 3;
        }
    }
}

void DemoOverlayDraw(EffectRecord* rec) {
    const auto* o = EffectUser<DemoOverlayUser>(rec);
    // The level becomes the top byte, the alpha, over a colour of zero: black.
    const uint32_t c = uint32_t(uint8_t(o->level)) << 24;
    const float z = o->depth;
    const KRPRIMVERTEX v[4] = {{640, 0, z, 0, 0, c}, {0, 0, z, 0, 0, c}, {640, 480, z, 0, 0, c}, {0, 480, z, 0, 0, c}};
    DemoPacketStateDefault();
    gPacketTexture = -1;
    krPrimitiveDraw(v, nullptr, 4, 0xE3);
}

// Voice numbers are offset by 0x20000 to form the sound id.
void DemoVoicePlay(int narration) { DemoNarrationId = uint32_t(SoundPlay(uint32_t(narration) + 0x20000u)); }

namespace {
// Up to `frames` frames of key checks: confirm (with its sound) and a timeout go on (0),
// skip ends the script (1).
int WaitKeys(int frames, DemoFrameFunc frame) {
    for (int i = 0; i < frames; ++i) {
        Frame(frame);
        const int k = DemoKeyCheck();
        if (k == 1) {
            SoundPlay(DEMO_SE_CONFIRM);
            return 0;
        }
        if (k == 2) return 1;
    }
    return 0;
}
// Nonzero while the voice is heard. In playback the answer comes from the recorded state and not
// from the sound device, so a replay waits as many frames as the recorded game did.
uint32_t NarrationFlag() {
    if (Playback()) return uint32_t(gGamePad.voiceState);
    uint32_t flag = 0;
    if (!SoundOff() && !gSoundUnavailable) {
        SoundObject* o = SoundNarrationObject();
        if (o && SoundObjectIsPlaying(o)) flag = 0x10;
    }
    GamePadRecordVoice(int32_t(flag));  // recorded only when it changed, and only while recording
    return flag;
}
}  // namespace

// Returns 1 if the player skips the script, otherwise 0. With a voice the wait lasts as long as
// the voice plays; without one it depends on the text's length.
int DemoKeyWait(int textBytes, int narration, DemoFrameFunc frame) {
    int wait = 12 * textBytes;
    // 12 frames per byte, held between 180 and 480: 10 bytes wait 180 frames, 20 bytes 240, 50
    // bytes 480.
    wait = wait < 180 ? 180 : wait > 480 ? 480 : wait;
    if (narration == -1) return WaitKeys(wait, frame);
    for (;;) {
        if (NarrationFlag() == 0) {
            SoundStop(DemoNarrationId);
            // The voice has ended by itself; the text stays up to 40 more frames, or until a key.
            return WaitKeys(40, frame);
        }
        Frame(frame);
        const int k = DemoKeyCheck();
        if (k == 1) {
            SoundStop(DemoNarrationId);
            SoundPlay(DEMO_SE_CONFIRM);
            return 0;
        }
        if (k == 2) {
            SoundStop(DemoNarrationId);
            return 1;
        }
    }
}

// If the file cannot be opened or does not fit the buffer, n stays 0. DemoScriptRun then plays an
// empty script, with its setup and closing steps still carried out.
void DemoScriptPlay(uint32_t id, int kind, DemoFrameFunc frame) {
    static uint8_t bytes[DEMO_SCRIPT_WORDS * 2];
    int32_t n = 0;
    const int h = krFileOpenByID(id);
    if (h >= 0) {
        const int32_t size = krFileSizeGet(h);
        if (size > 0 && size <= int32_t(sizeof bytes)) n = krFileRead(h, bytes, size);
        krFileClose(h);
    }
    DemoScriptRun(bytes, n, kind, frame);
}

// Runs in three parts: set up the records and overlay, carry out commands until SC_END or
// SC_BREAK, then tear everything down. A skip also leaves through the teardown, so the saved game
// speed is restored on both ways out.
void DemoScriptRun(const uint8_t* bytes, int32_t byteCount, int kind, DemoFrameFunc frame) {
    const int savedSpeed = gGameSpeed;
    gGameSpeed = 100;
    sScriptWords = 0;
    if (bytes && byteCount > 0 && byteCount <= DEMO_SCRIPT_WORDS * 2) {
        sScriptWords = byteCount / 2;
        // The script is copied because Break writes into it; the caller's bytes stay unchanged. An
        // odd last byte is dropped.
        std::memcpy(sScript, bytes, size_t(sScriptWords) * 2);
    }
    TgaFontInit();
    MarkCreate();
    DemoTweenFreeAll();
    DemoTweenRecordCreate();
    DemoPictureRecord = EffectCreate();
    if (DemoPictureRecord) {
        DemoPictureRecord->flags = EFFECT_FLAG_STILL;
        DemoPictureRecord->update = DemoFaceUpdate;
        DemoPictureRecord->draw = nullptr;
        DemoPictureRecord->kill = nullptr;
        *EffectUser<DemoPictureUser>(DemoPictureRecord) = DemoPictureUser{0, 0, 0, nullptr, 0};
    }
    DemoPictureActive = 1;
    WindowFrameRecord = nullptr;
    DemoWindow = nullptr;
    int textBytes = 0, narration = -1, page = 0, speaker = 5;
    const bool both = DemoPlayerPresent(0) && DemoPlayerPresent(1);
    DemoOverlayRecord = nullptr;
    // While recollecting there is no overlay and no backdrop; kind 3 with both players still
    // starts its music.
    if (!DemoRecollecting) {
        if (kind == 0) DemoOverlayCreate();
        if (kind == 3 && both) {
            DemoOverlayCreate();
            StoryMusicStart(frame);
        }
    } else if (kind == 3 && both) {
        StoryMusicStart(frame);
    }
    Frame(frame);
    if (DemoMarkSprite) {
        DemoMarkSprite->z = DEMO_PICTURE_DEPTH;
        DemoMarkSprite->angleOffset = 0xC000;
        DemoMarkSprite->x = kind == 3 ? 32 : 144;
        DemoMarkSprite->y = kind == 3 ? 312 : 304;
        DemoMarkSprite->flags |= KRSP_DISP;
    }

    int32_t pc = 0;
    for (;;) {
        const uint16_t op = Word(pc);
        if (op == SC_BREAK || op == SC_END) break;
        // A finished run of text is flushed and shown here, before the command after it is carried
        // out. pc has not moved, so the same command is read again with page cleared.
        if (page) {
            Frame(frame);
            TgaFontFlush();
            WindowShow(DemoWindow);
            page = 0;
            continue;
        }
        // Both operands are read before the command is known, which is harmless near the end
        // because Word answers SC_END there.
        const uint16_t w1 = Word(pc + 1), w2 = Word(pc + 2);
        int32_t next = pc + 1;
        switch (op) {
            case SC_TEXT: {
                // The text's bytes are those the script holds: a count past its end is cut there,
                // and the next command is read after the text (past the end: SC_END).
                const int32_t avail = (sScriptWords - (pc + 2)) * 2;
                // With 20 words and the command at 16, two words are left, so a count of 10 is cut
                // to 4 bytes.
                const int32_t count = int32_t(w1) < avail ? int32_t(w1) : (avail > 0 ? avail : 0);
                // The first text opens its own window and frame. A window opened by an earlier
                // command is used as it is, which lets centred text go without a frame.
                if (!DemoWindow) {
                    DemoWindow = BaseWindow(22);
                    WindowFrameOpen(speaker, frame);
                }
                if (count > 0) WindowPrint(DemoWindow, &sScript[2 * (pc + 2)], count, 0);
                textBytes += w1;
                // The count is in bytes and pc in words: at pc 10 with 8 bytes, the text fills
                // words 12 to 15 and the next command is at 16.
                next = pc + 2 + int32_t(w1) / 2;
                // Texts in a row make one page; it is shown only after the last of them.
                if (Word(next) != SC_TEXT) page = 1;
                break;
            }
            case SC_FACEOPEN:
                // The speaker is kept for the frame that a later SC_TEXT opens; type 2 gets the
                // blue one.
                speaker = DemoSpeaker(w1);
                DemoFaceOpen(speaker, w2);
                next = pc + 3;
                break;
            case SC_FACECLOSE:
                DemoFaceClose();
                Frame(frame);
                Frame(frame);
                break;
            case SC_WINDOWOPEN:
                if (!DemoWindow) DemoWindow = BaseWindow(21);
                break;
            case SC_WINDOWCLOSE:
                WindowDestroy(DemoWindow);
                DemoWindow = nullptr;
                break;
            case SC_NARATION:
                // Word 0xFFFF means no voice. The number is only stored here; the voice starts at
                // the next SC_KEY.
                narration = int16_t(w1) == -1 ? -1 : int(w1);
                next = pc + 2;
                break;
            case SC_KEY: {
                if (narration != -1) DemoVoicePlay(narration);
                if (DemoKeyWait(textBytes, narration, frame) == 1) Break(pc + 1);
                // A window about to fade must keep its text, so it is not cleared. After a skip
                // the next word is SC_BREAK, and the window is cleared.
                if (Word(pc + 1) != SC_FADE_CLOSE) WindowClear(DemoWindow);
                narration = -1;
                textBytes = 0;
                break;
            }
            case SC_WAKUOPEN_GREEN:
            case SC_WAKUOPEN_BLUE:
                if (WindowFrameOpen(op == SC_WAKUOPEN_GREEN ? 0 : 2, frame) == 1) Break(pc + 1);
                break;
            case SC_WAKUCLOSE: WindowFrameClose(); break;
            case SC_BGM_START: StoryMusicStart(frame); break;
            case SC_BGM_END:
                BgmFade(180, 0);
                // The fade gets its full 180 frames before the stream is stopped.
                for (int i = 0; i < 180; ++i) Frame(frame);
                MusicStreamStop();
                break;
            // The background uses the same sprite as the speakers' pictures, so it replaces an
            // open face. Row 1 merely satisfies the range check.
            case SC_BG_ON: DemoFaceOpen(4, 1); break;
            case SC_BG_OFF: DemoFaceFadeOut(); break;
            case SC_FADE_OPEN:
                // A window still open is replaced: its glyphs go back first.
                WindowDestroy(DemoWindow);
                DemoWindow = WindowCenterCreate();
                break;
            case SC_FADE_CLOSE:
                if (DemoWindow) WindowCenterClose(DemoWindow, frame);
                DemoWindow = nullptr;
                break;
            case SC_WINOPEN_BASE:
                WindowDestroy(DemoWindow);
                DemoWindow = BaseWindow(22);
                WindowFrameOpen(4, frame);
                break;
            case SC_WINCLOSE:
                WindowDestroy(DemoWindow);
                DemoWindow = nullptr;
                WindowFrameClose();
                break;
            case SC_WAIT:
                for (int i = 0; i < w1; ++i) Frame(frame);
                next = pc + 2;
                break;
            case SC_WINSIZE:
                WindowCenterShow(DemoWindow, w1, w2, frame);
                next = pc + 3;
                break;
            case SC_BGHALFON: DemoFaceDim(); break;
            case SC_BGHALFOFF: DemoFaceBright(); break;
            default: break;  // SC_WINOPEN_CENTOR, SC_ERROR and unknown words
        }
        pc = next;
    }

    if (DemoMarkSprite) DemoMarkSprite->flags &= ~KRSP_DISP;
    Frame(frame);
    // Runs the overlay's closing fade and removes it. Without an overlay, only the music fade, if
    // asked for, is started.
    auto overlayToBlack = [&](bool music) {
        if (DemoOverlayRecord) {
            auto* o = EffectUser<DemoOverlayUser>(DemoOverlayRecord);
            // The opening depth, 1.61328125, is below the picture's 1.6484375; this one is above
            // both the picture's and those of the frame's parts, which reach 1 + 175/256.
            o->depth = 1.6875f;
            o->state = 2;
            if (music) BgmFade(120, 0);
            // 43 steps reach black; the bound keeps a frame function that steps no effects
            // from holding the script for ever.
            for (int i = 0; o->state != 3 && i < 256; ++i) Frame(frame);
            EffectKill(DemoOverlayRecord);
            DemoOverlayRecord = nullptr;
        } else if (music) {
            BgmFade(120, 0);
        }
    };
    if (!DemoRecollecting) {
        if (kind == 0) {
            overlayToBlack(false);
            TitleBackdropFree(1);
        } else if (kind == 3 && both) {
            overlayToBlack(true);
            MusicStreamStop();
            TitleBackdropFree(1);
            // Sets the music level back to 128; StoryMusicStart had lowered it to 63.
            BgmFade(0, 128);
        } else if (kind == 3) {
            BgmFade(0, 128);
        }
    } else if (kind == 3) {
        MusicStreamStop();
        BgmFade(0, 128);
    }
    // The window gives its glyphs back here, so this has to come before TgaFontClear.
    if (DemoWindow) WindowDestroy(DemoWindow);
    DemoWindow = nullptr;
    DemoFaceFadeOut();
    WindowFrameClose();
    DemoFaceKill();
    // Comes after the frame and the picture are closed, since closing them cancels tweens.
    DemoTweenRecordKill();
    MarkDestroy();
    TgaFontClear();
    gGameSpeed = savedSpeed;
    Frame(frame);
}
