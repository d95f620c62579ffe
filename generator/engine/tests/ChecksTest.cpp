#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorMessage.h"
#include "generator/engine/GeneratorPath.h"
#include "generator/engine/ResourceLibraryScope.h"
#include "generator/engine/tests/TestStrings.h"
#include "platform/testing/ScriptedUiDriver.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/Module.h"
#include "platform/win/PathMap.h"

namespace {

class GeneratorChecks : public ::testing::Test {
protected:
    void SetUp() override {
        GeneratorContextSlot() = new CGeneratorContext;
        GetGeneratorApp().SetGeneratorContext(&GeneratorContextSlot());
    }
    void TearDown() override { ResetGeneratorState(); }
    CProjectSettings& Settings() { return *GetGeneratorContext()->m_projectSettings; }

    sxtest::TestStrings strings;
    platform::ScriptedUiDriver ui;
};

CStringArray& Values(std::initializer_list<const char*> texts) {
    static CStringArray values;
    values.RemoveAll();
    for (const char* t : texts)
        values.Add(t);
    return values;
}

TEST_F(GeneratorChecks, NumberValidation) {
    EXPECT_TRUE(Settings().ValidateNumbers(Values({"10", "0x20", "FF"}), 16, 0, 0xFF, 19099));
    EXPECT_TRUE(Settings().ValidateNumbers(Values({}), 10, 0, 1, 19099));
    EXPECT_TRUE(ui.Boxes().empty());

    struct Case {
        std::initializer_list<const char*> values;
        int base;
    } failing[] = {
        {{"", "zz"}, 10},      // empty entry, before the later one is looked at
        {{"12x"}, 10},         // text after the number
        {{"300"}, 10},         // above the range
        {{"00000000010"}, 16}, // eleven hexadecimal characters, though in range
    };
    for (const Case& c : failing)
        EXPECT_FALSE(Settings().ValidateNumbers(Values(c.values), c.base, 0, 255, 19099));
    ASSERT_EQ(ui.Boxes().size(), 4u);
    EXPECT_EQ(ui.Boxes()[0].caption, "ERROR");
    EXPECT_EQ(ui.Boxes()[0].text, "Input a value from 0 to 255.");

    EXPECT_FALSE(Settings().ValidateNumbers(Values({"x"}), 10, 0, 255, -1));
    EXPECT_EQ(ui.Boxes().size(), 4u); // no message without an id
}

TEST_F(GeneratorChecks, HexListsAndSbrAddresses) {
    int value = 0;
    EXPECT_TRUE(CProjectSettings::AllSameHexValue(Values({"H'0FF", "ff", "000000FF"}), value));
    EXPECT_EQ(value, 0xFF);
    EXPECT_FALSE(CProjectSettings::AllSameHexValue(Values({"1", "2", "1"}), value));
    EXPECT_FALSE(CProjectSettings::AllSameHexValue(Values({}), value));

    EXPECT_EQ(CProjectSettings::GetDefaultSbrAddress(0, 0, -1), "H'FF00");
    EXPECT_EQ(CProjectSettings::GetDefaultSbrAddress(0, 3, 3), "H'FFFFFF00");
    EXPECT_EQ(CProjectSettings::GetDefaultSbrAddress(0, 2, 0), "H'FFF00");
    EXPECT_EQ(CProjectSettings::GetDefaultSbrAddress(0, 3, 0), "");
    EXPECT_EQ(CProjectSettings::GetDefaultSbrAddress(-1, 0, 0), "");
    EXPECT_EQ(CProjectSettings::GetDefaultSbrAddress(0, 4, 0), ""); // one past the last mode
    EXPECT_EQ(CProjectSettings::GetDefaultSbrAddress(8, 0, 0), ""); // one past the last series
    EXPECT_EQ(CProjectSettings::GetSbrAddressForCpu("VortaV1A:28"), "FFFFF00");
    EXPECT_EQ(CProjectSettings::GetSbrAddressForCpu("V1A:28"), "");
    EXPECT_EQ(CProjectSettings::GetSbrAddressForCpu(""), "");

    EXPECT_TRUE(Settings().ValidateSbrAddress("H'1234", "V1N")); // 1200
    EXPECT_TRUE(Settings().ValidateSbrAddress("5", "V1N"));      // 0
    EXPECT_FALSE(Settings().ValidateSbrAddress("0x10000", "V1N"));
    EXPECT_TRUE(Settings().ValidateSbrAddress("0x10000", "V1M:24"));
    EXPECT_TRUE(Settings().ValidateSbrAddress("H'123456789", "V9Z")); // no row: passes
    Settings().m_cpuSeries = "V1";
    Settings().m_operatingMode = 0;
    EXPECT_FALSE(Settings().ValidateSbrAddress("H'20000", ""));
    Settings().m_operatingMode = 1;
    Settings().m_addressWidth = 1;
    EXPECT_TRUE(Settings().ValidateSbrAddress("H'20000", ""));
    // The project's own range, by every operating mode (its letter) and address width: the highest
    // address of the range passes, the next step above it is refused.
    const struct {
        int mode, width;
        const char* highest;
        const char* above;
    } ranges[] = {
        {0, 3, "H'FF00", "H'10000"},       {1, 0, "H'FFF00", "H'100000"},       {2, 1, "H'FFFF00", "H'1000000"},
        {3, 2, "H'FFFFF00", "H'10000000"}, {3, 3, "H'FFFFFF00", "H'100000000"}, {1, 3, "H'FFFFFF00", "H'100000000"},
    };
    for (const auto& r : ranges) {
        SCOPED_TRACE(r.highest);
        Settings().m_operatingMode = r.mode;
        Settings().m_addressWidth = r.width;
        EXPECT_TRUE(Settings().ValidateSbrAddress(r.highest, ""));
        EXPECT_FALSE(Settings().ValidateSbrAddress(r.above, ""));
    }
    // An address width outside the known ones adds no letter to the range code.
    Settings().m_operatingMode = 1;
    for (int width : {-1, 4}) {
        Settings().m_addressWidth = width;
        EXPECT_EQ(Settings().GetSbrRangeCode(), "V1A") << width;
    }
    // The digits keep whole pages of 0x100; a single digit other than 0 is corrected to 0.
    const struct {
        const char* address;
        const char* digits;
        bool corrected;
    } digits[] = {{"H'0", "0", false}, {"H'5", "0", true}, {"H'1200", "1200", false}, {"H'1234", "1200", true}};
    for (const auto& d : digits) {
        bool corrected = !d.corrected;
        EXPECT_EQ(CProjectSettings::NormaliseSbrDigits(d.address, &corrected), d.digits) << d.address;
        EXPECT_EQ(corrected, d.corrected) << d.address;
    }
    EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(GeneratorChecks, DuplicateGeneratedFileNames) {
    Settings().m_projectDirectory = "C:\\Work\\Demo";
    GeneratedFileCheck sheet;
    sheet.sourceGeneratorFiles.Add("C:\\Gen\\driver.c");
    sheet.ioStream = {"lowsrc", "c", true};
    sheet.heap = {"heap", "c", false};
    sheet.vector = {"vecttbl", "src", false}; // counts even when not chosen: its extension is "src"
    sheet.hasFilesPage = true;
    EXPECT_TRUE(Settings().CheckGeneratedFileNames(sheet));
    EXPECT_FALSE(sheet.switchToFilesPage);

    sheet.heap = {"LOWSRC", "C", true};
    sheet.pellmor = {"VectTbl", "Src", true};
    EXPECT_FALSE(Settings().CheckGeneratedFileNames(sheet));
    EXPECT_TRUE(sheet.switchToFilesPage);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].caption, "ERROR");
    EXPECT_EQ(
        ui.Boxes()[0].text,
        "Multiple files have been registered as <C:\\Work\\Demo\\LOWSRC.C, C:\\Work\\Demo\\VectTbl.Src>.\n"
        "Change the file names.");

    // Start-up files count only when they exist.
    GeneratedFileCheck single;
    single.filesPageActive = true;
    single.hasFilesPage = true;
    std::string dir = platform::testing::MakeTempDir("startup");
    platform::testing::WriteFile(dir + "/resetprg.c", "");
    CStringArray startup;
    startup.Add(platform::ToWindowsPath(dir + "/resetprg.c").c_str());
    startup.Add("C:\\Missing\\lowsrc.c");
    Settings().SetStartupFiles(startup);
    single.ioStream = {"RESETPRG", "c", true};
    single.heap = {"lowsrc", "c", true};
    EXPECT_FALSE(Settings().CheckGeneratedFileNames(single));
    EXPECT_FALSE(single.switchToFilesPage); // the file page is already active
    EXPECT_NE(ui.Boxes().back().text.find("resetprg.c"), std::string::npos);

    // A generator's own file counts by its name and extension.
    GeneratedFileCheck generated;
    generated.sourceGeneratorFiles.Add("C:\\Gen\\driver.c");
    generated.ioStream = {"DRIVER", "c", true};
    EXPECT_FALSE(Settings().CheckGeneratedFileNames(generated));
    EXPECT_NE(ui.Boxes().back().text.find("<C:\\Work\\Demo\\DRIVER.c>"), std::string::npos) << ui.Boxes().back().text;
}

TEST_F(GeneratorChecks, MessageKindsAndCaptions) {
    ShowMessage(2, "w", MB_OK, "ignored");
    ShowMessage(3, "e", MB_OK | MB_ICONERROR, nullptr);
    ShowMessage(1, "c", MB_YESNO, "Confirm File Replace");
    ShowMessage(1, "d", MB_OK, nullptr);
    ShowMessageId(2, 73, MB_OK, nullptr);
    ShowMessageId(2, 424242, MB_OK, nullptr);
    ShowMessage(0, "app", MB_OK, "ignored");
    ASSERT_EQ(ui.Boxes().size(), 7u);
    EXPECT_EQ(ui.Boxes()[6].caption, "Scaffex");
    EXPECT_EQ(ui.Boxes()[0].caption, "WARNING");
    EXPECT_EQ(ui.Boxes()[1].caption, "ERROR");
    EXPECT_EQ(ui.Boxes()[1].icon, static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(ui.Boxes()[2].caption, "Confirm File Replace");
    EXPECT_EQ(ui.Boxes()[2].buttons, static_cast<UINT>(MB_YESNO));
    EXPECT_EQ(ui.Boxes()[3].caption, "Error");
    EXPECT_EQ(ui.Boxes()[4].text, "Internal Error.\nProject Generator failed to run.");
    EXPECT_EQ(ui.Boxes()[5].text, "");
}

TEST_F(GeneratorChecks, ResourceLibraryScopes) {
    char program[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    CString withUi = RemoveFileSpec(program) + "\\sx_fake_ui";
    CString without = platform::ToWindowsPath(platform::testing::MakeTempDir("noui")).c_str();
    HINSTANCE before = AfxGetResourceHandle();
    {
        CResourceLibraryScope scope(CResourceLibraryScope::ForRun, withUi + "\\PG.hlp");
        ASSERT_NE(scope.GetHandle(), nullptr);
        EXPECT_EQ(AfxGetResourceHandle(), scope.GetHandle());
        CString text;
        EXPECT_TRUE(text.LoadString(10026));
        EXPECT_EQ(GetGeneratorApp().GetRegmeshModule(), nullptr); // none beside it
    }
    EXPECT_EQ(AfxGetResourceHandle(), before);
    {
        // A run switches even to no library at all; file generation keeps the current one then.
        CResourceLibraryScope run(CResourceLibraryScope::ForDialogs, without + "\\PG.hlp");
        EXPECT_EQ(AfxGetResourceHandle(), nullptr);
    }
    EXPECT_EQ(AfxGetResourceHandle(), before);
    {
        CResourceLibraryScope generate(CResourceLibraryScope::ForGenerate, without);
        EXPECT_EQ(AfxGetResourceHandle(), before);
        CResourceLibraryScope generateWithUi(CResourceLibraryScope::ForGenerate, withUi);
        EXPECT_NE(AfxGetResourceHandle(), before);
    }
    EXPECT_EQ(AfxGetResourceHandle(), before);
}

TEST_F(GeneratorChecks, ContextHelpAndCommonControls) {
    platform::ClearHelpRecords();
    GetGeneratorApp().SetHelpFilePath("C:\\Corvane\\Help\\PG.HLP");
    HELPINFO info{};
    info.iContextType = HELPINFO_WINDOW;
    info.iCtrlId = 1008;
    info.dwContextId = 0;
    EXPECT_EQ(ShowContextHelp(&info), 1);
    info.iContextType = HELPINFO_MENUITEM;
    info.dwContextId = 77;
    EXPECT_EQ(ShowContextHelp(&info), 1);
    EXPECT_TRUE(platform::HelpRecords().empty());
    info.iContextType = HELPINFO_WINDOW;
    ShowContextHelp(&info);
    ASSERT_EQ(platform::HelpRecords().size(), 1u);
    EXPECT_EQ(platform::HelpRecords()[0].kind, "HtmlHelp");
    EXPECT_EQ(platform::HelpRecords()[0].file, "c:\\corvane\\help\\pg.chm::/context.txt");
    EXPECT_EQ(platform::HelpRecords()[0].command, 17u);
    platform::ClearHelpRecords();

    struct Version {
        DWORD major, minor;
        bool modern;
    } versions[] = {{4, 70, false}, {4, 71, true}, {4, 72, true}, {5, 80, true}, {6, 0, true}, {4, 0, false}};
    for (const Version& v : versions) {
        EXPECT_EQ(IsModernCommonControlsVersion(v.major, v.minor), v.modern) << v.major << "." << v.minor;
        // The same through the library beside the test program.
        std::string text = std::to_string(v.major) + "." + std::to_string(v.minor);
        setenv("SX_TEST_COMCTL_VERSION", text.c_str(), 1);
        EXPECT_EQ(HasModernCommonControls(), v.modern) << text;
    }
    unsetenv("SX_TEST_COMCTL_VERSION");
    EXPECT_FALSE(HasModernCommonControls()); // the call fails
}

TEST_F(GeneratorChecks, ConfirmedCopies) {
    std::string dir = platform::testing::MakeTempDir("copy");
    platform::testing::WriteFile(dir + "/src.c", "new");
    platform::testing::WriteFile(dir + "/dst.c", "old");
    CString source = platform::ToWindowsPath(dir + "/src.c").c_str();
    CString target = platform::ToWindowsPath(dir + "/dst.c").c_str();
    CString upper = source;
    upper.MakeUpper();
    EXPECT_FALSE(CopyFileConfirm(source, upper, "Confirm File Replace", "failed", "Replace?"));
    EXPECT_TRUE(ui.Boxes().empty());

    ui.AnswerBox(IDNO);
    EXPECT_FALSE(CopyFileConfirm(source, target, "Confirm File Replace", "failed", "Replace?"));
    EXPECT_EQ(platform::testing::ReadFile(dir + "/dst.c"), "old");
    ui.AnswerBox(IDYES);
    EXPECT_TRUE(CopyFileConfirm(source, target, "Confirm File Replace", "failed", "Replace?"));
    EXPECT_EQ(platform::testing::ReadFile(dir + "/dst.c"), "new");
    ASSERT_EQ(ui.Boxes().size(), 2u);
    EXPECT_EQ(ui.Boxes()[0].caption, "Confirm File Replace");
    EXPECT_EQ(ui.Boxes()[0].text, "Replace?");

    EXPECT_FALSE(CopyFileConfirm(source + ".missing", target, "Confirm File Replace", "failed", "Replace?"));
    EXPECT_EQ(ui.Boxes().back().text, "failed");
    EXPECT_FALSE(ConfirmOverwrite(platform::ToWindowsPath(dir).c_str(), "C", "is a folder", "Replace?"));
    EXPECT_EQ(ui.Boxes().back().text, "is a folder");
    EXPECT_TRUE(ConfirmOverwrite(target + ".new", "C", "failed", "Replace?"));
    EXPECT_TRUE(CopyFileConfirm(source, target + ".new", "C", "failed", "Replace?"));
    EXPECT_EQ(GetPathKind(target + ".new"), 0);
}

} // namespace

namespace {

TEST(GeneratorFileDialog, SingleAndMultipleSelections) {
    platform::ScriptedUiDriver ui;
    CFileNameDialog open(false, "Select Files", "C files (*.c)\0*.c\0All files (*.*)\0*.*\0", true, nullptr);
    ui.AnswerFiles({"C:\\Work\\a.c", "C:\\Work\\b.c", "C:\\Work\\c.c"});
    ASSERT_TRUE(open.Run());
    CStringArray paths;
    paths.Add("stale");
    open.GetSelectedFiles(paths);
    ASSERT_EQ(paths.GetSize(), 3);
    EXPECT_EQ(paths[2], "C:\\Work\\c.c");
    ASSERT_EQ(ui.FileDialogs().size(), 1u);
    EXPECT_TRUE(ui.FileDialogs()[0].open);
    EXPECT_EQ(ui.FileDialogs()[0].title, "Select Files");
    EXPECT_EQ(ui.FileDialogs()[0].filter, "C files (*.c)|*.c|All files (*.*)|*.*||");
    EXPECT_NE(ui.FileDialogs()[0].flags & OFN_ALLOWMULTISELECT, 0u);

    CFileNameDialog save(true, "Save", nullptr, false, nullptr);
    ui.AnswerFile("C:\\Work\\out.pgs");
    ASSERT_TRUE(save.Run());
    save.GetSelectedFiles(paths);
    ASSERT_EQ(paths.GetSize(), 1);
    EXPECT_EQ(paths[0], "C:\\Work\\out.pgs");
    EXPECT_FALSE(ui.FileDialogs()[1].open);

    ui.CancelFile();
    EXPECT_FALSE(save.Run());
}

// The names of a selection fill at most the 1301-byte buffer with its closing NUL; one more byte
// fails the dialog instead of handing back a last name cut short.
TEST(GeneratorFileDialog, ASelectionBeyondTheBufferFails) {
    for (size_t bytes : {size_t{1300}, size_t{1301}}) {
        SCOPED_TRACE(bytes);
        // The folder "C:\\Work" and its NUL, then names of 15 characters and a last one that fills up.
        std::vector<std::string> paths;
        size_t used = 8;
        while (bytes - used > 32) {
            paths.push_back("C:\\Work\\" + std::string(13, 'a' + static_cast<char>(paths.size() % 26)) +
                            ".c");
            used += 16;
        }
        paths.push_back("C:\\Work\\" + std::string(bytes - used - 3, 'z') + ".c");
        platform::ScriptedUiDriver ui;
        ui.AnswerFiles(paths);
        CFileNameDialog open(false, "Select Files", nullptr, true, nullptr);
        bool fits = bytes == 1300;
        ASSERT_EQ(open.Run(), fits);
        if (!fits) continue;
        CStringArray chosen;
        open.GetSelectedFiles(chosen);
        ASSERT_EQ(chosen.GetSize(), static_cast<int>(paths.size()));
        EXPECT_EQ(chosen[chosen.GetSize() - 1], paths.back().c_str());
    }
}

} // namespace
