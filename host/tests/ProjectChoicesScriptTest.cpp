// What the user chose through zorhost's project commands is what the project gets: the session the
// edit's Target page names, a session's target and core, the name a file is given on the files
// page, and, for a project made over another's folder, every file it is built from.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "platform/testing/TempRoot.h"
#include "platform/win/PathMap.h"

namespace {
namespace project_choices_script_test {

namespace fs = std::filesystem;
using platform::testing::ReadFile;

const std::string kVorta = "\"VortaS,Vorta/300\" \"Taldrek VortaS,Vorta/300 Standard Toolchain\" Application ";
const std::string kKalyx = "\"KALYX RISC ENGINE\" \"Taldrek Kalyx RISC engine Standard Toolchain\" Application ";

struct Root {
    std::string path = platform::testing::MakePlainTempDir("choices");
    ~Root() {
        if (!path.empty()) fs::remove_all(path);
    }
};

std::string RunScript(const std::string& root, const std::string& script, int& status) {
    const std::string path = root + "/run.zs";
    platform::testing::WriteFile(path, script);
    return platform::testing::RunCommand(platform::testing::ShellWord(platform::testing::BinDir() + "/zorhost") +
                                             " --script " + platform::testing::ShellWord(path),
                                         status);
}

std::string Section(const std::string& text, const std::string& name) {
    const size_t at = text.find("[" + name + "]");
    if (at == std::string::npos) return {};
    return text.substr(at, text.find("\n[", at + 1) - at);
}

// The section of the configuration named `name`.
std::string Configuration(const std::string& project, const std::string& name) {
    for (int n = 1; n < 20; ++n) {
        const std::string section = Section(project, "Configuration " + std::to_string(n));
        if (section.find("\nName=" + name + "\n") != std::string::npos) return section;
    }
    return {};
}

// The edit's Target page gives the session chosen in its list the target: not the first one. A
// session the project gave a target shows the notice, yet the list of sessions stays so that another
// can be chosen.
TEST(ProjectChoices, TheTargetPageGivesTheChosenSessionItsTarget) {
    Root root;
    ASSERT_FALSE(root.path.empty());
    const std::string arguments = kVorta + "V1-20 " + platform::testing::LineWord(root.path + "/v");
    int status = -1;
    // The session brings the simulator, which the page then offers.
    std::string out = RunScript(root.path,
                                "project new " + arguments + "\ndialog finish\ndialog ok\n" + "project session " +
                                    arguments + " S2 \"Tarnex Simulator\"\ndialog next\ndialog finish\n" +
                                    "project edit " + arguments + "\ndialog page 1\ndialog pick 1141 Release\n" +
                                    "dialog pick 1143 Tarnex Simulator\ndialog ok\ndialog ok\n",
                                status);
    ASSERT_EQ(status, 0) << out;
    std::string project = ReadFile(root.path + "/v/Project.ini");
    EXPECT_NE(Configuration(project, "Release").find("\nTarget=Tarnex Simulator\n"), std::string::npos) << project;
    EXPECT_EQ(Configuration(project, "Debug").find("\nTarget="), std::string::npos) << project;
    EXPECT_NE(out.find("\ntarget Release: Tarnex Simulator options "), std::string::npos) << out;
    EXPECT_EQ(out.find("\ntarget Debug: "), std::string::npos) << out;

    // Edited again: Release shows the target it has, with the notice, and takes it back; Debug is
    // given one. The summary names both.
    out = RunScript(root.path,
                    "project edit " + arguments + "\ndialog page 1\ndialog pick 1141 Release\ndialog show\n" +
                        "dialog pick 1143 <none>\ndialog pick 1141 Debug\ndialog pick 1143 Tarnex Simulator\n" +
                        "dialog ok\ndialog show\ndialog ok\n",
                    status);
    ASSERT_EQ(status, 0) << out;
    const size_t notice = out.find("This target has already existed.");
    ASSERT_NE(notice, std::string::npos) << out;
    EXPECT_NE(out.find("1143 listbox", out.rfind("dialog show", notice)), std::string::npos) << out;
    EXPECT_NE(out.find("Release : <none>"), std::string::npos) << out;
    EXPECT_NE(out.find("Debug : Tarnex Simulator"), std::string::npos) << out;
    EXPECT_NE(out.find("\ntarget Release: none options \n"), std::string::npos) << out;
    project = ReadFile(root.path + "/v/Project.ini");
    EXPECT_NE(Configuration(project, "Debug").find("\nTarget=Tarnex Simulator\n"), std::string::npos) << project;
    EXPECT_EQ(Configuration(project, "Release").find("\nTarget"), std::string::npos) << project;
}

// A session is added with the target, core and name the user gave, or refused without a change:
// a second session on a target keeps the configuration's options and says that its own were not
// kept; a name with a blank at its end, which the project file would drop, and a project of another
// family are refused; a core is named as `project names` lists it.
TEST(ProjectChoices, ASessionGetsWhatTheUserChoseOrSaysWhatItDidNot) {
    Root root;
    ASSERT_FALSE(root.path.empty());
    const std::string folder = platform::testing::LineWord(root.path + "/k");
    int status = -1;
    std::string out = RunScript(root.path,
                                "project new " + kKalyx + "KX3A " + folder + "\ndialog finish\ndialog ok\n" +
                                    "project session " + kKalyx + "KX3A " + folder + " A Tarnex\ndialog next\ndialog finish\n",
                                status);
    ASSERT_EQ(status, 0) << out;
    const std::string afterA = ReadFile(root.path + "/k/Project.ini");
    const std::string tarnexA = Configuration(afterA, "Tarnex_Debug");
    ASSERT_FALSE(tarnexA.empty()) << afterA;

    out = RunScript(root.path,
                    "project session " + kKalyx + "KX3F " + folder + " B Tarnex\ndialog next\ndialog finish\n", status);
    EXPECT_EQ(status, 0) << out;
    const std::string afterB = ReadFile(root.path + "/k/Project.ini");
    EXPECT_NE(afterB.find("=B\n"), std::string::npos) << afterB;
    EXPECT_EQ(Configuration(afterB, "Tarnex_Debug"), tarnexA);
    const size_t options = tarnexA.find("Target Options=") + 15;
    EXPECT_NE(out.find("project: the configuration \"Tarnex_Debug\" is the project's already and keeps its target "
                       "Tarnex with options " +
                       tarnexA.substr(options, tarnexA.find('\n', options) - options) +
                       "; the options chosen for session \"B\" were not kept\n"),
              std::string::npos)
        << out;
    // The configurations without the session's target are the project's alone: nothing to say.
    EXPECT_EQ(out.find("configuration \"Debug\""), std::string::npos) << out;

    const struct {
        const char* name;
        std::string script;
        std::string said;
    } refused[] = {
        {"blank", "project session " + kKalyx + "KX3A " + folder + " \"A \" Tarnex\n",
         "project: the session name \"A \" begins or ends with a blank"},
        {"family", "project session " + kVorta + "V1-20 " + folder + " V Tarnex\n",
         "project: the project is built for the family \"KALYX RISC ENGINE\""},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        out = RunScript(root.path, c.script, status);
        EXPECT_NE(status, 0) << out;
        EXPECT_NE(out.find(c.said), std::string::npos) << out;
        EXPECT_EQ(ReadFile(root.path + "/k/Project.ini"), afterB);
    }

    out = RunScript(root.path,
                    "project session " + kKalyx + "KX3A " + folder +
                        " D \"Tarnex Dual (core CPU1)\"\ndialog next\ndialog finish\n",
                    status);
    ASSERT_EQ(status, 0) << out;
    const std::string dual = ReadFile(root.path + "/k/Project.ini");
    EXPECT_NE(dual.find("\nTarget=Tarnex Dual\nCore=CPU1\n"), std::string::npos) << dual;
    EXPECT_EQ(dual.find("\nCore=CPU0\n"), std::string::npos) << dual;

    // The target named without a core takes its first, and says which others it has.
    out = RunScript(root.path,
                    "project session " + kKalyx + "KX3A " + folder + " E \"Tarnex Dual\"\ndialog next\ndialog finish\n",
                    status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("project: \"Tarnex Dual\" has the cores \"CPU0\" \"CPU1\"; the session takes core CPU0 (name "
                       "another as \"Tarnex Dual (core CPU1)\")\n"),
              std::string::npos)
        << out;
}

// A project of another family made over a folder whose files the user keeps (No to each): the IDE is
// told of every file the project lists, kept ones too; the command says what the kept files hold,
// that the kept stack file is not the one the new setup file describes, and which of the folder's
// files the new project leaves beside it.
TEST(ProjectChoices, AProjectOverAKeptFolderSaysWhatTheKeptFilesMean) {
    Root root;
    ASSERT_FALSE(root.path.empty());
    const std::string folder = platform::testing::LineWord(root.path + "/v1");
    int status = -1;
    std::string out = RunScript(root.path, "project new " + kVorta + "V1-20 " + folder + "\ndialog finish\ndialog ok\n",
                                status);
    ASSERT_EQ(status, 0) << out;
    std::string script = "project new " + kKalyx + "KX3A " + folder + "\ndialog yes\ndialog finish\ndialog ok\n";
    for (int i = 0; i < 5; ++i) script += "dialog no\n";
    out = RunScript(root.path, script, status);
    ASSERT_EQ(status, 0) << out;
    const size_t files = out.find("\nfiles:");
    ASSERT_NE(files, std::string::npos) << out;
    const std::string told = out.substr(files, out.find('\n', files + 1) - files);
    for (const char* kept : {"\\v1.c|", "\\sections.src|", "\\vecttbl.src|", "\\resetprg.c|"})
        EXPECT_NE(told.find(kept), std::string::npos) << kept << " not told:" << told;
    EXPECT_NE(out.find("kept, not replaced: \"sections.src\" \"vecttbl.src\" \"v1.c\" \"stacksct.h\" \"Readme.txt\": "
                       "each holds what the folder had, not what the generator made for this project"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("project: the kept stacksct.h does not hold the stack line the new setup file records"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("left in the folder, not part of the project: \"resetprg.src\"\n"), std::string::npos) << out;
}

// A file renamed on the files page is made under the name the page shows, whether or not its row was
// clicked first; an edit of the project rewrites the I/O file under that name.
TEST(ProjectChoices, AFileIsMadeUnderTheNameTheFilesPageShows) {
    Root root;
    ASSERT_FALSE(root.path.empty());
    std::string script = "project new " + kKalyx + "KX3A " + platform::testing::LineWord(root.path + "/k") + "\n";
    for (int page = 0; page < 8; ++page) script += "dialog next\n";
    script += "dialog label 1069 2 myio\ndialog finish\ndialog ok\n";
    int status = -1;
    const std::string out = RunScript(root.path, script, status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("[dialog] New Project-10/10-Changing the File Names to be Created"), std::string::npos) << out;
    EXPECT_TRUE(fs::exists(root.path + "/k/myio.h")) << out;
    EXPECT_FALSE(fs::exists(root.path + "/k/iodefine.h")) << out;
    // The setup file keeps the name, and an edit that rewrites the I/O file rewrites that one.
    EXPECT_NE(ReadFile(root.path + "/k/k.pgs").find("\n[I/O Settings]\nSource File Name=myio.h\n"), std::string::npos);
    platform::testing::WriteFile(root.path + "/k/myio.h", "mine\n");
    const std::string edited = RunScript(root.path,
                                         "project edit " + kKalyx + "KX3A " + platform::testing::LineWord(root.path + "/k") +
                                             "\ndialog check 1107 1\ndialog ok\ndialog ok\ndialog yes\n",
                                         status);
    ASSERT_EQ(status, 0) << edited;
    EXPECT_NE(edited.find("myio.h\" has already existed."), std::string::npos) << edited;
    EXPECT_NE(ReadFile(root.path + "/k/myio.h").find("FILE        :myio.h"), std::string::npos) << edited;
    EXPECT_FALSE(fs::exists(root.path + "/k/iodefine.h")) << edited;
    // A recorded name the edit cannot write is said in one box with its cause, or leaves the I/O page
    // out with it; nothing changes.
    const std::string setup = ReadFile(root.path + "/k/k.pgs");
    const struct {
        const char* name;
        const char* said;
    } refusals[] = {
        {"myio.txt", "Its type \"txt\" is none the generator writes: nothing in the project was changed."},
        {"..\\myio.h", "The setup file's I/O file \"..\\myio.h\" is no file name of the project folder"},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        std::string changed = setup;
        changed.replace(changed.find("Source File Name=myio.h"), 23, std::string("Source File Name=") + refusal.name);
        platform::testing::WriteFile(root.path + "/k/k.pgs", changed);
        const std::string before = ReadFile(root.path + "/k/myio.h");
        const std::string refused =
            RunScript(root.path,
                      "project edit " + kKalyx + "KX3A " + platform::testing::LineWord(root.path + "/k") +
                          "\ndialog check 1107 1\ndialog ok\ndialog ok\n",
                      status);
        EXPECT_NE(refused.find(refusal.said), std::string::npos) << refused;
        EXPECT_EQ(refused.find("edit: done"), std::string::npos) << refused;
        size_t boxes = 0;
        for (size_t at = refused.find("(ok; default ok)"); at != std::string::npos;
             at = refused.find("(ok; default ok)", at + 1))
            ++boxes;
        EXPECT_EQ(boxes, 1u) << refused;
        EXPECT_EQ(ReadFile(root.path + "/k/k.pgs"), changed);
        EXPECT_EQ(ReadFile(root.path + "/k/myio.h"), before);
    }
}

// Each project type switches on the build phases it builds with: a Tessel library its librarian, an
// empty application and a C/C++ application (made without the wizard) their compiler and linker, of
// the family's own toolchain; an application with a real-time OS chosen its configurator and converter.
TEST(ProjectChoices, EachProjectTypeSwitchesOnItsBuildPhases) {
    Root root;
    ASSERT_FALSE(root.path.empty());
    const std::string tessel = "TESSEL \"Corvane Tessel Standard Toolchain\" ";
    const std::string nimbra = "\"Nimbra Family\" \"Ferrow CCNimbra (Nimbra Family) Standard Toolchain\" ";
    const struct {
        std::string arguments, wizard;
        std::vector<std::string> on;
    } cases[] = {
        {tessel + "Library TS1A", "dialog finish\ndialog ok\n",
         {"Corvane Tessel Compiler", "Corvane Tessel Librarian"}},
        {tessel + "\"Empty Application\" TS1A", "dialog finish\ndialog ok\n",
         {"Corvane Tessel Compiler", "Corvane Tessel Linker"}},
        {tessel + "\"C/C++ Application\" TS1A", "", {"Corvane Tessel Compiler", "Corvane Tessel Linker"}},
        {tessel + "Application TS1A", "dialog next\ndialog pick 1009 Tessel Family OSKernel 1.0\ndialog finish\ndialog ok\n",
         {"Corvane Tessel Configurator", "Corvane Tessel Compiler", "Corvane Tessel Linker", "Corvane Tessel Converter"}},
        {nimbra + "\"Empty Application\" NB1A", "dialog finish\ndialog ok\n",
         {"Ferrow CCNimbra Compiler", "Ferrow CCNimbra Linker"}},
        {nimbra + "\"C/C++ Application\" NB1A", "", {"Ferrow CCNimbra Compiler", "Ferrow CCNimbra Linker"}},
    };
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        int status = -1;
        const std::string out = RunScript(
            root.path,
            "project new " + c.arguments + " " + platform::testing::LineWord(root.path + "/p" + std::to_string(made++)) +
                "\n" + c.wizard,
            status);
        ASSERT_EQ(status, 0) << out;
        const size_t at = out.find("\nphases:");
        ASSERT_NE(at, std::string::npos) << out;
        const std::string phases = out.substr(at, out.find('\n', at + 1) - at) + " ";
        EXPECT_EQ(out.find("phases: none switched on"), std::string::npos) << out;
        for (const std::string& phase : c.on)
            EXPECT_NE(phases.find("." + phase + " "), std::string::npos) << phase << " is not on:" << phases;
    }
}

// Writes a makefile with one source beside it; answers the lines that import it into `folder` with
// the project arguments `arguments`, up to the CPU page.
std::string ImportLines(const std::string& root, const std::string& arguments, const std::string& folder) {
    platform::testing::WriteFile(root + "/make/src/main.c", "void main(void) {}\n");
    platform::testing::WriteFile(root + "/make/app.mak", "src\\main.c|cc\r\n");
    return "project new " + arguments + " " + platform::testing::LineWord(root + "/" + folder) +
           "\ndialog click 1064\ndialog " + platform::ToWindowsPath(root + "/make/app.mak") + "\ndialog next\n";
}

// A makefile import's CPU page comes after the makefile: the project is made for the CPU the command
// names, or, when the page was left at another, nothing is made and the command says which.
TEST(ProjectChoices, AnImportIsMadeForTheCpuTheCommandNames) {
    Root root;
    ASSERT_FALSE(root.path.empty());
    const std::string kalyx = "\"KALYX RISC ENGINE\" \"Taldrek Kalyx RISC engine Standard Toolchain\" ";
    auto script = [&](const std::string& folder, const std::string& picked) {
        return ImportLines(root.path, kalyx + "\"Import Makefile\" KX3F", folder) + "dialog pick 1060 KX-3\ndialog pick 1056 " +
               picked + "\ndialog finish\ndialog ok\n";
    };
    int status = -1;
    std::string out = RunScript(root.path, script("other", "KX3A"), status);
    EXPECT_NE(status, 0) << out;
    EXPECT_NE(out.find("project: the CPU page was left at KX3A, not KX3F"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(root.path + "/other")) << out;
    out = RunScript(root.path, script("named", "KX3F"), status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("\ncpu: KX-3 KX3F"), std::string::npos) << out;
}

// A Vorta import offers the operating modes the installed data makes a CPU for (the V2's definition is
// the normal mode's alone), and the SBR address each page shows by default is one Next takes.
TEST(ProjectChoices, AVortaImportOffersTheModesTheDataMakes) {
    Root root;
    ASSERT_FALSE(root.path.empty());
    const std::string vorta = "\"VortaS,Vorta/300\" \"Taldrek VortaS,Vorta/300 Standard Toolchain\" \"Import Makefile\" ";
    auto script = [&](const std::string& cpu, const std::string& entry) {
        // A folder of its own for each CPU and entry.
        std::string folder = cpu + std::to_string(entry.size());
        std::replace(folder.begin(), folder.end(), '-', '_');
        return ImportLines(root.path, vorta + cpu, folder) + "dialog pick 1060 " + entry + "\ndialog pick 1056 " + cpu +
               "\ndialog next\ndialog next\ndialog finish\ndialog ok\n";
    };
    int status = -1;
    std::string out = RunScript(root.path, script("V2-10", "Vorta/V2 Advanced 16M byte"), status);
    EXPECT_NE(status, 0) << out;
    EXPECT_NE(out.find("has no item Vorta/V2 Advanced 16M byte (its items: Vorta/V1 Maximum 4G byte, "
                       "Vorta/V1 Maximum 256M byte, Vorta/V1 Advanced 4G byte, Vorta/V1 Advanced 256M byte, "
                       "Vorta/V1 Advanced 16M byte, Vorta/V1 Advanced 1M byte, Vorta/V1 Normal, Vorta/V2 Normal)"),
              std::string::npos)
        << out;
    for (const auto& [cpu, entry, made] : {std::tuple{"V2-10", "Vorta/V2 Normal", "V2-10N"},
                                           std::tuple{"V1-20", "Vorta/V1 Normal", "V1-20N"},
                                           std::tuple{"V1-20", "Vorta/V1 Advanced 16M byte", "V1-20A"},
                                           std::tuple{"V1-30", "Vorta/V1 Maximum 4G byte", "V1-30X"}}) {
        SCOPED_TRACE(cpu);
        out = RunScript(root.path, script(cpu, entry), status);
        ASSERT_EQ(status, 0) << out;
        EXPECT_EQ(out.find("[WARNING]"), std::string::npos) << out;
        EXPECT_NE(out.find("\ncpu: " + std::string(cpu).substr(0, 2) + " " + made), std::string::npos) << out;
    }
}

// The import's SBR address out of the mode's range is refused on Next with the range: the page stays
// (the address can be typed again there), and the project keeps the address the user mends it to.
TEST(ProjectChoices, AVortaImportsSbrAddressOutOfItsRangeIsRefused) {
    Root root;
    ASSERT_FALSE(root.path.empty());
    const std::string vorta = "\"VortaS,Vorta/300\" \"Taldrek VortaS,Vorta/300 Standard Toolchain\" \"Import Makefile\" ";
    int status = -1;
    const std::string out =
        RunScript(root.path,
                  ImportLines(root.path, vorta + "V1-20", "sbr") +
                      "dialog pick 1060 Vorta/V1 Advanced 16M byte\ndialog pick 1056 V1-20\ndialog next\n"
                      "dialog pick 1008 Custom\ndialog type 8002 H'FFFFFF00\ndialog next\n"
                      "dialog type 8002 H'FF1200\ndialog next\ndialog finish\ndialog ok\n",
                  status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("[WARNING] Please enter an integer between 0 and FFFF00."), std::string::npos) << out;
    const std::string project = ReadFile(root.path + "/sbr/Project.ini");
    EXPECT_NE(project.find("[I|SBR|FF1200]"), std::string::npos) << project;
    EXPECT_EQ(project.find("FFFFFF00"), std::string::npos) << project;
}

} // namespace project_choices_script_test
} // namespace
