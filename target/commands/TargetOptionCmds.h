#pragma once
// The target's option and state commands: refresh, device_type, go_option, step_interrupt,
// breakcondition_mode and status.
#include <initializer_list>
#include <memory>

#include "target/commands/TargetCmd.h"

class CTargetPlatform;

// What the six commands share: the refusal of a line that cannot be run.
class COptionCmdBase : public CTargetCmd {
public:
    using CTargetCmd::CTargetCmd;

protected:
    // The split code's report; true when the line is refused.
    bool Refused(HRESULT code);
    // One keyword of a line that sets a value, with the name its refusal gives.
    struct Word {
        CArgKeyword* arg;
        const char* name;
    };
    // For the commands that change settings: the words of a line that sets a value are read first (a
    // word the command does not take is refused as such, whatever the target's state); then the line
    // is refused while the target runs, where the command is not offered (`unavailable`) or before the
    // platform settings exist, then for the split code. Answers the settings, or null when refused.
    CTargetPlatform* SettingsFor(HRESULT code, bool argumentsMade, std::initializer_list<Word> words = {},
                                 bool unavailable = false);
};

// Posts the memory-changed event so that the IDE rereads target memory.
class CRefreshCmd : public COptionCmdBase {
public:
    CRefreshCmd(CEmulatorTargetCmds* owner, IZComponentHost* host);
    int Execute(const char* line, CString* result) override;
};

// Names the device the configuration was made for.
class CDeviceTypeCmd : public COptionCmdBase {
public:
    CDeviceTypeCmd(CEmulatorTargetCmds* owner, IZComponentHost* host);
    int Execute(const char* line, CString* result) override;
};

// Shows or sets the emulation mode (normal or no_break).
class CGoOptionCmd : public COptionCmdBase {
public:
    CGoOptionCmd(CEmulatorTargetCmds* owner, IZComponentHost* host);
    int Execute(const char* line, CString* result) override;
    void CreateArguments() override;
    void DeleteArguments() override;

private:
    std::unique_ptr<CArgKeyword> m_pKeyword;
    std::unique_ptr<CArgKeyword> m_pMode;
};

// Shows the step-interrupt option or clears it.
class CStepInterruptCmd : public COptionCmdBase {
public:
    CStepInterruptCmd(CEmulatorTargetCmds* owner, IZComponentHost* host);
    int Execute(const char* line, CString* result) override;
    void CreateArguments() override;
    void DeleteArguments() override;

private:
    std::unique_ptr<CArgKeyword> m_pDisable;
};

// Shows or sets the break-condition mode ("eml" or "user").
class CBreakConditionModeCmd : public COptionCmdBase {
public:
    CBreakConditionModeCmd(CEmulatorTargetCmds* owner, IZComponentHost* host);
    int Execute(const char* line, CString* result) override;
    void CreateArguments() override;
    void DeleteArguments() override;

private:
    std::unique_ptr<CArgKeyword> m_pMode;
};

// Prints the emulator status: the platform status page's text.
class CStatusCmd : public COptionCmdBase {
public:
    CStatusCmd(CEmulatorTargetCmds* owner, IZComponentHost* host);
    ~CStatusCmd() override;
    int Execute(const char* line, CString* result) override;
};
