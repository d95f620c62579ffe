// The session's release at shutdown: the firmware's trace register cleared in the target for the
// devices that have one, through the firmware's write command, and no traffic on a link that is down.
#include <memory>
#include <vector>

#include "platform/win/Clock.h"
#include "target/link/tests/PacketTestSupport.h"

namespace {

class SessionReleaseTest : public linktest::PacketTest {};

TEST_F(SessionReleaseTest, TheTraceRegisterIsClearedOnDevicesThatHaveIt) {
    struct Case {
        const char* name;
        DWORD protocol;
        int swti;
        DWORD regTrc; // 0: the device description names none (0x1B8)
        bool latched;
        DWORD written; // 0: nothing written
    } cases[] = {
        {"type 1", 1, 0, 0, false, 0x1B8},
        {"type 0, own address", 0, 0, 0x2B8, false, 0x2B8},
        {"type 2", 2, 0, 0, false, 0},
        {"event controller", 1, 1, 0, false, 0},
        {"link down", 1, 0, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!driver) {
            driver = std::make_unique<CUleDrvInterface>(linktest::WirelanePath().c_str());
            Connect();
        }
        DeviceDescription& d = TheDevice();
        d.protocolType = c.protocol;
        d.swti = c.swti;
        d.regTrc = c.regTrc ? c.regTrc : 0x1B8;
        SetTargetBytes(d.regTrc, {0x5A});
        if (c.latched) TheEmulatorSession()->Status().RecordResult(kLinkTimeout);
        firmware->ClearLog();
        const DWORD start = GetTickCount();
        driver.reset();
        EXPECT_LT(GetTickCount() - start, 5000u);

        std::vector<DWORD> writes;
        for (const auto& command : Commands())
            if (command.code == 0x5A12) writes.push_back(command.address);
        if (c.written) {
            EXPECT_EQ(std::vector<DWORD>{c.written}, writes);
            EXPECT_EQ(std::vector<BYTE>{0x00}, TargetBytes(c.written, 1));
        } else {
            EXPECT_TRUE(Commands().empty());
            EXPECT_EQ(std::vector<BYTE>{0x5A}, TargetBytes(d.regTrc, 1));
        }
    }
}

// A second event-controller kind whose user system keeps its own power is told at the release to
// switch that power off once before it connects again; a target the emulator powers is not.
TEST_F(SessionReleaseTest, TheReleaseWarnsOfExternalPowerOnlyWhenTheEmulatorDoesNotSupplyIt) {
    const struct {
        int powerSupply, enable, miniSwti;
        bool warned;
    } cases[] = {
        {1, 1, 1, false}, {1, 0, 1, true}, {1, 0, 0, false}, {0, 0, 1, true}, {0, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.powerSupply << c.enable << c.miniSwti);
        if (!driver) {
            driver = std::make_unique<CUleDrvInterface>(linktest::WirelanePath().c_str());
            Connect();
        }
        TheDevice().powerSupply = c.powerSupply;
        TheDevice().miniSwti = c.miniSwti;
        ThePowerSupply() = {c.enable, 1, 0};
        const size_t before = ui.Boxes().size();
        driver.reset();
        ASSERT_EQ(before + (c.warned ? 1 : 0), ui.Boxes().size());
        if (c.warned) {
            EXPECT_EQ("Please turn off power once before reconnecting the debugger when the user system use the "
                      "external power.",
                      ui.Boxes().back().text);
        }
    }
}

} // namespace
