// Link packets through the driver, their status replies, the cancel flag and the session's guards.
#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sim/EmulatorDevice.h"
#include "target/link/EmulatorPacket.h"
#include "target/link/tests/LinkTestSupport.h"

namespace {

using linktest::LinkTest;

const BYTE kStatusRead[] = {0x00, 0x06, 0x00, 0x01, 0x00, 0x02, 0x70, 0x81};

TEST_F(LinkTest, StatusRepliesBecomeResults) {
    FakeDriverState& state = BindFake();
    CEmulatorSession& session = Connect();
    struct Case {
        BYTE code;
        LinkStatusWord result;
    } cases[] = {{0x83, 0x83}, {0x85, 0x85}, {0xA1, 0xA1}, {0x15, 0x15}, {0x91, 0x91},
                 {0xA3, 0xA3}, {0xFF, kLinkTimeout}, {0x06, 0}, {0x11, 0}};
    for (const Case& c : cases) {
        const BYTE reply[4] = {0x00, 0x02, c.code, 0x81};
        std::memcpy(state.reply, reply, sizeof reply);
        BYTE buffer[64] = {};
        EXPECT_EQ(c.result, session.Link()->ReceiveReply(buffer, 5)) << int(c.code);
        EXPECT_EQ(30, state.timeout);
    }
    // A longer reply with the same bytes after its length is data, not a status.
    const BYTE data[6] = {0x00, 0x04, 0xA1, 0x81, 0x00, 0x00};
    std::memcpy(state.reply, data, sizeof data);
    BYTE buffer[64] = {};
    EXPECT_EQ(0, session.Link()->ReceiveReply(buffer, 5));
}

// A reply shorter than the one before it in the same buffer leaves nothing of the earlier one behind
// its end; one too short for its command and closing byte is a failed receive.
TEST_F(LinkTest, AReplyLeavesNoByteOfAnEarlierOneBehindItsEnd) {
    FakeDriverState& state = BindFake();
    CEmulatorSession& session = Connect();
    BYTE buffer[64];
    std::memset(buffer, 0x77, sizeof buffer);
    const BYTE shorter[6] = {0x00, 0x04, 0x06, 0x01, 0x02, 0x81};
    std::memcpy(state.reply, shorter, sizeof shorter);
    EXPECT_EQ(0, session.Link()->ReceiveReply(buffer, 5));
    EXPECT_EQ(std::vector<BYTE>(shorter, shorter + 6), std::vector<BYTE>(buffer, buffer + 6));
    EXPECT_EQ(std::vector<BYTE>(58, 0), std::vector<BYTE>(buffer + 6, buffer + 64));
    for (BYTE length : {0, 1}) {
        const BYTE damaged[4] = {0x00, length, 0x06, 0x81};
        std::memcpy(state.reply, damaged, sizeof damaged);
        EXPECT_EQ(kLinkTimeout, session.Link()->ReceiveReply(buffer, 5)) << int(length);
    }
}

TEST_F(LinkTest, TransactSendsThePacketWholeAndWaitsThirtySeconds) {
    FakeDriverState& state = BindFake();
    CEmulatorSession& session = Connect();
    BYTE reply[64] = {};
    EXPECT_EQ(0, session.TransactPacket(kStatusRead, reply));
    EXPECT_EQ(8, state.lastPacketLength);
    EXPECT_EQ(0, std::memcmp(kStatusRead, state.lastPacket, sizeof kStatusRead));
    EXPECT_EQ(0x06, reply[2]);
    EXPECT_EQ(30, state.timeout);

    state.txResult = -1;
    EXPECT_EQ(kLinkTimeout, session.TransactPacket(kStatusRead, reply));
    EXPECT_TRUE(session.Status().IsLinkDown());
}

TEST_F(LinkTest, ACancelledReceiveAnswersOnceAndTheNextTimeoutIsATimeoutAgain) {
    FakeDriverState& state = BindFake();
    CEmulatorSession& session = Connect();
    BYTE reply[64] = {};
    session.CancelReceive();
    // A reply that comes leaves the flag for the next receive.
    EXPECT_EQ(0, session.Link()->ReceiveReply(reply, 5));
    state.rxResult = -1;
    EXPECT_EQ(kLinkCancelled, session.Link()->ReceiveReply(reply, 5));
    EXPECT_EQ(30, state.timeout);
    EXPECT_EQ(kLinkTimeout, session.Link()->ReceiveReply(reply, 10));
    EXPECT_EQ(30, state.timeout);
}

TEST_F(LinkTest, ALatchedSessionRefusesWithoutTraffic) {
    FakeDriverState& state = BindFake();
    CEmulatorSession& session = Connect();
    session.Status().RecordResult(kLinkTimeout);
    BYTE reply[64] = {};
    const int tx = state.txCalls, reads = state.readCalls;
    EXPECT_EQ(kLinkTimeout, session.TransactPacket(kStatusRead, reply));
    EXPECT_EQ(kLinkTimeout, session.GetBreakStatus());
    EXPECT_EQ(1, session.SetControlBit7(1));
    EXPECT_EQ(1, session.SetCommSpeed(2));
    EXPECT_EQ(1, session.Delay(5000)); // at once
    LinkStopMark = 0x80;
    EXPECT_EQ(kLinkTimeout, session.ResetCpu());
    EXPECT_EQ(0x80, LinkStopMark); // the link's reset did not run
    EXPECT_EQ(tx, state.txCalls);
    EXPECT_EQ(reads, state.readCalls);
    EXPECT_TRUE(session.Status().IsLinkDown());
}

TEST_F(LinkTest, AnUnpluggedConnectorPromptsOnceThenIsTestedPlainly) {
    platform::ScopedFakeClock clock(1000);
    clock->SetAutoAdvance(false);
    FakeDriverState& state = BindFake();
    CEmulatorSession& session = Connect();
    BYTE reply[64] = {};
    EXPECT_EQ(0, session.TransactPacket(kStatusRead, reply)); // starts the test period
    state.registers[9] = 0x10;                                 // 0x400008 byte 1 bit 4: connector off
    clock->Advance(600);
    ui.AnswerBox(IDCANCEL);
    const int tx = state.txCalls;
    EXPECT_EQ(kLinkNoConnector, session.TransactPacket(kStatusRead, reply));
    EXPECT_EQ(tx, state.txCalls);
    ASSERT_EQ(1u, ui.Boxes().size());
    EXPECT_EQ("Connector disconnected", ui.Boxes()[0].text);
    EXPECT_TRUE(session.Status().HasConnectorFault());

    // The session now tests without a prompt until a test passes.
    clock->Advance(600);
    EXPECT_EQ(kLinkNoConnector, session.SetControlBit7(1));
    EXPECT_EQ(kLinkNoConnector, session.ResetCpu());
    EXPECT_EQ(tx, state.txCalls);
    EXPECT_EQ(1u, ui.Boxes().size());
    state.registers[9] = 0;
    EXPECT_EQ(0, session.SetControlBit7(1));
    EXPECT_EQ(0x80, state.registers[9]);
    EXPECT_FALSE(session.Status().HasConnectorFault());
}

// A connector test whose status read the emulator never answers (it was unplugged, or is silent)
// finds no connector fault: it reports the lost link's cause, the time-out the failed read latched,
// asks nothing and takes no connector fault for it; the session's requests fail with it.
TEST_F(LinkTest, AConnectorTestWhoseStatusReadFailsReportsTheLostLink) {
    platform::ScopedFakeClock clock(1000);
    clock->SetAutoAdvance(false);
    for (const bool faultBefore : {false, true}) { // the prompting test, then the plain one
        SCOPED_TRACE(faultBefore ? "plain test" : "prompting test");
        ResetConnectorTestPeriod();
        FakeDriverState& state = BindFake();
        CEmulatorSession& session = Connect();
        session.Link()->CheckConnectorWithPrompt(); // starts the test period
        clock->Advance(600);
        session.Status().SetConnectorFault(faultBefore);
        state.readResult = 1;
        const size_t boxes = ui.Boxes().size();
        EXPECT_EQ(kLinkTimeout, session.CheckLink());
        EXPECT_TRUE(session.Status().IsLinkDown());
        EXPECT_EQ(faultBefore, bool(session.Status().HasConnectorFault()));
        EXPECT_EQ(kLinkTimeout, session.Link()->CheckConnector());
        EXPECT_EQ(kLinkTimeout, session.ResetCpu());
        EXPECT_EQ(boxes, ui.Boxes().size());
        state.readResult = 0;
    }
}

// The first test of the process only starts its period, even with the connector off; the next
// test comes once the period has passed, not before.
TEST_F(LinkTest, TheFirstConnectorTestOnlyStartsItsPeriod) {
    platform::ScopedFakeClock clock(1000);
    clock->SetAutoAdvance(false);
    FakeDriverState& state = BindFake();
    CEmulatorSession& session = Connect();
    state.registers[9] = 0x10; // connector off from the start
    const int reads = state.readCalls;
    EXPECT_EQ(0, session.Link()->CheckConnectorWithPrompt());
    clock->Advance(499);
    EXPECT_EQ(0, session.Link()->CheckConnectorWithPrompt());
    EXPECT_EQ(reads, state.readCalls);
    EXPECT_TRUE(ui.Boxes().empty());
    clock->Advance(1);
    ui.AnswerBox(IDCANCEL);
    EXPECT_EQ(kLinkNoConnector, session.Link()->CheckConnectorWithPrompt());
    ASSERT_EQ(1u, ui.Boxes().size());
    EXPECT_EQ("Connector disconnected", ui.Boxes()[0].text);
}

TEST_F(LinkTest, LinkPacketsRoundTripThroughTheBuiltDriver) {
    platform::usb::ResetDevices();
    auto device = sim::DefaultEmulator();
    ASSERT_TRUE(device);
    driver = std::make_unique<CUleDrvInterface>(linktest::WirelanePath().c_str());
    ASSERT_TRUE(driver->IsBound());
    CEmulatorSession& session = Connect();
    BYTE reply[256] = {};
    // The simulator's default link handler echoes the packet.
    EXPECT_EQ(0, session.TransactPacket(kStatusRead, reply));

    EXPECT_EQ(0, std::memcmp(kStatusRead, reply, sizeof kStatusRead));

    device->InjectFault(sim::Fault::NoReply, 1);
    {
        platform::ScopedFakeClock clock;
        EXPECT_EQ(kLinkTimeout, session.TransactPacket(kStatusRead, reply));
    }
    EXPECT_TRUE(session.Status().IsLinkDown());
    const size_t logged = device->Log().size();
    EXPECT_EQ(kLinkTimeout, session.TransactPacket(kStatusRead, reply));
    BYTE status[2] = {};
    EXPECT_EQ(kDriverPending, driver->Memory()->ReadMemory(2, status, kRegStatus, 1));
    EXPECT_EQ(logged, device->Log().size());
    EXPECT_STREQ("USB interface", driver->Identify());

    char** list = nullptr;
    EXPECT_EQ(kDriverMissing, driver->Initialise(driver->Identify(), &list));
    driver.reset();
    device.reset();
    platform::usb::ResetDevices();
}

TEST_F(LinkTest, CommunicationTimeoutIsShownAndPosted) {
    CCommStatus status;
    status.RecordResult(kLinkTimeout);
    LinkStatusWord word = 0;
    status.GetTimeoutWord(&word);
    EXPECT_EQ(kLinkTimeout, word);
    status.RecordResult(kLinkBreak);
    status.GetTimeoutWord(&word);
    EXPECT_EQ(kLinkTimeout, word);
    status.SetConnected(FALSE);
    status.GetTimeoutWord(&word);
    EXPECT_EQ(0, word);
    EXPECT_TRUE(status.IsLinkDown());

    const size_t lines = ide.host.Output().size();
    // The warning carries the help link of FAQ entry 0: the link box.
    ui.OnDialog(303, [](platform::DialogActor& d) { d.Click(IDOK); });
    status.ShowCommTimeout();
    ASSERT_EQ(1u, ui.Dialogs().size());
    EXPECT_EQ(lines + 1, ide.host.Output().size());
    status.PostCommTimeout();
    EXPECT_EQ(lines + 2, ide.host.Output().size());
    EXPECT_EQ("Communication timeout error", ide.host.Output().back());

    TheEmulatorTarget()->CTarget::Disconnect(VARIANT_TRUE);
    status.PostCommTimeout(); // without a host: nothing, no failure
    TheEmulatorTarget()->CTarget::Connect(&ide.host, VARIANT_TRUE);
    EXPECT_EQ(lines + 2, ide.host.Output().size());
}

} // namespace

namespace {

using linktest::SimulatorTest;

constexpr char kReplyTooLong[] = "Emulator reply longer than expected";
constexpr char kReplyTooShort[] = "Emulator reply shorter than expected";

// A link packet of `length` bytes: its length, a positive answer, filler and the closing byte.
void SetReply(FakeDriverState& state, size_t length) {
    std::memset(state.reply, 0x5A, length);
    state.reply[0] = BYTE((length - 2) >> 8);
    state.reply[1] = BYTE(length - 2);
    state.reply[2] = 0x06;
    state.reply[length - 1] = 0x81;
}

// Readers that take bytes at fixed places of a reply fail on one that ends before them, and say so.
TEST_F(LinkTest, AReplyEndingBeforeTheBytesItsReaderTakesFails) {
    FakeDriverState& state = BindFake();
    CEmulatorSession& session = Connect();
    TheDevice().protocolType = 2; // the boot loader's commands go out
    const BYTE three[3] = {1, 2, 3};
    session.Link()->SetDownloadData(0, 3, three);
    const struct Road {
        const char* name;
        size_t needs; // the reply's length that holds what the reader takes
        std::function<LinkStatusWord()> call;
    } roads[] = {
        {"raw download block's status byte", 7, [&] { return session.SendRawPacket(); }},
        {"boot loader's version", 10, [&] { return session.Link()->BootReadVersion(); }},
    };
    for (const Road& road : roads) {
        for (size_t length : {road.needs - 1, road.needs}) {
            SetReply(state, length);
            session.Status().SetConnected(TRUE);
            ide.host.ClearRecord();
            const LinkStatusWord result = road.call();
            const std::vector<std::string> output = ide.host.Output();
            const bool said = std::find(output.begin(), output.end(), kReplyTooShort) != output.end();
            EXPECT_EQ(length < road.needs, result == kLinkTimeout) << road.name << ", " << length << " bytes";
            EXPECT_EQ(length < road.needs, said) << road.name << ", " << length << " bytes";
        }
    }
}

// The roads that read a reply into a buffer, each answered with every length up to the largest the
// driver hands back. Each buffer sits where its road keeps it, so a copy past one stops the
// sanitizer; a reply longer than the buffer fails the road, and the output window says why.
TEST_F(LinkTest, EveryRoadTakesAReplyOnlyIntoABufferThatHoldsIt) {
    FakeDriverState& state = BindFake();
    CEmulatorSession& session = Connect();
    DeviceDescription& d = TheDevice();
    d.flashBlock = 1; // one block of one page: a read-in is one page read
    d.topTable[0] = 0x4000;
    d.endTable[0] = 0x40FF;
    CEmulatorPacket::ResetFlashImage();
    const BYTE three[3] = {1, 2, 3};
    session.Link()->SetDownloadData(0, 3, three);
    std::vector<BYTE> small(64);
    const size_t page = 2 + 256 + 16; // a page read: the header, the page and room to spare
    const size_t largest = size_t(kLargestLinkReply) - 4; // the largest reply the driver hands back
    const struct Road {
        const char* name;
        DWORD protocolType;
        size_t holds;
        std::function<LinkStatusWord()> call;
    } roads[] = {
        {"flash read-in, protocol type 1", 1, page, [] { return CEmulatorPacket().ReadFlashIntoImage(); }},
        {"flash read-in, protocol type 0", 0, page, [] { return CEmulatorPacket().ReadFlashIntoImage(); }},
        {"read-back of Program Flash mode", 1, page,
         [] {
             TheFlashImage().dirty[0] = 1;
             return CEmulatorPacket().ProgramFlashAndVerify();
         }},
        {"boot loader's page read", 2, largest,
         [&] {
             BYTE bootPage[kBootPageBytes];
             return session.BootReadPage(0x4000, bootPage);
         }},
        {"raw download block", 1, largest, [&] { return session.SendRawPacket(); }},
        {"a caller's own buffer", 1, small.size(), [&] { return session.TransactPacket(kStatusRead, small); }},
    };
    for (const Road& road : roads) {
        d.protocolType = road.protocolType;
        for (size_t length = 4; length <= largest; ++length) {
            SetReply(state, length);
            session.Status().SetConnected(TRUE);
            ide.host.ClearRecord();
            const LinkStatusWord result = road.call();
            const std::vector<std::string> output = ide.host.Output();
            const bool said = std::find(output.begin(), output.end(), kReplyTooLong) != output.end();
            if (length > road.holds) {
                ASSERT_EQ(kLinkTimeout, result) << road.name << ", " << length << " bytes";
                ASSERT_TRUE(said) << road.name << ", " << length << " bytes";
            } else {
                ASSERT_FALSE(said) << road.name << ", " << length << " bytes";
            }
        }
    }
}

// The emulator answers the flash-write program's page read with more than a page: the reply is
// dropped whole, the read-in fails, and the next exchange reads its own reply.
TEST_F(SimulatorTest, AnOverlongPageReplyFailsTheReadInAndLeavesTheLinkInStep) {
    DeviceDescription& d = TheDevice();
    d.protocolType = 1;
    d.flashBlock = 1;
    d.topTable[0] = 0x4000;
    d.endTable[0] = 0x40FF;
    CEmulatorPacket::ResetFlashImage();
    for (size_t length : {size_t(400), size_t(275), size_t(4156), size_t(274)}) {
        AnswerEveryPacketWith(length, 0x33);
        TheEmulatorSession()->Status().SetConnected(TRUE);
        ide.host.ClearRecord();
        const LinkStatusWord result = CEmulatorPacket().ReadFlashIntoImage();
        const std::vector<std::string> output = ide.host.Output();
        const bool said = std::find(output.begin(), output.end(), kReplyTooLong) != output.end();
        EXPECT_EQ(length > 274 ? kLinkTimeout : 0, result) << length;
        EXPECT_EQ(length > 274, said) << length;
    }
    EXPECT_EQ(0x33, TheFlashImage().bytes[0x4000]) << "the page that fitted came in";
    CEmulatorPacket::ResetFlashImage();
}

// The emulator answers the first page read of a read-in whole and the next one with less than the
// piece it reads: the read-in fails and says why, and the image takes no byte of the first reply
// where the second piece belongs.
TEST_F(SimulatorTest, AShortPageReplyFailsTheReadInAndFillsNothingStale) {
    DeviceDescription& d = TheDevice();
    d.flashBlock = 1;
    d.topTable[0] = 0x4000;
    d.endTable[0] = 0x41FF;
    const struct Road {
        const char* name;
        DWORD protocolType;
        size_t piece; // the bytes of flash one page read brings
        LinkStatusWord (CEmulatorPacket::*readIn)();
    } roads[] = {
        {"flash-write program, protocol type 1", 1, 256, &CEmulatorPacket::ReadFlashIntoImage},
        {"flash-write program, protocol type 0", 0, 128, &CEmulatorPacket::ReadFlashIntoImage},
        {"boot loader", 2, 256, &CEmulatorPacket::ReadFlashIntoImageBoot},
    };
    for (const Road& road : roads) {
        d.protocolType = road.protocolType;
        for (size_t length : {size_t(4), size_t(40), road.piece + 1}) {
            SCOPED_TRACE(std::string(road.name) + ", " + std::to_string(length) + " bytes");
            CEmulatorPacket::ResetFlashImage();
            {
                auto hold = device->Lock();
                device->Firmware().SetLinkHandler([length, replies = 0](const sim::Bytes&) mutable {
                    const bool first = replies++ == 0;
                    sim::Bytes reply(first ? 2 + 256 + 2 : length, first ? 0x33 : 0x44);
                    reply[0] = uint8_t((reply.size() - 2) >> 8);
                    reply[1] = uint8_t(reply.size() - 2);
                    reply.back() = 0x81;
                    return std::optional<sim::Bytes>(reply);
                });
            }
            TheEmulatorSession()->Status().SetConnected(TRUE);
            ide.host.ClearRecord();
            EXPECT_EQ(kLinkTimeout, (CEmulatorPacket().*road.readIn)());
            const std::vector<std::string> output = ide.host.Output();
            EXPECT_NE(output.end(), std::find(output.begin(), output.end(), kReplyTooShort));
            EXPECT_EQ(0x33, TheFlashImage().bytes[0x4000]) << "the first piece came in";
            EXPECT_EQ(0xFF, TheFlashImage().bytes[0x4000 + road.piece]) << "the second piece is left as it was";
        }
    }
    CEmulatorPacket::ResetFlashImage();
}

} // namespace
