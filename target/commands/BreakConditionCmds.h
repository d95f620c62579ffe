#pragma once
// The break-condition commands of the devices without an event controller: breakcondition_clear
// (bcc), breakcondition_display (bcd), breakcondition_enable (bce) and breakcondition_set (bcs). They
// parse their parameters and hand every change to the event and break point store and the
// break-condition manager.
#include <memory>

#include "target/commands/TargetCmd.h"

// The arguments the four commands share: the channel and address selections.
class CBreakConditionCmd : public CTargetCmd {
public:
    CBreakConditionCmd(CEmulatorTargetCmds* owner, int maxParameters, IZComponentHost* host, const char* name,
                       const char* abbreviation);
    void CreateArguments() override;
    void DeleteArguments() override;

protected:
    // Selects a channel by "address <value>" or "channel <number>" at the parameter index; false
    // after reporting a refusal. An address no channel holds gives -1.
    bool SelectChannel(int& channel);
    // With `deferLacking`, a number the device has no channel of is taken as kChannelLacking, for the
    // line's other words to be read before ReportLackingChannel refuses it.
    bool ParseChannel(int& channel, bool deferLacking = false);
    static constexpr int kChannelLacking = -2;
    int ReportLackingChannel(CString* result);
    // The address keyword and value; false after reporting a refusal.
    bool ParseAddress(DWORD& address);
    // A required number of the IDE's default radix in [0, 0xFFFFFFFF], made for each line.
    std::unique_ptr<CArgNumberUnsigned> MakeValue();
    void PostChanged();
    // The text ends the output, and the command fails.
    int Refuse(const char* text, CString* result) {
        AppendOutput(text);
        return Finish(result);
    }

    std::unique_ptr<CArgKeyword> m_pChannelKeyword;
    std::unique_ptr<CArgKeyword> m_pChannelNumber;
    std::unique_ptr<CArgKeyword> m_pAddressKeyword;
};

class CBreakConditionClearCmd : public CBreakConditionCmd {
public:
    CBreakConditionClearCmd(CEmulatorTargetCmds* owner, IZComponentHost* host);
    ~CBreakConditionClearCmd() override;
    int Execute(const char* line, CString* result) override;
};

class CBreakConditionDisplayCmd : public CBreakConditionCmd {
public:
    CBreakConditionDisplayCmd(CEmulatorTargetCmds* owner, IZComponentHost* host);
    ~CBreakConditionDisplayCmd() override;
    int Execute(const char* line, CString* result) override;
};

class CBreakConditionEnableCmd : public CBreakConditionCmd {
public:
    CBreakConditionEnableCmd(CEmulatorTargetCmds* owner, IZComponentHost* host);
    ~CBreakConditionEnableCmd() override;
    void CreateArguments() override;
    void DeleteArguments() override;
    int Execute(const char* line, CString* result) override;

private:
    std::unique_ptr<CArgKeyword> m_pMode;
};

class CBreakConditionSetCmd : public CBreakConditionCmd {
public:
    CBreakConditionSetCmd(CEmulatorTargetCmds* owner, IZComponentHost* host);
    ~CBreakConditionSetCmd() override;
    void CreateArguments() override;
    void DeleteArguments() override;
    int Execute(const char* line, CString* result) override;

private:
    std::unique_ptr<CArgKeyword> m_pCycle;
    std::unique_ptr<CArgKeyword> m_pAddressOption;
    std::unique_ptr<CArgKeyword> m_pDataKeyword;
    std::unique_ptr<CArgKeyword> m_pDirectionKeyword;
    std::unique_ptr<CArgKeyword> m_pReadWrite;
};
