// Where the IDE may put a PC breakpoint: the device's register, firmware and data areas and the
// program flash of the CPU rewrite mode are refused with a message under every protocol type;
// memory-extension ranges open the data area again. Where the device has no memory (a gap between
// flash blocks) no protocol takes one.
#include "target/core/EmulatorMemory.h"
#include "target/settings/DeviceLayout.h"
#include "target/component/EmulatorTarget.h"
#include "target/core/EmulatorMemoryMap.h"
#include "target/breaks/tests/BreakTestSupport.h"

namespace {

using breaktest::BreakTest;

class PcBreakAreaTest : public BreakTest {
protected:
    void SetUp() override {
        BreakTest::SetUp();
        DeviceDescription& d = TheDevice();
        for (AddressTriple* t : {&d.iio1, &d.iio2, &d.firm, &d.fir2, &d.flas, &d.datf, &d.ase1})
            *t = {};
        d.iio1 = {1, 0x0000, 0x03FF};
        d.datf = {1, 0x2000, 0x2FFF};
        d.firm = {1, 0xF000, 0xF7FF};
        d.fir2 = {1, 0x0400, 0x1FFF};
        d.flas = {1, 0x2000, 0xFFFF};
        d.flashBlock = 4;
        const DWORD tops[] = {0x2000, 0x4000, 0x8000, 0xD000}, ends[] = {0x2FFF, 0x7FFF, 0xBFFF, 0xFFFF};
        for (int i = 0; i < 4; ++i) {
            d.topTable[i] = tops[i];
            d.endTable[i] = ends[i];
        }
        d.e2Present = 0;
        d.memExtMode = 0;
        SetEmulatorMode(kModeKeepFlashAndConnect);
    }
    HRESULT Add(DWORD address) {
        BSTR name = platform::AnsiToBstr("H'x");
        LONG cookie = -1;
        const HRESULT hr = store->AddBreakpoint(address, CLSID_IdeBreakpointOwner, name, &cookie);
        SysFreeString(name);
        return hr;
    }
    // The box of an address that takes no breakpoint: its own two lines, then the reason.
    static std::string InvalidBox(DWORD address, const char* reason) {
        char at[64];
        std::snprintf(at, sizeof at, "TarnexTessel|Invalid address value.\nH'%08x\n0x%08X ", unsigned(address),
                      unsigned(address));
        return at + std::string(reason);
    }
    // The CPU rewrite mode's box: the mode's line, then where and why.
    static std::string RewriteBox(DWORD address) {
        char at[16];
        std::snprintf(at, sizeof at, "0x%08X", unsigned(address));
        return "Error|This operation is invalid in Debugging of CPU rewrite mode.\n" + std::string(at) +
               " is program flash, which the user's program rewrites in \"Debugging of CPU rewrite mode\": the "
               "debugger writes no byte and sets no breakpoint there";
    }
    static constexpr const char* kIo = "is in the device's I/O registers, where no program runs";
    static constexpr const char* kOwn =
        "takes no breakpoint: it is in the data flash or memory the emulator keeps for itself; breakpoints go "
        "into the program flash and the user's RAM";
    static constexpr const char* kGap = "is outside the device's memory (none of its memory areas holds it)";
    // Memory extension on with one range over the data flash.
    void UseMemoryExtension() {
        TheDevice().memExtMode = 1;
        McuModeRecord& r = TheMcuModeRecord();
        r.processorMode = 1;
        r.rangeCount = 1;
        r.rangeStart[0] = 0x2000;
        r.rangeEnd[0] = 0x27FF;
    }
};

TEST_F(PcBreakAreaTest, DisallowedAreasByProtocolType) {
    struct Case {
        DWORD address;
        const char* where;
        const char* reason;
    } refused[] = {{0x0100, "register area", kIo},
                   {0xF400, "firmware area", kOwn},
                   {0x2800, "data area", kOwn},
                   {0xC000, "gap between flash blocks", kGap},
                   {0xCFFF, "end of the gap", kGap}};
    for (DWORD protocol : {2u, 3u}) {
        TheDevice().protocolType = protocol;
        for (const Case& c : refused) {
            // Memory the device has that takes no breakpoint is refused with its kind, not as a gap.
            const bool gap = c.address >= 0xC000 && c.address <= 0xCFFF;
            const HRESULT hr = Add(c.address);
            EXPECT_TRUE(FAILED(hr)) << c.where;
            EXPECT_EQ(gap, Outside(hr)) << c.where;
            // The box keeps its own lines and says why under them.
            EXPECT_EQ(std::vector<std::string>{InvalidBox(c.address, c.reason)}, Boxes()) << c.where;
        }
        EXPECT_EQ(S_OK, Add(0x4100));
        EXPECT_TRUE(Boxes().empty());
    }
    EXPECT_EQ(1, store->GetPcBreakCount());
    // Under 0 and 1 the same answer with the same reason: one judge for every device.
    for (DWORD protocol : {0u, 1u}) {
        TheDevice().protocolType = protocol;
        for (const Case& c : refused) {
            EXPECT_TRUE(FAILED(Add(c.address))) << c.where;
            EXPECT_EQ(std::vector<std::string>{InvalidBox(c.address, c.reason)}, Boxes()) << c.where;
        }
    }
    EXPECT_EQ(1, store->GetPcBreakCount());
    // Above the memory map, whatever the protocol: refused as a gap is, with its box.
    EXPECT_TRUE(Outside(Add(0x100000)));
    EXPECT_EQ(std::vector<std::string>{InvalidBox(0x100000, "is outside the device's memory (its addresses end at "
                                                            "0x0000FFFF)")},
              Boxes());
}

// Between the end of the user's RAM and the flash there is no memory: its first address is refused,
// the last RAM address is not.
TEST_F(PcBreakAreaTest, TheSpanBetweenTheRamAndTheFlashIsRefusedFromItsFirstAddress) {
    DeviceDescription& d = TheDevice();
    d.iio1 = {1, 0x0000, 0x00FF};
    d.fir2 = {1, 0x0400, 0x0BFF};
    d.datf = {};
    d.flas = {1, 0x4000, 0xFFFF};
    d.protocolType = 2;
    EXPECT_EQ(S_OK, Add(0x0BFF));
    EXPECT_TRUE(Boxes().empty());
    for (DWORD address : {0x0C00u, 0x1FFFu}) {
        EXPECT_TRUE(Outside(Add(address))) << std::hex << address;
        EXPECT_EQ(std::vector<std::string>{InvalidBox(address, kGap)}, Boxes());
    }
    EXPECT_EQ(S_OK, Add(0x4000));
}

// In the CPU rewrite mode the program flash is the program's: every protocol type refuses a break
// there with the mode's line, where and why, and nothing of the breakpoint stays.
TEST_F(PcBreakAreaTest, FlashBlocksOfTheCpuRewriteModeAreRefusedWithTheirOwnMessage) {
    SetEmulatorMode(kModeCpuRewrite);
    const std::string box = RewriteBox(0x4100);
    for (DWORD protocol : {0u, 1u, 2u, 3u}) {
        TheDevice().protocolType = protocol;
        EXPECT_TRUE(FAILED(Add(0x4100))) << protocol;
        EXPECT_EQ(std::vector<std::string>{box}, Boxes()) << protocol;
        EXPECT_TRUE(EngineTable().empty()) << protocol;
    }
    // Outside the flash blocks the mode changes nothing.
    EXPECT_EQ(S_OK, Add(0x0500));
    EXPECT_TRUE(Boxes().empty());
}

// Also where the open expansion's range runs over the program flash: the flash stays the chip's, and
// the mode's refusal comes before anything is written (no writability test in the flash).
TEST_F(PcBreakAreaTest, TheCpuRewriteModeRefusesTheFlashUnderAnExpansionRange) {
    SetEmulatorMode(kModeCpuRewrite);
    TheDevice().protocolType = 2;
    UseMemoryExtension();
    TheMcuModeRecord().rangeEnd[0] = 0x7FFF;
    EXPECT_TRUE(FAILED(Add(0x4100)));
    EXPECT_EQ(std::vector<std::string>{RewriteBox(0x4100)}, Boxes());
    EXPECT_TRUE(EngineTable().empty());
    EXPECT_EQ(0, store->GetPcBreakCount());
}

TEST_F(PcBreakAreaTest, AMemoryExtensionRangeOpensTheDataArea) {
    TheDevice().protocolType = 2;
    UseMemoryExtension();
    TheMcuModeRecord().protectOpen = 1; // a protect-register access is open: no writability test
    EXPECT_EQ(S_OK, Add(0x2100));
    EXPECT_TRUE(FAILED(Add(0x2900))); // data area beyond the range
    EXPECT_EQ(std::vector<std::string>{InvalidBox(0x2900, kOwn)}, Boxes());
    // Processor mode 0 leaves the range closed: the data flash takes no break, and says so by its kind.
    TheMcuModeRecord().processorMode = 0;
    const HRESULT closed = Add(0x2200);
    EXPECT_TRUE(FAILED(closed));
    EXPECT_FALSE(Outside(closed));
    EXPECT_EQ(std::vector<std::string>{InvalidBox(0x2200, kOwn)}, Boxes());
}

TEST_F(PcBreakAreaTest, AnExtensionAddressWithoutProtectAccessIsRemovedAgain) {
    TheDevice().protocolType = 3;
    UseMemoryExtension();
    // No emulator to open the protect registers: the new breakpoint goes again.
    EXPECT_EQ(E_FAIL, Add(0x2100));
    EXPECT_EQ(0, store->GetPcBreakCount());
    EXPECT_TRUE(EngineTable().empty());
    EXPECT_EQ(std::vector<std::string>{"TarnexTessel|Can't set a breakpoint.\nH'00002100"}, Boxes());
}

// Refused the same way at an address that already holds a breakpoint: the old one stays, with its
// cookie and its state.
TEST_F(PcBreakAreaTest, AnExtensionAddressRefusedAgainKeepsTheBreakpointThatWasThere) {
    TheDevice().protocolType = 3;
    UseMemoryExtension();
    for (WORD enabled : {1, 0}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        TheMcuModeRecord().protectOpen = 1; // the protect registers open: no test
        ASSERT_EQ(S_OK, Add(0x2100));
        const LONG cookie = store->PcList().GetPcAt(0)->m_nCookie;
        if (!enabled) {
            ASSERT_EQ(S_OK, store->EnableBreakpoint(cookie, 0));
        }
        TheMcuModeRecord().protectOpen = 0;
        EXPECT_EQ(E_FAIL, Add(0x2100));
        EXPECT_EQ((std::vector<std::vector<DWORD>>{{0x2100, DWORD(cookie), enabled}}), PcItems());
        Boxes();
        ASSERT_EQ(S_OK, store->RemoveBreakpoint(-1));
    }
}

// The E2 data flash takes no software break, from its first byte to its last; the bytes around it do.
TEST_F(PcBreakAreaTest, TheE2DataFlashIsRefusedToItsLastByte) {
    TheDevice().protocolType = 2;
    TheDevice().e2Present = 1;
    DataFlashBlockTable& e2 = TheDataFlashBlockTable();
    const DataFlashBlockTable saved = e2;
    e2.start = 0x9000;
    e2.end = 0x93FF;
    // Memory the device has: refused by its kind, not as a gap.
    for (DWORD address : {0x9000u, 0x9200u, 0x93FFu}) {
        const HRESULT hr = Add(address);
        EXPECT_TRUE(FAILED(hr)) << std::hex << address;
        EXPECT_FALSE(Outside(hr)) << std::hex << address;
    }
    EXPECT_EQ(3u, Boxes().size());
    for (DWORD address : {0x8FFFu, 0x9400u})
        EXPECT_EQ(S_OK, Add(address)) << std::hex << address;
    EXPECT_TRUE(Boxes().empty());
    e2 = saved;
}

// In the CPU rewrite mode a flash block of the data flash takes a break, also one that ends on the
// data flash's last byte; table entries past the device's block count are no blocks of it.
TEST_F(PcBreakAreaTest, TheCpuRewriteModeLeavesTheDataFlashBlocksAndTheUnusedEntriesOpen) {
    SetEmulatorMode(kModeCpuRewrite);
    DeviceDescription& d = TheDevice();
    d.protocolType = 2;
    UseMemoryExtension(); // the data flash takes a break where a range opens it
    TheMcuModeRecord().protectOpen = 1;
    TheMcuModeRecord().rangeEnd[0] = 0x2FFF;
    d.topTable[4] = 0x0400;
    d.endTable[4] = 0x0FFF;
    for (DWORD address : {0x2000u, 0x2FFFu, 0x0500u})
        EXPECT_EQ(S_OK, Add(address)) << std::hex << address;
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(FAILED(Add(0x4100)));
    EXPECT_EQ(1u, Boxes().size());
}

// The layout's last byte of memory takes a break, the next one is refused as a gap is: also where
// the device's top grew after the memory map was made (the map's range is no judge of it).
TEST_F(PcBreakAreaTest, TheLayoutsLastAddressTakesABreak) {
    struct Slot : CTarget {
        static CTargetMemoryMap* CTarget::*Member() { return &Slot::m_pMemoryMap; }
    };
    CEmulatorMemoryMap map(&ide.host, 0xFFFFF, 0xFFFFF);
    TheEmulatorTarget()->*Slot::Member() = &map;
    struct Case {
        DWORD protocolType, top;
    } cases[] = {{2, 0xFFFFF}, {3, 0x1FFFFF}};
    for (const Case& c : cases) {
        TheDevice().protocolType = c.protocolType;
        TheDevice().maxAddr = c.top;
        TheDevice().flas.end = c.top;
        EXPECT_EQ(c.top, TheDeviceLayout().LastAddress());
        EXPECT_EQ(S_OK, Add(c.top)) << std::hex << c.top;
        EXPECT_EQ(std::vector<std::string>{}, Boxes());
        EXPECT_TRUE(Outside(Add(c.top + 1))) << std::hex << c.top;
        EXPECT_EQ(1u, Boxes().size());
    }
    TheEmulatorTarget()->*Slot::Member() = nullptr;
}

} // namespace
