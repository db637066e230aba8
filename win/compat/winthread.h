// The stand-in for the Win32 thread calls the sound layer uses: threads, events, waits with
// time limits, thread message queues, and libraries loaded at run time. On POSIX threads.
//
// Every handle made here (thread or event) is closed with CloseHandle (win/compat/windows.h),
// which hands it back here. A thread handle is signalled once its thread has ended, so
// WaitForSingleObject on it joins the thread. Waits measure their limits on the system's
// monotonic clock, never on the replaceable compat::Clock (a fake clock would never run out).
#pragma once
#include <cstddef>

#include "win/compat/windows.h"

// ---- threads ----
using LPTHREAD_START_ROUTINE = DWORD (*)(void* param);
// Starts proc(param) on a new thread; the thread id into *id when given. The stack size and
// flags are accepted and ignored (the thread gets the system's default stack).
HANDLE CreateThread(void* security, size_t stackSize, LPTHREAD_START_ROUTINE proc, void* param, DWORD flags,
                    DWORD* id);
// The calling thread's id (the main thread gets one on its first call too). Never 0.
DWORD GetCurrentThreadId();
// The exit code of an ended thread; STILL_ACTIVE while it runs. FALSE for a handle that is no thread.
constexpr DWORD STILL_ACTIVE = 259;
BOOL GetExitCodeThread(HANDLE thread, DWORD* code);

// ---- events ----
// An auto-reset event (manualReset FALSE) lets exactly one wait through per SetEvent and is
// then unsignalled again; a manual-reset one stays signalled until ResetEvent. Names are ignored.
HANDLE CreateEventA(void* security, BOOL manualReset, BOOL initialState, const char* name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

// ---- waits ----
constexpr DWORD WAIT_OBJECT_0 = 0, WAIT_ABANDONED_0 = 0x80, WAIT_TIMEOUT = 258, WAIT_FAILED = 0xFFFFFFFFu;
constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;
constexpr DWORD QS_ALLINPUT = 0x04FF, QS_POSTMESSAGE = 0x0008;
// Waits up to ms milliseconds (INFINITE: without limit) for the handle to be signalled.
// WAIT_OBJECT_0, WAIT_TIMEOUT, or WAIT_FAILED for an unknown handle.
DWORD WaitForSingleObject(HANDLE handle, DWORD ms);
// Waits for any (waitAll FALSE: the lowest signalled index wins; WAIT_OBJECT_0 + index) or
// all of count handles (at most MAXIMUM_WAIT_OBJECTS). Auto-reset events that satisfy the
// wait are reset by it.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD ms);
// As WaitForMultipleObjects (any), and also returns WAIT_OBJECT_0 + count when the calling
// thread's message queue holds a message. The wake mask is accepted and ignored.
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD ms, DWORD wakeMask);

// ---- thread message queues ----
// Queues a message for the thread of that id (its queue exists from the thread's start).
// FALSE when no thread of that id runs. The message's hwnd is null.
BOOL PostThreadMessageA(DWORD threadId, UINT msg, WPARAM w, LPARAM l);

// ---- libraries loaded at run time ----
// dlopen of the name as given (a shared object name such as "libvorbisfile.so.3"); null when
// it cannot be loaded.
HMODULE LoadLibraryA(const char* name);
// The address of an exported function; null when absent.
using FARPROC = void (*)();
FARPROC GetProcAddress(HMODULE module, const char* name);
BOOL FreeLibrary(HMODULE module);

namespace compat {

// The thread-queue half of PeekMessageA: takes (PM_REMOVE) or looks at (PM_NOREMOVE) the
// oldest message of the calling thread's own queue. FALSE when it is empty. The window
// message queue is PeekMessageA's (win/compat/windows.h) and never seen here.
BOOL PeekThreadMessage(MSG* msg, UINT remove);
// The thread-queue half of GetMessageA: waits for the calling thread's next message; FALSE
// when it is WM_QUIT.
BOOL GetThreadMessage(MSG* msg);

// Closes a thread or event handle made here; false (and nothing done) for any other handle.
// CloseHandle calls it. Closing a thread handle does not stop the thread.
bool SyncHandleClose(HANDLE handle);

}  // namespace compat
