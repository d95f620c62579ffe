// The Event column in the stand-in IDE's editor and disassembly views over the program's line
// table: its registration, the marks of enabled and disabled channels, clicks that toggle, the
// popup menu's states and commands picked by the UI driver, the four-channel compaction, and the
// shown state kept by the IDE's data manager.
#include "target/breaks/tests/EventStoreSupport.h"
#include "target/events/EventColumn.h"
#include "frame/HostEvent.h"

namespace {

using Kinds = std::vector<int>;
constexpr const char* kFile = "RunDemo.c";

class EventColumnTest : public eventtest::EventStoreTest {
protected:
    void SetUp() override {
        EventStoreTest::SetUp();
        ide.symbols.lines = {{kFile, 4, 0x8000, 0x8011}, {kFile, 7, 0x8012, 0x8014}, {kFile, 8, 0x8015, 0x8015},
                             {kFile, 14, 0x8030, 0x8031}, {kFile, 19, 0x8040, 0x8041}};
        column = TheEventColumn();
        ASSERT_NE(nullptr, column);
        column->Initialise();
        // The window asked for its tabs: the menu offers the channels.
        BSTR names = nullptr;
        store->GetWindowFace()->GetTabNames(&names);
        SysFreeString(names);
    }
    host::ColumnTable& Editor() { return ide.columns.table; }
    host::ColumnTable& Disasm() { return ide.disasmColumns.table; }
    Kinds Marks(int line) { return Editor().Marks("Event", kFile, DWORD(line)); }
    Kinds DisasmMarks(DWORD address) { return Disasm().Marks("Event", host::kDisassemblyView, address); }
    void Click(int line, int flags = kColumnClick) { Editor().Click("Event", kFile, flags, DWORD(line)); }
    // The commands the last popup menu offered.
    std::vector<UINT> Offered() {
        std::vector<UINT> ids;
        if (!ui.Menus().empty())
            for (const auto& [id, text] : ui.Menus().back())
                ids.push_back(id);
        return ids;
    }

    CEventColumn* column = nullptr;
};

TEST_F(EventColumnTest, RegistersWithBothViewsAndKeepsItsShownState) {
    host::MarginColumn* editor = Editor().Named("Event");
    host::MarginColumn* disasm = Disasm().Named("Event");
    ASSERT_TRUE(editor && disasm);
    EXPECT_TRUE(editor->active);
    EXPECT_TRUE(disasm->active);
    EXPECT_EQ(8, editor->markKinds);
    EXPECT_EQ(20, editor->width);
    EXPECT_EQ(8u, editor->pictures.size()) << "every picture but a ninth";
    int category = -1;
    BSTR name = nullptr;
    column->GetColumnName(&category, &name);
    EXPECT_EQ("Event", platform::BstrToAnsi(name));
    SysFreeString(name);
    int bytes = 5;
    EXPECT_EQ(E_FAIL, column->GetMarkImage(9, 0, 0, nullptr, nullptr, &bytes));
    EXPECT_EQ(0, bytes);

    EXPECT_EQ(0, column->SetVisible(0, 0));
    EXPECT_EQ(0, editor->visible);
    EXPECT_EQ(0, disasm->visible);
    // The next registration restores the hidden state.
    column->Exit();
    EXPECT_EQ(nullptr, Editor().Named("Event"));
    column->Initialise();
    EXPECT_EQ(0, column->IsVisible());
    EXPECT_EQ(0, Editor().Named("Event")->visible);
    column->SetVisible(0, 1);
    column->Exit();
    column->Initialise();
    EXPECT_EQ(1, column->IsVisible());
}

TEST_F(EventColumnTest, MarksOfEnabledAndDisabledChannelsInBothViews) {
    UseDevice(1, 0, 0);
    Click(7);
    EXPECT_EQ(0x8012, ChannelAddresses()[0]);
    EXPECT_EQ(Kinds{kMarkEnabled}, Marks(7));
    EXPECT_EQ(Kinds{}, Marks(8));
    EXPECT_EQ(Kinds{kMarkEnabled}, DisasmMarks(0x8012));
    EXPECT_EQ(Kinds{}, DisasmMarks(0x8013));
    ASSERT_EQ(S_OK, store->GetWindowFace()->EnableItem(1, 0, VARIANT_FALSE));
    EXPECT_EQ(Kinds{kMarkDisabled}, Marks(7));
    EXPECT_EQ(Kinds{kMarkDisabled}, DisasmMarks(0x8012));
    // A second click on the line removes the condition.
    Click(7);
    EXPECT_EQ(-1, ChannelAddresses()[0]);
    EXPECT_EQ(Kinds{}, Marks(7));
    // The disassembly view toggles by address.
    Disasm().Click("Event", host::kDisassemblyView, kColumnClick, 0x8030);
    EXPECT_EQ(0x8030, ChannelAddresses()[0]);
    EXPECT_EQ(Kinds{kMarkEnabled}, Marks(14));
}

// A click the store cannot take (a two-channel device with both channels held) sets nothing and
// answers a failure, so that the IDE and a script see it was refused.
TEST_F(EventColumnTest, AClickWithoutAFreeChannelFails) {
    UseDevice(0, 0, 0);
    EXPECT_EQ(S_OK, Editor().Click("Event", kFile, kColumnClick, 4));
    EXPECT_EQ(S_OK, Editor().Click("Event", kFile, kColumnClick, 7));
    EXPECT_EQ(E_FAIL, Editor().Click("Event", kFile, kColumnClick, 14));
    EXPECT_EQ((std::vector<long>{0x8000, 0x8012}), ChannelAddresses());
    EXPECT_EQ(Kinds{}, Marks(14));
    EXPECT_EQ(S_OK, Editor().Click("Event", kFile, kColumnClick, 7)) << "a held line is freed";
}

TEST_F(EventColumnTest, ProtocolType4DrawsNoMarksBeyondTheSecondChannel) {
    UseDevice(0, 4, 4);
    for (int line : {4, 7, 14})
        Click(line);
    EXPECT_EQ((std::vector<long>{0x8000, 0x8012, 0x8030, -1}), ChannelAddresses());
    EXPECT_EQ(Kinds{kMarkEnabled}, Marks(7));
    EXPECT_EQ(Kinds{}, Marks(14));
    UseDevice(0, 3, 4);
    EXPECT_EQ(Kinds{kMarkEnabled}, Marks(14));
}

TEST_F(EventColumnTest, ThePopupOffersAddOnAFreeLineAndEditOrRemoveOnAHeldOne) {
    UseDevice(1, 0, 0);
    Click(7, kColumnContextClick);
    EXPECT_EQ((std::vector<UINT>{32820, 32841, 32844, 32847}), Offered());
    Click(4);
    Click(14);
    // The line of the second channel: only that channel, with Edit and Remove.
    Click(14, kColumnContextClick);
    EXPECT_EQ((std::vector<UINT>{32842, 32843}), Offered());
    // A free line offers the channels that hold nothing.
    Click(8, kColumnContextClick);
    EXPECT_EQ((std::vector<UINT>{32844, 32847}), Offered());
    // A line without code shows no menu.
    const size_t menus = ui.Menus().size();
    Click(5, kColumnContextClick);
    EXPECT_EQ(menus, ui.Menus().size());
}

TEST_F(EventColumnTest, TheHeldChannelIsChecked) {
    UseDevice(1, 0, 0);
    Click(4);
    Click(14);
    CMenu menu;
    {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        ASSERT_TRUE(menu.LoadMenu(CEventColumnMenu::MenuId()));
    }
    CMenu* popup = menu.GetSubMenu(0);
    ASSERT_EQ(4u, popup->GetMenuItemCount());
    // The state update on a menu of our own.
    struct Probe : CEventColumnMenu {
        using CEventColumnMenu::CEventColumnMenu;
        void At(DWORD first) { m_dwFirst = m_dwSecond = first; }
    } probe(&ide.host);
    probe.At(0x8030);
    probe.UpdateMenuState(popup);
    for (UINT i = 0; i < 4; ++i) {
        const UINT state = popup->GetMenuState(i, MF_BYPOSITION);
        EXPECT_EQ(i == 1, bool(state & MF_CHECKED)) << i;
        EXPECT_EQ(i != 1, bool(state & MF_GRAYED)) << i;
    }
    EXPECT_TRUE(popup->GetSubMenu(1)->GetMenuState(32841, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(popup->GetSubMenu(1)->GetMenuState(32843, MF_BYCOMMAND) & MF_GRAYED);
}

TEST_F(EventColumnTest, PopupCommandsAddAndRemoveThroughTheStore) {
    UseDevice(0, 2, 5);
    ui.AnswerMenu(32850); // BC 5: Add
    Click(19, kColumnContextClick);
    EXPECT_EQ(3086u, CEventColumnMenu::MenuId());
    EXPECT_EQ(0x8040, ChannelAddresses()[4]);
    EXPECT_EQ(Kinds{kMarkEnabled}, Marks(19));
    ui.AnswerMenu(32852); // BC 5: Remove
    Click(19, kColumnContextClick);
    EXPECT_EQ(-1, ChannelAddresses()[4]);
    EXPECT_TRUE(ui.Errors().empty()) << ui.Errors().front();
}

TEST_F(EventColumnTest, ClickingAwayTheFirstOfThreeMovesTheOthersDown) {
    UseDevice(1, 0, 0);
    for (int line : {4, 7, 14})
        Click(line);
    ASSERT_EQ(S_OK, store->GetWindowFace()->EnableItem(1, 1, VARIANT_FALSE));
    Click(4);
    EXPECT_EQ((std::vector<long>{0x8012, 0x8030, -1, -1}), ChannelAddresses());
    EXPECT_EQ((std::vector<int>{0, 1, 0, 0}), ChannelStates());
    EXPECT_EQ(Kinds{kMarkDisabled}, Marks(7));
    EXPECT_EQ(Kinds{kMarkEnabled}, Marks(14));
}

// On a device of three channels the line the third one holds is found as its own: the popup offers
// that channel's Edit and Remove, and a click takes it away, as for the first two; the menu's fourth
// channel, which the store would not keep, is never offered.
TEST_F(EventColumnTest, TheThirdChannelsLineIsFoundAsTheFirstTwo) {
    UseDevice(0, 2, 3);
    Click(4, kColumnContextClick);
    EXPECT_EQ((std::vector<UINT>{32820, 32841, 32844}), Offered());
    for (int line : {4, 7, 14})
        Click(line);
    ASSERT_EQ((std::vector<long>{0x8000, 0x8012, 0x8030}), ChannelAddresses());
    Click(14, kColumnContextClick);
    EXPECT_EQ((std::vector<UINT>{32845, 32846}), Offered());
    Click(14);
    EXPECT_EQ((std::vector<long>{0x8000, 0x8012, -1}), ChannelAddresses());
    EXPECT_EQ(Kinds{}, Marks(14));
    EXPECT_TRUE(ide.host.Output().empty());
}

TEST_F(EventColumnTest, MenuLayoutsByDevice) {
    struct Case {
        DWORD hwBreak, protocol, addrBreak;
        UINT menu;
        UINT submenus;
    } cases[] = {{1, 0, 0, 3082, 4}, {0, 0, 8, 3081, 2}, {0, 2, 2, 3081, 2}, {0, 3, 4, 3083, 4}, {0, 2, 5, 3086, 5},
                 {0, 4, 6, 3084, 6}, {0, 2, 7, 3087, 7}, {0, 2, 8, 3085, 8}, {0, 2, 3, 3083, 4}};
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    for (const Case& c : cases) {
        UseDevice(c.hwBreak, c.protocol, c.addrBreak);
        EXPECT_EQ(c.menu, CEventColumnMenu::MenuId());
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(c.menu));
        EXPECT_EQ(c.submenus, menu.GetSubMenu(0)->GetMenuItemCount()) << c.menu;
    }
}

// The IDE's refresh of a view redraws all its lines when it names the column's category.
TEST_F(EventColumnTest, ARefreshOfItsCategoryRedrawsTheWholeView) {
    int category = -1;
    BSTR name = nullptr;
    column->GetColumnName(&category, &name);
    SysFreeString(name);
    BSTR view = platform::AnsiToBstr(kFile);
    Editor().refreshes.clear();
    EXPECT_EQ(0, column->RefreshView(view, category + 1, 0, 0));
    EXPECT_TRUE(Editor().refreshes.empty());
    EXPECT_EQ(0, column->RefreshView(view, category, 0, 0));
    ASSERT_EQ(1u, Editor().refreshes.size());
    const std::string& refresh = Editor().refreshes[0];
    EXPECT_EQ(0u, refresh.find(std::string(kFile) + " ")) << refresh;
    EXPECT_EQ(refresh.size() - 5, refresh.rfind(" 0 -1")) << refresh;
    SysFreeString(view);
}

// Each channel's sub-menu adds and removes a condition in that channel and no other.
TEST_F(EventColumnTest, EachChannelsSubMenuAddsAndRemovesThatChannel) {
    UseDevice(0, 2, 8);
    CMenu menu;
    {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        ASSERT_TRUE(menu.LoadMenu(CEventColumnMenu::MenuId()));
    }
    CMenu* popup = menu.GetSubMenu(0);
    ASSERT_EQ(8u, popup->GetMenuItemCount());
    for (int c = 0; c < 8; ++c) {
        CMenu* sub = popup->GetSubMenu(c);
        ui.AnswerMenu(sub->GetMenuItemID(0)); // Add
        Click(19, kColumnContextClick);
        std::vector<long> expected(8, -1);
        expected[size_t(c)] = 0x8040;
        EXPECT_EQ(expected, ChannelAddresses()) << c;
        ui.AnswerMenu(sub->GetMenuItemID(2)); // Remove
        Click(19, kColumnContextClick);
        EXPECT_EQ(std::vector<long>(8, -1), ChannelAddresses()) << c;
    }
    EXPECT_TRUE(ui.Errors().empty()) << ui.Errors().front();
}

// After a download only the device's own channels whose records the emulator holds enabled are
// taken away; a record past the device's channels is left alone.
TEST_F(EventColumnTest, AfterADownloadOnlyTheDevicesOwnEnabledChannelsAreTakenAway) {
    UseDevice(0, 0, 0); // two channels
    Click(4);
    ASSERT_EQ(0x8000, ChannelAddresses()[0]);
    EmulatorEventTable::edit[0].field[kChannelEnabled] = 1;
    EmulatorEventTable::edit[2].field[kChannelEnabled] = 1; // left by a device of more channels
    const size_t before = EventCount(HostEventBreakpointsChanged);
    column->RemoveEnabledEventPoints(1);
    EXPECT_EQ(-1, ChannelAddresses()[0]);
    EXPECT_EQ(before + 1, EventCount(HostEventBreakpointsChanged));
}


} // namespace
