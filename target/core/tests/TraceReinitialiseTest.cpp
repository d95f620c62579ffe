// A trace provider initialised again, as a new session on the same target does: the records the
// last stop left are dropped and the next request reads the target afresh.
#include <memory>

#include "host/ComponentHost.h"
#include "target/core/TraceProvider.h"
#include "target/link/tests/PacketTestSupport.h"
#include "target/settings/DeviceDescription.h"

namespace {

constexpr DWORD kRegisters = 0x600;

class TraceReinitialiseTest : public linktest::PacketTest {
protected:
    void SetUp() override {
        PacketTest::SetUp();
        DeviceDescription& d = TheDevice();
        d.trace = 1;
        d.traceBufSize = 2;
        d.regTrc = 0x610;
        for (int i = 0; i < 4; ++i)
            d.regTrcbr[i] = kRegisters + DWORD(2 * i);
        provider = std::make_unique<CBranchTraceProvider>(&ide);
    }
    void TearDown() override {
        provider.reset();
        PacketTest::TearDown();
    }
    LONG Count() {
        LONG count = -1;
        EXPECT_EQ(S_OK, provider->GetCount(0, 1, 0, &count));
        return count;
    }

    host::ComponentHost ide;
    std::unique_ptr<CBranchTraceProvider> provider;
};

TEST_F(TraceReinitialiseTest, InitialisingAgainDropsTheRecordsAlreadyRead) {
    SetTargetBytes(kRegisters, {0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    ASSERT_EQ(S_OK, provider->Initialise());
    ASSERT_EQ(1, Count());
    SetTargetBytes(kRegisters, {0x01, 0x00, 0x02, 0x00, 0xFF, 0xFF, 0xFF, 0xFF});
    ASSERT_EQ(S_OK, provider->Initialise());
    EXPECT_EQ(0, provider->RecordCount()) << "the last stop's records are gone";
    EXPECT_EQ(2, Count()) << "read afresh";
}

} // namespace
