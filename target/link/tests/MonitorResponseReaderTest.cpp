// The monitor response reader: the engine's finished responses taken once and turned into records,
// the prompt state noted from their texts, and the errors shown to the user or left to the caller.
#include <cstring>
#include <memory>
#include <string>

#include "target/core/BreakpointTable.h"
#include "target/core/CommandEngine.h"
#include "target/core/tests/TargetTestSupport.h"
#include "target/link/MonitorResponseReader.h"

namespace {

// Frees a record in two steps. The data array is an allocation of its own, so it goes first, while
// the record that points to it still exists. The null check guards the read of r->data.
struct FreeRecord {
    void operator()(MonitorResponse* r) const {
        if (r) delete[] r->data;
        delete r;
    }
};
using Record = std::unique_ptr<MonitorResponse, FreeRecord>;

// The engine's response buffer and state are global and outlive a test, so they are reset before
// each one. The prompt state is kept in the reader, so a new reader also starts without what an
// earlier test's texts left behind.
class MonitorResponseReaderTest : public targettest::TargetTest {
protected:
    void SetUp() override {
        TargetTest::SetUp();
        ResetCommandEngineState();
        reader = std::make_unique<CMonitorResponseReader>();
    }

    // A finished text response, as a command leaves it.
    static void Respond(const std::string& text) {
        // Without this the text would be added after the previous response. The state is set last
        // because the reader takes a response only once it is marked done. The length is cast to
        // 16 bits, so a text must stay below 65536 characters.
        ResetAppendPosition();
        AppendResponseText(text.data(), uint16_t(text.size()));
        EngineCommandState = kEngineDone;
    }
    // Fills the header with values that differ from each other, so a test can tell which header
    // field ended up in which record field. The count 0x10004 has a bit above the low 16, which
    // shows whether a reader uses all of it or only the low half, 4.
    static void RespondRecord(DWORD kind, DWORD status, DWORD address) {
        SetResponseField(kResponseKindOffset, kind);
        SetResponseField(kResponseLengthOffset, 0x100);
        SetResponseField(kResponseCountOffset, 0x10004);
        SetResponseField(kResponseValueOffset, 0x12);
        SetResponseField(kResponseBlankLengthOffset, 3);
        SetResponseField(kResponseAddressOffset, address);
        SetResponseField(kResponseStatusOffset, status);
        std::memcpy(EngineResponseBuffer + kResponseHeaderSize, "\x01\x02\x03\x04", 4);
        EngineCommandState = kEngineDone;
    }
    // The answer says whether the response is an error, not whether there was one: 0 comes back
    // both for an accepted text and when nothing is finished. Callers look at the record for that.
    // It is emptied when the reader gives nothing, and whatever it held before is freed.
    int Get(Record& record) {
        MonitorResponse* raw = nullptr;
        const int answer = reader->GetResponse(&raw);
        record.reset(raw);
        return answer;
    }

    std::unique_ptr<CMonitorResponseReader> reader;
};

// An error number alone does not decide the outcome. 18 is refused after a blank but accepted
// after NO TRACE INFORMATION, and 06 opens the dialog for one wording and not for the other. A
// mark needs two hex digits and a colon, so 1G and "18 " count as no error.
TEST_F(MonitorResponseReaderTest, TextErrorsAreAcceptedRefusedOrShown) {
    struct Case {
        std::string text;
        int answer;
        bool shown; // with the help link of FAQ entry 0
    } cases[] = {
        {" *** 48:No trace information", 0, false},
        {" *** 18:Invalid address", 1, false},
        {" *** 05:Communication timeout error", 1, true},
        {"x *** 06:JTAG connector disconnected", 1, true},
        {" *** 06:Connector disconnected", 1, false},
        {"NO TRACE INFORMATION *** 18:Invalid address", 0, false},
        {"TRACE CONDITION RESET *** 18:x", 0, false},
        {" *** 1G:not hexadecimal", 0, false},
        {" *** 18 Invalid address *** 19:later marks are not looked for", 0, false},
        {"plain text", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const size_t dialogs = ui.Dialogs().size();
        // The dialog opens inside Get, so the click that closes it has to be registered
        // beforehand.
        if (c.shown) ui.OnDialog(303, [](platform::DialogActor& d) { d.Click(IDOK); });
        Respond(c.text);
        Record record;
        EXPECT_EQ(c.answer, Get(record));
        ASSERT_TRUE(record);
        EXPECT_EQ(DWORD(kMonitorText), record->type);
        EXPECT_EQ(c.text, std::string(record->data));
        EXPECT_EQ(dialogs + (c.shown ? 1 : 0), ui.Dialogs().size());
        EXPECT_TRUE(ui.Boxes().empty());
    }
}

TEST_F(MonitorResponseReaderTest, ARecordIsTakenOnceAndTheBufferReset) {
    Record record;
    EXPECT_EQ(0, Get(record)); // nothing finished
    EXPECT_FALSE(record);

    EngineCommandState = kEngineRunning;
    Respond("abc");
    // Respond has already marked the text done. Setting the state back gives a full buffer with an
    // unfinished state, which must not be taken.
    EngineCommandState = kEngineRunning; // still being written
    EXPECT_EQ(0, Get(record));
    EXPECT_FALSE(record);

    EngineCommandState = kEngineDone;
    // A nonzero status makes the clearing checked below visible.
    SetResponseField(kResponseStatusOffset, 7);
    EXPECT_EQ(0, Get(record));
    ASSERT_TRUE(record);
    EXPECT_EQ(3u, record->length);
    EXPECT_EQ(kEngineTaken, EngineCommandState);
    EXPECT_EQ(0u, GetResponseField(kResponseLengthOffset));
    EXPECT_EQ(0u, GetResponseField(kResponseStatusOffset));
    EXPECT_EQ(0, Get(record));
    EXPECT_FALSE(record);

    // A text longer than the reader takes becomes an empty text.
    SetResponseField(kResponseKindOffset, kResponseText);
    // One past the limit is the smallest length refused. Only the length field is set, so the
    // reader must judge by it and not by the buffer.
    SetResponseField(kResponseLengthOffset, kResponseMaxText + 1);
    EngineCommandState = kEngineDone;
    EXPECT_EQ(0, Get(record));
    ASSERT_TRUE(record);
    EXPECT_EQ(0u, record->length);
    EXPECT_STREQ("", record->data);
}

// The kind chooses the layout. A read carries the bytes after the header, with their number in the
// low half of the count. A write carries the whole count as value2, and its data is a run of
// blanks as long as the blank length, here 3, not the four bytes in the buffer.
TEST_F(MonitorResponseReaderTest, MemoryErrorAndBreakRecords) {
    RespondRecord(kResponseRead, 0, 0x4000);
    Record record;
    EXPECT_EQ(0, Get(record));
    ASSERT_TRUE(record);
    EXPECT_EQ(DWORD(kMonitorErrorRecord), record->type);
    EXPECT_EQ(0x100u, record->value1);
    EXPECT_EQ(4u, record->length); // the low 16 bits
    EXPECT_EQ(0x4000u, record->address);
    EXPECT_EQ(0, std::memcmp(record->data, "\x01\x02\x03\x04", 4));

    RespondRecord(kResponseWrite, 0, 0x4000);
    EXPECT_EQ(0, Get(record));
    EXPECT_EQ(DWORD(kMonitorBreakInfo), record->type);
    EXPECT_EQ(0x10004u, record->value2);
    EXPECT_EQ(0x12u, record->value3);
    EXPECT_EQ(3u, record->length);
    EXPECT_STREQ("   ", record->data);
    EXPECT_TRUE(ui.Boxes().empty());

    struct Case {
        DWORD kind, status;
        const char* shown;
    } cases[] = {
        {kResponseWrite, 0x5445, "TLB Error  TEA=H'000012AB"},
        {kResponseRead, 0x5445, "TLB Error  TEA=H'000012AB"},
        {kResponseRead, 0x4254, "*** 44:Verify error"},
        {kResponseRead, 0x5346, nullptr},
    };
    for (const Case& c : cases) {
        const size_t boxes = ui.Boxes().size();
        RespondRecord(c.kind, c.status, 0x12AB);
        EXPECT_EQ(0, Get(record)); // accepted in every case
        EXPECT_EQ(c.status, record->status);
        if (!c.shown) {
            EXPECT_EQ(boxes, ui.Boxes().size());
            continue;
        }
        // Stops the test here if no box came up, since back() on an empty list is undefined.
        ASSERT_EQ(boxes + 1, ui.Boxes().size());
        EXPECT_EQ(c.shown, ui.Boxes().back().text);
        EXPECT_EQ(UINT(MB_OK), ui.Boxes().back().buttons);
    }
}

// Where a text should change the state, the case starts from the other value. " ? " sets 1 while
// "? " changes nothing, so the blank before the question mark counts. With both SR= and ** RUNNING
// in a text, the running mark wins.
TEST_F(MonitorResponseReaderTest, TheTextsSayWhetherTheTargetRuns) {
    struct Case {
        std::string text;
        uint16_t before, after;
    } cases[] = {
        {"PC=00001000 SR=00000000", 2, 1},
        {"RUN-TIME=0:00:01", 2, 1},
        {"ready ? ", 2, 1},
        {" ? ", 2, 1},
        {"? ", 2, 2},
        {"** RUNNING", 1, 2},
        {"SR=0000 ** RUNNING", 1, 2},
        {"** PC = 1000", 1, 2},
        {"plain", 2, 2},
        {"", 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        reader->m_promptState = c.before;
        Respond(c.text);
        Record record;
        Get(record);
        EXPECT_EQ(c.after, reader->m_promptState);
    }
}

TEST_F(MonitorResponseReaderTest, AFailedRunStatusPollLeavesTheResponseWaiting) {
    int failures = 1;
    // Fails once: the first call sees 1 and returns 1, the next sees 0 and returns 0. The counter
    // is captured by reference, so setting it later changes what this poll does.
    reader->SetRunStatusPoll([&] { return failures-- > 0 ? 1 : 0; });
    reader->m_promptState = CMonitorResponseReader::kPromptRunning;
    Respond(" *** 18:Invalid address");
    // A pointer that is not null shows that PollResponse clears it itself when the poll fails.
    MonitorResponse* raw = reinterpret_cast<MonitorResponse*>(1);
    EXPECT_EQ(1, reader->PollResponse(&raw));
    EXPECT_EQ(nullptr, raw);
    EXPECT_EQ(kEngineDone, EngineCommandState);
    // Again 1, but now because error 18 was taken. Only the pointer tells this from a failed poll.
    EXPECT_EQ(1, reader->PollResponse(&raw));
    Record record(raw);
    ASSERT_TRUE(record);
    EXPECT_STREQ(" *** 18:Invalid address", record->data);

    // While stopped the emulator is not polled.
    failures = 5;
    reader->m_promptState = CMonitorResponseReader::kPromptStopped;
    Respond("x");
    EXPECT_EQ(0, reader->PollResponse(&raw));
    record.reset(raw);
    // An untouched counter proves that the poll was not called.
    EXPECT_EQ(5, failures);
}

TEST_F(MonitorResponseReaderTest, MessageAndErrorTextsOfARecord) {
    char buffer[64];
    int length = -1, number = -1;
    MonitorResponse text{};
    text.type = kMonitorText;
    char withMark[] = "Loading *** 2A:Can not use this mode";
    // The data points to a local array, so this record must never go into a Record, which would
    // delete it.
    text.data = withMark;
    text.length = DWORD(std::strlen(withMark));

    EXPECT_EQ(0, reader->GetMessageLength(&text, &length));
    // Lengths include the terminating zero: "Loading " is 8 characters and gives 9, and the error
    // text below is 21 and gives 22.
    EXPECT_EQ(9, length);
    EXPECT_EQ(0, reader->GetMessageText(&text, buffer));
    EXPECT_STREQ("Loading ", buffer);
    EXPECT_EQ(0, reader->GetErrorNumber(&text, &number));
    EXPECT_EQ(0x2A, number);
    EXPECT_EQ(0, reader->GetErrorTextLength(&text, &length));
    EXPECT_EQ(22, length);
    EXPECT_EQ(0, reader->GetErrorText(&text, buffer));
    EXPECT_STREQ("Can not use this mode", buffer);

    // A text that begins with the mark has no message; one without a mark is all message.
    char startsWithMark[] = "*** 18:Invalid address";
    text.data = startsWithMark;
    text.length = DWORD(std::strlen(startsWithMark));
    EXPECT_EQ(1, reader->GetMessageLength(&text, &length));
    EXPECT_EQ(0, length);
    char plain[] = "no mark";
    text.data = plain;
    text.length = 7;
    EXPECT_EQ(0, reader->GetMessageText(&text, buffer));
    EXPECT_STREQ("no mark", buffer);
    EXPECT_EQ(1, reader->GetErrorText(&text, buffer));

    // Error records give messages but no error numbers; break records neither.
    MonitorResponse error = text;
    // The type still gives a message with 0x100 added, so it is not compared as a whole.
    error.type = kMonitorErrorRecord + 0x100;
    EXPECT_EQ(0, reader->GetMessageLength(&error, &length));
    EXPECT_EQ(1, reader->GetErrorNumber(&error, &number));
    MonitorResponse info = text;
    info.type = kMonitorBreakInfo;
    EXPECT_EQ(1, reader->GetMessageText(&info, buffer));
    EXPECT_EQ(1, reader->GetMessageLength(nullptr, &length));
}

TEST_F(MonitorResponseReaderTest, EngineCommandsReachTheCallerAsRecords) {
    ResetPcBreakTable();
    EmulatorEventTable::Reset();
    CCommandEngine engine;
    engine.BcCommand("BC2 A=H'00000400");
    Record record;
    EXPECT_EQ(0, Get(record));
    ASSERT_TRUE(record);
    EXPECT_EQ(5u + kChannelTextSize + 2, record->length);
    // Compares the first 18 characters only, as the record is longer than the command's visible
    // text.
    EXPECT_EQ(0, std::memcmp(record->data, " BC2  A=H'00000400", 18));

    // A refused command's monitor error reaches the caller as an error of the response.
    TheMemoryAreaMap().RemoveAll();
    // With nothing but an I/O area in the map, the command given 0x100 is refused.
    TheMemoryAreaMap().AddArea(0x0000, 0x03FF, kAreaIo);
    engine.PcBreakCommand(0, 0x100, 0, 0);
    EXPECT_EQ(1, Get(record));
    int number = 0;
    reader->GetErrorNumber(record.get(), &number);
    EXPECT_EQ(0x83, number);
    // The map and the event table are shared with other tests, so neither may keep this test's
    // entries.
    TheMemoryAreaMap().RemoveAll();
    EmulatorEventTable::Reset();
}

} // namespace
