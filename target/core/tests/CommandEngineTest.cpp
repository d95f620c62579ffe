// The command engine's response buffer and monitor error texts, the break-condition command with
// its channel table, and the PC breakpoint table with the writer that puts break codes into memory.
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/ide/Services.h"
#include "target/core/BreakProcessor.h"
#include "target/core/BreakpointTable.h"
#include "target/core/CommandEngine.h"
#include "target/core/EngineMemory.h"
#include "target/core/GoCommand.h"
#include "target/link/MonitorControl.h"
#include "target/core/SingleStep.h"
#include "target/core/tests/TargetTestSupport.h"
#include "target/link/EmulatorLink.h"
#include "target/link/RegisterCache.h"
#include "target/link/RunCommands.h"

namespace {

std::string ResponseText() {
    return std::string(reinterpret_cast<const char*>(EngineResponseBuffer + kResponseHeaderSize),
                       GetResponseField(kResponseLengthOffset));
}

// A 60-byte monitor error record.
std::string ErrorRecord(const std::string& text) {
    return text + std::string(60 - text.size(), '\0');
}

// A break-condition channel of the run on the program counter.
void PcChannel(int n, DWORD address, DWORD breakBefore = 1) {
    DWORD* f = EmulatorEventTable::transfer[n].field;
    f[kChannelEnabled] = 1;
    f[kChannelAddressKind] = 2;
    f[kChannelAddress] = address;
    f[kChannelBreakBefore] = breakBefore;
}

// Target memory behind the engine's byte accesses: RAM, bytes whose writes the reads never see (ROM,
// or a flash image behind a chip that is read: `behind` keeps what was written there) and addresses
// whose reads or writes fail with a status.
struct FakeMemory {
    std::map<DWORD, BYTE> bytes;
    std::set<DWORD> rom;
    std::map<DWORD, BYTE> behind;
    std::map<DWORD, LinkStatusWord> readFails, writeFails;
    std::vector<DWORD> writes;

    TargetByteAccess Access() {
        return {[this](DWORD address, BYTE* value) -> LinkStatusWord {
                    if (auto it = readFails.find(address); it != readFails.end()) return it->second;
                    *value = bytes.count(address) ? bytes[address] : 0xFF;
                    return 0;
                },
                [this](DWORD address, BYTE value) -> LinkStatusWord {
                    if (auto it = writeFails.find(address); it != writeFails.end()) return it->second;
                    writes.push_back(address);
                    (rom.count(address) ? behind : bytes)[address] = value;
                    return 0;
                }};
    }
};

class CommandEngineTest : public targettest::TargetTest {
protected:
    void SetUp() override {
        TargetTest::SetUp();
        ResetCommandEngineState();
        ResetPcBreakTable();
        EmulatorEventTable::Reset();
        TheMemoryAreaMap().RemoveAll();
        LinkStopMark = 0;
        SetTargetByteAccess(memory.Access());
        engine = std::make_unique<CCommandEngine>();
    }
    void TearDown() override {
        engine.reset();
        SetTargetByteAccess({});
        TheMemoryAreaMap().RemoveAll();
        TargetTest::TearDown();
    }

    std::string PcBreak(int mode, DWORD address) {
        engine->PcBreakCommand(mode, address, 0, 0);
        EXPECT_EQ(kEngineDone, EngineCommandState);
        return ResponseText();
    }

    FakeMemory memory;
    std::unique_ptr<CCommandEngine> engine;
};

TEST_F(CommandEngineTest, AppendedTextStartsAgainAfterAReset) {
    AppendResponseText("abc\0d", 5);
    AppendResponseText("ef", 2);
    EXPECT_EQ(std::string("abc\0def", 7), ResponseText());
    EXPECT_EQ(DWORD(kResponseText), GetResponseField(kResponseKindOffset));
    EXPECT_EQ(kEngineTaken, EngineCommandState); // appending finishes no command

    ResetAppendPosition();
    AppendResponseText("xy", 2);
    EXPECT_EQ(2u, GetResponseField(kResponseLengthOffset));
    EXPECT_EQ("xy", ResponseText());

    char digits[9] = {};
    FormatHexDigits(0xA1B2C3D4, digits, 8);
    EXPECT_STREQ("A1B2C3D4", digits);
    FormatHexDigits(0x12AB, digits, 3);
    EXPECT_EQ("2AB", std::string(digits, 3));
}

TEST_F(CommandEngineTest, MonitorErrorsBecomeSixtyByteRecords) {
    struct Case {
        int code;
        std::string text; // empty: nothing appended
    } cases[] = {
        {0x2E00, " *** 46:Can not set A=00001234"},
        {0x2FFF, " *** 47:Break point is deleted A=00001234"},
        {0x5A00, " *** 90:Dummy error"},
        {0x0100, " *** 01:Internal error(nn)"},
        {0x3300, " *** 51:Tlb error EXPEVT="},
        {0x3600, " *** 54:Emulator area"},
        {0x5000, " *** 80:Odd address"},
        {0x3601, ""}, // the ranges end at the codes of 54 and 90
        {0x5A01, ""},
        {0x3700, ""},
        {0x00FF, ""},
        {0x4F00, ""},
        {0x5B00, ""},
        {-1, ""},
    };
    SetEngineAddressText(0x1234);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ResetAppendPosition();
        SetResponseField(kResponseLengthOffset, 0);
        EngineCommandState = kEngineRunning;
        ReportMonitorError(c.code);
        if (c.text.empty()) {
            EXPECT_EQ("", ResponseText());
            EXPECT_EQ(kEngineRunning, EngineCommandState);
        } else {
            EXPECT_EQ(ErrorRecord(c.text), ResponseText());
            EXPECT_EQ(kEngineDone, EngineCommandState);
        }
    }
}

// A status the emulator answers for a breakpoint's address reaches the command output as the
// monitor error's text ahead of the listing; a status that names no monitor error shows none.
TEST_F(CommandEngineTest, AnEmulatorStatusShowsItsMonitorErrorText) {
    const struct {
        LinkStatusWord status;
        std::string text;
    } cases[] = {
        {LinkWord('P', 'E'), " *** 18:Invalid address"},
        {LinkWord('B', 'T'), " *** 29:Set point not ram"},
        {LinkWord('A', 'I'), " *** 42:Can not use this mode"},
        {LinkWord('T', 'E'), " *** 51:Tlb error EXPEVT="},
        {LinkWord('B', 'I'), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        memory.readFails[0x600] = c.status;
        ResetAppendPosition();
        SetResponseField(kResponseLengthOffset, 0);
        EXPECT_EQ((c.text.empty() ? "" : ErrorRecord(c.text)) + "  <ADDR>\r\n", PcBreak(0, 0x600));
        EXPECT_EQ(0, ThePcBreakTable().count);
    }
}

TEST_F(CommandEngineTest, StatusWordsMapToMonitorErrors) {
    struct Case {
        LinkStatusWord status;
        int flag;
        int code;
    } cases[] = {
        {LinkWord('P', 'E'), 0, 0x1200}, {LinkWord('B', 'T'), 0, 0x1D00}, {LinkWord('B', 'T'), 1, -1},
        {LinkWord('M', 'O'), 0, -1},     {LinkWord('A', 'I'), 0, 0x2A00}, {LinkWord('S', 'F'), 0, 0x0500},
        {LinkWord('N', 'U'), 0, 0x0600}, {LinkWord('T', 'E'), 1, 0x3300}, {LinkWord('B', 'I'), 0, -1},
        {0, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.code, MapStatusToMonitorError(c.status, c.flag)) << std::hex << c.status;
}

TEST_F(CommandEngineTest, BreakConditionsAreParsedStoredAndListed) {
    struct Case {
        const char* command;
        int channel;
        DWORD kind, address, option, dataKind, data, dataMask, breakBefore, access, master, count;
    } cases[] = {
        {"BC1 A=H'00F0F0;M1", 1, 1, 0xF0F0, 1, 0, 0, 0, 1, 0, 0, 0},
        {"BC2 XA=H'FFFF;M3 R DAT", 2, 3, 0xFFFF, 3, 0, 0, 0, 1, 10, 13, 0},
        {"BC3 PC=H'00001234;P", 3, 2, 0x1234, 0, 0, 0, 0, 0, 10, 0, 0},
        {"BC1 A=H'0000****", 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0},
        {"BC2 A=H'00000400 LBD=H'1*", 2, 1, 0x400, 0, 8, 0x10, 0x0F, 1, 0, 0, 0},
        {"BC3 A=H'00000500 D=H'*5", 3, 1, 0x500, 0, 0, 0x05, 0xF0, 1, 0, 0, 0}, // a "*" masks its own digit
        {"BC4 XA=H'00fe00;M2 WD=H'ABCD W DMA COUNT=12", 4, 3, 0xFE00, 2, 6, 0xABCD, 0, 1, 11, 12, 0x12},
        {"BC5 YA=H'123456789 R DAT HBD=H'7", 5, 4, 0x23456789, 0, 9, 7, 0, 1, 10, 13, 0},
        {"BC6 PC=H'2000 D=H'55 R DAT", 6, 2, 0x2000, 0, 0, 0, 0, 1, 10, 0, 0},
        {"BC8 D=H'1234", 8, 0, 0, 0, 0, 0x1234, 0, 1, 0, 0, 0},
        {"BC3 PC=H'12_34", 3, 2, 0x1234, 0, 0, 0, 0, 1, 10, 0, 0}, // a character of no digit is passed over
    };
    // A value is read up to its 80th character.
    const std::string digits80 = "BC7 PC=H'" + std::string(79, '0') + "1";
    const std::string digits81 = "BC7 PC=H'" + std::string(80, '0') + "1";
    const struct {
        const std::string& command;
        DWORD address;
    } lengths[] = {{digits80, 1}, {digits81, 0}};
    for (const auto& c : lengths) {
        engine->BcCommand(c.command.c_str());
        EXPECT_EQ(c.address, EmulatorEventTable::edit[6].field[kChannelAddress]) << c.command.size();
    }
    engine->BcCommand("BC7-");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        engine->BcCommand(c.command);
        EXPECT_EQ(kEngineDone, EngineCommandState);
        const EventChannelRecord& r = EmulatorEventTable::edit[c.channel - 1];
        EXPECT_EQ(1u, r.field[kChannelEnabled]);
        EXPECT_EQ(c.kind, r.field[kChannelAddressKind]);
        EXPECT_EQ(c.address, r.field[kChannelAddress]);
        EXPECT_EQ(c.option, r.field[kChannelAddressOption]);
        EXPECT_EQ(c.dataKind, r.field[kChannelDataKind]);
        EXPECT_EQ(c.data, r.field[kChannelData]);
        EXPECT_EQ(c.dataMask, r.field[kChannelDataMask]);
        EXPECT_EQ(c.breakBefore, r.field[kChannelBreakBefore]);
        EXPECT_EQ(c.access, r.field[kChannelAccess]);
        EXPECT_EQ(c.master, r.field[kChannelBusMaster]);
        EXPECT_EQ(c.count, r.field[kChannelPassCount]);
        // The listing: the channel, the option text with its leading blank, NULs to the field's end.
        const std::string option = c.command + 3;
        std::string field = option + std::string(kChannelTextSize - option.size(), '\0');
        EXPECT_EQ(" BC" + std::to_string(c.channel) + " " + field + "\r\n", ResponseText());
    }
    EXPECT_EQ(0u, EmulatorEventTable::edit[6].field[kChannelEnabled]);
    // Only the edit table changes; the go preparation copies the fields over.
    EXPECT_EQ(0u, EmulatorEventTable::transfer[2].field[kChannelEnabled]);
    EmulatorEventTable::CopyToTransfer();
    EXPECT_EQ(0x1234u, EmulatorEventTable::transfer[2].field[kChannelAddress]);
    EXPECT_EQ('\0', EmulatorEventTable::transfer[2].text[0]);
}

TEST_F(CommandEngineTest, ClearingAndTextsWithoutAConditionKey) {
    engine->BcCommand("BC4 A=H'00000010");
    engine->BcCommand("BC5 A=H'00000020");
    // No key that makes a condition: nothing changes, the channel is listed all the same.
    engine->BcCommand("BC5 COUNT=3");
    EXPECT_EQ(0x20u, EmulatorEventTable::edit[4].field[kChannelAddress]);
    EXPECT_EQ(0u, EmulatorEventTable::edit[4].field[kChannelPassCount]);
    // The channel's digit alone lists that channel.
    engine->BcCommand("BC4");
    EXPECT_EQ(" BC4 " + std::string(EmulatorEventTable::edit[3].text, kChannelTextSize) + "\r\n", ResponseText());
    EXPECT_EQ(0x10u, EmulatorEventTable::edit[3].field[kChannelAddress]);
    // The option form needs a channel digit from 1 to 8; anything else lists every channel.
    for (const char* text : {"BC A=H'00000030", "BC0 A=H'00000030", "BC9 A=H'00000030"}) {
        SCOPED_TRACE(text);
        engine->BcCommand(text);
        EXPECT_EQ(8u * (5 + kChannelTextSize + 2), ResponseText().size());
        for (const EventChannelRecord& r : EmulatorEventTable::edit)
            EXPECT_NE(0x30u, r.field[kChannelAddress]);
    }

    engine->BcCommand("BC5-");
    EXPECT_EQ(" BC5 " + std::string(kChannelTextSize, '\0') + "\r\n", ResponseText());
    EXPECT_EQ(0u, EmulatorEventTable::edit[4].field[kChannelEnabled]);
    EXPECT_EQ(1u, EmulatorEventTable::edit[3].field[kChannelEnabled]);

    engine->BcCommand("BC-");
    const std::string listing = ResponseText();
    EXPECT_EQ(8u * (5 + kChannelTextSize + 2), listing.size());
    EXPECT_EQ(" BC8 ", listing.substr(7 * (5 + kChannelTextSize + 2), 5));
    for (const EventChannelRecord& r : EmulatorEventTable::edit)
        EXPECT_EQ(0u, r.field[kChannelEnabled]);

    // An over-long option text is cut to the field, its terminator kept.
    const std::string longText = "BC1 A=H'1 " + std::string(400, 'x');
    engine->BcCommand(longText.c_str());
    EXPECT_EQ(longText.substr(3, kChannelTextSize - 1), std::string(EmulatorEventTable::edit[0].text));
}

// A value is read from at most 80 characters, and never from behind the end of the text: a text
// that ends inside the radix prefix has no value (each sits in a buffer of its own exact size).
TEST_F(CommandEngineTest, AValueIsReadFromEightyCharactersAtMostAndNotPastTheText) {
    const std::string eighty = "BC1 D=H'" + std::string(79, '0') + "12";
    engine->BcCommand(eighty.c_str());
    EXPECT_EQ(1u, EmulatorEventTable::edit[0].field[kChannelData]);
    for (const std::string text : {"BC2 A=H", "BC2 A="}) {
        SCOPED_TRACE(text);
        EmulatorEventTable::edit[1].field[kChannelAddress] = 0x77;
        const auto exact = std::make_unique<char[]>(text.size() + 1);
        std::memcpy(exact.get(), text.c_str(), text.size() + 1);
        engine->BcCommand(exact.get());
        EXPECT_EQ(1u, EmulatorEventTable::edit[1].field[kChannelEnabled]);
        EXPECT_EQ(0u, EmulatorEventTable::edit[1].field[kChannelAddress]);
    }
}

TEST_F(CommandEngineTest, PcBreakpointsAreSetListedAndRemoved) {
    memory.bytes[0x1000] = 0x5A;
    EXPECT_EQ("  <ADDR>\r\n  00001000\r\n", PcBreak(0, 0x1000));
    const PcBreakTable& table = ThePcBreakTable();
    ASSERT_EQ(1, table.count);
    EXPECT_EQ(0x11, table.entries[0].flags);
    EXPECT_EQ(0x5A, table.entries[0].replacedByte);
    EXPECT_EQ(0x00, table.entries[0].breakCode);
    EXPECT_TRUE(memory.writes.empty()); // setting writes nothing into memory

    // The same address again (also through the bits above the low 29).
    EXPECT_EQ(ErrorRecord(" *** 18:Invalid address") + "  <ADDR>\r\n  00001000\r\n", PcBreak(0, 0x1000));
    EXPECT_NE(std::string::npos, PcBreak(0, 0xE0001000).find(" *** 18:Invalid address"));
    EXPECT_EQ(1, table.count);

    TheDevice().protocolType = 3;
    PcBreak(0, 0x2000);
    EXPECT_EQ(0x08, table.entries[1].breakCode);
    PcBreak(0, 0x3000);
    // A stop left from an earlier command does not cut the listing short.
    LinkStopMark = 0x80;
    EXPECT_EQ("  <ADDR>\r\n  00001000\r\n  00003000\r\n", PcBreak(1, 0x2000));
    EXPECT_EQ(0, LinkStopMark);
    EXPECT_EQ(0x3000u, table.entries[1].address);
    // Removing what is not there changes nothing and reports nothing.
    EXPECT_EQ("  <ADDR>\r\n  00001000\r\n  00003000\r\n", PcBreak(1, 0x4000));
    EXPECT_EQ("  <ADDR>\r\n", PcBreak(2, 0));
    EXPECT_EQ(0, table.count);

    // The table object answers "not found" when nothing goes.
    PcBreak(0, 0x1000);
    CBreakpointTable lookup;
    EXPECT_EQ(0, lookup.RemovePcBreak(1, 0x1000));
    EXPECT_EQ(kBreakNotFound, lookup.RemovePcBreak(1, 0x1000));
}

TEST_F(CommandEngineTest, RemovalByAddressTakesEveryEntryOfIt) {
    PcBreakTable& table = ThePcBreakTable();
    for (DWORD address : {0x100, 0x200, 0x100, 0x300, 0x100}) {
        PcBreakEntry& entry = table.entries[table.count++];
        entry.address = entry.requestedAddress = address;
        entry.flags = kBreakUsed | kBreakKindPc;
    }
    EXPECT_EQ("  <ADDR>\r\n  00000200\r\n  00000300\r\n", PcBreak(1, 0x100));
    EXPECT_EQ(2, table.count);
    // By index: a used entry goes; an unused one or one past the table changes nothing.
    CBreakpointTable lookup;
    EXPECT_EQ(-2, lookup.RemoveEntries(2, 0, kBreakKindPc));
    EXPECT_EQ(-2, lookup.RemoveEntries(kMaxPcBreaks, 0, kBreakKindPc));
    EXPECT_EQ(2, table.count);
    EXPECT_EQ(0, lookup.RemoveEntries(0, 0, kBreakKindPc));
    ASSERT_EQ(1, table.count);
    EXPECT_EQ(0x300u, table.entries[0].address);
}

TEST_F(CommandEngineTest, TheTableHoldsTwoHundredFiftyFiveBreakpoints) {
    for (DWORD i = 0; i < kMaxPcBreaks; ++i)
        PcBreak(0, 0x1000 + i);
    EXPECT_EQ(std::string::npos, ResponseText().find("***"));
    EXPECT_EQ(kMaxPcBreaks, ThePcBreakTable().count);
    EXPECT_NE(std::string::npos, PcBreak(0, 0x2000).find(ErrorRecord(" *** 28:Too many points")));
    EXPECT_EQ(kMaxPcBreaks, ThePcBreakTable().count);
    CBreakpointTable table;
    EXPECT_EQ(-1, table.SetPcBreak(0x2000, nullptr));
}

TEST_F(CommandEngineTest, BreakpointsOutsideOrdinaryMemoryAreRefused) {
    TheMemoryAreaMap().AddArea(0x0000, 0x03FF, kAreaIo);
    TheMemoryAreaMap().AddArea(0x0400, 0x07FF, kAreaOther);
    TheMemoryAreaMap().AddArea(0x0800, 0x0FFF, kAreaFirmware);
    TheMemoryAreaMap().AddArea(0x10000, 0x1FFFF, kAreaFlash);
    memory.readFails[0x500] = LinkWord('S', 'F');
    memory.readFails[0x504] = LinkWord('N', 'U');
    memory.readFails[0x508] = LinkWord('M', 'O');
    struct Case {
        DWORD address;
        std::string error; // empty: set
    } cases[] = {
        {0x0100, " *** 83:Internal I/O area"},
        {0x0900, " *** 54:Emulator area"},
        {0x0500, " *** 05:Communication timeout error"},
        {0x0504, " *** 06:Connector disconnected"},
        {0x0508, ""}, // refused, but "MO" is no monitor error
        {0x0600, ""},
        {0x10000, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const std::string response = PcBreak(0, c.address);
        if (!c.error.empty()) {
            EXPECT_NE(std::string::npos, response.find(ErrorRecord(c.error))) << response;
        }
    }
    ASSERT_EQ(2, ThePcBreakTable().count);
    EXPECT_EQ(0x600u, ThePcBreakTable().entries[0].address);
    // The table object answers -1 for each refusal and for an address set already, 0 with the new
    // entry's index otherwise.
    CBreakpointTable table;
    for (const Case& c : cases)
        EXPECT_EQ(-1, table.SetPcBreak(c.address, nullptr)) << c.address;
    int index = -1;
    EXPECT_EQ(0, table.SetPcBreak(0x700, &index));
    EXPECT_EQ(2, index);
}

TEST_F(CommandEngineTest, BreakCodesGoInAndTheReplacedBytesComeBack) {
    CBreakpointWriter writer;
    memory.bytes = {{0x100, 0x11}, {0x200, 0x22}, {0x300, 0x33}};
    for (DWORD address : {0x100, 0x200, 0x300})
        PcBreak(0, address);
    writer.MarkBreaks(1);
    EXPECT_EQ(0, writer.InsertBreaks());
    EXPECT_EQ((std::map<DWORD, BYTE>{{0x100, 0}, {0x200, 0}, {0x300, 0}}), memory.bytes);

    // The program changed one break byte: that byte is left as it is.
    memory.bytes[0x200] = 0x77;
    EXPECT_EQ(0, writer.RemoveInsertedBreaks());
    EXPECT_EQ((std::map<DWORD, BYTE>{{0x100, 0x11}, {0x200, 0x77}, {0x300, 0x33}}), memory.bytes);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(0, ThePcBreakTable().entries[i].flags & kBreakMarked);

    // Unmarked entries are not touched.
    memory.writes.clear();
    EXPECT_EQ(0, writer.InsertBreaks());
    EXPECT_TRUE(memory.writes.empty());

    // The program replaced a break code between two goes: the second go puts it back over the
    // program's byte, and that byte is the one the removal restores.
    writer.MarkBreaks(1);
    ASSERT_EQ(0, writer.InsertBreaks());
    memory.bytes[0x100] = 0x44;
    writer.MarkBreaks(1);
    ASSERT_EQ(0, writer.InsertBreaks());
    EXPECT_EQ(0x00, memory.bytes[0x100]);
    EXPECT_EQ(0, writer.RemoveInsertedBreaks());
    EXPECT_EQ(0x44, memory.bytes[0x100]);
}

// The byte a removal or a step puts back is the one that stood there when the break code went in,
// never one saved when the breakpoint was set; a break code the writer did not put in stays.
TEST_F(CommandEngineTest, TheByteUnderABreakIsTheOneTheBreakCodeReplaced) {
    CBreakpointWriter writer;
    memory.bytes = {{0x600, 0x55}, {0x700, 0x04}, {0x800, 0x66}};
    for (DWORD address : {0x600, 0x700, 0x800})
        PcBreak(0, address);
    // The user writes the break code's own value over the byte saved at the set.
    memory.bytes[0x600] = 0x00;
    memory.bytes[0x800] = 0x00;
    writer.MarkBreaks(1);
    ASSERT_EQ(0, writer.InsertBreaks());
    EXPECT_EQ(0x00, memory.bytes[0x700]);
    // A second go finds its own break codes in place and keeps the bytes under them.
    writer.MarkBreaks(1);
    ASSERT_EQ(0, writer.InsertBreaks());
    // A step at a breakpoint gets the byte back before it runs.
    EXPECT_EQ(0, engine->PrepareStepAt(0x600));
    EXPECT_EQ(0x00, memory.bytes[0x600]);
    EXPECT_EQ(0, engine->PrepareStepAt(0x700));
    EXPECT_EQ(0x04, memory.bytes[0x700]);
    writer.MarkBreaks(1);
    ASSERT_EQ(0, writer.InsertBreaks());
    PcBreak(1, 0x600);
    EXPECT_EQ((std::map<DWORD, BYTE>{{0x600, 0x00}, {0x700, 0x04}, {0x800, 0x00}}), memory.bytes);

    // A go whose insertion stopped early leaves the later breakpoints without a break code of its
    // own: neither a step nor a removal writes their saved byte.
    PcBreak(0, 0x900);
    memory.bytes[0x900] = 0x00;
    memory.readFails = {{0x800, LinkWord('S', 'F')}};
    writer.MarkBreaks(1);
    EXPECT_EQ(LinkWord('S', 'F'), writer.InsertBreaks());
    memory.readFails.clear();
    EXPECT_EQ(0, engine->PrepareStepAt(0x900));
    EXPECT_EQ(0x00, memory.bytes[0x900]);
    writer.MarkBreaks(1);
    PcBreak(2, 0);
    EXPECT_EQ((std::map<DWORD, BYTE>{{0x600, 0x00}, {0x700, 0x04}, {0x800, 0x00}, {0x900, 0x00}}), memory.bytes);
}

// A step marks at its start each enabled break-after condition whose masked address range holds the
// step address, both edges included; a break-before condition is never marked.
TEST_F(CommandEngineTest, AStepMarksTheBreakAfterConditionsWhoseRangeHoldsItsAddress) {
    const struct {
        DWORD address, option, step, breakBefore, marked;
    } cases[] = {
        {0x600, 0, 0x600, 0, 1}, // the one address of an unmasked condition
        {0x601, 0, 0x600, 0, 0}, {0x5FF, 0, 0x600, 0, 0},
        {0x602, 3, 0x600, 0, 1}, // lowest address of the masked range
        {0x5FC, 3, 0x5FF, 0, 1}, // highest address of it
        {0x5FC, 3, 0x600, 0, 0}, {0x604, 3, 0x603, 0, 0},
        {0x600, 0, 0x600, 1, 0},
    };
    for (const auto& c : cases) {
        EmulatorEventTable::Reset();
        DWORD* f = EmulatorEventTable::edit[1].field;
        f[kChannelEnabled] = 1;
        f[kChannelAddressKind] = 2;
        f[kChannelAddress] = c.address;
        f[kChannelAddressOption] = c.option;
        f[kChannelBreakBefore] = c.breakBefore;
        EXPECT_EQ(0, engine->PrepareStepAt(c.step));
        EXPECT_EQ(c.marked, f[kChannelAtStart]) << std::hex << c.address << "/" << c.option << " at " << c.step;
    }
}

TEST_F(CommandEngineTest, AFailedInsertRestoresWhatWentInBefore) {
    CBreakpointWriter writer;
    memory.bytes = {{0x100, 0x11}, {0x200, 0x22}, {0x300, 0x33}};
    for (DWORD address : {0x100, 0x200, 0x300})
        PcBreak(0, address);
    ResetAppendPosition();
    memory.writeFails[0x200] = LinkWord('B', 'T');
    writer.MarkBreaks(1);
    EXPECT_EQ(LinkWord('B', 'T'), writer.InsertBreaks());
    EXPECT_EQ(ErrorRecord(" *** 46:Can not set A=00000200"), ResponseText());
    EXPECT_EQ((std::map<DWORD, BYTE>{{0x100, 0x11}, {0x200, 0x22}, {0x300, 0x33}}), memory.bytes);

    ResetAppendPosition();
    memory.writeFails = {{0x100, LinkWord('T', 'E')}};
    writer.MarkBreaks(1);
    EXPECT_EQ(LinkWord('T', 'E'), writer.InsertBreaks());
    EXPECT_EQ(ErrorRecord(" *** 51:Tlb error EXPEVT="), ResponseText());
    EXPECT_EQ(0x11, memory.bytes[0x100]);
}

TEST_F(CommandEngineTest, ABreakThatCannotBeRestoredIsDropped) {
    CBreakpointWriter writer;
    memory.bytes = {{0x100, 0x11}, {0x200, 0x22}, {0x300, 0x33}};
    for (DWORD address : {0x100, 0x200, 0x300})
        PcBreak(0, address);
    writer.MarkBreaks(1);
    ASSERT_EQ(0, writer.InsertBreaks());
    ResetAppendPosition();
    memory.readFails[0x200] = LinkWord('M', 'O');
    EXPECT_EQ(LinkWord('M', 'O'), writer.RemoveInsertedBreaks());
    EXPECT_EQ(ErrorRecord(" *** 47:Break point is deleted A=00000200"), ResponseText());
    // The walk went on behind the dropped entry.
    EXPECT_EQ(0x11, memory.bytes[0x100]);
    EXPECT_EQ(0x33, memory.bytes[0x300]);
    const PcBreakTable& table = ThePcBreakTable();
    ASSERT_EQ(2, table.count);
    EXPECT_EQ(0x100u, table.entries[0].address);
    EXPECT_EQ(0x300u, table.entries[1].address);
    EXPECT_EQ(0, table.entries[1].flags & kBreakMarked);

    // Any other failure ends the walk.
    writer.MarkBreaks(1);
    ASSERT_EQ(0, writer.InsertBreaks());
    memory.readFails = {{0x100, LinkWord('S', 'F')}};
    EXPECT_EQ(LinkWord('S', 'F'), writer.RemoveInsertedBreaks());
    EXPECT_EQ(0x00, memory.bytes[0x300]);
    EXPECT_EQ(2, table.count);
}

TEST_F(CommandEngineTest, WritabilityOfABreakCode) {
    CBreakpointWriter writer;
    memory.bytes = {{0x100, 0x11}, {0x200, 0x22}, {0x300, 0x33}, {0x400, 0x00}, {0x500, 0x55}, {0x600, 0x66}};
    memory.rom = {0x200, 0x600};
    for (DWORD address : {0x100, 0x200, 0x300, 0x400, 0x500})
        PcBreak(0, address);
    memory.writeFails = {{0x300, LinkWord('B', 'T')}};
    memory.readFails = {{0x500, LinkWord('T', 'E')}};
    struct Case {
        DWORD address;
        int answer;
        std::string error;
    } cases[] = {
        {0x100, 0, ""},                                    // RAM takes it and gets its byte back
        {0x200, 1, ""},                                    // the byte did not change
        {0x300, 1, " *** 46:Can not set A=00000300"},     // refused: not writable either
        {0x400, 0, ""},                                    // holds the break code already
        {0x500, 0, " *** 51:Tlb error EXPEVT="},
        {0x600, 0, ""},                                    // no breakpoint there: not tried
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        ResetAppendPosition();
        SetResponseField(kResponseLengthOffset, 0);
        EXPECT_EQ(c.answer, writer.VerifyBreakWritable(c.address));
        EXPECT_EQ(c.error.empty() ? "" : ErrorRecord(c.error), ResponseText());
    }
    EXPECT_EQ(0x11, memory.bytes[0x100]);
    // Where the read does not see the write, the user's byte went back behind it all the same.
    EXPECT_EQ(0x22, memory.behind[0x200]);
    memory.writeFails = {{0x300, LinkWord('M', 'O')}};
    EXPECT_EQ(1, writer.VerifyBreakWritable(0x300));

    // The test leaves the byte it found, not one saved earlier: after the set, and over a break
    // code of a go that the program has since replaced.
    memory.writeFails.clear();
    memory.bytes[0x100] = 0x66;
    EXPECT_EQ(0, writer.VerifyBreakWritable(0x100));
    EXPECT_EQ(0x66, memory.bytes[0x100]);
    writer.MarkBreaks(1);
    memory.readFails.clear();
    ASSERT_EQ(0, writer.InsertBreaks());
    memory.bytes[0x100] = 0x77;
    EXPECT_EQ(0, writer.VerifyBreakWritable(0x100));
    EXPECT_EQ(0x77, memory.bytes[0x100]);
    EXPECT_EQ(0, writer.RemoveInsertedBreaks());
    EXPECT_EQ(0x77, memory.bytes[0x100]);
}

TEST_F(CommandEngineTest, ControlRegistersAreClearedUpToTheFirstFailure) {
    for (DWORD a = 0xFFC8; a <= 0xFFCD; ++a)
        memory.bytes[a] = 0xEE;
    EXPECT_EQ(0, ClearControlRegisters());
    EXPECT_EQ((std::vector<DWORD>{0xFFC8, 0xFFC9, 0xFFCA, 0xFFCB, 0xFFCC, 0xFFCD}), memory.writes);
    memory.writes.clear();
    memory.writeFails[0xFFCA] = LinkWord('S', 'F');
    EXPECT_EQ(LinkWord('S', 'F'), ClearControlRegisters());
    EXPECT_EQ((std::vector<DWORD>{0xFFC8, 0xFFC9}), memory.writes);
}

// The stop report the break processing writes for each way a run can end: the cause from the stop
// record, the run's kind, the go's mode and stop address, the step's class and count, the channels
// and breakpoints at the stop, the break key and the trigger. Without a link the registers are not
// read back: the PC is the one each case puts into the cache.
TEST_F(CommandEngineTest, TheStopReportNamesWhyTheRunEnded) {
    ide.host.RemoveService(IID_IZDisassemblerService);
    TheDevice().addrBreak = 4;
    TheDevice().trace = 0;
    constexpr DWORD kStopPc = 0x502;
    const std::string m = "PC= SR= \r\n: ";          // the markers
    const std::string d = "000500  \r\n";             // the stepped instruction, not disassembled here
    auto cause = [](const char* text) { return std::string(" +++:") + text + "\r\n"; };
    struct Case {
        const char* what;
        LinkStatusWord word;
        BYTE runState;
        std::function<void()> arrange;
        std::string report;
    } cases[] = {
        {"breakpoint", kStopSoftwareBreak, kRunGo, [&] { PcBreak(0, kStopPc); }, m + cause("BREAK POINT")},
        {"breakpoint in the mode without breaks", kStopSoftwareBreak, kRunGo,
         [&] {
             PcBreak(0, kStopPc);
             TheGoRequest().mode = 1;
         },
         m + cause("ILLEGAL INSTRUCTION")},
        {"stop address", kStopSoftwareBreak, kRunGo,
         [] {
             TheGoRequest().stopOption = 1;
             TheGoRequest().stopAddress = kStopPc;
         },
         m + cause("STOP ADDRESS")},
        {"stop address in the mode without breaks", kStopSoftwareBreak, kRunGo,
         [] {
             TheGoRequest() = GoRequest{1, 0, 0, 0, 1, kStopPc, 0, 0};
         },
         m + cause("STOP ADDRESS")},
        {"stop address in a sequential mode", kStopSoftwareBreak, kRunGo,
         [] {
             TheGoRequest() = GoRequest{3, 0, 0, 0, 1, kStopPc, 0, 0};
         },
         m + cause("ILLEGAL INSTRUCTION")},
        {"another stop address", kStopSoftwareBreak, kRunGo,
         [] {
             TheGoRequest().stopOption = 1;
             TheGoRequest().stopAddress = kStopPc + 1;
         },
         m + cause("ILLEGAL INSTRUCTION")},
        {"temporary break of a go", kStopSoftwareBreak, kRunGo,
         [] {
             TheRunStartState().pendingByteFlag = 1;
             TheRunStartState().pendingAddress = kStopPc;
         },
         m + cause("ONE STEP END")},
        {"software break with a channel at the PC", kStopSoftwareBreak, kRunGo, [] { PcChannel(1, kStopPc); },
         m + cause("ILLEGAL INSTRUCTION") + cause("BREAK CONDITION 2")},
        // A halt that came once the program had stopped by itself: the program's own stop.
        {"software break, a halt after it", kStopSoftwareBreak, kRunGo, [] { LinkStopMark = 0x80; },
         m + cause("ILLEGAL INSTRUCTION")},
        {"step into", kStopSoftwareBreak, kRunStepInto, [] {}, d + cause("ONE STEP END") + m},
        {"step into nothing", kStopSoftwareBreak, kRunStepInto, [] { TheRunStartState().startWord = 0; },
         d + cause("ILLEGAL INSTRUCTION") + m},
        {"step over an instruction", kStopSoftwareBreak, kRunStepOver, [] {}, d + cause("ONE STEP END") + m},
        {"step over nothing", kStopSoftwareBreak, kRunStepOver, [] { TheRunStartState().startWord = 0; },
         d + cause("ILLEGAL INSTRUCTION") + m},
        {"step over a call", kStopSoftwareBreak, kRunStepOver, [] { TheRunStartState().startWord = 0xF500; },
         d + cause("SUBROUTINE END") + m},
        // A step at a break code of the program's own, whatever follows it, or at an instruction the
        // processor does not know ran nothing.
        {"step into a break code", kStopSoftwareBreak, kRunStepInto, [] { TheRunStartState().startWord = 0x0004; },
         d + cause("ILLEGAL INSTRUCTION") + m},
        {"step over a break code", kStopSoftwareBreak, kRunStepOver, [] { TheRunStartState().startWord = 0x00F3; },
         d + cause("ILLEGAL INSTRUCTION") + m},
        {"step into an unknown instruction", kStopIllegalInstruction, kRunStepInto,
         [] { TheRunStartState().startWord = 0xFF04; }, d + cause("ILLEGAL INSTRUCTION") + m},
        {"step over an unknown instruction", kStopIllegalInstruction, kRunStepOver,
         [] { TheRunStartState().startWord = 0xFF04; }, d + cause("ILLEGAL INSTRUCTION") + m},
        {"step into the break code of protocol type 3", kStopSoftwareBreak, kRunStepInto,
         [] {
             TheDevice().protocolType = 3;
             TheRunStartState().startWord = 0x0804;
         },
         d + cause("ILLEGAL INSTRUCTION") + m},
        {"condition of channel 2", kStopHardwareBreak, kRunGo, [] { PcChannel(1, kStopPc); },
         m + cause("BREAK CONDITION 2")},
        {"condition of channel 4", kStopHardwareBreak, kRunGo,
         [] {
             TheDevice().hwBreak = 1; // a device with four condition channels
             PcChannel(3, kStopPc);
         },
         m + cause("BREAK CONDITION 4")},
        {"condition after the access", kStopHardwareBreak, kRunGo, [] { PcChannel(0, kStopPc, 0); },
         m + cause("BREAK CONDITION 3")},
        {"condition elsewhere", kStopHardwareBreak, kRunGo, [] { PcChannel(0, kStopPc + 1); },
         m + cause("BREAK CONDITION 3")},
        {"condition in the mode without breaks", kStopHardwareBreak, kRunGo, [] { TheGoRequest().mode = 1; },
         m + cause("NO EXECUTION")},
        {"condition at a go-to address", kStopHardwareBreak, kRunGo,
         [] {
             TheBreakNeighbours().findGoToAddress = [](DWORD, int& nonEmpty) {
                 nonEmpty = 1;
                 return 0;
             };
         },
         m + cause("STOP ADDRESS")},
        {"condition, a halt after it", kStopHardwareBreak, kRunGo, [] { LinkStopMark = 0x80; },
         m + cause("BREAK CONDITION 3")},
        {"step of one instruction", kStopHardwareBreak, kRunStepInto, [] { TheStepRequest().count = 1; },
         d + cause("STEP NORMAL END") + m},
        {"steps to their stop address", kStopHardwareBreak, kRunStepInto,
         [] {
             TheStepRequest().count = 2;
             TheStepRequest().stopAddress = kStopPc;
         },
         d + cause("STOP ADDRESS") + m},
        {"steps stopped before they ran", kStopHardwareBreak, kRunStepInto,
         [] {
             TheStepRequest().count = 2;
             TheRunStartState().runStarted = 0;
         },
         d + cause("BREAK KEY") + m},
        {"steps ended", kStopHardwareBreak, kRunStepInto, [] { TheStepRequest().count = 2; },
         d + cause("STEP NORMAL END") + m},
        {"step over an instruction to its channel", kStopHardwareBreak, kRunStepOver, [] { PcChannel(0, kStopPc); },
         d + cause("ONE STEP END") + m},
        {"step over a relative call to its channel", kStopHardwareBreak, kRunStepOver,
         [] {
             PcChannel(0, kStopPc);
             TheRunStartState().startWord = 0xEF00;
         },
         d + cause("SUBROUTINE END") + m},
        {"step over an indirect call to its channel", kStopHardwareBreak, kRunStepOver,
         [] {
             PcChannel(0, kStopPc);
             TheRunStartState().startWord = 0xFD00;
         },
         d + cause("SUBROUTINE END") + m},
        // A call of any length ends as the routine's end (the three-byte one too).
        {"step over a call to its channel", kStopHardwareBreak, kRunStepOver,
         [] {
             PcChannel(0, kStopPc);
             TheRunStartState().startWord = 0xF500;
         },
         d + cause("SUBROUTINE END") + m},
        {"step over, its channel elsewhere", kStopHardwareBreak, kRunStepOver, [] { PcChannel(0, kStopPc + 1); },
         d + cause("NO EXECUTION") + m},
        {"break key", kStopBreakKey, kRunGo, [] {}, m + cause("BREAK KEY") + m},
        {"trigger", kStopBreakKey, kRunGo, [] { LinkTriggerMark = 1; }, m + cause("TRIGGER BREAK") + m},
        {"break key in a step", kStopBreakKey, kRunStepInto, [] {}, d + cause("BREAK KEY") + m},
        {"break key, reported before", kStopBreakKey, kRunGo, [] { ReportPendingFlag = 0; },
         m + cause("BREAK KEY") + m},
        {"event", kStopEvent, kRunGo, [] {}, m + cause("EVENT BREAK")},
        {"event in a run with a temporary break", kStopEvent, kRunGo, [] { TheRunStartState().pendingByteFlag = 1; },
         m + cause("EVENT BREAK")},
        {"trace full in a step", kStopTraceFull, kRunStepInto, [] {}, d + cause("TRACE FULL BREAK") + m},
        {"event, reported before", kStopEvent, kRunGo, [] { ReportPendingFlag = 0; }, ""},
        {"software break, reported before", kStopSoftwareBreak, kRunGo, [] { ReportPendingFlag = 0; }, m},
        {"condition, reported before", kStopHardwareBreak, kRunGo, [] { ReportPendingFlag = 0; }, m},
        {"reset", kStopTargetReset, kRunGo, [] {}, m + cause("TARGET RESET") + m},
        {"reset in a run with a temporary break", kStopTargetReset, kRunGo,
         [] { TheRunStartState().pendingByteFlag = 1; }, m + cause("TARGET RESET") + m},
        {"break key in a run with a temporary break", kStopBreakKey, kRunGo,
         [] { TheRunStartState().pendingByteFlag = 1; }, m + cause("BREAK KEY") + m},
        {"condition in a run with a temporary break", kStopHardwareBreak, kRunGo,
         [] { TheRunStartState().pendingByteFlag = 1; }, m + cause("BREAK CONDITION 3")},
        // The temporary break's instruction break ends a step over, its channel elsewhere.
        {"instruction break in a run with a temporary break", kStopInstructionBreak, kRunGo,
         [] { TheRunStartState().pendingByteFlag = 1; }, d + cause("NO EXECUTION") + m},
        // A step over a call stopped in the routine by an instruction or a break code of the program's
        // own has not ended: only its temporary break ends it.
        {"illegal instruction in a run with a temporary break", kStopIllegalInstruction, kRunGo,
         [] { TheRunStartState().pendingByteFlag = 1; }, m + cause("ILLEGAL INSTRUCTION")},
        {"break code in a run with a temporary break", kStopSoftwareBreak, kRunGo,
         [] { TheRunStartState().pendingByteFlag = 1; }, m + cause("ILLEGAL INSTRUCTION")},
        {"unknown cause", LinkWord('Z', 'Z'), kRunGo, [] {}, cause("ILLEGAL INSTRUCTION") + m},
        {"unknown cause, protocol type 2", LinkWord('Z', 'Z'), kRunGo, [] { TheDevice().protocolType = 2; }, ""},
    };
    CBreakProcessor processor;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetPcBreakTable();
        EmulatorEventTable::Reset();
        ResetGoState();
        ResetStepState();
        ResetBreakProcessingState();
        TheGoRequest().mode = 2;
        RunStartState& run = TheRunStartState();
        run = RunStartState{};
        run.runState = c.runState;
        run.startPc = 0x500;
        run.startWord = 0x0404;
        run.runStarted = 1;
        ReportPendingFlag = 1;
        LinkStopMark = 0;
        TheDevice().protocolType = 1;
        TheDevice().hwBreak = 0;
        c.arrange();
        TheRegisterCache()[kSlotPc] = kStopPc;
        LinkReplyPointer()[6] = BYTE(c.word >> 8);
        LinkReplyPointer()[7] = BYTE(c.word);
        ResetAppendPosition();
        SetResponseField(kResponseLengthOffset, 0);
        EXPECT_EQ(0, processor.ProcessBreak());
        EXPECT_EQ(c.report, ResponseText());
        EXPECT_EQ(0, LinkStopMark);
        EXPECT_EQ(0, run.pendingByteFlag) << "the stop ends the temporary break";
    }
    // The cause texts end at the last code; a negative code reports nothing.
    EXPECT_STREQ(" +++:NO EXECUTION\r\n", BreakCauseText(0));
    EXPECT_STREQ(" +++:TARGET RESET\r\n", BreakCauseText(kCauseCount - 1));
    EXPECT_EQ(nullptr, BreakCauseText(kCauseCount));
    EXPECT_EQ(nullptr, BreakCauseText(-1));
    ResetAppendPosition();
    processor.ReportRunStatus(-1);
    EXPECT_EQ(0u, AppendPosition());
    ResetBreakProcessingState();
    ResetGoState();
    ResetStepState();
}

TEST_F(CommandEngineTest, TheEngineObjectsGoWithTheHandlers) {
    TheCommandEngine() = new CCommandEngine;
    TheMonitorControl() = new CMonitorControl;
    EXPECT_TRUE(TheCommandEngine()->IsInitialised());
    TheEmulatorTarget()->Exit();
    EXPECT_EQ(nullptr, TheCommandEngine());
    EXPECT_EQ(nullptr, TheMonitorControl());
}

} // namespace
