// A component library for the console's tests: one component that answers IZComponent and
// IZTarget and writes each call it receives to the host's output, so the order of the calls shows.
// It looks up the error-text service when it connects; it registers a second target, "busy",
// whose Initialize is refused with 0x80042001. An add-in beside it says each event it receives,
// and a disconnect it did not expect. Built without LibraryRegister (PROBE_WITHOUT_REGISTER), it
// is a library the loader refuses.
#include <string>

#include "platform/com/BStr.h"
#include "platform/ide/Services.h"
#include "platform/ide/Target.h"

namespace {

constexpr CLSID kProbe = platform::GuidOf("{5B0F1E62-3C4D-4E8A-9F21-6A7B8C9D0E1F}");
constexpr CLSID kAddIn = platform::GuidOf("{5B0F1E63-3C4D-4E8A-9F21-6A7B8C9D0E1F}");

void Say(IZComponentHost* host, const std::string& text) {
    if (!host) return;
    BSTR line = platform::AnsiToBstr(text.c_str());
    host->OutputText(line);
    SysFreeString(line);
}

class TargetProbe : public IZComponent, public IZTarget {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        *ppv = nullptr;
        if (riid == IID_IZComponent) *ppv = static_cast<IZComponent*>(this);
        if (riid == IID_IZTarget) *ppv = static_cast<IZTarget*>(this);
        return *ppv ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }

    HRESULT OnEvent(const GUID*) override { return S_OK; }
    HRESULT Connect(IZComponentHost* host, VARIANT_BOOL) override {
        m_host = host;
        void* errors = nullptr; // as a target does when it connects
        host->GetService(IID_IZErrorTextService, &errors);
        return S_OK;
    }
    HRESULT Reserved5() override { return E_NOTIMPL; }
    HRESULT Reserved6() override { return E_NOTIMPL; }
    HRESULT Disconnect(VARIANT_BOOL) override {
        Say("Disconnect");
        m_host = nullptr;
        return S_OK;
    }

    HRESULT Initialize(BSTR name) override {
        std::string target = platform::BstrToAnsi(name);
        Say("Initialize " + target);
        return target == "busy" ? static_cast<HRESULT>(0x80042001) : S_OK;
    }
    HRESULT Exit() override {
        Say("Exit");
        return S_OK;
    }
    HRESULT GetDescription(BSTR*) override { return E_NOTIMPL; }
    HRESULT SetRegisterBuffer(LONG, ULONGLONG*) override { return E_NOTIMPL; }
    HRESULT Reinitialize() override { return E_NOTIMPL; }

private:
    void Say(const std::string& text) { ::Say(m_host, text); }
    IZComponentHost* m_host = nullptr;
};

class AddInProbe : public IZComponent {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        *ppv = riid == IID_IZComponent ? static_cast<IZComponent*>(this) : nullptr;
        return *ppv ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    HRESULT OnEvent(const GUID*) override {
        Say(m_host, "Add-in event");
        return S_OK;
    }
    HRESULT Connect(IZComponentHost* host, VARIANT_BOOL) override {
        m_host = m_lastHost = host;
        return S_OK;
    }
    HRESULT Reserved5() override { return E_NOTIMPL; }
    HRESULT Reserved6() override { return E_NOTIMPL; }
    HRESULT Disconnect(VARIANT_BOOL) override {
        if (!m_host) Say(m_lastHost, "Add-in disconnected while not connected");
        m_host = nullptr;
        return S_OK;
    }

private:
    IZComponentHost* m_host = nullptr;
    IZComponentHost* m_lastHost = nullptr; // where a disconnect that comes too often is told
};

TargetProbe g_probe;
AddInProbe g_addIn;

} // namespace

#ifndef PROBE_WITHOUT_REGISTER
ZOR_EXPORT HRESULT LibraryRegister(IZRegistrar* registrar) {
    BSTR library = platform::AnsiToBstr("TargetProbe.dll");
    BSTR family = platform::AnsiToBstr("Probe");
    BSTR addIn = platform::AnsiToBstr("Probe Add-in");
    BSTR busy = platform::AnsiToBstr("busy");
    HRESULT hr = registrar->RegisterTarget(library, family, 0, nullptr, 0, kProbe);
    if (SUCCEEDED(hr)) hr = registrar->RegisterTarget(busy, family, 0, nullptr, 0, kProbe);
    SysFreeString(busy);
    if (SUCCEEDED(hr)) hr = registrar->RegisterComponent(addIn, 0, kAddIn);
    SysFreeString(library);
    SysFreeString(family);
    SysFreeString(addIn);
    return hr;
}
#endif

namespace {
int g_componentAnswer = 0, g_addInAnswer = 0;

// 0 answers the interface; 1 refuses it; 2 answers S_OK with no interface.
HRESULT Answer(int how, void** ppv) {
    *ppv = nullptr;
    return how == 1 ? E_NOINTERFACE : S_OK;
}
} // namespace

// For the loader's tests: how the component and the add-in answer their queries.
ZOR_EXPORT void ProbeAnswers(int component, int addIn) {
    g_componentAnswer = component;
    g_addInAnswer = addIn;
}

ZOR_EXPORT HRESULT QueryInterface(REFIID riid, void** ppv) {
    if (riid == kAddIn)
        return g_addInAnswer ? Answer(g_addInAnswer, ppv) : g_addIn.QueryInterface(IID_IZComponent, ppv);
    if (riid == IID_IZComponent && g_componentAnswer) return Answer(g_componentAnswer, ppv);
    return g_probe.QueryInterface(riid, ppv);
}
