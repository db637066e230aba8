// Program start-up and shutdown: the single instance, the command line and its options,
// the working directory, the back-buffer size and the display settings kept for the run.
#pragma once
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
int SetupWorkingDirectory(HINSTANCE instance);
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
