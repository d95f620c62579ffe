// Every installed device, in single-chip mode and in the memory expansion where it has one, in every
// emulator mode, at both edge bytes of each of its areas and flash blocks: what the mode does to a
// write, a download, a breakpoint, a break condition and the program counter there. The program
// flash of "Debugging of CPU rewrite mode" takes no write and no breakpoint, on every device alike;
// "Program Flash" mode takes no breakpoint, condition or program counter anywhere, and no download or
// read off the flash; the other modes
// leave every use to the memory. A break condition is taken exactly where the program counter is.
// A device or an area that joins the files joins the walk.
#include <filesystem>
#include <set>
#include <string>

#include "target/core/EmulatorMemory.h"
#include "target/core/tests/TargetTestSupport.h"
#include "target/settings/DeviceDescription.h"
#include "target/settings/DeviceMemory.h"
#include "target/settings/EmulatorSettings.h"
#include "target/settings/MemoryExtension.h"

namespace {

class EmulatorModeCensusTest : public targettest::TargetTest {};

bool Has(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// Every byte that begins or ends an area or a flash block of the description.
std::set<DWORD> Edges(const DeviceDescription& d) {
    std::set<DWORD> edges;
    for (const AddressTriple* area : {&d.iio1, &d.iio2, &d.firm, &d.fir2, &d.fir3, &d.flas, &d.datf, &d.ase1})
        if (area->flag) edges.insert({area->start, area->end});
    for (DWORD i = 0; i < FlashTableBlocks(); ++i)
        edges.insert({d.topTable[i], d.endTable[i]});
    if (d.e2Present == 1) edges.insert({d.e2Start, d.e2End});
    return edges;
}

// The program flash as the description gives it: a flash block up to the end of FLAS INF, not the
// data flash.
bool InProgramFlashOf(const DeviceDescription& d, DWORD a) {
    if (d.datf.flag && d.datf.start <= a && a <= d.datf.end) return false;
    if (d.flas.flag && a > d.flas.end) return false;
    for (DWORD i = 0; i < FlashTableBlocks(); ++i)
        if (d.topTable[i] <= a && a <= d.endTable[i]) return true;
    return false;
}

TEST_F(EmulatorModeCensusTest, EachModeAnswersAlikeOnEveryDevice) {
    const char* kRewrite = "in \"Debugging of CPU rewrite mode\"";
    const char* kProgramFlash = "no program runs in \"Program Flash\" mode";
    const char* kOffFlash = "is not flash: \"Program Flash\" mode";
    std::set<std::string> walked;
    for (const auto& entry : std::filesystem::directory_iterator(platform::testing::BinDir())) {
        if (entry.path().extension() != ".cnf") continue;
        const std::string group = entry.path().stem().string();
        for (int processorMode : {0, 1}) {
            WriteSession("[CPU_SELECT]\r\nMCU_GROUP=" + group + "\r\n[MCU_SETTING]\r\nPROCESSOR_MODE=" +
                         std::to_string(processorMode) + "\r\nPM13=1\r\n");
            if (FindCnfFile(group.c_str()) != 1) break; // a file of a format the target does not read
            for (int device = 0; device < GetDeviceCount(); ++device) {
                ASSERT_EQ(1, LoadDeviceDescription(device)) << group;
                const DeviceDescription& d = TheDevice();
                if (processorMode == 1 && d.memExtMode != 1) continue;
                TheEmulatorSettings()->LoadMemoryExtensionTables();
                for (int mode : {kModeEraseFlashAndConnect, kModeKeepFlashAndConnect, kModeProgramFlash,
                                 kModeCpuRewrite}) {
                    SetEmulatorMode(mode);
                    for (DWORD a : Edges(d)) {
                        if (!DeviceHasMemory(a, a)) continue;
                        SCOPED_TRACE(testing::Message() << GetDeviceListName(device) << " processor mode " << processorMode
                                                        << " emulator mode " << mode << " at " << std::hex << a);
                        walked.insert(GetDeviceListName(device));
                        const std::string write = AddressRefusal(MemoryUse::Write, a, a);
                        const std::string download = AddressRefusal(MemoryUse::Download, a, a);
                        const std::string breakpoint = BreakpointAddressRefusal(a);
                        const std::string condition = ConditionAddressRefusal(a);
                        const std::string pc = ProgramCounterRefusal(a);
                        const bool rewriteFlash = mode == kModeCpuRewrite && InProgramFlashOf(d, a);
                        EXPECT_EQ(rewriteFlash, Has(write, kRewrite)) << write;
                        EXPECT_EQ(rewriteFlash, Has(breakpoint, kRewrite)) << breakpoint;
                        EXPECT_FALSE(Has(download, kRewrite)) << download;
                        const bool programFlash = mode == kModeProgramFlash;
                        EXPECT_EQ(programFlash, Has(breakpoint, kProgramFlash)) << breakpoint;
                        EXPECT_EQ(programFlash, Has(condition, kProgramFlash)) << condition;
                        EXPECT_EQ(programFlash, Has(pc, kProgramFlash)) << pc;
                        EXPECT_FALSE(Has(write, kProgramFlash) || Has(download, kProgramFlash));
                        // "Program Flash" mode reaches the flash only: a download or a read elsewhere
                        // is refused with the mode's reason, never taken as done.
                        const bool flash = InChipFlash(a) || (d.e2Present == 1 && d.e2Start <= a && a <= d.e2End);
                        EXPECT_EQ(programFlash && !flash, Has(download, kOffFlash)) << download;
                        EXPECT_EQ(programFlash && !flash, Has(AddressRefusal(MemoryUse::Read, a, a), kOffFlash));
                        // Where the board's memory beside the chip lies, its channels watch nothing.
                        if (!InExpansionMemory(a, a)) {
                            EXPECT_EQ(pc, condition);
                        }
                    }
                }
            }
        }
    }
    for (const char* device : {"B1X-102", "B1X-104", "B1X-106M", "B1X-108E", "B1X-L28", "B1X-L40", "B1X-L64",
                               "B1X-304", "B1X-316", "B1X-318"})
        EXPECT_TRUE(walked.count(device)) << device;
}

} // namespace
