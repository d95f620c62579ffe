#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ide/Target.h"
#include "frame/ComponentManager.h"
#include "frame/HostCommandRecorder.h"
#include "frame/HostDataStore.h"
#include "frame/HostExprService.h"
#include "common/HostNameValueList.h"
#include "frame/HostProjectService.h"
#include "frame/WSClient.h"
#include "frame/tests/FrameTestSupport.h"

namespace {

using frametest::Bstr;
// The text form of this id, braces included, begins the stored keys, so the literals in the tests
// below have to agree with it.
constexpr GUID kTargetId = platform::GuidOf("{3036C43D-0ABB-4519-9DED-85CEA66FF0A4}");

TEST(HostDataStore, KeysAreTheGuidTextFollowedByTheKey) {
    host::StandIn ide;
    CHostDataStore store(&ide.data, "A", "B", "C", kTargetId);
    EXPECT_EQ(S_OK, store.WriteString("K", "v"));
    // The id and the key are joined without a separator. Two stores with the same names but
    // different ids therefore do not share values.
    host::DataManager::Key key{23, "A", "B", "C", "{3036C43D-0ABB-4519-9DED-85CEA66FF0A4}K"};
    ASSERT_EQ(1u, ide.data.values.count(key));
    EXPECT_EQ("v", ide.data.values[key]);

    CString value;
    // A missing value is still S_OK with the default filled in, so the result does not tell a
    // caller whether anything was stored.
    EXPECT_EQ(S_OK, store.ReadString("missing", "dflt", value));
    EXPECT_EQ(CString("dflt"), value);

    struct Case {
        const char* stored;
        LONG expected;
    } numbers[] = {{"-5", -5}, {"42abc", 42}, {" +7", 7}, {"abc", 99}};
    // Leading blanks and a sign are accepted and trailing text is cut off, so "42abc" gives 42. A
    // text with no number in front gives the default 99, not 0.
    for (const Case& c : numbers) {
        store.WriteStringEx("N", c.stored);
        LONG n = 0;
        EXPECT_EQ(S_OK, store.ReadIntEx("N", 99, &n));
        EXPECT_EQ(c.expected, n) << c.stored;
    }
    store.WriteInt("I", -5);
    host::DataManager::Key number{23, "A", "B", "C", "{3036C43D-0ABB-4519-9DED-85CEA66FF0A4}I"};
    // Numbers are stored as decimal text, under the same kind of key as strings.
    EXPECT_EQ("-5", ide.data.values[number]);
}

TEST(HostDataStore, SettingsStorePassesNamesOneTwoAndFour) {
    host::StandIn ide;
    CHostSettingsStore store(&ide.data, "A", "B", "C", "D", kTargetId);
    store.WriteString("K", "v");
    store.WriteStringEx("X", "w");
    // The third name, C, is dropped and D takes its place. Plain writes go under 136 and the Ex
    // writes under 129, so a value written one way is not found under the other's key.
    EXPECT_EQ(1u, ide.data.values.count({136, "A", "B", "D", "{3036C43D-0ABB-4519-9DED-85CEA66FF0A4}K"}));
    EXPECT_EQ(1u, ide.data.values.count({129, "A", "B", "D", "{3036C43D-0ABB-4519-9DED-85CEA66FF0A4}X"}));
    LONG n = 0;
    store.WriteInt("N", 12);
    EXPECT_EQ(S_OK, store.ReadInt("N", 0, &n));
    EXPECT_EQ(12, n);
    // Numbers go through the settings store's own slots too.
    store.WriteIntEx("M", -3);
    EXPECT_EQ("12", (ide.data.values[{136, "A", "B", "D", "{3036C43D-0ABB-4519-9DED-85CEA66FF0A4}N"}]));
    EXPECT_EQ("-3", (ide.data.values[{129, "A", "B", "D", "{3036C43D-0ABB-4519-9DED-85CEA66FF0A4}M"}]));
    EXPECT_EQ(S_OK, store.ReadIntEx("M", 0, &n));
    EXPECT_EQ(-3, n);
}

TEST(HostNameValueList, EntriesComeBackInOrder) {
    Bstr name("main");
    CHostNameValueList list(name, 3);
    EXPECT_EQ(0, list.GetCount());
    Bstr got;
    EXPECT_EQ(S_OK, list.GetName(&got));
    EXPECT_EQ("main", got.Text());
    LONG value = 0;
    EXPECT_EQ(S_OK, list.GetValue(&value));
    EXPECT_EQ(3, value);
    Bstr a("a"), b("b");
    list.AddItem2(a, 1);
    list.AddItem2(b, 2);
    list.AddItem(a, 5);
    // Three adds leave two entries: AddItem for a, which is already listed, makes no new one.
    ASSERT_EQ(2, list.GetCount());
    EXPECT_EQ(CString("b"), list.GetNameAt(1));
    EXPECT_EQ(2, list.GetValueAt(1));
    EXPECT_EQ(0, list.FindFirst("a"));
    EXPECT_EQ(-1, list.FindFirst("a", 6));
}

// An expression service whose answers the test sets.
struct ScriptedExpressions : IZExpressionService {
    // The client gets the error reporter by querying the expression service. Until a test sets
    // reporter, the answer is E_NOINTERFACE.
    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        *ppv = riid == IID_IZErrorReporter && reporter ? reporter : nullptr;
        return *ppv ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    HRESULT EvaluateLong(BSTR e, int radix, DWORD* v) override {
        lastExpr = platform::BstrToAnsi(e);
        // A null BSTR and an empty one both read as empty text, so the difference has to be noted
        // separately.
        exprWasNull = e == nullptr;
        lastRadix = radix;
        *v = 7;
        return answer;
    }
    // Hands out its text under any answer, so a test can see the client discard it when the answer
    // is not S_OK.
    HRESULT FormatByte(BYTE, int, BSTR* text) override {
        *text = platform::AnsiToBstr("FF");
        return answer;
    }
    HRESULT FormatAddress(DWORD, int, VARIANT_BOOL flag, BSTR* text) override {
        lastFlag = flag;
        *text = platform::AnsiToBstr("00001000");
        return answer;
    }
    HRESULT answer = S_OK;
    std::string lastExpr;
    bool exprWasNull = true;
    int lastRadix = -1;
    VARIANT_BOOL lastFlag = 0;
    IZErrorReporter* reporter = nullptr;
};

struct NullTextReporter : IZErrorReporter {
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    // Fails and hands out a null BSTR, so the client has to cope with both at once.
    HRESULT GetErrorText(HRESULT, BSTR* text) override {
        *text = nullptr;
        return E_FAIL;
    }
};

TEST(HostExprService, PassesArgumentsAndKeepsTextsOnAnythingButSOk) {
    host::StandIn ide;
    ScriptedExpressions service;
    ide.host.AddService(IID_IZExpressionService, &service);
    CHostExprService client(&ide.host);

    DWORD v = 0;
    EXPECT_EQ(S_OK, client.EvaluateLong("", &v, 0));
    EXPECT_FALSE(service.exprWasNull); // an empty expression is an empty BSTR
    EXPECT_EQ(0, service.lastRadix);

    CString text = "before";
    service.answer = S_FALSE;
    EXPECT_EQ(S_FALSE, client.FormatByte(0xFF, text, 16));
    EXPECT_EQ(CString("before"), text);
    service.answer = S_OK;
    EXPECT_EQ(S_OK, client.FormatAddress(0x1000, text, 2, 16));
    // The caller's 2 arrives as VARIANT_TRUE, which is -1; passing the number on unchanged would
    // not match.
    EXPECT_EQ(VARIANT_TRUE, service.lastFlag);
    EXPECT_EQ(CString("00001000"), text);

    // Without a reporter the caller's text stays. Once a reporter has been called, its text is
    // taken even under E_FAIL, and the null BSTR reads as empty.
    EXPECT_EQ(E_FAIL, client.GetErrorText(E_FAIL, text));
    EXPECT_EQ(CString("00001000"), text);
    NullTextReporter reporter;
    service.reporter = &reporter;
    EXPECT_EQ(E_FAIL, client.GetErrorText(E_FAIL, text));
    EXPECT_EQ(CString(""), text);

    // With the allocation failing, converting the expression throws before the service is called,
    // so lastExpr keeps its mark. The EXPECT checks let the test run on to the reset below, which
    // keeps the failure from reaching later tests.
    platform::FailBstrAllocations(1);
    service.lastExpr = "untouched";
    EXPECT_THROW(client.EvaluateLong("1", &v, 16), _com_error);
    EXPECT_EQ("untouched", service.lastExpr);
    platform::FailBstrAllocations(0);
}

TEST(HostExprService, WithoutTheServiceEveryOperationFails) {
    host::StandIn ide;
    ide.host.RemoveService(IID_IZExpressionService);
    CHostExprService client(&ide.host);
    DWORD v = 0;
    CString text;
    EXPECT_EQ(E_FAIL, client.EvaluateLong("1", &v, 16));
    EXPECT_EQ(E_FAIL, client.FormatLong(1, text, 16));
    int radix = 0;
    EXPECT_EQ(E_FAIL, client.GetDefaultRadix(&radix));
}

TEST(HostProjectService, CombinedOperations) {
    host::StandIn ide;
    ide.workspace.workspace = "ws";
    ide.workspace.configurations = {"Debug", "Release", "Debug"};
    CHostProjectService client(&ide.host);
    // No current project: empty, and the configuration directory slot is not called.
    EXPECT_EQ(CString(""), client.GetCurrentConfigurationDirectory());
    // Asking for a directory without a project would be pointless, so the client has to stop after
    // the first question.
    EXPECT_EQ(0, std::count(ide.project.calls.begin(), ide.project.calls.end(), 22));

    ide.workspace.project = "p";
    ide.workspace.configuration = "Debug";
    ide.workspace.configurationDirectory = "C:\\w\\p\\Debug\\";
    EXPECT_EQ(CString("C:\\w\\p\\Debug\\"), client.GetCurrentConfigurationDirectory());

    CString found;
    BOOL ok = TRUE;
    EXPECT_EQ(0, client.FindConfiguration("ws", "p", "Release", found, &ok));
    EXPECT_TRUE(ok);
    EXPECT_EQ(CString("Release"), found);
    found.Empty();
    // A missing name is no failure: the result is 0 and found holds another configuration, so a
    // caller has to look at ok. An unknown workspace gives 1 instead.
    EXPECT_EQ(0, client.FindConfiguration("ws", "p", "Nothing", found, &ok));
    EXPECT_FALSE(ok);
    EXPECT_EQ(CString("Debug"), found); // the answer of slot 27
    EXPECT_EQ(1, client.FindConfiguration("other", "p", "Debug", found, &ok));

    // On failure the caller's text is left as it was, not emptied.
    CString text = "kept";
    EXPECT_EQ(1, client.GetProjectDirectory("ws", "other", text));
    EXPECT_EQ(CString("kept"), text);
    EXPECT_TRUE(client.Slot35());
    // Changed under a living client: the next call has to show the new state, so the earlier
    // answer may not be kept.
    ide.workspace.workspacePlaceholders = false;
    EXPECT_FALSE(client.Slot35());
}

TEST(HostProjectService, WithoutTheServiceOperationsFail) {
    host::StandIn ide;
    ide.host.RemoveService(IID_IZProjectService);
    CHostProjectService client(&ide.host);
    CString text;
    EXPECT_EQ(1, client.GetCurrentWorkspace(text));
    // Without the service this operation answers 0 where GetCurrentWorkspace answers 1, so the two
    // results cannot be tested alike.
    EXPECT_EQ(0, client.Slot45("x", text));
    EXPECT_FALSE(client.Slot35());
    EXPECT_EQ(CString(""), client.GetCurrentProjectDirectory());
}

TEST(HostCommandRecorder, RecordsOnlyWhileRecording) {
    host::StandIn ide;
    CHostCommandRecorder a(&ide.host);
    EXPECT_FALSE(a.IsRecording());
    // S_FALSE passes the SUCCEEDED test, so the client has to compare with S_OK to report that
    // nothing was recorded.
    EXPECT_FALSE(a.RecordCommand("x")); // S_FALSE from the recorder
    ide.recorder.recording = true;
    EXPECT_TRUE(a.IsRecording());
    EXPECT_TRUE(a.RecordCommand(""));
    // The two bytes of a UTF-8 character have to survive the conversion to a BSTR and back.
    EXPECT_TRUE(a.RecordCommand("breakcondition_set 1 \xC3\xA4"));
    ASSERT_EQ(2u, ide.recorder.lines.size());
    EXPECT_EQ("", ide.recorder.lines[0]);
    EXPECT_EQ("breakcondition_set 1 \xC3\xA4", ide.recorder.lines[1]);

    ide.host.RemoveService(IID_IZCommandRecorder);
    CHostCommandRecorder none(&ide.host);
    EXPECT_FALSE(none.IsRecording());
    EXPECT_FALSE(none.RecordCommand("x"));
}

// The local structs add just the IUnknown methods, so the bases have to supply the rest. The outs
// start at 5 to show that the defaults really write 0.
TEST(WSClient, DefaultsAcceptEverything) {
    struct Client : CWSClient2 {
        HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
        ULONG AddRef() override { return 1; }
        ULONG Release() override { return 0; }
    } c;
    LONG out = 5;
    EXPECT_EQ(S_OK, c.Notify14(0, &out));
    EXPECT_EQ(0, out);
    out = 5;
    EXPECT_EQ(S_OK, c.GetConnectionState(0, 0, 0, &out));
    EXPECT_EQ(0, out);
    EXPECT_EQ(S_OK, c.CanChange27(0, 0, 0));
    EXPECT_EQ(S_OK, c.CanChange42(0, 0, 0, 0));
    struct Client1 : CWSClient {
        HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
        ULONG AddRef() override { return 1; }
        ULONG Release() override { return 0; }
    } c1;
    out = 5;
    EXPECT_EQ(S_OK, c1.Notify14(0, &out));
    EXPECT_EQ(0, out);
    EXPECT_EQ(S_OK, c1.CanChange28(0, 0, 0));
}

// Components for the manager.
struct Component : IZRegistryClient, IZComponent {
    Component(bool registry, const char* name) : answersRegistry(registry), name(name) {}
    // The two interface bases are separate subobjects with their own addresses, so the cast has to
    // name the interface asked for. The wrong one would send calls through another method table.
    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        *ppv = nullptr;
        if (riid == IID_IZRegistryClient && answersRegistry) *ppv = static_cast<IZRegistryClient*>(this);
        if (riid == IID_IZComponent) *ppv = static_cast<IZComponent*>(this);
        return *ppv ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    HRESULT Register(IZRegistrar* registrar) override {
        BSTR b = platform::AnsiToBstr(name);
        registrar->RegisterComponent(b, 2, kTargetId);
        SysFreeString(b);
        return E_FAIL; // ignored
    }
    HRESULT OnEvent(const GUID*) override { return S_OK; }
    HRESULT Connect(IZComponentHost*, VARIANT_BOOL) override { return S_OK; }
    HRESULT Reserved5() override { return S_OK; }
    HRESULT Reserved6() override { return S_OK; }
    HRESULT Disconnect(VARIANT_BOOL) override { return S_OK; }
    bool answersRegistry;
    const char* name;
};

TEST(ComponentManager, WalksTheTableInOrder) {
    Component first(false, "first"), second(true, "second");
    const CLSID a = kTargetId, b = platform::GuidOf("{7CD18B11-9125-4488-9173-944AE11F85D1}");
    // Each entry's cast picks one of the component's two bases. The manager gets no count, so the
    // pair of nulls marks the end.
    const ComponentTableEntry table[] = {{&a, static_cast<IZRegistryClient*>(&first)},
                                         {&b, static_cast<IZRegistryClient*>(&second)},
                                         {nullptr, nullptr}};
    CComponentManager manager(table);
    host::Registrar registrar;
    // The first component lacks the registry interface, yet the walk goes on and registers the
    // second. The result is the first one's E_NOINTERFACE, not the E_FAIL that the second's
    // Register returns.
    EXPECT_EQ(E_NOINTERFACE, manager.RegisterAll(&registrar));
    ASSERT_EQ(1u, registrar.components.size());
    EXPECT_EQ("second", registrar.components[0].name);

    void* p = nullptr;
    EXPECT_EQ(S_OK, manager.QueryInterface(IID_IZComponent, &p));
    EXPECT_EQ(static_cast<IZComponent*>(&first), p); // both answer: the first entry wins
    // The first entry does not answer this interface, so the search moves on to the second.
    EXPECT_EQ(S_OK, manager.QueryInterface(IID_IZRegistryClient, &p));
    EXPECT_EQ(static_cast<IZRegistryClient*>(&second), p);
    // A non-null start value proves that a failed query writes null.
    p = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, manager.QueryInterface(IID_IZTarget, &p));
    EXPECT_EQ(nullptr, p);
}

} // namespace
