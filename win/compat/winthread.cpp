/*
 * Emulates Win32 threads, events, waits and per-thread message queues on the C++ thread library,
 * and library loading on dlopen. A handle is the address of its SyncObject, looked up in gObjects
 * under gLock. Setting an event, posting a message or ending a thread changes the shared state and
 * notifies gChanged, on which WaitAny and GetThreadMessage sleep. A queue lives from CreateThread
 * until the thread's procedure returns, so posting works only in between.
 */
#include "win/compat/winthread.h"

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

// Every thread and event lives in one table behind one lock; any change of any object wakes
// every waiter, which then checks its own objects. The sound layer has a handful of objects
// and a few changes per second, so one lock and one condition are plenty.
enum class Kind { Event, Thread };
struct SyncObject {
    Kind kind;
    bool signalled = false;
    bool manualReset = false;  // events
    DWORD threadId = 0;        // threads
    DWORD exitCode = STILL_ACTIVE;
};

std::mutex gLock;
std::condition_variable gChanged;
// The shared_ptr lets a waiter or a running thread keep the object after its handle is closed.
std::unordered_map<void*, std::shared_ptr<SyncObject>> gObjects;
std::unordered_map<DWORD, std::deque<MSG>> gQueues;  // per running thread made by CreateThread
std::atomic<DWORD> gNextThreadId{1};
// 0 means no id yet; ids are handed out from 1.
thread_local DWORD tThreadId = 0;

// Call with gLock held.
std::shared_ptr<SyncObject> Find(HANDLE h) {
    auto it = gObjects.find(h);
    return it == gObjects.end() ? nullptr : it->second;
}

using Deadline = std::chrono::steady_clock::time_point;
Deadline DeadlineAfter(DWORD ms) {
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(ms == INFINITE ? 0 : ms);
}

// Waits on gChanged (gLock held) until ready() or the limit passes; false on time-out.
template <typename Ready>
bool WaitLocked(std::unique_lock<std::mutex>& lk, DWORD ms, Ready ready) {
    if (ms == INFINITE) {
        gChanged.wait(lk, ready);
        return true;
    }
    // ready() is tested before sleeping, so a limit of 0 is a plain poll. The deadline is fixed
    // once, so wake-ups for other objects don't lengthen the wait.
    return gChanged.wait_until(lk, DeadlineAfter(ms), ready);
}

// Takes the signal of an auto-reset event that satisfied a wait.
void Consume(SyncObject& o) {
    if (o.kind == Kind::Event && !o.manualReset) o.signalled = false;
}

DWORD WaitAny(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD ms, bool messages) {
    if (count > MAXIMUM_WAIT_OBJECTS || (count && !handles)) return WAIT_FAILED;
    std::unique_lock<std::mutex> lk(gLock);
    std::vector<std::shared_ptr<SyncObject>> objs(count);
    // One unknown handle fails the whole wait before any event is consumed.
    for (DWORD i = 0; i < count; ++i)
        if (!(objs[i] = Find(handles[i]))) return WAIT_FAILED;
    const DWORD self = tThreadId;
    DWORD result = WAIT_TIMEOUT;
    auto ready = [&] {
        if (waitAll && count) {
            // All are checked before any is consumed: an incomplete set leaves its auto-reset
            // events signalled for other waiters.
            for (auto& o : objs)
                if (!o->signalled) goto none;
            for (auto& o : objs) Consume(*o);
            result = WAIT_OBJECT_0;
            return true;
        }
        // The lowest signalled index wins and only that event is consumed. With handles 0 and 2
        // signalled, the result is WAIT_OBJECT_0 and event 2 stays set for the next wait.
        for (DWORD i = 0; i < count; ++i)
            if (objs[i]->signalled) {
                Consume(*objs[i]);
                result = WAIT_OBJECT_0 + i;
                return true;
            }
    none:
        if (messages && self) {
            auto q = gQueues.find(self);
            if (q != gQueues.end() && !q->second.empty()) {
                // One past the last handle: with 2 handles, a waiting message gives WAIT_OBJECT_0
                // + 2. The message stays queued until PeekThreadMessage or GetThreadMessage
                // removes it.
                result = WAIT_OBJECT_0 + count;
                return true;
            }
        }
        return false;
    };
    if (!WaitLocked(lk, ms, ready)) return WAIT_TIMEOUT;
    return result;
}

}  // namespace

// ================================================================ threads
HANDLE CreateThread(void*, size_t, LPTHREAD_START_ROUTINE proc, void* param, DWORD, DWORD* id) {
    if (!proc) return nullptr;
    auto obj = std::make_shared<SyncObject>();
    obj->kind = Kind::Thread;
    obj->threadId = gNextThreadId++;
    {
        std::lock_guard<std::mutex> g(gLock);
        gObjects[obj.get()] = obj;
        gQueues[obj->threadId];  // the queue exists before anyone can post to it
    }
    // Stored before the thread starts, so proc can already read it.
    if (id) *id = obj->threadId;
    std::thread([obj, proc, param] {
        tThreadId = obj->threadId;
        // Runs without gLock, since proc itself calls functions here that take it.
        const DWORD code = proc(param);
        std::lock_guard<std::mutex> g(gLock);
        gQueues.erase(obj->threadId);
        // Code and signal change under one lock, so a waiter woken by the thread's end never reads
        // STILL_ACTIVE.
        obj->exitCode = code;
        obj->signalled = true;
        gChanged.notify_all();
    }).detach();
    return obj.get();
}

DWORD GetCurrentThreadId() {
    // A thread not made by CreateThread gets its id here but no queue, so posting to it returns
    // FALSE.
    if (!tThreadId) tThreadId = gNextThreadId++;
    return tThreadId;
}

BOOL GetExitCodeThread(HANDLE thread, DWORD* code) {
    std::lock_guard<std::mutex> g(gLock);
    auto o = Find(thread);
    if (!o || o->kind != Kind::Thread || !code) return FALSE;
    *code = o->exitCode;
    return TRUE;
}

// ================================================================ events
HANDLE CreateEventA(void*, BOOL manualReset, BOOL initialState, const char*) {
    auto obj = std::make_shared<SyncObject>();
    obj->kind = Kind::Event;
    obj->manualReset = manualReset != FALSE;
    obj->signalled = initialState != FALSE;
    std::lock_guard<std::mutex> g(gLock);
    gObjects[obj.get()] = obj;
    return obj.get();
}

BOOL SetEvent(HANDLE event) {
    std::lock_guard<std::mutex> g(gLock);
    auto o = Find(event);
    if (!o || o->kind != Kind::Event) return FALSE;
    // The signal stays until a wait consumes it or ResetEvent clears it; two sets before a wait
    // count as one. All waiters wake, but for an auto-reset event the first to retake gLock clears
    // it and the others sleep on.
    o->signalled = true;
    gChanged.notify_all();
    return TRUE;
}

BOOL ResetEvent(HANDLE event) {
    std::lock_guard<std::mutex> g(gLock);
    auto o = Find(event);
    if (!o || o->kind != Kind::Event) return FALSE;
    o->signalled = false;
    return TRUE;
}

// ================================================================ waits
DWORD WaitForSingleObject(HANDLE handle, DWORD ms) { return WaitAny(1, &handle, FALSE, ms, false); }

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD ms) {
    // With no handles and no messages nothing could end the wait but the time limit.
    if (count == 0) return WAIT_FAILED;
    return WaitAny(count, handles, waitAll, ms, false);
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD ms, DWORD) {
    return WaitAny(count, handles, waitAll, ms, true);
}

// ================================================================ thread messages
BOOL PostThreadMessageA(DWORD threadId, UINT msg, WPARAM w, LPARAM l) {
    std::lock_guard<std::mutex> g(gLock);
    auto q = gQueues.find(threadId);
    if (q == gQueues.end()) return FALSE;
    q->second.push_back(MSG{nullptr, msg, w, l, 0, {0, 0}});
    gChanged.notify_all();
    return TRUE;
}

namespace compat {

BOOL PeekThreadMessage(MSG* msg, UINT remove) {
    std::lock_guard<std::mutex> g(gLock);
    auto q = gQueues.find(tThreadId);
    if (!tThreadId || q == gQueues.end() || q->second.empty()) return FALSE;
    // A null msg with PM_REMOVE drops the message unread.
    if (msg) *msg = q->second.front();
    if (remove & PM_REMOVE) q->second.pop_front();
    return TRUE;
}

BOOL GetThreadMessage(MSG* msg) {
    std::unique_lock<std::mutex> lk(gLock);
    const DWORD self = tThreadId;
    if (!self || !gQueues.count(self)) return FALSE;
    // The queue can't vanish during this wait: only its own thread erases it, after proc returns.
    gChanged.wait(lk, [&] { return !gQueues[self].empty(); });
    MSG m = gQueues[self].front();
    gQueues[self].pop_front();
    if (msg) *msg = m;
    // WM_QUIT is also removed and copied to *msg; FALSE ends the caller's message loop.
    return m.message == WM_QUIT ? FALSE : TRUE;
}

bool SyncHandleClose(HANDLE handle) {
    std::lock_guard<std::mutex> g(gLock);
    // Closing a thread's handle doesn't stop the thread, which holds its own reference. A second
    // close returns false.
    return gObjects.erase(handle) != 0;
}

}  // namespace compat

// ================================================================ libraries
HMODULE LoadLibraryA(const char* name) { return name ? dlopen(name, RTLD_NOW | RTLD_LOCAL) : nullptr; }

FARPROC GetProcAddress(HMODULE module, const char* name) {
    if (!module || !name) return nullptr;
    return reinterpret_cast<FARPROC>(dlsym(module, name));
}

// dlclose returns 0 on success, the reverse of a BOOL.
BOOL FreeLibrary(HMODULE module) { return module && dlclose(module) == 0 ? TRUE : FALSE; }
