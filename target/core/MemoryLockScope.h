#pragma once
// The run worker's hold on the memory server's lock: taken around each command and response fetch,
// released while the worker sleeps, so that the IDE's memory requests interleave with the poll.
class CEmulatorMemoryBase;

class MemoryLockScope {
public:
    MemoryLockScope() = default;
    ~MemoryLockScope() { Hold(0); }
    MemoryLockScope(const MemoryLockScope&) = delete;
    MemoryLockScope& operator=(const MemoryLockScope&) = delete;

    // 1 takes the lock of the target's memory server unless already held; 0 releases it.
    void Hold(int flag);

private:
    CEmulatorMemoryBase* m_memory = nullptr;
    int m_held = 0;
};

// The number of scopes holding the lock now.
int HeldMemoryLockCount();
// The number of scopes taking the lock now: those that wait while another thread holds it.
int WaitingMemoryLockCount();
