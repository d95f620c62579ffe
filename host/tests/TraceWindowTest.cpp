// The stand-in's trace window and zorhost's `trace` over a small provider in place of a component,
// and the disassembler that fills the instruction column.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/Console.h"

namespace {

// Two records; every command is noted.
class Provider : public IZTraceProvider {
public:
    // Each record owns the BSTR of its text, and GetNextRecord lends out the record itself, so the
    // texts must live until the provider goes.
    virtual ~Provider() {
        for (TraceRecordFields& r : records)
            SysFreeString(r.text);
    }
    // The provider is a local object of a test, so its counts are fixed answers and no Release can
    // delete it.
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    // The index names the record before the wanted one: -1 gives the first record and 0 the
    // second. With two records, index 1 makes at 2, which is past the end, and the answer is a
    // null record with S_OK. The end of the trace is therefore told by the pointer, not by the
    // result code. The pointer goes into the vector, so resizing records would leave it dangling.
    HRESULT GetNextRecord(DWORD, LONG index, DWORD, TraceRecordFields** record) override {
        const LONG at = index + 1;
        *record = at >= 0 && at < LONG(records.size()) ? &records[size_t(at)] : nullptr;
        return S_OK;
    }
    HRESULT GetPreviousRecord(DWORD, LONG, DWORD, TraceRecordFields** record) override {
        *record = nullptr;
        return S_OK;
    }
    HRESULT Reserved5(DWORD, DWORD, VARIANT_BOOL* flag) override { return *flag = 0, S_OK; }
    HRESULT Slot6(DWORD, DWORD) override { return E_NOTIMPL; }
    HRESULT Slot7(DWORD, DWORD) override { return E_NOTIMPL; }
    HRESULT Slot8(DWORD) override { return E_NOTIMPL; }
    // The caller gets a fresh BSTR and frees it, as is usual for an out argument in COM.
    HRESULT GetTitle(LONG* kind, BSTR* title) override {
        *kind = 1;
        *title = platform::AnsiToBstr("Trace");
        return S_OK;
    }
    HRESULT Command(DWORD, LONG command) override {
        commands.push_back(command);
        return S_OK;
    }
    // One text holds the headings with a tab between them, the same way the columns of a record's
    // text are parted.
    HRESULT GetColumnHeadings(DWORD, BSTR* headings) override {
        *headings = platform::AnsiToBstr("PTR\tIP\tType");
        return S_OK;
    }
    // Kind 0 gives the 16 that the console prints after "of". Other kinds give the number of
    // records, raised by missing so that a test can promise more than GetNextRecord delivers.
    HRESULT GetCount(DWORD, LONG kind, DWORD, LONG* count) override {
        *count = kind == 0 ? 16 : LONG(records.size()) + missing;
        return S_OK;
    }
    HRESULT Slot13(DWORD) override { return E_NOTIMPL; }
    HRESULT GetColumnAttribute(DWORD, DWORD, LONG* attribute) override { return *attribute = 0, S_OK; }

    std::vector<TraceRecordFields> records = {
        {0, 0x100, 1, platform::AnsiToBstr("-000001\t0001\tBRANCH")},
        {1, 0x200, 1, platform::AnsiToBstr("+000000\t0000\tDESTINATION")},
    };
    std::vector<LONG> commands;
    LONG missing = 0; // records counted but not handed out
};

// The steps build on each other: first no provider, then a registered one, then one whose count is
// too high. The stream is emptied before each further command, so each comparison sees the output
// of one command.
TEST(TraceWindow, TheConsoleShowsTheRowsAndClearsTheWindow) {
    host::StandIn ide;
    std::ostringstream out;
    host::Console console{ide, out};
    EXPECT_EQ(host::Outcome::Failed, console.RunLine("trace"));
    EXPECT_EQ("trace: the target registered no trace provider\n", out.str());

    Provider provider;
    ide.host.RegisterServer(IID_IZTraceProvider, &provider);
    out.str("");
    EXPECT_EQ(host::Outcome::Done, console.RunLine("trace"));
    EXPECT_EQ("[Trace] 2 of 16 records\nPTR\tIP\tType\n-000001\t0001\tBRANCH\n+000000\t0000\tDESTINATION\n", out.str());
    out.str("");
    // The odd capitals show that the command and its argument are matched without regard to case.
    EXPECT_EQ(host::Outcome::Done, console.RunLine("TRACE Clear"));
    EXPECT_EQ("trace clear: 0x00000000 (No error)\n", out.str());
    // The list holds a single 3, so showing the rows before sent no command to the provider.
    EXPECT_EQ(std::vector<LONG>{3}, provider.commands);
    out.str("");
    EXPECT_EQ(host::Outcome::Failed, console.RunLine("trace all"));
    EXPECT_EQ("usage: trace [clear]\n", out.str());
    // The refused argument did not reach the provider, as the list has not grown.
    EXPECT_EQ(std::vector<LONG>{3}, provider.commands);
    // One attribute for each column the headings name.
    EXPECT_EQ(3u, ide.traceWindow.Roles().size());
    // Records counted but not handed out (the trace moved on meanwhile) end the rows.
    provider.missing = 1;
    out.str("");
    // The provider now counts three records and hands out two; the third request gets a null
    // record. The command still succeeds, and its first line says 2, the rows really read.
    EXPECT_EQ(host::Outcome::Done, console.RunLine("trace"));
    EXPECT_EQ("[Trace] 2 of 16 records\nPTR\tIP\tType\n-000001\t0001\tBRANCH\n+000000\t0000\tDESTINATION\n", out.str());
}

TEST(TraceWindow, TheDisassemblerNamesTheProcessorsBranchFormsAndItsLengths) {
    host::DisassemblerService disassembler;
    // Absolute targets are stored low byte first: 10 11 gives 01110. Relative ones count from the
    // end of the instruction, with a signed distance: FE 10 at 1000 gives 1000 + 2 + 10 = 1012,
    // and CF FD FF at F00010 gives F00010 + 3 - 3, the instruction itself. Bytes that form no
    // known or complete instruction come out as DB with the first byte alone.
    const struct {
        std::vector<BYTE> bytes;
        DWORD address;
        const char* text;
    } cases[] = {
        {{0xF5, 0x10, 0x11, 0xEB}, 0x1000, "CALL 01110"},
        {{0xFD, 0x56, 0x34, 0x01}, 0x1000, "CALL 13456"},
        {{0xEF, 0xFE}, 0x2000, "CALL 02000"},
        {{0xFE, 0xFE}, 0x100D, "JMP 0100D"},
        {{0xFE, 0x10}, 0x1000, "JMP 01012"},
        {{0xFC, 0x00, 0x40, 0x01}, 0x1000, "JMP 14000"},
        {{0xF3, 0x00}, 0x1110, "RTS"},
        {{0xFB}, 0x1110, "REIT"},
        {{0x7D, 0xF2}, 0x1110, "EXITD"},
        {{0x7D, 0x10}, 0x1110, "DB 7D"},
        {{0x7D}, 0x1110, "DB 7D"},
        {{0x04}, 0x1000, "NOP"},
        {{0x00}, 0x1000, "BRK"},
        {{0xEB, 0x30, 0x12, 0x00}, 0x1003, "DB EB"},
        // The 24-bit devices' own calls and return, with their six-digit targets.
        {{0xDD, 0x0E}, 0xF00000, "CALL F00010"},
        {{0xDD, 0xFE}, 0xF00010, "CALL F00010"},
        {{0xCF, 0xFD, 0xFF}, 0xF00010, "CALL F00010"},
        {{0xCD, 0x10, 0x00, 0xF0}, 0xF00000, "CALL F00010"},
        {{0xDF}, 0xF00013, "RTS"},
        {{0xCD, 0x10, 0x00}, 0xF00000, "DB CD"},
        {{0xCF, 0xFD}, 0xF00010, "DB CF"},
        // Each form given exactly its bytes, and one byte short of them.
        {{0xF5, 0x10, 0x11}, 0x1000, "CALL 01110"},
        {{0xF5, 0x10}, 0x1000, "DB F5"},
        {{0xFD, 0x56, 0x34}, 0x1000, "DB FD"},
        {{0xFC, 0x00, 0x40}, 0x1000, "DB FC"},
        {{0xEF}, 0x1000, "DB EF"},
        {{0xFE}, 0x1000, "DB FE"},
        {{}, 0x1000, ""},
    };
    for (const auto& c : cases) {
        DisassemblyResult result{};
        // A failed call ends the test here, since the text compared next would mean nothing.
        ASSERT_EQ(S_OK, disassembler.Disassemble(WORD(c.bytes.size()), c.bytes.data(), c.address, &result));
        EXPECT_STREQ(c.text, result.text);
    }
    // This count has to be taken before the direct calls below, which are not rows of the table.
    // The row without bytes counts too.
    EXPECT_EQ(std::size(cases), disassembler.Calls().size());
    // Bytes are needed when a count is given; none when it is 0.
    DisassemblyResult result{};
    EXPECT_EQ(E_POINTER, disassembler.Disassemble(1, nullptr, 0x1000, &result));
    EXPECT_EQ(S_OK, disassembler.Disassemble(0, nullptr, 0x1000, &result));
    // The result pointer is required even when there are no bytes to read.
    EXPECT_EQ(E_POINTER, disassembler.Disassemble(0, nullptr, 0x1000, nullptr));
    LONG shortest = 0, longest = 0;
    // The table has both ends of this range: DF is a whole instruction in one byte, and CD 10 00
    // F0 takes four.
    EXPECT_EQ(S_OK, disassembler.GetInstructionLengths(&shortest, &longest));
    EXPECT_EQ(1, shortest);
    EXPECT_EQ(4, longest);
    // Either out pointer missing is enough for a refusal, so each is tried alone.
    EXPECT_EQ(E_POINTER, disassembler.GetInstructionLengths(nullptr, &longest));
    EXPECT_EQ(E_POINTER, disassembler.GetInstructionLengths(&shortest, nullptr));
}

} // namespace
