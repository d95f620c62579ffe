// The component's own reader of device description files: its search rules, the tail of a long
// value, the image it keeps and reloads, and the one lock around it.
#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/win/Profile.h"
#include "platform/win/SystemFacts.h"
#include "target/component/EmulatorTarget.h"
#include "target/base/ProfileReader.h"
#include "target/core/tests/TargetTestSupport.h"

namespace {

const char kProfile[] =
    "[A]\r\n"
    "KEY1=v1\r\n"
    "KEY =blank before the sign\r\n"
    "EMPTY=\r\n"
    "HIDDEN=hidden by the empty value\r\n"
    "LONG=abcdefg\r\n"
    "\r\n"
    "AFTERBLANK=after a blank line\r\n"
    "[B]\r\n"
    "ONLYB=b\r\n"
    "X=[C]\r\n"
    "Y=found from the bracket in a value\r\n"
    "[C]\r\n"
    "CK=c\r\n";

class ProfileReaderTest : public targettest::TargetTest {
protected:
    void SetUp() override {
        TargetTest::SetUp();
        m_folder = platform::testing::MakeTempDir("profile");
        platform::testing::WriteFile(m_folder + "/a.cnf", kProfile);
        // Many lines before the key: a walk takes long enough to meet the other thread's reload.
        std::string padding;
        for (int i = 0; i < 400; ++i)
            padding += "PAD" + std::to_string(i) + "=x\n";
        platform::testing::WriteFile(m_folder + "/b.cnf", "[A]\n" + padding + "KEY1=second\n");
        m_path = platform::ToWindowsPath(m_folder + "/a.cnf");
        m_other = platform::ToWindowsPath(m_folder + "/b.cnf");
    }
    std::string m_folder, m_path, m_other;
};

TEST_F(ProfileReaderTest, SearchRulesOfStoredDeviceFiles) {
    struct Case {
        const char *section, *key;
        int size;
        const char* value;
        int answer;
    } cases[] = {
        {"A", "KEY1", 64, "v1", 2},
        {"A", "ONLYB", 64, "b", 1},                  // found past its section
        {"A", "KEY", 64, "dflt", 4},                 // the blank belongs to the key text
        {"A", "EMPTY", 64, "", 0},                   // present but empty
        {"A", "HIDDEN", 64, "dflt", 4},              // the empty value hides the next key
        {"A", "LONG", 4, "efg", 3},                  // the tail of a value that does not fit
        {"A", "LONG", 7, "cdefg", 5},                // no room for the end of a value as long as the buffer
        {"A", "LONG", 8, "abcdefg", 7},
        {"A", "LONG", 1, "", 0},                     // not even the last character fits
        {"A", "LONG", 0, "untouched", 0},            // no room for anything
        {"A", "AFTERBLANK", 64, "after a blank line", 18},
        {"a", "KEY1", 64, "dflt", 4},                // section names keep their case
        {"A", "key1", 64, "dflt", 4},                // key names too
        {"C", "Y", 64, "found from the bracket in a value", 33},
        {"D", "KEY1", 64, "dflt", 4},
    };
    for (const Case& c : cases) {
        char value[64] = "untouched";
        int answer = ReadIniString(c.section, c.key, "dflt", value, c.size, m_path.c_str());
        EXPECT_EQ(c.answer, answer) << c.section << "/" << c.key;
        EXPECT_STREQ(c.value, value) << c.section << "/" << c.key;
    }
}

// Section names of 64 characters or more and key texts of 2048 characters or more never match:
// the reader's buffers hold one character less.
TEST_F(ProfileReaderTest, NamesAtTheEdgesOfTheReadersBuffers) {
    const std::string section63(63, 'S'), section64(64, 'T'), key2047(2047, 'K'), key2048(2048, 'L');
    platform::testing::WriteFile(m_folder + "/edges.cnf", "[" + section63 + "]\nA=in 63\n[" + section64 +
                                                               "]\nA=in 64\n[E]\n" + key2047 + "=k2047\n" +
                                                               key2048 + "=k2048\n");
    const std::string path = platform::ToWindowsPath(m_folder + "/edges.cnf");
    const struct {
        std::string section, key;
        const char* value;
    } cases[] = {{section63, "A", "in 63"}, {section64, "A", "dflt"}, {"E", key2047, "k2047"}, {"E", key2048, "dflt"}};
    for (const auto& c : cases) {
        char value[16] = "untouched";
        ReadIniString(c.section.c_str(), c.key.c_str(), "dflt", value, sizeof value, path.c_str());
        EXPECT_STREQ(c.value, value) << c.section.size() << " " << c.key.size();
    }
}

// The file's last value, without a line break after it, ends at the file's end: it counts its own
// characters and fits a buffer that holds them and the terminator.
TEST_F(ProfileReaderTest, TheLastValueWithoutALineBreakEndsAtTheFilesEnd) {
    platform::testing::WriteFile(m_folder + "/last.cnf", "[L]\nKEY=ABC");
    const std::string path = platform::ToWindowsPath(m_folder + "/last.cnf");
    char value[4] = "xyz";
    EXPECT_EQ(3, ReadIniString("L", "KEY", "dflt", value, sizeof value, path.c_str()));
    EXPECT_STREQ("ABC", value);
}

// A file that ends in a key with an empty value ends the search for a key there. This image fills
// its buffer exactly (a string grown one character at a time holds 15 * 2^k characters, and no
// device file the tests read comes near), so a search that went on past the image's end would read
// outside it.
TEST_F(ProfileReaderTest, AFileEndingInAnEmptyValueEndsTheKeySearch) {
    const size_t image = size_t{15} << 14; // the text, the end mark and the NUL
    const std::string head = "[A]\nK=1\n", tail = "\nLAST=";
    platform::testing::WriteFile(m_folder + "/full.cnf",
                                 head + std::string(image - 2 - head.size() - tail.size(), 'x') + tail);
    const std::string path = platform::ToWindowsPath(m_folder + "/full.cnf");
    char value[8];
    EXPECT_EQ(1, ReadIniString("A", "K", "dflt", value, sizeof value, path.c_str()));
    EXPECT_EQ(4, ReadIniString("A", "NONE", "dflt", value, sizeof value, path.c_str()));
    EXPECT_STREQ("dflt", value);
}

// A file that opens but whose reading fails is as unreadable as a missing one: the destination is
// left and the message shown each time, never the image of the file read before.
TEST_F(ProfileReaderTest, AnUnreadableFileLeavesTheDestinationAndSaysSoEachTime) {
    // It opens, but its first byte lies at an address nothing maps: the first read fails.
    std::filesystem::create_symlink("/proc/self/mem", m_folder + "/fails.cnf");
    const std::string paths[] = {platform::ToWindowsPath(m_folder + "/missing.cnf"),
                                 platform::ToWindowsPath(m_folder + "/fails.cnf")};
    size_t shown = 0;
    for (const std::string& path : paths) {
        char value[16];
        ASSERT_EQ(2, ReadIniString("A", "KEY1", "", value, sizeof value, m_path.c_str()));
        for (int i = 0; i < 2; ++i) {
            std::strcpy(value, "untouched");
            EXPECT_EQ(0, ReadIniString("A", "KEY1", "dflt", value, sizeof value, path.c_str())) << path;
            EXPECT_STREQ("untouched", value) << path;
        }
        shown += 2;
        ASSERT_EQ(shown, ui.Boxes().size()) << path;
    }
    EXPECT_EQ("Can't find configration file", ui.Boxes()[0].text);
    EXPECT_EQ(MB_ICONWARNING, ui.Boxes()[0].type & MB_ICONMASK);
}

// A path of fewer than two characters names no file: nothing is read and nothing is said, also when
// asked again right after another file was read; a path of two characters is looked for.
TEST_F(ProfileReaderTest, APathOfFewerThanTwoCharactersNamesNoFile) {
    char value[16];
    ASSERT_EQ(2, ReadIniString("A", "KEY1", "", value, sizeof value, m_path.c_str()));
    const struct {
        const char* path;
        size_t boxes; // shown so far
    } cases[] = {{"", 0}, {"", 0}, {"z", 0}, {"zz", 1}};
    for (const auto& c : cases) {
        std::strcpy(value, "untouched");
        EXPECT_EQ(0, ReadIniString("A", "KEY1", "dflt", value, sizeof value, c.path)) << c.path;
        EXPECT_STREQ("untouched", value) << c.path;
        EXPECT_EQ(c.boxes, ui.Boxes().size()) << c.path;
    }
}

TEST_F(ProfileReaderTest, KeepsOneImageAndReloadsWhenAnotherFileIsRead) {
    char value[32];
    ReadIniString("A", "KEY1", "", value, sizeof value, m_path.c_str());
    platform::testing::WriteFile(m_folder + "/a.cnf", "[A]\nKEY1=changed\n");
    ReadIniString("A", "KEY1", "", value, sizeof value, m_path.c_str());
    EXPECT_STREQ("v1", value); // the image of the same path
    ReadIniString("A", "KEY1", "", value, sizeof value, m_other.c_str());
    EXPECT_STREQ("second", value);
    ReadIniString("A", "KEY1", "", value, sizeof value, m_path.c_str());
    EXPECT_STREQ("changed", value);

    // The next load of the component reads the file as it is now, not the image of the last one.
    platform::testing::WriteFile(m_folder + "/a.cnf", "[A]\nKEY1=edited between loads\n");
    ResetTargetIdentity();
    ReadIniString("A", "KEY1", "", value, sizeof value, m_path.c_str());
    EXPECT_STREQ("edited between loads", value);
}

TEST_F(ProfileReaderTest, NumbersOfTheReader) {
    // A number longer than the reader's 256-character buffer is read from its tail, which begins
    // past the two non-digits.
    const std::string longHex = std::string(46, 'Z') + std::string(252, '0') + "1A";
    platform::testing::WriteFile(m_folder + "/n.cnf",
                                 "[N]\nHEX=1A\nDEC=42\nWORD=ZZ\nLONGHEX=" + longHex + "\nEMPTY=\n");
    std::string path = platform::ToWindowsPath(m_folder + "/n.cnf");
    EXPECT_EQ(0x1A, ReadIniHex("N", "HEX", 7, path.c_str()));
    EXPECT_EQ(0x1A, ReadIniHex("N", "LONGHEX", 7, path.c_str()));
    // A file that cannot be read gives the default, never the number read before.
    const std::string missing = platform::ToWindowsPath(m_folder + "/missing.cnf");
    EXPECT_EQ(7, ReadIniHex("N", "HEX", 7, missing.c_str()));
    EXPECT_EQ(7, ReadIniHex("N", "EMPTY", 7, path.c_str()));
    EXPECT_EQ(7, ReadIniHex("N", "NONE", 7, path.c_str()));
    // A value that is no hexadecimal number gives the caller's default, not 0.
    EXPECT_EQ(7, ReadIniHex("N", "WORD", 7, path.c_str()));
    EXPECT_EQ(42, ReadIniInt("N", "DEC", 7, path.c_str()));
    EXPECT_EQ(7, ReadIniInt("N", "NONE", 7, path.c_str()));
}

// On Windows 9x, as the target records it when made, integers are read through the component's own
// reader with its search rules; an empty value or one that is no number keeps the default.
TEST_F(ProfileReaderTest, OnWindows9xIntegersComeThroughTheComponentsReader) {
    // Past the component reader's 256 characters only the tail of a number is read.
    const std::string longDec = std::string(46, 'Z') + std::string(252, '0') + "42";
    platform::testing::WriteFile(m_folder + "/n.cnf",
                                 "[A]\nDEC=42\nEMPTY=\nWORD=abc\nLONG=" + longDec + "\n[B]\nBELOW=5\n");
    const std::string path = platform::ToWindowsPath(m_folder + "/n.cnf");
    struct Case {
        const char* key;
        int windows9x, other;
    } cases[] = {{"DEC", 42, 42}, {"BELOW", 5, 9}, {"EMPTY", 9, 9}, {"WORD", 9, 0}, {"NONE", 9, 9}, {"LONG", 42, 0}};
    auto recordSystem = [](const char* platformId) {
        WritePrivateProfileStringA("Version", "Platform", platformId, platform::kPlatformSettingFile);
        CEmulatorTarget recording;
    };
    for (const bool windows9x : {true, false}) {
        recordSystem(windows9x ? "1" : nullptr);
        for (const Case& c : cases)
            EXPECT_EQ(windows9x ? c.windows9x : c.other, ReadIniInt("A", c.key, 9, path.c_str()))
                << c.key << " " << windows9x;
    }
}

// Two threads reading two files replace the image under each other: the lock keeps every read
// on a whole image (the sanitizer sees any read of a freed one).
TEST_F(ProfileReaderTest, ReadersOfTwoFilesOnTwoThreads) {
    std::atomic<bool> go{false};
    auto reader = [&go](const std::string& path, const char* expected, int* mismatches) {
        while (!go)
            std::this_thread::yield();
        for (int i = 0; i < 1500; ++i) {
            char value[32] = {0};
            ReadIniString("A", "KEY1", "", value, sizeof value, path.c_str());
            if (std::strcmp(value, expected) != 0) ++*mismatches;
            std::this_thread::yield();
        }
    };
    int first = 0, second = 0;
    std::thread a(reader, m_path, "v1", &first);
    std::thread b(reader, m_other, "second", &second);
    go = true;
    a.join();
    b.join();
    EXPECT_EQ(0, first);
    EXPECT_EQ(0, second);
}

} // namespace
