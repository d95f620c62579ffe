#include <gtest/gtest.h>

#include <map>

#include "platform/afx/App.h"
#include "platform/win/Clock.h"
#include "platform/win/Message.h"
#include "frame/ErrorReporter.h"
#include "frame/HostEvent.h"
#include "frame/tests/FrameTestSupport.h"
#include "frame/tests/TestTarget.h"

namespace {

using frametest::Bstr;

std::map<UINT, std::string>& Strings() {
    static std::map<UINT, std::string> strings;
    return strings;
}

BOOL LoadTestString(UINT id, CString& out) {
    auto it = Strings().find(id);
    if (it == Strings().end()) {
        out.Empty();
        return FALSE;
    }
    out = it->second.c_str();
    return TRUE;
}

class HandlerTest : public ::testing::Test {
protected:
    // The loader the program had goes back afterwards: the tests after these load real resources.
    void SetUp() override { m_loader = platform::SetStringLoader(LoadTestString); }
    void TearDown() override {
        platform::SetStringLoader(m_loader);
        Strings().clear();
    }
    host::StandIn ide;
    platform::StringLoader m_loader = nullptr;
};

TEST_F(HandlerTest, IoPathIsCopiedForEveryCall) {
    CTargetIO io("C:\\dev\\IOFiles\\", 7, &ide.host);
    Bstr a, b;
    ASSERT_EQ(S_OK, io.GetIOFilePath(&a));
    ASSERT_EQ(S_OK, io.GetIOFilePath(&b));
    EXPECT_NE(static_cast<BSTR>(a), static_cast<BSTR>(b));
    EXPECT_EQ("C:\\dev\\IOFiles\\", a.Text());
    LONG flags = 0;
    io.GetIOFileFlags(&flags);
    EXPECT_EQ(7, flags);
}

TEST_F(HandlerTest, StatusPageAdvisesAndWithdrawsTheSameFace) {
    IUnknown* advised = nullptr;
    {
        frametest::Log log;
        frametest::LogStatus page(&ide.host, log);
        advised = ide.host.FindClient(IID_IZStatusClient);
        EXPECT_EQ(static_cast<IUnknown*>(page.GetStatusFace()), advised);
        LONG count = -1;
        EXPECT_EQ(S_OK, page.GetItemCount(CTargetStatus::DefaultPageId, &count));
        EXPECT_EQ(0, count);
        EXPECT_EQ(E_FAIL, page.GetItemCount(IID_IZTIO, &count));
        Bstr text;
        EXPECT_EQ(E_FAIL, page.GetItemText(IID_IZTIO, 0, &text));
        EXPECT_EQ("", text.Text());
        GUID id{};
        Bstr title, h1, h2;
        LONG w1 = 0, w2 = 0;
        EXPECT_EQ(S_OK, page.GetPageInfo(&id, &title, &h1, &h2, &w1, &w2));
        EXPECT_EQ(" ", title.Text());
        EXPECT_EQ(150, w2);
    }
    auto clients = ide.host.Clients();
    ASSERT_EQ(1u, clients.size());
    EXPECT_FALSE(clients[0].active);
    EXPECT_EQ(advised, clients[0].face);
}

TEST_F(HandlerTest, RunStateTextsComeFromTheStringTable) {
    const UINT texts[] = {100, 101, 102};
    Strings() = {{100, "Stopped"}, {101, "Running"}, {102, "Stepping"}};
    frametest::TestExec exec(texts, 3, &ide.host);
    Bstr text;
    exec.SetRunState(0x00010002); // only the low 16 bits count
    ASSERT_EQ(S_OK, exec.GetStatusText(&text));
    EXPECT_EQ("Stepping", text.Text());
    exec.SetRunState(3);
    BSTR untouched = reinterpret_cast<BSTR>(0x1);
    EXPECT_EQ(E_FAIL, exec.GetStatusText(&untouched));
    EXPECT_EQ(reinterpret_cast<BSTR>(0x1), untouched);
}

// The IDE asks from its own module state; the text comes from the component's resources, so it is
// loaded under the component's state (in this test program, the program's own).
TEST_F(HandlerTest, StateTextIsLoadedUnderTheComponentsModuleState) {
    static AFX_MODULE_STATE* loadedUnder = nullptr;
    platform::SetStringLoader([](UINT, CString& out) {
        loadedUnder = AfxGetModuleState();
        out = "Ready";
        return TRUE;
    });
    const UINT texts[] = {100};
    frametest::TestExec exec(texts, 1, &ide.host);
    AFX_MODULE_STATE ideState;
    Bstr text;
    {
        AFX_MAINTAIN_STATE asked(&ideState);
        ASSERT_EQ(S_OK, exec.GetStatusText(&text));
        EXPECT_EQ(&ideState, AfxGetModuleState()); // and back again afterwards
    }
    EXPECT_EQ("Ready", text.Text());
    EXPECT_EQ(AfxGetAppModuleState(), loadedUnder);
}

TEST_F(HandlerTest, RunningFlagGatesGoAndStep) {
    platform::ScopedFakeClock clock;
    frametest::TestExec exec(nullptr, 0, &ide.host);
    ide.host.SetSendMode(host::SendMode::Fail);
    EXPECT_EQ(S_OK, exec.BeginRun(0)); // a refused run-start event does not stop the run
    EXPECT_EQ(E_FAIL, exec.CTargetExec::CanGo());
    EXPECT_EQ(E_FAIL, exec.CTargetExec::CanStep());
    exec.CTargetExec::EndRun(E_FAIL);
    EXPECT_EQ(S_OK, exec.CTargetExec::CanGo());

    exec.loadOk = FALSE;
    EXPECT_EQ(E_FAIL, exec.BeginRun(3));
    EXPECT_EQ(3u, exec.GetRunRequest());
    EXPECT_EQ(E_FAIL, exec.CTargetExec::CanGo()); // the flag stays until the caller ends the attempt
    exec.CTargetExec::EndRun(E_FAIL);
    ide.host.SetSendMode(host::SendMode::Deliver);
    exec.loadOk = TRUE;
    ide.host.ClearRecord();
    EXPECT_EQ(S_OK, exec.BeginRun2(4));
    ASSERT_EQ(1u, ide.host.Events().size());
    EXPECT_EQ(HostEventRunStarting, ide.host.Events()[0].id);
    EXPECT_EQ(1u, exec.IsRunning2());
    EXPECT_EQ(E_FAIL, exec.CanGo()); // both faces read the one run state
    exec.EndRun(E_FAIL);
    EXPECT_EQ(S_OK, exec.CanGo());
}

TEST_F(HandlerTest, Exec2ServesBothInterfacesWithOneFace) {
    frametest::TestExec exec(nullptr, 0, &ide.host);
    void* p = nullptr;
    ASSERT_EQ(S_OK, static_cast<IZTExec*>(static_cast<CTargetExec*>(&exec))->QueryInterface(IID_IZTExec, &p));
    EXPECT_EQ(static_cast<IZTExec2*>(&exec), p);
    EXPECT_EQ(S_OK, exec.QueryInterface(IID_CTargetExec2Object, &p));
    EXPECT_EQ(static_cast<void*>(&exec), p);
    EXPECT_EQ(E_NOINTERFACE, exec.QueryInterface(IID_CTargetExecObject, &p));
    EXPECT_EQ(nullptr, p);
    EXPECT_EQ(static_cast<IUnknown*>(static_cast<IZTExec2*>(&exec)), ide.host.FindServer(IID_IZTExec2));
}

// A run control with the first run face only answers that face and its own object, and no second face.
TEST_F(HandlerTest, ExecWithTheFirstFaceOnlyAnswersThatFace) {
    struct FirstFaceExec : frametest::QuietSlots<CTargetExec> {
        explicit FirstFaceExec(IZComponentHost* host) : QuietSlots(nullptr, 0, host) {}
        DWORD GetProgramCounter() override { return 0; }
    } exec(&ide.host);
    void* face = static_cast<IZTExec*>(&exec);
    const struct {
        const IID* iid;
        HRESULT hr;
        void* answer;
    } cases[] = {
        {&IID_IUnknown, S_OK, face},
        {&IID_IZTExec, S_OK, face},
        {&IID_CTargetExecObject, S_OK, static_cast<void*>(&exec)},
        {&IID_IZTExec2, E_NOINTERFACE, nullptr},
        {&IID_CTargetExec2Object, E_NOINTERFACE, nullptr},
    };
    for (const auto& c : cases) {
        void* p = reinterpret_cast<void*>(1);
        EXPECT_EQ(c.hr, exec.QueryInterface(*c.iid, &p)) << frametest::GuidText(*c.iid);
        EXPECT_EQ(c.answer, p) << frametest::GuidText(*c.iid);
    }
}

TEST_F(HandlerTest, RunReportsTheProgramCounter) {
    MSG msg{};
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE); // the thread gets its message queue, as a UI thread has
    frametest::TestExec exec(nullptr, 0, &ide.host);
    exec.pc = 0xABCD;
    exec.CTargetExec::Run();
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(static_cast<UINT>(WM_USER + 1), msg.message);
    EXPECT_EQ(0xABCD, msg.lParam);

    exec.Run(); // the second form reports through the host's run interface
    ASSERT_EQ(1u, ide.host.RunNotifications().size());
    EXPECT_EQ(HostEventRunStopped, ide.host.RunNotifications()[0].first);
    EXPECT_EQ(0xABCDu, ide.host.RunNotifications()[0].second);
    ide.host.SetRunNotifyOffered(false);
    EXPECT_EQ(S_OK, exec.Run());
    EXPECT_EQ(1u, ide.host.RunNotifications().size());
}

// A host that refuses a notification but names an event anyway (one never signalled) is not waited
// for: the fake clock would jump a whole second for each wait.
TEST_F(HandlerTest, RefusedRunNotificationsAreNotWaitedFor) {
    platform::ScopedFakeClock clock;
    frametest::TestExec exec(nullptr, 0, &ide.host);
    ide.host.SetSendMode(host::SendMode::FailNamed);
    DWORD start = GetTickCount();
    EXPECT_EQ(S_OK, exec.BeginRun(1));
    EXPECT_EQ(S_OK, exec.BeginRun2(1));
    EXPECT_EQ(S_OK, exec.Run());
    EXPECT_EQ(start, GetTickCount());
    EXPECT_EQ(1u, ide.host.RunNotifications().size()); // the run's end was offered all the same

    ide.host.SetSendMode(host::SendMode::NeverSignal); // the same names, accepted: each is waited for
    exec.BeginRun(1);
    exec.Run();
    EXPECT_EQ(start + 2000, GetTickCount());
}

TEST_F(HandlerTest, ErrorTextProviderTableAndAddedTexts) {
    int count = 0;
    const CErrorTextProvider::FixedEntry* table = CErrorTextProvider::GetFixedTable(&count);
    ASSERT_EQ(96, count);
    EXPECT_EQ(51440u, table[0].stringId);
    EXPECT_EQ(51535u, table[95].stringId);
    for (int i = 0; i < count; ++i)
        if (table[i].code == static_cast<HRESULT>(0x80042001))
            Strings()[table[i].stringId] = "Not currently available";

    CErrorTextProvider provider(&ide.host);
    EXPECT_EQ(static_cast<IUnknown*>(&provider), ide.host.FindServer(IID_IZErrorTextService));
    Bstr known, unknown;
    provider.GetErrorText(static_cast<HRESULT>(0x80042001), &known);
    EXPECT_EQ("Not currently available", known.Text());
    EXPECT_EQ(S_OK, provider.GetErrorText(0x12345, &unknown));
    EXPECT_EQ("Unknown Error", unknown.Text());

    HRESULT first = 0, second = 0, again = 0;
    Bstr t1("first"), t2("second"), t3("again");
    ASSERT_EQ(S_OK, provider.AddErrorText(t1, &first));
    ASSERT_EQ(S_OK, provider.AddErrorText(t2, &second));
    EXPECT_EQ(static_cast<HRESULT>(0x8004020A), first);
    EXPECT_EQ(static_cast<HRESULT>(0x8004020B), second);
    Bstr added;
    provider.GetErrorText(second, &added);
    EXPECT_EQ("second", added.Text());
    EXPECT_EQ(E_FAIL, provider.RemoveErrorText(first)); // removal answers E_FAIL all the same
    ASSERT_EQ(S_OK, provider.AddErrorText(t3, &again));
    EXPECT_EQ(static_cast<HRESULT>(0x8004020A), again);
}

TEST_F(HandlerTest, ErrorReporterForwardsToTheHostService) {
    CErrorReporter reporter(&ide.host);
    Bstr text;
    EXPECT_EQ(S_OK, reporter.GetErrorText(static_cast<HRESULT>(0x80042035), &text));
    EXPECT_EQ("Cannot find specified breakpoint.", text.Text());
    ide.host.RemoveService(IID_IZErrorTextService);
    Bstr none;
    EXPECT_EQ(E_NOINTERFACE, reporter.GetErrorText(static_cast<HRESULT>(0x80042035), &none));
}

} // namespace
