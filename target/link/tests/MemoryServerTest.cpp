// The memory server that the IDE's memory interfaces reach, against the simulated emulator: reads,
// writes and fills of every area kind in the IDE's unit order, the refusals that answer S_OK with
// a message, compare, copy and search, the download bracket with its gathering buffer and its flash
// write-back, and the link's faults.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <thread>
#include <vector>

#include "host/Console.h"
#include "platform/win/Clock.h"
#include "sim/FlashWriteProgram.h"
#include "target/core/StatusServers.h"
#include "target/link/tests/MemoryTestSupport.h"

namespace {

using Bytes = std::vector<BYTE>;

class MemoryServerTest : public linktest::MemoryTest {
protected:
    void SetUp() override {
        MemoryTest::SetUp();
        server = std::make_unique<CEmulatorMemory>(&ide.host);
    }
    void TearDown() override {
        server.reset();
        MemoryTest::TearDown();
    }
    // The IDE's view of target bytes read with unit u: each unit most significant byte first.
    static Bytes InUnits(const Bytes& target, size_t u) {
        Bytes out(target.size());
        for (size_t i = 0; i < target.size(); ++i)
            out[(i / u) * u + u - 1 - i % u] = target[i];
        return out;
    }
    Bytes Read(DWORD start, size_t n, LONG unit, BYTE before = 0xAA) {
        Bytes buffer(n, before);
        EXPECT_EQ(S_OK, server->ReadMemory(start, DWORD(start + n - 1), unit, buffer.data()));
        return buffer;
    }
    // Areas of the map at 0x500: [0x500, 0x502] and [0x503, ...] meet inside a unit.
    void SplitMapAt0x503() {
        TheMemoryAreaMap().RemoveAll();
        TheMemoryAreaMap().AddArea(0x500, 0x502, kAreaOther);
        TheMemoryAreaMap().AddArea(0x503, 0x5FF, kAreaOther);
    }
    void Running(bool on) {
        on ? TheRunState().BeginRequest() : TheRunState().EndRequest();
    }
    // What the IDE shows for a failure: the text the error-text service holds for its code.
    std::string ErrorText(HRESULT hr) {
        BSTR text = nullptr;
        std::string shown = SUCCEEDED(ide.errors.GetErrorText(hr, &text)) ? platform::BstrToAnsi(text) : "?";
        SysFreeString(text);
        return shown;
    }

    std::unique_ptr<CEmulatorMemory> server;
};

TEST_F(MemoryServerTest, ReadsEveryAreaKindInTheIdesUnitOrder) {
    SetTargetBytes(0x10, Ramp(8, 0x01));
    SetTargetBytes(0x500, Ramp(8, 0x11));
    SetTargetBytes(0x2000, Ramp(8, 0x21));
    for (BYTE i = 0; i < 16; ++i)
        TheFlashImage().bytes[0x5000 + i] = BYTE(0x31 + i);
    struct Case {
        const char* area;
        DWORD start;
        size_t n;
        LONG unit;
        Bytes target;
    } cases[] = {
        {"registers", 0x10, 8, 1, Ramp(8, 0x01)},
        {"RAM", 0x500, 8, 2, Ramp(8, 0x11)},
        {"data flash", 0x2000, 8, 4, Ramp(8, 0x21)},
        {"program flash", 0x5000, 16, 8, Ramp(16, 0x31)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InUnits(c.target, size_t(c.unit)), Read(c.start, c.n, c.unit)) << c.area;
    EXPECT_EQ(0, server->IsHostAccess());

    LONG size = 0;
    EXPECT_EQ(S_OK, server->GetMaxTransferSize(&size));
    EXPECT_EQ(1024, size);
}

TEST_F(MemoryServerTest, BytesOfAUnitCutByTheAreaMapAreReadSinglyIntoTheirPlace) {
    SplitMapAt0x503();
    SetTargetBytes(0x500, Ramp(8, 0x10));
    firmware->ClearLog();
    EXPECT_EQ((Bytes{0x11, 0x10, 0x13, 0x12, 0x15, 0x14, 0x17, 0x16}), Read(0x500, 8, 2));
    struct Request {
        uint32_t address;
        uint16_t count, access;
    };
    const std::vector<Request> expected{
        {0x500, 2, kSizeWord}, {0x502, 1, kSizeByte}, {0x503, 1, kSizeByte}, {0x504, 4, kSizeWord}};
    const auto commands = Commands();
    ASSERT_EQ(expected.size(), commands.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(expected[i].address, commands[i].address) << i;
        EXPECT_EQ(expected[i].count, commands[i].count) << i;
        EXPECT_EQ(expected[i].access, commands[i].access) << i;
    }
}

// Bytes the emulator refuses or never answers read as erased memory, and the read fails with the
// monitor's text, so that the IDE does not show its 0xFF bytes as the target's.
TEST_F(MemoryServerTest, BytesThatGetNoOrAShortResponseReadAsErased) {
    SetTargetBytes(0x500, Ramp(16, 0x40));
    Bytes shortened = Ramp(12, 0x40);
    shortened.resize(16, 0xFF);
    struct Case {
        const char* fault;
        std::function<void()> inject;
        Bytes expected;
        std::string failure; // the failure's text, empty for S_OK
    } cases[] = {
        {"refusal", [&] { firmware->ForceStatus(0x5A11, kLinkRefused); }, Bytes(16, 0xFF), "*** 18:Invalid address"},
        {"no reply", [&] { firmware->DropReplies(1); }, Bytes(16, 0xFF), "*** 05:Communication timeout error"},
        {"short reply", [&] { firmware->ShortenReadReplies(4); }, shortened, ""},
        {"no engine", [&] { TheCommandEngine() = nullptr; }, Bytes(16, 0xFF), ""},
        // The link lost at the first of two requests: the second is not asked for.
        {"no reply to the first of two areas",
         [&] {
             SplitMapAt0x503();
             firmware->DropReplies(1);
         },
         Bytes(16, 0xFF), "*** 05:Communication timeout error"},
        // No firmware runs to read the target's memory in Program Flash mode.
        {"Program Flash mode", [] { SetEmulatorMode(kModeProgramFlash); }, Bytes(16, 0xFF),
         "0x00000500-0x0000050F is not flash: \"Program Flash\" mode connects in single-chip mode and only "
         "programs the flash; RAM, I/O and the memory expansion are out of its reach"},
    };
    for (const Case& c : cases) {
        c.inject();
        {
            platform::ScopedFakeClock clock;
            Bytes buffer(16, 0xAA);
            const HRESULT hr = server->ReadMemory(0x500, 0x50F, 1, buffer.data());
            EXPECT_EQ(c.expected, buffer) << c.fault;
            if (c.failure.empty()) {
                EXPECT_EQ(S_OK, hr) << c.fault;
            } else {
                EXPECT_TRUE(FAILED(hr)) << c.fault;
                EXPECT_EQ(c.failure, ErrorText(hr)) << c.fault;
            }
        }
        firmware->ShortenReadReplies(0);
        SetEmulatorMode(kModeEraseFlashAndConnect);
        TheCommandEngine() = engine.get();
        TheEmulatorSession()->Status().SetConnected(TRUE);
    }
    TheMemoryAreaMap().Reset();
    TheMemoryAreaMap().Build();
    // The lost link was posted once for each read that lost it, after the read.
    size_t posted = 0;
    for (const std::string& line : ide.host.Output())
        posted += line == "Communication timeout error";
    EXPECT_EQ(2u, posted);
    EXPECT_EQ(Ramp(16, 0x40), Read(0x500, 16, 1));

    // While a power or reset action is under way the emulator is not asked at all, and the read
    // fails: its erased bytes are none of the target's.
    firmware->ClearLog();
    TheEmulatorSession()->Status().SetTargetBusy(TRUE);
    Bytes busy(16, 0xAA);
    const HRESULT hr = server->ReadMemory(0x500, 0x50F, 1, busy.data());
    TheEmulatorSession()->Status().SetTargetBusy(FALSE);
    EXPECT_EQ("Not currently available", ErrorText(hr));
    EXPECT_TRUE(Commands().empty());
}

// The device's address space ends at MAX ADDR: a range that ends there (on a device whose flash
// reaches it) passes the read and write tests, one that ends a byte later does not.
TEST_F(MemoryServerTest, TheAreaTestsEndAtTheLastAddress) {
    const DWORD top = TheDevice().maxAddr;
    ASSERT_EQ(0xFFFFFu, top);
    TheDevice().flas.end = top;
    struct Case {
        DWORD start, end;
        HRESULT result;
    } cases[] = {{top - 15, top, S_OK}, {top, top, S_OK}, {top - 15, top + 1, kMemErrArea}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, server->CheckReadRange(c.start, c.end)) << std::hex << c.start << "-" << c.end;
        EXPECT_EQ(c.result, server->CheckWriteRange(c.start, c.end)) << std::hex << c.start << "-" << c.end;
    }
}

TEST_F(MemoryServerTest, WritesEveryAreaKindFromTheIdesUnitOrder) {
    const Bytes ide8{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};
    struct Case {
        const char* area;
        DWORD start;
        LONG unit;
    } cases[] = {{"registers", 0x20, 1}, {"RAM by words", 0x600, 2}, {"RAM by longs", 0x700, 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(S_OK, server->WriteMemory(c.start, c.start + 7, c.unit, ide8.data())) << c.area;
        EXPECT_EQ(ide8, InUnits(TargetBytes(c.start, 8), size_t(c.unit))) << c.area;
    }
    EXPECT_EQ(S_OK, server->WriteMemory(0x9000, 0x9007, 8, ide8.data()));
    EXPECT_EQ(ide8, InUnits(ImageBytes(0x9000, 8), 8));

    // A unit cut by the area map is written byte by byte on both sides of the cut.
    SplitMapAt0x503();
    firmware->ClearLog();
    EXPECT_EQ(S_OK, server->WriteMemory(0x500, 0x507, 2, ide8.data()));
    EXPECT_EQ(ide8, InUnits(TargetBytes(0x500, 8), 2));
    std::vector<uint16_t> counts, accesses;
    for (const auto& c : Commands()) {
        counts.push_back(c.count);
        accesses.push_back(c.access);
    }
    EXPECT_EQ((std::vector<uint16_t>{2, 1, 1, 4}), counts);
    EXPECT_EQ((std::vector<uint16_t>{kSizeWord, kSizeByte, kSizeByte, kSizeWord}), accesses);
}

TEST_F(MemoryServerTest, AWriteLongerThan64KiBIsWrittenWhole) {
    TheDevice().flas.end = 0x2FFFF;
    TheMemoryAreaMap().RemoveAll();
    const DWORD n = 0x10004;
    Bytes data(n);
    for (DWORD i = 0; i < n; ++i)
        data[i] = BYTE(i * 7 + i / 256);
    EXPECT_EQ(S_OK, server->WriteMemory(0x10000, 0x10000 + n - 1, 1, data.data()));
    EXPECT_EQ(data, ImageBytes(0x10000, n));
}

// A refused write shows its message and fails with its text, or fails as outside the area; nothing
// is written.
TEST_F(MemoryServerTest, RefusedWritesFailWithTheirMessageOrTheAreaFailure) {
    const Bytes data(4, 0x77);
    // Memory the emulator keeps for itself: refused with that reason.
    constexpr HRESULT kEmulatorsOwn = S_FALSE;
    constexpr HRESULT kOutside = HRESULT(2); // the refusal says which part is outside the device and why
    struct Case {
        const char* why;
        std::function<void()> set;
        DWORD start;
        HRESULT result;
        std::string box; // the message box shown, if any
    } cases[] = {
        {"Program Flash mode", [] { SetEmulatorMode(kModeProgramFlash); }, 0x600, E_FAIL,
         "The current emulator mode is \"Program Flash.\"\n0x00000600-0x00000603 is not flash: \"Program Flash\" mode "
         "connects in single-chip mode and only programs the flash; RAM, I/O and the memory expansion are out of its "
         "reach"},
        {"data flash while running", [&] { Running(true); }, 0x2000, E_FAIL,
         "The data flash area can not be changed while program is running."},
        {"outside the effective range", [] {}, 0xC00, kOutside, ""},
        {"the firmware's work RAM", [] {}, 0x440, kEmulatorsOwn, ""},
        {"the firmware's area", [] {}, 0xF100, kEmulatorsOwn, ""},
        {"program flash in CPU rewrite mode", [] { SetEmulatorMode(kModeCpuRewrite); }, 0x9000, E_FAIL,
         "This operation is invalid in Debugging of CPU rewrite mode.\n0x00009000-0x00009003 is program flash, which "
         "the user's program rewrites in \"Debugging of CPU rewrite mode\": the debugger writes no byte and sets no "
         "breakpoint there"},
    };
    for (const Case& c : cases) {
        SetTargetBytes(0x600, Bytes(4, 0));
        c.set();
        firmware->ClearLog();
        const size_t boxes = ui.Boxes().size();
        const HRESULT hr = server->WriteMemory(c.start, c.start + 3, 1, data.data());
        EXPECT_EQ(0u, PacketsOf(0x5A12)) << c.why;
        EXPECT_NE(data, ImageBytes(c.start, 4)) << c.why;
        EXPECT_EQ(Bytes(4, 0), TargetBytes(0x600, 4)) << c.why;
        if (c.box.empty()) {
            char range[32];
            std::snprintf(range, sizeof range, "0x%08X-0x%08X", unsigned(c.start), unsigned(c.start + 3));
            if (c.result == kEmulatorsOwn)
                EXPECT_EQ(std::string(range) + " is memory the emulator keeps for itself, which takes no write or download",
                          ErrorText(hr))
                    << c.why;
            else if (c.result == kOutside)
                EXPECT_EQ("0x00000C00-0x00000C03 is outside the device's memory (none of its memory areas holds it)",
                          ErrorText(hr))
                    << c.why;
            else
                EXPECT_EQ(c.result, hr) << c.why;
            EXPECT_EQ(boxes, ui.Boxes().size()) << c.why;
        } else {
            // The failure carries the message's text: its last line, which says where and why.
            EXPECT_EQ(c.box.substr(c.box.rfind('\n') + 1), ErrorText(hr)) << c.why;
            ASSERT_EQ(boxes + 1, ui.Boxes().size()) << c.why;
            EXPECT_EQ(c.box, ui.Boxes().back().text) << c.why;
        }
        SetEmulatorMode(kModeEraseFlashAndConnect);
        Running(false);
    }
}

// A write or fill that the emulator refuses or never answers has not happened: it fails with the
// monitor's text, and a write stops at the request that failed.
TEST_F(MemoryServerTest, WritesAndFillsTheEmulatorRefusesOrLosesFail) {
    const Bytes data = Ramp(8, 0x31);
    const BYTE pattern = 0x5A;
    struct Case {
        const char* what;
        std::function<void()> inject;
        std::function<HRESULT()> call;
        std::string failure;
        bool refused = true; // the emulator took nothing (a lost reply may come after the bytes went in)
    } cases[] = {
        {"refused write", [&] { firmware->ForceStatus(0x5A12, kLinkRefused); },
         [&] { return server->WriteMemory(0x600, 0x607, 1, data.data()); }, "*** 18:Invalid address"},
        {"write without a reply", [&] { firmware->DropReplies(1); },
         [&] { return server->WriteMemory(0x600, 0x607, 1, data.data()); }, "*** 05:Communication timeout error",
         false},
        {"write that fails its verify", [&] { firmware->ForceStatus(0x5A12, kLinkVerifyError); },
         [&] { return server->WriteMemory(0x600, 0x607, 1, data.data()); }, "*** 31:Verify error", false},
        {"write on a lost link", [&] { TheEmulatorSession()->Status().SetConnected(FALSE); },
         [&] { return server->WriteMemory(0x600, 0x607, 1, data.data()); }, "*** 05:Communication timeout error"},
        {"refused fill", [&] { firmware->ForceStatus(0x5A12, kLinkRefused); },
         [&] { return server->FillMemory(0x600, 0x607, 1, &pattern); }, "*** 18:Invalid address"},
        {"fill without a reply", [&] { firmware->DropReplies(1); },
         [&] { return server->FillMemory(0x600, 0x607, 1, &pattern); }, "*** 05:Communication timeout error",
         false},
        {"refused one-unit fill", [&] { firmware->ForceStatus(0x5A12, kLinkRefused); },
         [&] { return server->FillMemory(0x600, 0x600, 1, &pattern); }, "*** 18:Invalid address"},
    };
    for (const Case& c : cases) {
        SetTargetBytes(0x600, Bytes(8, 0));
        c.inject();
        HRESULT hr = S_OK;
        {
            platform::ScopedFakeClock clock;
            hr = c.call();
        }
        EXPECT_TRUE(FAILED(hr)) << c.what;
        EXPECT_EQ(c.failure, ErrorText(hr)) << c.what;
        if (c.refused) {
            EXPECT_EQ(Bytes(8, 0), TargetBytes(0x600, 8)) << c.what;
        }
        TheEmulatorSession()->Status().SetConnected(TRUE);
    }
    // A write or fill split at the area map stops at its first refused piece: the piece after it is
    // not asked for, and the failure is the refusal's.
    SplitMapAt0x503();
    const struct {
        const char* what;
        std::function<HRESULT()> call;
    } split[] = {
        {"write", [&] { return server->WriteMemory(0x500, 0x507, 1, data.data()); }},
        {"fill", [&] { return server->FillMemory(0x500, 0x507, 1, &pattern); }},
    };
    for (const auto& c : split) {
        SetTargetBytes(0x500, Bytes(8, 0));
        firmware->ClearLog();
        firmware->ForceStatus(0x5A12, kLinkRefused);
        const HRESULT hr = c.call();
        EXPECT_TRUE(FAILED(hr)) << c.what;
        EXPECT_EQ("*** 18:Invalid address", ErrorText(hr)) << c.what;
        EXPECT_EQ(1u, PacketsOf(0x5A12)) << c.what;
        EXPECT_EQ(Bytes(8, 0), TargetBytes(0x500, 8)) << c.what;
    }
    // The same text is registered once.
    firmware->ForceStatus(0x5A12, kLinkRefused);
    const HRESULT first = server->WriteMemory(0x600, 0x600, 1, data.data());
    firmware->ForceStatus(0x5A12, kLinkRefused);
    EXPECT_EQ(first, server->WriteMemory(0x600, 0x600, 1, data.data()));
    // What the emulator took answers S_OK again.
    EXPECT_EQ(S_OK, server->WriteMemory(0x600, 0x607, 1, data.data()));
    EXPECT_EQ(data, TargetBytes(0x600, 8));
}

TEST_F(MemoryServerTest, FillsKeepThePatternsPhaseAcrossAreaCuts) {
    SplitMapAt0x503();
    const BYTE pattern[2] = {0x11, 0x22}; // in the target's byte order
    EXPECT_EQ(S_OK, server->FillMemory(0x500, 0x509, 2, pattern));
    EXPECT_EQ((Bytes{0x11, 0x22, 0x11, 0x22, 0x11, 0x22, 0x11, 0x22, 0x11, 0x22}), TargetBytes(0x500, 10));

    const BYTE four[4] = {0xA0, 0xA1, 0xA2, 0xA3};
    TheMemoryAreaMap().Build();
    EXPECT_EQ(S_OK, server->FillMemory(0x600, 0x60B, 4, four));
    EXPECT_EQ((Bytes{0xA0, 0xA1, 0xA2, 0xA3, 0xA0, 0xA1, 0xA2, 0xA3, 0xA0, 0xA1, 0xA2, 0xA3}), TargetBytes(0x600, 12));
    // One unit: written once as a unit; cut by an area boundary, byte by byte.
    const auto writes = [this] {
        std::vector<uint16_t> counts;
        for (const auto& c : Commands())
            if (c.code == 0x5A12) counts.push_back(c.count);
        return counts;
    };
    firmware->ClearLog();
    EXPECT_EQ(S_OK, server->FillMemory(0x700, 0x703, 4, four));
    EXPECT_EQ((Bytes{0xA0, 0xA1, 0xA2, 0xA3}), TargetBytes(0x700, 4));
    EXPECT_EQ(std::vector<uint16_t>{4}, writes());
    SplitMapAt0x503();
    firmware->ClearLog();
    EXPECT_EQ(S_OK, server->FillMemory(0x501, 0x504, 4, four));
    EXPECT_EQ((Bytes{0xA0, 0xA1, 0xA2, 0xA3}), TargetBytes(0x501, 4));
    EXPECT_EQ((std::vector<uint16_t>{1, 1, 1, 1}), writes());
    TheMemoryAreaMap().Build();

    // A running target of protocol type 1 cannot be filled: the fill says so and fails.
    Running(true);
    SetTargetBytes(0x800, Bytes(8, 0));
    EXPECT_EQ("Not currently available", ErrorText(server->FillMemory(0x800, 0x807, 1, pattern)));
    EXPECT_EQ(Bytes(8, 0), TargetBytes(0x800, 8));
    ASSERT_FALSE(ui.Boxes().empty());
    EXPECT_EQ("Not currently available", ui.Boxes().back().text);
    Running(false);
}

TEST_F(MemoryServerTest, CompareCopyAndSearch) {
    SetTargetBytes(0x500, {0x10, 0x20, 0x30, 0x40, 0x50, 0x60});
    SetTargetBytes(0x600, {0x10, 0x20, 0x30, 0x41, 0x50, 0x60});
    BYTE first[2] = {}, second[2] = {};
    DWORD at = 0;
    EXPECT_EQ(S_OK, server->CompareMemory(0x500, 0x501, 0x600, 2, first, second, &at));
    EXPECT_EQ(kMemErrCompare, server->CompareMemory(0x500, 0x505, 0x600, 2, first, second, &at));
    EXPECT_EQ(0x502u, at);
    EXPECT_EQ((Bytes{0x40, 0x30}), Bytes(first, first + 2));
    EXPECT_EQ((Bytes{0x41, 0x30}), Bytes(second, second + 2));

    EXPECT_EQ(S_OK, server->CopyMemory(0x500, 0x505, 0x700, 2, 0, 0, 0, 0));
    EXPECT_EQ(TargetBytes(0x500, 6), TargetBytes(0x700, 6));

    // Pattern and mask come last byte first.
    SetTargetBytes(0x800, {0x01, 0xAB, 0xCD, 0x02, 0xAB, 0xCD, 0x03});
    const BYTE pattern[2] = {0xCD, 0xAB}, mask[2] = {0xFF, 0xFF};
    struct Case {
        LONG mode, direction;
        HRESULT result;
        DWORD found;
    } cases[] = {{-1, -1, S_OK, 0x801}, {-1, 1, S_OK, 0x804}, {0, -1, S_OK, 0x800}, {1, -1, kMemErrNotFound, 0}};
    for (const Case& c : cases) {
        at = 0;
        EXPECT_EQ(c.result, server->SearchMemory(0x800, 0x806, c.mode, c.direction, 2, pattern, mask, &at))
            << c.mode << " " << c.direction;
        EXPECT_EQ(c.found, at) << c.mode << " " << c.direction;
    }

    // The byte-exact search: memory order, through the block cache.
    const BYTE exact[3] = {0xAB, 0xCD, 0x03};
    EXPECT_EQ(S_OK, server->SearchMemoryEx(0x800, 0x806, 0, 0, 1, 3, exact, mask, &at));
    EXPECT_EQ(0x804u, at);
    const BYTE absent[2] = {0xCD, 0xAB};
    EXPECT_EQ(kMemErrNotFound, server->SearchMemoryEx(0x800, 0x806, 0, 0, 1, 2, absent, mask, &at));
    EXPECT_EQ(kMemErrArea, server->SearchMemoryEx(0x800, 0x801, 0, 0, 1, 3, exact, mask, &at));
    EXPECT_EQ(kMemErrArea, server->SearchMemoryEx(0x800, 0x806, 0, 0, 1, 0, exact, mask, &at)) << "empty pattern";
}

// In memory-space expansion mode the caller's data bank serves every read of a compare and the
// write of a copy, although the bracket around each access puts the choice back to none: the data-
// bank register, already on the chosen bank, is never switched away.
TEST_F(MemoryServerTest, CompareAndCopyKeepTheCallersDataBankForEveryAccess) {
    DeviceDescription& d = TheDevice();
    d.protocolType = 2;
    d.processorMode0Reg = 0x04;
    d.processorModeBit = 0x03;
    d.processorMode1Reg = 0xFFFFFFFF;
    d.dataBankReg = 0x0B;
    d.dataBankBit = 0x38;
    McuModeRecord& mcu = TheMcuModeRecord();
    mcu.processorMode = 1; // processor mode: memory extension in use
    mcu.fourMbSpace = 1; // memory-space expansion
    mcu.rangeCount = 1; // one memory-extension range over the RAM used here
    mcu.rangeStart[0] = 0x500;
    mcu.rangeEnd[0] = 0x7FF;
    SetTargetBytes(0x04, {0x01});
    SetTargetBytes(0x0B, {5 << 3});
    SetTargetBytes(0x500, {0x10, 0x20, 0x30, 0x40});
    SetTargetBytes(0x600, {0x10, 0x20, 0x30, 0x41});
    auto bankSwitches = [&] {
        size_t n = 0;
        for (const auto& c : Commands())
            n += c.code == 0x5A12 && c.address == 0x0B;
        return n;
    };
    struct Case {
        const char* operation;
        std::function<HRESULT()> run;
        HRESULT result;
    } cases[] = {
        {"compare",
         [&] {
             BYTE first[1], second[1];
             DWORD at = 0;
             return server->CompareMemory(0x500, 0x503, 0x600, 1, first, second, &at);
         },
         kMemErrCompare},
        {"copy", [&] { return server->CopyMemory(0x500, 0x503, 0x700, 1, 0, 0, 0, 0); }, S_OK},
    };
    for (const Case& c : cases) {
        mcu.dataBank = 5;
        mcu.dataBankOffset = 0xFF;
        firmware->ClearLog();
        EXPECT_EQ(c.result, c.run()) << c.operation;
        EXPECT_EQ(0u, bankSwitches()) << c.operation;
        EXPECT_EQ(Bytes{5 << 3}, TargetBytes(0x0B, 1)) << c.operation;
    }
    EXPECT_EQ(TargetBytes(0x500, 4), TargetBytes(0x700, 4));
}

// The console's memory commands reach the server the target registered with the host.
TEST_F(MemoryServerTest, TheConsolesMemoryCommandsReachTheServer) {
    std::ostringstream out;
    host::Console console{ide, out};
    // The target's range test, whose word the console shows where the device has no memory.
    CMemoryReadServer reader(&ide.host);
    auto run = [&](const std::string& line, host::Outcome expected) {
        out.str("");
        EXPECT_EQ(expected, console.RunLine(line)) << line;
        return out.str();
    };
    EXPECT_EQ("WriteMemory: 0x00000000 (No error)\n", run("write 0x500 0x12 0x34 255 0", host::Outcome::Done));
    EXPECT_EQ((Bytes{0x12, 0x34, 0xFF, 0x00}), TargetBytes(0x500, 4));
    run("fill 0x504 20 0xA5", host::Outcome::Done);
    EXPECT_EQ(Bytes(20, 0xA5), TargetBytes(0x504, 20));
    EXPECT_EQ("00000500  12 34 FF 00 A5 A5 A5 A5 A5 A5 A5 A5 A5 A5 A5 A5\n"
              "00000510  A5 A5 A5 A5 A5 A5 A5 A5\n",
              run("memory 0x500 24", host::Outcome::Done));
    // Numbers as C literals only; the refusals of the server are printed with their text.
    for (const char* line : {"memory 0x500 0", "memory 0x500 zz", "write 0x500 0x100", "fill 0x500 4 -1",
                             "memory 0xFFFFFFFF 2"})
        run(line, host::Outcome::Failed);
    const std::string refused = run("write 0xC00 1", host::Outcome::Failed);
    EXPECT_EQ(0u, refused.find("WriteMemory: 0x8004")) << refused;
    EXPECT_NE(std::string::npos,
              refused.find(" (0x00000C00 is outside the device's memory (none of its memory areas holds it))\n"))
        << refused;
    server.reset();
    EXPECT_EQ("no memory server: connect a target first\n", run("memory 0x500 4", host::Outcome::Failed));
}

// The download bracket ends with the flash write-back through the simulated flash-write program.
class DownloadTest : public MemoryServerTest {
protected:
    void SetUp() override {
        MemoryServerTest::SetUp();
        std::vector<sim::FlashWriteProgram::Block> blocks;
        const DeviceDescription& d = TheDevice();
        for (DWORD i = 0; i < d.flashBlock; ++i)
            blocks.push_back({d.topTable[i], d.endTable[i]});
        {
            auto hold = device->Lock();
            writer = std::make_unique<sim::FlashWriteProgram>(device->Firmware(), blocks);
        }
        const BYTE program[4] = {0x10, 0x20, 0x30, 0x40};
        ASSERT_EQ(0, TheEmulatorSession()->Link()->SetDownloadData(0, 4, program));
    }
    void TearDown() override {
        MemoryServerTest::TearDown();
        writer.reset();
    }
    // The write-back's status lines come from short workers.
    size_t WriteBackLines(size_t expected = 2) {
        size_t n = 0;
        for (int i = 0; i < 300 && n < expected; ++i) {
            if (i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            n = 0;
            for (const std::string& line : ide.host.Output())
                n += line.find("Flash memory") != std::string::npos;
        }
        return n;
    }

    std::unique_ptr<sim::FlashWriteProgram> writer;
};

TEST_F(DownloadTest, RecordsAreGatheredFlushedAtEveryGapAndWrittenToFlashAtTheEnd) {
    EXPECT_EQ(S_OK, server->NotifyDownload(VARIANT_TRUE));
    EXPECT_EQ(1, server->IsBusy());

    const Bytes first = Ramp(16, 0x40), second = Ramp(16, 0x60), third = Ramp(16, 0x80);
    EXPECT_EQ(S_OK, server->WriteMemory(0x9000, 0x900F, 1, first.data()));
    EXPECT_EQ(S_OK, server->WriteMemory(0x9010, 0x901F, 1, second.data()));
    EXPECT_EQ(S_OK, server->WriteMemory(0xA000, 0xA00F, 1, third.data()));
    // Nothing goes out before the whole program is known to fit the device.
    EXPECT_EQ(Bytes(32, 0xFF), ImageBytes(0x9000, 32));
    EXPECT_EQ(Bytes(16, 0xFF), ImageBytes(0xA000, 16));

    EXPECT_EQ(S_OK, server->NotifyDownload(VARIANT_FALSE));
    EXPECT_EQ(0, server->IsBusy());
    EXPECT_EQ(first, ImageBytes(0x9000, 16));
    EXPECT_EQ(second, ImageBytes(0x9010, 16));
    EXPECT_EQ(third, ImageBytes(0xA000, 16));
    EXPECT_EQ(2u, WriteBackLines());
    EXPECT_EQ(first, writer->ReadFlash(0x9000, 16));
    EXPECT_EQ(third, writer->ReadFlash(0xA000, 16));
    EXPECT_EQ(0, TheFlashImage().dirty[3]);
}

TEST_F(DownloadTest, AWriteLargerThanTheBufferIsGatheredWhole) {
    EXPECT_EQ(S_OK, server->NotifyDownload(VARIANT_TRUE));
    const Bytes program = Ramp(8192, 0x01);
    EXPECT_EQ(S_OK, server->WriteMemory(0x4000, 0x4000 + 8191, 1, program.data()));
    EXPECT_EQ(S_OK, server->WriteMemory(0, 0, 1, nullptr)); // the IDE's flush
    EXPECT_EQ(program, ImageBytes(0x4000, 8192));
    EXPECT_EQ(S_OK, server->NotifyDownload(VARIANT_FALSE));
    EXPECT_EQ(2u, WriteBackLines());
}

TEST_F(DownloadTest, RecordsInReservedOrMissingMemoryAreRefusedWithOneWarningAtTheEnd) {
    const Bytes crystal = TargetBytes(0x6, 2);
    EXPECT_EQ(S_OK, server->NotifyDownload(VARIANT_TRUE));
    const Bytes data(16, 0x33);
    // The firmware's area: the engine refuses the flush (which fails) and collects the warning.
    EXPECT_EQ(S_OK, server->WriteMemory(0xF100, 0xF10F, 1, data.data()));
    EXPECT_EQ("0x0000F100-0x0000F10F is memory the emulator keeps for itself, which takes no write or download",
              ErrorText(server->WriteMemory(0xC00, 0xC0F, 1, data.data())));
    EXPECT_EQ("User program area and Tarnex firmware area are overlapped from 0000F100h to 0000F10Fh.",
              ide.host.Output().back());
    // Memory the device does not have: the flush fails, says so in a line, and its answer says why.
    EXPECT_EQ("0x00000C00-0x00000C0F is outside the device's memory (none of its memory areas holds it)",
              ErrorText(server->WriteMemory(0, 0, 1, nullptr)));
    const std::string areaError = " Memory area error. It is outside the effective address range. ";
    EXPECT_EQ(areaError, ide.host.Output().back());
    EXPECT_EQ(Bytes(16, 0xFF), ImageBytes(0xF100, 16));
    EXPECT_EQ(Bytes(16, 0xFF), ImageBytes(0xC00, 16));
    EXPECT_EQ(crystal, TargetBytes(0x6, 2)) << "a refused program sets no crystal";
    // A record in RAM is written and named; the crystal settings of the device went out before it.
    EXPECT_EQ(S_OK, server->WriteMemory(0x600, 0x60F, 1, data.data()));
    EXPECT_EQ(S_OK, server->WriteMemory(0, 0, 1, nullptr));
    EXPECT_EQ((Bytes{0x08, 0x20}), TargetBytes(0x6, 2));
    EXPECT_EQ("User program is located in RAM area from 00000600h to 0000060Fh.", ide.host.Output().back());
    EXPECT_EQ(data, TargetBytes(0x600, 16));

    // The refusal where the device has no memory was said as a line, as every such refusal is: the
    // one warning at the end is the emulator's area's.
    const size_t boxes = ui.Boxes().size();
    EXPECT_EQ(S_OK, server->NotifyDownload(VARIANT_FALSE));
    ASSERT_EQ(boxes + 1, ui.Boxes().size());
    EXPECT_NE(areaError, ui.Boxes().back().text);
    EXPECT_EQ(0, engine->HasWarning());
    WriteBackLines();
}

// A gathered run that the emulator refuses, or that lies where the device has no memory, is not
// downloaded: the flush fails (with the area message for missing memory) and so does the download.
TEST_F(DownloadTest, ARefusedFlushFailsTheDownload) {
    const Bytes data = Ramp(16, 0x40);
    EXPECT_EQ(S_OK, server->NotifyDownload(VARIANT_TRUE));
    SetTargetBytes(0x600, Bytes(16, 0));
    // The refusal meets the record, after the crystal settings that go out before it.
    const DeviceDescription& d = TheDevice();
    firmware->ForceStatus(0x5A12, kLinkRefused, 1, d.useXinWhileDownload == 1 ? d.xinCount : 0);
    EXPECT_EQ(S_OK, server->WriteMemory(0x600, 0x60F, 1, data.data())) << "gathered";
    const HRESULT refused = server->WriteMemory(0, 0, 1, nullptr);
    EXPECT_TRUE(FAILED(refused));
    EXPECT_EQ("*** 18:Invalid address", ErrorText(refused));
    EXPECT_EQ(Bytes(16, 0), TargetBytes(0x600, 16));

    // Above the flash, below MAX ADDR: the area map lets it pass, the packet layer has no memory there.
    EXPECT_EQ(S_OK, server->WriteMemory(0x20000, 0x2000F, 1, data.data()));
    EXPECT_TRUE(FAILED(server->WriteMemory(0, 0, 1, nullptr)));
    EXPECT_EQ(" Memory area error. It is outside the effective address range. ", ide.host.Output().back());
    server->NotifyDownload(VARIANT_FALSE);
    EXPECT_EQ(0, server->IsBusy());
}

// Program Flash mode: a download whose programming fails says NG, never that the program has been
// written, and fails; one that programs says so.
TEST_F(DownloadTest, AProgramFlashDownloadSaysWrittenOnlyWhenItWas) {
    const std::string written = "The program has been written into the flash memory.";
    const Bytes data = Ramp(16, 0x40);
    SetEmulatorMode(kModeProgramFlash);
    for (const bool fails : {true, false}) {
        SCOPED_TRACE(fails);
        const size_t boxes = ui.Boxes().size();
        EXPECT_EQ(S_OK, server->NotifyDownload(VARIANT_TRUE));
        EXPECT_EQ(S_OK, server->WriteMemory(0x9000, 0x900F, 1, data.data()));
        writer->WriteErrors(fails ? 100 : 0);
        const HRESULT ended = server->NotifyDownload(VARIANT_FALSE);
        std::vector<std::string> shown;
        for (size_t i = boxes; i < ui.Boxes().size(); ++i)
            shown.push_back(ui.Boxes()[i].text);
        const bool saysWritten = std::find(shown.begin(), shown.end(), written) != shown.end();
        EXPECT_EQ(fails, FAILED(ended));
        EXPECT_EQ(!fails, saysWritten) << ::testing::PrintToString(shown);
        if (fails) {
            EXPECT_NE(shown.end(), std::find(shown.begin(), shown.end(), "Flash memory writing NG."))
                << ::testing::PrintToString(shown);
        } else {
            EXPECT_EQ(data, writer->ReadFlash(0x9000, 16));
        }
        WriteBackLines();
    }
    SetEmulatorMode(kModeEraseFlashAndConnect);
}

TEST_F(DownloadTest, ADownloadThatCannotReachTheEmulatorEndsAtOnce) {
    TheEmulatorSession()->Status().SetConnected(FALSE);
    ui.OnDialog(303, [](platform::DialogActor& d) { d.Click(IDOK); });
    // No download starts: the IDE must not go on to send its records, and is told why.
    EXPECT_EQ("*** 05:Communication timeout error", ErrorText(server->NotifyDownload(VARIANT_TRUE)));
    EXPECT_EQ(0, server->IsBusy());
    ASSERT_EQ(1u, ui.Dialogs().size()); // the time-out message with its help link
    EXPECT_EQ("Communication timeout error", ide.host.Output().back());
    TheEmulatorSession()->Status().SetConnected(TRUE);
}

// Records lost on the way answer a failure, not success: a link lost in the middle (the time-out
// is reported as before), and a flash write-back that the flash-write program refuses.
TEST_F(DownloadTest, ADownloadWhoseDataIsLostFails) {
    const Bytes data = Ramp(16, 0x40);
    ui.OnDialog(303, [](platform::DialogActor& d) { d.Click(IDOK); });

    EXPECT_EQ(S_OK, server->NotifyDownload(VARIANT_TRUE));
    TheEmulatorSession()->Status().SetConnected(FALSE);
    EXPECT_EQ("*** 05:Communication timeout error", ErrorText(server->WriteMemory(0x9000, 0x900F, 1, data.data())));
    EXPECT_EQ("Communication timeout error", ide.host.Output().back());
    ASSERT_TRUE(ui.Dialogs().empty());
    EXPECT_EQ("*** 05:Communication timeout error", ErrorText(server->NotifyDownload(VARIANT_FALSE)));
    EXPECT_EQ(0, server->IsBusy());
    // Its end shows the time-out with its help link.
    EXPECT_EQ(1u, ui.Dialogs().size());
    TheEmulatorSession()->Status().SetConnected(TRUE);
    // Outside a download a lost link's write fails as well.
    TheEmulatorSession()->Status().SetConnected(FALSE);
    EXPECT_TRUE(FAILED(server->WriteMemory(0x600, 0x60F, 1, data.data())));
    TheEmulatorSession()->Status().SetConnected(TRUE);

    EXPECT_EQ(S_OK, server->NotifyDownload(VARIANT_TRUE));
    EXPECT_EQ(S_OK, server->WriteMemory(0x9000, 0x900F, 1, data.data()));
    writer->WriteErrors(100);
    EXPECT_EQ(E_FAIL, server->NotifyDownload(VARIANT_FALSE));
    EXPECT_EQ(0, server->IsBusy());
    WriteBackLines();
}

// A failure whose text the error-text service takes without handing out an error code stays a
// failure.
TEST_F(MemoryServerTest, AFailureTheErrorTextServiceGivesNoCodeForStaysAFailure) {
    struct NoCodes : host::ErrorTextService {
        HRESULT AddErrorText(BSTR, HRESULT* code) override {
            *code = S_OK;
            return S_OK;
        }
    } noCodes;
    ide.host.AddService(IID_IZErrorTextService, &noCodes);
    const Bytes data = Ramp(8, 0x40);
    TheEmulatorSession()->Status().SetConnected(FALSE);
    EXPECT_EQ(E_FAIL, server->WriteMemory(0x600, 0x607, 1, data.data()));
    TheEmulatorSession()->Status().SetConnected(TRUE);
    ide.host.AddService(IID_IZErrorTextService, &ide.errors);
}

// The span between the RAM and the flash fails the area tests, except where the device puts memory
// there after all: a memory-extension range while the processor mode uses it, FIR3, an E2 data
// flash (written only while the program is stopped).
TEST_F(MemoryServerTest, MemoryBetweenTheRamAndTheFlashPassesWhereTheDeviceHasIt) {
    const DWORD start = 0x1000, end = 0x10FF;
    ASSERT_EQ(kMemErrArea, server->CheckReadRange(start, end));
    ASSERT_EQ(kMemErrArea, server->CheckWriteRange(start, end));
    DeviceDescription& d = TheDevice();
    McuModeRecord& mcu = TheMcuModeRecord();
    struct Case {
        const char* area;
        std::function<void(bool)> put; // true: the memory is there
    } cases[] = {
        {"memory extension",
         [&](bool on) {
             d.memExtMode = 1;
             mcu.processorMode = on ? 1 : 0;
             mcu.rangeCount = 1;
             mcu.rangeStart[0] = 0x1000;
             mcu.rangeEnd[0] = 0x1FFF;
         }},
        {"FIR3", [&](bool on) { d.fir3 = {on ? 1u : 0u, 0x1000, 0x10FF}; }},
        {"E2 data flash",
         [&](bool on) {
             d.e2Present = on ? 1 : 0;
             d.e2Start = 0x1000;
             d.e2End = 0x13FF;
         }},
    };
    for (const Case& c : cases) {
        for (bool on : {true, false}) {
            c.put(on);
            const HRESULT expected = on ? S_OK : kMemErrArea;
            EXPECT_EQ(expected, server->CheckReadRange(start, end)) << c.area << " " << on;
            EXPECT_EQ(expected, server->CheckWriteRange(start, end)) << c.area << " " << on;
        }
    }
    // The E2 data flash is read but not written while the program runs.
    d.e2Present = 1;
    Running(true);
    EXPECT_EQ(S_OK, server->CheckReadRange(start, end));
    EXPECT_EQ(kTargetErrNotNow, server->CheckWriteRange(start, end));
    Running(false);
}

// A download that leaves the watchdog set to start says so: the low bit of 0xFFFF on the devices of
// protocol types 0 and 1, and the device's WDT START BIT (bit 7 of 0xFFFF here) on any device.
TEST_F(DownloadTest, ADownloadThatStartsTheWatchdogSaysSo) {
    const std::string warning = "Warning : Watchdog timer is a setup to start.  Check the value of address 0xFFFF.";
    struct Case {
        int protocolType;
        BYTE lastByte;
        size_t warnings;
    } cases[] = {{1, 0xFF, 0}, {1, 0xFE, 1}, {1, 0x7F, 1}, {1, 0x7E, 2}, {0, 0xFE, 1}, {2, 0xFE, 0}, {2, 0x7F, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.protocolType << " byte " << std::hex << int(c.lastByte));
        TheDevice().protocolType = c.protocolType;
        const size_t before = ide.host.Output().size();
        EXPECT_EQ(S_OK, server->NotifyDownload(VARIANT_TRUE));
        EXPECT_EQ(S_OK, server->WriteMemory(0xFFFF, 0xFFFF, 1, &c.lastByte));
        server->NotifyDownload(VARIANT_FALSE);
        const std::vector<std::string> output = ide.host.Output();
        EXPECT_EQ(c.warnings, size_t(std::count(output.begin() + before, output.end(), warning)));
        WriteBackLines();
    }
}

// A download bracket without records writes nothing: not the last download's range again.
TEST_F(DownloadTest, AnEmptyDownloadWritesNothing) {
    const Bytes downloaded = Ramp(16, 0x40), later = Ramp(16, 0x90);
    EXPECT_EQ(S_OK, server->NotifyDownload(VARIANT_TRUE));
    EXPECT_EQ(S_OK, server->WriteMemory(0x600, 0x60F, 1, downloaded.data()));
    EXPECT_EQ(S_OK, server->NotifyDownload(VARIANT_FALSE));
    WriteBackLines();
    EXPECT_EQ(S_OK, server->WriteMemory(0x600, 0x60F, 1, later.data()));
    EXPECT_EQ(S_OK, server->NotifyDownload(VARIANT_TRUE));
    EXPECT_EQ(S_OK, server->NotifyDownload(VARIANT_FALSE));
    EXPECT_EQ(later, TargetBytes(0x600, 16));
    WriteBackLines();
}

// The byte-exact search skips ahead by the pattern's own bytes, never past a match: the pattern
// starts again inside a window that fails only at its last byte.
TEST_F(MemoryServerTest, TheByteExactSearchFindsAMatchThatOverlapsAFailedWindow) {
    SetTargetBytes(0x800, {0x0A, 0x0B, 0x0C, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E});
    const BYTE pattern[4] = {0x0A, 0x0B, 0x0C, 0x0D}, mask[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    DWORD at = 0;
    EXPECT_EQ(S_OK, server->SearchMemoryEx(0x800, 0x807, 0, 0, 1, 4, pattern, mask, &at));
    EXPECT_EQ(0x803u, at);
    // A range exactly as long as the pattern is searched; one byte shorter is no range for it.
    at = 0;
    EXPECT_EQ(S_OK, server->SearchMemoryEx(0x803, 0x806, 0, 0, 1, 4, pattern, mask, &at));
    EXPECT_EQ(0x803u, at);
    EXPECT_EQ(kMemErrArea, server->SearchMemoryEx(0x803, 0x805, 0, 0, 1, 4, pattern, mask, &at));
    // The search reads from the first window's last byte up to the range's end, nothing past it.
    firmware->ClearLog();
    EXPECT_EQ(S_OK, server->SearchMemoryEx(0x800, 0x807, 0, 0, 1, 4, pattern, mask, &at));
    ASSERT_EQ(1u, PacketsOf(0x5A11));
    EXPECT_EQ(0x803u, Commands()[0].address);
    EXPECT_EQ(5u, Commands()[0].count);
}

// On a device of protocol type 2 the processor mode switches areas off; while off they fail the
// area tests, while on they pass.
TEST_F(MemoryServerTest, AreasTheProcessorModeSwitchesOffFailTheAreaTests) {
    DeviceDescription& d = TheDevice();
    McuModeRecord& mcu = TheMcuModeRecord();
    d.protocolType = 2;
    struct Case {
        const char* area;
        DWORD start;
        std::function<void(bool)> switchOff;
    } cases[] = {
        {"PRG2 ROM", 0x5000,
         [&](bool off) {
             d.prg2Rom = 1;
             d.prg2Inf = {1, 0x5000, 0x50FF};
             mcu.prg2 = off ? 1 : 0;
         }},
        {"IRON", 0x5000,
         [&](bool off) {
             d.iron = 1;
             d.ironInf = {1, 0x5000, 0x50FF};
             mcu.iron = off ? 0 : 1;
         }},
        {"data flash", 0x5000,
         [&](bool off) {
             d.cs2 = 1;
             d.datf = {1, 0x5000, 0x50FF};
             mcu.pm10 = off ? 0 : 1;
         }},
        {"the flash block of the firmware", 0x9000,
         [&](bool off) {
             d.internalRsv = 1;
             d.firmLinkedBlock[0] = 1;
             d.firmLinkedBlock[1] = 3; // 0x8000 to 0xBFFF
             mcu.pm13 = off ? 0 : 1;
         }},
        // Without the firmware's reserved flash the RAM ends at 0x3FFF, however far FIR2 reaches.
        {"RAM above 0x3FFF", 0x5000,
         [&](bool off) {
             d.internalRsv = 1;
             d.firmLinkedBlock[0] = 0;
             d.fir2.end = 0x7FFF;
             d.flas.start = 0x8000;
             mcu.pm13 = off ? 0 : 1;
         }},
    };
    for (const Case& c : cases) {
        for (bool off : {true, false}) {
            c.switchOff(off);
            const HRESULT expected = off ? kMemErrArea : S_OK;
            EXPECT_EQ(expected, server->CheckReadRange(c.start, c.start + 15)) << c.area << " " << off;
            EXPECT_EQ(expected, server->CheckWriteRange(c.start, c.start + 15)) << c.area << " " << off;
        }
        d.prg2Rom = d.iron = d.internalRsv = d.cs2 = 0;
    }
}

// A device that sets its XIN registers for a download resets the CPU and writes each of them, and
// only them, before the first record it writes (not as the download opens: a refused download
// changes nothing), and resets the CPU once the download has ended.
TEST_F(DownloadTest, TheXinSettingsAreWrittenBeforeTheFirstRecord) {
    DeviceDescription& d = TheDevice();
    const DeviceDescription saved = d;
    d.useXinWhileDownload = 1;
    d.xinCount = 2;
    d.xin[0] = {0x0100, {0x12, 0x00, 0x00, 0x00}, 1};
    d.xin[1] = {0x0200, {0x34, 0x56, 0x00, 0x00}, 2};
    firmware->ClearLog();
    int resets = 0;
    std::vector<bool> announced;
    TheMemoryServerNeighbours().runReset = [&](bool announce) {
        ++resets;
        announced.push_back(announce);
        return S_OK;
    };
    auto written = [&] {
        std::vector<std::pair<uint32_t, uint16_t>> writes;
        for (const auto& c : Commands())
            if (c.code == 0x5A12) writes.emplace_back(c.address, c.count);
        return writes;
    };
    EXPECT_EQ(S_OK, server->NotifyDownload(VARIANT_TRUE));
    EXPECT_TRUE(written().empty());
    EXPECT_EQ(0, resets);
    const Bytes ram = Ramp(16, 0x40);
    EXPECT_EQ(S_OK, server->WriteMemory(0x600, 0x60F, 1, ram.data()));
    EXPECT_EQ(S_OK, server->WriteMemory(0, 0, 1, nullptr));
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint16_t>>{{0x100, 1}, {0x200, 2}, {0x600, 16}}), written());
    EXPECT_EQ(1, resets);
    EXPECT_EQ(S_OK, server->NotifyDownload(VARIANT_FALSE));
    EXPECT_EQ(2, resets);
    // The two resets are one for the user: only the last says "RESET CPU".
    EXPECT_EQ((std::vector<bool>{false, true}), announced);
    TheMemoryServerNeighbours().runReset = nullptr;
    d = saved;
}

// A device that goes on from the user's reset copies the user's reset vector into the firmware's
// area, as wide as the vector of its protocol type (two bytes for type 4, three for type 1), and
// the copy reaches the flash with the download; a copy placed at the image's last byte is cut there.
TEST_F(DownloadTest, TheUsersResetVectorIsCopiedAsWideAsItsProtocolTypesVector) {
    const DWORD firmwareArea = 0x8000, last = kFlashImageSize - 1 - firmwareArea;
    struct Case {
        DWORD protocolType, offset, reset;
        Bytes copied; // from the firmware area's offset on
    } cases[] = {
        {4, 0x10, 0x9000, {0x00, 0x90, 0x55, 0x66}},
        {1, 0x10, 0x79000, {0x00, 0x90, 0x77, 0x66}},
        {4, last, 0x9000, {0x00}},
    };
    for (const Case& c : cases) {
        std::string cnf = platform::testing::ReadFile(platform::testing::BinDir() + "/B1X-100.cnf");
        const size_t section = cnf.find("[B1X-104]");
        ASSERT_NE(std::string::npos, section);
        char keys[64];
        std::snprintf(keys, sizeof keys, "SUPPORT RESET CONTINUE=1\nUSER RESET SET=%X\n", unsigned(c.offset));
        cnf.insert(cnf.find('\n', section) + 1, keys);
        const std::string folder = platform::testing::MakeTempDir("continue");
        for (const auto& entry : std::filesystem::directory_iterator(platform::testing::BinDir()))
            if (entry.path().filename() != "B1X-100.cnf")
                std::filesystem::create_symlink(entry.path(), folder + "/" + entry.path().filename().string());
        platform::testing::WriteFile(folder + "/B1X-100.cnf", cnf);
        targettest::UseComponentFolder(folder);
        ASSERT_EQ(1, FindCnfFile("B1X-100"));
        ASSERT_EQ(1, LoadDeviceDescription(0));
        DeviceDescription& d = TheDevice();
        d.protocolType = c.protocolType;
        // The firmware's area in a flash block apart from the vector's.
        d.ase1 = {1, firmwareArea, firmwareArea + 0x7FF};
        const DWORD vector = d.setAddr[6], at = d.ase1.start + c.offset;
        BYTE* image = TheFlashImage().bytes;
        image[vector + 2] = 0x77;
        image[vector + 3] = 0xC5;
        image[at] = 0xEE;
        if (c.offset != last) {
            image[at + 2] = 0x55;
            image[at + 3] = 0x66;
        }
        const Bytes users{0x00, 0x90};
        CEmulatorPacket::ClearDirtyFlags();
        EXPECT_EQ(S_OK, server->NotifyDownload(VARIANT_TRUE));
        EXPECT_EQ(S_OK, server->WriteMemory(vector, vector + 1, 1, users.data()));
        server->NotifyDownload(VARIANT_FALSE);
        WriteBackLines();
        EXPECT_EQ(c.reset, TheUserResetAddress()) << c.protocolType;
        EXPECT_EQ(c.copied, Bytes(image + at, image + at + c.copied.size())) << c.protocolType;
        if (c.offset != last) {
            EXPECT_EQ(c.copied, writer->ReadFlash(at, c.copied.size())) << c.protocolType;
        }
    }
}

// A download whose reset vector is not the firmware's keeps the user's reset address for the
// session; one that leaves the firmware's vector in place keeps none.
TEST_F(DownloadTest, ADownloadKeepsTheUsersResetAddress) {
    const DeviceDescription& d = TheDevice();
    const DWORD vector = d.setAddr[6];
    const Bytes firmwares{d.firmResetAddr[0], d.firmResetAddr[1], d.firmResetAddr[2]}, users{0x00, 0x90, 0x00};
    TheUserResetAddress() = 0;
    for (const Bytes* written : {&firmwares, &users}) {
        EXPECT_EQ(S_OK, server->NotifyDownload(VARIANT_TRUE));
        EXPECT_EQ(S_OK, server->WriteMemory(vector, vector + 2, 1, written->data()));
        EXPECT_EQ(S_OK, server->NotifyDownload(VARIANT_FALSE));
        WriteBackLines();
        if (written == &firmwares) {
            EXPECT_EQ(0u, TheUserResetAddress());
            EXPECT_EQ(std::string::npos, ReadSession().find("[USER_DATA]")) << ReadSession();
        }
    }
    EXPECT_EQ(0x9000u, TheUserResetAddress());
    EXPECT_NE(std::string::npos, ReadSession().find("[USER_DATA]\r\nRESET=9000\r\n")) << ReadSession();
}

} // namespace
