// The command engine's memory commands against the simulated emulator: reads and writes of every
// area kind with the unit order of the callers, the emulator's refusals, fills with their failure
// text, and the link's faults (no reply, a short reply, a refusal).
#include <algorithm>
#include <string>
#include <vector>

#include "platform/win/Clock.h"
#include "target/link/tests/MemoryTestSupport.h"

namespace {

using Bytes = std::vector<BYTE>;

class MemoryCommandTest : public linktest::MemoryTest {};

TEST_F(MemoryCommandTest, ReadsEveryAreaKindMostSignificantByteFirst) {
    SetTargetBytes(0x20, {0x01, 0x02, 0x03, 0x04});
    SetTargetBytes(0x500, {0x11, 0x12, 0x13, 0x14});
    SetTargetBytes(0x2000, {0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28});
    for (BYTE i = 0; i < 4; ++i)
        TheFlashImage().bytes[0x5000 + i] = BYTE(0x31 + i);
    struct Case {
        const char* area;
        DWORD address, count, unit;
        Bytes expected;
        size_t packets; // program flash is served from the image
    } cases[] = {
        {"registers", 0x20, 4, 1, {0x01, 0x02, 0x03, 0x04}, 1},
        {"RAM", 0x500, 4, 2, {0x12, 0x11, 0x14, 0x13}, 1},
        {"data flash", 0x2000, 8, 4, {0x24, 0x23, 0x22, 0x21, 0x28, 0x27, 0x26, 0x25}, 1},
        {"program flash", 0x5000, 4, 1, {0x31, 0x32, 0x33, 0x34}, 0},
        {"odd size counts as 1", 0x500, 4, 5, {0x11, 0x12, 0x13, 0x14}, 1},
    };
    for (const Case& c : cases) {
        firmware->ClearLog();
        EngineCommandState = kEngineTaken;
        engine->ReadMemoryCommand(c.address, c.count, c.unit, 0);
        EXPECT_EQ(kEngineDone, EngineCommandState) << c.area;
        EXPECT_EQ(kResponseRead, GetResponseField(kResponseKindOffset)) << c.area;
        EXPECT_EQ(c.address, GetResponseField(kResponseLengthOffset)) << c.area;
        EXPECT_EQ(c.count, GetResponseField(kResponseCountOffset)) << c.area;
        EXPECT_EQ(0, ResponseStatus()) << c.area;
        EXPECT_EQ(c.expected, ResponseData(c.count)) << c.area;
        EXPECT_EQ(c.packets, PacketsOf(0x5A11)) << c.area;
        if (c.packets) {
            EXPECT_EQ(UnitSizeCode(NormaliseSizeCode(c.unit)), Commands()[0].access) << c.area;
        }
    }

    // Nothing to read: only the header.
    firmware->ClearLog();
    engine->ReadMemoryCommand(0x700, 0, 4, 0);
    EXPECT_EQ(kResponseRead, GetResponseField(kResponseKindOffset));
    EXPECT_EQ(0x700u, GetResponseField(kResponseLengthOffset));
    EXPECT_EQ(0u, GetResponseField(kResponseCountOffset));
    EXPECT_TRUE(Commands().empty());
}

// A read of the PRG2 area switches its mode register as the processor mode asks, and puts it back.
TEST_F(MemoryCommandTest, AReadOfThePrg2AreaSetsItsModeRegisterForTheRead) {
    linktest::DescribePrg2Area(TheDevice());
    SetTargetBytes(0x30, {0x00});
    firmware->ClearLog();
    engine->ReadMemoryCommand(0x9000, 4, 1, 0);
    EXPECT_EQ(0, ResponseStatus());
    std::vector<uint32_t> written;
    for (const auto& c : Commands())
        if (c.code == 0x5A12) written.push_back(c.address);
    EXPECT_NE(written.end(), std::find(written.begin(), written.end(), 0x30u)) << "the mode register was set";
    EXPECT_EQ(0x00, TargetBytes(0x30, 1)[0]) << "and put back";
}

TEST_F(MemoryCommandTest, AFailedReadAnswersTheFailingAddressAndWhatCameBefore) {
    SetTargetBytes(0x500, Ramp(16, 0x40));
    struct Case {
        const char* fault;
        std::function<void()> inject;
        WORD status;
        DWORD length;
        Bytes data;
    } cases[] = {
        {"refusal", [&] { firmware->ForceStatus(0x5A11, kLinkRefused); }, kLinkRefused, 0, {}},
        {"no reply", [&] { firmware->DropReplies(1); }, kLinkTimeout, 0, {}},
        // A reply that stops short leaves erased bytes, never those of an older response.
        {"short reply", [&] { firmware->ShortenReadReplies(4); }, 0, 16,
         [] {
             Bytes b(16, 0xFF);
             const Bytes sent = Ramp(12, 0x40);
             std::copy(sent.begin(), sent.end(), b.begin());
             return b;
         }()},
    };
    for (const Case& c : cases) {
        std::fill_n(EngineResponseBuffer + kResponseHeaderSize, 16, BYTE(0xAA));
        c.inject();
        {
            platform::ScopedFakeClock clock;
            engine->ReadMemoryCommand(0x500, 16, 1, 0);
        }
        EXPECT_EQ(c.status, ResponseStatus()) << c.fault;
        EXPECT_EQ(0x500u, GetResponseField(kResponseLengthOffset)) << c.fault;
        EXPECT_EQ(c.length, GetResponseField(kResponseCountOffset)) << c.fault;
        EXPECT_EQ(c.data, ResponseData(c.data.size())) << c.fault;
        firmware->ShortenReadReplies(0);
        TheEmulatorSession()->Status().SetConnected(TRUE);
        SetResponseField(kResponseStatusOffset, 0);
    }
}

TEST_F(MemoryCommandTest, WritesEveryAreaKindInTheTargetsByteOrder) {
    struct Case {
        const char* area;
        DWORD address, unit;
        Bytes data, target;
    } cases[] = {
        {"registers", 0x20, 1, {0x01, 0x02}, {0x01, 0x02}},
        {"RAM by words", 0x600, 2, {0x12, 0x34, 0x56, 0x78}, {0x34, 0x12, 0x78, 0x56}},
        {"RAM by longs", 0x700, 4, {0x12, 0x34, 0x56, 0x78}, {0x78, 0x56, 0x34, 0x12}},
    };
    for (const Case& c : cases) {
        engine->WriteMemoryCommand(c.address, c.data.data(), c.unit, DWORD(c.data.size()), 0);
        EXPECT_EQ(kResponseWrite, GetResponseField(kResponseKindOffset)) << c.area;
        EXPECT_EQ(0, ResponseStatus()) << c.area;
        EXPECT_EQ(c.address, GetResponseField(kResponseLengthOffset)) << c.area;
        EXPECT_EQ(c.data.size(), GetResponseField(kResponseCountOffset)) << c.area;
        EXPECT_EQ(Bytes(32, ' '), ResponseData(32)) << c.area;
        EXPECT_EQ(c.target, TargetBytes(c.address, c.target.size())) << c.area;
    }
    // Program flash goes into the image and waits there for the write-back.
    firmware->ClearLog();
    const Bytes code{0xA1, 0xA2, 0xA3};
    engine->WriteMemoryCommand(0x9000, code.data(), 1, 3, 0);
    EXPECT_EQ(0, ResponseStatus());
    EXPECT_EQ(code, ImageBytes(0x9000, 3));
    EXPECT_EQ(0u, PacketsOf(0x5A12));
    EXPECT_EQ(1, TheFlashImage().dirty[3]); // the block 0x8000 to 0xBFFF
}

TEST_F(MemoryCommandTest, AWriteIntoTheFirmwaresWorkRamWritesNothingAndWarns) {
    const Bytes data(8, 0x55);
    engine->WriteMemoryCommand(0x478, data.data(), 1, 8, 0);
    EXPECT_EQ(kEmulatorAreaStatus, ResponseStatus());
    EXPECT_EQ(0x478u, GetResponseField(kResponseLengthOffset));
    EXPECT_EQ(0u, GetResponseField(kResponseCountOffset));
    EXPECT_TRUE(Commands().empty());
    const std::string line = "User program area and Tarnex work RAM are overlapped from 00000478h to 0000047Fh.";
    ASSERT_FALSE(ide.host.Output().empty());
    EXPECT_EQ(line, ide.host.Output().back());
    EXPECT_EQ(1, engine->HasWarning());
    EXPECT_EQ(line, engine->WarningText());

    // A second overlap widens the one warning; each writes its own line.
    engine->WriteMemoryCommand(0x400, data.data(), 1, 8, 0);
    EXPECT_EQ("User program area and Tarnex work RAM are overlapped from 00000400h to 00000407h.",
              ide.host.Output().back());
    EXPECT_EQ("User program area and Tarnex work RAM are overlapped from 00000400h to 0000047Fh.",
              engine->WarningText());

    // Cleared, the warning starts again from the next overlap alone; in the other order it still
    // runs from the lowest overlap to the highest.
    engine->ClearWarnings();
    engine->WriteMemoryCommand(0x478, data.data(), 1, 8, 0);
    EXPECT_EQ(line, engine->WarningText());
    engine->ClearWarnings();
    engine->WriteMemoryCommand(0x400, data.data(), 1, 8, 0);
    EXPECT_EQ("User program area and Tarnex work RAM are overlapped from 00000400h to 00000407h.",
              engine->WarningText());
    engine->WriteMemoryCommand(0x478, data.data(), 1, 8, 0);
    EXPECT_EQ("User program area and Tarnex work RAM are overlapped from 00000400h to 0000047Fh.",
              engine->WarningText());
}

// The value comes whole: a long word's top byte as well.
TEST_F(MemoryCommandTest, AVerifyErrorAnswersTheValueFoundAtTheFailingUnit) {
    const struct {
        DWORD unit;
        DWORD value;
    } cases[] = {{2, 0x2211}, {4, 0x44332211}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        SetTargetBytes(0x500, {0x11, 0x22, 0x33, 0x44});
        firmware->ClearLog();
        firmware->ForceStatus(0x5A12, kLinkVerifyError);
        const Bytes data{0xAB, 0xCD, 0xEF, 0x01};
        engine->WriteMemoryCommand(0x500, data.data(), c.unit, c.unit, 1);
        EXPECT_EQ(kLinkVerifyError, ResponseStatus());
        EXPECT_EQ(0x500u, GetResponseField(kResponseLengthOffset));
        EXPECT_EQ(0u, GetResponseField(kResponseCountOffset));
        EXPECT_EQ(c.value, GetResponseField(kResponseValueOffset));
        ASSERT_FALSE(Commands().empty());
        EXPECT_EQ(1, Commands()[0].verify);
    }
}

TEST_F(MemoryCommandTest, FillsWithThePatternAsABigEndianValue) {
    const BYTE pattern[2] = {0x12, 0x34};
    EXPECT_EQ(0, engine->FillCommand(0x500, 0x507, pattern, 2, 0));
    EXPECT_EQ((Bytes{0x34, 0x12, 0x34, 0x12, 0x34, 0x12, 0x34, 0x12}), TargetBytes(0x500, 8));
    EXPECT_EQ(kEngineDone, EngineCommandState);
    // An eight-byte unit keeps every byte of its value, the high half's too.
    const BYTE wide[8] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
    EXPECT_EQ(0, engine->FillCommand(0x500, 0x50F, wide, 8, 0));
    const Bytes unit{0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01};
    Bytes twice = unit;
    twice.insert(twice.end(), unit.begin(), unit.end());
    EXPECT_EQ(twice, TargetBytes(0x500, 16));

    // The firmware's work RAM inside the range is skipped with the warning; the rest is filled.
    SetTargetBytes(0x470, Bytes(0x20, 0x00));
    const BYTE one = 0x5A;
    EXPECT_EQ(0, engine->FillCommand(0x470, 0x48F, &one, 1, 0));
    EXPECT_EQ(Bytes(0x10, 0x00), TargetBytes(0x470, 0x10));
    EXPECT_EQ(Bytes(0x10, 0x5A), TargetBytes(0x480, 0x10));
    EXPECT_EQ("User program area and Tarnex work RAM are overlapped from 00000470h to 0000047Fh.",
              ide.host.Output().back());
}

TEST_F(MemoryCommandTest, AFillRefusedOrFailingReportsWhy) {
    // Registers are refused as a whole.
    const BYTE one = 0x5A;
    EXPECT_EQ(1, engine->FillCommand(0x10, 0x1F, &one, 1, 0));
    EXPECT_EQ(std::string(" *** 34:Internal I/O area") + std::string(35, '\0'), ResponseText());
    EXPECT_TRUE(Commands().empty());

    // A verify error names the failing unit with the values written and found.
    SetTargetBytes(0x500, {0x43, 0x41});
    firmware->ForceStatus(0x5A12, kLinkVerifyError);
    const BYTE pattern[2] = {0x12, 0x34};
    EXPECT_EQ(1, engine->FillCommand(0x500, 0x503, pattern, 2, 1)) << "a failed fill is no filled range";
    EXPECT_EQ(std::string("FAILED AT 00000500 WRITE=1234 '.4' READ=4143 'AC'") + " *** 31:Verify error" +
                  std::string(40, '\0'),
              ResponseText());

    // So is a fill that starts in the monitor's command area.
    TheMemoryAreaMap().RemoveAll();
    TheMemoryAreaMap().AddArea(0x520, 0x52F, kAreaMonitor);
    firmware->ClearLog();
    EXPECT_EQ(1, engine->FillCommand(0x520, 0x52F, &one, 1, 0));
    EXPECT_EQ(std::string(" *** 38:Monitor command area") + std::string(32, '\0'), ResponseText());
    EXPECT_TRUE(Commands().empty());
}

TEST_F(MemoryCommandTest, FillFailureTextsByUnit) {
    struct Case {
        DWORD unit, written, read;
        std::string text;
    } cases[] = {
        {1, 0x41, 0x42, "FAILED AT 00001234 WRITE=41 'A' READ=42 'B'"},
        {2, 0x4142, 0x7E1F, "FAILED AT 00001234 WRITE=4142 'AB' READ=7E1F '~.'"}, // the printable edges
        {4, 0x41424344, 0x0A7F2021, "FAILED AT 00001234 WRITE=41424344 'ABCD' READ=0A7F2021 '.. !'"},
        {3, 0x414243, 0x414243, ""},
        {8, 0x41424344, 0x41424344, ""},
    };
    for (const Case& c : cases) {
        ResetAppendPosition();
        CMemoryCommandSet().FormatFillFailure(0x1234, c.written, c.read, c.unit);
        EXPECT_EQ(c.text, ResponseText()) << c.unit;
    }
}

// The firmware's verify is asked only where a read-back can agree: not in the monitor's area nor in
// a control area.
TEST_F(MemoryCommandTest, AWriteIsVerifiedOnlyInPlainMemory) {
    const Bytes data{0xAB, 0xCD};
    struct Case {
        LONG kind;
        BYTE verify;
    } cases[] = {{kAreaOther, 1}, {kAreaMonitor, 0}, {kAreaControl, 0}};
    for (const Case& c : cases) {
        TheMemoryAreaMap().RemoveAll();
        TheMemoryAreaMap().AddArea(0x500, 0x5FF, c.kind);
        firmware->ClearLog();
        engine->WriteMemoryCommand(0x500, data.data(), 1, 2, 1);
        ASSERT_EQ(1u, PacketsOf(0x5A12)) << c.kind;
        EXPECT_EQ(c.verify, Commands()[0].verify) << c.kind;
    }
}

// A fill over areas it may not write skips them, naming each kind once, and fills the rest.
TEST_F(MemoryCommandTest, AFillSkipsTheIoAndMonitorAreasItCrosses) {
    TheMemoryAreaMap().RemoveAll();
    TheMemoryAreaMap().AddArea(0x500, 0x50F, kAreaOther);
    TheMemoryAreaMap().AddArea(0x510, 0x51F, kAreaIo);
    TheMemoryAreaMap().AddArea(0x520, 0x52F, kAreaMonitor);
    TheMemoryAreaMap().AddArea(0x530, 0x53F, kAreaIo);
    TheMemoryAreaMap().AddArea(0x540, 0x54F, kAreaOther);
    SetTargetBytes(0x500, Bytes(0x50, 0));
    const BYTE one = 0x5A;
    EXPECT_EQ(0, engine->FillCommand(0x500, 0x54F, &one, 1, 0));
    auto record = [](const std::string& text) { return text + std::string(60 - text.size(), '\0'); };
    EXPECT_EQ(record(" *** 83:Internal I/O area") + record(" *** 86:Monitor command area"), ResponseText());
    EXPECT_EQ(Bytes(0x10, 0x5A), TargetBytes(0x500, 0x10));
    EXPECT_EQ(Bytes(0x30, 0x00), TargetBytes(0x510, 0x30));
    EXPECT_EQ(Bytes(0x10, 0x5A), TargetBytes(0x540, 0x10));
}

// The areas the emulator reserves, each named with its own text; the firmware's area is free in
// Program Flash mode, where a program in RAM is said not to be downloaded.
TEST_F(MemoryCommandTest, EachReservedAreaIsNamedAndProgramFlashModeFreesTheFirmwaresArea) {
    DeviceDescription& d = TheDevice();
    d.bsc1 = {1, 0x700, 0x70F};
    d.bsc2 = {1, 0x740, 0x74F};
    d.ase2 = {1, 0x780, 0x78F};
    const Bytes data(0x20, 0x33);
    struct Case {
        DWORD start;
        std::string line;
    } cases[] = {
        {0x6F8, "User program area and Tarnex system are overlapped from 00000700h to 0000070Fh."},
        {0x748, "User program area and Tarnex system are overlapped from 00000748h to 0000074Fh."},
        {0x770, "User program area and Tarnex firmware area are overlapped from 00000780h to 0000078Fh."},
    };
    for (const Case& c : cases) {
        SetTargetBytes(c.start, Bytes(0x20, 0));
        firmware->ClearLog();
        engine->WriteMemoryCommand(c.start, data.data(), 1, 0x20, 0);
        EXPECT_EQ(kEmulatorAreaStatus, ResponseStatus()) << c.line;
        EXPECT_EQ(c.line, ide.host.Output().back());
        EXPECT_EQ(Bytes(0x20, 0), TargetBytes(c.start, 0x20)) << c.line;
    }

    const DWORD ram = d.fir2.start + 0x200;
    const std::string inRam = "User program is located in RAM area from 00000600h to 0000060Fh.";
    ASSERT_EQ(0x600u, ram);
    for (int mode : {kModeEraseFlashAndConnect, kModeProgramFlash}) {
        SetEmulatorMode(mode);
        engine->ClearWarnings();
        EXPECT_EQ(mode != kModeProgramFlash, engine->IsProtectedArea(d.ase1.start, d.ase1.start)) << mode;
        EXPECT_EQ(1, engine->IsProtectedArea(d.ase2.start, d.ase2.start)) << mode;
        engine->ReportRamDownload(ram, ram + 15);
        EXPECT_EQ(inRam, ide.host.Output().back()) << mode;
        EXPECT_EQ(mode == kModeProgramFlash, engine->HasWarning() == 1) << mode;
    }
    EXPECT_EQ(inRam + "\nThe program located in RAM area is not downloaded.", engine->WarningText());
    SetEmulatorMode(kModeEraseFlashAndConnect);
}

// The protect-register bracket of protocol types 2 and 3 is opened only where an access needs it:
// a fill of plain RAM leaves the protect register alone, a read of a memory-extension range opens it.
TEST_F(MemoryCommandTest, AFillOfPlainRamOpensNoProtectBracket) {
    DeviceDescription& d = TheDevice();
    d.protocolType = 2;
    d.protectReg = 0x0A;
    d.protectBit = 0x02;
    // Processor mode 1 reaches the device's mode register as well.
    d.processorMode0Reg = 0x04;
    d.processorModeBit = 0x03;
    firmware->ClearLog();
    const BYTE one = 0x5A;
    EXPECT_EQ(0, engine->FillCommand(0x500, 0x507, &one, 1, 0));
    EXPECT_EQ(Bytes(8, 0x5A), TargetBytes(0x500, 8));
    for (const auto& c : Commands())
        EXPECT_NE(d.protectReg, c.address) << std::hex << c.code;

    // A read of a memory-extension range in processor mode 1 opens it; a read beside it does not.
    McuModeRecord& mcu = TheMcuModeRecord();
    mcu.processorMode = 1;
    mcu.rangeCount = 1;
    mcu.rangeStart[0] = 0x500;
    mcu.rangeEnd[0] = 0x5FF;
    for (const DWORD start : {0x500u, 0x600u}) {
        firmware->ClearLog();
        engine->ReadMemoryCommand(start, 8, 1, 0);
        EXPECT_EQ(0, ResponseStatus());
        bool bracketed = false;
        for (const auto& c : Commands())
            bracketed = bracketed || c.address == d.protectReg;
        EXPECT_EQ(start == 0x500u, bracketed) << std::hex << start;
    }
}

} // namespace
