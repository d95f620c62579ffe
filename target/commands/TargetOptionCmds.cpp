/*
 * Carries out six command-window commands that show or change how the emulator runs a program.
 * Each Execute splits its line with ParseParameters and ends in Finish, which hands over the text
 * gathered in m_strOutput, refusals included. The commands that change settings also pass through
 * SettingsFor, which needs CreateArguments to have run. Without a parameter they print the stored
 * value; with one they write the new value if it differs and mark the session modified. m_hResult
 * is set to 0 here only once a line has been carried out.
 */
#include "target/commands/TargetOptionCmds.h"

#include "frame/Target.h"
#include "target/base/TargetAccess.h"
#include "target/commands/StatusPages.h"
#include "frame/HostEvent.h"
#include "target/settings/DeviceDescription.h"
#include "target/settings/RunOptions.h"
#include "target/core/TargetPlatform.h"

namespace {

// The platform settings hand over these five values as one group, so a command reads them all,
// changes its own and writes the other four back as they were.
struct GoOptionValues {
    int mode = 0, speed = 0, clock = 0, nmi = 0, breakMode = 0;
    void Read(CTargetPlatform* settings) { settings->GetGoOption(&mode, &speed, &clock, &nmi, &breakMode); }
    void Write(CTargetPlatform* settings) const { settings->SetGoOption(mode, speed, clock, nmi, breakMode); }
};

} // namespace

bool COptionCmdBase::Refused(HRESULT code) {
    if (code) ReportArgumentError(code, nullptr, nullptr, 0);
    return code != 0;
}

// A line with too many parameters skips the word check, and its code is judged last. For example,
// "go_option eml_mode normal x" has three parameters where two are allowed: on a running target it
// gets kTargetErrNotNow, on a stopped one the code from ParseParameters.
CTargetPlatform* COptionCmdBase::SettingsFor(HRESULT code, bool argumentsMade, std::initializer_list<Word> words,
                                             bool unavailable) {
    // A line that shows the value has no words; one that sets it is read whole before anything else
    // is judged.
    if (argumentsMade && code == 0 && !CurrentParameter().IsEmpty())
        for (const Word& w : words)
            if (ParseParameter(CurrentParameter(), w.arg)) {
                ReportArgumentError(kErrInvalidParameter, w.arg, w.name, ParamKeyword);
                return nullptr;
            }
    CTargetPlatform* settings = TheTargetPlatform();
    if (unavailable || TargetRunning() || !settings || !argumentsMade) {
        ReportArgumentError(kTargetErrNotNow, nullptr, nullptr, 0);
        return nullptr;
    }
    return Refused(code) ? nullptr : settings;
}

// ---- refresh

CRefreshCmd::CRefreshCmd(CEmulatorTargetCmds* owner, IZComponentHost* host)
    : COptionCmdBase(owner, 0, host, "refresh", "rf", nullptr, nullptr, 0) {
    RegisterSyntaxText(1549);
}

int CRefreshCmd::Execute(const char* line, CString* result) {
    if (Refused(ParseParameters(line))) return Finish(result);
    // The result is set to success only after the wait for the posted event has returned.
    PostHostEventAndWait(CHostEvent(HostEventMemoryChanged));
    m_hResult = 0;
    return Finish(result);
}

// ---- device_type

CDeviceTypeCmd::CDeviceTypeCmd(CEmulatorTargetCmds* owner, IZComponentHost* host)
    : COptionCmdBase(owner, 0, host, "device_type", "de", nullptr, nullptr, 0) {
    RegisterSyntaxText(1547);
}

int CDeviceTypeCmd::Execute(const char* line, CString* result) {
    if (Refused(ParseParameters(line))) return Finish(result);
    CTargetCfg* config = TheTargetConfig();
    // Without a configuration the name is empty, and the command still succeeds.
    AppendOutput("Current device = " + (config ? config->GetText3() : CString()) + "\n");
    m_hResult = 0;
    return Finish(result);
}

// ---- go_option

CGoOptionCmd::CGoOptionCmd(CEmulatorTargetCmds* owner, IZComponentHost* host)
    : COptionCmdBase(owner, 2, host, "go_option", "gp", nullptr, nullptr, 0) {
    RegisterSyntaxText(1548);
}

void CGoOptionCmd::CreateArguments() {
    CTargetCmd::CreateArguments();
    m_pKeyword = std::make_unique<CArgKeyword>(1, "eml_mode\0", 0);
    // The position of a word in this list is stored as the mode itself, "normal" as 0 and
    // "no_break" as 1, so reordering the words would change what is written.
    m_pMode = std::make_unique<CArgKeyword>(1, "normal\0no_break\0", 0);
}

void CGoOptionCmd::DeleteArguments() {
    m_pKeyword.reset();
    m_pMode.reset();
    CTargetCmd::DeleteArguments();
}

int CGoOptionCmd::Execute(const char* line, CString* result) {
    const HRESULT code = ParseParameters(line);
    // Taken before SettingsFor reads the words, because CurrentParameter() depends on the
    // parameter index.
    const bool shows = CurrentParameter().IsEmpty();
    CTargetPlatform* settings = SettingsFor(code, m_pKeyword != nullptr,
                                            {{m_pKeyword.get(), "eml_opt"}, {m_pMode.get(), "eml_mode"}});
    if (!settings) return Finish(result);
    GoOptionValues values;
    values.Read(settings);
    if (shows) {
        char text[256] = {0};
        settings->GetEmulationModeText(text);
        AppendOutput(CString("Emulator execution mode = ") + text + "\n");
        m_hResult = 0;
        return Finish(result);
    }
    // Setting the mode already in force skips the write, but the session is still marked below.
    if (m_pMode->m_nIndex != values.mode) {
        values.mode = m_pMode->m_nIndex;
        values.Write(settings);
    }
    MarkSessionModified();
    MarkKeptValueSet("T_CONFIG_GOOPTION");
    m_hResult = 0;
    return Finish(result);
}

// ---- step_interrupt

CStepInterruptCmd::CStepInterruptCmd(CEmulatorTargetCmds* owner, IZComponentHost* host)
    : COptionCmdBase(owner, 1, host, "step_interrupt", "si", nullptr, nullptr, 0) {
    RegisterSyntaxText(1550);
}

void CStepInterruptCmd::CreateArguments() {
    CTargetCmd::CreateArguments();
    // The only word is "disable", so this command can clear the option but not set it.
    m_pDisable = std::make_unique<CArgKeyword>(1, "disable\0", 0);
}

void CStepInterruptCmd::DeleteArguments() {
    m_pDisable.reset();
    CTargetCmd::DeleteArguments();
}

int CStepInterruptCmd::Execute(const char* line, CString* result) {
    const HRESULT code = ParseParameters(line);
    const bool shows = CurrentParameter().IsEmpty();
    CTargetPlatform* settings = SettingsFor(code, m_pDisable != nullptr, {{m_pDisable.get(), "mode"}});
    if (!settings) return Finish(result);
    int option = 0;
    settings->GetStepOption(&option);
    if (shows) {
        // Only bit 0 decides the text: an option of 2 is shown as "disable", 3 as "enable".
        AppendOutput(CString("Emulator step interrupt mode = ") + ((option & 1) ? "enable" : "disable") + "\n");
        m_hResult = 0;
        return Finish(result);
    }
    // Clears the whole option and not just bit 0, so a stored 2, though shown as "disable", is
    // still written back as 0.
    if (option != 0) settings->SetStepOption(0);
    MarkSessionModified();
    MarkKeptValueSet("T_CONFIG_STEPOPTION");
    m_hResult = 0;
    return Finish(result);
}

// ---- breakcondition_mode

CBreakConditionModeCmd::CBreakConditionModeCmd(CEmulatorTargetCmds* owner, IZComponentHost* host)
    : COptionCmdBase(owner, 1, host, "breakcondition_mode", "bcm", nullptr, nullptr, 0) {}

void CBreakConditionModeCmd::CreateArguments() {
    CTargetCmd::CreateArguments();
    // "eml" must stay first: its index 0 is the value that the listing shows as "eml".
    m_pMode = std::make_unique<CArgKeyword>(1, "eml\0user\0", 0);
}

void CBreakConditionModeCmd::DeleteArguments() {
    m_pMode.reset();
    CTargetCmd::DeleteArguments();
}

int CBreakConditionModeCmd::Execute(const char* line, CString* result) {
    const HRESULT code = ParseParameters(line);
    const bool shows = CurrentParameter().IsEmpty();
    // The break-condition mode is not switched from the command window on these two families: the
    // refusal comes with the running test, so it holds on a stopped target too (after the line's words
    // are read, as every refusal on the target's state).
    const bool unavailable = BreakConditionModeCommandRefused(TheDevice().cpuType);
    CTargetPlatform* settings =
        SettingsFor(code, m_pMode != nullptr, {{m_pMode.get(), "Breakcondition_mode"}}, unavailable);
    if (!settings) return Finish(result);
    GoOptionValues values;
    values.Read(settings);
    if (shows) {
        // Any mode but 0 is a user mode.
        AppendOutput(CString("Breakcondition_mode = ") + (values.breakMode ? "user" : "eml") + "\n");
        m_hResult = 0;
        return Finish(result);
    }
    const int mode = m_pMode->m_nIndex;
    // Switching to the user mode clears the stored break conditions, so a line naming the mode
    // already in force must not reach ChangeBreakConditionMode. The comparison is exact: a stored
    // mode of 2 is shown as "user", yet "user" has index 1 and so counts as a change.
    if (mode != values.breakMode) {
        ChangeBreakConditionMode(mode);
        values.breakMode = mode;
        values.Write(settings);
    }
    MarkSessionModified();
    // The break mode belongs to the same group of values as the go option, hence the same key as
    // in CGoOptionCmd.
    MarkKeptValueSet("T_CONFIG_GOOPTION");
    m_hResult = 0;
    return Finish(result);
}

// ---- status

CStatusCmd::CStatusCmd(CEmulatorTargetCmds* owner, IZComponentHost* host)
    : COptionCmdBase(owner, 0, host, "status", "sts", nullptr, nullptr, 0) {
    RegisterSyntaxText(1541);
}

CStatusCmd::~CStatusCmd() {
    // The destructor of CTargetCmd is defaulted and does not withdraw the syntax text, so it is
    // done here.
    UnregisterSyntaxTexts();
}

int CStatusCmd::Execute(const char* line, CString* result) {
    if (Refused(ParseParameters(line))) return Finish(result);
    // The cast gives null when there is no status object or it is of another type; then only the
    // heading is printed, and the command still succeeds.
    auto* page = dynamic_cast<CPlatformStatusPageBase*>(TheTargetStatus());
    AppendOutput("Emulator Status\n");
    if (page) AppendOutput(page->FormatStatusText());
    m_hResult = 0;
    return Finish(result);
}
