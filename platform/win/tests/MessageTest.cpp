#include <gtest/gtest.h>

#include "platform/win/Clock.h"
#include "platform/win/Message.h"
#include "platform/win/Thread.h"

namespace {

class Messages : public ::testing::Test {
protected:
    void SetUp() override { platform::ResetMessageQueues(); }
    void TearDown() override {
        platform::ResetMessageQueues();
        EXPECT_TRUE(platform::JoinAllThreads());
    }
    platform::ScopedFakeClock clock_;
};

HWND Window(uintptr_t n) {
    return reinterpret_cast<HWND>(n);
}

DWORD WINAPI NoQueue(LPVOID p) {
    WaitForSingleObject(static_cast<HANDLE>(p), INFINITE);
    return 0;
}

TEST_F(Messages, PostingNeedsTheThreadsQueue) {
    HANDLE go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    DWORD id = 0;
    HANDLE t = CreateThread(nullptr, 0, NoQueue, go, 0, &id);
    EXPECT_FALSE(PostThreadMessageA(id, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_THREAD_ID);
    EXPECT_FALSE(PostThreadMessageA(0x7FFFFFF0, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_THREAD_ID);
    SetEvent(go);
    WaitForSingleObject(t, INFINITE);
    CloseHandle(t);
    CloseHandle(go);

    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)); // makes this thread's queue
    EXPECT_TRUE(PostThreadMessageA(GetCurrentThreadId(), WM_USER + 1, 2, 3));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, nullptr);
    EXPECT_EQ(msg.message, (UINT)WM_USER + 1);
    EXPECT_EQ(msg.wParam, 2u);
    EXPECT_EQ(msg.lParam, 3);
}

TEST_F(Messages, FiltersPickTheOldestMatchingMessage) {
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    DWORD self = GetCurrentThreadId();
    PostThreadMessageA(self, WM_USER + 1, 1, 0);
    ASSERT_TRUE(platform::PostToThread(self, MSG{Window(0x50), WM_USER + 5, 2, 0, 0, {0, 0}}));
    PostThreadMessageA(self, WM_USER + 5, 3, 0);
    PostThreadMessageA(self, WM_APP, 4, 0);

    struct Case {
        HWND window;
        UINT first, last;
        WPARAM expected; // 0: none
    } cases[] = {
        {nullptr, 0, 0, 1},
        {nullptr, WM_USER + 2, WM_USER + 9, 2},
        {Window(-1), WM_USER + 2, WM_USER + 9, 3}, // thread messages only
        {Window(0x50), 0, 0, 2},
        {Window(0x51), 0, 0, 0},
        {nullptr, WM_APP, WM_APP, 4},
        {nullptr, WM_USER + 6, WM_APP - 1, 0},
    };
    for (const auto& c : cases) {
        BOOL got = PeekMessageA(&msg, c.window, c.first, c.last, PM_NOREMOVE);
        EXPECT_EQ(got != FALSE, c.expected != 0) << c.first << ".." << c.last;
        if (got) {
            EXPECT_EQ(msg.wParam, c.expected) << c.first << ".." << c.last;
        }
    }
    // Removal takes the message found and leaves the others in order.
    struct Removal {
        UINT first, last;
        WPARAM expected;
    } removals[] = {{WM_USER + 5, WM_USER + 5, 2}, {WM_USER + 5, WM_USER + 5, 3}, {0, 0, 1}, {0, 0, 4}};
    for (const auto& r : removals) {
        ASSERT_TRUE(PeekMessageA(&msg, nullptr, r.first, r.last, PM_REMOVE));
        EXPECT_EQ(msg.wParam, r.expected);
    }
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Messages, QuitComesAfterPostedMessagesAndPassesEveryFilter) {
    MSG msg;
    PostQuitMessage(3);
    PostThreadMessageA(GetCurrentThreadId(), WM_USER, 0, 0);
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, (UINT)WM_USER);
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE));
    EXPECT_EQ(msg.message, (UINT)WM_QUIT);
    EXPECT_EQ(GetMessageA(&msg, nullptr, WM_USER, WM_USER), 0);
    EXPECT_EQ(msg.message, (UINT)WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "the quit is taken once";
}

struct Loop {
    HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ~Loop() { CloseHandle(ready); }
};

// A thread's message loop: answers the sum of the wParams it saw.
DWORD WINAPI RunLoop(LPVOID p) {
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    SetEvent(static_cast<Loop*>(p)->ready);
    DWORD sum = 0;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0)
        sum += static_cast<DWORD>(msg.wParam);
    return sum + static_cast<DWORD>(msg.wParam) * 1000;
}

TEST_F(Messages, AnotherThreadsLoopGetsMessagesInOrderUntilQuit) {
    Loop loop;
    DWORD id = 0;
    HANDLE t = CreateThread(nullptr, 0, RunLoop, &loop, 0, &id);
    ASSERT_EQ(WaitForSingleObject(loop.ready, 1000), WAIT_OBJECT_0);
    for (WPARAM w : {1u, 2u, 3u})
        EXPECT_TRUE(PostThreadMessageA(id, WM_USER + 1, w, 0));
    EXPECT_TRUE(PostThreadMessageA(id, WM_QUIT, 5, 0));
    ASSERT_EQ(WaitForSingleObject(t, 1000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(t, &code);
    EXPECT_EQ(code, 5006u);
    CloseHandle(t);
    EXPECT_FALSE(PostThreadMessageA(id, WM_USER, 0, 0)) << "the queue ended with its thread";
}

} // namespace
