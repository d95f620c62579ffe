// The UI registrar against the stand-in's UI add-in service: what reaches the host, what is kept
// per owner and what is withdrawn.
#include <gtest/gtest.h>

#include <functional>

#include "host/StandIn.h"
#include "platform/afx/App.h"
#include "platform/afx/Resource.h"
#include "frame/ComponentApp.h"
#include "frame/UiAddinHelper.h"

namespace {

// The two named ids lie just outside the accepted range on either side, and the entry between them
// has no text. None of the three may be sent, so menu 10 gives an empty id list, not a missing
// menu.
const platform::ResMenuItem kOutOfRange[] = {
    {0x6FFF, "Below", 0}, {0xF000, "Above", 0}, {0x7001, "", MF_END}};
// In decimal these ids are 28688 and 28689, the form in which the call log shows them.
const platform::ResMenuItem kTools[] = {{0x7010, "Run", 0}, {0x7011, "Stop", MF_END}};
// 0x1A and 255 contain hex letters, so a popup key built from them (1a, ff) shows both the base
// and the letter case.
const platform::ResMenu kMenus[] = {{10, kOutOfRange}, {0x1A, kTools}, {255, kTools}};
// The zero between the two ids must be left out of what is sent: the expected array is
// [32772,32773].
const UINT kButtons[] = {32772, 0, 32773};
// Toolbar 206 is of a later format version, whose ids the registrar does not read.
const platform::ResToolbar kToolbars[] = {{205, 16, 15, kButtons}, {206, 16, 15, kButtons, 2}};
// Command 40001 appears under two keys on purpose. The registrar keeps the repeat and the table's
// order, so the host gets three ids, not two.
const platform::ResAccel kAccel[] = {{FVIRTKEY, 'A', 40001}, {FVIRTKEY, 'B', 40002}, {FVIRTKEY, 'C', 40001}};
const platform::ResAccelTable kAccels[] = {{7, kAccel}};
const platform::ResourceTable kResources{.menus = kMenus, .toolbars = kToolbars, .accelerators = kAccels};
// SetUp registers kResources under this handle, so tests that read a menu, toolbar or accelerator
// table must pass this same value.
const HINSTANCE kModule = reinterpret_cast<HINSTANCE>(0x5A000);
// The tests use kOwner + 1 where a second owner is needed, so that one owner's withdrawal can be
// told from the other's.
constexpr ULONG_PTR kOwner = 77;

// Each test gets a new fixture and with it a new host, so call counts start at zero. Tests
// construct the registrar themselves because some must withhold a service first.
class Registrar : public ::testing::Test {
protected:
    void SetUp() override { platform::RegisterResourceModule(kModule, &kResources); }
    // The module registration is not held by the fixture and would outlast it, so the table is
    // replaced by null under the same handle.
    void TearDown() override { platform::RegisterResourceModule(kModule, nullptr); }

    // Returns a copy of the calls logged for one slot of one interface. A test that makes more
    // calls afterwards must ask again to see them.
    std::vector<host::SlotCall> Calls(const char* iface, int slot) {
        return ide.scripted.responder.Calls(iface, slot);
    }
    // The unnamed last parameter only selects this overload, which gives the count; its value is
    // ignored.
    size_t Calls(const char* iface, int slot, size_t) { return Calls(iface, slot).size(); }
    // Tests call this before they construct the registrar, so that it never finds the service.
    void Withhold(const IID& iid) { ide.host.RemoveService(iid); }

    // The registrar talks to ide.host. The calls it makes are read back, and its answers scripted,
    // through ide.scripted.responder.
    host::StandIn ide;
};

TEST_F(Registrar, TheApplicationMakesItsRegistrarOnceForEachHost) {
    // The table holds only the null row that ends it, so this application has no components and
    // the test concerns the registrar alone.
    const ComponentTableEntry table[] = {{nullptr, nullptr}};
    CComponentApp app(table);
    // A null host cannot create a registrar, but once one exists null returns it, as the third
    // lookup below shows.
    EXPECT_EQ(nullptr, app.GetUiRegistrar(nullptr));
    CUiAddinHelper* made = app.GetUiRegistrar(&ide.host);
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(made, app.GetUiRegistrar(&ide.host));
    EXPECT_EQ(made, app.GetUiRegistrar(nullptr));
    // A later host of the same process reaches its own services, not those of the first.
    host::StandIn other;
    CUiAddinHelper* second = app.GetUiRegistrar(&other.host);
    ASSERT_NE(made, second);
    DWORD cookie = 0;
    // The cookie request goes out through slot 44, which makes it a simple way to see which host a
    // registrar is bound to.
    second->NewOwnerCookie(&cookie);
    EXPECT_EQ(0u, Calls("IZAddinUiService", 44, 0));
    EXPECT_EQ(1u, other.scripted.responder.Calls("IZAddinUiService", 44).size());
}

TEST_F(Registrar, MenusSendOnlyNamedCommandsInRangeAndKeepOneRecordPerId) {
    CUiAddinHelper ui(&ide.host);
    EXPECT_EQ(S_OK, ui.RegisterMenu(kModule, 10, kOwner, nullptr));
    // The same menu and owner again: the host is called a second time, but the record is replaced.
    // That is why UnregisterOwner below makes one slot 33 call and not two.
    EXPECT_EQ(S_OK, ui.RegisterMenu(kModule, 10, kOwner, nullptr));
    auto sent = Calls("IZAddinUiService", 29);
    ASSERT_EQ(2u, sent.size());
    // A menu without a single usable command is still registered, with an empty array.
    EXPECT_EQ("[]", sent[0].args[4]);
    EXPECT_EQ(1, ui.RegisterMenu(kModule, 99, kOwner, nullptr)); // no such menu: nothing sent
    EXPECT_EQ(2u, Calls("IZAddinUiService", 29).size());
    ui.UnregisterOwner(kOwner);
    EXPECT_EQ(1u, Calls("IZAddinUiService", 33).size());
    ui.UnregisterOwner(kOwner); // nothing left: nothing called
    ui.UnregisterOwner(12345);
    EXPECT_EQ(1u, Calls("IZAddinUiService", 33).size());
}

TEST_F(Registrar, AHostRefusalKeepsNothing) {
    CUiAddinHelper ui(&ide.host);
    // S_FALSE passes the SUCCEEDED macro, so a registrar that tested with it would keep a record
    // the host never accepted. The test requires that S_FALSE be returned to the caller and
    // nothing be stored.
    ide.scripted.responder.Script("IZAddinUiService", 29, {S_FALSE, {}});
    EXPECT_EQ(S_FALSE, ui.RegisterMenu(kModule, 0x1A, kOwner, nullptr));
    EXPECT_FALSE(ui.HasOwner(kOwner));
    // With no record kept, the owner's withdrawal has nothing to send to the host.
    ui.UnregisterOwner(kOwner);
    EXPECT_TRUE(Calls("IZAddinUiService", 33).empty());
}

TEST_F(Registrar, ToolbarsComeFromTheResourceAndAreKeptUnderTheirIdentifier) {
    CUiAddinHelper ui(&ide.host);
    // Loading a toolbar may switch the resource handle of the process. It has to be back in place
    // on the failure path too, or later resource lookups would use the wrong module.
    HINSTANCE before = AfxGetResourceHandle();
    EXPECT_EQ(E_FAIL, ui.RegisterToolbar("k", "c", kModule, 999, 0, kOwner, nullptr));
    EXPECT_EQ(before, AfxGetResourceHandle());
    EXPECT_TRUE(Calls("IZAddinUiService2", 69).empty());
    // With zero as the first id the second one, 205, selects the resource.
    EXPECT_EQ(S_OK, ui.RegisterToolbar("k", "c", kModule, 0, 205, kOwner, nullptr));
    auto sent = Calls("IZAddinUiService2", 69);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("[32772,32773]", sent[0].args[7]);
    EXPECT_EQ("empty", sent[0].args[13]); // no fourth array: no seventh either
    // The withdrawal must name the same pair of ids as the registration. The first call removes
    // the record, so the second finds none and answers 1.
    EXPECT_EQ(S_OK, ui.UnregisterToolbar(0, 205, kOwner));
    EXPECT_EQ(1, ui.UnregisterToolbar(0, 205, kOwner));
    // A fourth array without a seventh sends as many zeros as the fourth's count.
    const UINT fourth[] = {1, 2};
    ui.RegisterToolbar("k", "c", kModule, 205, 0, kOwner, nullptr, 0, nullptr, 0, nullptr, nullptr, 2, fourth);
    EXPECT_EQ("[0,0]", Calls("IZAddinUiService2", 69).back().args[13]);

    // A toolbar resource of another version registers with an empty id array, whatever the form.
    EXPECT_EQ(S_OK, ui.RegisterToolbar("k", "c", kModule, 206, 0, kOwner, nullptr));
    EXPECT_EQ("[]", Calls("IZAddinUiService2", 69).back().args[7]);
    EXPECT_EQ(S_OK, ui.RegisterToolbarItems("k", kModule, 206, 0, kOwner, 0));
    EXPECT_EQ("[]", Calls("IZAddinUiService", 24).back().args[6]);
}

// Slot 22 withdraws a window and slot 19 releases its group. Both windows join group 9 under
// different owners, so the group may go only with the second owner.
TEST_F(Registrar, WindowGroupsAreReleasedByOwnerOnlyWhenNoLongerUsed) {
    CUiAddinHelper ui(&ide.host);
    HWND a = reinterpret_cast<HWND>(0x10), b = reinterpret_cast<HWND>(0x20);
    ui.RegisterWindowEx(9, a, 0, "one", 0, 3, kOwner, 0);
    ui.RegisterWindowEx(9, b, 0, "two", 0, 4, kOwner + 1, 0);
    ui.UnregisterOwner(kOwner); // the group is still used by the other window
    ASSERT_EQ(1u, Calls("IZAddinUiService", 22).size());
    // The 3 is the value given when window a was registered. It shows that the withdrawal takes it
    // from the record, and from the right one, since window b has 4.
    EXPECT_EQ("3", Calls("IZAddinUiService", 22)[0].args[2]);
    EXPECT_TRUE(Calls("IZAddinUiService", 19).empty());
    ui.UnregisterOwner(kOwner + 1);
    EXPECT_EQ(1u, Calls("IZAddinUiService", 19).size());

    // The single withdrawal releases the group without asking for its use count.
    ui.RegisterWindowEx(5, a, 0, "one", 0, 0, kOwner, 0);
    ui.RegisterWindowEx(5, b, 0, "two", 0, 0, kOwner + 1, 0);
    // Window b is still in group 5, yet slot 19 is called: its count goes from 1 to 2. Callers
    // that share a group should know that this path differs from UnregisterOwner.
    EXPECT_EQ(S_OK, ui.UnregisterWindow(a, kOwner));
    EXPECT_EQ(2u, Calls("IZAddinUiService", 19).size());
    EXPECT_EQ(1, ui.UnregisterWindow(a, kOwner));
}

TEST_F(Registrar, WithoutVersionFourAGroupedWindowReleasesItsGroup) {
    // With version 4 present the first owner's withdrawal leaves group 9 alone, as the test above
    // shows. Without it the release goes out at once, although the second window is still
    // registered.
    Withhold(IID_IZAddinUiService4);
    CUiAddinHelper ui(&ide.host);
    ui.RegisterWindowEx(9, reinterpret_cast<HWND>(0x10), 0, "one", 0, 0, kOwner, 0);
    ui.RegisterWindowEx(9, reinterpret_cast<HWND>(0x20), 0, "two", 0, 0, kOwner + 1, 0);
    ui.UnregisterOwner(kOwner);
    EXPECT_EQ(1u, Calls("IZAddinUiService", 19).size());
}

TEST_F(Registrar, PassThroughsConvertTheirArguments) {
    CUiAddinHelper ui(&ide.host);
    // The point is packed into one 32-bit value with y in the upper half and the low 16 bits of x
    // in the lower. 0x12345 is cut to 0x2345, and 0x20 becomes 0x00200000.
    EXPECT_EQ(S_OK, ui.Slot46("p", POINT{0x12345, 0x20}));
    EXPECT_EQ("2106181", Calls("IZAddinUiService", 46)[0].args[1]); // 0x00202345
    int value = 7;
    // The script writes 42 to argument 1 but answers S_FALSE. The caller's variable must then stay
    // at 7; only the S_OK run below may change it.
    ide.scripted.responder.Script("IZAddinUiService2", 73, {S_FALSE, {{1, 42}}});
    EXPECT_EQ(S_FALSE, ui.Slot73("x", &value));
    EXPECT_EQ(7, value);
    ide.scripted.responder.Script("IZAddinUiService2", 73, {S_OK, {{1, 42}}});
    ui.Slot73("x", &value);
    EXPECT_EQ(42, value);
    // The nonzero 5 reaches the host as -1, the value of VARIANT_TRUE, and not as 5.
    EXPECT_EQ(S_OK, ui.Slot64(1, 5));
    EXPECT_EQ("-1", Calls("IZAddinUiService2", 64)[0].args[1]);
    // An in-and-out text: the caller's goes, the host's comes back.
    CString inOut = "mine";
    ide.scripted.responder.Script("IZAddinUiService", 51, {S_OK, {{5, std::string("theirs")}}});
    ui.Slot51("a", "b", 1, 2, 3, &inOut);
    EXPECT_EQ("&\"mine\"", Calls("IZAddinUiService", 51)[0].args[5]);
    EXPECT_EQ(CString("theirs"), inOut);
    CStringArray strings;
    // Unlike Slot73, this call hands back its array and text even when the host answers E_FAIL, so
    // callers cannot take filled outputs as a sign of success.
    ide.scripted.responder.Script("IZAddinUiService", 25,
                                  {E_FAIL, {{4, std::vector<std::string>{"x", "y"}}, {5, std::string("t")}}});
    CString text;
    EXPECT_EQ(E_FAIL, ui.Slot25(1, 2, 3, 4, strings, &text)); // converted whatever the result
    EXPECT_EQ(2, strings.GetSize());
    EXPECT_EQ(CString("t"), text);
}

TEST_F(Registrar, Slot50CallsOnlyForARegisteredNamedPopup) {
    CUiAddinHelper ui(&ide.host);
    // The key is the name in lower case followed by the id in hex without a prefix: Tools and 0x1A
    // give tools1a.
    EXPECT_EQ(CString("tools1a"), CUiAddinHelper::NamedPopupKey("Tools", 0x1A));
    EXPECT_EQ(1, ui.Slot50("Tools", 0x1A, kOwner));
    EXPECT_TRUE(Calls("IZAddinUiService", 50).empty());
    ui.RegisterNamedPopup("Tools", kModule, 0x1A, kOwner, nullptr, nullptr, nullptr, 0);
    // The name differs from the registered one only in case, and both give the same key, so the
    // call goes through.
    EXPECT_EQ(S_OK, ui.Slot50("TOOLS", 0x1A, kOwner));
    EXPECT_EQ(1u, Calls("IZAddinUiService", 50).size());
}

// What a method returns for a missing service differs from method to method: E_FAIL, 0 or
// E_NOINTERFACE. Callers depend on these values, so they are fixed here one by one.
TEST_F(Registrar, MissingVersionsAnswerWithoutCalling) {
    Withhold(IID_IZAddinUiService2);
    Withhold(IID_IZAddinUiService3);
    Withhold(IID_IZAddinUiService4);
    CUiAddinHelper ui(&ide.host);
    EXPECT_EQ(E_FAIL, ui.Slot59("a", "b", 1, 2, 3, 4, nullptr));
    EXPECT_EQ(E_FAIL, ui.Slot79(1));
    EXPECT_EQ(0, ui.Slot65());
    EXPECT_EQ(E_NOINTERFACE, ui.Slot70("a"));
    EXPECT_EQ(E_NOINTERFACE, ui.RegisterToolbar("k", "c", kModule, 205, 0, kOwner, nullptr));
    EXPECT_EQ(S_OK, ui.Slot14(1, "v1 stays"));
    // Calls without arguments covers every interface and slot. A total of 1 is Slot14 alone, so
    // none of the five calls before it reached the host.
    EXPECT_EQ(1u, ide.scripted.responder.Calls().size());
}

// Without the first version of the UI service, withdrawals refuse with E_NOINTERFACE: not the answer
// for "nothing of that owner was registered", which the caller would take for a service there.
TEST_F(Registrar, WithdrawalsWithoutTheFirstServiceAnswerNoInterface) {
    Withhold(IID_IZAddinUiService);
    CUiAddinHelper ui(&ide.host);
    HWND window = reinterpret_cast<HWND>(0x1234);
    CStringArray strings;
    strings.Add("a");
    // The lambdas capture ui, window and strings by reference, so the table may only be used while
    // these locals live. A new withdrawal method needs just another row.
    const struct {
        const char* name;
        std::function<HRESULT()> call;
    } cases[] = {
        {"UnregisterMenu", [&] { return ui.UnregisterMenu(10, kOwner); }},
        {"UnregisterNamedPopup", [&] { return ui.UnregisterNamedPopup("Tools", 0x1A, kOwner); }},
        {"UnregisterWindowPopup", [&] { return ui.UnregisterWindowPopup(window, kOwner); }},
        {"UnregisterPopupWindow", [&] { return ui.UnregisterPopupWindow(window, kOwner); }},
        {"UnregisterAccelerators", [&] { return ui.UnregisterAccelerators(7, kOwner); }},
        {"UnregisterWindow", [&] { return ui.UnregisterWindow(window, kOwner); }},
        {"UnregisterToolbar", [&] { return ui.UnregisterToolbar(205, 0, kOwner); }},
        {"UnregisterWindowResources", [&] { return ui.UnregisterWindowResources(kOwner); }},
        {"UnregisterCommandTarget", [&] { return ui.UnregisterCommandTarget(kOwner); }},
        {"UnregisterNamedPopups", [&] { return ui.UnregisterNamedPopups("Tools", kOwner, FALSE); }},
        {"RemoveStrings", [&] { return ui.RemoveStrings(kOwner, strings); }},
        {"ReleaseWindowGroup", [&] { return ui.ReleaseWindowGroup(1); }},
    };
    // EXPECT lets the loop go on after a failure, and the name tells which row failed.
    for (const auto& c : cases) EXPECT_EQ(E_NOINTERFACE, c.call()) << c.name;
}

TEST_F(Registrar, NamedPopupsAreKeyedByLowerCaseNameAndHexId) {
    CUiAddinHelper ui(&ide.host);
    EXPECT_EQ(CString("toolsff"), CUiAddinHelper::NamedPopupKey("Tools", 255));
    ui.RegisterNamedPopup("Tools", kModule, 255, kOwner, nullptr, "a", "b", 4);
    // The same key with flags 0 takes the place of the record with flags 4. Had it been added
    // beside it, the filtered withdrawal below would send two calls.
    ui.RegisterNamedPopup("Tools", kModule, 255, kOwner, nullptr, "a", "b", 0); // replaces
    ui.RegisterNamedPopup("tools", kModule, 0x1A, kOwner, nullptr, "a", "b", 4);
    EXPECT_EQ("[28688,28689]", Calls("IZAddinUiService", 9)[0].args[5]);
    // Only those whose flags hold 4 when the flag is set.
    EXPECT_EQ(0, ui.UnregisterNamedPopups("TOOLS", kOwner, TRUE));
    auto withdrawn = Calls("IZAddinUiService", 11);
    ASSERT_EQ(1u, withdrawn.size());
    EXPECT_EQ("26", withdrawn[0].args[1]);
    // The record passed over by the filter is still there and can be withdrawn singly, which
    // leaves the owner with nothing.
    EXPECT_EQ(S_OK, ui.UnregisterNamedPopup("Tools", 255, kOwner));
    EXPECT_FALSE(ui.HasOwner(kOwner));
}

TEST_F(Registrar, SingleWithdrawalsOfModulesAndTargetsNeedExactlyOneRecord) {
    CUiAddinHelper ui(&ide.host);
    ui.RegisterWindowResources(kModule, kOwner, nullptr);
    // A second module under the same owner makes the single withdrawal ambiguous, as it names only
    // the owner. It answers 1 and sends nothing rather than pick one.
    ui.RegisterWindowResources(reinterpret_cast<HINSTANCE>(0x6000), kOwner, nullptr);
    EXPECT_EQ(1, ui.UnregisterWindowResources(kOwner));
    EXPECT_TRUE(Calls("IZAddinUiService", 36).empty());
    ui.RegisterCommandTarget(kOwner, nullptr, reinterpret_cast<HWND>(0x30));
    EXPECT_EQ(S_OK, ui.UnregisterCommandTarget(kOwner));
    // Zero records are answered like two: the result is 1 again.
    EXPECT_EQ(1, ui.UnregisterCommandTarget(kOwner));
}

TEST_F(Registrar, ToolbarButtonsAcceleratorsAndStrings) {
    CUiAddinHelper ui(&ide.host);
    CStringArray names;
    names.Add("one");
    // This request is refused before slot 82 is reached, so the host sees nothing of it.
    EXPECT_EQ(E_FAIL, ui.RegisterToolbarButtons("k", "c", 0, 0, 0, kOwner, 0, 0, nullptr, names));
    EXPECT_TRUE(Calls("IZAddinUiService3", 82).empty());
    EXPECT_EQ(S_OK, ui.RegisterAccelerators(kModule, 7, kOwner, nullptr));
    EXPECT_EQ("[40001,40002,40001]", Calls("IZAddinUiService", 5)[0].args[4]);
    // There is no table 8 in the resources. A missing table is answered with 1, not with an error
    // code.
    EXPECT_EQ(1, ui.RegisterAccelerators(kModule, 8, kOwner, nullptr));
    ui.AddStrings(kOwner, 0, 0, nullptr, names);
    // One call withdraws both kinds still held for the owner: the accelerators through slot 6 and
    // the strings, by their text, through slot 4.
    ui.UnregisterOwner(kOwner);
    EXPECT_EQ(1u, Calls("IZAddinUiService", 6).size());
    ASSERT_EQ(1u, Calls("IZAddinUiService", 4).size());
    EXPECT_EQ("[\"one\"]", Calls("IZAddinUiService", 4)[0].args[1]);
    // This asks the host's side, so it also catches a record the registrar dropped without telling
    // the host.
    EXPECT_FALSE(ide.scripted.ui.HasRegistrations(kOwner));
}

TEST_F(Registrar, DynamicListsCheckIdsCapacityAndOrder) {
    CUiAddinHelper ui(&ide.host);
    // The arguments are the list's id, its first command id, its size and whether callers choose
    // the ids. Here they do: 100 to 105 are accepted, while 99, 106 and the no-id value 0xFFFFFFFF
    // fail.
    ui.DefineDynamicList(100, 100, 5, TRUE);
    EXPECT_EQ(E_FAIL, ui.AddDynamicItem(100, "a", nullptr, 0, 1, "h", 99));
    EXPECT_EQ(E_FAIL, ui.AddDynamicItem(100, "a", nullptr, 0, 1, "h", 106));
    EXPECT_EQ(E_FAIL, ui.AddDynamicItem(100, "a", nullptr, 0, 1, "h", 0xFFFFFFFF));
    EXPECT_EQ(0, ui.AddDynamicItem(100, "a", nullptr, 0, 1, "h", 100));
    EXPECT_EQ(0, ui.AddDynamicItem(100, "b", nullptr, 0, 1, "h", 105));
    CString name;
    EXPECT_EQ(0, ui.GetDynamicItemName(100, 105, &name));
    EXPECT_EQ(CString("b"), name);
    EXPECT_EQ(1, ui.AddDynamicItem(100, "", nullptr, 0, 1, "h", 101));
    EXPECT_EQ(1, ui.AddDynamicItem(101, "x", nullptr, 0, 1, "h", 101)); // no such list

    // In this list ids follow position, starting at 500, and callers pass 0xFFFFFFFF. After m, c
    // and a sorted insert of a, the order is a, c, m with ids 500, 501 and 502.
    ui.DefineDynamicList(200, 500, 3, FALSE);
    EXPECT_EQ(0, ui.AddDynamicItem(200, "m", nullptr, 0, 0, "h", 0xFFFFFFFF));
    EXPECT_EQ(0, ui.AddDynamicItem(200, "c", nullptr, 0, 1, "h", 0xFFFFFFFF)); // mode 1 appends
    EXPECT_EQ(0, ui.AddDynamicItem(200, "a", nullptr, 1, 0, "h", 0xFFFFFFFF)); // inside, sorted
    EXPECT_EQ(1, ui.AddDynamicItem(200, "z", nullptr, 0, 1, "h", 0xFFFFFFFF)); // full
    UINT id = 0;
    // The search ignores case: A finds the item added as a.
    EXPECT_EQ(0, ui.FindDynamicItem(200, "A", nullptr, &id));
    EXPECT_EQ(500u, id); // "a" sorted first
    // The item was added with null as its second text, yet a search by that text finds it under
    // its name.
    EXPECT_EQ(0, ui.FindDynamicItem(200, nullptr, "m", &id));
    EXPECT_EQ(502u, id);
    // No match gives E_FAIL, while a search with neither text gives 1, so the two cases can be
    // told apart.
    EXPECT_EQ(E_FAIL, ui.FindDynamicItem(200, "q", nullptr, &id));
    EXPECT_EQ(1, ui.FindDynamicItem(200, nullptr, nullptr, &id));

    ui.DefineDynamicList(300, 1, 9, FALSE);
    ui.AddDynamicItem(300, "x", nullptr, 0, 2, "h", 0xFFFFFFFF);
    EXPECT_EQ(0, ui.AddDynamicItem(300, "y", nullptr, 7, 2, "h", 0xFFFFFFFF)); // beyond the items: appended
    name.Empty();
    EXPECT_EQ(0, ui.GetDynamicItemName(300, 2, &name));
    EXPECT_EQ(CString("y"), name);
}

TEST_F(Registrar, ChangingAListRegistersItsMenusAgain) {
    CUiAddinHelper ui(&ide.host);
    ui.DefineDynamicList(400, 700, 4, FALSE);
    // A menu may be registered from a list that has no items yet. The host then gets an empty
    // value in place of the names.
    EXPECT_EQ(S_OK, ui.RegisterMenuFromList(400, kOwner, nullptr, "t1", "t2", 1));
    EXPECT_EQ("empty", Calls("IZAddinUiService", 30)[0].args[0]);
    ui.RegisterNamedPopupFromList("Pop", 400, kOwner, nullptr, "t1", "t2", 0);
    // Adding an item withdraws and registers again what was built from the list: the menu through
    // slots 31 and 89, the popup through slot 10. Flags 1 become 5 and flags 0 become 4.
    ui.AddDynamicItem(400, "one", "One", 0, 1, "help", 0xFFFFFFFF);
    auto again = Calls("IZAddinUiService4", 89);
    ASSERT_EQ(1u, again.size());
    EXPECT_EQ("[\"one\"]", again[0].args[0]);
    EXPECT_EQ("[700]", again[0].args[1]);
    EXPECT_EQ("[\"help\"]", again[0].args[8]);
    EXPECT_EQ("5", again[0].args[11]); // flags with 4 added
    EXPECT_EQ(1u, Calls("IZAddinUiService", 31).size());
    ASSERT_EQ(2u, Calls("IZAddinUiService", 10).size());
    EXPECT_EQ("4", Calls("IZAddinUiService", 10)[1].args[11]);

    // A failed withdrawal leaves the record where it is; it is registered again all the same.
    ide.scripted.responder.Script("IZAddinUiService", 31, {E_FAIL, {}});
    // A null name clears the list here, so the next registration has no names or ids, and removing
    // one by name afterwards answers 1.
    EXPECT_EQ(0, ui.RemoveDynamicItem(400, nullptr));
    again = Calls("IZAddinUiService4", 89);
    ASSERT_EQ(2u, again.size());
    EXPECT_EQ("empty", again[1].args[0]);
    EXPECT_EQ("empty", again[1].args[1]);
    EXPECT_EQ(1, ui.RemoveDynamicItem(400, "one"));
    ui.UnregisterOwner(kOwner);
    // Despite two renewed registrations and a failed withdrawal there is still one menu record, so
    // the owner's withdrawal sends one call.
    EXPECT_EQ(1u, Calls("IZAddinUiService", 33).size());
}

} // namespace
