// A PC breakpoint in a memory-extension range against the simulated emulator: the store opens the
// protect registers, writes the break code and reads it back; where the memory keeps its byte the
// breakpoint is removed again with a message.
#include "sim/BreakHardware.h"
#include "target/core/BreakpointTable.h"
#include "target/core/CommandEngine.h"
#include "target/breaks/BreakManager.h"
#include "target/link/tests/PacketTestSupport.h"

namespace {

class ExtensionBreakTest : public linktest::PacketTest {
protected:
    void SetUp() override {
        PacketTest::SetUp();
        {
            auto hold = device->Lock();
            hardware = std::make_unique<sim::BreakHardware>(device->Firmware(), *firmware);
            hardware->AddKeepByteArea(0x2400, 0x24FF, chip->Memory());
        }
        ResetCommandEngineState();
        ResetPcBreakTable();
        engine = std::make_unique<CCommandEngine>();
        TheCommandEngine() = engine.get();
        DeviceDescription& d = TheDevice();
        d.protocolType = 2;
        d.memExtMode = 1;
        d.datf = {1, 0x2000, 0x2FFF};
        // The protect and processor-mode registers that the access opens.
        d.protectReg = 0x0A;
        d.protectBit = 0x03;
        d.processorMode0Reg = 0x04;
        d.processorModeBit = 0x03;
        d.processorMode1Reg = 0x05;
        McuModeRecord& r = TheMcuModeRecord();
        r.protectOpen = 0;
        r.processorMode = 1;
        r.rangeCount = 1;
        r.rangeStart[0] = 0x2000;
        r.rangeEnd[0] = 0x27FF;
        SetTargetBytes(0x04, {0x00, 0x00});
        SetTargetBytes(0x0A, {0x00});
        SetTargetBytes(0x2100, {0x21});
        SetTargetBytes(0x2400, {0x24});
        store = std::make_unique<CTBreakManager>(&ide.host);
    }
    void TearDown() override {
        store.reset();
        TheCommandEngine() = nullptr;
        engine.reset();
        ShutDownDriver();
        {
            auto hold = device->Lock();
            hardware.reset();
        }
        ResetPcBreakTable();
        PacketTest::TearDown();
    }
    HRESULT Add(DWORD address) {
        BSTR name = platform::AnsiToBstr("x");
        LONG cookie = -1;
        const HRESULT hr = store->AddBreakpoint(address, CLSID_IdeBreakpointOwner, name, &cookie);
        SysFreeString(name);
        return hr;
    }

    std::unique_ptr<sim::BreakHardware> hardware;
    std::unique_ptr<CCommandEngine> engine;
    std::unique_ptr<CTBreakManager> store;
};

TEST_F(ExtensionBreakTest, TheBreakCodeMustReadBack) {
    EXPECT_EQ(S_OK, Add(0x2100));
    EXPECT_EQ(std::vector<BYTE>{0x21}, TargetBytes(0x2100, 1)); // the byte is back
    EXPECT_EQ(E_FAIL, Add(0x2400));
    EXPECT_EQ(std::vector<BYTE>{0x24}, TargetBytes(0x2400, 1));
    EXPECT_EQ(1, store->GetPcBreakCount());
    ASSERT_EQ(1, ThePcBreakTable().count);
    EXPECT_EQ(0x2100u, ThePcBreakTable().entries[0].address);
    ASSERT_FALSE(ui.Boxes().empty());
    EXPECT_EQ("Can't set a breakpoint.\nH'00002400", ui.Boxes().back().text);
    // The protect-register access is closed again.
    EXPECT_EQ(0u, TheMcuModeRecord().protectOpen);
    EXPECT_EQ((std::vector<BYTE>{0x00, 0x00}), TargetBytes(0x04, 2));
    EXPECT_EQ(std::vector<BYTE>{0x00}, TargetBytes(0x0A, 1));

    // Set while the access is open (no test), the breakpoint stays in the engine's table when a
    // new one at its address fails the test.
    TheMcuModeRecord().protectOpen = 1;
    ASSERT_EQ(S_OK, Add(0x2400));
    TheMcuModeRecord().protectOpen = 0;
    EXPECT_EQ(E_FAIL, Add(0x2400));
    EXPECT_EQ(2, store->GetPcBreakCount());
    ASSERT_EQ(2, ThePcBreakTable().count);
    EXPECT_EQ(0x2400u, ThePcBreakTable().entries[1].address);
}

// Protect registers that cannot be opened (the processor-mode register does not read) refuse the
// breakpoint, and what the opening changed before is put back: the protect register holds its old
// value again.
TEST_F(ExtensionBreakTest, ProtectRegistersThatCannotBeOpenedArePutBack) {
    // Which read of a breakpoint's set reads the processor-mode register.
    firmware->ClearLog();
    ASSERT_EQ(S_OK, Add(0x2100));
    int before = 0;
    for (const auto& c : Commands()) {
        if (c.code == 0x5A11 && c.address == TheDevice().processorMode0Reg) break;
        before += c.code == 0x5A11;
    }
    ASSERT_EQ(S_OK, store->RemoveBreakpoint(-1));
    firmware->ClearLog();
    firmware->ForceStatus(0x5A11, kLinkRefused, 1, before);
    EXPECT_TRUE(FAILED(Add(0x2100)));
    EXPECT_EQ(0, store->GetPcBreakCount());
    EXPECT_EQ(std::vector<BYTE>{0x00}, TargetBytes(0x0A, 1));
    EXPECT_EQ(std::vector<BYTE>{0x21}, TargetBytes(0x2100, 1));
}

} // namespace
