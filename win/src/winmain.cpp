/*
 * Starts the program, hands control to AppRunGame and puts system settings back once it returns.
 * WinMain takes the single-instance lock, splits the command line, settles the working directory
 * and reads the configuration, in that order: FindOption sees only what ParseCommandLine stored,
 * and the archive name is relative to the folder chosen. SystemStartup opens input and sound and
 * switches off the screen saver and power saving, noting in gRestore what it changed. The shutdown
 * half of WinMain reads gRestore, so only what is noted there is put back.
 */
#include "win/src/winmain.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "win/api/datafile.h"
#include "win/compat/windows.h"
#include "win/compat/winfile.h"
#include "win/src/frame.h"
#include "win/src/settings.h"
#include "win/src/soundsys.h"
#include "win/src/ttpad.h"
#include "win/src/version.h"

int gBackBufferWidth = 640;
int gBackBufferHeight = 480;
int gShowFps = 0;
int gSoundOff = 0;
HINSTANCE gInstance = nullptr;
HANDLE gInstanceMutex = nullptr;
int gJoystickInitResult = 0;
RestoreRecord gRestore{};

const char* const kMainArchive = "media\\cdimg\\system.kar";
const char* const kUsageText =
    "翠鏡の塔II 起動オプション\n"
    "　-fps            フレームレート表示あり\n"
    "　-nosound     サウンドなし\n"
    "　-vsync=slow 遅いビデオカード用のフレームスキップ処理あり\n"
    "　-vsync=no    フレーム待ちを一切しない\n"
    "\n"
    "                   フレームバッファサイズの指定\n"
    "　-640x480 \n"
    "　-800x600 \n"
    "　-1024x768 \n"
    "　-1280x1024 \n"
    "　-1600x1200 \n";

const char* const kConsoleUsageText =
    "Usage: varnosk [OPTION]...\n"
    "A vertical shoot-'em-up for one or two players.\n"
    "\n"
    "Options:\n"
    "  -fps              show the frame rate\n"
    "  -nosound          play without sound\n"
    "  -vsync=slow       skip frames for slow video cards\n"
    "  -vsync=no         never wait for the display's frame\n"
    "  -640x480  -800x600  -1024x768  -1280x1024  -1600x1200\n"
    "                    the frame buffer size\n"
    "  --help, -h        print this text and exit\n"
    "\n"
    "Environment:\n"
    "  VARNOSK_HEADLESS=1  run without a display (for scripted runs see vk_headless --help)\n"
    "  VARNOSK_LOCK_DIR    folder of the single-instance lock (default $XDG_RUNTIME_DIR, else /tmp)\n"
    "  XDG_DATA_HOME       when the program's folder is not writable (an installed game), saves,\n"
    "                      settings, replays and unlocked wallpapers go to its folder \"varnosk\"\n"
    "                      (default ~/.local/share/varnosk)\n"
    "\n"
    "The game's data is the folder media/ beside the program, or share/varnosk/media of its prefix.\n";

namespace {

const char* const kMutexName = "VarnoskMutex";
// The data folder of an installed program, from the folder the program is in.
const char* const kInstalledDataFolder = "..\\share\\varnosk";
const char* const kDisplayKey = "Software\\Microsoft\\DirectDraw";

// The extra byte holds the terminator that strncpy leaves out when the text has 250 characters or
// more.
char gCmdCopy[CMDLINE_MAX_CHARS + 1];
// Pointers into gCmdCopy, not copies: the next ParseCommandLine call overwrites the text behind
// them and behind whatever FindOption has returned.
const char* gTokens[CMDLINE_MAX_TOKENS];
int gTokenCount = 0;

bool IsSeparator(char c) { return c == ' ' || c == '\t'; }

// Ties the query and set codes of one feature to the RestoreRecord member that remembers it, so a
// single loop serves the whole table.
struct PowerFeature {
    UINT get, set;
    int RestoreRecord::*flag;
};
const PowerFeature kPowerFeatures[] = {
    {SPI_GETSCREENSAVEACTIVE, SPI_SETSCREENSAVEACTIVE, &RestoreRecord::screenSaver},
    {SPI_GETLOWPOWERACTIVE, SPI_SETLOWPOWERACTIVE, &RestoreRecord::lowPower},
    {SPI_GETPOWEROFFACTIVE, SPI_SETPOWEROFFACTIVE, &RestoreRecord::powerOff},
};

// Says why this instance does not start: 0 when the game runs already (held by another
// instance of this user), 1 when the lock file of its name is not this user's own.
int InstanceRefused(bool running) {
    // The result becomes WinMain's exit code: a second start counts as a normal end, a foreign
    // lock as a failure.
    if (running) {
        std::fprintf(stderr, "the game is running already (its lock in %s is held); this copy ends\n",
                     compat::LockDirectory());
        return 0;
    }
    std::fprintf(stderr,
                 "the instance lock in %s is not a file of this user's own; the game does not start "
                 "(set VARNOSK_LOCK_DIR to a folder of your own)\n",
                 compat::LockDirectory());
    return 1;
}

// Releases and closes the single-instance mutex, which removes its lock file.
void InstanceMutexRelease() {
    // Null when the game runs without a lock and after an earlier release; there is then nothing
    // to give back.
    if (!gInstanceMutex) return;
    ReleaseMutex(gInstanceMutex);
    CloseHandle(gInstanceMutex);
    gInstanceMutex = nullptr;
}

}  // namespace

std::string UserDataFolder() {
    // Tests the current directory, so the answer depends on where SetupWorkingDirectory has moved
    // before the call.
    if (::access(".", W_OK) == 0) return "";
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    std::string base;
    // A relative or empty XDG_DATA_HOME is passed over in favour of HOME. With HOME=/home/u and no
    // XDG_DATA_HOME the result is /home/u/.local/share/varnosk/.
    if (xdg && xdg[0] == '/') base = xdg;
    else if (home && home[0] == '/') base = std::string(home) + "/.local/share";
    else return "";
    return base + "/" + USER_DATA_FOLDER_NAME + "/";
}

int ParseCommandLine(const char* text) {
    // Reset before the null check, so a null text also clears the tokens of an earlier call.
    gTokenCount = 0;
    gCmdCopy[0] = 0;
    if (!text) return 0;
    std::strncpy(gCmdCopy, text, CMDLINE_MAX_CHARS);
    gCmdCopy[CMDLINE_MAX_CHARS] = 0;
    char* p = gCmdCopy;
    // Zeroing the separators also ends the token in front of them. Tokens need a separator between
    // them, so 250 characters hold at most 125 and the table of 256 cannot fill up.
    while (*p && gTokenCount < CMDLINE_MAX_TOKENS) {
        while (*p && IsSeparator(*p)) *p++ = 0;
        // Reached after trailing blanks; without this test an empty token would be stored.
        if (!*p) break;
        gTokens[gTokenCount++] = p;
        while (*p && !IsSeparator(*p)) ++p;
    }
    return gTokenCount;
}

const char* FindOption(const char* option) {
    // Only the option's own length is compared: asking for "-vsync=" with the token "-vsync=slow"
    // returns "slow", and "-640x480" satisfies "-640".
    size_t n = std::strlen(option);
    for (int i = 0; i < gTokenCount; ++i)
        if (std::strncmp(gTokens[i], option, n) == 0) return gTokens[i] + n;
    return nullptr;
}

void ApplyStartOptions() {
    // Both spellings are tested because the match starts at the first dash, so "-help" does not
    // cover "--help". Start-up goes on after the message box.
    if (FindOption("--help") || FindOption("-help")) {
        std::string text = kUsageText;
        text += "\n　" VARNOSK_VERSION " " __DATE__ "\n";
        MessageBoxA(nullptr, text.c_str(), "USAGE", MB_ICONINFORMATION);
    }
    if (FindOption("-fps")) gShowFps = 1;
}

int SetupWorkingDirectory(HINSTANCE instance) {
    char path[MAX_PATH * 4];
    DWORD n = GetModuleFileNameA(static_cast<HMODULE>(instance), path, sizeof path);
    // If the path cannot be had, the working directory stays as it was and the archive is looked
    // for there.
    if (n > 0) {
        char* cut = std::strrchr(path, '\\');
        if (cut) *cut = 0;
        SetCurrentDirectoryA(path);
        // An installed program: the media beside it, or in the data folder of its prefix.
        if (MediaFileSize(kMainArchive, 0) <= 0) {
            std::string shared = std::string(path) + "\\" + kInstalledDataFolder;
            // If the shared folder cannot be entered, the program's folder is still current; if it
            // is entered but holds no archive, the last call goes back.
            if (SetCurrentDirectoryA(shared.c_str()) && MediaFileSize(kMainArchive, 0) <= 0) SetCurrentDirectoryA(path);
        }
    }
    // Asked only now, because the writability test must apply to the final working directory.
    const std::string user = UserDataFolder();
    if (!user.empty()) compat::UserFolderUse(user);
    if (MediaFileSize(kMainArchive, 0) > 0) return 1;
    MessageBoxA(nullptr, "データファイルの読み込みに失敗しました。\nインストールをやり直してください",
                "ERROR", MB_ICONINFORMATION);
    return 0;
}

void ApplyResolutionOption() {
    static const struct { const char* opt; int w, h; } kSizes[] = {
        {"-640", 640, 480}, {"-800", 800, 600}, {"-1024", 1024, 768},
        {"-1280", 1280, 1024}, {"-1600", 1600, 1200}};
    // There is no break after a match, so the largest size named wins whatever the order typed:
    // "-1600x1200 -640x480" gives 1600 by 1200. Without a match the earlier size stays.
    for (auto& s : kSizes)
        if (FindOption(s.opt)) {
            gBackBufferWidth = s.w;
            gBackBufferHeight = s.h;
        }
}

void RefreshRateForce() {
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kDisplayKey, 0,
                      KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY, &key) != ERROR_SUCCESS)
        return;
    // The old value has to be read before 60 is written over it below.
    DWORD value = 0, size = sizeof value, type = 0;
    if (RegQueryValueExA(key, "ForceRefreshRate", nullptr, &type, reinterpret_cast<BYTE*>(&value),
                         &size) == ERROR_SUCCESS) {
        gRestore.refreshState = 1;
        gRestore.refreshValue = value;
    } else {
        gRestore.refreshState = -1;
    }
    DWORD sixty = 60;
    // A failed write leaves nothing to undo, so state 0 makes RefreshRateRestore keep its hands
    // off the registry.
    if (RegSetValueExA(key, "ForceRefreshRate", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&sixty),
                       sizeof sixty) != ERROR_SUCCESS)
        gRestore.refreshState = 0;
    RegCloseKey(key);
}

void RefreshRateRestore() {
    if (gRestore.refreshState == 0) return;
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kDisplayKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key) !=
        ERROR_SUCCESS)
        return;
    // An old value of 75, say, is written back; where there was none the value is deleted, since
    // leaving it would keep 60 forced after the game.
    if (gRestore.refreshState == 1)
        RegSetValueExA(key, "ForceRefreshRate", 0, REG_DWORD,
                       reinterpret_cast<const BYTE*>(&gRestore.refreshValue), sizeof(DWORD));
    else
        RegDeleteValueA(key, "ForceRefreshRate");
    RegCloseKey(key);
    gRestore.refreshState = 0;
}

void SystemStartup() {
    gJoystickInitResult = JoystickInit();
    KeyboardInit(0);
    if (FindOption("-nosound")) {
        // WinMain shuts the sound system down only while this flag is 0, so both branches set it
        // to match whether SoundSystemInit is called.
        gSoundOff = 1;
    } else {
        gSoundOff = 0;
        SoundSystemInit();
    }
    for (auto& f : kPowerFeatures) {
        BOOL active = FALSE;
        // A feature found inactive is not recorded, so shutdown does not switch on something the
        // user had disabled.
        if (SystemParametersInfoA(f.get, 0, &active, 0) && active == 1) {
            gRestore.*f.flag = 1;
            SystemParametersInfoA(f.set, 0, nullptr, SPIF_SENDWININICHANGE);
        }
    }
    RefreshRateForce();
}

int WinMain(HINSTANCE instance, HINSTANCE, char* cmdLine, int) {
    HANDLE existing = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, kMutexName);
    if (existing) {
        CloseHandle(existing);
        return InstanceRefused(true);
    }
    // The probe above and this lock are two steps: of two programs started together both may
    // pass the probe, but only one takes the lock; the other ends in the same way.
    gInstanceMutex = CreateMutexA(nullptr, FALSE, kMutexName);
    if (!gInstanceMutex) {
        // Read at once, before another call can replace the error code.
        const DWORD why = GetLastError();
        if (why == DWORD(ERROR_ALREADY_EXISTS) || why == DWORD(ERROR_ACCESS_DENIED))
            return InstanceRefused(why == DWORD(ERROR_ALREADY_EXISTS));
        // No lock file can be made (its folder is missing): the game runs without the lock.
        std::fprintf(stderr, "no instance lock can be made in %s; the game runs without it\n", compat::LockDirectory());
    }
    ParseCommandLine(cmdLine);
    gInstance = instance;
    gBackBufferWidth = 640;
    gBackBufferHeight = 480;
    ApplyStartOptions();
    if (!SetupWorkingDirectory(instance)) {
        // Input, sound and system settings are still untouched here, so the lock is all there is
        // to give back.
        InstanceMutexRelease();
        return 1;
    }
    UserTempFilesSweep();  // what saves cut short by an earlier end of the program left behind
    // Follows the choice of folders and precedes the resolution options, so a size on the command
    // line overrides a configured one.
    ConfigIniRead();
    ApplyResolutionOption();
    // Shutdown below runs whether or not the game started.
    const bool started = AppRunGame() == 0;

    if (!gSoundOff) SoundSystemShutdown();
    JoystickRelease();
    KeyboardRelease();
    RefreshRateRestore();
    if (gRestore.powerOff == 1) SystemParametersInfoA(SPI_SETPOWEROFFACTIVE, 1, nullptr, SPIF_SENDWININICHANGE);
    if (gRestore.lowPower == 1) SystemParametersInfoA(SPI_SETLOWPOWERACTIVE, 1, nullptr, SPIF_SENDWININICHANGE);
    if (gRestore.screenSaver == 1)
        SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, 1, nullptr, SPIF_SENDWININICHANGE);
    gRestore.powerOff = gRestore.lowPower = gRestore.screenSaver = 0;
    InstanceMutexRelease();
    // A game that started still ends with 1 when gQuitCode is not 0.
    return started && gQuitCode == 0 ? 0 : 1;
}
