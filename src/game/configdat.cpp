// "config.dat", its check words and the system notices (see configdat.h).
#include "src/game/configdat.h"

#include <cstdio>
#include <cstring>

#include "src/game/backup.h"
#include "src/korun/krbytes.h"
#include "src/game/replayfile.h"
#include "src/korun/krtask.h"
#include "src/sys/sjis.h"
#include "src/sys/syswindow.h"
#include "win/api/datafile.h"
#include "win/api/loop.h"
#include "src/korun/krdeterm.h"

uint8_t ConfigDatImage[CONFIGDAT_SIZE];
uint8_t ConfigDatLast[CONFIGDAT_SIZE];
// Set only when the player chooses in ConfigDatCreate to go on without saving, and cleared there
// by a creation that succeeds. ConfigDatSave obeys it; ConfigDatWrite does not.
uint8_t ConfigDatSavingOff;
uint8_t ConfigDatBootDone;
// Counted in blocks of CONFIGDAT_BLOCK_BYTES. FreeBlocksNeeded refreshes both, and FreeBlocksText
// shows whatever the last probe left here.
int32_t ConfigDatTotalBlocks, ConfigDatFreeBlocks;

namespace {

uint32_t gCrcTable[256];
bool gCrcTableBuilt;

void DefaultStop() { FatalStop(); }
bool DefaultProbe(uint64_t* freeBytes, uint64_t* totalBytes) {
    return UserFolderFreeSpace(freeBytes, totalBytes);
}
// The questions and the space probe go through these pointers, which are never null:
// ConfigDatSetHooks fills each gap with a default.
ConfigDatHooks gHooks{krTaskYield, DefaultStop, DefaultProbe};

void Frames(int n) {
    for (int i = 0; i < n; ++i) gHooks.yield();
}

// Appends the UTF-8 lines, each ended by a new line, converted, to out (room bytes).
void AppendLines(char* out, size_t room, const char* const* lines, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const size_t used = std::strlen(out);
        // out must already hold a string. One byte is held back from the conversion so that the
        // newline appended after it still fits; once fewer than three bytes are left, the
        // remaining lines are dropped.
        if (used + 2 >= room) return;
        SjisFromUtf8(out + used, room - used - 1, lines[i]);
        std::strcat(out, "\n");
    }
}

// Stores byte by byte, so the file is little-endian whatever the host: 0x11223344 becomes 44 33 22
// 11. SaveCheckVerify reads the words back in the same order.
void PutU32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16), p[3] = uint8_t(v >> 24);
}

// The build, compare and write of the saves; the last copy is updated only by a write that took.
int BuildCompareWrite() {
    ConfigDatBuild();
    // The image includes its check words, but these follow from the other bytes, so equal settings
    // and records give an equal image and the disk is left alone.
    if (std::memcmp(ConfigDatImage, ConfigDatLast, CONFIGDAT_SIZE) == 0) return 0;
    if (!ConfigDatWriteImage(ConfigDatImage, CONFIGDAT_SIZE)) return -1;
    std::memcpy(ConfigDatLast, ConfigDatImage, CONFIGDAT_SIZE);
    return 0;
}

// Each block is applied and then captured again, so that it holds what the live state really
// became and not just the raw defaults.
void LoadDefaults() {
    BackupConfig = kBackupConfigDefault;
    BackupConfigApply(&BackupConfig);
    BackupConfigCapture(&BackupConfig);
    BackupRecordsInit(&BackupRecordsDefault);
    BackupRecords = BackupRecordsDefault;
    BackupRecordsApply(&BackupRecords);
    BackupRecordsCapture(&BackupRecords);
}

// The OK notices, UTF-8; the choice line is added by SysMessageShow.
struct Notice {
    const char* lines[8];
    size_t count;
};
// The index is the notice number given to SysMessageShow, so the order must agree with the
// SYS_NOTICE constants (3 saved, 5 lost). Each count must match its lines, since unused entries
// are null and would be passed to the converter.
const Notice kNotices[SYS_NOTICE_COUNT] = {
    {{"保存しようとしているカテゴリーに", "リプレイデータが１０個以上存在します。", "保存するためには上書きする必要があります。"}, 3},
    {{"どのリプレイデータを上書きしますか？", "方向キー上下でリプレイデータ選択", "キャンセルで終了"}, 3},
    {{"削除完了しました", "Ａボタンを押して下さい。"}, 2},
    {{"保存が完了しました", "Ａボタンを押して下さい。"}, 2},
    {{"今回のゲームプレイでは、ゲーム進行がアー", "ケード版の標準的な速度を大きく下回った為",
      "ＩＲパスワードを発行することが出来ません。", "ご了承ください。", "お使いのパソコンの描画速度が不足する場合",
      "は、翠鏡の塔II設定メニューを開いて、", "「□フレームスキップを有効にする」", "にチェックを入れてみてください。"},
     8},
    {{"リプレイデータを保存できませんでした。", "保存先のフォルダーとディスクの空きを", "確かめて下さい。", "Ａボタンを押して下さい。"}, 4},
};

}  // namespace

// ---- CRC-32 ----

void Crc32TableInit() {
    if (gCrcTableBuilt) return;
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        // One step for each bit of the index. Index 128 is shifted down to 1 in seven steps, and
        // the eighth turns it into 0xEDB88320, so that is entry 128.
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        gCrcTable[i] = c;
    }
    gCrcTableBuilt = true;
}

uint32_t Crc32Byte(uint32_t crc, uint8_t byte) {
    Crc32TableInit();
    return gCrcTable[(crc ^ byte) & 0xFF] ^ (crc >> 8);
}

uint32_t Crc32Calc(int32_t length, const void* data) {
    Crc32TableInit();
    uint32_t crc = 0xFFFFFFFFu;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (int32_t i = 0; i < length; ++i) crc = gCrcTable[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    // Returned without inversion, so that SaveCheckGroup can hand the register straight on to
    // Crc32Byte.
    return crc;
}

// Words run from 1 to 4, so group * 4 + word takes each value from 1 to 16 once. Group 0 word 1
// gives 13 + 33 = 46, and group 3 word 4 gives 208 + 33 = 241; nothing wraps past a byte, which
// keeps the sixteen distinct.
uint8_t ConfigDatCheckByte(int group, int word) { return uint8_t((group * 4 + word) * 13 + 0x21); }

void SaveCheckGroup(int group, const uint8_t* data, size_t length, uint32_t out[CONFIGDAT_CHECK_WORDS]) {
    uint32_t crc = Crc32Calc(int32_t(length), data);
    out[0] = crc;
    // Word 0 depends on the data alone; the group number enters only here, through the check
    // bytes.
    for (int w = 1; w < CONFIGDAT_CHECK_WORDS; ++w) out[w] = crc = Crc32Byte(crc, ConfigDatCheckByte(group, w));
}

void SaveCheckWords(size_t offset, uint8_t* image) {
    for (int g = 0; g < CONFIGDAT_CHECK_GROUPS; ++g) {
        // This is both where the group is stored and how many bytes it covers. With offset 44,480
        // the groups lie at 44,480, 44,500, 44,520 and 44,540, and the last ends exactly at
        // CONFIGDAT_SIZE.
        const size_t at = offset + size_t(g) * 4 * CONFIGDAT_CHECK_WORDS;
        uint32_t words[CONFIGDAT_CHECK_WORDS];
        SaveCheckGroup(g, image, at, words);
        // The words must be in the image before the next round, because the next group's CRC runs
        // over them.
        for (int w = 0; w < CONFIGDAT_CHECK_WORDS; ++w) PutU32(image + at + 4 * w, words[w]);
    }
}

int SaveCheckVerify(const uint8_t* image, size_t offset) {
    for (int g = 0; g < CONFIGDAT_CHECK_GROUPS; ++g) {
        const size_t at = offset + size_t(g) * 4 * CONFIGDAT_CHECK_WORDS;
        uint32_t words[CONFIGDAT_CHECK_WORDS];
        // Recomputed over the stored bytes, earlier groups included, into a local array, so the
        // image under test is not altered.
        SaveCheckGroup(g, image, at, words);
        for (int w = 0; w < CONFIGDAT_CHECK_WORDS; ++w)
            if (krLeU32(image + at + 4 * w) != words[w]) return CONFIGDAT_BADCHECK;
    }
    return 0;
}

// ---- the file ----

void ConfigDatBuild() {
    BackupConfigCapture(&BackupConfig);
    BackupRecordsCapture(&BackupRecords);
    // The records end at 44,478 and the check words begin at 44,480. Clearing keeps old bytes out
    // of that gap, which both the CRC and the comparison with the last copy take in.
    std::memset(ConfigDatImage, 0, CONFIGDAT_SIZE);
    std::memcpy(ConfigDatImage, BackupConfig.bytes, BACKUP_CONFIG_SIZE);
    std::memcpy(ConfigDatImage + CONFIGDAT_RECORDS_OFFSET, BackupRecords.bytes, BACKUP_RECORDS_SIZE);
    SaveCheckWords(CONFIGDAT_CHECK_OFFSET, ConfigDatImage);
}

// Works from ConfigDatImage, so the caller must have filled it with a verified image first. Each
// block is handed the number of bytes from its start to the end of the image.
void ConfigDatApply() {
    BackupConfigFromImage(&BackupConfig, ConfigDatImage, CONFIGDAT_SIZE);
    BackupRecordsFromImage(&BackupRecords, ConfigDatImage + CONFIGDAT_RECORDS_OFFSET,
                           CONFIGDAT_SIZE - CONFIGDAT_RECORDS_OFFSET);
    BackupConfigCheck(&BackupConfig);
    BackupRecordsCheck(&BackupRecords);
}

namespace {
int Unreadable(const char* path) {
    char shown[DATAFILE_PATH_MAX];
    std::fprintf(stderr, "%s exists but cannot be read; it is kept as it is\n", PathForMessage(shown, path));
    return CONFIGDAT_UNREADABLE;
}
}  // namespace

int ConfigDatLoad() {
    char path[DATAFILE_PATH_MAX];
    const int32_t size = FileGetSize(PathJoin(path, DATAFILE_USER_FOLDER, CONFIGDAT_NAME), 0);
    // A negative size does not tell why it failed. The distinction matters because
    // ConfigDatLoadOrCreate creates a missing file without asking, but asks before replacing an
    // unreadable one.
    if (size < 0) return FileIsMissing(path) ? CONFIGDAT_MISSING : Unreadable(path);
    if (size != int32_t(CONFIGDAT_SIZE)) return CONFIGDAT_BADSIZE;
    // Read into a scratch image: a refused file leaves the image buffer as it was.
    static uint8_t scratch[CONFIGDAT_SIZE + 1];
    // The buffer is one byte longer than the file should be, so a file that has grown since the
    // size test reads as 44,561 bytes and is refused.
    const int32_t got = UserFileRead(0, CONFIGDAT_NAME, scratch, int32_t(sizeof scratch));
    if (got < 0) return Unreadable(path);
    if (got != int32_t(CONFIGDAT_SIZE)) return CONFIGDAT_BADSIZE;  // changed size meanwhile
    if (SaveCheckVerify(scratch, CONFIGDAT_CHECK_OFFSET) != 0) return CONFIGDAT_BADCHECK;
    std::memcpy(ConfigDatImage, scratch, CONFIGDAT_SIZE);
    // With the last copy set as well, a save that follows with nothing changed finds equal images
    // and writes nothing.
    std::memcpy(ConfigDatLast, scratch, CONFIGDAT_SIZE);
    ConfigDatApply();
    return CONFIGDAT_OK;
}

bool ConfigDatWriteImage(const uint8_t* image, size_t size) {
    char path[DATAFILE_PATH_MAX];
    return FileWriteReplace(PathJoin(path, DATAFILE_USER_FOLDER, CONFIGDAT_NAME), image, size);
}

int ConfigDatSave() {
    if (ConfigDatSavingOff) return 0;
    return BuildCompareWrite();
}

// Ignores ConfigDatSavingOff, since ConfigDatCreate has to write while the flag may still be 1 and
// clears it only afterwards.
int ConfigDatWrite() { return BuildCompareWrite(); }

void ConfigDatReload() {
    // The defaults go in first, so when the load refuses the file the game runs on them and not on
    // the values from before.
    LoadDefaults();
    ConfigDatLoad();
}

int ConfigDatBoot() {
    // The flag is set only once a file has been loaded or created. After a result of -1, another
    // call restores the defaults and goes through the load again.
    if (ConfigDatBootDone) return 0;
    ReplayFoldersCreate();  // a folder that cannot be made shows when a replay is saved
    LoadDefaults();
    return ConfigDatLoadOrCreate();
}

int FreeBlocksNeeded() {
    uint64_t freeBytes = 0, total = 0;
    if (gHooks.probe(&freeBytes, &total)) {
        // Whole blocks only: 1,000,000 free bytes make 61 blocks, so 132 - 61 = 71 are still
        // needed.
        const uint64_t t = total / CONFIGDAT_BLOCK_BYTES, f = freeBytes / CONFIGDAT_BLOCK_BYTES;
        ConfigDatTotalBlocks = t > INT32_MAX ? INT32_MAX : int32_t(t);
        ConfigDatFreeBlocks = f > INT32_MAX ? INT32_MAX : int32_t(f);
    } else {
        // A failed probe counts as a full drive, so the result is all 132 blocks and the player is
        // asked.
        ConfigDatTotalBlocks = ConfigDatFreeBlocks = 0;
    }
    const int needed = CONFIGDAT_BLOCKS_NEEDED - ConfigDatFreeBlocks;
    return needed > 0 ? needed : 0;
}

int ConfigDatCreate() {
    const int needed = FreeBlocksNeeded();
    if (needed == 0) {
        // A failed write leaves ConfigDatSavingOff as it was, so this failure does not itself turn
        // later saves off.
        if (ConfigDatWrite() != 0) return -1;
        ConfigDatSavingOff = 0;
        return 0;
    }
    if (SaveSpaceAsk(needed) != 0) {
        gHooks.stop();
        // Reached only when the stop hook returns, as it may in tests.
        return -1;
    }
    ConfigDatSavingOff = 1;
    return -1;
}

int ConfigDatLoadOrCreate() {
    const int loaded = ConfigDatLoad();
    if (loaded == CONFIGDAT_OK) {
        ConfigDatBootDone = 1;
        return 0;
    }
    if (loaded == CONFIGDAT_MISSING) {
        const int r = ConfigDatCreate();
        if (r == 0) ConfigDatBootDone = 1;
        return r;
    }
    static const char* const kLines[] = {
        "翠鏡の塔IIのゲーム設定を読み込めません。", "読み込めないゲーム設定を破棄し、",
        "新しくゲーム設定を作り直します。",        "",
        "A ボタンを押すとゲーム設定を作り直します。", "B ボタンを押すと破棄せずに続けます。",
    };
    char text[1024] = "";
    AppendLines(text, sizeof text, kLines, sizeof kLines / sizeof kLines[0]);
    // SysNoticeAsk also answers -1 when no window is free; then, too, this returns before anything
    // is written.
    if (SysNoticeAsk(text, SYSWIN_SEL_NOCHOICE | SYSWIN_SEL_CANCEL, 0) == -1) return -1;  // kept unread
    const int r = ConfigDatCreate();
    if (r == 0) ConfigDatBootDone = 1;
    return r;
}

// ---- texts and questions ----

char* BlockCountText(char* out, int n) {
    // Must be taken before the clamp, or the plus sign would be lost: 50,001 shows as 50000 and a
    // plus. Six double-byte characters and the terminator take 13 of the 16 bytes.
    const bool over = n > 50000;
    if (n < 0) n = 0;
    if (over) n = 50000;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%5d", n);
    static const uint8_t kFullDigit[10][2] = {{0x82, 0x4F}, {0x82, 0x50}, {0x82, 0x51}, {0x82, 0x52}, {0x82, 0x53},
                                              {0x82, 0x54}, {0x82, 0x55}, {0x82, 0x56}, {0x82, 0x57}, {0x82, 0x58}};
    char* o = out;
    for (const char* c = digits; *c; ++c) {
        if (*c >= '0' && *c <= '9') *o++ = char(kFullDigit[*c - '0'][0]), *o++ = char(kFullDigit[*c - '0'][1]);
        else *o++ = char(0x81), *o++ = char(0x40);  // full-width space
    }
    if (over) *o++ = char(0x81), *o++ = char(0x7B);  // "＋"
    else *o++ = char(0x81), *o++ = char(0x40);
    *o = 0;
    return out;
}

char* FreeBlocksText(char* out) {
    struct Row {
        const char* title;
        int count;
    };
    const Row rows[3] = {{"ゲーム設定の作成に必要な空きブロック", CONFIGDAT_BLOCKS_NEEDED},
                         {"ハードディスクの空きブロック", ConfigDatFreeBlocks},
                         {"ハードディスク全体のブロック", ConfigDatTotalBlocks}};
    char word[64], count[16];
    SjisFromUtf8(word, sizeof word, "ブロック");
    out[0] = 0;
    for (const Row& r : rows) {
        char title[128];
        SjisFromUtf8(title, sizeof title, r.title);
        const size_t used = std::strlen(out);
        // The bound of 512 is the size the caller's buffer must have. count is reused for each
        // row, which works because its text is copied out before the next one.
        std::snprintf(out + used, 512 - used, "%s\n%s%s\n", title, BlockCountText(count, r.count), word);
    }
    return out;
}

int SysNoticeAsk(const char* text, uint32_t flags, int start) {
    SysWindow* w = SysWindowOpen(82, 67, 475, 345, 20);
    // The same value as the cancel answer, so callers treat a missing window as a refusal.
    if (!w) return -1;
    SysWindowLayoutText(-1, -1, w, text, 18);
    SysWindowCenterText(w);
    Frames(16);
    const int r = SysWindowSelect(flags, w, start);
    SysWindowClose(w);  // a cleared window left in use would use the table up
    Frames(2);
    return r;
}

int SaveSpaceAsk(int needed) {
    static const char* const kAskBefore[] = {"翠鏡の塔IIのゲーム設定の保存に必要な", "空きブロックがありません。"};
    static const char* const kAskAfter[] = {"A ボタンを押して保存せずに続けるか、",
                                            "B ボタンを押して空きブロックを確保してください。", "", ""};
    static const char* const kConfirm[] = {"ゲーム設定の保存に必要な空きブロックを確保せずに、",
                                           "ゲームを開始すると、翠鏡の塔IIのＯＰＴＩＯＮ設定や",
                                           "ハイスコアが保存できません。よろしいですか？"};
    char ask[1024] = "", confirm[1536] = "", line[256], format[256];
    AppendLines(ask, sizeof ask, kAskBefore, 2);
    // The format itself is converted to Shift-JIS first; the %d is plain ASCII and survives for
    // snprintf to fill in.
    SjisFromUtf8(format, sizeof format, "%d の空きブロックを確保する必要があります。");
    std::snprintf(line, sizeof line, format, needed);
    std::strcat(ask, line);
    std::strcat(ask, "\n \x07\n");
    AppendLines(ask, sizeof ask, kAskAfter, 4);

    AppendLines(confirm, sizeof confirm, kConfirm, 3);
    char yes[16], no[16], blocks[512];
    // Built once before the loop, so the block counts shown remain those of the probe made before
    // the question, however often it is repeated.
    std::snprintf(confirm + std::strlen(confirm), sizeof confirm - std::strlen(confirm), "\x07%s\n\x07%s\n\n\n%s",
                  SjisFromUtf8(yes, sizeof yes, "はい"), SjisFromUtf8(no, sizeof no, "いいえ"),
                  FreeBlocksText(blocks));
    for (;;) {
        if (SysNoticeAsk(ask, SYSWIN_SEL_NOCHOICE | SYSWIN_SEL_CANCEL, 0) == -1) return 1;
        Frames(16);
        // The cursor starts on entry 1, the "no" answer, so going on without saving takes a
        // deliberate move to "yes". Any answer but 0 leads back to the first question.
        if (SysNoticeAsk(confirm, 0, 1) == 0) return 0;
        Frames(16);
    }
}

void SysMessageShow(int n) {
    if (n < 0 || n >= SYS_NOTICE_COUNT) return;
    char text[1024] = "", ok[16];
    AppendLines(text, sizeof text, kNotices[n].lines, kNotices[n].count);
    std::strcat(text, " \x07");
    std::strcat(text, SjisFromUtf8(ok, sizeof ok, "ＯＫ"));
    SysNoticeAsk(text, 0, 0);
}

// The struct is copied, so the caller need not keep it. Null members fall back one by one, which
// lets a test replace a single hook.
void ConfigDatSetHooks(const ConfigDatHooks* hooks) {
    gHooks = hooks ? *hooks : ConfigDatHooks{krTaskYield, DefaultStop, DefaultProbe};
    if (!gHooks.yield) gHooks.yield = krTaskYield;
    if (!gHooks.stop) gHooks.stop = DefaultStop;
    if (!gHooks.probe) gHooks.probe = DefaultProbe;
}
