#include <gtest/gtest.h>

#include "host/StandIn.h"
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

// Disconnect undoes the connect of the component and its add-ins once: a second one finds nothing
// connected and leaves the add-ins alone.
TEST(ComponentLibrary, ASecondDisconnectDisconnectsNothing) {
    host::StandIn ide;
    std::string error;
    auto lib = host::ComponentLibrary::Load(platform::testing::TestBinDir() + "/TargetProbe.dll", error);
    ASSERT_NE(nullptr, lib) << error;
    ASSERT_EQ(S_OK, lib->LibraryRegister(&ide.registrar));
    ASSERT_EQ(S_OK, lib->Connect(ide.host));
    ASSERT_EQ(1u, lib->ConnectAddIns(ide.host, ide.registrar.components).size());
    EXPECT_EQ(S_OK, lib->Disconnect(ide.host));
    EXPECT_EQ(S_FALSE, lib->Disconnect(ide.host));
    EXPECT_EQ(std::vector<std::string>{"Disconnect"}, ide.host.Output());
}

TEST(ComponentLibrary, ALibraryThatIsNotThereIsReported) {
    std::string error;
    EXPECT_EQ(nullptr, host::ComponentLibrary::Load(TestBin() + "Nothing.dll", error));
    EXPECT_NE(std::string::npos, error.find("Nothing.dll"));
}

} // namespace
