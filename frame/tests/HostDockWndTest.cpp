// The docked window base on its own: which child a "close child" request may close, and what the
// window withdraws from the registrar when it is destroyed.
#include <gtest/gtest.h>

#include <vector>

#include "host/StandIn.h"
#include "platform/afx/UiDriver.h"
#include "platform/testing/ScriptedUiDriver.h"
#include "frame/HostDockWnd.h"
#include "frame/UiAddinHelper.h"

namespace {

constexpr CLSID kOwnerClass = platform::GuidOf("{7CD18B11-9125-4488-9173-944AE11F85D1}");

// A data window with a help topic of its own.
class HelpedDataWindow : public CEcxInstanceDataCtrl {
public:
    using CEcxInstanceDataCtrl::CEcxInstanceDataCtrl;
    DWORD GetHelpContextId() override { return 0x2345; }
    LPCSTR GetHelpTopic() override { return "data.chm::/memory.htm"; }
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_SYSCOMMAND) commands.push_back(static_cast<UINT>(wParam));
        return CEcxInstanceDataCtrl::WindowProc(msg, wParam, lParam);
    }
    std::vector<UINT> commands;
};

class TestDock : public CHostDockWnd {
public:
    using CHostDockWnd::CHostDockWnd;
    // The services the window took from the host, with the one each asks for.
    std::vector<std::pair<const void*, const IID*>> Services() const {
        return {{m_pDebugger, &IID_IZDebuggerService},   {m_pService52, &IID_IZHostService52},
                {m_pProject, &IID_IZProjectService},     {m_pDataManagerBase, &IID_IZDataManagerBase},
                {m_pDataManager, &IID_IZDataManager},    {m_pService53, &IID_IZHostService53}};
    }
    template <class Window = CEcxInstanceDataCtrl>
    Window* AddDataWindowObject() {
        auto* child = new Window(m_pHost, m_pRegistrar, 0);
        child->CreateAsChild(m_hWnd, nullptr);
        AddChild(child);
        return child;
    }
    HWND AddDataWindow() { return AddDataWindowObject()->m_hWnd; }
};

// A data window's own services, as TestDock's.
class ServedDataWindow : public CEcxInstanceDataCtrl {
public:
    using CEcxInstanceDataCtrl::CEcxInstanceDataCtrl;
    std::vector<std::pair<const void*, const IID*>> Services() const {
        return {{m_pDebugger, &IID_IZDebuggerService},
                {m_pService52, &IID_IZHostService52},
                {m_pDataManager, &IID_IZDataManagerBase},
                {m_pService53, &IID_IZHostService53}};
    }
};

class HostDockWndTest : public ::testing::Test {
protected:
    // What the host answers for the service, which must be there.
    const void* Served(const IID& iid) {
        void* p = nullptr;
        EXPECT_EQ(S_OK, ide.host.GetService(iid, &p));
        EXPECT_NE(nullptr, p);
        return p;
    }
    void ExpectEachServiceItAsksFor(const std::vector<std::pair<const void*, const IID*>>& services) {
        for (size_t i = 0; i < services.size(); ++i)
            EXPECT_EQ(services[i].first, Served(*services[i].second)) << "service " << i;
    }
    size_t Withdrawals() { return ide.scripted.responder.Calls("IZAddinUiService", 37).size(); }
    bool Registered(ULONG_PTR owner) {
        auto it = ide.scripted.ui.registrations.find(owner);
        return it != ide.scripted.ui.registrations.end() && !it->second.empty();
    }

    host::StandIn ide;
    CUiAddinHelper registrar{&ide.host};
};

// The docked window and a data window each hold the host's service for every interface they ask
// for (the two numbered host services are different objects, neither taken for the other).
TEST_F(HostDockWndTest, EachWindowHoldsTheServiceItAsksTheHostFor) {
    ASSERT_NE(Served(IID_IZHostService52), Served(IID_IZHostService53));
    TestDock dock(&ide.host, &registrar);
    ExpectEachServiceItAsksFor(dock.Services());
    ServedDataWindow data(&ide.host, &registrar, 0);
    ExpectEachServiceItAsksFor(data.Services());
}

TEST_F(HostDockWndTest, AClosingRequestClosesOnlyAChildOfThisWindow) {
    TestDock a(&ide.host, &registrar), b(&ide.host, &registrar);
    ASSERT_TRUE(a.CreateHidden());
    ASSERT_TRUE(b.CreateHidden());
    HWND childOfA = a.AddDataWindow();
    HWND childOfB = b.AddDataWindow();

    // B's child, sent to A: A leaves it to B, which still destroys it later.
    EXPECT_EQ(1, a.SendMessage(WM_DOCK_CHILD_CLOSED, reinterpret_cast<WPARAM>(childOfB), 0));
    EXPECT_TRUE(IsWindow(childOfB));
    EXPECT_EQ(1u, b.Children().size());
    // A handle that is no window at all.
    EXPECT_EQ(1, a.SendMessage(WM_DOCK_CHILD_CLOSED, 0, 0));
    EXPECT_EQ(1u, a.Children().size());

    // A's own child is closed and leaves the list.
    EXPECT_EQ(1, a.SendMessage(WM_DOCK_CHILD_CLOSED, reinterpret_cast<WPARAM>(childOfA), 0));
    EXPECT_FALSE(IsWindow(childOfA));
    EXPECT_TRUE(a.Children().empty());

    b.DestroyAll();
    EXPECT_FALSE(IsWindow(childOfB));
    EXPECT_TRUE(b.Children().empty());
    a.DestroyAll();
}

TEST_F(HostDockWndTest, DestroyingAWindowWithoutChildrenWithdrawsItsOwnersRegistrations) {
    auto dock = std::make_unique<TestDock>(&ide.host, &registrar);
    ASSERT_TRUE(dock->CreateHidden());
    HWND window = dock->m_hWnd;
    const ULONG_PTR owners[] = {reinterpret_cast<ULONG_PTR>(dock.get()), dock->GetOwnerCookie1(),
                                dock->GetOwnerCookie2()};
    for (ULONG_PTR owner : owners) {
        ASSERT_EQ(S_OK, registrar.RegisterCommandTarget(owner, &kOwnerClass, window));
        ASSERT_TRUE(Registered(owner));
    }
    ASSERT_EQ(0u, Withdrawals());

    dock->DestroyAll(); // no children: only the window goes
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(3u, Withdrawals());
    for (ULONG_PTR owner : owners) EXPECT_FALSE(Registered(owner)) << owner;
    EXPECT_EQ(2u, ide.scripted.ui.cookies.size()); // the cookies go back with the object
    dock.reset();
    EXPECT_TRUE(ide.scripted.ui.cookies.empty());
}

TEST_F(HostDockWndTest, ADataWindowFillsOnlyItsClipBoxWithTheWindowColour) {
    TestDock dock(&ide.host, &registrar);
    ASSERT_TRUE(dock.CreateHidden());
    HWND child = dock.AddDataWindow();
    ASSERT_TRUE(SetWindowPos(child, nullptr, 0, 0, 100, 50, SWP_NOZORDER));
    const struct {
        bool clip;
        RECT filled;
    } cases[] = {{false, {0, 0, 100, 50}}, {true, {10, 5, 30, 20}}};
    for (const auto& c : cases) {
        HDC dc = GetDC(child);
        if (c.clip) IntersectClipRect(dc, 10, 5, 30, 20);
        EXPECT_EQ(TRUE, SendMessageA(child, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0));
        const platform::DcRecord* record = platform::DcRecordOf(dc);
        ASSERT_NE(nullptr, record);
        ASSERT_EQ(1u, record->fills.size()) << c.clip;
        const RECT& f = record->fills[0];
        EXPECT_EQ(c.filled.left, f.left);
        EXPECT_EQ(c.filled.top, f.top);
        EXPECT_EQ(c.filled.right, f.right);
        EXPECT_EQ(c.filled.bottom, f.bottom);
        EXPECT_EQ(GetSysColor(COLOR_WINDOW), record->fillColors[0]);
        ReleaseDC(child, dc);
    }
    // The erase leaves the brush it found selected.
    HDC dc = GetDC(child);
    HGDIOBJ mine = GetStockObject(GRAY_BRUSH);
    SelectObject(dc, mine);
    EXPECT_EQ(TRUE, SendMessageA(child, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0));
    EXPECT_EQ(mine, SelectObject(dc, GetStockObject(WHITE_BRUSH)));
    ReleaseDC(child, dc);
    dock.DestroyAll();
}

// Shift+F1 puts the window into context-help mode; any other help request opens the window's topic.
TEST_F(HostDockWndTest, ADataWindowEntersContextHelpOnlyOnShiftF1) {
    platform::ScriptedUiDriver ui;
    TestDock dock(&ide.host, &registrar);
    ASSERT_TRUE(dock.CreateHidden());
    HelpedDataWindow* window = dock.AddDataWindowObject<HelpedDataWindow>();
    const struct {
        bool f1, shift, contextHelp;
    } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
    for (const auto& c : cases) {
        ui.SetKeyDown(VK_F1, c.f1);
        ui.SetKeyDown(VK_SHIFT, c.shift);
        platform::ClearHelpRecords();
        HELPINFO info{};
        info.cbSize = sizeof info;
        window->commands.clear();
        EXPECT_EQ(TRUE, window->SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info)));
        platform::PumpPostedMessages();
        EXPECT_EQ(c.contextHelp ? std::vector<UINT>{SC_CONTEXTHELP} : std::vector<UINT>{}, window->commands)
            << c.f1 << c.shift;
        const auto& help = platform::HelpRecords();
        if (c.contextHelp) {
            EXPECT_TRUE(help.empty());
            continue;
        }
        ASSERT_EQ(1u, help.size()) << c.f1 << c.shift;
        EXPECT_EQ("HtmlHelp", help[0].kind);
        EXPECT_EQ(static_cast<UINT>(HH_HELP_CONTEXT), help[0].command);
        EXPECT_EQ(0x2345u, help[0].data);
        EXPECT_NE(std::string::npos, help[0].file.find("data.chm::/memory.htm"));
    }
    dock.DestroyAll();
}

} // namespace
