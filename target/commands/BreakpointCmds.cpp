/*
 * Carries out command lines that set, clear, switch and list PC breakpoints. The three changing
 * commands pass through Start, read their words, find the breakpoint by address in the break
 * manager's PC list, act through the manager or the event point store, and end in Changed, which
 * posts the event to the host. The listing takes another path: it skips Start, copies the
 * breakpoint texts into a Listing on the calling thread and leaves delivery to a worker thread.
 * That Listing is the state the two threads share, so it has to outlive the worker.
 */
#include "target/commands/BreakpointCmds.h"

#include <cstdio>

#include "platform/com/BStr.h"
#include "platform/ide/HostServices.h"
#include "platform/win/Handle.h"
#include "platform/win/Sync.h"
#include "platform/win/Thread.h"
#include "target/breaks/BreakManager.h"
#include "target/core/EmulatorMemory.h"
#include "target/events/EventPointStore.h"
#include "frame/Target.h"
#include "target/base/TargetAccess.h"
#include "target/commands/StatusPages.h"
#include "frame/HostEvent.h"

namespace {

// FindPcBreak's index in the manager's PC list is used as the store's item index under this tab,
// so both must count the breakpoints in the same order.
constexpr int kPcBreakTab = 0;
constexpr char kNoBreak[] = "No Break\n";

// Without a break manager the count is 0, so breakpoint_display, which does not ask for the
// manager first, answers "No Break".
int TotalBreakCount() {
    CTBreakManager* breaks = TheBreakManager();
    return breaks ? breaks->GetTotalCount() : 0;
}

// Frees the five strings of an item and nulls them, so that no freed pointer stays in it and a
// second call does nothing, since SysFreeString accepts null.
void FreeItemTexts(BreakWindowItem& item) {
    for (BSTR* text : {&item.typeText, &item.text1, &item.text2, &item.conditionText, &item.actionText}) {
        SysFreeString(*text);
        *text = nullptr;
    }
}

} // namespace

// ---- the shared base

CBreakpointCmdBase::CBreakpointCmdBase(CEmulatorTargetCmds* owner, int maxParameters, IZComponentHost* host,
                                       const char* name, const char* abbreviation)
    : CTargetCmd(owner, maxParameters, host, name, abbreviation, nullptr, nullptr, 0) {}

CBreakpointCmdBase::~CBreakpointCmdBase() {
    UnregisterSyntaxTexts();
}

// The split's result is held back until the run state is known: a malformed line entered while the
// target runs is answered with "not now", not with its parse error.
bool CBreakpointCmdBase::Start(const char* line) {
    const HRESULT code = ParseParameters(line);
    // Without the break store there is nothing the commands could act on yet.
    if (RunControlRunning(TheTargetExec()) || !TheBreakManager() || !TheEventPointStore()) {
        ReportArgumentError(kTargetErrNotNow, nullptr, nullptr, 0);
        return false;
    }
    if (code) {
        ReportArgumentError(code, nullptr, nullptr, 0);
        return false;
    }
    return true;
}

bool CBreakpointCmdBase::ParseAddress(DWORD& address) {
    CArgNumberUnsigned arg(1, 0, m_pDebugger, 0, 0, 0, 0, 0xFFFFFFFF, 0);
    if (ParseParameter(CurrentParameter(), &arg)) {
        AppendOutput("Invalid address\n");
        ReportArgumentError(kErrInvalidParameter, &arg, "address", ParamUnsigned);
        return false;
    }
    address = static_cast<DWORD>(arg.m_nValue);
    // The argument's limit of 0xFFFFFFFF is the largest DWORD, so the cast above drops no bits.
    return true;
}

std::string CBreakpointCmdBase::AddressRefusal(DWORD address) {
    // A breakpoint that stands is always found, to be cleared or switched, whatever the device
    // says of its address now.
    if (FindPcBreak(address) >= 0) return {};
    const std::string refused = BreakpointAddressRefusal(address);
    // The store's reason is wrapped in whole lines: a reason "X" becomes "Invalid address\nX\n",
    // while an empty reason stays empty, which callers take as permission.
    return refused.empty() ? refused : "Invalid address\n" + refused + "\n";
}

int CBreakpointCmdBase::FindPcBreak(DWORD address) {
    int index = -1;
    // Only the low 16 bits of the answer count as found or not; index is used only after a hit.
    if (!(TheBreakManager()->PcList().FindByAddress(address, &index) & 0xFFFF)) return -1;
    return index;
}

int CBreakpointCmdBase::Changed(CString* result) {
    CHostEvent event(HostEventBreakpointsChanged, 0);
    m_pHost->PostEvent(event.GetRecord());
    return Succeed(result);
}

// ---- breakpoint

CBreakpointCmd::CBreakpointCmd(CEmulatorTargetCmds* owner, IZComponentHost* host)
    : CBreakpointCmdBase(owner, 1, host, "breakpoint", "bp") {
    // The command takes the address alone: its help shows no counts or actions.
    RegisterSyntaxText(1502);
}

int CBreakpointCmd::Execute(const char* line, CString* result) {
    if (!Start(line)) return Finish(result);
    DWORD address = 0;
    if (CurrentParameter().IsEmpty()) {
        ReportArgumentError(kErrInvalidParameter, nullptr, nullptr, 0);
        return Finish(result);
    }
    if (!ParseAddress(address)) return Finish(result);
    // Where no breakpoint can stand the line says why, as every road that sets one does.
    if (const std::string refused = AddressRefusal(address); !refused.empty()) return Fail(result, refused.c_str());
    BreakActionParams stop; // kind Stop, no file
    if (TheBreakManager()->SetPcBreak(address, 0, &stop) != 1) return Fail(result, "No breakpoint set\n");
    return Changed(result);
}

// ---- breakpoint_clear

CBreakpointClearCmd::CBreakpointClearCmd(CEmulatorTargetCmds* owner, IZComponentHost* host)
    : CBreakpointCmdBase(owner, 1, host, "breakpoint_clear", "bc") {
    RegisterSyntaxText(1511);
}

int CBreakpointClearCmd::Execute(const char* line, CString* result) {
    if (!Start(line)) return Finish(result);
    const bool addressed = !CurrentParameter().IsEmpty();
    DWORD address = 0;
    // The address is read before the breakpoints are counted, so a malformed one fails the line
    // even when there is nothing to clear.
    if (addressed && !ParseAddress(address)) return Finish(result);
    // Nothing to remove is no failure here, also where no breakpoint can stand: "No Break" is true
    // there, and a script clearing a list of addresses goes on.
    if (TotalBreakCount() == 0) return Succeed(result, kNoBreak);
    // Without an address the index stays -1, which asks the store to remove every item of the tab.
    // An address that finds nothing must therefore return before RemoveItem, or its -1 would clear
    // them all.
    int index = -1;
    if (addressed) {
        index = FindPcBreak(address);
        if (index < 0) return Succeed(result, kNoBreak);
    }
    // A removal the IDE refused leaves the breakpoint where it was: the line fails.
    if (FAILED(TheEventPointStore()->RemoveItem(kPcBreakTab, index))) return Fail(result, kNoBreak);
    return Changed(result);
}

// ---- breakpoint_enable

CBreakpointEnableCmd::CBreakpointEnableCmd(CEmulatorTargetCmds* owner, IZComponentHost* host)
    : CBreakpointCmdBase(owner, 2, host, "breakpoint_enable", "be") {
    RegisterSyntaxText(1521);
}

void CBreakpointEnableCmd::CreateArguments() {
    CTargetCmd::CreateArguments();
    m_pMode = std::make_unique<CArgKeyword>(1, "enable\0disable\0", 0);
}

// Undoes CreateArguments in reverse order. After this m_pMode is null, which Execute tests before
// using it.
void CBreakpointEnableCmd::DeleteArguments() {
    m_pMode.reset();
    CTargetCmd::DeleteArguments();
}

int CBreakpointEnableCmd::Execute(const char* line, CString* result) {
    if (!Start(line)) return Finish(result);
    // An empty line has two answers: "No Break" when no breakpoint exists, otherwise an invalid
    // parameter error.
    if (TotalBreakCount() == 0 && CurrentParameter().IsEmpty()) return Fail(result, kNoBreak);
    if (CurrentParameter().IsEmpty()) {
        ReportArgumentError(kErrInvalidParameter, nullptr, nullptr, 0);
        return Finish(result);
    }
    if (!m_pMode) { // the client has not made the arguments
        ReportArgumentError(kTargetErrNotNow, nullptr, nullptr, 0);
        return Finish(result);
    }
    // The line's words are read before the breakpoints are looked at: a misspelled mode is the line's
    // fault, whatever stands at the address.
    DWORD address = 0;
    if (!ParseAddress(address)) return Finish(result);
    // ParseAddress has used up the first word, so the current parameter is now the mode.
    if (ParseParameter(CurrentParameter(), m_pMode.get())) {
        ReportArgumentError(kErrInvalidParameter, m_pMode.get(), "mode", ParamKeyword);
        return Finish(result);
    }
    if (const std::string refused = AddressRefusal(address); !refused.empty()) return Fail(result, refused.c_str());
    if (TotalBreakCount() == 0) return Fail(result, kNoBreak);
    // The index follows the keyword list: "enable" is 0 and gives VARIANT_TRUE, "disable" is 1 and
    // gives VARIANT_FALSE.
    const VARIANT_BOOL enable = m_pMode->m_nIndex == 0 ? VARIANT_TRUE : VARIANT_FALSE;
    const int index = FindPcBreak(address);
    // The index is tested first, so a -1 never reaches EnableItem.
    if (index < 0 || FAILED(TheEventPointStore()->EnableItem(kPcBreakTab, index, enable)))
        return Fail(result, kNoBreak);
    return Changed(result);
}

// ---- breakpoint_display

CBreakpointDisplayCmd::CBreakpointDisplayCmd(CEmulatorTargetCmds* owner, IZComponentHost* host)
    : CBreakpointCmdBase(owner, 0, host, "breakpoint_display", "bd") {
    RegisterSyntaxText(1520);
}

CBreakpointDisplayCmd::~CBreakpointDisplayCmd() {
    // The workers read Listings owned by m_workers, so each must have ended before that member is
    // destroyed.
    ReapWorkers(INFINITE);
}

// With 0 it only collects workers already finished; with INFINITE it blocks on each in turn. An
// entry whose wait does not succeed is kept, because erasing it would free a Listing its thread
// may still use.
void CBreakpointDisplayCmd::ReapWorkers(DWORD waitMs) {
    for (auto it = m_workers.begin(); it != m_workers.end();) {
        if (WaitForSingleObject(it->thread, waitMs) != WAIT_OBJECT_0) {
            ++it;
            continue;
        }
        CloseHandle(it->thread);
        it = m_workers.erase(it);
    }
}

// Start is not called, so a listing is also given while the target runs.
int CBreakpointDisplayCmd::Execute(const char* line, CString* result) {
    const HRESULT code = ParseParameters(line);
    if (code) {
        ReportArgumentError(code, nullptr, nullptr, 0);
        return Finish(result);
    }
    ReapWorkers(0);
    auto listing = std::make_unique<Listing>();
    listing->host = m_pHost;
    // The sink is copied for this line, so the worker does not read the command's member later.
    listing->sink = m_pSink;
    listing->total = TotalBreakCount();
    CEventPointStore* store = TheEventPointStore();
    for (int i = 0; i < listing->total; ++i) {
        BreakWindowItem* item = nullptr;
        if (!store || FAILED(store->GetItemText(kPcBreakTab, i, &item)) || !item) {
            listing->complete = false;
            break;
        }
        CString text;
        // An item at 0x1000 with state 1 gives "H'00001000 Enable"; any other state reads
        // "Disable".
        text.Format("H'%08lX %s\n", static_cast<unsigned long>(item->address), item->state == 1 ? "Enable" : "Disable");
        listing->lines.push_back(text);
        FreeItemTexts(*item);
    }
    // The worker gets the raw address of the Listing. Moving the unique_ptr into m_workers, or the
    // vector growing later, moves only the pointer, so that address stays valid.
    HANDLE thread = CreateThread(nullptr, 0, &CBreakpointDisplayCmd::Worker, listing.get(), 0, nullptr);
    if (!thread) { // no worker: the listing is made here
        Run(*listing);
    } else {
        m_workers.push_back({thread, std::move(listing)});
    }
    // Marks the result as pending; the text itself reaches the sink through PutResult in Run.
    m_nPending = -1;
    m_hResult = 0;
    return Finish(result);
}

DWORD WINAPI CBreakpointDisplayCmd::Worker(LPVOID parameter) {
    Run(*static_cast<Listing*>(parameter));
    return 0;
}

// Breakpoint lines go to the host's list service, while the sink receives only listing.output,
// which is empty after a complete listing. Each path calls deliver once, even with empty text, so
// that the pending line gets its result.
void CBreakpointDisplayCmd::Run(Listing& listing) {
    auto deliver = [&listing] {
        if (!listing.sink) return;
        BSTR text = platform::AnsiToBstr(listing.output);
        listing.sink->PutResult(text);
        SysFreeString(text);
    };
    if (listing.total == 0) {
        listing.output += kNoBreak;
        deliver();
        return;
    }
    void* face = nullptr;
    listing.host->GetService(IID_IZBreakpointList, &face);
    // If the host supplies no list service the lines are dropped, but the sink is still answered
    // below.
    if (auto* list = static_cast<IZBreakpointList*>(face)) {
        for (const CString& line : listing.lines) {
            BSTR text = platform::AnsiToBstr(line);
            list->OutputLine(text);
            SysFreeString(text);
        }
        if (!listing.complete) listing.output += kNoBreak;
    }
    deliver();
}
