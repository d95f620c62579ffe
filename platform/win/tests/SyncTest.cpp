#include <atomic>
#include <gtest/gtest.h>

#include "platform/win/Clock.h"
#include "platform/win/Sync.h"
#include "platform/win/Thread.h"

namespace {

// Every wait with a time-out runs on a fake clock: a missing signal costs no real time.
class Sync : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_TRUE(platform::JoinAllThreads()); }
    platform::ScopedFakeClock clock_;
};

struct Handles {
    std::vector<HANDLE> list;
    ~Handles() {
        for (HANDLE h : list)
            CloseHandle(h);
    }
    HANDLE Add(HANDLE h) {
        list.push_back(h);
        return h;
    }
};

HANDLE StartThread(DWORD(WINAPI* fn)(LPVOID), void* arg) {
    return CreateThread(nullptr, 0, fn, arg, 0, nullptr);
}

TEST_F(Sync, AutoResetEventIsTakenByOneWaitManualResetStays) {
    Handles h;
    HANDLE autoEvent = h.Add(CreateEventA(nullptr, FALSE, TRUE, nullptr));
    HANDLE manual = h.Add(CreateEventA(nullptr, TRUE, TRUE, nullptr));
    EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(autoEvent, 0), (DWORD)WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ResetEvent(manual));
    EXPECT_EQ(WaitForSingleObject(manual, 0), (DWORD)WAIT_TIMEOUT);
    // A pulse with nobody waiting leaves the event reset.
    EXPECT_TRUE(PulseEvent(manual));
    EXPECT_EQ(WaitForSingleObject(manual, 0), (DWORD)WAIT_TIMEOUT);
}

struct Waiters {
    HANDLE event;
    std::atomic<int> released{0};
};

DWORD WINAPI WaitThenCount(LPVOID p) {
    auto* w = static_cast<Waiters*>(p);
    if (WaitForSingleObject(w->event, 5000) == WAIT_OBJECT_0) ++w->released;
    return 0;
}

TEST_F(Sync, SetEventReleasesOneWaiterOfAnAutoResetEventAndAllOfAManualOne) {
    for (BOOL manual : {FALSE, TRUE}) {
        Handles h;
        Waiters w;
        w.event = h.Add(CreateEventA(nullptr, manual, FALSE, nullptr));
        HANDLE t1 = h.Add(StartThread(WaitThenCount, &w));
        HANDLE t2 = h.Add(StartThread(WaitThenCount, &w));
        Sleep(10); // both are waiting once the process is idle
        EXPECT_TRUE(SetEvent(w.event));
        Sleep(10);
        EXPECT_EQ(w.released.load(), manual ? 2 : 1) << "manual " << manual;
        HANDLE threads[] = {t1, t2};
        EXPECT_EQ(WaitForMultipleObjects(2, threads, TRUE, INFINITE), WAIT_OBJECT_0);
    }
}

TEST_F(Sync, PulseReleasesOnlyThreadsAlreadyWaiting) {
    Handles h;
    Waiters w;
    w.event = h.Add(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    HANDLE t1 = h.Add(StartThread(WaitThenCount, &w));
    HANDLE t2 = h.Add(StartThread(WaitThenCount, &w));
    Sleep(10);
    EXPECT_TRUE(PulseEvent(w.event));
    HANDLE threads[] = {t1, t2};
    EXPECT_EQ(WaitForMultipleObjects(2, threads, TRUE, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(w.released.load(), 2);
    EXPECT_EQ(WaitForSingleObject(w.event, 0), (DWORD)WAIT_TIMEOUT);
}

TEST_F(Sync, WaitAnyAnswersTheLowestSignalledIndexAndTakesOnlyThatObject) {
    Handles h;
    HANDLE e[3];
    for (auto& x : e)
        x = h.Add(CreateEventA(nullptr, FALSE, FALSE, nullptr));
    SetEvent(e[2]);
    SetEvent(e[1]);
    EXPECT_EQ(WaitForMultipleObjects(3, e, FALSE, 0), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(WaitForMultipleObjects(3, e, FALSE, 0), WAIT_OBJECT_0 + 2);
    EXPECT_EQ(WaitForMultipleObjects(3, e, FALSE, 100), (DWORD)WAIT_TIMEOUT);
}

TEST_F(Sync, WaitAllTakesEveryObjectAtOnceOrNone) {
    Handles h;
    HANDLE e[2] = {h.Add(CreateEventA(nullptr, FALSE, FALSE, nullptr)),
                   h.Add(CreateEventA(nullptr, FALSE, FALSE, nullptr))};
    SetEvent(e[1]);
    EXPECT_EQ(WaitForMultipleObjects(2, e, TRUE, 100), (DWORD)WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(e[1], 0), WAIT_OBJECT_0) << "a failed wait-all took nothing";
    SetEvent(e[0]);
    SetEvent(e[1]);
    EXPECT_EQ(WaitForMultipleObjects(2, e, TRUE, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForMultipleObjects(2, e, FALSE, 0), (DWORD)WAIT_TIMEOUT);
}

struct Pair {
    HANDLE objects[2];
    DWORD result = 0;
};

DWORD WINAPI WaitAll(LPVOID p) {
    auto* pair = static_cast<Pair*>(p);
    pair->result = WaitForMultipleObjects(2, pair->objects, TRUE, 10000);
    return 0;
}

TEST_F(Sync, WaitAllOnAnotherThreadEndsWhenTheLastObjectIsSignalled) {
    Handles h;
    Pair pair{
        {h.Add(CreateEventA(nullptr, FALSE, FALSE, nullptr)), h.Add(CreateMutexA(nullptr, FALSE, nullptr))}};
    WaitForSingleObject(pair.objects[1], 0); // this thread owns the mutex
    HANDLE t = h.Add(StartThread(WaitAll, &pair));
    SetEvent(pair.objects[0]);
    EXPECT_EQ(WaitForSingleObject(t, 1000), (DWORD)WAIT_TIMEOUT);
    EXPECT_TRUE(ReleaseMutex(pair.objects[1]));
    EXPECT_EQ(WaitForSingleObject(t, 1000), WAIT_OBJECT_0);
    EXPECT_EQ(pair.result, WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(pair.objects[0], 0), (DWORD)WAIT_TIMEOUT);
}

TEST_F(Sync, NamedObjectsShareOneNamespace) {
    Handles h;
    HANDLE first = h.Add(CreateEventA(nullptr, TRUE, FALSE, "Job000"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    HANDLE second = h.Add(CreateEventA(nullptr, FALSE, TRUE, "Job000"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
    EXPECT_EQ(WaitForSingleObject(second, 0), (DWORD)WAIT_TIMEOUT) << "the existing event keeps its state";
    HANDLE opened = h.Add(OpenEventA(EVENT_ALL_ACCESS, FALSE, "Job000"));
    ASSERT_NE(opened, nullptr);
    SetEvent(opened);
    EXPECT_EQ(WaitForSingleObject(first, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0) << "manual reset, as first created";
    EXPECT_NE(h.Add(OpenEventA(EVENT_ALL_ACCESS, FALSE, "Global\\Job000")), nullptr);

    EXPECT_EQ(OpenEventA(EVENT_ALL_ACCESS, FALSE, "job000"), nullptr) << "names are case-sensitive";
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(CreateMutexA(nullptr, FALSE, "Job000"), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    EXPECT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "Job000"), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
}

TEST_F(Sync, NamedObjectLivesWhileAnyHandleHoldsIt) {
    HANDLE a = CreateMutexA(nullptr, FALSE, "Listbox Access Mutex");
    HANDLE b = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "Listbox Access Mutex");
    ASSERT_NE(b, nullptr);
    CloseHandle(a);
    HANDLE c = CreateMutexA(nullptr, FALSE, "Listbox Access Mutex");
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS) << "b still holds it";
    CloseHandle(b);
    CloseHandle(c);
    EXPECT_EQ(OpenMutexA(SYNCHRONIZE, FALSE, "Listbox Access Mutex"), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
    HANDLE d = CreateEventA(nullptr, FALSE, FALSE, "Listbox Access Mutex");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << "the name is free for another kind of object";
    CloseHandle(d);
}

struct MutexProbe {
    HANDLE mutex;
    DWORD result = 0;
    BOOL released = FALSE;
    DWORD releaseError = 0;
};

DWORD WINAPI TryMutex(LPVOID p) {
    auto* probe = static_cast<MutexProbe*>(p);
    probe->released = ReleaseMutex(probe->mutex);
    probe->releaseError = GetLastError();
    probe->result = WaitForSingleObject(probe->mutex, 100);
    return 0;
}

DWORD WINAPI TakeMutexAndEnd(LPVOID p) {
    return WaitForSingleObject(static_cast<HANDLE>(p), 0);
}

TEST_F(Sync, MutexIsRecursiveAndOwnedByItsThread) {
    Handles h;
    HANDLE m = h.Add(CreateMutexA(nullptr, TRUE, nullptr));
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);
    MutexProbe probe{m};
    HANDLE t = h.Add(StartThread(TryMutex, &probe));
    WaitForSingleObject(t, INFINITE);
    EXPECT_FALSE(probe.released);
    EXPECT_EQ(probe.releaseError, (DWORD)ERROR_NOT_OWNER);
    EXPECT_EQ(probe.result, (DWORD)WAIT_TIMEOUT);

    EXPECT_TRUE(ReleaseMutex(m));
    probe = MutexProbe{m};
    t = h.Add(StartThread(TryMutex, &probe));
    WaitForSingleObject(t, INFINITE);
    EXPECT_EQ(probe.result, (DWORD)WAIT_TIMEOUT) << "still held once";
    EXPECT_TRUE(ReleaseMutex(m));
    EXPECT_FALSE(ReleaseMutex(m));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_OWNER);
}

TEST_F(Sync, MutexOfAnEndedThreadIsAbandonedOnce) {
    Handles h;
    HANDLE other = h.Add(CreateEventA(nullptr, FALSE, FALSE, nullptr));
    HANDLE m = h.Add(CreateMutexA(nullptr, FALSE, nullptr));
    HANDLE t = h.Add(StartThread(TakeMutexAndEnd, m));
    ASSERT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeThread(t, &code);
    ASSERT_EQ(code, WAIT_OBJECT_0);
    HANDLE both[] = {other, m};
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_ABANDONED_0 + 1);
    EXPECT_TRUE(ReleaseMutex(m)) << "an abandoned mutex is owned by the thread that got it";
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(m));
}

TEST_F(Sync, SemaphoreCountsUpToItsMaximum) {
    Handles h;
    HANDLE s = h.Add(CreateSemaphoreA(nullptr, 1, 2, nullptr));
    EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(s, 0), (DWORD)WAIT_TIMEOUT);
    LONG previous = -1;
    EXPECT_TRUE(ReleaseSemaphore(s, 2, &previous));
    EXPECT_EQ(previous, 0);
    EXPECT_FALSE(ReleaseSemaphore(s, 1, &previous));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_TOO_MANY_POSTS);
    EXPECT_FALSE(ReleaseSemaphore(s, 0, nullptr));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    EXPECT_EQ(CreateSemaphoreA(nullptr, 3, 2, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

TEST_F(Sync, BadWaitsFail) {
    Handles h;
    HANDLE e = h.Add(CreateEventA(nullptr, FALSE, FALSE, nullptr));
    HANDLE m = h.Add(CreateMutexA(nullptr, FALSE, nullptr));
    HANDLE many[MAXIMUM_WAIT_OBJECTS + 1];
    for (auto& x : many)
        x = e;
    struct Case {
        DWORD count;
        const HANDLE* handles;
        BOOL all;
        DWORD error;
    } cases[] = {
        {0, many, FALSE, ERROR_INVALID_PARAMETER},
        {MAXIMUM_WAIT_OBJECTS + 1, many, FALSE, ERROR_INVALID_PARAMETER},
        {2, many, TRUE, ERROR_INVALID_PARAMETER}, // the same object twice
        {1, nullptr, FALSE, ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        SetLastError(0);
        EXPECT_EQ(WaitForMultipleObjects(c.count, c.handles, c.all, 0), WAIT_FAILED) << c.count;
        EXPECT_EQ(GetLastError(), c.error) << c.count;
    }
    EXPECT_EQ(WaitForMultipleObjects(2, many, FALSE, 0), (DWORD)WAIT_TIMEOUT) << "wait-any may repeat one";
    EXPECT_EQ(WaitForSingleObject(reinterpret_cast<HANDLE>(0x7777), 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    EXPECT_FALSE(SetEvent(m));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    EXPECT_FALSE(ReleaseMutex(e));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
}

struct Section {
    CRITICAL_SECTION cs;
    BOOL entered = TRUE;
};

DWORD WINAPI TryEnter(LPVOID p) {
    auto* s = static_cast<Section*>(p);
    s->entered = TryEnterCriticalSection(&s->cs);
    if (s->entered) LeaveCriticalSection(&s->cs);
    return 0;
}

TEST_F(Sync, CriticalSectionIsRecursive) {
    Section s;
    InitializeCriticalSection(&s.cs);
    EnterCriticalSection(&s.cs);
    EXPECT_TRUE(TryEnterCriticalSection(&s.cs));
    EXPECT_EQ(s.cs.RecursionCount, 2);
    EXPECT_EQ(s.cs.OwningThread, GetCurrentThreadId());
    LeaveCriticalSection(&s.cs);
    HANDLE t = StartThread(TryEnter, &s);
    WaitForSingleObject(t, INFINITE);
    CloseHandle(t);
    EXPECT_FALSE(s.entered) << "held once more by this thread";
    LeaveCriticalSection(&s.cs);
    EXPECT_EQ(s.cs.OwningThread, 0u);
    t = StartThread(TryEnter, &s);
    WaitForSingleObject(t, INFINITE);
    CloseHandle(t);
    EXPECT_TRUE(s.entered);
    DeleteCriticalSection(&s.cs);
}

// A waitable object of other platform code: signalled when its flag is up.
class Flag : public platform::Waitable {
public:
    bool IsSignaledFor(DWORD) const override { return up_; }
    void Raise() {
        std::lock_guard g(platform::KernelMutex());
        up_ = true;
        Signaled();
    }

private:
    bool up_ = false;
};

DWORD WINAPI RaiseFlag(LPVOID p) {
    Sleep(50);
    static_cast<Flag*>(p)->Raise();
    return 0;
}

TEST_F(Sync, OtherPlatformObjectsCanBeWaitedOn) {
    auto flag = std::make_shared<Flag>();
    HANDLE h = platform::NewHandle(flag);
    HANDLE t = StartThread(RaiseFlag, flag.get());
    EXPECT_EQ(WaitForSingleObject(h, 1000), WAIT_OBJECT_0);
    EXPECT_EQ(GetTickCount(), 50u);
    WaitForSingleObject(t, INFINITE);
    CloseHandle(t);
    CloseHandle(h);
}

TEST(Interlocked, AnswersAsWindows) {
    volatile LONG v = 5;
    EXPECT_EQ(InterlockedIncrement(&v), 6);
    EXPECT_EQ(InterlockedDecrement(&v), 5);
    EXPECT_EQ(InterlockedExchange(&v, 9), 5);
    EXPECT_EQ(InterlockedExchangeAdd(&v, 2), 9);
    EXPECT_EQ(InterlockedCompareExchange(&v, 1, 7), 11) << "no exchange when the comparand differs";
    EXPECT_EQ(InterlockedCompareExchange(&v, 1, 11), 11);
    EXPECT_EQ(v, 1);
}

} // namespace
