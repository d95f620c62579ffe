// A component on the component base, loaded by the stand-in IDE: its docked window with two data
// windows, the UI it registers and withdraws, and the IDE's messages to the docked window.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "host/StandIn.h"
#include "platform/testing/TempRoot.h"
#include "frame/EcxInstanceDataCtrl.h"

namespace {

std::string ProbePath() {
    return platform::testing::TestBinDir() + "/DockProbe.dll";
}

// Takes a snapshot of the direct children in z-order, so a test can close one of them without
// disturbing a walk in progress.
std::vector<HWND> Children(HWND parent) {
    std::vector<HWND> out;
    for (HWND w = GetWindow(parent, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) out.push_back(w);
    return out;
}

// An argument that was not recorded reads as "", while a recorded empty text has its quotes,
// "\"\"". The two cannot be confused, and a short call fails a comparison instead of reading past
// the end.
std::string Decoded(const host::SlotCall& call, size_t i) {
    return i < call.args.size() ? call.args[i] : "";
}

class DockedComponent : public ::testing::Test {
protected:
    // Called from SetUp and not from a constructor, so a derived fixture's override is the one
    // that runs.
    virtual std::string Path() const { return ProbePath(); }
    void SetUp() override {
        std::string error;
        lib = host::ComponentLibrary::Load(Path(), error);
        ASSERT_NE(nullptr, lib) << error;
        void* p = nullptr;
        ASSERT_EQ(S_OK, lib->QueryInterface(IID_IZComponent, &p));
        component = static_cast<IZComponent*>(p);
    }

    size_t CookiesHeld() const { return ide.scripted.ui.cookies.size(); }
    // An owner whose keys are all withdrawn can still have an entry, so only owners with keys left
    // are counted.
    size_t OwnersWithRegistrations() const {
        size_t n = 0;
        for (const auto& [owner, keys] : ide.scripted.ui.registrations) n += keys.empty() ? 0 : 1;
        return n;
    }

    host::StandIn ide;
    std::unique_ptr<host::ComponentLibrary> lib;
    IZComponent* component = nullptr;
};

TEST_F(DockedComponent, ConnectMakesTheHiddenWindowAndDisconnectLeavesNothingBehind) {
    // Not connected: nothing to disconnect, and connecting with the flag false keeps nothing.
    EXPECT_EQ(E_FAIL, component->Disconnect(VARIANT_TRUE));
    EXPECT_EQ(E_FAIL, component->Connect(nullptr, VARIANT_TRUE));
    EXPECT_EQ(S_OK, component->Connect(&ide.host, VARIANT_FALSE));
    // Failing again is the proof that the Connect with the flag false left nothing to disconnect.
    EXPECT_EQ(E_FAIL, component->Disconnect(VARIANT_TRUE));
    EXPECT_TRUE(ide.scripted.mainWindow.DockedWindows().empty());

    ASSERT_EQ(S_OK, lib->Connect(ide.host));
    std::vector<HWND> docked = ide.scripted.mainWindow.DockedWindows();
    ASSERT_EQ(1u, docked.size());
    HWND dock = docked[0];
    EXPECT_EQ(ide.scripted.mainWindow.Handle(), GetParent(dock));
    EXPECT_FALSE(CWnd::FromHandle(dock)->IsWindowVisible());
    // Masking with both bits and comparing with WS_CHILD checks two things at once: the window is
    // a child, and it is not marked visible itself, whatever its parent's state.
    EXPECT_EQ(WS_CHILD, CWnd::FromHandle(dock)->GetStyle() & (WS_CHILD | WS_VISIBLE));
    std::vector<HWND> children = Children(dock);
    ASSERT_EQ(2u, children.size());
    EXPECT_EQ(6u, CookiesHeld()); // two for the docked window, two for each data window

    // The workspace window's registrations, all under its first cookie.
    ASSERT_EQ(1u, OwnersWithRegistrations());
    const auto& [owner, keys] = *ide.scripted.ui.registrations.begin();
    // The owner under which the registrations are filed is itself a cookie the service handed out
    // and still holds.
    EXPECT_TRUE(ide.scripted.ui.cookies.count(static_cast<DWORD>(owner)));
    EXPECT_EQ(4u, keys.size());
    EXPECT_TRUE(keys.count("menu:3088"));
    EXPECT_TRUE(keys.count("toolbar:205:0"));
    // Calls are looked up by interface and method number, and their arguments by position, so a
    // changed signature moves the indexes used below.
    auto menu = ide.scripted.responder.Calls("IZAddinUiService", 29);
    ASSERT_EQ(1u, menu.size());
    EXPECT_EQ("[28673,28928,28675,61439]", Decoded(menu[0], 4)); // in range and with a text only
    EXPECT_EQ("\"\"", Decoded(menu[0], 7));
    EXPECT_EQ("1", Decoded(menu[0], 9));
    auto toolbar = ide.scripted.responder.Calls("IZAddinUiService2", 69);
    ASSERT_EQ(1u, toolbar.size());
    EXPECT_EQ("\"{WK_TB00000007_DEBUG}\"", Decoded(toolbar[0], 0));
    EXPECT_EQ("\"Debug\"", Decoded(toolbar[0], 1));
    EXPECT_EQ("[32772,32773]", Decoded(toolbar[0], 7));
    EXPECT_EQ("{7CD18B11-9125-4488-9173-944AE11F85D1}", Decoded(toolbar[0], 6));

    // Refresh (WM_USER+4), command (WM_USER+3) and close (WM_USER+1) of a child.
    host::MainWindow& ideWindow = ide.scripted.mainWindow;
    EXPECT_EQ(1, ideWindow.RefreshChild(dock, children[0]));
    EXPECT_EQ(1u, ide.scripted.responder.Calls("IZAddinUiService", 27).size());
    EXPECT_EQ(1, ideWindow.ChildCommand(dock, children[1]));
    auto mode = ide.scripted.responder.Calls("IZAddinUiService", 16);
    ASSERT_EQ(1u, mode.size());
    EXPECT_EQ("1", Decoded(mode[0], 1));
    // The message is still answered with 1, so the return value does not tell whether anything was
    // refreshed. Only the unchanged call count does.
    EXPECT_EQ(1, ideWindow.RefreshChild(dock, ideWindow.Handle())); // not a data window: nothing
    EXPECT_EQ(1u, ide.scripted.responder.Calls("IZAddinUiService", 27).size());
    EXPECT_EQ(1, ideWindow.CloseChild(dock, children[0]));
    EXPECT_EQ(1u, Children(dock).size());
    // The closed data window gives back its two cookies at once, 6 - 2 = 4, without waiting for
    // Disconnect.
    EXPECT_EQ(4u, CookiesHeld());

    // One data window is already gone here, so Disconnect has to clean up after what is left
    // without giving anything back twice.
    EXPECT_EQ(S_OK, lib->Disconnect(ide.host));
    EXPECT_TRUE(ide.scripted.mainWindow.DockedWindows().empty());
    EXPECT_EQ(0u, OwnersWithRegistrations());
    EXPECT_EQ(0u, CookiesHeld());
    EXPECT_EQ(E_FAIL, component->Disconnect(VARIANT_TRUE));
}

TEST_F(DockedComponent, ASecondConnectReplacesTheDockedWindow) {
    ASSERT_EQ(S_OK, lib->Connect(ide.host));
    HWND first = ide.scripted.mainWindow.DockedWindows().at(0);
    // There is no Disconnect in between: the second Connect has to take down the first window
    // itself. A leftover would show as 12 cookies instead of 6, or as a second owner.
    ASSERT_EQ(S_OK, component->Connect(&ide.host, VARIANT_TRUE));
    std::vector<HWND> docked = ide.scripted.mainWindow.DockedWindows();
    ASSERT_EQ(1u, docked.size());
    EXPECT_NE(first, docked[0]);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(6u, CookiesHeld());
    EXPECT_EQ(1u, OwnersWithRegistrations());

    EXPECT_EQ(S_OK, lib->Disconnect(ide.host));
    EXPECT_TRUE(ide.scripted.mainWindow.DockedWindows().empty());
    EXPECT_EQ(0u, OwnersWithRegistrations());
    EXPECT_EQ(0u, CookiesHeld());
}

// The shipped component does the same: its second Connect takes back what the first registered
// (the Setup menu, the command target, the Debug toolbar) before it registers them again.
class ShippedComponent : public DockedComponent {
protected:
    std::string Path() const override { return platform::testing::BinDir() + "/TarnexTessel.dll"; }
    // How many registrations of each kind (the key up to its ":") are held, over every owner.
    std::map<std::string, size_t> Registered() const {
        // "toolbar:205:0" counts as "toolbar", and a key without ":" counts under its whole text.
        // The held counts are added up, so a key registered twice shows as 2 and not as one entry.
        std::map<std::string, size_t> kinds;
        for (const auto& [owner, held] : ide.scripted.ui.registrations)
            for (const auto& [key, count] : held) kinds[key.substr(0, key.find(':'))] += size_t(count);
        return kinds;
    }
};

TEST_F(ShippedComponent, ASecondConnectLeavesOneSetOfRegistrations) {
    // The library's "Target Configuration" add-in, which makes the workspace window.
    void* p = nullptr;
    // The add-in is asked for by its own id, and the test connects it directly. The component that
    // SetUp fetched is not used here.
    ASSERT_EQ(S_OK, lib->QueryInterface(platform::GuidOf("{7CD18B11-9125-4488-9173-944AE11F85D1}"), &p));
    auto* addin = static_cast<IZComponent*>(p);
    ASSERT_EQ(S_OK, addin->Connect(&ide.host, VARIANT_TRUE));
    const std::map<std::string, size_t> first = Registered();
    const size_t cookies = CookiesHeld();
    // Two empty maps would compare equal below, so the first Connect must have registered
    // something for the test to mean anything.
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(S_OK, addin->Connect(&ide.host, VARIANT_TRUE));
    EXPECT_EQ(first, Registered());
    EXPECT_EQ(cookies, CookiesHeld());
    EXPECT_EQ(S_OK, addin->Disconnect(VARIANT_TRUE));
    EXPECT_EQ(0u, OwnersWithRegistrations());
}

TEST_F(DockedComponent, DockingCommandsOfADataWindowGoThroughTheRegistrar) {
    ASSERT_EQ(S_OK, lib->Connect(ide.host));
    HWND dock = ide.scripted.mainWindow.DockedWindows().at(0);
    HWND child = Children(dock).at(0);
    host::MainWindow& ideWindow = ide.scripted.mainWindow;

    // The command goes to the data window and not to the docked one. It still has to end in a call
    // to the UI service, here with mode 32.
    ideWindow.SendCommand(child, ID_DOCK_COMMAND_39532);
    auto mode = ide.scripted.responder.Calls("IZAddinUiService", 16);
    ASSERT_EQ(1u, mode.size());
    EXPECT_EQ("32", Decoded(mode[0], 1));

    // The check mark of 39532 follows the docking state the host reports.
    const struct {
        // Bit 0x8 alone takes the check mark away, but with 0x10 set as well, 0x18, it is back.
        // The two bits have to be judged together.
        long long state;
        int check;
    } cases[] = {{0, 1}, {0x8, 0}, {0x18, 1}};
    for (const auto& c : cases) {
        // Makes the service answer method 17 with S_OK and the state in argument 1. It is scripted
        // anew in each round, before the update that asks for it.
        ide.scripted.responder.Script("IZAddinUiService", 17, {S_OK, {{1, c.state}}});
        CCmdUI ui = ideWindow.UpdateCommand(child, ID_DOCK_COMMAND_39532);
        EXPECT_TRUE(ui.m_bEnabled) << c.state;
        EXPECT_EQ(c.check, ui.m_nCheck) << c.state;
    }
    EXPECT_TRUE(ideWindow.UpdateCommand(child, ID_DOCK_COMMAND_39533).m_bEnabled);
    EXPECT_EQ(S_OK, lib->Disconnect(ide.host));
}

TEST_F(DockedComponent, ErrorTextsComeFromTheServiceFetchedAtConnect) {
    void* p = nullptr;
    // The reporter is fetched before Connect on purpose of the check below: the same pointer fails
    // first and works once the host's service is there.
    ASSERT_EQ(S_OK, lib->QueryInterface(IID_IZErrorReporter, &p));
    auto* reporter = static_cast<IZErrorReporter*>(p);
    BSTR text = nullptr;
    EXPECT_EQ(E_FAIL, reporter->GetErrorText(E_FAIL, &text)); // before Connect
    ASSERT_EQ(S_OK, lib->Connect(ide.host));
    EXPECT_EQ(S_OK, reporter->GetErrorText(0x80040201, &text));
    // Only a text that is not empty is asked for, since its wording belongs to the service. The
    // caller frees the BSTR.
    EXPECT_FALSE(platform::BstrToAnsi(text).empty());
    SysFreeString(text);
    EXPECT_EQ(S_OK, lib->Disconnect(ide.host));
}

TEST_F(DockedComponent, AWithheldUiServiceLeavesAPlainWindow) {
    // All four interfaces are withdrawn, so the component cannot fall back from one to another.
    ide.host.RemoveService(IID_IZAddinUiService);
    ide.host.RemoveService(IID_IZAddinUiService2);
    ide.host.RemoveService(IID_IZAddinUiService3);
    ide.host.RemoveService(IID_IZAddinUiService4);
    ASSERT_EQ(S_OK, lib->Connect(ide.host));
    EXPECT_EQ(1u, ide.scripted.mainWindow.DockedWindows().size());
    // Without a filter this covers every recorded call, so the component must not have tried any
    // of the scripted services. The docked window is made all the same, and Disconnect still has
    // to remove it.
    EXPECT_TRUE(ide.scripted.responder.Calls().empty());
    EXPECT_EQ(S_OK, lib->Disconnect(ide.host));
    EXPECT_TRUE(ide.scripted.mainWindow.DockedWindows().empty());
}

} // namespace
