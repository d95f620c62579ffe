// A component library for the frame's tests: two components behind the two exports, the first of
// which does not answer IZRegistryClient; both answer IZComponent.
#include "frame/ComponentApp.h"

namespace {

constexpr CLSID kFirst = platform::GuidOf("{3036C43D-0ABB-4519-9DED-85CEA66FF0A4}");
constexpr CLSID kSecond = platform::GuidOf("{7CD18B11-9125-4488-9173-944AE11F85D1}");

class ProbeComponent : public IZRegistryClient, public IZComponent {
public:
    ProbeComponent(bool registry, const char* name) : m_registry(registry), m_name(name) {}
    // Clearing the result first lets the last test give the answer: an id that matches no branch
    // leaves null and yields E_NOINTERFACE. With m_registry false, a request for IZRegistryClient
    // ends that way too.
    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        *ppv = nullptr;
        if (riid == IID_IZRegistryClient && m_registry)
            *ppv = static_cast<IZRegistryClient*>(this);
        else if (riid == IID_IZComponent)
            *ppv = static_cast<IZComponent*>(this);
        return *ppv ? S_OK : E_NOINTERFACE;
    }
    // The counts are constant because both components are namespace-scope objects, which no
    // release may delete.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    HRESULT Register(IZRegistrar* registrar) override {
        BSTR name = platform::AnsiToBstr(m_name);
        // The flag that opens IZRegistryClient also picks the class id, so it has to agree with
        // g_table: false goes with kFirst, true with kSecond.
        registrar->RegisterComponent(name, 2, m_registry ? kSecond : kFirst);
        SysFreeString(name);
        return S_OK;
    }
    HRESULT OnEvent(const GUID*) override { return S_OK; }
    HRESULT Connect(IZComponentHost* host, VARIANT_BOOL connect) override {
        if (connect) {
            BSTR line = platform::AnsiToBstr(m_name);
            host->OutputText(line);
            SysFreeString(line);
        }
        return S_OK;
    }
    HRESULT Reserved5() override { return S_OK; }
    HRESULT Reserved6() override { return S_OK; }
    HRESULT Disconnect(VARIANT_BOOL) override { return S_OK; }

private:
    bool m_registry;
    const char* m_name;
};

ProbeComponent g_first(false, "first");
ProbeComponent g_second(true, "second");
// The class has two interface bases, so the cast fixes which one an entry points at; g_first is
// stored through IZRegistryClient although its QueryInterface refuses that id. A pair of nulls
// closes the table, since no count is passed along with it.
const ComponentTableEntry g_table[] = {{&kFirst, static_cast<IZRegistryClient*>(&g_first)},
                                       {&kSecond, static_cast<IZRegistryClient*>(&g_second)},
                                       {nullptr, nullptr}};

class CProbeApp : public CComponentApp {
public:
    CProbeApp() : CComponentApp(g_table) {}
};
CProbeApp g_app;

} // namespace

ZOR_EXPORT HRESULT LibraryRegister(IZRegistrar* registrar) {
    return ComponentLibraryRegister(registrar);
}
ZOR_EXPORT HRESULT QueryInterface(REFIID riid, void** ppv) {
    return ComponentQueryInterface(riid, ppv);
}
