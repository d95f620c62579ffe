#include <atomic>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

#include "platform/win/Clock.h"
#include "platform/win/Thread.h"
#include "platform/win/Time.h"

namespace {

using RealTime = std::chrono::steady_clock;

long long RealMsSince(RealTime::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(RealTime::now() - start).count();
}

class FakeTime : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_TRUE(platform::JoinAllThreads()); }
    platform::ScopedFakeClock clock_{1000};
};

TEST_F(FakeTime, TimeOutsOfSecondsTakeNoRealTime) {
    auto start = RealTime::now();
    EXPECT_EQ(GetTickCount(), 1000u);
    Sleep(1500);
    EXPECT_EQ(GetTickCount(), 2500u);
    HANDLE never = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    EXPECT_EQ(WaitForSingleObject(never, 30000), (DWORD)WAIT_TIMEOUT);
    EXPECT_EQ(GetTickCount64(), 32500u);
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    EXPECT_EQ(count.QuadPart / frequency.QuadPart, 32);
    CloseHandle(never);
    EXPECT_LT(RealMsSince(start), 1000);
}

struct Signal {
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    DWORD delay;
    ~Signal() { CloseHandle(event); }
};

DWORD WINAPI SleepThenSet(LPVOID p) {
    auto* s = static_cast<Signal*>(p);
    Sleep(s->delay);
    SetEvent(s->event);
    return 0;
}

TEST_F(FakeTime, EarliestDeadlineComesFirst) {
    Signal s;
    s.delay = 100;
    HANDLE t = CreateThread(nullptr, 0, SleepThenSet, &s, 0, nullptr);
    EXPECT_EQ(WaitForSingleObject(s.event, 1000), WAIT_OBJECT_0);
    EXPECT_EQ(GetTickCount(), 1100u);
    WaitForSingleObject(t, INFINITE);
    CloseHandle(t);
}

// Whether the kernel shows this (running) thread as running; the fake clock relies on it.
bool ThreadStatesReadable() {
    std::ifstream stat("/proc/thread-self/stat");
    std::string line;
    std::getline(stat, line);
    auto close = line.rfind(')');
    return close != std::string::npos && line.compare(close, 4, ") R ") == 0;
}

TEST_F(FakeTime, TimeStandsStillWhileAnyThreadRuns) {
    if (!ThreadStatesReadable()) GTEST_SKIP() << "no thread states in /proc";
    Signal s;
    // A plain thread that works for a while in real time before it signals: the short fake
    // time-out must not run out meanwhile.
    std::thread worker([&] {
        auto until = RealTime::now() + std::chrono::milliseconds(150);
        volatile unsigned spin = 0;
        while (RealTime::now() < until)
            spin = spin + 1;
        SetEvent(s.event);
    });
    EXPECT_EQ(WaitForSingleObject(s.event, 10), WAIT_OBJECT_0);
    EXPECT_EQ(GetTickCount(), 1000u);
    worker.join();
}

TEST_F(FakeTime, TestsCanMoveTimeThemselves) {
    clock_->SetAutoAdvance(false);
    Signal s;
    s.delay = 100;
    HANDLE t = CreateThread(nullptr, 0, SleepThenSet, &s, 0, nullptr);
    while (clock_->TimedWaiters() == 0)
        std::this_thread::yield();
    clock_->Advance(99);
    EXPECT_EQ(WaitForSingleObject(s.event, 0), (DWORD)WAIT_TIMEOUT);
    clock_->Advance(1);
    EXPECT_EQ(WaitForSingleObject(s.event, INFINITE), WAIT_OBJECT_0);
    WaitForSingleObject(t, INFINITE);
    CloseHandle(t);
}

TEST_F(FakeTime, WallClockMovesWithFakeTime) {
    SYSTEMTIME st;
    GetSystemTime(&st);
    EXPECT_EQ(st.wYear, 2024);
    EXPECT_EQ(st.wMonth, 1);
    EXPECT_EQ(st.wDay, 1);
    EXPECT_EQ(st.wHour, 0);
    FILETIME ft;
    SYSTEMTIME set = {2004, 2, 0, 29, 13, 5, 0, 0};
    SystemTimeToFileTime(&set, &ft);
    clock_->SetSystemTime(ft);
    clock_->Advance(61500);
    GetSystemTime(&st);
    EXPECT_EQ(st.wMinute, 6);
    EXPECT_EQ(st.wSecond, 1);
    EXPECT_EQ(st.wMilliseconds, 500);
}

// A second fake clock over the first would keep its own time beside it: the order of two waits on
// different clocks would be lost. It is refused, and the first stays the clock in use.
TEST_F(FakeTime, ASecondFakeClockIsRefusedAndTheFirstStays) {
    EXPECT_THROW(platform::ScopedFakeClock inner, std::logic_error);
    EXPECT_EQ(GetTickCount64(), 1000u);
    clock_->Advance(5);
    EXPECT_EQ(GetTickCount64(), 1005u);
}

TEST(FakeClockTicks, WrapAroundAfter49Days) {
    platform::ScopedFakeClock clock(0xFFFFFFF0ull);
    clock->Advance(0x20);
    EXPECT_EQ(GetTickCount(), 0x10u);
    EXPECT_EQ(GetTickCount64(), 0x100000010ull);
}

TEST(RealClock, SleepTakesRealTime) {
    DWORD before = GetTickCount();
    auto start = RealTime::now();
    Sleep(20);
    EXPECT_GE(RealMsSince(start), 20);
    EXPECT_GE(GetTickCount() - before, 19u);
}

} // namespace
