// "Program Flash" mode as a person meets it at `zorhost --script` on every installed device: a second
// download over a programmed byte, a reconnect in the mode, and a program with a record off the flash.
// What `memory` shows is what the chip holds, which the next "Keep Flash and Connect" finds.
#include <gtest/gtest.h>

#include <string>

#include "host/tests/InstalledDevices.h"
#include "host/tests/ScriptRoadSupport.h"
#include "host/tests/TextChecks.h"
#include "platform/testing/TempRoot.h"

namespace {

using namespace hosttest;

// Connects to a board of the device in "Program Flash" mode through the Emulator Setting sheet.
std::string ConnectProgramFlash(const Device& device) {
    return "board " + device.group + " " + device.name + "\nconnect\ndialog pick 1003 " + SheetGroup(device) +
           "\ndialog pick 1222 " + device.name +
           "\ndialog check 1224 1\ndialog next\ndialog next\ndialog next\ndialog finish\n";
}

// The next connect in the mode the sheet's button names (1223 Keep Flash, 1224 Program Flash).
std::string Reconnect(int button) {
    return "disconnect\nconnect\ndialog check " + std::to_string(button) + " 1\ndialog ok\n";
}

std::string MemoryLine(unsigned address, const std::string& bytes) {
    return Hex(address, 8) + "  " + bytes + "\n";
}

// A byte programmed once is programmed over by the next download on every device (the block is
// erased again where a bit must go back to 1), `memory` shows the new bytes, and a Keep Flash
// connect finds them in the chip.
TEST(ProgramFlashScript, ASecondDownloadOverAProgrammedByteIsProgrammedOnEveryDevice) {
    const std::string dir = platform::testing::MakeTempDir("program-flash");
    for (const Device& device : InstalledDevices()) {
        SCOPED_TRACE(device.name);
        const Facts facts(device);
        const unsigned at = facts.base + 0x40;
        platform::testing::WriteFile(dir + "/first.mot", S2(at, {0x0F, 0x0F, 0x0F, 0x0F}) + "S804000000FB\r\n");
        platform::testing::WriteFile(dir + "/second.mot", S2(at, {0xF0, 0x5A, 0xA5, 0xF0}) + "S804000000FB\r\n");
        const std::string read = "memory 0x" + Hex(at) + " 4";
        int status = -1;
        const std::string out = RunScript(ConnectProgramFlash(device) + "download " + dir + "/first.mot\n" + read +
                                              "\ndownload " + dir + "/second.mot\n" + read + "\n" + Reconnect(1223) +
                                              read + "\nquit\n",
                                          status, true);
        EXPECT_EQ(0, status) << out;
        EXPECT_FALSE(Has(out, "writing NG")) << out;
        EXPECT_EQ(MemoryLine(at, "0F 0F 0F 0F"), AnswerTo(out, read, 0)) << out;
        EXPECT_EQ(MemoryLine(at, "F0 5A A5 F0"), AnswerTo(out, read, 1)) << out;
        EXPECT_EQ(MemoryLine(at, "F0 5A A5 F0"), AnswerTo(out, read, 2)) << out;
    }
}

// A connect in the mode erases the chip, and says so with the way to keep a program: `memory` then
// reads the erased flash the chip holds (on the B1X-102 too), and so does a Keep Flash connect.
TEST(ProgramFlashScript, AReconnectInTheModeSaysItErasesAndReadsWhatTheChipHolds) {
    const std::string dir = platform::testing::MakeTempDir("program-flash");
    for (const char* name : {"B1X-102", "B1X-L64"}) {
        SCOPED_TRACE(name);
        const Device device = name[4] == 'L' ? Device{"B1X__L", name} : Device{"B1X-100", name};
        const Facts facts(device);
        const unsigned at = facts.base + 0x40;
        platform::testing::WriteFile(dir + "/first.mot", S2(at, {0x12, 0x34}) + "S804000000FB\r\n");
        const std::string read = "memory 0x" + Hex(at) + " 2", search = "search 0x" + Hex(at) + " 0x" + Hex(at + 1) + " 0x12 0x34";
        int status = -1;
        const std::string out =
            RunScript(ConnectProgramFlash(device) + "download " + dir + "/first.mot\n" + read + "\n" + search + "\n" +
                          Reconnect(1224) + read + "\n" + search + "\n" + Reconnect(1223) + read + "\nquit\n",
                      status, true);
        EXPECT_EQ(0, status) << out;
        EXPECT_EQ(MemoryLine(at, "12 34"), AnswerTo(out, read, 0)) << out;
        EXPECT_EQ(MemoryLine(at, "FF FF"), AnswerTo(out, read, 1)) << out;
        EXPECT_EQ(MemoryLine(at, "FF FF"), AnswerTo(out, read, 2)) << out;
        EXPECT_EQ("found at " + Hex(at, 8) + "\n", AnswerTo(out, search, 0)) << out;
        EXPECT_EQ("not found\n", AnswerTo(out, search, 1)) << out;
        // Said at each connect in the mode, before the erase.
        EXPECT_TRUE(Has(AnswerTo(out, "dialog ok", 0), "\"Program Flash\" mode erases the chip's flash at the connect"))
            << out;
        EXPECT_FALSE(Has(AnswerTo(out, "dialog ok", 1), "erases the chip's flash")) << out;
    }
}

// A program with a record in the RAM programs its flash records; the RAM record is refused by its
// line with the target's reason, the download line lists only what was programmed, and the command
// fails. The flash holds the programmed bytes, which a Keep Flash connect finds.
TEST(ProgramFlashScript, ARecordOffTheFlashIsRefusedAloneAndTheFlashIsProgrammed) {
    const std::string dir = platform::testing::MakeTempDir("program-flash");
    const Device device{"B1X-100", "B1X-104"};
    const Facts facts(device);
    const unsigned at = facts.base + 0x40;
    platform::testing::WriteFile(dir + "/mixed.mot",
                                 S2(at, {0xC3, 0x3C}) + S2(0x600, {1, 2, 3, 4}) + S2(at + 0x10, {0x55}) +
                                     S2(at + 0x20, {0x66}) + "S804000000FB\r\n");
    const std::string read = "memory 0x" + Hex(at) + " 2";
    int status = -1;
    const std::string out = RunScript(ConnectProgramFlash(device) + "fails download " + dir + "/mixed.mot\n" + read +
                                          "\n" + Reconnect(1223) + read + "\nmemory 0x" + Hex(at + 0x10) + " 0x11\nquit\n",
                                      status, true);
    EXPECT_EQ(0, status) << out;
    const std::string download = AnswerTo(out, "fails download " + dir + "/mixed.mot");
    EXPECT_TRUE(Has(download, "download: WriteMemory: 0x8004")) << download;
    EXPECT_TRUE(Has(download, "download: line 2: the record 0x00000600-0x00000603 is not flash: \"Program Flash\" mode"))
        << download;
    EXPECT_TRUE(Has(download, "download: 4 bytes in 3 ranges: " + Hex(at, 8) + "-" + Hex(at + 1, 8) + " " +
                                  Hex(at + 0x10, 8) + "-" + Hex(at + 0x10, 8) + " " + Hex(at + 0x20, 8) + "-" +
                                  Hex(at + 0x20, 8) + "\n"))
        << download;
    EXPECT_FALSE(Has(download, "00000600-00000603\n")) << download;
    EXPECT_EQ(MemoryLine(at, "C3 3C"), AnswerTo(out, read, 0)) << out;
    EXPECT_EQ(MemoryLine(at, "C3 3C"), AnswerTo(out, read, 1)) << out;
    EXPECT_TRUE(Has(AnswerTo(out, "memory 0x" + Hex(at + 0x10) + " 0x11"), Hex(at + 0x10, 8) + "  55 FF "))
        << "the records after the refused run are programmed\n" << out;
    EXPECT_TRUE(Has(AnswerTo(out, "memory 0x" + Hex(at + 0x10) + " 0x11"), Hex(at + 0x20, 8) + "  66\n")) << out;
}

} // namespace
