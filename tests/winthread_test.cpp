/*
 * Checks events, thread handles, thread message queues and library loading through the Win32 calls
 * themselves. A timeout of 0 turns a wait into a poll, so signal states are read without delay,
 * while the 5000 ms waits only bound a failure. The thread test runs in lock step: the main thread
 * posts a message, EchoThread takes it from its queue, stores the parameter and sets the reply
 * event, and only then is the next one posted.
 */
#include "win/compat/winthread.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

TEST(WinThread, AutoAndManualResetEvents) {
    HANDLE autoEv = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE manual = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(autoEv, 0), WAIT_TIMEOUT);
    SetEvent(autoEv);
    EXPECT_EQ(WaitForSingleObject(autoEv, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(autoEv, 0), WAIT_TIMEOUT) << "one wait takes an auto-reset signal";
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0) << "a manual-reset event stays signalled";
    ResetEvent(manual);
    EXPECT_EQ(WaitForSingleObject(manual, 10), WAIT_TIMEOUT);

    HANDLE both[2] = {autoEv, manual};
    SetEvent(manual);
    SetEvent(autoEv);
    // This wait returns index 0 and takes the auto-reset signal with it, so the next finds only
    // the manual event, index 1, and the wait for both must time out.
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0) << "the lowest index wins";
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_TIMEOUT) << "wait-all needs both";
    EXPECT_TRUE(CloseHandle(autoEv));
    EXPECT_EQ(WaitForSingleObject(autoEv, 0), WAIT_FAILED) << "a closed handle";
    EXPECT_FALSE(SetEvent(autoEv));
    CloseHandle(manual);
}

// Shared by two threads, hence the atomics. It lives on the test's stack, so the thread must have
// ended before the test returns.
struct Echo {
    HANDLE reply;
    std::atomic<int> seen{0};
    std::atomic<WPARAM> lastParam{0};
};
DWORD EchoThread(void* p) {
    auto* e = static_cast<Echo*>(p);
    for (;;) {
        // Wait on nothing but the message queue, then drain it.
        if (MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) return 1;
        MSG m;
        while (compat::PeekThreadMessage(&m, PM_REMOVE)) {
            if (m.message == WM_QUIT) return 7;
            // Both values are stored before the event is set, as the main thread reads lastParam
            // once its wait returns.
            ++e->seen;
            e->lastParam = m.wParam;
            SetEvent(e->reply);
        }
    }
}

TEST(WinThread, ThreadMessagesRepliesAndJoin) {
    Echo echo;
    echo.reply = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    DWORD id = 0;
    HANDLE t = CreateThread(nullptr, 0, EchoThread, &echo, 0, &id);
    ASSERT_NE(t, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, GetCurrentThreadId());
    for (WPARAM i = 1; i <= 20; ++i) {
        ASSERT_TRUE(PostThreadMessageA(id, WM_USER + 100, i, 0));
        ASSERT_EQ(WaitForSingleObject(echo.reply, 5000), WAIT_OBJECT_0);
        EXPECT_EQ(echo.lastParam.load(), i);
    }
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(t, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(t, 0), WAIT_TIMEOUT);
    PostThreadMessageA(id, WM_QUIT, 0, 0);
    ASSERT_EQ(WaitForSingleObject(t, 5000), WAIT_OBJECT_0) << "a thread handle is signalled at its end";
    // 7 is EchoThread's return value on WM_QUIT; 1 would mean that its wait had failed.
    GetExitCodeThread(t, &code);
    EXPECT_EQ(code, 7u);
    EXPECT_EQ(echo.seen.load(), 20);
    EXPECT_FALSE(PostThreadMessageA(id, WM_USER, 0, 0)) << "the ended thread has no queue";
    CloseHandle(t);
    CloseHandle(echo.reply);
}

TEST(WinThread, MessageWaitSeesEventsAndTimesOut) {
    HANDLE ev = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &ev, FALSE, 20, QS_ALLINPUT), WAIT_TIMEOUT);
    SetEvent(ev);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &ev, FALSE, 0, QS_ALLINPUT), WAIT_OBJECT_0);
    MSG m;
    EXPECT_FALSE(compat::PeekThreadMessage(&m, PM_REMOVE)) << "the main thread has no thread queue";
    CloseHandle(ev);
}

TEST(WinThread, LibrariesLoadByName) {
    // Needs this library installed; ASSERT stops the test before a null handle is used below.
    HMODULE lib = LoadLibraryA("libvorbisfile.so.3");
    ASSERT_NE(lib, nullptr);
    EXPECT_NE(GetProcAddress(lib, "ov_open_callbacks"), nullptr);
    EXPECT_EQ(GetProcAddress(lib, "no_such_entry"), nullptr);
    EXPECT_TRUE(FreeLibrary(lib));
    EXPECT_EQ(LoadLibraryA("libno-such-library.so.9"), nullptr);
}

}  // namespace
