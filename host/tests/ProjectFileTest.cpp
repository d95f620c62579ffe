// The IDE's project file: what is written reads back, and a write that cannot be made leaves the
// file that was there.
#include "host/ProjectFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing/FileSizeLimit.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/PathMap.h"

namespace {

host::ProjectFile Sample() {
    host::ProjectFile project;
    project.setupFile = "$(PROJDIR)\\life.pgs";
    project.sessions = {"DefaultSession", "SessionEmulator"};
    host::ProjectConfiguration debug;
    debug.name = "Debug";
    debug.target = "Tarnex";
    debug.targetOptions = "[S|\"CPU\"|KX3A]";
    debug.phaseOptions["Linker"] = "-start=SU/0400";
    project.configurations = {debug};
    return project;
}

TEST(ProjectFile, WhatIsWrittenReadsBack) {
    const std::string path = platform::ToWindowsPath(platform::testing::MakeTempDir("project") + "/Project.ini");
    ASSERT_TRUE(Sample().Write(path));
    host::ProjectFile read;
    ASSERT_TRUE(read.Read(path));
    EXPECT_EQ(Sample().setupFile, read.setupFile);
    EXPECT_EQ(Sample().sessions, read.sessions);
    ASSERT_NE(nullptr, read.Find("Debug"));
    EXPECT_EQ("Tarnex", read.Find("Debug")->target);
    EXPECT_EQ("-start=SU/0400", read.Find("Debug")->phaseOptions["Linker"]);
}

// Two runs on one folder never share the file a write begins with: what another writer made beside
// the project file is neither used nor removed, and a folder in the file's place is not written over.
TEST(ProjectFile, AWriteUsesAFileOfItsOwnAndReplacesOnlyAFile) {
    const std::string dir = platform::testing::MakeTempDir("project");
    const std::string path = platform::ToWindowsPath(dir + "/Project.ini");
    ASSERT_TRUE(Sample().Write(path));
    platform::testing::WriteFile(dir + "/Project.ini.new", "another writer's");
    host::ProjectFile other = Sample();
    other.sessions = {"Other"};
    ASSERT_TRUE(other.Write(path));
    EXPECT_EQ("another writer's", platform::testing::ReadFile(dir + "/Project.ini.new"));
    host::ProjectFile read;
    ASSERT_TRUE(read.Read(path));
    EXPECT_EQ(other.sessions, read.sessions);
    std::filesystem::remove(dir + "/Project.ini");
    std::filesystem::create_directory(dir + "/Project.ini");
    EXPECT_FALSE(other.Write(path));
    EXPECT_TRUE(std::filesystem::is_directory(dir + "/Project.ini"));
}

// A new text that cannot be written whole (the disk is full) is not put in place, and what was
// begun of it is removed.
TEST(ProjectFile, AWriteThatFailsHalfWayLeavesTheOldFileAndNoPart) {
    const std::string dir = platform::testing::MakeTempDir("project");
    const std::string path = platform::ToWindowsPath(dir + "/Project.ini");
    ASSERT_TRUE(Sample().Write(path));
    const std::string before = platform::testing::ReadFile(dir + "/Project.ini");
    host::ProjectFile other = Sample();
    other.sessions = {"Other"};
    {
        platform::testing::FileSizeLimit full(before.size() / 2);
        EXPECT_FALSE(other.Write(path));
    }
    EXPECT_EQ(before, platform::testing::ReadFile(dir + "/Project.ini"));
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()));
}

} // namespace

namespace {

// A project file that is there but cannot be read is told from one that is not there: only the
// second is an empty project, the first must not be written over.
TEST(ProjectFile, AFileThatCannotBeReadIsToldFromNone) {
    const std::string dir = platform::testing::MakeTempDir("project");
    const std::string path = platform::ToWindowsPath(dir + "/Project.ini");
    host::ProjectFile read;
    std::string error;
    EXPECT_EQ(host::ProjectFile::ReadResult::Missing, read.Read(path, error));
    // A folder in its place cannot be read, even by root.
    std::filesystem::create_directory(dir + "/Project.ini");
    EXPECT_EQ(host::ProjectFile::ReadResult::Unreadable, read.Read(path, error));
    EXPECT_FALSE(error.empty());
    std::filesystem::remove(dir + "/Project.ini");
    ASSERT_TRUE(Sample().Write(path));
    EXPECT_EQ(host::ProjectFile::ReadResult::Read, read.Read(path, error));
    EXPECT_EQ(Sample().sessions, read.sessions);
}

// A section line without its closing bracket begins no section: it is named, what follows it is
// read as part of the section before, and the file keeps the line as it stands.
TEST(ProjectFile, ASectionLineWithoutItsBracketIsNamedAndKept) {
    const std::string dir = platform::testing::MakeTempDir("project");
    const std::string path = platform::ToWindowsPath(dir + "/Project.ini");
    platform::testing::WriteFile(dir + "/Project.ini",
                                 "[Project]\nSession 1=DefaultSession\n[Configuration 1\nName=Debug\nTarget=Tarnex\n");
    host::ProjectFile read;
    std::string error;
    std::vector<std::string> problems;
    ASSERT_EQ(host::ProjectFile::ReadResult::Read, read.Read(path, error, &problems));
    ASSERT_EQ(1u, problems.size());
    EXPECT_NE(std::string::npos, problems[0].find("line 3: a section without its closing bracket")) << problems[0];
    EXPECT_TRUE(read.configurations.empty());
    EXPECT_EQ(std::vector<std::string>{"DefaultSession"}, read.sessions);
    ASSERT_TRUE(read.Write(path));
    const std::string written = platform::testing::ReadFile(dir + "/Project.ini");
    EXPECT_NE(std::string::npos, written.find("\n[Configuration 1\n")) << written;
}

} // namespace

namespace {

// What the IDE does not read is written back in its section: notes, keys of the user's own, the text
// after a section's bracket, sections of the user's own and the options of a configuration the file
// does not list; a second write gives the same text. A file of CR LF lines keeps them, a line the IDE
// cannot read too.
TEST(ProjectFile, WhatTheIdeDoesNotReadIsWrittenBackInItsSection) {
    auto ended = [](const std::string& text, const std::string& end) {
        std::string out;
        for (char c : text)
            out += c == '\n' ? end : std::string(1, c);
        return out;
    };
    for (const std::string end : {"\n", "\r\n"}) {
        SCOPED_TRACE(end.size());
        const std::string dir = platform::testing::MakeTempDir("project");
        const std::string path = platform::ToWindowsPath(dir + "/Project.ini");
        platform::testing::WriteFile(
            dir + "/Project.ini",
            ended("; mine\n[Project] ; the project\nSetup File=$(PROJDIR)\\a.pgs\nOwner=me\n; a note\n"
                  "[Configuration 1]\nName=Debug\nColour=blue\n[Options Debug] x\nLinker=-a\n; why -a\n"
                  "[Options Gone]\nLinker=-b\n[Custom]\nkey=value\nfree text\n",
                  end));
        host::ProjectFile read;
        ASSERT_TRUE(read.Read(path));
        ASSERT_NE(nullptr, read.Find("Debug"));
        EXPECT_EQ("-a", read.Find("Debug")->phaseOptions["Linker"]);
        read.Find("Debug")->target = "Tarnex";
        read.unreadable = {"[broken"};
        ASSERT_TRUE(read.Write(path));
        const std::string written = platform::testing::ReadFile(dir + "/Project.ini");
        EXPECT_EQ(written, ended("; mine\n[Project] ; the project\nSetup File=$(PROJDIR)\\a.pgs\nOwner=me\n; a note\n"
                                 "\n[Configuration 1]\nName=Debug\nTarget=Tarnex\nColour=blue\n"
                                 "\n[Options Debug] x\nLinker=-a\n; why -a\n"
                                 "\n[Options Gone]\nLinker=-b\n\n[Custom]\nkey=value\nfree text\n[broken\n",
                                 end));
        host::ProjectFile again;
        ASSERT_TRUE(again.Read(path));
        ASSERT_TRUE(again.Write(path));
        EXPECT_EQ(written, platform::testing::ReadFile(dir + "/Project.ini"));
    }
}

} // namespace
