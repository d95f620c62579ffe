// The platform status page of a run control that serves only the first run face: its run status
// comes from that face's own running flag.
#include <string>

#include "target/commands/StatusPages.h"
#include "target/core/tests/TargetTestSupport.h"
#include "frame/TargetExec.h"

namespace {

// A run control with the first face only, whose running flag the test sets.
class PlainRunControl : public CTargetExec {
public:
    explicit PlainRunControl(IZComponentHost* host) : CTargetExec(nullptr, 0, host) {}
    void SetRunning(DWORD running) { running ? TheRunState().BeginRequest() : TheRunState().EndRequest(); }
    HRESULT Reset() override { return S_OK; }
    HRESULT Go() override { return S_OK; }
    HRESULT StepInCount(LONG, LONG) override { return S_OK; }
    HRESULT StepOverCount(LONG, LONG) override { return S_OK; }
    HRESULT StepOutCount(LONG, LONG) override { return S_OK; }
    HRESULT StepIn() override { return S_OK; }
    HRESULT StepOver() override { return S_OK; }
    HRESULT StepOut() override { return S_OK; }
    HRESULT Halt() override { return S_OK; }
    DWORD GetProgramCounter() override { return 0; }
};

class PlainRunControlStatusTest : public targettest::TargetTest {};

TEST_F(PlainRunControlStatusTest, ThePlatformPageShowsTheFirstFacesRunningFlag) {
    PlainRunControl exec(&ide.host);
    CPlatformStatusPage page("Tessel", &ide.host, &exec, nullptr, nullptr, nullptr);
    auto row = [&](int index) {
        BSTR text = nullptr;
        EXPECT_EQ(S_OK, page.GetItemText(page.Info().id, index, &text));
        std::string s = platform::BstrToAnsi(text);
        SysFreeString(text);
        return s;
    };
    const struct {
        DWORD running;
        const char* status;
        const char* cause;
    } cases[] = {
        {1, "Run status\tRun", "Cause of last break\tRun"},
        {0, "Run status\tReady", "Cause of last break\t"},
    };
    for (const auto& c : cases) {
        exec.SetRunning(c.running);
        EXPECT_EQ(c.status, row(2)) << c.running;
        EXPECT_EQ(c.cause, row(3)) << c.running;
    }
}

} // namespace
