#pragma once
// The target's pages of the IDE's status window: break resources ("Events"), memory resources
// ("Memory") and the emulator platform ("Platform"). Every row is formed anew from the handlers
// and the settings when the IDE asks for it. A page answers QueryInterface only for its status
// face and its error reporter; it advises its event-receiver face itself, so that it hears the
// events after which it asks the IDE to redraw it.
#include <memory>

#include "frame/ErrorReporter.h"
#include "frame/TargetHandler.h"

class CTargetExec;
class CTargetBreak;
class CTargetCfg;
class CTargetMemoryMap;

inline constexpr GUID kBreakStatusPageId = platform::GuidOf("{DCD4D2CA-A738-4283-8B88-77EAD1D7355F}");
inline constexpr GUID kMemoryStatusPageId = platform::GuidOf("{DCAFAA11-3C57-40F2-8F74-AF51A83B32CE}");
inline constexpr GUID kPlatformStatusPageId = platform::GuidOf("{DCAFAA1E-3C57-40F2-8F74-AF51A83B32CE}");
// The host event after which the memory resources change besides HostEventMemoryChanged.
inline constexpr GUID HostEventMemoryResourcesChanged = platform::GuidOf("{2289D11D-1242-11D5-9690-00B0D0167C2F}");

// Whether the run control reports a run in progress (its second running flag, which a request keeps
// set from its start until the worker has ended it).
bool RunControlRunning(CTargetExec* exec);
// The same of the target's own run control.
bool TargetRunning();

class CEmulatorStatusPage : public CTargetStatus {
public:
    CEmulatorStatusPage(LPCSTR pageName, IZComponentHost* host, CTargetExec* exec, CTargetBreak* breaks,
                        CTargetCfg* config, CTargetMemoryMap* memoryMap);
    ~CEmulatorStatusPage() override;

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    HRESULT GetItemCount(GUID pageId, LONG* count) override;
    HRESULT GetItemText(GUID pageId, LONG index, BSTR* text) override;
    HRESULT GetPageInfo(GUID* pageId, BSTR* title, BSTR* header1, BSTR* header2, LONG* width1,
                        LONG* width2) override;

    virtual int GetRowCount() const = 0;
    // The row's text ("item\tstatus"), valid until the next call; empty beyond the last row.
    virtual LPCSTR GetRowText(int row) = 0;

    struct PageInfo {
        GUID id;
        const char* title;
        LONG width2;
    };
    virtual const PageInfo& Info() const = 0;

protected:
    // Asks the IDE to redraw this page.
    void PostRedraw();

    CTargetExec* m_pExec;
    CTargetBreak* m_pBreak;
    CTargetCfg* m_pConfig;
    CTargetMemoryMap* m_pMemoryMap;
    std::unique_ptr<CErrorReporter> m_pErrorReporter;
    CString m_strRow;

private:
    std::unique_ptr<class CGuidRecord> m_pRedrawArgument;
};

// Break resources.
class CBreakStatusPage : public CEmulatorStatusPage {
public:
    using CEmulatorStatusPage::CEmulatorStatusPage;
    int GetRowCount() const override { return 2; }
    LPCSTR GetRowText(int row) override;
    const PageInfo& Info() const override;
    HRESULT OnEvent(const GUID* eventId) override;

protected:
    // Whether break-condition channel 0 to 7 is set on this device.
    virtual bool IsChannelSet(int channel);
};

// Memory resources.
class CMemoryStatusPage : public CEmulatorStatusPage {
public:
    using CEmulatorStatusPage::CEmulatorStatusPage;
    int GetRowCount() const override { return 3; }
    LPCSTR GetRowText(int row) override;
    const PageInfo& Info() const override;
    HRESULT OnEvent(const GUID* eventId) override;
};

// The emulator platform: the target's status handler, which also words the status command.
class CPlatformStatusPageBase : public CEmulatorStatusPage {
public:
    using CEmulatorStatusPage::CEmulatorStatusPage;
    int GetRowCount() const override { return 8; }
    LPCSTR GetRowText(int row) override;
    const PageInfo& Info() const override;
    // Seven labelled lines, no line break after the last; valid until the next call.
    LPCSTR FormatStatusText();

private:
    static constexpr int kValueCount = 7;
    // The seven values of rows 0 to 6.
    void GetValues(CString values[kValueCount]);
    CString m_strStatus;
};

class CPlatformStatusPage : public CPlatformStatusPageBase {
public:
    using CPlatformStatusPageBase::CPlatformStatusPageBase;
};
