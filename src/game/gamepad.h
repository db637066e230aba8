// Replay recording and playback: both players' pad words for every game frame, kept in one
// static replay image with checkpoints that keep a playback in step with its recording.
// Main thread only, inside the game coroutine.
//
// Replay image (REPLAY_IMAGE_SIZE bytes, little-endian; the file layer stores it):
//        0  512  text header (GamePadReplayHeaderBuild)
//      512   16  zero in memory; a loaded file leaves its CRC and length fields here
//      528    4  magic 0x55AA0817
//      532    4  story-off flag               the five option words, restored before
//      536    4  "GAME DIFFICULTY" level      a playback's first stage
//      540    4  "LIFE RECOVERY" row
//      544    4  credit count
//      548    4  game-state word (written 0: nothing the game runs reads one yet)
//      552    4  "RSET": the settings words below are present (a zero word: they are not,
//                and playback runs with REPLAY_SETTINGS_DEFAULT)
//      556    4  rank row 0..4 the game ran with (RankFactors row of the difficulty; scaled by
//                the bullet-speed percent at 580)
//      560    4  enemy-bullet size (256 normal)
//      564    4  tension range percent
//      568    4  extend row 0..4 (ExtendRows row of LIFE RECOVERY)
//      572    4  auto-fire setting
//      576    4  game speed percent
//      580    4  enemy-bullet speed percent
//      584    4  EXTREME return-fire pattern
//      588    4  first stage index 0..9 of the recording (a game started at stage n: n - 1)
//      592    4  pad width in bits: 16 (the stream carries pad bits 8..15 in 0xA0/2 records,
//                and the entry, system and player-voice records 0xA0/3..5)
//      596    4  single-stage setting the game ran with (0: a whole game from firstStage on;
//                n > 0: only stage n is played)
//      600    4  player 1 at game start: character | costume << 8 | attack type << 16 |
//                entry state << 24 (character 128: no player)
//      604    4  player 2 at game start, the same
//      608    4  game mode 0..2 (NORMAL, EASY, EXTREME)
//      612    4  the continue option (0: running out of lives is game over)
//      616   12  zero
//      628    4  "MARK"
//      632   40  ten u32 stage offsets (index = stage - 1) from the stream start;
//                0 for a stage the recording never reached or began after (files of
//                earlier builds hold REPLAY_NO_STAGE there; both read as no segment)
//      672    4  zero
//      676    4  stream length: bytes from the stream start to the end of the last segment's
//                end records, every segment and its end records included
//      680    4  "BUFF"
//      684       event stream, REPLAY_STREAM_AREA (1,728,004) bytes to the end of the image.
//                Frames are written only before the write limit, REPLAY_STREAM_USABLE
//                (1,727,748) bytes from the stream start, 256 bytes before the end of the image;
//                the tagged and end records that follow a frame use that 256-byte reserve.
//                Each segment's 16 end records are written by the recorder itself: by
//                GamePadRecordStage when the next stage starts, by GamePadReplayStop at the end,
//                or when the stream is used up; the next segment starts right behind them.
//
// Event stream, 4-byte aligned records; the fourth byte of a record's first word is its kind:
//   0x00..0x7F  4  frame {pad 1 bits 0..7, pad 2 bits 0..7, u16 draw-count delta 0..0x7FFE}
//   0x80        8  frame with escape {pad 1, pad 2, u16 0x8000}, u32 absolute draw count; the
//                  first frame of every segment is escaped
//   0x81        4  end record {0, 0, 0, 0x81}; every segment ends with 16 of them
//   0x9n        4  position check: low 24 bits = background position (read, never written)
//   0xA0        8  {u32 0xA00000ss, u32 value}, dispatched on ss (the first word's low byte):
//                  ss 0: the automatic-play flag changed to value
//                  ss 1: the story demo's voice-playing state changed to value (0 or 16)
//                  ss 2: pad bits 8..15 of the frame before: value = pad 1 | pad 2 << 8; written
//                        whenever they differ from the last written (0 at a segment start)
//                  ss 3: entry record: the player's entry state or slot choice as the in-game
//                        system task left it in the frame before (a join, a continue, an
//                        offer, GAME OVER): first word bits 8..15 player, 16..23 entry state;
//                        value = character | costume << 8 | attack type << 16. Written when
//                        it differs from the last written (the first step of a segment
//                        writes both players)
//                  ss 4: system record: value = the live system task's flow state | whether
//                        the world ran << 8 | free play << 9 | credits (0..127) << 10, written
//                        when it differs from the last written (the first step of a segment
//                        writes it: the reader starts from flow state 0, the world running)
//                  ss 5: the players' voice-playing state (0 or 1) as the game logic read it
//                        (a death waits for its voice), written when it changed
//   0xBn       12  timing {u32 0xB0000000 | background position & 0xFFFFFF, u32 score, u32 ms}
//   0xF0, 0xF1 28  snapshot of player 1 or 2 {i16 tension, u8 hightension x 16 + level,
//                  u8 0xF0 | player; u32 x, y, life, itemvalue, itemcount, reserved}
//   0xC..0xE       never written; a reader skips any tagged record by (tag >> 4) - 8 words
#pragma once
#include <cstddef>
#include <cstdint>

struct PlayResult;

constexpr size_t REPLAY_IMAGE_SIZE = 1728688;
constexpr size_t REPLAY_TEXT_SIZE = 512;
constexpr size_t REPLAY_MAGIC_OFFSET = 528;
constexpr uint32_t REPLAY_MAGIC = 0x55AA0817;
constexpr size_t REPLAY_OPTION_OFFSET = 532;
constexpr size_t REPLAY_SETTINGS_OFFSET = 552;
constexpr uint32_t REPLAY_SETTINGS_TAG = 0x54455352;  // "RSET"
constexpr size_t REPLAY_MARK_OFFSET = 628;
constexpr size_t REPLAY_STAGE_OFFSETS = 632;
constexpr size_t REPLAY_LENGTH_OFFSET = 676;
constexpr size_t REPLAY_BUFF_OFFSET = 680;
constexpr size_t REPLAY_STREAM_OFFSET = 684;
constexpr size_t REPLAY_STREAM_AREA = REPLAY_IMAGE_SIZE - REPLAY_STREAM_OFFSET;  // 1,728,004
constexpr size_t REPLAY_RESERVE = 256;
constexpr size_t REPLAY_STREAM_USABLE = REPLAY_STREAM_AREA - REPLAY_RESERVE;     // 1,727,748
constexpr size_t REPLAY_RESULT_OFFSET = 121;  // the PlayResult copy in the text header
constexpr uint32_t REPLAY_NO_STAGE = 0xFFFFFFFFu;
constexpr int REPLAY_STAGES = 10;
constexpr int REPLAY_END_RECORDS = 16;

// Stream modes. The stream mode is also the engine pad block's input mode (krPadInputMode,
// src/korun/krpad.h, the same values); entering a mode other than off installs this recorder's
// calls as the pad block's replay hooks: mode 1 feeds, mode 2 feeds through the prompt with the
// live pads' new presses, mode 3 records the frame with the game generator's draw count, then
// the periodic and automatic-play records.
constexpr int GAMEPAD_OFF = 0;
constexpr int GAMEPAD_DEMO = 1;
constexpr int GAMEPAD_PLAY = 2;
constexpr int GAMEPAD_RECORD = 3;

// What a game ran with. The game flow fills gReplaySettings at game start (options, the rows it
// derived from them) and runs the game with it; GamePadReplayLoad and GamePadReplayStart put the
// recorded values back before a playback, and the game flow applies them the same way.
struct ReplaySettings {
    int32_t storyOff, difficulty, lifeRecovery, credits, gameState;  // the five option words
    int32_t rankRow, bulletSize, tensionRange, extendRow, autoFire;
    int32_t gameSpeed, bulletSpeed, returnFire;
    int32_t firstStage;  // stage index 0..9 the game started at
    int32_t singleStage; // the single-stage setting: > 0 only that stage was played
    int32_t continueOn;  // the continue option; -1: as the options say
    // Each player at game start: character (128 none), attack type, costume, entry state. An
    // image without settings words takes them from its play-result copy (entry 5 join, 0 none).
    int32_t chara[2], type[2], costume[2], entry[2];
    int32_t mode;        // game mode 0..2
};
// The values a replay without settings words plays with: the NORMAL rank row (RankFactors[2]),
// size 256, tension 100 %, the third extend row (ExtendRows[2]), auto-fire on.
extern const ReplaySettings REPLAY_SETTINGS_DEFAULT;
extern ReplaySettings gReplaySettings;

// A player's state as the snapshot records hold it.
struct ReplaySnapshot {
    int16_t tension;
    uint8_t hightension, level;
    int32_t x, y, life, itemvalue, itemcount, reserved;
};
// An entry record of the stream (0xA0/3): kind is the entry state the player was left in.
struct ReplayJoin {
    int32_t player, kind, chara, costume, type;
};
constexpr int REPLAY_SYSTEM_DEFAULT = 1 << 8;  // flow state 0, the world running

// The live game state that recording notes and playback checks, from the players, score and
// stage subsystems. A null member: that part is neither recorded nor checked (no slot in use,
// score and position 0, automatic play off).
struct GamePadHooks {
    bool (*slot)(int player, ReplaySnapshot* out);       // false: the slot is not in use
    void (*slotRepair)(int player, const ReplaySnapshot& recorded);  // tension, hightension, level
    uint32_t (*score)();                                 // as the shared statistics hold it
    void (*scoreSet)(uint32_t score);
    uint32_t (*bgPosition)();                            // integer part of the background frame
    int32_t (*autoPlay)();
    void (*autoPlaySet)(int32_t value);
    double (*seconds)();                                 // real time; TimerSeconds when null
};
void GamePadSetHooks(const GamePadHooks* hooks);

// The recorder and reader state (tests read it).
struct GamePadState {
    int mode;
    size_t cursor;        // write or read position in the image; 0 when off
    size_t limit;         // frames are written only while cursor + 8 <= limit
    bool escape;          // the next frame carries the absolute draw count
    bool full;            // the stream ran out: nothing more is recorded
    bool segmentOpen;     // a recorded segment still wants its end records
    uint32_t lastPad[2];
    uint32_t lastHigh;    // pad bits 8..15 last written or read (pad 1 | pad 2 << 8)
    uint32_t lastDraw;
    uint32_t periodCalls;
    uint32_t frames;      // game frames recorded
    double startTime;
    int32_t rememberedAutoPlay, rememberedVoice;
    int32_t voiceState;   // playback: the story demo's recorded voice state
    int32_t playerVoice;  // playback: the players' recorded voice-playing state
    int32_t rememberedPlayerVoice;  // recording: last written (-1 none)
    double averageRate;   // frames per second of the last recording
    double elapsed;       // seconds of the last recording
    int lastCode;         // last drift code of a browser playback (1, 5..9)
    bool joinPending[2];
    ReplayJoin join[2];   // playback: the entry records of the frame just fed, per player
    bool systemPending;
    int32_t system;       // playback: the last system record read (REPLAY_SYSTEM_DEFAULT)
    uint32_t lastEntry[2];  // recording: the entry records last written (0xFFFFFFFF none)
    int32_t lastSystem;     // recording: the system record last written
};
extern GamePadState gGamePad;
extern uint8_t gReplayImage[REPLAY_IMAGE_SIZE];

// ---- recording ----
// Clears the image, writes magic, "MARK", "BUFF", the option and settings words of
// gReplaySettings, every stage offset 0; resets the cursor, limit, pads, counters,
// remembered values (-1) and the rate, and notes the start time.
void GamePadRecordStart();
// Stage start while recording. Index 0, or any index when no game is being recorded (a game
// started at a later stage), starts a new recording first (firstStage = index); otherwise the open
// segment gets its end records. Then the stage's offset is the stream length; mode 3; the
// escape flag set. An index outside 0..9 is a soft assertion and changes nothing.
void GamePadRecordStage(int index);
// Offset[index] = stream length; the cursor moves behind the last end records; pads reset.
void GamePadStageMark(int index);
// One frame of both pads (bits 0..15 kept) with the game generator's draw count.
void GamePadRecordFrame(uint32_t pad1, uint32_t pad2, uint32_t drawCount);
// Every 10th call a timing record, every 60th a snapshot of each player in use.
void GamePadRecordPeriodic();
void GamePadRecordAutoPlay();
// The story demo's voice-playing state (0 or 16) when it changed.
void GamePadRecordVoice(int32_t state);
// The players' voice-playing state (0 or 1) the game logic read, when it changed.
void GamePadRecordPlayerVoice(int32_t state);
// The player's entry state (kind) and slot choices after the system task's step of this frame;
// written only when they differ from the last written in this segment.
void GamePadRecordJoin(int player, int kind, int chara, int costume, int type);
// The live system task's flow state, world-runs value and credits after its step; written
// only when it differs from the last written in this segment.
void GamePadRecordSystem(int flowState, int worldRuns, int freePlay, int credits);
// Appends the 16 end records of the open segment (once per segment).
void GamePadRecordEnd();
// Ends a recording (end records, stream length, the rate) or a playback.
void GamePadReplayStop();
// True when the last recording averaged at least 40 frames per second.
bool GamePadReplayRateOk();
// Writes the text header of image (REPLAY_IMAGE_SIZE bytes) from the play result and the
// recorder's figures; date is year - 2000, month, day.
void GamePadReplayHeaderBuild(uint8_t* image, const PlayResult& result, const int date[3]);

// ---- playback ----
// 0 when image holds a stream that can be played: the magic, "MARK", "BUFF", a stream length
// within the area, every recorded stage offset 4-aligned inside the stream, and a walk from each
// over whole records ending in an end record inside the stream. A negative code otherwise.
int GamePadReplayValidate(const uint8_t* image, size_t size);
// Takes an image already in gReplayImage for playback: validates it (-1 when refused), then
// fills gReplaySettings from its option and settings words and its play-result copy.
int GamePadReplayTake();
// Index 0: settings restored, seek to the first recorded stage, mode 2, draw count 0. Other
// indices: seeks that stage when playing (mode 1 or 2).
void GamePadReplayStart(int index);
// Demo playback of an image already in gReplayImage: validated, seek to the stage, mode 1.
int GamePadDemoStart(int index);
// The first stage index of the image in gReplayImage (0 for an image without settings words).
int GamePadReplayFirstStage();
// Read cursor = the stage's segment; a stage never recorded ends the playback. Out of 0..9:
// FatalStop.
void GamePadStageSeek(int index);
// Reads one frame: pads out, the draw count into *drawCount. -1 at the end of the stream or at
// a record that does not fit it.
int GamePadReadFrame(uint32_t* pad1, uint32_t* pad2, uint32_t* drawCount);
// One frame of playback: the recorded pads replace *pad1 and *pad2, the generator follows the
// recorded draw count and its checkpoint is saved. At the end of the stream: mode 0, the pads
// as they were.
void GamePadReplayFeed(uint32_t* pad1, uint32_t* pad2);
// The browser playback's feed. presses: new presses of both live pads. A closed prompt: START
// opens it (no feed, -1), else feed (2). An open prompt: a shot press after 4 open frames
// closes it and requests the abort (-1); START closes it and feeds (2); otherwise -1.
int GamePadReplayFeedSkippable(uint32_t* pad1, uint32_t* pad2, uint32_t presses);
// Playback: the entry records read with the frames fed since the last call, player 1 first
// (each taken once).
bool GamePadReplayTakeJoin(ReplayJoin* out);
// Playback: the system record read with the frames fed since the last call (taken once).
bool GamePadReplayTakeSystem(int32_t* value);
// True when the image in gReplayImage carries the settings words (and with them the entry and
// system records): the playback then takes joins, continues, the system task's flow state and
// the world-runs value from the stream.
bool GamePadReplayFaithful();
