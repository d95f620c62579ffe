#pragma once
// The memory commands of a microcontroller in its memory-space expansion mode: each names the data
// bank and the offset bit that the memory layer selects in the data-bank register for the access,
// and hands its request to the IDE's memory service.
#include "target/commands/TargetCmd.h"

struct IZMemoryService;

class CMemoryExtCmd : public CTargetCmd {
public:
    CMemoryExtCmd(CEmulatorTargetCmds* owner, int maxParameters, IZComponentHost* host, const char* name,
                  const char* abbreviation);
    ~CMemoryExtCmd() override;

    // Asked of the IDE at every use; null when the IDE has none.
    IZMemoryService* GetMemoryService();

protected:
    // The arguments of one line, made anew for each line in the order of the syntax text.
    struct LineArgs;

    // The start every command shares: the refusal while the target runs or without the memory
    // service, the expansion mode (when checkMode), the availability of the operation (when given;
    // a missing one answers "not supported" and succeeds) and the address limits. False: the line ends.
    bool BeginLine(const char* line, bool checkMode, HRESULT (IZMemoryService::*available)());
    // False, with the message naming the command, when the expansion mode is off.
    bool ModeOn();
    // The message of the refused argument at index: empty, or out of its range.
    void ReportRefusal(const LineArgs& args, size_t index);
    // The memory service's own text of a failure code, or the unknown-code message; the line fails.
    void ReportServiceError(HRESULT code);
    // False, naming the end, when the line's range ends below its start: the line fails.
    bool RangeInOrder(const LineArgs& args);
    // Whether the device has memory at every byte the line reaches from `start` for `length` bytes;
    // where it has not, the line says so in the text every road gives, and fails.
    bool InDeviceMemory(DWORD start, ULONGLONG length);
    // Offers the line's tokens to the arguments (closing their list); answers how many accepted, and
    // whether words are left over behind them.
    size_t ParseLine(const char* line, LineArgs& args, bool* leftOver);
    // ParseLine, then the message of a refused argument or, with leftOverText, of words left over.
    // False: the line ends, and fails.
    bool ParseAll(const char* line, LineArgs& args, UINT leftOverText);
    // After a write to memory: the service's failure, the bank back to its reset selection, and the
    // IDE told of the change.
    void EndWrite(HRESULT code);
    void PostMemoryChanged();
    // Appends a message of the string table, formatted with the arguments.
    void AppendMessage(UINT id, ...);
    // Refuses the value the line gave for one unit of the mode (index into the modes; -1: byte) as
    // the parameter `name`, naming the word and why: no number in the command window's radix, not one
    // character, or wider than the unit (with the mode that holds it, where one does).
    void RefuseValue(const char* name, const CString& text, int mode);

    IZMemoryService* m_pMemory = nullptr;
    DWORD m_low = 0;
    DWORD m_high = 0;
};

class CMemoryDisplayExtCmd : public CMemoryExtCmd {
public:
    CMemoryDisplayExtCmd(CEmulatorTargetCmds* owner, IZComponentHost* host);
    int Execute(const char* line, CString* result) override;

    // "H'1000" -> "1000"; other texts unchanged.
    static CString StripHexPrefix(const CString& text);
};

class CMemoryFillExtCmd : public CMemoryExtCmd {
public:
    CMemoryFillExtCmd(CEmulatorTargetCmds* owner, IZComponentHost* host);
    int Execute(const char* line, CString* result) override;
};

class CMemoryCompareExtCmd : public CMemoryExtCmd {
public:
    CMemoryCompareExtCmd(CEmulatorTargetCmds* owner, IZComponentHost* host);
    int Execute(const char* line, CString* result) override;
};

class CMemoryFindExtCmd : public CMemoryExtCmd {
public:
    CMemoryFindExtCmd(CEmulatorTargetCmds* owner, IZComponentHost* host);
    int Execute(const char* line, CString* result) override;

    // The search value of the typed text in the IDE's default radix; E_FAIL when empty or not evaluable.
    HRESULT EvaluateSearchValue(const CString& text, ULONGLONG* value);
};

class CMemoryMoveExtCmd : public CMemoryExtCmd {
public:
    CMemoryMoveExtCmd(CEmulatorTargetCmds* owner, IZComponentHost* host);
    int Execute(const char* line, CString* result) override;
};
