#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/afx/Timer.h"
#include "platform/win/Clock.h"
#include "platform/win/Handle.h"
#include "platform/win/Thread.h"

namespace {

class Ticked : public CWnd {
public:
    std::vector<UINT_PTR> ticks;
    Ticked() { CreateEx(0, "ZorTimerWindow", "timer", WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0); }
    ~Ticked() override { DestroyWindow(); }

protected:
    LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override {
        if (message == WM_TIMER) ticks.push_back(w);
        return CWnd::WindowProc(message, w, l);
    }
};

// Ticks come from the platform's clock: none before the period has passed, one per period after.
TEST(Timer, TicksFollowTheReplaceableClock) {
    platform::ScopedFakeClock clock;
    clock->SetAutoAdvance(false);
    Ticked window;
    ASSERT_EQ(SetTimer(window.GetSafeHwnd(), 7, 1000, nullptr), 7u);
    auto pumpUntil = [&](size_t n) {
        for (int i = 0; i < 2000 && window.ticks.size() < n; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1)), platform::PumpPostedMessages();
    };
    auto timerWaiting = [&] {
        while (clock->TimedWaiters() == 0)
            std::this_thread::yield();
    };
    timerWaiting();
    clock->Advance(999);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    platform::PumpPostedMessages();
    EXPECT_TRUE(window.ticks.empty());
    clock->Advance(1);
    pumpUntil(1);
    ASSERT_EQ(window.ticks.size(), 1u);
    EXPECT_EQ(window.ticks[0], 7u);
    timerWaiting(); // for its next period
    clock->Advance(1000);
    pumpUntil(2);
    EXPECT_EQ(window.ticks.size(), 2u);

    EXPECT_TRUE(KillTimer(window.GetSafeHwnd(), 7));
    EXPECT_FALSE(KillTimer(window.GetSafeHwnd(), 7));
    clock->Advance(5000);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    platform::PumpPostedMessages();
    EXPECT_EQ(window.ticks.size(), 2u);
    EXPECT_EQ(SetTimer(nullptr, 1, 10, nullptr), 0u);

    // A timer of no period ticks at the clock's smallest step.
    ASSERT_TRUE(platform::JoinAllThreads()); // the stopped timer waits no more
    window.ticks.clear();
    ASSERT_EQ(SetTimer(window.GetSafeHwnd(), 8, 0, nullptr), 8u);
    timerWaiting();
    clock->Advance(1);
    pumpUntil(1);
    EXPECT_EQ(window.ticks, std::vector<UINT_PTR>{8});
    EXPECT_TRUE(KillTimer(window.GetSafeHwnd(), 8));
    EXPECT_TRUE(platform::JoinAllThreads()); // nothing of the timer outlives the test
}

// A running timer is one of the platform's threads: a test can wait for it, and it ends with
// KillTimer or with its window.
TEST(Timer, RunsOnAThreadTestsCanJoin) {
    const size_t handles = platform::OpenHandleCount();
    Ticked window;
    ASSERT_EQ(SetTimer(window.GetSafeHwnd(), 3, 5, nullptr), 3u);
    EXPECT_FALSE(platform::JoinAllThreads(20));
    EXPECT_TRUE(KillTimer(window.GetSafeHwnd(), 3));
    EXPECT_TRUE(platform::JoinAllThreads());
    EXPECT_EQ(platform::OpenHandleCount(), handles); // a timer keeps no handle of its own

    ASSERT_EQ(SetTimer(window.GetSafeHwnd(), 4, 5, nullptr), 4u);
    window.DestroyWindow();
    EXPECT_TRUE(platform::JoinAllThreads());
    platform::PumpPostedMessages();
}

} // namespace
