// A PC breakpoint in a memory-extension range of a device that has them (B1X-L40 in memory
// expansion mode), set by the IDE through its break service on the simulated board: where the
// board's memory keeps its byte the break code cannot stand, and the breakpoint is refused with a
// message; elsewhere in the range it is kept.
#include "target/core/tests/BoardTestSupport.h"

namespace {

class ExtensionBoardTest : public targettest::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        Connect("B1X__L", "B1X-L40", "[MCU_SETTING]\r\nPROCESSOR_MODE=1\r\nPM13=1\r\n");
    }
    BYTE TargetByte(DWORD address) {
        BYTE b = 0;
        auto hold = device->Lock();
        board->Chip().Memory().Read(address, &b, 1);
        return b;
    }
    void SetTargetByte(DWORD address, BYTE b) {
        auto hold = device->Lock();
        board->Chip().Memory().Write(address, &b, 1);
    }
};

TEST_F(ExtensionBoardTest, TheBreakCodeCannotStandWhereTheMemoryKeepsItsByte) {
    // The extension range of this mode is 0x10000-0xEFFFFF; below the flash (0x80000) the board's
    // memory behind it ends in 256 bytes that keep their bytes.
    constexpr DWORD kKept = 0x7FF80, kTaken = 0x10100;
    SetTargetByte(kKept, 0x5A);
    SetTargetByte(kTaken, 0x04);
    LONG cookie = -1;
    EXPECT_EQ(S_OK, ide.breaks.SetBreakpoint(kTaken, &cookie));
    EXPECT_EQ(0x04, TargetByte(kTaken)) << "tested and put back";
    const size_t boxes = ui.Boxes().size();
    const HRESULT refused = ide.breaks.SetBreakpoint(kKept, &cookie);
    EXPECT_TRUE(FAILED(refused));
    BSTR text = nullptr;
    ASSERT_EQ(S_OK, ide.errors.GetErrorText(refused, &text));
    // Known from the description before anything is written: no break code goes out to be tested.
    EXPECT_EQ(0u, platform::BstrToAnsi(text).find("0x0007FF80 is read-only memory of the board beside the chip"))
        << platform::BstrToAnsi(text);
    SysFreeString(text);
    // The box of every refused address, with the reason; not the writability test's.
    ASSERT_EQ(boxes + 1, ui.Boxes().size());
    EXPECT_NE(std::string::npos, ui.Boxes().back().text.find("Invalid address value.\nH'0007ff80\n0x0007FF80 is read-only"))
        << ui.Boxes().back().text;
    EXPECT_EQ(0x5A, TargetByte(kKept));
    ASSERT_EQ(1, ThePcBreakTable().count) << "the refused breakpoint left the engine's table";
    EXPECT_EQ(kTaken, ThePcBreakTable().entries[0].address);
    EXPECT_EQ(1u, ide.breaks.List().size());
}

} // namespace
