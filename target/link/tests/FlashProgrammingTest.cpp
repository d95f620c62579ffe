// The link's flash-write program commands and flash erasing against the built driver and the
// simulated flash-write program: the addresses each protocol type erases, the finish and page-read
// packets, the record retries and the messages of a failed exchange.
#include <cstring>
#include <string>
#include <vector>

#include "target/link/FirmwareDownload.h"
#include "target/link/FlashProgramming.h"
#include "target/link/tests/MonitorTestSupport.h"

namespace {

using linktest::Hex;
using linktest::MonitorTest;

// Tests follow one pattern: take ServedCount() or Traffic() before a driver call, then compare the
// packets logged since. The expected hex texts show the framing: 00, a count of the bytes after
// it, the command byte, its data, and in many packets a closing 81. "000445" "00E0" "81" is thus
// count 4, command 0x45, address 0xE000 low byte first, and 81.
class FlashProgrammingTest : public MonitorTest {
protected:
    // Both pointers are dereferenced unchecked, so a session that has a link must exist before a
    // test calls this.
    CEmulatorLink& Link() { return *Session()->Link(); }
    // Takes one snapshot and turns the packets from index `from` onwards into hex text. `from` is
    // a count taken before the call under test; if nothing was served since, the result is empty,
    // which is how a refused command is recognised.
    std::vector<std::string> ServedSince(size_t from) {
        const auto served = writer->Snapshot().served;
        std::vector<std::string> texts;
        for (size_t i = from; i < served.size(); ++i)
            texts.push_back(Hex(served[i]));
        return texts;
    }
    size_t ServedCount() { return writer->Snapshot().served.size(); }
    // Writes the block table as pairs of first and last address, and the erase list beside it.
    // Only the counts mark where the tables end: entries beyond them keep their old values, and
    // nothing checks the lists against the table sizes. An empty eraseList sets eraseBlock to 0,
    // the "no list" state that several tests depend on.
    void SetBlocks(std::vector<std::pair<DWORD, DWORD>> blocks, std::vector<DWORD> eraseList) {
        DeviceDescription& d = TheDevice();
        d.flashBlock = DWORD(blocks.size());
        for (size_t i = 0; i < blocks.size(); ++i) {
            d.topTable[i] = blocks[i].first;
            d.endTable[i] = blocks[i].second;
        }
        d.eraseBlock = DWORD(eraseList.size());
        for (size_t i = 0; i < eraseList.size(); ++i)
            d.eraseTable[i] = eraseList[i];
    }
};

// Runs one erase method per case and compares its result with the packets served. With an erase
// list, the listed addresses go out in list order; without one, type 1 sends the block tops and
// type 2 an address taken from the block ends. Type 0 addresses take two bytes, those of types 1
// and 2 take four.
TEST_F(FlashProgrammingTest, EachProtocolTypeErasesItsOwnAddresses) {
    const std::vector<std::pair<DWORD, DWORD>> small = {{0xC000, 0xDFFF}, {0xE000, 0xFFFF}};
    // Held in descending order, so the expected packets also show that the driver follows the
    // table order and does not sort. Without a list, the end 0xFFFFF is sent as 0x000FFFFE, one
    // below the odd end address, which reads FEFF0F00 low byte first.
    const std::vector<std::pair<DWORD, DWORD>> large = {{0xF0000, 0xFFFFF}, {0xE0000, 0xEFFFF}};
    struct Case {
        const char* name;
        DWORD type;
        std::vector<std::pair<DWORD, DWORD>> blocks;
        std::vector<DWORD> list;
        // With this flag set to 1, the type 1 case expects two more erases, at 0x2400 and 0x2800,
        // ahead of the blocks from the table.
        DWORD datf;
        // A pointer to member, so that one loop can call different erase methods on the same link.
        LinkStatusWord (CEmulatorLink::*slot)();
        // An empty list stands for a refusal: the loop then expects kNotForProtocol in place of 0,
        // and no traffic at all.
        std::vector<std::string> sent;
    } cases[] = {
        {"type 0, list",
         0,
         small,
         {0xE000, 0xC000},
         0,
         &CEmulatorLink::EraseFlash,
         {"000445"
          "00E0"
          "81",
          "000445"
          "00C0"
          "81"}},
        {"type 1, no list",
         1,
         small,
         {},
         0,
         &CEmulatorLink::EraseFlash,
         {"000645"
          "00C00000"
          "81",
          "000645"
          "00E00000"
          "81"}},
        {"type 1, no list, data flash",
         1,
         small,
         {},
         1,
         &CEmulatorLink::EraseFlash,
         {"000645"
          "00240000"
          "81",
          "000645"
          "00280000"
          "81",
          "000645"
          "00C00000"
          "81",
          "000645"
          "00E00000"
          "81"}},
        {"type 2 erases by block ends",
         2,
         large,
         {},
         0,
         &CEmulatorLink::EraseBlocksType2,
         {"000645"
          "FEFF0F00"
          "81",
          "000645"
          "FEFF0E00"
          "81"}},
        {"type 2, list",
         2,
         large,
         {0xE0000},
         0,
         &CEmulatorLink::EraseBlocksType2,
         {"000645"
          "00000E00"
          "81"}},
        {"type 2 has no flash-write erase", 2, large, {}, 0, &CEmulatorLink::EraseFlash, {}},
        {"type 0 has no block-end erase", 0, small, {}, 0, &CEmulatorLink::EraseBlocksType2, {}},
        {"type 1 has no boot erase", 1, small, {}, 0, &CEmulatorLink::BootEraseFlash, {}},
    };
    for (const Case& c : cases) {
        TheDevice().protocolType = c.type;
        // Protocol type, data flash flag and tables are set again for each case, because the
        // device description is shared and would otherwise carry over the values of the case
        // before.
        TheDevice().datf.flag = c.datf;
        SetBlocks(c.blocks, c.list);
        const size_t from = ServedCount();
        const size_t traffic = Traffic();
        EXPECT_EQ(c.sent.empty() ? kNotForProtocol : 0, (Link().*c.slot)()) << c.name;
        EXPECT_EQ(c.sent, ServedSince(from)) << c.name;
        if (c.sent.empty()) {
            // An empty served list alone would not rule out bytes that formed no served command,
            // so the traffic counter is compared as well.
            EXPECT_EQ(traffic, Traffic()) << c.name;
        }
    }
    // Checked once after the loop, so it covers the refused calls too: kNotForProtocol is returned
    // here without a message box.
    EXPECT_TRUE(ui.Boxes().empty());
}

// The index counts from 0 into the block table, so index 1 is the second block. EraseBlockByIndex
// sends that block's top, 0xE000, for type 0; the Type2 variant sends the address below its end,
// 0xEFFFE, and also accepts type 3. Each refuses the other's protocol type, and the single served
// packet shows that the refused call sent nothing.
TEST_F(FlashProgrammingTest, BlocksAreErasedByIndex) {
    SetBlocks({{0xC000, 0xDFFF}, {0xE000, 0xFFFF}}, {});
    TheDevice().protocolType = 0;
    size_t from = ServedCount();
    EXPECT_EQ(0, Link().EraseBlockByIndex(1));
    EXPECT_EQ(kNotForProtocol, Link().EraseBlockByIndexType2(1));
    EXPECT_EQ((std::vector<std::string>{"000445"
                                        "00E0"
                                        "81"}),
              ServedSince(from));

    SetBlocks({{0xF0000, 0xFFFFF}, {0xE0000, 0xEFFFF}}, {});
    TheDevice().protocolType = 3;
    from = ServedCount();
    EXPECT_EQ(0, Link().EraseBlockByIndexType2(1));
    EXPECT_EQ(kNotForProtocol, Link().EraseBlockByIndex(1));
    EXPECT_EQ((std::vector<std::string>{"000645"
                                        "FEFF0E00"
                                        "81"}),
              ServedSince(from));
}

TEST_F(FlashProgrammingTest, AKeepFlashEraseTouchesOnlyTheResetAndFirmwareBlocks) {
    DeviceDescription& d = TheDevice();
    d.protocolType = 1;
    SetBlocks({{0x8000, 0xBFFF}, {0xC000, 0xDFFF}, {0xE000, 0xFFFF}}, {0x8000, 0xC000, 0xE000});
    // This places the reset vector in the block that starts at 0xE000, which is why that block
    // heads both expected lists.
    d.setAddr[6] = 0xE000;
    struct Case {
        DWORD top, end;
        // In the first case the area 0xC000 to 0xE7FF ends in the block at 0xE000. That block was
        // already erased for the reset vector, so only 0xC000 follows it and 0xE000 is not sent
        // twice.
        std::vector<std::string> sent;
    } cases[] = {
        // The reset vector's block first, then the blocks the firmware area starts and ends in, each once.
        {0xC000,
         0xE7FF,
         {"000645"
          "00E00000"
          "81",
          "000645"
          "00C00000"
          "81"}},
        {0x8000,
         0x87FF,
         {"000645"
          "00E00000"
          "81",
          "000645"
          "00800000"
          "81",
          "000645"
          "00C00000"
          "81"}},
    };
    for (const Case& c : cases) {
        d.ase1.start = c.top;
        d.ase1.end = c.end;
        const size_t from = ServedCount();
        EXPECT_EQ(0, Link().KeepFlashErase()) << c.top;
        EXPECT_EQ(c.sent, ServedSince(from)) << c.top;
    }
    // Without an erase list nothing is erased.
    SetBlocks({{0x8000, 0xBFFF}}, {});
    // The call still returns 0 here, so a caller cannot tell from the result that nothing was
    // erased.
    const size_t traffic = Traffic();
    EXPECT_EQ(0, Link().KeepFlashErase());
    EXPECT_EQ(traffic, Traffic());
}

// WriterFinish sends two packets: 0x11 to end programming, then 0x46 with a four-byte jump
// address. The cases show the address is zero for type 0 with swti 0, and firmJumpAddr for type 1
// with swti 1 and for type 2 even with swti 0.
TEST_F(FlashProgrammingTest, FinishJumpsWhereTheDeviceNeedsIt) {
    DeviceDescription& d = TheDevice();
    // The bytes are stored low byte first and sent in the same order, so 34 12 0F 00 is the
    // address 0x000F1234 checked after the loop.
    const BYTE jump[4] = {0x34, 0x12, 0x0F, 0x00};
    std::memcpy(d.firmJumpAddr, jump, 4);
    struct Case {
        DWORD type;
        int swti;
        const char* finish;
    } cases[] = {{0, 0,
                  "000646"
                  "00000000"
                  "81"},
                 {1, 1,
                  "000646"
                  "34120F00"
                  "81"},
                 {2, 0,
                  "000646"
                  "34120F00"
                  "81"}};
    for (const Case& c : cases) {
        d.protocolType = c.type;
        d.swti = c.swti;
        const size_t from = ServedCount();
        EXPECT_EQ(0, Link().WriterFinish()) << c.type;
        EXPECT_EQ((std::vector<std::string>{"00021181", c.finish}), ServedSince(from)) << c.type;
    }
    d.swti = 0;
    // The simulated program keeps the address of the last finish, here that of the type 2 case.
    EXPECT_EQ(0x000F1234u, writer->Snapshot().jump);

    // An end that gets no answer sends no finish.
    platform::ScopedFakeClock clock;
    writer->DropReplies(1);
    const size_t from = ServedCount();
    // The timeout of the 0x11 exchange becomes the result of the whole call, so a caller learns
    // that the jump did not take place.
    EXPECT_EQ(kLinkTimeout, Link().WriterFinish());
    EXPECT_EQ((std::vector<std::string>{"00021181"}), ServedSince(from));
}

// The page address takes three bytes after command 0x52. Type 0 sends the low byte first, so
// 0xC180 becomes 80 C1 00; type 1 leaves the low byte out and sends the page number, so 0xC100
// becomes C1 00 00. Type 2 is refused before anything is sent.
TEST_F(FlashProgrammingTest, PagesAreReadByTheAddressFormOfTheProtocolType) {
    writer->WriteFlash(0xC100, linktest::Pattern(256, 0x30));
    BYTE reply[512] = {};
    TheDevice().protocolType = 0;
    // The simulated program has to be told which address form to expect, and this must match the
    // protocol type set just before.
    writer->SetLowPageForm(true);
    size_t from = ServedCount();
    EXPECT_EQ(0, Link().WriterReadPage(0xC180, reply, 128));
    EXPECT_EQ((std::vector<std::string>{"000452"
                                        "80C100"}),
              ServedSince(from));
    // Page data starts at offset 2 of the reply. The pattern was written from 0xC100 and the read
    // starts at 0xC180, so the first data byte is pattern index 0x80.
    EXPECT_EQ(linktest::Pattern(256, 0x30)[0x80], reply[2]);

    TheDevice().protocolType = 1;
    writer->SetLowPageForm(false);
    from = ServedCount();
    EXPECT_EQ(0, Link().WriterReadPage(0xC100, reply, 256));
    EXPECT_EQ((std::vector<std::string>{"000452"
                                        "C10000"}),
              ServedSince(from));
    EXPECT_EQ(linktest::Pattern(256, 0x30), sim::Bytes(reply + 2, reply + 258));

    TheDevice().protocolType = 2;
    const size_t traffic = Traffic();
    EXPECT_EQ(kNotForProtocol, Link().WriterReadPage(0xC100, reply, 256));
    EXPECT_EQ(traffic, Traffic());
}

TEST_F(FlashProgrammingTest, ARecordIsSentAgainOnSumErrorsAtMostThreeTimes) {
    TheDevice().protocolType = 1;
    // Records are accepted as part of a programming run, so the start command goes first; ASSERT
    // stops the test here if it fails.
    ASSERT_EQ(0, Link().WriterStartProgram());
    const sim::Bytes record = linktest::Pattern(128, 0x61);
    // Two errors use up two of the three sends and the third succeeds. The record log holds 0xC000
    // once, so the rejected sends are not logged as records.
    writer->SumErrors(2);
    EXPECT_EQ(0, Link().SendRecord(0xC000, record.data()));
    EXPECT_EQ(record, writer->ReadFlash(0xC000, 128));
    EXPECT_EQ(std::vector<uint32_t>{0xC000}, writer->Snapshot().records);

    writer->SumErrors(3);
    // Taken after the first record, so the three packets counted below are the three sends of
    // 0xC080 alone. The third sum error ends the retries and is returned.
    const size_t from = ServedCount();
    EXPECT_EQ(kSumCheckError, Link().SendRecord(0xC080, record.data()));
    EXPECT_EQ(3u, ServedSince(from).size());
}

TEST_F(FlashProgrammingTest, AFailedCommandShowsItsTextAndIsAnswered) {
    TheDevice().protocolType = 1;
    SetBlocks({{0xC000, 0xDFFF}}, {0xC000});
    writer->EraseErrors(1);
    // The answer is queued before the call because the box opens while EraseFlash is still
    // running.
    ui.AnswerBox(IDOK);
    EXPECT_EQ(kEraseError, Link().EraseFlash());
    ASSERT_EQ(1u, ui.Boxes().size());
    EXPECT_EQ("Flash memory erase error !\nChange device", ui.Boxes().back().text);
}

TEST_F(FlashProgrammingTest, DownloadBlocksAreAnsweredByTheirSum) {
    writer->TakeDownloadBlocks(true);
    const BYTE four[4] = {0x01, 0x02, 0x03, 0x04};
    // SetDownloadData only stores the block; SendDownloadData then sends it, checks the returned
    // sum and answers.
    ASSERT_EQ(0, Link().SetDownloadData(0, 4, four));
    EXPECT_EQ(0, Link().SendDownloadData());
    auto state = writer->Snapshot();
    // 01+02+03+04+A5+81 = 0x0130 came back, and the positive answer went out.
    ASSERT_EQ(1u, state.downloads.size());
    EXPECT_EQ((sim::Bytes{1, 2, 3, 4}), state.downloads[0]);
    // These indexes count from the start of the log, so no command may be served earlier in this
    // test. The four data bytes are followed by A5 and 81, giving count 6, while the three-byte
    // block below goes without A5 and has count 4; both counts are even.
    EXPECT_EQ("000601020304A581", Hex(state.served[0]));
    EXPECT_EQ("00020681", Hex(state.served[1]));
    EXPECT_EQ(1, state.positive);

    // A wrong sum is answered negatively, and the program's negative echo is a sum error.
    const BYTE three[3] = {0x01, 0x02, 0x03};
    ASSERT_EQ(0, Link().SetDownloadData(0, 3, three));
    writer->WrongDownloadSums(1);
    // The block itself is the same as for a good sum; only the comparison in the driver fails,
    // which raises the negative count and gives kSumCheckError.
    EXPECT_EQ(kSumCheckError, Link().SendDownloadData());
    state = writer->Snapshot();
    EXPECT_EQ("0004010203"
              "81",
              Hex(state.served[2]));
    EXPECT_EQ(1, state.negative);

    // Sent raw, a block is answered by the byte at offset 6 of the reply (here the echo's).
    writer->TakeDownloadBlocks(false);
    // The echo starts with two header bytes, so offset 6 holds the data byte at index 4, which is
    // 0x55. It is given a value that stands out from its neighbours.
    const BYTE six[6] = {0x01, 0x02, 0x03, 0x04, 0x55, 0x06};
    ASSERT_EQ(0, Link().SetDownloadData(0, 6, six));
    EXPECT_EQ(0x55, Link().SendRawPacket());
    EXPECT_EQ(2, Link().GetWriteMethod());
}

// Programming from a host-side image into the simulated flash.
class ImageProgrammingTest : public FlashProgrammingTest {
protected:
    bool WithBootLoader() const override { return true; }
    void SetUp() override {
        FlashProgrammingTest::SetUp();
        // 0xFF is the value of erased flash, so whatever a test does not fill counts as blank and
        // its records can be skipped.
        image.assign(kFirmwareImageSize, 0xFF);
        // The settings object is shared and some tests change prgSend and flashTop, so it is put
        // back to its defaults before each test.
        TheFlashWriteProgramSettings() = FlashWriteProgramSettings{};
        DeviceDescription& d = TheDevice();
        d.protocolType = 1;
        // Neither of the two blocks below has this number, so block programming adds no firmware
        // area unless a test picks a real block, as the blank record test does with 1.
        d.firmBlockNo = 15;
        SetBlocks({{0xC000, 0xDFFF}, {0xE000, 0xFFFF}}, {0xC000, 0xE000});
    }
    // `address` is the image index itself, with no base subtracted. The copy is unchecked, so
    // address plus size must stay within kFirmwareImageSize.
    void Fill(DWORD address, const sim::Bytes& bytes) {
        std::copy(bytes.begin(), bytes.end(), image.begin() + address);
    }
    // Returns the log since the test began, not just that of the last call. Tests that make
    // several downloads remember the earlier size and compare only the tail.
    std::vector<uint32_t> Records() { return writer->Snapshot().records; }
    // The test firmware, whose area is the first two records at 0xC000.
    DeviceDescription& UseTestFirmware() {
        targettest::UseComponentFolder(platform::testing::TestDataDir() + "/firmware");
        DeviceDescription& d = TheDevice();
        std::strcpy(d.firmName, "fw_type0.sys");
        d.firmDefaultTopAddr = 0xC000;
        d.ase1 = {1, 0xC000, 0xC0FF};
        return d;
    }
    // `from` is the number of boxes already shown, so the result holds just the texts of the call
    // under test.
    std::vector<std::string> Texts(size_t from = 0) {
        std::vector<std::string> texts;
        for (size_t i = from; i < ui.Boxes().size(); ++i)
            texts.push_back(ui.Boxes()[i].text);
        return texts;
    }

    std::vector<BYTE> image;
};

// Between the two filled records lies 0xC080, still 0xFF in the image, so the expected list goes
// straight from 0xC000 to 0xC100. The record lists are cumulative, which is why the second one
// repeats these addresses.
TEST_F(ImageProgrammingTest, ABlockIsProgrammedWithoutItsBlankRecords) {
    Fill(0xC000, linktest::Pattern(128, 1));
    Fill(0xC100, linktest::Pattern(128, 2));
    ASSERT_EQ(0, Link().WriterStartProgram());
    EXPECT_EQ(0, ProgramFlashBlockFrom(Link(), image.data(), 0, 0xC000));
    EXPECT_EQ((std::vector<uint32_t>{0xC000, 0xC100}), Records());
    EXPECT_EQ(linktest::Pattern(128, 2), writer->ReadFlash(0xC100, 128));

    // The block that holds the firmware also gets the firmware area, blank records included.
    TheDevice().firmBlockNo = 1;
    // The area 0xF000 to 0xF0FF makes two 128-byte records. They come after 0xF800, the block's
    // own record, although the image holds only 0xFF there.
    TheDevice().ase1 = {1, 0xF000, 0xF0FF};
    Fill(0xF800, linktest::Pattern(128, 3));
    EXPECT_EQ(0, ProgramFlashBlockFrom(Link(), image.data(), 1, 0xF800));
    EXPECT_EQ((std::vector<uint32_t>{0xC000, 0xC100, 0xF800, 0xF000, 0xF080}), Records());

    // Every block, then the end of programming.
    writer->WriteFlash(0xC000, sim::Bytes(0x200, 0xFF));
    EXPECT_EQ(0, ProgramAllBlocksFrom(Link(), image.data()));
    // The count runs over the whole test, so the three programming calls together give a single
    // end command.
    EXPECT_EQ(1, writer->Snapshot().ends);
    EXPECT_TRUE(ui.Boxes().empty());
}

// A write error is recovered only in program flash mode, and only once: the flash is erased,
// programming starts again, and a second error is reported. Sum errors take no part in that; they
// go through the resends of SendRecord, so three are needed before one is reported.
TEST_F(ImageProgrammingTest, WriteAndSumErrorsOfARecord) {
    Fill(0xC000, linktest::Pattern(128, 1));
    struct Case {
        const char* name;
        int mode;
        int writeErrors, sumErrors;
        LinkStatusWord answer;
        std::vector<std::string> texts;
        // True where exactly one erase is expected. The second case has it too, because its first
        // write error was followed by an erase before the second error gave up.
        bool reerased;
    } cases[] = {
        {"program flash: erased once and started again", kModeProgramFlash, 1, 0, 0, {}, true},
        {"program flash: a second write error",
         kModeProgramFlash,
         2,
         0,
         kWriteError,
         {"Flash memory write error"},
         true},
        {"other modes: no second try",
         kModeEraseFlashAndConnect,
         1,
         0,
         kWriteError,
         {"Flash memory write error"},
         false},
        {"three sum errors", kModeEraseFlashAndConnect, 0, 3, kSumCheckError, {"Sum check error"}, false},
    };
    for (const Case& c : cases) {
        SetEmulatorMode(c.mode);
        // The cases reuse the same record, so the bytes left by the previous case are cleared
        // first, and programming is started again below.
        writer->WriteFlash(0xC000, sim::Bytes(128, 0xFF));
        ASSERT_EQ(0, Link().WriterStartProgram());
        writer->WriteErrors(c.writeErrors);
        writer->SumErrors(c.sumErrors);
        // The erase and box counts are taken before the call because both logs keep growing from
        // case to case.
        const size_t erased = writer->Snapshot().erased.size();
        const size_t shown = ui.Boxes().size();
        // One answer is queued for each box the case expects.
        for (size_t i = 0; i < c.texts.size(); ++i)
            ui.AnswerBox(IDOK);
        EXPECT_EQ(c.answer, ProgramFlashBlockFrom(Link(), image.data(), 0, 0xC000)) << c.name;
        EXPECT_EQ(c.texts, Texts(shown)) << c.name;
        EXPECT_EQ(c.reerased, writer->Snapshot().erased.size() == erased + 1) << c.name;
    }
}

// Both protocol types send the same three records and then 0x11; they differ in what surrounds
// them. Type 0 begins with command 0x42 alone. Type 1 reads a page, erases both blocks, starts
// with 0x57 and ends with one more packet, the jump.
TEST_F(ImageProgrammingTest, TheFirmwareIsDownloadedThroughTheFlashWriteProgram) {
    DeviceDescription& d = UseTestFirmware();
    // Type 1 reads the page at this address. In its page form 0x0400 becomes 04 00 00, the data of
    // the first expected packet.
    d.firm.start = 0x0400;
    for (DWORD type : {0u, 1u}) {
        d.protocolType = type;
        writer->WriteFlash(0xC000, sim::Bytes(0x4000, 0xFF));
        const size_t from = ServedCount();
        const auto before = Records().size();
        ASSERT_EQ(0, DownloadFirmwareFrom(Link(), image.data(), 0)) << type;
        const std::vector<std::string> sent = ServedSince(from);
        // Protocol type 1 reads the work-RAM page and erases before it starts, and jumps after.
        const std::vector<std::string> expected = type == 0 ? std::vector<std::string>{"00024281"}
                                                            : std::vector<std::string>{"000452040000",
                                                                                       "000645"
                                                                                       "00C00000"
                                                                                       "81",
                                                                                       "000645"
                                                                                       "00E00000"
                                                                                       "81",
                                                                                       "00025781"};
        // Room for three records and the 0x11 after the opening packets. It is an ASSERT because
        // the iterator range and the index below would run past the end of a shorter list.
        ASSERT_GE(sent.size(), expected.size() + 4) << type;
        EXPECT_EQ(expected, std::vector<std::string>(sent.begin(), sent.begin() + long(expected.size())))
            << type;
        EXPECT_EQ("00021181", sent[expected.size() + 3]) << type;
        EXPECT_EQ(type == 1 ? expected.size() + 5 : expected.size() + 4, sent.size()) << type;
        const std::vector<uint32_t> records = Records();
        // 0xC000 and 0xC080 are the firmware area. 0xFF80 is the last 128 bytes up to 0xFFFF,
        // which hold the vectors.
        EXPECT_EQ((std::vector<uint32_t>{0xC000, 0xC080, 0xFF80}),
                  std::vector<uint32_t>(records.begin() + long(before), records.end()))
            << type;
        EXPECT_EQ((sim::Bytes{0x10, 0x11, 0x12}), writer->ReadFlash(0xC000, 3));
        // The vector record in place, with VECT1's bytes 1-2 at 0xFFE5.
        EXPECT_EQ((sim::Bytes{0xE4, d.vect[0][1], d.vect[0][2], 0xE7}), writer->ReadFlash(0xFFE4, 4));
    }
    EXPECT_TRUE(ui.Boxes().empty());
}

// The first download meets one write error and still succeeds; the erase log then shows a single
// pass over both listed blocks. In the second download the error returns after the restart, so the
// call gives up.
TEST_F(ImageProgrammingTest, AFirmwareWriteErrorErasesAgainOnceThenGivesUp) {
    DeviceDescription& d = UseTestFirmware();
    d.protocolType = 0;
    writer->WriteErrors(1);
    ASSERT_EQ(0, DownloadFirmwareFrom(Link(), image.data(), 0));
    EXPECT_EQ((std::vector<uint32_t>{0xC000, 0xE000}), writer->Snapshot().erased);

    writer->WriteFlash(0xC000, sim::Bytes(0x4000, 0xFF));
    writer->WriteErrors(2);
    // Two answers are needed because a failed download shows two boxes: one for the write error
    // and one for the firmware download as a whole.
    ui.AnswerBox(IDOK);
    ui.AnswerBox(IDOK);
    const size_t shown = ui.Boxes().size();
    EXPECT_EQ(kWriteError, DownloadFirmwareFrom(Link(), image.data(), 0));
    EXPECT_EQ((std::vector<std::string>{"Flash memory write error", "Error sending firmware"}), Texts(shown));

    // Other protocol types have their own slots.
    d.protocolType = 2;
    const size_t traffic = Traffic();
    EXPECT_EQ(kNotForProtocol, DownloadFirmwareFrom(Link(), image.data(), 0));
    EXPECT_EQ(kNotForProtocol, DownloadFirmwareByPagesFrom(Link(), image.data(), 0, 3));
    EXPECT_EQ(traffic, Traffic());
}

// Keep Flash erased only the firmware's blocks and the reset vector's: programming writes those
// back, each once, without their blank records, and no other block.
TEST_F(ImageProgrammingTest, AKeepFlashDownloadWritesTheFirmwareBlocksAndTheResetVectorsBlockOnce) {
    DeviceDescription& d = UseTestFirmware();
    d.protocolType = 0;
    // Lies inside the block 0xE000 to 0xFFFF of the first case and outside the only block of the
    // second, which is why 0xFF80 is expected in the first case alone.
    d.setAddr[6] = 0xFFFE;
    struct Case {
        const char* name;
        std::vector<std::pair<DWORD, DWORD>> blocks;
        // 0xC080 is absent here although it belongs to the firmware area: a plain download sends
        // it, but with the last argument 1 blank records are left out.
        std::vector<uint32_t> records;
    } cases[] = {
        {"the reset vector in a block of its own", {{0xC000, 0xDFFF}, {0xE000, 0xFFFF}}, {0xC000, 0xFF80}},
        {"the reset vector in no block", {{0xC000, 0xDFFF}}, {0xC000}},
    };
    for (const Case& c : cases) {
        SetBlocks(c.blocks, {});
        // The erase list is empty in these cases, so the test itself sets both blocks to the
        // erased state.
        writer->WriteFlash(0xC000, sim::Bytes(0x4000, 0xFF));
        const size_t before = Records().size();
        ASSERT_EQ(0, DownloadFirmwareFrom(Link(), image.data(), 1)) << c.name;
        const std::vector<uint32_t> records = Records();
        EXPECT_EQ(c.records, std::vector<uint32_t>(records.begin() + long(before), records.end())) << c.name;
    }
    EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(ImageProgrammingTest, TheBootLoaderProgramsEveryPageOfEveryBlock) {
    DeviceDescription& d = TheDevice();
    d.protocolType = 2;
    // The blocks are 0x200 and 0x100 bytes long, three pages of 256 bytes. Data goes into the
    // second page of the first block and the only page of the second, so the test fails if either
    // the page step or the block step is wrong.
    SetBlocks({{0x4000, 0x41FF}, {0x6000, 0x60FF}}, {});
    Fill(0x4100, linktest::Pattern(256, 5));
    Fill(0x6000, linktest::Pattern(256, 6));
    ASSERT_EQ(0, BootProgramAllPagesFrom(Link(), image.data()));
    sim::Bytes page(256);
    {
        // The lock is held only for this read; the inner braces release it before the next check.
        auto hold = device->Lock();
        device->Firmware().TargetMemory().Read(0x4100, page.data(), page.size());
    }
    EXPECT_EQ(linktest::Pattern(256, 5), page);
    {
        auto hold = device->Lock();
        device->Firmware().TargetMemory().Read(0x6000, page.data(), page.size());
    }
    EXPECT_EQ(linktest::Pattern(256, 6), page);
    // The relay is dereferenced below, so the test stops here if there is none.
    ASSERT_TRUE(relay);
    EXPECT_EQ(0u, relay->Snapshot().unknown);
    EXPECT_EQ(0u, relay->Snapshot().rejected);

    d.protocolType = 1;
    const size_t traffic = Traffic();
    // The boot loader path is refused for type 1, and the unchanged traffic shows that this is
    // decided before any page is sent.
    EXPECT_EQ(kNotForProtocol, BootProgramAllPagesFrom(Link(), image.data()));
    EXPECT_EQ(traffic, Traffic());
}

// The file's records are moved down by flashTop, stored in the image and programmed from there, so
// the test checks both the image and the flash at 0xC200.
TEST_F(ImageProgrammingTest, TheFlashWriteProgramIsDownloadedFromItsFile) {
    targettest::UseComponentFolder(platform::testing::TestDataDir() + "/firmware");
    DeviceDescription& d = TheDevice();
    std::strcpy(d.flibName, "wtr_test.mot");
    d.protocolType = 1;
    // 0xC200 to 0xC27F is exactly 128 bytes, so the program takes one record and the vectors a
    // second.
    d.ase1 = {1, 0xC200, 0xC27F};
    TheFlashWriteProgramSettings().prgSend = 0;
    // The difference is 0x1F00, and 0xE100 - 0x1F00 = 0xC200.
    TheFlashWriteProgramSettings().flashTop = 0xE100 - 0xC200; // the file's record at 0xE100 lands at 0xC200
    const size_t from = ServedCount();
    ASSERT_EQ(0, DownloadFlashWriteProgramFrom(Link(), image.data()));
    EXPECT_EQ(0x40, image[0xC200]);
    EXPECT_EQ((sim::Bytes{0x40, 0x41, 0x42}), writer->ReadFlash(0xC200, 3));
    const std::vector<std::string> sent = ServedSince(from);
    ASSERT_EQ(6u, sent.size()); // two erases, 'W', the record, the vector record, 0x11; no 'F'
    EXPECT_EQ("00025781", sent[2]);
    // Index 5 is the last packet, so with prgSend 0 the exchange ends at 0x11 and no 0x46 follows.
    EXPECT_EQ("00021181", sent[5]);

    // Protocol types 2 to 4 have no flash-write program start.
    d.protocolType = 3;
    TheFlashWriteProgramSettings().prgSend = 1;
    ui.AnswerBox(IDOK);
    const size_t shown = ui.Boxes().size();
    EXPECT_EQ(kNotForProtocol, DownloadFlashWriteProgramFrom(Link(), image.data()));
    // Unlike the erase methods, which refuse without a message, this refusal shows a box, so an
    // answer was queued for it.
    EXPECT_EQ(std::vector<std::string>{"Error sending firmware"}, Texts(shown));
}

TEST_F(ImageProgrammingTest, TheLinkDownloadsTheInstalledFirmwareIntoTheModuleImage) {
    DeviceDescription& d = TheDevice();
    std::strcpy(d.firmName, "frm_b1x0.sys"); // from the installation
    d.protocolType = 0;
    d.firmDefaultTopAddr = 0xC000;
    d.ase1 = {1, 0xC000, 0xC0FF};
    // The module image is shared, so it is cleared before the download to keep earlier contents
    // out of the checks, and again at the end so that none of this firmware is left for other
    // tests.
    CEmulatorPacket::ResetFlashImage();
    ASSERT_EQ(0, Link().DownloadFirmware(0));
    // The same byte is checked in the image and then in the flash: DownloadFirmware takes no image
    // argument and works through the module's own.
    EXPECT_EQ(0x07, TheFlashImage().bytes[0xC000]);
    EXPECT_EQ((sim::Bytes{0x07, 0x14, 0x21}), writer->ReadFlash(0xC000, 3));
    EXPECT_EQ((std::vector<uint32_t>{0xC000, 0xC080, 0xFF80}), Records());
    EXPECT_EQ(1, writer->Snapshot().ends);
    // The installed firmware's own vectors only, with its first vector moved to the firmware top;
    // the vector before it is the user's and stays erased.
    EXPECT_EQ((sim::Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x10, d.vect[0][1], d.vect[0][2], 0x00}),
              writer->ReadFlash(0xFFE0, 8));

    // Each protocol type has its own slot; the others send nothing.
    const size_t traffic = Traffic();
    EXPECT_EQ(kNotForProtocol, Link().DownloadFirmwareType2(0));
    EXPECT_EQ(kNotForProtocol, Link().DownloadFirmwareType3(0));
    EXPECT_EQ(kNotForProtocol, Link().DownloadFirmwareType4(0));
    EXPECT_EQ(traffic, Traffic());
    CEmulatorPacket::ResetFlashImage();
}

} // namespace
