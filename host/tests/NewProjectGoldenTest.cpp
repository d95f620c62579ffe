// zorhost's "project new" through the new-project wizard, compared byte for byte with golden files:
// every file the generator writes into the project folder, "Readme.txt" with the summary, and what the
// IDE then asks of the new project (files, CPU, phases and each phase's default options).
// ZOR_UPDATE_GOLDEN=1 writes the golden files from the run instead of comparing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "platform/testing/TempRoot.h"
#include "platform/win/PathMap.h"

namespace {

namespace fs = std::filesystem;

std::string GoldenDir() {
    return platform::testing::TestDataDir() + "/wizard/golden";
}

// The run's own folder and clock, replaced so that the texts compare between runs. Banner dates keep
// their width, so each banner stays the size it is written with.
std::string Normalised(const std::string& text, const std::string& root) {
    const std::string windowsRoot = platform::ToWindowsPath(root);
    std::string out;
    for (size_t at = 0;;) {
        size_t found = text.find(windowsRoot, at);
        size_t unixFound = text.find(root, at);
        size_t next = std::min(found, unixFound);
        if (next == std::string::npos) {
            out += text.substr(at);
            break;
        }
        size_t length = next == found ? windowsRoot.size() : root.size();
        out += text.substr(at, next - at) + "<root>";
        at = next + length;
    }
    const std::string clock = "DATE & TIME : ";
    for (size_t at = out.find(clock); at != std::string::npos; at = out.find(clock, at + 1)) {
        size_t end = out.find_first_of("\r\n", at);
        out.replace(at + clock.size(), (end == std::string::npos ? out.size() : end) - at - clock.size(), "<clock>");
    }
    // A banner date such as "Sat, Dec 12, 2026": 'A' an upper-case letter, 'a' a lower-case one, '9' a digit.
    const std::string date = "Aaa, Aaa 99, 9999";
    auto fits = [](char c, char kind) {
        if (kind == 'A') return c >= 'A' && c <= 'Z';
        if (kind == 'a') return c >= 'a' && c <= 'z';
        if (kind == '9') return c >= '0' && c <= '9';
        return c == kind;
    };
    for (size_t at = 0; at + date.size() <= out.size(); ++at) {
        size_t k = 0;
        while (k < date.size() && fits(out[at + k], date[k])) ++k;
        if (k == date.size()) out.replace(at, date.size(), "Www, Mmm DD, YYYY");
    }
    return out;
}

// The console lines that tell what the IDE learns of each new project. An imported project's
// phase options come from whichever of its files the option map yields last, an order that follows
// the project folder's name: its file options are kept instead.
std::string ProjectAnswers(const std::string& output) {
    std::istringstream lines(output);
    std::string line, kept;
    bool imported = false;
    while (std::getline(lines, line)) {
        if (line.rfind("project:", 0) == 0) imported = line.rfind("project: Import Makefile ", 0) == 0;
        if (imported && line.rfind("options ", 0) == 0) continue;
        for (const char* prefix : {"project:", "generate:", "configurations:", "files:", "sessions:", "cpu:",
                                   "phases:", "options ", "target ", "file options "})
            if (line.rfind(prefix, 0) == 0) {
                kept += line + "\n";
                break;
            }
    }
    return kept;
}

void CompareWithGolden(const std::string& name, const std::string& actual) {
    std::string path = GoldenDir() + "/" + name;
    if (std::getenv("ZOR_UPDATE_GOLDEN")) {
        fs::create_directories(fs::path(path).parent_path());
        platform::testing::WriteFile(path, actual);
        return;
    }
    ASSERT_TRUE(fs::exists(path)) << path;
    EXPECT_EQ(actual, platform::testing::ReadFile(path)) << name;
}

// The value of a "key=value" line of an INI text; empty when there is none.
std::string Value(const std::string& text, const std::string& key) {
    size_t at = text.find("\n" + key + "=");
    if (at == std::string::npos) return {};
    at += key.size() + 2;
    return text.substr(at, text.find('\n', at) - at);
}

std::set<std::string> FileNames(const std::string& folder) {
    std::set<std::string> names;
    if (fs::is_directory(folder))
        for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

TEST(NewProjectGolden, WizardRoadsWriteTheGoldenProjects) {
    // The Tessel group takes only letters, digits and '_' in the project's folder.
    const std::string root = platform::testing::MakePlainTempDir("golden");

    // A Kalyx Application through every page, a Vorta Application finished on the CPU page, a Tessel
    // Library; each with "Readme.txt" chosen on the summary. The Kalyx Application gets the two-core
    // target and the simulator, chosen through the filters, and edits the first on the option page.
    std::string script = "project new \"KALYX RISC ENGINE\" \"Taldrek Kalyx RISC engine Standard Toolchain\" "
                         "Application KX3A " + platform::testing::LineWord(root + "/kalyx") + "\n";
    for (int page = 1; page < 8; ++page) script += "dialog next\n";
    script += "dialog pick 1140 Emulator\ndialog pick 1142 KX4A\ndialog clickcheck 1113 1\n"
              "dialog pick 1142 All CPUs\ndialog clickcheck 1113 2\ndialog next\n"
              "dialog pick 8063 CPU1\ndialog type 1115 DualDebug\n"
              "dialog clickitem 1118 1\ndialog click 1120\ndialog type 19998 1a\n"
              "dialog clickitem 1118 3\ndialog click 1120\ndialog pick 19999 Hardware\ndialog next\n"
              "dialog check 8062 1\ndialog next\n";
    script += "dialog finish\ndialog check 1081 1\ndialog ok\n"
              "project new \"VortaS,Vorta/300\" \"Taldrek VortaS,Vorta/300 Standard Toolchain\" Application V1 " +
              platform::testing::LineWord(root + "/vorta") + "\ndialog finish\ndialog check 1081 1\ndialog ok\n"
              "project new TESSEL \"Corvane Tessel Standard Toolchain\" Library T16 " + platform::testing::LineWord(root + "/library") +
              "\ndialog finish\ndialog check 1081 1\ndialog ok\n";
    // A Vorta Application in Advanced mode with a 256M address space and a custom SBR address whose
    // lower eight bits the page clears; the summary's box cleared, so no "Readme.txt".
    script += "project new \"VortaS,Vorta/300\" \"Taldrek VortaS,Vorta/300 Standard Toolchain\" Application V1 " +
              platform::testing::LineWord(root + "/vortaadv") + "\ndialog next\ndialog pick 1061 Advanced\ndialog pick 1062 256M byte\n"
              "dialog pick 1008 Custom\ndialog type 8002 H'1234\ndialog finish\n"
              // The correction's warning, then the summary.
              "dialog ok\ndialog check 1081 0\ndialog ok\n";
    // A Tessel C source start-up Application with the Vostra debugger and a user stack of its own (the
    // toolchain's file set 2 offers the "Use User Stack" box), and an Application of the enhanced kind
    // with the outside compiler for the Nimbra family: every field of its start-up page filled in and
    // the "0 page only" memory model.
    script += "project new TESSEL \"Corvane Tessel Standard Toolchain\" \"C source startup Application\" TS1A " +
              platform::testing::LineWord(root + "/tstart") + "\ndialog next\ndialog pick 8037 Vostra\ndialog next\n"
              "dialog check 8045 1\ndialog type 8001 400\ndialog finish\ndialog check 1081 1\ndialog ok\n"
              "project new \"Nimbra Family\" \"Ferrow CCNimbra (Nimbra Family) Standard Toolchain\" "
              "\"Application (Enhance Version)\" NB1A " +
              platform::testing::LineWord(root + "/icc") + "\ndialog next\ndialog pick 8048 0 page only\ndialog type 8050 0x0BFF\ndialog type 8059 0xC000\n"
              "dialog type 8052 0x80\ndialog type 8055 0x20\ndialog type 8057 0x18\ndialog finish\n"
              "dialog check 1081 1\ndialog ok\n";
    // The Kalyx toolchain of the maker's new name, whose 9.x release brings the Orvi code generator: the
    // KX-2M, fifth in its series list, with code for both Orvi cores, heap memory, a stack of its own, a
    // renamed handler and a renamed reset file. Endian is fixed on that CPU, so a KX-4 of the older
    // toolchain changes it.
    script += "project new \"KALYX RISC ENGINE\" \"Corvane Kalyx RISC engine Standard Toolchain\" Application KX2MA " +
              platform::testing::LineWord(root + "/orvi") + "\ndialog pick 1060 KX-2M\ndialog next\ndialog pick 8064 Orvi core 0 & Orvi core 1\n"
              "dialog type 8068 0xE8060000\ndialog next\ndialog next\ndialog check 1032 1\ndialog type 1034 0x2000\n"
              "dialog next\ndialog next\ndialog next\ndialog type 1068 0xFFFE8000\ndialog type 1028 0x800\n"
              "dialog next\ndialog clickitem 1018 1\ndialog label 1018 1 _Manual_Reset\ndialog next\ndialog next\n"
              "dialog clickitem 1069 0\ndialog label 1069 0 start\ndialog finish\ndialog check 1081 1\ndialog ok\n"
              "project new \"KALYX RISC ENGINE\" \"Taldrek Kalyx RISC engine Standard Toolchain\" Application KX4A " +
              platform::testing::LineWord(root + "/endian") + "\ndialog pick 1060 KX-4\ndialog next\ndialog pick 1057 Little\ndialog finish\n"
              "dialog check 1081 1\ndialog ok\n";
    // A Vorta project imported from a makefile, whose parser answers the makefile's own lines: a file
    // name repeated in another folder and case is listed once, and the ">" line is an option line, not
    // a file.
    fs::create_directories(root + "/make/src");
    fs::create_directories(root + "/make/lib");
    for (const char* source : {"/make/src/main.c", "/make/src/sub.c", "/make/lib/MAIN.C"})
        platform::testing::WriteFile(root + source, "void f(void) {}\n");
    // Its options are imported through the option parser of the toolchain's folder: the two files'
    // compiler options form two sets, which the option page folds; their stacks differ, so each file
    // keeps its own, while the SBR address chosen on the page reaches both.
    platform::testing::WriteFile(root + "/make/app.mak",
                                 "src\\main.c|vtcc [S|CPU|V1N] [S|STACK|SMALL]\r\n"
                                 "src\\sub.c|vtcc [S|CPU|V1N] [S|STACK|LARGE]\r\n"
                                 "lib\\MAIN.C|vtcc [S|CPU|V1N] [S|STACK|SMALL]\r\n>CFLAGS|[S|CPU|V1N]\r\n");
    script += "project new \"VortaS,Vorta/300\" \"Taldrek VortaS,Vorta/300 Standard Toolchain\" \"Import Makefile\" V1 " +
              platform::testing::LineWord(root + "/imported") + "\ndialog check 6007 1\ndialog click 1064\ndialog " +
              platform::ToWindowsPath(root + "/make/app.mak") +
              "\ndialog next\ndialog next\ndialog pick 1063 Speed\ndialog pick 1008 Custom\ndialog type 8002 H'FF00\n"
              "dialog finish\ndialog check 1081 1\ndialog ok\n";
    std::string scriptPath = platform::testing::MakeTempDir("golden") + "/wizard.zs";
    platform::testing::WriteFile(scriptPath, script);
    int status = -1;
    std::string output =
        platform::testing::RunCommand(platform::testing::ShellWord(platform::testing::BinDir() + "/zorhost") +
                                          " --script " + platform::testing::ShellWord(scriptPath),
                                      status);
    ASSERT_EQ(status, 0) << output;
    // No file was asked about or failed on the way: every project folder was new.
    EXPECT_EQ(output.find("[Confirm File Replace]"), std::string::npos) << output;

    CompareWithGolden("answers.txt", Normalised(ProjectAnswers(output), root));
    for (const char* project : {"kalyx", "vorta", "library", "vortaadv", "tstart", "icc", "orvi", "endian", "imported"}) {
        SCOPED_TRACE(project);
        std::set<std::string> written = FileNames(root + "/" + project);
        EXPECT_EQ(written.count("Readme.txt"), std::string(project) != "vortaadv");
        // An imported project's phase options depend on the folder's name (see ProjectAnswers).
        if (std::string(project) == "imported") written.erase("Project.ini");
        std::string goldenProject = GoldenDir() + "/" + project;
        if (!std::getenv("ZOR_UPDATE_GOLDEN")) {
            EXPECT_EQ(written, FileNames(goldenProject));
        }
        for (const std::string& name : written)
            CompareWithGolden(std::string(project) + "/" + name,
                              Normalised(platform::testing::ReadFile(root + "/" + project + "/" + name), root));
        // What an edit of the project relies on: the setup file names the stack file beside it and the
        // line of that file that holds the stack size, and the IDE's project names the setup file.
        std::string folder = root + "/" + project, setupName = std::string(project) + ".pgs";
        if (!written.count(setupName)) continue;
        std::string setup = platform::testing::ReadFile(folder + "/" + setupName);
        std::string stackFile = Value(setup, "Source File Name"), description = Value(setup, "Description");
        // An imported project has no stack of the generator's.
        EXPECT_EQ(stackFile.empty(), std::string(project) == "imported") << setup;
        if (stackFile.empty()) continue;
        EXPECT_TRUE(written.count(stackFile)) << stackFile;
        EXPECT_NE(platform::testing::ReadFile(folder + "/" + stackFile).find(description + "\r\n"), std::string::npos)
            << description;
        EXPECT_EQ(Value(platform::testing::ReadFile(folder + "/Project.ini"), "Setup File"), "$(PROJDIR)\\" + setupName);
    }
}

} // namespace
