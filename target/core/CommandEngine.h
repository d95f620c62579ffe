#pragma once
// The host-side command engine: commands in the manner of an emulator monitor leave their visible
// result in one process-wide response buffer (target/link/EngineResponse.h), which the monitor
// response reader takes.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/win/WinTypes.h"
#include "target/link/CommStatus.h"
#include "target/link/EngineResponse.h"

class CBreakpointTable;
class CBreakpointWriter;

class CCommandEngine {
public:
    CCommandEngine();
    ~CCommandEngine();
    CCommandEngine(const CCommandEngine&) = delete;
    CCommandEngine& operator=(const CCommandEngine&) = delete;

    // 0, or -1 when an owned object could not be made (a later call tries again).
    int Initialise();
    bool IsInitialised() const { return m_initialised; }

    // The break-condition command: "BC", the channel digit ("1" to "8", anything else means all
    // channels) and the option text; sets, clears ("-") or lists channels.
    void BcCommand(const char* text);
    // Mode 0 sets a PC breakpoint at the address; mode 1 removes the breakpoints of the address,
    // any other mode all of them. Lists the table afterwards; errors are reported as monitor errors.
    void PcBreakCommand(int mode, DWORD address, int reserved1, int reserved2);

    CBreakpointTable* BreakpointTable() { return m_pTable.get(); }
    CBreakpointWriter* BreakpointWriter() { return m_pWriter.get(); }

    // Memory commands and go. A read leaves a kind 7 response, a write a kind 6 one (status in
    // bytes 30-31, address, length); the fill answers 1 when the range was refused as a whole or a fill failed.
    void ReadMemoryCommand(DWORD address, DWORD count, DWORD unit, DWORD unused);
    void WriteMemoryCommand(DWORD address, const BYTE* data, DWORD unit, DWORD count, DWORD verify);
    int FillCommand(DWORD start, DWORD end, const BYTE* pattern, DWORD unit, DWORD verify);

    // The areas the emulator reserves, and the warnings a download collects about them.
    int IsProtectedArea(DWORD start, DWORD end) const;
    void ReportProtectedAreaOverlap(DWORD start, DWORD end);
    int IsInRamDownloadArea(DWORD start, DWORD end) const;
    void ReportRamDownload(DWORD start, DWORD end);
    void SetWarningText(const char* text);
    void ClearWarnings();
    int HasWarning() const { return m_warningFlag; }
    const std::string& WarningText() const { return m_warningText; }
    void ShowWarning();
    // Completes a download: programs the flash (Program Flash mode) or writes the image back.
    uint16_t DownloadFlashWrite();

    // Go from the go request (breakpoints inserted, break conditions into the transfer table);
    // the register write of the run control (the four bytes a big-endian value).
    uint16_t GoCommand();
    uint16_t SetRegisterCommand(DWORD number, const BYTE value[4]);

    // Single steps (run control's worker). The flag-register and interrupt-table instructions are
    // carried out on the register cache (1), else left to the emulator (0), else a status.
    int EmulateFlagInstruction(DWORD pc);
    // A go that starts on a flag load or store whose word has no memory that takes it is refused, as
    // a step or a go from a break there is: kInvalidAddress with the refusal's reason in the carried
    // access; 0 for any other instruction.
    LinkStatusWord RefuseFlagWordAt(DWORD pc);
    // Phase 1 before a step at a return from interrupt holds its interrupts off, phase 0 after it
    // puts the frame back: 0, 1 or a status. A caller that gives up after phase 1 still runs phase
    // 0: it empties the record even when the target no longer answers, or every later step at a
    // return from interrupt would be refused. A step or step over that cannot start puts the
    // frame back itself.
    int StepThroughReturn(int phase, DWORD pc);
    uint16_t StepCommand();
    uint16_t StepOverCommand(DWORD address);
    // Halt (the IDE's thread): only sets the flags the worker's poll reads.
    void RequestBreak();
    LinkStatusWord PrepareStepAt(DWORD address);
    // The class of the instruction at the address, or -1 when it could not be read (status in
    // `status`).
    int ClassifyInstructionAt(DWORD address, LinkStatusWord& status);
    LinkStatusWord PrepareStepOver(DWORD address, int instructionClass);

private:
    LinkStatusWord PrepareGo();
    bool StopsWhereTheFirstInstructionLed();
    // Writes a saved return frame's flag bytes back and empties the record, whatever the answer.
    LinkStatusWord RestoreReturnFrame();

    enum WarningRange { kWarnFirmware, kWarnWorkRam, kWarnSystem, kWarnRamDownload, kWarnRanges };
    // Widens a warning range by [start, end] and formats the message with the widened range.
    std::string WidenWarning(WarningRange range, DWORD start, DWORD end, unsigned stringId);

    int m_warningFlag = 0;
    std::string m_warningText;
    DWORD m_warnLow[kWarnRanges] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    DWORD m_warnHigh[kWarnRanges] = {};

    volatile bool m_initialised = false;
    std::unique_ptr<CBreakpointTable> m_pTable;
    std::unique_ptr<CBreakpointWriter> m_pWriter;
};

// The process-wide engine (null until the connection made it).
CCommandEngine*& TheCommandEngine();
