// zorhost's generator road: Scaffex.dll beside the target component, served as the IDE serves it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iomanip>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "host/GeneratorHost.h"
#include "host/tests/ScriptRoadSupport.h"
#include "platform/afx/InputActions.h"
#include "platform/afx/PropertySheet.h"
#include "platform/win/CodePage.h"
#include "platform/win/FileFault.h"
#include "platform/win/Module.h"
#include "platform/win/PathMap.h"
#include "platform/win/Registry.h"
#include "platform/testing/ScriptedUiDriver.h"
#include "platform/testing/FileSizeLimit.h"
#include "platform/testing/TempRoot.h"

namespace {

TEST(GeneratorHost, LoadsTheGeneratorWithTheFixturesRecords) {
    std::string error;
    auto generator = host::GeneratorHost::Load(platform::testing::BinDir(), error);
    ASSERT_NE(generator, nullptr) << error;
    ASSERT_NE(generator->Toolchains()[0], nullptr);
    EXPECT_STREQ(generator->Toolchains()[0]->name, "Taldrek Kalyx RISC engine Standard Toolchain");
    EXPECT_STREQ(generator->Toolchains()[0]->version, "7.1.0");
    ASSERT_NE(generator->Targets()[0], nullptr);
    EXPECT_STREQ(generator->Targets()[0]->name, "Tarnex");
    // The fixture writes the option text's line breaks as "\n".
    std::string options = generator->Targets()[0]->options;
    EXPECT_EQ(options.find("Tarnex=[I|\"Baud rate\"|115200] "), 0u) << options;
    EXPECT_NE(options.find("\nTarget CPU (Tarnex) 1=Emulator=KX3A|"), std::string::npos) << options;
    EXPECT_NE(options.find("\nEmulator Option 1=[S|\"CPU\"|<CPU Type>]"), std::string::npos) << options;

    EXPECT_EQ(host::GeneratorHost::Load("/no/such/folder", error), nullptr);
    EXPECT_NE(error.find("Scaffex.dll"), std::string::npos);
}

TEST(GeneratorHost, ProjectNewCreatesACppApplication) {
    platform::ScriptedUiDriver ui;
    std::string folder = platform::testing::MakeTempDir("hostproj") + "/blinky";
    std::filesystem::create_directories(folder);
    std::ostringstream out;
    int result = host::RunProjectCommand(
        platform::testing::BinDir(),
        "new \"KALYX RISC ENGINE\" \"Taldrek Kalyx RISC engine Standard Toolchain\" \"C/C++ Application\" KX3A " +
            platform::testing::LineWord(folder),
        out);
    EXPECT_EQ(result, 0) << out.str();
    std::string text = out.str();
    EXPECT_NE(text.find("project: C/C++ Application \"blinky\" for KX3A"), std::string::npos) << text;
    EXPECT_NE(text.find("generate: done"), std::string::npos) << text;
    EXPECT_NE(text.find("configurations: Debug Release"), std::string::npos) << text;
    EXPECT_NE(text.find("sessions: DefaultSession"), std::string::npos) << text;
    EXPECT_NE(text.find("phases: 1.Taldrek Kalyx C/C++ Library Generator 2.Taldrek Kalyx C/C++ Compiler "
                        "3.Taldrek Kalyx Assembler 4.Taldrek Knitter 5."),
              std::string::npos)
        << text;
    EXPECT_TRUE(ui.Boxes().empty());
}

// A debugger-only project: the targets checked with the mouse and the space key, each target's
// option page, the summary; the IDE then learns the targets' configurations and sessions.
TEST(GeneratorHost, ProjectNewRunsTheDebuggerOnlyWizard) {
    platform::ScriptedUiDriver ui;
    std::string folder = platform::testing::MakeTempDir("hostproj") + "/probe";
    std::vector<std::string> titles;
    auto title = [&](platform::DialogActor& d) {
        char text[128] = {};
        GetWindowTextA(d.Window(), text, sizeof text);
        titles.push_back(text);
    };
    ui.OnDialog([&](platform::DialogActor& d) {
        title(d);
        EXPECT_FALSE(d.Enabled(1999));
        platform::ClickCheckBox(d, 1113, 0);
        d.Pick(1113, "Tarnex Dual");
        platform::PressKey(d, 1113, VK_SPACE);
        EXPECT_TRUE(d.Enabled(1999));
        d.Click(ID_WIZNEXT);
        title(d);
        d.Click(ID_WIZNEXT);
        title(d);
        d.Check(8062, 1);
        d.Click(1999);
    });
    ui.OnDialog(130, [](platform::DialogActor& d) {
        d.Check(1081, 1);
        d.Click(IDOK);
    });
    std::ostringstream out;
    int result = host::RunProjectCommand(
        platform::testing::BinDir(),
        "new \"KALYX RISC ENGINE\" \"Taldrek Kalyx RISC engine Standard Toolchain\" \"Debugger only - Kalyx\" KX3A " +
            platform::testing::LineWord(folder),
        out);
    EXPECT_EQ(result, 0) << out.str();
    EXPECT_EQ(titles, (std::vector<std::string>{"New Project -Step 7", "New Project -Step 8", "New Project -Step 8"}));
    std::string text = out.str();
    EXPECT_NE(text.find("configurations: Tarnex_Debug Debug_CPU0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("sessions: Tarnex_Debug Session_CPU0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("target Debug_CPU0: Tarnex Dual CPU0 options 0 "), std::string::npos) << text;
    EXPECT_TRUE(ui.Errors().empty());

    // Back on the target page cancels (after Yes to replacing the project just made).
    ui.AnswerBox(IDYES);
    ui.OnDialog([](platform::DialogActor& d) { d.Click(ID_WIZBACK); });
    std::ostringstream cancelled;
    EXPECT_EQ(host::RunProjectCommand(platform::testing::BinDir(),
                                      "new \"KALYX RISC ENGINE\" \"Taldrek Kalyx RISC engine Standard Toolchain\" "
                                      "\"Debugger only - Kalyx\" KX3A " + platform::testing::LineWord(folder),
                                      cancelled),
              -1)
        << cancelled.str();
    EXPECT_NE(cancelled.str().find("project: the generator was cancelled"), std::string::npos);
}

TEST(GeneratorHost, ProjectNewRefusesWhatTheGeneratorDoesNotOffer) {
    // A type the family's list lacks is refused with the list, which names "Import Makefile" now that
    // the make-rule parser is installed beside the generator.
    std::ostringstream out;
    EXPECT_EQ(host::RunProjectCommand(platform::testing::BinDir(),
                                      "new \"KALYX RISC ENGINE\" \"Taldrek Kalyx RISC engine Standard Toolchain\" "
                                      "\"Spreadsheet\" KX3A Z:\\tmp\\x",
                                      out),
              1);
    EXPECT_NE(out.str().find("\"Spreadsheet\" is not offered; offered: \"Application\""), std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("\"Import Makefile\"\n"), std::string::npos) << out.str();
    // Each kind takes its own number of words: new and edit six, session eight.
    for (const char* refused : {"new a b", "new F T P C D S G", "edit F T P C D S G", "session F T P C D",
                                "session F T P C D S", "make F T P C D", "make F T P C D S G"}) {
        out.str("");
        EXPECT_EQ(host::RunProjectCommand(platform::testing::BinDir(), refused, out), 2) << refused;
        EXPECT_EQ(out.str().rfind("usage: project new", 0), 0u) << refused << out.str();
    }
    // A family, toolchain or debugger target the fixture does not have is named, with what is on
    // offer.
    const std::string installed = "\"Taldrek Kalyx RISC engine Standard Toolchain\" \"Taldrek VortaS,Vorta/300 "
                                  "Standard Toolchain\" \"Corvane Tessel Standard Toolchain\"";
    const struct {
        const char* arguments;
        std::string said;
        int result;
    } unknown[] = {
        {"new \"NO FAMILY\" \"Taldrek Kalyx RISC engine Standard Toolchain\" T C Z:\\x",
         "project: the generator offers no project types for NO FAMILY; the families of the installed toolchains: "
         "\"KALYX RISC ENGINE\" \"VortaS,Vorta/300\" \"TESSEL\" \"Nimbra Family\"\n",
         1},
        {"new F \"No toolchain\" T C Z:\\x", "project: no toolchain named \"No toolchain\"; installed: " + installed, 1},
        // A closing quote ends its word even with no blank after it; the next word is kept.
        {"new F \"No toolchain\"T C Z:\\x", "project: no toolchain named \"No toolchain\"; installed: " + installed, 1},
        {"edit F \"No toolchain\" T C Z:\\x", "project: no toolchain named \"No toolchain\"; installed: " + installed, 1},
        {"session F \"No toolchain\" T C Z:\\x S Tarnex",
         "project: no toolchain named \"No toolchain\"; installed: " + installed, 1},
        {"session F \"Taldrek Kalyx RISC engine Standard Toolchain\" T C Z:\\x S Nobody",
         "project: no debugger target named \"Nobody\"; offered: \"Tarnex\" \"Tarnex Simulator\" \"Tarnex Dual\"\n", 1},
    };
    for (const auto& c : unknown) {
        out.str("");
        EXPECT_EQ(host::RunProjectCommand(platform::testing::BinDir(), c.arguments, out), c.result) << c.arguments;
        EXPECT_EQ(out.str().rfind(c.said, 0), 0u) << c.arguments << "\n" << out.str();
    }
}

// What cannot be made is said, and the command fails before the generator writes anything: a folder
// under a file, a CPU that the CPU page does not offer.
TEST(GeneratorHost, ProjectNewThatCannotBeMadeFails) {
    std::string root = platform::testing::MakeTempDir("hostproj");
    platform::testing::WriteFile(root + "/file", "not a folder\n");
    const std::string command = "new \"KALYX RISC ENGINE\" \"Taldrek Kalyx RISC engine Standard Toolchain\" Application ";
    struct Case {
        std::string arguments;
        const char* said;
    } cases[] = {
        {command + "KX3A " + platform::testing::LineWord(root + "/file/app"), "project: cannot make the folder "},
        // The CPUs the page offers are named, each series with its types.
        {command + "KX9Z " + platform::testing::LineWord(root + "/app/deeper"),
         "project: the CPU page offers no CPU named \"KX9Z\"; it offers: \"KX-2M: KX2MA Other\" \"KX-3: KX3A KX3F "
         "Other\" \"KX-4: KX4A Other\"\n"},
        // A folder name the file system cannot take.
        {command + "KX3A " + platform::testing::LineWord(root + "/" + std::string(300, 'n') + "/app"), "a name in the path is too long"},
    };
    for (const Case& c : cases) {
        platform::ScriptedUiDriver ui;
        std::ostringstream out;
        EXPECT_EQ(host::RunProjectCommand(platform::testing::BinDir(), c.arguments, out), 1) << out.str();
        EXPECT_NE(out.str().find(c.said), std::string::npos) << out.str();
        EXPECT_EQ(out.str().find("generate:"), std::string::npos) << out.str();
    }
    // The folders the command made for the project are gone again.
    EXPECT_FALSE(std::filesystem::exists(root + "/app"));
}

// Every file of a folder with what it holds.
std::map<std::string, std::string> FolderTexts(const std::string& unixFolder) {
    std::map<std::string, std::string> texts;
    for (const auto& entry : std::filesystem::directory_iterator(unixFolder))
        texts[entry.path().filename().string()] =
            entry.is_regular_file() ? platform::testing::ReadFile(entry.path().string()) : "<folder>";
    return texts;
}

// A project the IDE cannot keep (the disk takes no file as long as its project file) fails the command after the
// generator made it, naming the cause, and leaves no file of it: the folder the command made is gone, an empty
// folder stays empty, and a project it was to replace keeps every file as it was.
TEST(GeneratorHost, AProjectTheIdeCannotKeepFailsTheCommand) {
    const std::string root = platform::testing::MakeTempDir("hostproj");
    const std::string kalyx = "new \"KALYX RISC ENGINE\" \"Taldrek Kalyx RISC engine Standard Toolchain\" ";
    std::filesystem::create_directories(root + "/empty");
    // Finish at once, the summary's Readme chosen.
    auto finish = [](platform::ScriptedUiDriver& ui) {
        ui.OnDialog([](platform::DialogActor& wizard) { wizard.Click(1000); });
        ui.OnDialog(130, [](platform::DialogActor& summary) { summary.Check(1081, 1).Click(IDOK); });
    };
    {
        platform::ScriptedUiDriver ui;
        finish(ui);
        std::ostringstream made;
        ASSERT_EQ(host::RunProjectCommand(platform::testing::BinDir(),
                                          kalyx + "Application KX3A " + platform::testing::LineWord(root + "/replaced"), made),
                  0)
            << made.str();
    }
    const struct {
        const char* folder;
        const char* type; // the largest file the generator writes fits under the limit, the IDE's file does not
        rlim_t limit;
    } cases[] = {{"kept", "\"C/C++ Application\" KX3A ", 64},
                 {"empty", "Application KX3A ", 1500},
                 {"replaced", "Application KX3F ", 1500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const std::string folder = root + "/" + c.folder;
        const bool existed = std::filesystem::exists(folder);
        const auto before = existed ? FolderTexts(folder) : std::map<std::string, std::string>();
        platform::ScriptedUiDriver ui;
        if (std::string(c.type).rfind("Application", 0) == 0) finish(ui);
        for (int i = 0; i < 20; ++i)
            ui.AnswerBox(IDYES); // every file replaced
        std::ostringstream out;
        {
            platform::testing::FileSizeLimit full(c.limit);
            EXPECT_EQ(host::RunProjectCommand(platform::testing::BinDir(), kalyx + c.type + platform::testing::LineWord(folder),
                                              out),
                      1);
        }
        EXPECT_NE(out.str().find("generate: done\n"), std::string::npos) << out.str();
        const std::string said = "project: cannot write " + platform::ToWindowsPath(folder) +
                                 "\\Project.ini: the disk is full (File too large); nothing was made\n";
        EXPECT_EQ(out.str().size() - said.size(), out.str().rfind(said)) << out.str();
        EXPECT_EQ(std::filesystem::exists(folder), existed);
        if (existed) {
            EXPECT_EQ(FolderTexts(folder), before);
        }
    }
    const std::string folder = root + "/kept";
    platform::ScriptedUiDriver ui;
    std::ostringstream out;

    // A project the IDE could not keep is no project to add a session to.
    out.str("");
    EXPECT_EQ(host::RunProjectCommand(platform::testing::BinDir(),
                                      "session \"KALYX RISC ENGINE\" \"Taldrek Kalyx RISC engine Standard Toolchain\" "
                                      "Application KX3A " + platform::testing::LineWord(folder) + " NewSession Tarnex",
                                      out),
              1);
    EXPECT_NE(out.str().find("project: no project in " + folder + " (no Project.ini)"), std::string::npos)
        << out.str();

    out.str("");
    EXPECT_EQ(host::RunProjectCommand("/no/such/folder", "new F T P C " + platform::testing::LineWord(folder), out), 1);
    EXPECT_EQ(out.str().rfind("project: cannot load ", 0), 0u) << out.str();
}

// Without a dialog line for the CPU page the wizard makes the project for the command's CPU, not for
// the first of the page's lists.
TEST(GeneratorHost, ProjectNewChoosesTheCommandsCpu) {
    std::string root = platform::testing::MakeTempDir("hostproj");
    platform::testing::WriteFile(root + "/pick.zs", "project new \"KALYX RISC ENGINE\" \"Taldrek Kalyx RISC engine "
                                                    "Standard Toolchain\" Application KX3F " +
                                                        platform::testing::LineWord(root + "/pick") + "\ndialog finish\ndialog ok\n");
    int status = -1;
    std::string output =
        platform::testing::RunCommand(platform::testing::ShellWord(platform::testing::BinDir() + "/zorhost") +
                                          " --script " + platform::testing::ShellWord(root + "/pick.zs"),
                                      status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("\ncpu: KX-3 KX3F (generic)\n"), std::string::npos) << output;
    EXPECT_NE(platform::testing::ReadFile(root + "/pick/pick.pgs").find("CPU Type=KX3F\n"), std::string::npos);
}

} // namespace

namespace {

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

size_t CountApart(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// The fixture "Application" project copied into a fresh folder; its Windows path.
std::string CopyEditFixture(std::string& unixFolder) {
    unixFolder = platform::testing::MakeTempDir("edit") + "/blinky";
    std::filesystem::copy(platform::testing::TestDataDir() + "/edit/blinky", unixFolder);
    return platform::ToWindowsPath(unixFolder);
}

// The test program keeps every library it loads mapped (ZorhostClock.cpp), and the loader maps a link
// to a library it has mapped already as that library, under the name it was first mapped by: the
// generator would then look for its neighbours (comctl32.dll) and its IDE's version in the folder of
// another test, perhaps removed. A program folder below gets a copy of the generator of its own.
void LinkOrCopy(const std::filesystem::path& from, const std::string& to) {
    if (from.filename() == "Scaffex.dll")
        std::filesystem::copy_file(from, to);
    else
        std::filesystem::create_symlink(from, to);
}

// A program folder like the installed one whose IDE reports another version of the toolchain (as
// after an update of it): every entry is linked but the fixture, which is copied with the change.
std::string ProgramFolderWithVersion(const std::string& from, const std::string& to) {
    namespace fs = std::filesystem;
    const std::string bin = platform::testing::BinDir(), program = platform::testing::MakeTempDir("update");
    for (const auto& entry : fs::directory_iterator(bin))
        if (entry.path().filename() != "host")
            LinkOrCopy(entry.path(), program + "/" + entry.path().filename().string());
    fs::create_directories(program + "/host");
    platform::testing::WriteFile(program + "/host/Generator.ini",
                                 Replaced(platform::testing::ReadFile(bin + "/host/Generator.ini"),
                                          "Version=" + from + "\n", "Version=" + to + "\n"));
    return program;
}

const char kEditArguments[] =
    "edit \"KALYX RISC ENGINE\" \"Taldrek Kalyx RISC engine Standard Toolchain\" Application KX3A ";

std::string Golden(const std::string& name) {
    return platform::testing::ReadFile(platform::testing::TestDataDir() + "/edit/golden/" + name);
}

TEST(GeneratorHost, ProjectEditRewritesTheStackLineTheIoFileAndTheSetupFile) {
    platform::ScriptedUiDriver ui;
    ui.OnDialog([](platform::DialogActor& d) {
        d.Check(1107, 1);
        SendMessageA(d.Window(), PSM_SETCURSEL, 1, 0);
        d.Type(1109, "4294966272").Type(1136, "2048").Click(IDOK);
    });
    std::string summary;
    ui.OnDialog(157, [&](platform::DialogActor& d) {
        summary = d.Text(1137);
        d.Click(IDOK);
    });
    std::string unixFolder;
    std::string folder = CopyEditFixture(unixFolder);
    std::string before = platform::testing::ReadFile(unixFolder + "/stacksct.h");
    std::ostringstream out;
    EXPECT_EQ(host::RunProjectCommand(platform::testing::BinDir(), kEditArguments + folder, out), 0) << out.str();
    EXPECT_TRUE(ui.Boxes().empty());
    EXPECT_EQ(Replaced(out.str(), folder, "<folder>"), Golden("edit.txt")) << out.str();
    EXPECT_EQ(Replaced(summary, folder, "<folder>"), Golden("summary.txt"));
    std::string stack = platform::testing::ReadFile(unixFolder + "/stacksct.h");
    EXPECT_EQ(stack.size(), before.size());
    EXPECT_EQ(stack, Golden("stacksct.h"));
    EXPECT_EQ(platform::testing::ReadFile(unixFolder + "/blinky.pgs"), Golden("blinky.pgs"));
    // The IDE's project takes the linker's new start option in every configuration and keeps the rest.
    std::string project = platform::testing::ReadFile(unixFolder + "/Project.ini");
    EXPECT_EQ(CountApart(project, "Taldrek Knitter=-nologo [S|START|P,C,D(0400)|S(0FFFFF400)]\n"), 2u) << project;
    EXPECT_NE(project.find("Taldrek Kalyx C/C++ Compiler=[S|CPU|KX3A]\n"), std::string::npos) << project;
    EXPECT_NE(project.find("Setup File=$(PROJDIR)\\blinky.pgs\n"), std::string::npos) << project;
    EXPECT_NE(project.find("Name=Debug\nTarget=Tarnex\n"), std::string::npos) << project;
    std::string io = platform::testing::ReadFile(unixFolder + "/iodefine.h");
    ASSERT_GT(io.size(), 750u);
    // The date field changes with the day; the rest is fixed.
    std::string golden = Golden("iodefine.h");
    ASSERT_EQ(io.size(), golden.size());
    EXPECT_EQ(io.substr(0, 242), golden.substr(0, 242));
    EXPECT_EQ(io.substr(317), golden.substr(317));
    for (size_t field : {167u, 242u, 317u, 392u})
        EXPECT_NE(io[field], ' ') << field;
}

// The stack's new start goes into every configuration's linker options or into none: a configuration
// whose options lack the start item refuses the edit, named, and no file changes (in either order).
TEST(GeneratorHost, AStackEditEveryConfigurationCannotTakeChangesNothing) {
    const std::string item = " [S|START|P,C,D(0400)|S(0FFFFF800)]";
    const struct {
        const char* without; // the configurations whose linker options lack the item
        const char* named;
    } cases[] = {{"Release", "Release"}, {"Debug", "Debug"}, {"Debug Release", "Debug"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.without);
        platform::ScriptedUiDriver ui;
        ui.OnDialog([](platform::DialogActor& d) {
            SendMessageA(d.Window(), PSM_SETCURSEL, 1, 0);
            d.Type(1136, "2048").Click(IDOK);
        });
        ui.OnDialog(157, [](platform::DialogActor& d) { d.Click(IDOK); });
        std::string unixFolder;
        const std::string folder = CopyEditFixture(unixFolder);
        std::string project = platform::testing::ReadFile(unixFolder + "/Project.ini");
        for (const char* configuration : {"Debug", "Release"})
            if (std::string(c.without).find(configuration) != std::string::npos) {
                const size_t section = project.find(std::string("[Options ") + configuration + "]");
                project.erase(project.find(item, section), item.size());
            }
        platform::testing::WriteFile(unixFolder + "/Project.ini", project);
        const auto before = FolderTexts(unixFolder);
        std::ostringstream out;
        EXPECT_EQ(host::RunProjectCommand(platform::testing::BinDir(), kEditArguments + folder, out), 1);
        EXPECT_NE(out.str().find(std::string("edit: refused: the configuration \"") + c.named +
                                 "\" cannot take the change (Taldrek Knitter): The start address of stack section "
                                 "could not be modified.; nothing was changed\n"),
                  std::string::npos)
            << out.str();
        EXPECT_EQ(out.str().find("edit: done"), std::string::npos) << out.str();
        EXPECT_EQ(FolderTexts(unixFolder), before);
    }
}

// A target the project names but the IDE no longer has installed, picked for another configuration on
// the Target page, refuses the edit: the configuration neither loses its target nor keeps its options
// under none.
TEST(GeneratorHost, ATargetNoLongerInstalledRefusesTheEdit) {
    platform::ScriptedUiDriver ui;
    ui.OnDialog([](platform::DialogActor& d) {
        SendMessageA(d.Window(), PSM_SETCURSEL, 2, 0);
        d.Pick(1143, "Tarnex Gone");
        d.Click(IDOK);
    });
    ui.OnDialog(157, [](platform::DialogActor& d) { d.Click(IDOK); });
    std::string unixFolder;
    const std::string folder = CopyEditFixture(unixFolder);
    platform::testing::WriteFile(unixFolder + "/Project.ini",
                                 Replaced(platform::testing::ReadFile(unixFolder + "/Project.ini"), "Name=Release\n",
                                          "Name=Release\nTarget=Tarnex Gone\nTarget Options=[I|\"Speed\"|4]\n"));
    const auto before = FolderTexts(unixFolder);
    std::ostringstream out;
    EXPECT_EQ(host::RunProjectCommand(platform::testing::BinDir(), kEditArguments + folder, out), 1);
    EXPECT_NE(out.str().find("edit: refused: the target chosen for the configuration \"Debug\" is not installed; "
                             "nothing was changed\n"),
              std::string::npos)
        << out.str();
    EXPECT_EQ(FolderTexts(unixFolder), before);
}

// The sheet's last page gives sessions a target; the fixture's first session has one already. A
// configuration without a target takes the one chosen there, with that target's options.
TEST(GeneratorHost, ProjectEditOffersTheTargetPage) {
    {
        platform::ScriptedUiDriver ui;
        bool shown = false;
        ui.OnDialog([&](platform::DialogActor& d) {
            SendMessageA(d.Window(), PSM_SETCURSEL, 2, 0);
            CWnd* notice = d.Control(1000);
            // The configuration's target, shown with the notice that it has it.
            shown = notice && notice->IsWindowVisible() && d.Control(1143) && d.Control(1143)->IsWindowVisible();
            d.Click(IDCANCEL);
        });
        std::string unixFolder;
        std::string folder = CopyEditFixture(unixFolder);
        std::ostringstream out;
        host::RunProjectCommand(platform::testing::BinDir(), kEditArguments + platform::testing::LineWord(folder), out);
        EXPECT_TRUE(shown) << out.str();
        EXPECT_TRUE(ui.Errors().empty());
    }
    {
        platform::ScriptedUiDriver ui;
        ui.OnDialog([](platform::DialogActor& d) {
            SendMessageA(d.Window(), PSM_SETCURSEL, 2, 0);
            d.Pick(1143, "Tarnex");
            d.Click(IDOK);
        });
        ui.OnDialog(157, [](platform::DialogActor& d) { d.Click(IDOK); });
        std::string unixFolder;
        std::string folder = CopyEditFixture(unixFolder);
        const std::string options = "[I|\"Baud rate\"|9600]";
        std::string project = Replaced(platform::testing::ReadFile(unixFolder + "/Project.ini"), "Target=Tarnex\n", "");
        project = Replaced(project, "Name=Release\n", "Name=Release\nTarget=Tarnex\nTarget Options=" + options + "\n");
        platform::testing::WriteFile(unixFolder + "/Project.ini", project);
        std::ostringstream out;
        EXPECT_EQ(host::RunProjectCommand(platform::testing::BinDir(), kEditArguments + folder, out), 0) << out.str();
        EXPECT_NE(out.str().find("target Debug: Tarnex options " + options + "\n"), std::string::npos) << out.str();
        project = platform::testing::ReadFile(unixFolder + "/Project.ini");
        EXPECT_NE(project.find("Name=Debug\nTarget=Tarnex\nTarget Options=" + options + "\n"), std::string::npos)
            << project;
    }
}

TEST(GeneratorHost, ProjectEditThatCannotRunChangesNothing) {
    struct Case {
        const char* name;
        const char* arguments;
        const char* removed; // a fixture file taken away
        const char* message;
    };
    const Case cases[] = {
        {"missing setup file", kEditArguments, "blinky.pgs", "blinky.pgs\" is missing."},
        {"other CPU", "edit \"KALYX RISC ENGINE\" \"Taldrek Kalyx RISC engine Standard Toolchain\" Application KX4A ",
         nullptr, "The project environment is different."},
        {"other project type",
         "edit \"KALYX RISC ENGINE\" \"Taldrek Kalyx RISC engine Standard Toolchain\" \"C/C++ Application\" KX3A ",
         nullptr, "The project environment is different."},
    };
    for (const Case& c : cases) {
        platform::ScriptedUiDriver ui;
        std::string unixFolder;
        std::string folder = CopyEditFixture(unixFolder);
        if (c.removed) std::filesystem::remove(unixFolder + "/" + c.removed);
        std::ostringstream out;
        EXPECT_EQ(host::RunProjectCommand(platform::testing::BinDir(), c.arguments + folder, out), -1) << c.name;
        ASSERT_EQ(ui.Boxes().size(), 1u) << c.name;
        EXPECT_NE(ui.Boxes().back().text.find(c.message), std::string::npos) << c.name;
        EXPECT_TRUE(ui.Dialogs().empty()) << c.name;
        EXPECT_EQ(platform::testing::ReadFile(unixFolder + "/stacksct.h"),
                  platform::testing::ReadFile(platform::testing::TestDataDir() + "/edit/blinky/stacksct.h"));
        EXPECT_FALSE(std::filesystem::exists(unixFolder + "/iodefine.h")) << c.name;
    }
}

// A script leads the new-session wizard: the CPU page's type, the option page, Finish. The IDE's
// project gains the session and its configuration, which starts from the project's first one.
TEST(GeneratorHost, ProjectSessionRunsTheWizardFromAScript) {
    std::string unixFolder;
    CopyEditFixture(unixFolder);
    std::string script = "project session \"KALYX RISC ENGINE\" \"Taldrek Kalyx RISC engine Standard Toolchain\" "
                         "Application KX3A " + platform::testing::LineWord(unixFolder) + " SessionKX Tarnex\n"
                         "dialog pick 1060 KX-3\ndialog pick 1056 KX3F\ndialog next\ndialog finish\n";
    std::string scriptPath = platform::testing::MakeTempDir("session") + "/session.zs";
    platform::testing::WriteFile(scriptPath, script);
    int status = -1;
    std::string output =
        platform::testing::RunCommand(platform::testing::ShellWord(platform::testing::BinDir() + "/zorhost") +
                                          " --script " + platform::testing::ShellWord(scriptPath),
                                      status);
    ASSERT_EQ(status, 0) << output;
    for (const char* expected : {
             "[dialog] New Project-1/2-New Session - Select CPU",
             "[dialog] New Project-2/2-New Session - Target options",
             "RunSessionGenerator: 0\n",
             "GetSessions: 0 DefaultSession|SessionKX\n",
             "GetConfigurations: 0 Debug|Release|Tarnex_Debug\n",
             "GetDebuggerTargetOptions: 0 [I|\"Baud rate\"|115200] [X|\"Work RAM\"|0x00FFE000] [S|\"Port\"|\"USB 1\"] "
             "[C|\"Endian\"|\"Big\",\"Little\":0] [F|\"Interface\"|USB2] [S|\"CPU\"|KX3F]",
             "ResetSessionGenerator: 0",
         })
        EXPECT_NE(output.find(expected), std::string::npos) << expected << "\n" << output;
    std::string project = platform::testing::ReadFile(unixFolder + "/Project.ini");
    for (const char* expected : {
             "Session 1=DefaultSession\nSession 2=SessionKX\n",
             "[Configuration 3]\nName=Tarnex_Debug\nTarget=Tarnex\nTarget Options=[I|\"Baud rate\"|115200] ",
             "[S|\"CPU\"|KX3F]\n",
             "[Options Tarnex_Debug]\nTaldrek Kalyx C/C++ Compiler=[S|CPU|KX3A]\n",
             "[Configuration 2]\nName=Release\n\n",
         })
        EXPECT_NE(project.find(expected), std::string::npos) << expected << "\n" << project;
}

// An edit that changes nothing says why, and only OK on the sheet without a change is no failure:
// Cancel says so, a project file that cannot be read is not written over, and a generator that
// refuses without a message (its toolchain list lacks the IDE's toolchain version, as after an update
// of the toolchain) fails the command.
TEST(GeneratorHost, ProjectEditThatChangesNothingSaysWhy) {
    const struct {
        const char* name;
        int button; // the sheet's; 0: no sheet is expected
        int projectFile; // 0 as it is, 1 a folder in its place, 2 gone
        bool otherVersion;
        int result;
        const char* said;
    } cases[] = {
        {"OK", IDOK, 0, false, 0, "edit: nothing changed\n"},
        {"Cancel", IDCANCEL, 0, false, -1, "edit: cancelled\n"},
        {"unreadable project file", 0, 1, false, 1, "project: cannot read "},
        // The setup file alone: an edit would write a project file without configurations.
        {"no project file", 0, 2, false, 1, " (no Project.ini beside blinky.pgs): the IDE's project file is gone"},
        {"toolchain update", 0, 0, true, -1, "edit: the generator refused without a message"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ScriptedUiDriver ui;
        bool shown = false;
        if (c.button) ui.OnDialog([&](platform::DialogActor& d) {
            shown = true;
            d.Click(c.button);
        });
        std::string unixFolder;
        std::string folder = CopyEditFixture(unixFolder);
        if (c.projectFile) std::filesystem::remove(unixFolder + "/Project.ini");
        if (c.projectFile == 1) std::filesystem::create_directory(unixFolder + "/Project.ini");
        std::string program = platform::testing::BinDir();
        if (c.otherVersion) program = ProgramFolderWithVersion("7.1.0", "7.1.1");
        std::ostringstream out;
        EXPECT_EQ(host::RunProjectCommand(program, kEditArguments + folder, out), c.result) << out.str();
        EXPECT_NE(out.str().find(c.said), std::string::npos) << out.str();
        EXPECT_EQ(shown, c.button != 0);
        EXPECT_TRUE(ui.Boxes().empty());
        for (const char* name : {"Project.ini", "blinky.pgs", "stacksct.h"}) {
            if (c.projectFile && std::string(name) == "Project.ini") {
                EXPECT_EQ(std::filesystem::is_directory(unixFolder + "/Project.ini"), c.projectFile == 1);
                EXPECT_EQ(std::filesystem::exists(unixFolder + "/Project.ini"), c.projectFile == 1);
                continue;
            }
            EXPECT_EQ(platform::testing::ReadFile(unixFolder + "/" + name),
                      platform::testing::ReadFile(platform::testing::TestDataDir() + "/edit/blinky/" + name))
                << name;
        }
    }
}

// A session is refused, and the project left as it was, for a family the generator does not know, a
// CPU its CPU page does not offer (the page's offer is named), a name the project's sessions have,
// or a project file that is there but cannot be read.
TEST(GeneratorHost, ProjectSessionRefusals) {
    const std::string args = "session \"KALYX RISC ENGINE\" \"Taldrek Kalyx RISC engine Standard Toolchain\" "
                             "Application KX3A <folder> SessionKX Tarnex";
    const struct {
        std::string arguments;
        int result;
        const char* said;
        bool unreadable; // a folder stands where the project file is
    } cases[] = {
        // A family other than the one the project's setup file names is refused before the wizard.
        {Replaced(args, "KALYX RISC ENGINE", "NO FAMILY"), 1,
         "project: the project is built for the family \"KALYX RISC ENGINE\" (its setup file says so), not \"NO "
         "FAMILY\"",
         false},
        {Replaced(args, " KX3A ", " KX9Z "), 1, "project: the CPU page offers no CPU named \"KX9Z\"; it offers: ", false},
        {Replaced(args, "SessionKX", "DefaultSession"), 1,
         "project: the project already has a session named \"DefaultSession\"\n", false},
        {args, 1, "project: cannot read ", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        platform::ScriptedUiDriver ui;
        std::string unixFolder;
        std::string folder = CopyEditFixture(unixFolder);
        if (c.unreadable) {
            std::filesystem::remove(unixFolder + "/Project.ini");
            std::filesystem::create_directory(unixFolder + "/Project.ini");
        }
        const std::string before = c.unreadable ? "" : platform::testing::ReadFile(unixFolder + "/Project.ini");
        std::ostringstream out;
        EXPECT_EQ(host::RunProjectCommand(platform::testing::BinDir(), Replaced(c.arguments, "<folder>", folder), out),
                  c.result);
        EXPECT_NE(out.str().find(c.said), std::string::npos) << out.str();
        if (c.unreadable)
            EXPECT_TRUE(std::filesystem::is_directory(unixFolder + "/Project.ini"));
        else
            EXPECT_EQ(before, platform::testing::ReadFile(unixFolder + "/Project.ini"));
    }
}

} // namespace

namespace {

// The host installs the fixture's outside tools where ScaffexAddon reads them.
TEST(GeneratorHost, TheFixturesToolsAnswerThroughTheAddon) {
    platform::ResetRegistry();
    std::string error;
    auto generator = host::GeneratorHost::Load(platform::testing::BinDir(), error);
    ASSERT_NE(generator, nullptr) << error;
    HMODULE addon = LoadLibraryA(platform::ToWindowsPath(platform::testing::BinDir() + "/generator/ScaffexAddon.dll").c_str());
    ASSERT_NE(addon, nullptr) << platform::LastLoadError();
    using ListFn = int (*)(const char*, char**);
    using FreeFn = void (*)(void*);
    auto list = [addon](const char* entry) {
        char* text = nullptr;
        int result = reinterpret_cast<ListFn>(GetProcAddress(addon, entry))("Corvane Tessel Standard Toolchain", &text);
        std::string copy = result == 0 && text ? text : "<" + std::to_string(result) + ">";
        reinterpret_cast<FreeFn>(GetProcAddress(addon, "FreeSimpleType"))(text);
        return copy;
    };
    EXPECT_EQ(list("GetRTOS"), "Tessel Family OSKernel 1.0\tDefault C Linkege|oskstart.c\tDefault Assembly Linkege|osksect.a30");
    EXPECT_EQ(list("GetDebugger"), "Tessel Family TesselProbe 1.0\tZ:\\opt\\corvane\\probe");
    FreeLibrary(addon);
    platform::ResetRegistry();
}

} // namespace

namespace {

// An answer that does not fit is asked for again in a buffer of the size the generator reports;
// one that fits exactly is not.
TEST(GeneratorHost, AnAnswerTooLongForTheBufferIsAskedForAgain) {
    for (const int needed : {host::kFirstAnswerSize, host::kFirstAnswerSize + 1}) {
        SCOPED_TRACE(needed);
        std::vector<int> offered;
        auto ask = [&](char* buffer, int* size) {
            offered.push_back(*size);
            if (*size < needed) {
                *size = needed;
                return 1;
            }
            std::memset(buffer, 'x', static_cast<size_t>(needed - 1));
            buffer[needed - 1] = '\0';
            *size = needed;
            return 0;
        };
        int result = -1, size = 0;
        const std::vector<char> answer = host::AskGrowing(ask, result, size);
        EXPECT_EQ(0, result);
        EXPECT_EQ(needed, size);
        EXPECT_EQ(std::string(static_cast<size_t>(needed - 1), 'x'), answer.data());
        const std::vector<int> asked =
            needed == host::kFirstAnswerSize ? std::vector<int>{needed} : std::vector<int>{1024, needed};
        EXPECT_EQ(asked, offered);
    }
}

} // namespace

namespace {

// A program folder with the generator whose fixture is the installed one with `more` at its end.
std::string ProgramFolderWith(const std::string& more) {
    const std::string folder = platform::testing::MakeTempDir("tools");
    std::filesystem::create_directories(folder + "/host");
    LinkOrCopy(platform::testing::BinDir() + "/Scaffex.dll", folder + "/Scaffex.dll");
    platform::testing::WriteFile(folder + "/host/Generator.ini",
                                 platform::testing::ReadFile(platform::testing::BinDir() + "/host/Generator.ini") +
                                     more);
    return folder;
}

// A binary value of the outside tools is one byte for each pair of hexadecimal digits; a text value
// is kept as written.
TEST(GeneratorHost, ABinaryToolValueHasOneByteForEachPairOfDigits) {
    platform::ResetRegistry();
    const std::string folder = ProgramFolderWith("11=Probe|Bytes|binary|0102FF\n12=Probe|Name|sz|probe one\n");
    std::string error;
    ASSERT_NE(host::GeneratorHost::Load(folder, error), nullptr) << error;
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\PELLMOR SEMICONDUCTOR SYSTEMS\\Probe", 0,
                                           KEY_READ, &key));
    BYTE data[16] = {};
    DWORD type = 0, size = sizeof data;
    ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, "Bytes", nullptr, &type, data, &size));
    EXPECT_EQ(DWORD(REG_BINARY), type);
    EXPECT_EQ((std::vector<BYTE>{0x01, 0x02, 0xFF}), std::vector<BYTE>(data, data + size));
    size = sizeof data;
    ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, "Name", nullptr, &type, data, &size));
    EXPECT_EQ(DWORD(REG_SZ), type);
    EXPECT_STREQ("probe one", reinterpret_cast<const char*>(data));
    RegCloseKey(key);
    platform::ResetRegistry();
}

// A target that serves many CPUs has a long option text: it reaches the generator whole, also where a
// double-byte character would straddle the end of the first buffer the host reads it into.
TEST(GeneratorHost, ATargetOptionTextIsReadWholeWithItsLineBreaks) {
    const std::string start = "Target CPU (Wide) 1=Emulator=";
    std::string cpus = start + "KX0";
    for (int n = 1; n < 400; ++n)
        cpus += "|KX" + std::to_string(n);
    const struct {
        UINT codePage;
        std::string options;
        std::string read; // empty: as written
    } cases[] = {
        {CP_UTF8, cpus, ""},
        {932, start + std::string(host::kFirstAnswerSize - 2 - start.size(), 'K') + "\x82\x9A|KX1", ""},
        // The fixture writes each line break as "\n", the last one at the value's very end too.
        {CP_UTF8, start + "KX1\\nKX2\\n", start + "KX1\nKX2\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePage);
        ASSERT_TRUE(platform::SetCodePage(c.codePage));
        const std::string folder = ProgramFolderWith("[Target 5]\nName=Wide\nKind=0\nOptions=" + c.options + "\n");
        std::string error;
        auto generator = host::GeneratorHost::Load(folder, error);
        platform::SetCodePage(CP_UTF8);
        ASSERT_NE(generator, nullptr) << error;
        ASSERT_NE(generator->Targets()[4], nullptr);
        EXPECT_STREQ("Wide", generator->Targets()[4]->name);
        EXPECT_EQ(c.read.empty() ? c.options : c.read, generator->Targets()[4]->options);
    }
}

} // namespace

namespace {

// A copy of the program folder under root (the generator's data copied, the rest linked) whose
// generator file `relative` holds what `change` makes of it.
std::string ProgramCopy(const std::string& root, const std::string& relative,
                        const std::function<std::string(const std::string&)>& change) {
    namespace fs = std::filesystem;
    const std::string bin = platform::testing::BinDir(), program = root + "/program";
    fs::create_directories(program);
    for (const auto& entry : fs::directory_iterator(bin))
        if (entry.path().filename() != "generator")
            LinkOrCopy(entry.path(), program + "/" + entry.path().filename().string());
    fs::copy(bin + "/generator", program + "/generator", fs::copy_options::recursive);
    const std::string file = program + "/generator/" + relative;
    platform::testing::WriteFile(file, change(platform::testing::ReadFile(file)));
    return program;
}

// A build phase whose default options come back empty gets no line in the IDE's project file: an
// edit of the project would otherwise ask the generator to re-default options it never gave. Here
// the Tessel toolchain's profile lets its converter build an application without options for it.
TEST(GeneratorHost, APhaseWithoutDefaultOptionsHasNoLineInTheProject) {
    namespace fs = std::filesystem;
    // The Tessel group refuses a '-' in a project's folder, which the test's own folders hold.
    const std::string root = platform::testing::MakePlainTempDir("phase");
    const std::string program = ProgramCopy(root, "Corvane/Tessel/Profile/Tessel.ini", [](const std::string& text) {
        std::istringstream lines(text);
        std::string changed;
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("Deb Converter=", 0) == 0 || line.rfind("Rel Converter=", 0) == 0) continue;
            if (line.rfind("4=Corvane Tessel Converter|0", 0) == 0) line.replace(line.find("|0"), 2, "|1");
            changed += line + "\n";
        }
        return changed;
    });

    platform::ScriptedUiDriver ui;
    ui.OnDialog([](platform::DialogActor& wizard) {
        // The wizard's page of the toolchain has a Finish button of its own.
        for (HWND child = GetWindow(wizard.Window(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            char text[16] = {};
            GetWindowTextA(child, text, sizeof text);
            if (IsWindowVisible(child) && std::string(text) == "Finish") {
                wizard.Click(GetDlgCtrlID(child));
                return;
            }
        }
    });
    ui.OnDialog(130, [](platform::DialogActor& summary) { summary.Click(IDOK); });
    std::ostringstream out;
    EXPECT_EQ(0, host::RunProjectCommand(
                     program, "new TESSEL \"Corvane Tessel Standard Toolchain\" Application TS1A " + platform::testing::LineWord(root + "/conv"), out))
        << out.str();
    EXPECT_NE(out.str().find(" 4.Corvane Tessel Converter "), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("\noptions Corvane Tessel Converter Debug: 0 \n"), std::string::npos) << out.str();
    const std::string project = platform::testing::ReadFile(root + "/conv/Project.ini");
    EXPECT_NE(project.find("\nCorvane Tessel Linker="), std::string::npos) << project;
    EXPECT_EQ(project.find("Converter"), std::string::npos) << project;
    fs::remove_all(root);
}

} // namespace

namespace {

namespace fs = std::filesystem;

// Every file of a project folder with its text, the folder's own path replaced.
std::map<std::string, std::string> ProjectTexts(const std::string& folder) {
    std::map<std::string, std::string> texts;
    const std::string windows = platform::ToWindowsPath(folder);
    for (const auto& entry : fs::directory_iterator(folder))
        texts[entry.path().filename().string()] = Replaced(
            Replaced(platform::testing::ReadFile(entry.path().string()), windows, "<folder>"), folder, "<folder>");
    return texts;
}

// A fresh folder without a '-' in its path, which the Tessel group refuses; removed at the end.
struct PlainRoot {
    std::string path = platform::testing::MakePlainTempDir("same");
    ~PlainRoot() {
        if (!path.empty()) fs::remove_all(path);
    }
};

// Picks a CPU type on the wizard's CPU page as a person does: the series that lists it, then the type
// (where the page lets a type be chosen). False when no series lists it.
bool PickCpu(platform::DialogActor& page, const std::string& cpu) {
    HWND series = page.Find(1060);
    const int shown = series ? static_cast<int>(SendMessageA(series, LB_GETCURSEL, 0, 0)) : -1;
    // The series shown first: one that lists the CPU is kept as the page chose it.
    for (int n = -1; series && n < host::ListRowCount(series); ++n) {
        const int i = n < 0 ? shown : n;
        if (i < 0) continue;
        if (n >= 0) page.PickIndex(1060, i);
        HWND types = page.Find(1056);
        for (int t = 0; types && t < host::ListRowCount(types); ++t) {
            if (host::ListRowText(types, t) != cpu) continue;
            if (IsWindowEnabled(types)) page.Pick(1056, cpu);
            return true;
        }
    }
    return false;
}

// What a wizard run is given before its pages are walked: a makefile, chosen on the makefile page
// (the first page of an import), and the CPU then chosen on the CPU page that follows it.
struct FirstSteps {
    std::string makefile; // Windows path; empty: none
    std::string cpu;
    bool* cpuPicked = nullptr;
};

// Makes a project through the wizard: Finish at once, or Next through every page first (until a page
// keeps the wizard), then Finish; the debugger-only wizard first gets its first target checked. The
// summary's Readme is left out unless asked for.
int MakeProject(const std::function<int(std::ostream&)>& run, bool throughEveryPage, std::string& output,
                bool readme = false, const FirstSteps& first = {}) {
    platform::ScriptedUiDriver ui;
    if (!first.makefile.empty()) ui.AnswerFile(first.makefile);
    ui.OnDialog([throughEveryPage, first](platform::DialogActor& wizard) {
        if (!first.makefile.empty()) {
            wizard.Click(1064);
            wizard.Click(ID_WIZNEXT);
            const bool picked = PickCpu(wizard, first.cpu);
            if (first.cpuPicked) *first.cpuPicked = picked;
        }
        auto title = [&wizard] {
            char text[160] = {};
            GetWindowTextA(wizard.Window(), text, sizeof text);
            return std::string(text);
        };
        const bool debuggerOnly = wizard.Find(1999) != nullptr;
        if (debuggerOnly && !wizard.Enabled(1999)) platform::ClickCheckBox(wizard, 1113, 0);
        for (int page = 0; throughEveryPage && page < 20 && wizard.Enabled(ID_WIZNEXT) && wizard.Visible(ID_WIZNEXT);
             ++page) {
            std::string before = title();
            wizard.Click(ID_WIZNEXT);
            if (title() == before) break;
        }
        wizard.Click(debuggerOnly ? 1999 : 1000);
    });
    ui.OnDialog(130, [readme](platform::DialogActor& summary) {
        summary.Check(1081, readme ? 1 : 0);
        summary.Click(IDOK);
    });
    std::ostringstream out;
    int result = run(out);
    output = out.str();
    // A refusal is said again each time the road presses on: once is what counts.
    std::string last;
    for (const platform::BoxRecord& box : ui.Boxes())
        if (box.text != std::exchange(last, box.text)) output += "[box] " + box.text + "\n";
    return result;
}

// What a project command said and left behind, the folder it was given replaced.
struct Outcome {
    int status = 0;
    std::string said;
    std::map<std::string, std::string> files;
    bool operator==(const Outcome&) const = default;
};

// The same through a generator the caller keeps loaded (as the IDE keeps it between projects).
Outcome MakeProjectIn(const std::string& command, const PlainRoot& root, bool throughEveryPage,
                      const std::string& program = platform::testing::BinDir(), bool readme = false,
                      host::GeneratorHost* loaded = nullptr, const FirstSteps& first = {}) {
    Outcome outcome;
    auto run = [&](std::ostream& out) {
        if (!loaded) return host::RunProjectCommand(program, command + platform::testing::LineWord(root.path + "/same"), out);
        std::vector<std::string> words;
        std::istringstream text(command.substr(4));
        for (std::string word; text >> std::quoted(word);)
            words.push_back(word);
        const std::string folder = root.path + "/same";
        return loaded->NewProject({words.at(0), words.at(1), words.at(2), words.at(3), folder, folder}, out);
    };
    outcome.status = MakeProject(run, throughEveryPage, outcome.said, readme, first);
    outcome.said = Replaced(Replaced(outcome.said, platform::ToWindowsPath(root.path), "<root>"), root.path, "<root>");
    if (fs::exists(root.path + "/same")) outcome.files = ProjectTexts(root.path + "/same");
    // The summary's last line holds the clock.
    auto summary = outcome.files.find("Readme.txt");
    if (summary != outcome.files.end()) summary->second = summary->second.substr(0, summary->second.find("DATE & TIME"));
    return outcome;
}

void PrintTo(const Outcome& outcome, std::ostream* out) {
    *out << "status " << outcome.status << "\n" << outcome.said;
    for (const auto& [name, text] : outcome.files)
        *out << "---- " << name << "\n" << text;
}

// One offer of the new-project dialog: a toolchain of a family, a project type, a CPU its page lists.
struct Offer {
    std::string family, toolchain, type, cpu;
};

// Every toolchain x CPU x project type that `project names` lists; where the CPU page lets no type be
// chosen (a library, a demonstration, an empty application) each CPU still picks its series. The
// debugger-only wizard has no CPU page, so one CPU stands for all.
std::vector<Offer> InstalledOffers() {
    std::ostringstream names;
    EXPECT_EQ(host::RunProjectCommand(platform::testing::BinDir(), "names", names), 0) << names.str();
    auto quoted = [](const std::string& line) {
        std::vector<std::string> words;
        for (size_t at = line.find('"'); at != std::string::npos; at = line.find('"', at + 1)) {
            const size_t close = line.find('"', at + 1);
            words.push_back(line.substr(at + 1, close - at - 1));
            at = close;
        }
        return words;
    };
    std::vector<Offer> offers;
    std::istringstream lines(names.str());
    std::string toolchain, family;
    std::vector<std::string> types;
    std::vector<std::vector<std::string>> series; // each series' CPU types
    auto flush = [&] {
        std::vector<std::string> every, firsts;
        for (const auto& cpus : series) {
            for (const std::string& cpu : cpus)
                if (std::find(every.begin(), every.end(), cpu) == every.end()) every.push_back(cpu);
            if (!cpus.empty()) firsts.push_back(cpus.front());
        }
        for (const std::string& type : types) {
            const bool debuggerOnly = type.rfind("Debugger only", 0) == 0;
            const std::vector<std::string>& cpus =
                debuggerOnly ? std::vector<std::string>(firsts.begin(), firsts.begin() + 1) : every;
            for (const std::string& cpu : cpus)
                offers.push_back({family, toolchain, type, cpu});
        }
        series.clear();
    };
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("toolchain \"", 0) == 0) {
            flush();
            const std::vector<std::string> words = quoted(line);
            toolchain = words.at(0);
            family = words.at(1);
        } else if (line.rfind("  project types:", 0) == 0) {
            types = quoted(line);
        } else if (line.rfind("    ", 0) == 0 && line.find(':') != std::string::npos) {
            std::istringstream cpus(line.substr(line.find(':') + 1));
            series.emplace_back(std::istream_iterator<std::string>(cpus), std::istream_iterator<std::string>());
        }
    }
    flush();
    return offers;
}

// The files the summary says a project is made of (the Readme's "GENERATION FILES" lines), by name.
std::vector<std::string> SummaryFiles(const std::string& readme) {
    std::vector<std::string> files;
    std::istringstream lines(readme);
    bool inList = false;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("GENERATION FILES :", 0) == 0) {
            inList = true;
        } else if (inList && line.rfind("        ", 0) != 0) {
            if (line.rfind("    ", 0) != 0) break;
            files.push_back(line.substr(line.find_last_of('\\') + 1));
        }
    }
    return files;
}

std::string LowerExtension(const std::string& name) {
    std::string extension = name.substr(name.rfind('.') + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
    return extension;
}

// The line a project command said that begins with `head` (without it); empty when none.
std::string SaidLine(const std::string& said, const std::string& head) {
    std::istringstream lines(said);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(head, 0) == 0) return line.substr(head.size());
    return {};
}

// The names of the files `files:` gave the IDE: each entry is a path and "|1" (or "|0").
std::set<std::string> ToldFiles(const std::string& said) {
    std::set<std::string> names;
    std::string line = SaidLine(said, "files:");
    for (size_t at = 0; at < line.size();) {
        size_t bar = line.find('|', at);
        if (bar == std::string::npos) break;
        std::string path = line.substr(at, bar - at);
        path.erase(0, path.find_first_not_of(' '));
        names.insert(path.substr(path.find_last_of("\\/") + 1));
        at = bar + 2;
    }
    return names;
}

// A made project's files hold its type's sources: every source of the folder is one the IDE was
// told of; an assembly application's main is assembly, a C type's main is C, and a C source
// start-up application starts in C.
void ExpectSourcesOfItsKind(const Offer& offer, const Outcome& made) {
    static const std::set<std::string> sources = {"c", "cpp", "a30", "s31", "src", "asm", "mar", "ms", "a74"};
    static const std::set<std::string> assembly = {"a30", "s31", "src", "asm", "mar", "ms", "a74"};
    const std::set<std::string> told = ToldFiles(made.said);
    std::set<std::string> cFiles, mains;
    for (const auto& [name, text] : made.files) {
        const std::string extension = LowerExtension(name);
        if (!sources.count(extension)) continue;
        EXPECT_TRUE(told.count(name)) << name << " is not in the files the IDE is told of:\n" << made.said;
        if (extension == "c") cFiles.insert(name);
        if (name.rfind("same.", 0) == 0) mains.insert(extension);
    }
    if (offer.type == "Assembly Application") {
        for (const std::string& extension : mains)
            EXPECT_TRUE(assembly.count(extension)) << "an assembly application's main in " << extension;
    }
    if (offer.type == "Application" || offer.type == "Demonstration" || offer.type == "C source startup Application" ||
        offer.type == "Application (Enhance Version)") {
        for (const std::string& extension : mains)
            EXPECT_TRUE(extension == "c" || extension == "cpp") << "a C type's main in " << extension;
    }
    if (offer.type == "C source startup Application") {
        EXPECT_GT(cFiles.size(), mains.count("c")) << "no start-up in C";
    }
}

// A value of an installed profile's text ("" when absent). A section begins a line; its name in a
// value ("Library=Tessel|[Phases Library]") is no section.
std::string InstalledValue(const std::string& text, const std::string& section, const std::string& key) {
    const size_t at = text.find("\n[" + section + "]");
    if (at == std::string::npos) return {};
    const size_t end = text.find("\n[", at + 1);
    const size_t line = text.find("\n" + key + "=", at);
    if (line == std::string::npos || line > end) return {};
    const size_t from = line + key.size() + 2;
    std::string value = text.substr(from, text.find('\n', from) - from);
    if (!value.empty() && value.back() == '\r') value.pop_back();
    return value;
}

// The build phases the offer's project is to start with, in order, "(off)" after one not switched on:
// the Kalyx and Vorta families take the fixed list of their toolchain (every installed version is past
// the version that changed it), a family of the Tessel group the list its toolchain profile keeps for
// the project type.
std::string ExpectedPhases(const Offer& offer) {
    std::vector<std::string> phases;
    if (offer.family == "KALYX RISC ENGINE" || offer.family == "VortaS,Vorta/300") {
        const std::string maker = offer.toolchain.substr(0, offer.toolchain.find(' '));
        const std::string line = maker + (offer.family == "KALYX RISC ENGINE" ? " Kalyx" : " VortaS,Vorta/300");
        phases = {line + " C/C++ Library Generator", line + " C/C++ Compiler", line + " Assembler", maker + " Knitter"};
    } else {
        const std::string folder = platform::testing::BinDir() + "/generator/";
        const std::string table = platform::testing::ReadFile(folder + "PG.ini");
        std::string profile;
        for (int n = 1; n < 20 && profile.empty(); ++n)
            if (InstalledValue(table, "Toolchain", "Toolchain Name " + std::to_string(n)) == offer.toolchain)
                profile = InstalledValue(table, "Toolchain", "Profile Folder " + std::to_string(n)) + "/" +
                          InstalledValue(table, "Toolchain", "Profile Name " + std::to_string(n));
        std::replace(profile.begin(), profile.end(), '\\', '/');
        const std::string text = platform::testing::ReadFile(folder + profile);
        std::string section = InstalledValue(text, "Build Phase Order", offer.type);
        section = section.substr(section.find('|') + 1);
        section = section.substr(1, section.size() - 2);
        for (int n = 1;; ++n) {
            const std::string entry = InstalledValue(text, section, std::to_string(n));
            if (entry.empty()) break;
            phases.push_back(entry.substr(0, entry.find('|')) + (entry.substr(entry.find('|') + 1) == "1" ? "" : "(off)"));
        }
    }
    std::string said;
    for (size_t i = 0; i < phases.size(); ++i)
        said += " " + std::to_string(i + 1) + "." + phases[i];
    return said;
}

// The build phases the IDE is told of: each the generator names is one the IDE has, and the project
// builds with its toolchain's compiler or assembler (a C/C++ application, made without the wizard, too),
// the phases its type builds with first, in their order; a debugger-only project builds nothing.
void ExpectPhasesSwitchedOn(const Offer& offer, const Outcome& made) {
    EXPECT_EQ(made.said.find("phases: refused"), std::string::npos) << made.said;
    EXPECT_EQ(made.said.find("phases: none switched on"), std::string::npos) << made.said;
    if (offer.type.rfind("Debugger only", 0) == 0) return;
    const std::string expected = ExpectedPhases(offer);
    EXPECT_GT(expected.size(), 0u) << "no phases installed for " << offer.type;
    EXPECT_EQ(SaidLine(made.said, "phases:").rfind(expected + " ", 0), 0u)
        << "expected:" << expected << "\n" << made.said;
    // Each entry is "<order>.<name>", with "(off)" after the last word of a phase not switched on.
    std::istringstream words(SaidLine(made.said, "phases:"));
    bool translator = false;
    for (std::string word; words >> word;)
        translator = translator || word == "Compiler" || word == "Assembler";
    EXPECT_TRUE(translator) << "no compiler or assembler switched on:\n" << made.said;
}

// The CPU `cpu:` reports for a project of the offer: its series' "Other", or the chosen CPU's own
// definition (named after the CPU, whose name may carry a '-' the CPU page's entry has not).
void ExpectTheChosenCpu(const Offer& offer, const Outcome& made) {
    const std::string cpu = SaidLine(made.said, "cpu:");
    auto plain = [](std::string text) {
        text.erase(std::remove(text.begin(), text.end(), '-'), text.end());
        return text;
    };
    if (offer.cpu == "Other") {
        EXPECT_EQ(cpu.substr(cpu.rfind(' ') + 1), "Other") << made.said;
        return;
    }
    const std::string name = plain(cpu.substr(cpu.find(' ', 1) + 1));
    EXPECT_EQ(name.rfind(plain(offer.cpu), 0), 0u) << "cpu:" << cpu;
    EXPECT_EQ(cpu.find("(other)"), std::string::npos) << "cpu:" << cpu;
}

// A value of the setup file's text.
std::string SetupValue(const std::string& setup, const std::string& key) {
    const size_t at = setup.find("\n" + key + "=");
    if (at == std::string::npos) return {};
    const size_t from = at + key.size() + 2;
    return setup.substr(from, setup.find('\n', from) - from);
}

// Edits the project in `folder` once through the loaded generator. The sheet's script gets the
// sheet; the summary is confirmed.
Outcome EditProjectIn(host::GeneratorHost& generator, const Offer& offer, const std::string& folder,
                      const std::function<void(platform::DialogActor&)>& onSheet, std::string* summary = nullptr,
                      const std::function<void(platform::ScriptedUiDriver&)>& onSummary = {}) {
    platform::ScriptedUiDriver ui;
    ui.OnDialog([&](platform::DialogActor& sheet) { onSheet(sheet); });
    ui.OnDialog(157, [summary, &onSummary, &ui](platform::DialogActor& shown) {
        if (summary) *summary = shown.Text(1137);
        if (onSummary) onSummary(ui);
        shown.Click(IDOK);
    });
    std::ostringstream out;
    Outcome outcome;
    outcome.status = generator.EditProject({offer.family, offer.toolchain, offer.type, offer.cpu, folder, folder}, out);
    outcome.said = out.str();
    for (const platform::BoxRecord& box : ui.Boxes())
        outcome.said += "[box] " + box.text + "\n";
    outcome.files = ProjectTexts(folder);
    return outcome;
}

// The IDE's project file after an edit of the stack: each line as it was but for the start address of
// the stack section in a linker's start option.
void ExpectOnlyTheStackStartChanged(const std::string& before, const std::string& after, const std::string& section) {
    auto startless = [&section](const std::string& text) {
        std::string out = text;
        const std::string open = "|" + section + "(";
        for (size_t at = out.find(open); !section.empty() && at != std::string::npos; at = out.find(open, at + 1)) {
            const size_t close = out.find(')', at);
            if (close == std::string::npos) break;
            out.replace(at + open.size(), close - at - open.size(), "#");
        }
        return out;
    };
    EXPECT_EQ(startless(before), startless(after)) << "the project file changed beyond the stack's start:\n" << after;
}

// One edit of a made project: the stack size changed on the stack page where the sheet has it, else
// the I/O file ticked; OK. What changes is what the edit names: the setup file's stack lines, the
// stack file or the I/O file the summary names, and the IDE's project file. A project the edit
// cannot change is refused for its true cause and left as it was. Answers whether the stack page
// was there.
bool ExpectAnEditChangesOnlyWhatItNames(host::GeneratorHost& generator, const Offer& offer,
                                        const std::string& folder) {
    const std::map<std::string, std::string> before = ProjectTexts(folder);
    bool stackPage = false, ioPage = false;
    std::string summary;
    const Outcome edited = EditProjectIn(
        generator, offer, folder,
        [&](platform::DialogActor& sheet) {
            ioPage = sheet.Visible(1107);
            if (ioPage) SendMessageA(sheet.Window(), PSM_SETCURSEL, 1, 0);
            stackPage = sheet.Visible(1136);
            if (stackPage) {
                const std::string size = sheet.Text(1136);
                sheet.Type(1136, size == "H'100" ? "H'80" : "H'100");
            } else if (ioPage) {
                SendMessageA(sheet.Window(), PSM_SETCURSEL, 0, 0);
                sheet.Check(1107, 1);
            }
            sheet.Click(stackPage || ioPage ? IDOK : IDCANCEL);
        },
        &summary);
    if (!stackPage && !ioPage) {
        EXPECT_NE(edited.said.find("No items can be edited."), std::string::npos) << edited.said;
        EXPECT_EQ(edited.files, before);
        return false;
    }
    EXPECT_EQ(edited.status, 0) << edited.said;
    EXPECT_NE(edited.said.find("edit: done\n"), std::string::npos) << edited.said;
    for (const auto& [name, text] : before) {
        const auto now = edited.files.find(name);
        if (now == edited.files.end()) {
            ADD_FAILURE() << name << " is gone";
            continue;
        }
        if (now->second == text) continue;
        if (name == "Project.ini") {
            ExpectOnlyTheStackStartChanged(text, now->second, SetupValue(before.at("same.pgs"), "Stack Section Name"));
            continue;
        }
        if (LowerExtension(name) == "pgs") {
            std::istringstream before(text), after(now->second);
            for (std::string a, b; std::getline(before, a) && std::getline(after, b);) {
                if (a != b) {
                    EXPECT_TRUE(a.rfind("Stack Size=", 0) == 0 || a.rfind("Description=", 0) == 0)
                        << a << " became " << b;
                }
            }
            continue;
        }
        EXPECT_NE(summary.find(name), std::string::npos) << name << " changed, but the edit names only:\n" << summary;
    }
    EXPECT_EQ(edited.files.size(), before.size());
    return stackPage;
}

// Each way the stack file or the setup file's stack can keep the stack from being edited is said,
// whether the sheet still opens for the I/O file or the edit is refused; nothing is changed.
void ExpectEachDamagedStackIsSaid(host::GeneratorHost& generator, const Offer& offer, const std::string& folder) {
    const std::string setupPath = folder + "/same.pgs";
    const std::string setup = platform::testing::ReadFile(setupPath);
    const std::string stack = folder + "/" + SetupValue(setup, "Source File Name");
    const std::string stackText = platform::testing::ReadFile(stack);
    const auto before = ProjectTexts(folder);
    const struct {
        const char* how;
        std::function<void()> spoil;
        const char* said;
    } damages[] = {
        {"read-only", [&] { fs::permissions(stack, fs::perms::owner_write, fs::perm_options::remove); },
         "cannot be written (read-only): the stack cannot be edited."},
        {"missing", [&] { fs::remove(stack); }, "is missing: the stack cannot be edited."},
        {"edited by hand", [&] { platform::testing::WriteFile(stack, "mine\n"); },
         "no longer holds the stack line the generator wrote: the stack cannot be edited."},
        {"outside the folder",
         [&] {
             platform::testing::WriteFile(folder + "/../" + SetupValue(setup, "Source File Name"), stackText);
             platform::testing::WriteFile(setupPath, Replaced(setup, "\nSource File Name=", "\nSource File Name=..\\"));
         },
         "lies outside the project folder: the stack cannot be edited."},
        {"no number", [&] { platform::testing::WriteFile(setupPath, Replaced(setup, "\nStack Size=", "\nStack Size=H'20Z")); },
         "is not a number (H' and up to eight hexadecimal digits): the stack cannot be edited."},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.how);
        damage.spoil();
        const auto spoilt = ProjectTexts(folder);
        const Outcome edited =
            EditProjectIn(generator, offer, folder, [](platform::DialogActor& sheet) { sheet.Click(IDCANCEL); });
        EXPECT_NE(edited.said.find(damage.said), std::string::npos) << edited.said;
        EXPECT_EQ(edited.files, spoilt);
        if (fs::is_directory(stack)) fs::remove(stack);
        if (fs::exists(stack)) fs::permissions(stack, fs::perms::owner_write, fs::perm_options::add);
        platform::testing::WriteFile(stack, stackText);
        platform::testing::WriteFile(setupPath, setup);
    }
    EXPECT_EQ(ProjectTexts(folder), before);
}

// Each file the edit writes (the setup file, the stack file, the I/O file, the IDE's project file),
// spoilt while the summary is open (read-only, gone, a folder in its place), fails the edit, which
// leaves every file as it was; then No to replacing the I/O file keeps it and the stack change alone is
// made. Each edit changes the stack size and ticks the I/O file where the sheet offers them.
void ExpectEachFileTheEditWritesFailsItWhole(host::GeneratorHost& generator, const Offer& offer,
                                            const std::string& folder) {
    const std::map<std::string, std::string> before = ProjectTexts(folder);
    const std::string setup = before.at("same.pgs");
    std::string ioName;
    bool stackPage = false;
    auto onSheet = [&](platform::DialogActor& sheet) {
        if (sheet.Visible(1107)) {
            sheet.Check(1107, 1);
            const std::string shown = sheet.Text(1108);
            const std::string path = shown.substr(0, shown.find('\r'));
            ioName = path.substr(path.find_last_of('\\') + 1);
            SendMessageA(sheet.Window(), PSM_SETCURSEL, 1, 0);
        }
        stackPage = sheet.Visible(1136);
        if (stackPage) sheet.Type(1136, sheet.Text(1136) == "H'100" ? "H'80" : "H'100");
        sheet.Click(IDOK);
    };
    // A first run learns what the sheet offers, and is cancelled in its summary.
    {
        platform::ScriptedUiDriver ui;
        ui.OnDialog([&](platform::DialogActor& sheet) {
            onSheet(sheet);
            if (sheet.IsOpen()) sheet.Click(IDCANCEL);
        });
        ui.OnDialog(157, [](platform::DialogActor& shown) { shown.Click(IDCANCEL); });
        std::ostringstream out;
        generator.EditProject({offer.family, offer.toolchain, offer.type, offer.cpu, folder, folder}, out);
        EXPECT_EQ(ProjectTexts(folder), before) << out.str();
    }
    std::vector<std::string> files = {"Project.ini", "same.pgs"};
    if (stackPage) files.push_back(SetupValue(setup, "Source File Name"));
    const bool ioThere = !ioName.empty() && before.count(ioName);
    if (!ioName.empty()) files.push_back(ioName);
    for (const std::string& name : files) {
        for (const std::string how : {"read-only", "gone", "a folder"}) {
            // An I/O file that is not there is made: that is no failure.
            if (name == ioName && how == "gone") continue;
            SCOPED_TRACE(name + " " + how);
            const std::string path = folder + "/" + name;
            const std::string held = platform::testing::ReadFile(path);
            const Outcome edited = EditProjectIn(generator, offer, folder, onSheet, nullptr,
                                                 [&](platform::ScriptedUiDriver& ui) {
                                                     if (how == "read-only")
                                                         fs::permissions(path, fs::perms::owner_write,
                                                                         fs::perm_options::remove);
                                                     else
                                                         fs::remove(path);
                                                     if (how == "a folder") fs::create_directory(path);
                                                     // Yes to replacing the I/O file, where it is asked.
                                                     if (fs::is_regular_file(folder + "/" + ioName)) ui.AnswerBox(IDYES);
                                                 });
            EXPECT_NE(edited.status, 0) << edited.said;
            EXPECT_NE(edited.said.find("nothing "), std::string::npos) << edited.said;
            EXPECT_EQ(edited.said.find("edit: done"), std::string::npos) << edited.said;
            fs::remove_all(path);
            platform::testing::WriteFile(path, held);
            EXPECT_EQ(ProjectTexts(folder), before);
        }
    }
    if (!ioThere) return;
    // No to replacing the I/O file: it stays, and only the stack changes.
    const Outcome kept = EditProjectIn(generator, offer, folder, onSheet, nullptr,
                                       [](platform::ScriptedUiDriver& ui) { ui.AnswerBox(IDNO); });
    EXPECT_EQ(kept.status, 0) << kept.said;
    for (const auto& [name, text] : before) {
        if (!kept.files.count(name)) {
            ADD_FAILURE() << name << " is gone";
            continue;
        }
        const std::string& now = kept.files.at(name);
        if (name == "Project.ini") {
            ExpectOnlyTheStackStartChanged(text, now, SetupValue(setup, "Stack Section Name"));
        } else if (name != "same.pgs" && name != SetupValue(setup, "Source File Name")) {
            EXPECT_EQ(now, text) << name;
        }
    }
    EXPECT_EQ(kept.files.size(), before.size());
}

// Every offer of the installed data is made, through `zorhost`'s generator road in this process:
// with Finish on the first page and with Next through every page, each with status 0, the same
// project both ways, and every file its summary names in the folder; a project made from a
// generation plan holds its source (an assembly project its assembly source, a demonstration its
// program), not only the project file. An offer the data cannot make is not offered. The IDE is
// told of every source, each of its type's kind; an import is made from a makefile and reports the
// CPU chosen. Each project with a setup file is edited once, and once more for each way its stack
// can be damaged; for each toolchain and project type, each file the edit writes is failed in turn
// and the question to replace the I/O file answered No.
// The walk goes in shards (every n-th offer), each a test of its own, so that they can run side by
// side and none comes near the time a test is given.
constexpr size_t kOfferShards = 4;
class GeneratorOffer : public ::testing::TestWithParam<size_t> {};

TEST_P(GeneratorOffer, EveryInstalledOfferIsMadeAlikeByFinishAndByNext) {
    const std::vector<Offer> offers = InstalledOffers();
    ASSERT_GT(offers.size(), 40u);
    // A C/C++ application is made empty, for the user's own files.
    const std::set<std::string> planned = {"Application", "Assembly Application",
                                           "Demonstration", "C source startup Application",
                                           "Application (Enhance Version)"};
    const std::set<std::string> sources = {"c", "cpp", "a30", "s31", "src"};
    PlainRoot root;
    ASSERT_FALSE(root.path.empty());
    std::string error;
    const std::unique_ptr<host::GeneratorHost> generator = host::GeneratorHost::Load(platform::testing::BinDir(), error);
    ASSERT_NE(generator, nullptr) << error;
    // The makefile every import is made from: one source beside it.
    platform::testing::WriteFile(root.path + "/make/src/main.c", "void main(void) {}\n");
    platform::testing::WriteFile(root.path + "/make/app.mak", "src\\main.c|cc\r\n");
    int made = 0;
    for (size_t i = GetParam(); i < offers.size(); i += kOfferShards) {
        const Offer& offer = offers[i];
        SCOPED_TRACE(offer.toolchain + " / " + offer.type + " / " + offer.cpu);
        const std::string command =
            "new \"" + offer.family + "\" \"" + offer.toolchain + "\" \"" + offer.type + "\" " + offer.cpu + " ";
        PlainRoot atOnce{root.path + "/o" + std::to_string(made)}, paged{root.path + "/p" + std::to_string(made)};
        ++made;
        const bool import = offer.type == "Import Makefile";
        if (import) {
            // The makefile page lets no one on before a makefile is chosen.
            const Outcome without = MakeProjectIn(command, atOnce, false, platform::testing::BinDir(), true, generator.get());
            EXPECT_NE(without.status, 0);
            EXPECT_TRUE(without.files.empty());
        }
        bool picked = true;
        const FirstSteps first{import ? platform::ToWindowsPath(root.path + "/make/app.mak") : "", offer.cpu, &picked};
        const Outcome finished =
            MakeProjectIn(command, atOnce, false, platform::testing::BinDir(), true, generator.get(), first);
        EXPECT_TRUE(picked) << "the CPU page offers no " << offer.cpu;
        // The default of each page is one its check takes: Next through every page makes the same.
        const Outcome walked =
            MakeProjectIn(command, paged, true, platform::testing::BinDir(), true, generator.get(), first);
        EXPECT_EQ(finished, walked);
        EXPECT_EQ(finished.status, 0) << finished.said;
        if (!finished.files.count("Project.ini")) {
            ADD_FAILURE() << "no project made";
            continue;
        }
        // A C/C++ application is made without the wizard, so without a summary.
        const auto readme = finished.files.find("Readme.txt");
        const std::vector<std::string> named =
            readme == finished.files.end() ? std::vector<std::string>() : SummaryFiles(readme->second);
        for (const std::string& file : named)
            EXPECT_TRUE(finished.files.count(file)) << file << " named by the summary is not made";
        if (planned.count(offer.type)) {
            if (readme != finished.files.end()) {
                EXPECT_FALSE(named.empty()) << readme->second;
            }
            bool source = false;
            for (const auto& [name, text] : finished.files)
                source = source || sources.count(name.substr(name.rfind('.') + 1));
            EXPECT_TRUE(source) << "no source file made";
        }
        ExpectSourcesOfItsKind(offer, finished);
        ExpectPhasesSwitchedOn(offer, finished);
        if (import) ExpectTheChosenCpu(offer, finished);
        if (finished.files.count("same.pgs") &&
            ExpectAnEditChangesOnlyWhatItNames(*generator, offer, atOnce.path + "/same")) {
            ExpectEachDamagedStackIsSaid(*generator, offer, atOnce.path + "/same");
            // Each file failed in turn for one CPU of each toolchain and project type: the files an
            // edit writes are the type's, whatever the CPU.
            static std::set<std::string> failedWhole;
            if (failedWhole.insert(offer.toolchain + "\n" + offer.type).second)
                ExpectEachFileTheEditWritesFailsItWhole(*generator, offer, atOnce.path + "/same");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, GeneratorOffer, ::testing::Range(size_t(0), kOfferShards));

// The section of a project file's configuration named `name` (empty when there is none).
std::string ConfigurationSection(const std::string& project, const std::string& name) {
    for (size_t at = project.find("\n[Configuration "); at != std::string::npos;
         at = project.find("\n[Configuration ", at + 1)) {
        const std::string section = project.substr(at + 1, project.find("\n[", at + 1) - at - 1);
        if (section.find("\nName=" + name + "\n") != std::string::npos) return section;
    }
    return {};
}

// The first Application offer of each toolchain whose projects have a setup file: made, given a
// session on the simulator, then edited once per configuration without a target through the Target
// page, choosing that configuration in the page's list. Each edit gives the chosen configuration the
// simulator and changes nothing else of the project; the page then shows it with the notice, and a
// last edit takes Release's back, which leaves the project as it was before Release was given it.
TEST(GeneratorWalk, TheTargetPageGivesEachConfigurationChosenItsTarget) {
    std::string error;
    const std::unique_ptr<host::GeneratorHost> generator = host::GeneratorHost::Load(platform::testing::BinDir(), error);
    ASSERT_NE(generator, nullptr) << error;
    std::set<std::string> toolchains;
    int made = 0;
    for (const Offer& offer : InstalledOffers()) {
        if (offer.type != "Application" || !toolchains.insert(offer.toolchain).second) continue;
        SCOPED_TRACE(offer.toolchain + " / " + offer.cpu);
        PlainRoot root{platform::testing::MakePlainTempDir("walktarget") + std::to_string(made++)};
        const std::string command =
            "new \"" + offer.family + "\" \"" + offer.toolchain + "\" \"" + offer.type + "\" " + offer.cpu + " ";
        const Outcome finished = MakeProjectIn(command, root, false, platform::testing::BinDir(), false, generator.get());
        ASSERT_EQ(finished.status, 0) << finished.said;
        if (!finished.files.count("same.pgs")) continue;
        const std::string folder = root.path + "/same";
        int status = -1;
        const std::string session = hosttest::RunScript(
            "project session \"" + offer.family + "\" \"" + offer.toolchain + "\" \"" + offer.type + "\" " + offer.cpu +
                " " + platform::testing::LineWord(folder) + " S2 \"Tarnex Simulator\"\ndialog next\ndialog finish\n",
            status);
        ASSERT_EQ(status, 0) << session;
        std::map<std::string, std::string> beforeRelease;
        for (const char* configuration : {"Debug", "Release"}) {
            SCOPED_TRACE(configuration);
            const auto before = ProjectTexts(folder);
            if (std::string(configuration) == "Release") beforeRelease = before;
            bool shown = false;
            const Outcome edited = EditProjectIn(*generator, offer, folder, [&](platform::DialogActor& sheet) {
                for (int page = 0; page < 3 && !sheet.Visible(1141); ++page)
                    SendMessageA(sheet.Window(), PSM_SETCURSEL, page, 0);
                shown = sheet.Visible(1141);
                if (!shown) return sheet.Click(IDCANCEL), void();
                sheet.Pick(1141, configuration);
                sheet.Pick(1143, "Tarnex Simulator");
                sheet.Click(IDOK);
            });
            ASSERT_TRUE(shown) << "no Target page";
            EXPECT_EQ(edited.status, 0) << edited.said;
            const std::string project = edited.files.at("Project.ini"), was = before.at("Project.ini");
            EXPECT_NE(ConfigurationSection(project, configuration).find("\nTarget=Tarnex Simulator\n"),
                      std::string::npos)
                << project;
            // Every other configuration, the sessions and the build options are as they were.
            for (const char* other : {"Debug", "Release", "Simulator_Debug"}) {
                if (std::string(other) != configuration) {
                    EXPECT_EQ(ConfigurationSection(project, other), ConfigurationSection(was, other)) << other;
                }
            }
            EXPECT_EQ(project.substr(project.find("\n[Options ")), was.substr(was.find("\n[Options ")));
            for (const auto& [name, text] : before) {
                if (name != "Project.ini") {
                    EXPECT_EQ(edited.files.at(name), text) << name;
                }
            }
        }
        // Both have targets now: the page shows each with the notice; Release's is taken back.
        const Outcome takenBack = EditProjectIn(*generator, offer, folder, [](platform::DialogActor& sheet) {
            for (int page = 0; page < 3 && !sheet.Visible(1141); ++page)
                SendMessageA(sheet.Window(), PSM_SETCURSEL, page, 0);
            for (const char* configuration : {"Debug", "Release"}) {
                sheet.Pick(1141, configuration);
                EXPECT_TRUE(sheet.Visible(1000)) << configuration;
                EXPECT_TRUE(sheet.Visible(1143)) << configuration;
            }
            sheet.Pick(1143, "<none>");
            EXPECT_FALSE(sheet.Visible(1000));
            sheet.Click(IDOK);
        });
        EXPECT_EQ(takenBack.status, 0) << takenBack.said;
        EXPECT_NE(takenBack.said.find("target Release: none options \n"), std::string::npos) << takenBack.said;
        EXPECT_EQ(takenBack.said.find("target Debug:"), std::string::npos) << takenBack.said;
        EXPECT_EQ(takenBack.files, beforeRelease);
    }
    EXPECT_GT(made, 1);
}

// The first Application offer of each toolchain, every row of its files page renamed in place without
// a click on the row first: each file is made under the name the page shows, none under its old one.
// Before that each row is renamed to every other row's name of its type in upper case, which the page
// refuses; and where the vector page lets a handler be renamed, the power-on handler takes a name
// longer than its line, which the vector table names and imports.
TEST(GeneratorWalk, EveryFileRenamedOnTheFilesPageIsMadeUnderItsNewName) {
    const std::string handler = "_A_Power_On_Handler_Longer_Than_Its_Line";
    std::string error;
    const std::unique_ptr<host::GeneratorHost> generator = host::GeneratorHost::Load(platform::testing::BinDir(), error);
    ASSERT_NE(generator, nullptr) << error;
    std::set<std::string> toolchains;
    int walked = 0, handlersWalked = 0;
    for (const Offer& offer : InstalledOffers()) {
        if (offer.type != "Application" || !toolchains.insert(offer.toolchain).second) continue;
        SCOPED_TRACE(offer.toolchain + " / " + offer.cpu);
        PlainRoot root;
        const std::string folder = root.path + "/same";
        std::vector<std::pair<std::string, std::string>> renamed; // old name, new name
        std::vector<std::string> collided;                        // a name taken though another row has it
        bool handlerRenamed = false;
        platform::ScriptedUiDriver ui;
        ui.OnDialog([&](platform::DialogActor& wizard) {
            for (int page = 0; page < 20 && !wizard.Visible(1069) && wizard.Enabled(ID_WIZNEXT); ++page) {
                auto* handlers = static_cast<CListCtrl*>(wizard.Control(1018));
                if (handlers && wizard.Visible(1018) && wizard.Enabled(1018) && handlers->GetItemCount() > 0) {
                    wizard.EditLabel(1018, 0, handler);
                    handlerRenamed = handlers->GetItemText(0, 0).GetString() == handler;
                }
                wizard.Click(ID_WIZNEXT);
            }
            if (auto* list = static_cast<CListCtrl*>(wizard.Control(1069)); list && wizard.Visible(1069)) {
                for (int row = 0; row < list->GetItemCount(); ++row)
                    for (int other = 0; other < list->GetItemCount(); ++other) {
                        if (other == row || list->GetItemText(row, 1) != list->GetItemText(other, 1)) continue;
                        std::string upper = list->GetItemText(other, 0).GetString();
                        for (char& c : upper)
                            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                        const std::string before = list->GetItemText(row, 0).GetString();
                        wizard.EditLabel(1069, row, upper);
                        if (list->GetItemText(row, 0).GetString() != before) {
                            collided.push_back(before + " as " + upper);
                            wizard.EditLabel(1069, row, before);
                        }
                    }
                for (int row = 0; row < list->GetItemCount(); ++row) {
                    const std::string old = list->GetItemText(row, 0).GetString();
                    wizard.EditLabel(1069, row, old + "x");
                    // A row that keeps its name (the bus controller's) is not renamed.
                    if (list->GetItemText(row, 0).GetString() != old) renamed.push_back({old, old + "x"});
                }
            }
            wizard.Click(1000);
        });
        ui.OnDialog(130, [](platform::DialogActor& summary) { summary.Click(IDOK); });
        std::ostringstream out;
        ASSERT_EQ(generator->NewProject({offer.family, offer.toolchain, offer.type, offer.cpu, folder, folder}, out), 0)
            << out.str();
        ASSERT_FALSE(renamed.empty()) << "no files page";
        EXPECT_TRUE(collided.empty()) << ::testing::PrintToString(collided);
        ++walked;
        if (handlerRenamed) {
            ++handlersWalked;
            bool table = false;
            for (const auto& entry : fs::directory_iterator(folder)) {
                const std::string text = platform::testing::ReadFile(entry.path().string());
                if (text.find(";<<VECTOR DATA START (POWER ON RESET)>>") == std::string::npos) continue;
                table = true;
                EXPECT_NE(text.find(".import " + handler + "\r\n"), std::string::npos) << entry.path() << text;
                EXPECT_NE(text.find("\t" + handler + "\r\n"), std::string::npos) << text;
            }
            EXPECT_TRUE(table) << "no vector table written";
        }
        std::set<std::string> stems;
        for (const auto& entry : fs::directory_iterator(folder))
            stems.insert(entry.path().stem().string());
        for (const auto& [old, now] : renamed) {
            EXPECT_TRUE(stems.count(now)) << now << " not made:\n" << out.str();
            // The setup file and the summary bear the project's name, which the main file starts with.
            if (old != "same") {
                EXPECT_FALSE(stems.count(old)) << old << " made under its old name:\n" << out.str();
            }
        }
    }
    EXPECT_GT(walked, 1);
    EXPECT_GT(handlersWalked, 0);
}

// Makes the first Application offer of each toolchain whose projects have a setup file, each in a
// folder of its own, and hands it on with its folder and what the making said.
void ForEachEditableApplication(host::GeneratorHost& generator,
                                const std::function<void(const Offer&, const std::string&, const Outcome&)>& walk) {
    std::set<std::string> toolchains;
    for (const Offer& offer : InstalledOffers()) {
        if (offer.type != "Application" || !toolchains.insert(offer.toolchain).second) continue;
        SCOPED_TRACE(offer.toolchain + " / " + offer.cpu);
        PlainRoot root;
        const std::string command =
            "new \"" + offer.family + "\" \"" + offer.toolchain + "\" \"" + offer.type + "\" " + offer.cpu + " ";
        const Outcome made = MakeProjectIn(command, root, false, platform::testing::BinDir(), false, &generator);
        ASSERT_EQ(made.status, 0) << made.said;
        if (made.files.count("same.pgs")) walk(offer, root.path + "/same", made);
    }
}

// The configurations a project file names, in its order.
std::vector<std::string> ConfigurationNames(const std::string& project) {
    std::vector<std::string> names;
    for (size_t at = project.find("\n[Configuration "); at != std::string::npos;
         at = project.find("\n[Configuration ", at + 1)) {
        const size_t name = project.find("\nName=", at) + 6;
        names.push_back(project.substr(name, project.find('\n', name) - name));
    }
    return names;
}

// The first Application offer of each toolchain whose sheet edits the stack, its project's stack item
// taken from the linker options of one configuration at a time (and of all), in two ways: the whole
// start item gone, or only the stack section's entry in it. Each stack edit is refused before anything
// is written, naming the first configuration that cannot take it. A target no longer installed, kept
// by Release, stays Release's through a stack edit, and picked for Debug on the Target page refuses
// the edit.
TEST(GeneratorWalk, EveryConfigurationWithoutTheStackItemOrWithATargetGoneIsSaid) {
    std::string error;
    const std::unique_ptr<host::GeneratorHost> generator = host::GeneratorHost::Load(platform::testing::BinDir(), error);
    ASSERT_NE(generator, nullptr) << error;
    auto editStack = [](platform::DialogActor& sheet) {
        if (sheet.Visible(1107)) SendMessageA(sheet.Window(), PSM_SETCURSEL, 1, 0);
        if (!sheet.Visible(1136)) return sheet.Click(IDCANCEL), void();
        sheet.Type(1136, sheet.Text(1136) == "H'100" ? "H'80" : "H'100");
        sheet.Click(IDOK);
    };
    int walked = 0;
    ForEachEditableApplication(*generator, [&](const Offer& offer, const std::string& folder, const Outcome& made) {
        const std::string projectPath = folder + "/Project.ini";
        const std::string project = platform::testing::ReadFile(projectPath);
        std::string section = SetupValue(made.files.at("same.pgs"), "Stack Section Name");
        if (!section.empty() && section.back() == '\r') section.pop_back();
        const std::vector<std::string> configurations = ConfigurationNames(project);
        ASSERT_FALSE(configurations.empty()) << project;
        // The project file with the stack item taken from the linker options of `without`.
        auto lacking = [&](const std::vector<std::string>& without, bool wholeItem) {
            std::string text = project;
            for (const std::string& configuration : without) {
                const size_t options = text.find("\n[Options " + configuration + "]\n");
                const size_t end = text.find("\n[", options + 1);
                const size_t item = text.find(" [S|START|", options);
                EXPECT_LT(item, end) << configuration << " has no start item:\n" << project;
                if (item >= end) continue;
                const size_t close = text.find(']', item);
                if (wholeItem) {
                    text.erase(item, close - item + 1);
                    continue;
                }
                const size_t entry = text.find("|" + section + "(", item);
                EXPECT_LT(entry, close) << configuration << " starts no " << section;
                if (entry < close) text.erase(entry, text.find(')', entry) - entry + 1);
            }
            return text;
        };
        std::vector<std::pair<std::vector<std::string>, std::string>> rows; // without, the one named
        for (const std::string& configuration : configurations)
            rows.push_back({{configuration}, configuration});
        rows.push_back({configurations, configurations.front()});
        bool stackPage = true;
        for (const bool wholeItem : {true, false}) {
            for (const auto& [without, named] : rows) {
                SCOPED_TRACE(::testing::PrintToString(without) + (wholeItem ? " start item" : " stack entry"));
                platform::testing::WriteFile(projectPath, lacking(without, wholeItem));
                const auto before = ProjectTexts(folder);
                const Outcome edited = EditProjectIn(*generator, offer, folder, [&](platform::DialogActor& sheet) {
                    stackPage = sheet.Visible(1136) || sheet.Visible(1107);
                    editStack(sheet);
                });
                if (!stackPage) break;
                EXPECT_EQ(edited.status, 1) << edited.said;
                EXPECT_NE(edited.said.find("edit: refused: the configuration \"" + named + "\" cannot take the change ("),
                          std::string::npos)
                    << edited.said;
                EXPECT_EQ(edited.said.find("edit: done"), std::string::npos) << edited.said;
                EXPECT_EQ(edited.files, before);
            }
        }
        if (!stackPage) return;
        ++walked;
        // Release keeps a target no longer installed.
        platform::testing::WriteFile(
            projectPath, Replaced(project, "\nName=Release\n", "\nName=Release\nTarget=Tarnex Gone\nTarget Options=[I|\"Speed\"|4]\n"));
        const std::string gone = ConfigurationSection(platform::testing::ReadFile(projectPath), "Release");
        const Outcome kept = EditProjectIn(*generator, offer, folder, editStack);
        EXPECT_EQ(kept.status, 0) << kept.said;
        EXPECT_EQ(ConfigurationSection(kept.files.at("Project.ini"), "Release"), gone) << kept.said;
        const auto before = ProjectTexts(folder);
        const Outcome refused = EditProjectIn(*generator, offer, folder, [](platform::DialogActor& sheet) {
            for (int page = 0; page < 3 && !sheet.Visible(1141); ++page)
                SendMessageA(sheet.Window(), PSM_SETCURSEL, page, 0);
            if (!sheet.Visible(1141)) return sheet.Click(IDCANCEL), void();
            sheet.Pick(1141, "Debug");
            sheet.Pick(1143, "Tarnex Gone");
            sheet.Click(IDOK);
        });
        EXPECT_EQ(refused.status, 1) << refused.said;
        EXPECT_NE(refused.said.find("edit: refused: the target chosen for the configuration \"Debug\" is not installed; "
                                    "nothing was changed\n"),
                  std::string::npos)
            << refused.said;
        EXPECT_EQ(refused.files, before);
    });
    EXPECT_GT(walked, 1);
}

// A new project of each project type (an import from a makefile beside the folder), the disk filling
// as each file of the run is made in the project's folder (each is made beside its place and then
// renamed into it: every other entry the run changes there), the toolchains (one CPU of each) taking
// turns, and then as the IDE writes its project file: each such run fails with the full disk named and
// leaves no project folder behind. A run that meets no full disk is made whole, which tells how many
// entries that toolchain's run changes.
TEST(GeneratorWalk, AFullDiskAtEachFileOfANewProjectMakesNothingAndSaysSo) {
    std::string error;
    const std::unique_ptr<host::GeneratorHost> generator = host::GeneratorHost::Load(platform::testing::BinDir(), error);
    ASSERT_NE(generator, nullptr) << error;
    std::map<std::string, std::vector<Offer>> byType;
    std::set<std::string> taken;
    for (const Offer& offer : InstalledOffers())
        if (taken.insert(offer.toolchain + "\n" + offer.type).second) byType[offer.type].push_back(offer);
    PlainRoot root;
    const std::string folder = root.path + "/same", windows = platform::ToWindowsPath(folder);
    // The makefile an import is made from, outside the project's folder: one source beside it.
    platform::testing::WriteFile(root.path + "/make/src/main.c", "void main(void) {}\n");
    platform::testing::WriteFile(root.path + "/make/app.mak", "src\\main.c|cc\r\n");
    auto make = [&](const Offer& offer) {
        const bool import = offer.type == "Import Makefile";
        const FirstSteps first{import ? platform::ToWindowsPath(root.path + "/make/app.mak") : "", offer.cpu};
        return MakeProjectIn("new \"" + offer.family + "\" \"" + offer.toolchain + "\" \"" + offer.type + "\" " +
                                 offer.cpu + " ",
                             root, false, platform::testing::BinDir(), true, generator.get(), first);
    };
    auto expectNothingMade = [&](const Outcome& run) {
        EXPECT_EQ(run.status, 1) << run.said;
        EXPECT_TRUE(run.said.find("There is not enough space on the disk") != std::string::npos ||
                    run.said.find("the disk is full") != std::string::npos)
            << run.said;
        EXPECT_FALSE(fs::exists(folder)) << ::testing::PrintToString(run.files);
        fs::remove_all(folder);
    };
    size_t turn = 0, filesWalked = 0;
    for (const auto& [type, offers] : byType) {
        std::vector<int> entries(offers.size(), -1); // -1: not known yet
        const Offer* whole = nullptr;
        uintmax_t projectSize = 0;
        for (int entry = 0;; entry += 2) {
            std::vector<size_t> able; // the toolchains whose run may change that many entries
            for (size_t i = 0; i < offers.size(); ++i)
                if (entries[i] < 0 || entries[i] > entry) able.push_back(i);
            if (able.empty()) break;
            const size_t i = able[turn++ % able.size()];
            SCOPED_TRACE(offers[i].toolchain + " / " + type + " / " + offers[i].cpu + " at entry " + std::to_string(entry));
            platform::RefuseEntriesIn(windows.c_str(), ERROR_DISK_FULL, entry, 1);
            const Outcome run = make(offers[i]);
            const int seen = platform::RefuseEntriesIn("", 0);
            if (seen > entry) {
                expectNothingMade(run);
                ++filesWalked;
                continue;
            }
            entries[i] = seen;
            ASSERT_EQ(run.status, 0) << run.said;
            ASSERT_TRUE(run.files.count("Project.ini")) << run.said;
            whole = &offers[i];
            projectSize = fs::file_size(folder + "/Project.ini");
            fs::remove_all(folder);
            entry -= 2; // another toolchain takes this entry
        }
        ASSERT_NE(whole, nullptr);
        SCOPED_TRACE(whole->toolchain + " / " + type + " / " + whole->cpu + " at the project file");
        platform::testing::FileSizeLimit full(projectSize - 1);
        expectNothingMade(make(*whole));
    }
    EXPECT_GT(filesWalked, 50u);
}

// The first Application offer of each toolchain whose sheet edits the stack, edited (the stack size
// changed, the I/O file ticked and replaced) with the disk filling at each file the edit writes in
// turn (each made beside its place and then renamed into it: every other entry the edit changes in
// the folder), and as the IDE writes its project file: each such edit fails with the full disk named
// and leaves every file as it was; an edit that meets no full disk is done.
TEST(GeneratorWalk, AFullDiskAtEachFileOfAnEditChangesNothingAndSaysSo) {
    std::string error;
    const std::unique_ptr<host::GeneratorHost> generator = host::GeneratorHost::Load(platform::testing::BinDir(), error);
    ASSERT_NE(generator, nullptr) << error;
    auto editAll = [](platform::DialogActor& sheet) {
        if (sheet.Visible(1107)) {
            sheet.Check(1107, 1);
            SendMessageA(sheet.Window(), PSM_SETCURSEL, 1, 0);
        }
        if (sheet.Visible(1136)) sheet.Type(1136, sheet.Text(1136) == "H'100" ? "H'80" : "H'100");
        sheet.Click(IDOK);
    };
    auto yesToReplacing = [](platform::ScriptedUiDriver& ui) { ui.AnswerBox(IDYES); };
    size_t filesWalked = 0;
    ForEachEditableApplication(*generator, [&](const Offer& offer, const std::string& folder, const Outcome&) {
        const std::string windows = platform::ToWindowsPath(folder);
        auto expectNothingChanged = [&](const Outcome& edited, const std::map<std::string, std::string>& before) {
            EXPECT_NE(edited.status, 0) << edited.said;
            EXPECT_TRUE(edited.said.find("There is not enough space on the disk") != std::string::npos ||
                        edited.said.find("the disk is full") != std::string::npos)
                << edited.said;
            EXPECT_EQ(edited.files, before);
        };
        {
            const auto before = ProjectTexts(folder);
            platform::testing::FileSizeLimit full(fs::file_size(folder + "/Project.ini") - 1);
            expectNothingChanged(EditProjectIn(*generator, offer, folder, editAll, nullptr, yesToReplacing), before);
        }
        for (int entry = 0;; entry += 2) {
            SCOPED_TRACE(entry);
            const auto before = ProjectTexts(folder);
            platform::RefuseEntriesIn(windows.c_str(), ERROR_DISK_FULL, entry, 1);
            const Outcome edited = EditProjectIn(*generator, offer, folder, editAll, nullptr, yesToReplacing);
            if (platform::RefuseEntriesIn("", 0) <= entry) {
                EXPECT_EQ(edited.status, 0) << edited.said;
                break;
            }
            expectNothingChanged(edited, before);
            ++filesWalked;
        }
    });
    EXPECT_GT(filesWalked, 4u);
}

// The options a target record gives its target: the line of its options named after the target.
std::string DetailItems(const TargetRecord& target) {
    const std::string options = std::string("\n") + target.options, head = "\n" + std::string(target.name) + "=";
    const size_t at = options.find(head);
    if (at == std::string::npos) return {};
    const size_t from = at + head.size();
    return options.substr(from, options.find('\n', from) - from);
}

// Each core of each installed target with cores, on every page that offers a core: a session given
// the core by name, the edit's Target page giving the target to a configuration of the session's
// (which then keeps the session's core), and the Target pages of the new project's wizard and of the
// debugger-only wizard (which take the first core). Each configuration takes the options of its own
// core, never those of another core of the target.
TEST(GeneratorWalk, EachCoreOfATwoCoreTargetTakesItsOwnOptionsOnEveryPage) {
    std::string error;
    const std::unique_ptr<host::GeneratorHost> generator = host::GeneratorHost::Load(platform::testing::BinDir(), error);
    ASSERT_NE(generator, nullptr) << error;
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> cores; // target: core, its options
    for (TargetRecord** target = generator->Targets(); *target; ++target)
        if ((*target)->kind == 1 && (*target)->core) cores[(*target)->name].push_back({(*target)->core, DetailItems(**target)});
    ASSERT_FALSE(cores.empty());
    auto finish = [](platform::DialogActor& wizard) {
        for (int page = 0; page < 8 && wizard.Visible(ID_WIZNEXT) && wizard.Enabled(ID_WIZNEXT); ++page)
            wizard.Click(ID_WIZNEXT);
        wizard.Click(1000);
    };
    for (const auto& [name, list] : cores) {
        ASSERT_GT(list.size(), 1u) << name;
        // Cores alike could not show one core given another's options.
        EXPECT_NE(list.front().second, list.back().second) << name;
        for (size_t index = 0; index < list.size(); ++index) {
            const auto& [core, items] = list[index];
            SCOPED_TRACE(name + " core " + core);
            PlainRoot root;
            const Offer offer{"KALYX RISC ENGINE", "Taldrek Kalyx RISC engine Standard Toolchain", "Application", "KX4A"};
            const Outcome made = MakeProjectIn("new \"" + offer.family + "\" \"" + offer.toolchain + "\" Application KX4A ",
                                               root, false, platform::testing::BinDir(), false, generator.get());
            ASSERT_EQ(made.status, 0) << made.said;
            const std::string folder = root.path + "/same";
            {
                platform::ScriptedUiDriver ui;
                ui.OnDialog(finish);
                std::ostringstream out;
                ASSERT_EQ(generator->AddSession({offer.family, offer.toolchain, offer.type, offer.cpu, folder, folder},
                                                "S" + core, name + " (core " + core + ")", out),
                          0)
                    << out.str();
            }
            const std::string project = platform::testing::ReadFile(folder + "/Project.ini");
            const std::vector<std::string> configurations = ConfigurationNames(project);
            const std::string own = "\nTarget=" + name + "\nCore=" + core + "\nTarget Options=" + items + "\n";
            EXPECT_NE(ConfigurationSection(project, configurations.back()).find(own), std::string::npos) << project;
            // The edit's Target page gives Debug the target: the session's core, with its options.
            const Outcome edited = EditProjectIn(*generator, offer, folder, [&](platform::DialogActor& sheet) {
                for (int page = 0; page < 3 && !sheet.Visible(1141); ++page)
                    SendMessageA(sheet.Window(), PSM_SETCURSEL, page, 0);
                sheet.Pick(1141, "Debug");
                sheet.Pick(1143, name);
                sheet.Click(IDOK);
            });
            EXPECT_EQ(edited.status, 0) << edited.said;
            EXPECT_NE(ConfigurationSection(edited.files.at("Project.ini"), "Debug").find(own), std::string::npos)
                << edited.files.at("Project.ini");
            if (index != 0) continue;
            // The new project's Target page and the debugger-only wizard's, the target checked there
            // (the debugger-only wizard checks its first target itself).
            for (const std::string type : {"Application", "Debugger only - Kalyx"}) {
                SCOPED_TRACE(type);
                PlainRoot probe;
                platform::ScriptedUiDriver ui;
                bool listed = false;
                ui.OnDialog([&name = name, &listed](platform::DialogActor& wizard) {
                    const bool debuggerOnly = wizard.Find(1999) != nullptr;
                    for (int page = 0; page < 12 && !wizard.Visible(1113) && wizard.Enabled(ID_WIZNEXT); ++page)
                        wizard.Click(ID_WIZNEXT);
                    listed = wizard.Visible(1113);
                    if (debuggerOnly) platform::ClickCheckBox(wizard, 1113, 0);
                    wizard.Pick(1113, name);
                    platform::PressKey(wizard, 1113, VK_SPACE);
                    wizard.Click(debuggerOnly ? 1999 : 1000);
                });
                ui.OnDialog(130, [](platform::DialogActor& summary) { summary.Click(IDOK); });
                std::ostringstream out;
                const std::string debugger = probe.path + "/probe";
                ASSERT_EQ(generator->NewProject({offer.family, offer.toolchain, type, offer.cpu, debugger, debugger}, out), 0)
                    << out.str();
                EXPECT_TRUE(listed) << "no Target page";
                const std::string probed = platform::testing::ReadFile(debugger + "/Project.ini");
                EXPECT_NE(probed.find(own), std::string::npos) << probed;
            }
        }
    }
}

// A project of each editable family made over a folder with another family's project whose files the
// user keeps (No to each question): every source left in the folder is one the IDE is told of or one
// the command names as left beside the project, and each kept file is named.
TEST(GeneratorWalk, AnotherFamilyOverAKeptFolderTellsOfEverySource) {
    const std::string kalyx = "\"KALYX RISC ENGINE\" \"Taldrek Kalyx RISC engine Standard Toolchain\" Application KX3A ";
    const std::string vorta = "\"VortaS,Vorta/300\" \"Taldrek VortaS,Vorta/300 Standard Toolchain\" Application V1-20 ";
    const std::set<std::string> sources = {"c", "cpp", "src", "asm", "s31", "a30"};
    for (const auto& [first, second] : {std::pair{vorta, kalyx}, std::pair{kalyx, vorta}}) {
        SCOPED_TRACE(second);
        PlainRoot root{platform::testing::MakePlainTempDir("walkkept")};
        const std::string folder = platform::testing::LineWord(root.path + "/app");
        std::string script = "project new " + first + folder + "\ndialog finish\ndialog ok\nproject new " + second +
                             folder + "\ndialog yes\ndialog finish\ndialog ok\n";
        for (int i = 0; i < 8; ++i) script += "dialog no\n";
        int status = -1;
        const std::string out = hosttest::RunScript(script, status);
        ASSERT_EQ(status, 0) << out;
        const std::string said = out.substr(out.rfind("> project new"));
        const std::string told = SaidLine(said, "files:"), left = SaidLine(said, "left in the folder, not part of the project:"),
                          kept = SaidLine(said, "kept, not replaced:");
        EXPECT_FALSE(kept.empty()) << said;
        for (const auto& entry : fs::directory_iterator(root.path + "/app")) {
            const std::string name = entry.path().filename().string();
            if (!sources.count(LowerExtension(name))) continue;
            EXPECT_TRUE(told.find("\\" + name + "|") != std::string::npos || left.find("\"" + name + "\"") != std::string::npos)
                << name << " is neither told nor said to be left:\n" << said;
        }
    }
}

// A default of the CPU definition that its page would refuse is refused by Finish before the page is
// shown, as leaving the page refuses it: neither road makes a project with it.
TEST(GeneratorHost, FinishRefusesADefaultItsPageWouldRefuse) {
    const std::string vorta = "new \"VortaS,Vorta/300\" \"Taldrek VortaS,Vorta/300 Standard Toolchain\" Application V1-20 ";
    const std::string tessel = "new TESSEL \"Corvane Tessel Standard Toolchain\" Application TS1A ";
    // The Tessel group's sizes come from the CPU definition's start-up items.
    auto tesselItem = [](const char* item) {
        return [item](const std::string& text) {
            return Replaced(text, "[Setting]\r\n", std::string("[Setting]\r\nDialog=") + item + "\r\n");
        };
    };
    const struct {
        std::string command;
        const char* file;
        std::function<std::string(const std::string&)> change;
        const char* said;
    } cases[] = {
        {vorta, "Taldrek/Vorta/Profile/V1/V1-20N.pgd",
         [](const std::string& text) { return Replaced(text, "Stack Size=0x200", "Stack Size=zzz"); },
         "The value in the \"Stack Size\" field is illegal."},
        {vorta, "Taldrek/Vorta/Profile/V1/V1-20N.pgd",
         [](const std::string& text) { return Replaced(text, "Heap Size=0x200", "Heap Size=zzz"); },
         "The value in the \"Heap Size\" field is illegal."},
        {tessel, "Corvane/Tessel/Profile/T16/TS1A.pgd", tesselItem("[S|DEFINE|__ISTACKSIZE__=12z]"),
         "The value in the \"Interrupt Stack Size\" field is illegal."},
        {tessel, "Corvane/Tessel/Profile/T16/TS1A.pgd", tesselItem("[S|DEFINE|__HEAPSIZE__=12z] [B|HEAP|0]"),
         "The value in the \"Heap Size\" field is illegal."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        PlainRoot root, atOnce, paged;
        const std::string program = ProgramCopy(root.path, c.file, c.change);
        const Outcome finished = MakeProjectIn(c.command, atOnce, false, program);
        EXPECT_EQ(finished, MakeProjectIn(c.command, paged, true, program));
        EXPECT_NE(finished.status, 0);
        EXPECT_NE(finished.said.find(std::string("[box] ") + c.said), std::string::npos) << finished.said;
        EXPECT_TRUE(finished.files.empty());
    }
}

// When the generator stops with a message of its own, the command's last line gives that message,
// not a CPU the page could not offer: a toolchain version the generator has no data for (after an
// update of the toolchain), a folder name the Tessel group refuses.
TEST(GeneratorHost, ProjectNewNamesTheCauseTheGeneratorGave) {
    const std::string root = platform::testing::MakeTempDir("hostproj");
    const struct {
        std::string program;
        std::string arguments;
        const char* said;
    } cases[] = {
        {ProgramFolderWithVersion("7.1.0", "7.1.1"),
         "new \"KALYX RISC ENGINE\" \"Taldrek Kalyx RISC engine Standard Toolchain\" Application KX3A " +
             platform::testing::LineWord(root + "/update"),
         "project: the generator stopped: The data holder of the selected toolchain was not detected.\n"},
        {platform::testing::BinDir(),
         // The test root's name holds a '-'.
         "new TESSEL \"Corvane Tessel Standard Toolchain\" Application TS1A " + platform::testing::LineWord(root + "/tessel"),
         "project: the generator stopped: An illegal character is used in the directory name, use only letters, "
         "digits or '_'.\n"},
    };
    for (const auto& c : cases) {
        platform::ScriptedUiDriver ui;
        std::ostringstream out;
        EXPECT_EQ(host::RunProjectCommand(c.program, c.arguments, out), 1) << out.str();
        const std::string text = out.str();
        EXPECT_EQ(text.size() - std::strlen(c.said), text.rfind(c.said)) << text;
        EXPECT_FALSE(std::filesystem::exists(root + "/update")) << text;
        EXPECT_FALSE(std::filesystem::exists(root + "/tessel")) << text;
    }
}

// A stack value that is no number of its kind is refused on its page with a message, in the wizard
// and in the edit sheet, and never reaches the project's files.
TEST(GeneratorHost, AStackValueThatIsNoNumberIsRefusedOnItsPage) {
    const char* const refused[] = {"zzz", "H'12G", "12z", "0x"};
    const std::string said = "The value in the \"Stack Size\" field is illegal.";
    auto illegalBoxes = [&said](const platform::ScriptedUiDriver& ui) {
        size_t count = 0;
        for (const platform::BoxRecord& box : ui.Boxes())
            count += box.text.find(said) != std::string::npos;
        return count;
    };
    {
        platform::ScriptedUiDriver ui;
        std::vector<std::string> stayed;
        ui.OnDialog([&](platform::DialogActor& wizard) {
            for (int page = 0; page < 20 && !wizard.Visible(1028); ++page)
                wizard.Click(ID_WIZNEXT);
            for (const char* text : refused) {
                wizard.Type(1028, text).Click(ID_WIZNEXT);
                if (wizard.Visible(1028)) stayed.push_back(text);
            }
            wizard.Type(1028, "0x800").Click(1000);
        });
        ui.OnDialog(130, [](platform::DialogActor& summary) {
            summary.Check(1081, 0);
            summary.Click(IDOK);
        });
        PlainRoot root;
        std::ostringstream out;
        ASSERT_EQ(0, host::RunProjectCommand(platform::testing::BinDir(),
                                             "new \"VortaS,Vorta/300\" \"Taldrek VortaS,Vorta/300 Standard Toolchain\" "
                                             "Application V1-20 " + platform::testing::LineWord(root.path + "/stack"),
                                             out))
            << out.str();
        EXPECT_EQ(stayed, std::vector<std::string>(std::begin(refused), std::end(refused)));
        EXPECT_EQ(illegalBoxes(ui), std::size(refused) - 1); // "0x" alone is an empty field
        EXPECT_NE(platform::testing::ReadFile(root.path + "/stack/stack.pgs").find("\nStack Size=H'800\n"),
                  std::string::npos);
    }
    platform::ScriptedUiDriver ui;
    size_t stayed = 0;
    ui.OnDialog([&](platform::DialogActor& d) {
        SendMessageA(d.Window(), PSM_SETCURSEL, 1, 0);
        for (const char* text : refused) {
            d.Type(1136, text).Click(IDOK);
            stayed += d.Visible(1136);
        }
        d.Click(IDCANCEL);
    });
    std::string unixFolder;
    std::string folder = CopyEditFixture(unixFolder);
    std::ostringstream out;
    EXPECT_EQ(host::RunProjectCommand(platform::testing::BinDir(), kEditArguments + folder, out), -1) << out.str();
    EXPECT_EQ(stayed, std::size(refused));
    EXPECT_EQ(illegalBoxes(ui), std::size(refused) - 1);
    EXPECT_EQ(platform::testing::ReadFile(unixFolder + "/stacksct.h"),
              platform::testing::ReadFile(platform::testing::TestDataDir() + "/edit/blinky/stacksct.h"));
}

// "No" to replacing the project a folder holds keeps it whole, before the wizard runs.
TEST(GeneratorHost, NoToReplacingAProjectKeepsIt) {
    platform::ScriptedUiDriver ui;
    ui.AnswerBox(IDNO);
    std::string unixFolder;
    std::string folder = CopyEditFixture(unixFolder);
    const std::map<std::string, std::string> before = ProjectTexts(unixFolder);
    std::ostringstream out;
    EXPECT_EQ(1, host::RunProjectCommand(platform::testing::BinDir(),
                                         "new \"VortaS,Vorta/300\" \"Taldrek VortaS,Vorta/300 Standard Toolchain\" "
                                         "Application V1-20 " + platform::testing::LineWord(folder),
                                         out));
    EXPECT_NE(out.str().find("keeps its project ('Project.ini', 'blinky.pgs')"), std::string::npos) << out.str();
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].caption, "Confirm File Replace");
    EXPECT_TRUE(ui.Dialogs().empty());
    EXPECT_EQ(ProjectTexts(unixFolder), before);
}

// A file the generator cannot write (read-only in the project folder) fails the script's command, a
// new project's and an edit's alike, before any file is written: one box names the file and why, and
// the folder keeps what it held. A file the user keeps by answering No is no failure.
TEST(GeneratorHost, AScriptNamesEachFileTheGeneratorCouldNotWriteAndFails) {
    const std::string kalyx = "\"KALYX RISC ENGINE\" \"Taldrek Kalyx RISC engine Standard Toolchain\" Application KX3A ";
    const std::string failure = "An error occurred when a file was generated. Check the system environment. File \"";
    auto readOnly = [](const std::string& path) {
        fs::permissions(path, fs::perms::owner_write, fs::perm_options::remove);
    };
    // The file a line of the answer names after `said` (zorhost gives the folder a drive of its own).
    auto named = [](const std::string& out, const std::string& said, size_t from = 0) {
        const size_t at = out.find(said, from);
        if (at == std::string::npos) return std::string("(not said)");
        const size_t start = at + said.size();
        const std::string path = out.substr(start, out.find('\n', start) - start);
        return path.substr(path.find("\\app\\") + 1);
    };
    // The lines that answer each file's question.
    const struct {
        const char* answers;
        int status;
        const char* said;
    } cases[] = {{"dialog yes\ndialog ok\ndialog yes\n", 1, "generate: failed\nproject: "},
                 {"dialog yes\ndialog yes\ndialog yes\n", 1, "generate: failed\nproject: "},
                 {"dialog no\ndialog no\n", 0, "generate: done\n"},
                 // Unanswered, each question keeps the file, "Readme.txt" too.
                 {"", 0, "generate: done\n"}};
    std::string made;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answers);
        const std::string folder = platform::testing::MakeTempDir("readonly") + "/app";
        fs::create_directories(folder);
        for (const char* name : {"resetprg.c", "sections.src"}) {
            platform::testing::WriteFile(folder + "/" + name, "kept\n");
            readOnly(folder + "/" + name);
        }
        platform::testing::WriteFile(folder + "/Readme.txt", "kept\n");
        const auto held = ProjectTexts(folder);
        int status = -1;
        const std::string out = hosttest::RunScript(
            "project new " + kalyx + platform::testing::LineWord(folder) + "\ndialog finish\ndialog check 1081 1\ndialog ok\n" + c.answers, status, true);
        EXPECT_EQ(status, c.status) << out;
        EXPECT_NE(out.find(c.said), std::string::npos) << out;
        if (c.status != 0) {
            // One box, not a question about replacing, names the first file with its cause; nothing
            // in the folder was written.
            EXPECT_EQ(named(out, c.said + failure),
                      "app\\resetprg.c\" It cannot be written (read-only): nothing in the project was changed.")
                << out;
            EXPECT_EQ(out.find("project: " + failure, out.find(c.said) + std::string(c.said).size()), std::string::npos) << out;
            EXPECT_EQ(out.find("[Confirm File Replace] " + failure.substr(0, 44)), std::string::npos) << out;
            EXPECT_EQ(ProjectTexts(folder), held) << out;
        }
        EXPECT_EQ(platform::testing::ReadFile(folder + "/resetprg.c"), "kept\n");
        EXPECT_EQ(platform::testing::ReadFile(folder + "/sections.src"), "kept\n");
        if (!*c.answers) {
            EXPECT_EQ(platform::testing::ReadFile(folder + "/Readme.txt"), "kept\n");
        }
        if (c.status == 0) made = folder;
    }
    ASSERT_FALSE(made.empty());
    const std::string io = platform::testing::ReadFile(made + "/iodefine.h");
    readOnly(made + "/iodefine.h");
    int status = -1;
    const std::string out = hosttest::RunScript(
        "project edit " + kalyx + platform::testing::LineWord(made) + "\ndialog check 1107 1\ndialog ok\ndialog ok\ndialog yes\n", status, true);
    EXPECT_EQ(status, 1) << out;
    EXPECT_EQ(named(out, "edit: the generator could not rewrite the project's files; nothing was changed\nedit: " + failure),
              "app\\iodefine.h\" It cannot be written (read-only): nothing in the project was changed.")
        << out;
    EXPECT_EQ(platform::testing::ReadFile(made + "/iodefine.h"), io);

    // Unanswered, the question before the I/O definitions are written again keeps them.
    fs::permissions(made + "/iodefine.h", fs::perms::owner_write, fs::perm_options::add);
    platform::testing::WriteFile(made + "/iodefine.h", "mine\n");
    const std::string kept = hosttest::RunScript(
        "project edit " + kalyx + platform::testing::LineWord(made) + "\ndialog check 1107 1\ndialog ok\ndialog ok\n", status, true);
    EXPECT_EQ(status, 0) << kept;
    EXPECT_EQ(platform::testing::ReadFile(made + "/iodefine.h"), "mine\n") << kept;

    // The project made again over itself, the IDE's file read-only: refused before the wizard and
    // before the generator writes, every file as it was.
    readOnly(made + "/Project.ini");
    const auto held = ProjectTexts(made);
    const std::string again = hosttest::RunScript("project new " + kalyx + platform::testing::LineWord(made) +
                                                      "\ndialog yes\ndialog finish\ndialog check 1081 1\ndialog ok\n"
                                                      "dialog yes\ndialog yes\ndialog yes\ndialog yes\n",
                                                  status, true);
    EXPECT_EQ(status, 1) << again;
    EXPECT_NE(again.find("Project.ini: it is read-only; nothing was made\n"), std::string::npos) << again;
    EXPECT_EQ(ProjectTexts(made), held);
    // A session, which lives in the IDE's file, is refused before its wizard runs.
    const std::string session = hosttest::RunScript("project session " + kalyx + platform::testing::LineWord(made) +
                                                        " S2 \"Tarnex Simulator\"\ndialog finish\n",
                                                    status, true);
    EXPECT_EQ(status, 1) << session;
    EXPECT_NE(session.find("Project.ini: it is read-only; nothing was changed\n"), std::string::npos) << session;
    EXPECT_EQ(session.find("[dialog]"), std::string::npos) << session;
    EXPECT_EQ(ProjectTexts(made), held);
}

// A project folder that takes no new entry (one the user may not write into, one whose paths grew
// longer than the file system takes; the platform refuses them whoever runs the tests) fails a new
// project and an edit of the stack alike: one box names the file and that cause, nothing is made in
// the folder and every file keeps what it held.
TEST(GeneratorHost, AFolderThatTakesNoEntryIsNamedWithItsCauseAndNothingIsMade) {
    const Offer offer{"KALYX RISC ENGINE", "Taldrek Kalyx RISC engine Standard Toolchain", "Application", "KX3A"};
    const std::string command = "new \"" + offer.family + "\" \"" + offer.toolchain + "\" Application KX3A ";
    std::string error;
    const std::unique_ptr<host::GeneratorHost> generator = host::GeneratorHost::Load(platform::testing::BinDir(), error);
    ASSERT_NE(generator, nullptr) << error;
    const struct {
        DWORD error;
        const char* cause;
    } causes[] = {{ERROR_ACCESS_DENIED, "Access is denied"},
                  {ERROR_FILENAME_EXCED_RANGE, "Its path is longer than the file system takes"}};
    for (const auto& c : causes) {
        SCOPED_TRACE(c.cause);
        const std::string said = std::string("\"\nIt could not be written: ") + c.cause + ": nothing in the project was changed.";
        PlainRoot root;
        const std::string folder = root.path + "/same", windows = platform::ToWindowsPath(folder);
        fs::create_directories(folder);
        platform::RefuseEntriesIn(windows.c_str(), c.error);
        const Outcome refused = MakeProjectIn(command, root, false, platform::testing::BinDir(), true, generator.get());
        platform::RefuseEntriesIn("", 0);
        EXPECT_EQ(refused.status, 1) << refused.said;
        EXPECT_NE(refused.said.find(said), std::string::npos) << refused.said;
        EXPECT_TRUE(refused.files.empty()) << ::testing::PrintToString(refused.files);

        const Outcome made = MakeProjectIn(command, root, false, platform::testing::BinDir(), true, generator.get());
        ASSERT_EQ(made.status, 0) << made.said;
        const auto before = ProjectTexts(folder);
        platform::RefuseEntriesIn(windows.c_str(), c.error);
        const Outcome edited = EditProjectIn(*generator, offer, folder, [](platform::DialogActor& sheet) {
            SendMessageA(sheet.Window(), PSM_SETCURSEL, 1, 0);
            sheet.Type(1136, sheet.Text(1136) == "H'100" ? "H'80" : "H'100");
            sheet.Click(IDOK);
        });
        platform::RefuseEntriesIn("", 0);
        EXPECT_NE(edited.status, 0) << edited.said;
        EXPECT_NE(edited.said.find(said), std::string::npos) << edited.said;
        EXPECT_EQ(edited.files, before);
    }
}

// Every project type the new-project dialog offers the Tessel group's toolchains can be made: the
// assembly and demonstration projects too, with their toolchain's build phases and their sources (an
// assembly project its start-up and its assembly main, a demonstration its C program). The scripts
// share the test program's platform root, under which the plain folder has a path of letters only,
// whatever the temporary folder's name holds.
TEST(GeneratorHost, AScriptMakesTheTesselGroupsAssemblyAndDemonstrationProjects) {
    const struct {
        const char* family;
        const char* toolchain;
        const char* cpu;
        const char* phases;
        const char* startup;
        const char* assembly;
    } toolchains[] = {
        {"TESSEL", "Corvane Tessel Standard Toolchain", "TS1A",
         "phases: 1.Corvane Tessel Compiler 2.Corvane Tessel Assembler 3.Corvane Tessel Linker ", "ncrt0.a30",
         "made.a30"},
        {"Nimbra Family", "Ferrow CCNimbra (Nimbra Family) Standard Toolchain", "NB1A",
         "phases: 1.Ferrow CCNimbra Compiler 2.Ferrow CCNimbra Assembler 3.Ferrow CCNimbra Linker ",
         "cstartup.s31", "made.s31"},
    };
    for (const auto& t : toolchains) {
        for (const char* type : {"Assembly Application", "Demonstration"}) {
            SCOPED_TRACE(std::string(t.toolchain) + " / " + type);
            PlainRoot root;
            int status = -1;
            const std::string out = hosttest::RunScript(std::string("project new \"") + t.family + "\" \"" +
                                                            t.toolchain + "\" \"" + type + "\" " + t.cpu + " " +
                                                            platform::testing::LineWord(root.path + "/made") + "\ndialog finish\ndialog ok\n",
                                                        status);
            EXPECT_EQ(status, 0) << out;
            EXPECT_NE(out.find("generate: done\n"), std::string::npos) << out;
            EXPECT_NE(out.find(t.phases), std::string::npos) << out;
            EXPECT_TRUE(fs::exists(root.path + "/made/Project.ini"));
            EXPECT_TRUE(fs::exists(root.path + "/made/" + t.startup)) << out;
            const bool assembly = std::string(type) == "Assembly Application";
            EXPECT_TRUE(fs::exists(root.path + "/made/" + (assembly ? t.assembly : "made.c"))) << out;
        }
    }
}

// A stack size of the Tessel group that is no number is refused on its page by Finish, and the
// project is made once a number is typed.
TEST(GeneratorHost, AScriptsTesselStackSizeThatIsNoNumberIsRefused) {
    PlainRoot root;
    int status = -1;
    const std::string out = hosttest::RunScript(
        "project new TESSEL \"Corvane Tessel Standard Toolchain\" Application TS1A " + platform::testing::LineWord(root.path + "/stack") +
            "\ndialog next\ndialog next\ndialog next\ndialog type 1029 12z\ndialog finish\ndialog ok\n"
            "dialog type 1029 H'80\ndialog finish\ndialog ok\n",
        status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("> dialog finish\n[WARNING] The value in the \"Interrupt Stack Size\" field is illegal.\n"),
              std::string::npos)
        << out;
    const std::string header = platform::testing::ReadFile(root.path + "/stack/cstartdef.h");
    EXPECT_NE(header.find("#define __ISTACKSIZE__   H'80 "), std::string::npos) << header;
    EXPECT_EQ(header.find("12Z"), std::string::npos) << header;
}

// The end of the input while the edit's sheet is open cancels it, whatever was chosen in it: the
// edit fails and nothing of the project changes.
TEST(GeneratorHost, TheEndOfTheInputWithTheEditSheetOpenChangesNothing) {
    const std::string kalyx = "\"KALYX RISC ENGINE\" \"Taldrek Kalyx RISC engine Standard Toolchain\" Application KX3A ";
    const std::string app = platform::testing::MakeTempDir("editended") + "/app";
    int status = -1;
    std::string out = hosttest::RunScript(
        "project new " + kalyx + platform::testing::LineWord(app) + "\ndialog finish\ndialog ok\n", status, true);
    ASSERT_EQ(status, 0) << out;
    const auto before = ProjectTexts(app);
    out = hosttest::RunScript("project edit " + kalyx + platform::testing::LineWord(app) + "\ndialog check 1107 1\n",
                              status, true);
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find("(the input has ended: cancel)"), std::string::npos) << out;
    EXPECT_EQ(out.find("edit: done"), std::string::npos) << out;
    EXPECT_TRUE(ProjectTexts(app) == before) << out;
}

// What an edit says and keeps, as a person meets it: a stack that cannot be edited is explained while
// the I/O file still can be, and the stack values the edit does not change are written back in their
// own form; an empty application is refused for its true cause. A folder of blanks and an empty
// session name are refused before anything is made.
TEST(GeneratorHost, AScriptsEditSaysWhyAndKeepsWhatItDidNotChange) {
    const std::string kalyx = "\"KALYX RISC ENGINE\" \"Taldrek Kalyx RISC engine Standard Toolchain\" ";
    const std::string root = platform::testing::MakeTempDir("editkept");
    const std::string app = root + "/app", empty = root + "/empty";
    int status = -1;
    std::string out = hosttest::RunScript("project new " + kalyx + "Application KX3A " + platform::testing::LineWord(app) +
                                              "\ndialog finish\ndialog ok\n"
                                              "project new " + kalyx + "\"Empty Application\" KX3A " +
                                              platform::testing::LineWord(empty) + "\ndialog finish\ndialog ok\n",
                                          status, true);
    ASSERT_EQ(status, 0) << out;
    std::string setup = platform::testing::ReadFile(app + "/app.pgs");
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"Stack Size", "0x400"},
                                     {"Stack Pointer Address", "0xFFFFFC00"},
                                     {"Default Stack Pointer Address", "0xFFFFFC00"},
                                     {"Default Stack Size", "400h"}}) {
        const size_t at = setup.find("\n" + key + "=");
        ASSERT_NE(at, std::string::npos) << key << setup;
        setup.replace(at, setup.find('\n', at + 1) - at, "\n" + key + "=" + value);
    }
    platform::testing::WriteFile(app + "/app.pgs", setup);
    const std::string blank = "fails project new " + kalyx + "Application KX3A \"   \"";
    const std::string noSession = "fails project session " + kalyx + "Application KX3A " + platform::testing::LineWord(app) + " \"\" Tarnex";
    const std::string project = platform::testing::ReadFile(app + "/Project.ini");
    out = hosttest::RunScript("project edit " + kalyx + "Application KX3A " + platform::testing::LineWord(app) +
                                  "\ndialog check 1107 1\ndialog ok\ndialog ok\n"
                                  "fails project edit " + kalyx + "\"Empty Application\" Other " +
                                  platform::testing::LineWord(empty) + "\n" + blank + "\n" + noSession + "\n",
                              status, true, "cd " + platform::testing::ShellWord(root) + " && ");
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("edit: The setup file's \"Stack Size\" value \"0x400\" is not a number (H' and up to eight "
                       "hexadecimal digits): the stack cannot be edited.\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("edit: done\n"), std::string::npos) << out;
    const std::string written = platform::testing::ReadFile(app + "/app.pgs");
    EXPECT_EQ(written, setup);
    const std::string emptyEdit = "fails project edit " + kalyx + "\"Empty Application\" Other " + platform::testing::LineWord(empty);
    EXPECT_EQ(hosttest::AnswerTo(out, emptyEdit).rfind("edit: ", 0), 0u) << out;
    EXPECT_NE(hosttest::AnswerTo(out, emptyEdit).find("edit: refused: Cannot be edited. No items can be edited.\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("The project environment is different."), std::string::npos) << out;
    EXPECT_EQ(hosttest::AnswerTo(out, blank)
                  .rfind("project: no folder given: name the project's folder\nfails: refused, as expected\n", 0),
              0u)
        << out;
    EXPECT_EQ(hosttest::AnswerTo(out, noSession)
                  .rfind("project: no session name given: name the session\nfails: refused, as expected\n", 0),
              0u)
        << out;
    // The refused session added no configuration.
    EXPECT_EQ(CountApart(platform::testing::ReadFile(app + "/Project.ini"), "Tarnex"), CountApart(project, "Tarnex"));
    EXPECT_FALSE(fs::exists(root + "/   "));
}

// A project made before the stack pages checked their values holds a stack size that is no number:
// the edit says which value keeps the stack from being edited.
TEST(GeneratorHost, AScriptSaysWhichStackValueKeepsAProjectFromBeingEdited) {
    const std::string vorta = "\"VortaS,Vorta/300\" \"Taldrek VortaS,Vorta/300 Standard Toolchain\" Application V1-20 ";
    const std::string folder = platform::testing::MakeTempDir("oldstack") + "/old";
    int status = -1;
    std::string out =
        hosttest::RunScript("project new " + vorta + platform::testing::LineWord(folder) + "\ndialog finish\ndialog ok\n", status, true);
    ASSERT_EQ(status, 0) << out;
    const std::string setup = platform::testing::ReadFile(folder + "/old.pgs");
    ASSERT_NE(setup.find("\nStack Size=H'200\n"), std::string::npos) << setup;
    platform::testing::WriteFile(folder + "/old.pgs", Replaced(setup, "\nStack Size=H'200\n", "\nStack Size=H'20Z\n"));
    out = hosttest::RunScript("project edit " + vorta + platform::testing::LineWord(folder) + "\n", status, true);
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find("edit: refused: Cannot be edited. No items can be edited. The setup file's \"Stack Size\" "
                       "value \"H'20Z\" is not a number (H' and up to eight hexadecimal digits): the stack cannot "
                       "be edited.\n"),
              std::string::npos)
        << out;
    // The stack file itself: read-only, edited by hand, missing, a folder; each named with its cause.
    platform::testing::WriteFile(folder + "/old.pgs", setup);
    const std::string stack = folder + "/stacksct.h";
    const std::string text = platform::testing::ReadFile(stack);
    ASSERT_FALSE(text.empty());
    const struct {
        std::function<void()> spoil;
        const char* said;
    } files[] = {
        {[&] { fs::permissions(stack, fs::perms::owner_write, fs::perm_options::remove); },
         "stacksct.h\" cannot be written (read-only): the stack cannot be edited.\n"},
        {[&] { platform::testing::WriteFile(stack, "mine\n"); },
         "stacksct.h\" no longer holds the stack line the generator wrote: the stack cannot be edited.\n"},
        {[&] { fs::remove(stack); }, "stacksct.h\" is missing: the stack cannot be edited.\n"},
        {[&] {
             fs::remove(stack);
             fs::create_directory(stack);
         },
         "stacksct.h\" is a folder, not a file: the stack cannot be edited.\n"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.said);
        f.spoil();
        out = hosttest::RunScript("project edit " + vorta + platform::testing::LineWord(folder) + "\n", status, true);
        EXPECT_EQ(status, 1) << out;
        EXPECT_NE(out.find("edit: refused: Cannot be edited. No items can be edited. The stack file \""),
                  std::string::npos)
            << out;
        EXPECT_NE(out.find(f.said), std::string::npos) << out;
        if (fs::is_directory(stack)) fs::remove(stack);
        if (fs::exists(stack)) fs::permissions(stack, fs::perms::owner_write, fs::perm_options::add);
        platform::testing::WriteFile(stack, text);
    }
}

} // namespace

namespace {

// A project command without a project to work on says why, and makes nothing: an edit of a folder that
// is not there or holds no project, a new project in an empty folder name (an unset variable in a
// script would otherwise put the project into the folder zorhost runs in).
TEST(GeneratorHost, AScriptSaysWhenThereIsNoProjectOrNoFolder) {
    const std::string kalyx = "\"KALYX RISC ENGINE\" \"Taldrek Kalyx RISC engine Standard Toolchain\" Application KX3A ";
    const std::string root = platform::testing::MakeTempDir("noproject");
    std::filesystem::create_directories(root + "/empty");
    const std::string here = root + "/here";
    std::filesystem::create_directories(here);
    int status = -1;
    const std::string out = hosttest::RunScript("fails project edit " + kalyx + platform::testing::LineWord(root + "/gone/app") + "\n" +
                                                "fails project edit " + kalyx + platform::testing::LineWord(root + "/empty") + "\n"
                                                "fails project new " + kalyx + "\"\"\n",
                                                status, true, "cd " + platform::testing::ShellWord(here) + " && ");
    EXPECT_EQ(status, 0) << out;
    auto answers = [&out](const std::string& line, const std::string& said) {
        return hosttest::AnswerTo(out, line).rfind(said + "\nfails: refused, as expected\n", 0) == 0;
    };
    EXPECT_TRUE(answers("fails project edit " + kalyx + platform::testing::LineWord(root + "/gone/app"),
                        "project: no project in " + root + "/gone/app: there is no such folder"))
        << out;
    EXPECT_TRUE(answers("fails project edit " + kalyx + platform::testing::LineWord(root + "/empty"),
                        "project: no project in " + root +
                            "/empty (no Project.ini, no empty.pgs): make one with \"project new\" first"))
        << out;
    EXPECT_TRUE(answers("fails project new " + kalyx + "\"\"", "project: no folder given: name the project's folder"))
        << out;
    EXPECT_TRUE(std::filesystem::is_empty(here));
    EXPECT_TRUE(std::filesystem::is_empty(root + "/empty"));
    EXPECT_FALSE(std::filesystem::exists(root + "/gone"));
}

} // namespace

namespace {

// A project replaced with Yes takes its debug sessions with it: the question names them, and the
// command names each one the new project does not have.
TEST(GeneratorHost, AReplacedProjectNamesTheSessionsThatGoWithIt) {
    const std::string folder = platform::testing::MakeTempDir("replaced") + "/old";
    platform::testing::WriteFile(folder + "/Project.ini", "[Project]\nSession 1=DefaultSession\nSession 2=S2\n\n"
                                                          "[Configuration 1]\nName=Debug\n");
    int status = -1;
    const std::string out = hosttest::RunScript(
        "project new \"VortaS,Vorta/300\" \"Taldrek VortaS,Vorta/300 Standard Toolchain\" Application V1-20 " +
            platform::testing::LineWord(folder) + "\ndialog yes\ndialog finish\ndialog ok\n",
        status, true);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("Would you like to replace it with the new project? Its debug sessions (DefaultSession, S2) "
                       "go with it."),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("\nsessions: DefaultSession\nsessions of the replaced project, gone: \"S2\"\n"),
              std::string::npos)
        << out;
}

} // namespace

namespace {

// An edit through a script changes every file it names or none. A file it cannot write (the setup
// file read-only, gone or a folder; the I/O file read-only beside a stack change; the IDE's file
// read-only) fails it with the file named and every file as it was; a summary the script cancels
// cancels; a stack line held twice keeps the stack page out and says why. What the setup file and
// Project.ini hold beside what the edit reads stays as it was written.
TEST(GeneratorHost, AScriptsEditChangesAllItNamesOrNothing) {
    const std::string kalyx = "\"KALYX RISC ENGINE\" \"Taldrek Kalyx RISC engine Standard Toolchain\" Application KX3A ";
    const std::string app = platform::testing::MakeTempDir("whole") + "/app";
    int status = -1;
    std::string out = hosttest::RunScript(
        "project new " + kalyx + platform::testing::LineWord(app) + "\ndialog finish\ndialog ok\n", status, true);
    ASSERT_EQ(status, 0) << out;
    const std::string ini = app + "/Project.ini", pgs = app + "/app.pgs", io = app + "/iodefine.h";
    ASSERT_TRUE(fs::exists(io));
    platform::testing::WriteFile(ini, Replaced(platform::testing::ReadFile(ini), "[Project]\n", "[Project]\nOwner=me\n") +
                                          "\n[Custom]\n; a note\nkey=value\n");
    platform::testing::WriteFile(pgs, Replaced(platform::testing::ReadFile(pgs), "Simulator I/O=disable", "Simulator I/O=Enable"));
    const std::string edit = "project edit " + kalyx + platform::testing::LineWord(app) + "\n";
    auto stackTo = [](const std::string& size) { return "dialog page 1\ndialog type 1136 " + size + "\ndialog ok\n"; };
    out = hosttest::RunScript(edit + stackTo("H'100") + "dialog ok\n", status, true);
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("edit: done\n"), std::string::npos) << out;
    std::string project = platform::testing::ReadFile(ini);
    EXPECT_LT(project.find("\nOwner=me\n"), project.find("[Configuration 1]")) << project;
    EXPECT_NE(project.find("\n[Custom]\n; a note\nkey=value\n"), std::string::npos) << project;
    EXPECT_NE(project.find("S(0FFFFFB00)"), std::string::npos) << project;
    EXPECT_NE(platform::testing::ReadFile(pgs).find("\nSimulator I/O=Enable\n"), std::string::npos);
    EXPECT_NE(platform::testing::ReadFile(app + "/stacksct.h").find("0x100 "), std::string::npos);

    const std::map<std::string, std::string> before = ProjectTexts(app);
    auto readOnly = [](const std::string& path) { fs::permissions(path, fs::perms::owner_write, fs::perm_options::remove); };
    const struct {
        std::string path;
        std::function<void()> spoil;
        std::string script;
        std::string said;
    } cases[] = {
        {pgs, [&] { readOnly(pgs); }, stackTo("H'200") + "dialog ok\n",
         "app.pgs\" It cannot be written (read-only): nothing in the project was changed.\n"},
        {pgs, [&] { fs::remove(pgs); }, "", "app.pgs\" is missing.\n"},
        {pgs, [&] { fs::remove(pgs), fs::create_directory(pgs); }, "", "app.pgs\" is a folder, not a setup file.\n"},
        {io, [&] { readOnly(io); }, "dialog check 1107 1\n" + stackTo("H'200") + "dialog ok\ndialog yes\n",
         "iodefine.h\" It cannot be written (read-only): nothing in the project was changed.\n"},
        {ini, [&] { readOnly(ini); }, "", ": it is read-only; nothing was changed\n"},
        {"", [] {}, stackTo("H'200") + "dialog cancel\n", "edit: cancelled\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        const std::string held = c.path.empty() ? "" : platform::testing::ReadFile(c.path);
        c.spoil();
        out = hosttest::RunScript("fails " + edit + c.script, status, true);
        EXPECT_EQ(status, 0) << out;
        EXPECT_NE(out.find(c.said), std::string::npos) << out;
        if (!c.path.empty()) {
            fs::remove(c.path);
            platform::testing::WriteFile(c.path, held);
        }
        EXPECT_EQ(ProjectTexts(app), before);
    }
    // The stack line held twice: the page is left out, and the cause said.
    const std::string stack = platform::testing::ReadFile(app + "/stacksct.h");
    const size_t at = stack.find("#pragma stacksize ");
    ASSERT_NE(at, std::string::npos) << stack;
    const std::string line = stack.substr(at, stack.find('\n', at) + 1 - at);
    platform::testing::WriteFile(app + "/stacksct.h", "#ifdef MINE\n" + line + "#endif\n" + stack);
    out = hosttest::RunScript(edit, status, true);
    EXPECT_NE(out.find("stacksct.h\" holds the stack line the generator wrote more than once: the stack cannot be edited.\n"),
              std::string::npos)
        << out;
    // A setup file whose size is only the tail of the line's number ("0" of "0x100"): left out too.
    platform::testing::WriteFile(app + "/stacksct.h", stack);
    platform::testing::WriteFile(pgs, Replaced(platform::testing::ReadFile(pgs), "\nStack Size=H'100\n", "\nStack Size=H'0\n"));
    const std::map<std::string, std::string> tail = ProjectTexts(app);
    out = hosttest::RunScript(edit + "dialog ok\ndialog ok\n", status, true);
    EXPECT_NE(out.find("The setup file's stack line does not hold its \"Stack Size\" value \"H'0\": the stack cannot be "
                       "edited.\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(ProjectTexts(app), tail);
}

} // namespace
