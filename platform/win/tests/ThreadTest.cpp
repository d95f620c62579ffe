#include <atomic>
#include <gtest/gtest.h>

#include "platform/win/Clock.h"
#include "platform/win/Thread.h"

namespace {

class Threads : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_TRUE(platform::JoinAllThreads()); }
    platform::ScopedFakeClock clock_;
};

struct Job {
    HANDLE go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::atomic<DWORD> seenId{0};
    std::atomic<bool> ran{false};
    ~Job() { CloseHandle(go); }
};

DWORD WINAPI WaitForGo(LPVOID p) {
    auto* job = static_cast<Job*>(p);
    job->seenId = GetCurrentThreadId();
    job->ran = true;
    WaitForSingleObject(job->go, INFINITE);
    return 42;
}

TEST_F(Threads, HandleIsSignalledWithTheExitCodeWhenTheRoutineReturns) {
    Job job;
    DWORD id = 0;
    HANDLE t = CreateThread(nullptr, 0, WaitForGo, &job, 0, &id);
    ASSERT_NE(t, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, GetCurrentThreadId());
    EXPECT_EQ(WaitForSingleObject(t, 100), (DWORD)WAIT_TIMEOUT);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(t, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(job.seenId.load(), id);
    SetEvent(job.go);
    EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(GetExitCodeThread(t, &code));
    EXPECT_EQ(code, 42u);
    EXPECT_EQ(WaitForSingleObject(t, 0), WAIT_OBJECT_0) << "stays signalled";
    CloseHandle(t);
    EXPECT_FALSE(GetExitCodeThread(t, &code));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
}

TEST_F(Threads, SuspendedThreadStartsOnResume) {
    Job job;
    SetEvent(job.go);
    HANDLE t = CreateThread(nullptr, 0, WaitForGo, &job, CREATE_SUSPENDED, nullptr);
    EXPECT_EQ(WaitForSingleObject(t, 500), (DWORD)WAIT_TIMEOUT);
    EXPECT_FALSE(job.ran.load());
    EXPECT_EQ(ResumeThread(t), 1u);
    EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(job.ran.load());
    EXPECT_EQ(ResumeThread(t), 0u);
    CloseHandle(t);
    EXPECT_EQ(ResumeThread(t), (DWORD)-1);
}

void Leave(DWORD code) {
    ExitThread(code);
}

DWORD WINAPI ExitEarly(LPVOID p) {
    Leave(7);
    *static_cast<bool*>(p) = true;
    return 0;
}

TEST_F(Threads, ExitThreadEndsTheThreadWithItsCode) {
    bool after = false;
    HANDLE t = CreateThread(nullptr, 0, ExitEarly, &after, 0, nullptr);
    WaitForSingleObject(t, INFINITE);
    DWORD code = 0;
    GetExitCodeThread(t, &code);
    EXPECT_EQ(code, 7u);
    EXPECT_FALSE(after);
    CloseHandle(t);
}

DWORD WINAPI Nap(LPVOID) {
    Sleep(500);
    return 0;
}

TEST_F(Threads, ThreadsLeftOnTheirOwnCanBeJoined) {
    CloseHandle(CreateThread(nullptr, 0, Nap, nullptr, 0, nullptr));
    CloseHandle(CreateThread(nullptr, 0, Nap, nullptr, 0, nullptr));
    EXPECT_EQ(platform::RunningThreadCount(), 2u);
    EXPECT_TRUE(platform::JoinAllThreads());
    EXPECT_EQ(platform::RunningThreadCount(), 0u);

    Job stuck;
    CloseHandle(CreateThread(nullptr, 0, WaitForGo, &stuck, 0, nullptr));
    EXPECT_FALSE(platform::JoinAllThreads(20));
    SetEvent(stuck.go);
    EXPECT_TRUE(platform::JoinAllThreads());
}

TEST_F(Threads, PriorityIsKeptTerminationRefused) {
    EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL));
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_TIME_CRITICAL);
    EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL));
    EXPECT_FALSE(SetThreadPriority(GetCurrentThread(), 99));
    EXPECT_EQ(GetThreadPriority(reinterpret_cast<HANDLE>(0x7777)), THREAD_PRIORITY_ERROR_RETURN);
    Job job;
    HANDLE t = CreateThread(nullptr, 0, WaitForGo, &job, 0, nullptr);
    EXPECT_FALSE(TerminateThread(t, 1));
    SetEvent(job.go);
    WaitForSingleObject(t, INFINITE);
    CloseHandle(t);
    EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
}

} // namespace
