#pragma once
// A generator folder of its own for each test: PG.ini with one toolchain row, the toolchain profile,
// CPU definition files and templates written by the test, and a context in the library's slot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/EditableListCtrl.h"
#include "generator/engine/ToolchainSelection.h"
#include "generator/engine/tests/TestStrings.h"
#include "generator/wizard/GeneratorSheetData.h"
#include "platform/afx/Controls.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/PathMap.h"

namespace sxtest {

inline const char kKalyxToolchain[] = "Taldrek Kalyx RISC engine Standard Toolchain";
inline const char kVortaToolchain[] = "Taldrek VortaS,Vorta/300 Standard Toolchain";

inline CString Win(const std::string& unixPath) {
    return platform::ToWindowsPath(unixPath).c_str();
}

// The items of a list box or combo box, in order.
inline std::vector<std::string> ListItems(HWND list, bool combo) {
    std::vector<std::string> texts;
    int count = static_cast<int>(SendMessageA(list, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[256] = "";
        SendMessageA(list, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        texts.push_back(text);
    }
    return texts;
}

// Texts of a list, in order.
inline std::vector<std::string> Texts(const CStringList& list) {
    std::vector<std::string> out;
    for (POSITION p = list.GetHeadPosition(); p;)
        out.push_back(list.GetNext(p).GetString());
    return out;
}

// A hidden window holding an option list of two columns, "Item" and "Value", as the option pages
// hold theirs.
struct OptionListParent : CWnd {
    explicit OptionListParent(CListCtrl& list) {
        CreateEx(0, "ZorTestParent", "parent", WS_POPUP, RECT{0, 0, 400, 300}, nullptr, 0);
        created = list.Create(WS_VISIBLE | LVS_REPORT, RECT{0, 0, 300, 200}, this, 1118) != FALSE;
        if (created) InsertTwoColumns(&list, "Item", "Value");
    }
    ~OptionListParent() override { DestroyWindow(); }
    bool created = false;
};

class SheetFixture : public ::testing::Test {
public:
    void SetUp() override {
        GeneratorContextSlot() = new CGeneratorContext;
        GetGeneratorApp().SetGeneratorContext(&GeneratorContextSlot());
        root = platform::testing::MakeTempDir("sheet");
    }
    void TearDown() override { ResetGeneratorState(); }

    CGeneratorContext& Context() { return *GetGeneratorContext(); }
    CProjectSettings& Settings() { return *Context().m_projectSettings; }

    // Writes PG.ini and the toolchain profile and selects the toolchain.
    void UseToolchain(int family, const std::string& profile) {
        const char* name = family == FamilyVorta ? kVortaToolchain : kKalyxToolchain;
        platform::testing::WriteFile(root + "/PG.ini", std::string("[PGT Version]\r\nVersion=1.0\r\n[Toolchain]\r\n") +
                                                           "Toolchain Name 1=" + name +
                                                           "\r\nToolchain Version 1=7.1.0\r\n"
                                                           "Profile Folder 1=Profile\r\nProfile Name 1=tc.ini\r\n"
                                                           "Generate File Folder 1=Template\r\n");
        platform::testing::WriteFile(root + "/Profile/tc.ini", profile);
        platform::testing::WriteFile(root + "/Template/.keep", "");
        ASSERT_EQ(ReadToolchainList(name, "7.1.0", "", Win(root)), 0);
        Context().SetGeneratorFolder(Win(root));
        Settings().m_selectedToolchain[1] = name;
        Settings().m_familyKind = family;
        sheet.m_familyKind = family;
        sheet.m_profilePath = GetProfilePath();
    }
    // Writes a CPU definition file under Profile/ and makes it the chosen one.
    void UseDefinition(const std::string& relative, const std::string& text) {
        Write("Profile/" + relative, text);
        Context().m_toolchainProfile->ExpandSeriesFolder(Win(root + "/Profile/" + relative));
    }
    void Write(const std::string& relative, const std::string& text) {
        platform::testing::WriteFile(root + "/" + relative, text);
    }

    std::string root;
    TestStrings strings;
    CGeneratorSheetData sheet;
};

} // namespace sxtest
