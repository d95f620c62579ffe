// Breaks at the edges of what the run control takes: a go-to address the engine refuses as a
// breakpoint, and a download whose range begins or ends on a breakpoint whose break code stands.
#include "target/core/tests/RunTestSupport.h"

namespace {

using namespace runtest;
using Bytes = std::vector<BYTE>;

class BreakEdgesTest : public RunTest {
protected:
    Bytes TargetBytes(DWORD address, size_t n) {
        Bytes bytes(n);
        auto hold = device->Lock();
        board->Chip().Memory().Read(address, bytes.data(), n);
        return bytes;
    }
};

// The addresses past the device's break-condition channels go in as breakpoints. One where no
// program runs (here an internal I/O register) would let the run pass it: the go is refused before
// anything is set or runs, and the user's breaks are as they were.
TEST_F(BreakEdgesTest, AGoToAnAddressTheEngineRefusesFails) {
    SetBreakpoint(kLoop);
    const size_t runs = Runner().runs.size();
    const EventChannelRecord channel = EmulatorEventTable::edit[0];
    CDWordArray addresses;
    for (DWORD address : {0x600u, 0x601u, 0x602u, 0x603u, 0x10u})
        addresses.Add(address);
    VARIANT list;
    VariantInit(&list);
    CComUtils::DWordArrayToVariant(&addresses, &list);
    const size_t stops = Count(HostEventRunStopped);
    const HRESULT hr = exec->GoToAddresses(0, &list, addresses.GetSize(), 0);
    VariantClear(&list);
    EXPECT_TRUE(FAILED(hr));
    EXPECT_EQ(stops, Count(HostEventRunStopped)) << "no run started";
    EXPECT_EQ(runs, Runner().runs.size()) << "nothing ran";
    EXPECT_EQ(kStart, Pc());
    ASSERT_EQ(1, ThePcBreakTable().count);
    EXPECT_EQ(kLoop, ThePcBreakTable().entries[0].address);
    EXPECT_EQ(0, std::memcmp(&channel, &EmulatorEventTable::edit[0], sizeof channel));
    // The same go with an address the engine takes runs to it.
    Load();
    RunToAddresses({0x600, 0x601, 0x602, 0x603, kAfterCall});
    EXPECT_EQ(kAfterCall, Pc());
}

// After a stop the break code still stands at the breakpoint. A download is a new program: where
// its range covers the breakpoint, on the range's first or last byte too, its byte is the one under
// the code, even where it has the code's own value; the breakpoint's removal leaves it. A range that
// ends just before the breakpoint or begins just after it leaves the program's byte under the code.
TEST_F(BreakEdgesTest, ADownloadOverAStandingBreakCodeTakesTheByteUnderIt) {
    const BYTE code = BYTE(BreakCode());
    const BYTE program = kProgram[kAfterCall - kStart];
    ASSERT_NE(code, program);
    const struct {
        DWORD first, last;
        bool covers;
    } cases[] = {{kAfterCall - 3, kAfterCall, true},
                 {kAfterCall, kAfterCall + 3, true},
                 {kAfterCall - 4, kAfterCall - 1, false},
                 {kAfterCall + 1, kAfterCall + 4, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.first << "-" << c.last);
        Load();
        SetBreakpoint(kAfterCall);
        RunToStop(&IZTExec2::Go);
        ASSERT_EQ(kAfterCall, Pc());
        ASSERT_EQ(code, TargetBytes(kAfterCall, 1)[0]) << "the break code stands";
        const Bytes bytes(c.last - c.first + 1, code);
        ASSERT_EQ(S_OK, memory->NotifyDownload(VARIANT_TRUE));
        ASSERT_EQ(S_OK, memory->WriteMemory(c.first, c.last, 1, bytes.data()));
        ASSERT_EQ(S_OK, memory->NotifyDownload(VARIANT_FALSE));
        TheCommandEngine()->PcBreakCommand(1, kAfterCall, 0, 0);
        TakeResponse();
        EXPECT_EQ(c.covers ? code : program, TargetBytes(kAfterCall, 1)[0]);
    }
}

} // namespace
