#include <dlfcn.h>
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

// A library that answers no component or add-in, by a refusal or by a success with no interface,
// connects none and says so.
TEST(ComponentLibrary, ALibraryThatAnswersNoComponentConnectsNothing) {
    host::StandIn ide;
    std::string error;
    const std::string path = platform::testing::TestBinDir() + "/TargetProbe.dll";
    auto lib = host::ComponentLibrary::Load(path, error);
    ASSERT_NE(nullptr, lib) << error;
    ASSERT_EQ(S_OK, lib->LibraryRegister(&ide.registrar));
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(nullptr, handle);
    auto answers = reinterpret_cast<void (*)(int, int)>(dlsym(handle, "ProbeAnswers"));
    ASSERT_NE(nullptr, answers);
    for (int how : {1, 2}) {
        SCOPED_TRACE(how == 1 ? "refused" : "no interface");
        answers(how, how);
        EXPECT_EQ(E_NOINTERFACE, lib->Connect(ide.host));
        EXPECT_EQ(nullptr, lib->Component());
        answers(0, how);
        EXPECT_EQ(S_OK, lib->Connect(ide.host));
        EXPECT_TRUE(lib->ConnectAddIns(ide.host, ide.registrar.components).empty());
        EXPECT_EQ(S_OK, lib->Disconnect(ide.host));
    }
    answers(0, 0);
    dlclose(handle);
}

TEST(ComponentLibrary, ALibraryThatIsNotThereOrLacksAnExportIsRefused) {
    std::string error;
    EXPECT_EQ(nullptr, host::ComponentLibrary::Load(TestBin() + "Nothing.dll", error));
    EXPECT_NE(std::string::npos, error.find("Nothing.dll"));
    error.clear();
    EXPECT_EQ(nullptr, host::ComponentLibrary::Load(TestBin() + "HalfProbe.dll", error));
    EXPECT_NE(std::string::npos, error.find("does not export LibraryRegister and QueryInterface")) << error;
}

} // namespace
