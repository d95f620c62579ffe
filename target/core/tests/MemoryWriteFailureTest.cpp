// A write the firmware refuses: what the engine's write answers, and which failures it reports as a
// monitor error in the response.
#include <vector>

#include "target/link/tests/MemoryTestSupport.h"

namespace {

class MemoryWriteFailureTest : public linktest::MemoryTest {};

TEST_F(MemoryWriteFailureTest, EachFailureAnswersItsStatusAndReportsOnlyMonitorErrors) {
    const struct {
        const char* name;
        WORD forced, answered;
        bool reported;
    } cases[] = {
        {"refused", kLinkRefused, kLinkRefused, true},       // a monitor error of its own
        {"verify", kLinkVerifyError, kLinkVerifyError, true}, // reported as the verify error
        {"break", kLinkBreak, kLinkBreak, false},            // a stop: kept and not reported
        {"other", LinkWord('E', 'R'), 0xFFFF, false},         // anything else: a failure without text
    };
    const std::vector<BYTE> data(4, 0x5A);
    for (const auto& c : cases) {
        ResetAppendPosition();
        firmware->ForceStatus(0x5A12, c.forced);
        engine->WriteMemoryCommand(0x500, data.data(), 1, DWORD(data.size()), 1);
        EXPECT_EQ(c.answered, ResponseStatus()) << c.name;
        EXPECT_EQ(0x500u, GetResponseField(kResponseLengthOffset)) << c.name;
        EXPECT_EQ(0u, GetResponseField(kResponseCountOffset)) << c.name;
        EXPECT_EQ(c.reported, AppendPosition() != 0) << c.name << ": the error record in the response";
        TheEmulatorSession()->Status().SetConnected(TRUE); // a stop reply latches the link as lost
    }
}

} // namespace
