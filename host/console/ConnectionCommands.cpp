// The component and its target: the load of the deliverable, the simulated board, connect, disconnect,
// and the end of the session.
#include "host/Console.h"

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "host/ConsoleInput.h"
#include "host/HostText.h"
#include "host/console/ConsoleShared.h"
#include "platform/ide/Target.h"
#include "platform/win/Thread.h"

namespace host {

bool Console::Load(const std::string& name) {
    std::string path = InstalledPath(name);
    std::string error;
    m_library = ComponentLibrary::Load(path, error);
    if (!m_library) {
        m_out << error << "\n";
        return false;
    }
    Report("LibraryRegister", m_library->LibraryRegister(&m_ide.registrar));
    for (const TargetRegistration& t : m_ide.registrar.targets)
        m_out << "  target " << t.library << " (" << t.family << "), " << t.ids.size() << " ids\n";
    for (const ComponentRegistration& c : m_ide.registrar.components)
        m_out << "  component " << c.name << " " << GuidText(c.clsid) << "\n";
    HRESULT hr = m_library->Connect(m_ide.host);
    Report("Connect", hr);
    if (SUCCEEDED(hr))
        for (const auto& [addIn, result] : m_library->ConnectAddIns(m_ide.host, m_ide.registrar.components))
            Report("Connect " + addIn, result);
    return SUCCEEDED(hr);
}

Outcome Console::Board(const Args& args) {
    if (!m_boardMaker) {
        m_out << "board: this host has no simulated emulator\n";
        return Outcome::Failed;
    }
    if (m_targetConnected) {
        m_out << "board: disconnect first\n";
        return Outcome::Failed;
    }
    if (const std::string error = m_boardMaker(args[0], args[1]); !error.empty()) {
        m_out << "board: " << error << "\n";
        return Outcome::Failed;
    }
    m_out << "board: " << args[1] << " of " << args[0] << "\n";
    return Outcome::Done;
}

Outcome Console::Connect(const Args& args) {
    IZTarget* target = Target();
    if (!target) {
        m_out << "connect: no target component\n";
        return Outcome::Failed;
    }
    // A second Initialize would open the sheet again, and cancelling it would break the working
    // connection: the connection stays as it is.
    if (m_targetConnected) {
        m_out << "connect: a target is already connected (disconnect first)\n";
        return Outcome::Failed;
    }
    std::string name = args.empty() ? "" : args[0];
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
    const std::vector<TargetRegistration>& targets = m_ide.registrar.targets;
    if (name.empty() && !targets.empty()) name = targets.front().library;
    // A name no library registered is said before the target opens any sheet for it.
    const auto known = std::find_if(targets.begin(), targets.end(),
                                    [&](const TargetRegistration& t) { return Lower(t.library) == Lower(name); });
    if (known == targets.end()) {
        std::string offered;
        for (const TargetRegistration& t : targets) offered += (offered.empty() ? "" : ", ") + t.library;
        m_out << "connect: no target " << name << " ("
              << (offered.empty() ? "no target library is registered" : "the targets: " + offered) << ")\n";
        return Outcome::Failed;
    }
    name = known->library;
    m_dialogCancelled = false;
    m_dialogUnanswered = false;
    const size_t boxes = m_tracker ? m_tracker->Boxes() : 0;
    const size_t outputBefore = m_ide.host.Output().size();
    BSTR b = platform::AnsiToBstr(name.c_str());
    HRESULT hr = target->Initialize(b);
    SysFreeString(b);
    // The target's bare failure has a cause the console knows: a dialog of the connection was
    // cancelled, or the target said why in a box.
    if (hr == E_FAIL && (m_dialogCancelled || m_dialogFailed)) {
        m_out << "connect: cancelled (" << name << " is not connected)\n";
        return Outcome::Failed;
    }
    // A box is the cause only where the target said nothing on its output: a device's notice at the
    // end of its session comes after the cause it said there (a board of another device).
    const bool said = m_ide.host.Output().size() > outputBefore;
    if (hr == E_FAIL && m_tracker && m_tracker->Boxes() > boxes && !said) {
        m_out << "connect: " << m_tracker->LastBoxText() << " (" << name << " is not connected)\n";
        return Outcome::Failed;
    }
    // A target that said on its output why the connection failed (a board of another device) failed
    // for that reason, not for a dialog the input had no line for: its lines come before the result.
    if (hr == E_FAIL && m_dialogUnanswered && !said) {
        m_out << "connect: cancelled: the input had no line left for the open dialog (" << name
              << " is not connected)\n";
        return Outcome::Failed;
    }
    Report("Initialize " + name, hr);
    if (FAILED(hr)) return Outcome::Failed;
    m_targetConnected = true;
    m_targetExited = false;
    // The IDE's register window: the run control keeps it current.
    m_registers.fill(0);
    target->SetRegisterBuffer(LONG(m_registers.size()), m_registers.data());
    // The target takes back what its session kept (break conditions, events), as the IDE has it load
    // the session after a connection. A session it could not read whole is said (the target names
    // each value it could not read); the connection stands.
    if (const HRESULT loaded = m_ide.targetSession.Load(); FAILED(loaded)) {
        Report("LoadSession", loaded);
        m_sessionLoadFailed = true;
    }
    ReinstateBreakpoints();
    return Outcome::Done;
}

Outcome Console::Disconnect(const Args&) {
    IZTarget* target = Target();
    if (!target || !m_targetConnected) {
        m_out << "disconnect: no target is connected\n";
        return Outcome::Failed;
    }
    if (const HRESULT saved = m_ide.targetSession.Save(); FAILED(saved)) Report("SaveSession", saved);
    HRESULT hr = target->Exit();
    Report("Exit", hr);
    m_targetConnected = false;
    m_targetExited = true;
    m_runPending = false;
    m_stopShown = false;
    m_ide.breaks.Forget();
    return FAILED(hr) ? Outcome::Failed : Outcome::Done;
}

Outcome Console::Quit(const Args&) {
    EndSession();
    return Outcome::End;
}

void Console::EndSession() {
    if (m_ended) return;
    m_ended = true;
    // The communications channel's pumps are threads of Wirelane.dll: they end with it.
    m_channelRoad.reset();
    if (m_targetConnected) {
        // The target keeps its session (break conditions, events) for the next run, as the IDE asks
        // it before a session ends; a save it refuses is said.
        if (const HRESULT saved = m_ide.targetSession.Save(); FAILED(saved)) Report("SaveSession", saved);
        if (IZTarget* target = Target()) Report("Exit", target->Exit());
        m_targetConnected = false;
        m_ide.breaks.Forget();
    }
    if (m_library && m_library->Component()) {
        const HRESULT hr = m_library->Disconnect(m_ide.host);
        Report("Disconnect", hr);
        m_endFailed = FAILED(hr);
    }
    // The component's threads (the Connecting dialog's worker among them) run its library's code:
    // they end before the library can be unloaded.
    if (m_library && !platform::JoinAllThreads(kThreadEndLimitMs)) {
        m_out << "the component's threads did not end: its library stays loaded\n";
        m_keepLoaded = true;
    }
}

IZTarget* Console::Target() {
    void* p = nullptr;
    if (!m_library || m_library->QueryInterface(IID_IZTarget, &p) != S_OK) return nullptr;
    return static_cast<IZTarget*>(p);
}

} // namespace host
