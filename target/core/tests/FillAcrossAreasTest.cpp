// A fill that starts in ordinary memory and runs on into the monitor's command area or the internal
// I/O area: the ordinary parts are filled, and each kind of area met is named once by its own error.
// A fill that a requested stop meets fails.
#include <string>
#include <vector>

#include "target/link/tests/MemoryTestSupport.h"

namespace {

using Bytes = std::vector<BYTE>;

class FillAcrossAreasTest : public linktest::MemoryTest {};

TEST_F(FillAcrossAreasTest, EachAreaKindMetIsNamedOnceByItsOwnError) {
    const std::string monitor = std::string(" *** 86:Monitor command area") + std::string(32, '\0');
    const std::string io = std::string(" *** 83:Internal I/O area") + std::string(35, '\0');
    const struct {
        LONG first, second;
        std::string text;
    } cases[] = {
        {kAreaMonitor, kAreaIo, monitor + io},
        {kAreaIo, kAreaMonitor, io + monitor},
        {kAreaMonitor, kAreaMonitor, monitor}, // a second piece of the same kind is not named again
    };
    const BYTE pattern = 0x5A;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SetTargetBytes(0x500, Bytes(0x50, 0x00));
        TheMemoryAreaMap().RemoveAll();
        TheMemoryAreaMap().AddArea(0x510, 0x51F, c.first);
        TheMemoryAreaMap().AddArea(0x530, 0x53F, c.second);
        ResetAppendPosition();
        engine->FillCommand(0x500, 0x54F, &pattern, 1, 0);
        EXPECT_EQ(c.text, ResponseText());
        for (const DWORD at : {0x500u, 0x520u, 0x540u})
            EXPECT_EQ(Bytes(0x10, 0x5A), TargetBytes(at, 0x10)) << std::hex << at;
        for (const DWORD at : {0x510u, 0x530u})
            EXPECT_EQ(Bytes(0x10, 0x00), TargetBytes(at, 0x10)) << std::hex << at;
    }
}

// A stop requested (a halt's, or one met inside a paused access) ends the fill before its range: it
// fails, and the memory stays as it was.
TEST_F(FillAcrossAreasTest, AFillThatMeetsARequestedStopFailsAndFillsNothing) {
    const BYTE pattern = 0x5A;
    for (const BYTE mark : {BYTE(0x80), BYTE(0x90)}) {
        SCOPED_TRACE(int(mark));
        SetTargetBytes(0x500, Bytes(0x20, 0x00));
        LinkStopMark = mark;
        EXPECT_EQ(1, engine->FillCommand(0x500, 0x51F, &pattern, 1, 0));
        LinkStopMark = 0;
        EXPECT_EQ(Bytes(0x20, 0x00), TargetBytes(0x500, 0x20));
    }
}

} // namespace
