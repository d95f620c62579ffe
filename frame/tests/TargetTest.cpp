/*
 * Takes a whole target through connect, initialize, exit and disconnect against a test host. The
 * handlers append to one log, which is compared with fixed creation and release lists, so a change
 * of order shows at once. Other cases leave out a handler, fail the connection or refuse a
 * registration, and expect whatever was made to be released again.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "frame/tests/FrameTestSupport.h"
#include "frame/tests/TestTarget.h"

namespace {

using frametest::Log;
using frametest::TestTarget;

class TargetTest : public ::testing::Test {
protected:
    // Initialize is refused without a host, so the connection comes first. The host is declared
    // ahead of the target and so outlives it.
    void SetUp() override { target.Connect(&ide.host, VARIANT_TRUE); }
    HRESULT Init() {
        frametest::Bstr name("T1");
        return target.Initialize(name);
    }
    host::StandIn ide;
    TestTarget target;
};

const Log kCreated = {"create cfg", "create break", "create io",    "create memory",
                      "create map", "create exec",  "create status"};
// Creation order reversed, with exit before delete. Status has one entry because LogStatus logs no
// exit. "exit memory" without a suffix means that the map was already unlinked.
const Log kReleased = {"delete status", "exit exec",     "delete exec", "exit map",  "delete map",
                       "exit memory",   "delete memory", "exit io",     "delete io", "exit break",
                       "delete break",  "exit cfg",      "delete cfg"};

Log Join(std::initializer_list<Log> parts) {
    Log all;
    for (const Log& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST_F(TargetTest, InitializeMakesHandlersInOrderAndExitReleasesInOrder) {
    ASSERT_EQ(S_OK, Init());
    // Break, I/O and status log nothing at the init stage. The memory entry has its suffix because
    // the map is linked before the memory handler is initialised.
    EXPECT_EQ(Join({kCreated, {"connect", "init cfg", "init memory (map linked)", "init map", "init exec"}}),
              target.log);
    EXPECT_EQ(CString("T1"), target.GetTargetName());
    EXPECT_EQ(static_cast<IUnknown*>(static_cast<IZTIO*>(target.GetIO())), ide.host.FindServer(IID_IZTIO));
    EXPECT_NE(nullptr, ide.host.FindServer(IID_IZTMemoryServer4));
    EXPECT_NE(nullptr, ide.host.FindServer(IID_IZTExec2));

    target.log.clear();
    EXPECT_EQ(S_OK, target.Exit());
    // The map is unlinked from the memory handler before either is released.
    Log expected = Join({{"disconnect"}, kReleased});
    EXPECT_EQ(expected, target.log);
    EXPECT_EQ(nullptr, ide.host.FindServer(IID_IZTIO));
    EXPECT_EQ(nullptr, ide.host.FindServer(IID_IZTMemoryServer2));
    EXPECT_EQ(nullptr, ide.host.FindServer(IID_IZTExec));
    EXPECT_EQ(nullptr, ide.host.FindClient(IID_IZStatusClient));
    EXPECT_FALSE(target.IsConnected());
}

TEST_F(TargetTest, MissingRequiredHandlerFailsBeforeConnecting) {
    struct Case {
        bool TestTarget::*missing;
        const char* name;
    } cases[] = {{&TestTarget::withMap, "map"},
                 {&TestTarget::withMemory, "memory"},
                 {&TestTarget::withExec, "exec"},
                 {&TestTarget::withConfig, "cfg"}};
    // A fresh target per case gives an empty log and default flags; one flag is then cleared
    // through the member pointer.
    for (const Case& c : cases) {
        TestTarget t;
        t.Connect(&ide.host, VARIANT_TRUE);
        t.*c.missing = false;
        frametest::Bstr name("T1");
        EXPECT_EQ(E_FAIL, t.Initialize(name)) << c.name;
        // Created in creation order, no connection, everything made released in release order.
        ASSERT_EQ(7, std::count_if(t.log.begin(), t.log.end(),
                                   [](const std::string& s) { return s.rfind("create", 0) == 0; }));
        EXPECT_EQ(t.log.end(), std::find(t.log.begin(), t.log.end(), "connect")) << c.name;
        Log released(t.log.begin() + 7, t.log.end());
        Log expected;
        // Drops the exit and delete entries of the missing handler, which leaves 11 of the 13.
        for (const std::string& s : kReleased)
            if (s.find(c.name) == std::string::npos) expected.push_back(s);
        EXPECT_EQ(expected, released) << c.name;
        EXPECT_EQ(nullptr, t.GetExec());
    }
}

TEST_F(TargetTest, FailedConnectionOrInitialiseReleasesEverything) {
    target.connectResult = FALSE;
    EXPECT_EQ(E_FAIL, Init());
    EXPECT_EQ(Join({kCreated, {"connect"}, kReleased}), target.log); // no disconnect: never connected

    frametest::Bstr name("T1");
    // A configuration whose Initialise fails: its answer is the result, after a disconnect.
    struct FailingCfgTarget : TestTarget {
        // Does not go through Made, so this log has no "create cfg" entry; the test looks for
        // "disconnect" instead of comparing whole lists.
        CTargetCfg* CreateConfig() override {
            auto* c = new frametest::LogCfg(m_pHost, log);
            c->initResult = static_cast<HRESULT>(0x80042001);
            return c;
        }
    } f;
    f.Connect(&ide.host, VARIANT_TRUE);
    EXPECT_EQ(static_cast<HRESULT>(0x80042001), f.Initialize(name));
    EXPECT_NE(f.log.end(), std::find(f.log.begin(), f.log.end(), "disconnect"));
    EXPECT_EQ(nullptr, f.GetConfig());
}

// The host refuses the I/O interface: the I/O handler goes at once, the refusal is the answer, and
// the rest is released without it.
TEST_F(TargetTest, RefusedIoRegistrationDeletesTheIoHandler) {
    ide.host.RefuseServer(IID_IZTIO);
    EXPECT_EQ(E_FAIL, Init());
    // Neither "connect" nor "exit io" is expected: the refusal comes before the connection, and
    // the I/O handler is deleted without an exit.
    Log withoutIo;
    for (const std::string& s : kReleased)
        if (s.find(" io") == std::string::npos) withoutIo.push_back(s);
    EXPECT_EQ(Join({kCreated, {"delete io"}, withoutIo}), target.log);
    EXPECT_EQ(nullptr, target.GetIO());
    EXPECT_EQ(nullptr, ide.host.FindServer(IID_IZTIO));
}

// Out of order: a start before the host connects or while started makes nothing and keeps what
// stands; a disconnection while started ends the target first, so that a later exit finds nothing.
TEST_F(TargetTest, OutOfOrderStartsAreRefusedAndADisconnectionEndsTheTarget) {
    TestTarget unconnected;
    frametest::Bstr name("T1");
    // The factories log their calls, so the empty log below shows that none was reached.
    EXPECT_EQ(E_UNEXPECTED, unconnected.Initialize(name));
    EXPECT_TRUE(unconnected.log.empty());
    EXPECT_EQ(E_POINTER, unconnected.Connect(nullptr, VARIANT_TRUE));

    ASSERT_EQ(S_OK, Init());
    target.log.clear();
    EXPECT_EQ(E_UNEXPECTED, Init());
    EXPECT_TRUE(target.log.empty());
    EXPECT_NE(nullptr, ide.host.FindServer(IID_IZTMemoryServer4));

    // Disconnect runs the same release sequence as Exit and drops the host; with the handlers
    // gone, the Exit below has nothing to log.
    EXPECT_EQ(S_OK, target.Disconnect(VARIANT_TRUE));
    EXPECT_EQ(Join({{"disconnect"}, kReleased}), target.log);
    EXPECT_EQ(nullptr, target.GetHost());
    target.log.clear();
    EXPECT_EQ(S_OK, target.Exit());
    EXPECT_TRUE(target.log.empty());
    BSTR description = nullptr;
    EXPECT_EQ(E_POINTER, target.GetDescription(nullptr));
    EXPECT_EQ(E_FAIL, target.GetDescription(&description));
}

TEST_F(TargetTest, ExitWithoutInitializeDoesNothing) {
    EXPECT_EQ(S_OK, target.Exit());
    EXPECT_TRUE(target.log.empty());
}

TEST_F(TargetTest, RegisterBufferNeedsTheRunControl) {
    ULONGLONG registers[4] = {};
    EXPECT_EQ(E_FAIL, target.SetRegisterBuffer(4, registers)); // before Initialize: no handler to call
    ASSERT_EQ(S_OK, Init());
    EXPECT_EQ(S_OK, target.SetRegisterBuffer(4, registers));
    // The run control keeps the caller's pointer, not a copy of the values, so the array has to
    // stay alive while the target is started.
    EXPECT_EQ(registers, static_cast<CTargetExec2*>(target.GetExec())->GetRegisterBuffer2());
    EXPECT_EQ(4, target.GetRegisterCount());
    target.Exit();
    EXPECT_EQ(E_FAIL, target.SetRegisterBuffer(4, registers));
}

TEST_F(TargetTest, DescriptionComesFromTheConfiguration) {
    frametest::Bstr before;
    EXPECT_EQ(E_FAIL, target.GetDescription(&before));
    ASSERT_EQ(S_OK, Init());
    frametest::Bstr text;
    ASSERT_EQ(S_OK, target.GetDescription(&text));
    // These are the first three strings LogCfg gives its base, joined by line feeds; the fourth,
    // "extra", does not appear.
    EXPECT_EQ("T1\nEmulator\n1.05.00.003", text.Text());
    // Releases the handlers while target.log still exists; the log is destroyed before the CTarget
    // base.
    target.Exit();
}

TEST_F(TargetTest, ConnectKeepsTheHostAndTheErrorTextService) {
    TestTarget t;
    // VARIANT_FALSE succeeds but stores no host, and without a host there is no error text.
    EXPECT_EQ(S_OK, t.Connect(&ide.host, VARIANT_FALSE));
    EXPECT_EQ(nullptr, t.GetHost());
    frametest::Bstr none;
    EXPECT_EQ(E_FAIL, t.GetErrorText(static_cast<HRESULT>(0x80042001), &none));

    // VARIANT_TRUE is -1, but a plain 1 has to count as true as well, here and in Disconnect
    // below.
    EXPECT_EQ(S_OK, t.Connect(&ide.host, static_cast<VARIANT_BOOL>(0x0001)));
    EXPECT_EQ(&ide.host, t.GetHost());
    frametest::Bstr text;
    EXPECT_EQ(S_OK, t.GetErrorText(static_cast<HRESULT>(0x80042001), &text));
    EXPECT_EQ("Not currently available", text.Text());

    EXPECT_EQ(S_OK, t.Disconnect(static_cast<VARIANT_BOOL>(1)));
    EXPECT_EQ(nullptr, t.GetHost());
}

} // namespace
