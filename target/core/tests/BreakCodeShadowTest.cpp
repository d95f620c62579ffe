// Break codes that a run left standing in target memory, met by every request of the memory server:
// reads show the byte under each code, writes and fills over a code change that byte and leave the
// code, a copy never carries a code along, and what the user wrote is what memory holds once the
// breakpoints go. In RAM and the program flash, for the break codes of two protocol types (the data
// flash and the other devices' memory through zorhost). With them, the search and the copy that go
// over a wide range in pieces.
#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "target/core/BreakCodeShadow.h"
#include "target/core/BreakpointTable.h"
#include "target/core/EngineMemory.h"
#include "target/link/EmulatorPacket.h"
#include "target/link/MonitorControl.h"
#include "target/link/tests/MemoryTestSupport.h"

namespace {

using Bytes = std::vector<BYTE>;

// An area of RAM and one of the program flash (which the host-side image holds) of the B1X-104.
struct Area {
    const char* kind;
    DWORD first;
};
constexpr Area kAreas[] = {{"RAM", 0x600}, {"flash", 0x4100}};

class BreakCodeShadowTest : public linktest::MemoryTest {
protected:
    void SetUp() override {
        MemoryTest::SetUp();
        ResetPcBreakTable();
        server = std::make_unique<CEmulatorMemory>(&ide.host);
    }
    void TearDown() override {
        server.reset();
        ResetPcBreakTable();
        MemoryTest::TearDown();
    }
    // The break instruction of the protocol type: 0x00, or 0x08 for protocol type 3.
    static BYTE UseProtocolType(DWORD type) {
        TheDevice().protocolType = type;
        return BYTE(BreakCode());
    }
    // A breakpoint whose code a run put in: the code stands until the writer takes it out.
    void Insert(DWORD address) {
        int index = 0;
        ASSERT_EQ(0, writer.SetPcBreak(address, &index)) << EngineErrorText();
        writer.MarkBreaks(1);
        ASSERT_EQ(0, writer.InsertBreaks());
    }
    // Every breakpoint goes, its code taken out first.
    void RemoveAll() {
        writer.MarkBreaks(1);
        EXPECT_EQ(0, writer.RemoveInsertedBreaks());
        writer.RemovePcBreak(0, 0);
    }
    // What target memory holds, codes included.
    static Bytes Raw(DWORD address, size_t n) {
        Bytes bytes(n);
        for (size_t i = 0; i < n; ++i)
            EXPECT_EQ(0, ReadTargetByte(address + DWORD(i), &bytes[i]));
        return bytes;
    }
    Bytes Read(DWORD address, size_t n, LONG unit = 1) {
        Bytes bytes(n);
        EXPECT_EQ(S_OK, server->ReadMemory(address, address + DWORD(n - 1), unit, bytes.data()));
        return bytes;
    }
    void Write(DWORD address, const Bytes& bytes, LONG unit = 1) {
        EXPECT_EQ(S_OK, server->WriteMemory(address, address + DWORD(bytes.size() - 1), unit, bytes.data()));
    }
    void Fill(DWORD address, size_t n, const Bytes& pattern) {
        EXPECT_EQ(S_OK, server->FillMemory(address, address + DWORD(n - 1), LONG(pattern.size()), pattern.data()));
    }
    // The first address of [first, last] where the bytes (in address order) stand; or none. The
    // masked search takes the pattern last byte first, the byte-exact one (extended) as it stands.
    HRESULT Search(DWORD first, DWORD last, Bytes pattern, DWORD& at, LONG direction = -1, bool extended = false) {
        const Bytes mask(pattern.size(), 0xFF);
        if (extended)
            return server->SearchMemoryEx(first, last, -1, direction, 1, LONG(pattern.size()), pattern.data(),
                                          mask.data(), &at);
        std::reverse(pattern.begin(), pattern.end());
        return server->SearchMemory(first, last, -1, direction, LONG(pattern.size()), pattern.data(), mask.data(), &at);
    }

    std::unique_ptr<CEmulatorMemory> server;
    CBreakpointWriter writer;
};

TEST_F(BreakCodeShadowTest, EveryRequestMeetsTheUsersBytesWhereBreakCodesStand) {
    for (DWORD type : {1u, 3u}) {
        const BYTE code = UseProtocolType(type);
        for (const Area& area : kAreas) {
            SCOPED_TRACE(std::string(area.kind) + ", protocol type " + std::to_string(type));
            ResetPcBreakTable();
            const DWORD a = area.first, copy = area.first + 0x40;
            const Bytes user = {0x55, 0x66, 0x77, 0x88};
            Write(a, user);
            Insert(a);
            Insert(a + 1);
            ASSERT_EQ((Bytes{code, code, 0x77, 0x88}), Raw(a, 4)) << "the run's codes stand";

            // Reads, in every unit: the units come last byte first.
            EXPECT_EQ(user, Read(a, 4));
            EXPECT_EQ((Bytes{0x66, 0x55, 0x88, 0x77}), Read(a, 4, 2));
            EXPECT_EQ((Bytes{0x88, 0x77, 0x66, 0x55}), Read(a, 4, 4));
            EXPECT_EQ((Bytes{0x66}), Read(a + 1, 1));
            DWORD at = 0;
            EXPECT_EQ(kMemErrNotFound, Search(a, a + 3, {code}, at)) << at;
            EXPECT_EQ(kMemErrNotFound, Search(a, a + 3, {code}, at, 0)) << at;
            EXPECT_EQ(kMemErrNotFound, Search(a, a + 3, {code}, at, -1, true)) << at;
            EXPECT_EQ(S_OK, Search(a, a + 3, {0x66, 0x77}, at, -1, true));
            EXPECT_EQ(a + 1, at);

            // The copy carries the user's bytes, never a code; the two ranges compare equal.
            EXPECT_EQ(S_OK, server->CopyMemory(a, a + 3, copy, 1, 0, 0, 0, 0));
            EXPECT_EQ(user, Raw(copy, 4));
            BYTE first = 0, second = 0;
            EXPECT_EQ(S_OK, server->CompareMemory(a, a + 3, copy, 1, &first, &second, &at));

            // Writes and fills over the codes change the bytes under them; the codes stay.
            Write(a, {0x22, 0x11}, 2);
            EXPECT_EQ((Bytes{0x11, 0x22, 0x77, 0x88}), Read(a, 4));
            Write(a + 1, {code});
            EXPECT_EQ((Bytes{0x11, code, 0x77, 0x88}), Read(a, 4));
            EXPECT_EQ((Bytes{code, code, 0x77, 0x88}), Raw(a, 4));
            Fill(a + 1, 2, {0x33});
            EXPECT_EQ((Bytes{0x11, 0x33, 0x33, 0x88}), Read(a, 4));
            EXPECT_EQ((Bytes{code, code, 0x33, 0x88}), Raw(a, 4));
            // A fill of whole units keeps its phase across the codes: the same fill where none stands.
            Fill(a, 4, {0x44, 0x99});
            Fill(copy, 4, {0x44, 0x99});
            EXPECT_EQ(Read(copy, 4), Read(a, 4));
            const Bytes filled = Read(a, 4);
            EXPECT_EQ((Bytes{code, code}), Raw(a, 2));

            RemoveAll();
            EXPECT_EQ(filled, Raw(a, 4)) << "what the user wrote last stays once the breakpoints go";
        }
    }
}

// Where a device switches banks behind its memory-extension ranges, each bank has its own byte at an
// address. A run's code goes into the bank the data-bank register holds for the program: a request
// whose bracket leaves the register there (bank 0 here, as it stands) meets the user's byte under
// it, also with a bank named; one whose bracket moves the register (the default bank 7, bank 3 with
// an offset bit) reads another bank, which shows what it holds (here, where the simulated banks are
// one memory, the code itself). Without bank switching the ranges are plain memory: every bank
// shows the user's byte.
TEST_F(BreakCodeShadowTest, ACodeInAMemoryExtensionRangeStandsInTheProgramsBank) {
    const BYTE code = UseProtocolType(2);
    DeviceDescription& d = TheDevice();
    McuModeRecord& mcu = TheMcuModeRecord();
    const McuModeRecord saved = mcu;
    linktest::DescribeDataBankRegister(d); // the expansion is on
    d.processorMode0Reg = 0x04;
    d.processorModeBit = 0x03;
    d.dataBankBit = 0x38;
    d.dataBankOffsetBit = 0x04;
    d.dataBankOffsetShift = 2;
    mcu.processorMode = 1; // processor mode
    mcu.rangeCount = 1;
    mcu.rangeStart[0] = 0x500;
    mcu.rangeEnd[0] = 0xBFF;
    Write(0x600, {0x55});
    Insert(0x600);
    const struct {
        AccessOptionWords named;
        bool programsBank;
    } requests[] = {{{0, 0xFF}, true}, {{0, 0}, true}, {{7, 0xFF}, false}, {{3, 1}, false}};
    for (DWORD banked : {1u, 0u}) {
        d.memAreaExt = banked;
        for (const auto& r : requests) {
            SCOPED_TRACE(::testing::Message() << "banked " << banked << ", bank " << r.named.bank << ", offset bit "
                                              << r.named.offsetBit);
            const bool meetsCode = !banked || r.programsBank;
            RestoreAccessOptionWords(r.named);
            EXPECT_EQ((Bytes{meetsCode ? BYTE(0x55) : code}), Read(0x600, 1));
            if (!meetsCode) continue;
            // A write there changes the byte under the code and leaves the code.
            RestoreAccessOptionWords(r.named);
            Write(0x600, {0x66});
            EXPECT_EQ((Bytes{code}), Raw(0x600, 1));
            RestoreAccessOptionWords(r.named);
            EXPECT_EQ((Bytes{0x66}), Read(0x600, 1));
            RestoreAccessOptionWords(r.named);
            Write(0x600, {0x55});
        }
    }
    mcu = saved;
}

// A seeded sequence of writes, fills and copies over RAM and flash, with breakpoints whose codes go
// in and out between them: every read of the server shows what the user wrote, every code stays
// while its breakpoint does, and memory holds what the user wrote once the breakpoints go.
TEST_F(BreakCodeShadowTest, ARandomSequenceOfRequestsKeepsWhatTheUserWrote) {
    constexpr DWORD kSpan = 0x20;
    for (DWORD type : {1u, 3u}) {
        const BYTE code = UseProtocolType(type);
        ResetPcBreakTable();
        std::mt19937 random(0x66A + type);
        auto below = [&](DWORD n) { return DWORD(random() % n); };
        std::map<DWORD, BYTE> shadow;
        for (const Area& area : kAreas) {
            const Bytes zero(kSpan, 0);
            Write(area.first, zero);
            for (DWORD i = 0; i < kSpan; ++i)
                shadow[area.first + i] = 0;
        }
        auto place = [&](DWORD length) {
            const DWORD first = kAreas[below(std::size(kAreas))].first;
            return first + below(kSpan - length + 1);
        };
        for (int step = 0; step < 200; ++step) {
            const int action = int(below(6));
            std::string what;
            if (action == 0) { // a write in units
                const LONG unit = LONG(1u << below(3));
                const DWORD length = DWORD(unit) * (1 + below(4));
                const DWORD at = place(length);
                Bytes bytes(length);
                for (BYTE& b : bytes)
                    b = below(4) == 0 ? code : BYTE(random());
                Write(at, bytes, unit);
                for (DWORD i = 0; i < length; ++i)
                    shadow[at + i] = bytes[EngineByteIndex(i, length, DWORD(unit))];
                what = "write";
            } else if (action == 1) { // a fill of one byte
                const DWORD length = 1 + below(8);
                const DWORD at = place(length);
                const BYTE value = below(3) == 0 ? code : BYTE(random());
                Fill(at, length, {value});
                for (DWORD i = 0; i < length; ++i)
                    shadow[at + i] = value;
                what = "fill";
            } else if (action == 2) { // a copy, perhaps onto itself
                const DWORD length = 1 + below(8);
                const DWORD from = place(length), to = place(length);
                EXPECT_EQ(S_OK, server->CopyMemory(from, from + length - 1, to, 1, 0, 0, 0, 0));
                Bytes moved(length);
                for (DWORD i = 0; i < length; ++i)
                    moved[i] = shadow[from + i];
                for (DWORD i = 0; i < length; ++i)
                    shadow[to + i] = moved[i];
                what = "copy";
            } else if (action == 3) { // a breakpoint a later run puts its code in for
                const DWORD at = place(1);
                CBreakpointTable::Key key{at, 0, 0};
                if (writer.FindBreakpoint(key) != 0) {
                    ASSERT_NO_FATAL_FAILURE(Insert(at));
                }
                what = "break";
            } else if (action == 4) { // a run: every breakpoint's code goes in
                writer.MarkBreaks(1);
                ASSERT_EQ(0, writer.InsertBreaks());
                what = "run";
            } else if (ThePcBreakTable().count) { // the breakpoints go
                RemoveAll();
                what = "remove";
            }
            SCOPED_TRACE("step " + std::to_string(step) + " " + what + ", protocol type " + std::to_string(type));
            // A code that went in stands until its breakpoint goes, whatever was written over it.
            const PcBreakTable& table = ThePcBreakTable();
            for (int i = 0; i < table.count; ++i) {
                const PcBreakEntry& entry = table.entries[i];
                if (entry.inserted) {
                    ASSERT_EQ(code, Raw(entry.address, 1)[0]) << std::hex << entry.address;
                }
            }
            for (const Area& area : kAreas) {
                Bytes expected(kSpan);
                for (DWORD i = 0; i < kSpan; ++i)
                    expected[i] = shadow[area.first + i];
                ASSERT_EQ(expected, Read(area.first, kSpan)) << area.kind;
                // A search for any of the bytes finds the first place it stands.
                const BYTE sought = expected[below(kSpan)];
                DWORD at = 0;
                ASSERT_EQ(S_OK, Search(area.first, area.first + kSpan - 1, {sought}, at));
                EXPECT_EQ(area.first + DWORD(std::find(expected.begin(), expected.end(), sought) - expected.begin()), at);
            }
        }
        RemoveAll();
        for (const Area& area : kAreas)
            for (DWORD i = 0; i < kSpan; ++i)
                ASSERT_EQ(shadow[area.first + i], Raw(area.first + i, 1)[0]) << area.kind << " +" << i;
    }
}

// The emulator's own bytes in the user's flash (its vectors, its reset entry and the blank ID
// code), which every run start puts back: every request meets the user's bytes there, as it does
// under break codes, while memory keeps the emulator's; the user's reset vector follows a write or
// a fill of its place; and a byte the emulator no longer needs (the Breakcondition mode User leaves
// the second vector to the user) goes back to the user's.
TEST_F(BreakCodeShadowTest, TheEmulatorsVectorBytesStandForTheUsersBytes) {
    for (DWORD type : {1u, 3u}) {
        SCOPED_TRACE("protocol type " + std::to_string(type));
        UseProtocolType(type);
        ForgetEmulatorBytes();
        ThePacketNeighbours().breakConditionMode = nullptr;
        const DeviceDescription& d = TheDevice();
        const DWORD first = 0xFFDC, reset = d.setAddr[6], copy = 0xC000;
        Bytes user(0x24);
        for (size_t i = 0; i < user.size(); ++i)
            user[i] = BYTE(0x40 + i);
        Write(first, user);
        ASSERT_EQ(0, CEmulatorPacket().CheckFirmwareVectors());
        ASSERT_FALSE(TheEmulatorBytes().empty());
        for (const EmulatorByte& b : TheEmulatorBytes()) {
            EXPECT_EQ(b.own, Raw(b.address, 1)[0]) << std::hex << b.address;
            EXPECT_EQ(user[b.address - first], b.user) << std::hex << b.address;
        }
        EXPECT_EQ(user, Read(first, user.size()));
        EXPECT_EQ(S_OK, server->CopyMemory(first, first + 0x23, copy, 1, 0, 0, 0, 0));
        EXPECT_EQ(user, Raw(copy, user.size()));
        BYTE one = 0, two = 0;
        DWORD at = 0;
        EXPECT_EQ(S_OK, server->CompareMemory(first, first + 0x23, copy, 1, &one, &two, &at));
        const EmulatorByte entry = TheEmulatorBytes().front();
        EXPECT_EQ(kMemErrNotFound, Search(entry.address, entry.address, {entry.own}, at));

        // A write and a fill change the user's bytes; the emulator's stay for the run.
        Write(reset, {0x00, 0x50});
        EXPECT_EQ((Bytes{0x00, 0x50}), Read(reset, 2));
        EXPECT_EQ(0x5000u, TheUserResetAddress() & 0xFFFF);
        EXPECT_EQ(0x50, TheResetVectorHolder()[1]);
        Fill(first, 0x20, {0x33});
        EXPECT_EQ(Bytes(0x20, 0x33), Read(first, 0x20));
        for (const EmulatorByte& b : TheEmulatorBytes())
            EXPECT_EQ(b.own, Raw(b.address, 1)[0]) << std::hex << b.address;
        ASSERT_EQ(0, CEmulatorPacket().CheckFirmwareVectors());
        EXPECT_EQ(Bytes(0x20, 0x33), Read(first, 0x20)) << "the next run start";

        // The second vector goes back to the user's bytes where the user's own handler serves it.
        ThePacketNeighbours().breakConditionMode = [] { return 1; };
        ASSERT_EQ(0, CEmulatorPacket().CheckFirmwareVectors());
        EXPECT_EQ(Bytes(3, 0x33), Raw(d.setAddr[1], 3));
        EXPECT_EQ(Bytes(0x20, 0x33), Read(first, 0x20));
    }
    ThePacketNeighbours().breakConditionMode = nullptr;
}

// A byte the running program wrote over a code since it went in is the program's own: a read shows
// it, not the byte the code replaced, and it stays once the breakpoint goes.
TEST_F(BreakCodeShadowTest, AByteTheProgramWroteOverACodeIsShownAsItStands) {
    for (const Area& area : kAreas) {
        SCOPED_TRACE(area.kind);
        ResetPcBreakTable();
        const DWORD a = area.first;
        Write(a, {0x55, 0x66});
        Insert(a);
        Insert(a + 1);
        ASSERT_EQ(0, WriteTargetByte(a, 0x99)); // the program's own store
        EXPECT_EQ((Bytes{0x99, 0x66}), Read(a, 2));
        RemoveAll();
        EXPECT_EQ((Bytes{0x99, 0x66}), Raw(a, 2));
    }
}

// A write the firmware stops part-way (it names the first byte it could not verify) changed the
// bytes under the codes it reached and none beyond: a code past the stop, or on the byte it stopped
// at, still stands over the byte it replaced, which comes back once the breakpoint goes.
TEST_F(BreakCodeShadowTest, AWriteThatStopsPartWayChangesOnlyTheBytesUnderCodesItReached) {
    const BYTE code = UseProtocolType(1);
    const DWORD a = 0x600;
    Write(a, {0x55, 0x66, 0x77, 0x88});
    Insert(a);
    Insert(a + 2);
    Insert(a + 3);
    firmware->ForceStatus(0x5A12, kLinkVerifyError, 1, 0, 2); // the third byte differs
    const Bytes mine = {0x11, 0x22, 0x33, 0x44};
    EXPECT_TRUE(FAILED(server->WriteMemory(a, a + 3, 1, mine.data())));
    EXPECT_EQ(0x11, Read(a, 1)[0]) << "reached";
    EXPECT_EQ(0x77, Read(a + 2, 1)[0]) << "the byte it stopped at";
    EXPECT_EQ(0x88, Read(a + 3, 1)[0]) << "never reached";
    EXPECT_EQ(code, Raw(a + 3, 1)[0]);
    RemoveAll();
    EXPECT_EQ((Bytes{0x77, 0x88}), Raw(a + 2, 2));
}

// A fill goes over the codes in its range and puts them back: one that cannot go back (the
// firmware refuses the write) fails the fill, which must not be taken for a filled range.
TEST_F(BreakCodeShadowTest, AFillWhoseCodeCannotGoBackFails) {
    UseProtocolType(1);
    const DWORD a = 0x600;
    Write(a, {0x55, 0x66, 0x77, 0x88});
    Insert(a + 1);
    firmware->ForceStatus(0x5A12, kLinkRefused, 1, 1); // the fill's own write goes through
    const BYTE pattern = 0x33;
    EXPECT_TRUE(FAILED(server->FillMemory(a, a + 3, 1, &pattern)));
}

// A search goes over the range in windows, each with the pattern's length less one byte of the next:
// a match across two windows is found in either direction, and a match in the first window is found
// without reading the rest of the range.
TEST_F(BreakCodeShadowTest, TheSearchGoesOverTheRangeInOverlappingWindows) {
    const Bytes pattern = {0x5A, 0xA5, 0x3C, 0xC3};
    Write(0x500, Bytes(0x700, 0));
    // Across the boundary of the first two 1 KB windows.
    const DWORD across = 0x900 - 2;
    Write(across, pattern);
    DWORD at = 0;
    EXPECT_EQ(S_OK, Search(0x500, 0xBFF, pattern, at));
    EXPECT_EQ(across, at);
    EXPECT_EQ(S_OK, Search(0x500, 0xBFF, pattern, at, 0));
    EXPECT_EQ(across, at);
    Write(0x501, pattern);
    firmware->ClearLog();
    EXPECT_EQ(S_OK, Search(0x500, 0xBFF, pattern, at));
    EXPECT_EQ(0x501u, at);
    DWORD read = 0;
    for (const auto& c : Commands())
        if (c.code == 0x5A11 && c.address >= 0x500 && c.address <= 0xBFF) read += c.count;
    EXPECT_LE(read, 0x400u + 3) << "one window";
}

// A copy reads its whole source before it writes a byte: a destination inside the source, above its
// start or below it, gets the source as it stood, and a read that fails part-way has written nothing.
TEST_F(BreakCodeShadowTest, ACopyReadsItsWholeSourceFirstAndKeepsOverlappingBytes) {
    const Bytes ramp = Ramp(0x500, 1);
    for (const DWORD to : {0x700u, 0x500u}) {
        SCOPED_TRACE(to);
        Write(0x500, Bytes(0x700, 0));
        Write(0x600, ramp);
        firmware->ClearLog();
        ASSERT_EQ(S_OK, server->CopyMemory(0x600, 0x600 + DWORD(ramp.size() - 1), to, 1, 0, 0, 0, 0));
        EXPECT_EQ(ramp, Raw(to, ramp.size()));
        DWORD readBeforeWrite = 0;
        for (const auto& c : Commands()) {
            if (c.code == 0x5A12) break;
            if (c.code == 0x5A11 && c.address >= 0x600 && c.address < 0x600 + ramp.size()) readBeforeWrite += c.count;
        }
        EXPECT_EQ(ramp.size(), readBeforeWrite);
    }
    // A destination that starts on the source's last byte, a piece and more away (in the flash,
    // which has room for both): the last piece is read before the first is written over it.
    const Bytes longer = Ramp(0x402, 1);
    const DWORD from = 0x4100, to = from + DWORD(longer.size()) - 1;
    Write(from, longer);
    ASSERT_EQ(S_OK, server->CopyMemory(from, to, to, 1, 0, 0, 0, 0));
    EXPECT_EQ(longer, Read(to, longer.size()));
    // The source's last piece cannot be read: the copy fails and its destination is as it was.
    Write(0x500, Bytes(0x700, 0));
    Write(0x600, ramp);
    firmware->ForceStatus(0x5A11, kLinkRefused, 1, 1);
    EXPECT_NE(S_OK, server->CopyMemory(0x600, 0x600 + DWORD(ramp.size() - 1), 0x500, 1, 0, 0, 0, 0));
    EXPECT_EQ(Bytes(0x100, 0), Raw(0x500, 0x100));
    EXPECT_EQ(ramp, Raw(0x600, ramp.size()));
}

} // namespace
