// The command engine's PC breakpoints against the simulated emulator: break codes put into target
// RAM through firmware command packets and taken out again, and the firmware's refusals of the
// monitor's own areas ("MO") and of memory that takes no write ("BT").
#include <memory>
#include <string>

#include "sim/BreakHardware.h"
#include "target/core/BreakpointTable.h"
#include "target/core/CommandEngine.h"
#include "target/core/EmulatorMemory.h"
#include "target/link/MonitorResponseReader.h"
#include "target/link/tests/PacketTestSupport.h"
#include "target/settings/DeviceDescription.h"
#include "target/settings/MemoryExtension.h"

namespace {

class EngineBreakTest : public linktest::PacketTest {
protected:
    void SetUp() override {
        PacketTest::SetUp();
        {
            auto hold = device->Lock();
            hardware = std::make_unique<sim::BreakHardware>(device->Firmware(), *firmware);
            hardware->AddMonitorArea(0x700, 0x70F);
            hardware->AddNotRamArea(0xA00, 0xA0F);
        }
        ResetCommandEngineState();
        ResetPcBreakTable();
        TheMemoryAreaMap().RemoveAll();
        engine = std::make_unique<CCommandEngine>();
        for (DWORD address : {0x500, 0x700, 0xA00, 0x600})
            SetTargetBytes(address, {BYTE(address >> 4)});
    }
    void TearDown() override {
        engine.reset();
        ShutDownDriver();
        {
            auto hold = device->Lock();
            hardware.reset();
        }
        ResetPcBreakTable();
        PacketTest::TearDown();
    }

    static std::string ResponseText() {
        return std::string(reinterpret_cast<const char*>(EngineResponseBuffer + kResponseHeaderSize),
                           GetResponseField(kResponseLengthOffset));
    }
    static std::string ErrorRecord(const std::string& text) {
        return text + std::string(60 - text.size(), '\0');
    }
    void SetBreaks(std::initializer_list<DWORD> addresses) {
        for (DWORD address : addresses) {
            engine->PcBreakCommand(0, address, 0, 0);
            ASSERT_EQ(std::string::npos, ResponseText().find("***")) << ResponseText();
        }
        ResetAppendPosition();
        SetResponseField(kResponseLengthOffset, 0);
    }

    std::unique_ptr<sim::BreakHardware> hardware;
    std::unique_ptr<CCommandEngine> engine;
};

TEST_F(EngineBreakTest, BreakCodesGoIntoTargetRamAndComeOut) {
    SetBreaks({0x500, 0x600});
    CBreakpointWriter& writer = *engine->BreakpointWriter();
    writer.MarkBreaks(1);
    EXPECT_EQ(0, writer.InsertBreaks());
    EXPECT_EQ(std::vector<BYTE>{0x00}, TargetBytes(0x500, 1));
    EXPECT_EQ(std::vector<BYTE>{0x00}, TargetBytes(0x600, 1));
    EXPECT_EQ(0, writer.RemoveInsertedBreaks());
    EXPECT_EQ(std::vector<BYTE>{0x50}, TargetBytes(0x500, 1));
    EXPECT_EQ(std::vector<BYTE>{0x60}, TargetBytes(0x600, 1));

    // Every access went to the firmware as a one-byte "B " packet.
    for (const auto& command : Commands()) {
        EXPECT_EQ(1, command.count);
        EXPECT_EQ(0x4220, command.access);
    }
    EXPECT_EQ(0u, firmware->Rejected());

    engine->PcBreakCommand(2, 0, 0, 0);
    EXPECT_EQ(0, ThePcBreakTable().count);
}

TEST_F(EngineBreakTest, ARefusedBreakCodeIsNotWritable) {
    // Readable where the monitor lets it be read: the set succeeds, the test of the code fails.
    SetBreaks({0x500, 0xA00});
    CBreakpointWriter writer;
    EXPECT_EQ(0, writer.VerifyBreakWritable(0x500));
    EXPECT_EQ(std::vector<BYTE>{0x50}, TargetBytes(0x500, 1));
    EXPECT_EQ(1, writer.VerifyBreakWritable(0xA00));
    EXPECT_EQ(ErrorRecord(" *** 46:Can not set A=00000A00"), ResponseText());
    EXPECT_EQ(std::vector<BYTE>{0xA0}, TargetBytes(0xA00, 1));
    EXPECT_EQ(1u, hardware->Refused());

    // The monitor's own area cannot even be read: the set itself is refused, silently ("MO").
    engine->PcBreakCommand(0, 0x700, 0, 0);
    EXPECT_EQ(std::string::npos, ResponseText().find("***"));
    EXPECT_EQ(2, ThePcBreakTable().count);
}

TEST_F(EngineBreakTest, AnInsertRefusedOnTheWayRestoresTheBreaksBefore) {
    SetBreaks({0x500, 0xA00, 0x600});
    CBreakpointWriter& writer = *engine->BreakpointWriter();
    writer.MarkBreaks(1);
    EXPECT_EQ(sim::BreakHardware::kNotRam, writer.InsertBreaks());
    EXPECT_EQ(ErrorRecord(" *** 46:Can not set A=00000A00"), ResponseText());
    EXPECT_EQ(std::vector<BYTE>{0x50}, TargetBytes(0x500, 1));
    EXPECT_EQ(std::vector<BYTE>{0xA0}, TargetBytes(0xA00, 1));
    EXPECT_EQ(std::vector<BYTE>{0x60}, TargetBytes(0x600, 1)); // never reached
}

// A failure other than an unwritable byte ends the walk that takes the break codes out; of those
// failures only the TLB error is named to the user.
TEST_F(EngineBreakTest, ARemovalThatFailsEndsTheWalkAndNamesOnlyATlbError) {
    for (const LinkStatusWord status : {LinkWord('T', 'E'), LinkWord('P', 'E')}) {
        SCOPED_TRACE(status);
        SetBreaks({0x500, 0x600});
        CBreakpointWriter& writer = *engine->BreakpointWriter();
        writer.MarkBreaks(1);
        ASSERT_EQ(0, writer.InsertBreaks());
        ResetAppendPosition();
        SetResponseField(kResponseLengthOffset, 0);
        firmware->ForceStatus(uint16_t(kCmdRead >> 16), status, 1);
        EXPECT_EQ(status, writer.RemoveInsertedBreaks());
        EXPECT_EQ(status == LinkWord('T', 'E') ? ErrorRecord(" *** 51:Tlb error EXPEVT=") : "", ResponseText());
        EXPECT_EQ(std::vector<BYTE>{0x00}, TargetBytes(0x600, 1)) << "the walk ended at the first";
        writer.MarkBreaks(1);
        EXPECT_EQ(0, writer.RemoveInsertedBreaks());
        EXPECT_EQ(std::vector<BYTE>{0x50}, TargetBytes(0x500, 1));
        EXPECT_EQ(std::vector<BYTE>{0x60}, TargetBytes(0x600, 1));
        engine->PcBreakCommand(2, 0, 0, 0);
    }
}

TEST_F(EngineBreakTest, ALostLinkReachesTheUserThroughTheReader) {
    firmware->DropReplies(1);
    {
        platform::ScopedFakeClock clock;
        engine->PcBreakCommand(0, 0x500, 0, 0);
    }
    EXPECT_EQ(0, ThePcBreakTable().count);
    ui.OnDialog(303, [](platform::DialogActor& d) { d.Click(IDOK); });
    MonitorResponse* raw = nullptr;
    EXPECT_EQ(1, TheResponseReader()->GetResponse(&raw));
    ASSERT_NE(nullptr, raw);
    EXPECT_STREQ(" *** 05:Communication timeout error", raw->data);
    driver->FreeResponse(raw);
    ASSERT_EQ(1u, ui.Dialogs().size()); // the box with its help link
    EXPECT_EQ(303u, ui.Dialogs()[0].templateId);
}

// Beyond the device's own memory a break code can stand in a memory-extension range, but only while
// the device's expansion mode and the processor mode both open the ranges.
TEST(DeviceHasMemory, AMemoryExtensionRangeCountsOnlyInTheExpansionMode) {
    DeviceDescription& d = TheDevice();
    McuModeRecord& mcu = TheMcuModeRecord();
    const DeviceDescription savedDevice = d;
    const McuModeRecord savedMcu = mcu;
    d = DeviceDescription{};
    d.maxAddr = 0xFFFFF;
    mcu = McuModeRecord{};
    mcu.rangeCount = 1; // one range
    mcu.rangeStart[0] = 0x40000;
    mcu.rangeEnd[0] = 0x4FFFF;
    const struct {
        DWORD expansionMode, processorMode, address;
        bool has;
    } cases[] = {
        {1, 1, 0x40000, true}, {1, 1, 0x4FFFF, true}, {1, 1, 0x50000, false},
        {0, 1, 0x40000, false}, {1, 0, 0x40000, false},
    };
    for (const auto& c : cases) {
        d.memExtMode = c.expansionMode;
        mcu.processorMode = c.processorMode;
        EXPECT_EQ(c.has, DeviceHasMemory(c.address, c.address))
            << c.expansionMode << " " << c.processorMode << " " << std::hex << c.address;
    }
    d = savedDevice;
    mcu = savedMcu;
}

} // namespace
