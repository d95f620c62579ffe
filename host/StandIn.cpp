#include "host/StandIn.h"

#include <dlfcn.h>

#include <filesystem>

#include "platform/win/Module.h"

namespace host {

// The members are complete before this body runs, so the addresses handed to the host point at
// finished objects. They point into this very object, so it must stay where it is while the host
// uses them.
StandIn::StandIn() {
    workspace.hostDirectory = "C:\\ZOR\\";
    workspace.tempDirectory = "C:\\WINDOWS\\TEMP\\";
    for (const OfferedService& s : Services())
        host.AddService(s.iid, s.face);
    scripted.Install(host);
    // The breakpoint list that keeps the lines of the breakpoint listing, over the scripted one.
    host.AddService(IID_IZBreakpointList, static_cast<IZBreakpointList*>(&breakpointList));
}

// The table is built anew on each call. The data manager stands in two rows, one per interface:
// the cast picks which base is handed out as IUnknown, and a class with two IUnknown bases would
// not convert without it.
std::vector<OfferedService> StandIn::Services() {
    return {
        {"IZErrorTextService", IID_IZErrorTextService, &errors},
        {"IZDebuggerService", IID_IZDebuggerService, &debugger},
        {"IZExpressionService", IID_IZExpressionService, static_cast<IZExpressionService*>(&expressions)},
        {"IZSymbolService", IID_IZSymbolService, &symbols},
        {"IZAddressNameService", IID_IZAddressNameService, &addressNames},
        {"IZProjectService", IID_IZProjectService, &project},
        {"IZSessionService", IID_IZSessionService, &session},
        {"IZDataManager", IID_IZDataManager, static_cast<IZDataManager*>(&data)},
        {"IZDataManager2", IID_IZDataManager2, static_cast<IZDataManager2*>(&data)},
        {"IZSessionDataService", IID_IZSessionDataService, &sessionData},
        {"IZLabelService", IID_IZLabelService, &labels},
        {"IZCommandRecorder", IID_IZCommandRecorder, &recorder},
        {"IZBreakService", IID_IZBreakService, &breaks},
        {"IZRegisterService", IID_IZRegisterService, &registers},
        {"IZCommandService", IID_IZCommandService, &commands},
        {"IZColumnService", IID_IZColumnService, static_cast<IZColumnService*>(&columns)},
        {"IZDisasmColumnService", IID_IZDisasmColumnService, static_cast<IZDisasmColumnService*>(&disasmColumns)},
        {"IZMarginColumnService", IID_IZMarginColumnService, static_cast<IZMarginColumnFace*>(&marginColumns)},
        {"IZMemoryService", IID_IZMemoryService, static_cast<IZMemoryService*>(&memory)},
        {"IZDisassemblerService", IID_IZDisassemblerService, &disassembler},
        {"IZRunStateService", IID_IZRunStateService, &runState},
    };
}

// The name is a string literal, so it stays valid after the temporary table is gone.
const char* StandIn::ServiceName(REFIID riid) {
    for (const OfferedService& s : Services())
        if (s.iid == riid) return s.name;
    return nullptr;
}

std::unique_ptr<ComponentLibrary> ComponentLibrary::Load(const std::string& path, std::string& error) {
    // RTLD_NOW makes an unresolved function fail here and not at its first call. RTLD_LOCAL keeps
    // this library's exports, whose names are the same in each deliverable, from resolving symbols
    // of libraries loaded later.
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | platform::KeepMappedFlag());
    if (!h) {
        // dlerror clears its message when read, so it is called once and the result kept.
        const char* why = dlerror();
        error = "cannot load " + path + ": " + (why ? why : "unknown error");
        return nullptr;
    }
    // The constructor is private, which rules out make_unique.
    std::unique_ptr<ComponentLibrary> lib(new ComponentLibrary);
    // The handle is stored before the exports are checked, so that the early return below closes
    // the library through the destructor.
    lib->m_handle = h;
    lib->m_register = reinterpret_cast<HRESULT (*)(IZRegistrar*)>(dlsym(h, "LibraryRegister"));
    lib->m_query = reinterpret_cast<HRESULT (*)(REFIID, void**)>(dlsym(h, "QueryInterface"));
    if (!lib->m_register || !lib->m_query) {
        error = path + " does not export LibraryRegister and QueryInterface";
        return nullptr;
    }
    return lib;
}

// Closes the handle and nothing more. Disconnect has to be called before this if anything is
// connected.
ComponentLibrary::~ComponentLibrary() {
    if (m_handle) dlclose(m_handle);
}

HRESULT ComponentLibrary::LibraryRegister(IZRegistrar* registrar) {
    return m_register(registrar);
}

HRESULT ComponentLibrary::QueryInterface(REFIID riid, void** ppv) {
    return m_query(riid, ppv);
}

HRESULT ComponentLibrary::Connect(ComponentHost& host) {
    void* p = nullptr;
    HRESULT hr = QueryInterface(IID_IZComponent, &p);
    // A failure code goes back unchanged; a success without a usable component, such as S_FALSE or
    // a null pointer, becomes E_NOINTERFACE.
    if (hr != S_OK || !p) return FAILED(hr) ? hr : E_NOINTERFACE;
    auto* component = static_cast<IZComponent*>(p);
    hr = component->Connect(&host, VARIANT_TRUE);
    if (FAILED(hr)) return hr;
    // Kept only after the component accepted the connection, so Disconnect never reaches one that
    // refused it.
    m_component = component;
    host.AddComponent(component);
    return hr;
}

// Needs Connect to have run first, since the main component is recognised by comparing with
// m_component. A class that gives no object, or gives the main component, leaves no entry in the
// results; a refused connection leaves its code there but is not kept for Disconnect.
std::vector<std::pair<std::string, HRESULT>> ComponentLibrary::ConnectAddIns(
    ComponentHost& host, const std::vector<ComponentRegistration>& registered) {
    std::vector<std::pair<std::string, HRESULT>> results;
    for (const ComponentRegistration& c : registered) {
        void* p = nullptr;
        if (QueryInterface(c.clsid, &p) != S_OK || !p) continue;
        auto* component = static_cast<IZComponent*>(p);
        if (component == m_component) continue;
        HRESULT hr = component->Connect(&host, VARIANT_TRUE);
        results.emplace_back(c.name, hr);
        if (FAILED(hr)) continue;
        m_addIns.push_back(component);
        host.AddComponent(component);
    }
    return results;
}

// Add-ins go in the reverse of their connecting order, then the main component. Each one leaves
// the host before its own Disconnect runs. The add-ins' results are dropped and the main
// component's is returned; a second call finds nothing and answers S_FALSE.
HRESULT ComponentLibrary::Disconnect(ComponentHost& host) {
    for (auto it = m_addIns.rbegin(); it != m_addIns.rend(); ++it) {
        host.RemoveComponent(*it);
        (*it)->Disconnect(VARIANT_TRUE);
    }
    m_addIns.clear();
    if (!m_component) return S_FALSE;
    host.RemoveComponent(m_component);
    HRESULT hr = m_component->Disconnect(VARIANT_TRUE);
    m_component = nullptr;
    return hr;
}

namespace {
std::string& ProgramFolderGiven() {
    // A local static is built at first use, so the folder can be set at any point of the program's
    // start.
    static std::string folder;
    return folder;
}
} // namespace

void SetProgramFolder(const std::string& folder) {
    // An empty folder stays empty, which sends ProgramFolder back to the running program's path;
    // "/opt/x" becomes "/opt/x/".
    ProgramFolderGiven() = folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

std::string ProgramFolder() {
    if (!ProgramFolderGiven().empty()) return ProgramFolderGiven();
    std::error_code error;
    const std::string path = std::filesystem::read_symlink("/proc/self/exe", error).string();
    if (error || path.empty()) return "./";
    // Cuts after the last slash and keeps it: "/opt/x/prog" gives "/opt/x/".
    return path.substr(0, path.rfind('/') + 1);
}

} // namespace host
