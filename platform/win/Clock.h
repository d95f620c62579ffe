#pragma once
// The platform's clock: GetTickCount, Sleep, the performance counter, the wall clock and every
// timed wait go through one replaceable platform::Clock, so tests can run time-outs of seconds
// without waiting for them.
//
// FakeClock rule: its time stands still while any thread of the process can run. When every
// thread is blocked (in a platform wait, a sleep, a join, a plain mutex or I/O, as the kernel's
// thread states in /proc tell) and some thread waits with a time-out, the clock jumps to the
// earliest pending deadline and wakes the waits that are due. So "a never-signalled event times
// out after 1000 ms" finishes at once in real time, and a wait that another thread satisfies
// before the deadline is never timed out early, however slowly that thread runs. A test can also
// move time itself (Advance) and switch the automatic jump off (SetAutoAdvance(false)). A thread
// that spins without blocking holds the fake time still; after two seconds of real time without
// the process going idle the clock jumps anyway, so such a test cannot hang. Where thread states
// cannot be read, a few milliseconds without any platform wait or signal count as idle.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/win/WinTypes.h"

namespace platform {

// Steady time in microseconds.
using Micros = uint64_t;
constexpr Micros kNoDeadline = UINT64_MAX;

class Clock {
public:
    virtual ~Clock() = default;
    // Steady time since an arbitrary origin; never goes back.
    virtual Micros Now() = 0;
    // The wall clock: UTC in FILETIME units (100 ns since 1601).
    virtual ULONGLONG SystemFileTime() = 0;
    // Blocks the calling thread until done() holds or Now() reaches `deadline`. Called with `lock`
    // on KernelMutex() held; done() is asked under it until it holds (it may take what it found);
    // whoever makes done() true notifies `cv` under that lock.
    virtual void Block(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                       const std::function<bool()>& done, Micros deadline) = 0;
};

class RealClock final : public Clock {
public:
    Micros Now() override;
    ULONGLONG SystemFileTime() override;
    void Block(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
               const std::function<bool()>& done, Micros deadline) override;
};

class FakeClock final : public Clock {
public:
    // Starts with GetTickCount() == startMs and the wall clock at 2024-01-01 00:00:00 UTC.
    explicit FakeClock(ULONGLONG startMs = 0);
    ~FakeClock() override;
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    Micros Now() override;
    ULONGLONG SystemFileTime() override;
    void Block(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
               const std::function<bool()>& done, Micros deadline) override;

    // Moves time on and wakes every wait that is then due.
    void Advance(DWORD ms);
    void AdvanceMicros(Micros us);
    // The wall clock reads `utc` now and moves on with the fake time.
    void SetSystemTime(const FILETIME& utc);
    // Off: time moves only through Advance.
    void SetAutoAdvance(bool on);
    // Threads blocked in a timed wait or sleep on this clock.
    size_t TimedWaiters();

private:
    struct State;
    std::unique_ptr<State> state_;
    void Keeper();
};

// The clock in use (the real one unless a test replaced it).
std::shared_ptr<Clock> GetClock();
// Installs a clock (null: the real clock) and answers the one it replaces. Replace it only while
// no thread waits on it.
std::shared_ptr<Clock> SetClock(std::shared_ptr<Clock> clock);

// Installs a FakeClock for the life of the object and restores the previous clock afterwards.
// Only over the real clock: two fake clocks would each jump to their own earliest deadline while
// the process is idle, so a wait begun on one could end before a shorter wait on the other, and a
// thread would see a time-out the program's own order of events never gives. Nesting one over
// another throws std::logic_error.
class ScopedFakeClock {
public:
    explicit ScopedFakeClock(ULONGLONG startMs = 0);
    ~ScopedFakeClock();
    ScopedFakeClock(const ScopedFakeClock&) = delete;
    ScopedFakeClock& operator=(const ScopedFakeClock&) = delete;
    FakeClock* operator->() const { return clock_.get(); }
    FakeClock& operator*() const { return *clock_; }

private:
    std::shared_ptr<FakeClock> clock_;
    std::shared_ptr<Clock> previous_;
};

// The one lock under which every waitable object, thread message queue and the fake clock's
// waits live (so a wait for several objects sees them in one consistent state).
std::mutex& KernelMutex();
// Deadline of a wait of `ms` milliseconds from now on `clock` (INFINITE: none).
Micros DeadlineAfter(Clock& clock, DWORD ms);

} // namespace platform

DWORD GetTickCount();
ULONGLONG GetTickCount64();
void Sleep(DWORD ms);
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
