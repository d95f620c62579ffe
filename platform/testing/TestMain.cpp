#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#include "platform/testing/TempRoot.h"

namespace {

// The platform root must be in place before any platform state is first touched, and a test
// program's own static objects (an application object asks for its module's path) touch it before
// main. Without this they would settle on the shared default root, and test programs running side
// by side would work in one registry and one file tree.
__attribute__((constructor(101))) void UseTheTemporaryRoot() {
    setenv("ZOR_ROOT", platform::testing::TempRoot().c_str(), 1);
    // What the test program and its children make in "the" temporary folder stays below the root
    // too, and goes with it.
    const std::string temporary = platform::testing::TempRoot() + "/tmp";
    std::error_code ec;
    std::filesystem::create_directories(temporary, ec);
    setenv("TMPDIR", temporary.c_str(), 1);
}

} // namespace

int main(int argc, char** argv) {
    const std::string& root = platform::testing::TempRoot();
    ::testing::InitGoogleTest(&argc, argv);
    int rc = RUN_ALL_TESTS();
    std::error_code ec;
    if (!std::getenv("ZOR_KEEP_ROOT")) std::filesystem::remove_all(root, ec);
    return rc;
}
