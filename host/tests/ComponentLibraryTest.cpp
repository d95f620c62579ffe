#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "host/Console.h"
#include "platform/ide/Target.h"
#include "platform/testing/TempRoot.h"

namespace {

std::string TestBin() {
    return platform::testing::TestBinDir() + "/";
}

TEST(ComponentLibrary, RegistersEveryEntryThatAnswersAndQueriesInTableOrder) {
    host::StandIn ide;
    std::string error;
    auto lib = host::ComponentLibrary::Load(TestBin() + "FrameProbe.dll", error);
    ASSERT_NE(nullptr, lib) << error;
    // The first entry does not answer IZRegistryClient; the second is registered all the same.
    EXPECT_EQ(E_NOINTERFACE, lib->LibraryRegister(&ide.registrar));
    ASSERT_EQ(1u, ide.registrar.components.size());
    EXPECT_EQ("second", ide.registrar.components[0].name);

    void* p = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, lib->QueryInterface(IID_IZTarget, &p));
    EXPECT_EQ(nullptr, p);
    EXPECT_EQ(S_OK, lib->QueryInterface(IID_IZRegistryClient, &p));
    void* component = nullptr;
    EXPECT_EQ(S_OK, lib->QueryInterface(IID_IZComponent, &component)); // both answer: the first wins
    EXPECT_EQ(S_OK, lib->Connect(ide.host));
    ASSERT_EQ(1u, ide.host.Output().size());
    EXPECT_EQ("first", ide.host.Output()[0]);
    EXPECT_EQ(S_OK, lib->Disconnect(ide.host));
}

TEST(ComponentLibrary, ALibraryThatIsNotThereIsReported) {
    std::string error;
    EXPECT_EQ(nullptr, host::ComponentLibrary::Load(TestBin() + "Nothing.dll", error));
    EXPECT_NE(std::string::npos, error.find("Nothing.dll"));
}

TEST(Console, ScriptCommandsAnswerWithoutATarget) {
    host::StandIn ide;
    std::ostringstream out;
    host::Console console(ide, out);
    EXPECT_TRUE(console.RunLine("echo hello"));
    EXPECT_TRUE(console.RunLine("go"));
    EXPECT_TRUE(console.RunLine("connect"));
    EXPECT_FALSE(console.RunLine("quit"));
    EXPECT_EQ("hello\ngo: not available yet\nconnect: no target component\n", out.str());
}

} // namespace

namespace {

TEST(Zorhost, RunsASessionScriptOnTheOutputFolder) {
    std::string dir = platform::testing::MakeTempDir("zorhost");
    platform::testing::WriteFile(dir + "/session.zs", "echo first\nhalt\nquit\necho never\n");
    int status = -1;
    std::string out =
        platform::testing::RunCommand(platform::testing::BinDir() + "/zorhost --script " + dir + "/session.zs", status);
    EXPECT_EQ(0, status);
    // TarnexTessel.dll was loaded: its target registered the library of its device description and
    // connected with its resource library.
    EXPECT_NE(std::string::npos,
              out.find("LibraryRegister: 0x00000000\n  target Tarnex Brindle1X (Tessel), 13 ids\nConnect: 0x00000000\n"))
        << out;
    EXPECT_NE(std::string::npos, out.find("> echo first\nfirst\n"));
    EXPECT_NE(std::string::npos, out.find("halt: not available yet"));
    EXPECT_EQ(std::string::npos, out.find("never"));
}

} // namespace
