/*
 * Takes and releases the memory server's lock for a scope object, and keeps process-wide atomic
 * counts of the scopes that hold it or wait for it.
 */
#include "target/core/MemoryLockScope.h"

#include <atomic>

#include "target/base/TargetAccess.h"
#include "target/core/EmulatorMemory.h"
#include "frame/Target.h"

namespace {
std::atomic<int> g_heldScopes{0};
std::atomic<int> g_waitingScopes{0};
}

void MemoryLockScope::Hold(int flag) {
    if (flag) {
        if (m_held) return;
        m_memory = dynamic_cast<CEmulatorMemoryBase*>(TheTargetMemory());
        if (!m_memory) return;
        // Counted before the call that may block, so other threads can see the wait.
        ++g_waitingScopes;
        m_memory->LockAccess(true);
        --g_waitingScopes;
        m_held = 1;
        ++g_heldScopes;
        return;
    }
    if (!m_held) return;
    m_memory->LockAccess(false);
    m_held = 0;
    --g_heldScopes; // counted up when this scope took the lock
}

int HeldMemoryLockCount() {
    return g_heldScopes;
}

int WaitingMemoryLockCount() {
    return g_waitingScopes;
}
