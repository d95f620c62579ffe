/*
 * Supplies the texts of the three status pages, formed at the moment the IDE asks. A request lands
 * in the shared base page, which checks the page id, has the derived page word the row and returns
 * the text as a BSTR. In the other direction, a host event reaching the break or memory page makes
 * it post a redraw event, after which the IDE can ask again. The row pointer refers to a member
 * buffer that the next row request overwrites, so it must be converted or copied before that.
 */
#include "target/commands/StatusPages.h"

#include <iterator>

#include "target/breaks/BreakManager.h"
#include "target/core/EmulatorExec.h"
#include "frame/Target.h"
#include "target/base/TargetAccess.h"
#include "target/events/BreakConditionManager.h"
#include "target/events/EventBreakConditions.h"
#include "frame/HostEvent.h"
#include "target/settings/DeviceDescription.h"
#include "target/link/DriverList.h"
#include "target/core/TargetPlatform.h"
#include "target/link/UleDriverDll.h"

namespace {

// The BSTR is a new string that passes to whoever receives the out parameter. A null text becomes
// an empty string, so the callers need no check of their own.
BSTR Text(LPCSTR text) {
    return platform::AnsiToBstr(text ? text : "");
}

} // namespace

// Only the value 1 counts as running; a null run control or any other answer of IsRunning gives
// false.
bool RunControlRunning(CTargetExec* exec) {
    return exec && exec->IsRunning() == 1;
}

bool TargetRunning() {
    return RunControlRunning(TheTargetExec());
}

CEmulatorStatusPage::CEmulatorStatusPage(LPCSTR pageName, IZComponentHost* host, CTargetExec* exec,
                                         CTargetBreak* breaks, CTargetCfg* config, CTargetMemoryMap* memoryMap)
    : CTargetStatus(pageName, host, 0), m_pExec(exec), m_pBreak(breaks), m_pConfig(config),
      m_pMemoryMap(memoryMap), m_pErrorReporter(std::make_unique<CErrorReporter>(host)) {
    // The page's event face is not answered by QueryInterface, so the page hands it to the host.
    m_pHost->AdviseEventReceiver(GetReceiverFace());
}

// The host is still called here, so it must outlive the page. Without this call it would keep a
// pointer to a destroyed receiver.
CEmulatorStatusPage::~CEmulatorStatusPage() {
    m_pHost->UnadviseEventReceiver(GetReceiverFace());
}

// AddRef and Release do not count, so a face handed out here keeps nothing alive and is valid only
// as long as the page. For an unknown interface the caller's pointer is set to null.
HRESULT CEmulatorStatusPage::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    void* face = nullptr;
    if (riid == IID_IUnknown || riid == IID_IZStatusClient) face = static_cast<IZStatusClient*>(this);
    if (riid == IID_IZErrorReporter) face = static_cast<IZErrorReporter*>(m_pErrorReporter.get());
    *ppv = face;
    return face ? S_OK : E_NOINTERFACE;
}

// The count is cleared before the id is checked, so a foreign page id yields 0 rows together with
// E_FAIL.
HRESULT CEmulatorStatusPage::GetItemCount(GUID pageId, LONG* count) {
    *count = 0;
    if (pageId != Info().id) return E_FAIL;
    *count = static_cast<WORD>(GetRowCount());
    return S_OK;
}

// The caller receives a BSTR to free on the failure path too. The index is narrowed to 16 bits: -1
// becomes 65535, which is beyond the rows of all three pages and gives an empty text.
HRESULT CEmulatorStatusPage::GetItemText(GUID pageId, LONG index, BSTR* text) {
    if (pageId != Info().id) {
        *text = SysAllocString(u"");
        return E_FAIL;
    }
    *text = Text(GetRowText(static_cast<WORD>(index)));
    return S_OK;
}

HRESULT CEmulatorStatusPage::GetPageInfo(GUID* pageId, BSTR* title, BSTR* header1, BSTR* header2, LONG* width1,
                                         LONG* width2) {
    const PageInfo& info = Info();
    *pageId = info.id;
    *title = Text(info.title);
    *header1 = Text("Item");
    *header2 = Text("Status");
    *width1 = 250;
    *width2 = info.width2;
    return S_OK;
}

// Info() is virtual and cannot reach the derived page while the base constructor runs, so the
// record is made at the first redraw and reused afterwards.
void CEmulatorStatusPage::PostRedraw() {
    // The argument is the address of the page id: it lives as long as the page.
    if (!m_pRedrawArgument) m_pRedrawArgument = std::make_unique<CGuidRecord>(Info().id);
    m_pHost->PostEvent(CHostEvent(HostEventStatusPageChanged, m_pRedrawArgument->GetArgument()).GetRecord());
}

// ---- Break resources

const CEmulatorStatusPage::PageInfo& CBreakStatusPage::Info() const {
    static const PageInfo info{kBreakStatusPageId, "Events", 250};
    return info;
}

// On an event-controller device the return value of GetChannel alone decides; the address and
// enabled state are ignored. On other devices a missing break-condition manager, or one of another
// type, counts as not set.
bool CBreakStatusPage::IsChannelSet(int channel) {
    if (IsEventControllerDevice()) {
        CEventBreakConditions conditions(m_pHost);
        unsigned address = 0;
        int enabled = 0;
        return conditions.GetChannel(channel, &address, &enabled) != 0;
    }
    auto* manager = dynamic_cast<CBreakConditionManager*>(TheTargetBreakConditions());
    return manager && manager->IsChannelSet(channel);
}

LPCSTR CBreakStatusPage::GetRowText(int row) {
    m_strRow.Empty();
    if (row == 0) {
        int used = 0;
        // Without a CTBreakManager the count stays 0. The limit of 255 is fixed in the text and
        // not asked of the store.
        if (auto* store = dynamic_cast<CTBreakManager*>(m_pBreak)) used = store->GetTotalCount();
        m_strRow.Format("\tBreak point : %u of %u PC breakpoints in use", used, 255u);
    } else if (row == 1) {
        CString channels;
        // Channels count from 0 but are shown from 1: with channels 0 and 2 set, the pieces " 1"
        // and " 3" are joined and the row ends in "Used BC 1 3".
        for (int channel = 0; channel < kBreakChannelCount; ++channel)
            if (IsChannelSet(channel)) {
                CString number;
                number.Format(" %d", channel + 1);
                channels += number;
            }
        m_strRow = "\tBreak condition : ";
        m_strRow += channels.IsEmpty() ? CString("Not used") : CString("Used BC") + channels;
    }
    return m_strRow;
}

HRESULT CBreakStatusPage::OnEvent(const GUID* eventId) {
    if (eventId && *eventId == HostEventBreakpointsChanged) PostRedraw();
    return S_OK;
}

// ---- Memory resources

const CEmulatorStatusPage::PageInfo& CMemoryStatusPage::Info() const {
    static const PageInfo info{kMemoryStatusPageId, "Memory", 250};
    return info;
}

LPCSTR CMemoryStatusPage::GetRowText(int row) {
    const DeviceDescription& device = TheDevice();
    // Only protocol types 2 to 4 show address ranges. For the others row 1 says "Not Support" and
    // row 2 stays empty, while the row count remains 3.
    const bool monitorAreas = device.protocolType >= 2 && device.protocolType <= 4;
    m_strRow.Empty();
    if (row == 0) {
        m_strRow = "Target Device Configuration\tSingle-Chip Mode";
    } else if (row == 1) {
        // Addresses are padded to six hexadecimal digits, so a range from 0xF000 to 0xFFFF reads
        // "00F000-00FFFF".
        if (monitorAreas)
            m_strRow.Format("System Memory Resources\t%06X-%06X Program Area", device.ase1.start, device.ase1.end);
        else
            m_strRow = "System Memory Resources\tNot Support";
    } else if (row == 2 && monitorAreas) {
        m_strRow.Format("\t%06X-%06X Work RAM Area", device.firm.start, device.firm.end);
    }
    return m_strRow;
}

HRESULT CMemoryStatusPage::OnEvent(const GUID* eventId) {
    if (eventId && (*eventId == HostEventMemoryResourcesChanged || *eventId == HostEventMemoryChanged))
        PostRedraw();
    return S_OK;
}

// ---- Platform

const CEmulatorStatusPage::PageInfo& CPlatformStatusPageBase::Info() const {
    static const PageInfo info{kPlatformStatusPageId, "Platform", 300};
    return info;
}

// The array positions must match the order of kItems and kLabels, so a new value has to be added
// to all three and to kValueCount.
void CPlatformStatusPageBase::GetValues(CString values[kValueCount]) {
    // Before the connection made the driver interface and the platform settings, their values
    // are empty.
    if (CUleDrvInterface* driver = TheDriverInterface()) {
        const char* library = nullptr;
        driver->LibraryName(&library);
        values[0] = (m_pConfig ? m_pConfig->GetName() : CString()) + " (" + (library ? library : "") + ")";
    }
    if (m_pConfig) values[1] = m_pConfig->GetText3();
    const bool running = RunControlRunning(m_pExec);
    values[2] = running ? "Run" : "Ready";
    auto* exec = dynamic_cast<CEmulatorExecBase*>(m_pExec);
    // During a run the message of the previous break is hidden behind "Run".
    values[3] = running ? CString("Run") : CString(exec ? exec->GetLastBreakMessage().c_str() : "");
    if (CTargetPlatform* settings = TheTargetPlatform()) {
        values[4] = exec ? exec->GetRunTimeText() : settings->GetRunTimeText();
        char mode[256] = {0};
        settings->GetEmulationModeText(mode);
        values[5] = mode;
        values[6] = settings->GetByteOrder() ? "Big" : "Little";
    }
}

LPCSTR CPlatformStatusPageBase::GetRowText(int row) {
    static const char* const kItems[] = {"Connected to:", "CPU", "Run status", "Cause of last break",
                                         "Run time count", "Emulation mode", "Endian"};
    m_strRow.Empty();
    // Rows from 7 upward have no item and return an empty text. All seven values are formed even
    // though one row uses a single one.
    if (row >= 0 && row < int(std::size(kItems))) {
        CString values[kValueCount];
        GetValues(values);
        m_strRow = CString(kItems[row]) + "\t" + values[row];
    }
    return m_strRow;
}

// The labels are padded to one width so that the values line up. The separate buffer keeps a row
// text obtained earlier intact.
LPCSTR CPlatformStatusPageBase::FormatStatusText() {
    static const char* const kLabels[kValueCount] = {"Connected to:          ", "CPU                    ",
                                           "Run status             ", "Cause of last break    ",
                                           "Run time count         ", "Emulation mode         ",
                                           "Endian                 "};
    CString values[kValueCount];
    GetValues(values);
    m_strStatus.Empty();
    for (int i = 0; i < kValueCount; ++i) {
        if (i) m_strStatus += "\n";
        m_strStatus += CString(kLabels[i]) + values[i];
    }
    return m_strStatus;
}
