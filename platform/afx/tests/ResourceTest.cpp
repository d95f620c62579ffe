// Resource libraries: a table and identification exports in TestRes.dll, loaded and made the
// current resource module.
#include <cstring>
#include <string>
#include <vector>

#include "platform/afx/Dialog.h"
#include "platform/afx/Font.h"
#include "platform/afx/tests/UiTestSupport.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/Module.h"

namespace {
using namespace uitest;

class ResourceTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        lib = LoadLibraryA((platform::testing::TestBinDir() + "/TestRes.dll").c_str());
        ASSERT_NE(lib, nullptr) << platform::LastLoadError();
    }
    void TearDown() override {
        platform::ResetModuleStates();
        if (lib) FreeLibrary(lib);
        UiTest::TearDown();
    }
    HMODULE lib = nullptr;
};

TEST_F(ResourceTest, LibraryAnswersItsIdentification) {
    using VersionFn = int (*)(int*, int*);
    using TextFn = int (*)(char*, DWORD*);
    auto version = reinterpret_cast<VersionFn>(GetProcAddress(lib, "GetDLLInterfaceVersion"));
    auto type = reinterpret_cast<TextFn>(GetProcAddress(lib, "GetDLLType"));
    ASSERT_TRUE(version && type);
    int major = 0, minor = 9;
    EXPECT_EQ(version(&major, &minor), 0);
    EXPECT_EQ(major, 1);
    EXPECT_EQ(minor, 0);
    char buf[16];
    DWORD size = 2;
    EXPECT_GT(type(buf, &size), 0); // too small: answers the size needed
    EXPECT_EQ(size, 9u);
    EXPECT_EQ(type(buf, &size), 0);
    EXPECT_STREQ(buf, "Resource");
}

TEST_F(ResourceTest, StringsComeFromTheCurrentResourceModule) {
    CString s;
    EXPECT_FALSE(s.LoadString(1)); // the program has no string 1
    AfxSetResourceHandle(lib);
    EXPECT_TRUE(s.LoadString(1));
    EXPECT_EQ(s, "Text from the library");
    EXPECT_TRUE(s.LoadString(7)); // not in the library: the program's own
    EXPECT_EQ(s, "Seven");
    char buf[8];
    EXPECT_EQ(LoadStringA(lib, 2, buf, sizeof buf), 6);
    EXPECT_STREQ(buf, "Second");
    EXPECT_EQ(LoadStringA(lib, 3, buf, sizeof buf), 0);
    // A buffer of no characters takes nothing.
    std::strcpy(buf, "kept");
    EXPECT_EQ(LoadStringA(lib, 2, buf, 0), 0);
    EXPECT_STREQ(buf, "kept");
    platform::ResetModuleStates();
    EXPECT_FALSE(s.LoadString(1));
}

TEST_F(ResourceTest, DialogTemplateLoadsFromTheLibrary) {
    CDialog dlg(500);
    EXPECT_EQ(dlg.DoModal(), -1); // not in the program's resources
    AfxSetResourceHandle(lib);
    ui.OnDialog(500, [](platform::DialogActor& d) {
        char caption[64];
        GetWindowTextA(d.Window(), caption, sizeof caption);
        EXPECT_STREQ(caption, "Library dialog");
        EXPECT_EQ(GetFocus(), d.Find(1000)); // the first tab stop
        RECT rc{};
        GetWindowRect(d.Find(1000), &rc);
        EXPECT_EQ(rc.right - rc.left, 150); // 100 dialog units at 6 pixels per 4 units
        d.Type(1000, "x").Click(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST_F(ResourceTest, MenusAndBitmapsLoad) {
    HMENU menu = LoadMenuA(lib, MAKEINTRESOURCE(600));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GetMenuItemCount(menu), 2);
    HMENU file = GetSubMenu(menu, 0);
    EXPECT_EQ(GetMenuItemCount(file), 3);
    EXPECT_EQ(GetMenuItemID(file, 2), 11u);
    EXPECT_EQ(GetMenuItemID(menu, 0), static_cast<UINT>(-1)); // a pop-up has no command
    char text[32];
    GetMenuStringA(menu, 12, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "&Help");
    // A destroyed menu is gone with its sub-menus: a second destruction finds nothing.
    EXPECT_TRUE(DestroyMenu(menu));
    EXPECT_FALSE(DestroyMenu(menu));
    EXPECT_EQ(GetMenuItemCount(file), -1);
    // Icons and cursors load as the same kind of image.
    HICON warning = LoadIconA(nullptr, IDI_WARNING);
    ASSERT_NE(warning, nullptr);
    for (UINT type : {IMAGE_ICON, IMAGE_CURSOR})
        EXPECT_EQ(LoadImageA(nullptr, IDI_WARNING, type, 0, 0, LR_SHARED), warning) << type;
    HBITMAP bm = LoadBitmapA(lib, MAKEINTRESOURCE(700));
    BITMAP info{};
    GetObjectA(bm, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 48);
    DeleteObject(bm);
}

TEST_F(ResourceTest, AnimationOpensItsClipFromTheResourceModule) {
    CWnd parent;
    parent.CreateEx(0, "#32770", "p", WS_POPUP, RECT{0, 0, 100, 100}, nullptr, 0);
    CAnimateCtrl anim;
    anim.Create(WS_VISIBLE, RECT{0, 0, 50, 50}, &parent, 1);
    EXPECT_FALSE(anim.Open(800u));
    AfxSetResourceHandle(lib);
    HRSRC clip = FindResourceA(lib, MAKEINTRESOURCE(800), "AVI");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(SizeofResource(lib, clip), 4u);
    EXPECT_EQ(std::memcmp(LockResource(LoadResource(lib, clip)), "RIFF", 4), 0);
    EXPECT_TRUE(anim.Open(800u));
    EXPECT_TRUE(anim.Play(0, 0xFFFF, static_cast<UINT>(-1)));
    platform::AnimationState state = platform::AnimationOf(anim.m_hWnd);
    EXPECT_TRUE(state.open);
    EXPECT_TRUE(state.playing);
    EXPECT_EQ(state.resourceId, 800u);
    // The play message carries the first frame in its low word and the last in its high word.
    EXPECT_TRUE(anim.Play(2, 7, 3));
    state = platform::AnimationOf(anim.m_hWnd);
    EXPECT_EQ(state.from, 2u);
    EXPECT_EQ(state.to, 7u);
    EXPECT_EQ(state.repeat, 3u);
    EXPECT_TRUE(anim.Stop());
    EXPECT_FALSE(platform::AnimationOf(anim.m_hWnd).playing);
    EXPECT_TRUE(anim.Close());
    EXPECT_FALSE(platform::AnimationOf(anim.m_hWnd).open);
    // A clip named by its file opens without looking for it, and keeps its name.
    EXPECT_TRUE(anim.Open("C:\\clips\\busy.avi"));
    state = platform::AnimationOf(anim.m_hWnd);
    EXPECT_TRUE(state.open);
    EXPECT_EQ(state.file, "C:\\clips\\busy.avi");
    EXPECT_EQ(state.resourceId, 0u);
    EXPECT_FALSE(state.playing);
    CAnimateCtrl autoPlay; // one that plays as soon as it opens
    autoPlay.Create(WS_VISIBLE | ACS_AUTOPLAY, RECT{0, 0, 50, 50}, &parent, 2);
    EXPECT_TRUE(autoPlay.Open("C:\\clips\\busy.avi"));
    EXPECT_TRUE(platform::AnimationOf(autoPlay.m_hWnd).playing);
    autoPlay.DestroyWindow();
    anim.DestroyWindow();
    parent.DestroyWindow();
}

TEST_F(ResourceTest, ModuleStateSwitchesTheResourceHandle) {
    AFX_MODULE_STATE other;
    other.m_hCurrentResourceHandle = lib;
    {
        AFX_MANAGE_STATE(&other);
        EXPECT_EQ(AfxGetResourceHandle(), lib);
    }
    EXPECT_NE(AfxGetResourceHandle(), lib);
    EXPECT_EQ(AfxGetStaticModuleState(), AfxGetAppModuleState()); // called from the program itself
}

} // namespace

// A popup menu offers the commands of its open sub-menus with their path; a grayed sub-menu does
// not open, and a command the menu does not offer cannot be picked.
TEST(PopupMenu, SubMenusAreOfferedWithTheirPathAndOnlyOfferedCommandsArePicked) {
    platform::ScriptedUiDriver ui;
    HMENU menu = CreatePopupMenu();
    HMENU first = CreatePopupMenu();
    HMENU second = CreatePopupMenu();
    AppendMenuA(first, MF_STRING, 101, "&Add");
    AppendMenuA(first, MF_STRING | MF_GRAYED, 102, "&Edit");
    AppendMenuA(second, MF_STRING, 201, "&Add");
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(first), "BC &1");
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(second), "BC &2");
    AppendMenuA(menu, MF_STRING, 300, "&Top");
    EnableMenuItem(menu, 1, MF_BYPOSITION | MF_GRAYED);
    ui.AnswerMenu(101).AnswerMenu(201);
    EXPECT_EQ(101, TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, nullptr, nullptr));
    EXPECT_EQ(0, TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, nullptr, nullptr));
    ASSERT_EQ(2u, ui.Menus().size());
    const std::vector<std::pair<UINT, std::string>> offered = {{101, "BC &1/&Add"}, {300, "&Top"}};
    EXPECT_EQ(offered, ui.Menus()[0]);
    ASSERT_EQ(1u, ui.Errors().size());
    EXPECT_EQ("menu command 201 is not offered", ui.Errors()[0]);
    DestroyMenu(menu);
}

TEST(BitmapBits, AsManyBytesAsTheRowsHoldAtMost) {
    HBITMAP bitmap = platform::NewBitmap(16, 16, 4);
    std::vector<BYTE> bits(1024, 0xFF);
    EXPECT_EQ(128, GetBitmapBits(bitmap, 1024, bits.data()));
    EXPECT_EQ(0, bits[127]);
    EXPECT_EQ(0xFF, bits[128]);
    EXPECT_EQ(10, GetBitmapBits(bitmap, 10, bits.data()));
    EXPECT_EQ(0, GetBitmapBits(nullptr, 10, bits.data()));
    DeleteObject(bitmap);
}
