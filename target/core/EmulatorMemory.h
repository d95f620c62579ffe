#pragma once
// The target's memory server: every read, write, fill, compare, copy and search of target memory the
// IDE asks for, split at the memory-area map and cut into command-engine requests, and the bracket
// the IDE opens and closes around a program download. Everything runs under MemoryUnitLock, the
// outermost lock of the component.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/Sync.h"
#include "frame/ErrorReporter.h"
#include "frame/TargetMemory.h"
#include "target/link/EmulatorPacket.h"
#include "target/settings/DeviceMemory.h"

inline constexpr HRESULT kMemErrArea = static_cast<HRESULT>(0x80042010);
inline constexpr HRESULT kMemErrCompare = static_cast<HRESULT>(0x80042020);
inline constexpr HRESULT kMemErrNotFound = static_cast<HRESULT>(0x80042021);
// The download buffer: written records are gathered up to this many bytes before they go out.
inline constexpr DWORD kDownloadGather = 4096;
inline constexpr DWORD kEngineReadRequest = 2048;

// The judge: views of the device layout (target/settings/DeviceLayout), which owns every answer.
// Whether the device has memory at every byte of [start, end]: inside its last address, in one of
// its areas, in no gap between its flash blocks or between its RAM and its flash, and in no area its
// MCU settings switch off. The one answer for reads, writes, downloads and breakpoints.
bool DeviceHasMemory(DWORD start, DWORD end);
// The device's last address: the highest byte it has memory at.
DWORD DeviceLastAddress();
// The one text of a range where the device has no memory, the same on every road that refuses one:
// "0x00003000 is outside the device's memory" and why, "(its addresses end at 0x0000FFFF)" past the
// device's last address, else "(none of its memory areas holds it)". A range only partly outside
// "runs outside the device's memory at" the stretches outside, each reason said after the stretches
// it is theirs ("0x0000FFF0-0x0001000F runs outside the device's memory at 0x00010000-0x0001000F (its
// addresses end at 0x0000FFFF)"). A range the judge finds memory in is named whole.
std::string OutsideDeviceText(DWORD start, DWORD end);
// The stretches of [start, end] where the device has no memory, in order.
std::vector<std::pair<DWORD, DWORD>> OutsideDeviceStretches(DWORD start, DWORD end);
// The one answer for every use of the memory at [start, end]: empty where the memory there takes it,
// else the line that says why not. Every road that takes an address from the user asks it.
std::string AddressRefusal(MemoryUse use, DWORD start, DWORD end);
// The one test of an address an event watches, whichever road sets it (a command, a window, a kept
// session): empty where the device has memory there, else the line that says why not.
std::string EventAddressRefusal(DWORD address);
// The same for a break condition, which stops the program before an instruction at the address:
// memory an instruction can be fetched from (no I/O register).
std::string ConditionAddressRefusal(DWORD address);
// The same for a PC breakpoint, whichever road sets it (the console, the command window, the Set
// Break sheet): memory an instruction can be fetched from and a break code written into; empty where
// one can stand, else the line that says why not.
std::string BreakpointAddressRefusal(DWORD address);

// The same for the program counter: memory an instruction can be fetched from that is the user's
// (no I/O register, nor memory the emulator keeps for itself).
std::string ProgramCounterRefusal(DWORD address);

// Re-entrant; taken by every memory access of the IDE, by the run worker's response fetches and by
// the break-condition transfers.
CRITICAL_SECTION& MemoryUnitLock();
// The memory requests that wait for the lock now, while another thread holds it.
int WaitingMemoryRequestCount();

// What the server asks of parts around it that are served elsewhere; unset, the answer is that of
// a target with no run control: nothing to reset, no link to recover, no conditions to re-apply.
struct MemoryServerNeighbours {
    // The run control's reset of the CPU; `announce`: the output says "RESET CPU". A download's two
    // resets around the clock setting are one reset for the user, said once, by the last.
    std::function<HRESULT(bool announce)> runReset;
    std::function<BOOL()> recoverLink;             // the link recovery
    std::function<void()> reapplyBreakConditions;  // after a download on break-condition devices
};
MemoryServerNeighbours& TheMemoryServerNeighbours();

class CEmulatorMemoryBase : public CTargetMemory {
public:
    explicit CEmulatorMemoryBase(IZComponentHost* host);
    ~CEmulatorMemoryBase() override;

    HRESULT QueryInterface(REFIID riid, void** ppv) override;

    HRESULT Slot13(DWORD, DWORD, DWORD) override { return S_OK; }
    HRESULT Slot14(DWORD, DWORD, DWORD) override { return S_OK; }
    HRESULT ReadMemory(DWORD start, DWORD end, LONG unit, BYTE* buffer) override;
    HRESULT WriteMemory(DWORD start, DWORD end, LONG unit, const BYTE* source) override;
    HRESULT CompareMemory(DWORD start, DWORD end, DWORD secondStart, LONG unit, BYTE* firstUnit,
                          BYTE* secondUnit, DWORD* address) override;
    HRESULT CopyMemory(DWORD start, DWORD end, DWORD destination, LONG unit, DWORD_PTR, DWORD_PTR, DWORD_PTR,
                       DWORD_PTR) override;
    HRESULT FillMemory(DWORD start, DWORD end, LONG unit, const BYTE* pattern) override;
    HRESULT SearchMemory(DWORD start, DWORD end, LONG matchMode, LONG direction, LONG length, const BYTE* pattern,
                         const BYTE* mask, DWORD* address) override;
    HRESULT Slot21(DWORD, DWORD, DWORD) override { return S_OK; }
    HRESULT Slot22(DWORD, DWORD) override { return E_FAIL; }
    HRESULT Slot23() override { return S_OK; }
    HRESULT NotifyDownload(VARIANT_BOOL starting) override;
    HRESULT GetMaxTransferSize(LONG* size) override;
    HRESULT SearchMemoryEx(DWORD start, DWORD end, LONG matchMode, LONG direction, LONG extended, LONG length,
                           const BYTE* pattern, const BYTE* mask, DWORD* address) override;

    // Further operations of the server, in their slot order.
    virtual HRESULT GetAttribute(DWORD address);
    virtual int Reserved1() { return 0; }
    virtual int Reserved2() { return 0; }
    virtual HRESULT Reserved3() { return kMemErrNotFound; }
    virtual HRESULT AdjustRange(DWORD& start, DWORD& end, LONG& unit);

    // 1 while the IDE downloads a program.
    int IsBusy() const { return m_dwDownload ? 1 : 0; }
    int LockAccess(bool hold);
    // 1 while a read, a write or a search block fetch serves the IDE.
    DWORD IsHostAccess() const { return m_hostAccess; }

    static int IsInMemExtArea(DWORD start, DWORD end);
    static int OverlapsMemExtArea(DWORD start, DWORD end);
    static int IsInDataFlash(DWORD start, DWORD end);
    // 0, or the status of the first block that could not be read into the flash image.
    LinkStatusWord RefreshFlashRange(DWORD start, DWORD end);
    HRESULT CheckReadRange(DWORD start, DWORD end);
    HRESULT CheckWriteRange(DWORD start, DWORD end, MemoryUse use = MemoryUse::Write);
    // A failure whose text (through the IDE's error-text service) is the text given, or E_FAIL
    // where there is none.
    HRESULT FailureWithText(const char* text);
    // A refusal whose text names an address (where the device has no memory, why a use is refused
    // there): a code whose text is the text given, kMemErrArea where none can be had. Texts of
    // addresses are many: only the last few keep their codes, older ones are given back to the
    // error-text service, so that a window that reads on past the memory uses none up.
    HRESULT AddressFailure(const std::string& text);
    // The refusal of [start, end] where the device has no memory, with the judge's one text.
    HRESULT OutsideFailure(DWORD start, DWORD end) { return AddressFailure(OutsideDeviceText(start, end)); }
    // The failure the IDE is given for an engine request the emulator refused or never answered: a
    // code whose text is the monitor's error text, or E_FAIL where no text names the status.
    HRESULT MonitorFailure(LinkStatusWord status);

protected:
    // One engine read of at most 2048 bytes into `out`; what no response covers reads as 0xFF.
    // Answers the engine's status.
    LinkStatusWord ReadRequest(DWORD address, DWORD count, DWORD unit, BYTE* out);
    // One engine write; answers the engine's status.
    LinkStatusWord WriteRequest(DWORD address, const BYTE* data, DWORD unit, DWORD count);
    // One engine fill; S_OK, or the failure that carries the monitor's error text.
    HRESULT FillRequest(DWORD start, DWORD end, const BYTE* pattern, DWORD unit);
    // The gathered run joins the program's runs once it passed the area tests; a run that fails
    // them refuses the whole download. Answers that refusal.
    HRESULT CloseDownloadRun();
    // Closes the gathered run and writes every run of the program, unless one was refused.
    HRESULT FlushDownloadBuffer();
    // Before a download's first write, once a bracket: the CPU's reset and the clock settings the
    // device file asks for while it downloads. A failure when the link was lost on the way.
    HRESULT PrepareDownloadWrites();
    // The refusals of writes and fills outside a download: each shows its message and is the
    // failure that carries its text; S_OK when nothing refuses. The E2 data flash's image is
    // refreshed before it is written. "Program Flash" mode's refusal names the range it refuses.
    HRESULT RefusalOutsideDownload(DWORD start, DWORD end, MemoryUse use = MemoryUse::Write);
    // The box of a refusal whose cause is the emulator mode: the mode's own line, then where and why.
    void ShowModeRefusal(UINT modeTextId, const std::string& refused);
    // The image of the range read in before a write or fill in CPU rewrite mode; 0 or the status of
    // the first block that could not be.
    LinkStatusWord RefreshImageForWrite(DWORD start, DWORD end);
    // The refusals of a read: a range the device has no memory in, the E2 data flash while the
    // program runs. S_OK when nothing refuses; no message is shown (the memory window reads often).
    HRESULT ReadRefusal(DWORD start, DWORD end);
    // Shows the message of the string and answers the failure that carries its text.
    HRESULT Refusal(UINT textId, UINT style);
    HRESULT TextFailure(UINT textId);
    // One byte of the buffer of a range with unit u, placed by the IDE's order within the unit.
    static DWORD UnitIndex(DWORD offset, DWORD unit);
    // The end of a download: the flush, the vector and watchdog checks and the flash write-back.
    // A bracket whose last program failed ends without them and answers that failure; otherwise
    // the flush's failure, or the flash write-back's.
    HRESULT EndDownload();

    volatile DWORD m_hostAccess = 0;
    std::unique_ptr<BYTE[]> m_pDownload;
    DWORD m_downloadStart = 0;
    DWORD m_downloadEnd = 0;
    DWORD m_downloadLength = 0;
    // The program's runs, written once the whole program is known to fit the device.
    struct DownloadRun {
        DWORD start;
        std::vector<BYTE> bytes;
    };
    std::vector<DownloadRun> m_downloadRuns;
    HRESULT m_downloadRefused = S_OK;
    // The refusal of the last run refused by itself ("Program Flash" mode's RAM runs): answered for
    // that run alone, the program's other runs still go out.
    HRESULT m_runRefusedAlone = S_OK;
    // Whether this bracket reset the CPU and set the clock for its writes.
    bool m_downloadPrepared = false;
    // The outcome of the program the bracket's last flush ended: a failure when it did not reach
    // the target whole.
    HRESULT m_programFailure = S_OK;
    CEmulatorPacket::ModeRegisterRecord m_savedModes[4] = {};
    HRESULT m_resourceErrorCode = 0;
    // The codes the error-text service gave the monitor's error texts, registered once each.
    std::map<std::string, HRESULT> m_monitorErrorCodes;
    // The codes of the last texts of addresses, the oldest first.
    std::vector<std::pair<std::string, HRESULT>> m_addressCodes;
    std::unique_ptr<CErrorReporter> m_pErrorReporter;
};

class CEmulatorMemory : public CEmulatorMemoryBase {
public:
    using CEmulatorMemoryBase::CEmulatorMemoryBase;
    ~CEmulatorMemory() override;
};

// The server's neighbours back to unset (tests).
void ResetMemoryServerState();
