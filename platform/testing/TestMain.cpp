#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#include "platform/testing/TempRoot.h"

int main(int argc, char** argv) {
    // The platform root must be in place before any platform state is first touched.
    const std::string& root = platform::testing::TempRoot();
    setenv("ZOR_ROOT", root.c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    int rc = RUN_ALL_TESTS();
    std::error_code ec;
    if (!std::getenv("ZOR_KEEP_ROOT")) std::filesystem::remove_all(root, ec);
    return rc;
}
