// Program start-up and shutdown: the single instance, the command line and its options,
// the working directory, the back-buffer size and the display settings kept for the run.
#pragma once
#include <string>
#include "win/compat/wintypes.h"

// 0 after a normal run and for a second instance (which ends at once, silently); 1 when
// start-up failed (no main archive, no window or device) or the game ended by a fatal stop.
// The single-instance lock is held for the run and its lock file removed at the end.
int WinMain(HINSTANCE instance, HINSTANCE prevInstance, char* cmdLine, int showCmd);

// Splits a copy of at most 250 characters of `text` into tokens; returns the token count.
int ParseCommandLine(const char* text);
// The text behind the option in the first token that begins with it ("" when the token is the
// option itself), or null. Case-sensitive prefix match in command-line order.
const char* FindOption(const char* option);

void ApplyStartOptions();
// Moves the working directory to the program's folder (or, for an installed program, to the
// data folder of its prefix, "../share/varnosk"), sends the user files to UserDataFolder()
// when it is not empty, and checks the main archive: 1 found, 0 (message shown) missing.
int SetupWorkingDirectory(HINSTANCE instance);
// Where the program writes (host path, '/'-terminated) when the working directory is not
// writable: $XDG_DATA_HOME (an absolute path), else $HOME/.local/share, then the game's folder;
// empty while the working directory is writable or no home is known.
constexpr char USER_DATA_FOLDER_NAME[] = "varnosk";
std::string UserDataFolder();
// The command line's options for a terminal (varnosk --help prints it).
extern const char* const kConsoleUsageText;
void ApplyResolutionOption();
void SystemStartup();
void RefreshRateForce();
void RefreshRateRestore();

constexpr int CMDLINE_MAX_CHARS = 250;
constexpr int CMDLINE_MAX_TOKENS = 256;

extern int gBackBufferWidth;   // 640 x 480 until the configuration or an option changes it
extern int gBackBufferHeight;
extern int gShowFps;           // "-fps"
extern int gSoundOff;          // "-nosound"
extern HINSTANCE gInstance;
extern HANDLE gInstanceMutex;
extern int gJoystickInitResult;  // 0, or -1 when no controller was found

// What start-up switched off, to be switched back on at shutdown.
struct RestoreRecord {
    int screenSaver, lowPower, powerOff;  // 1: was active and has been switched off
    int refreshState;                     // 1: old value stored; -1: there was none; 0: nothing
    DWORD refreshValue;
};
extern RestoreRecord gRestore;

// The usage text of "-help" and the main archive's name.
extern const char* const kUsageText;
extern const char* const kMainArchive;
