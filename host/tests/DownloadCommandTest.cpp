// zorhost's download road against the simulated board: the console reads an S-record program and
// sends it through the connected target's memory server as the IDE downloads, into RAM and into the
// flash of the board's microcontroller; and the roads on which a download fails.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/tests/ConsoleBoardSupport.h"
#include "host/tests/TextChecks.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One S-record line: type, address of `addressBytes` bytes, data and the checksum.
std::string Record(int type, uint32_t address, const Bytes& data, int addressBytes = 2) {
    Bytes body;
    body.push_back(uint8_t(addressBytes + data.size() + 1));
    for (int i = addressBytes - 1; i >= 0; --i)
        body.push_back(uint8_t(address >> (8 * i)));
    body.insert(body.end(), data.begin(), data.end());
    unsigned sum = 0;
    std::string line = "S" + std::to_string(type);
    char hex[3];
    for (uint8_t b : body) {
        sum += b;
        std::snprintf(hex, sizeof hex, "%02X", b);
        line += hex;
    }
    std::snprintf(hex, sizeof hex, "%02X", unsigned(~sum & 0xFF));
    return line + hex + "\r\n";
}

// The text with each CR LF made a lone CR.
std::string CrOnly(std::string text) {
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 1))
        text.erase(at + 1, 1);
    return text;
}

Bytes Ramp(size_t n, uint8_t first) {
    Bytes bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = uint8_t(first + i * 7);
    return bytes;
}

// The console on a board of the demonstration's device.
class DownloadCommandTest : public hosttest::ConsoleOnBoard {
protected:
    // A fresh board, stand-in and console (a script's end ends its console's session).
    void SetUp() override {
        Unplug();
        Plug("B1X-104", "download", 0);
    }
    // Runs a script; answers its exit status, the console's text in `said`.
    int Script(const std::string& text, std::string& said) {
        if (Has(text, "connect\n")) LeaveConnectingToWorker();
        std::istringstream in(text);
        session->out.str("");
        const int status = session->console.Run(in, true);
        said = session->out.str();
        return status;
    }
    std::string File(const std::string& name, const std::string& text) {
        platform::testing::WriteFile(folder + "/" + name, text);
        return folder + "/" + name;
    }
    Bytes OnChip(uint32_t address, size_t n) {
        Bytes bytes(n);
        auto lock = board->Device().Lock();
        board->Chip().Memory().Read(address, bytes.data(), n);
        return bytes;
    }
    std::string HostOutput() {
        std::string text;
        for (const std::string& line : session->ide.host.Output())
            text += line + "\n";
        return text;
    }

    const std::string demo = platform::testing::BinDir() + "/DemoB1X.mot";
};

// The installed demonstration program: a text in RAM, code in two pieces of flash and the reset
// vector at the top of flash (the emulator keeps its firmware's vector there and the session keeps
// the program's).
TEST_F(DownloadCommandTest, TheDemonstrationProgramGoesIntoRamAndFlash) {
    Line("connect", host::Outcome::Done);
    // The connection reads the component's own settings file, which the installation holds.
    for (const auto& box : ui.Boxes())
        EXPECT_FALSE(Has(box.text, "configration")) << box.caption << ": " << box.text;
    const size_t boxes = ui.Boxes().size();
    // The download takes away the enabled break conditions, and says so.
    Line("cmd bcs address 0x4004", host::Outcome::Done);
    // A name in double quotes; a script's CR and blanks after it are no part of it.
    const std::string said = Line("download \"" + demo + "\" \r", host::Outcome::Done);
    EXPECT_EQ("download: 30 bytes in 4 ranges: 00000600-0000060F 00004000-00004006 00004010-00004012 "
              "0000FFFC-0000FFFF\ndownload: break conditions removed: Address=H'00004004 pcbefore\n",
              said);
    // The download resets the CPU before and after it sets the clock: one reset for the user.
    EXPECT_EQ(1u, Count(HostOutput(), "RESET CPU")) << HostOutput();
    EXPECT_TRUE(Has(HostOutput(), "User program is located in RAM area from 00000600h to 0000060Fh.\n"))
        << HostOutput();
    // The flash write-back's status lines, each written by a thread of its own, come in their order,
    // and the download answers only once they are out.
    EXPECT_TRUE(Has(HostOutput(), " Flash memory writing ... \n Flash memory write end \n")) << HostOutput();
    EXPECT_FALSE(Has(HostOutput(), " Flash memory write end \n Flash memory writing ... \n")) << HostOutput();
    const std::string text = "zorhost demo 1.0";
    EXPECT_EQ(Bytes(text.begin(), text.end()), OnChip(0x600, 16));
    EXPECT_EQ((Bytes{0x04, 0xF5, 0x10, 0x40, 0x04, 0xFE, 0xF9, 0xFF}), OnChip(0x4000, 8));
    EXPECT_EQ((Bytes{0x04, 0x04, 0xF3}), OnChip(0x4010, 3));
    EXPECT_TRUE(Has(platform::testing::ReadFile(folder + "/DefaultSession.ini"), "[USER_DATA]\r\nRESET=4000\r\n"));
    EXPECT_EQ("00000600  7A 6F 72 68 6F 73 74 20 64 65 6D 6F 20 31 2E 30\n", Line("memory 0x600 16", host::Outcome::Done));
    EXPECT_EQ("00004000  04 F5 10 40 04 FE F9\n", Line("memory 0x4000 7", host::Outcome::Done));
    EXPECT_EQ(boxes, ui.Boxes().size()) << ui.Boxes().back().text;
}

// A program longer than the reader's blocks and the server's gathering buffer, across two flash
// blocks, with a last record below the others: every byte reaches the chip's flash, and the runs
// of consecutive records are named as one range each.
TEST_F(DownloadCommandTest, ALongProgramReachesTheFlashWhole) {
    const Bytes code = Ramp(0x2400, 0x31);
    std::string text = Record(0, 0, {'L'});
    for (size_t at = 0; at < code.size(); at += 32)
        text += Record(2, uint32_t(0x7000 + at), Bytes(code.begin() + long(at), code.begin() + long(at + 32)), 3);
    text += Record(3, 0x6000, {0x5A, 0xA5}, 4);
    text += Record(8, 0x7000, {}, 3);
    const std::string path = File("long.mot", text);
    // The program's line table beside it is read with it.
    File("long.lines", "long.c 3 0x7000 0x7003\nlong.c 4 0x7004 0x7007\n");
    Line("connect", host::Outcome::Done);
    EXPECT_EQ("download: 2 source lines\ndownload: 9218 bytes in 2 ranges: 00007000-000093FF 00006000-00006001\n",
              Line("download " + path, host::Outcome::Done));
    EXPECT_EQ(code, OnChip(0x7000, code.size()));
    EXPECT_EQ((Bytes{0x5A, 0xA5}), OnChip(0x6000, 2));
    // One run of bytes is one range.
    EXPECT_EQ("download: 2 bytes in 1 range: 00006100-00006101\n",
              Line("download " + File("one.mot", Record(1, 0x6100, {1, 2})), host::Outcome::Done));
    // Lines that end with CR alone are lines too: every record comes.
    EXPECT_EQ("download: 5 bytes in 2 ranges: 00006100-00006101 00006110-00006112\n",
              Line("download " + File("cr.mot", CrOnly(Record(1, 0x6100, {1, 2}) + Record(1, 0x6110, {3, 4, 5}))),
                   host::Outcome::Done));
    EXPECT_EQ((Bytes{3, 4, 5}), OnChip(0x6110, 3));
}

// Each failure prints its text and stops the script with status 1; nothing of a program with a bad
// record reaches the target.
TEST_F(DownloadCommandTest, AFailingDownloadPrintsWhyAndStopsTheScript) {
    const std::string good = Record(1, 0x600, {0x11, 0x22, 0x33, 0x44});
    std::string badSum = Record(1, 0x4000, {0x55, 0x66});
    badSum[badSum.size() - 3] ^= 1; // the checksum's last digit
    const struct {
        const char* what;
        std::string script;
        std::string text;
        int line;
    } cases[] = {
        {"not connected", "download " + demo + "\n", "no memory server: connect a target first\n", 1},
        {"missing file", "download " + folder + "/none.mot\n",
         "download: cannot open " + folder + "/none.mot (No such file or directory)\n", 1},
        {"bad checksum", "connect\ndownload " + File("sum.mot", good + badSum) + "\n",
         "download: " + folder + "/sum.mot line 2: a record is not valid S-record text or its checksum is wrong\n", 2},
        {"not a record", "download " + File("text.mot", good + "hello\r\n") + "\n",
         "download: " + folder + "/text.mot line 2: a record is not valid S-record text or its checksum is wrong\n", 1},
        // The reader's lines are the message's: CR alone ends one, and a line longer than the
        // reader takes is refused where it stands, for its length.
        {"CR alone", "download " + File("cr.mot", CrOnly(good + badSum)) + "\n",
         "download: " + folder + "/cr.mot line 2: a record is not valid S-record text or its checksum is wrong\n", 1},
        {"long line", "download " + File("long.mot", good.substr(0, good.size() - 2) + std::string(600, ' ') + "\r\n") + "\n",
         "download: " + folder + "/long.mot line 1: the line is longer than 551 characters, more than any record "
         "holds\n", 1},
        {"very long record", "download " + File("huge.mot", good + "S3" + std::string(200000, '0') + "\r\n") + "\n",
         "download: " + folder + "/huge.mot line 2: the line is longer than 551 characters, more than any record "
         "holds\n", 1},
        {"folder", "download " + folder + "\n", "download: " + folder + " is a folder, not a program file\n", 1},
        // Two double quotes name nothing: the program's folder; a lone one is a name of its own.
        {"empty quotes", "download \"\"\n", "/ is a folder, not a program file\n", 1},
        {"lone quote", "download \"\n", "/\" (No such file or directory)\n", 1},
        {"no data", "download " + File("empty.mot", Record(0, 0, {'E'}) + Record(9, 0, {})) + "\n",
         "download: " + folder + "/empty.mot holds no data records\nscript stopped at line 1\n", 1},
        // The refused run is the program's last: only the flush after the writes answers it.
        {"refused write", "connect\ndownload " + File("refused.mot", good + Record(1, 0x3000, {1, 2, 3})) + "\n",
         "(0x00003000-0x00003002 is outside the device's memory (none of its memory areas holds it))\n"
         "download: line 2: the record 0x00003000-0x00003002 is outside the device's memory", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (&c != cases) {
            TearDown();
            SetUp();
        }
        std::string said;
        EXPECT_EQ(1, Script(c.script, said)) << said;
        EXPECT_TRUE(Has(said, c.text)) << said;
        EXPECT_TRUE(Has(said, "script stopped at line " + std::to_string(c.line) + "\n")) << said;
        if (std::string(c.what) == "bad checksum") {
            EXPECT_NE((Bytes{0x11, 0x22, 0x33, 0x44}), OnChip(0x600, 4)) << "nothing is written";
        }
    }
    // The refusal is named in the output, as every refusal where the device has no memory is: no box.
    EXPECT_TRUE(Has(HostOutput(), "Memory area error. It is outside the effective address range.")) << HostOutput();
    for (const auto& box : ui.Boxes()) EXPECT_FALSE(Has(box.text, "Memory area error")) << box.text;
}

// A download the server refuses for an address outside the device names each record outside by its
// line, and why; so do the console's writes, with the same text. Nothing of the program goes out.
TEST_F(DownloadCommandTest, ARefusalNamesTheRecordOutsideTheDevice) {
    const std::string good = Record(1, 0x600, {0x11, 0x22, 0x33, 0x44});
    const struct {
        const char* what;
        std::string text;
        std::string said;
    } cases[] = {
        {"in a gap", good + Record(1, 0x3000, {1, 2, 3}),
         "download: line 2: the record 0x00003000-0x00003002 is outside the device's memory (none of its memory "
         "areas holds it)\n"},
        {"past the last address", Record(0, 0, {'P'}) + good + Record(2, 0x200000, {1, 2}, 3),
         "download: line 3: the record 0x00200000-0x00200001 is outside the device's memory (its addresses end at "
         "0x0000FFFF)\n"},
        // Across the end of the flash: the part past it is named.
        {"across the flash's end", good + Record(2, 0xFFFC, {1, 2, 3, 4, 5, 6, 7, 8}, 3),
         "download: line 2: the record 0x0000FFFC-0x00010003 runs outside the device's memory at "
         "0x00010000-0x00010003 (its addresses end at 0x0000FFFF)\n"},
        // After the first refusal the later records are named too, each with its own line.
        {"two strays", Record(1, 0x3000, {1}) + good + Record(1, 0x3100, {2}),
         "download: line 1: the record 0x00003000 is outside the device's memory (none of its memory areas holds "
         "it)\ndownload: line 3: the record 0x00003100 is outside"},
    };
    Line("connect", host::Outcome::Done);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string said = Line("download " + File("stray.mot", c.text), host::Outcome::Failed);
        // The server's own answer says why too, as an IDE's loader shows it.
        const size_t answer = said.find("download: WriteMemory: ");
        ASSERT_NE(std::string::npos, answer) << said;
        const std::string line = said.substr(answer, said.find('\n', answer) - answer);
        EXPECT_TRUE(Has(line, "is outside the device's memory") || Has(line, "runs outside the device's memory")) << said;
        EXPECT_TRUE(Has(said, c.said)) << said;
        EXPECT_NE((Bytes{0x11, 0x22, 0x33, 0x44}), OnChip(0x600, 4)) << "nothing is written";
    }
    // The console's own writes say an address outside the device in the same words.
    const struct {
        const char* line;
        const char* said;
    } writes[] = {
        {"write 0x3000 1", "(0x00003000 is outside the device's memory (none of its memory areas holds it))\n"},
        {"write 0x200000 1 2", "(0x00200000-0x00200001 is outside the device's memory (its addresses end at "
                               "0x0000FFFF))\n"},
        // Across the end of the RAM: the part outside is named.
        {"fill 0xBFE 4 0", "(0x00000BFE-0x00000C01 runs outside the device's memory at 0x00000C00-0x00000C01 "
                           "(none of its memory areas holds it))\n"},
        {"copy 0x600 0x6FF 0xB80", "(0x00000B80-0x00000C7F runs outside the device's memory at "
                                   "0x00000C00-0x00000C7F (none of its memory areas holds it))\n"},
    };
    for (const auto& w : writes) {
        const std::string said = Line(w.line, host::Outcome::Failed);
        EXPECT_TRUE(Has(said, w.said)) << w.line << "\n" << said;
    }
}

// A refused record is named as the console's write names the same bytes: a record that runs past the
// end of the address space in the write's words, before anything goes out, and a single byte refused
// with its run (in the B1X-102's firmware area) by its one address.
TEST_F(DownloadCommandTest, ARefusedRecordIsNamedAsAWriteOfItsBytesIs) {
    Line("connect", host::Outcome::Done);
    const std::string wraps = Record(1, 0x600, {0x11, 0x22, 0x33, 0x44}) + Record(3, 0xFFFFFFFF, {1, 2}, 4);
    std::string said = Line("download " + File("wraps.mot", wraps), host::Outcome::Failed);
    EXPECT_TRUE(Has(said, "download: line 2: the record's bytes from 0xFFFFFFFF run past the end of the address "
                          "space (0xFFFFFFFF)\n"))
        << said;
    EXPECT_FALSE(Has(said, "bytes in")) << said;
    EXPECT_NE((Bytes{0x11, 0x22, 0x33, 0x44}), OnChip(0x600, 4)) << "nothing is written";
    said = Line("write 0xFFFFFFFF 1 2", host::Outcome::Failed);
    EXPECT_TRUE(Has(said, "write: the bytes run past the end of the address space (0xFFFFFFFF)\n")) << said;

    Unplug();
    Plug("B1X-102", "download 102", 0);
    Line("connect", host::Outcome::Done);
    said = Line("download " + File("firm.mot", Record(1, 0xF800, {4})), host::Outcome::Failed);
    EXPECT_TRUE(Has(said, "download: line 1: the record 0x0000F800 is refused with its run: ")) << said;
    said = Line("write 0xF800 4", host::Outcome::Failed);
    EXPECT_TRUE(Has(said, "(0x0000F800 is memory the emulator keeps for itself")) << said;
}

// Records whose addresses overlap are said, and the later one in the file stands, in RAM and in flash.
// A record is held against the one before it that reaches furthest, not only its neighbour. The
// lines are the reader's, whatever ends them: CR CR LF, as some tools write, is one line end.
TEST_F(DownloadCommandTest, OverlappingRecordsAreSaidAndTheLaterStands) {
    const std::string text = Record(1, 0x600, {1, 2, 3, 4}) + Record(1, 0x5000, {5, 5}) + Record(1, 0x602, {9, 9}) +
                             Record(1, 0x4FFF, {7, 7}) + Record(1, 0x700, {6}) + Record(1, 0x800, Ramp(16, 0)) +
                             Record(1, 0x802, {1, 1}) + Record(1, 0x808, {2, 2});
    std::string crcrlf = text;
    for (size_t at = crcrlf.find("\r\n"); at != std::string::npos; at = crcrlf.find("\r\n", at + 3))
        crcrlf.insert(at, "\r");
    Line("connect", host::Outcome::Done);
    std::string said;
    for (const std::string& file : {text, crcrlf}) {
        said = Line("download " + File("overlap.mot", file), host::Outcome::Done);
        EXPECT_TRUE(Has(said, "download: the records of lines 1 and 3 overlap at 0x00000602-0x00000603: the bytes of "
                              "line 3, the later one, are written\n"))
            << said;
        EXPECT_TRUE(Has(said, "download: the records of lines 2 and 4 overlap at 0x00005000-0x00005000: the bytes of "
                              "line 4, the later one, are written\n"))
            << said;
        EXPECT_TRUE(Has(said, "lines 6 and 7 overlap at 0x00000802-0x00000803")) << said;
        EXPECT_TRUE(Has(said, "lines 6 and 8 overlap at 0x00000808-0x00000809")) << said;
        EXPECT_EQ(4u, Count(said, "overlap at")) << said;
    }
    EXPECT_EQ((Bytes{1, 2, 9, 9}), OnChip(0x600, 4));
    EXPECT_EQ((Bytes{7, 7, 5}), OnChip(0x4FFF, 3));
    // A program without overlaps is downloaded without a word of them.
    EXPECT_FALSE(Has(Line("download " + demo, host::Outcome::Done), "overlap")) << said;
}

// The flash write-back that ends the download fails in the chip: the download fails with it, and
// a script stops there.
TEST_F(DownloadCommandTest, AFlashWriteBackThatFailsFailsTheDownload) {
    Line("connect", host::Outcome::Done);
    board->Chip().FailProgram(true);
    std::string said;
    EXPECT_EQ(1, Script("download " + demo + "\necho never\n", said)) << said;
    EXPECT_TRUE(Has(said, "download: NotifyDownload: 0x80004005")) << said;
    EXPECT_TRUE(Has(said, "script stopped at line 1\n")) << said;
    EXPECT_FALSE(Has(said, "never")) << said;
}

// The session's end waits for the threads the platform started for the component (a worker
// still running when the script ends) before its library can be unloaded.
TEST_F(DownloadCommandTest, TheSessionEndsAfterTheComponentsThreads) {
    Line("connect", host::Outcome::Done);
    HANDLE worker = CreateThread(
        nullptr, 0,
        [](LPVOID) -> DWORD {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            return 0;
        },
        nullptr, 0, nullptr);
    ASSERT_NE(nullptr, worker);
    session->console.EndSession();
    EXPECT_EQ(0u, platform::RunningThreadCount());
    CloseHandle(worker);
}

} // namespace
