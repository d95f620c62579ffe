// The emulator's own firmware against the installation's adapter program: the identity and version
// checks with their questions, and the rewrite of the simulated emulator's flash through the built
// driver (monitor programs, erase, blocks, end mark), with its failures.
#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "target/link/FirmwareProgressDlg.h"
#include "target/link/Vostra_AdaptorRewrite.h"
#include "target/link/tests/LinkTestSupport.h"

namespace {

using Block16 = std::array<uint8_t, 16>;

// Copies at most 16 bytes and leaves the rest zero, with no terminator promised: "ZOR4 ADP V02.10"
// has 15 characters and ends in one zero byte, "ZOR4 BOOT V01.00" has 16 and fills the block.
Block16 Text16(const char* text) {
    Block16 b{};
    std::memcpy(b.data(), text, std::min<size_t>(std::strlen(text), b.size()));
    return b;
}

// Must equal the version block inside the adapter programs these tests send, zero padding
// included, because whole 16-byte blocks are compared.
const Block16 kInstalledVersion = Text16("ZOR4 ADP V02.10");
// Address of the upper version block. The lower block lies 0x10000 below it, at 0x1010.
constexpr uint32_t kVersion = 0x11010;

// Each test gets a simulated emulator with a loaded device description. The download latch
// outlives the updater objects, so it is cleared on both sides of a test; a latch left set would
// make the next test's download fail.
class AdaptorRewriteTest : public linktest::SimulatorTest {
protected:
    void SetUp() override {
        SimulatorTest::SetUp();
        ResetFirmwareDownloadLatch();
        ASSERT_EQ(1, FindCnfFile("B1X-100"));
        ASSERT_EQ(1, LoadDeviceDescription(0));
    }
    void TearDown() override {
        ResetFirmwareDownloadLatch();
        SimulatorTest::TearDown();
    }

    // Builds a fresh updater from the device description as it stands at the call, so a test that
    // changes the description must do so first. Every updater writes its version block to the
    // fixture's own record, which therefore can still be read once the temporary updater is gone.
    std::unique_ptr<CVostra_AdaptorRewrite> Updater() {
        const DeviceDescription& d = TheDevice();
        auto updater = std::make_unique<CVostra_AdaptorRewrite>(d.monpMainName, d.monpEraseName, d.monpWriteName,
                                                                d.adpName, d.adpv.start, d.adp0.start, d.adp0.end,
                                                                d.adp1.start, d.adp1.end, d.adptSum);
        updater->SetDriverMemory(driver->Memory());
        updater->SetVersionRecord(record);
        return updater;
    }

    // Takes no lock itself; a caller holds device->Lock() for as long as it uses the reference.
    sim::AdapterFlash& Flash() { return device->Firmware().Adapter(); }
    // Returns a copy made under the lock. The opens, programs and finished counts keep growing
    // during a test, so a test with several downloads compares them with values taken beforehand.
    sim::AdapterFlash::Seen Seen() {
        auto hold = device->Lock();
        return Flash().Observed();
    }
    void Patch(uint32_t address, const Block16& bytes) {
        auto hold = device->Lock();
        Flash().Patch(address, bytes.data(), bytes.size());
    }
    // Reads the simulated memory directly, not through the driver, so it shows what a rewrite
    // really left there.
    Block16 EmulatorBlock(uint32_t address) {
        Block16 b{};
        auto hold = device->Lock();
        device->Firmware().Memory().Read(address, b.data(), b.size());
        return b;
    }
    // The flash counts as intact when the first byte of the sum check is zero.
    bool FlashIntact() {
        auto hold = device->Lock();
        return Flash().SumCheck()[0] == 0;
    }
    Block16 Record() const {
        Block16 b{};
        std::memcpy(b.data(), record, b.size());
        return b;
    }
    // Boxes pile up over a whole test. Passing the box count taken before an action yields just
    // the texts that action caused.
    std::vector<std::string> TextsFrom(size_t first) const {
        std::vector<std::string> texts;
        for (size_t i = first; i < ui.Boxes().size(); ++i)
            texts.push_back(ui.Boxes()[i].text);
        return texts;
    }

    BYTE record[16] = {};
};

const char kNewer[] = "A newer version of Emulator firmware is available. \nUpdate now?";
const char kOlder[] = "An older version of Emulator firmware is necessary to work with this application program. "
                      "\nDownload older version now?";
const char kNotCorresponding[] = "The Emulator firmware does not correspond.";

TEST_F(AdaptorRewriteTest, TheVersionsDecideWhetherTheFirmwareIsRewritten) {
    struct Case {
        const char* emulator;
        int answer; // 0: no question expected
        std::vector<std::string> texts;
        WORD result;
        bool rewritten;
    } cases[] = {
        {"ZOR4 ADP V02.10", 0, {}, 0, false},
        {"ZOR4 ADP V02.09", IDOK, {kNewer}, 0, true},
        {"ZOR4 ADP V02.09", IDCANCEL, {kNewer}, 0xFFFF, false},
        {"ZOR4 ADP V02.11", IDCANCEL, {kOlder, kNotCorresponding}, 0xFFFF, false},
        {"ZOR4 ADP V02.11", IDOK, {kOlder}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.emulator) + " " + std::to_string(c.answer));
        // An accepted update uses up the one download allowed, so without this the last case could
        // not be rewritten after the second.
        ResetFirmwareDownloadLatch();
        Patch(kVersion, Text16(c.emulator));
        const int opens = Seen().opens;
        const int programs = Seen().programs;
        const size_t shown = ui.Boxes().size();
        // Answers are queued in the order the boxes appear: first the reply to the question, then,
        // for the declined older version, an OK for the closing message.
        if (c.answer) ui.AnswerBox(c.answer);
        if (c.texts.size() > 1) ui.AnswerBox(IDOK);
        EXPECT_EQ(c.result, Updater()->CheckFirmware());
        EXPECT_EQ(c.texts, TextsFrom(shown));
        // One more open proves that a rewrite started, an unchanged count that the flash was left
        // alone. Over the cases the count goes 0, 1, 1, 1, 2.
        EXPECT_EQ(c.rewritten ? opens + 1 : opens, Seen().opens);
        // A declined update leaves the emulator's own version in the record, otherwise the file's.
        EXPECT_EQ(c.result == 0 ? kInstalledVersion : Text16(c.emulator), Record());
        if (c.rewritten) {
            EXPECT_EQ(kInstalledVersion, EmulatorBlock(kVersion));
            // Only the main area is sent, and only its blocks that hold anything: code, identity and
            // version, and the checksum byte at the range's end; the sum then includes the kept area.
            EXPECT_EQ((std::vector<uint32_t>{0x10000, 0x11000, 0x1FC00}), Seen().blocks);
            EXPECT_EQ(programs + 3, Seen().programs);
            EXPECT_TRUE(FlashIntact());
        }
    }
    // An answer left in the queue would mean that some case showed fewer boxes than expected.
    EXPECT_EQ(0u, ui.PendingScripts());
}

TEST_F(AdaptorRewriteTest, IdentitiesAreCheckedBeforeAnyQuestion) {
    // The first identity decides alone; "TnxQMON" is a running firmware too.
    Patch(0x1000, Text16("TnxEMULATO"));
    // The refusal is silent: no answer is queued and no box may appear.
    EXPECT_EQ(0xFFFF, Updater()->CheckFirmware());
    EXPECT_TRUE(ui.Boxes().empty());
    Patch(0x1000, Text16("TnxQMON"));
    EXPECT_EQ(0, Updater()->CheckFirmware());
    EXPECT_TRUE(ui.Boxes().empty());

    // A second identity that is not accepted asks for the update.
    Patch(0x11000, Text16("Unknown"));
    // The identity block sits at 0x11000, just before the version block. Declining here gives only
    // the question, without the closing message that follows a declined older version.
    ui.AnswerBox(IDCANCEL);
    EXPECT_EQ(0xFFFF, Updater()->CheckFirmware());
    EXPECT_EQ((std::vector<std::string>{"Emulator firmware does not correspond to work with this version of ZOR. "
                                        "\nUpdate now?"}),
              TextsFrom(0));
    ui.AnswerBox(IDOK);
    // No latch reset is needed, since the declined check started no download; the single open
    // counted below belongs to this call.
    EXPECT_EQ(0, Updater()->CheckFirmware());
    EXPECT_EQ(1, Seen().opens);
    EXPECT_TRUE(FlashIntact());
}

TEST_F(AdaptorRewriteTest, DamagedFlashIsRewrittenOnceInACheck) {
    // A damaged sum is mended by the rewrite; a flash that stays damaged ends the check.
    {
        auto hold = device->Lock();
        const BYTE junk = 0x12;
        // Writes to the memory directly instead of through Patch(), which the other tests use
        // without provoking the damage message.
        device->Firmware().Memory().Write(0x10100, &junk, 1);
    }
    // Guards the test itself: had the byte already held 0x12, the sum would still be right and
    // nothing would be mended.
    ASSERT_FALSE(FlashIntact());
    EXPECT_EQ(0, Updater()->CheckFirmware());
    EXPECT_EQ((std::vector<std::string>{"The contents of a flash memory are damaged.\nEmulator firmware is downloaded."}),
              TextsFrom(0));
    EXPECT_TRUE(FlashIntact());

    // The mending above used the download; the second half needs another one to reach the broken
    // flash.
    ResetFirmwareDownloadLatch();
    {
        auto hold = device->Lock();
        Flash().SetBroken(true);
    }
    const size_t shown = ui.Boxes().size();
    // The first text announces the rewrite, the second reports that the sum is still wrong after
    // it.
    EXPECT_EQ(0xFFFF, Updater()->CheckFirmware());
    EXPECT_EQ((std::vector<std::string>{"The contents of a flash memory are damaged.\nEmulator firmware is downloaded.",
                                        "The contents of a flash memory are damaged."}),
              TextsFrom(shown));
    // One open from the mended check and one from the broken one, so a failed mending is not tried
    // again.
    EXPECT_EQ(2, Seen().opens);
}

TEST_F(AdaptorRewriteTest, OneDownloadPerProcess) {
    EXPECT_EQ(0, Updater()->DownloadFirmware());
    EXPECT_EQ(kInstalledVersion, Record());
    EXPECT_EQ(1, Seen().opens);
    EXPECT_EQ(1, Seen().finished);
    // This is a new updater object, yet it is refused, so the latch does not belong to the object.
    // The open count stays at 1: the refusal comes before the flash is touched.
    EXPECT_EQ(0xFFFF, Updater()->DownloadFirmware());
    EXPECT_EQ((std::vector<std::string>{"Emulator firmware file download error."}), TextsFrom(0));
    EXPECT_EQ(1, Seen().opens);
}

TEST_F(AdaptorRewriteTest, ARefusedStepEndsTheDownloadWithItsText) {
    struct Case {
        const char* what;
        std::array<uint8_t, 2> blockStatus;
        uint16_t openStatus;
        const char* text;
    } cases[] = {
        {"block checksum", {'S', 'M'}, 0, "Emulator firmware write checksum error."},
        {"block write", {'W', 'T'}, 0, "Emulator firmware write error."},
        {"block protocol", {'P', 'E'}, 0, "Emulator firmware write protocol error."},
        {"block other", {'Q', 'Q'}, 0, "Emulator firmware write unknown error."},
        {"write mode refused", {0, 0}, 1, "Can't change Emulator firmware write mode."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetFirmwareDownloadLatch();
        {
            auto hold = device->Lock();
            // Both faults are set in every case, which also clears those of the case before: the
            // last case puts the block status back to zeros so that only the refused write mode is
            // left.
            Flash().FailBlocks(c.blockStatus);
            device->Firmware().SetStatus(0x800A, c.openStatus);
        }
        const size_t shown = ui.Boxes().size();
        const int finished = Seen().finished;
        EXPECT_EQ(0xFFFF, Updater()->DownloadFirmware());
        EXPECT_EQ((std::vector<std::string>{c.text}), TextsFrom(shown));
        EXPECT_EQ(finished, Seen().finished); // no end mark after a refusal
    }
}

TEST_F(AdaptorRewriteTest, TheProgressWindowOwnsTheMessagesWhileItIsOpen) {
    // Kept outside the inner scope, because the handle is checked again after the dialog object
    // has been destroyed.
    HWND window = nullptr;
    {
        CFirmwareProgressDlg progress;
        ASSERT_TRUE(progress.Open());
        window = progress.m_hWnd;
        EXPECT_EQ(window, GetMessageOwnerWindow());
        CString caption;
        progress.GetWindowText(caption);
        EXPECT_STREQ("Downloading...", caption);
        EXPECT_EQ(0, progress.Position());
        progress.SetPosition(42);
        EXPECT_EQ(42, progress.Position());
    }
    // Nothing closes the dialog explicitly, so its destructor must destroy the window and give up
    // the message ownership.
    EXPECT_FALSE(IsWindow(window));
    EXPECT_NE(window, GetMessageOwnerWindow());
}

// A component folder holding the monitor programs and the given adapter program of the fixtures.
class AdapterFolderTest : public AdaptorRewriteTest {
protected:
    // Fills a new temporary folder, optionally without AdpErase.mot, and points the device
    // description at the given adapter program. Call it before Updater(), which reads the name
    // from the description.
    void UseFolder(const char* adapter, bool withEraseProgram = true) {
        namespace fs = std::filesystem;
        const std::string folder = platform::testing::MakeTempDir("adapter");
        for (const char* name : {"MonpMain.mot", "AdpErase.mot", "AdpWrite.mot"})
            if (withEraseProgram || std::strcmp(name, "AdpErase.mot") != 0)
                fs::copy_file(platform::testing::BinDir() + "/" + name, folder + "/" + name);
        fs::copy_file(platform::testing::TestDataDir() + "/adapter/" + adapter, folder + "/" + adapter);
        targettest::UseComponentFolder(folder);
        std::strcpy(TheDevice().adpName, adapter);
    }
};

TEST_F(AdapterFolderTest, AProgramWithALowerRangeIsSentFromItsStartAndComparesBothBlocks) {
    UseFolder("AdpLow.mot");
    ASSERT_TRUE(Updater()->HasLowerRange());
    ui.AnswerBox(IDOK);
    EXPECT_EQ(0, Updater()->CheckFirmware());
    EXPECT_EQ((std::vector<std::string>{"The another version of Emulator firmware is necessary to work with this "
                                        "application program. \nDownload now?"}),
              TextsFrom(0));
    // The lower range adds 0x0000 and 0x1000 ahead of the three blocks that a program without one
    // sends.
    EXPECT_EQ((std::vector<uint32_t>{0x0000, 0x1000, 0x10000, 0x11000, 0x1FC00}), Seen().blocks);
    EXPECT_EQ(Text16("ZOR4 BOOT V01.00"), EmulatorBlock(kVersion - 0x10000));
    EXPECT_TRUE(FlashIntact());

    // Declined: the emulator's upper block stays in the record.
    ResetFirmwareDownloadLatch();
    // Only the lower block differs now, as the upper one was just rewritten to the installed
    // version; the question must still come.
    Patch(kVersion - 0x10000, Text16("ZOR4 BOOT V00.99"));
    ui.AnswerBox(IDCANCEL);
    ui.AnswerBox(IDOK);
    EXPECT_EQ(0xFFFF, Updater()->CheckFirmware());
    EXPECT_EQ(kNotCorresponding, ui.Boxes().back().text);
    EXPECT_EQ(kInstalledVersion, Record());
}

TEST_F(AdapterFolderTest, AMissingProgramFileIsNamed) {
    UseFolder("AdpLow.mot", false);
    // The other two programs and the adapter file are present, so the text has to name the one
    // that is absent.
    EXPECT_EQ(MOTFILE_ERROR, Updater()->DownloadFirmware());
    EXPECT_EQ((std::vector<std::string>{"Can't find Emulator firmware file. (AdpErase.mot)"}), TextsFrom(0));
    EXPECT_EQ(0, Seen().finished);

    ResetFirmwareDownloadLatch();
    std::strcpy(TheDevice().adpName, "NoSuchAdapter.mot");
    FirmwareBlock lower{}, upper{};
    // Reading the version blocks fails with the same code as the download but has its own wording,
    // which names the adapter program.
    EXPECT_EQ(MOTFILE_ERROR, Updater()->ReadVersionBlocks(lower, upper));
    EXPECT_EQ("Can't find adapter program file. (NoSuchAdapter.mot)", ui.Boxes().back().text);
}

} // namespace
