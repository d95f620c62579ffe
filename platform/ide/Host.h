#pragma once
// The host object, the registrar and the interfaces every component serves to the IDE.
#include "platform/com/Com.h"

// A receiver of the host events that the host distributes.
inline constexpr IID IID_IZEventReceiver = platform::GuidOf("{844F729E-1D4F-11D5-80C6-00C04F68EAD7}");
struct IZEventReceiver : public IUnknown {
    /*   3 */ virtual HRESULT OnEvent(const GUID* eventId) = 0;

protected:
    ~IZEventReceiver() = default;
};

// The IDE's registrar, handed to IZRegistryClient::Register. Its interface id is the IDE's business.
struct IZRegistrar : public IUnknown {
    /*   3 */ virtual HRESULT Slot3() { return E_NOTIMPL; }
    /*   4 */ virtual HRESULT RegisterTarget(BSTR /*library*/, BSTR /*family*/, LONG /*count*/,
                                             const GUID* /*ids*/, LONG /*kind*/, REFCLSID /*clsid*/) {
        return E_NOTIMPL;
    }
    /*   5 */ virtual HRESULT Slot5() { return E_NOTIMPL; }
    /*   6 */ virtual HRESULT Slot6() { return E_NOTIMPL; }
    /*   7 */ virtual HRESULT Slot7() { return E_NOTIMPL; }
    /*   8 */ virtual HRESULT RegisterComponent(BSTR /*name*/, LONG /*kind*/, REFCLSID /*clsid*/) {
        return E_NOTIMPL;
    }

protected:
    ~IZRegistrar() = default;
};

// The IDE's host object, handed to the component in IZComponent::Connect. Events are passed as the
// address of a 20-byte record (16-byte event id, 32-bit argument) or of a bare 16-byte id.
struct IZComponentHost : public IUnknown {
    /*   3 */ virtual HRESULT SendEvent(const void* eventRecord, BSTR* waitEventName) = 0;
    /*   4 */ virtual HRESULT PostEvent(const void* eventRecord) = 0;
    /*   5 */ virtual HRESULT Slot5() = 0;
    /*   6 */ virtual HRESULT Slot6() = 0;
    /*   7 */ virtual HRESULT OutputText(BSTR text) = 0;
    /*   8 */ virtual HRESULT Slot8() = 0;
    /*   9 */ virtual HRESULT GetService(REFIID riid, void** service) = 0;
    /*  10 */ virtual HRESULT AdviseClient(REFIID riid, IUnknown* client) = 0;
    /*  11 */ virtual HRESULT RegisterServer(REFIID riid, IUnknown* server) = 0;
    /*  12 */ virtual HRESULT UnadviseClient(REFIID riid, IUnknown* client) = 0;
    /*  13 */ virtual HRESULT UnregisterServer(REFIID riid, IUnknown* server) = 0;
    /*  14 */ virtual HRESULT AdviseEventReceiver(IZEventReceiver* receiver) = 0;
    /*  15 */ virtual HRESULT UnadviseEventReceiver(IZEventReceiver* receiver) = 0;

protected:
    ~IZComponentHost() = default;
};

// A further interface of the host object: slot 42 reports the end of a run with the program counter
// and answers, like SendEvent, the name of an event to wait on.
inline constexpr IID IID_IZHostRunNotify = platform::GuidOf("{D5BB79DE-DAF7-43CF-B4AE-7546179BD048}");
struct IZHostRunNotify : public IUnknown {
    /*   3 */ virtual HRESULT Slot3() { return E_NOTIMPL; }
    /*   4 */ virtual HRESULT Slot4() { return E_NOTIMPL; }
    /*   5 */ virtual HRESULT Slot5() { return E_NOTIMPL; }
    /*   6 */ virtual HRESULT Slot6() { return E_NOTIMPL; }
    /*   7 */ virtual HRESULT Slot7() { return E_NOTIMPL; }
    /*   8 */ virtual HRESULT Slot8() { return E_NOTIMPL; }
    /*   9 */ virtual HRESULT Slot9() { return E_NOTIMPL; }
    /*  10 */ virtual HRESULT Slot10() { return E_NOTIMPL; }
    /*  11 */ virtual HRESULT Slot11() { return E_NOTIMPL; }
    /*  12 */ virtual HRESULT Slot12() { return E_NOTIMPL; }
    /*  13 */ virtual HRESULT Slot13() { return E_NOTIMPL; }
    /*  14 */ virtual HRESULT Slot14() { return E_NOTIMPL; }
    /*  15 */ virtual HRESULT Slot15() { return E_NOTIMPL; }
    /*  16 */ virtual HRESULT Slot16() { return E_NOTIMPL; }
    /*  17 */ virtual HRESULT Slot17() { return E_NOTIMPL; }
    /*  18 */ virtual HRESULT Slot18() { return E_NOTIMPL; }
    /*  19 */ virtual HRESULT Slot19() { return E_NOTIMPL; }
    /*  20 */ virtual HRESULT Slot20() { return E_NOTIMPL; }
    /*  21 */ virtual HRESULT Slot21() { return E_NOTIMPL; }
    /*  22 */ virtual HRESULT Slot22() { return E_NOTIMPL; }
    /*  23 */ virtual HRESULT Slot23() { return E_NOTIMPL; }
    /*  24 */ virtual HRESULT Slot24() { return E_NOTIMPL; }
    /*  25 */ virtual HRESULT Slot25() { return E_NOTIMPL; }
    /*  26 */ virtual HRESULT Slot26() { return E_NOTIMPL; }
    /*  27 */ virtual HRESULT Slot27() { return E_NOTIMPL; }
    /*  28 */ virtual HRESULT Slot28() { return E_NOTIMPL; }
    /*  29 */ virtual HRESULT Slot29() { return E_NOTIMPL; }
    /*  30 */ virtual HRESULT Slot30() { return E_NOTIMPL; }
    /*  31 */ virtual HRESULT Slot31() { return E_NOTIMPL; }
    /*  32 */ virtual HRESULT Slot32() { return E_NOTIMPL; }
    /*  33 */ virtual HRESULT Slot33() { return E_NOTIMPL; }
    /*  34 */ virtual HRESULT Slot34() { return E_NOTIMPL; }
    /*  35 */ virtual HRESULT Slot35() { return E_NOTIMPL; }
    /*  36 */ virtual HRESULT Slot36() { return E_NOTIMPL; }
    /*  37 */ virtual HRESULT Slot37() { return E_NOTIMPL; }
    /*  38 */ virtual HRESULT Slot38() { return E_NOTIMPL; }
    /*  39 */ virtual HRESULT Slot39() { return E_NOTIMPL; }
    /*  40 */ virtual HRESULT Slot40() { return E_NOTIMPL; }
    /*  41 */ virtual HRESULT Slot41() { return E_NOTIMPL; }
    /*  42 */ virtual HRESULT NotifyRunEvent(const GUID* /*eventId*/, DWORD /*programCounter*/,
                                             BSTR* /*waitEventName*/) {
        return E_NOTIMPL;
    }

protected:
    ~IZHostRunNotify() = default;
};

// Served by every component of the component table.
inline constexpr IID IID_IZRegistryClient = platform::GuidOf("{A8495740-DE13-11D3-8AF5-00AA0026624A}");
struct IZRegistryClient : public IUnknown {
    /*   3 */ virtual HRESULT Register(IZRegistrar* registrar) = 0;

protected:
    ~IZRegistryClient() = default;
};

// Flags are VARIANT_BOOLs: true when their low 16 bits are not 0.
inline constexpr IID IID_IZComponent = platform::GuidOf("{A8495747-DE13-11D3-8AF5-00AA0026624A}");
struct IZComponent : public IUnknown {
    /*   3 */ virtual HRESULT OnEvent(const GUID* eventId) = 0;
    /*   4 */ virtual HRESULT Connect(IZComponentHost* host, VARIANT_BOOL connect) = 0;
    /*   5 */ virtual HRESULT Reserved5() = 0;
    /*   6 */ virtual HRESULT Reserved6() = 0;
    /*   7 */ virtual HRESULT Disconnect(VARIANT_BOOL disconnect) = 0;

protected:
    ~IZComponent() = default;
};

inline constexpr IID IID_IZErrorReporter = platform::GuidOf("{4BCBB0D1-1757-4741-9D84-D12924DC408B}");
struct IZErrorReporter : public IUnknown {
    /*   3 */ virtual HRESULT GetErrorText(HRESULT code, BSTR* text) = 0;

protected:
    ~IZErrorReporter() = default;
};
