// The stand-in's services as the component meets them: what it registers with the UI add-in
// service is taken back by the matching removal, and the register service answers the flags the IDE
// holds for a register.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <set>
#include <sstream>
#include <thread>

#include "host/Console.h"
#include "host/MenuBar.h"
#include "host/StandIn.h"
#include "host/SlotResponder.h"
#include "platform/afx/CmdUI.h"
#include "platform/afx/Resource.h"
#include "platform/com/BStr.h"
#include "platform/com/Variant.h"
#include "platform/testing/FileSizeLimit.h"
#include "platform/testing/TempRoot.h"

namespace {

TEST(AddinUiService, EachRegistrationIsTakenBackByItsOwnRemovalOnce) {
    host::StandIn ide;
    host::AddinUiService& ui = ide.scripted.ui;
    const ULONG_PTR owner = 7;
    HWND window = reinterpret_cast<HWND>(0x1234);
    BSTR name = platform::AnsiToBstr("Popup");
    VARIANT ids;
    VariantInit(&ids);
    host::SlotArg(&ids).SetNumbers({310, 311});
    VARIANT strings;
    VariantInit(&strings);
    host::SlotArg(&strings).SetTexts({"Run", "Stop"});
    const struct {
        const char* what;
        ULONG_PTR owner;
        std::function<HRESULT()> add;
        std::function<HRESULT()> remove;
    } cases[] = {
        {"named popup", owner,
         [&] { return ui.RegisterNamedPopup(name, nullptr, 300, owner, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0); },
         [&] { return ui.UnregisterNamedPopup(name, 300, owner); }},
        {"named popup items", owner,
         [&] {
             return ui.RegisterNamedPopupItems(name, nullptr, nullptr, 301, owner, nullptr, nullptr, nullptr, nullptr,
                                               nullptr, nullptr, 0);
         },
         [&] { return ui.UnregisterNamedPopup(name, 301, owner); }},
        {"window popup", owner,
         [&] { return ui.RegisterWindowPopup(window, nullptr, 302, owner, 0, nullptr, nullptr, nullptr); },
         [&] { return ui.UnregisterWindowPopup(window, 302, owner); }},
        {"accelerators", owner,
         [&] { return ui.RegisterAccelerators(nullptr, 303, owner, nullptr, nullptr, nullptr, nullptr); },
         [&] { return ui.UnregisterAccelerators(303, owner); }},
        {"popup window", 0, [&] { return ui.RegisterPopupWindow(window, name); },
         [&] { return ui.UnregisterPopupWindow(window); }},
        {"toolbar items", owner,
         [&] {
             return ui.RegisterToolbarItems(name, nullptr, 304, 305, owner, 0, nullptr, nullptr, nullptr, nullptr,
                                            nullptr, nullptr);
         },
         [&] { return ui.UnregisterToolbar(304, 305, owner); }},
        {"toolbar", owner,
         [&] {
             return ui.RegisterToolbar(name, name, nullptr, 308, 309, owner, nullptr, nullptr, nullptr, nullptr,
                                       nullptr, nullptr, nullptr, nullptr);
         },
         [&] { return ui.UnregisterToolbar(308, 309, owner); }},
        {"toolbar resource", owner,
         [&] {
             return ui.RegisterToolbarResource(name, nullptr, 306, 307, owner, 0, nullptr, nullptr, nullptr, nullptr,
                                               nullptr, nullptr, nullptr);
         },
         [&] { return ui.UnregisterToolbar(306, 307, owner); }},
        {"menu items", owner,
         [&] {
             return ui.RegisterMenuItems(nullptr, nullptr, 320, owner, nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, 0);
         },
         [&] { return ui.UnregisterMenu(320, owner); }},
        {"menu resource", owner,
         [&] {
             const HRESULT hr = ui.RegisterMenuResource(nullptr, 322, owner, nullptr, nullptr, nullptr, nullptr,
                                                        nullptr, nullptr, 0);
             // The menu bar reads it from its module.
             EXPECT_EQ((std::vector<std::pair<HINSTANCE, UINT>>{{nullptr, 322}}), ui.ui[owner].menus);
             return hr;
         },
         [&] { return ui.UnregisterMenu(322, owner); }},
        {"dynamic menu items", owner,
         [&] {
             return ui.RegisterDynamicMenuItems(nullptr, nullptr, 321, owner, nullptr, nullptr, nullptr, nullptr,
                                                nullptr, nullptr, nullptr, 0);
         },
         [&] { return ui.WithdrawMenu(321, owner); }},
        // Toolbar buttons are known by their first command id.
        {"toolbar buttons", owner,
         [&] { return ui.RegisterToolbarButtons(name, name, 0, 0, 0, owner, 0, &ids, nullptr); },
         [&] { return ui.UnregisterToolbar(310, 0, owner); }},
        {"toolbar command", owner,
         [&] { return ui.RegisterToolbarCommand(name, name, name, owner, 0, 312, name, VARIANT_FALSE); },
         [&] { return ui.UnregisterToolbar(312, 0, owner); }},
        {"toolbar buttons (extended)", owner,
         [&] { return ui.RegisterToolbarButtonsEx(name, name, 0, 0, 0, owner, 0, &ids, nullptr, 0); },
         [&] { return ui.UnregisterToolbar(310, 0, owner); }},
        {"docked window", owner, [&] { return ui.RegisterWindow(0, window, 0, name, 0, 0, owner, 0); },
         [&] { return ui.UnregisterWindow(0, window, 0, owner); }},
        // A list of strings goes back whole; a second removal finds none of them.
        {"strings", owner, [&] { return ui.AddStrings(owner, 0, nullptr, &strings); },
         [&] { return ui.RemoveStrings(owner, &strings); }},
        {"command sink", owner, [&] { return ui.RegisterCommandSink(owner, nullptr, window); },
         [&] { return ui.UnregisterCommandSink(owner); }},
        {"resource handle", owner, [&] { return ui.RegisterResourceHandle(nullptr, owner, nullptr); },
         [&] { return ui.UnregisterResourceHandle(owner); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(S_OK, c.add());
        EXPECT_TRUE(ui.HasRegistrations(c.owner));
        EXPECT_EQ(S_OK, c.remove());
        EXPECT_FALSE(ui.HasRegistrations(c.owner));
        EXPECT_EQ(E_FAIL, c.remove());
    }
    EXPECT_TRUE(ui.ui[owner].menus.empty());
    SysFreeString(name);
    VariantClear(&ids);
    VariantClear(&strings);
}

// Every version of the UI service's face is the one object; other faces are refused.
TEST(AddinUiService, AnswersEachVersionOfItsFace) {
    host::StandIn ide;
    host::AddinUiService& ui = ide.scripted.ui;
    void* face = nullptr;
    for (const IID& iid :
         {IID_IUnknown, IID_IZAddinUiService, IID_IZAddinUiService2, IID_IZAddinUiService3, IID_IZAddinUiService4}) {
        face = nullptr;
        EXPECT_EQ(S_OK, ui.QueryInterface(iid, &face));
        EXPECT_EQ(static_cast<IZAddinUiService4*>(&ui), face);
    }
    face = &ui;
    EXPECT_EQ(E_NOINTERFACE, ui.QueryInterface(IID_IZErrorTextService, &face));
    EXPECT_EQ(nullptr, face);
    EXPECT_EQ(E_POINTER, ui.QueryInterface(IID_IZAddinUiService, nullptr));
}

// A window group counts the docked windows registered in it until they are taken back; a window
// without a group counts in none. Owner cookies are new each time and freed once.
TEST(AddinUiService, AWindowGroupCountsItsWindowsAndCookiesAreFreedOnce) {
    host::StandIn ide;
    host::AddinUiService& ui = ide.scripted.ui;
    HWND first = reinterpret_cast<HWND>(0x1001), second = reinterpret_cast<HWND>(0x1002),
         loose = reinterpret_cast<HWND>(0x1003);
    auto use = [&](DWORD group) {
        int count = -1;
        EXPECT_EQ(S_OK, ui.GetWindowGroupUseCount(group, &count));
        return count;
    };
    ASSERT_EQ(S_OK, ui.RegisterWindow(5, first, 0, nullptr, 0, 0, 7, 0));
    ASSERT_EQ(S_OK, ui.RegisterWindow(5, second, 0, nullptr, 0, 0, 7, 0));
    ASSERT_EQ(S_OK, ui.RegisterWindow(0, loose, 0, nullptr, 0, 0, 7, 0));
    EXPECT_EQ(2, use(5));
    EXPECT_EQ(0, use(0));
    EXPECT_EQ(0, use(6));
    EXPECT_EQ(S_OK, ui.UnregisterWindow(5, first, 0, 7));
    EXPECT_EQ(1, use(5));
    EXPECT_EQ(E_FAIL, ui.UnregisterWindow(5, first, 0, 7));
    EXPECT_EQ(1, use(5));
    EXPECT_EQ(S_OK, ui.UnregisterWindow(5, second, 0, 7));
    EXPECT_EQ(0, use(5));
    // Taken back under a group it was never counted in, a window leaves the group's count at 0.
    EXPECT_EQ(S_OK, ui.UnregisterWindow(5, loose, 0, 7));
    EXPECT_EQ(0, use(5));

    DWORD one = 0, two = 0;
    ASSERT_EQ(S_OK, ui.NewOwnerCookie(&one));
    ASSERT_EQ(S_OK, ui.NewOwnerCookie(&two));
    EXPECT_NE(one, two);
    EXPECT_EQ(S_OK, ui.FreeOwnerCookie(&one));
    EXPECT_EQ(E_FAIL, ui.FreeOwnerCookie(&one));
    EXPECT_EQ(E_FAIL, ui.FreeOwnerCookie(nullptr));
    EXPECT_EQ(S_OK, ui.FreeOwnerCookie(&two));
}

TEST(RegisterService, AnswersTheFlagsTheIdeHoldsForARegister) {
    host::StandIn ide;
    ide.registers.registerFlags = {{3, 0x10}};
    DWORD flags = 99;
    EXPECT_EQ(S_OK, ide.registers.GetRegisterFlags(3, &flags));
    EXPECT_EQ(0x10u, flags);
    EXPECT_EQ(S_OK, ide.registers.GetRegisterFlags(4, &flags));
    EXPECT_EQ(0u, flags);
    EXPECT_EQ(E_POINTER, ide.registers.GetRegisterFlags(3, nullptr));
    EXPECT_EQ((std::vector<LONG>{3, 4}), ide.registers.asked);
}

} // namespace

namespace {

// Every service the stand-in offers is found under each of its ids.
TEST(StandIn, OffersEachScriptedService) {
    host::StandIn ide;
    int n = 0; // the id's place in the list
    for (const IID* id : {&IID_IZAddinUiService, &IID_IZAddinUiService2, &IID_IZAddinUiService3, &IID_IZAddinUiService4,
                          &IID_IZHostService52, &IID_IZHostService53, &IID_IZDebugSettingsService, &IID_IZAuxService,
                          &IID_IZColumnService, &IID_IZProgressService, &IID_IZPairedService, &IID_IZBreakpointList,
                          &IID_IZPcUpdateService, &IID_IZItemCollectionService, &IID_IZQueryService,
                          &IID_IZGuidKeyedService, &IID_IZDataManager4, &IID_IZDataManager3, &IID_IZDataManagerBase}) {
        void* service = nullptr;
        EXPECT_EQ(S_OK, ide.host.GetService(*id, &service)) << n;
        EXPECT_NE(nullptr, service) << n++;
    }
    // The editor views' columns and the breakpoint listing stand in for the scripted two.
    void* service = nullptr;
    ASSERT_EQ(S_OK, ide.host.GetService(IID_IZColumnService, &service));
    EXPECT_EQ(static_cast<IZColumnService*>(&ide.columns), service);
    ASSERT_EQ(S_OK, ide.host.GetService(IID_IZBreakpointList, &service));
    EXPECT_EQ(static_cast<IZBreakpointList*>(&ide.breakpointList), service);
}

// The stand-in's main window is the application's main window while it lives; then the one before
// is back and the window is gone.
TEST(StandIn, ItsMainWindowLivesAsLongAsItDoes) {
    CWinApp* app = AfxGetApp();
    HWND handle = nullptr;
    CWnd* before = app ? app->m_pMainWnd : nullptr;
    {
        host::StandIn ide;
        handle = ide.scripted.mainWindow.Handle();
        EXPECT_TRUE(IsWindow(handle));
        ASSERT_NE(nullptr, AfxGetApp());
        EXPECT_EQ(&ide.scripted.mainWindow.Window(), AfxGetApp()->m_pMainWnd);
    }
    EXPECT_FALSE(IsWindow(handle));
    if (app) {
        EXPECT_EQ(before, app->m_pMainWnd);
    }
}

// The debug settings service keeps the download modules it is given under their three keys, apart
// from the command files: each list is read back from its own slot only.
TEST(DebugSettingsService, KeepsModulesAndCommandFilesApartByTheirKeys) {
    host::StandIn ide;
    IZDebugSettingsService& service = ide.scripted.debugSettings;
    const std::vector<std::string> modules = {"prog.mot", "1", "S-record", "0", "0", "1", "0"};
    ide.scripted.debugSettingsStore.commandFiles[{"ws", "proj", "cfg"}] = {"start.cmd", "1"};
    auto call = [](auto slot, const char* configuration, VARIANT& list) {
        BSTR ws = platform::AnsiToBstr("ws"), proj = platform::AnsiToBstr("proj"),
             cfg = platform::AnsiToBstr(configuration);
        const HRESULT hr = slot(ws, proj, cfg, &list);
        SysFreeString(ws);
        SysFreeString(proj);
        SysFreeString(cfg);
        return hr;
    };
    auto set = [&](BSTR a, BSTR b, BSTR c, VARIANT* l) { return service.SetDownloadModules(a, b, c, l); };
    auto getModules = [&](BSTR a, BSTR b, BSTR c, VARIANT* l) { return service.GetDownloadModules(a, b, c, l); };
    auto getFiles = [&](BSTR a, BSTR b, BSTR c, VARIANT* l) { return service.GetCommandFiles(a, b, c, l); };
    VARIANT given;
    VariantInit(&given);
    host::SlotArg(&given).SetTexts(modules);
    EXPECT_EQ(S_OK, call(set, "cfg", given));
    VariantClear(&given);

    const struct {
        const char* what;
        std::function<HRESULT(BSTR, BSTR, BSTR, VARIANT*)> get;
        const char* configuration;
        HRESULT hr;
        std::vector<std::string> texts;
    } cases[] = {
        {"modules", getModules, "cfg", S_OK, modules},
        {"command files", getFiles, "cfg", S_OK, {"start.cmd", "1"}},
        {"modules of another configuration", getModules, "other", S_FALSE, {}},
        {"command files of another configuration", getFiles, "other", S_FALSE, {}},
    };
    for (const auto& c : cases) {
        VARIANT back;
        VariantInit(&back);
        EXPECT_EQ(c.hr, call(c.get, c.configuration, back)) << c.what;
        EXPECT_EQ(c.texts, host::SlotArg(&back).AsTexts()) << c.what;
        VariantClear(&back);
    }
    // The settings the stand-in does not keep are taken without complaint.
    BSTR key = platform::AnsiToBstr("ws");
    EXPECT_EQ(S_OK, service.Slot6(key, key, key, key));
    EXPECT_EQ(S_OK, service.Slot10(key, key, key, VARIANT_TRUE));
    SysFreeString(key);
}

// The run state follows the run events: running from a start to the next stop.
TEST(RunStateService, TheTargetRunsFromAStartEventToAStopEvent) {
    host::StandIn ide;
    struct {
        GUID id;
        DWORD_PTR argument;
    } start{host::kRunStartingEvent, 0}, stop{host::kRunStoppedEvent, 0};
    EXPECT_EQ(E_FAIL, ide.runState.IsTargetRunning());
    ASSERT_EQ(S_OK, ide.host.PostEvent(&start));
    EXPECT_EQ(S_OK, ide.runState.IsTargetRunning());
    ASSERT_EQ(S_OK, ide.host.PostEvent(&stop));
    EXPECT_EQ(E_FAIL, ide.runState.IsTargetRunning());
    void* face = nullptr;
    EXPECT_EQ(S_OK, ide.runState.QueryInterface(IID_IZRunStateService, &face));
    EXPECT_EQ(E_NOINTERFACE, ide.runState.QueryInterface(IID_IZAuxService, &face));
}

// A target registers with its list of ids: a negative count, or ids missing behind a count, is refused.
TEST(Registrar, ATargetIsTakenWithItsWholeListOfIds) {
    host::StandIn ide;
    BSTR library = platform::AnsiToBstr("Lib.dll"), family = platform::AnsiToBstr("Family");
    const GUID ids[2] = {{1, 0, 0, {}}, {2, 0, 0, {}}};
    EXPECT_EQ(E_INVALIDARG, ide.registrar.RegisterTarget(library, family, -1, ids, 0, GUID{}));
    EXPECT_EQ(E_INVALIDARG, ide.registrar.RegisterTarget(library, family, 1, nullptr, 0, GUID{}));
    EXPECT_TRUE(ide.registrar.targets.empty());
    EXPECT_EQ(S_OK, ide.registrar.RegisterTarget(library, family, 0, nullptr, 3, GUID{}));
    EXPECT_EQ(S_OK, ide.registrar.RegisterTarget(library, family, 2, ids, 3, GUID{}));
    ASSERT_EQ(2u, ide.registrar.targets.size());
    EXPECT_TRUE(ide.registrar.targets[0].ids.empty());
    ASSERT_EQ(2u, ide.registrar.targets[1].ids.size());
    EXPECT_EQ(ids[1], ide.registrar.targets[1].ids[1]);
    EXPECT_EQ("Family", ide.registrar.targets[1].family);
    EXPECT_EQ(E_POINTER, ide.registrar.QueryInterface(IID_IUnknown, nullptr));
    SysFreeString(library);
    SysFreeString(family);
}

// A status page of two rows and a third that cannot be read.
class StatusPage : public IZStatusClient {
public:
    explicit StatusPage(const GUID& page) : id(page) {}
    virtual ~StatusPage() = default;
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    HRESULT GetItemCount(GUID, LONG* count) override { return *count = 3, S_OK; }
    HRESULT GetItemText(GUID, LONG index, BSTR* text) override {
        if (index == 2) return E_FAIL;
        *text = platform::AnsiToBstr(index == 0 ? "Run status\tRun" : "Tabless");
        return S_OK;
    }
    HRESULT GetPageInfo(GUID* page, BSTR* title, BSTR* header1, BSTR* header2, LONG* width1, LONG* width2) override {
        *page = id;
        *title = platform::AnsiToBstr("Platform");
        *header1 = platform::AnsiToBstr("Item");
        *header2 = platform::AnsiToBstr("Status");
        *width1 = 100;
        *width2 = 50;
        return S_OK;
    }
    GUID id;
};

// The window finds a page by its title in any case and shows each row's two columns; a page is
// redrawn when a component names it in the redraw event, and only then.
TEST(StatusWindow, APageIsShownByItsTitleAndRedrawnWhenItsComponentAsks) {
    host::StandIn ide;
    const GUID pageId = {0x11, 0, 0, {1}}, otherId = {0x22, 0, 0, {2}};
    StatusPage page(pageId);
    ASSERT_EQ(S_OK, ide.host.AdviseClient(IID_IZStatusClient, &page));
    const auto found = ide.statusWindow.Find("PLATFORM");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ("Item", found->header1);
    EXPECT_EQ("[Platform]\n  Run status                     Run\n  Tabless                        \n",
              host::StatusWindow::Format(*found));
    EXPECT_FALSE(ide.statusWindow.Find("Platforms").has_value());

    const GUID redraw = platform::GuidOf("{2289D117-1242-11D5-9690-00B0D0167C2F}");
    struct {
        GUID id;
        const GUID* page;
    } mine{redraw, &pageId}, other{redraw, &otherId}, unnamed{redraw, nullptr}, notRedraw{otherId, &pageId};
    ASSERT_EQ(S_OK, ide.host.PostEvent(&other));
    ASSERT_EQ(S_OK, ide.host.PostEvent(&unnamed));
    ASSERT_EQ(S_OK, ide.host.PostEvent(&notRedraw)); // another event that names the page
    EXPECT_EQ(0, ide.statusWindow.Redraws(pageId));
    EXPECT_TRUE(ide.statusWindow.LastDrawn(pageId).empty());
    ASSERT_EQ(S_OK, ide.host.PostEvent(&mine));
    EXPECT_EQ(1, ide.statusWindow.Redraws(pageId));
    EXPECT_EQ((std::vector<std::string>{"Run status\tRun", "Tabless"}), ide.statusWindow.LastDrawn(pageId));
    EXPECT_EQ(0, ide.statusWindow.Redraws(otherId));
}

// Requests made while the target is busy answer at once and run when the IDE gets to them.
TEST(BreakService, ADeferredRequestAnswersAtOnceAndRunsLater) {
    host::StandIn ide;
    ide.breaks.SetDeferred(true);
    EXPECT_EQ(S_OK, ide.breaks.Remove(5));
    EXPECT_EQ(S_OK, ide.breaks.Enable(5, true));
    EXPECT_EQ(2, ide.breaks.RunPending());
    EXPECT_EQ(0, ide.breaks.RunPending());
    ide.breaks.SetDeferred(false);
    EXPECT_EQ(E_FAIL, ide.breaks.Remove(5)); // no target takes it
}

} // namespace

namespace {

// A target's PC-break face: notes the enable requests it is given.
class BreakClient : public IZTPCBreakClient {
public:
    virtual ~BreakClient() = default;
    HRESULT QueryInterface(REFIID, void** ppv) override {
        *ppv = this;
        return S_OK;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    HRESULT AddBreakpoint(DWORD, GUID, BSTR, LONG* cookie) override {
        *cookie = next++;
        return S_OK;
    }
    HRESULT EnableBreakpoint(LONG, VARIANT_BOOL enable) override {
        enables.push_back(enable);
        return enable == 1 ? enableAnswer : S_OK;
    }
    HRESULT IsBreakpointEnabled(LONG, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT RemoveBreakpoint(LONG) override { return removeAnswer; }
    HRESULT GetBreakpointInfo(DWORD, GUID*, BSTR*, LONG*) override { return E_NOTIMPL; }
    HRESULT FindBreakpoint(DWORD, LONG*) override { return E_NOTIMPL; }

    LONG next = 0;
    std::vector<int> enables;
    HRESULT enableAnswer = S_OK; // what an enable answers
    HRESULT removeAnswer = S_OK; // what a removal answers
};

// The target's request names the state in its low word: 1 enables, anything else disables.
TEST(BreakService, TheTargetsEnableRequestTakesTheStateFromItsLowWord) {
    host::StandIn ide;
    BreakClient client;
    ASSERT_EQ(S_OK, ide.host.RegisterServer(IID_IZTPCBreakClient, &client));
    LONG cookie = -1;
    ASSERT_EQ(S_OK, ide.breaks.SetBreakpoint(0x100, &cookie));
    const struct {
        LONG state;
        bool enabled;
    } cases[] = {{2, false}, {1, true}, {0x20002, false}, {0x10001, true}, {0, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(S_OK, ide.breaks.EnableBreakpoint(cookie, c.state));
        ASSERT_EQ(1u, ide.breaks.List().size());
        EXPECT_EQ(c.enabled, ide.breaks.List()[0].enabled) << c.state;
        EXPECT_EQ(c.enabled ? 1 : 0, client.enables.back()) << c.state;
    }
}

// An enable the target refuses (its engine could not take the breakpoint) leaves the breakpoint
// disabled in the list, asked for one breakpoint or for all, and a removal it refuses leaves the
// breakpoint listed; the refusal is the answer.
TEST(BreakService, AnEnableTheTargetRefusesLeavesTheBreakpointDisabled) {
    host::StandIn ide;
    BreakClient client;
    ASSERT_EQ(S_OK, ide.host.RegisterServer(IID_IZTPCBreakClient, &client));
    LONG cookie = -1;
    ASSERT_EQ(S_OK, ide.breaks.SetBreakpoint(0x100, &cookie));
    ASSERT_EQ(S_OK, ide.breaks.EnableBreakpoint(cookie, 0));
    const HRESULT refusal = static_cast<HRESULT>(0x80042001);
    client.enableAnswer = refusal;
    for (const LONG which : {cookie, LONG(-1)}) {
        EXPECT_EQ(refusal, ide.breaks.EnableBreakpoint(which, 1)) << which;
        ASSERT_EQ(1u, ide.breaks.List().size());
        EXPECT_FALSE(ide.breaks.List()[0].enabled) << which;
    }
    client.enableAnswer = S_OK;
    EXPECT_EQ(S_OK, ide.breaks.EnableBreakpoint(cookie, 1));
    EXPECT_TRUE(ide.breaks.List()[0].enabled);

    // So does a removal: the breakpoint stays in the list.
    client.removeAnswer = refusal;
    for (const LONG which : {cookie, LONG(-1)}) {
        EXPECT_EQ(refusal, ide.breaks.RemoveBreakpoint(which)) << which;
        EXPECT_EQ(1u, ide.breaks.List().size()) << which;
    }
    client.removeAnswer = S_OK;
    EXPECT_EQ(S_OK, ide.breaks.RemoveBreakpoint(cookie));
    EXPECT_TRUE(ide.breaks.List().empty());
}

// The list is saved only when every line reached the file: a full disk refuses them as the file closes.
TEST(BreakService, ASaveTheDiskRefusesFails) {
    host::StandIn ide;
    BreakClient client;
    ASSERT_EQ(S_OK, ide.host.RegisterServer(IID_IZTPCBreakClient, &client));
    LONG cookie = -1;
    ASSERT_EQ(S_OK, ide.breaks.SetBreakpoint(0x100, &cookie));
    const std::string file = platform::testing::MakeTempDir("breaks") + "/Breakpoints.lst";
    {
        platform::testing::FileSizeLimit full(4);
        EXPECT_FALSE(ide.breaks.Save(file));
    }
    EXPECT_TRUE(ide.breaks.Save(file));
    ide.breaks.Clear();
    ASSERT_TRUE(ide.breaks.Load(file));
    ASSERT_EQ(1u, ide.breaks.List().size());
    EXPECT_EQ(0x100u, ide.breaks.List()[0].address);
}

// A save that cannot finish (here the process may write no more than 64 bytes to a file) leaves
// the list of the last run whole, and no file of its own behind.
TEST(BreakService, ASaveThatFailsHalfWayKeepsTheOldList) {
    host::StandIn ide;
    BreakClient client;
    ASSERT_EQ(S_OK, ide.host.RegisterServer(IID_IZTPCBreakClient, &client));
    const std::string folder = platform::testing::MakeTempDir("breaks");
    const std::string file = folder + "/Breakpoints.lst";
    LONG cookie = -1;
    ASSERT_EQ(S_OK, ide.breaks.SetBreakpoint(0x100, &cookie));
    ASSERT_TRUE(ide.breaks.Save(file));
    const std::string before = platform::testing::ReadFile(file);
    for (DWORD address = 0x200; address < 0x600; address += 0x100)
        ASSERT_EQ(S_OK, ide.breaks.SetBreakpoint(address, &cookie));
    {
        platform::testing::FileSizeLimit full(64);
        EXPECT_FALSE(ide.breaks.Save(file));
    }
    EXPECT_EQ(before, platform::testing::ReadFile(file));
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
}

// A damaged list sets no breakpoint from its damaged lines, each named with its number and cause,
// and loses none of them: they are written back as they stood; an address is never cut to fit, and
// a list that is there but cannot be read fails, so it is not saved over.
TEST(BreakService, ADamagedListKeepsItsGoodLinesAndNamesEachBadOne) {
    host::StandIn ide;
    const std::string own = "{11111111-3333-2222-5555-444477776666}";
    const struct {
        const char* address;
        const char* owner;
        const char* problem; // null: the line is kept
    } cases[] = {
        {"00000100", nullptr, nullptr},
        {"0000000000000200", nullptr, nullptr}, // leading zeros are no digits of the value
        {"FFFFFFFF", nullptr, nullptr},
        {"123456789", nullptr, "the address is beyond 32 bits"},
        {"1234567890ABCDEF", nullptr, "the address is beyond 32 bits"},
        {"1234567890ABCDEF01234", nullptr, "the address is beyond 32 bits"},
        {"0x100", nullptr, "the address is not hexadecimal"},
        {"-1", nullptr, "the address is not hexadecimal"},
        {"zz", nullptr, "the address is not hexadecimal"},
        {"00000300", "{11111111-3333-2222-5555-4444777766}", "the owner is not a class id"},
        {"00000300", "{11111111-3333-2222-5555-444477776666)", "the owner is not a class id"},
    };
    std::string text, expected;
    const std::string kept = "; no breakpoint is set from it, and the file keeps it as it stands;";
    size_t number = 0;
    for (const auto& c : cases) {
        text += std::string(c.address) + " " + (c.owner ? c.owner : own.c_str()) + " 1 name\n";
        ++number;
        if (c.problem) expected += "Breakpoints.lst line " + std::to_string(number) + ": " + c.problem + kept;
    }
    text += "\n00000400 " + own + "\nnothing\n00000500 " + own + " 7 name\n";
    expected += "Breakpoints.lst line 13: not an address, an owner and a state" + kept +
                "Breakpoints.lst line 14: not an address, an owner and a state" + kept +
                "Breakpoints.lst line 15: the state is neither 0 (disabled) nor 1 (enabled)" + kept;
    const std::string folder = platform::testing::MakeTempDir("breaks");
    const std::string file = folder + "/Breakpoints.lst";
    platform::testing::WriteFile(file, text);
    std::vector<std::string> problems;
    ASSERT_TRUE(ide.breaks.Load(file, &problems));
    std::string found;
    for (const std::string& p : problems)
        found += p + ";";
    EXPECT_EQ(expected, found);
    std::string addresses;
    for (const host::IdeBreakpoint& b : ide.breaks.List())
        addresses += std::to_string(b.address) + " ";
    EXPECT_EQ("256 512 4294967295 ", addresses);

    // Saved again, the file holds the breakpoints, then every damaged line as it stood.
    ASSERT_TRUE(ide.breaks.Save(file));
    std::string damaged;
    std::istringstream lines(text);
    number = 0;
    for (std::string line; std::getline(lines, line);)
        if (++number > 3 && !line.empty()) damaged += line + "\n";
    const std::string saved = platform::testing::ReadFile(file);
    EXPECT_EQ(damaged, saved.substr(std::min(saved.size(), saved.find("\n", saved.find("FFFFFFFF")) + 1))) << saved;

    // A folder where the list should be cannot be read as one.
    problems.clear();
    EXPECT_FALSE(ide.breaks.Load(folder, &problems));
    EXPECT_EQ(1u, problems.size());
}

// The list holds one breakpoint an address, the latest; its file keeps each one's address, owner,
// state and name, and a line that is not such a breakpoint is passed over as the list is read back.
TEST(BreakService, TheListKeepsOneBreakpointAnAddressAndItsFileKeepsEachWhole) {
    host::StandIn ide;
    BreakClient client;
    ASSERT_EQ(S_OK, ide.host.RegisterServer(IID_IZTPCBreakClient, &client));
    LONG cookie = -1;
    ASSERT_EQ(S_OK, ide.breaks.SetBreakpoint(0x100, &cookie));
    ASSERT_EQ(S_OK, ide.breaks.SetBreakpoint(0x200, &cookie));
    // A second set at an address answers with the breakpoint that stands there; the target is not asked.
    ASSERT_EQ(S_OK, ide.breaks.SetBreakpoint(0x100, &cookie));
    EXPECT_EQ(0, cookie);
    EXPECT_EQ(2, client.next);
    ASSERT_EQ(S_OK, ide.breaks.Enable(1, false));
    BSTR name = platform::AnsiToBstr("the target's own");
    ASSERT_EQ(S_OK, ide.breaks.AddBreakpoint(0x300, 0x11111111, 0x22223333, 0x44445555, 0x66667777, name, &cookie));
    SysFreeString(name);
    EXPECT_EQ(2, cookie);
    auto listed = [&] {
        std::string text;
        for (const host::IdeBreakpoint& b : ide.breaks.List())
            text += std::to_string(b.address) + " " + host::GuidText(b.owner) + " " + std::to_string(b.cookie) +
                    (b.enabled ? " on " : " off ") + b.name + ";";
        return text;
    };
    const std::string ideOwner = host::GuidText(CLSID_IdeBreakpointOwner);
    const std::string own = "{11111111-3333-2222-5555-444477776666}";
    EXPECT_EQ("256 " + ideOwner + " 0 on H'00000100;512 " + ideOwner + " 1 off H'00000200;768 " + own + " 2 on the target's own;",
              listed());

    const std::string file = platform::testing::MakeTempDir("breaks") + "/Breakpoints.lst";
    ASSERT_TRUE(ide.breaks.Save(file));
    const std::string saved = "00000100 " + ideOwner + " 1 H'00000100\n00000200 " + ideOwner + " 0 H'00000200\n00000300 " +
                              own + " 1 the target's own\n";
    EXPECT_EQ(saved, platform::testing::ReadFile(file));
    platform::testing::WriteFile(file, saved + "00000400 {11111111-3333-2222-5555-4444777766} 1 short\n"
                                                 "00000500 (11111111-3333-2222-5555-444477776666} 1 brace\n"
                                                 "00000600 " + own + "\nnothing\n"
                                                 // Addresses that are no 32-bit hexadecimal number.
                                                 "zz " + own + " 1 letters\n"
                                                 "100000000 " + own + " 1 wide\n"
                                                 "99999999999999999999 " + own + " 1 huge\n"
                                                 "-1 " + own + " 1 negative\n"
                                                 "0700x " + own + " 1 tail\n");
    ide.breaks.Clear();
    ASSERT_TRUE(ide.breaks.Load(file));
    EXPECT_EQ("256 " + ideOwner + " -1 on H'00000100;512 " + ideOwner + " -1 off H'00000200;768 " + own +
                  " -1 on the target's own;",
              listed());

    // Removed by its cookie, only that breakpoint goes; -1 takes every one.
    ASSERT_EQ(3, ide.breaks.Reinstate());
    ASSERT_EQ(S_OK, ide.breaks.Remove(ide.breaks.List()[1].cookie));
    EXPECT_EQ(2u, ide.breaks.List().size());
    EXPECT_EQ(0x100u, ide.breaks.List()[0].address);
    EXPECT_EQ(0x300u, ide.breaks.List()[1].address);
    ASSERT_EQ(S_OK, ide.breaks.Remove(-1));
    EXPECT_TRUE(ide.breaks.List().empty());

    // A list never saved is an empty one, not a failure: it empties what was loaded before.
    ASSERT_TRUE(ide.breaks.Load(file));
    EXPECT_EQ(3u, ide.breaks.List().size());
    EXPECT_TRUE(ide.breaks.Load(file + ".none"));
    EXPECT_TRUE(ide.breaks.List().empty());
}

// A deferred request reaches the registered target when the IDE runs it, and a deferred set gives
// no cookie later. Without a target a reinstatement keeps the list for the next one, which takes
// each breakpoint back in its state and under its cookie, whatever cookie the target now gives it.
TEST(BreakService, DeferredRequestsReachTheTargetWhenTheyRun) {
    host::StandIn ide;
    BreakClient client;
    client.next = 7;
    ASSERT_EQ(S_OK, ide.host.RegisterServer(IID_IZTPCBreakClient, &client));
    ide.breaks.SetDeferred(true);
    LONG cookie = 99;
    EXPECT_EQ(S_OK, ide.breaks.SetBreakpoint(0x200, &cookie));
    EXPECT_EQ(S_OK, ide.breaks.Enable(7, false));
    EXPECT_TRUE(ide.breaks.List().empty());
    EXPECT_EQ(2, ide.breaks.RunPending());
    EXPECT_EQ(99, cookie);
    ASSERT_EQ(1u, ide.breaks.List().size());
    EXPECT_EQ(7, ide.breaks.List()[0].cookie);
    EXPECT_FALSE(ide.breaks.List()[0].enabled);
    ide.breaks.SetDeferred(false);

    ASSERT_EQ(S_OK, ide.host.UnregisterServer(IID_IZTPCBreakClient, &client));
    ide.breaks.Forget();
    EXPECT_EQ(0, ide.breaks.Reinstate());
    ASSERT_EQ(1u, ide.breaks.List().size());
    ASSERT_EQ(S_OK, ide.host.RegisterServer(IID_IZTPCBreakClient, &client));
    EXPECT_EQ(1, ide.breaks.Reinstate());
    ASSERT_EQ(1u, ide.breaks.List().size());
    EXPECT_EQ(0x200u, ide.breaks.List()[0].address);
    EXPECT_EQ(7, ide.breaks.List()[0].cookie);
    EXPECT_EQ(8, ide.breaks.List()[0].targetCookie);
    EXPECT_EQ((std::vector<int>{0, 0}), client.enables);
    // The IDE's cookie reaches the target's breakpoint; one it does not have reaches none.
    EXPECT_EQ(E_INVALIDARG, ide.breaks.Enable(8, true));
    EXPECT_EQ(S_OK, ide.breaks.Enable(7, true));
    EXPECT_TRUE(ide.breaks.List()[0].enabled);
    EXPECT_EQ(E_INVALIDARG, ide.breaks.Remove(8));
    EXPECT_EQ(S_OK, ide.breaks.Remove(7));
    EXPECT_TRUE(ide.breaks.List().empty());
}

// A program folder given without its trailing slash is joined to file names with one; none given is
// the running program's own folder again.
TEST(StandIn, TheProgramFolderEndsWithASlash) {
    const std::string own = host::ProgramFolder();
    EXPECT_EQ(std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/", own);
    for (const char* given : {"/opt/zor", "/opt/zor/"}) {
        host::SetProgramFolder(given);
        EXPECT_EQ("/opt/zor/", host::ProgramFolder()) << given;
    }
    host::SetProgramFolder("");
    EXPECT_EQ(own, host::ProgramFolder());
}

// A scripted text fills only a text out; taking the script back lets the slot answer S_OK again.
TEST(SlotResponder, AScriptedTextFillsItsTextOutUntilTheScriptIsTakenBack) {
    host::SlotResponder responder;
    responder.Script("IZExample", 5, {S_FALSE, {{0, std::string("not a text")}, {1, std::string("named")}}});
    int number = 5;
    BSTR text = nullptr;
    EXPECT_EQ(S_FALSE, responder.Begin("IZExample", 5, "Five")(&number, &text));
    EXPECT_EQ(5, number);
    EXPECT_EQ("named", platform::BstrToAnsi(text));
    SysFreeString(text);
    responder.Unscript("IZExample", 5);
    text = nullptr;
    EXPECT_EQ(S_OK, responder.Begin("IZExample", 5, "Five")(&number, &text));
    EXPECT_EQ(nullptr, text);
}

// The item collection hands out its one item; a kept face answers its own id and IUnknown only.
TEST(ScriptedServices, TheItemCollectionGivesItsItemAndAKeptFaceOnlyItsId) {
    host::StandIn ide;
    host::ScriptedServices& services = ide.scripted;
    IZCollectionItem* item = nullptr;
    EXPECT_EQ(S_OK, services.items.GetItem(0, &item));
    EXPECT_EQ(&services.item, item);
    EXPECT_EQ(S_OK, services.items.GetItem(0, nullptr));
    void* face = nullptr;
    for (const IID& iid : {IID_IZHostService52, IID_IUnknown}) {
        face = nullptr;
        EXPECT_EQ(S_OK, services.service52.QueryInterface(iid, &face));
        EXPECT_EQ(static_cast<IUnknown*>(&services.service52), face);
    }
    EXPECT_EQ(E_NOINTERFACE, services.service52.QueryInterface(IID_IZHostService53, &face));
    EXPECT_EQ(nullptr, face);
    EXPECT_EQ(E_POINTER, services.service52.QueryInterface(IID_IZHostService52, nullptr));
}

// Each slot call is noted with its decoded arguments and its answer: a scripted answer fills the
// outs it names, a slot without one answers S_OK.
TEST(SlotResponder, NotesEachCallWithItsArgumentsAndItsAnswer) {
    host::SlotResponder responder;
    responder.Script("IZExample", 3, {E_FAIL, {{1, 7LL}}});
    int out = 0;
    EXPECT_EQ(E_FAIL, responder.Begin("IZExample", 3, "Three")(5, &out));
    EXPECT_EQ(7, out);
    EXPECT_EQ(S_OK, responder.Begin("IZExample", 4, "Four")(6));
    const std::vector<host::SlotCall> calls = responder.Calls();
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ("Three", calls[0].name);
    EXPECT_EQ((std::vector<std::string>{"5", "&number"}), calls[0].args);
    EXPECT_EQ(E_FAIL, calls[0].answer);
    EXPECT_EQ(S_OK, calls[1].answer);
    ASSERT_EQ(1u, responder.Calls("IZExample", 4).size());
    EXPECT_EQ("Four", responder.Calls("IZExample", 4)[0].name);
    responder.ClearCalls();
    EXPECT_TRUE(responder.Calls().empty());
}

// A scripted out goes only through an argument of its own kind; one of another kind, or an index
// the call does not have, is left alone.
TEST(SlotResponder, AScriptedOutOfAnotherKindOrIndexIsNotWritten) {
    host::SlotResponder responder;
    responder.Script("IZExample", 5,
                     {S_OK,
                      {{-1, 9LL},
                       {0, std::vector<unsigned>{1, 2}},
                       {1, std::vector<std::string>{"a"}},
                       {2, std::string("text")},
                       {3, 8LL},
                       {4, 9LL}}});
    int numbers = 5, texts = 6, text = 7;
    BSTR number = nullptr;
    EXPECT_EQ(S_OK, responder.Begin("IZExample", 5, "Five")(&numbers, &texts, &text, &number));
    EXPECT_EQ(5, numbers);
    EXPECT_EQ(6, texts);
    EXPECT_EQ(7, text);
    EXPECT_EQ(nullptr, number);
}

// Each kind of argument is noted as a person reads it.
TEST(SlotArg, EachKindIsDecodedAsItsValue) {
    BSTR text = platform::AnsiToBstr("x");
    BSTR noText = nullptr;
    VARIANT empty, texts, numbers, other;
    for (VARIANT* v : {&empty, &texts, &numbers, &other})
        VariantInit(v);
    host::SlotArg(&texts).SetTexts({"a", "b"});
    host::SlotArg(&numbers).SetNumbers({1, 2});
    other.vt = VT_I4;
    int number = 0;
    short flag = 0;
    const GUID id = {0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};
    const struct {
        host::SlotArg arg;
        const char* decoded;
    } cases[] = {
        {host::SlotArg(-5), "-5"},
        {host::SlotArg(static_cast<void*>(nullptr)), "null"},
        {host::SlotArg(text), "\"x\""},
        {host::SlotArg(static_cast<BSTR>(nullptr)), "null"},
        {host::SlotArg(&text), "&\"x\""},
        {host::SlotArg(&noText), "&null"},
        {host::SlotArg(static_cast<BSTR*>(nullptr)), "null"},
        {host::SlotArg(&empty), "empty"},
        {host::SlotArg(&texts), "[\"a\",\"b\"]"},
        {host::SlotArg(&numbers), "[1,2]"},
        {host::SlotArg(&other), "vt=0x0003"},
        {host::SlotArg(static_cast<VARIANT*>(nullptr)), "null"},
        {host::SlotArg(&number), "&number"},
        {host::SlotArg(&flag), "&number"},
        {host::SlotArg(static_cast<int*>(nullptr)), "null"},
        {host::SlotArg(&id), "{12345678-9ABC-DEF0-0102-030405060708}"},
        {host::SlotArg(static_cast<const GUID*>(nullptr)), "null"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.decoded, c.arg.Decode());
    // Outs take what is written through them.
    host::SlotArg(&number).SetNumber(-7);
    host::SlotArg(&flag).SetNumber(-1);
    EXPECT_EQ(-7, number);
    EXPECT_EQ(-1, flag);
    SysFreeString(text);
    for (VARIANT* v : {&texts, &numbers})
        VariantClear(v);
}

// A GUID argument reads as the GUID it points at or holds; any other argument as GUID_NULL.
TEST(SlotArg, AGuidIsReadOnlyFromAGuidArgument) {
    const GUID id = {0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};
    int number = 5;
    EXPECT_EQ(id, host::SlotArg(&id).AsGuid());
    EXPECT_EQ(id, host::SlotArg(id).AsGuid());
    EXPECT_EQ(GUID{}, host::SlotArg(&number).AsGuid());
    EXPECT_EQ(GUID{}, host::SlotArg(static_cast<const GUID*>(nullptr)).AsGuid());
}

} // namespace

namespace {

// The project service answers the folders and names of the open workspace and project only, by
// their names.
TEST(ProjectService, AnswersForTheOpenWorkspaceAndProjectOnly) {
    host::StandIn ide;
    ide.workspace.workspace = "Work";
    ide.workspace.project = "Proj";
    ide.workspace.workspaceDirectory = "C:\\Work";
    ide.workspace.projectDirectory = "C:\\Work\\Proj";
    auto ask = [](const std::function<HRESULT(BSTR, BSTR, BSTR*)>& query, const char* workspace, const char* project) {
        BSTR w = platform::AnsiToBstr(workspace), p = platform::AnsiToBstr(project), text = nullptr;
        const HRESULT hr = query(w, p, &text);
        std::string answer = SUCCEEDED(hr) && text ? platform::BstrToAnsi(text) : "failed";
        SysFreeString(w);
        SysFreeString(p);
        SysFreeString(text);
        return answer;
    };
    host::ProjectService& service = ide.project;
    auto workspaceDirectory = [&](BSTR w, BSTR, BSTR* t) { return service.GetWorkspaceDirectory(w, t); };
    auto workspaceName = [&](BSTR w, BSTR, BSTR* t) { return service.GetWorkspaceName(w, t); };
    auto projectDirectory = [&](BSTR w, BSTR p, BSTR* t) { return service.GetProjectDirectory(w, p, t); };
    auto projectName = [&](BSTR w, BSTR p, BSTR* t) { return service.GetProjectName(w, p, t); };
    EXPECT_EQ("C:\\Work", ask(workspaceDirectory, "Work", ""));
    EXPECT_EQ("failed", ask(workspaceDirectory, "Other", ""));
    EXPECT_EQ("Work", ask(workspaceName, "Work", ""));
    EXPECT_EQ("failed", ask(workspaceName, "Other", ""));
    EXPECT_EQ("C:\\Work\\Proj", ask(projectDirectory, "Work", "Proj"));
    EXPECT_EQ("failed", ask(projectDirectory, "Work", "Other"));
    EXPECT_EQ("Proj", ask(projectName, "Work", "Proj"));
    EXPECT_EQ("failed", ask(projectName, "Other", "Proj"));
    // Each answer is noted under its slot, refused or not.
    EXPECT_EQ((std::vector<int>{24, 24, 21, 21, 23, 23, 20, 20}), service.calls);
}

} // namespace

namespace {

// A run event is answered as the host's send mode says: delivered with the name of a signalled
// event, of one that does not exist or of one never signalled, refused, or refused with a name.
TEST(ComponentHost, ARunEventIsAnsweredAsTheSendModeSays) {
    const struct {
        host::SendMode mode;
        HRESULT hr;
        const char* name; // the wait event named, or none
    } cases[] = {{host::SendMode::Deliver, S_OK, host::ComponentHost::DeliveredEventName()},
                 {host::SendMode::Fail, E_FAIL, nullptr},
                 {host::SendMode::UnknownName, S_OK, host::ComponentHost::MissingEventName()},
                 {host::SendMode::NeverSignal, S_OK, host::ComponentHost::SilentEventName()},
                 {host::SendMode::FailNamed, E_FAIL, host::ComponentHost::SilentEventName()}};
    for (const auto& c : cases) {
        host::ComponentHost host;
        host.SetSendMode(c.mode);
        const GUID id{};
        BSTR name = nullptr;
        EXPECT_EQ(c.hr, host.NotifyRunEvent(&id, 0x100, &name)) << int(c.mode);
        EXPECT_EQ(c.name ? c.name : "<none>", name ? platform::BstrToAnsi(name) : "<none>") << int(c.mode);
        SysFreeString(name);
        EXPECT_EQ(1u, host.RunNotifications().size());
    }
}

// Clearing the record forgets the events, service look-ups, output lines and run notifications,
// and keeps the services.
TEST(ComponentHost, ClearingTheRecordForgetsWhatHappenedAndKeepsTheServices) {
    host::StandIn ide;
    host::ComponentHost& host = ide.host;
    const GUID id{};
    void* service = nullptr;
    BSTR line = platform::AnsiToBstr("said");
    ASSERT_EQ(S_OK, host.PostEvent(&id));
    ASSERT_EQ(S_OK, host.GetService(IID_IZAuxService, &service));
    ASSERT_EQ(S_OK, host.OutputText(line));
    host.NotifyRunEvent(&id, 0x100, nullptr);
    SysFreeString(line);
    ASSERT_FALSE(host.Events().empty());
    ASSERT_FALSE(host.ServiceRequests().empty());
    ASSERT_FALSE(host.Output().empty());
    ASSERT_FALSE(host.RunNotifications().empty());
    host.ClearRecord();
    EXPECT_TRUE(host.Events().empty());
    EXPECT_TRUE(host.ServiceRequests().empty());
    EXPECT_TRUE(host.Output().empty());
    EXPECT_TRUE(host.RunNotifications().empty());
    EXPECT_EQ(S_OK, host.GetService(IID_IZAuxService, &service));
}

// The run-notify face is found only while the host offers it; other ids are not taken for it.
TEST(ComponentHost, OffersItsRunNotifyFaceOnlyWhenAskedForIt) {
    host::ComponentHost host;
    void* face = nullptr;
    EXPECT_EQ(S_OK, host.QueryInterface(IID_IZHostRunNotify, &face));
    EXPECT_EQ(static_cast<IZHostRunNotify*>(&host), face);
    EXPECT_EQ(E_NOINTERFACE, host.QueryInterface(IID_IZTPCBreakClient, &face));
    host.SetRunNotifyOffered(false);
    EXPECT_EQ(E_NOINTERFACE, host.QueryInterface(IID_IZHostRunNotify, &face));
    EXPECT_EQ(nullptr, face);
}

// Once the echo is replaced, the one it replaced is neither running nor called again: a thread posts
// lines without pause (as a flash-writing thread posts its status) while the test swaps the echo in
// the middle of a line. The old hearer holds that line until the swap has begun and a while longer;
// a swap that did not wait for it would have returned by then.
TEST(ComponentHost, AReplacedEchoIsNeitherRunningNorCalledOnceTheSwapReturns) {
    using namespace std::chrono_literals;
    host::ComponentHost host;
    std::atomic<bool> inside{false}, swapping{false}, swapped{false}, stop{false}, held{false};
    std::atomic<int> endedAfterSwap{0}, calledAfterSwap{0}, newCalls{0};
    host.SetOutputEcho([&](const std::string&) {
        if (swapped) ++calledAfterSwap;
        inside = true;
        if (held.exchange(true)) return;
        for (const auto end = std::chrono::steady_clock::now() + 10s; !swapping && std::chrono::steady_clock::now() < end;)
            std::this_thread::yield();
        for (const auto end = std::chrono::steady_clock::now() + 500ms; !swapped && std::chrono::steady_clock::now() < end;)
            std::this_thread::sleep_for(1ms);
        if (swapped) ++endedAfterSwap;
    });
    std::thread poster([&] {
        BSTR line = platform::AnsiToBstr("Flash memory writing");
        while (!stop)
            host.OutputText(line);
        SysFreeString(line);
    });
    while (!inside)
        std::this_thread::yield();
    swapping = true;
    host.SetOutputEcho([&](const std::string&) { ++newCalls; });
    swapped = true;
    for (const auto end = std::chrono::steady_clock::now() + 10s; newCalls < 100 && std::chrono::steady_clock::now() < end;)
        std::this_thread::yield();
    stop = true;
    poster.join();
    EXPECT_EQ(0, endedAfterSwap.load());
    EXPECT_EQ(0, calledAfterSwap.load());
    EXPECT_GE(newCalls.load(), 100);
}

} // namespace

namespace {

// Counts the events it receives, by id.
class CountingReceiver : public IZEventReceiver {
public:
    virtual ~CountingReceiver() = default;
    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        *ppv = riid == IID_IUnknown || riid == IID_IZEventReceiver ? static_cast<IZEventReceiver*>(this) : nullptr;
        return *ppv ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    HRESULT OnEvent(const GUID* id) override {
        received.push_back(*id);
        return S_OK;
    }
    std::vector<GUID> received;
};

// An event reaches every receiver once: one advised as a receiver, one advised as a client under
// the receiver's id or under another id that also answers as a receiver, and one advised both
// ways; a receiver or client taken back gets nothing more.
TEST(ComponentHost, AnEventReachesEachReceiverOnce) {
    host::ComponentHost host;
    CountingReceiver advised, client, otherFace, both, withdrawnClient, withdrawnReceiver;
    ASSERT_EQ(S_OK, host.AdviseEventReceiver(&advised));
    ASSERT_EQ(S_OK, host.AdviseClient(IID_IZEventReceiver, &client));
    ASSERT_EQ(S_OK, host.AdviseClient(IID_IZCmdClient, &otherFace));
    ASSERT_EQ(S_OK, host.AdviseEventReceiver(&both));
    ASSERT_EQ(S_OK, host.AdviseClient(IID_IZEventReceiver, &both));
    ASSERT_EQ(S_OK, host.AdviseClient(IID_IZEventReceiver, &withdrawnClient));
    ASSERT_EQ(S_OK, host.UnadviseClient(IID_IZEventReceiver, &withdrawnClient));
    ASSERT_EQ(S_OK, host.AdviseEventReceiver(&withdrawnReceiver));
    ASSERT_EQ(S_OK, host.UnadviseEventReceiver(&withdrawnReceiver));
    EXPECT_EQ(E_FAIL, host.UnadviseEventReceiver(&withdrawnReceiver));
    const GUID id = platform::GuidOf("{0A1B2C3D-0000-1111-2222-333344445555}");
    ASSERT_EQ(S_OK, host.PostEvent(&id));
    for (CountingReceiver* r : {&advised, &client, &otherFace, &both}) {
        ASSERT_EQ(1u, r->received.size());
        EXPECT_EQ(id, r->received[0]);
    }
    EXPECT_TRUE(withdrawnClient.received.empty());
    EXPECT_TRUE(withdrawnReceiver.received.empty());
}

// An event counts as handled only once every receiver has had it: a receiver sees its own event
// not yet handled, and the record marks it handled when the post returns. A record cleared while
// the event is handled keeps nothing of it.
TEST(ComponentHost, AnEventIsMarkedHandledOnlyAfterItsReceivers) {
    host::ComponentHost host;
    struct Watcher : CountingReceiver {
        host::ComponentHost* host = nullptr;
        bool clear = false;
        std::vector<bool> handledWhileReceived;
        HRESULT OnEvent(const GUID* id) override {
            handledWhileReceived.push_back(host->Events().back().delivered);
            if (clear) host->ClearRecord();
            return CountingReceiver::OnEvent(id);
        }
    } watcher;
    watcher.host = &host;
    ASSERT_EQ(S_OK, host.AdviseEventReceiver(&watcher));
    const GUID id = platform::GuidOf("{0A1B2C3D-0000-1111-2222-333344445555}");
    ASSERT_EQ(S_OK, host.PostEvent(&id));
    BSTR name = nullptr;
    ASSERT_EQ(S_OK, host.SendEvent(&id, &name));
    SysFreeString(name);
    EXPECT_EQ((std::vector<bool>{false, false}), watcher.handledWhileReceived);
    ASSERT_EQ(2u, host.Events().size());
    EXPECT_TRUE(host.Events()[0].delivered);
    EXPECT_TRUE(host.Events()[1].delivered);

    watcher.clear = true;
    ASSERT_EQ(S_OK, host.PostEvent(&id));
    watcher.clear = false;
    ASSERT_EQ(S_OK, host.PostEvent(&id));
    ASSERT_EQ(1u, host.Events().size());
    EXPECT_TRUE(host.Events()[0].delivered);
    EXPECT_EQ((std::vector<bool>{false, false, false, false}), watcher.handledWhileReceived);
}

} // namespace

namespace {

// A docked window that notes the IDE's requests about its children (messages from WM_USER on) and
// answers each with its own number.
class RecordingDock : public CWnd {
public:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg < WM_USER || msg > WM_USER + 15) return CWnd::WindowProc(msg, wParam, lParam);
        seen.emplace_back(msg - WM_USER, reinterpret_cast<HWND>(wParam));
        return 100 + static_cast<LRESULT>(msg - WM_USER);
    }
    std::vector<std::pair<UINT, HWND>> seen;
};

// The main window's docked windows are its children other than the status bar; the IDE's requests
// about a docked window's child reach it as WM_USER+1 (closed), +3 (its command) and +4 (refresh)
// with the child's handle, and their answers come back.
TEST(MainWindow, ADockedWindowGetsTheRequestsAboutItsChildren) {
    host::StandIn ide;
    host::MainWindow& main = ide.scripted.mainWindow;
    EXPECT_TRUE(main.DockedWindows().empty());
    RecordingDock dock;
    ASSERT_TRUE(dock.CreateEx(0, nullptr, "Dock", WS_CHILD, RECT{0, 0, 100, 100}, &main.Window(), 0));
    EXPECT_EQ(std::vector<HWND>{dock.m_hWnd}, main.DockedWindows());
    HWND child = reinterpret_cast<HWND>(0x4242);
    EXPECT_EQ(101, main.CloseChild(dock.m_hWnd, child));
    EXPECT_EQ(103, main.ChildCommand(dock.m_hWnd, child));
    EXPECT_EQ(104, main.RefreshChild(dock.m_hWnd, child));
    EXPECT_EQ((std::vector<std::pair<UINT, HWND>>{{1, child}, {3, child}, {4, child}}), dock.seen);
    dock.DestroyWindow();
}

// The host object answers IUnknown as its component-host face, and a service taken away is no
// longer handed out.
TEST(ComponentHost, AnswersIUnknownAndForgetsAServiceTakenAway) {
    host::ComponentHost host;
    void* face = nullptr;
    EXPECT_EQ(S_OK, host.QueryInterface(IID_IUnknown, &face));
    EXPECT_EQ(static_cast<IZComponentHost*>(&host), face);
    host::ErrorTextService errors;
    host.AddService(IID_IZErrorTextService, &errors);
    EXPECT_EQ(S_OK, host.GetService(IID_IZErrorTextService, &face));
    EXPECT_EQ(static_cast<IUnknown*>(&errors), face);
    host.RemoveService(IID_IZErrorTextService);
    EXPECT_EQ(E_NOINTERFACE, host.GetService(IID_IZErrorTextService, &face));
    EXPECT_EQ(nullptr, face);
}

// A command sink that carries out 301, updates 302 as disabled and knows no other command.
class Sink : public CWnd {
public:
    BOOL OnCmdMsg(UINT id, int code, LPARAM lParam, LRESULT*) override {
        if (code == static_cast<int>(CN_UPDATE_COMMAND_UI) && id == 302) {
            reinterpret_cast<CCmdUI*>(lParam)->Enable(FALSE);
            return TRUE;
        }
        if (code != 0 || id != 301) return FALSE;
        chosen.push_back(id);
        return TRUE;
    }
    std::vector<UINT> chosen;
};

// The menu bar's items are the registered menus' command items by their path; their state comes
// from the owner's sinks, and a command no sink carries out is refused as a disabled one is.
TEST(MenuBar, ItemsTakeTheirPathAndStateAndOnlyASinksCommandIsChosen) {
    static const platform::ResMenuItem kItems[] = {
        {0, "&Setup", MF_POPUP},
        {0, "&Emulator", MF_POPUP},
        {301, "&Setting...", 0},
        {302, "&Reset", MF_END},
        {303, "&Options", 0},
        {0, "&Help", MF_POPUP | MF_END},
        {304, "&About", MF_END},
        {0, "&View", MF_POPUP | MF_END},
        {305, "&Status", MF_END},
    };
    static const platform::ResMenu kMenus[] = {{100, kItems}, {101, {}}};
    static const platform::ResourceTable kTable{.menus = kMenus};
    const HINSTANCE module = reinterpret_cast<HINSTANCE>(const_cast<platform::ResourceTable*>(&kTable));
    platform::RegisterResourceModule(module, &kTable);
    Sink sink;
    RECT frame = {0, 0, 10, 10};
    ASSERT_TRUE(sink.CreateEx(0, nullptr, "sink", WS_OVERLAPPED, frame, nullptr, 0));

    host::StandIn ide;
    host::AddinUiService& ui = ide.scripted.ui;
    ui.ui[1].menus.push_back({module, 100});
    ui.ui[1].commandSinks.push_back(sink.m_hWnd);
    ui.ui[2].menus.push_back({module, 100}); // an owner without a sink: every item is disabled
    host::MenuBar bar(ui);
    std::vector<std::string> items;
    for (const host::MenuBar::Item& item : bar.Items())
        items.push_back(std::to_string(item.owner) + " " + item.path + " " + std::to_string(item.id) +
                        (item.enabled ? "" : " disabled"));
    EXPECT_EQ((std::vector<std::string>{
                  "1 Setup > Emulator > Setting... 301", "1 Setup > Emulator > Reset 302 disabled",
                  "1 Setup > Options 303", "1 Setup > Help > About 304", "1 View > Status 305",
                  "2 Setup > Emulator > Setting... 301 disabled", "2 Setup > Emulator > Reset 302 disabled",
                  "2 Setup > Options 303 disabled", "2 Setup > Help > About 304 disabled",
                  "2 View > Status 305 disabled"}),
              items);

    ASSERT_TRUE(bar.Find("setup > emulator > setting...").has_value());
    EXPECT_TRUE(bar.Choose(*bar.Find("setup > emulator > setting...")));
    EXPECT_EQ(std::vector<UINT>{301}, sink.chosen);
    EXPECT_FALSE(bar.Choose(*bar.Find("Options"))); // enabled, but no sink carries it out
    EXPECT_FALSE(bar.Choose(*bar.Find("Reset")));
    EXPECT_EQ(std::vector<UINT>{301}, sink.chosen);
    EXPECT_FALSE(bar.Find("Setup").has_value()); // a popup is no item

    // The console's menu command lists the items and the toolbars by their caption and key, and
    // says when an item cannot be chosen.
    BSTR key = platform::AnsiToBstr("Run"), caption = platform::AnsiToBstr("Run Control");
    ASSERT_EQ(S_OK, ui.RegisterToolbar(key, caption, nullptr, 400, 0, 1, nullptr, nullptr, nullptr, nullptr,
                                       nullptr, nullptr, nullptr, nullptr));
    SysFreeString(key);
    SysFreeString(caption);
    ui.ui.erase(2);
    std::ostringstream out;
    host::Console console(ide, out);
    EXPECT_EQ(host::Outcome::Done, console.RunLine("menu"));
    EXPECT_EQ("  Setup > Emulator > Setting... (301)\n  Setup > Emulator > Reset (302) disabled\n"
              "  Setup > Options (303)\n  Setup > Help > About (304)\n  View > Status (305)\n"
              "  toolbar Run Control Run\n",
              out.str());
    out.str("");
    EXPECT_EQ(host::Outcome::Failed, console.RunLine("menu &options"));
    EXPECT_EQ("menu: Setup > Options is disabled\n", out.str());
    out.str("");
    EXPECT_EQ(host::Outcome::Done, console.RunLine("menu Setting..."));
    EXPECT_EQ("menu: Setup > Emulator > Setting...\n", out.str());
    EXPECT_EQ((std::vector<UINT>{301, 301}), sink.chosen);
    sink.DestroyWindow();
    platform::RegisterResourceModule(module, nullptr);
}

} // namespace

namespace {

// A target that refuses the breakpoints at the addresses it is given.
class RefusingBreakClient : public BreakClient {
public:
    HRESULT AddBreakpoint(DWORD address, GUID owner, BSTR name, LONG* cookie) override {
        if (std::find(refused.begin(), refused.end(), address) != refused.end()) return E_FAIL;
        return BreakClient::AddBreakpoint(address, owner, name, cookie);
    }
    std::vector<DWORD> refused;
};

} // namespace

// Every breakpoint of the list has a cookie of its own: one the target numbers like one the list
// holds already gets another, and one read from the file that the target refuses gets one too, by
// which it is enabled, disabled and removed alone.
TEST(BreakService, EveryBreakpointOfTheListHasACookieOfItsOwn) {
    host::StandIn ide;
    RefusingBreakClient client;
    ASSERT_EQ(S_OK, ide.host.RegisterServer(IID_IZTPCBreakClient, &client));
    LONG first = -1, second = -1;
    ASSERT_EQ(S_OK, ide.breaks.SetBreakpoint(0x100, &first));
    client.next = 0; // a target that numbers afresh
    ASSERT_EQ(S_OK, ide.breaks.SetBreakpoint(0x200, &second));
    EXPECT_EQ(0, first);
    EXPECT_NE(first, second);

    const std::string file = platform::testing::MakeTempDir("cookies") + "/Breakpoints.lst";
    ASSERT_TRUE(ide.breaks.Save(file));
    ide.breaks.Clear();
    ASSERT_TRUE(ide.breaks.Load(file));
    client.next = 0;
    client.refused = {0x100};
    EXPECT_EQ(1, ide.breaks.Reinstate());
    ASSERT_EQ(2u, ide.breaks.List().size());
    std::set<LONG> cookies;
    for (const host::IdeBreakpoint& b : ide.breaks.List()) {
        EXPECT_NE(-1, b.cookie) << b.address;
        cookies.insert(b.cookie);
    }
    EXPECT_EQ(2u, cookies.size());
    const auto kept = std::find_if(ide.breaks.List().begin(), ide.breaks.List().end(),
                                   [](const host::IdeBreakpoint& b) { return b.address == 0x100; });
    ASSERT_NE(ide.breaks.List().end(), kept);
    const LONG keptCookie = kept->cookie;
    EXPECT_EQ(-1, kept->targetCookie);
    EXPECT_EQ(S_OK, ide.breaks.Enable(keptCookie, false));
    EXPECT_TRUE(ide.breaks.List()[1].enabled);
    EXPECT_EQ(S_OK, ide.breaks.Remove(keptCookie));
    ASSERT_EQ(1u, ide.breaks.List().size());
    EXPECT_EQ(0x200u, ide.breaks.List()[0].address);
}
