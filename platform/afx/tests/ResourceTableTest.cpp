// A module's resource table as the resource functions read it: every kind of resource by its id
// and type, accelerators, toolbars, version values, icons, images and menus.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/afx/Controls.h"
#include "platform/afx/Font.h"
#include "platform/afx/Resource.h"
#include "platform/afx/ResourceRows.h"
#include "platform/afx/Wnd.h"
#include "platform/testing/ScriptedUiDriver.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/PathMap.h"

namespace {
using namespace platform;

// The tree is written flat. MF_POPUP opens a level and MF_END closes the one it stands in, so
// &Open is the whole of the File popup and &Quit ends the menu itself. The top level thus has two
// items, at positions 0 and 1.
const ResMenuItem kMenuItems[] = {{0, "&File", MF_POPUP}, {21, "&Open", MF_END}, {22, "&Quit", MF_END}};
const ResMenuItem kOpenEnded[] = {{61, "&One", 0}, {62, "&Two", 0}}; // no MF_END on the last item
const ResMenu kMenus[] = {{30, kMenuItems}, {37, kOpenEnded}};
// A 0 stands for a separator between buttons and counts as an entry, so the toolbar below has
// three.
const UINT kButtons[] = {21, 0, 22};
const ResToolbar kToolbars[] = {{31, 16, 15, kButtons}};
const ResAccel kAccels[] = {{FVIRTKEY | FCONTROL, 'O', 21}, {FVIRTKEY, VK_F1, 22}};
const ResAccelTable kAccelTables[] = {{32, kAccels}};
const ResBitmap kBitmaps[] = {{33, 64, 16, 8}};
const ResIcon kIcons[] = {{34, 32, 32}};
const char kBlob[] = "blob";
// The lengths are given by hand: 4 leaves out the terminator of kBlob, and 2 makes the second
// entry end inside the same bytes.
const ResData kData[] = {{"RCDATA", 35, kBlob, 4}, {"Custom", 36, kBlob, 2}};
const ResVersionValue kVersion[] = {{"FileVersion", "1.2.3"}, {"ProductName", "Tool"}};
// This must stand above the fixture: from there on ResourceTable in this namespace means the test
// class and hides the platform's type. The fields not named here keep their defaults.
const ResourceTable kTable{.menus = kMenus,
                           .toolbars = kToolbars,
                           .accelerators = kAccelTables,
                           .bitmaps = kBitmaps,
                           .icons = kIcons,
                           .data = kData,
                           .version = kVersion};

// Ties kTable to a made-up module handle for the length of one test and withdraws it again by
// registering null, so that no table stays behind for the next one.
class ResourceTable : public ::testing::Test {
protected:
    void SetUp() override { RegisterResourceModule(module, &kTable); }
    void TearDown() override { RegisterResourceModule(module, nullptr); }
    HINSTANCE module = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x5A5A0000));
};

TEST_F(ResourceTable, EachKindIsFoundByItsIdAndType) {
    struct Case {
        LPCSTR type;
        UINT id;
        bool found;
    };
    // An id is looked up within its type, so 31 finds the toolbar but no menu. Type names are
    // compared without regard to case, as "custom" shows. The version values are read by
    // FindVersionValue and are not found as a resource of type RT_VERSION.
    const Case cases[] = {
        {RT_MENU, 30, true},        {RT_MENU, 31, false},      {RT_TOOLBAR, 31, true},   {RT_TOOLBAR, 30, false},
        {RT_ACCELERATOR, 32, true}, {RT_ACCELERATOR, 30, false}, {RT_BITMAP, 33, true},  {RT_BITMAP, 34, false},
        {RT_GROUP_ICON, 34, true},  {RT_GROUP_ICON, 33, false}, {RT_RCDATA, 35, true},   {RT_RCDATA, 36, false},
        {"custom", 36, true},       {"Custom", 35, false},     {RT_VERSION, 1, false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(FindResourceA(module, MAKEINTRESOURCE(k.id), k.type) != nullptr, k.found)
            << reinterpret_cast<uintptr_t>(k.type) << " " << k.id;
    HRSRC data = FindResourceA(module, MAKEINTRESOURCE(35), RT_RCDATA);
    EXPECT_EQ(SizeofResource(module, data), 4u);
    EXPECT_EQ(std::memcmp(LockResource(LoadResource(module, data)), "blob", 4), 0);
    EXPECT_EQ(SizeofResource(module, FindResourceA(module, MAKEINTRESOURCE(36), "CUSTOM")), 2u);
    EXPECT_EQ(SizeofResource(module, nullptr), 0u);
    // A menu is kept as rows and not as bytes, so a found one has the nominal size 1; a null
    // handle has size 0.
    EXPECT_EQ(SizeofResource(module, FindResourceA(module, MAKEINTRESOURCE(30), RT_MENU)), 1u);
    EXPECT_EQ(LockResource(nullptr), nullptr);
    // FreeResource answers FALSE when it succeeds.
    EXPECT_FALSE(FreeResource(LoadResource(module, data)));
    const ResToolbar* bar = FindToolbar(module, 31);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->buttons.size(), 3u);
    EXPECT_EQ(bar->version, 1); // written without one, a toolbar is of the one format its readers know
    EXPECT_EQ(FindToolbar(module, 32), nullptr);
    EXPECT_STREQ(FindVersionValue(module, "ProductName"), "Tool");
    EXPECT_STREQ(FindVersionValue(module, "FileVersion"), "1.2.3");
    EXPECT_EQ(FindVersionValue(module, "Comments"), nullptr);
    EXPECT_EQ(FindVersionValue(module, nullptr), nullptr);
    // A module whose table is taken back has none of its resources.
    RegisterResourceModule(module, nullptr);
    EXPECT_EQ(FindToolbar(module, 31), nullptr);
    EXPECT_EQ(FindResourceA(module, MAKEINTRESOURCE(30), RT_MENU), nullptr);
    // Once the table is withdrawn the module has nothing.
    RegisterResourceModule(module, nullptr);
    // The second withdrawal finds nothing to remove and changes nothing, which TearDown relies on
    // when it withdraws the table a third time.
    EXPECT_EQ(FindResourceA(module, MAKEINTRESOURCE(35), RT_RCDATA), nullptr);
    EXPECT_EQ(FindToolbar(module, 31), nullptr);
    EXPECT_EQ(FindVersionValue(module, "ProductName"), nullptr);
}

TEST_F(ResourceTable, AcceleratorsAreCopiedUpToTheRoomGiven) {
    HACCEL accel = LoadAcceleratorsA(module, MAKEINTRESOURCE(32));
    ASSERT_NE(accel, nullptr);
    EXPECT_EQ(LoadAcceleratorsA(module, MAKEINTRESOURCE(33)), nullptr);
    // Without a buffer the answer is the number of entries. With one, it is the number copied:
    // room for 1 fills out[0] and leaves out[1] zero, and room for 3 still gives the 2 there are.
    EXPECT_EQ(CopyAcceleratorTableA(accel, nullptr, 0), 2);
    ResAccel out[3] = {};
    EXPECT_EQ(CopyAcceleratorTableA(accel, out, 1), 1);
    EXPECT_EQ(out[0].cmd, 21);
    EXPECT_EQ(out[1].cmd, 0);
    EXPECT_EQ(CopyAcceleratorTableA(accel, out, 3), 2);
    EXPECT_EQ(out[1].key, VK_F1);
    EXPECT_EQ(out[1].cmd, 22);
    // Another kind of resource is no accelerator table.
    auto notAccel = reinterpret_cast<HACCEL>(FindResourceA(module, MAKEINTRESOURCE(35), RT_RCDATA));
    EXPECT_EQ(CopyAcceleratorTableA(notAccel, nullptr, 0), 0);
    auto toolbar = reinterpret_cast<HACCEL>(FindResourceA(module, MAKEINTRESOURCE(31), RT_TOOLBAR));
    // Checked so that the 0 below comes from the toolbar being the wrong kind, and not from a
    // lookup that failed.
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(CopyAcceleratorTableA(toolbar, nullptr, 0), 0);
    EXPECT_EQ(CopyAcceleratorTableA(nullptr, nullptr, 0), 0);
}

TEST_F(ResourceTable, IconsAndImagesFromTheTableOrAFile) {
    HICON icon = LoadIconA(module, MAKEINTRESOURCE(34));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIconA(module, MAKEINTRESOURCE(34)), icon); // shared
    EXPECT_EQ(IconOrigin(icon), "icon:34");
    // Refused, because the loads above share this one icon and another holder may still use it.
    EXPECT_FALSE(DestroyIcon(icon));
    EXPECT_EQ(LoadIconA(module, MAKEINTRESOURCE(35)), nullptr);
    EXPECT_EQ(LoadIconA(nullptr, "named"), nullptr);
    BITMAP bm{};
    auto image = static_cast<HBITMAP>(LoadImageA(module, MAKEINTRESOURCE(33), IMAGE_BITMAP, 0, 0, 0));
    ASSERT_NE(image, nullptr);
    GetObjectA(image, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 64);
    EXPECT_EQ(bm.bmHeight, 16);
    DeleteObject(image);
    // A size asked for replaces the resource's own, one side at a time; the loaded one goes.
    const size_t objects = LiveGdiObjectCount();
    // The resized bitmap is the one deleted here. The count is level again only if the 64 by 16
    // bitmap loaded on the way has gone too.
    DeleteObject(LoadImageA(module, MAKEINTRESOURCE(33), IMAGE_BITMAP, 8, 8, 0));
    EXPECT_EQ(LiveGdiObjectCount(), objects);
    image = static_cast<HBITMAP>(LoadImageA(module, MAKEINTRESOURCE(33), IMAGE_BITMAP, 8, 0, 0));
    GetObjectA(image, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 8);
    EXPECT_EQ(bm.bmHeight, 16);
    DeleteObject(image);
    image = static_cast<HBITMAP>(LoadImageA(module, MAKEINTRESOURCE(33), IMAGE_BITMAP, 0, 4, 0));
    GetObjectA(image, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 64);
    EXPECT_EQ(bm.bmHeight, 4);
    DeleteObject(image);
    EXPECT_EQ(LoadImageA(module, MAKEINTRESOURCE(99), IMAGE_BITMAP, 8, 8, 0), nullptr);
    EXPECT_EQ(LoadImageA(module, MAKEINTRESOURCE(33), 7, 0, 0, 0), nullptr);
    // A .bmp file gives its width and height from its header.
    std::string dir = platform::testing::MakeTempDir("bmp");
    {
        // 26 bytes reach just to the end of the height. A .bmp keeps its width as 32 bits at
        // offset 18 and its height at 22, low byte first, so the small values here need one byte
        // each.
        unsigned char header[26] = {'B', 'M'};
        header[18] = 20; // width 20
        header[22] = 10; // height 10
        std::ofstream(dir + "/p.bmp", std::ios::binary).write(reinterpret_cast<char*>(header), sizeof header);
        std::ofstream(dir + "/bad.bmp", std::ios::binary) << "XXnot a bitmap at all, really";
        // -10 as 32 bits is 0xFFFFFFF6, so F6 comes first and three FF follow. The sign tells the
        // row order and is not part of the size: the bitmap loaded below is 10 high.
        header[22] = 0xF6; // a height of -10: rows from the top down
        header[23] = header[24] = header[25] = 0xFF;
        std::ofstream(dir + "/down.bmp", std::ios::binary).write(reinterpret_cast<char*>(header), sizeof header);
    }
    // The streams above write to the host's path, while LoadImageA takes a Windows one, so the
    // name is converted first.
    std::string path = ToWindowsPath(dir + "/p.bmp");
    image = static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(image, nullptr);
    GetObjectA(image, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 20);
    EXPECT_EQ(bm.bmHeight, 10);
    DeleteObject(image);
    image = static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 3, LR_LOADFROMFILE));
    GetObjectA(image, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 20);
    EXPECT_EQ(bm.bmHeight, 3);
    DeleteObject(image);
    image = static_cast<HBITMAP>(
        LoadImageA(nullptr, ToWindowsPath(dir + "/down.bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    GetObjectA(image, sizeof bm, &bm);
    EXPECT_EQ(bm.bmHeight, 10);
    DeleteObject(image);
    {
        unsigned char wide[26] = {'B', 'M'};
        wide[18] = 0x70; // a width of 70000: 0x011170
        wide[19] = 0x11;
        wide[20] = 0x01;
        wide[22] = 1;
        std::ofstream(dir + "/wide.bmp", std::ios::binary).write(reinterpret_cast<char*>(wide), sizeof wide);
    }
    image = static_cast<HBITMAP>(
        LoadImageA(nullptr, ToWindowsPath(dir + "/wide.bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    GetObjectA(image, sizeof bm, &bm);
    // 0x70 + 0x11 * 256 + 0x01 * 65536 = 112 + 4352 + 65536 = 70000. A reader that took 16 bits
    // would get 4464, so this value proves that the higher bytes are used.
    EXPECT_EQ(bm.bmWidth, 70000);
    DeleteObject(image);
    std::string bad = ToWindowsPath(dir + "/bad.bmp");
    // The file does not begin with BM, so no bitmap is made. The next call fails because loading
    // from a file needs a name, and a numeric id is none.
    EXPECT_EQ(LoadImageA(nullptr, bad.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
    EXPECT_EQ(LoadImageA(nullptr, MAKEINTRESOURCE(5), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
}

TEST_F(ResourceTable, MenusKeepTheirChecksStatesAndTexts) {
    CMenu menu;
    HMENU loaded = LoadMenuA(module, MAKEINTRESOURCE(30));
    ASSERT_TRUE(menu.Attach(loaded));
    // Refused, and loaded stays attached: Detach gives it back further down.
    EXPECT_FALSE(menu.Attach(nullptr));
    EXPECT_EQ(CMenu::FromHandle(loaded), CMenu::FromHandle(loaded));
    EXPECT_EQ(CMenu::FromHandle(loaded)->m_hMenu, loaded);
    EXPECT_EQ(CMenu::FromHandle(nullptr), nullptr);
    // Item 21 sits in the File popup, so a search by command goes down into submenus, while a
    // search by position sees one level.
    EXPECT_EQ(GetMenuState(loaded, 21, MF_BYCOMMAND) & MF_CHECKED, 0u);
    // Answers with the state before the call, as EnableMenuItem does below, so the check mark set
    // here is reported by the next change and not by this one. An unknown item gives -1.
    EXPECT_EQ(CheckMenuItem(loaded, 21, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
    EXPECT_EQ(GetMenuState(loaded, 21, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
    EXPECT_EQ(CheckMenuItem(loaded, 21, MF_BYCOMMAND | MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
    EXPECT_EQ(CheckMenuItem(loaded, 99, MF_BYCOMMAND), static_cast<DWORD>(-1));
    EXPECT_EQ(GetMenuState(loaded, 99, MF_BYCOMMAND), static_cast<UINT>(-1));
    EXPECT_EQ(GetMenuState(loaded, 0, MF_BYPOSITION) & MF_POPUP, static_cast<UINT>(MF_POPUP));
    EXPECT_EQ(GetMenuState(loaded, 2, MF_BYPOSITION), static_cast<UINT>(-1));
    EXPECT_EQ(EnableMenuItem(loaded, 22, MF_BYCOMMAND | MF_GRAYED), FALSE);
    EXPECT_EQ(EnableMenuItem(loaded, 22, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(EnableMenuItem(loaded, 99, MF_BYCOMMAND), -1);
    CString text;
    EXPECT_EQ(menu.GetMenuString(22, text, MF_BYCOMMAND), 5);
    EXPECT_EQ(text, "&Quit");
    EXPECT_EQ(menu.GetMenuString(99, text, MF_BYCOMMAND), 0);
    EXPECT_EQ(text, "");
    const std::string longText(600, 'm');
    AppendMenuA(loaded, MF_STRING, 23, longText.c_str());
    EXPECT_EQ(menu.GetMenuString(23, text, MF_BYCOMMAND), 600); // read whole
    EXPECT_EQ(std::string(text), longText);
    EXPECT_EQ(GetMenuStringA(loaded, 21, nullptr, 0, MF_BYCOMMAND), 5);
    char untouched[] = "kept, no terminator past it";
    EXPECT_EQ(GetMenuStringA(loaded, 21, untouched, 0, MF_BYCOMMAND), 5); // no room: the length it needs
    EXPECT_STREQ(untouched, "kept, no terminator past it");
    EXPECT_EQ(menu.Detach(), loaded);
    EXPECT_EQ(menu.m_hMenu, nullptr);
    // After Detach the wrapper has nothing to destroy, so the menu is still alive and is ended by
    // the call on the handle.
    EXPECT_FALSE(menu.DestroyMenu());
    EXPECT_TRUE(DestroyMenu(loaded));
    EXPECT_TRUE(menu.CreateMenu());
    EXPECT_TRUE(AppendMenuA(menu.m_hMenu, MF_STRING, 5, "five"));
    HMENU earlier = menu.m_hMenu;
    EXPECT_TRUE(menu.CreatePopupMenu()); // the earlier menu goes
    // A count of -1 marks a handle whose menu is gone, unlike 0 for an empty menu.
    EXPECT_EQ(GetMenuItemCount(earlier), -1);
    EXPECT_EQ(GetMenuItemCount(menu.m_hMenu), 0);
    earlier = menu.m_hMenu;
    EXPECT_TRUE(menu.CreateMenu());
    EXPECT_EQ(GetMenuItemCount(earlier), -1);
    EXPECT_TRUE(menu.CreatePopupMenu());
    EXPECT_FALSE(AppendMenuA(nullptr, MF_STRING, 5, "five"));
    // A separator keeps no text, and an item may come without one.
    EXPECT_TRUE(AppendMenuA(menu.m_hMenu, MF_SEPARATOR, 0, "line"));
    EXPECT_TRUE(AppendMenuA(menu.m_hMenu, MF_STRING, 6, nullptr));
    EXPECT_EQ(GetMenuStringA(menu.m_hMenu, 0, nullptr, 0, MF_BYPOSITION), 0);
    EXPECT_EQ(GetMenuStringA(menu.m_hMenu, 1, nullptr, 0, MF_BYPOSITION), 0);
    EXPECT_EQ(GetMenuItemID(menu.m_hMenu, 1), 6u);
    EXPECT_TRUE(menu.CreatePopupMenu());
    // The new popup has no items, so position 0 gives -1 and not the id of an item from the menu
    // it replaced.
    EXPECT_EQ(GetMenuItemID(menu.m_hMenu, 0), static_cast<UINT>(-1));
    EXPECT_EQ(GetSubMenu(menu.m_hMenu, -1), nullptr);
    EXPECT_TRUE(menu.DestroyMenu());
    // A menu tracked for a window sends the command picked to it.
    struct Owner : CWnd {
        std::vector<UINT> commands;
        BOOL OnCommand(WPARAM w, LPARAM l) override {
            commands.push_back(LOWORD(w));
            return CWnd::OnCommand(w, l);
        }
    } owner;
    owner.CreateEx(0, "ZorMenuOwner", "o", WS_POPUP, RECT{0, 0, 5, 5}, nullptr, 0);
    ScriptedUiDriver ui;
    HMENU popup = CreatePopupMenu();
    AppendMenuA(popup, MF_STRING, 41, "&Go");
    // The answers are used in order, one for each menu tracked: 41 picks the item, 0 dismisses.
    // That is why the owner below has seen one command and not two.
    ui.AnswerMenu(41).AnswerMenu(0);
    EXPECT_TRUE(TrackPopupMenu(popup, 0, 0, 0, 0, owner.m_hWnd, nullptr));
    EXPECT_TRUE(TrackPopupMenu(popup, 0, 0, 0, 0, owner.m_hWnd, nullptr)); // dismissed
    EXPECT_EQ(owner.commands, std::vector<UINT>{41});
    EXPECT_FALSE(TrackPopupMenu(nullptr, 0, 0, 0, 0, owner.m_hWnd, nullptr));
    DestroyMenu(popup);
    owner.DestroyWindow();
    HMENU open = LoadMenuA(module, MAKEINTRESOURCE(37)); // ends with its items
    EXPECT_EQ(GetMenuItemCount(open), 2);
    DestroyMenu(open);
    HMENU bar = CreateMenu();
    EXPECT_EQ(GetMenuItemCount(bar), 0);
    DestroyMenu(bar);
}

// A template made of rows: a line puts each next control one step further on, a label stands two
// units below its field's top and 8 high, and the template holds the parts in their order.
TEST(ResourceRows, LinesAndLabelledFieldsLayOutTheirControlsInOrder) {
    static constexpr rows::Entry kChecks[] = {
        {"&One", 11, BS_AUTOCHECKBOX}, {"&Two", 12, BS_AUTOCHECKBOX}, {"T&hree", 13, WS_GROUP}};
    // The third check box lands at 10 + 2 * 5 = 20 across and 20 + 2 * 14 = 48 down. The label
    // takes its top from the field: 70 + 2 = 72. The result is constexpr, so the rows are built at
    // compile time.
    static constexpr auto kControls =
        rows::Controls(rows::Line("Button", 10, 20, 5, 14, 60, 10, kChecks),
                       rows::Labelled("&Name:", 14, SS_LEFT, 7, 30,
                                      ResControl{"Edit", "", 15, ES_AUTOHSCROLL, 40, 70, 80, 12}),
                       ResControl{"Button", "OK", IDOK, 0, 100, 90, 50, 14});
    using Row = std::tuple<std::string, std::string, UINT, DWORD, short, short, short, short>;
    // Each control becomes a tuple so that one comparison covers the whole row. The texts go into
    // std::string, since comparing char pointers would compare addresses and not letters.
    std::vector<Row> made;
    for (const ResControl& c : kControls)
        made.emplace_back(c.className, c.text, c.id, c.style, c.x, c.y, c.cx, c.cy);
    EXPECT_EQ(made, (std::vector<Row>{{"Button", "&One", 11, BS_AUTOCHECKBOX, 10, 20, 60, 10},
                                      {"Button", "&Two", 12, BS_AUTOCHECKBOX, 15, 34, 60, 10},
                                      {"Button", "T&hree", 13, WS_GROUP, 20, 48, 60, 10},
                                      {"Static", "&Name:", 14, SS_LEFT, 7, 72, 30, 8},
                                      {"Edit", "", 15, ES_AUTOHSCROLL, 40, 70, 80, 12},
                                      {"Button", "OK", IDOK, 0, 100, 90, 50, 14}}));
}

} // namespace
