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
    // The start every command shares: the refusal while the target runs or without the memory
    // service, the expansion mode (when checkMode), the availability of the operation (when given;
    // a missing one answers "not supported" and succeeds) and the address limits. False: the line ends.
    bool BeginLine(const char* line, bool checkMode, HRESULT (IZMemoryService::*available)());
    // False, with the message naming the command, when the expansion mode is off.
    bool ModeOn();
    // The message of a refused argument: empty, or out of its range.
    void ReportRefusal(CArg* arg, const char* name);
    // The memory service's own text of a failure code, or the unknown-code message.
    void ReportServiceError(HRESULT code);
    void PostMemoryChanged();
    // Appends a message of the string table, formatted with the arguments.
    void AppendMessage(UINT id, ...);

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
