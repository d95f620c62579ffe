#include "platform/win/Clock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/win/ThreadState.h"

namespace platform {
namespace {

constexpr ULONGLONG kUnixEpochFileTime = 116444736000000000ull;
// 2024-01-01 00:00:00 UTC.
constexpr ULONGLONG kFakeWallStart = kUnixEpochFileTime + 1704067200ull * 10000000ull;

struct ClockSlot {
    std::mutex lock;
    std::shared_ptr<Clock> current;
    std::shared_ptr<Clock> real = std::make_shared<RealClock>();
};
ClockSlot& Slot() {
    static ClockSlot* slot = new ClockSlot; // outlives static destructors of other modules
    return *slot;
}

enum class Idle { Yes, No, Unknown };

// The scheduler state letter ('R' running, 'S' sleeping, ...) in a thread's /proc stat text; 0 if
// none.
char StateLetterIn(int fd) {
    char buf[512];
    ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
    if (n <= 0) return 0;
    buf[n] = 0;
    // "tid (name) S ...": the name may hold blanks and parentheses.
    char* end = nullptr;
    for (char* p = buf; *p; ++p)
        if (*p == ')') end = p;
    return end && end[1] == ' ' ? end[2] : 0;
}

// Thread states can be trusted when the calling (running) thread reads as running.
bool ThreadStatesWork(long self) {
    static const bool works = [self] {
        char path[64];
        std::snprintf(path, sizeof path, "/proc/self/task/%ld/stat", self);
        const int fd = open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        const bool running = StateLetterIn(fd) == 'R';
        close(fd);
        return running;
    }();
    return works;
}

// Whether every thread of the process but the keeper sleeps in the kernel. The keeper asks this
// thousands of times a second while a test waits, so what it opens stays open between looks: the
// thread list and each thread's stat file are read again from their start (each read answers the
// state of that moment). A stat file that no longer answers (its thread ended; a new thread may
// have its number) is opened again by its number. Nothing is allocated on the way: under the
// sanitizers an allocation at every look cost more than the look itself.
class ThreadWatch {
  public:
    explicit ThreadWatch(long self) : self_(self) {}
    ~ThreadWatch() {
        Forget();
        if (tasks_ >= 0) close(tasks_);
    }
    ThreadWatch(const ThreadWatch&) = delete;
    ThreadWatch& operator=(const ThreadWatch&) = delete;

    Idle ProcessIdle() {
        if (!ThreadStatesWork(self_)) return Idle::Unknown;
        if (tasks_ < 0) tasks_ = open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (tasks_ < 0 || lseek(tasks_, 0, SEEK_SET) != 0) return Idle::Unknown;
        ++round_;
        Idle result = Idle::Yes;
        alignas(dirent64) char buf[4096];
        ssize_t got = 0;
        while (result == Idle::Yes && (got = getdents64(tasks_, buf, sizeof buf)) > 0) {
            for (ssize_t at = 0; at < got;) {
                const auto* entry = reinterpret_cast<const dirent64*>(buf + at);
                at += entry->d_reclen;
                char* end = nullptr;
                long tid = std::strtol(entry->d_name, &end, 10);
                if (end == entry->d_name || *end || tid == self_) continue;
                char state = StateOf(tid);
                if (state == 'R' || state == 'D' || state == 'W') {
                    result = Idle::No;
                    break;
                }
            }
        }
        if (got < 0) result = Idle::Unknown;
        // Threads not met in a whole listing have ended: their files are closed.
        if (result == Idle::Yes) {
            std::erase_if(threads_, [&](const Thread& t) {
                if (t.round == round_) return false;
                close(t.fd);
                return true;
            });
        }
        return result;
    }

  private:
    static constexpr size_t kMostKept = 256;

    void Forget() {
        for (auto& t : threads_)
            close(t.fd);
        threads_.clear();
    }

    struct Thread {
        long tid;
        int fd;
        unsigned round;
    };

    char StateOf(long tid) {
        auto it = std::find_if(threads_.begin(), threads_.end(), [&](const Thread& t) { return t.tid == tid; });
        if (it != threads_.end()) {
            it->round = round_;
            if (char state = StateLetterIn(it->fd)) return state;
            close(it->fd);
            threads_.erase(it);
        }
        char path[32];
        std::snprintf(path, sizeof path, "%ld/stat", tid);
        const int fd = openat(tasks_, path, O_RDONLY | O_CLOEXEC);
        if (fd < 0) return 0; // the thread has just ended
        // Ended threads are only forgotten after a whole listing, which a process that never goes
        // idle does not give: their files are not let pile up meanwhile.
        if (threads_.size() >= kMostKept) Forget();
        const char state = StateLetterIn(fd);
        threads_.push_back({tid, fd, round_});
        return state;
    }

    const long self_;
    int tasks_ = -1;
    unsigned round_ = 0;
    std::vector<Thread> threads_;
};

std::atomic<uint64_t> activity{0};

} // namespace

void NoteActivity() {
    activity.fetch_add(1, std::memory_order_relaxed);
}
uint64_t Activity() {
    return activity.load(std::memory_order_relaxed);
}

std::mutex& KernelMutex() {
    static std::mutex* m = new std::mutex; // outlives static destructors of other modules
    return *m;
}

Micros DeadlineAfter(Clock& clock, DWORD ms) {
    return ms == INFINITE ? kNoDeadline : clock.Now() + static_cast<Micros>(ms) * 1000;
}

// ---- RealClock

Micros RealClock::Now() {
    return static_cast<Micros>(std::chrono::duration_cast<std::chrono::microseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

ULONGLONG RealClock::SystemFileTime() {
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    return kUnixEpochFileTime + static_cast<ULONGLONG>(ns.count() / 100);
}

void RealClock::Block(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                      const std::function<bool()>& done, Micros deadline) {
    while (!done()) {
        if (deadline == kNoDeadline) {
            cv.wait(lock);
            continue;
        }
        Micros now = Now();
        if (now >= deadline) return;
        cv.wait_for(lock, std::chrono::microseconds(deadline - now));
    }
}

// ---- FakeClock

struct FakeClock::State {
    std::atomic<Micros> now{0};
    std::atomic<int64_t> wallOffset{0}; // wall clock = wallOffset + now * 10
    // Guarded by KernelMutex().
    std::multiset<std::pair<Micros, std::condition_variable*>> waits;
    bool autoAdvance = true;
    bool stop = false;
    std::condition_variable keeperCv;
    std::thread keeper;

    // KernelMutex() held.
    void AdvanceTo(Micros t) {
        if (t > now.load()) now.store(t);
        Micros n = now.load();
        for (auto& w : waits) {
            if (w.first > n) break;
            w.second->notify_all();
        }
        NoteActivity();
    }
};

FakeClock::FakeClock(ULONGLONG startMs) : state_(std::make_unique<State>()) {
    state_->now.store(startMs * 1000);
    state_->wallOffset.store(static_cast<int64_t>(kFakeWallStart) - static_cast<int64_t>(startMs * 10000));
    state_->keeper = std::thread([this] { Keeper(); });
}

FakeClock::~FakeClock() {
    {
        std::lock_guard g(KernelMutex());
        state_->stop = true;
        state_->keeperCv.notify_all();
    }
    state_->keeper.join();
}

Micros FakeClock::Now() {
    return state_->now.load();
}

ULONGLONG FakeClock::SystemFileTime() {
    return static_cast<ULONGLONG>(state_->wallOffset.load() + static_cast<int64_t>(state_->now.load() * 10));
}

void FakeClock::Block(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                      const std::function<bool()>& done, Micros deadline) {
    if (deadline == kNoDeadline) {
        while (!done())
            cv.wait(lock);
        return;
    }
    auto it = state_->waits.emplace(deadline, &cv);
    NoteActivity();
    state_->keeperCv.notify_all();
    while (!done() && state_->now.load() < deadline)
        cv.wait(lock);
    state_->waits.erase(it);
    NoteActivity();
}

void FakeClock::Advance(DWORD ms) {
    AdvanceMicros(static_cast<Micros>(ms) * 1000);
}

void FakeClock::AdvanceMicros(Micros us) {
    std::lock_guard g(KernelMutex());
    state_->AdvanceTo(state_->now.load() + us);
}

void FakeClock::SetSystemTime(const FILETIME& utc) {
    ULONGLONG ft = (static_cast<ULONGLONG>(utc.dwHighDateTime) << 32) | utc.dwLowDateTime;
    state_->wallOffset.store(static_cast<int64_t>(ft) - static_cast<int64_t>(state_->now.load() * 10));
}

void FakeClock::SetAutoAdvance(bool on) {
    std::lock_guard g(KernelMutex());
    state_->autoAdvance = on;
    state_->keeperCv.notify_all();
}

size_t FakeClock::TimedWaiters() {
    std::lock_guard g(KernelMutex());
    return state_->waits.size();
}

// Jumps the fake time to the earliest deadline whenever the process has gone idle.
void FakeClock::Keeper() {
    using namespace std::chrono;
    const long self = static_cast<long>(syscall(SYS_gettid));
    State& s = *state_;
    std::unique_lock lock(KernelMutex());
    int quiet = 0;
    auto pause = microseconds(100);
    auto busySince = steady_clock::now();
    ThreadWatch threads(self);
    while (!s.stop) {
        if (!s.autoAdvance || s.waits.empty()) {
            s.keeperCv.wait(lock);
            quiet = 0;
            busySince = steady_clock::now();
            continue;
        }
        uint64_t seen = Activity();
        lock.unlock();
        std::this_thread::sleep_for(pause);
        Idle idle = threads.ProcessIdle();
        lock.lock();
        if (s.stop || !s.autoAdvance || s.waits.empty()) continue;
        bool still = Activity() == seen;
        bool ready = false;
        if (!still) {
            quiet = 0;
        } else if (idle == Idle::Yes) {
            ready = ++quiet >= 2;
        } else if (idle == Idle::Unknown) {
            ready = ++quiet >= 40; // no thread states to read: a few ms without platform activity
        } else {
            quiet = 0;
        }
        pause = quiet ? microseconds(100) : std::min(pause * 2, duration_cast<microseconds>(milliseconds(2)));
        if (!ready && steady_clock::now() - busySince > seconds(2)) ready = true;
        if (ready) {
            s.AdvanceTo(s.waits.begin()->first);
            quiet = 0;
            busySince = steady_clock::now();
        }
    }
}

// ---- the clock in use

std::shared_ptr<Clock> GetClock() {
    auto& slot = Slot();
    std::lock_guard g(slot.lock);
    return slot.current ? slot.current : slot.real;
}

std::shared_ptr<Clock> SetClock(std::shared_ptr<Clock> clock) {
    auto& slot = Slot();
    std::lock_guard g(slot.lock);
    auto previous = slot.current ? slot.current : slot.real;
    slot.current = clock == slot.real ? nullptr : std::move(clock);
    return previous;
}

namespace {
std::shared_ptr<FakeClock> NewOuterFakeClock(ULONGLONG startMs) {
    if (dynamic_cast<FakeClock*>(GetClock().get()))
        throw std::logic_error("a fake clock is already in use: run the test on that one");
    return std::make_shared<FakeClock>(startMs);
}
} // namespace

ScopedFakeClock::ScopedFakeClock(ULONGLONG startMs)
    : clock_(NewOuterFakeClock(startMs)), previous_(SetClock(clock_)) {}

ScopedFakeClock::~ScopedFakeClock() {
    SetClock(previous_);
}

} // namespace platform

DWORD GetTickCount() {
    return static_cast<DWORD>(platform::GetClock()->Now() / 1000);
}

ULONGLONG GetTickCount64() {
    return platform::GetClock()->Now() / 1000;
}

void Sleep(DWORD ms) {
    if (ms == 0) {
        std::this_thread::yield();
        return;
    }
    auto clock = platform::GetClock();
    auto& self = platform::CurrentThread();
    std::unique_lock lock(platform::KernelMutex());
    clock->Block(
        lock, self.cv, [] { return false; }, platform::DeadlineAfter(*clock, ms));
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
    if (!count) return FALSE;
    count->QuadPart = static_cast<LONGLONG>(platform::GetClock()->Now());
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (!frequency) return FALSE;
    frequency->QuadPart = 1000000;
    return TRUE;
}
