#pragma once
// The software PC breakpoint commands of the command window: breakpoint sets one, breakpoint_clear
// removes one or all, breakpoint_enable enables or disables one and breakpoint_display lists them.
// The commands change nothing themselves: the break store and the event and break point store do,
// and every change is announced to the IDE.
#include <memory>
#include <string>
#include <vector>

#include "target/commands/TargetCmd.h"

// What the four share: the syntax withdrawn at the end, the refusal of a line while the target
// runs and the address parameter.
class CBreakpointCmdBase : public CTargetCmd {
public:
    CBreakpointCmdBase(CEmulatorTargetCmds* owner, int maxParameters, IZComponentHost* host, const char* name,
                       const char* abbreviation);
    ~CBreakpointCmdBase() override;

protected:
    // Splits the line; refused while the target runs (in front of the split's refusal) and then
    // for the split's refusal. True when the line goes on.
    bool Start(const char* line);
    // The current parameter as an address; false, with the refusal written, when it is none.
    bool ParseAddress(DWORD& address);
    // Where no breakpoint can stand at the address (and none stands there), the text every road
    // gives for it, after "Invalid address"; empty where one can.
    static std::string AddressRefusal(DWORD address);
    // The index of the PC breakpoint at the address in the break store's PC list, or -1.
    static int FindPcBreak(DWORD address);
    // The body's ends: a success with a text, a change announced to the IDE, a failure with a text.
    int Succeed(CString* result, const char* text = "") {
        AppendOutput(text);
        m_hResult = 0;
        return Finish(result);
    }
    int Changed(CString* result);
    int Fail(CString* result, const char* text) {
        AppendOutput(text);
        return Finish(result);
    }
};

// breakpoint (bp) <address>: a PC breakpoint that stops there.
class CBreakpointCmd : public CBreakpointCmdBase {
public:
    CBreakpointCmd(CEmulatorTargetCmds* owner, IZComponentHost* host);
    int Execute(const char* line, CString* result) override;
};

// breakpoint_clear (bc) [<address>]: removes that PC breakpoint, or all.
class CBreakpointClearCmd : public CBreakpointCmdBase {
public:
    CBreakpointClearCmd(CEmulatorTargetCmds* owner, IZComponentHost* host);
    int Execute(const char* line, CString* result) override;
};

// breakpoint_display (bd): answers at once with a pending result; a worker of its own lists the PC
// breakpoints to the IDE's breakpoint list and hands the result to the sink of its line.
class CBreakpointDisplayCmd : public CBreakpointCmdBase {
public:
    CBreakpointDisplayCmd(CEmulatorTargetCmds* owner, IZComponentHost* host);
    // Waits for every worker still listing.
    ~CBreakpointDisplayCmd() override;
    int Execute(const char* line, CString* result) override;

    // One listing: what its worker writes, taken on the IDE's thread so that the worker does not
    // read the break store while the IDE's thread changes it.
    struct Listing {
        IZComponentHost* host;
        IZCmdResultSink* sink;
        int total = 0;                     // the breaks of all eight lists
        std::vector<CString> lines;        // one per PC breakpoint, up to the first index without one
        bool complete = true;              // false: the store gave no item at some index
        CString output;                    // the worker's own output text
    };

private:
    static DWORD WINAPI Worker(LPVOID parameter);
    static void Run(Listing& listing);
    // Forgets the workers that have ended.
    void ReapWorkers(DWORD waitMs);

    struct Running {
        HANDLE thread;
        std::unique_ptr<Listing> listing;
    };
    std::vector<Running> m_workers;
};

// breakpoint_enable (be) <address> <mode>: enables ("enable") or disables ("disable") it.
class CBreakpointEnableCmd : public CBreakpointCmdBase {
public:
    CBreakpointEnableCmd(CEmulatorTargetCmds* owner, IZComponentHost* host);
    int Execute(const char* line, CString* result) override;
    void CreateArguments() override;
    void DeleteArguments() override;

private:
    std::unique_ptr<CArgKeyword> m_pMode;
};
