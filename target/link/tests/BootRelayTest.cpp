// Boot-mode commands relayed to the microcontroller, the boot of each emulator mode and the ID code
// loop, against the test driver (packet bytes) and the built driver with the simulated emulator.
#include <array>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "target/base/TargetMessage.h"
#include "target/link/EmulatorPacket.h"
#include "target/link/FirmwareDownload.h"
#include "target/link/FlashProgramming.h"
#include "target/link/IdCodeDlg.h"
#include "target/link/PowerSupplyDlg.h"
#include "target/settings/RunOptions.h"
#include "target/link/tests/LinkTestSupport.h"

namespace {

using linktest::LinkTest;

std::vector<BYTE> LastPacket(const FakeDriverState& state) {
    return std::vector<BYTE>(state.lastPacket, state.lastPacket + state.lastPacketLength);
}

TEST_F(LinkTest, BootCommandsAreFramedWithTheirPad) {
    FakeDriverState& state = BindFake();
    CEmulatorSession& session = Connect();
    CEmulatorLink& link = *session.Link();
    TheDevice().protocolType = 2;
    TheDevice().setAddr[5] = 0x0FFFDF;

    EXPECT_EQ(0, link.BootSendIdCode());
    EXPECT_EQ((std::vector<BYTE>{0x00, 0x12, 0x00, 0x0C, 0x00, 0x00, 0xF5, 0xDF, 0xFF, 0x0F, 0x07, 0xFF, 0xFF, 0xFF,
                                 0xFF, 0xFF, 0xFF, 0xFF, 0xA5, 0x81}),
              LastPacket(state));

    const BYTE three[3] = {1, 2, 0xFF};
    link.SetDownloadData(0, 3, three);
    EXPECT_EQ(0, link.BootDownloadProgram());
    EXPECT_EQ((std::vector<BYTE>{0x00, 0x0C, 0x00, 0x07, 0x00, 0x00, 0xFA, 0x03, 0x00, 0x02, 1, 2, 0xFF, 0x81}),
              LastPacket(state));
    const BYTE four[4] = {1, 2, 3, 4};
    link.SetDownloadData(0, 4, four);
    EXPECT_EQ(0, link.BootDownloadProgram());
    EXPECT_EQ((std::vector<BYTE>{0x00, 0x0E, 0x00, 0x08, 0x00, 0x00, 0xFA, 0x04, 0x00, 0x0A, 1, 2, 3, 4, 0xA5, 0x81}),
              LastPacket(state));
    // A block longer than the packet buffer holds is refused, not copied.
    std::vector<BYTE> huge(2045, 0);
    EXPECT_EQ(0xFFFF, link.SetDownloadData(0, int(huge.size()), huge.data()));

    BYTE page[256];
    state.reply[0] = 0x01; // the page's reply: its length word, the page, the pad and the closing byte
    state.reply[1] = 0x02;
    EXPECT_EQ(0, link.BootReadPage(0x012300, page));
    EXPECT_EQ((std::vector<BYTE>{0x00, 0x08, 0x00, 0x03, 0x01, 0x00, 0xFF, 0x23, 0x01, 0x81}), LastPacket(state));
    state.reply[0] = 0x00; // the plain acknowledgement again
    state.reply[1] = 0x02;

    // Commands that send nothing.
    const int sent = state.txCalls;
    std::memset(page, 0xFF, sizeof page);
    EXPECT_EQ(0, link.BootProgramPage(0x1000, page));
    EXPECT_EQ(0, link.BootSetBaudRate(0xB9));
    TheDevice().protocolType = 0;
    EXPECT_EQ(0, link.BootReadVersion());
    EXPECT_EQ(sent, state.txCalls);

    // An event-controller device of protocol type 2 asks the faster speeds its own way.
    TheDevice().protocolType = 2;
    TheDevice().swti = 1;
    EXPECT_EQ(0, link.BootSetBaudRate(0xB6));
    EXPECT_EQ((std::vector<BYTE>{0x00, 0x08, 0x00, 0x02, 0x00, 0x01, 0xB7, 0x08, 0xA5, 0x81}), LastPacket(state));
    TheDevice().swti = 0;
    EXPECT_EQ(0, link.BootSetBaudRate(0xB6));
    EXPECT_EQ((std::vector<BYTE>{0x00, 0x08, 0x00, 0x02, 0x00, 0x01, 0xB5, 0x00, 0xA5, 0x81}), LastPacket(state));
}

// Each boot command waits for its reply as long as the loader takes for it: ten seconds for the
// program's download and for a page or block written or erased, five for the others.
TEST_F(LinkTest, EachBootCommandWaitsItsOwnTimeForItsReply) {
    FakeDriverState& state = BindFake();
    CEmulatorSession& session = Connect();
    CEmulatorLink& link = *session.Link();
    TheDevice().protocolType = 2;
    BYTE page[256] = {};
    const BYTE program[2] = {1, 2};
    link.SetDownloadData(0, 2, program);
    const struct {
        const char* name;
        std::function<LinkStatusWord()> call;
        int seconds;
    } cases[] = {
        {"ID code", [&] { return link.BootSendIdCode(); }, 5},
        {"ID check", [&] { return link.BootCheckIdVerified(); }, 5},
        {"page read", [&] { return link.BootReadPage(0x1000, page); }, 5},
        {"program download", [&] { return link.BootDownloadProgram(); }, 10},
        {"page written", [&] { return link.BootProgramPage(0x1000, page); }, 10},
        {"block erased", [&] { return link.BootEraseBlock(0x1000); }, 10},
    };
    for (const auto& c : cases) {
        state.rxTimeout = 0;
        c.call();
        EXPECT_EQ(c.seconds, state.rxTimeout) << c.name;
        EXPECT_EQ(30, state.timeout) << c.name; // the usual wait again afterwards
    }
}

// The flash-write program's commands wait five seconds for their reply, a record or page ten; the
// program's own download waits five for the start it sends (refused here, so that it ends there).
TEST_F(LinkTest, EachFlashWriteProgramCommandWaitsItsOwnTimeForItsReply) {
    FakeDriverState& state = BindFake();
    CEmulatorSession& session = Connect();
    CEmulatorLink& link = *session.Link();
    TheDevice().protocolType = 0;
    const FlashWriteProgramSettings saved = TheFlashWriteProgramSettings();
    TheFlashWriteProgramSettings().prgSend = 1; // the program is on the emulator already
    BYTE page[2 + 256 + 16] = {};
    const struct {
        const char* name;
        std::function<LinkStatusWord()> call;
        int seconds;
    } cases[] = {
        {"program start", [&] { return link.WriterStartProgram(); }, 5},
        {"command B", [&] { return link.WriterCommandB(); }, 5},
        {"record", [&] { return link.SendRecord(0xC000, page); }, 10},
        {"page read", [&] { return link.WriterReadPage(0xC000, page, 128); }, 10},
        {"program download", [&] {
             const BYTE refused[4] = {0x00, 0x02, 0x15, 0x81};
             std::memcpy(state.reply, refused, sizeof refused);
             return DownloadFlashWriteProgramFrom(link, TheFlashImage().bytes);
         }, 5},
    };
    ui.AnswerBox(IDOK).AnswerBox(IDOK);
    for (const auto& c : cases) {
        state.rxTimeout = 0;
        c.call();
        EXPECT_EQ(c.seconds, state.rxTimeout) << c.name;
        EXPECT_EQ(30, state.timeout) << c.name;
    }
    TheFlashWriteProgramSettings() = saved;
}

// The slots the system keeps but never calls answer what the table gives them; the boot commands
// among them send their packets on the protocol types that have them and nothing on the others.
// A register read that fails shows no value: a poll for a bit to clear, which the zeroed buffer
// would show, goes on to its time limit and fails; a read that answers ends it at once.
TEST_F(LinkTest, AFailedRegisterReadIsNoValueToAPoll) {
    FakeDriverState& state = BindFake();
    CEmulatorSession& session = Connect();
    CEmulatorLink& link = *session.Link();
    state.readResult = -1;
    const DWORD before = GetTickCount();
    EXPECT_FALSE(link.PollRegister(0x400004, 1, 0x10, 0x00, 50));
    EXPECT_GT(GetTickCount() - before, 50u);
    session.Status().SetConnected(TRUE);
    state.readResult = 0;
    EXPECT_TRUE(link.PollRegister(0x400004, 1, 0x10, 0x00, 50));
}

TEST_F(LinkTest, UncalledSlotsKeepTheirAnswers) {
    FakeDriverState& state = BindFake();
    CEmulatorSession& session = Connect();
    CEmulatorLink& link = *session.Link();
    link.SetIdCode(0x123456, 0x789ABCDE);
    DWORD high = 0, low = 0;
    BYTE lockBit = 0, buffer[4] = {};
    const struct Case {
        const char* slot;
        std::function<LinkStatusWord()> call;
        LinkStatusWord answer;
        DWORD protocolType;
        std::vector<BYTE> packet; // empty: nothing sent
    } cases[] = {
        {"CheckBreakStatus", [&] { return link.CheckBreakStatus(); }, 0, 2, {}},
        {"RestartEmulator", [&] { return link.RestartEmulator(); }, 0, 2, {}},
        {"GetIdCode", [&] { return link.GetIdCode(&high, &low); }, 0, 2, {}},
        {"ReservedZero", [&] { return link.ReservedZero(); }, 0, 2, {}},
        {"SendParameterBlock", [&] { return link.SendParameterBlock(buffer, buffer); }, 1, 2, {}},
        {"QueryParameter", [&] { return link.QueryParameter(buffer, buffer); }, 0, 2, {}},
        {"SelectCardDriver", [&] { return link.SelectCardDriver("card"); }, 0, 2, {}},
        {"ReservedZero2", [&] { return link.ReservedZero2(); }, 0, 2, {}},
        {"ReadEmulatorRegister", [&] { return link.ReadEmulatorRegister(0x400000, buffer, 4, 0); }, kNotForProtocol, 2, {}},
        {"WriteEmulatorRegister", [&] { return link.WriteEmulatorRegister(0x400000, buffer, 4, 0); }, kNotForProtocol, 2, {}},
        {"BootEraseAll", [&] { return link.BootEraseAll(); }, 0, 4,
         {0x00, 0x08, 0x00, 0x02, 0x00, 0x00, 0xA7, 0xD0, 0xA5, 0x81}},
        {"BootEraseAll, type 1", [&] { return link.BootEraseAll(); }, 0, 1, {}},
        {"BootReadLockBit", [&] { return link.BootReadLockBit(0x0F1234, &lockBit); }, 0, 2,
         {0x00, 0x08, 0x00, 0x03, 0x00, 0x01, 0x71, 0x12, 0x0F, 0x81}},
        {"BootProgramLockBit", [&] { return link.BootProgramLockBit(0x0F1234); }, 0, 3,
         {0x00, 0x0A, 0x00, 0x04, 0x00, 0x00, 0x77, 0x12, 0x0F, 0xD0, 0xA5, 0x81}},
        {"BootProgramLockBit, type 4", [&] { return link.BootProgramLockBit(0x0F1234); }, 0, 4, {}},
        {"BootEnableLockBit", [&] { return link.BootEnableLockBit(); }, 0, 2,
         {0x00, 0x06, 0x00, 0x01, 0x00, 0x00, 0x7A, 0x81}},
        {"WriterCommandB", [&] { return link.WriterCommandB(); }, 0, 0, {0x00, 0x02, 'B', 0x81}},
    };
    const BYTE lockReply[] = {0x00, 0x02, 0x5C, 0x81};
    std::memcpy(state.reply, lockReply, sizeof lockReply);
    for (const Case& c : cases) {
        TheDevice().protocolType = c.protocolType;
        const int sent = state.txCalls;
        EXPECT_EQ(c.answer, c.call()) << c.slot;
        if (c.packet.empty())
            EXPECT_EQ(sent, state.txCalls) << c.slot << " sends nothing";
        else
            EXPECT_EQ(c.packet, LastPacket(state)) << c.slot;
    }
    EXPECT_EQ(0x123456u, high);
    EXPECT_EQ(0x789ABCDEu, low);
    EXPECT_EQ(0x5C, lockBit);
}

TEST_F(LinkTest, AsciiIdCodesTakeEscapesAndAtMostSevenCharacters) {
    struct Case {
        const char* text;
        bool ok;
        DWORD high, low;
    } cases[] = {
        {"ABC", true, 0x414243, 0},
        {"A\\\\B\\C123", true, 0x415C42, 0x43313233},
        {"ABCDEFGH", false, 0, 0},
        {"ABCDEFG\\", true, 0x414243, 0x44454647},
    };
    for (const Case& c : cases) {
        DWORD high = 0, low = 0;
        EXPECT_EQ(c.ok, CIdCodeDlg::ParseAsciiIdCode(c.text, high, low)) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(c.high, high) << c.text;
        EXPECT_EQ(c.low, low) << c.text;
    }
}

TEST_F(LinkTest, BootErrorsShowTheirTextsAndOtherCodesNothing) {
    struct Case {
        int code;
        const char* text; // null: nothing shown
    } cases[] = {{130, nullptr}, {131, "Frequency error"}, {132, nullptr}, {133, "Boot code error"},
                 {145, "Sum check error"}, {161, "Flash memory erase error !\nChange device"},
                 {162, nullptr}, {163, "Flash memory write error"}, {kIdCodeError, nullptr}};
    for (const Case& c : cases) {
        const size_t shown = ui.Boxes().size();
        if (c.text) ui.AnswerBox(IDOK);
        ShowBootError(c.code);
        ASSERT_EQ(shown + (c.text ? 1 : 0), ui.Boxes().size()) << c.code;
        if (c.text) {
            EXPECT_EQ(c.text, ui.Boxes().back().text);
        }
    }
}

class BootTest : public linktest::SimulatorTest {
protected:
    void SetUp() override {
        SimulatorTest::SetUp();
        OnTheEmulatorsClock();
    }

    void TypeIdCode(const std::string& code, int mode = 0) {
        ui.OnDialog(CIdCodeDlg::IDD, [code, mode](platform::DialogActor& d) {
            d.Click(mode ? 1004 : 1003).Type(1034, code).Click(IDOK);
        });
    }

    // The installation's device ID check packets, which the simulated loader answers.
    static void SetIdCheck(DWORD type) {
        const BYTE shortCheck[] = {0x00, 0x02, 0xC0, 0x81};
        const BYTE relayCheck[] = {0x00, 0x08, 0x00, 0x02, 0x00, 0x01, 0xC0, 0x42, 0xA5, 0x81};
        if (type == 0)
            std::memcpy(TheDevice().idCode, shortCheck, sizeof shortCheck);
        else
            std::memcpy(TheDevice().idCode, relayCheck, sizeof relayCheck);
    }
};

TEST_F(BootTest, EveryEmulatorModeBootsEveryProtocolType) {
    const BYTE shortCommands[] = {0xEF, 0xDE, 0xAA, 0xEF};
    for (DWORD type : {0u, 1u, 2u, 3u}) {
        for (int mode = 0; mode < 4; ++mode) {
            TheDevice().protocolType = type;
            const int before = relay->Snapshot().idAttempts;
            EXPECT_EQ(0, BootInMode(mode)) << type << " " << mode;
            EXPECT_FALSE(TheEmulatorSession()->Status().IsLinkDown());
            if (type == 0) {
                EXPECT_EQ(shortCommands[mode], relay->Snapshot().shortBoot);
            } else {
                // The erased device takes the erased code at once.
                EXPECT_EQ(before + 1, relay->Snapshot().idAttempts);
            }
        }
    }
    EXPECT_TRUE(ui.Dialogs().empty());
    EXPECT_EQ(0u, relay->Snapshot().rejected);
    EXPECT_EQ(0u, relay->Snapshot().unknown);
}

TEST_F(BootTest, AWrongIdCodeAsksAgainUntilTheRightOneOrCancel) {
    TheDevice().protocolType = 1;
    relay->SetIdCode({0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07});
    TypeIdCode("00000000000000");
    TypeIdCode("01020304050607");
    EXPECT_EQ(0, TheEmulatorSession()->BootEraseAndConnect());
    EXPECT_EQ(2u, ui.Dialogs().size());
    EXPECT_EQ(3, relay->Snapshot().idAttempts);
    EXPECT_FALSE(TheEmulatorSession()->Status().IsLinkDown());

    // Characters in the other input mode, and the mode kept in the session.
    relay->SetIdCode({'K', 'E', 'Y', 0, 0, 0, 0});
    TypeIdCode("KEY", 1);
    EXPECT_EQ(0, TheEmulatorSession()->BootKeepFlash());
    EXPECT_NE(std::string::npos, ReadSession().find("INPUTMODE=1"));

    ui.OnDialog(CIdCodeDlg::IDD, [](platform::DialogActor& d) { d.Click(IDCANCEL); });
    EXPECT_EQ(kIdCodeError, TheEmulatorSession()->BootForProgramFlash());
    EXPECT_TRUE(TheEmulatorSession()->Status().IsLinkDown());
    EXPECT_EQ(0u, ui.PendingScripts());
}

// The loader verifies an ID code with both of its two status bits: one alone is no verified code,
// and the user, asked for the code, cancels.
TEST_F(BootTest, OnlyBothIdVerifiedBitsPassTheIdCheck) {
    TheDevice().protocolType = 1;
    for (const BYTE bits : {BYTE(0x04), BYTE(0x08)}) {
        SCOPED_TRACE(int(bits));
        TheEmulatorSession()->Status().SetConnected(TRUE);
        TheEmulatorSession()->Status().RecordResult(0);
        relay->SetVerifiedBits(bits);
        ui.OnDialog(CIdCodeDlg::IDD, [](platform::DialogActor& d) { d.Click(IDCANCEL); });
        EXPECT_EQ(kIdCodeError, TheEmulatorSession()->BootKeepFlash());
        EXPECT_EQ(0u, ui.PendingScripts()) << "the user was asked for the code";
    }
    TheEmulatorSession()->Status().SetConnected(TRUE);
    TheEmulatorSession()->Status().RecordResult(0);
    relay->SetVerifiedBits(0x0C);
    EXPECT_EQ(0, TheEmulatorSession()->BootKeepFlash());
}

// The device ID check compares the loader's echo with the device file's ID CODE byte for byte.
TEST_F(BootTest, ADeviceIdEchoThatDiffersIsAnIdCodeError) {
    TheDevice().protocolType = 1;
    SetIdCheck(1);
    EXPECT_EQ(0, TheEmulatorSession()->Link()->CheckDeviceId());
    relay->ForceStatus(0x43, 1, 0xC0); // the echo 43 where the file has 42
    EXPECT_EQ(kIdCodeError, TheEmulatorSession()->Link()->CheckDeviceId());
    EXPECT_EQ(0, TheEmulatorSession()->Link()->CheckDeviceId());
}

TEST_F(BootTest, AWrongStatusOrAMalformedPacketFailsTheBoot) {
    TheDevice().protocolType = 2;
    relay->ForceStatus(0x85);
    EXPECT_EQ(133, TheEmulatorSession()->BootEraseAndConnect());
    EXPECT_TRUE(TheEmulatorSession()->Status().IsLinkDown());

    // A relay packet whose even send count lacks the pad goes unanswered: a time-out.
    TheEmulatorSession()->Status().SetConnected(TRUE);
    const BYTE unpadded[] = {0x00, 0x06, 0x00, 0x02, 0x00, 0x00, 0x50, 0x81};
    EXPECT_EQ(0, TheEmulatorSession()->Link()->SendLinkPacket(unpadded));
    BYTE reply[64];
    EXPECT_EQ(kLinkTimeout, TheEmulatorSession()->Link()->ReceiveReply(reply, 5));
    EXPECT_EQ(1u, relay->Snapshot().rejected);
}

// A boot the board refused leaves the link down with nothing to time out: a packet exchange or a
// run packet on it answers that refusal without reaching the emulator, and latches nothing. An
// exchange the emulator leaves unanswered afterwards is a time-out all the same, and is owed its
// message.
TEST_F(BootTest, ARefusedBootOwesNoTimeoutMessageUntilTheLinkTimesOut) {
    TheDevice().protocolType = 2;
    CEmulatorSession& session = *TheEmulatorSession();
    EXPECT_FALSE(session.OwesTimeoutMessage());
    relay->ForceStatus(161, 1, 0xF5);
    EXPECT_EQ(kEraseError, session.BootEraseAndConnect());
    EXPECT_TRUE(session.Status().IsLinkDown());
    EXPECT_FALSE(session.OwesTimeoutMessage());
    device->SetLogging(true);
    device->ClearLog();
    const BYTE packet[] = {0x00, 0x02, 0x5A, 0x81};
    std::array<BYTE, 64> reply{};
    EXPECT_EQ(kEraseError, session.TransactPacket(packet, reply));
    EXPECT_EQ(kEraseError, session.SendPacket(packet));
    EXPECT_TRUE(device->Log().empty()) << "a request went out on a link known down";
    EXPECT_FALSE(session.OwesTimeoutMessage()) << "a time-out the link never had";
    device->SetLogging(false);
    device->InjectFault(sim::Fault::NoReply, 0);
    std::array<BYTE, kBootPageBytes> page{};
    EXPECT_EQ(kLinkTimeout, session.BootReadPage(0x8000, page));
    EXPECT_TRUE(session.OwesTimeoutMessage());
}

TEST_F(BootTest, ReconnectHandshakesAndSetsTheSpeedForEachProtocolType) {
    TheDevice().mcuId = 0x11;
    struct Case {
        DWORD type;
        const char* speed;     // COMSPEED in the session
        const char* expected;  // COMSPEED written back
        int index;
    } cases[] = {{0, "9", "6", 3}, {0, "5", "5", 2}, {1, "7", "6", 6}, {2, "3", "8", 5}};
    for (const Case& c : cases) {
        TheDevice().protocolType = c.type;
        SetIdCheck(c.type);
        WriteSession(std::string("[COMMUNI]\r\nCOMSPEED=") + c.speed + "\r\n");
        const size_t resets = Seen().resetRequests.size();
        EXPECT_EQ(0, TheEmulatorSession()->Reconnect()) << c.type;
        EXPECT_EQ(c.index, TheEmulatorSession()->Link()->CommSpeedIndex()) << c.type;
        EXPECT_NE(std::string::npos, ReadSession().find(std::string("COMSPEED=") + c.expected)) << c.type;
        EXPECT_EQ(c.index, TheGoOption().speed);
        EXPECT_EQ(2, TheEmulatorSession()->Link()->RegisterAccessCount());
        EXPECT_EQ(0x11, Seen().mcuId);
        if (c.type == 0) {
            BYTE control[2] = {};
            TheEmulatorSession()->Link()->ReadRegister(kRegControl, control);
            EXPECT_EQ(c.index, (control[0] >> 4) & 7);
        } else {
            ASSERT_EQ(resets + 1, Seen().resetRequests.size());
            EXPECT_EQ(1, Seen().resetRequests.back());
        }
    }
    // Protocol type 1 speeds go to the boot loader (0xB6 as B5 00) and the divider.
    EXPECT_EQ(0xB5, relay->Snapshot().baudCommand);
    EXPECT_EQ(0, relay->Snapshot().baudParameter);
    EXPECT_EQ(9, Seen().divider);
}

// Register polls spin on the tick count without waiting, so this one takes its 2 s of real time.
TEST_F(BootTest, AHandshakeWithoutAcknowledgeTimesOut) {
    emulatorTime.reset(); // the handshake's limits are held by busy polls: on the real clock
    TheDevice().protocolType = 0;
    SetRegisters({.acknowledges = false});
    EXPECT_EQ(kLinkTimeout, TheEmulatorSession()->Reconnect());
    EXPECT_TRUE(TheEmulatorSession()->Status().IsLinkDown());
    EXPECT_EQ(4, TheEmulatorSession()->Link()->RegisterAccessCount());
}

TEST_F(BootTest, TheTargetIsPoweredFromTheEmulatorOrThePowerIsRefused) {
    TheDevice().powerSupply = 1;
    ThePowerSupply() = {1, 1, 0};
    EXPECT_EQ(0, TheEmulatorSession()->CheckPowerSupply());
    EXPECT_EQ(1, TheEmulatorSession()->Link()->DetectTargetPower());

    // A device that does not power up: the error prompt, then Cancel.
    TheEmulatorSession()->Link()->PowerOffTargetDefault();
    SetRegisters({.powersUp = false});
    ui.AnswerBox(IDCANCEL);
    EXPECT_EQ(0xFFFF, TheEmulatorSession()->CheckPowerSupply());
    ASSERT_EQ(1u, ui.Boxes().size());
    EXPECT_EQ("Power supply error.\nPlease check target system.", ui.Boxes()[0].text);
    EXPECT_EQ(0x80, LinkStopMark);

    // The power-up asks through the Power Supply dialog; Cancel stops it.
    LinkStopMark = 0;
    ThePowerSupply() = {0, 0, 0};
    ui.AnswerBox(IDOK);
    ui.OnDialog(CPowerSupplyDlg::IDD, [](platform::DialogActor& d) { d.Click(IDCANCEL); });
    EXPECT_EQ(255, TheEmulatorSession()->Link()->PowerUp());
    EXPECT_EQ(1u, ui.Dialogs().size());
    EXPECT_EQ(0x80, LinkStopMark);
}

// The supply's handshake in the emulator's memory: the voltage chosen, the pending bit cleared and
// the confirm bit set once the target shows its voltage; the power-off clears confirm and voltage.
TEST_F(BootTest, APoweredTargetLeavesTheSupplyRegistersConfirmed) {
    TheDevice().powerSupply = 1;
    auto supply = [this](uint32_t address) {
        auto hold = device->Lock();
        BYTE value = 0;
        device->Firmware().Memory().Read(address, &value, 1);
        return value;
    };
    for (const auto& [fiveVolt, selected] : {std::pair{1, 0x02}, std::pair{0, 0x01}}) {
        ThePowerSupply() = {1, fiveVolt, !fiveVolt};
        {
            auto hold = device->Lock();
            const BYTE pending = 0x81;
            device->Firmware().Memory().Write(kSupplyPending, &pending, 1);
            // The supply was left on the other voltage: its bit is cleared, not added to.
            const BYTE other = fiveVolt ? 0x01 : 0x02;
            device->Firmware().Memory().Write(kSupplySelect, &other, 1);
        }
        ASSERT_EQ(0, TheEmulatorSession()->CheckPowerSupply()) << fiveVolt;
        EXPECT_EQ(0x80, supply(kSupplyPending)) << fiveVolt;
        EXPECT_EQ(0x01, supply(kSupplyConfirm) & 0x01) << fiveVolt;
        EXPECT_EQ(selected, supply(kSupplySelect) & 0x03) << fiveVolt;

        TheEmulatorSession()->Link()->PowerOffTargetDefault();
        EXPECT_EQ(0, supply(kSupplyConfirm) & 0x01) << fiveVolt;
        EXPECT_EQ(0, supply(kSupplySelect) & 0x03) << fiveVolt;
    }
}

// Answers that change nothing (OK each time, the board as it was) do not keep the question coming:
// after a bounded number of asks the loop gives up as if cancelled.
TEST_F(BootTest, APowerQuestionAnsweredInVainIsAskedABoundedNumberOfTimes) {
    TheDevice().powerSupply = 1;
    const std::string detected = "The power supply to a user system was detected.\nPlease check target power supply.";
    const struct {
        bool userPower;
        bool powerUp; // the power-up's loop, else the power check's
        LinkStatusWord result;
        std::string text;
    } cases[] = {
        {true, false, 0xFFFF, detected},
        {false, false, 0xFFFF, "Power supply error.\nPlease check target system."},
        {true, true, 255, detected},
    };
    for (const auto& c : cases) {
        // The power-up offers the Power Supply dialog after each box: OK there too, each time.
        for (int i = 0; c.powerUp && i < kMostRepeatedAsks; ++i)
            ui.OnDialog(CPowerSupplyDlg::IDD, [](platform::DialogActor& d) { d.Click(IDOK); });
        LinkStopMark = 0;
        ThePowerSupply() = {1, 1, 0};
        TheEmulatorSession()->Link()->PowerOffTargetDefault();
        SetRegisters({.userPower = c.userPower, .powersUp = false});
        const size_t before = ui.Boxes().size();
        const LinkStatusWord result =
            c.powerUp ? TheEmulatorSession()->Link()->PowerUp() : TheEmulatorSession()->CheckPowerSupply();
        EXPECT_EQ(c.result, result) << c.text;
        EXPECT_EQ(0x80, LinkStopMark) << c.text;
        ASSERT_EQ(before + kMostRepeatedAsks, ui.Boxes().size()) << c.text;
        EXPECT_EQ(c.text, ui.Boxes().back().text);
    }
}

// The power-off wait switches the emulator's supply off, polls until the target's voltage has gone
// and then gives the target the off time; a voltage that never goes ends the poll after the check
// time with a failure.
TEST_F(BootTest, ThePowerOffWaitLastsUntilTheVoltageHasGone) {
    WriteSession("[Recovery]\r\nPowerOffCheckTime=200\r\nPowerOffTime=30\r\n");
    CEmulatorSession& session = *TheEmulatorSession();
    TheDevice().powerSupply = 1;
    ThePowerSupply() = {1, 1, 0};
    ASSERT_EQ(0, session.CheckPowerSupply());
    ASSERT_EQ(1, session.Link()->DetectTargetPower());

    ULONGLONG start = GetTickCount64();
    EXPECT_EQ(0, session.WaitPowerOff());
    ULONGLONG waited = GetTickCount64() - start;
    EXPECT_EQ(0, session.Link()->DetectTargetPower()) << "the supply is off";
    EXPECT_GE(waited, 30u) << "the off time follows the voltage's going";
    EXPECT_LT(waited, 30u + 50u) << "the first poll saw the voltage gone";

    // The user's own supply keeps the voltage: the poll ends after the check time.
    SetRegisters({.userPower = true});
    start = GetTickCount64();
    EXPECT_EQ(0xFFFF, session.WaitPowerOff());
    waited = GetTickCount64() - start;
    EXPECT_GE(waited, 200u);
    EXPECT_LT(waited, 200u + 50u);
    EXPECT_EQ(1, session.Link()->DetectTargetPower());

    // An emulator that does not answer shows no voltage going: the wait fails at once.
    session.Status().RecordResult(kLinkTimeout);
    start = GetTickCount64();
    EXPECT_EQ(0xFFFF, session.WaitPowerOff());
    EXPECT_LT(GetTickCount64() - start, 30u);
}

// A supply register the emulator does not answer for is not written from a guess, and the supply
// is not reported on.
TEST_F(BootTest, ASupplyRegisterThatCannotBeReadIsNotWritten) {
    TheDevice().powerSupply = 1;
    const BYTE confirm = 0xF1;
    {
        auto hold = device->Lock();
        device->Firmware().Memory().Write(kSupplyConfirm, &confirm, 1);
    }
    device->InjectFault(sim::Fault::NoReply, 1);
    EXPECT_EQ(0, TheEmulatorSession()->Link()->SupplyTargetPower(1));
    auto hold = device->Lock();
    BYTE now = 0;
    device->Firmware().Memory().Read(kSupplyConfirm, &now, 1);
    EXPECT_EQ(confirm, now);
}

} // namespace

namespace {

using linktest::SimulatorTest;

// The emulator may answer a boot command with more than the command asked for; the driver hands
// the whole packet back, and the link's reply buffer must take it without running past its end.
TEST_F(SimulatorTest, AnOverlongBootReplyStaysInsideTheReplyBuffer) {
    TheDevice().protocolType = 2;
    for (size_t length : {size_t(600), size_t(4156)}) {
        AnswerEveryPacketWith(length, 0x41);
        EXPECT_EQ(0, TheEmulatorSession()->Link()->BootReadVersion()) << length;
    }
}

} // namespace
