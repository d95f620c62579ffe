// Editing a generated project again: the setup-file checks with their messages, the sheet with its
// stack validation and summary, and the rewriting of the I/O file, the stack line and the linker's
// start option.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>

#include <unistd.h>

#include "generator/engine/GeneratorApp.h"
#include "generator/engine/GeneratorContext.h"
#include "generator/engine/RunReGenSheet.h"
#include "generator/engine/ReGenTargetMap.h"
#include "generator/engine/ReGenerator.h"
#include "generator/engine/SimulatorTemplate.h"
#include "generator/resources/ScaffexResources.h"
#include "platform/afx/App.h"
#include "platform/afx/Resource.h"
#include "platform/testing/ScriptedUiDriver.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/File.h"
#include "platform/win/PathMap.h"

namespace {
using platform::DialogActor;
using platform::testing::ReadFile;
using platform::testing::WriteFile;

const char kStackLine[] = "STACKSIZE .equ H'400      ; stack size";
const char kKalyx[] = "KALYX RISC ENGINE";
const char kToolchain[] = "Taldrek Kalyx RISC engine Standard Toolchain";

std::string BannerSpace() {
    std::string space;
    for (int i = 0; i < 10; ++i)
        space += std::string(73, '.') + "\r\n";
    return space;
}

using CRunReGenStackProbe = CRunReGenStack;

class ReGeneration : public ::testing::Test {
public:
    void SetUp() override {
        platform::RegisterResourceModule(AfxGetResourceHandle(), &sxres::Table());
        root = platform::testing::MakeTempDir("regen");
        WriteFile(root + "/gen/PG.ini", "[PGT Version]\nVersion=1.0\n[Toolchain]\n"
                                        "Toolchain Name 1=Taldrek Kalyx RISC engine Standard Toolchain\n"
                                        "Toolchain Version 1=7.1.0\nProfile Folder 1=Prof\nProfile Name 1=K.ini\n"
                                        "Generate File Folder 1=Tmpl\n");
        WriteFile(root + "/gen/Prof/K.ini", "[KX3]\nNumber=1\n1=KX3A\n[Generation Files]\nI/O Def=7\n7=iodefine\n"
                                            "Type 7=h\nDescription 7=Definition of I/O Register\n");
        WriteFile(root + "/gen/Prof/KX3AN.pgd", "[Files]\n7=iodefine.h\n");
        WriteFile(root + "/gen/Tmpl/iodefine.h", BannerSpace() + "struct st_io { int x; };\r\n");
        stackFile = std::string("; stack\r\n") + kStackLine + "\r\n.end\r\n";
        WriteFile(root + "/proj/stacksct.src", stackFile);
        WriteSetup("Source File Name=stacksct.src\n");
        run.cpuType = "KX3A";
        run.cpuFamily = kKalyx;
        run.toolchain = kToolchain;
        run.toolchainName = kToolchain;
        run.toolchainVersion = "7.1.0";
        run.projectType = "Application";
        run.projectName = "proj";
        run.projectDirectory = Win("/proj").c_str();
        run.generatorFolder = Win("/gen").c_str();
        GeneratorContextSlot() = new CGeneratorContext;
        GetGeneratorApp().SetGeneratorContext(&GeneratorContextSlot());
    }
    void TearDown() override {
        ResetReGeneratorBody();
        ResetGeneratorState();
        platform::RegisterResourceModule(AfxGetResourceHandle(), nullptr);
    }
    std::string Win(const std::string& sub) { return platform::ToWindowsPath(root + sub); }
    void WriteSetup(const std::string& sourceLine, const std::string& toolchain = kToolchain,
                    const std::string& cpuType = "KX3A") {
        WriteFile(root + "/proj/proj.pgs",
                  "[PGS Version]\nVersion=1.0\n[Toolchain]\nToolchain=" + toolchain + "\nToolchain Name=" + toolchain +
                      "\nToolchain Version=7.1.0\n[CPU]\nCPU Family=" + kKalyx + "\nCPU Series=KX3\nCPU Type=" +
                      cpuType + "\nOperating Mode=Normal\n[Project]\nProject Name=proj\nProject Type=Application\n"
                      "[Stack Settings]\nStack Pointer Address=H'1000\nStack Size=H'400\nStack Section Name=S\n" +
                      sourceLine + "Description=" + kStackLine +
                      "\nDefault Stack Pointer Address=H'2000\nDefault Stack Size=\n");
    }
    int Body() {
        setupPath = Win("/proj/proj.pgs").c_str();
        return RunReGeneratorBody(*GetGeneratorContext(), setupPath, run);
    }
    std::string Io() { return root + "/proj/iodefine.h"; }

    std::string root, stackFile;
    ReGeneratorRun run;
    CString setupPath;
    platform::ScriptedUiDriver ui;
};

// Ticks the I/O box, moves to the stack page and types the values; the summary is confirmed.
void EditBoth(platform::ScriptedUiDriver& ui, const char* pointer, const char* size, std::string* summary,
              const std::string& ioFile = "iodefine.h") {
    ui.OnDialog([=](DialogActor& d) {
        d.Check(1107, 1);
        EXPECT_NE(d.Text(1108).find(ioFile + "\r\n    Definition of I/O Register\r\n"), std::string::npos);
        SendMessageA(d.Window(), PSM_SETCURSEL, 1, 0);
        EXPECT_FALSE(d.Enabled(1111)); // no default size recorded
        d.Type(1109, pointer).Type(1136, size).Click(IDOK);
    });
    ui.OnDialog(157, [=](DialogActor& d) {
        *summary = d.Text(1137);
        d.Click(IDOK);
    });
}

TEST_F(ReGeneration, EditingTheStackAndIoFileRewritesThemInPlace) {
    std::string summary;
    EditBoth(ui, "8192", "2048", &summary);
    ASSERT_EQ(Body(), 0);
    EXPECT_EQ(setupPath, "$(PROJDIR)\\proj.pgs");
    EXPECT_NE(summary.find("***** I/O Register *****"), std::string::npos);
    EXPECT_NE(summary.find("START ADDRESS OF STACK SECTION :\r\n    H'000001800\tS"), std::string::npos) << summary;
    EXPECT_NE(summary.find("STACK SIZE :\r\n    H'800\t("), std::string::npos) << summary;

    CString options = "-nologo [S|START|P(0)|S(1000)] -x";
    EXPECT_EQ(GetReDefaultOptionsBody("Taldrek Kalyx C/C++ Compiler", options), 1);
    EXPECT_EQ(options, "-nologo [S|START|P(0)|S(1000)] -x");
    EXPECT_EQ(GetReDefaultOptionsBody("Taldrek Knitter", options), 0);
    EXPECT_EQ(options, "-nologo [S|START|P(0)|S(000001800)] -x");
    // A CPU's own start item without the stack section before the generated one stays as it is.
    options = "[S|START|P,C,D/0400] [S|START|P(0)|S(1000)]";
    EXPECT_EQ(GetReDefaultOptionsBody("Taldrek Knitter", options), 0);
    EXPECT_EQ(options, "[S|START|P,C,D/0400] [S|START|P(0)|S(000001800)]");

    ASSERT_EQ(ReGenerateBody(*GetGeneratorContext()), 0);
    std::string stack = ReadFile(root + "/proj/stacksct.src");
    EXPECT_EQ(stack.size(), stackFile.size());
    EXPECT_NE(stack.find("STACKSIZE .equ H'800      ; stack size\r\n.end"), std::string::npos);
    std::string io = ReadFile(Io());
    EXPECT_EQ(io.substr(167, 10), "iodefine.h");
    EXPECT_EQ(io.substr(317, 26), "Definition of I/O Register");
    EXPECT_EQ(io.substr(392, 4), "KX3A");
    EXPECT_NE(io.find("struct st_io"), std::string::npos);
    std::string setup = ReadFile(root + "/proj/proj.pgs");
    EXPECT_NE(setup.find("Stack Size=H'800"), std::string::npos);
    EXPECT_NE(setup.find("Stack Pointer Address=H'2000"), std::string::npos);
    EXPECT_TRUE(ui.Boxes().empty());
}

// The setup file's "Simulator I/O" is read in each form it has been written in, in any case; any other
// text reads as off, is named when the edit opens, and goes back into the file as it stood.
TEST_F(ReGeneration, TheSimulatorIoSwitchIsReadInEachFormAndAnUnreadOneIsNamedAndKept) {
    struct Case {
        const char* written;
        int flag;
        bool named;
    } cases[] = {{"enable", 1, false}, {"Enable", 1, false}, {"disable", 0, false}, {"1", 1, false},
                 {"0", 0, false},      {"maybe", 0, true},   {"enabled", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        TearDown();
        SetUp();
        WriteFile(root + "/proj/proj.pgs",
                  ReadFile(root + "/proj/proj.pgs") + "[Initial Settings]\nSimulator I/O=" + c.written + "\n");
        std::string summary;
        EditBoth(ui, "8192", "2048", &summary);
        const size_t boxes = ui.Boxes().size();
        ASSERT_EQ(Body(), 0);
        EXPECT_EQ(GetGeneratorContext()->m_projectSettings->m_simulatorIo, c.flag);
        ASSERT_EQ(ui.Boxes().size(), boxes + (c.named ? 1 : 0));
        if (c.named) {
            EXPECT_NE(ui.Boxes().back().text.find("\"Simulator I/O\" holds \"" + std::string(c.written) +
                                                  "\", neither enable nor disable"),
                      std::string::npos)
                << ui.Boxes().back().text;
        }
        ASSERT_EQ(ReGenerateBody(*GetGeneratorContext()), 0);
        EXPECT_NE(ReadFile(root + "/proj/proj.pgs").find("\nSimulator I/O=" + std::string(c.written) + "\n"),
                  std::string::npos);
    }
    // "Multiple" (and "Divide") alike: "Enable" in any case is on, another word is named.
    for (const Case& c : {Case{"Enable", 1, false}, Case{"disable", 0, false}, Case{"Enabled", 0, true}}) {
        SCOPED_TRACE(std::string("Multiple=") + c.written);
        TearDown();
        SetUp();
        std::string setup = ReadFile(root + "/proj/proj.pgs");
        setup.replace(setup.find("Operating Mode=Normal\n"), 22,
                      "Operating Mode=Normal\nMultiple=" + std::string(c.written) + "\n");
        WriteFile(root + "/proj/proj.pgs", setup);
        std::string summary;
        EditBoth(ui, "8192", "2048", &summary);
        const size_t boxes = ui.Boxes().size();
        ASSERT_EQ(Body(), 0);
        EXPECT_EQ(GetGeneratorContext()->m_projectSettings->m_multiplyDivide & 1, c.flag);
        ASSERT_EQ(ui.Boxes().size(), boxes + (c.named ? 1 : 0));
        if (c.named) {
            EXPECT_NE(ui.Boxes().back().text.find("\"Multiple\" holds \"Enabled\", neither enable nor disable"),
                      std::string::npos)
                << ui.Boxes().back().text;
        }
    }
}

// The one writer of the switch and its reader agree, and the reader takes the older "1" and "0".
TEST(SimulatorIoText, TheReaderTakesWhatTheWriterWritesAndTheOlderForm) {
    for (bool on : {false, true})
        EXPECT_EQ(ReadSimulatorIoText(SimulatorIoText(on)), std::optional<bool>(on));
    EXPECT_EQ(ReadSimulatorIoText("1"), std::optional<bool>(true));
    EXPECT_EQ(ReadSimulatorIoText(" DISABLE "), std::optional<bool>(false));
    for (const char* unread : {"", "2", "on", "enabled", "disable enable"})
        EXPECT_EQ(ReadSimulatorIoText(unread), std::nullopt) << unread;
}

// An assembly include file gets the banner boxed for assembly comments.
TEST_F(ReGeneration, AnAssemblyIoFileIsRewrittenWithTheAssemblyBanner) {
    WriteFile(root + "/gen/Prof/K.ini", "[KX3]\nNumber=1\n1=KX3A\n[Generation Files]\nI/O Def=7\n7=iodefine\n"
                                        "Type 7=inc\nDescription 7=Definition of I/O Register\n");
    WriteFile(root + "/gen/Prof/KX3AN.pgd", "[Files]\n7=iodefine.inc\n");
    WriteFile(root + "/gen/Tmpl/iodefine.inc", BannerSpace() + "IO .equ 1\r\n");
    std::string summary;
    EditBoth(ui, "8192", "2048", &summary, "iodefine.inc");
    ASSERT_EQ(Body(), 0);
    ASSERT_EQ(ReGenerateBody(*GetGeneratorContext()), 0);
    std::string io = ReadFile(root + "/proj/iodefine.inc");
    EXPECT_EQ(io.substr(0, 1), ";");
    EXPECT_EQ(io.substr(167, 12), "iodefine.inc");
    EXPECT_NE(io.find("IO .equ 1"), std::string::npos);
    EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(ReGeneration, NoToOverwriteKeepsTheIoFileAndStillAppliesTheStack) {
    WriteFile(Io(), "mine");
    std::string summary;
    EditBoth(ui, "H'2000", "0x800", &summary);
    ASSERT_EQ(Body(), 0);
    EXPECT_NE(summary.find("iodefine.h (Overwrite)"), std::string::npos);
    ui.AnswerBox(IDNO);
    EXPECT_EQ(ReGenerateBody(*GetGeneratorContext()), 0);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_NE(ui.Boxes().back().text.find("has already existed."), std::string::npos);
    EXPECT_EQ(ReadFile(Io()), "mine");
    EXPECT_NE(ReadFile(root + "/proj/stacksct.src").find("H'800      ;"), std::string::npos);
}

// Every file the edit writes is checked before any is written: one that cannot take the write (read-
// only, missing, a folder in its place) fails the edit, is named with its cause, and every file keeps
// what it held, the stack file and the setup file too.
TEST_F(ReGeneration, AFileThatCannotBeWrittenFailsTheEditAndChangesNoFile) {
    namespace fs = std::filesystem;
    const struct {
        const char* file;
        const char* how;
        const char* cause;
    } cases[] = {
        {"/proj/proj.pgs", "read-only", "It cannot be written (read-only)"},
        {"/proj/proj.pgs", "missing", "It is missing"},
        {"/proj/proj.pgs", "folder", "It is a folder, not a file"},
        {"/proj/iodefine.h", "read-only", "It cannot be written (read-only)"},
        {"/proj/iodefine.h", "folder", "It is a folder, not a file"},
        {"/proj/stacksct.src", "read-only", "It cannot be written (read-only)"},
        {"/proj/stacksct.src", "missing", "It is missing"},
        {"/proj/stacksct.src", "folder", "It is a folder, not a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.how);
        TearDown();
        SetUp();
        WriteFile(Io(), "mine");
        const std::string setup = ReadFile(root + "/proj/proj.pgs");
        std::string summary;
        EditBoth(ui, "H'2000", "0x800", &summary);
        ASSERT_EQ(Body(), 0);
        const std::string path = root + c.file, held = ReadFile(path);
        if (std::string(c.how) == "read-only") fs::permissions(path, fs::perms::owner_write, fs::perm_options::remove);
        if (std::string(c.how) != "read-only") fs::remove(path);
        if (std::string(c.how) == "folder") fs::create_directory(path);
        // No question whether to replace the I/O file comes before the refusal: the one box is it.
        const size_t boxes = ui.Boxes().size();
        EXPECT_EQ(ReGenerateBody(*GetGeneratorContext()), 1);
        ASSERT_EQ(ui.Boxes().size(), boxes + 1);
        EXPECT_EQ(ui.Boxes().back().text, "An error occurred when a file was generated.\nCheck the system environment.\n"
                                          "File \"" + Win(c.file) + "\"\n" + c.cause +
                                          ": nothing in the project was changed.");
        fs::remove(path);
        WriteFile(path, held);
        EXPECT_EQ(ReadFile(Io()), "mine");
        EXPECT_EQ(ReadFile(root + "/proj/stacksct.src"), stackFile);
        EXPECT_EQ(ReadFile(root + "/proj/proj.pgs"), setup);
    }
}

// A file another program holds open (no sharing) cannot be read: the setup file, the stack file
// and the I/O file are each named with that cause, never called read-only or changed.
TEST_F(ReGeneration, AFileAnotherProgramHoldsIsNamedWithThatCause) {
    const std::string held = "cannot be read: The process cannot access the file because it is being used by "
                             "another process";
    auto hold = [](const std::string& path) {
        return CreateFileA(platform::ToWindowsPath(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    };
    {
        HANDLE h = hold(root + "/proj/proj.pgs");
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        EXPECT_EQ(Body(), 1);
        CloseHandle(h);
        ASSERT_EQ(ui.Boxes().size(), 1u);
        EXPECT_EQ(ui.Boxes()[0].text, "Cannot be edited.\nFile \"" + Win("/proj/proj.pgs") + "\" " + held + ".");
    }
    {
        HANDLE h = hold(root + "/proj/stacksct.src");
        ui.OnDialog([](DialogActor& d) { d.Click(IDCANCEL); });
        Body();
        CloseHandle(h);
        ASSERT_EQ(ui.Boxes().size(), 2u);
        EXPECT_EQ(ui.Boxes()[1].text, "The stack file \"" + Win("/proj/stacksct.src") + "\" " + held +
                                          ": the stack cannot be edited.");
    }
    WriteFile(Io(), "mine");
    std::string summary;
    EditBoth(ui, "H'2000", "0x800", &summary);
    ASSERT_EQ(Body(), 0);
    HANDLE h = hold(Io());
    EXPECT_EQ(ReGenerateBody(*GetGeneratorContext()), 1);
    CloseHandle(h);
    EXPECT_NE(ui.Boxes().back().text.find("File \"" + Win("/proj/iodefine.h") +
                                          "\"\nIt cannot be written: The process cannot access the file because it "
                                          "is being used by another process: nothing in the project was changed."),
              std::string::npos)
        << ui.Boxes().back().text;
    EXPECT_EQ(ReadFile(root + "/proj/stacksct.src"), stackFile);
}

// An edit writes back only the keys the generator keeps: a note, a key and a section the user added
// stay where they were, and so do the file's CR LF line ends.
TEST_F(ReGeneration, AnEditKeepsWhatTheUserAddedToTheSetupFile) {
    std::string setup = ReadFile(root + "/proj/proj.pgs");
    setup.insert(setup.find("[Stack Settings]"), "; my note\n[Mine]\nColour=blue\n");
    setup.insert(setup.find("Stack Size=") , "My Key=kept\n");
    std::string crlf;
    for (char c : setup) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    WriteFile(root + "/proj/proj.pgs", crlf);
    std::string summary;
    EditBoth(ui, "H'2000", "0x800", &summary);
    ASSERT_EQ(Body(), 0);
    ui.AnswerBox(IDYES);
    ASSERT_EQ(ReGenerateBody(*GetGeneratorContext()), 0);
    const std::string written = ReadFile(root + "/proj/proj.pgs");
    EXPECT_EQ(written.find('\n'), written.find("\r\n") + 1);
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), std::count(written.begin(), written.end(), '\r'));
    for (const char* kept : {"\r\n; my note\r\n[Mine]\r\nColour=blue\r\n[Stack Settings]\r\n",
                             "\r\nMy Key=kept\r\nStack Size=H'800\r\n", "\r\nStack Pointer Address=H'2000\r\n",
                             "\r\n[Initial Settings]\r\nSimulator I/O="})
        EXPECT_NE(written.find(kept), std::string::npos) << kept << "\n" << written;
}

// The merge by itself: a key the file lacks goes to the end of its section, a section to the end of
// the file; keys are matched in any case and spacing, and a value the model keeps is not touched.
TEST(SetupFileMerge, EachModelKeyTakesItsPlaceAndEverythingElseStays) {
    const CString model = "; heading\n\n[A]\nX=1\nY=2\n\n[B]\nZ=3\n";
    EXPECT_EQ(CReGenerator::MergeSetupText("", model), std::string(model.GetString()));
    EXPECT_EQ(CReGenerator::MergeSetupText("[a]\n x =old\nMine=9\n\n; tail\n", model),
              "[a]\n x =1\nMine=9\nY=2\n\n; tail\n\n[B]\nZ=3\n");
}

// A write that fails after the checks (the setup file, the last of the three, cannot take its
// place: a folder stands where its new text is put first) puts back the I/O file and the stack file
// written before it, and names the file with the system's cause.
TEST_F(ReGeneration, AWriteThatFailsLatePutsBackTheFilesWrittenBeforeIt) {
    namespace fs = std::filesystem;
    WriteFile(Io(), "mine");
    const std::string setup = ReadFile(root + "/proj/proj.pgs");
    std::string summary;
    EditBoth(ui, "H'2000", "0x800", &summary);
    ASSERT_EQ(Body(), 0);
    const std::string beside = root + "/proj/proj.pgs.~" + std::to_string(getpid());
    fs::create_directory(beside);
    ui.AnswerBox(IDYES);
    EXPECT_EQ(ReGenerateBody(*GetGeneratorContext()), 1);
    ASSERT_FALSE(ui.Boxes().empty());
    EXPECT_EQ(ui.Boxes().back().text, "An error occurred when a file was generated.\nCheck the system environment.\n"
                                      "File \"" + Win("/proj/proj.pgs") +
                                      "\"\nIt could not be written: Access is denied: nothing in the project was changed.");
    fs::remove(beside);
    EXPECT_EQ(ReadFile(Io()), "mine");
    EXPECT_EQ(ReadFile(root + "/proj/stacksct.src"), stackFile);
    EXPECT_EQ(ReadFile(root + "/proj/proj.pgs"), setup);
}

// A run that ends after the summary was cancelled (a script with nothing more to answer takes the
// default button) applies nothing: after the cancelled summary the sheet's default is Cancel.
TEST_F(ReGeneration, ASummaryCancelledLeavesEnterToCancel) {
    bool cancelledSummary = false;
    ui.OnDialog([&cancelledSummary](DialogActor& d) {
        SendMessageA(d.Window(), PSM_SETCURSEL, 1, 0);
        d.Type(1136, "H'200").Click(IDOK);
        EXPECT_TRUE(cancelledSummary);
        d.Enter();
    });
    ui.OnDialog(157, [&cancelledSummary](DialogActor& d) {
        cancelledSummary = true;
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(Body(), 1);
    EXPECT_EQ(ui.Dialogs().size(), 2u);
    EXPECT_TRUE(ui.Errors().empty());
    // OK still confirms after a cancelled summary.
    ui.OnDialog([](DialogActor& d) {
        SendMessageA(d.Window(), PSM_SETCURSEL, 1, 0);
        d.Type(1136, "H'200").Click(IDOK).Click(IDOK);
    });
    ui.OnDialog(157, [](DialogActor& d) { d.Click(IDCANCEL); });
    ui.OnDialog(157, [](DialogActor& d) { d.Click(IDOK); });
    EXPECT_EQ(Body(), 0);
}

TEST_F(ReGeneration, OptionsWithoutAStartItemDropTheStackItem) {
    std::string summary;
    EditBoth(ui, "8192", "2048", &summary);
    ASSERT_EQ(Body(), 0);
    CString options = "-nologo";
    EXPECT_EQ(GetReDefaultOptionsBody("Taldrek Knitter", options), 1);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes().back().text, "The start address of stack section could not be modified.");
    EXPECT_EQ(GetReDefaultOptionsBody("Taldrek Knitter", options), 1);
    EXPECT_EQ(ui.Boxes().size(), 1u); // the stack item is gone: nothing more to adjust
    ASSERT_EQ(ReGenerateBody(*GetGeneratorContext()), 0);
    EXPECT_EQ(ReadFile(root + "/proj/stacksct.src"), stackFile);
}

TEST_F(ReGeneration, OkWithNothingChangedClosesAsCancel) {
    ui.OnDialog([](DialogActor& d) { d.Click(IDOK); });
    EXPECT_EQ(Body(), 1);
    EXPECT_EQ(ui.Dialogs().size(), 1u);
    EXPECT_NE(GetGeneratorContext(), nullptr); // the context stays until the reset
}

TEST_F(ReGeneration, StackValuesAreCheckedAndShownInHexForm) {
    struct Case {
        const char* pointer;
        const char* size;
        const char* message; // null: accepted
        const char* shownPointer;
        const char* start;
    };
    const Case cases[] = {
        {"", "H'10", "The \"Stack Pointer Address\" field is empty.", nullptr, nullptr},
        {"h'", "H'10", "The \"Stack Pointer Address\" field is empty.", nullptr, nullptr},
        {"4097", "H'10", "The value in the \"Stack Pointer Address\" field must be even.", nullptr, nullptr},
        {"H'1000", "0x", "The \"Stack Size\" field is empty.", nullptr, nullptr},
        {"H'1000", "0x11", "The value in the \"Stack Size\" field must be even.", nullptr, nullptr},
        {"H'1000", "H'1002", "Stack size value is larger than the stack pointer address value.", nullptr, nullptr},
        // A value beyond 32 bits, or with characters after its digits, is no stack value.
        {"4294967296", "2", "The value in the \"Stack Pointer Address\" field is illegal.", nullptr, nullptr},
        {"4096xyz", "h'1000", "The value in the \"Stack Pointer Address\" field is illegal.", nullptr, nullptr},
        {"H'1000", "qq", "The value in the \"Stack Size\" field is illegal.", nullptr, nullptr},
        {"8192", "1024", nullptr, "H'2000", "000001C00"},
    };
    for (const Case& c : cases) {
        CRunReGenStackProbe page;
        page.m_stackPointerAddress = c.pointer;
        page.m_stackSize = c.size;
        size_t boxes = ui.Boxes().size();
        int result = page.Validate();
        if (c.message) {
            EXPECT_EQ(result, 1) << c.pointer;
            ASSERT_EQ(ui.Boxes().size(), boxes + 1) << c.pointer;
            EXPECT_EQ(ui.Boxes().back().text.find(c.message), 0u) << ui.Boxes().back().text;
            EXPECT_EQ(ui.Boxes().back().caption, "Error");
        } else {
            EXPECT_EQ(result, 0) << c.pointer;
            EXPECT_EQ(page.m_stackPointerAddress, c.shownPointer);
            EXPECT_EQ(page.m_sectionStart, c.start);
        }
    }
}

TEST_F(ReGeneration, InvalidStackValuesKeepTheStackPage) {
    ui.OnDialog([this](DialogActor& d) {
        SendMessageA(d.Window(), PSM_SETCURSEL, 1, 0);
        d.Type(1109, "4097").Click(IDOK);
        EXPECT_TRUE(d.IsOpen());
        ASSERT_EQ(ui.Boxes().size(), 1u);
        EXPECT_NE(ui.Boxes().back().text.find("must be even"), std::string::npos);
        // Leaving the page for another one is refused as well.
        SendMessageA(d.Window(), PSM_SETCURSEL, 0, 0);
        EXPECT_EQ(ui.Boxes().size(), 2u);
        d.Type(1109, "4096").Type(1136, "8192").Click(IDOK);
        EXPECT_NE(ui.Boxes().back().text.find("Stack size value is larger"), std::string::npos);
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(Body(), 1);
    EXPECT_EQ(ui.Boxes().size(), 3u);
}

// A stack pointer address that is no number is shown as the file holds it, OK names it illegal, and an
// edit of the I/O file alone writes it back unchanged.
TEST_F(ReGeneration, AStackPointerThatIsNoNumberIsShownAndKeptAsItStands) {
    std::string setup = ReadFile(root + "/proj/proj.pgs");
    setup.replace(setup.find("Stack Pointer Address=H'1000"), 28, "Stack Pointer Address=H'12Q");
    WriteFile(root + "/proj/proj.pgs", setup);
    ui.OnDialog([this](DialogActor& d) {
        SendMessageA(d.Window(), PSM_SETCURSEL, 1, 0);
        EXPECT_EQ(d.Text(1109), "H'12Q");
        d.Click(IDOK);
        EXPECT_TRUE(d.IsOpen());
        ASSERT_EQ(ui.Boxes().size(), 1u);
        EXPECT_EQ(ui.Boxes().back().text.find("The value in the \"Stack Pointer Address\" field is illegal."), 0u)
            << ui.Boxes().back().text;
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(Body(), 1);

    ui.OnDialog([](DialogActor& d) { d.Check(1107, 1).Click(IDOK); });
    ui.OnDialog(157, [](DialogActor& d) { d.Click(IDOK); });
    ASSERT_EQ(Body(), 0);
    ASSERT_EQ(ReGenerateBody(*GetGeneratorContext()), 0);
    EXPECT_NE(ReadFile(root + "/proj/proj.pgs").find("Stack Pointer Address=H'12Q\n"), std::string::npos);
    EXPECT_EQ(ReadFile(root + "/proj/stacksct.src"), stackFile);
}

TEST(ReGenerationEnvironment, FormerMakerNameAndCpuTypeNoneStillMatch) {
    struct Case {
        const char* recordedToolchain;
        const char* recordedCpu;
        const char* runToolchain;
        const char* runCpu;
        int expected;
    };
    const Case cases[] = {
        {"Taldrek Kalyx Toolchain", "KX3A", "Corvane Kalyx Toolchain", "KX3A", 0},
        {"Taldrek Kalyx Toolchain", "None", "Taldrek Kalyx Toolchain", "KX4A", 0},
        {"Taldrek Kalyx Toolchain", "KX3A", "Taldrek Kalyx Toolchain", "None", 0},
        // A project made for no CPU type (an empty application's setup file records none).
        {"Taldrek Kalyx Toolchain", "", "Taldrek Kalyx Toolchain", "KX4A", 0},
        {"Taldrek Kalyx Toolchain", "", "Taldrek Kalyx Toolchain", "Other", 0},
        {"Taldrek Kalyx Toolchain", "KX3A", "Taldrek Kalyx Toolchain", "", 1},
        {"Taldrek Kalyx Toolchain", "KX3A", "Taldrek Kalyx Toolchain", "KX4A", 1},
        {"Corvane Kalyx Toolchain", "KX3A", "Taldrek Kalyx Toolchain", "KX3A", 1},
        {"Taldrek Kalyx Toolchain", "KX3A", "taldrek Kalyx Toolchain", "KX3A", 1},
    };
    for (const Case& c : cases) {
        CReGenerator recorded, run;
        recorded.m_toolchain = recorded.m_toolchainName = c.recordedToolchain;
        run.m_toolchain = run.m_toolchainName = c.runToolchain;
        recorded.m_cpuType = c.recordedCpu;
        run.m_cpuType = c.runCpu;
        recorded.m_cpuFamily = run.m_cpuFamily = kKalyx;
        recorded.m_projectType = run.m_projectType = "Application";
        run.m_version = "";
        EXPECT_EQ(recorded.CompareEnvironment(run), c.expected) << c.recordedToolchain << " " << c.runCpu;
    }
    CReGenerator older, run;
    older.m_version = "0.9";
    EXPECT_EQ(older.CompareEnvironment(run), 1);
}

TEST_F(ReGeneration, ExportBodyKeepsItsContextAfterEveryOutcome) {
    std::string generator = platform::ToWindowsPath(platform::testing::BinDir() + "/generator");
    ToolchainRecord toolchain{0, "", kToolchain, "7.1.0", "Z:\\tools", "", 1};
    ConfigurationRecord debug{0, "Debug", 0, "Tarnex", nullptr, nullptr};
    ConfigurationRecord* configurations[] = {&debug, nullptr};
    char out[1024] = "untouched";
    std::string setup = Win("/proj/proj.pgs");

    run.helpFilePath = (platform::ToWindowsPath(platform::testing::MakeTempDir("noui")) + "\\PG.hlp").c_str();
    EXPECT_EQ(RunReGeneratorCall(setup.c_str(), out, run, &toolchain, configurations, 3), 1);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes().back().text, "Can not load resource dll");

    run.helpFilePath = (generator + "\\Scaffex.hlp").c_str();
    ToolchainRecord unknown{0, "", "No such toolchain", "1.0", "", "", 1};
    EXPECT_EQ(RunReGeneratorCall(setup.c_str(), out, run, &unknown, configurations, 3), -1);
    ASSERT_NE(GetGeneratorContext(), nullptr);
    EXPECT_EQ(GetGeneratorContext()->m_reGenTargetMap->m_targetPageValue, 3);
    CString target, core, option;
    int none = 0;
    EXPECT_TRUE(GetGeneratorContext()->m_reGenTargetMap->GetEntry("Debug", target, core, none, option));

    ui.OnDialog([](DialogActor& d) { d.Click(IDCANCEL); });
    EXPECT_EQ(RunReGeneratorCall(setup.c_str(), out, run, &toolchain, configurations, 0), -1);
    EXPECT_NE(GetGeneratorContext(), nullptr);
    EXPECT_STREQ(out, "untouched");
    EXPECT_EQ(ResetReGeneratorBody(), 0);
    EXPECT_EQ(GetGeneratorContext(), nullptr);
}

// A setup path written with "/" is kept whole as the setup file's name, so the answer can outgrow
// the IDE's 1024-byte buffer.
TEST_F(ReGeneration, ASetupPathThatDoesNotFitTheBufferGivesOne) {
    std::string deep = root + "/deep";
    for (int i = 0; i < 5; ++i)
        deep += "/" + std::string(200, char('a' + i));
    WriteFile(deep + "/proj.pgs", ReadFile(root + "/proj/proj.pgs"));
    std::string setup = "Z:" + deep + "/proj.pgs";
    ASSERT_GE(setup.size() + 11, 1024u);
    std::string generator = platform::ToWindowsPath(platform::testing::BinDir() + "/generator");
    run.helpFilePath = (generator + "\\Scaffex.hlp").c_str();
    ToolchainRecord toolchain{0, "", kToolchain, "7.1.0", "Z:\\tools", "", 1};
    ConfigurationRecord* none[] = {nullptr};
    std::string summary;
    EditBoth(ui, "8192", "2048", &summary);
    char out[1024] = "untouched";
    EXPECT_EQ(RunReGeneratorCall(setup.c_str(), out, run, &toolchain, none, 0), 1);
    EXPECT_STREQ(out, "untouched");

    // One that fits is answered whole, with its end, over whatever the buffer held.
    EditBoth(ui, "8192", "2048", &summary);
    std::fill(std::begin(out), std::end(out), 'x');
    EXPECT_EQ(RunReGeneratorCall(Win("/proj/proj.pgs").c_str(), out, run, &toolchain, none, 0), 0);
    EXPECT_STREQ(out, "$(PROJDIR)\\proj.pgs");
}

TEST_F(ReGeneration, UneditableProjectsShowTheirMessageAndNoSheet) {
    struct Case {
        const char* name;
        std::function<void(ReGeneration&)> change;
        const char* message;
    };
    const Case cases[] = {
        {"missing setup file", [](ReGeneration& t) { std::remove((t.root + "/proj/proj.pgs").c_str()); },
         "proj.pgs\" is missing."},
        {"a folder for the setup file",
         [](ReGeneration& t) {
             std::remove((t.root + "/proj/proj.pgs").c_str());
             std::filesystem::create_directory(t.root + "/proj/proj.pgs");
         },
         "proj.pgs\" is a folder, not a setup file."},
        {"other CPU family", [](ReGeneration& t) { t.run.cpuFamily = "VortaS,Vorta/300"; },
         "The project environment is different."},
        {"other project type", [](ReGeneration& t) { t.run.projectType = "Library"; },
         "The project environment is different."},
        {"nothing editable",
         [](ReGeneration& t) {
             std::remove((t.root + "/gen/Tmpl/iodefine.h").c_str());
             // A stack file outside the project directory is never rewritten.
             WriteFile(t.root + "/stacksct.src", t.stackFile);
             t.WriteSetup("Source File Name=..\\\\stacksct.src\n");
         },
         "No items can be edited."},
        {"stack size that is no number",
         [](ReGeneration& t) {
             std::remove((t.root + "/gen/Tmpl/iodefine.h").c_str());
             std::string setup = ReadFile(t.root + "/proj/proj.pgs");
             setup.replace(setup.find("Stack Size=H'400"), 16, "Stack Size=H'12Z");
             WriteFile(t.root + "/proj/proj.pgs", setup);
         },
         "is missing: the I/O file cannot be rewritten.\nThe setup file's \"Stack Size\" value \"H'12Z\" is not a "
         "number"},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        c.change(*this);
        size_t boxes = ui.Boxes().size();
        EXPECT_EQ(Body(), 1) << c.name;
        ASSERT_EQ(ui.Boxes().size(), boxes + 1) << c.name;
        EXPECT_NE(ui.Boxes().back().text.find(c.message), std::string::npos) << c.name << ": " << ui.Boxes().back().text;
        EXPECT_EQ(ReadFile(root + "/proj/stacksct.src"), stackFile);
    }
    EXPECT_TRUE(ui.Dialogs().empty());
}

// What the edit offers: the stack only in a file of the project folder, named without a drive; the I/O
// file only for an "I/O Def" entry other than 0, even when the profile has a key "0".
TEST_F(ReGeneration, ItemsOutsideTheRulesAreNotOffered) {
    auto setupIn = [this](CReGenerator& r) {
        ASSERT_EQ(r.ReadSetupFile(Win("/proj/proj.pgs").c_str(), GetGeneratorContext()), 0);
        r.m_projectDirectory = run.projectDirectory;
        r.m_generatorFolder = run.generatorFolder;
    };
    CReGenerator offered;
    setupIn(offered);
    EXPECT_EQ(offered.StackUnavailable(), 0);
    EXPECT_EQ(offered.IoDefinitionUnavailable(GetGeneratorContext()), 0);

    // A file of that name is there, but the drive makes it another place.
    WriteFile(root + "/proj/Z:stacksct.src", stackFile);
    WriteSetup("Source File Name=Z:stacksct.src\n");
    CReGenerator drive;
    setupIn(drive);
    EXPECT_EQ(drive.StackUnavailable(), 1);

    WriteFile(root + "/gen/Prof/K.ini", "[KX3]\nNumber=1\n1=KX3A\n[Generation Files]\nI/O Def=0\n0=iodefine\n"
                                        "Type 0=h\nDescription 0=Definition of I/O Register\n");
    WriteFile(root + "/gen/Prof/KX3AN.pgd", "[Files]\n0=iodefine.h\n");
    CReGenerator none;
    setupIn(none);
    EXPECT_EQ(none.IoDefinitionUnavailable(GetGeneratorContext()), 1);
}

// Why the stack cannot be edited is the last check's own: a cause found before is gone once the file
// can be edited again, and a project without a stack names no file.
TEST_F(ReGeneration, AStackReasonIsTheLastChecksOwn) {
    CReGenerator r;
    ASSERT_EQ(r.ReadSetupFile(Win("/proj/proj.pgs").c_str(), GetGeneratorContext()), 0);
    r.m_projectDirectory = run.projectDirectory;
    std::filesystem::remove(root + "/proj/stacksct.src");
    EXPECT_EQ(r.StackUnavailable(), 1);
    EXPECT_NE(r.StackReason().Find("stacksct.src\" is missing: the stack cannot be edited."), -1)
        << r.StackReason().GetString();
    WriteFile(root + "/proj/stacksct.src", stackFile);
    EXPECT_EQ(r.StackUnavailable(), 0);
    EXPECT_EQ(r.StackReason(), "");
    std::filesystem::remove(root + "/proj/stacksct.src");
    EXPECT_EQ(r.StackUnavailable(), 1);
    r.m_stackSectionName.Empty();
    EXPECT_EQ(r.StackUnavailable(), 1);
    EXPECT_EQ(r.StackReason(), "The setup file's \"Stack Section Name\" is empty: the stack cannot be edited.");
    r.m_stackSize.Empty();
    r.m_stackSourceFile.Empty();
    r.m_stackDescription.Empty();
    EXPECT_EQ(r.StackUnavailable(), 1);
    EXPECT_EQ(r.StackReason(), "");
}

// Each way the setup file and the stack file disagree keeps the stack page out, with its cause: a
// stack value left empty, a size that is only the tail of the line's number, the line held twice.
TEST_F(ReGeneration, AStackTheFilesDisagreeOnIsNotOfferedAndSaysWhy) {
    const std::string line = "#pragma stacksize 0x800         /* size */";
    const struct {
        const char* size;
        const char* section;
        std::string stack;
        const char* reason; // empty: offered
    } cases[] = {
        {"H'800", "S", "x\n" + line + "\n", ""},
        {"H'800", "S", "x\n#pragma stacksize 0x0800         /* size */\n", ""},
        {"", "S", "x\n" + line + "\n", "The setup file's \"Stack Size\" is empty"},
        {"H'800", "", "x\n" + line + "\n", "The setup file's \"Stack Section Name\" is empty"},
        {"H'0", "S", "x\n" + line + "\n", "The setup file's stack line does not hold its \"Stack Size\" value \"H'0\""},
        {"H'800", "S", "#ifdef MINE\n" + line + "\n#else\n" + line + "\n#endif\n",
         "holds the stack line the generator wrote more than once"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        WriteFile(root + "/proj/stacksct.h", c.stack);
        CReGenerator r;
        ASSERT_EQ(r.ReadSetupFile(Win("/proj/proj.pgs").c_str(), GetGeneratorContext()), 0);
        r.m_projectDirectory = run.projectDirectory;
        r.m_stackSourceFile = "stacksct.h";
        r.m_stackDescription = c.stack.substr(2, c.stack.find('\n', 2) - 2).c_str();
        if (c.stack[0] != 'x') r.m_stackDescription = line.c_str();
        r.m_stackSize = c.size;
        r.m_stackSectionName = c.section;
        EXPECT_EQ(r.StackUnavailable(), *c.reason ? 1 : 0);
        EXPECT_NE(r.StackReason().Find(c.reason), -1) << r.StackReason().GetString();
    }
}

// An installation without the I/O file's template leaves the I/O item out and says why; the stack
// is still offered.
TEST_F(ReGeneration, AMissingIoTemplateIsNamed) {
    std::filesystem::remove(root + "/gen/Tmpl/iodefine.h");
    ui.OnDialog([](DialogActor& d) { d.Click(IDCANCEL); });
    Body();
    ASSERT_FALSE(ui.Boxes().empty());
    EXPECT_NE(ui.Boxes()[0].text.find("The installed template of the I/O file, \"" + Win("/gen/Tmpl") +
                                      "\\iodefine.h\", is missing"),
              std::string::npos)
        << ui.Boxes()[0].text;
}

// A CPU the series does not describe is made from the series' own definition: its I/O file is
// offered from there.
TEST_F(ReGeneration, AnOtherCpusIoFileIsOffered) {
    WriteFile(root + "/gen/Prof/KX3.pgd", "[Files]\n7=iodefine.h\n");
    WriteSetup("Source File Name=stacksct.src\n", kToolchain, "Other");
    CReGenerator r;
    ASSERT_EQ(r.ReadSetupFile(Win("/proj/proj.pgs").c_str(), GetGeneratorContext()), 0);
    r.m_projectDirectory = run.projectDirectory;
    r.m_generatorFolder = run.generatorFolder;
    EXPECT_EQ(r.IoDefinitionUnavailable(GetGeneratorContext()), 0);
    EXPECT_EQ(r.m_ioTemplateFileName, "iodefine.h");
}

// A series' key "0" is the prefix its CPU types are listed without, no type of the list: a CPU type
// that comes out as the prefix itself (here "KKXX" without "KX") is not one the series describes.
TEST_F(ReGeneration, TheSeriesPrefixIsNoCpuTypeOfItsList) {
    WriteFile(root + "/gen/Prof/K.ini", "[KX3]\n0=KX\nNumber=1\n1=3A\n[Generation Files]\nI/O Def=7\n7=iodefine\n"
                                        "Type 7=h\nDescription 7=Definition of I/O Register\n");
    for (const char* name : {"3AN", "KXN"})
        WriteFile(root + "/gen/Prof/" + name + ".pgd", "[Files]\n7=iodefine.h\n");
    const struct {
        const char* cpuType;
        int unavailable;
    } cases[] = {{"KX3A", 0}, {"KKXX", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cpuType);
        WriteSetup("Source File Name=stacksct.src\n", kToolchain, c.cpuType);
        CReGenerator r;
        ASSERT_EQ(r.ReadSetupFile(Win("/proj/proj.pgs").c_str(), GetGeneratorContext()), 0);
        r.m_projectDirectory = run.projectDirectory;
        r.m_generatorFolder = run.generatorFolder;
        EXPECT_EQ(r.IoDefinitionUnavailable(GetGeneratorContext()), c.unavailable);
    }
}

// The sheet still opens for the I/O file when the stack cannot be edited, and the user is told why
// the stack page is not there; the stack values the edit does not change go back to the setup file
// as they were written, in their own form.
TEST_F(ReGeneration, TheStackPageLeftOutIsExplainedAndItsValuesKeepTheirForm) {
    std::string setup = ReadFile(root + "/proj/proj.pgs");
    auto replace = [&setup](const std::string& from, const std::string& to) {
        setup.replace(setup.find(from), from.size(), to);
    };
    replace("Stack Pointer Address=H'1000", "Stack Pointer Address=0xFFFFFC00");
    replace("Stack Size=H'400", "Stack Size=0x400");
    replace("Default Stack Pointer Address=H'2000", "Default Stack Pointer Address=0xFFFFFC00");
    replace("Default Stack Size=", "Default Stack Size=400h");
    WriteFile(root + "/proj/proj.pgs", setup);
    bool stackPage = true;
    ui.OnDialog([&stackPage](DialogActor& d) {
        d.Check(1107, 1);
        stackPage = SendMessageA(d.Window(), PSM_SETCURSEL, 1, 0) && d.Visible(1136);
        d.Click(IDOK);
    });
    ui.OnDialog(157, [](DialogActor& d) { d.Click(IDOK); });
    ASSERT_EQ(Body(), 0);
    EXPECT_FALSE(stackPage);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_NE(ui.Boxes()[0].text.find("\"Stack Size\" value \"0x400\" is not a number"), std::string::npos)
        << ui.Boxes()[0].text;
    ASSERT_EQ(ReGenerateBody(*GetGeneratorContext()), 0);
    const std::string written = ReadFile(root + "/proj/proj.pgs");
    for (const char* line : {"\nStack Pointer Address=0xFFFFFC00\n", "\nStack Size=0x400\n",
                             "\nDefault Stack Pointer Address=0xFFFFFC00\n", "\nDefault Stack Size=400h\n"})
        EXPECT_NE(written.find(line), std::string::npos) << line << written;
    EXPECT_NE(ReadFile(Io()).find("struct st_io"), std::string::npos);
}

// A stack size edited alone leaves the pointer in the form it was written with.
TEST_F(ReGeneration, AStackSizeEditLeavesThePointersForm) {
    std::string setup = ReadFile(root + "/proj/proj.pgs");
    setup.replace(setup.find("Stack Pointer Address=H'1000"), 28, "Stack Pointer Address=H'00001000");
    WriteFile(root + "/proj/proj.pgs", setup);
    ui.OnDialog([](DialogActor& d) {
        SendMessageA(d.Window(), PSM_SETCURSEL, 1, 0);
        d.Type(1136, "H'200").Click(IDOK);
    });
    ui.OnDialog(157, [](DialogActor& d) { d.Click(IDOK); });
    ASSERT_EQ(Body(), 0);
    ASSERT_EQ(ReGenerateBody(*GetGeneratorContext()), 0);
    const std::string written = ReadFile(root + "/proj/proj.pgs");
    EXPECT_NE(written.find("\nStack Pointer Address=H'00001000\n"), std::string::npos) << written;
    EXPECT_NE(written.find("\nStack Size=H'200\n"), std::string::npos) << written;
}

// A name before the size that ends in the size's digits is the user's text: only the size field
// takes the new size.
TEST_F(ReGeneration, AStackSizeEditWritesOnlyTheSizeField) {
    const std::string line = "STACK400       .equ H'400      ; stack size";
    std::string setup = ReadFile(root + "/proj/proj.pgs");
    setup.replace(setup.find(kStackLine), std::string(kStackLine).size(), line);
    WriteFile(root + "/proj/proj.pgs", setup);
    WriteFile(root + "/proj/stacksct.src", "; stack\r\n" + line + "\r\n.end\r\n");
    ui.OnDialog([](DialogActor& d) {
        SendMessageA(d.Window(), PSM_SETCURSEL, 1, 0);
        d.Type(1136, "H'800").Click(IDOK);
    });
    ui.OnDialog(157, [](DialogActor& d) { d.Click(IDOK); });
    ASSERT_EQ(Body(), 0);
    ASSERT_EQ(ReGenerateBody(*GetGeneratorContext()), 0);
    EXPECT_EQ(ReadFile(root + "/proj/stacksct.src"), "; stack\r\nSTACK400       .equ H'800      ; stack size\r\n.end\r\n");
    EXPECT_NE(ReadFile(root + "/proj/proj.pgs").find("\nDescription=STACK400       .equ H'800      ; stack size\n"),
              std::string::npos);
}

// A stack file too big for a text (its size comes from the disk) is not offered, and not read into a
// buffer sized by a length that does not fit.
TEST_F(ReGeneration, AStackFileTooBigForATextIsNotOffered) {
    std::filesystem::resize_file(root + "/proj/stacksct.src", 3ull << 30); // sparse: nothing is written
    CReGenerator r;
    ASSERT_EQ(r.ReadSetupFile(Win("/proj/proj.pgs").c_str(), GetGeneratorContext()), 0);
    r.m_projectDirectory = run.projectDirectory;
    EXPECT_EQ(r.StackUnavailable(), 1);
    std::filesystem::remove(root + "/proj/stacksct.src");
}

// A profile that keeps its CPU definitions in series folders: the setup file names the series as the
// wizard shows it ("KX-3"), PG.ini names its folder ("KX3"), as the new-project road reads it.
TEST_F(ReGeneration, TheCpuDefinitionIsReadFromTheSeriesFolderOfPgIni) {
    WriteFile(root + "/gen/PG.ini", ReadFile(root + "/gen/PG.ini") + "[Series Folder]\nKX-3=KX3\n");
    WriteFile(root + "/gen/Prof/K.ini", "[CPU Type]\nGetDirectoryStruct=1\n" + ReadFile(root + "/gen/Prof/K.ini"));
    WriteFile(root + "/gen/Prof/KX3/KX3AN.pgd", ReadFile(root + "/gen/Prof/KX3AN.pgd"));
    std::remove((root + "/gen/Prof/KX3AN.pgd").c_str());
    std::string setup = ReadFile(root + "/proj/proj.pgs");
    setup.replace(setup.find("CPU Series=KX3"), 14, "CPU Series=KX-3");
    WriteFile(root + "/proj/proj.pgs", setup);
    GetGeneratorContext()->SetGeneratorFolder(run.generatorFolder);
    bool offered = false;
    ui.OnDialog([&](DialogActor& d) {
        offered = d.Find(1107) != nullptr;
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(Body(), 1);
    EXPECT_TRUE(offered);
    EXPECT_TRUE(ui.Boxes().empty());
}

// The rewritten setup file of a Vorta project keeps what the wizard recorded of its CPU: the
// re-generation knows the family and the CPU group only from the run and the setup file.
TEST_F(ReGeneration, AVortaProjectKeepsItsAddressSpaceAndMultiplier) {
    const char vorta[] = "Taldrek VortaS,Vorta/300 Standard Toolchain";
    struct Case {
        const char* series;
        const char* kept;
    } cases[] = {
        {"V1", "Address Space=256M byte\nMultiple=disable\nDivide=enable\n"},
        {"V2", "Address Space=256M byte\nMultiple=Not Support\nDivide=Not Support\n"},
        // Values spelt by hand go back as they were written.
        {"V1", "Address Space=256M byte\nMultiple=Enable\nDivide=disable\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.series);
        TearDown();
        SetUp();
        run.cpuFamily = "VortaS,Vorta/300";
        run.toolchain = vorta;
        run.toolchainName = vorta;
        run.cpuType = "V1-20";
        WriteFile(root + "/proj/proj.pgs",
                  "[PGS Version]\nVersion=1.0\n[Toolchain]\nToolchain=" + std::string(vorta) + "\nToolchain Name=" +
                      vorta + "\nToolchain Version=7.1.0\n[CPU]\nCPU Family=VortaS,Vorta/300\nCPU Series=" + c.series +
                      "\nCPU Type=V1-20\nOperating Mode=Advanced\n" + c.kept +
                      "[Project]\nProject Name=proj\nProject Type=Application\n"
                      "[Stack Settings]\nStack Pointer Address=H'1000\nStack Size=H'400\nStack Section Name=S\n"
                      "Source File Name=stacksct.src\nDescription=" + kStackLine +
                      "\n[Initial Settings]\nSimulator I/O=Enable\n");
        ui.OnDialog([](DialogActor& d) { d.Type(1109, "8192").Type(1136, "2048").Click(IDOK); });
        ui.OnDialog(157, [](DialogActor& d) { d.Click(IDOK); });
        ASSERT_EQ(Body(), 0);
        ASSERT_EQ(ReGenerateBody(*GetGeneratorContext()), 0);
        std::string written = ReadFile(root + "/proj/proj.pgs");
        EXPECT_NE(written.find(std::string("Operating Mode=Advanced\n") + c.kept), std::string::npos) << written;
        EXPECT_NE(written.find("Stack Size=H'800\n"), std::string::npos) << written;
        EXPECT_NE(written.find("\nSimulator I/O=Enable\n"), std::string::npos) << written;
    }
}

} // namespace

namespace {

class ReTargets : public ::testing::Test {
protected:
    void SetUp() override {
        GeneratorContextSlot() = new CGeneratorContext;
        GetGeneratorApp().SetGeneratorContext(&GeneratorContextSlot());
        GetGeneratorContext()->m_reGenTargetMap->LoadTargets(records);
    }
    void TearDown() override { ResetGeneratorState(); }
    CReGenTargetMap& Map() { return *GetGeneratorContext()->m_reGenTargetMap; }

    ConfigurationRecord debug{0, "Debug", 1, "Tarnex Emulator", "core1", "Tarnex Emulator=-mode fast\nother=1\n"};
    ConfigurationRecord release{0, "Release", 0, "<none>", "core9", nullptr};
    ConfigurationRecord* records[3] = {&debug, &release, nullptr};
    TargetRecord emulator0{0, 1, "Tarnex Emulator", "core0", ""};
    TargetRecord emulator1{0, 1, "Tarnex Emulator", "core1", ""};
    TargetRecord simulator{0, 0, "Kalyx Simulator", nullptr, ""};
    TargetRecord* targets[4] = {&emulator0, &emulator1, &simulator, nullptr};
};

TEST_F(ReTargets, LoadedEntriesKeepTargetCoreAndOption) {
    CString target, core, option;
    int none = -1;
    ASSERT_TRUE(Map().GetEntry("Debug", target, core, none, option));
    EXPECT_EQ(target, "Tarnex Emulator");
    EXPECT_EQ(core, "core1");
    EXPECT_EQ(none, 0);
    EXPECT_EQ(option, "-mode fast");
    ASSERT_TRUE(Map().GetEntry("Release", target, core, none, option));
    EXPECT_EQ(target, "");
    EXPECT_EQ(core, ""); // no target: no core
    EXPECT_EQ(none, 1);
    EXPECT_FALSE(Map().GetEntry("Other", target, core, none, option));
    EXPECT_FALSE(Map().SetEntry("Other", "x", "", 1, ""));
    EXPECT_FALSE(Map().IsChanged());
}

TEST_F(ReTargets, QueriesCompareTheNewTargetWithThePreviousOne) {
    const CGeneratorContext& context = *GetGeneratorContext();
    int index = 99;
    CString options;
    // Unchanged configurations keep what the project has.
    EXPECT_EQ(GetReDebuggerTargetBody(context, "Debug", targets, index), -1);
    EXPECT_EQ(index, 99);
    EXPECT_EQ(GetReDebuggerTargetOptionsBody(context, "Debug", options), -1);
    EXPECT_TRUE(IsReTargetUnchanged(context, "Release"));

    // The target page gives the configuration without a target a simulator.
    ASSERT_TRUE(Map().SetEntry("Release", "Kalyx Simulator", "", 1, "ignored"));
    EXPECT_TRUE(Map().IsChanged());
    EXPECT_FALSE(IsReTargetUnchanged(context, "Release"));
    EXPECT_EQ(GetReDebuggerTargetBody(context, "Release", targets, index), 0);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(GetReDebuggerTargetOptionsBody(context, "Release", options), 0);
    // A simulator's options are the model's, not the page's.
    EXPECT_EQ(options, GetGeneratorContext()->m_targetModel->BuildTargetOptions(0));
    EXPECT_NE(options, "ignored");

    // Another core of the same emulator is a change; the index follows name and core.
    ASSERT_TRUE(Map().SetEntry("Debug", "Tarnex Emulator", "core0", 1, "-x"));
    EXPECT_EQ(GetReDebuggerTargetBody(context, "Debug", targets, index), 0);
    EXPECT_EQ(index, 1);
    // A target the IDE no longer has (another project's, say) is refused, not taken as none.
    ASSERT_TRUE(Map().SetEntry("Debug", "Tarnex Gone", "", 1, "-x"));
    EXPECT_EQ(GetReDebuggerTargetBody(context, "Debug", targets, index), 1);
    EXPECT_EQ(index, 0);
    ASSERT_TRUE(Map().SetEntry("Debug", "Tarnex Emulator", "core0", 1, "-x"));
    // A configuration the IDE never had answers index 0.
    index = 99;
    EXPECT_EQ(GetReDebuggerTargetBody(context, "Added", targets, index), 0);
    EXPECT_EQ(index, 0);
    // The map is changed while any configuration differs from what it was loaded with, whichever was
    // set last: Debug back on its own core leaves Release's simulator a change, "<none>" on Release
    // then none.
    ASSERT_TRUE(Map().SetEntry("Debug", "Tarnex Emulator", "core1", 1, "-x"));
    EXPECT_TRUE(Map().IsChanged());
    ASSERT_TRUE(Map().SetEntry("Release", "<none>", "", 1, ""));
    EXPECT_FALSE(Map().IsChanged());
}

} // namespace
