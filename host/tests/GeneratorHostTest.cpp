// zorhost's generator road: Scaffex.dll beside the target component, served as the IDE serves it.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "host/GeneratorHost.h"
#include "platform/testing/ScriptedUiDriver.h"
#include "platform/testing/TempRoot.h"

namespace {

TEST(GeneratorHost, LoadsTheGeneratorWithTheFixturesRecords) {
    std::string error;
    auto generator = host::GeneratorHost::Load(platform::testing::BinDir(), error);
    ASSERT_NE(generator, nullptr) << error;
    ASSERT_NE(generator->Toolchains()[0], nullptr);
    EXPECT_STREQ(generator->Toolchains()[0]->name, "Taldrek Kalyx RISC engine Standard Toolchain");
    EXPECT_STREQ(generator->Toolchains()[0]->version, "7.1.0");
    ASSERT_NE(generator->Targets()[0], nullptr);
    EXPECT_STREQ(generator->Targets()[0]->name, "Tarnex");
    EXPECT_STREQ(generator->Targets()[0]->options, "Emulator Option 1=[S|\"CPU\"|<CPU Type>]");

    EXPECT_EQ(host::GeneratorHost::Load("/no/such/folder", error), nullptr);
    EXPECT_NE(error.find("Scaffex.dll"), std::string::npos);
}

TEST(GeneratorHost, ProjectNewCreatesACppApplication) {
    platform::ScriptedUiDriver ui;
    std::string folder = platform::testing::MakeTempDir("hostproj") + "/blinky";
    std::filesystem::create_directories(folder);
    std::ostringstream out;
    int result = host::RunProjectCommand(
        platform::testing::BinDir(),
        "new \"KALYX RISC ENGINE\" \"Taldrek Kalyx RISC engine Standard Toolchain\" \"C/C++ Application\" KX3A " +
            folder,
        out);
    EXPECT_EQ(result, 0) << out.str();
    std::string text = out.str();
    EXPECT_NE(text.find("project: C/C++ Application \"blinky\" for KX3A"), std::string::npos) << text;
    EXPECT_NE(text.find("generate: done"), std::string::npos) << text;
    EXPECT_NE(text.find("configurations: Debug Release"), std::string::npos) << text;
    EXPECT_NE(text.find("sessions: DefaultSession"), std::string::npos) << text;
    EXPECT_NE(text.find("phases: 1.Taldrek Kalyx C/C++ Library Generator 2.Taldrek Kalyx C/C++ Compiler "
                        "3.Taldrek Kalyx Assembler 4.Taldrek Knitter 5."),
              std::string::npos)
        << text;
    EXPECT_TRUE(ui.Boxes().empty());
}

TEST(GeneratorHost, ProjectNewRefusesWhatTheGeneratorDoesNotOffer) {
    std::ostringstream out;
    EXPECT_EQ(host::RunProjectCommand(platform::testing::BinDir(),
                                      "new \"KALYX RISC ENGINE\" \"Taldrek Kalyx RISC engine Standard Toolchain\" "
                                      "\"Import Makefile\" KX3A Z:\\tmp\\x",
                                      out),
              1);
    EXPECT_NE(out.str().find("\"Import Makefile\" is not offered"), std::string::npos) << out.str();
    out.str("");
    EXPECT_EQ(host::RunProjectCommand(platform::testing::BinDir(), "new a b", out), 2);
    EXPECT_NE(out.str().find("usage: project new"), std::string::npos);
    out.str("");
    EXPECT_EQ(host::RunProjectCommand(platform::testing::BinDir(), "new F \"No toolchain\" T C Z:\\x", out), 1);
    EXPECT_NE(out.str().find("no toolchain named"), std::string::npos);
}

} // namespace
