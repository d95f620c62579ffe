// Every file the host keeps from one run to the next (the breakpoint list, the target's session, a
// project's file) keeps the same promises, whichever it is: a damaged line is named and kept while
// the others load, line ends of either kind read alike, anything but a plain file in its place is
// neither read nor written, and a save that fails leaves the old file whole.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/ProjectFile.h"
#include "host/SavedFile.h"
#include "host/StandIn.h"
#include "host/tests/TextChecks.h"
#include "platform/testing/FileSizeLimit.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/PathMap.h"

namespace {

// One kept file as its owner reads and writes it, with a line it takes and one it cannot.
struct KeptFile {
    const char* name;
    std::string good, bad;
    std::function<bool(const std::string& path, std::vector<std::string>* problems)> read;
    std::function<bool(const std::string& path)> write;
    std::function<std::string()> loaded; // what the good line set
};

std::vector<KeptFile> KeptFiles(host::StandIn& ide, host::ProjectFile& project) {
    return {
        {"Breakpoints.lst", "00000100 {5E1F0A42-7C3B-4D19-A2E8-3B6C9D04F117} 0 H'00000100",
         "4x00 {5E1F0A42-7C3B-4D19-A2E8-3B6C9D04F117} 1 mistyped",
         [&](const std::string& path, std::vector<std::string>* problems) { return ide.breaks.Load(path, problems); },
         [&](const std::string& path) { return ide.breaks.Save(path); },
         [&] {
             std::string text;
             for (const host::IdeBreakpoint& b : ide.breaks.List())
                 text += std::to_string(b.address) + (b.enabled ? " on " : " off ") + b.name + ";";
             return text;
         }},
        {"TargetSession.lst", "value\t129\tw\tp\ts\t{G}T_EVENT_BC1\t1,1,0,4004,1,0,1,0,0,0", "garbage",
         [&](const std::string& path, std::vector<std::string>* problems) {
             ide.data.values.clear();
             return ide.targetSession.Read(path, problems);
         },
         [&](const std::string& path) { return ide.targetSession.Write(path); },
         [&] {
             std::string text;
             for (const auto& [key, value] : ide.data.values)
                 text += std::get<4>(key) + "=" + value + ";";
             return text;
         }},
        {"Project.ini", "[Project]\nSetup File=$(PROJDIR)\\life.pgs", "Setup File",
         [&](const std::string& path, std::vector<std::string>* problems) {
             std::string error;
             if (project.Read(platform::ToWindowsPath(path), error, problems) != host::ProjectFile::ReadResult::Unreadable)
                 return true;
             if (problems) problems->push_back(path + ": " + error);
             return false;
         },
         [&](const std::string& path) { return project.Write(platform::ToWindowsPath(path)); },
         [&] { return project.setupFile; }},
    };
}

// Read twice (as a second load of the run does) and saved, the file holds the good line once, then
// the damaged one once, as it stood; CR LF line ends, with one CR or several, read as LF ones and
// saved as LF, except in the project file, which keeps one CR LF a line.
TEST(SavedFile, ADamagedLineIsNamedAndKeptOnceAndTheOthersLoad) {
    host::StandIn ide;
    host::ProjectFile project;
    for (const std::string cr : {"\r", "\r\r"}) {
        for (const KeptFile& kept : KeptFiles(ide, project)) {
            SCOPED_TRACE(std::string(kept.name) + " with " + std::to_string(cr.size()) + " CR");
            const std::string path = platform::testing::MakeTempDir("kept") + "/" + kept.name;
            std::string crlf = kept.good + "\n" + kept.bad + "\n";
            for (size_t at = crlf.find('\n'); at != std::string::npos;
                 at = crlf.find('\n', at + cr.size() + 1))
                crlf.insert(at, cr);
            platform::testing::WriteFile(path, crlf);
            std::vector<std::string> problems;
            ASSERT_TRUE(kept.read(path, &problems));
            const std::string loaded = kept.loaded();
            ASSERT_TRUE(kept.read(path, &problems));
            EXPECT_EQ(loaded, kept.loaded());
            ASSERT_EQ(2u, problems.size());
            const std::string line = std::to_string(Count(kept.good, "\n") + 2);
            EXPECT_EQ(0u, problems[0].rfind(std::string(kept.name) + " line " + line + ": ", 0))
                << problems[0];
            EXPECT_NE(std::string::npos, problems[0].find(", and the file keeps it as it stands"))
                << problems[0];
            EXPECT_EQ(std::string::npos, loaded.find('\r'));

            ASSERT_TRUE(kept.write(path));
            const std::string saved = platform::testing::ReadFile(path);
            // The project file keeps CR LF lines (one CR each); the others are saved with LF.
            const std::string end = std::string(kept.name) == "Project.ini" ? "\r\n" : "\n";
            EXPECT_EQ(1u, Count(saved, kept.bad + end)) << saved;
            EXPECT_EQ(saved.size() - kept.bad.size() - end.size(), saved.rfind(kept.bad + end)) << saved;
            EXPECT_EQ(Count(saved, "\r"), end.size() == 2 ? Count(saved, "\n") : 0u) << saved;
            ASSERT_TRUE(kept.read(path, &problems));
            EXPECT_EQ(loaded, kept.loaded());
        }
    }
    // What the good lines set.
    EXPECT_EQ("256 off H'00000100;", KeptFiles(ide, project)[0].loaded());
    EXPECT_EQ("{G}T_EVENT_BC1=1,1,0,4004,1,0,1,0,0,0;", KeptFiles(ide, project)[1].loaded());
    EXPECT_EQ("$(PROJDIR)\\life.pgs", project.setupFile);
}

// A named pipe or a folder where a kept file should be is neither read (a pipe would hold the read
// until a writer came) nor written, and each says so; a file is read and written through a link,
// which stays a link.
TEST(SavedFile, AnythingButAPlainFileIsNeitherReadNorWritten) {
    host::StandIn ide;
    host::ProjectFile project;
    for (const KeptFile& kept : KeptFiles(ide, project)) {
        SCOPED_TRACE(kept.name);
        const std::string dir = platform::testing::MakeTempDir("special");
        const std::string path = dir + "/" + kept.name;
        for (const bool pipe : {true, false}) {
            if (pipe)
                ASSERT_EQ(0, mkfifo(path.c_str(), 0644));
            else
                ASSERT_TRUE(std::filesystem::create_directory(path));
            std::vector<std::string> problems;
            EXPECT_FALSE(kept.read(path, &problems));
            ASSERT_EQ(1u, problems.size());
            EXPECT_EQ(path + ": not a plain file; it is neither read nor written", problems[0]);
            EXPECT_FALSE(kept.write(path));
            EXPECT_EQ(pipe ? std::filesystem::file_type::fifo : std::filesystem::file_type::directory,
                      std::filesystem::symlink_status(path).type());
            EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()));
            std::filesystem::remove(path);
        }
        platform::testing::WriteFile(dir + "/real", kept.good + "\n");
        std::filesystem::create_symlink(dir + "/real", path);
        ASSERT_TRUE(kept.read(path, nullptr));
        ASSERT_TRUE(kept.write(path));
        EXPECT_TRUE(std::filesystem::is_symlink(path));
        EXPECT_NE(std::string::npos, platform::testing::ReadFile(dir + "/real").find(kept.good.substr(kept.good.find('\n') + 1)));
    }
}

// A save that cannot be written whole (the disk is full) leaves the file of the last save whole and
// nothing beside it; a file another writer is making beside it is neither used nor removed.
TEST(SavedFile, ASaveThatFailsLeavesTheOldFileWhole) {
    host::StandIn ide;
    host::ProjectFile project;
    for (const KeptFile& kept : KeptFiles(ide, project)) {
        SCOPED_TRACE(kept.name);
        const std::string dir = platform::testing::MakeTempDir("full");
        const std::string path = dir + "/" + kept.name;
        const std::string before = kept.good + "\n" + std::string(2000, '#') + "\n";
        platform::testing::WriteFile(path, before);
        ASSERT_TRUE(kept.read(path, nullptr));
        {
            platform::testing::FileSizeLimit full(1024);
            EXPECT_FALSE(kept.write(path));
        }
        EXPECT_EQ(before, platform::testing::ReadFile(path));
        EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()));

        for (const char* other : {".new", ".tmp", ".~1"})
            platform::testing::WriteFile(path + other, "another writer's");
        ASSERT_TRUE(kept.write(path));
        for (const char* other : {".new", ".tmp", ".~1"})
            EXPECT_EQ("another writer's", platform::testing::ReadFile(path + other));
    }
}

// A save keeps the permission bits the file had: a list the user made private stays private.
TEST(SavedFile, ASaveKeepsTheFilesPermissions) {
    host::StandIn ide;
    host::ProjectFile project;
    for (const KeptFile& kept : KeptFiles(ide, project)) {
        for (const mode_t mode : {0600, 0640, 0604}) {
            SCOPED_TRACE(std::string(kept.name) + " " + std::to_string(mode));
            const std::string path = platform::testing::MakeTempDir("mode") + "/" + kept.name;
            platform::testing::WriteFile(path, kept.good + "\n");
            ASSERT_EQ(0, chmod(path.c_str(), mode));
            ASSERT_TRUE(kept.read(path, nullptr));
            ASSERT_TRUE(kept.write(path));
            struct stat st {};
            ASSERT_EQ(0, stat(path.c_str(), &st));
            EXPECT_EQ(mode, st.st_mode & 07777);
        }
    }
}

} // namespace
