// A project's whole life through zorhost's script, for every family the installation offers: the
// wizard makes it with its defaults, an edit changes its stack size, a session adds the emulator
// target. Each step's files are held to the rules the next step relies on.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "platform/testing/TempRoot.h"

namespace {
namespace project_life_test {

namespace fs = std::filesystem;
using platform::testing::ReadFile;

// The value of a "key=value" line of an INI text, in the section given (or anywhere); empty when
// there is none.
std::string Value(const std::string& text, const std::string& key, const std::string& section = {}) {
    size_t from = section.empty() ? 0 : text.find("[" + section + "]");
    if (from == std::string::npos) return {};
    size_t at = text.find("\n" + key + "=", from);
    size_t next = section.empty() ? std::string::npos : text.find("\n[", from + 1);
    if (at == std::string::npos || at > next) return {};
    at += key.size() + 2;
    return text.substr(at, text.find_first_of("\r\n", at) - at);
}

std::string Section(const std::string& text, const std::string& name) {
    size_t at = text.find("[" + name + "]");
    if (at == std::string::npos) return {};
    return text.substr(at, text.find("\n[", at + 1) - at);
}

unsigned long Hex(const std::string& value) {
    return std::strtoul(value.substr(value.rfind('\'') + 1).c_str(), nullptr, 16);
}

struct Family {
    const char* folder;
    const char* command; // family, toolchain, project type and CPU as `project` takes them
    const char* profile; // the toolchain profile under the generator folder
    bool editable;       // only the two families of toolchain kinds 0 and 1 get a setup file
};

const Family kFamilies[] = {
    {"kalyx", "\"KALYX RISC ENGINE\" \"Taldrek Kalyx RISC engine Standard Toolchain\" Application KX3A",
     "Taldrek/Kalyx/Profile/Kalyx.ini", true},
    {"vorta", "\"VortaS,Vorta/300\" \"Taldrek VortaS,Vorta/300 Standard Toolchain\" Application V1-20",
     "Taldrek/Vorta/Profile/Vorta.ini", true},
    {"orvi", "\"KALYX RISC ENGINE\" \"Corvane Kalyx RISC engine Standard Toolchain\" Application KX2MA",
     "Corvane/Kalyx/Profile/Kalyx.ini", true},
    {"tessel", "TESSEL \"Corvane Tessel Standard Toolchain\" Application TS1A", "Corvane/Tessel/Profile/Tessel.ini",
     false},
    {"nimbra",
     "\"Nimbra Family\" \"Ferrow CCNimbra (Nimbra Family) Standard Toolchain\" \"Application (Enhance Version)\" NB1A",
     "Ferrow/CCNimbra/Profile/CCNimbra.ini", false},
};

// A fresh folder for one test's projects, removed at its end; its path holds no '-', which the
// Tessel group refuses in a project's folder.
struct ProjectRoot {
    std::string path = platform::testing::MakePlainTempDir("life");
    ~ProjectRoot() {
        if (!path.empty()) fs::remove_all(path);
    }
};

std::string RunScript(const std::string& root, const std::string& name, const std::string& script, int& status) {
    std::string path = root + "/" + name + ".zs";
    platform::testing::WriteFile(path, script);
    return platform::testing::RunCommand(platform::testing::ShellWord(platform::testing::BinDir() + "/zorhost") +
                                             " --script " + platform::testing::ShellWord(path),
                                         status);
}

TEST(ProjectLife, NewEditAndSessionForEveryFamily) {
    ProjectRoot made;
    ASSERT_FALSE(made.path.empty());
    const std::string root = made.path;
    for (const Family& f : kFamilies) {
        SCOPED_TRACE(f.folder);
        std::string folder = root + "/" + f.folder;
        std::string arguments = std::string(f.command) + " " + platform::testing::LineWord(folder);
        // The profile offers an I/O definition file when its "I/O Def" entry names one.
        std::string ioDef = Value(ReadFile(platform::testing::BinDir() + "/generator/" + f.profile), "I/O Def");
        bool ioOffered = !ioDef.empty() && ioDef != "0" && ioDef != "-1";

        int status = -1;
        std::string output = RunScript(root, std::string(f.folder) + "-new",
                                 "project new " + arguments + "\ndialog finish\ndialog ok\n", status);
        ASSERT_EQ(status, 0) << output;
        std::string project = ReadFile(folder + "/Project.ini");
        std::string setupName = std::string(f.folder) + ".pgs";
        ASSERT_EQ(fs::exists(folder + "/" + setupName), f.editable);
        EXPECT_EQ(Value(project, "Setup File", "Project"), f.editable ? "$(PROJDIR)\\" + setupName : "") << project;

        if (f.editable) {
            // The setup file names the stack file beside it and the line that holds the stack size.
            std::string setup = ReadFile(folder + "/" + setupName);
            std::string stackFile = Value(setup, "Source File Name"), line = Value(setup, "Description");
            ASSERT_FALSE(stackFile.empty()) << setup;
            std::string stack = ReadFile(folder + "/" + stackFile);
            ASSERT_NE(stack.find(line + "\r\n"), std::string::npos) << line;

            // The stack page follows the I/O page when there is one.
            output = RunScript(root, std::string(f.folder) + "-edit",
                         "project edit " + arguments + "\ndialog show\n" + (ioOffered ? "dialog page 1\n" : "") +
                             "dialog type 1136 0x800\ndialog ok\ndialog ok\n",
                         status);
            ASSERT_EQ(status, 0) << output;
            EXPECT_EQ(output.find("  page: I/O Register\n") != std::string::npos, ioOffered) << output;
            std::string edited = ReadFile(folder + "/" + setupName);
            EXPECT_EQ(Value(edited, "Stack Size"), "H'800") << edited;
            for (const char* kept : {"Toolchain", "CPU", "Project", "Initial Settings"})
                EXPECT_EQ(Section(edited, kept), Section(setup, kept)) << kept;
            // The stack line is rewritten in place, the setup file records it, and every configuration's
            // linker starts the stack section below its pointer.
            std::string newLine = Value(edited, "Description");
            EXPECT_NE(newLine.find("0x800 "), std::string::npos) << newLine;
            std::string rewritten = ReadFile(folder + "/" + stackFile);
            EXPECT_EQ(rewritten.size(), stack.size());
            EXPECT_NE(rewritten.find(newLine + "\r\n"), std::string::npos) << rewritten;
            char start[16];
            std::snprintf(start, sizeof start, "0%08lX", Hex(Value(edited, "Stack Pointer Address")) - 0x800);
            std::string after = ReadFile(folder + "/Project.ini");
            for (const char* configuration : {"Options Debug", "Options Release"}) {
                std::string options = Section(after, configuration);
                EXPECT_NE(options.find("|S(" + std::string(start) + ")]"), std::string::npos) << options;
            }
        } else {
            output = RunScript(root, std::string(f.folder) + "-edit", "project edit " + arguments + "\n", status);
            EXPECT_NE(status, 0);
            EXPECT_NE(output.find("edit: the project has no setup file"), std::string::npos) << output;
        }

        std::string beforeSession = f.editable ? ReadFile(folder + "/" + setupName) : "";
        output = RunScript(root, std::string(f.folder) + "-session",
                     "project session " + arguments + " SessionEmulator Tarnex\ndialog next\ndialog finish\n", status);
        ASSERT_EQ(status, 0) << output;
        project = ReadFile(folder + "/Project.ini");
        EXPECT_NE(project.find("Session 2=SessionEmulator\n"), std::string::npos) << project;
        EXPECT_NE(project.find("Name=Tarnex_Debug\nTarget=Tarnex\nTarget Options=[I|\"Baud rate\"|115200]"),
                  std::string::npos)
            << project;
        if (f.editable) {
            EXPECT_EQ(ReadFile(folder + "/" + setupName), beforeSession);
        }
    }
}

// The edit's Target page gives a configuration without a target one that a session brought, a
// core of a two-core emulator: the project keeps the new target with its core and options, and the
// configurations the page left alone keep theirs.
TEST(ProjectLife, AnEditThatGivesAConfigurationATargetWritesItToTheProject) {
    ProjectRoot made;
    ASSERT_FALSE(made.path.empty());
    const std::string root = made.path;
    std::string arguments = "\"KALYX RISC ENGINE\" \"Taldrek Kalyx RISC engine Standard Toolchain\" Application KX4A " +
                            platform::testing::LineWord(root + "/dual");
    int status = -1;
    std::string output = RunScript(root, "dual",
                                   "project new " + arguments + "\ndialog finish\ndialog ok\n" +
                                       "project session " + arguments + " SessionDual \"Tarnex Dual (core CPU1)\"\n" +
                                       "dialog next\ndialog finish\n" +
                                       "project edit " + arguments + "\ndialog page 2\ndialog pick 1143 Tarnex Dual\n" +
                                       "dialog ok\ndialog ok\n",
                                   status);
    ASSERT_EQ(status, 0) << output;
    std::string project = ReadFile(root + "/dual/Project.ini");
    const std::string options = "[I|\"Clock\"|40] [X|\"Reset vector\"|0xFFFFFFFC] [S|\"Trace\"|\"off\"] "
                                "[C|\"Break\"|\"Hardware\",\"Software\":0] [F|\"Cores\"|2]";
    EXPECT_EQ(Section(project, "Configuration 1"),
              "[Configuration 1]\nName=Debug\nTarget=Tarnex Dual\nCore=CPU1\nTarget Options=" + options + "\n")
        << output;
    EXPECT_EQ(Section(project, "Configuration 2"), "[Configuration 2]\nName=Release\n");
    EXPECT_EQ(Section(project, "Configuration 3"),
              "[Configuration 3]\nName=Debug_CPU1\nTarget=Tarnex Dual\nCore=CPU1\nTarget Options=" + options + "\n");
}

// Every file of a folder with its text.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] =
            entry.is_directory() ? "<folder>" : ReadFile(entry.path().string());
    return files;
}

// A project is kept whatever goes wrong with a later command on it: a second session of a name it has, a name that is not on offer (which the refusal then lists), a folder the
// command cannot make. Each refusal fails the script.
TEST(ProjectLife, RefusalsKeepTheProjectAndNameWhatIsOnOffer) {
    ProjectRoot made;
    ASSERT_FALSE(made.path.empty());
    const std::string root = made.path, folder = root + "/keep";
    const std::string vorta = "\"VortaS,Vorta/300\" \"Taldrek VortaS,Vorta/300 Standard Toolchain\" Application ";
    int status = -1;
    std::string output = RunScript(root, "made",
                                   "project new " + vorta + "V1-20 " + platform::testing::LineWord(folder) + "\ndialog finish\ndialog ok\n" +
                                       "project session " + vorta + "V1-20 " + platform::testing::LineWord(folder) + " S2 Tarnex\n" +
                                       "dialog next\ndialog finish\n",
                                   status);
    ASSERT_EQ(status, 0) << output;
    const std::map<std::string, std::string> before = Snapshot(folder);
    const struct {
        const char* name;
        std::string script;
        std::string said;
    } cases[] = {
        {"same session", "project session " + vorta + "V1-20 " + platform::testing::LineWord(folder) + " S2 Tarnex\n",
         "project: the project already has a session named \"S2\""},
        {"family", "project new \"No family\" \"Taldrek VortaS,Vorta/300 Standard Toolchain\" Application V1-20 " + platform::testing::LineWord(root + "/family") +
                       "\n",
         "installed toolchains: \"KALYX RISC ENGINE\" \"VortaS,Vorta/300\" \"TESSEL\" \"Nimbra Family\""},
        {"toolchain", "project session \"VortaS,Vorta/300\" \"Vorta\" Application V1-20 " + platform::testing::LineWord(folder) + " S3 Tarnex\n",
         "installed: \"Taldrek Kalyx RISC engine Standard Toolchain\" \"Taldrek VortaS,Vorta/300 Standard "
         "Toolchain\""},
        {"CPU", "project new " + vorta + "V9-99 " + platform::testing::LineWord(root + "/cpu") + "\n",
         "project: the CPU page offers no CPU named \"V9-99\"; it offers: \"V1: V1-20"},
        {"target", "project session " + vorta + "V1-20 " + platform::testing::LineWord(folder) + " S3 Tarnix\n",
         "offered: \"Tarnex\" \"Tarnex Simulator\" \"Tarnex Dual\""},
        {"folder", "project new " + vorta + "V1-20 /proc/x5\n",
         "project: cannot make the folder /proc/x5: /proc takes no new folders"},
        {"no project", "project session " + vorta + "V1-20 " + platform::testing::LineWord(root) + " S3 Tarnex\n",
         "project: no project in " + root + " (no Project.ini)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        output = RunScript(root, "refused", c.script, status);
        EXPECT_NE(status, 0) << output;
        EXPECT_NE(output.find(c.said), std::string::npos) << output;
        EXPECT_EQ(Snapshot(folder), before);
    }
    // Nothing the refused commands would have made is left.
    for (const char* left : {"family", "cpu"})
        EXPECT_FALSE(fs::exists(root + "/" + left)) << left;
    EXPECT_FALSE(fs::exists("/proc/x5"));
}

// The names on offer are listed from zorhost: each toolchain's family, project types and CPUs, and
// the debugger targets.
// A script runs again over what it made when it says Yes to the question whether to replace the
// project: the first run, which is not asked, passes that line over; the second answers the question
// with it. The lines meant for the wizard behind it reach the wizard either way.
TEST(ProjectLife, AScriptRunsAgainOverTheProjectItMade) {
    ProjectRoot made;
    ASSERT_FALSE(made.path.empty());
    const std::string script = "project new \"KALYX RISC ENGINE\" \"Taldrek Kalyx RISC engine Standard Toolchain\" "
                               "\"Debugger only - Kalyx\" KX3A " +
                               platform::testing::LineWord(made.path + "/probe") +
                               "\ndialog yes\ndialog clickcheck 1113 0\ndialog pick 1113 Tarnex Dual\n"
                               "dialog key 1113 space\ndialog next\ndialog next\ndialog check 8062 1\ndialog click 1999\n"
                               "dialog ok\n";
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        int status = -1;
        const std::string output = RunScript(made.path, "probe", script, status);
        EXPECT_EQ(status, 0) << output;
        EXPECT_EQ(output.find("This folder already contains a project") != std::string::npos, run == 1) << output;
        EXPECT_EQ(output.find("(yes/no; default no)\n> dialog yes\n") != std::string::npos, run == 1) << output;
        EXPECT_EQ(output.find("dialog: no question is asked") != std::string::npos, run == 0) << output;
        EXPECT_EQ(output.find("answer one of"), std::string::npos) << output;
        EXPECT_NE(output.find("generate: done"), std::string::npos) << output;
    }
    EXPECT_NE(ReadFile(made.path + "/probe/Project.ini").find("Tarnex Dual"), std::string::npos);
}

TEST(ProjectLife, TheNamesOnOfferAreListed) {
    ProjectRoot made;
    ASSERT_FALSE(made.path.empty());
    int status = -1;
    std::string output = RunScript(made.path, "names", "project names\n", status);
    ASSERT_EQ(status, 0) << output;
    for (const char* listed : {
             "toolchain \"Taldrek VortaS,Vorta/300 Standard Toolchain\" 6.2.0, family \"VortaS,Vorta/300\"\n",
             "  project types: \"Application\"",
             "\"Debugger only - Kalyx\"",
             "    V1: V1-20",
             "    KX-3: KX3A KX3F Other\n",
             "debugger targets: \"Tarnex\" \"Tarnex Simulator\" \"Tarnex Dual\" (core CPU0) \"Tarnex Dual\" (core CPU1)\n",
         })
        EXPECT_NE(output.find(listed), std::string::npos) << listed << "\n" << output;
}

} // namespace project_life_test
} // namespace
