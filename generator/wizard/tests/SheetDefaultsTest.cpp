/*
 * Checks the address-text helpers and the sheet's readers that fill page defaults from profile
 * text. The fixture writes a toolchain profile and a CPU definition, then points the sheet at its
 * own page-value structs. Each reader's result is therefore judged twice, by its return code and
 * by what it left in those structs. Several tests loop over rows that share one sheet, so a row
 * resets the values whose leftovers could hide a missed write.
 */
#include "generator/engine/ProjectSettings.h"
#include "generator/wizard/tests/SheetFixture.h"
#include "platform/afx/UiDriver.h"
#include "platform/testing/ScriptedUiDriver.h"

namespace {
namespace sheet_defaults_test {

using sxtest::Texts;
using Strings = std::vector<std::string>;

TEST(AddressTexts, PrefixedAndDecimalTexts) {
    // `digits` is the text without its prefix, or a decimal number turned into hex: "256" gives
    // "100". `odd` and `inRange` are separate answers, since 0xFFFFFFFF is odd yet out of range
    // while 0Xfffffc01 is both odd and in range.
    struct Case {
        const char* text;
        const char* digits;
        bool odd;
        bool inRange;
    };
    // Prefixed digits are upper-cased but not checked, so "H'12G" yields "12G". Decimal text stops
    // at the first bad character, so "12z" yields "C", and a value too large for 32 bits becomes
    // "FFFFFFFF". An x as second character selects hex whatever stands before it, as "1X10" shows.
    const Case cases[] = {
        {"H'100", "100", false, true},        {"0x100", "100", false, true},
        {"256", "100", false, true},          {"h'ff", "FF", true, true},
        {"0Xfffffc01", "FFFFFC01", true, true}, {"0xFFFFFFFF", "FFFFFFFF", true, false},
        {"99999999999", "FFFFFFFF", true, false},
        // A text that is no number of its kind is no value in range.
        {"", "0", false, false},               {"x", "0", false, false},
        {"zzz", "0", false, false},            {"H'12G", "12G", false, false},
        {"12z", "C", false, false},            {"0x", "", false, false},
        {"1X10", "10", false, true},
        // Only the first 19 characters are read.
        {"00000000000000000001", "0", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(std::string(ToHexDigits(c.text).GetString()), c.digits);
        EXPECT_EQ(IsOddAddressText(c.text), c.odd);
        EXPECT_EQ(IsAddressTextInRange(c.text), c.inRange);
    }
}

// Padding works in place with leading zeros. Nine characters are accepted unchanged and without a
// message; ten return 0 and raise one box.
TEST(AddressTexts, PaddingToNineCharacters) {
    sxtest::TestStrings strings;
    platform::ScriptedUiDriver ui;
    CString text = "FFFFFBFC";
    EXPECT_EQ(PadAddressText(text), 1);
    EXPECT_EQ(text, "0FFFFFBFC");
    text = "123456789";
    EXPECT_EQ(PadAddressText(text), 1);
    EXPECT_EQ(text, "123456789");
    EXPECT_TRUE(ui.Boxes().empty());
    text = "1234567890";
    EXPECT_EQ(PadAddressText(text), 0);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "Internal Error.\nProject Generator failed to run.");
}

// Supplies the page-value structs that the sheet's readers write into, so a test can inspect them
// without opening any page.
class SheetDefaults : public sxtest::SheetFixture {
protected:
    void UseVortaCpu(const std::string& definition) {
        // Vector=2 names a file id; the keys ending in 2 describe that file. A test that needs
        // another vector list must call UseToolchain again after this helper.
        UseToolchain(FamilyVorta, "[Generation Files]\r\nVector=2\r\n2=vecttbl\r\nDescription 2=Vectors\r\nType 2=src\r\n");
        UseDefinition("V1-20A.pgd", definition);
        sheet.m_initSetValues = &initSet;
        sheet.m_stackValues = &stack;
        sheet.m_vectorValues = &vector;
        sheet.m_orviCoreValues = &core;
    }
    InitSetPageValues initSet;
    StackPageValues stack;
    VectorPageValues vector;
    OrviCorePageValues core;
};

// Mode and address space together choose the section: 0/2 reads "Normal(256M)", 1/0 reads
// "Advanced(1M)". The stack start is pointer minus size, padded to nine digits: 0xFFFFFFFC less
// 1024 (0x400) gives 0FFFFFBFC.
TEST_F(SheetDefaults, HeapAndStackComeFromTheMemoryModeSection) {
    UseVortaCpu("[CPU Type Data]\r\nI/O Stream=20\r\nHeap Size=0x200\r\nStack Pointer=0x00FFFC00\r\nStack Size=0x200\r\n"
                "[Advanced(1M)]\r\nHeap Size=0x100\r\nStack Pointer=0x000FFC00\r\nStack Size=0x100\r\n"
                "[Normal(256M)]\r\nStack Pointer=H'FFFFFFFC\r\nStack Size=1024\r\n"
                "[Normal(4G)]\r\nStack Pointer=0x100\r\nStack Size=0x200\r\n"
                "[Middle(256M)]\r\nStack Pointer=0x100\r\n");
    struct Case {
        int mode;
        int space;
        int heapResult;
        const char* heap;
        int stackResult;
        const char* pointer;
        const char* start;
    };
    const Case cases[] = {
        {1, 1, 1, "0x200", 1, "0x00FFFC00", "000FFFA00"}, // 16M byte: "CPU Type Data"
        {1, 0, 1, "0x100", 1, "0x000FFC00", "0000FFB00"}, // "Advanced(1M)"
        {0, 2, 0, "", 1, "H'FFFFFFFC", "0FFFFFBFC"},      // no heap there; decimal size 1024
        {0, 3, 0, "", 1, "0x100", "0FFFFFF00"},           // a size above the pointer wraps in 32 bits
        {2, 2, 0, "", 0, "0x100", ""},                    // a pointer without its size
        {2, 0, 0, "", 0, "", ""},                         // "Middle(1M)" is missing
        {4, 0, 0, "", 0, "", ""},                         // no such mode: "(1M)"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << "/" << c.space);
        Settings().m_operatingMode = c.mode;
        Settings().m_addressSpace = c.space;
        // Only the stack values are reset here. The heap text survives from the row before, so the
        // empty heap expected at 0/2 proves that the read clears the earlier "0x100".
        stack = StackPageValues();
        EXPECT_EQ(sheet.ReadHeapDefaults(), c.heapResult);
        // The stream count is 20 in every row, though only "CPU Type Data" holds that key, so it
        // does not follow the mode.
        EXPECT_EQ(initSet.ioStreamCount, "20");
        EXPECT_EQ(std::string(initSet.heapSize.GetString()), c.heap);
        EXPECT_EQ(sheet.ReadStackDefaults(), c.stackResult);
        EXPECT_EQ(std::string(stack.stackPointer.GetString()), c.pointer);
        // The default copy follows the pointer even when the read returns 0, as in row 2/2, where
        // the pointer is present but the size is missing.
        EXPECT_EQ(stack.defaultStackPointer, stack.stackPointer);
        EXPECT_EQ(std::string(stack.stackStart.GetString()), c.start);
    }
}

TEST_F(SheetDefaults, KalyxReadsCpuTypeDataWhateverTheMode) {
    UseToolchain(FamilyKalyx, "");
    UseDefinition("KX3A.pgd", "[CPU Type Data]\r\nI/O Stream=\r\nHeap Size=0x400\r\n[Advanced(1M)]\r\nHeap Size=0x1\r\n");
    sheet.m_initSetValues = &initSet;
    // Mode 1 with space 0 selects "Advanced(1M)" for Vorta. That section holds 0x1 here, so
    // getting 0x400 below shows the family decides.
    Settings().m_operatingMode = 1;
    Settings().m_addressSpace = 0;
    // Without a stream count the heap is not read.
    EXPECT_EQ(sheet.ReadHeapDefaults(), 0);
    EXPECT_TRUE(initSet.heapSize.IsEmpty());
    UseDefinition("KX3A.pgd", "[CPU Type Data]\r\nI/O Stream=4\r\nHeap Size=0x400\r\n[Advanced(1M)]\r\nHeap Size=0x1\r\n");
    EXPECT_EQ(sheet.ReadHeapDefaults(), 1);
    EXPECT_EQ(initSet.heapSize, "0x400");
}

// A handler needs both its description line and its symbol line, taken from between the START and
// END markers of its reset. The id in Vector leads to a name in the toolchain profile and to a
// template path in the definition's [Files].
TEST_F(SheetDefaults, VectorHandlersComeFromTheFirstVectorTemplate) {
    const std::string withBoth = ";<<VECTOR DATA START (POWER ON RESET)>>\r\n;Power On Reset\r\n\t.data.l\t_PowerON\r\n"
                                 ";<<VECTOR DATA END (POWER ON RESET)>>\r\n;<<VECTOR DATA START (MANUAL RESET)>>\r\n"
                                 ";Manual Reset\r\n\t.data.l\t_Manual\r\n;<<VECTOR DATA END (MANUAL RESET)>>\r\n";
    const std::string powerOnOnly = withBoth.substr(0, withBoth.find(";<<VECTOR DATA START (MANUAL"));
    std::string noPowerOnName = withBoth;
    // Removes the description but leaves the _PowerON line, so that reset must be dropped while
    // the manual one is still found.
    noPowerOnName.erase(noPowerOnName.find(";Power On Reset\r\n"), std::string(";Power On Reset\r\n").size());
    struct Case {
        const char* name;
        std::string vectorKey;
        std::string templateText;
        int result;
        Strings symbols;
        Strings descriptions;
    };
    // An empty Vector key succeeds with nothing to read, while a missing key fails. Id 3 has a
    // path in [Files] but no name in the toolchain profile, which also fails.
    const Case cases[] = {
        {"both resets", "Vector=2\r\n", withBoth, 1, {"_PowerON", "_Manual"}, {"Power On Reset", "Manual Reset"}},
        {"no manual-reset section", "Vector=2\r\n", powerOnOnly, 1, {"_PowerON"}, {"Power On Reset"}},
        {"a reset without its description", "Vector=2\r\n", noPowerOnName, 1, {"_Manual"}, {"Manual Reset"}},
        {"no vector files", "Vector=\r\n", withBoth, 1, {"old"}, {"old"}},
        {"no Vector key", "", withBoth, 0, {"old"}, {"old"}},
        {"an id without a name", "Vector=3\r\n", withBoth, 0, {"old"}, {"old"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseVortaCpu("[Files]\r\n2=vect\\vecttbl.src\r\n3=x.src\r\n");
        // Replaces the toolchain profile that UseVortaCpu has just set, so this call must come
        // second.
        UseToolchain(FamilyVorta, "[Generation Files]\r\n" + c.vectorKey +
                                      "2=vecttbl\r\nDescription 2=Vectors\r\nType 2=src\r\n");
        Write("Template/vect/vecttbl.src", c.templateText);
        vector.symbols.RemoveAll();
        vector.descriptions.RemoveAll();
        // The "old" entry is a marker: it must vanish when handlers are read and stay when the
        // lists are left alone.
        vector.symbols.AddTail("old");
        vector.descriptions.AddTail("old");
        EXPECT_EQ(sheet.ReadVectorFiles(), c.result);
        EXPECT_EQ(Texts(vector.symbols), c.symbols);
        EXPECT_EQ(Texts(vector.descriptions), c.descriptions);
        // Rows that keep "old" read no template, so the record checks apply only to the others.
        // The record array ends with a null entry after the last record.
        if (c.result == 1 && c.symbols[0] != "old") {
            ASSERT_EQ(sheet.m_vectorRecordCount, 1);
            EXPECT_EQ(sheet.m_vectorRecords[0]->fields[GenerationFileRecord::BaseName], "vecttbl");
            EXPECT_EQ(sheet.m_vectorRecords[1], nullptr);
        }
    }
    // Families other than Kalyx and Vorta have no vector page: nothing is read for them.
    UseVortaCpu("[Files]\r\n2=vect\\vecttbl.src\r\n");
    UseToolchain(FamilyTessel, "[Generation Files]\r\nVector=2\r\n2=vecttbl\r\nDescription 2=Vectors\r\nType 2=src\r\n");
    Write("Template/vect/vecttbl.src", withBoth);
    EXPECT_EQ(sheet.ReadVectorFiles(), 0);
    // The marker is still there from the loop's last row, which left the lists untouched.
    EXPECT_EQ(Texts(vector.symbols), Strings{"old"});
    EXPECT_EQ(sheet.m_vectorRecordCount, 0);
}

// The application's profile name must be the same after the read as before it, on failing rows
// too.
TEST_F(SheetDefaults, OrviCoreAddressesKeepTheCallersProfile) {
    struct Case {
        const char* definition;
        int result;
        const char* first;
        const char* second;
    };
    // Addresses are written as "0x" plus nine padded digits, so decimal 4096 becomes 0x000001000.
    // Without keys the built-in pair is used. When the second address fails, the first one stays
    // stored.
    const Case cases[] = {
        {"", 1, "0x0E8000000", "0x0E8040000"},
        {"[CPU Type Data]\r\nOrviCoreZero Address=H'10\r\nOrviCoreOne Address=4096\r\n", 1, "0x000000010",
         "0x000001000"},
        // Ten digits do not fit the address text: the run fails with message 73 at the first such address.
        {"[CPU Type Data]\r\nOrviCoreZero Address=0x1234567890\r\n", 0, "", ""},
        {"[CPU Type Data]\r\nOrviCoreOne Address=0x1234567890\r\n", 0, "0x0E8000000", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.definition);
        // A new driver for each row starts the box count at zero.
        platform::ScriptedUiDriver ui;
        UseVortaCpu(c.definition);
        // Clearing both addresses makes an empty text mean that the read never stored it.
        core = OrviCorePageValues();
        GetGeneratorApp().SetProfileName("Z:\\kept.ini");
        EXPECT_EQ(sheet.ReadOrviCoreAddresses(), c.result);
        EXPECT_EQ(GetGeneratorApp().GetProfileName(), "Z:\\kept.ini");
        EXPECT_EQ(std::string(core.address[0].GetString()), c.first);
        EXPECT_EQ(std::string(core.address[1].GetString()), c.second);
        EXPECT_EQ(ui.Boxes().size(), c.result ? 0u : 1u);
    }
}

} // namespace sheet_defaults_test
} // namespace
