// The instruction texts of the trace window: the host's disassembler names the instruction, the
// monitor's own program area shows as the emulator's, and every use of the disassembler gives the
// service back to the host.
#include <algorithm>
#include <string>

#include "platform/ide/Services.h"
#include "frame/HostEvent.h"
#include "target/core/TraceProvider.h"
#include "target/core/tests/TargetTestSupport.h"

namespace {

// A disassembler that names the bytes and the address it was given and counts its releases.
class CountingDisassembler : public IZDisassemblerService {
public:
    HRESULT QueryInterface(REFIID, void** ppv) override {
        *ppv = this;
        return S_OK;
    }
    ULONG AddRef() override { return ULONG(++references); }
    ULONG Release() override { return ULONG(--references); }
    HRESULT Disassemble(WORD count, const BYTE* bytes, DWORD address, DisassemblyResult* result) override {
        std::snprintf(text, sizeof text, "OP%02X/%u @%X", bytes[0], unsigned(count), unsigned(address));
        result->text = text;
        return S_OK;
    }
    HRESULT GetInstructionLengths(LONG* shortest, LONG* longest) override {
        *shortest = 1;
        *longest = 5;
        return S_OK;
    }
    char text[32] = {};
    long references = 0;
};

class TraceTextTest : public targettest::TargetTest {};

TEST_F(TraceTextTest, TheDisassemblerNamesTheInstructionAndIsGivenBack) {
    CountingDisassembler disassembler;
    ide.host.RemoveService(IID_IZDisassemblerService);
    ide.host.AddService(IID_IZDisassemblerService, &disassembler);
    TheDevice().ase1 = {1, 0xFF000, 0xFF7FF};
    auto taken = [&] {
        const std::vector<IID> requests = ide.host.ServiceRequests();
        return long(std::count(requests.begin(), requests.end(), IID_IZDisassemblerService));
    };
    const BYTE code[2] = {0xA1, 0x02};
    const struct {
        DWORD address;
        std::string text;
    } cases[] = {
        {0x500, "OPA1/2 @500"},
        {0xFEFFF, "OPA1/2 @FEFFF"},
        {0xFF000, "*** EML ***"}, // the monitor's program area, both ends
        {0xFF7FF, "*** EML ***"},
        {0xFF800, "OPA1/2 @FF800"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        char text[kInstructionTextSize] = "stale";
        CTraceProviderBase::FormatInstruction(2, code, c.address, text);
        EXPECT_EQ(c.text, text);
        EXPECT_EQ(-taken(), disassembler.references) << "one release for every service the host gave";
    }
}

// The trace window finds the provider as the IDE's trace server while it lives, and the start of a
// run has the provider read the trace again at the next request.
TEST_F(TraceTextTest, TheProviderServesTheTraceWindowAndReadsAgainAfterARun) {
    {
        CBranchTraceProvider provider(&ide.host);
        EXPECT_EQ(static_cast<IUnknown*>(static_cast<IZTraceProvider*>(&provider)),
                  ide.host.FindServer(IID_IZTraceProvider));
        // The handler owns the provider: the IDE's references do not count.
        EXPECT_EQ(1u, provider.AddRef());
        EXPECT_EQ(0u, provider.Release());
        LONG count = -1;
        EXPECT_EQ(S_OK, provider.GetCount(0, 1, 0, &count));
        EXPECT_EQ(1u, provider.RecordsRead());
        BSTR name = nullptr;
        ide.host.SendEvent(CHostEvent(HostEventRunStopped, 0).GetRecord(), &name);
        SysFreeString(name);
        EXPECT_EQ(1u, provider.RecordsRead()) << "a stop alone changes nothing";
        ide.host.SendEvent(CHostEvent(HostEventRunStarting, 0).GetRecord(), &name);
        SysFreeString(name);
        EXPECT_EQ(0u, provider.RecordsRead());
    }
    EXPECT_EQ(nullptr, ide.host.FindServer(IID_IZTraceProvider));
}

} // namespace
