#pragma once
// The IDE's view of whether the target runs: from the component's run-starting event until its
// run-stopped event. Components ask it before they change what a running target must not see.
#include <atomic>

#include "host/ComponentHost.h"
#include "host/ServiceFace.h"
#include "platform/ide/Services.h"

namespace host {

// The events the target sends when a run or step starts and when it has ended.
inline constexpr GUID kRunStartingEvent = platform::GuidOf("{2289D0FA-1242-11D5-9690-00B0D0167C2F}");
inline constexpr GUID kRunStoppedEvent = platform::GuidOf("{2289D0F9-1242-11D5-9690-00B0D0167C2F}");
// The registers changed: the target sends it after a reset or a stop, the IDE when its register
// window changed one (the target then writes that register).
inline constexpr GUID kRegistersChangedEvent = platform::GuidOf("{2289D0FD-1242-11D5-9690-00B0D0167C2F}");

class RunStateService : public IZRunStateService {
public:
    // Watches the host's events from now on.
    explicit RunStateService(ComponentHost& host);
    virtual ~RunStateService() = default;
    RunStateService(const RunStateService&) = delete;
    RunStateService& operator=(const RunStateService&) = delete;

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ZOR_SERVICE_LIFETIME
    // S_OK while the target runs, E_FAIL while it is stopped.
    HRESULT IsTargetRunning() override;

    bool Running() const { return m_running; }
    // The reason the last run-stopped event carried (a RunStopReason).
    DWORD LastStopReason() const { return m_stopReason; }

private:
    std::atomic<bool> m_running{false};
    std::atomic<DWORD> m_stopReason{0};
};

} // namespace host
