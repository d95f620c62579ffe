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

// Both run faces are one face, the one registered with the host; the handler's own object is
// reached by its id.
TEST_F(HandlerTest, Exec2ServesBothInterfacesWithOneFace) {
    frametest::TestExec exec(nullptr, 0, &ide.host);
    IUnknown* const face = ide.host.FindServer(IID_IZTExec2);
    ASSERT_TRUE(face);
    EXPECT_EQ(face, ide.host.FindServer(IID_IZTExec));
    void* p = nullptr;
    ASSERT_EQ(S_OK, static_cast<IZTExec*>(static_cast<CTargetExec*>(&exec))->QueryInterface(IID_IZTExec, &p));
    EXPECT_EQ(static_cast<void*>(face), p);
    ASSERT_EQ(S_OK, face->QueryInterface(IID_IZTExec2, &p));
    EXPECT_EQ(static_cast<void*>(face), p);
    EXPECT_EQ(S_OK, face->QueryInterface(IID_CTargetExec2Object, &p));
    EXPECT_EQ(static_cast<void*>(&exec), p);
    EXPECT_EQ(E_NOINTERFACE, exec.QueryInterface(IID_CTargetExecObject, &p));
    EXPECT_EQ(nullptr, p);
}

// A run control with the first run face only answers that face and its own object, and no second face.
TEST_F(HandlerTest, ExecWithTheFirstFaceOnlyAnswersThatFace) {
    struct FirstFaceExec : frametest::QuietSlots<CTargetExec> {
        explicit FirstFaceExec(IZComponentHost* host) : QuietSlots(nullptr, 0, host) {}
        DWORD GetProgramCounter() override { return 0; }
    } exec(&ide.host);
    void* face = ide.host.FindServer(IID_IZTExec);
    ASSERT_TRUE(face);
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
        p = reinterpret_cast<void*>(1);
        EXPECT_EQ(c.hr, static_cast<IUnknown*>(face)->QueryInterface(*c.iid, &p)) << frametest::GuidText(*c.iid);
        EXPECT_EQ(c.answer, p) << frametest::GuidText(*c.iid);
    }
}

// A peer may keep the run and memory faces past their handlers (their counting frees nothing): once
// the handler is gone, every call through a kept face answers E_UNEXPECTED and touches nothing, and
// the face still answers what it is.
TEST_F(HandlerTest, AFaceKeptPastItsHandlerAnswersAFailure) {
    IUnknown* execFace = nullptr;
    IUnknown* memoryFace = nullptr;
    {
        frametest::TestExec exec(nullptr, 0, &ide.host);
        frametest::StubMemory memory(0, 0, 0, 0, 0, 0, 0, &ide.host);
        execFace = ide.host.FindServer(IID_IZTExec2);
        memoryFace = ide.host.FindServer(IID_IZTMemoryServer2);
        ASSERT_TRUE(execFace && memoryFace);
        EXPECT_EQ(S_OK, static_cast<IZTExec2*>(execFace)->CanGo());
        LONG size = 0;
        EXPECT_EQ(S_OK, static_cast<IZTMemoryServer4*>(memoryFace)->GetMaxTransferSize(&size));
    }
    EXPECT_FALSE(ide.host.FindServer(IID_IZTExec2));
    EXPECT_FALSE(ide.host.FindServer(IID_IZTMemoryServer2));
    auto* exec = static_cast<IZTExec2*>(execFace);
    auto* memory = static_cast<IZTMemoryServer4*>(memoryFace);
    EXPECT_EQ(E_UNEXPECTED, exec->CanGo());
    EXPECT_EQ(E_UNEXPECTED, exec->GoToAddresses(0, nullptr, 0, 0));
    LONG size = 7;
    EXPECT_EQ(E_UNEXPECTED, memory->GetMaxTransferSize(&size));
    EXPECT_EQ(7, size);
    BYTE bytes[2] = {0xAA, 0xAA};
    EXPECT_EQ(E_UNEXPECTED, memory->ReadMemory(0, 1, 1, bytes));
    EXPECT_EQ(0xAA, bytes[0]);
    void* p = nullptr;
    EXPECT_EQ(S_OK, exec->QueryInterface(IID_IZTExec2, &p));
    EXPECT_EQ(static_cast<void*>(execFace), p);
    EXPECT_EQ(E_NOINTERFACE, exec->QueryInterface(IID_CTargetExec2Object, &p));
    EXPECT_EQ(S_OK, memory->QueryInterface(IID_IZTMemoryServer4, &p));
    EXPECT_EQ(1u, memory->AddRef());
    EXPECT_EQ(0u, exec->Release());
}

// Where a peer's pointer is written through or read from, the memory face refuses NULL with
// E_POINTER (a NULL source only ends a download).
TEST_F(HandlerTest, TheMemoryFaceRefusesNullPointers) {
    frametest::StubMemory memory(0, 0, 0, 0, 0, 0, 0, &ide.host);
    CTargetMemoryMap map(&ide.host);
    map.AddMapping(0, 0xFF, 1, 0, 0, 0, 1, 1);
    memory.SetMemoryMap(&map);
    auto* face = static_cast<IZTMemoryServer4*>(ide.host.FindServer(IID_IZTMemoryServer4));
    ASSERT_TRUE(face);
    DWORD d[4] = {};
    WORD w[4] = {};
    const BYTE bytes[4] = {};
    BYTE units[2][4] = {};
    EXPECT_EQ(S_OK, face->GetMapping(0, &d[0], &d[1], &d[2], &d[3], &w[0], &w[1], &w[2], &w[3]));
    EXPECT_EQ(E_POINTER, face->GetMapping(0, &d[0], &d[1], &d[2], &d[3], &w[0], &w[1], &w[2], nullptr));
    EXPECT_EQ(E_POINTER, face->GetMappingAt(0, nullptr, &d[1], &d[2], &d[3], &w[0], &w[1], &w[2], &w[3]));
    EXPECT_EQ(E_POINTER, face->GetMappingCount(nullptr));
    EXPECT_EQ(E_POINTER, face->GetMaxTransferSize(nullptr));
    EXPECT_EQ(E_POINTER, face->WriteMemory(0, 3, 1, nullptr));
    EXPECT_EQ(E_POINTER, face->FillMemory(0, 3, 1, nullptr));
    EXPECT_EQ(E_POINTER, face->CompareMemory(0, 3, 8, 1, units[0], units[1], nullptr));
    EXPECT_EQ(E_POINTER, face->SearchMemory(0, 0xFF, -1, -1, 4, bytes, nullptr, &d[0]));
    EXPECT_EQ(E_POINTER, face->SearchMemoryEx(0, 0xFF, -1, -1, 1, 4, nullptr, bytes, &d[0]));
    EXPECT_EQ(S_OK, face->FillMemory(0, 3, 1, bytes));
    face->NotifyDownload(VARIANT_TRUE);
    EXPECT_NE(E_POINTER, face->WriteMemory(0, 0, 1, nullptr)) << "the end of a download";
    face->NotifyDownload(VARIANT_FALSE);
    memory.SetMemoryMap(nullptr);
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
