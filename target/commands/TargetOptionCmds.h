#pragma once
// The target's option and state commands: refresh, device_type, go_option, step_interrupt,
// breakcondition_mode and status.
#include <memory>

#include "target/commands/TargetCmd.h"

// Posts the memory-changed event so that the IDE rereads target memory.
class CRefreshCmd : public CTargetCmd {
public:
    CRefreshCmd(CEmulatorTargetCmds* owner, IZComponentHost* host);
    int Execute(const char* line, CString* result) override;
};

// Names the device the configuration was made for.
class CDeviceTypeCmd : public CTargetCmd {
public:
    CDeviceTypeCmd(CEmulatorTargetCmds* owner, IZComponentHost* host);
    int Execute(const char* line, CString* result) override;
};

// Shows or sets the emulation mode (normal or no_break).
class CGoOptionCmd : public CTargetCmd {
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
class CStepInterruptCmd : public CTargetCmd {
public:
    CStepInterruptCmd(CEmulatorTargetCmds* owner, IZComponentHost* host);
    int Execute(const char* line, CString* result) override;
    void CreateArguments() override;
    void DeleteArguments() override;

private:
    std::unique_ptr<CArgKeyword> m_pDisable;
};

// Shows or sets the break-condition mode ("eml" or "user").
class CBreakConditionModeCmd : public CTargetCmd {
public:
    CBreakConditionModeCmd(CEmulatorTargetCmds* owner, IZComponentHost* host);
    int Execute(const char* line, CString* result) override;
    void CreateArguments() override;
    void DeleteArguments() override;

protected:
    // Before the mode becomes "user": every break-condition channel is cleared.
    virtual void ClearBreakConditions();

private:
    std::unique_ptr<CArgKeyword> m_pMode;
};

// Prints the emulator status: the platform status page's text.
class CStatusCmd : public CTargetCmd {
public:
    CStatusCmd(CEmulatorTargetCmds* owner, IZComponentHost* host);
    ~CStatusCmd() override;
    int Execute(const char* line, CString* result) override;
};
