// The memory-extension commands through the IDE's command window against a simulated board whose
// data-bank register selects the bank its expansion ranges show (B1X-L64 in memory-space expansion
// mode): each command puts its bank and offset bit into the register for its access only, and the
// texts, roundings and refusals of each command.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "target/commands/MemoryExtCmds.h"
#include "target/link/EmulatorPacket.h"
#include "target/link/EmulatorSession.h"
#include "target/core/tests/BoardTestSupport.h"
#include "target/settings/MemoryExtension.h"

namespace {

using Selection = sim::MemoryExpansion::Selection;

// The five commands, made here when the target's command client has not registered them yet.
std::vector<std::unique_ptr<CMemoryExtCmd>> CommandsUnlessRegistered(host::StandIn& ide) {
    std::vector<std::unique_ptr<CMemoryExtCmd>> commands;
    for (const auto& names : ide.commandWindow.Commands())
        if (names[0] == "memory_display_ext") return commands;
    commands.push_back(std::make_unique<CMemoryDisplayExtCmd>(nullptr, &ide.host));
    commands.push_back(std::make_unique<CMemoryFillExtCmd>(nullptr, &ide.host));
    commands.push_back(std::make_unique<CMemoryCompareExtCmd>(nullptr, &ide.host));
    commands.push_back(std::make_unique<CMemoryFindExtCmd>(nullptr, &ide.host));
    commands.push_back(std::make_unique<CMemoryMoveExtCmd>(nullptr, &ide.host));
    return commands;
}

class MemoryExtCmdsTest : public targettest::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        Connect("B1X__L", "B1X-L64", "[MCU_SETTING]\r\nPROCESSOR_MODE=1\r\nMEM_SPACE_EXP_MODE=1\r\nPM13=1\r\n");
        ASSERT_EQ(1u, TheMcuModeRecord().fourMbSpace);
        ASSERT_TRUE(board->Expansion());
        // The target's command client registers them once it makes them; until then the test does.
        commands = CommandsUnlessRegistered(ide);
    }
    void TearDown() override {
        commands.clear();
        BoardTest::TearDown();
    }
    // The result text and whether the command succeeded.
    std::pair<std::string, bool> Run(const std::string& line) {
        const host::CommandReply reply = ide.commandWindow.Run(line);
        EXPECT_TRUE(reply.found) << line;
        return {reply.result, reply.hr == S_OK};
    }
    void ExpectIdleBank(const std::string& line) {
        EXPECT_EQ(7u, TheMcuModeRecord().dataBank) << line;
        EXPECT_EQ(255u, TheMcuModeRecord().dataBankOffset) << line;
    }
    std::vector<Selection> Accesses() {
        auto hold = device->Lock();
        return board->Expansion()->Accesses();
    }
    Selection Current() {
        auto hold = device->Lock();
        return board->Expansion()->Current();
    }

    std::vector<std::unique_ptr<CMemoryExtCmd>> commands;
};

std::string Line(const std::string& address, const std::string& units) {
    return address + "  " + units;
}

TEST_F(MemoryExtCmdsTest, EachCommandReachesTheBankItNamesAndLeavesTheRegisterIdle) {
    const Selection before = Current();
    struct Step {
        const char* line;
        Selection selection; // of every access the line makes in the expansion range
    } steps[] = {
        {"mfe 2 0 40000 4000F 22", {2, 0}},
        {"mfe 5 1 40000 4000F 55", {5, 1}},
        {"mve 2 0 40000 40003 40020", {2, 0}},
        {"mce 2 0 40000 40003 40020", {2, 0}},
        {"mie 5 1 40000 4000F 55", {5, 1}},
        {"mde 3 1 40000 10", {3, 1}},
    };
    for (const Step& s : steps) {
        {
            auto hold = device->Lock();
            board->Expansion()->ClearAccesses();
        }
        auto [text, ok] = Run(s.line);
        EXPECT_TRUE(ok) << s.line << ": " << text;
        const std::vector<Selection> seen = Accesses();
        ASSERT_FALSE(seen.empty()) << s.line;
        for (const Selection& at : seen) {
            EXPECT_EQ(s.selection.bank, at.bank) << s.line;
            EXPECT_EQ(s.selection.offsetBit, at.offsetBit) << s.line;
        }
        ExpectIdleBank(s.line);
        EXPECT_EQ(before, Current()) << s.line << ": the register is put back";
    }
    const std::string b22 = "22 22 22 22 22 22 22 22 22 22 22 22 22 22 22 22 ";
    EXPECT_EQ(std::make_pair(Line("00040000", b22), true), Run("mde 2 0 40000 10"));
    EXPECT_EQ(std::make_pair(Line("00040000", "55 55 55 55 55 55 55 55 55 55 55 55 55 55 55 55 "), true),
              Run("mde 5 1 40000 10"));
    EXPECT_EQ(std::make_pair(Line("00040000", "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "), true),
              Run("mde 5 0 40000 10"))
        << "the offset bit selects memory of its own";
    EXPECT_EQ(std::make_pair(Line("00040020", "22 22 22 22 "), true), Run("mde 2 0 40020 4")) << "moved";
    EXPECT_EQ(std::make_pair(Line("00040020", "00 00 00 00 "), true), Run("mde 5 1 40020 4"));
    EXPECT_EQ(std::make_pair(std::string("Compare successful"), true), Run("mce 2 0 40000 40003 40020"));
    EXPECT_EQ(std::make_pair(std::string("String found at memory address H'00040000"), true),
              Run("mie 5 1 40000 4000F 55"));
}

TEST_F(MemoryExtCmdsTest, DisplayListsLinesOfSixteenBytesAndRoundsToWholeUnits) {
    ASSERT_TRUE(Run("mfe 1 0 40100 401FF 7").second);
    ASSERT_TRUE(Run("mfe 1 0 40102 40103 A1B2 word").second);
    ASSERT_TRUE(Run("mfe 1 0 40110 40110 0").second);
    ASSERT_TRUE(Run("mfe 1 0 40111 40111 80").second);
    ASSERT_TRUE(Run("mfe 1 0 40112 40112 41").second);

    // Bank, offset bit and address only: 256 bytes as 16 lines.
    auto [all, ok] = Run("mde 1 0 40100");
    EXPECT_TRUE(ok);
    std::vector<std::string> lines;
    for (size_t from = 0;;) {
        const size_t end = all.find('\n', from);
        lines.push_back(all.substr(from, end == std::string::npos ? std::string::npos : end - from));
        if (end == std::string::npos) break;
        from = end + 1;
    }
    ASSERT_EQ(16u, lines.size());
    EXPECT_EQ(Line("00040100", "07 07 B2 A1 07 07 07 07 07 07 07 07 07 07 07 07 "), lines[0]);
    EXPECT_EQ(Line("000401F0", "07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 "), lines[15]);

    struct Case {
        const char* line;
        const char* text;
    } cases[] = {
        {"mde 1 0 40100 7 word", "00040100  0707 A1B2 0707 "}, // 7 bytes: three words
        {"mde 1 0 40100 8 long", "00040100  A1B20707 07070707 "},
        {"mde 1 0 40110 4 ascii", "00040110  .?A?"}, // a 0 is '.', an unprintable byte '?'
        {"mde 1 0 40100 4 word", "00040100  0707 A1B2 "},
    };
    for (const Case& c : cases) {
        auto [text, good] = Run(c.line);
        EXPECT_TRUE(good) << c.line;
        EXPECT_EQ(c.text, text) << c.line;
    }
}

// The IDE may give its texts with a hexadecimal prefix in either case: that prefix goes, nothing
// else that looks like one.
TEST(MemoryDisplayExtCmd, StripsOnlyAHexadecimalPrefix) {
    const std::pair<const char*, const char*> cases[] = {
        {"H'1F", "1F"}, {"h'1f", "1f"}, {"X'1F", "X'1F"}, {"H1F", "H1F"}, {"H'", ""}, {"H", "H"},
    };
    for (const auto& [text, stripped] : cases)
        EXPECT_EQ(stripped, std::string(CMemoryDisplayExtCmd::StripHexPrefix(text))) << text;
}

TEST_F(MemoryExtCmdsTest, FillRoundsItsRangeAndRefusesWhatItCannotConvert) {
    ASSERT_TRUE(Run("mfe 4 0 40300 4030F 0").second);
    // Word mode over 5 bytes fills 4.
    EXPECT_EQ(std::make_pair(std::string(), true), Run("mfe 4 0 40300 40304 1234 word"));
    EXPECT_EQ(std::make_pair(Line("00040300", "34 12 34 12 00 00 "), true), Run("mde 4 0 40300 6"));
    EXPECT_EQ(std::make_pair(std::string("Memory range must at least be big enough to contain a word"), false),
              Run("mfe 4 0 40300 40300 1 word"));
    EXPECT_EQ(std::make_pair(std::string("Memory range must at least be big enough to contain a long"), false),
              Run("mfe 4 0 40300 40302 1 l"));
    // Word mode over one byte at address 0: the end pulled back lies below the start, not at the top.
    EXPECT_EQ(std::make_pair(std::string("Memory range must at least be big enough to contain a word"), false),
              Run("mfe 4 0 0 0 1 word"));
    // Data it cannot convert: refused, memory untouched, the command fails.
    // The refused word is named, with why.
    EXPECT_EQ(std::make_pair(std::string("Parameter '<data>' is invalid\nab is not one character"), false),
              Run("mfe 4 0 40300 4030F ab ascii"));
    EXPECT_EQ(std::make_pair(std::string("Parameter '<data>' is invalid\n1FF is a value of 2 bytes, more than one byte "
                                         "unit: it needs the mode word"),
                             false),
              Run("mfe 4 0 40300 4030F 1FF"));
    EXPECT_EQ(std::make_pair(std::string("Parameter '<data>' is invalid\nZZ is no number (the command window reads "
                                         "numbers in hexadecimal)"),
                             false),
              Run("mfe 4 0 40300 4030F ZZ"));
    EXPECT_EQ(std::make_pair(std::string("Parameter '<data>' is empty"), false), Run("mfe 4 0 40300 4030F"));
    EXPECT_EQ(std::make_pair(Line("00040300", "34 12 34 12 "), true), Run("mde 4 0 40300 4"));
    EXPECT_TRUE(Run("mfe 4 0 40300 40300 x ascii").second);
    EXPECT_EQ(std::make_pair(Line("00040300", "x"), true), Run("mde 4 0 40300 1 ascii"));
}

TEST_F(MemoryExtCmdsTest, FindBuildsItsPatternFromTheValueInUnitOrder) {
    ASSERT_TRUE(Run("mfe 6 0 40400 4040F 0").second);
    ASSERT_TRUE(Run("mfe 6 0 40406 40407 12 word").second); // memory 12 00
    struct Case {
        const char* line;
        const char* text;
        bool ok;
    } cases[] = {
        {"mie 6 0 40400 4040F 12 word", "String found at memory address H'00040406", true},
        {"mie 6 0 40400 4040F 123",
         "Parameter '<string>' is invalid\n123 is a value of 2 bytes, more than one byte unit: it needs the mode word",
         false},
        {"mie 6 0 40400 4040F 1+",
         "Parameter '<string>' is invalid\n1+ is no number (the command window reads numbers in hexadecimal)", false},
        {"mie 6 0 40400 4040F 13 long", "", true}, // searched, not found: the service's text
        {"mie 6 0 40400", "Too few parameters", false},
        {"mie 6 0 40400 4040F", "Parameter '<string>' is empty", false},
        {"mie 6 0 1000000 4040F 12", "Too few parameters", false},
        {"mie 6 0 40400 4040F 12 byte x", "Too many parameters", false},
        {"mie 9 0 40400 4040F 12", "Parameter '<bank>' must be in range H'0 (0) to H'7 (7)", false},
    };
    for (const Case& c : cases) {
        auto [text, ok] = Run(c.line);
        if (*c.text)
            EXPECT_EQ(c.text, text) << c.line;
        else
            EXPECT_FALSE(text.empty()) << c.line;
        EXPECT_EQ(c.ok, ok) << c.line;
    }
    // A search of 8-byte units takes all 64 bits of the value.
    ASSERT_TRUE(Run("mfe 6 0 40408 4040B 44332211 long").second);
    ASSERT_TRUE(Run("mfe 6 0 4040C 4040F 88776655 long").second);
    EXPECT_EQ(std::make_pair(std::string("String found at memory address H'00040408"), true),
              Run("mie 6 0 40400 4040F 8877665544332211 double"));
}

TEST_F(MemoryExtCmdsTest, ParametersAreCheckedInTheOrderOfTheSyntax) {
    struct Case {
        const char* line;
        const char* text;
        bool ok;
    } cases[] = {
        {"mde 0 0 40000 4001", "Parameter '<length>' must be in range H'0 (0) to H'4000 (16384)", false},
        {"mde 0 0 40000 10 xyz", "Parameter is invalid", false},
        {"mde 0 2 40000", "Parameter '<offsetbit>' must be in range H'0 (0) to H'1 (1)", false},
        {"mde 0 0", "Parameter '<address>' is empty", false},
        {"mde 0 0 40000 0", "Parameter '<length>' is invalid", false},
        {"mde 0 0 40000 1 word", "Parameter '<length>' is invalid", false},
        {"mce 0 0 1000000 1000001 40000", "Parameter '<start>' must be in range H'0 (0) to H'FFFFFF (16777215)",
         false},
        {"mce 8 0 40000 40001 40010", "Parameter '<bank>' must be in range H'0 (0) to H'7 (7)", false},
        {"mce 0 0 40000 40001 40010 xyz", "Too many parameters", false},
        {"mve 0 0 40000 40001", "Parameter '<dest>' is empty", false},
        {"mve 0 0 40000 40001 40010 noverify byte x", "Too many parameters", false},
        {"mfe 0 0 40000 40001 1 byte verify x", "Too many parameters", false},
        {"mfe 0 0 40000 40001 1 xyz", "Too many parameters", false},
        // Words beyond what even the line's split takes are told once, by the command's own text.
        {"mde 0 0 40000 10 byte a b c d e f g h", "Parameter is invalid", false},
        {"mce 0 0 40000 40001 40010 a b c d e f g h", "Too many parameters", false},
    };
    for (const Case& c : cases) {
        auto [text, ok] = Run(c.line);
        EXPECT_EQ(c.text, text) << c.line;
        EXPECT_EQ(c.ok, ok) << c.line;
        ExpectIdleBank(c.line);
    }
}

// A range that ends below its start is refused before any request, naming its end, and the bank
// stays unselected: the next ordinary read reaches the default bank.
TEST_F(MemoryExtCmdsTest, ARangeEndingBelowItsStartIsRefusedNamingItsEnd) {
    ASSERT_TRUE(Run("mfe 3 1 40000 4000F 33").second);
    for (const char* line : {"mce 3 1 0x200 0x100 0x300", "mie 3 1 0x200 0x100 55", "mve 3 1 0x200 0x100 0x300",
                             "mfe 3 1 40001 40000 1"}) {
        EXPECT_EQ(std::make_pair(std::string("Parameter '<end>' is invalid"), false), Run(line)) << line;
        ExpectIdleBank(line);
        {
            auto hold = device->Lock();
            board->Expansion()->ClearAccesses();
        }
        BYTE byte = 0;
        auto* server = static_cast<IZTMemoryServer2*>(TheEmulatorTarget()->GetMemory());
        ASSERT_EQ(S_OK, server->ReadMemory(0x40000, 0x40000, 1, &byte)) << line;
        EXPECT_NE(0x33, byte) << line;
        for (const Selection& at : Accesses())
            EXPECT_EQ(7u, at.bank) << line;
    }
}

// A display that ends one beyond the high limit passes the command's own test and is refused for
// where it ends: the device has no memory at the top of the address space.
TEST_F(MemoryExtCmdsTest, DisplayMayEndOneBeyondTheHighLimitButNotFurther) {
    EXPECT_EQ(std::make_pair(std::string("0x00FFFFF0-0x01000000 is outside the device's memory (its addresses end at "
                                         "0x00EFFFFF)\n"),
                             false),
              Run("mde 0 0 FFFFF0 11"));
    EXPECT_EQ(std::make_pair(std::string("Parameter '<length>' is invalid"), false), Run("mde 0 0 FFFFF0 12"));
}

// A range the device has no memory in, read or written, is refused with the text every road gives
// for it before any access: no bank is selected for it and nothing is written.
TEST_F(MemoryExtCmdsTest, WhereTheDeviceHasNoMemoryEachCommandSaysSoAndReachesNothing) {
    const std::string before = Run("mde 0 0 600 10").first;
    const std::string gap = "0x00007C00-0x00007C0F is outside the device's memory (none of its memory areas holds it)\n";
    const std::string top = "0x00FFFFF8-0x01000007 is outside the device's memory (its addresses end at 0x00EFFFFF)\n";
    const std::pair<const char*, std::string> cases[] = {
        {"mde 0 0 7C00 10", gap},           {"mie 0 0 7C00 7C0F 22", gap}, {"mfe 0 0 7C00 7C0F 55", gap},
        {"mce 0 0 7C00 7C0F 600", gap},     {"mce 0 0 600 60F 7C00", gap}, {"mve 0 0 7C00 7C0F 600", gap},
        {"mve 0 0 600 60F 7C00", gap},      {"mce 0 0 600 60F FFFFF8", top}, {"mve 0 0 600 60F FFFFF8", top},
    };
    const size_t accesses = Accesses().size();
    for (const auto& [line, text] : cases) {
        EXPECT_EQ(std::make_pair(text, false), Run(line)) << line;
        ExpectIdleBank(line);
    }
    EXPECT_EQ(accesses, Accesses().size());
    EXPECT_EQ(before, Run("mde 0 0 600 10").first);
}

// Off in the normal memory space, and in single-chip mode where the session kept the 4 MB space of
// an earlier memory expansion (the page's list of spaces is then disabled, showing it).
TEST_F(MemoryExtCmdsTest, EveryCommandIsRefusedWithTheExpansionModeOff) {
    const std::pair<const char*, const char*> lines[] = {
        {"mde 0 0 40000", "memory_display_ext"},          {"mfe 0 0 40000 40001 1", "memory_fill_ext"},
        {"mce 0 0 40000 40001 40010", "memory_compare_ext"}, {"mie 0 0 40000 40001 1", "memory_find_ext"},
        {"mve 0 0 40000 40001 40010", "memory_move_ext"},
    };
    for (const auto& [processorMode, space] : {std::pair<DWORD, DWORD>{1, 0}, {0, 1}}) {
        TheMcuModeRecord().processorMode = processorMode;
        TheMcuModeRecord().fourMbSpace = space;
        for (const auto& [line, name] : lines) {
            auto [text, ok] = Run(line);
            EXPECT_EQ("Command '" + std::string(name) + "' is invalid", text) << processorMode;
            EXPECT_FALSE(ok) << line;
        }
    }
    TheMcuModeRecord().processorMode = 1;
    TheMcuModeRecord().fourMbSpace = 1;
}

// A memory service of the IDE that refuses what it is asked, with or without a text for the code.
struct RefusingMemoryService : IZMemoryService, IZErrorReporter {
    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        *ppv = nullptr;
        if (riid == IID_IZErrorReporter && withText) *ppv = static_cast<IZErrorReporter*>(this);
        if (riid == IID_IUnknown || riid == IID_IZMemoryService) *ppv = static_cast<IZMemoryService*>(this);
        return *ppv ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    HRESULT CanCompare() override { return available ? S_OK : S_FALSE; }
    HRESULT CanMove() override { return available ? S_OK : S_FALSE; }
    HRESULT CanFill() override { return available ? S_OK : S_FALSE; }
    HRESULT CanSearchEx() override { return available ? S_OK : S_FALSE; }
    HRESULT GetAddressLimits(LONG, DWORD* low, DWORD* high) override {
        *low = 0;
        *high = 0xFFFFF;
        return S_OK;
    }
    HRESULT ReadMemory(DWORD, DWORD, SHORT, BYTE*) override { return kCode; }
    HRESULT CompareMemory(DWORD, DWORD, DWORD, LONG, DWORD*, DWORD*, DWORD* mismatch) override {
        *mismatch = 0x40002;
        return answer;
    }
    HRESULT SearchMemory(DWORD, DWORD, LONG, LONG, LONG, const BYTE*, const BYTE*, DWORD*) override {
        return answer;
    }
    HRESULT GetErrorText(HRESULT code, BSTR* text) override {
        *text = platform::AnsiToBstr(code == kCode ? "Memory area error" : "other");
        return S_OK;
    }
    static constexpr HRESULT kCode = static_cast<HRESULT>(0x80042010);
    bool withText = true;
    bool available = true;
    HRESULT answer = kCode; // of the compare and the search
};

TEST_F(MemoryExtCmdsTest, AFailedOrMissingMemoryServiceIsReported) {
    RefusingMemoryService service;
    ide.host.AddService(IID_IZMemoryService, static_cast<IZMemoryService*>(&service));
    constexpr HRESULT kDiffers = static_cast<HRESULT>(0x80042020), kNotFound = static_cast<HRESULT>(0x80042021);
    struct Case {
        bool withText, available;
        HRESULT answer;
        const char* line;
        const char* text;
        bool ok;
    } cases[] = {
        {true, true, service.kCode, "mde 0 0 40000 10", "Memory area error", false},
        {false, true, service.kCode, "mde 0 0 40000 10", "Unknown error code -2147213296", false},
        // Only a mismatch the compare found names an address, and the compare was made.
        {true, true, kDiffers, "mce 0 0 40000 40003 40010", "other. Address: 00040002", true},
        {true, true, service.kCode, "mce 0 0 40000 40003 40010", "Memory area error", false},
        {false, true, service.kCode, "mce 0 0 40000 40003 40010", "Unknown error code -2147213296", false},
        {true, true, kNotFound, "mie 0 0 40000 40003 1", "other", true},
        // An operation the IDE does not offer was not carried out.
        {true, false, service.kCode, "mfe 0 0 40000 40003 1", "Command not supported", false},
        {true, false, service.kCode, "mce 0 0 40000 40003 40010", "Command not supported", false},
        {true, false, service.kCode, "mve 0 0 40000 40003 40010", "Command not supported", false},
        {true, false, service.kCode, "mie 0 0 40000 40003 1", "Command not supported", false},
        // Refused requests: no access was made, and still the bank each line named goes back.
        {true, true, service.kCode, "mde 2 1 40000 10", "Memory area error", false},
        {true, true, service.kCode, "mce 3 1 40000 40003 40010", "Memory area error", false},
        {true, true, service.kCode, "mfe 4 1 40000 40003 1", "other", false},
        {true, true, service.kCode, "mve 5 1 40000 40003 40010", "other", false},
        {true, true, service.kCode, "mie 6 1 40000 40003 1", "Memory area error", false},
    };
    for (const Case& c : cases) {
        service.withText = c.withText;
        service.available = c.available;
        service.answer = c.answer;
        auto [text, ok] = Run(c.line);
        EXPECT_EQ(c.text, text) << c.line;
        EXPECT_EQ(c.ok, ok) << c.line;
        ExpectIdleBank(c.line);
    }
    // Only the extended search is offered, which is enough: the search is made (and refused).
    service.available = true;
    EXPECT_EQ(std::make_pair(std::string("Memory area error"), false), Run("mie 6 1 40000 40003 1"));
    ExpectIdleBank("mie");

    ide.host.AddService(IID_IZMemoryService, nullptr);
    EXPECT_EQ(std::make_pair(std::string("Not currently available\n"), false), Run("mde 0 0 40000 10"));
    ide.host.AddService(IID_IZMemoryService, static_cast<IZMemoryService*>(&ide.memory));
}

// Only the IDE can check what a fill or a move wrote: the commands ask it to unless "noverify" is
// typed, wherever the keyword stands among the optional words.
struct RecordingMemoryService : RefusingMemoryService {
    HRESULT FillMemory(DWORD, DWORD, SHORT verify, LONG unit, const BYTE*) override {
        requests.push_back({verify, unit});
        return S_OK;
    }
    HRESULT MoveMemory(DWORD, DWORD, DWORD, VARIANT_BOOL verify, LONG unit, DWORD*, DWORD*, DWORD*) override {
        requests.push_back({verify, unit});
        return S_OK;
    }
    std::vector<std::pair<int, LONG>> requests; // verify flag and unit of each
};

TEST_F(MemoryExtCmdsTest, FillAndMoveAskTheServiceToVerifyUnlessToldNot) {
    RecordingMemoryService service;
    ide.host.AddService(IID_IZMemoryService, static_cast<IZMemoryService*>(&service));
    const struct {
        const char* line;
        int verify;
        LONG unit;
    } cases[] = {
        {"mfe 0 0 40000 40003 1", -1, 1},
        {"mfe 0 0 40000 40003 1 word verify", -1, 2},
        {"mfe 0 0 40000 40003 1 long noverify", 0, 4},
        {"mfe 0 0 40000 40003 1 noverify", 0, 1},
        {"mve 0 0 40000 40003 40010", VARIANT_TRUE, 1},
        {"mve 0 0 40000 40003 40010 verify word", VARIANT_TRUE, 2},
        {"mve 0 0 40000 40003 40010 noverify", VARIANT_FALSE, 1},
        {"mve 0 0 40000 40003 40010 noverify long", VARIANT_FALSE, 4},
    };
    for (const auto& c : cases) {
        service.requests.clear();
        EXPECT_EQ(std::make_pair(std::string(), true), Run(c.line));
        EXPECT_EQ((std::vector<std::pair<int, LONG>>{{c.verify, c.unit}}), service.requests) << c.line;
    }
    ide.host.AddService(IID_IZMemoryService, static_cast<IZMemoryService*>(&ide.memory));
}

// Every command whose memory request fails fails with the request's text, whatever the fault: an
// address beyond the device, the link lost (latched as a timed-out exchange leaves it, or the
// emulator leaving after the line's first exchange), the emulator refusing the first command of the
// line (a register read of the bank selection) or the access itself. Nothing is written, and the
// bank goes back. (The program running: MemoryExtRunningTest below.)
TEST_F(MemoryExtCmdsTest, EveryCommandFailsWhenItsRequestFails) {
    ASSERT_TRUE(Run("mfe 2 0 40000 4000F 22").second);
    const std::string before = Run("mde 2 0 40000 10").first;
    const std::string top = Run("mde 3 1 FFFFF0 10").first;
    CCommStatus& link = TheEmulatorSession()->Status();
    const std::vector<const char*> every = {"mde 2 0 40000 10", "mfe 2 0 40000 4000F 55", "mce 2 0 40000 4000F 40010",
                                            "mve 2 0 40000 4000F 40020", "mie 2 0 40000 4000F 22"};
    auto refuseRead = [&](int after) {
        auto hold = device->Lock();
        board->Firmware().ForceStatus(uint16_t(kCmdRead >> 16), LinkWord('A', 'I'), 1, after);
    };
    const std::string refused = "*** 42:Can not use this mode", timedOut = "*** 05:Communication timeout error";

    struct Fault {
        const char* name;
        std::function<void()> begin, end; // around each line
        std::vector<const char*> lines;
        std::string says; // empty: the request's own text, whichever
    } faults[] = {
        {"outside the device", [] {}, [] {}, {"mfe 3 1 FFFFF0 FFFFFF 55", "mve 2 0 40000 4000F FFFFF8"}, ""},
        {"link lost", [&] { link.RecordResult(kLinkTimeout); }, [&] { link.RecordResult(kLinkOk); }, every, ""},
        {"link lost part-way",
         [&] { device->InjectFault(sim::Fault::RemovalWhileRead, 1, std::chrono::milliseconds(0), 1); },
         [&] { ReplugAndRecover(); }, every, timedOut},
        {"the bank selection refused", [&] { refuseRead(0); }, [] {}, every, refused},
        // After the four register reads of the bank selection; in a bank of its own, which must not
        // stay selected for the lines after it.
        {"the access refused", [&] { refuseRead(4); }, [] {},
         {"mde 5 1 40000 10", "mce 5 1 40000 4000F 40010", "mve 5 1 40000 4000F 40020", "mie 5 1 40000 4000F 22"},
         refused},
    };
    for (const Fault& fault : faults) {
        for (const char* line : fault.lines) {
            fault.begin();
            auto [text, ok] = Run(line);
            fault.end();
            EXPECT_FALSE(ok) << fault.name << ": " << line;
            EXPECT_FALSE(text.empty()) << fault.name << ": " << line;
            if (!fault.says.empty()) {
                EXPECT_EQ(fault.says, text) << fault.name << ": " << line;
            }
            ExpectIdleBank(line);
        }
        EXPECT_EQ(before, Run("mde 2 0 40000 10").first) << fault.name;
        EXPECT_EQ(top, Run("mde 3 1 FFFFF0 10").first) << fault.name;
    }
}

} // namespace

#include "target/events/tests/ChannelRunSupport.h"

namespace {

// While the program runs every command is refused before anything else is looked at, the expansion
// mode (off on this device) included.
class MemoryExtRunningTest : public channeltest::ChannelRun {};

TEST_F(MemoryExtRunningTest, EveryCommandIsRefusedWhileTheTargetRuns) {
    std::vector<std::unique_ptr<CMemoryExtCmd>> commands = CommandsUnlessRegistered(ide);
    auto run = [&](const std::string& line) {
        const host::CommandReply reply = ide.commandWindow.Run(line);
        EXPECT_TRUE(reply.found) << line;
        return std::make_pair(reply.result, reply.hr == S_OK);
    };
    registers[channeltest::kPc] = channeltest::kLoop;
    const size_t stops = Stops();
    ASSERT_EQ(S_OK, exec->Go());
    WaitUntilRunning();
    // The refusal says why, and what to do.
    const std::string running = "Not currently available: the program is running; halt it first\n";
    const std::pair<std::string, bool> refused{running, false};
    for (const char* line : {"mde 0 0 600 10", "mfe 0 0 600 60F 1", "mce 0 0 600 60F 700", "mie 0 0 600 60F 1",
                             "mve 0 0 600 60F 700"})
        EXPECT_EQ(refused, run(line)) << line;
    // More words than the command takes: both refusals.
    EXPECT_EQ(std::make_pair(std::string("To many parameter\n") + running, false),
              run("mde 0 0 600 10 byte x y"));
    ASSERT_EQ(S_OK, exec->Halt());
    ASSERT_TRUE(WaitForStops(stops + 1));
    EXPECT_EQ(std::make_pair(std::string("Command 'memory_display_ext' is invalid"), false), run("mde 0 0 600 10"));
    commands.clear();
}

} // namespace
