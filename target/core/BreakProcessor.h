#pragma once
// What happens when the user program stops: the run worker's poll asks whether the target has
// stopped, and the break processing reads the stop record and the registers, puts back what the go
// and the step changed for the run, decides why the target stopped and writes the stop report into
// the command engine's response buffer. A stop that only served the engine (the first instruction
// of a go that started on a breakpoint) starts the go again instead of being reported.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/ide/Target.h"
#include "target/core/BreakpointTable.h"
#include "target/link/CommStatus.h"

class CEmulatorPacket;

// Stop status words of the stop record (bytes 6-7, high byte first).
inline constexpr LinkStatusWord kStopHardwareBreak = LinkWord('B', 'H');
inline constexpr LinkStatusWord kStopInstructionBreak = LinkWord('B', 'I');
inline constexpr LinkStatusWord kStopBreakKey = LinkWord('B', 'K');
inline constexpr LinkStatusWord kStopSoftwareBreak = LinkWord('B', 'S');
inline constexpr LinkStatusWord kStopEvent = LinkWord('E', 'V');
inline constexpr LinkStatusWord kStopTraceFull = LinkWord('T', 'F');
inline constexpr LinkStatusWord kStopIllegalInstruction = LinkWord('I', 'L');
inline constexpr LinkStatusWord kStopTargetReset = LinkWord('R', 'S');
inline constexpr LinkStatusWord kStopStillRunning = LinkWord('P', 'R');

inline constexpr int kStopRecordSize = 32;

// Break-cause codes (the index of their report text).
enum BreakCause : int {
    kCauseError = 20,
    kCauseStepNormalEnd = 24,
    kCauseStopAddress = 25,
    kCauseBreakPoint = 26,
    kCauseBreakKey = 27,
    kCauseIllegalInstruction = 28,
    kCauseTriggerBreak = 29,
    kCauseOneStepEnd = 30,
    kCauseSubroutineEnd = 31,
    kCauseTargetReset = 34,
    kCauseCount = 35,
    // Stops whose report has a text of its own.
    kCauseEventBreak = 35,
    kCauseTraceFull = 36,
    kCauseNone = -1,
};

// The report text of a break-cause code, or null outside the table.
const char* BreakCauseText(int code);
// The reason the IDE is given with the stop event for a break-cause code.
DWORD StopReasonOf(int cause);
// The run status line of a break-cause code ("+++:BREAK POINT"), empty for none.
std::string StopCauseLine(int cause);

// The three break-cause codes of the last break processing.
struct BreakReport {
    DWORD first;
    DWORD second;
    DWORD third;
};

// What the break processing asks of parts served elsewhere; unset, there is nothing to ask.
struct BreakNeighbours {
    // The run control's go-to addresses: the index of the address or -1; nonEmpty 1 when it
    // holds any.
    std::function<int(DWORD address, int& nonEmpty)> findGoToAddress;
    // The event controller's operation after a step over a call that ended at its return address.
    std::function<void()> stepOverEnded;
};
BreakNeighbours& TheBreakNeighbours();

// The data access of an instruction the debugger carried out itself in place of the target: the
// break hardware never saw it, so the landing check judges it as the hardware would have.
struct CarriedAccess {
    bool made = false; // false: the instruction touched no memory (a register operand)
    bool write = false;
    DWORD address = 0;
    DWORD value = 0; // the bytes from the address up, least significant first
    int size = 0;    // in bytes
    // Why the instruction was not carried out: its memory operand lies where the memory takes no
    // such access (the address judge's line); empty otherwise.
    std::string refused;
};
// The access of the last instruction carried out here.
CarriedAccess& TheCarriedAccess();

// Set by the link when a trigger stopped the target: the break key and reset reports name it.
extern volatile BYTE LinkTriggerMark;
// 1 when a run pause found that the target had already stopped by itself; the run start clears it.
extern volatile uint16_t RealBreakFlag;
// Set when a run starts, cleared when its stop has been reported: each run is reported once.
extern volatile bool ReportPendingFlag;

class CBreakProcessor {
public:
    CBreakProcessor();
    ~CBreakProcessor();
    CBreakProcessor(const CBreakProcessor&) = delete;
    // A go's break condition stops the program before it fetches the instruction at `address`.
    bool GoStopsBefore(DWORD address) const;
    CBreakProcessor& operator=(const CBreakProcessor&) = delete;

    // Connects the processor to the response reader's poll and to the packet layer's run start;
    // 0 on success.
    int Initialise();

    // Asked by the response reader while the target runs: 0, or the link status of a failed
    // break-flag query. A stop found is processed here, or kept until the response buffer is free.
    LinkStatusWord PollRunStatus(int value);
    // 0 when the run has ended and its report is in the response buffer, 1 when the go was started
    // again.
    int ProcessBreak();
    // Appends the text of a break-cause code; a negative code appends nothing.
    void ReportRunStatus(int16_t code);
    // Disarms the break hardware after a stop.
    void ClearBreakHardware();

    // The pending stop record: a stop found while a response waited or a pause was in progress.
    bool HasPendingStop() const { return m_pendingFlag; }
    void KeepPendingStop(const BYTE* record);
    // The run start forgets every stop record of the previous run.
    void ClearStopRecords();

    const BreakReport& Report() const { return m_report; }
    // Why the last run stopped: the first cause of its report (kCauseNone until a run reported),
    // made here once from the stop record, and carried with the stop event as its reason.
    int StopCause() const { return m_stopCause; }
    CBreakpointWriter& Writer() { return m_writer; }

    // The first instruction of a go led where a condition stands: a run started there would pass
    // it (the break hardware lets a run's first instruction go), so the go stops there as a run
    // arriving does; with `carried`, that instruction was carried out here and its data access
    // stops the go as an event or an access condition the hardware met would. True when it
    // stopped, its report in the response buffer.
    bool StopsOnLanding(const CarriedAccess* carried = nullptr);

private:
    void ProcessStopRecord();
    // The stop only served the engine (the first instruction of a go from a breakpoint): the go
    // goes on from it unless a stop was requested.
    bool ServesTheEngine(LinkStatusWord word) const;
    bool Continues(LinkStatusWord word) const;
    bool FirstInstructionHeld(LinkStatusWord word) const;
    // 1 when the target runs again; a refused restart ends the go with its report and answers 0.
    int ContinueGo();
    void RestoreFlashAfterRun(CEmulatorPacket& packet);
    // The cause of the first channel of `table` that breaks before the instruction at the program
    // counter; with `enabledOnly`, channels that are not enabled are passed over.
    DWORD ChannelCause(const EventChannelRecord* table, bool enabledOnly) const;
    DWORD ChannelCauseAt(const EventChannelRecord* table, bool enabledOnly, DWORD pc) const;
    // The cause of the first enabled access condition the data access meets, or 0.
    DWORD AccessChannelCause(const CarriedAccess& access) const;
    bool HoldsGoToAddresses() const;
    // The cause of a stop at a break code ("BS") or an instruction the processor does not know ("IL").
    DWORD SoftwareCause(LinkStatusWord word) const;
    DWORD ConditionCause() const;
    void AppendCause(DWORD code);
    // A further cause of the same report (a condition met together with the first): not the reason.
    void AppendFurtherCause(DWORD code);
    void AppendMarkers();
    void AppendDisassembly();
    void AppendReport();
    void ConditionReport();
    void SoftwareBreakReport(LinkStatusWord word);
    void EventReport(LinkStatusWord word);
    void StopReport(DWORD cause);
    void BreakKeyReport();
    void ResetReport();

    CBreakpointWriter m_writer;
    BreakReport m_report = {};
    std::atomic<int> m_stopCause{kCauseNone};
    uint16_t m_pendingByteAtStop = 0;
    bool m_firstInstructionHeld = false; // the stop's go did not run its first instruction
    bool m_connected = false; // the hooks of Initialise point at this processor
    BYTE m_pendingRecord[kStopRecordSize] = {};
    volatile bool m_pendingFlag = false;
};

// The process-wide processor (null until the connection made it).
CBreakProcessor*& TheBreakProcessor();

// The marks and flags above back to their load-time values (tests).
void ResetBreakProcessingState();
