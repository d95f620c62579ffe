/*
 * Drives the Win32 registry functions against hives that are saved as text under the root folder.
 * Data travels both ways: a test changes keys through the API and looks for the result in
 * HKLM.reg, or rewrites HKLM.reg as an outside editor would and then asks the API what it now
 * sees. The registry is state shared by the whole process, so the fixture resets it around each
 * test, and handles or saved keys do not outlive a reset. Many checks depend on order: an outside
 * write has to come before the open or query that should notice it, and after any reset.
 */
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "platform/testing/FileSizeLimit.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/PathMap.h"
#include "platform/win/Registry.h"

namespace {

// Resetting on both sides lets a test start from an empty registry whatever ran before it, and
// leaves nothing behind for the next one.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { platform::ResetRegistry(); }
    void TearDown() override { platform::ResetRegistry(); }
    // Returns the saved text of the HKEY_LOCAL_MACHINE hive. Before the first change it is the
    // empty string, which a test below relies on to show that nothing was saved.
    static std::string HiveText() {
        return platform::testing::ReadFile(platform::RootDir() + "/registry/HKLM.reg");
    }
    // Creates or opens a key, together with the missing keys on its path, and hands the caller a
    // handle to close. The check is an EXPECT, since an ASSERT cannot be used in a function that
    // returns a value, so after a failure the test carries on with the handle as it is.
    static HKEY Create(const char* path, DWORD* disposition = nullptr) {
        HKEY k = nullptr;
        EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                                  disposition),
                  ERROR_SUCCESS);
        return k;
    }
};

TEST_F(RegistryTest, ReadingNeverCreatesKeys) {
    // The open is tried twice because a first attempt that failed but still created the key would
    // let the second one succeed.
    HKEY k = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Maker\\Tool", 0, KEY_READ, &k),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Maker\\Tool", 0, KEY_READ, &k),
              ERROR_FILE_NOT_FOUND);
    // The failed opens must not have caused a save either.
    EXPECT_EQ(HiveText(), "");

    DWORD disposition = 0;
    HKEY created = Create("SOFTWARE\\Maker\\Tool", &disposition);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    // Key lookup ignores case, so this spelling finds the key just created and the disposition
    // changes from created to opened.
    HKEY again = Create("software\\MAKER\\tool", &disposition);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    // Two opens of the same key give two handles, and each has to be closed on its own.
    EXPECT_NE(again, created);
    // Creating Tool also created Maker, the key between it and SOFTWARE.
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Maker", 0, KEY_READ, &k), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(k), ERROR_INVALID_HANDLE);
    RegCloseKey(created);
    RegCloseKey(again);
    // The hive keeps the spelling of the first creation; opening the key later as
    // software\MAKER\tool did not rename it.
    EXPECT_NE(HiveText().find("[SOFTWARE\\Maker\\Tool]"), std::string::npos);
}

TEST_F(RegistryTest, ValuesAnswerSizesAndMoreDataAsWindows) {
    HKEY k = Create("SOFTWARE\\Values");
    DWORD seven = 7;
    const BYTE blob[] = {1, 0, 2, 0xFF};
    // String sizes count the terminating null: five letters and one null make 6.
    ASSERT_EQ(RegSetValueExA(k, "Text", 0, REG_SZ, reinterpret_cast<const BYTE*>("hello"), 6), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(k, "Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&seven), 4),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(k, "Blob", 0, REG_BINARY, blob, 4), ERROR_SUCCESS);
    // The literal holds a, null, b, c, null, and the compiler adds one more null. The size of 6
    // includes that last one, which ends the list.
    ASSERT_EQ(RegSetValueExA(k, "List", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>("a\0bc\0"), 6),
              ERROR_SUCCESS);
    // A null name addresses the default value of the key. It is read back below under the empty
    // name, and it enumerates as an empty name too.
    ASSERT_EQ(RegSetValueExA(k, nullptr, 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>("%X%"), 4),
              ERROR_SUCCESS);

    DWORD type = 0, size = 0;
    char buf[16];
    // A null buffer with a size pointer asks for the type and the needed size alone, and succeeds.
    // The name matches Text despite its case.
    EXPECT_EQ(RegQueryValueExA(k, "TEXT", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(size, 6u);
    // Three bytes cannot hold the 6 that are stored. The call fails, but it replaces size with the
    // amount needed, so a caller can allocate and try again.
    size = 3;
    EXPECT_EQ(RegQueryValueExA(k, "text", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, 6u);
    // The size is both input and output: it has to be set to the buffer's capacity before each
    // query, because the previous call left its own answer there.
    size = sizeof buf;
    EXPECT_EQ(RegQueryValueExA(k, "text", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(buf, "hello");
    // A buffer without a size is refused, since the call could not know how much it may write.
    EXPECT_EQ(RegQueryValueExA(k, "text", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), nullptr),
              ERROR_INVALID_PARAMETER);
    // With no output pointers at all the query is a plain test for existence, a form the later
    // tests use often.
    EXPECT_EQ(RegQueryValueExA(k, "nothing", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
    DWORD dw = 0;
    size = 4;
    EXPECT_EQ(RegQueryValueExA(k, "Count", nullptr, &type, reinterpret_cast<BYTE*>(&dw), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(dw, 7u);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    size = sizeof buf;
    // The empty name means the same as the null name used when the value was set. The text comes
    // back as %X%, unexpanded, because a query does not substitute variables.
    EXPECT_EQ(RegQueryValueExA(k, "", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_EXPAND_SZ));
    EXPECT_STREQ(buf, "%X%");

    // Overwriting keeps the value's place; values enumerate in the order first set.
    ASSERT_EQ(RegSetValueExA(k, "text", 0, REG_SZ, reinterpret_cast<const BYTE*>("bye"), 4), ERROR_SUCCESS);
    std::vector<std::string> names;
    // The loop has no bound of its own. It ends at ERROR_NO_MORE_ITEMS, and any other failure
    // stops the test through the ASSERT, so it cannot spin on an error.
    for (DWORD i = 0;; ++i) {
        char name[32];
        // On entry nameLen is the capacity with room for the null; on return it is the length
        // without it. It is therefore set afresh in each round.
        DWORD nameLen = sizeof name;
        LSTATUS s = RegEnumValueA(k, i, name, &nameLen, nullptr, nullptr, nullptr, nullptr);
        if (s == ERROR_NO_MORE_ITEMS) break;
        ASSERT_EQ(s, ERROR_SUCCESS);
        EXPECT_EQ(nameLen, std::strlen(name));
        names.push_back(name);
    }
    // Text is still first and still has its capital, although it was overwritten under the name
    // text.
    EXPECT_EQ(names, (std::vector<std::string>{"Text", "Count", "Blob", "List", ""}));
    // Index 1 is Count, which needs 6 characters with its null, so a buffer of 3 is too small.
    char small[3];
    DWORD smallLen = sizeof small;
    EXPECT_EQ(RegEnumValueA(k, 1, small, &smallLen, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    char name[8];
    // Index 2 is Blob. Its name fits into 8 characters but its 4 bytes do not fit into 2, so the
    // shortage reported here is that of the data, and dataLen returns the 4 needed.
    DWORD nameLen = sizeof name, dataLen = 2;
    EXPECT_EQ(RegEnumValueA(k, 2, name, &nameLen, nullptr, &type, reinterpret_cast<BYTE*>(buf), &dataLen),
              ERROR_MORE_DATA);
    EXPECT_EQ(dataLen, 4u);

    EXPECT_EQ(RegDeleteValueA(k, "BLOB"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueA(k, "Blob"), ERROR_FILE_NOT_FOUND);
    // Starting subKeys at 9 shows that the call really writes the zero expected below.
    DWORD subKeys = 9, values = 0, maxName = 0, maxData = 0;
    EXPECT_EQ(RegQueryInfoKeyA(k, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, &maxName,
                               &maxData, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 0u);
    // Five values were set and Blob was deleted, which leaves four.
    EXPECT_EQ(values, 4u);
    // The longest name is Count, and the 5 leaves out its null. The largest data is the 6 bytes of
    // List, since Text shrank to 4 bytes when it became bye; data sizes do include nulls.
    EXPECT_EQ(maxName, 5u);
    EXPECT_EQ(maxData, 6u);
    RegCloseKey(k);
}

TEST_F(RegistryTest, HiveFileIsReadableAndReadBackAfterAChange) {
    HKEY k = Create("SYSTEM\\Svc\\Enum");
    DWORD one = 1;
    RegSetValueExA(k, "Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4);
    // The 12 characters include a backslash, two quotes and a newline, each of which needs an
    // escape in the file; the null makes 13 bytes.
    RegSetValueExA(k, "0", 0, REG_SZ, reinterpret_cast<const BYTE*>("USB\\Vid \"x\"\n"), 13);
    RegSetValueExA(k, "Multi", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>("a\0b\0"), 5);
    RegCloseKey(k);
    std::string text = HiveText();
    // Pins the saved form: a DWORD as eight hex digits, a string with its quotes, backslashes and
    // newline escaped, and a multi-string as raw bytes behind its type number, 7. The null that
    // ends a string is not written out, yet it must return on reading.
    EXPECT_NE(
        text.find("[SYSTEM\\Svc\\Enum]\n\"Count\"=dword:00000001\n\"0\"=sz:\"USB\\\\Vid \\\"x\\\"\\x0a\"\n"
                  "\"Multi\"=hex(7):61,00,62,00,00\n"),
        std::string::npos)
        << text;

    // Another process rewrites the file: the change is seen, the strings come back byte for byte.
    platform::testing::WriteFile(platform::RootDir() + "/registry/HKLM.reg",
                                 text + "\n[SYSTEM\\Svc\\Other]\n@=sz:\"default\"\n");
    // This open follows the outside write, so it already has to work from the new text. The path
    // differs in case from the one saved.
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "system\\svc\\enum", 0, KEY_READ, &k), ERROR_SUCCESS);
    char buf[32];
    DWORD size = sizeof buf;
    EXPECT_EQ(RegQueryValueExA(k, "0", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size), ERROR_SUCCESS);
    // Both sides are built with an explicit length, so the comparison covers the final null as
    // well: 13 bytes went in and 13 must come out.
    EXPECT_EQ(std::string(buf, size), std::string("USB\\Vid \"x\"\n\0", 13));
    size = sizeof buf;
    EXPECT_EQ(RegQueryValueExA(k, "multi", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(std::string(buf, size), std::string("a\0b\0\0", 5));
    RegCloseKey(k);
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SYSTEM\\Svc\\Other", 0, KEY_READ, &k), ERROR_SUCCESS);
    size = sizeof buf;
    // A line that begins with @ holds the default value, which a null name asks for.
    EXPECT_EQ(RegQueryValueExA(k, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(buf, "default");
    RegCloseKey(k);
}

TEST_F(RegistryTest, AValueOfThePredefinedKeyItselfSurvivesTheSaveAndAReload) {
    // The predefined key is used directly as a handle, with no open before it, and the value
    // belongs to the top of the hive and not to a named subkey.
    ASSERT_EQ(RegSetValueExA(HKEY_LOCAL_MACHINE, "Root", 0, REG_SZ, reinterpret_cast<const BYTE*>("kept"), 5),
              ERROR_SUCCESS);
    // Creating a key causes a second save, so the root value must also survive being written out
    // next to other keys.
    HKEY k = Create("SOFTWARE\\Sub");
    RegCloseKey(k);
    const std::string text = HiveText();
    // Another process rewrites the file as it was: what is read again is what was saved.
    platform::testing::WriteFile(platform::RootDir() + "/registry/HKLM.reg", text + "\n");
    // Clearing the buffer leaves a terminated string for the comparison below even if the query
    // fails.
    char buf[8] = "";
    DWORD size = sizeof buf;
    EXPECT_EQ(RegQueryValueExA(HKEY_LOCAL_MACHINE, "root", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size),
              ERROR_SUCCESS)
        << text;
    EXPECT_STREQ(buf, "kept");
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Sub", 0, KEY_READ, &k), ERROR_SUCCESS);
    RegCloseKey(k);
}

TEST_F(RegistryTest, KeyNamesLikeEscapesAndDamagedLinesSurviveAReload) {
    // In the path, the backslash before x86 makes the text look like a byte escape, and the
    // percent sign is the escape character of key lines. The save writes that percent as %25 and
    // leaves \x86 alone, so both names come back as they were.
    HKEY k = Create("SOFTWARE\\x86\\100%");
    RegSetValueExA(k, "v", 0, REG_SZ, reinterpret_cast<const BYTE*>("ok"), 3);
    RegCloseKey(k);
    std::string text = HiveText();
    EXPECT_NE(text.find("[SOFTWARE\\x86\\100%25]"), std::string::npos) << text;
    // The added lines fall under the key saved last, which is the one opened next. Each is damaged
    // in its own way: digits that are not hex, a type that is no number, a DWORD of nine digits
    // that exceeds 32 bits, a stray letter after a digit, and a byte with one good digit.
    platform::testing::WriteFile(platform::RootDir() + "/registry/HKLM.reg",
                                 text + "\"bad\"=dword:zz\n\"bad2\"=hex(x):00\n\"bad3\"=sz:\"\\xZZ\"\n"
                                        "\"wide\"=dword:100000000\n\"tail\"=dword:1z\n\"bytes\"=hex(3):0z\n");
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "software\\X86\\100%", 0, KEY_READ, &k), ERROR_SUCCESS);
    char buf[8];
    DWORD size = sizeof buf;
    EXPECT_EQ(RegQueryValueExA(k, "v", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size), ERROR_SUCCESS);
    EXPECT_STREQ(buf, "ok");
    // A damaged value is treated as absent. It neither appears with a guessed content nor stops v,
    // which stands before it, from being read.
    EXPECT_EQ(RegQueryValueExA(k, "bad", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
    for (const char* damaged : {"bad2", "wide", "tail", "bytes"})
        EXPECT_EQ(RegQueryValueExA(k, damaged, nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND) << damaged;
    // A bad escape inside a string is milder than a bad number: the value is still read, and just
    // the backslash is dropped.
    size = sizeof buf;
    EXPECT_EQ(RegQueryValueExA(k, "bad3", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(buf, "xZZ") << "an escape that is not one keeps its letters";
    RegCloseKey(k);

    // An escape is two digits whatever follows it: a control byte before a hex digit, in a value
    // and in a key's name, reads back as it was written.
    const std::string control = {'\x1f', 'f', '\x01', 'a'};
    k = Create(("SOFTWARE\\" + control).c_str());
    RegSetValueExA(k, control.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(control.c_str()),
                   static_cast<DWORD>(control.size() + 1));
    RegCloseKey(k);
    // The extra newline makes the file differ from what was saved, while its keys and values stay
    // the same, so the names below have to come from the text.
    platform::testing::WriteFile(platform::RootDir() + "/registry/HKLM.reg", HiveText() + "\n");
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, ("SOFTWARE\\" + control).c_str(), 0, KEY_READ, &k),
              ERROR_SUCCESS)
        << HiveText();
    size = sizeof buf;
    EXPECT_EQ(RegQueryValueExA(k, control.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size),
              ERROR_SUCCESS);
    // Four bytes and the null: the value must match in full length.
    EXPECT_EQ(std::string(buf, size), control + '\0');
    RegCloseKey(k);
}

// A write keeps what a person wrote into the hive that the registry cannot read: a comment, a damaged
// value, a line before the first key, and a damaged key line with the lines after it, which are not
// read as values of the key before it. Each stays under the key it stood under.
TEST_F(RegistryTest, AWriteKeepsTheLinesItCannotRead) {
    // Both keys are created through the API first, so the registry already holds this hive when
    // the text below replaces the file.
    HKEY k = Create("SOFTWARE\\A");
    RegCloseKey(k);
    k = Create("SOFTWARE\\B");
    RegCloseKey(k);
    // The line for Broken lacks its closing bracket, so the value moved under it has no readable
    // key. It must not slide into A, the key above.
    const std::string edited = "\"loose\"=dword:00000001\n"
                               "[SOFTWARE\\A]\n"
                               "; the tool's folder\n"
                               "\"kept\"=sz:\"1\"\n"
                               "\"bad\"=dword:zz\n"
                               "[SOFTWARE\\Broken\n"
                               "\"moved\"=sz:\"2\"\n"
                               "[SOFTWARE\\B]\n"
                               "\"b\"=sz:\"3\"\n";
    platform::testing::WriteFile(platform::RootDir() + "/registry/HKLM.reg", edited);
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\A", 0, KEY_ALL_ACCESS, &k), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExA(k, "moved", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
    // This write is the critical step: it saves the hive again, and lines that were not carried
    // along from the edited file would be lost here.
    RegSetValueExA(k, "new", 0, REG_SZ, reinterpret_cast<const BYTE*>("4"), 2);
    RegCloseKey(k);
    const std::string saved = HiveText();
    // The Broken line and the value after it are searched for as one string, which proves that
    // they are still adjacent.
    for (const char* line : {"\"loose\"=dword:00000001\n", "; the tool's folder\n", "\"bad\"=dword:zz\n",
                             "[SOFTWARE\\Broken\n\"moved\"=sz:\"2\"\n", "\"new\"=sz:\"4\"\n"})
        EXPECT_NE(saved.find(line), std::string::npos) << line << "\n" << saved;
    // Read again afresh, the kept lines stay unread and in place, and the values are those of before.
    platform::ResetRegistry();
    // The text is put back after the reset, since a reset leaves no saved keys to open.
    platform::testing::WriteFile(platform::RootDir() + "/registry/HKLM.reg", saved);
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\A", 0, KEY_ALL_ACCESS, &k), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExA(k, "moved", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegQueryValueExA(k, "kept", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    // Sets the value it already has, to cause one more save. The text must then equal the earlier
    // one exactly, so repeated saves neither duplicate the kept lines nor move them.
    RegSetValueExA(k, "new", 0, REG_SZ, reinterpret_cast<const BYTE*>("4"), 2);
    RegCloseKey(k);
    EXPECT_EQ(HiveText(), saved);
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\B", 0, KEY_READ, &k), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExA(k, "b", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    RegCloseKey(k);
}

// A hive edited elsewhere may end its lines with CR LF, with one CR or several: its keys and values
// read as they would with LF alone.
TEST_F(RegistryTest, LineEndsWithCarriageReturnsReadAsPlainOnes) {
    HKEY k = Create("SOFTWARE\\Maker\\Tool");
    // C:\Tool has 7 characters, and the null makes 8.
    RegSetValueExA(k, "Folder", 0, REG_SZ, reinterpret_cast<const BYTE*>("C:\\Tool"), 8);
    RegCloseKey(k);
    k = Create("SOFTWARE\\Maker\\Other");
    RegCloseKey(k);
    const std::string lf = HiveText();
    for (const std::string cr : {"\r", "\r\r"}) {
        // Each round builds its text from the unchanged LF version, so the second round has
        // exactly two CRs before each LF and not three.
        std::string text;
        for (char c : lf)
            text += c == '\n' ? cr + "\n" : std::string(1, c);
        platform::testing::WriteFile(platform::RootDir() + "/registry/HKLM.reg", text);
        ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Maker\\Tool", 0, KEY_READ, &k), ERROR_SUCCESS)
            << cr.size();
        // A fresh, zeroed buffer in each round keeps the result of the first from passing as that
        // of the second.
        char buf[16] = {};
        DWORD size = sizeof buf;
        EXPECT_EQ(RegQueryValueExA(k, "Folder", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size),
                  ERROR_SUCCESS);
        EXPECT_STREQ(buf, "C:\\Tool") << cr.size();
        RegCloseKey(k);
        ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Maker\\Other", 0, KEY_READ, &k), ERROR_SUCCESS)
            << cr.size();
        EXPECT_EQ(RegQueryValueExA(k, "Folder", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND)
            << "a value stays under its own key";
        RegCloseKey(k);
    }
}

// A reset forgets the hives and closes every handle: a handle of a test before it is no key.
TEST_F(RegistryTest, AResetClosesEveryHandle) {
    HKEY k = Create("SOFTWARE\\Kept");
    platform::ResetRegistry();
    EXPECT_EQ(RegCloseKey(k), ERROR_INVALID_HANDLE);
    // The key is gone along with its handle, although creating it had saved it.
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Kept", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, SubkeysEnumerateByNameAndDeleteLeafFirst) {
    // The keys are created out of order, beta before Alpha, so the sorted list below cannot be
    // mere creation order. The key deep must not appear in it, because enumeration covers direct
    // children.
    RegCloseKey(Create("SOFTWARE\\P\\beta"));
    RegCloseKey(Create("SOFTWARE\\P\\Alpha"));
    RegCloseKey(Create("SOFTWARE\\P\\gamma\\deep"));
    HKEY p = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\P", 0, KEY_READ, &p), ERROR_SUCCESS);
    std::vector<std::string> names;
    char name[16];
    // As with values, the length is replaced by each call, so the loop body restores the capacity
    // before the next one.
    DWORD len = sizeof name;
    for (DWORD i = 0; RegEnumKeyExA(p, i, name, &len, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
         ++i) {
        names.push_back(name);
        len = sizeof name;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "beta", "gamma"}));
    // Alpha has 5 letters and needs 6 characters with its null, so a capacity of 5 just misses.
    len = 5;
    EXPECT_EQ(RegEnumKeyExA(p, 0, name, &len, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    len = sizeof name;
    // The three subkeys have indexes 0 to 2, so 3 is the first past the end.
    EXPECT_EQ(RegEnumKeyExA(p, 3, name, &len, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);

    // A key opened for reading cannot be written through.
    EXPECT_EQ(RegSetValueExA(p, "v", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2), ERROR_ACCESS_DENIED);

    EXPECT_EQ(RegDeleteKeyA(p, "GAMMA"), ERROR_ACCESS_DENIED); // it has a subkey
    // The delete succeeds through p although p was opened for reading, which stopped the write
    // above: the access of the parent handle does not decide it. The name may also be a path of
    // several levels.
    EXPECT_EQ(RegDeleteKeyA(p, "gamma\\deep"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(p, "gamma"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(p, "gamma"), ERROR_FILE_NOT_FOUND);

    HKEY beta = nullptr;
    ASSERT_EQ(RegOpenKeyExA(p, "BETA", 0, KEY_ALL_ACCESS, &beta), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(beta, ""), ERROR_SUCCESS); // a key deletes itself
    // The handle outlives its key. Using it reports the deletion, not a missing value, and it
    // still has to be closed.
    EXPECT_EQ(RegQueryValueExA(beta, "v", nullptr, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
    RegCloseKey(beta);
    DWORD subKeys = 0;
    EXPECT_EQ(RegQueryInfoKeyA(p, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    // Of the three subkeys, gamma and beta were deleted and Alpha remains.
    EXPECT_EQ(subKeys, 1u);
    RegCloseKey(p);
    // A number that no call returned as a handle is refused before the path matters.
    EXPECT_EQ(RegOpenKeyExA(reinterpret_cast<HKEY>(0x1234), "x", 0, KEY_READ, &p), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, HivesAreSeparate) {
    HKEY k = nullptr;
    ASSERT_EQ(
        RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Mine", 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr),
        ERROR_SUCCESS);
    RegCloseKey(k);
    // The same path was created under the current user, so finding it here would mean that the two
    // roots share their keys.
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Mine", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Mine", 0, KEY_READ, &k), ERROR_SUCCESS);
    RegCloseKey(k);
    // HKEY_CLASSES_ROOT shows Software\Classes of the local machine. That key does not exist yet,
    // so a name below it is not found, while the root itself still answers as an empty key.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, ".mot", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
    DWORD subKeys = 9;
    EXPECT_EQ(RegQueryInfoKeyA(HKEY_CLASSES_ROOT, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 0u);
    RegCloseKey(Create("SOFTWARE\\Other")); // a save of the hive after the reads
    EXPECT_NE(HiveText().find("Other"), std::string::npos);
    // The reads through HKEY_CLASSES_ROOT must not have created Classes. The save above is needed
    // for this check, because a key made in memory alone would not show in the file.
    EXPECT_EQ(HiveText().find("Classes"), std::string::npos);
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, ".mot", 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(k);
    // The key created through HKEY_CLASSES_ROOT is found by its full path in the other root, in
    // another case.
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Classes\\.MOT", 0, KEY_READ, &k), ERROR_SUCCESS);
    RegCloseKey(k);
}

// Every change saves the hive whole or not at all: a save cut short (the disk full) answers the
// failure, leaves the hive file and what is read from it as they were, and leaves no file of its
// own; a file another writer has beside the hive is not touched.
TEST_F(RegistryTest, ASaveThatFailsKeepsTheHiveAsItWas) {
    HKEY k = Create("SOFTWARE\\Maker\\Tool");
    // A dozen values make the hive long enough that half its size cuts a save off in the middle.
    for (int i = 0; i < 12; ++i) {
        const std::string name = "Value" + std::to_string(i), data = "data of value " + std::to_string(i);
        ASSERT_EQ(RegSetValueExA(k, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                                 static_cast<DWORD>(data.size() + 1)),
                  ERROR_SUCCESS);
    }
    const std::string folder = platform::RootDir() + "/registry";
    // This is an obvious name for a temporary file. A save that used it without looking would
    // destroy the text, which is compared again at the end.
    platform::testing::WriteFile(folder + "/HKLM.reg.tmp", "another writer's");
    // Returns the names in the folder as a set, so two listings compare equal whatever order the
    // directory yields them in.
    auto names = [&folder] {
        std::set<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            found.insert(entry.path().filename().string());
        return found;
    };
    const std::string before = HiveText();
    const std::set<std::string> files = names();
    {
        // The limit holds for this block. Removing one value of twelve shortens the file only a
        // little, so the delete also needs more than half the old size and fails like the two
        // changes that add something.
        platform::testing::FileSizeLimit limit(before.size() / 2);
        EXPECT_NE(RegSetValueExA(k, "Late", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2), ERROR_SUCCESS);
        EXPECT_NE(RegDeleteValueA(k, "Value0"), ERROR_SUCCESS);
        HKEY sub = nullptr;
        EXPECT_NE(RegCreateKeyExA(k, "Sub", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr), ERROR_SUCCESS);
    }
    EXPECT_EQ(HiveText(), before);
    // An equal listing shows that no partly written file was left beside the hive.
    EXPECT_EQ(names(), files);
    EXPECT_EQ(platform::testing::ReadFile(folder + "/HKLM.reg.tmp"), "another writer's");
    char buf[32];
    DWORD size = sizeof buf;
    // The answers must match the file: the value that could not be saved is not visible, and the
    // one whose deletion failed is still there.
    EXPECT_EQ(RegQueryValueExA(k, "Late", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size), ERROR_FILE_NOT_FOUND);
    size = sizeof buf;
    EXPECT_EQ(RegQueryValueExA(k, "Value0", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size), ERROR_SUCCESS);
    HKEY sub = nullptr;
    EXPECT_EQ(RegOpenKeyExA(k, "Sub", 0, KEY_READ, &sub), ERROR_FILE_NOT_FOUND);
    // Without the limit the same change is saved.
    EXPECT_EQ(RegSetValueExA(k, "Late", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2), ERROR_SUCCESS);
    EXPECT_NE(HiveText().find("\"Late\"=sz:\"x\""), std::string::npos);
    RegCloseKey(k);
}

} // namespace
