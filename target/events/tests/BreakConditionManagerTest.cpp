// The break-condition channels of the devices without an event controller: what the Event column's
// toggle and add, the enable and the clear leave in the channels, the command engine's edit table
// and the IDE (output window and macro recorder) on the device kinds, the four-channel compaction,
// the channel dialog, and the push into a running target.
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/com/BStr.h"
#include "target/core/BreakpointTable.h"
#include "target/core/CommandEngine.h"
#include "target/core/MemoryLockScope.h"
#include "target/core/tests/TargetTestSupport.h"
#include "target/events/BreakConditionManager.h"
#include "target/events/BreakConditionSheet.h"
#include "target/link/EmulatorPacket.h"
#include "target/link/EngineResponse.h"
#include "target/link/MonitorResponseReader.h"
#include "target/link/RunCommands.h"
#include "target/settings/MemoryExtension.h"
#include "target/core/TargetPlatform.h"

namespace {

using Actor = platform::DialogActor;
using Page = CSetBcConditionPage;

enum class Kind { kFourChannel, kCounted8, kTwoChannel };

class BreakConditionManagerTest : public targettest::TargetTest {
protected:
    void SetUp() override {
        TargetTest::SetUp();
        ResetMemoryExtensionTables();
        EmulatorEventTable::Reset();
        ThePacketNeighbours() = PacketNeighbours{};
        TheRunState().Reset();
        TheDevice().maxAddr = 0xFFFFF;
        targettest::GiveMemoryEverywhere(TheDevice());
        Use(Kind::kFourChannel);
        engine = std::make_unique<CCommandEngine>();
        TheCommandEngine() = engine.get();
        manager = std::make_unique<CBreakConditionManager>();
    }
    void TearDown() override {
        manager.reset();
        TheCommandEngine() = nullptr;
        engine.reset();
        EmulatorEventTable::Reset();
        ResetMemoryExtensionTables();
        ThePacketNeighbours() = PacketNeighbours{};
        TheRunState().Reset();
        ResetRunStartState();
        TargetTest::TearDown();
    }
    static void Use(Kind kind) {
        DeviceDescription& d = TheDevice();
        d.hwBreak = kind == Kind::kFourChannel ? 1 : 0;
        d.addrBreak = kind == Kind::kFourChannel ? 4 : kind == Kind::kCounted8 ? 8 : 2;
        d.protocolType = kind == Kind::kCounted8 ? 3 : 1;
    }
    // The condition address of a channel's stored sheet, or -1.
    long long Address(int channel) const {
        DWORD address = 0;
        return manager->GetSheet(channel)->GetConditionAddress(&address) ? (long long)(address) : -1;
    }
    static std::string Description(BSTR text) { return platform::BstrToAnsi(text); }
    // The edit table's record of a channel: enabled word, address kind and address.
    static std::vector<DWORD> Edit(int channel) {
        const DWORD* f = EmulatorEventTable::edit[channel].field;
        return {f[kChannelEnabled], f[kChannelAddressKind], f[kChannelAddress]};
    }
    // BC3's data page: a write of a byte at an address.
    void SetDataWrite(DWORD address, DWORD data, int direction = 2) {
        CSetBc2& page = manager->GetSheet(2)->m_page2;
        page.m_bAddressDontCare = 0;
        page.m_nAddressKind = 0;
        page.m_dwAddress = address;
        page.m_bDataDontCare = 0;
        page.m_dwData = data;
        page.m_nDirection = direction;
    }
    std::vector<std::string> Echoes() {
        std::vector<std::string> lines = ide.recorder.lines;
        ide.recorder.lines.clear();
        return lines;
    }
    size_t Refusals() const {
        size_t n = 0;
        for (const std::string& line : ide.host.Output())
            n += line == "Invalid event address." ? 1 : 0;
        return n;
    }

    std::unique_ptr<CCommandEngine> engine;
    std::unique_ptr<CBreakConditionManager> manager;
};

TEST_F(BreakConditionManagerTest, TheToggleSetsTheLowestFreeChannelAndRemovesEveryHolder) {
    EXPECT_EQ(0, manager->SetAtAddress(-1, 0x1000, 0));
    EXPECT_EQ(0x1000, Address(0));
    EXPECT_EQ(1, manager->IsChannelEnabled(0));
    EXPECT_EQ(1, manager->IsChannelSet(0));
    EXPECT_EQ(1, manager->IsChannelSet(-1));
    EXPECT_EQ((std::vector<DWORD>{1, 2, 0x1000}), Edit(0)) << "BC1 PC=H'00001000 reached the engine";
    EXPECT_EQ("Address=H'00001000 pcbefore ", Description(manager->GetDescription(0)));
    EXPECT_EQ(0x1000u, manager->GetAppliedAddress(0));
    EXPECT_EQ(1, manager->IsAppliedAddressValid(0));

    EXPECT_EQ(0, manager->SetAtAddress(-1, 0x2000, 0));
    EXPECT_EQ(0x2000, Address(1));
    EXPECT_EQ(1, manager->FindChannelByAddress(0x2000, 0, -1));
    EXPECT_EQ(-1, manager->FindChannelByAddress(0x2000, 0, 0)) << "only selector -1 looks";
    EXPECT_EQ(-1, manager->FindChannelByAddress(0x3000, 0, -1));
    EXPECT_EQ(-1, manager->SetAtAddress(0, 0x3000, 0)) << "BC1 is not free";

    // A second channel at the same address: both go on the next toggle.
    EXPECT_EQ(0, manager->AddChannelAtAddress(3, 0x5000, 0));
    manager->GetSheet(1)->SetConditionAddress(0x5000);
    EXPECT_EQ(1, manager->SetAtAddress(-1, 0x5000, 0));
    EXPECT_EQ(-1, Address(3));
    EXPECT_EQ(0, manager->IsChannelSet(3));
    EXPECT_EQ("None", Description(manager->GetDescription(3)));
    EXPECT_EQ((std::vector<DWORD>{0, 0, 0}), Edit(3)) << "BC4- reached the engine";
    EXPECT_EQ(0, manager->SetAtAddress(-1, 0x5000, 0));
    EXPECT_EQ(0x5000, Address(1)) << "the lowest free channel";
}

// Channel numbers and the first free channel per device kind; a channel that another one
// duplicates is refused with the output line.
TEST_F(BreakConditionManagerTest, TheColumnAddRefusesAnAddressAnotherChannelHolds) {
    const struct {
        Kind kind;
        int holder, channel;
        bool refused;
    } cases[] = {
        {Kind::kFourChannel, 0, 3, true},  {Kind::kFourChannel, 1, 0, true},
        {Kind::kCounted8, 0, 6, true},     {Kind::kCounted8, 7, 2, true},
        {Kind::kTwoChannel, 0, 1, true},   {Kind::kTwoChannel, 1, 0, true},
        {Kind::kTwoChannel, 0, 3, false}, // only BC1 and BC2 are compared on these devices
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.kind) << " " << c.holder << " -> " << c.channel);
        manager = std::make_unique<CBreakConditionManager>();
        Use(c.kind);
        ASSERT_EQ(0, manager->AddChannelAtAddress(c.holder, 0x1200, 0));
        const size_t before = Refusals();
        EXPECT_EQ(c.refused ? -1 : 0, manager->AddChannelAtAddress(c.channel, 0x1200, 0));
        EXPECT_EQ(before + (c.refused ? 1 : 0), Refusals());
        EXPECT_EQ(c.refused ? -1 : 0x1200, Address(c.channel));
    }
    EXPECT_EQ(-1, manager->AddChannelAtAddress(0, 0x1300, 0)) << "BC1 holds a condition";
}

TEST_F(BreakConditionManagerTest, TheToggleOffersOnlyTheDevicesChannels) {
    const struct {
        DWORD hwBreak, addrBreak, protocol;
        int sets; // how many distinct addresses find a channel
    } cases[] = {
        {1, 4, 1, 4}, {0, 8, 3, 8}, {0, 5, 2, 5}, {0, 2, 1, 2},
        {0, 4, 1, 2}, // neither four-channel nor counted: BC1 and BC2 only
        {0, 9, 4, 8}, // ADDRBREAK beyond the eight channels
    };
    for (const auto& c : cases) {
        manager = std::make_unique<CBreakConditionManager>();
        TheDevice().hwBreak = c.hwBreak;
        TheDevice().addrBreak = c.addrBreak;
        TheDevice().protocolType = c.protocol;
        int taken = 0;
        for (DWORD a = 0x100; a < 0x100 + 10 * 0x10; a += 0x10)
            taken += manager->SetAtAddress(-1, a, 0) == 0 ? 1 : 0;
        EXPECT_EQ(c.sets, taken) << c.hwBreak << " " << c.addrBreak << " " << c.protocol;
    }
}

// Removing BC1 moves the execution conditions of BC2 and BC3 down with their enabled states; a
// data-access condition in BC3 keeps BC3 and BC4 where they are.
TEST_F(BreakConditionManagerTest, FourChannelCompactionKeepsOrderAndEnabledStates) {
    for (DWORD a : {0x100u, 0x200u, 0x300u})
        ASSERT_EQ(0, manager->SetAtAddress(-1, a, 0));
    manager->EnableChannel(2, 0);
    ASSERT_EQ(1, manager->SetAtAddress(-1, 0x100, 0));
    EXPECT_EQ(0x200, Address(0));
    EXPECT_EQ(0x300, Address(1));
    EXPECT_EQ(-1, Address(2));
    EXPECT_EQ(1, manager->IsChannelEnabled(0));
    EXPECT_EQ(0, manager->IsChannelEnabled(1)) << "the disabled condition stays disabled";
    EXPECT_EQ(1, manager->IsChannelSet(1));
    EXPECT_EQ(0u, Edit(1)[0]) << "a disabled channel is not in the engine's table";

    manager = std::make_unique<CBreakConditionManager>();
    ASSERT_EQ(0, manager->SetAtAddress(-1, 0x100, 0));
    SetDataWrite(0x800, 5);
    manager->EnableChannel(2, 1);
    ASSERT_EQ(0, manager->AddChannelAtAddress(3, 0x400, 0));
    ASSERT_EQ(1, manager->SetAtAddress(-1, 0x100, 0));
    EXPECT_EQ(-1, Address(0));
    EXPECT_EQ(0x800, Address(2));
    EXPECT_EQ(0x400, Address(3));

    // With BC1 already free (cleared alone, as the command window does), removing BC2 moves BC3
    // and BC4 down by two: each keeps its own enabled state, whichever channel it lands in.
    manager = std::make_unique<CBreakConditionManager>();
    for (DWORD a : {0x100u, 0x200u, 0x300u, 0x400u})
        ASSERT_EQ(0, manager->SetAtAddress(-1, a, 0));
    manager->EnableChannel(2, 0);
    manager->ClearChannel(0, 1);
    ASSERT_EQ(1, manager->SetAtAddress(-1, 0x200, 0));
    EXPECT_EQ((std::vector<long long>{0x300, 0x400, -1, -1}),
              (std::vector<long long>{Address(0), Address(1), Address(2), Address(3)}));
    EXPECT_EQ(0, manager->IsChannelEnabled(0)) << "the disabled condition stays disabled";
    EXPECT_EQ(1, manager->IsChannelEnabled(1)) << "the enabled one stays enabled";

    manager = std::make_unique<CBreakConditionManager>();
    SetDataWrite(0x800, 5);
    manager->EnableChannel(2, 1);
    // BC4 is not offered while BC3 watches accesses at one address.
    manager->ClearChannel(3, 1);
    EXPECT_EQ(0, manager->SetAtAddress(-1, 0x900, 0));
    EXPECT_EQ(0, manager->SetAtAddress(-1, 0x980, 0));
    EXPECT_EQ(-1, manager->SetAtAddress(-1, 0x990, 0));
    EXPECT_EQ(-1, Address(3));
}

TEST_F(BreakConditionManagerTest, EnableAndClearKeepOrForgetTheCondition) {
    ASSERT_EQ(0, manager->SetAtAddress(-1, 0x1000, 0));
    EXPECT_EQ(1, manager->EnableChannel(0, 0));
    EXPECT_EQ(0, manager->IsChannelEnabled(0));
    EXPECT_EQ(1, manager->IsChannelSet(0));
    EXPECT_EQ(0x1000, Address(0)) << "the sheet keeps the condition";
    EXPECT_EQ(0u, Edit(0)[0]);
    EXPECT_EQ(0, manager->IsAppliedAddressValid(0));
    EXPECT_EQ(1, manager->EnableChannel(0, 1));
    EXPECT_EQ(1, manager->IsChannelEnabled(0));
    EXPECT_EQ((std::vector<DWORD>{1, 2, 0x1000}), Edit(0));
    EXPECT_EQ(1, manager->IsAppliedAddressValid(0));

    // A silent re-apply of a disabled channel keeps it out of the engine.
    manager->EnableChannel(0, 0);
    manager->GetSheet(0)->SetConditionAddress(0x1800);
    manager->EditChannel(0, 0);
    EXPECT_EQ("Address=H'00001800 pcbefore ", Description(manager->GetDescription(0)));
    EXPECT_EQ(0u, Edit(0)[0]);

    manager->ClearChannel(0, 1);
    EXPECT_EQ(-1, Address(0));
    EXPECT_EQ(0, manager->IsChannelSet(-1));
    EXPECT_EQ("None", Description(manager->GetDescription(0)));

    // BC5 is not a channel of a device with ADDRBREAK 4: the engine hears of it all the same.
    TheDevice().hwBreak = 0;
    EmulatorEventTable::edit[4].field[kChannelEnabled] = 1;
    manager->SetEnabled(4, 1);
    manager->ClearChannel(4, 1);
    EXPECT_EQ(0u, EmulatorEventTable::edit[4].field[kChannelEnabled]);
    EXPECT_EQ(1, manager->IsChannelEnabled(4));
}

TEST_F(BreakConditionManagerTest, DescriptionsNameTheSequentialBreakOfTheExecutionMode) {
    ASSERT_EQ(0, manager->SetAtAddress(-1, 0x1000, 0));
    ASSERT_EQ(0, manager->SetAtAddress(-1, 0x2000, 0));
    CTargetPlatform platform;
    TheTargetPlatform() = &platform;
    platform.SetGoOption(2, 0, 0, 0, 0);
    BreakWindowItem* item = nullptr;
    manager->DescribeChannel(1, &item);
    ASSERT_TRUE(item);
    EXPECT_EQ(0x2000u, item->address);
    EXPECT_EQ("Address=H'00002000 pcbefore ", Description(item->conditionText));
    EXPECT_EQ("Sequential break", Description(item->actionText));
    manager->DescribeChannel(0, &item);
    EXPECT_EQ("Break", Description(item->actionText));
    EXPECT_EQ(0x1000u, item->address);
    platform.SetGoOption(0, 0, 0, 0, 0);
    manager->DescribeChannel(1, &item);
    EXPECT_EQ("Break", Description(item->actionText));
    TheTargetPlatform() = nullptr;
}

// The command lines echoed while the IDE's macro recorder records.
TEST_F(BreakConditionManagerTest, ChangesAreEchoedAsCommandLinesWhileRecording) {
    ASSERT_EQ(0, manager->SetAtAddress(-1, 0x1000, 0));
    EXPECT_TRUE(Echoes().empty()) << "not recording";
    ide.recorder.recording = true;

    ASSERT_EQ(0, manager->SetAtAddress(-1, 0x2000, 0));
    manager->EnableChannel(1, 0);
    manager->EnableChannel(1, 1);
    manager->ClearChannel(1, 1);
    SetDataWrite(0x1234, 0x5A);
    manager->GetSheet(2)->m_page2.m_nMask = 2;
    manager->EnableChannel(2, 1);
    EXPECT_EQ((std::vector<std::string>{
                  "breakcondition_set channel 2 address 0x2000 pcbefore",
                  "breakcondition_enable disable address 0x2000",
                  "breakcondition_enable enable address 0x2000",
                  "breakcondition_clear address 0x2000",
                  "breakcondition_enable enable address 0x1234",
              }),
              Echoes());
    manager->EditChannel(2, 0);
    EXPECT_EQ(std::vector<std::string>{"breakcondition_set channel 3 address 0x1234 access m2 data 0x5A direction write"},
              Echoes());
    // The store's removal echoes itself: neither the clear nor the compaction's new set is echoed.
    manager->ClearChannel(2, 1);
    ASSERT_EQ(0, manager->SetAtAddress(-1, 0x4000, 0));
    Echoes();
    manager->m_nRemoveInProgress = 1;
    ASSERT_EQ(1, manager->SetAtAddress(-1, 0x1000, 0));
    manager->m_nRemoveInProgress = 0;
    EXPECT_EQ(0x4000, Address(0));
    EXPECT_TRUE(Echoes().empty());

    Use(Kind::kTwoChannel);
    ASSERT_EQ(0, manager->SetAtAddress(-1, 0x3000, 0));
    manager->EnableChannel(1, 0);
    manager->ClearChannel(1, 1);
    EXPECT_EQ((std::vector<std::string>{"breakcondition_set channel 2 address 0x3000 pcbefore",
                                        "breakcondition_enable disable channel 2", "breakcondition_clear channel 2"}),
              Echoes());
}

// The channel's sheet as a dialog: a new program-fetch condition, a duplicate address refused with
// the output line, a cancelled sheet, and BC3 taken without an address.
TEST_F(BreakConditionManagerTest, TheDialogEditTakesOrRefusesTheAddress) {
    ASSERT_EQ(0, manager->SetAtAddress(-1, 0x1000, 0));
    auto run = [&](int channel, const std::string& address) {
        ui.OnDialog([address](Actor& d) {
            d.Check(Page::IDC_ADDRESS_DONT_CARE, 0);
            d.Click(Page::IDC_KIND_FETCH);
            d.Type(Page::IDC_ADDRESS, address);
            d.Click(IDOK);
        });
        manager->EditChannel(channel, 1);
    };
    run(1, "2000");
    EXPECT_EQ(0x2000, Address(1));
    EXPECT_EQ(1, manager->IsChannelEnabled(1));
    EXPECT_EQ((std::vector<DWORD>{1, 2, 0x2000}), Edit(1));

    run(3, "1000");
    EXPECT_EQ(-1, Address(3));
    EXPECT_EQ(1u, Refusals());
    EXPECT_EQ(0, manager->IsChannelEnabled(3));

    ui.OnDialog([](Actor& d) { d.Click(IDCANCEL); });
    manager->EditChannel(3, 1);
    EXPECT_EQ(-1, Address(3));

    ui.OnDialog([](Actor& d) { d.Click(IDOK); });
    manager->EditChannel(2, 1);
    EXPECT_EQ(1u, Refusals()) << "BC3 without an address is taken without a test";
    EXPECT_TRUE(ui.Errors().empty()) << ui.Errors().front();
}

// The expansion's memory beside the chip (a memory-extension range the processor's memory expansion
// opens) takes no break condition on a protocol type 2 device without an event controller: the
// sheet says why and nothing is set. The chip's flash under a range is the chip's and takes one.
TEST_F(BreakConditionManagerTest, AnAddressInTheExpansionsMemoryIsRefusedWithItsReason) {
    Use(Kind::kCounted8);
    DeviceDescription& d = TheDevice();
    d.protocolType = 2;
    d.memExtMode = 1;
    McuModeRecord& r = TheMcuModeRecord();
    r.processorMode = 1;
    r.rangeCount = 1;
    r.rangeStart[0] = 0x4000;
    r.rangeEnd[0] = 0x4FFF;
    auto edit = [&](const char* address) {
        ui.OnDialog([address](Actor& d) {
            d.Check(Page::IDC_ADDRESS_DONT_CARE, 0);
            d.Type(Page::IDC_ADDRESS, address);
            d.Click(IDOK);
            // A refused address keeps the sheet open: the user gives up.
            if (d.IsOpen() && IsWindowVisible(d.Window())) d.Click(IDCANCEL);
        });
        manager->EditChannel(4, 1);
    };
    for (const char* address : {"4000", "4FFF"}) {
        const size_t boxes = ui.Boxes().size();
        edit(address);
        EXPECT_EQ(-1, Address(4)) << address;
        ASSERT_LT(boxes, ui.Boxes().size()) << address;
        EXPECT_NE(std::string::npos, ui.Boxes().back().text.find("is in the expansion's memory beside the chip"));
    }
    d.swti = 1;
    edit("4FFF");
    EXPECT_EQ(0x4FFF, Address(4)) << "devices with an event controller take it";
    d.swti = 0;
}

// While the target runs, a change goes into the transfer table at once, in the normal execution
// mode only.
TEST_F(BreakConditionManagerTest, ARunningTargetGetsTheEditTableAtOnce) {
    TheRunState().BeginRequest();
    TheRunState().ProgramStarted();
    // A step's run holds the step's own record: the change waits for the next go.
    TheRunStartState().runState = kRunStepInto;
    ASSERT_EQ(0, manager->SetAtAddress(-1, 0x3000, 0));
    EXPECT_EQ(0u, EmulatorEventTable::transfer[0].field[kChannelEnabled]) << "not into a step";
    manager->ClearChannel(0, 1);
    TheRunStartState().runState = kRunGo;
    // A step out or over is one step to the user made of many engine runs, some of them runs to a
    // return address that look like a go: the change waits for the next go through all of them.
    TheRunState().BeginUserStep();
    ASSERT_EQ(0, manager->SetAtAddress(-1, 0x3000, 0));
    EXPECT_EQ(0u, EmulatorEventTable::transfer[0].field[kChannelEnabled]) << "not into a step out's run";
    manager->ClearChannel(0, 1);
    TheRunState().EndUserStep();
    ASSERT_EQ(0, manager->SetAtAddress(-1, 0x1000, 0));
    EXPECT_EQ(0x1000u, EmulatorEventTable::transfer[0].field[kChannelAddress]);
    EXPECT_EQ(1u, EmulatorEventTable::transfer[0].field[kChannelEnabled]);

    CTargetPlatform platform;
    TheTargetPlatform() = &platform;
    platform.SetGoOption(1, 0, 0, 0, 0);
    ASSERT_EQ(0, manager->SetAtAddress(-1, 0x2000, 0));
    EXPECT_EQ(0u, EmulatorEventTable::transfer[1].field[kChannelEnabled]) << "not in the No Break mode";
    platform.SetGoOption(0, 0, 0, 0, 0);
    TheTargetPlatform() = nullptr;

    // PROTOCOL TYPE 4 keeps its channels in the run command; ADDRBREAK 0 copies nothing.
    for (DWORD type : {4u, 0u}) {
        EmulatorEventTable::Reset();
        TheDevice().protocolType = type;
        TheDevice().addrBreak = type == 4 ? 4 : 0;
        EmulatorEventTable::edit[0].field[kChannelEnabled] = 1;
        EXPECT_EQ(1, ApplyBreakConditions());
        EXPECT_EQ(0u, EmulatorEventTable::transfer[0].field[kChannelEnabled]) << type;
    }
}

// The engine has one response buffer. A stop's report waiting there while the run worker holds the
// memory lock is the worker's: a condition sent meanwhile waits for the lock, and then its command
// and the fetch of its answer take that answer alone.
TEST_F(BreakConditionManagerTest, AConditionSentWhileTheRunWorkerHoldsTheLockLeavesTheStopReportToIt) {
    // The target's memory server holds the lock.
    TheEmulatorTarget()->CreateHandlers();
    CMonitorResponseReader reader;
    CMonitorResponseReader* const before = TheResponseReader();
    TheResponseReader() = &reader;
    const std::string report = "+++:BREAK CONDITION 1\r\n";
    ResetAppendPosition();
    AppendResponseText(report.data(), uint16_t(report.size()));
    EngineCommandState = kEngineDone;
    MemoryLockScope worker;
    worker.Hold(1);
    ASSERT_EQ(1, HeldMemoryLockCount());
    std::atomic<bool> sent{false};
    std::thread sender([&] {
        manager->ClearChannel(0, 1);
        sent = true;
    });
    // The sender waits for the lock, or (without it) runs through.
    while (WaitingMemoryLockCount() == 0 && !sent)
        std::this_thread::yield();
    EXPECT_FALSE(sent);
    MonitorResponse* taken = nullptr;
    reader.GetResponse(&taken);
    const std::string heard = taken ? std::string(taken->data, taken->length) : std::string();
    if (taken) delete[] taken->data;
    delete taken;
    worker.Hold(0);
    sender.join();
    EXPECT_EQ(report, heard);
    EXPECT_TRUE(sent);
    EXPECT_NE(kEngineDone, EngineCommandState) << "the condition's answer was fetched";
    TheResponseReader() = before;
}

} // namespace
