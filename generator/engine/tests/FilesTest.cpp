// Generated-file banners, vector sections and the project's setup file.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "generator/engine/ExportCall.h"
#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorMessage.h"
#include "generator/engine/GeneratorPath.h"
#include "generator/engine/ReGenerator.h"
#include "generator/engine/VectorFile.h"
#include "generator/resources/ScaffexResources.h"
#include "platform/afx/App.h"
#include "platform/testing/FileSizeLimit.h"
#include "platform/testing/ScriptedUiDriver.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/PathMap.h"

namespace {

using platform::testing::FileSizeLimit;
using platform::testing::WriteFile;

using platform::testing::ReadFile;

// Every installed template starts with the 750 bytes a banner is written over.
TEST(GeneratedFiles, InstalledTemplatesCarryAWholeBanner) {
    namespace fs = std::filesystem;
    int templates = 0;
    for (const auto& entry : fs::recursive_directory_iterator(platform::testing::BinDir() + "/generator")) {
        if (entry.path().parent_path().filename() != "Template") continue;
        SCOPED_TRACE(entry.path().string());
        ++templates;
        std::string text = ReadFile(entry.path().string());
        ASSERT_GE(text.size(), 750u);
        for (int line = 0; line < 10; ++line)
            EXPECT_EQ(text.substr(static_cast<size_t>(line) * 75 + 73, 2), "\r\n") << line;
        std::string ext = entry.path().extension().string();
        bool cBox = ext == ".c" || ext == ".h" || ext == ".cpp";
        EXPECT_NE(text.substr(0, 750).find("(Ver.4.13)"), std::string::npos);
        EXPECT_EQ(text.substr(0, 750)[0], cBox ? '/' : ';');
    }
    EXPECT_GT(templates, 0);
}

TEST(GeneratedFiles, BannerBoxesAreSeventyThreeWide) {
    for (bool cBox : {true, false}) {
        CString box = FormatBanner(cBox, "4.13", true);
        EXPECT_EQ(box.GetLength(), 740);
        EXPECT_NE(box.Find("CPU GROUP"), -1);
        EXPECT_EQ(FormatBanner(cBox, "4.13", false).Find("CPU GROUP"), -1);
    }
}

struct VectorFixture {
    std::string unix = platform::testing::MakeTempDir("vec") + "/vect.src";
    CString path = platform::ToWindowsPath(unix).c_str();
};

TEST(VectorFiles, ReadTakesTheLastCommentAndCodeLine) {
    VectorFixture f;
    WriteFile(f.unix, ";<<VECTOR DATA START (POWER ON RESET)>>\r\n"
                      "//; Power on\r\n"
                      "\t.data.l\t_Reset, 0\r\n"
                      ";<<VECTOR DATA END (POWER ON RESET)>>\r\n"
                      ";<<VECTOR DATA START (MANUAL RESET)>>\r\n"
                      ";<<VECTOR DATA END (MANUAL RESET)>>\r\n");
    CVectorFileReader reader;
    CString symbol = "x", description = "y";
    reader.ReadVectorSection(0, f.path, symbol, description);
    EXPECT_EQ(symbol, "_Reset");
    EXPECT_EQ(description, " Power on");
    // A section whose first line is its end marker leaves the outputs alone.
    symbol = "x";
    reader.ReadVectorSection(1, f.path, symbol, description);
    EXPECT_EQ(symbol, "x");
    // No section of that kind: both empty.
    reader.ReadVectorSection(2, f.path, symbol, description);
    EXPECT_EQ(symbol, "");
    EXPECT_EQ(description, "");
}

TEST(VectorFiles, WriteKeepsEveryLineLength) {
    VectorFixture f;
    const std::string head = ";<<VECTOR DATA START>>\r\n";
    WriteFile(f.unix, head +
                          ";comment\r\n"
                          "\t.data.l\t_OldHandler,\r\n"
                          "extern void _Old(void);\r\n"
                          "\t.data.l\t_Old\r\n"
                          ";<<VECTOR DATA END>>\r\n"
                          "\t.data.l\t_After\r\n");
    CVectorFileReader writer;
    EXPECT_EQ(writer.WriteVectorSection(2, f.path, "_New", ""), "");
    EXPECT_EQ(ReadFile(f.unix), head +
                                ";comment\r\n"
                                "\t.data.l\t_New,       \r\n" // shorter: padded, comma kept
                                "extern void _New(void);\r\n" // a declaration of the same length
                                "\t.data.l\t_New\r\n"         // the same length: written as it is
                                ";<<VECTOR DATA END>>\r\n"
                                "\t.data.l\t_After\r\n");
    // A name longer than its line makes the line longer: every handler named is in the table.
    EXPECT_EQ(writer.WriteVectorSection(2, f.path, "_MuchLongerHandlerName", ""), "");
    EXPECT_EQ(ReadFile(f.unix), head +
                                ";comment\r\n"
                                "\t.data.l\t_MuchLongerHandlerName,\r\n"
                                "extern void _MuchLongerHandlerName(void);\r\n"
                                "\t.data.l\t_MuchLongerHandlerName\r\n"
                                ";<<VECTOR DATA END>>\r\n"
                                "\t.data.l\t_After\r\n");

    // A file that cannot take the handlers says why, and stays as it was.
    const std::string held = ReadFile(f.unix);
    std::filesystem::permissions(f.unix, std::filesystem::perms::owner_write | std::filesystem::perms::group_write | std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    EXPECT_EQ(writer.WriteVectorSection(2, f.path, "_N", ""), "It cannot be written (read-only)");
    EXPECT_EQ(ReadFile(f.unix), held);
    std::filesystem::remove(f.unix);
    EXPECT_EQ(writer.WriteVectorSection(2, f.path, "_N", ""), "It cannot be read");
}

// A renamed handler is imported by its new name; a handler two sections share keeps its import
// while the other section still names it.
TEST(VectorFiles, WriteImportsTheRenamedHandler) {
    VectorFixture f;
    WriteFile(f.unix, "        .import _PowerON_Reset\r\n"
                      ";<<VECTOR DATA START (POWER ON RESET)>>\r\n"
                      "\t.data.l\t_PowerON_Reset\r\n"
                      ";<<VECTOR DATA END (POWER ON RESET)>>\r\n"
                      ";<<VECTOR DATA START (MANUAL RESET)>>\r\n"
                      "\t.data.l\t_PowerON_Reset\r\n"
                      ";<<VECTOR DATA END (MANUAL RESET)>>\r\n");
    CVectorFileReader writer;
    EXPECT_EQ(writer.WriteVectorSection(0, f.path, "_MyReset", ""), "");
    auto imports = [&] {
        std::string text = ReadFile(f.unix);
        return text.substr(0, text.find(";<<"));
    };
    EXPECT_EQ(imports(), "        .import _PowerON_Reset\r\n        .import _MyReset\r\n");
    EXPECT_EQ(writer.WriteVectorSection(1, f.path, "_MyManual", ""), "");
    EXPECT_EQ(imports(), "        .import _MyManual\r\n        .import _MyReset\r\n");
    // Both renamed to one name: one import of it.
    EXPECT_EQ(writer.WriteVectorSection(1, f.path, "_MyReset", ""), "");
    EXPECT_EQ(imports(), "        .import _MyReset\r\n");
}

// A line keeps its bytes whatever ends the lines: LF alone, or a NUL inside a line, must not move or
// change a later line's bytes.
TEST(VectorFiles, WriteKeepsEveryOtherLineWhateverEndsThem) {
    VectorFixture f;
    const std::string before = std::string(";<<VECTOR DATA START>>\n;c\0mment\n", 32) +
                               "\t.data.l\t_OldHandler,\n"
                               "\t.data.l\t_Old\r\n"
                               ";<<VECTOR DATA END>>\n"
                               "\t.data.l\t_After\n";
    WriteFile(f.unix, before);
    CVectorFileReader writer;
    writer.WriteVectorSection(2, f.path, "_New", "");
    std::string after = before;
    after.replace(after.find("_OldHandler,"), 12, "_New,       ");
    after.replace(after.find("_Old\r"), 4, "_New");
    EXPECT_EQ(ReadFile(f.unix), after);
}

class WrittenFiles : public ::testing::Test {
protected:
    void SetUp() override { platform::RegisterResourceModule(AfxGetResourceHandle(), &sxres::Table()); }
    void TearDown() override {
        platform::RegisterResourceModule(AfxGetResourceHandle(), nullptr);
        ResetReGeneratorState();
    }
    CGeneratorContext context;
    platform::ScriptedUiDriver ui;
};

// A banner that cannot be written is reported like a file that cannot be opened.
TEST_F(WrittenFiles, BannerWriteErrorIsReported) {
    const CString folder = platform::ToWindowsPath(platform::testing::MakeTempDir("banner")).c_str();
    CExportCall call;
    FileSizeLimit limit(16); // the disk takes the banner's first line only in part
    EXPECT_EQ(call.WriteFileBanner(context, folder + "\\full.c", "full.c", "c", "d", "", 0), 0);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "An error occurred when a file was generated.\nCheck the system environment.\nFile \"" +
                                      std::string(folder) + "\\full.c\"");
}

// A summary that cannot be written fails Generate like one that cannot be created.
TEST_F(WrittenFiles, ReadmeWriteErrorFailsGenerate) {
    std::string dir = platform::testing::MakeTempDir("readme");
    WriteFile(dir + "/Readme.txt", "old");
    context.m_projectDirectory = platform::ToWindowsPath(dir).c_str();
    context.m_wizardProjectKind = 3;
    context.m_summaryFlag = 1;
    // The summary is too long for the disk's room; what the generation writes before it fits.
    context.m_summaryText = CString(std::string(64 * 1024, 's').c_str());
    ui.AnswerBox(IDYES); // replace the "Readme.txt" that is there
    CExportCall call;
    {
        FileSizeLimit limit(32 * 1024);
        EXPECT_EQ(call.Generate(context), 1);
    }
    ASSERT_EQ(ui.Boxes().size(), 2u);
    EXPECT_EQ(ui.Boxes()[1].text, "An error occurred when a file was generated.\nCheck the system environment.\nFile \"" +
                                      platform::ToWindowsPath(dir) +
                                      "\\Readme.txt\"\nIt could not be written: There is not enough space on the disk: nothing in the project was changed.");
    EXPECT_EQ(ReadFile(dir + "/Readme.txt"), "old");
}

// A file written anew takes the place of the one there under that one's own name, however the
// caller spells it; a link that cannot take the text (it leads to a folder) fails the write.
TEST_F(WrittenFiles, AFileWrittenAnewKeepsItsNameAndALinkThatRefusesFails) {
    const unsigned fileError = 108; // "An error occurred when a file was generated..."
    std::string dir = platform::testing::MakeTempDir("anew");
    CString folder = platform::ToWindowsPath(dir).c_str();
    WriteFile(dir + "/Readme.txt", "old");
    EXPECT_EQ(WriteTextFileOrShow(folder + "\\README.TXT", "new", CFile::shareExclusive, fileError), 0);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"Readme.txt"});
    EXPECT_EQ(ReadFile(dir + "/Readme.txt"), "new");
    EXPECT_TRUE(ui.Boxes().empty());

    std::filesystem::create_directory(dir + "/inner");
    std::filesystem::create_directory_symlink(dir + "/inner", dir + "/link.txt");
    EXPECT_EQ(WriteTextFileOrShow(folder + "\\link.txt", "new", CFile::shareExclusive, fileError), 1);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(dir + "/inner"));
}

// Only a file is written: a pipe (as a device) in a generated file's place is neither written into
// nor replaced, and the write fails at once.
TEST_F(WrittenFiles, APipeInAFilesPlaceIsLeftAsItIs) {
    std::string dir = platform::testing::MakeTempDir("pipe");
    ASSERT_EQ(mkfifo((dir + "/out.c").c_str(), 0644), 0);
    EXPECT_EQ(WriteTextFileOrShow(CString(platform::ToWindowsPath(dir).c_str()) + "\\out.c", "new",
                                  CFile::shareExclusive, 108),
              1);
    EXPECT_EQ(ui.Boxes().size(), 1u);
    struct stat st;
    ASSERT_EQ(lstat((dir + "/out.c").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A "Readme.txt" already in the folder (a second project's summary, or the user's own) is replaced
// only when the user agrees to the same question every other generated file asks.
TEST_F(WrittenFiles, ReadmeInTheFolderIsReplacedOnlyWhenTheUserAgrees) {
    struct Case {
        int answer;
        const char* expected;
    } cases[] = {{IDNO, "the user's notes"}, {IDYES, "summary"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        std::string dir = platform::testing::MakeTempDir("readme");
        WriteFile(dir + "/Readme.txt", "the user's notes");
        context.m_projectDirectory = platform::ToWindowsPath(dir).c_str();
        context.m_wizardProjectKind = 3;
        context.m_summaryFlag = 1;
        context.m_summaryText = "summary";
        ui.AnswerBox(c.answer);
        CExportCall call;
        EXPECT_EQ(call.Generate(context), 0);
        EXPECT_EQ(ReadFile(dir + "/Readme.txt"), c.expected);
        ASSERT_FALSE(ui.Boxes().empty());
        EXPECT_EQ(ui.Boxes().back().text,
                  "This folder already contains a file named 'Readme.txt'. Would you like replace.");
    }
}

// Editing a project writes its setup file back from what was read: a value longer than a profile
// buffer comes back whole, not cut.
TEST_F(WrittenFiles, LongSetupValuesAreWrittenBackWhole) {
    std::string dir = platform::testing::MakeTempDir("pgslong");
    const std::string description = "StackEND: .res.b H'400 ; " + std::string(1500, 'x');
    WriteFile(dir + "/p.pgs",
              "[Project]\nProject Name=p\nProject Type=Application\n\n[Stack Settings]\nDescription=" +
                  description + "\nDefault Stack Size=H'400\n");
    context.m_projectSettings->m_selectedToolchain[1] = "Taldrek Kalyx RISC engine Standard Toolchain";
    CReGenerator working;
    ASSERT_EQ(working.ReadSetupFile((platform::ToWindowsPath(dir) + "\\p.pgs").c_str(), &context), 0);
    working.m_projectDirectory = platform::ToWindowsPath(dir).c_str();
    ASSERT_EQ(working.WriteSetupFile(&context), 0);
    std::string text = ReadFile(dir + "/p.pgs");
    EXPECT_NE(text.find("\nDescription=" + description + "\nDefault Stack Pointer Address="),
              std::string::npos);
    EXPECT_NE(text.find("\nDefault Stack Size=H'400\n"), std::string::npos);
}

// A file that the generation writes anew (the setup file, a file without a template, a copied
// template) and whose new text cannot be written whole keeps its old text, and a new one is not left
// half-written; nothing stays beside it.
TEST_F(WrittenFiles, AFileThatCannotBeWrittenWholeKeepsItsOldText) {
    context.m_projectSettings->m_selectedToolchain[1] = "Taldrek Kalyx RISC engine Standard Toolchain";
    context.m_projectName = "p";
    context.m_projectTypeName = "Application";
    const std::string templates = platform::testing::MakeTempDir("template");
    WriteFile(templates + "/copy.c", "/* template */\r\n" + std::string(200, 'x'));
    const CString templatePath = platform::ToWindowsPath(templates + "/copy.c").c_str();
    // A template small enough to be copied whole: then its banner is what cannot be written.
    WriteFile(templates + "/small.c", "int x;\r\n");
    const CString smallTemplate = platform::ToWindowsPath(templates + "/small.c").c_str();
    struct Case {
        const char* name;
        std::function<bool(CGeneratorContext&, const CString& folder)> write; // true when written
        const char* opening;
    } cases[] = {
        {"copy.c",
         [&templatePath](CGeneratorContext&, const CString& folder) {
             CString target = folder + "\\copy.c";
             return CopyFileConfirmed(templatePath, target, "Confirm File Replace", FileErrorText(108, target),
                                      "Replace?", {}) == FileOutcome::Done;
         },
         "/* template */"},
        {"banner.c",
         [&smallTemplate](CGeneratorContext&, const CString& folder) {
             CString target = folder + "\\banner.c";
             const CString fields[4] = {"banner.c", "today", "d", "KX3A"};
             auto banner = [&fields](const CString& copy) { return WriteBannerFile(copy, true, false, fields, "", 0); };
             return CopyFileConfirmed(smallTemplate, target, "Confirm File Replace", FileErrorText(108, target),
                                      "Replace?", banner) == FileOutcome::Done;
         },
         "/****"},
        {"p.pgs",
         [](CGeneratorContext& c, const CString&) {
             CReGenerator working;
             working.CaptureFromContext(&c);
             return working.WriteSetupFile(&c) == 0;
         },
         "; Project Generator Setup Infomation\n"},
        {"stack.h",
         [](CGeneratorContext& c, const CString& folder) {
             CExportCall call;
             return call.WriteFileBanner(c, folder + "\\stack.h", "stack.h", "h", "d", "#pragma stacksize\n",
                                         1) == 1;
         },
         "/****"},
    };
    for (const Case& c : cases) {
        for (bool existing : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (existing ? " there" : " new"));
            std::string dir = platform::testing::MakeTempDir("fullwrite");
            if (existing) WriteFile(dir + "/" + c.name, "old");
            CString folder = platform::ToWindowsPath(dir).c_str();
            context.m_projectDirectory = folder;
            // The copy asks before it writes over a file, and keeps it unless told Yes.
            const bool asks = existing && std::string(c.name).find(".c") != std::string::npos;
            if (asks) ui.AnswerBox(IDYES);
            {
                FileSizeLimit limit(64);
                EXPECT_FALSE(c.write(context, folder));
            }
            EXPECT_EQ(ui.Boxes().back().text, "An error occurred when a file was generated.\nCheck the system "
                                              "environment.\nFile \"" +
                                                  std::string(folder) + "\\" + c.name + "\"");
            if (existing)
                EXPECT_EQ(ReadFile(dir + "/" + c.name), "old");
            else
                EXPECT_FALSE(std::filesystem::exists(dir + "/" + c.name));
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), existing ? 1 : 0);
            if (asks) ui.AnswerBox(IDYES);
            ASSERT_TRUE(c.write(context, folder));
            EXPECT_EQ(ReadFile(dir + "/" + c.name).rfind(c.opening, 0), 0u);
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
        }
    }
}

// The 8/16-bit family records its address space and multiplier only for the CPU groups that have
// them; other toolchains and project kinds get no setup file at all.
TEST_F(WrittenFiles, SetupFileOfTheVortaFamily) {
    std::string dir = platform::testing::MakeTempDir("vortapgs");
    CProjectSettings& settings = *context.m_projectSettings;
    settings.m_selectedToolchain[1] = "Taldrek VortaS,Vorta/300 Standard Toolchain";
    settings.m_operatingMode = 1;
    settings.m_addressSpace = 2;
    settings.m_multiplyDivide = 2;
    settings.m_familyKind = 1;
    context.m_modeFlag = 1;
    context.m_projectDirectory = platform::ToWindowsPath(dir).c_str();
    context.m_projectName = "v";
    context.m_projectTypeName = "Application";
    for (int group : {0, 1}) {
        SCOPED_TRACE(group);
        settings.m_cpuGroupIndex = group;
        CReGenerator working;
        working.CaptureFromContext(&context);
        ASSERT_EQ(working.WriteSetupFile(&context), 0);
        std::string text = ReadFile(dir + "/v.pgs");
        EXPECT_NE(text.find("Operating Mode=Advanced\n"), std::string::npos);
        EXPECT_NE(text.find(group == 0 ? "Address Space=256M byte\nMultiple=disable\nDivide=enable\n"
                                       : "Address Space=Not Support\nMultiple=Not Support\nDivide=Not Support\n"),
                  std::string::npos)
            << text;
    }
    std::filesystem::remove(dir + "/v.pgs");
    settings.m_selectedToolchain[1] = "Corvane Tessel Standard Toolchain";
    CReGenerator working;
    working.CaptureFromContext(&context);
    EXPECT_EQ(working.WriteSetupFile(&context), 0);
    EXPECT_FALSE(std::filesystem::exists(dir + "/v.pgs"));
}

// Only the four known operating modes are named; any other stored number, or a CPU without modes,
// records "Not Support" rather than a text read from past the table.
TEST_F(WrittenFiles, OperatingModeOutsideTheKnownOnesIsNotSupported) {
    struct Case {
        int modeFlag, mode;
        const char* expected;
    } cases[] = {{1, 3, "Maximum"}, {1, 4, "Not Support"}, {1, -1, "Not Support"}, {0, 1, "Not Support"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        context.m_modeFlag = c.modeFlag;
        context.m_projectSettings->m_operatingMode = c.mode;
        CReGenerator working;
        working.CaptureFromContext(&context);
        EXPECT_EQ(std::string(working.m_operatingMode), c.expected);
    }
}

TEST(SetupFile, NormalizesHexValues) {
    struct Case {
        const char* in;
        const char* out;
        int result;
    } cases[] = {
        {" H'0000 ", "H'0", 0}, {"h'00ff", "H'FF", 0},  {"H'12345678", "H'12345678", 0},
        {"H'123456789", "", 1}, {"0x100", "", 1},       {"H'", "", 1},
        {"H'1G", "", 1},        {"H'000000001", "H'1", 0},
    };
    for (const Case& c : cases) {
        CString text = c.in;
        EXPECT_EQ(NormalizeHexValue(text), c.result) << c.in;
        EXPECT_EQ(text, c.out) << c.in;
    }
}

TEST(SetupFile, ReadBackIntoTheContext) {
    std::string dir = platform::testing::MakeTempDir("pgs");
    auto write = [&](const std::string& stack, const char* space, const char* multiple, const char* divide) {
        WriteFile(dir + "/p.pgs", "; Project Generator Setup Infomation\n\n[CPU]\nCPU Series=V1\n"
                                  "Operating Mode=Advanced\nAddress Space=" + std::string(space) +
                                      "\nMultiple=" + multiple + "\nDivide=" + divide +
                                      "\n\n[Project]\nProject Type=Empty Application\n\n[Stack Settings]\n" + stack +
                                      "\n[Initial Settings]\nSimulator I/O=enable\n");
    };
    CString path = (platform::ToWindowsPath(dir) + "\\p.pgs").c_str();

    write("Stack Pointer Address=H'10\nStack Size=H'100\nStack Section Address=H'FFFF0000\n", "16M byte",
          "Not Support", "enable");
    CGeneratorContext context;
    CReGenerator working;
    ASSERT_EQ(working.ReadSetupFile(path, &context), 0);
    EXPECT_EQ(working.m_setupFileName, "p.pgs");
    EXPECT_EQ(working.m_stackPointerAddress, "H'FFFF0100");
    EXPECT_EQ(context.m_projectSettings->m_addressSpace, 1);
    EXPECT_EQ(context.m_targetModel->m_addressSize, 1);
    EXPECT_EQ(context.m_projectSettings->m_multiplyDivide, 2);
    EXPECT_EQ(context.m_targetModel->m_operatingMode, 1);
    EXPECT_EQ(context.m_projectSettings->m_projectKind, 9);
    EXPECT_EQ(context.m_projectSettings->m_simulatorIo, 1);

    // A sum beyond 32 bits keeps the stored stack pointer address.
    write("Stack Pointer Address=H'10\nStack Size=H'10000\nStack Section Address=H'FFFF0000\n", "4G byte", "enable",
          "disable");
    CReGenerator second;
    ASSERT_EQ(second.ReadSetupFile(path, &context), 0);
    EXPECT_EQ(second.m_stackPointerAddress, "H'10");
    EXPECT_EQ(context.m_projectSettings->m_multiplyDivide, 1);

    CReGenerator missing;
    EXPECT_EQ(missing.ReadSetupFile("Z:\\no\\such.pgs", &context), 1);
}

} // namespace
