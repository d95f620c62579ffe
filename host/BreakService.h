#pragma once
// The stand-in IDE's breakpoint list and its break service: each request is answered by calling
// the connected target's IZTPCBreakClient face (at once, or after the answer when asked to), and
// the list outlives the target's connection and the program's run. Written down in
// docs/host-services.md.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "host/ComponentHost.h"
#include "host/ServiceFace.h"
#include "platform/ide/HostServices.h"
#include "platform/ide/Services.h"
#include "platform/ide/Target.h"

namespace host {

// One breakpoint of the IDE's list. Its cookie is the IDE's: the target's cookie when the target
// first took it (another number when the list holds that one already), kept while the breakpoint
// exists, across a reconnection that gives the target other cookies.
struct IdeBreakpoint {
    DWORD address;
    GUID owner;
    std::string name;
    LONG cookie;  // the IDE's cookie; -1 until a target first took the breakpoint
    bool enabled;
    LONG targetCookie = -1; // the connected target's cookie; -1 while no target holds it
};

class BreakService : public IZBreakService {
public:
    explicit BreakService(ComponentHost& host) : m_host(host) {}
    virtual ~BreakService() = default;
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ZOR_SERVICE_LIFETIME

    // IZBreakService: requests of the target, answered by calling it back.
    HRESULT AddBreakpoint(DWORD address, DWORD owner1, DWORD owner2, DWORD owner3, DWORD owner4, BSTR name,
                          LONG* cookie) override;
    HRESULT RemoveBreakpoint(LONG cookie) override;
    HRESULT EnableBreakpoint(LONG cookie, LONG state) override;

    // The IDE's own requests (the console's break commands), by the IDE's cookies. A breakpoint the
    // target holds at the address already is the answer to a set: its cookie, the target not asked.
    // One that the list keeps without the target is changed in the list alone; a cookie the list
    // does not have is refused (E_INVALIDARG) without asking the target, whose cookies differ.
    HRESULT SetBreakpoint(DWORD address, LONG* cookie);
    HRESULT Remove(LONG cookie);
    HRESULT Enable(LONG cookie, bool enable);
    // The breakpoint of the list that the target holds at the address, or null.
    const IdeBreakpoint* Standing(DWORD address) const;

    // A target was initialised: every breakpoint of the list is given to it again (with its
    // enabled state); those it refuses stay in the list without a cookie. Answers how many it took.
    int Reinstate();
    // The target has gone: the list keeps its breakpoints without cookies.
    void Forget();
    // The list in a file, one breakpoint a line, written whole or not at all; a missing file is an
    // empty list. A line that is no breakpoint sets nothing and is named in a problem; it is kept as
    // it stands and written back after the list, so that no line the user saved is lost. false (with
    // a problem) when the file is there but cannot be read whole or is no plain file, so that it is
    // not written over.
    bool Save(const std::string& path, std::string* problem = nullptr) const;
    bool Load(const std::string& path, std::vector<std::string>* problems = nullptr);
    // The lines of the file read last that are no breakpoint, as they stand.
    const std::vector<std::string>& Unreadable() const { return m_unreadable; }

    // Call-backs after the answer: requests are queued until RunPending.
    void SetDeferred(bool deferred) { m_deferred = deferred; }
    int RunPending();

    const std::vector<IdeBreakpoint>& List() const { return m_list; }
    void Clear() { m_list.clear(); }

private:
    using Action = std::function<HRESULT(IZTPCBreakClient*)>;
    IZTPCBreakClient* Client() const;
    HRESULT Call(const Action& action);
    // The target's request and the IDE's: the new breakpoint keeps the IDE's cookie `keep` (-1: a
    // new one); `given` takes the target's cookie, `cookie` the IDE's.
    HRESULT AddNow(IZTPCBreakClient* client, DWORD address, const GUID& owner, const std::string& name, LONG keep,
                   LONG* given, LONG* cookie);
    // By the target's cookies (-1: every breakpoint).
    HRESULT RemoveNow(IZTPCBreakClient* client, LONG targetCookie);
    HRESULT EnableNow(IZTPCBreakClient* client, LONG targetCookie, bool enable);
    // The IDE's cookie for a breakpoint the target gave `given`: that number when the list has it free.
    LONG NewCookie(LONG given) const;
    // Whether a breakpoint of the list has the target's cookie.
    bool TargetHoldsAny() const;

    ComponentHost& m_host;
    std::vector<IdeBreakpoint> m_list;
    const std::vector<IdeBreakpoint>* m_reinstating = nullptr; // the breakpoints a reinstatement gives again
    std::vector<std::string> m_unreadable;
    bool m_deferred = false;
    std::vector<Action> m_pending;
};

// The IDE's breakpoint list as the component's breakpoint listing writes to it: each line handed to
// OutputLine is kept, from whichever thread it comes, until the window takes the lines; the
// other slots answer as the scripted list does.
class IdeBreakpointList : public IZBreakpointList {
public:
    explicit IdeBreakpointList(IZBreakpointList& scripted) : m_scripted(scripted) {}
    virtual ~IdeBreakpointList() = default;
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ZOR_SERVICE_LIFETIME
    HRESULT Slot3() override { return m_scripted.Slot3(); }
    HRESULT Slot4() override { return m_scripted.Slot4(); }
    HRESULT Slot5() override { return m_scripted.Slot5(); }
    HRESULT Slot6() override { return m_scripted.Slot6(); }
    HRESULT Slot7() override { return m_scripted.Slot7(); }
    HRESULT OutputLine(BSTR line) override;
    HRESULT Slot9(VARIANT_BOOL* flag) override { return m_scripted.Slot9(flag); }

    // The lines written since the last call, in order.
    std::vector<std::string> TakeLines();

private:
    IZBreakpointList& m_scripted;
    std::mutex m_lock;
    std::vector<std::string> m_lines;
};

// The register service as far as the Set Break page asks it: the flag word of a register number
// (0 for a number it was not told about).
class RegisterService : public IZRegisterService {
public:
    virtual ~RegisterService() = default;
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ZOR_SERVICE_LIFETIME
    HRESULT GetRegisterFlags(LONG number, DWORD* flags) override;

    std::vector<std::pair<LONG, DWORD>> registerFlags;
    std::vector<LONG> asked;
};

} // namespace host
