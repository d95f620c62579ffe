// The start and stop functions without an emulator: the session's choice, the question and the
// setting dialog, and the hooks they leave in the flash image with the blocks they mark.
#include <algorithm>
#include <cstring>
#include <vector>

#include "target/core/tests/TargetTestSupport.h"
#include "target/events/StartStopFunctionDlg.h"
#include "target/events/StartStopFunctions.h"
#include "target/link/EmulatorPacket.h"
#include "target/core/TargetPlatform.h"

namespace {

constexpr DWORD kFirmware = 0xF000;
// Each hook is four bytes long and the two lie side by side. SetUp gives the device their offsets
// from the firmware's start, 0x7D0 and 0x7D4.
constexpr DWORD kStartSlot = 0xF7D0, kStopSlot = 0xF7D4;
// Compared character by character, including the blank before the first line break.
const char kQuestion[] = "The symbol specified in the Start/Stop function setting dialog is invalid. \n"
                         "To change the setting, push \"Yes\" button.\n"
                         "Or to disable the function, push \"No\" button.";

// The functions under test work on global state: the device description, the flash image and the
// session. The fixture therefore rebuilds the device for each test and resets the functions and
// the image both before and after it.
class StartStopFunctionsTest : public targettest::TargetTest {
protected:
    void SetUp() override {
        TargetTest::SetUp();
        ResetStartStopFunctions();
        DeviceDescription& d = TheDevice();
        d.protocolType = 1;
        d.supportStartStopFunc = 1;
        // RAM below the flash, the flash up to the top and the firmware in it.
        d.maxAddr = 0xFFFFFF;
        d.fir2 = {1, 0x400, 0x7FFF};
        d.flas = {1, 0x8000, d.maxAddr};
        d.ase1 = {1, kFirmware, kFirmware + 0x7FF};
        d.startFuncVect = kStartSlot - kFirmware;
        d.stopFuncVect = kStopSlot - kFirmware;
        // Blocks 0 to 2 of a table of 22; the firmware lies in block 0.
        const DWORD tops[] = {0xF000, 0xE000, 0xC000}, ends[] = {0xFFFF, 0xEFFF, 0xDFFF};
        // Entries without a block hold 0xFFFFFFFF at both ends, so a lookup of an address used in
        // these tests cannot match them.
        std::fill(std::begin(d.topTable), std::end(d.topTable), 0xFFFFFFFF);
        std::fill(std::begin(d.endTable), std::end(d.endTable), 0xFFFFFFFF);
        std::copy(std::begin(tops), std::end(tops), d.topTable);
        std::copy(std::begin(ends), std::end(ends), d.endTable);
        d.flashBlock = 3;
        d.firmBlockNo = 0;
        CEmulatorPacket::ResetFlashImage();
        ide.evaluator.symbols["start_func"] = 0x045678; // within the 20-bit program counter
        ide.evaluator.symbols["stop_func"] = 0x8060;
    }
    void TearDown() override {
        ResetStartStopFunctions();
        CEmulatorPacket::ResetFlashImage();
        TargetTest::TearDown();
    }
    // Writes both sections of the session at once, so a test states the whole choice each time and
    // nothing is left over from an earlier call. The hooks do not change until they are prepared.
    void Choose(int startEnable, const char* startSymbol, int stopEnable, const char* stopSymbol) {
        WriteSession(std::string("[START_FUNC]\r\nENABLE=") + std::to_string(startEnable) + "\r\nSYMBOL=" +
                     startSymbol + "\r\n[STOP_FUNC]\r\nENABLE=" + std::to_string(stopEnable) + "\r\nSYMBOL=" +
                     stopSymbol + "\r\n");
    }
    // The range is not checked, so address + n must stay within the image. The default of 4 is the
    // length of one hook.
    static std::vector<BYTE> Image(DWORD address, DWORD n = 4) {
        const BYTE* at = TheFlashImage().bytes + address;
        return std::vector<BYTE>(at, at + n);
    }
    static std::vector<BYTE> Dirty() {
        return std::vector<BYTE>(TheFlashImage().dirty, TheFlashImage().dirty + kFlashTableSize);
    }
    // Block numbers must be below kFlashTableSize. An empty list stands for no block marked at
    // all.
    static std::vector<BYTE> DirtyOnly(std::initializer_list<int> blocks) {
        std::vector<BYTE> flags(kFlashTableSize, 0);
        for (int b : blocks)
            flags[size_t(b)] = 1;
        return flags;
    }
    // Eight bytes from the start slot cover both hooks. A reset image holds 0xFF there, so a call
    // or a no-operation written to either one would show.
    void ExpectHooksUntouched() {
        EXPECT_EQ(std::vector<BYTE>(8, 0xFF), Image(kStartSlot, 8));
        EXPECT_EQ(DirtyOnly({}), Dirty());
    }
    // As long as a call, so that switching a routine off overwrites the 0xFD and all three address
    // bytes of an earlier one.
    const std::vector<BYTE> kNoOperations = std::vector<BYTE>(4, 0x04);
};

TEST_F(StartStopFunctionsTest, EnabledRoutinesBecomeCallsAndDisabledOnesNoOperations) {
    Choose(1, "start_func", 0, "stop_func");
    EXPECT_EQ(1, PrepareStartStopFunctions());
    // The address's three bytes, least significant first.
    EXPECT_EQ((std::vector<BYTE>{0xFD, 0x78, 0x56, 0x04}), Image(kStartSlot));
    // The stop symbol is valid, but the enable flag decides: a disabled routine gets no-operations
    // whatever its symbol.
    EXPECT_EQ(kNoOperations, Image(kStopSlot));
    // Both slots lie between 0xF000 and 0xFFFF, which is block 0, so one mark stands for the two
    // hooks.
    EXPECT_EQ(DirtyOnly({0}), Dirty());
    EXPECT_TRUE(ui.Boxes().empty());

    // Bytes the image already holds are not written again, so nothing is marked.
    std::memset(TheFlashImage().dirty, 0, kFlashTableSize);
    EXPECT_EQ(1, PrepareStartStopFunctions());
    EXPECT_EQ(DirtyOnly({}), Dirty());

    // A symbol may be a hexadecimal number.
    Choose(1, "8050", 1, "stop_func");
    PrepareStartStopFunctions();
    EXPECT_EQ((std::vector<BYTE>{0xFD, 0x50, 0x80, 0x00}), Image(kStartSlot));
    EXPECT_EQ((std::vector<BYTE>{0xFD, 0x60, 0x80, 0x00}), Image(kStopSlot));
}

TEST_F(StartStopFunctionsTest, NothingIsWrittenWhereTheFunctionsDoNotApply) {
    struct Case {
        const char* name;
        void (*setUp)();
        // Under PROTOCOL TYPE 4 the symbols are still checked and the question is asked, though no
        // hook is written. In the other two cases the function returns before it looks at the
        // symbols.
        bool asks; // about a symbol that does not evaluate
    } const cases[] = {
        {"Program Flash mode", [] { SetEmulatorMode(kModeProgramFlash); }, false},
        {"no support", [] { TheDevice().supportStartStopFunc = 0; }, false},
        {"PROTOCOL TYPE 4", [] { TheDevice().protocolType = 4; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have changed the mode, the support flag or the protocol type. All
        // three go back to working values first, so that c.setUp() leaves exactly one reason for
        // not writing.
        ResetEmulatorSettingsState();
        TheDevice().supportStartStopFunc = 1;
        TheDevice().protocolType = 1;
        c.setUp();
        Choose(1, "start_func", 0, "stop_func");
        EXPECT_EQ(1, PrepareStartStopFunctions());
        ExpectHooksUntouched();

        Choose(1, "no_such_symbol", 1, "");
        // The boxes add up over the loop, so the check compares the growth in this case and not
        // the total.
        const size_t boxes = ui.Boxes().size();
        if (c.asks) ui.AnswerBox(IDNO);
        PrepareStartStopFunctions();
        EXPECT_EQ(boxes + (c.asks ? 1 : 0), ui.Boxes().size());
        ExpectHooksUntouched();
    }
}

// Switched off, both hooks lose the calls an earlier run wrote: the run about to start must not call
// an old address in whatever program it runs.
TEST_F(StartStopFunctionsTest, NoToTheQuestionSwitchesBothRoutinesOffAndClearsTheHooks) {

    struct Case {
        const char* name;
        int startEnable;
        const char* start;
        int stopEnable;
        const char* stop;
    } const cases[] = {
        {"unknown start symbol", 1, "no_such_symbol", 0, ""},
        {"empty start symbol", 1, "", 1, "stop_func"},
        {"unknown stop symbol", 0, "start_func", 1, "no_such_symbol"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both hooks are first filled with real calls. Without that, the no-operations expected at
        // the end could not show that an old call was removed.
        Choose(1, "start_func", 1, "stop_func");
        PrepareStartStopFunctions();
        ASSERT_EQ(0xFD, Image(kStartSlot)[0]);
        ASSERT_EQ(0xFD, Image(kStopSlot)[0]);
        Choose(c.startEnable, c.start, c.stopEnable, c.stop);
        const size_t boxes = ui.Boxes().size();
        ui.AnswerBox(IDNO);
        EXPECT_EQ(1, PrepareStartStopFunctions());
        ASSERT_EQ(boxes + 1, ui.Boxes().size());
        const platform::BoxRecord& box = ui.Boxes().back();
        EXPECT_EQ("Warning", box.caption);
        EXPECT_EQ(kQuestion, box.text);
        EXPECT_EQ(UINT(MB_YESNO), box.buttons);
        EXPECT_EQ(UINT(MB_ICONWARNING), box.icon);
        // One bad symbol switches off both routines, even when the other is valid, as stop_func is
        // in the second case. The symbols themselves stay in the session, so the user's text is
        // still there next time.
        EXPECT_EQ(0, ReadStartFunctionEnable());
        EXPECT_EQ(0, ReadStopFunctionEnable());
        EXPECT_EQ(CString(c.start), ReadStartFunctionSymbol());
        EXPECT_EQ(kNoOperations, Image(kStartSlot));
        EXPECT_EQ(kNoOperations, Image(kStopSlot));
    }
    EXPECT_TRUE(ui.Dialogs().empty());
}

TEST_F(StartStopFunctionsTest, YesOpensTheDialogWhoseOkWritesTheHooksAndWhoseCancelSwitchesOff) {
    Choose(1, "no_such_symbol", 0, "");
    // The answer and the dialog's script are set up before the call, because the question and the
    // dialog both run inside PrepareStartStopFunctions.
    ui.AnswerBox(IDYES);
    ui.OnDialog(CStartStopFunctionDlg::IDD, [](platform::DialogActor& dialog) {
        // The start routine is already enabled from the session, so replacing its symbol is enough
        // for OK to be accepted.
        dialog.Type(CStartStopFunctionDlg::IDC_START_SYMBOL, "stop_func").Click(IDOK);
    });
    EXPECT_EQ(1, PrepareStartStopFunctions());
    EXPECT_EQ((std::vector<BYTE>{0xFD, 0x60, 0x80, 0x00}), Image(kStartSlot));
    EXPECT_EQ(kNoOperations, Image(kStopSlot));
    EXPECT_EQ(1, ReadStartFunctionEnable());
    EXPECT_EQ(CString("stop_func"), ReadStartFunctionSymbol());

    Choose(0, "", 1, "no_such_symbol");
    ui.AnswerBox(IDYES);
    // The start hook still holds the call to 0x8060 from the first half. Cancel after the question
    // counts as switching off, so that call has to be overwritten too.
    ui.OnDialog(CStartStopFunctionDlg::IDD, [](platform::DialogActor& dialog) { dialog.Click(IDCANCEL); });
    EXPECT_EQ(1, PrepareStartStopFunctions());
    EXPECT_EQ(kNoOperations, Image(kStartSlot)) << "the call of the run before goes";
    EXPECT_EQ(kNoOperations, Image(kStopSlot));
    EXPECT_EQ(0, ReadStartFunctionEnable());
    EXPECT_EQ(0, ReadStopFunctionEnable());
    EXPECT_EQ(2u, ui.Dialogs().size());
    EXPECT_TRUE(ui.Errors().empty()) << ::testing::PrintToString(ui.Errors());
}

TEST_F(StartStopFunctionsTest, TheDialogShowsTheSessionAndRefusesASymbolThatDoesNotEvaluate) {
    Choose(0, "start_func", 1, "stop_func");
    // Set at the end of the script, so the test also fails if the script never ran or stopped
    // early.
    bool checked = false;
    ui.OnDialog(CStartStopFunctionDlg::IDD, [&](platform::DialogActor& dialog) {
        using D = CStartStopFunctionDlg;
        EXPECT_EQ("stop_func", dialog.Text(D::IDC_STOP_SYMBOL));
        EXPECT_EQ("start_func", dialog.Text(D::IDC_START_SYMBOL));
        EXPECT_FALSE(dialog.Enabled(D::IDC_START_SYMBOL));
        EXPECT_FALSE(dialog.Enabled(D::IDC_START_LABEL));
        EXPECT_TRUE(dialog.Enabled(D::IDC_STOP_SYMBOL));
        EXPECT_TRUE(dialog.Enabled(D::IDC_STOP_LABEL));
        // The symbol field and its label follow the check box at once, without waiting for OK.
        dialog.Check(D::IDC_START_ENABLE, 1);
        EXPECT_TRUE(dialog.Enabled(D::IDC_START_SYMBOL));
        EXPECT_TRUE(dialog.Enabled(D::IDC_START_LABEL));
        dialog.Check(D::IDC_STOP_ENABLE, 0);
        EXPECT_FALSE(dialog.Enabled(D::IDC_STOP_SYMBOL));
        dialog.Check(D::IDC_STOP_ENABLE, 1);
        // A refused text keeps the dialog open and stores nothing.
        dialog.Type(D::IDC_STOP_SYMBOL, "bogus").Click(IDOK);
        EXPECT_TRUE(dialog.IsOpen());
        dialog.Type(D::IDC_STOP_SYMBOL, "stop_func");
        dialog.Type(D::IDC_START_SYMBOL, "nothing").Click(IDOK);
        EXPECT_TRUE(dialog.IsOpen());
        // Where no program runs (the firmware, memory the device does not have) the call is refused.
        dialog.Type(D::IDC_START_SYMBOL, "F000").Click(IDOK);
        EXPECT_TRUE(dialog.IsOpen());
        dialog.Type(D::IDC_START_SYMBOL, "1000000").Click(IDOK);
        EXPECT_TRUE(dialog.IsOpen());
        // After four refused attempts the session still holds the values from before the dialog:
        // nothing is stored until all entries pass.
        EXPECT_EQ(0, ReadStartFunctionEnable());
        dialog.Type(D::IDC_START_SYMBOL, "start_func").Click(IDOK);
        checked = true;
    });
    CStartStopFunctionDlg dialog(nullptr);
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_TRUE(checked);
    std::vector<std::string> texts;
    for (const platform::BoxRecord& box : ui.Boxes())
        texts.push_back(box.text);
    // One message for each refusal, in the order tried. 0xF000 is the firmware's first address,
    // and 0x1000000 is the first one past the device's maximum of 0xFFFFFF.
    EXPECT_EQ((std::vector<std::string>{
                  "Invalid value or symbol: bogus", "Invalid value or symbol: nothing",
                  "0x0000F000 is memory the emulator keeps for itself, where no program of the user's runs",
                  "0x01000000 is outside the device's memory (its addresses end at 0x00FFFFFF)"}),
              texts);
    EXPECT_EQ(1, ReadStartFunctionEnable());
    EXPECT_EQ(1, ReadStopFunctionEnable());
    // The OK prepared the hooks at once.
    EXPECT_EQ((std::vector<BYTE>{0xFD, 0x78, 0x56, 0x04}), Image(kStartSlot));
    EXPECT_EQ((std::vector<BYTE>{0xFD, 0x60, 0x80, 0x00}), Image(kStopSlot));
}

// Opened from the menu, the dialog is not part of preparing a run. Cancel therefore keeps the
// enabled start routine, whereas Cancel after the question switches both off.
TEST_F(StartStopFunctionsTest, ThePlatformMenuCommandOpensTheDialog) {
    Choose(1, "start_func", 0, "");
    ui.OnDialog(CStartStopFunctionDlg::IDD, [](platform::DialogActor& dialog) { dialog.Click(IDCANCEL); });
    CTargetPlatform platform;
    EXPECT_EQ(0, platform.ShowStartStopFunction());
    ASSERT_EQ(1u, ui.Dialogs().size());
    EXPECT_EQ("Start/Stop Function Setting", ui.Dialogs()[0].caption);
    // Cancel in the dialog of the menu changes nothing.
    EXPECT_EQ(1, ReadStartFunctionEnable());
    ExpectHooksUntouched();
}

// The lookup goes through the first blockCount entries and falls back to the firmware's block.
// 0xDFFF lies in block 2, but with a count of 2 only blocks 0 and 1 are searched, so the
// firmware's block 0 is marked. The fallback is accepted up to the count itself: with a count of
// 3, block 3 is marked and block 4 is not.
TEST_F(StartStopFunctionsTest, AByteMarksTheBlockThatHoldsItOrElseTheFirmwaresBlock) {
    struct Case {
        const char* name;
        DWORD address;
        DWORD blockCount;
        DWORD firmwareBlock;
        std::vector<BYTE> dirty;
    } const cases[] = {
        {"in block 1", 0xE123, 3, 0, DirtyOnly({1})},
        {"in block 2, its last byte", 0xDFFF, 3, 5, DirtyOnly({2})},
        {"in a block beyond the count", 0xDFFF, 2, 0, DirtyOnly({0})},
        {"in no block: the firmware's block", 0x1F000, 3, 1, DirtyOnly({1})},
        {"the firmware's block at the count", 0x1F000, 3, 3, DirtyOnly({3})},
        {"a firmware block above the count, not holding it", 0x1F000, 3, 4, DirtyOnly({})},
        {"a firmware block at the table's end", 0x1F000, kFlashTableSize, kFlashTableSize, DirtyOnly({})},
        {"a firmware block far beyond the table", 0x1F000, 3, 0x7FFFFFFF, DirtyOnly({})},
        {"beyond the image", kFlashImageSize, 3, 0, DirtyOnly({})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CEmulatorPacket::ResetFlashImage();
        TheDevice().flashBlock = c.blockCount;
        TheDevice().firmBlockNo = c.firmwareBlock;
        // The image was just reset to 0xFF, so 0x5A is a change. A byte that already had the value
        // would not be marked.
        WriteFlashImageByte(c.address, 0x5A);
        EXPECT_EQ(c.dirty, Dirty());
        // Nothing is marked past the flags of the table.
        EXPECT_EQ(0, TheFlashImage().e2Loaded[0]);
        // The case beyond the image has no byte to read back; there the check is that nothing was
        // marked.
        if (c.address < kFlashImageSize) {
            EXPECT_EQ(0x5A, TheFlashImage().bytes[c.address]);
        }
    }
    // A firmware block above the count that holds the address is marked.
    CEmulatorPacket::ResetFlashImage();
    TheDevice().firmBlockNo = 4;
    // The count is still 3 from the last case. Block 4 went unmarked in the table above because
    // its entry was empty; now that it spans 0x1F000 to 0x1FFFF and holds the address, it is
    // marked.
    TheDevice().topTable[4] = 0x1F000;
    TheDevice().endTable[4] = 0x1FFFF;
    WriteFlashImageByte(0x1F000, 0x5A);
    EXPECT_EQ(DirtyOnly({4}), Dirty());
}

} // namespace
