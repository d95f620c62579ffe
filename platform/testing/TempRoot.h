#pragma once
// Test support: every test program runs with its own temporary platform root (ZOR_ROOT), made
// before the first test and removed after the last.
#include <string>

namespace platform::testing {

// The Unix path of the temporary platform root of this test program.
const std::string& TempRoot();
// A fresh, empty Unix directory below the temporary root, for one test.
std::string MakeTempDir(const std::string& hint = "t");
// The same, for a folder whose Windows path holds only letters, digits, '_' and the separators
// (some toolchains refuse any other character in a project's folder): C:\plain\<hint><n> below the
// platform root.
std::string MakePlainTempDir(const std::string& hint);
// An empty file below the root, the standard input of a child that must read nothing.
const std::string& EmptyFile();
// Folder of this test program's fixture files, and of the built deliverables. The build gives
// each test program both, so it runs directly from the build folder.
std::string TestDataDir();
std::string BinDir();
// Folder of the libraries built only for tests (beside the output folder, never in it).
inline std::string TestBinDir() { return BinDir() + "/../testbin"; }
// Folder of the fake emulator drivers the target's tests load.
std::string FakeDriverDir();
// Writes a whole file (bytes exactly as given), creating its folders.
void WriteFile(const std::string& unixPath, const std::string& bytes);
std::string ReadFile(const std::string& unixPath);
// Runs a shell command line and answers what it wrote on standard output, with standard error
// joined unless `joinErrors` is false; its exit code (-1 when it did not exit) goes to `status`.
std::string RunCommand(const std::string& commandLine, int& status, bool joinErrors = true);

// The turn on a file that two runs of one test program at once would share (a file beside the
// program, such as its help file): while one run holds it, the other waits.
class SharedFileTurn {
public:
    explicit SharedFileTurn(const std::string& unixPath);
    ~SharedFileTurn();
    SharedFileTurn(const SharedFileTurn&) = delete;
    SharedFileTurn& operator=(const SharedFileTurn&) = delete;

private:
    int fd_ = -1;
};

} // namespace platform::testing
