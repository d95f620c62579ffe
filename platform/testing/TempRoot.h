#pragma once
// Test support: every test program runs with its own temporary platform root (ZOR_ROOT), made
// before the first test and removed after the last.
#include <string>

namespace platform::testing {

// The Unix path of the temporary platform root of this test program.
const std::string& TempRoot();
// A fresh, empty Unix directory below the temporary root, for one test.
std::string MakeTempDir(const std::string& hint = "t");
// Folder of this test program's fixture files (ZOR_TEST_DATA), and of the built deliverables (ZOR_BIN).
std::string TestDataDir();
std::string BinDir();
// Folder of the libraries built only for tests (beside the output folder, never in it).
std::string TestBinDir();
// Writes a whole file (bytes exactly as given), creating its folders.
void WriteFile(const std::string& unixPath, const std::string& bytes);
std::string ReadFile(const std::string& unixPath);

} // namespace platform::testing
