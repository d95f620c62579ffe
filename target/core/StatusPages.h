#pragma once
// The target's pages of the IDE's status window. A page advises the host while it lives; until its
// items are filled in it answers as a page without items.
#include "target/frame/TargetHandler.h"

class CEmulatorStatusPage : public CTargetStatus {
public:
    CEmulatorStatusPage(LPCSTR pageName, IZComponentHost* host) : CTargetStatus(pageName, host, 0) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetItemCount(GUID pageId, LONG* count) override { return DefaultGetItemCount(pageId, count); }
    HRESULT GetItemText(GUID pageId, LONG index, BSTR* text) override {
        return DefaultGetItemText(pageId, index, text);
    }
    HRESULT GetPageInfo(GUID* pageId, BSTR* title, BSTR* header1, BSTR* header2, LONG* width1,
                        LONG* width2) override {
        return DefaultGetPageInfo(pageId, title, header1, header2, width1, width2);
    }
};

// Break resources.
class CBreakStatusPage : public CEmulatorStatusPage {
public:
    CBreakStatusPage(LPCSTR pageName, IZComponentHost* host) : CEmulatorStatusPage(pageName, host) {}
};

// Memory resources.
class CMemoryStatusPage : public CEmulatorStatusPage {
public:
    CMemoryStatusPage(LPCSTR pageName, IZComponentHost* host) : CEmulatorStatusPage(pageName, host) {}
};

// The emulator platform: the target's status handler.
class CPlatformStatusPageBase : public CEmulatorStatusPage {
public:
    CPlatformStatusPageBase(LPCSTR pageName, IZComponentHost* host) : CEmulatorStatusPage(pageName, host) {}
};

class CPlatformStatusPage : public CPlatformStatusPageBase {
public:
    CPlatformStatusPage(LPCSTR pageName, IZComponentHost* host) : CPlatformStatusPageBase(pageName, host) {}
};
