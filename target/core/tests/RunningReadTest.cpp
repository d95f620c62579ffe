// The IDE's memory read while the program runs, against a board: the target's memory server reads
// the range as one unit of its own size; while the program is stopped nothing is read.
#include <vector>

#include "target/core/BreakProcessor.h"
#include "target/core/StatusServers.h"
#include "target/core/tests/BoardTestSupport.h"

namespace {

using RunningReadTest = targettest::BoardTest;

TEST_F(RunningReadTest, TheRangeIsReadAsOneUnitOfItsSizeOnlyWhileTheProgramRuns) {
    Connect("B1X-100", "B1X-104");
    const BYTE bytes[4] = {0x12, 0x34, 0x56, 0x78};
    {
        auto hold = device->Lock();
        board->Chip().Memory().Write(0x500, bytes, 4);
    }
    auto* face = static_cast<IZTMemoryRead*>(ide.host.FindServer(IID_IZTMemoryRead));
    ASSERT_TRUE(face);
    std::vector<BYTE> read(4, 0xAA);
    EXPECT_EQ(S_OK, face->ReadMemory(0x500, 4, read.data()));
    EXPECT_EQ(std::vector<BYTE>(4, 0xAA), read);

    TheRunState().ProgramStarted();
    EXPECT_EQ(S_OK, face->ReadMemory(0x500, 4, read.data()));
    TheRunState().ProgramStopped();
    EXPECT_EQ((std::vector<BYTE>{0x78, 0x56, 0x34, 0x12}), read);
}

} // namespace
