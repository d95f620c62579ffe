#pragma once
// Test support: every test program runs with its own temporary platform root (ZOR_ROOT), made
// before the first test and removed after the last.
#include <string>

namespace platform::testing {

// The Unix path of the temporary platform root of this test program; its name holds a blank.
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
// One word of a shell command line that stands for the text as it is, whatever it holds (a path with
// spaces or quotes): every path a test puts into a command line goes through it.
std::string ShellWord(const std::string& text);
// The same for a word of a console line (a project command's folder): the text in double quotes.
inline std::string LineWord(const std::string& text) { return '"' + text + '"'; }

// For as long as it lives, the program gives its file name as one in a fresh folder under the
// temporary root: what it keeps beside itself (its help file) a test writes there, never into
// the build tree.
class ProgramUnderRoot {
public:
    ProgramUnderRoot();
    ~ProgramUnderRoot();
    ProgramUnderRoot(const ProgramUnderRoot&) = delete;
    ProgramUnderRoot& operator=(const ProgramUnderRoot&) = delete;
};

} // namespace platform::testing
