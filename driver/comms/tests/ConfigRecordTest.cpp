/*
 * Checks that configuration text such as "[I|A|0] " splits into typed records and that records
 * turn back into text. The tests fill a ConfigRecordList with SetText, take records out by
 * position with GetRecord, and write them with Append. Parse results are compared as 1 or 0, and
 * malformed text is tested beside valid text.
 */
#include <gtest/gtest.h>

#include "driver/comms/ConfigRecord.h"

namespace {

TEST(ConfigRecord, RecordsReadAndWriteBackByTheirLetter) {
    struct Case {
        const char* text;
        bool parses;
        uint32_t kind;
        const char* written; // empty: not checked
    };
    // Writing back may normalise a record: hex is padded to eight digits, V becomes I, and 12abc
    // keeps only its leading number. A closing bracket inside a string is doubled, so "a]]b" is
    // one value and not the end of the record.
    const Case cases[] = {
        {"[D|X|12] ", true, ConfigRecord::kUnsignedDecimal, "[D|X|12] "},
        {"[X|A|1F] ", true, ConfigRecord::kUnsignedHex, "[X|A|0000001F] "},
        {"[B|LEVEL|5] ", true, ConfigRecord::kByteDecimal, "[B|LEVEL|5] "},
        {"[I|A|0] ", true, ConfigRecord::kInteger, "[I|A|0] "},
        {"[V|A|-7] ", true, ConfigRecord::kInteger, "[I|A|-7] "},
        {"[I|A|12abc] ", true, ConfigRecord::kInteger, "[I|A|12] "},
        {"[S|N|a]]b] ", true, ConfigRecord::kString, "[S|N|a]]b] "},
        {"[Q|A|1] ", false, ConfigRecord::kOther, "[Q|A|1] "},
        {"[I|A|] ", false, ConfigRecord::kNone, ""},
        {"[IA1] ", false, ConfigRecord::kNone, ""},
        {"[SX|VALUE] ", false, ConfigRecord::kNone, ""}, // one separator only
        {"[S||VALUE] ", true, ConfigRecord::kString, "[S||VALUE] "},
        {"[S|N|open ", false, ConfigRecord::kNone, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ConfigRecordList list;
        list.SetText(c.text);
        ConfigRecord r;
        EXPECT_EQ(list.GetRecord(0, r), c.parses ? 1 : 0);
        EXPECT_EQ(r.kind(), c.kind);
        // The unknown letter Q fails to parse, yet its record is still written back unchanged, so
        // this check does not depend on parses.
        if (*c.written) {
            ConfigRecordList out;
            out.Append(r);
            EXPECT_EQ(out.Text(), c.written);
        }
    }
}

TEST(ConfigRecord, ValuesAndLetters) {
    ConfigRecordList list;
    list.SetText("[X|A|1F] [S|N|a]]b] [Q|A|1] [B|LEVEL|5] ");
    ConfigRecord r;
    ASSERT_EQ(list.GetRecord(0, r), 1);
    EXPECT_EQ(r.unsignedValue(), 31u);
    ASSERT_EQ(list.GetRecord(1, r), 1);
    std::string value;
    ASSERT_TRUE(r.GetString(value));
    EXPECT_EQ(value, "a]b");
    int32_t i;
    // A string record refuses an integer read, so i stays unset and must not be used.
    EXPECT_FALSE(r.GetInteger(i));
    EXPECT_EQ(list.GetRecord(2, r), 0);
    EXPECT_EQ(r.typeLetter(), 'Q');
    // The unknown record at position 2 keeps its place and does not stop the one after it from
    // being read.
    ASSERT_EQ(list.GetRecord(3, r), 1);
    EXPECT_EQ(r.byteValue(), 5);
}

TEST(ConfigRecordList, AppendsAndFindsRecordsByPosition) {
    ConfigRecordList list;
    ConfigRecord port;
    port.SetName("PORTNAME");
    port.SetString("COM1", false);
    list.Append(port);
    EXPECT_EQ(list.Text(), "[S|PORTNAME|COM1] ");
    ConfigRecord none;
    none.SetName("EMPTY");
    list.Append(none); // a record of no kind adds nothing
    EXPECT_EQ(list.Text(), "[S|PORTNAME|COM1] ");
    ConfigRecord hexByte;
    hexByte.SetName("B");
    // As a hex byte, 0xA is written with two digits, 0A, where an unsigned hex value takes eight.
    hexByte.SetByte(0xA, true);
    list.Append(hexByte);
    EXPECT_EQ(list.Text(), "[S|PORTNAME|COM1] [X|B|0A] ");

    list.SetText("[I|VERSION|1] [S|INTERFACE|USB] ");
    ConfigRecord r;
    ASSERT_EQ(list.GetRecord(0, r), 1);
    EXPECT_EQ(r.Name(), "VERSION");
    ASSERT_EQ(list.GetRecord(1, r), 1);
    EXPECT_EQ(r.Name(), "INTERFACE");
    // A position past the last record gives 0, as does any position in an empty list.
    EXPECT_EQ(list.GetRecord(2, r), 0);
    list.SetText("");
    EXPECT_EQ(list.GetRecord(0, r), 0);
}

} // namespace
