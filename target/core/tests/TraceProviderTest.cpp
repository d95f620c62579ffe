// The branch-trace provider against the simulated target: the four branch-trace registers read
// into the trace window's lines once after each stop, the instruction texts, and the faces the
// trace window uses.
#include <iterator>
#include <string>

#include "host/ComponentHost.h"
#include "platform/com/BStr.h"
#include "platform/ide/Services.h"
#include "target/core/BreakProcessor.h"
#include "target/core/BreakpointTable.h"
#include "target/core/TraceProvider.h"
#include "frame/HostEvent.h"
#include "target/link/tests/PacketTestSupport.h"
#include "target/settings/DeviceDescription.h"

namespace {

constexpr HRESULT kUnsupported = static_cast<HRESULT>(0x80042001);
constexpr DWORD kRegisters = 0x600;
constexpr DWORD kControl = 0x610;

// A disassembler that names the first byte and the address it was given.
class FakeDisassembler : public IZDisassemblerService {
public:
    HRESULT QueryInterface(REFIID, void** ppv) override {
        *ppv = this;
        return S_OK;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    HRESULT Disassemble(WORD count, const BYTE* bytes, DWORD address, DisassemblyResult* result) override {
        ++calls;
        lastCount = count;
        std::snprintf(text, sizeof text, "OP%02X @%X", bytes[0], unsigned(address));
        result->text = text;
        return S_OK;
    }
    HRESULT GetInstructionLengths(LONG* shortest, LONG* longest) override {
        *shortest = 1;
        *longest = longestInstruction;
        return S_OK;
    }
    char text[32] = {};
    int calls = 0;
    WORD lastCount = 0;
    LONG longestInstruction = 5;
};

// The IDE's view of the run: stopped unless told otherwise.
class FakeRunState : public IZRunStateService {
public:
    HRESULT QueryInterface(REFIID, void** ppv) override {
        *ppv = this;
        return S_OK;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    HRESULT IsTargetRunning() override { return running ? S_OK : E_FAIL; }
    bool running = false;
};

class TraceProviderTest : public linktest::PacketTest {
protected:
    void SetUp() override {
        PacketTest::SetUp();
        DeviceDescription& d = TheDevice();
        d.trace = 1;
        d.traceBufSize = 2;
        d.regTrc = kControl;
        for (int i = 0; i < 4; ++i)
            d.regTrcbr[i] = kRegisters + DWORD(2 * i);
        ide.AddService(IID_IZRunStateService, &runState);
        provider = std::make_unique<CBranchTraceProvider>(&ide);
    }
    void TearDown() override {
        provider.reset();
        PacketTest::TearDown();
    }
    std::string Line(LONG index) {
        TraceRecordFields* record = nullptr;
        EXPECT_EQ(S_OK, provider->GetNextRecord(0, index - 1, 0, &record));
        return record ? platform::BstrToAnsi(record->text) : "<none>";
    }
    LONG Count() {
        LONG count = -1;
        EXPECT_EQ(S_OK, provider->GetCount(0, 1, 0, &count));
        return count;
    }

    host::ComponentHost ide;
    FakeRunState runState;
    std::unique_ptr<CBranchTraceProvider> provider;
};

TEST_F(TraceProviderTest, WordRegistersGiveOneLinePerBranchNewestLast) {
    // The registers hold 0x0834, empty, 0x0100, empty (least significant byte first).
    SetTargetBytes(kRegisters, {0x34, 0x08, 0xFF, 0xFF, 0x00, 0x01, 0xFF, 0xFF});
    SetTargetBytes(0x0834, {0xA1});
    SetTargetBytes(0x0100, {0xB2});
    FakeDisassembler disassembler;
    ide.AddService(IID_IZDisassemblerService, &disassembler);
    ASSERT_EQ(2, Count());
    EXPECT_EQ("-000001\t0001\tBRANCH\t00000100\tOPB2 @100", Line(0));
    EXPECT_EQ("+000000\t0000\tBRANCH\t00000834\tOPA1 @834", Line(1));
    EXPECT_EQ(5, disassembler.lastCount) << "as many bytes as the longest instruction";
    TraceRecordFields* record = nullptr;
    EXPECT_EQ(S_OK, provider->GetNextRecord(0, 1, 0, &record));
    EXPECT_EQ(nullptr, record) << "nothing past the last record";
    EXPECT_EQ(S_OK, provider->GetPreviousRecord(0, 1, 0, &record));
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(0, record->index);
    EXPECT_EQ(0x100u, record->address);
    EXPECT_EQ(1u, record->codeFlag);
}

TEST_F(TraceProviderTest, ThreeByteRegistersAreEmptyWhenTheirLowTwentyBitsAreSet) {
    TheDevice().traceBufSize = 3;
    for (int i = 0; i < 4; ++i)
        TheDevice().regTrcbr[i] = kRegisters + DWORD(3 * i);
    // The last register, which ends the span read, holds a branch too.
    SetTargetBytes(kRegisters, {0xFF, 0xFF, 0x0F, 0xFF, 0xFF, 0x1F, 0x56, 0x34, 0x02, 0x00, 0x10, 0x01});
    ASSERT_EQ(2, Count());
    EXPECT_EQ("-000001\t0001\tBRANCH\t00011000\t", Line(0)) << "no disassembler: no instruction text";
    EXPECT_EQ("+000000\t0000\tBRANCH\t00023456\t", Line(1));
}

// A three-byte register that lies outside the span read (below the first, or past the last
// register's end) gives no line.
TEST_F(TraceProviderTest, ThreeByteRegistersOutsideTheSpanReadGiveNoLine) {
    DeviceDescription& d = TheDevice();
    d.traceBufSize = 3;
    const DWORD registers[4] = {kRegisters, kRegisters + 6, kRegisters - 3, kRegisters + 3};
    std::copy(std::begin(registers), std::end(registers), d.regTrcbr);
    SetTargetBytes(kRegisters - 3, {0x11, 0x11, 0x01, 0x56, 0x34, 0x02, 0x00, 0x10, 0x01, 0x22, 0x22, 0x02});
    ASSERT_EQ(2, Count());
    EXPECT_EQ("-000001\t0001\tBRANCH\t00011000\t", Line(0));
    EXPECT_EQ("+000000\t0000\tBRANCH\t00023456\t", Line(1));
}

// The disassembler is given as many bytes as its longest instruction has: 7 when it names no
// length, and never more than the 256 that the read takes.
TEST_F(TraceProviderTest, TheDisassemblerIsGivenItsLongestInstructionsBytes) {
    SetTargetBytes(kRegisters, {0x34, 0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    SetTargetBytes(0x0834, {0xA1});
    FakeDisassembler disassembler;
    ide.AddService(IID_IZDisassemblerService, &disassembler);
    const struct {
        LONG longest;
        WORD given;
    } cases[] = {{0, 7}, {-1, 7}, {256, 256}, {257, 256}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.longest);
        disassembler.longestInstruction = c.longest;
        disassembler.lastCount = 0;
        ASSERT_EQ(S_OK, provider->OnEvent(&HostEventRunStarting));
        EXPECT_EQ("+000000\t0000\tBRANCH\t00000834\tOPA1 @834", Line(0));
        EXPECT_EQ(c.given, disassembler.lastCount);
    }
}

// A break code that a run left at a traced instruction is not what the trace shows: the program's
// own first byte is disassembled.
TEST_F(TraceProviderTest, ATracedInstructionUnderABreakCodeIsTheProgramsOwn) {
    SetTargetBytes(kRegisters, {0x34, 0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    SetTargetBytes(0x0834, {0xA1});
    FakeDisassembler disassembler;
    ide.AddService(IID_IZDisassemblerService, &disassembler);
    ResetPcBreakTable();
    CBreakpointWriter writer;
    int index = 0;
    ASSERT_EQ(0, writer.SetPcBreak(0x834, &index));
    writer.MarkBreaks(1);
    ASSERT_EQ(0, writer.InsertBreaks());
    ASSERT_EQ(BYTE(BreakCode()), TargetBytes(0x834, 1)[0]);
    ASSERT_EQ(S_OK, provider->OnEvent(&HostEventRunStarting));
    EXPECT_EQ("+000000\t0000\tBRANCH\t00000834\tOPA1 @834", Line(0));
    ResetPcBreakTable();
}

// Without the IDE's run state the break processor tells whether the target stands; without
// either the records are read.
TEST_F(TraceProviderTest, WithoutTheIdesRunStateTheBreakProcessorsRunningFlagHoldsTheRead) {
    ide.RemoveService(IID_IZRunStateService);
    SetTargetBytes(kRegisters, {0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    CBreakProcessor processor;
    TheBreakProcessor() = &processor;
    TheRunState().ProgramStarted();
    EXPECT_EQ(0, Count()) << "not read while the target runs";
    TheRunState().ProgramStopped();
    EXPECT_EQ(1, Count());
    TheBreakProcessor() = nullptr;
    ASSERT_EQ(S_OK, provider->OnEvent(&HostEventRunStarting));
    SetTargetBytes(kRegisters, {0x01, 0x00, 0x02, 0x00, 0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(2, Count());
}

// The span from the first register to the end of the last is read whole: one that fills the
// 256-byte buffer exactly is read, one a byte longer or one whose last register lies below its
// first is not read at all.
TEST_F(TraceProviderTest, ARegisterSpanBeyondTheBufferOrBackwardsIsNotRead) {
    SetTargetBytes(kRegisters, {0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    const struct {
        DWORD last;
        LONG lines;
    } cases[] = {{kRegisters + 254, 1}, {kRegisters + 255, 0}, {kRegisters - 2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last);
        TheDevice().regTrcbr[3] = c.last;
        ASSERT_EQ(S_OK, provider->OnEvent(&HostEventRunStarting));
        EXPECT_EQ(c.lines, Count());
    }
}

TEST_F(TraceProviderTest, TheMonitorsAreaIsNamedWithoutTheDisassembler) {
    const AddressTriple& monitor = TheDevice().ase1;
    ASSERT_TRUE(monitor.flag);
    SetTargetBytes(kRegisters, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, BYTE(monitor.start), BYTE(monitor.start >> 8)});
    FakeDisassembler disassembler;
    ide.AddService(IID_IZDisassemblerService, &disassembler);
    ASSERT_EQ(1, Count());
    EXPECT_NE(std::string::npos, Line(0).find("\t*** EML ***"));
    EXPECT_EQ(0, disassembler.calls);
}

TEST_F(TraceProviderTest, RecordsAreReadOnceBetweenRunsAndOnlyWhileStopped) {
    SetTargetBytes(kRegisters, {0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    runState.running = true;
    EXPECT_EQ(0, Count()) << "not read while the target runs";
    runState.running = false;
    EXPECT_EQ(1, Count());
    SetTargetBytes(kRegisters, {0x01, 0x00, 0x02, 0x00, 0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(1, Count()) << "kept until the next run";
    EXPECT_EQ(S_OK, provider->Command(0, 3));
    EXPECT_EQ(0, Count()) << "emptied, not read again";
    EXPECT_EQ(S_OK, provider->OnEvent(&HostEventRunStarting));
    EXPECT_EQ(2, Count()) << "the next stop's records";
}

TEST_F(TraceProviderTest, TheWindowsFaces) {
    LONG value = -1;
    EXPECT_EQ(S_OK, provider->GetCount(0, 0, 0, &value));
    EXPECT_EQ(4, value);
    EXPECT_EQ(kUnsupported, provider->GetCount(0, 3, 0, &value));
    EXPECT_EQ(0, value);
    const LONG attributes[] = {1, -1, 3, 2, 5};
    for (DWORD column = 0; column < 5; ++column) {
        EXPECT_EQ(S_OK, provider->GetColumnAttribute(0, column, &value));
        EXPECT_EQ(attributes[column], value);
    }
    EXPECT_EQ(kUnsupported, provider->GetColumnAttribute(0, 5, &value));
    EXPECT_EQ(kUnsupported, provider->Command(0, 2));
    EXPECT_EQ(kUnsupported, provider->Slot6(0, 0));
    EXPECT_EQ(kUnsupported, provider->Slot7(0, 0));
    EXPECT_EQ(kUnsupported, provider->Slot8(0));
    EXPECT_EQ(kUnsupported, provider->Slot13(0));
    BSTR text = nullptr;
    EXPECT_EQ(S_OK, provider->GetColumnHeadings(0, &text));
    EXPECT_EQ("PTR\tIP\tType\tAddress\tInstruction", platform::BstrToAnsi(text));
    SysFreeString(text);
    EXPECT_EQ(S_OK, provider->GetTitle(&value, &text));
    EXPECT_EQ(1, value);
    EXPECT_EQ("Trace", platform::BstrToAnsi(text));
    SysFreeString(text);
    VARIANT_BOOL flag = VARIANT_TRUE;
    EXPECT_EQ(S_OK, provider->Reserved5(0, 0, &flag));
    EXPECT_EQ(VARIANT_FALSE, flag);
    void* face = nullptr;
    EXPECT_EQ(S_OK, provider->QueryInterface(IID_IUnknown, &face));
    EXPECT_EQ(static_cast<IZTraceProvider*>(provider.get()), face);
    EXPECT_EQ(E_NOINTERFACE, provider->QueryInterface(IID_IZTExec, &face));
    EXPECT_EQ(nullptr, face);
    EXPECT_EQ(S_OK, provider->QueryInterface(IID_IZTraceProvider, &face));
    EXPECT_EQ(static_cast<IZTraceProvider*>(provider.get()), face);

    auto registered = [&] {
        for (const host::InterfaceRecord& r : ide.Servers())
            if (r.iid == IID_IZTraceProvider && r.face == face) return r.active;
        return false;
    };
    EXPECT_TRUE(registered());
    provider.reset();
    EXPECT_FALSE(registered()) << "withdrawn with the provider";
}

TEST_F(TraceProviderTest, InitialisingEnablesTheTraceAndFailsWithTheLink) {
    SetTargetBytes(kControl, {0x41});
    EXPECT_EQ(S_OK, provider->Initialise());
    EXPECT_EQ(0x43, TargetBytes(kControl, 1)[0]);

    platform::ScopedFakeClock clock;
    device->InjectFault(sim::Fault::Removal);
    EXPECT_EQ(E_FAIL, provider->Initialise());
}

TEST_F(TraceProviderTest, TheStopReportsInstructionTextNeedsNoProvider) {
    char text[kInstructionTextSize] = "left over";
    const BYTE code[6] = {0x04};
    EXPECT_EQ(1, CTraceLineFormatter::DisassembleInstruction(TheDevice().ase1.start, code, text));
    EXPECT_STREQ("*** EML ***", text);
    EXPECT_EQ(1, CTraceLineFormatter::DisassembleInstruction(0x500, code, text));
    EXPECT_STREQ("NOP", text) << "the disassembler of the target's host";
}

// Initialised again, as a new session on the same target does, the provider drops the records the
// last stop left and reads the target afresh at the next request.
TEST_F(TraceProviderTest, InitialisingAgainDropsTheRecordsAlreadyRead) {
    SetTargetBytes(kRegisters, {0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    ASSERT_EQ(S_OK, provider->Initialise());
    ASSERT_EQ(1, Count());
    SetTargetBytes(kRegisters, {0x01, 0x00, 0x02, 0x00, 0xFF, 0xFF, 0xFF, 0xFF});
    ASSERT_EQ(S_OK, provider->Initialise());
    EXPECT_EQ(0, provider->RecordCount()) << "the last stop's records are gone";
    EXPECT_EQ(2, Count()) << "read afresh";
}

} // namespace
