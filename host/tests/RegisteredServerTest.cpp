// The stand-in hands a server that a component registered back through GetService, as the IDE
// does, until the component withdraws it.
#include <gtest/gtest.h>

#include "host/StandIn.h"
#include "platform/ide/TargetServers.h"

namespace {

// Reference counts are constant because the object lives on the test's stack and no Release may
// free it.
struct RangeServer : IZTMemoryRange {
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetRange(DWORD* low, DWORD* high) override {
        *low = 0;
        *high = 0xFFFF;
        return S_OK;
    }
};

TEST(RegisteredServer, GetServiceAnswersARegisteredServerUntilItIsWithdrawn) {
    host::StandIn ide;
    RangeServer server;
    // Starts non-null, so the null check after the refused lookup proves that GetService cleared
    // it.
    void* face = &server;
    EXPECT_EQ(E_NOINTERFACE, ide.host.GetService(IID_IZTMemoryRange, &face));
    EXPECT_EQ(nullptr, face);

    ASSERT_EQ(S_OK, ide.host.RegisterServer(IID_IZTMemoryRange, &server));
    // ASSERT ends the test on failure, before GetRange is called through a null face.
    ASSERT_EQ(S_OK, ide.host.GetService(IID_IZTMemoryRange, &face));
    // high starts at 0, so reading 0xFFFF shows the call reached server.
    DWORD low = 1, high = 0;
    static_cast<IZTMemoryRange*>(face)->GetRange(&low, &high);
    EXPECT_EQ(0xFFFFu, high);

    ASSERT_EQ(S_OK, ide.host.UnregisterServer(IID_IZTMemoryRange, &server));
    // face still points at server here, so the null check again depends on the refusal clearing
    // it.
    EXPECT_EQ(E_NOINTERFACE, ide.host.GetService(IID_IZTMemoryRange, &face));
    EXPECT_EQ(nullptr, face);
}

} // namespace
