// The link recovery against the simulated board: a target whose emulator went silent or was
// unplugged at the USB level is brought back (the driver initialised again before anything is
// sent), and each of the recovery's roads asks its questions and ends as the user answers: the
// reset-pin loop, the power cycle by the user or through the emulator's supply, the new boot, and
// the firmware download of the event-controller device.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/usb/QiroUsb.h"
#include "sim/SimulatedBoard.h"
#include "target/core/EmulatorExec.h"
#include "target/core/tests/BoardTestSupport.h"
#include "target/link/EmulatorSession.h"
#include "target/link/MonitorPacket.h"
#include "target/link/MonitorPackets.h"
#include "target/settings/DeviceDescription.h"
#include "target/settings/EmulatorSettings.h"

namespace {

const char kAskReset[] = "There is no response from MCU.\nRecover the state by resetting MCU?";
const char kAskResetPin[] =
    "The reset pin level is \"L\".\nPush the OK button after changing the level of the reset pin to \"H\".";
const char kAskUserPowerCycle[] =
    "Turn off the power supply of the user system once, and turn on power again.\nThereafter, push the OK button.";
const char kAskEmulatorPowerOff[] =
    "To recover the state of MCU, the power supply from Tarnex emulatoe is sttoped temporaily.";

constexpr DWORD kRam = 0x500;
const BYTE kBytes[4] = {0x11, 0x22, 0x33, 0x44};

// Passes every box to the test's driver after a hook has seen it (the user acting on the board
// before pressing OK).
class HookedUi : public platform::UiDriver {
public:
    HookedUi(platform::UiDriver& inner, std::function<void(const platform::BoxRecord&)> hook)
        : m_inner(inner), m_hook(std::move(hook)) {
        m_previous = platform::SetUiDriver(this);
    }
    ~HookedUi() override { platform::SetUiDriver(m_previous); }
    void RunModal(HWND dialog, UINT templateId) override { m_inner.RunModal(dialog, templateId); }
    int MessageBox(const platform::BoxRecord& box) override {
        m_hook(box);
        return m_inner.MessageBox(box);
    }
    bool FileDialog(platform::FileDialogRequest& request) override { return m_inner.FileDialog(request); }
    UINT PopupMenu(const std::vector<std::pair<UINT, std::string>>& commands) override {
        return m_inner.PopupMenu(commands);
    }
    SHORT KeyState(int key) override { return m_inner.KeyState(key); }

private:
    platform::UiDriver& m_inner;
    std::function<void(const platform::BoxRecord&)> m_hook;
    platform::UiDriver* m_previous = nullptr;
};

class LinkRecoveryTest : public targettest::BoardTest {
protected:
    void ConnectTo(const std::string& deviceName, const std::string& settings = "",
                   const std::string& group = "B1X-100") {
        Connect(group, deviceName, settings);
        if (HasFatalFailure()) return;
        memory = static_cast<IZTMemoryServer2*>(TheEmulatorTarget()->GetMemory());
        ASSERT_EQ(S_OK, memory->WriteMemory(kRam, kRam + 3, 1, kBytes));
    }
    static CCommStatus& Status() { return TheEmulatorSession()->Status(); }
    // The texts of the boxes shown since `from`.
    std::vector<std::string> BoxesFrom(size_t from) const {
        std::vector<std::string> texts;
        for (size_t i = from; i < ui.Boxes().size(); ++i)
            texts.push_back(ui.Boxes()[i].text);
        return texts;
    }
    void Answer(std::initializer_list<int> answers) {
        for (int a : answers)
            ui.AnswerBox(a);
    }
    // The recovery as the run control and the memory server call it, with the latch set as a
    // time-out leaves it.
    int RecoverFromTimeout() {
        Status().RecordResult(kLinkTimeout);
        return TheEmulatorTarget()->RecoverLink();
    }
    bool ReadsBack() {
        BYTE read[4] = {};
        return memory->ReadMemory(kRam, kRam + 3, 1, read) == S_OK && std::equal(read, read + 4, kBytes);
    }
    void SetBoard(const std::function<void(sim::EmulatorRegisters::Settings&)>& change) {
        auto hold = device->Lock();
        change(boardSettings);
        board->Registers().Set(boardSettings);
    }
    int IdCodesSent() {
        auto hold = device->Lock();
        return board->Relay().Snapshot().idAttempts;
    }
    std::vector<uint16_t> ResetRequestsFrom(size_t from) {
        auto hold = device->Lock();
        const std::vector<uint16_t>& all = board->Registers().Observed().resetRequests;
        return {all.begin() + std::ptrdiff_t(std::min(from, all.size())), all.end()};
    }
    size_t ResetRequests() {
        auto hold = device->Lock();
        return board->Registers().Observed().resetRequests.size();
    }
    // Ends the check: what a recovery left must be undone before the board goes.
    void ExpectCleared() {
        EXPECT_FALSE(Status().IsTargetBusy()) << "the recovery clears the target-busy flag on every road";
        EXPECT_EQ(0u, ui.PendingBoxAnswers());
        EXPECT_TRUE(ui.Errors().empty()) << ::testing::PrintToString(ui.Errors());
    }

    // Silences the emulator for a read, then recovers the link by its reset road; the reset
    // requests the recovery made are kept.
    void RecoverTheSilentEmulator() {
        device->InjectFault(sim::Fault::NoReply);
        BYTE read[4] = {};
        memory->ReadMemory(kRam, kRam + 3, 1, read);
        ASSERT_TRUE(Status().IsLinkDown());
        device->ClearFaults();
        const size_t resets = ResetRequests();
        Answer({IDOK});
        EXPECT_EQ(1, TheEmulatorTarget()->RecoverLink());
        recoveryResets = ResetRequestsFrom(resets);
        EXPECT_FALSE(Status().IsLinkDown());
        EXPECT_TRUE(ReadsBack());
        ExpectCleared();
    }

    // Unplugs the emulator during a read and waits until it has gone: the device leaves from its own
    // thread once the read found nothing, and plugging one in before that would take the new one with it.
    void UnplugDuringARead() {
        device->InjectFault(sim::Fault::Removal);
        BYTE read[4] = {};
        memory->ReadMemory(kRam, kRam + 3, 1, read);
        ASSERT_TRUE(Status().IsLinkDown());
        ASSERT_TRUE(targettest::WaitAsTheIde([] { return !platform::usb::DeviceAt(0); }, 20000));
    }

    IZTMemoryServer2* memory = nullptr;
    std::vector<uint16_t> recoveryResets;
    sim::EmulatorRegisters::Settings boardSettings = [] {
        sim::EmulatorRegisters::Settings s;
        s.userPower = true;
        return s;
    }();
};

// The emulator unplugged during an exchange and plugged in again: the driver still holds its
// failed link, so the recovery initialises it again before it resets the target.
TEST_F(LinkRecoveryTest, AnUnpluggedEmulatorIsRecoveredOncePluggedInAgain) {
    ConnectTo("B1X-104");
    ASSERT_NO_FATAL_FAILURE(UnplugDuringARead());
    device->ClearFaults();
    ASSERT_TRUE(platform::usb::AttachDevice(0, device, "TX0001"));
    const size_t boxes = ui.Boxes().size();
    Answer({IDOK});
    EXPECT_EQ(1, TheEmulatorTarget()->RecoverLink());
    EXPECT_EQ(std::vector<std::string>{kAskReset}, BoxesFrom(boxes));
    EXPECT_FALSE(Status().IsLinkDown());
    EXPECT_TRUE(ReadsBack());
    ExpectCleared();
}

// An emulator that stays unplugged cannot be initialised again: the recovery gives up after its
// question, with the time-out latched.
TEST_F(LinkRecoveryTest, AnEmulatorThatStaysUnpluggedIsNotRecovered) {
    ConnectTo("B1X-104");
    ASSERT_NO_FATAL_FAILURE(UnplugDuringARead());
    const size_t boxes = ui.Boxes().size();
    Answer({IDOK});
    EXPECT_EQ(0, TheEmulatorTarget()->RecoverLink());
    EXPECT_EQ(std::vector<std::string>{kAskReset}, BoxesFrom(boxes));
    EXPECT_TRUE(Status().IsLinkDown());
    ExpectCleared();
}

// An emulator that stopped answering at the USB level and answers again.
TEST_F(LinkRecoveryTest, AnEmulatorThatWentSilentIsRecovered) {
    ConnectTo("B1X-104");
    RecoverTheSilentEmulator();
    // The first road: the emulator resets the target (request 3 on this protocol type 1 device),
    // then the run control resets the CPU after the road and again for the recovery's answer.
    EXPECT_EQ((std::vector<uint16_t>{3, 3, 3}), recoveryResets);
}

// The reset road of a device of protocol type 2 to 4 asks the emulator for reset 4.
TEST_F(LinkRecoveryTest, TheResetRoadOfAProtocolType3DeviceAsksForReset4) {
    ConnectTo("B1X-318", "", "B1X-300");
    ASSERT_EQ(3u, TheDevice().protocolType);
    RecoverTheSilentEmulator();
    ASSERT_FALSE(recoveryResets.empty());
    EXPECT_EQ(4u, recoveryResets.front()) << ::testing::PrintToString(recoveryResets);
}

// An emulator that stays silent has no reset pin level to show: the recovery gives up after its
// first question, with the time-out latched, instead of asking about the pin again and again.
TEST_F(LinkRecoveryTest, AnEmulatorThatStaysSilentIsNotRecovered) {
    ConnectTo("B1X-104");
    device->InjectFault(sim::Fault::NoReply);
    const size_t boxes = ui.Boxes().size();
    Answer({IDOK});
    EXPECT_EQ(0, RecoverFromTimeout());
    EXPECT_EQ(std::vector<std::string>{kAskReset}, BoxesFrom(boxes));
    EXPECT_TRUE(Status().IsLinkDown());
    device->ClearFaults();
    ExpectCleared();
}

// A failed monitor exchange of the old link does not hold the recovered one down.
TEST_F(LinkRecoveryTest, TheRecoveryStartsTheMonitorExchangesAfresh) {
    ConnectTo("B1X-104");
    CMonitorReadPacket failing(TheEmulatorSession(), 0, 2, 2, 0x30);
    device->InjectFault(sim::Fault::NoReply);
    failing.RunTransaction();
    device->ClearFaults();
    ASSERT_TRUE(MonitorLinkIsDown());
    Answer({IDOK});
    EXPECT_EQ(1, TheEmulatorTarget()->RecoverLink());
    EXPECT_FALSE(MonitorLinkIsDown());
    ExpectCleared();
}

// While the reset pin reads low, the user is asked to raise it: OK asks again until it is high,
// Cancel gives up with the time-out latched.
TEST_F(LinkRecoveryTest, TheResetPinQuestionRepeatsUntilThePinIsHighOrTheUserCancels) {
    ConnectTo("B1X-104");
    SetBoard([](sim::EmulatorRegisters::Settings& s) { s.resetPinLow = true; });
    size_t boxes = ui.Boxes().size();
    Answer({IDOK, IDOK, IDCANCEL});
    EXPECT_EQ(0, RecoverFromTimeout());
    EXPECT_EQ((std::vector<std::string>{kAskReset, kAskResetPin, kAskResetPin}), BoxesFrom(boxes));
    EXPECT_TRUE(Status().IsLinkDown());
    LinkStatusWord word = 0;
    Status().GetTimeoutWord(&word);
    EXPECT_EQ(kLinkTimeout, word);
    ExpectCleared();

    // The user raises the pin before pressing OK: the reset goes on and recovers. Meanwhile the
    // target is busy: a memory read at the question answers erased bytes without asking the target.
    std::vector<BYTE> readMeanwhile(4, 0);
    HookedUi hooked(ui, [&](const platform::BoxRecord& box) {
        if (box.text != kAskResetPin) return;
        memory->ReadMemory(kRam, kRam + 3, 1, readMeanwhile.data());
        SetBoard([](sim::EmulatorRegisters::Settings& s) { s.resetPinLow = false; });
    });
    boxes = ui.Boxes().size();
    const size_t resets = ResetRequests();
    Answer({IDOK, IDOK});
    EXPECT_EQ(1, RecoverFromTimeout());
    EXPECT_EQ((std::vector<std::string>{kAskReset, kAskResetPin}), BoxesFrom(boxes));
    EXPECT_GT(ResetRequests(), resets) << "reset through the emulator";
    EXPECT_FALSE(Status().IsLinkDown());
    EXPECT_EQ(std::vector<BYTE>(4, 0xFF), readMeanwhile);
    ExpectCleared();
}

// Without the reset road (switched off) and without the power-on road (protocol type 1), the
// recovery asks the user for a power cycle of the user system and boots the target again.
TEST_F(LinkRecoveryTest, AUserPowerCycleBootsTheTargetAgain) {
    ConnectTo("B1X-104", "[Recovery]\r\nEnableReset=0\r\n");
    ASSERT_EQ(0, ThePowerSupply().enable);
    for (const bool consent : {false, true}) {
        SCOPED_TRACE(consent);
        const size_t boxes = ui.Boxes().size();
        const size_t resets = ResetRequests();
        const int idCodes = IdCodesSent();
        Answer({IDOK, consent ? IDOK : IDCANCEL});
        EXPECT_EQ(consent ? 1 : 0, RecoverFromTimeout());
        EXPECT_EQ((std::vector<std::string>{kAskReset, kAskUserPowerCycle}), BoxesFrom(boxes));
        EXPECT_EQ(!consent, bool(Status().IsLinkDown()));
        EXPECT_EQ(consent, IdCodesSent() > idCodes) << "the boot that keeps the flash gives the loader the ID code";
        if (consent) {
            EXPECT_GT(ResetRequests(), resets) << "the new boot resets the target";
            EXPECT_TRUE(ReadsBack());
        } else {
            EXPECT_EQ(resets, ResetRequests()) << "nothing was done without consent";
        }
        ExpectCleared();
    }
}

// With the reset road switched off, a protocol type 3 device is recovered by the power-on road: the
// boot that keeps the flash (reset 1) is followed by the emulator's reset 3 of the target, before
// the reset that ends every recovery (reset 4 on this protocol type).
TEST_F(LinkRecoveryTest, ThePowerOnRoadOfAProtocolType3DeviceAsksForReset3AfterTheBoot) {
    ConnectTo("B1X-318", "[Recovery]\r\nEnableReset=0\r\n", "B1X-300");
    ASSERT_EQ(3u, TheDevice().protocolType);
    ASSERT_EQ(1, TheEmulatorTarget()->PowerOn());
    const size_t boxes = ui.Boxes().size();
    const size_t resets = ResetRequests();
    Answer({IDOK});
    EXPECT_EQ(1, RecoverFromTimeout());
    EXPECT_EQ(std::vector<std::string>{kAskReset}, BoxesFrom(boxes));
    EXPECT_EQ((std::vector<uint16_t>{1, 3, 4}), ResetRequestsFrom(resets));
    EXPECT_FALSE(Status().IsLinkDown());
    EXPECT_TRUE(ReadsBack());
    ExpectCleared();
}

// The protocol type 0 device has neither the reset nor the power-on road: after the user's power
// cycle it is booted again with its flash erased and gets the flash-write program.
TEST_F(LinkRecoveryTest, AProtocolTypeZeroDeviceIsBootedAgainAfterThePowerCycle) {
    ConnectTo("B1X-102");
    const size_t boxes = ui.Boxes().size();
    size_t boots = 0;
    {
        auto hold = device->Lock();
        boots = board->Relay().Snapshot().commands.size();
    }
    Answer({IDOK, IDOK});
    EXPECT_EQ(1, RecoverFromTimeout());
    EXPECT_EQ((std::vector<std::string>{kAskReset, kAskUserPowerCycle}), BoxesFrom(boxes));
    {
        auto hold = device->Lock();
        const sim::BootRelay::State relay = board->Relay().Snapshot();
        EXPECT_EQ(0xEF, relay.shortBoot) << "the boot that erases the flash";
        EXPECT_GT(relay.commands.size(), boots) << "the flash-write program went to the loader";
    }
    EXPECT_FALSE(Status().IsLinkDown());
    EXPECT_TRUE(ReadsBack());
    ExpectCleared();
}

// A new boot of the protocol type 0 device whose flash-write program cannot be sent (it does not
// fit one block) fails the recovery without a flash write-back (there is no program to write the
// image with); the next one reads the program from its start again and fails the same way rather
// than sending its second half.
TEST_F(LinkRecoveryTest, ANewBootWhoseFlashWriteProgramCannotBeSentFailsEveryTime) {
    ConnectTo("B1X-102");
    targettest::UseComponentFolder(targettest::ComponentWith("WTR_K605.mot", targettest::kTwoBlocks));
    auto programmingRequests = [this] {
        auto hold = device->Lock();
        const std::vector<sim::FirmwareCommands::Command> commands = board->Firmware().Commands();
        return std::count_if(commands.begin(), commands.end(), [](const auto& c) { return c.code == 0x5A13; });
    };
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        const size_t boxes = ui.Boxes().size();
        const auto requests = programmingRequests();
        Answer({IDOK, IDOK});
        EXPECT_EQ(0, RecoverFromTimeout());
        EXPECT_EQ((std::vector<std::string>{kAskReset, kAskUserPowerCycle}), BoxesFrom(boxes));
        EXPECT_EQ(requests, programmingRequests()) << "no flash write-back after a failed boot";
        ExpectCleared();
    }
}

// With the emulator powering the target, the recovery switches the supply off, waits until the
// target has no voltage, and switches it on again.
TEST_F(LinkRecoveryTest, ThePowerCycleThroughTheEmulatorsSupplyWaitsForThePowerToGo) {
    ConnectTo("B1X-104", "[Recovery]\r\nEnableReset=0\r\nPowerOffCheckTime=200\r\nPowerOffTime=10\r\n");
    // Powered by the emulator alone, the target loses its voltage and gets it back.
    SetBoard([](sim::EmulatorRegisters::Settings& s) { s.userPower = false; });
    ThePowerSupply().enable = 1;
    ASSERT_EQ(0, TheEmulatorSession()->CheckPowerSupply());
    size_t boxes = ui.Boxes().size();
    Answer({IDOK, IDOK});
    EXPECT_EQ(1, RecoverFromTimeout());
    EXPECT_EQ((std::vector<std::string>{kAskReset, kAskEmulatorPowerOff}), BoxesFrom(boxes));
    EXPECT_FALSE(Status().IsLinkDown());
    EXPECT_TRUE(ReadsBack());
    ExpectCleared();

    // Declined: nothing is switched, the time-out stays.
    boxes = ui.Boxes().size();
    Answer({IDOK, IDCANCEL});
    EXPECT_EQ(0, RecoverFromTimeout());
    EXPECT_EQ((std::vector<std::string>{kAskReset, kAskEmulatorPowerOff}), BoxesFrom(boxes));
    EXPECT_TRUE(Status().IsLinkDown());
    ExpectCleared();
    ThePowerSupply().enable = 0;
}

// The event-controller device is not reset through the emulator: its firmware is downloaded again
// after the power step (on first; off, with the user's power cycle, when on is switched off).
TEST_F(LinkRecoveryTest, TheEventControllerDeviceIsRecoveredByAFirmwareDownload) {
    for (const bool powerOn : {true, false}) {
        SCOPED_TRACE(powerOn);
        ConnectTo("B1X-108E", powerOn ? "" : "[Recovery]\r\nPowerOn=0\r\n");
        const size_t boxes = ui.Boxes().size();
        Answer(powerOn ? std::initializer_list<int>{IDOK} : std::initializer_list<int>{IDOK, IDOK});
        EXPECT_EQ(1, RecoverFromTimeout());
        const std::vector<std::string> asked =
            powerOn ? std::vector<std::string>{kAskReset} : std::vector<std::string>{kAskReset, kAskUserPowerCycle};
        EXPECT_EQ(asked, BoxesFrom(boxes));
        EXPECT_FALSE(Status().IsLinkDown());
        EXPECT_TRUE(ReadsBack());
        ExpectCleared();
        TheEmulatorTarget()->Exit();
    }
}

// In Program Flash mode the event-controller device has no firmware to download again: after the
// power step the recovery gives up.
TEST_F(LinkRecoveryTest, TheEventControllerDeviceIsNotRecoveredInProgramFlashMode) {
    ConnectTo("B1X-108E");
    const int mode = GetEmulatorMode();
    SetEmulatorMode(kModeProgramFlash);
    Answer({IDOK});
    EXPECT_EQ(0, RecoverFromTimeout());
    SetEmulatorMode(mode);
    ExpectCleared();
}

// The switches of the roads by device.
TEST_F(LinkRecoveryTest, TheRoadsOfEachDevice) {
    const DeviceDescription saved = TheDevice();
    struct Case {
        const char* what;
        DWORD protocolType;
        int swti, miniSwti, resetPa0;
        const char* recovery;
        int enableReset, powerOn;
    } cases[] = {
        {"type 0", 0, 0, 0, 0, "", 0, 0},
        {"type 1", 1, 0, 0, 0, "", 1, 0},
        {"type 2", 2, 0, 0, 0, "", 1, 1},
        {"type 3 with the reset on PA0", 3, 0, 0, 1, "", 1, 0},
        {"type 2, both switched off", 2, 0, 0, 0, "EnableReset=0\r\nPowerOn=0\r\n", 0, 0},
        {"type 2, switches that are no numbers", 2, 0, 0, 0, "EnableReset=on\r\nPowerOn=yes\r\nPowerOff=x\r\n", 1, 1},
        {"event controller of type 1", 1, 1, 0, 0, "", 0, 1},
        {"event controller with the reset on PA0", 1, 1, 0, 1, "", 0, 0},
        {"second event controller kind", 1, 0, 1, 0, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteSession(std::string("[Recovery]\r\n") + c.recovery);
        DeviceDescription& d = TheDevice();
        d.protocolType = c.protocolType;
        d.swti = c.swti;
        d.miniSwti = c.miniSwti;
        d.supportSelectResetPa0 = c.resetPa0;
        EXPECT_EQ(c.enableReset, TheEmulatorTarget()->EnableReset());
        EXPECT_EQ(c.powerOn, TheEmulatorTarget()->PowerOn());
        EXPECT_EQ(1, TheEmulatorTarget()->PowerOff());
    }
    TheDevice() = saved;
}

} // namespace
