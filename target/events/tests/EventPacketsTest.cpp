// The requests of the event and trace commands byte by byte, and what their replies give.
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "target/events/EventPackets.h"
#include "target/events/tests/EventTestSupport.h"

namespace {

// Checks the event and trace packet classes in both directions without hardware. The first two
// tests build packets on a null session and compare only what can be computed without a link:
// request bytes, reply lengths and mode words. The fixture tests load a canned reply into the fake
// driver, run Transact on a connected session and read the packet's result members.
std::string Hex(const std::vector<BYTE>& bytes) {
    std::string text;
    char two[4];
    for (BYTE b : bytes) {
        // Two digits, a space and the terminating null fill the four chars exactly.
        std::snprintf(two, sizeof two, "%02X ", b);
        text += two;
    }
    // Drops the space after the last byte; pop_back on an empty string would be undefined.
    if (!text.empty()) text.pop_back();
    return text;
}

EventCondition Condition(int event, int addressOnly, int size, int access, unsigned address, uint16_t data,
                         int maskBits, uint16_t dataMask) {
    return EventCondition{event, addressOnly, size, access, address, data, maskBits, dataMask, {}};
}

TEST(EventPackets, RequestsAreLaidOutAsTheFirmwareTakesThem) {
    const EventComparatorIndexes a{0x10, 0x12, 0x13, 0x14, 0x16, 0x17};
    // In the expected bytes each index from the set above precedes a 16-bit value sent low byte
    // first. Address 0x12345 is split: 45 23 follows index 12, while its top byte 01 shares the
    // word after index 10 in the first kind only.
    const EventCondition write = Condition(0, 0, 1, 2, 0x12345, 0xAB, 4, 0xFFFF);
    const TraceCondition trace{2, 4, 2, 1, 0, 1};
    const TraceCondition traceEx{1, 4, 4, 0, 1, 1};
    // The length appears twice, as bytes 0-1 and 4-5, high byte first, and leaves out the leading
    // two bytes: the debug unit request has 16 bytes and says 0E, which is 14.
    const struct {
        const char* what;
        std::vector<BYTE> request;
        const char* bytes;
    } cases[] = {
        {"debug unit", CDebugUnitPacket(nullptr, 0xD078, 0xD07A).Request(),
         "00 0E 5A 50 00 0E 78 D0 00 00 7A D0 00 00 A5 81"},
        {"address match", CAddressMatchPacket(nullptr, 0, 0xD064, 0xD066, 0xD067, 0x0ABCDE, 1).Request(),
         "00 18 5A 51 00 18 00 64 D0 00 00 DE BC 66 D0 00 00 0A 00 67 D0 00 00 01 A5 81"},
        {"event A", CEventConditionPacket(nullptr, a, write).Request(),
         "00 18 5A 52 00 18 00 10 80 01 12 45 23 13 01 00 14 04 00 16 AB 00 17 FF FF 81"},
        {"event A, second kind", CEventConditionPacketEx(nullptr, a, write).Request(),
         "00 18 5A 52 00 18 00 10 60 00 12 45 23 13 01 00 14 04 00 16 AB 00 17 FF FF 81"},
        {"combination", CCombinationPacket(nullptr, 0x0F, 7).Request(), "00 08 5A 53 00 08 0F 07 00 81"},
        {"combination 4, second kind", CCombinationPacketEx(nullptr, 0x0F, 4).Request(),
         "00 08 5A 53 00 08 0F 01 00 81"},
        {"combination 5, second kind", CCombinationPacketEx(nullptr, 0x0F, 5).Request(),
         "00 08 5A 53 00 08 0F 00 00 81"},
        {"trace condition", CTraceConditionPacket(nullptr, 0x20, 0x22, 0x23, 0x1F396, trace, 64).Request(),
         "00 10 5A 54 00 10 20 D1 42 40 96 F3 01 00 22 23 A5 81"},
        {"trace condition, second kind",
         CTraceConditionPacketEx(nullptr, 0x20, 0x22, 0x23, 0x1F396, traceEx, 32).Request(),
         "00 10 5A 54 00 10 20 D4 00 20 96 F3 01 00 22 23 A5 81"},
        {"trace pointer", CTracePointerPacket(nullptr, 0x21).Request(), "00 06 5A 55 00 06 21 81"},
        {"trace read", CTraceReadPacket(nullptr, 0x22, 0x23, 64).Request(), "00 08 5A 56 00 08 22 23 A5 81"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.bytes, Hex(c.request)) << c.what;
    // Each record takes four bytes; eight bytes come before the records and two after, so 64
    // records give 266.
    EXPECT_EQ(4 * 64 + 10, CTraceReadPacket(nullptr, 0x22, 0x23, 64).ReplyLength());
    // A trace size from a device file asks for no more than one link reply can carry.
    for (int size : {1037, 1038, 100000000, INT_MAX})
        EXPECT_EQ(4 * 1037 + 10, CTraceReadPacket(nullptr, 0x22, 0x23, size).ReplyLength()) << size;
}

TEST(EventPackets, ModeWordsPackEachValueInItsBits) {
    // The first row's first word is 0x4000 + 0x200 for the second and third values, 0x40 for the
    // leading 2 shifted left by five, 0x80 for the last value, and the 0x11 that row three gives
    // alone: 0x42D1. The trace request above sends it as D1 42.
    const struct {
        TraceCondition values;
        unsigned first, second;
    } cases[] = {
        {{2, 4, 2, 1, 0, 1}, 0x42D1, 0x00B9}, // second kind: pick-up left out
        {{1, 4, 4, 0, 1, 1}, 0x44A0, 0x00D4},
        {{0, 0, 0, 1, 0, 0}, 0x0011, 0x0001},
        {{0, 5, 7, 0, 1, 1}, 0x5780, 0x0010}, // second kind: start 5 and stop 7 count as 0
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.first, CTraceConditionPacket::ModeWord(c.values));
        EXPECT_EQ(c.second, CTraceConditionPacketEx::ModeWord(c.values));
    }
}

class EventPacketExchange : public linktest::LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        state = &BindFake();
        session = &Connect();
    }
    // Clears the whole buffer first, so no bytes of a longer earlier reply remain behind a shorter
    // one.
    void Reply(std::initializer_list<uint8_t> bytes) {
        std::memset(state->reply, 0, sizeof state->reply);
        std::copy(bytes.begin(), bytes.end(), state->reply);
    }
    FakeDriverState* state = nullptr;
    CEmulatorSession* session = nullptr;
};

TEST_F(EventPacketExchange, TheStatusWordAndTheTraceRepliesAreTakenApart) {
    Reply({0x00, 0x0A, 0x5A, 0x55, 0x00, 0x0A, 0x00, 0x00, 0x80, 0x05, 0xA5, 0x81});
    // Replies carry words high byte first, unlike the requests. After the zero status, 80 05 reads
    // as 0x8005: the top bit is the wrap flag and the rest the pointer, 5.
    CTracePointerPacket pointer(session, 0x21);
    ASSERT_EQ(1, pointer.Transact());
    EXPECT_EQ(1, pointer.m_wrap);
    EXPECT_EQ(5, pointer.m_pointer);

    Reply({0x00, 0x0C, 0x5A, 0x56, 0x00, 0x0C, 0x00, 0x00, 0x15, 0x0A, 0xBC, 0xDE, 0xA5, 0x81});
    // The four record bytes are one status byte, 15, and a 24-bit value, 0A BC DE, high byte
    // first.
    CTraceReadPacket read(session, 0x22, 0x23, 1);
    ASSERT_EQ(1, read.Transact());
    ASSERT_EQ(1u, read.m_records.size());
    EXPECT_EQ(0x15, read.m_records[0].status);
    EXPECT_EQ(0x0ABCDEu, read.m_records[0].value);

    // A non-zero status fails the exchange, and the reply's data is not taken.
    Reply({0x00, 0x0A, 0x5A, 0x55, 0x00, 0x0A, 0x42, 0x49, 0x80, 0x07, 0xA5, 0x81});
    // Had the data been taken, 80 07 would give wrap 1 and pointer 7.
    CTracePointerPacket refused(session, 0x21);
    EXPECT_EQ(0, refused.Transact());
    EXPECT_EQ(0, refused.m_wrap);
    EXPECT_EQ(0, refused.m_pointer);

    // A reply that ends before its status word, or before the trace pointer, fails, whatever the
    // cleared bytes behind its end would read as; a trace read takes only the records that came.
    Reply({0x00, 0x04, 0x5A, 0x56, 0x00, 0x81});
    CTraceReadPacket cut(session, 0x22, 0x23, 1);
    EXPECT_EQ(0, cut.Transact());
    EXPECT_TRUE(cut.m_records.empty());
    Reply({0x00, 0x06, 0x5A, 0x55, 0x00, 0x06, 0x00, 0x00});
    // Length 06 means eight bytes in all, so this reply ends right after a zero status.
    EXPECT_EQ(0, CTracePointerPacket(session, 0x21).Transact());
    Reply({0x00, 0x0C, 0x5A, 0x56, 0x00, 0x0C, 0x00, 0x00, 0x15, 0x0A, 0xBC, 0xDE, 0xA5, 0x81});
    // Three records would need 22 bytes; length 0C gives 14, which leaves room for one.
    CTraceReadPacket fewer(session, 0x22, 0x23, 3);
    ASSERT_EQ(1, fewer.Transact());
    EXPECT_EQ(1u, fewer.m_records.size());

    // No reply at all fails it too.
    state->rxResult = -1;
    EXPECT_EQ(0, CCombinationPacket(session, 0x0F, 4).Transact());
}

} // namespace
