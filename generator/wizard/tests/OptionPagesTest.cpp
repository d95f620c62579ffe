// The compiler option pages: folding several option sets into one control state and writing the
// choices back, the run-time library choice, the Vorta import page's SBR address check.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "generator/engine/CompilerOptionSet.h"
#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/OptionList.h"
#include "generator/engine/OptionParserLibrary.h"
#include "generator/engine/OptionVocabulary.h"
#include "generator/engine/ToolchainSelection.h"
#include "generator/wizard/GeneratorSheet.h"
#include "generator/wizard/tests/SheetUiTest.h"
#include "platform/afx/InputActions.h"
#include "platform/testing/ScriptedUiDriver.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/PathMap.h"

namespace {
namespace option_pages_test {
using platform::DialogActor;

using sxtest::BlankPage;

std::vector<std::string> Libraries(const CStringList& list) {
    std::vector<std::string> names;
    for (POSITION p = list.GetHeadPosition(); p;)
        names.push_back(list.GetNext(p).GetString());
    return names;
}

// The word of the dropped low bits of an SBR address: the generator's message 39007 (empty when the
// generator's resources are not registered).
std::string LowBitsText() {
    CString text;
    text.LoadString(39007);
    return text.GetString();
}

int Selection(DialogActor& d, int id) {
    return static_cast<int>(SendMessageA(d.Find(id), CB_GETCURSEL, 0, 0));
}

std::vector<std::string> ListTexts(DialogActor& d, int id) {
    auto* list = static_cast<CListBox*>(d.Control(id));
    std::vector<std::string> texts;
    for (int i = 0; i < list->GetCount(); ++i) {
        CString text;
        list->GetText(i, text);
        texts.push_back(text.GetString());
    }
    return texts;
}

// The check items of the Vorta pages, in list order.
const std::vector<std::string> kVortaFlagTexts = {
    "Change number of parameter registers from 2(default) to 3", "Treat double as float",
    "Pass struct parameter via register", "Pass 4-byte parameter/return value via register",
    "Use try, throw and catch of C++", "Enable/disable runtime type information",
    "Bit field's members are allocated from the lower bit", "Pack struct, union and class"};

int ItemCheck(DialogActor& d, int id, int item) {
    return static_cast<CCheckListBox*>(d.Control(id))->GetCheck(item);
}

class OptionPages : public sxtest::SheetUiTest {
protected:
    // A sheet that opens on a blank page; `page` is the page under test.
    CGeneratorSheet& Make(int family, CPropertyPage* (*page)(CGeneratorSheet&), int major, int core) {
        Settings().m_selectedToolchain[1] = family == FamilyVorta
                                                ? "Taldrek VortaS,Vorta/300 Standard Toolchain"
                                                : "Taldrek Kalyx RISC engine Standard Toolchain";
        Settings().m_familyKind = family;
        Settings().m_projectKind = family == FamilyVorta ? ProjectImportMakefile : ProjectApplication;
        Settings().m_cpuGroupIndex = core;
        CStringArray none;
        sheet = std::make_unique<CGeneratorSheet>(family, "", none, none, nullptr);
        sheet->m_wizardProjectKind = GetWizardProjectKind(Settings().m_projectKind);
        sheet->m_toolchainMajor = major;
        while (sheet->GetPageCount() > 0) sheet->RemovePage(0);
        first.SetSheet(sheet.get());
        blank.SetSheet(sheet.get());
        sheet->AddPage(&first);
        sheet->m_lastActivePage = -1;
        underTest = page(*sheet);
        return *sheet;
    }
    // The sheet plans its pages when it opens (the option pages among them); the page under test
    // then follows the first page alone, with the blank page after it, and is entered forward.
    void Enter(CGeneratorSheet& s) {
        while (s.GetPageCount() > 1) s.RemovePage(s.GetPageCount() - 1);
        s.AddPage(underTest);
        s.AddPage(&blank);
        s.SetActivePage(1);
    }
    // Option lists that the Kalyx page's initialisation builds from the tools' option texts.
    void CompilerOptions(const std::vector<std::string>& texts) {
        int file = 0;
        for (const std::string& text : texts)
            GetGeneratorContext()->m_optionParserLibrary->SetFileOption(
                PhaseCompiler, ("f" + std::to_string(file++) + ".c").c_str(), text.c_str());
    }
    CCompilerOptionSet* AddSet(int kind, int stack, const char* sbr) {
        auto* set = new CCompilerOptionSet;
        set->m_kind = kind;
        set->m_codeIndex = 8; // core 0, normal mode
        set->m_stackModel = stack;
        set->m_sbrModeIndex = 0;
        set->SetSbrValue(sbr);
        Settings().m_optionSets.Add(set);
        return set;
    }
    std::vector<COptionList*> Lists() {
        std::vector<COptionList*> lists;
        for (int i = 0; i < Settings().m_optionSets.GetSize(); ++i)
            lists.push_back(static_cast<COptionList*>(Settings().m_optionSets[i]));
        return lists;
    }

    BlankPage first, blank;
    CPropertyPage* underTest = nullptr;
};

CPropertyPage* KalyxPage(CGeneratorSheet& s) {
    return s.m_pageOptionKalyx.get();
}
CPropertyPage* ImportPage(CGeneratorSheet& s) {
    return s.m_pageCpuVorta.get();
}
CPropertyPage* VortaPage(CGeneratorSheet& s) {
    return s.m_pageOptionVorta.get();
}

TEST_F(OptionPages, KalyxFoldsTheOptionListsAndKeepsWhatTheyDisagreeOn) {
    CompilerOptions({"[S|ENDIAN|BIG] [S|FPU|DOUBLE] [B|PIC|1] [B|DENORMALIZE|1] [S|DIVISION|PERIPHERAL] [S|ROUND|NEAREST]",
                     "[S|ENDIAN|LITTLE] [S|FPU|DOUBLE] [B|PIC|1] [B|DENORMALIZE|1] [S|DIVISION|PERIPHERAL] [S|ROUND|NEAREST]"});
    CGeneratorSheet& s = Make(FamilyKalyx, KalyxPage, 7, 9);
    ui.OnDialog([&](DialogActor& d) {
        Enter(s);
        EXPECT_EQ(Selection(d, 1057), -1); // endian differs
        EXPECT_EQ(Selection(d, 1058), 1);  // "Peripheral" everywhere
        EXPECT_EQ(Selection(d, 1060), 2);  // FPU "Double" everywhere
        EXPECT_EQ(ItemCheck(d, 1313, 0), 1);
        EXPECT_EQ(ItemCheck(d, 1313, 1), 1);
        EXPECT_EQ(ItemCheck(d, 1313, 2), 0);
        EXPECT_EQ(Selection(d, 1062), 1);  // rounding "Nearest" everywhere
        d.Pick(1062, "Zero");
        d.Click(CGeneratorSheet::IDC_NEXT);
        EXPECT_EQ(s.GetActivePage(), &blank);
        d.Click(IDCANCEL);
    });
    s.DoModal();
    std::vector<int> endians;
    for (COptionList* list : Lists()) {
        endians.push_back(list->m_endian);
        EXPECT_EQ(list->m_rounding, 0);
        EXPECT_EQ(list->m_fpu, 2);
        EXPECT_EQ(list->m_pairs[COptionList::Pic], 1);
    }
    ASSERT_EQ(endians.size(), 3u);
    EXPECT_NE(std::count(endians.begin(), endians.end(), 0), 0);
    EXPECT_NE(std::count(endians.begin(), endians.end(), 1), 0);
    EXPECT_EQ(Settings().m_projectOptionList.m_rounding, 0);
}

// Lists that disagree on every choice keep their own values when the user chooses none.
TEST_F(OptionPages, KalyxLeavesEveryChoiceTheListsDisagreeOnAlone) {
    CompilerOptions({"[S|ENDIAN|BIG] [S|FPU|SINGLE] [S|ROUND|ZERO] [S|DIVISION|PERIPHERAL]",
                     "[S|ENDIAN|LITTLE] [S|FPU|DOUBLE] [S|ROUND|NEAREST] [S|DIVISION|NOMASK]"});
    CGeneratorSheet& s = Make(FamilyKalyx, KalyxPage, 7, 9);
    ui.OnDialog([&](DialogActor& d) {
        Enter(s);
        d.Click(CGeneratorSheet::IDC_NEXT);
        EXPECT_EQ(s.GetActivePage(), &blank);
        d.Click(IDCANCEL);
    });
    s.DoModal();
    std::vector<std::vector<int>> kept;
    for (COptionList* list : Lists())
        if (list->m_kind == PhaseCompiler)
            kept.push_back({list->m_endian, list->m_fpu, list->m_rounding, list->m_division});
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::vector<int>>{{0, 1, 0, 1}, {1, 2, 1, 2}}));
}

// The assembler's option lists share the denormalised-number item with the compiler's.
TEST_F(OptionPages, KalyxAssemblerListsShareTheDenormalizeItem) {
    CompilerOptions({"[B|DENORMALIZE|1]"});
    GetGeneratorContext()->m_optionParserLibrary->SetFileOption(PhaseAssembler, "s.src", "[B|DENORMALIZE|0]");
    CGeneratorSheet& s = Make(FamilyKalyx, KalyxPage, 7, 9);
    ui.OnDialog([&](DialogActor& d) {
        Enter(s);
        EXPECT_EQ(ItemCheck(d, 1313, 0), BST_INDETERMINATE);
        d.Click(IDCANCEL);
    });
    s.DoModal();
}

TEST_F(OptionPages, KalyxCheckItemsFollowTheToolchainVersion) {
    const struct {
        int major;
        int items;
        int exceptionsItem; // -1: the boxes stand in for the list
        int bitOrderItem;   // -1: not listed
    } cases[] = {{5, 3, -1, -1}, {6, 5, 3, -1}, {7, 5, 3, -1}, {8, 7, 5, 3}};
    const std::vector<std::string> texts = {"Denormalized number allower as a result", "Position independent code (PIC)",
                                            "Treat double as float", "Bit field's members are allocated from the lower bit",
                                            "Pack struct, union and class", "Use try, throw and catch of C++",
                                            "Enable/disable runtime information"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.major);
        ResetGeneratorState();
        GeneratorContextSlot() = new CGeneratorContext;
        GetGeneratorApp().SetGeneratorContext(&GeneratorContextSlot());
        CGeneratorSheet& s = Make(FamilyKalyx, KalyxPage, c.major, 9);
        ui.OnDialog([&](DialogActor& d) {
            Enter(s);
            // The first three items, the two of version 8 and the two of C++.
            std::vector<std::string> expected(texts.begin(), texts.begin() + 3);
            if (c.items == 7) expected.insert(expected.end(), texts.begin() + 3, texts.begin() + 5);
            if (c.items > 3) expected.insert(expected.end(), texts.begin() + 5, texts.end());
            EXPECT_EQ(ListTexts(d, 1313), expected);
            EXPECT_EQ(d.Visible(1313), c.exceptionsItem >= 0);
            EXPECT_EQ(d.Visible(1082), c.exceptionsItem < 0);
            if (c.exceptionsItem >= 0) {
                d.CheckItem(1313, c.exceptionsItem, true);
                d.CheckItem(1313, 1, true); // PIC
                if (c.bitOrderItem >= 0) d.CheckItem(1313, c.bitOrderItem, true);
            } else {
                d.Check(1082, 1);
            }
            d.Click(CGeneratorSheet::IDC_NEXT);
            d.Click(IDCANCEL);
        });
        s.DoModal();
        const COptionList& project = Settings().m_projectOptionList;
        EXPECT_EQ(project.m_pairs[COptionList::Pic], 1);
        EXPECT_EQ(project.m_pairs[COptionList::BitOrder], c.bitOrderItem >= 0 ? 1 : 0);
        if (c.exceptionsItem >= 0) {
            EXPECT_EQ(project.m_pairs[COptionList::Exceptions], 1);
        } else {
            EXPECT_EQ(project.m_pairs[COptionList::Exceptions], 0);
        }
    }
}

TEST_F(OptionPages, KalyxLibrariesByCpuPositionAndOptions) {
    const struct {
        int position;
        int pic, dbl, denormalize, endian, round, fpu;
        const char* version;
        std::vector<std::string> names;
    } cases[] = {
        {9, 1, 0, 1, 1, 1, 2, "7.1.0", {"kx9lib47.lib"}},
        {9, 0, 0, 0, 0, 0, 0, "7.1.0", {"kx9lib00.lib"}},
        {0, 0, 1, 0, 0, 0, 0, "7.1.0", {"kx0lib01.lib"}},
        // Position 5's DSP library follows PIC alone, not the endian.
        {5, 1, 1, 0, 1, 0, 0, "7.1.0", {"kx1lib03.lib", "kxdsp5_1.lib"}},
        {7, 1, 0, 0, 1, 0, 0, "7.1.0", {"kx6lib03.lib", "kxdsp7_3.lib"}},
        {8, 1, 1, 0, 0, 0, 0, "7.1.0", {"kx8lib05.lib"}},
        {11, 0, 0, 0, 1, 0, 0, "9.0.1.0", {"kxdspb_2.lib"}},
        {11, 0, 0, 0, 1, 0, 0, "9.0.0.9", {""}},
        // Compared as text: "10.0" sorts before "9.0.1.0".
        {11, 0, 0, 0, 1, 0, 0, "10.0.0.0", {""}},
        {3, 1, 1, 1, 1, 1, 1, "7.1.0", {}},
        {4, 1, 1, 1, 1, 1, 1, "7.1.0", {}},
        {10, 1, 1, 1, 1, 1, 1, "7.1.0", {}},
        // Lists that disagree (mixed or no selection) name no library.
        {2, 2, 0, 0, 0, 0, 0, "7.1.0", {}},
        {8, 0, 0, 0, -1, 0, 0, "7.1.0", {}},
        {7, 1, 0, 0, -1, 0, 0, "7.1.0", {}},
        {5, 2, 1, 0, 0, 0, 0, "7.1.0", {}},
        {5, 1, 1, 0, -1, 0, 0, "7.1.0", {"kx1lib03.lib", "kxdsp5_1.lib"}},
    };
    CGeneratorSheet& s = Make(FamilyKalyx, KalyxPage, 7, 0);
    CPageOptionKalyx& page = *s.m_pageOptionKalyx;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.position) + " " + c.version);
        Settings().m_cpuGroupIndex = c.position;
        Settings().m_selectedToolchain[2] = c.version;
        page.m_pic = c.pic;
        page.m_double = c.dbl;
        page.m_denormalize = c.denormalize;
        page.m_endian = c.endian;
        page.m_round = c.round;
        page.m_fpu = c.fpu;
        page.PickRuntimeLibraries();
        EXPECT_EQ(Libraries(page.runtimeLibraries), c.names);
    }
}

// A Library, and an "Application (Enhance Version)" up to major version 6, have no page after this one;
// a check item steps through its three states.
TEST_F(OptionPages, KalyxNextFollowsTheProjectKindAndItemsHaveThreeStates) {
    const struct {
        int kind, major;
        bool next;
    } cases[] = {{ProjectApplication, 7, true},
                 {ProjectLibrary, 7, false},
                 {ProjectEnhancedApplication, 6, false},
                 {ProjectEnhancedApplication, 7, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.major));
        CGeneratorSheet& s = Make(FamilyKalyx, KalyxPage, c.major, 9);
        Settings().m_projectKind = c.kind;
        std::vector<int> states;
        ui.OnDialog([&](DialogActor& d) {
            Enter(s);
            EXPECT_EQ(d.Enabled(CGeneratorSheet::IDC_NEXT), c.next);
            for (int click = 0; click < 3; ++click) {
                platform::ClickCheckBox(d, 1313, 1);
                states.push_back(ItemCheck(d, 1313, 1));
            }
            d.Click(IDCANCEL);
        });
        s.DoModal();
        EXPECT_EQ(states, (std::vector<int>{1, 2, 0}));
    }
}

TEST_F(OptionPages, KalyxLibraryTextFollowsTheBoxesOfOldToolchains) {
    CGeneratorSheet& s = Make(FamilyKalyx, KalyxPage, 5, 2);
    ui.OnDialog([&](DialogActor& d) {
        Enter(s);
        EXPECT_EQ(d.Text(1097), "Required C Runtime Library:");
        EXPECT_EQ(d.Text(1064), "kx2lib00.lib\r\n");
        d.Check(1092, 1);
        EXPECT_EQ(d.Text(1064), "kx2lib02.lib\r\n");
        d.Click(IDCANCEL);
    });
    s.DoModal();
    // Position 9 reads the denormalize and PIC boxes as well.
    CGeneratorSheet& nine = Make(FamilyKalyx, KalyxPage, 5, 9);
    ui.OnDialog([&](DialogActor& d) {
        Enter(nine);
        EXPECT_EQ(d.Text(1064), "kx9lib00.lib\r\n");
        d.Check(1081, 1);
        EXPECT_EQ(d.Text(1064), "kx9lib04.lib\r\n");
        d.Check(1082, 1);
        EXPECT_EQ(d.Text(1064), "kx9lib05.lib\r\n");
        d.Click(IDCANCEL);
    });
    nine.DoModal();
    // A Library has no library list to name.
    CGeneratorSheet& library = Make(FamilyKalyx, KalyxPage, 5, 2);
    Settings().m_projectKind = ProjectLibrary;
    ui.OnDialog([&](DialogActor& d) {
        Enter(library);
        EXPECT_EQ(d.Text(1097), "");
        d.Click(IDCANCEL);
    });
    library.DoModal();
}

// A project whose tools hold no option texts folds only the project-wide list, which holds the
// defaults: the first choice of every group, no check item set, and the library of those. The CPU's
// row enables the groups it offers; a CPU beyond the table leaves them as the page has them.
TEST_F(OptionPages, KalyxDefaultsAndTheGroupsEachCpuOffers) {
    const struct {
        int core;
        bool endian, division, fpu, round;
        const char* libraries;
    } cases[] = {
        {9, true, false, true, true, "kx9lib00.lib\r\n"},
        {1, true, true, false, false, "kx1lib00.lib\r\n"},
        // Before its DSP library came, position 11 names an empty line.
        {11, true, false, false, false, "\r\n"},
        {12, true, true, true, true, ""},
        {0, false, false, false, false, "kx0lib00.lib\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.core);
        CGeneratorSheet& s = Make(FamilyKalyx, KalyxPage, 7, c.core);
        // The application's scratch text of an earlier page does not outlive the page's opening.
        GetGeneratorApp().m_text1 = "left over";
        ui.OnDialog([&](DialogActor& d) {
            Enter(s);
            EXPECT_EQ(GetGeneratorApp().m_text1, "");
            for (int combo : {1057, 1058, 1060, 1062})
                EXPECT_EQ(Selection(d, combo), 0) << combo;
            for (int item = 0; item < 5; ++item)
                EXPECT_EQ(ItemCheck(d, 1313, item), 0) << item;
            // Each list with its label.
            EXPECT_EQ(d.Enabled(1057), c.endian);
            EXPECT_EQ(d.Enabled(1070), c.endian);
            EXPECT_EQ(d.Enabled(1058), c.division);
            EXPECT_EQ(d.Enabled(1071), c.division);
            EXPECT_EQ(d.Enabled(1060), c.fpu);
            EXPECT_EQ(d.Enabled(1073), c.fpu);
            EXPECT_EQ(d.Enabled(1062), c.round);
            EXPECT_EQ(d.Enabled(1075), c.round);
            EXPECT_EQ(d.Text(1064), c.libraries);
            d.Click(IDCANCEL);
        });
        s.DoModal();
    }
}

TEST_F(OptionPages, ImportFoldsTheSetsAndLeavesMixedValuesAlone) {
    CCompilerOptionSet* one = AddSet(0, 0, "FF00");
    CCompilerOptionSet* two = AddSet(3, 2, "FF00");
    // The sets agree on the bit order, which the project does not have, and differ on the type information.
    one->m_bitOrder = two->m_bitOrder = 1;
    one->m_rtti = 1;
    CGeneratorSheet& s = Make(FamilyVorta, ImportPage, 7, 0);
    Settings().m_stackModel = 1;
    Settings().m_speed = 1;
    Settings().m_multiplyDivide = 3;
    Settings().m_sbrMode = 1;
    ui.OnDialog([&](DialogActor& d) {
        Enter(s);
        // What the sets agree on is shown, not the project's own.
        for (int id : {1063, 1065, 1008})
            EXPECT_EQ(Selection(d, id), 0) << id;
        EXPECT_EQ(ItemCheck(d, 1313, 6), 1);
        EXPECT_EQ(ItemCheck(d, 1313, 5), 2);
        EXPECT_EQ(Selection(d, 8024), -1);
        EXPECT_EQ(d.Text(8002), "H'FF00");
        EXPECT_EQ(static_cast<CComboBox*>(d.Control(1065))->GetCount(), 4);
        EXPECT_EQ(ListTexts(d, 1313), kVortaFlagTexts);
        SendMessageA(d.Find(1065), CB_SETCURSEL, 2, 0);
        d.Pick(1063, "Speed");
        // Another SBR choice keeps the merit just chosen.
        d.PickIndex(1008, 0);
        EXPECT_EQ(Selection(d, 1063), 1);
        d.CheckItem(1313, 4, true);
        d.Click(CGeneratorSheet::IDC_NEXT);
        EXPECT_EQ(s.GetActivePage(), &blank);
        d.Click(IDCANCEL);
    });
    s.DoModal();
    auto* first = static_cast<CCompilerOptionSet*>(Settings().m_optionSets[0]);
    auto* second = static_cast<CCompilerOptionSet*>(Settings().m_optionSets[1]);
    EXPECT_EQ(first->m_stackModel, 0);
    EXPECT_EQ(second->m_stackModel, 2);
    for (auto* set : {first, second}) {
        EXPECT_EQ(set->m_modeSuffixIndex, 2);
        EXPECT_EQ(set->m_speed, 1);
        EXPECT_EQ(set->m_exceptions, 1);
        EXPECT_EQ(set->m_bitOrder, 1);
        EXPECT_EQ(set->GetSbrValue(), "0000FF00");
    }
    EXPECT_EQ(first->m_rtti, 1);
    EXPECT_EQ(second->m_rtti, 0);
    EXPECT_EQ(Settings().m_speed, 1);
    EXPECT_EQ(Settings().m_stackModel, 1); // the sets disagree: the project's own stays
    EXPECT_EQ(Settings().m_optionFlags[4], 1);
    EXPECT_EQ(Settings().m_sbrAddress, "H'FF00");
}

// A flag list shorter than the page's flags (its texts did not all load) shows the first flags, and
// the flags it does not show keep what the sets and the project hold, shown again or not.
TEST_F(OptionPages, AShortFlagListKeepsTheFlagsItDoesNotShow) {
    CCompilerOptionSet* set = AddSet(0, 0, "FF00");
    set->m_exceptions = 1; // item 4, shown
    set->m_bitOrder = 1;   // item 6 and 7, not shown
    set->m_packing = 1;
    CGeneratorSheet& s = Make(FamilyVorta, ImportPage, 7, 0);
    Settings().m_optionFlags[6] = Settings().m_optionFlags[7] = 1;
    ui.OnDialog([&](DialogActor& d) {
        Enter(s);
        SendMessageA(d.Find(1313), LB_DELETESTRING, 7, 0);
        SendMessageA(d.Find(1313), LB_DELETESTRING, 6, 0);
        // Shown again over the short list: the items it has show the sets' flags.
        s.GetActivePage()->SendMessage(CPageCpuVorta::WM_REACTIVATE);
        ASSERT_EQ(static_cast<CListBox*>(d.Control(1313))->GetCount(), 6);
        EXPECT_EQ(ItemCheck(d, 1313, 4), 1);
        EXPECT_EQ(ItemCheck(d, 1313, 5), 0);
        d.CheckItem(1313, 5, true);
        d.Click(CGeneratorSheet::IDC_NEXT);
        EXPECT_EQ(s.GetActivePage(), &blank);
        d.Click(IDCANCEL);
    });
    s.DoModal();
    EXPECT_EQ(set->m_exceptions, 1);
    EXPECT_EQ(set->m_rtti, 1);
    EXPECT_EQ(set->m_bitOrder, 1);
    EXPECT_EQ(set->m_packing, 1);
    for (int item : {5, 6, 7})
        EXPECT_EQ(Settings().m_optionFlags[item], 1) << item;
}

TEST_F(OptionPages, ImportChecksTheCustomSbrAddress) {
    const struct {
        const char* typed;
        const char* setText; // empty: refused
        const char* projectText;
        std::vector<std::string> boxes;
        int mode = 0, space = 1; // Advanced mode in the 1M byte space takes addresses up to FFF00
    } cases[] = {
        {"H'1234",
         "1200",
         "H'1200",
         {"A value other than zero is specified for the lower eight bits in the sbr option.\nIgnores the "
          "specification "
          "of the lower eight bits."}},
        {"256", "00000100", "H'100", {}},
        {"0x200", "00000200", "H'200", {}},
        {"5",
         "0",
         "H'0",
         {"A value other than zero is specified for the lower eight bits in the sbr option.\nIgnores the "
          "specification "
          "of the lower eight bits."}},
        {"H'10000", "", "", {"Please enter an integer between 0 and FF00."}},
        {"H'FFF00", "000FFF00", "H'FFF00", {}, 1, 0},
        {"H'100000", "", "", {"Please enter an integer between 0 and FFF00."}, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ResetGeneratorState();
        GeneratorContextSlot() = new CGeneratorContext;
        GetGeneratorApp().SetGeneratorContext(&GeneratorContextSlot());
        AddSet(0, 1, "FF00");
        CGeneratorSheet& s = Make(FamilyVorta, ImportPage, 7, 0);
        Settings().m_operatingMode = c.mode;
        Settings().m_addressSpace = c.space;
        size_t before = ui.Boxes().size();
        CPropertyPage* after = nullptr;
        std::string shown;
        ui.OnDialog([&](DialogActor& d) {
            Enter(s);
            EXPECT_FALSE(d.Enabled(8002)); // "Custom" not yet chosen
            d.Pick(1008, "Custom");
            EXPECT_TRUE(d.Enabled(8002));
            d.Type(8002, c.typed);
            d.Click(CGeneratorSheet::IDC_NEXT);
            after = s.GetActivePage();
            shown = d.Text(8002);
            d.Click(IDCANCEL);
        });
        s.DoModal();
        std::vector<std::string> boxes;
        for (size_t i = before; i < ui.Boxes().size(); ++i) {
            boxes.push_back(ui.Boxes()[i].text);
            EXPECT_EQ(ui.Boxes()[i].caption, "WARNING");
        }
        EXPECT_EQ(boxes, c.boxes);
        // A corrected address is shown as corrected; any other stays as typed.
        EXPECT_EQ(shown, c.boxes.empty() || !*c.setText ? std::string(c.typed) : std::string(c.setText));
        auto* set = static_cast<CCompilerOptionSet*>(Settings().m_optionSets[0]);
        if (*c.setText) {
            EXPECT_EQ(after, &blank);
            EXPECT_EQ(set->GetSbrValue(), c.setText);
            EXPECT_EQ(set->m_sbrModeIndex, 1);
            EXPECT_EQ(Settings().m_sbrAddress, c.projectText);
        } else {
            EXPECT_EQ(after, s.m_pageCpuVorta.get());
            EXPECT_EQ(set->GetSbrValue(), "FF00");
        }
    }
}

// The option page offers the multiplier of the cores that have one: all four choices on core 0, two on
// core 2, none elsewhere; the fourth check item is open on cores 6 and 7 only.
TEST_F(OptionPages, VortaMultiplierFollowsTheCore) {
    const struct {
        int core;
        bool enabled;
        int items;
    } cases[] = {{0, true, 4}, {2, true, 2}, {5, false, 2}, {6, false, 2}, {7, false, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.core);
        CGeneratorSheet& s = Make(FamilyVorta, VortaPage, 7, c.core);
        Settings().m_projectKind = ProjectEnhancedApplication;
        // Entered again (as if with Back), the list shows the project's choice; Next stores the one made.
        Settings().m_multiplyDivide = c.items - 1;
        ui.OnDialog([&](DialogActor& d) {
            s.m_lastActivePage = 1;
            Enter(s);
            // Shown once more, the list holds its choices once.
            static_cast<CPropertyPage*>(s.m_pageOptionVorta.get())->OnSetActive();
            EXPECT_EQ(d.Enabled(1065), c.enabled);
            EXPECT_EQ(d.Enabled(1078), c.enabled);
            auto* list = static_cast<CComboBox*>(d.Control(1065));
            EXPECT_EQ(list->GetCount(), c.items);
            const char* const texts[] = {"None", "Multiple", "Divide", "Multiple and Divide"};
            for (int i = 0; i < list->GetCount() && i < 4; ++i) {
                CString text;
                list->GetLBText(i, text);
                EXPECT_EQ(text, texts[i]);
            }
            EXPECT_EQ(list->GetCurSel(), c.items - 1);
            // The fourth check item (4-byte values in registers) belongs to cores 6 and 7.
            EXPECT_EQ(static_cast<CCheckListBox*>(d.Control(1313))->IsEnabled(3) != FALSE, c.core >= 6);
            list->SetCurSel(1);
            d.Click(CGeneratorSheet::IDC_NEXT);
            d.Click(IDCANCEL);
        });
        s.DoModal();
        EXPECT_EQ(Settings().m_multiplyDivide, 1);
    }
}

// Toolchains up to major version 3 name the runtime libraries of the options; a changed option names
// them anew instead of adding to them.
TEST_F(OptionPages, VortaRuntimeLibrariesFollowTheOptions) {
    CGeneratorSheet& s = Make(FamilyVorta, VortaPage, 3, 3);
    Settings().m_projectKind = ProjectApplication;
    CPageOptionVorta& page = *s.m_pageOptionVorta;
    ui.OnDialog([&](DialogActor& d) {
        Enter(s);
        INT_PTR listed = page.runtimeLibraries.GetCount();
        ASSERT_GT(listed, 0);
        CString first = page.runtimeLibraries.GetHead();
        d.Pick(1063, "Speed");
        EXPECT_EQ(page.runtimeLibraries.GetCount(), listed);
        EXPECT_NE(page.runtimeLibraries.GetHead(), first);
        const CString speed = page.runtimeLibraries.GetHead();
        d.Check(1099, 1); // parameters in registers
        EXPECT_NE(page.runtimeLibraries.GetHead(), speed);
        // The list shows the libraries named now, one a line.
        std::string shown;
        for (POSITION p = page.runtimeLibraries.GetHeadPosition(); p;)
            shown += std::string(page.runtimeLibraries.GetNext(p).GetString()) + "\r\n";
        EXPECT_EQ(d.Text(1064), shown);
        // The library list and the parameter registers stand where later versions show the flags
        // and the SBR choice.
        for (int id : {1099, 1097, 1064}) EXPECT_TRUE(d.Visible(id)) << id;
        for (int id : {1313, 1032, 1008, 8002}) EXPECT_FALSE(d.Visible(id)) << id;
        d.Click(IDCANCEL);
    });
    s.DoModal();
}

// Back leaves the import page without checking a custom SBR address.
TEST_F(OptionPages, ImportBackSkipsTheSbrCheck) {
    AddSet(0, 1, "FF00");
    CGeneratorSheet& s = Make(FamilyVorta, ImportPage, 7, 0);
    Settings().m_operatingMode = 0;
    CPropertyPage* after = nullptr;
    ui.OnDialog([&](DialogActor& d) {
        Enter(s);
        d.Pick(1008, "Custom");
        d.Type(8002, "H'10000");
        d.Click(CGeneratorSheet::IDC_BACK);
        after = s.GetActivePage();
        d.Click(IDCANCEL);
    });
    s.DoModal();
    EXPECT_EQ(after, &first);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
}

// Sets that disagree on the merit, the multiplier or the SBR choice show none, and leaving keeps each
// set's own choice and the project's.
TEST_F(OptionPages, ImportKeepsTheChoicesTheSetsDisagreeOn) {
    CCompilerOptionSet* first = AddSet(0, 1, "FF00");
    CCompilerOptionSet* second = AddSet(0, 1, "FF00");
    second->m_speed = 1;
    second->m_modeSuffixIndex = 2;
    second->m_sbrModeIndex = 1;
    CGeneratorSheet& s = Make(FamilyVorta, ImportPage, 7, 0);
    Settings().m_operatingMode = 0;
    Settings().m_speed = 1;
    Settings().m_multiplyDivide = 3;
    Settings().m_sbrMode = 1;
    CPropertyPage* after = nullptr;
    ui.OnDialog([&](DialogActor& d) {
        Enter(s);
        for (int id : {1063, 1065, 1008})
            EXPECT_EQ(Selection(d, id), -1) << id;
        d.Click(CGeneratorSheet::IDC_NEXT);
        after = s.GetActivePage();
        d.Click(IDCANCEL);
    });
    s.DoModal();
    EXPECT_EQ(after, &blank);
    EXPECT_EQ((std::vector<int>{first->m_speed, first->m_modeSuffixIndex, first->m_sbrModeIndex}),
              (std::vector<int>{0, 0, 0}));
    EXPECT_EQ((std::vector<int>{second->m_speed, second->m_modeSuffixIndex, second->m_sbrModeIndex}),
              (std::vector<int>{1, 2, 1}));
    EXPECT_EQ((std::vector<int>{Settings().m_speed, Settings().m_multiplyDivide, Settings().m_sbrMode}),
              (std::vector<int>{1, 3, 1}));
}

// Without option sets the page shows the project's values: a custom address is checked as the page is
// left, and its correction said once.
TEST_F(OptionPages, ImportWithoutSetsChecksTheProjectsCustomAddress) {
    CGeneratorSheet& s = Make(FamilyVorta, ImportPage, 7, 0);
    Settings().m_operatingMode = 0;
    Settings().m_sbrAddress = "H'FF00";
    CPropertyPage* after = nullptr;
    ui.OnDialog([&](DialogActor& d) {
        Enter(s);
        d.Pick(1008, "Custom");
        d.Type(8002, "H'1234");
        d.Click(CGeneratorSheet::IDC_NEXT);
        after = s.GetActivePage();
        d.Click(IDCANCEL);
    });
    s.DoModal();
    EXPECT_EQ(after, &blank);
    EXPECT_EQ(Settings().m_sbrMode, 1);
    EXPECT_EQ(Settings().m_sbrAddress, "H'1200");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{LowBitsText()});
}

// A default address out of the mode's range (a set of another mode's CPU) is refused as a typed one
// is: the warning keeps the user on the page, and neither the sets nor the project take it.
TEST_F(OptionPages, ImportRefusesADefaultAddressOutOfTheModesRange) {
    CCompilerOptionSet* set = AddSet(0, 0, "FFFFFF00");
    CGeneratorSheet& s = Make(FamilyVorta, ImportPage, 7, 0);
    Settings().m_operatingMode = 0;
    Settings().m_sbrAddress = "H'0";
    CPropertyPage* after = nullptr;
    ui.OnDialog([&](DialogActor& d) {
        Enter(s);
        EXPECT_EQ(d.Text(8002), "H'FFFFFF00");
        d.Click(CGeneratorSheet::IDC_NEXT);
        after = s.GetActivePage();
        d.Click(IDCANCEL);
    });
    s.DoModal();
    EXPECT_EQ(after, s.m_pageCpuVorta.get());
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Please enter an integer between 0 and FF00."});
    EXPECT_EQ(set->GetSbrValue(), "FFFFFF00");
    EXPECT_EQ(Settings().m_sbrAddress, "H'0");
}

// The SBR range belongs to the series table's cores: on a core past it the project's address is kept
// as it stands, where the first core's range would correct it.
TEST_F(OptionPages, ImportKeepsTheAddressOfACorePastTheSeriesTable) {
    for (auto [core, kept] : {std::pair{8, "H'1234"}, {0, "H'1200"}}) {
        SCOPED_TRACE(core);
        CGeneratorSheet& s = Make(FamilyVorta, ImportPage, 7, core);
        Settings().m_operatingMode = 0;
        Settings().m_sbrAddress = "H'1234";
        ui.OnDialog([&](DialogActor& d) {
            Enter(s);
            d.Click(CGeneratorSheet::IDC_NEXT);
            EXPECT_EQ(s.GetActivePage(), &blank);
            d.Click(IDCANCEL);
        });
        s.DoModal();
        EXPECT_EQ(Settings().m_sbrAddress, kept);
    }
}

// A set's SBR text of nine characters is shown without its first one; other lengths as they are.
TEST_F(OptionPages, ImportShowsANineCharacterSbrTextWithoutItsFirst) {
    for (auto [value, shown] : {std::pair{"10000FF00", "H'0000FF00"}, {"0000FF00", "H'0000FF00"},
                                {"000000FF00", "H'000000FF00"}}) {
        SCOPED_TRACE(value);
        ResetGeneratorState();
        GeneratorContextSlot() = new CGeneratorContext;
        GetGeneratorApp().SetGeneratorContext(&GeneratorContextSlot());
        AddSet(0, 1, value);
        CGeneratorSheet& s = Make(FamilyVorta, ImportPage, 7, 0);
        ui.OnDialog([&, shown = shown](DialogActor& d) {
            Enter(s);
            EXPECT_EQ(d.Text(8002), shown);
            d.Click(IDCANCEL);
        });
        s.DoModal();
    }
}

// Each entry reads the sets (or the project's core) anew: what an earlier entry saw counts no more.
TEST_F(OptionPages, ImportReadsTheSetsAnewOnEachEntry) {
    CCompilerOptionSet* set = AddSet(0, 1, "FF00");
    set->m_codeIndex = 24;
    set->m_sbrModeIndex = 1;
    CGeneratorSheet& s = Make(FamilyVorta, ImportPage, 7, 5);
    ui.OnDialog([&](DialogActor& d) {
        Enter(s);
        auto* flags = static_cast<CCheckListBox*>(d.Control(1313));
        EXPECT_TRUE(flags->IsEnabled(3));
        EXPECT_EQ(Selection(d, 1008), 1);
        d.Click(CGeneratorSheet::IDC_NEXT);
        ASSERT_EQ(s.GetActivePage(), &blank);
        set->m_codeIndex = 9;
        set->m_sbrModeIndex = 0;
        set->SetSbrValue("1200");
        d.Click(CGeneratorSheet::IDC_BACK);
        ASSERT_EQ(s.GetActivePage(), s.m_pageCpuVorta.get());
        EXPECT_FALSE(flags->IsEnabled(3));
        EXPECT_EQ(Selection(d, 1008), 0);
        EXPECT_EQ(d.Text(8002), "H'1200");
        d.Click(IDCANCEL);
    });
    s.DoModal();

    ResetGeneratorState();
    GeneratorContextSlot() = new CGeneratorContext;
    GetGeneratorApp().SetGeneratorContext(&GeneratorContextSlot());
    CGeneratorSheet& withoutSets = Make(FamilyVorta, ImportPage, 7, 6);
    Settings().m_sbrAddress = "H'0";
    ui.OnDialog([&](DialogActor& d) {
        Enter(withoutSets);
        auto* flags = static_cast<CCheckListBox*>(d.Control(1313));
        EXPECT_TRUE(flags->IsEnabled(3));
        d.Click(CGeneratorSheet::IDC_NEXT);
        Settings().m_cpuGroupIndex = 5;
        d.Click(CGeneratorSheet::IDC_BACK);
        EXPECT_FALSE(flags->IsEnabled(3));
        d.Click(IDCANCEL);
    });
    withoutSets.DoModal();
}

// Each entry starts the SBR check afresh: a correction is said again, a text left uncorrected is taken
// as its eight digits, and after Back the next entry checks again. The sheet's core state starts at 0.
TEST_F(OptionPages, ImportChecksTheSbrAddressAfreshOnEachEntry) {
    CCompilerOptionSet* set = AddSet(0, 1, "FF00");
    CGeneratorSheet& s = Make(FamilyVorta, ImportPage, 7, 0);
    Settings().m_operatingMode = 0;
    const std::string corrected = LowBitsText();
    ui.OnDialog([&](DialogActor& d) {
        s.m_coreState = 2;
        Enter(s);
        EXPECT_EQ(s.m_coreState, 0);
        d.Pick(1008, "Custom");
        for (const char* typed : {"H'1234", "H'5600", "H'7834"}) {
            SCOPED_TRACE(typed);
            d.Type(8002, typed);
            d.Click(CGeneratorSheet::IDC_NEXT);
            ASSERT_EQ(s.GetActivePage(), &blank);
            if (std::string(typed) == "H'5600") {
                EXPECT_EQ(set->GetSbrValue(), "00005600");
            }
            d.Click(CGeneratorSheet::IDC_BACK);
        }
        d.Click(CGeneratorSheet::IDC_BACK);
        ASSERT_EQ(s.GetActivePage(), &first);
        s.SetActivePage(1);
        ASSERT_EQ(s.GetActivePage(), s.m_pageCpuVorta.get());
        d.Pick(1008, "Custom");
        d.Type(8002, "H'10000");
        d.Click(CGeneratorSheet::IDC_NEXT);
        EXPECT_EQ(s.GetActivePage(), s.m_pageCpuVorta.get());
        d.Click(IDCANCEL);
    });
    s.DoModal();
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{corrected, corrected, "Please enter an integer between 0 and FF00."}));
}

// Without option sets the project's core decides the fourth flag: cores 6 and 7 offer it.
TEST_F(OptionPages, ImportFourthFlagFollowsTheProjectsCore) {
    for (int core : {5, 6, 7}) {
        SCOPED_TRACE(core);
        CGeneratorSheet& s = Make(FamilyVorta, ImportPage, 7, core);
        ui.OnDialog([&](DialogActor& d) {
            Enter(s);
            EXPECT_EQ(static_cast<CCheckListBox*>(d.Control(1313))->IsEnabled(3) != FALSE, core != 5);
            d.Click(IDCANCEL);
        });
        s.DoModal();
    }
}

// Toolchains up to major version 3 show the import page's parameter registers and libraries, later
// ones its SBR controls and flags.
TEST_F(OptionPages, ImportControlsFollowTheToolchainVersion) {
    for (int major : {3, 4}) {
        SCOPED_TRACE(major);
        CGeneratorSheet& s = Make(FamilyVorta, ImportPage, major, 0);
        ui.OnDialog([&](DialogActor& d) {
            Enter(s);
            for (int id : {1032, 1008, 8002, 1313})
                EXPECT_EQ(d.Visible(id), major > 3) << id;
            for (int id : {1099, 1097, 1064})
                EXPECT_EQ(d.Visible(id), major <= 3) << id;
            d.Click(IDCANCEL);
        });
        s.DoModal();
    }
}

// On the last page of the sheet the import page holds Next and its own Finish; with a page after
// it, an SBR text lets both go.
TEST_F(OptionPages, ImportAsTheLastPageHoldsNext) {
    for (bool last : {true, false}) {
        SCOPED_TRACE(last);
        CGeneratorSheet& s = Make(FamilyVorta, ImportPage, 3, 0);
        Settings().m_sbrAddress = "H'0";
        ui.OnDialog([&](DialogActor& d) {
            Enter(s);
            if (last) {
                s.SetActivePage(0);
                s.RemovePage(2);
                s.SetActivePage(1);
            }
            EXPECT_EQ(d.Enabled(CGeneratorSheet::IDC_NEXT), !last);
            EXPECT_EQ(d.Enabled(CGeneratorSheet::IDC_FINISH), !last);
            d.Click(IDCANCEL);
        });
        s.DoModal();
    }
}

TEST_F(OptionPages, ImportControlsFollowTheCoreAndTheSbrText) {
    const struct {
        int core;
        int multiplyItems;
        bool sbr;
    } cases[] = {{0, 4, true}, {2, 2, false}, {5, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.core);
        // No option sets: the page shows the project settings.
        CGeneratorSheet& s = Make(FamilyVorta, ImportPage, 7, c.core);
        Settings().m_sbrAddress = "H'0";
        Settings().m_multiplyDivide = 1;
        ui.OnDialog([&](DialogActor& d) {
            Enter(s);
            // The core's choices, in this order: all four, or the first two.
            const std::vector<std::string> all = {"None", "Multiple", "Divide", "Multiple and Divide"};
            EXPECT_EQ(sxtest::ComboItems(d, 1065),
                      std::vector<std::string>(all.begin(), all.begin() + c.multiplyItems));
            EXPECT_EQ(Selection(d, 1065), c.multiplyItems > 0 ? 1 : -1);
            // Each list's label follows its list.
            for (int id : {1065, 1078})
                EXPECT_EQ(d.Enabled(id), c.multiplyItems > 0) << id;
            for (int id : {1008, 1032})
                EXPECT_EQ(d.Enabled(id), c.sbr) << id;
            EXPECT_EQ(d.Text(8002), "H'0");
            EXPECT_TRUE(d.Enabled(CGeneratorSheet::IDC_NEXT));
            if (c.sbr) {
                d.Pick(1008, "Custom");
                d.Type(8002, "");
                EXPECT_FALSE(d.Enabled(CGeneratorSheet::IDC_NEXT));
                EXPECT_FALSE(d.Enabled(CGeneratorSheet::IDC_FINISH));
            } else {
                // Leaving keeps the project's multiplier where the page offers none to choose.
                d.Click(CGeneratorSheet::IDC_NEXT);
                EXPECT_EQ(Settings().m_multiplyDivide, 1);
            }
            d.Click(IDCANCEL);
        });
        s.DoModal();
    }
}

TEST_F(OptionPages, VortaLibrariesByCoreAndOptions) {
    const struct {
        int core, merit, mode, parameters;
        std::vector<std::string> names;
    } cases[] = {
        {3, 0, 0, 0, {"vrlib_a0.lib", "vrcpp_a0.lib"}},
        {5, 1, 1, 1, {"vrlib_a7.lib", "vrcpp_a7.lib"}},
        {4, 1, 2, 0, {"vrlib_a5.lib", "vrcpp_a5.lib"}},
        // Past the eight names of cores 3 to 5.
        {4, 0, 2, 1, {}},
        {6, 1, 3, 1, {"vrlib_b3.lib", "vrcpp_b3.lib"}},
        {7, 0, 0, 0, {"vrlib_b0.lib", "vrcpp_b0.lib"}},
        // Parameter registers that the option sets disagree on count as off.
        {7, 1, 0, 2, {"vrlib_b1.lib", "vrcpp_b1.lib"}},
        {2, 0, 0, 0, {}},
        {8, 0, 0, 0, {}},
        // No merit chosen.
        {6, -1, 0, 1, {}},
    };
    CGeneratorSheet& s = Make(FamilyVorta, VortaPage, 3, 0);
    CPageOptionVorta& page = *s.m_pageOptionVorta;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.core) + " " + std::to_string(c.merit) + " " + std::to_string(c.mode) + " " +
                     std::to_string(c.parameters));
        Settings().m_cpuGroupIndex = c.core;
        page.m_merit = c.merit;
        page.m_operatingMode = c.mode;
        page.m_parameterRegisters = c.parameters;
        page.PickRuntimeLibraries();
        EXPECT_EQ(Libraries(page.runtimeLibraries), c.names);
    }
}

// The operating modes the CPU definition allows, and for a library or an enhanced project the fixed
// address spaces of each mode; Next stores the mode and the space chosen.
TEST_F(OptionPages, VortaModesAndTheirAddressSpaces) {
    using Texts = std::vector<std::string>;
    const struct {
        int core;
        const char* mode;
        Texts spaces;
        int space; // stored for the mode and the first space it lists; -1 for Normal
        const char* sbr = ""; // the SBR address the first space gives: core 0's series has them
    } cases[] = {
        {3, "Normal", {}, -1},
        {0, "Advanced", {"1M byte", "16M byte", "256M byte", "4G byte"}, 0, "H'FFF00"},
        {3, "Advanced", {"1M byte", "16M byte", "256M byte", "4G byte"}, 0},
        // Core 5 has no large spaces in Advanced mode.
        {5, "Advanced", {"1M byte", "16M byte"}, 0},
        {3, "Middle", {"1M byte", "16M byte"}, 0},
        {3, "Maximum", {"256M byte", "4G byte"}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.core));
        CGeneratorSheet& s = Make(FamilyVorta, VortaPage, 7, c.core);
        Settings().m_projectKind = ProjectEnhancedApplication;
        Settings().m_definitionVariant = 1 | 4 | 8;
        s.m_projectName = "demo";
        // The installed toolchain's definitions, in their series folders.
        CString installed = platform::ToWindowsPath(platform::testing::BinDir() + "/generator").c_str();
        ASSERT_EQ(ReadToolchainList(Settings().m_selectedToolchain[1], "6.2.0", "", installed), 0);
        GetGeneratorContext()->SetGeneratorFolder(installed);
        ASSERT_EQ(s.BuildCpuTypeLists(), 1);
        CPropertyPage* after = nullptr;
        ui.OnDialog([&](DialogActor& d) {
            Enter(s);
            EXPECT_EQ(sxtest::ComboItems(d, 1061), (Texts{"Normal", "Advanced", "Middle", "Maximum"}));
            EXPECT_EQ(Selection(d, 1061), 0);
            // Each choice of mode lists its own spaces; another mode's CPU definition brings its
            // start-up and section defaults back.
            d.Pick(1061, "Maximum");
            Settings().m_startup.m_mainFunctionKind = 0;
            Settings().m_startup.m_stackChoice = 0;
            d.Pick(1061, c.mode);
            bool normal = std::string(c.mode) == "Normal";
            EXPECT_EQ(Settings().m_startup.m_mainFunctionKind, normal ? 0 : 2);
            EXPECT_EQ(Settings().m_startup.m_stackChoice, normal ? 0 : 1);
            EXPECT_EQ(sxtest::ComboItems(d, 1062), c.spaces);
            EXPECT_EQ(Selection(d, 1062), c.spaces.empty() ? -1 : 1);
            EXPECT_EQ(d.Enabled(1062), !c.spaces.empty());
            EXPECT_EQ(d.Enabled(1077), !c.spaces.empty()); // its label
            if (!c.spaces.empty()) d.PickIndex(1062, 0);
            if (!normal) {
                EXPECT_EQ(d.Text(8002), c.sbr);
            }
            d.Click(CGeneratorSheet::IDC_NEXT);
            after = s.GetActivePage();
            d.Click(IDCANCEL);
        });
        s.DoModal();
        EXPECT_EQ(after, &blank);
        EXPECT_EQ(std::string(kOperatingModeNames[Settings().m_operatingMode]), c.mode);
        EXPECT_EQ(GetGeneratorContext()->m_targetModel->m_operatingMode, Settings().m_operatingMode);
        EXPECT_EQ(Settings().m_addressSpace, c.space);
        EXPECT_EQ(GetGeneratorContext()->m_targetModel->m_addressSize, c.space);
        // Normal mode keeps the address width of the 16M space.
        EXPECT_EQ(Settings().m_addressWidth, c.space < 0 ? 1 : c.space);
    }
}

// Finish before the page was shown gives the project the page's defaults: the mode the definition
// variants allow first, its SBR address, every option back at its default, and on toolchains up to
// major version 3 the runtime libraries of those options.
TEST_F(OptionPages, VortaDefaultsReachTheProjectBeforeThePageIsShown) {
    const struct {
        int variants;
        int mode;
        int major;
    } cases[] = {{1 | 4 | 8, 0, 3}, {3, 1, 4}, {4 | 8, 2, 3}, {8, 3, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variants);
        CGeneratorSheet& s = Make(FamilyVorta, VortaPage, c.major, 3);
        Settings().m_projectKind = ProjectApplication;
        Settings().m_definitionVariant = c.variants;
        Settings().m_addressWidth = 3;
        Settings().m_registerParameters = 1;
        Settings().m_speed = 1;
        Settings().m_stackModel = 0;
        Settings().m_multiplyDivide = 2;
        Settings().m_sbrMode = 1;
        for (auto& flag : Settings().m_optionFlags) flag = 1;
        s.m_pageOptionVorta->ResetDefaults();
        EXPECT_EQ(Settings().m_operatingMode, c.mode);
        EXPECT_EQ(Settings().m_addressWidth, 1);
        EXPECT_EQ(Settings().m_registerParameters, 0);
        EXPECT_EQ(Settings().m_speed, 0);
        EXPECT_EQ(Settings().m_stackModel, 1);
        EXPECT_EQ(Settings().m_multiplyDivide, 0);
        EXPECT_EQ(Settings().m_sbrMode, 0);
        EXPECT_EQ(Settings().m_sbrAddress, CProjectSettings::GetDefaultSbrAddress(3, c.mode, 1));
        for (auto flag : Settings().m_optionFlags) EXPECT_EQ(flag, 0);
        EXPECT_EQ(s.m_pageOptionVorta->runtimeLibraries.IsEmpty(), c.major > 3);
    }
}

// A CPU definition without operating modes closes the mode list: the project is in Normal mode and the
// debugger targets get no mode.
TEST_F(OptionPages, VortaModesFollowTheDefinitionVariants) {
    using Texts = std::vector<std::string>;
    const struct {
        int variants;
        Texts modes;
    } cases[] = {{1, {"Normal", "Advanced"}}, {2, {"Normal"}}, {3, {"Advanced"}}, {4 | 8, {"Middle", "Maximum"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variants);
        CGeneratorSheet& s = Make(FamilyVorta, VortaPage, 7, 3);
        Settings().m_projectKind = ProjectEnhancedApplication;
        Settings().m_definitionVariant = c.variants;
        ui.OnDialog([&](DialogActor& d) {
            Enter(s);
            EXPECT_EQ(sxtest::ComboItems(d, 1061), c.modes);
            EXPECT_TRUE(d.Enabled(1076)); // the list's label
            d.Click(IDCANCEL);
        });
        s.DoModal();
    }
}

TEST_F(OptionPages, VortaWithoutModesLeavesTheTargetsModeOpen) {
    CGeneratorSheet& s = Make(FamilyVorta, VortaPage, 7, 3);
    Settings().m_projectKind = ProjectEnhancedApplication;
    Settings().m_definitionVariant = 0;
    CPropertyPage* after = nullptr;
    ui.OnDialog([&](DialogActor& d) {
        Enter(s);
        EXPECT_FALSE(d.Enabled(1061));
        EXPECT_FALSE(d.Enabled(1076)); // its label
        d.Click(CGeneratorSheet::IDC_NEXT);
        after = s.GetActivePage();
        d.Click(IDCANCEL);
    });
    s.DoModal();
    EXPECT_EQ(after, &blank);
    EXPECT_EQ(Settings().m_operatingMode, 0);
    EXPECT_EQ(GetGeneratorContext()->m_targetModel->m_operatingMode, -1);
}

// Leaving the page reads the plan of the CPU definition that the mode names: the mode's letter follows
// the CPU type for cores 0, 3, 4 and 5, core 2 has one definition for every mode, and a definition
// that does not exist keeps the user on the page without a word.
TEST_F(OptionPages, VortaNextReadsTheDefinitionOfTheMode) {
    const struct {
        int core;
        int kind;
        const char* mode;
        const char* definition; // empty: refused
    } cases[] = {{0, ProjectApplication, "Advanced", "V1-20A.pgd"},
                 {0, ProjectApplication, "Normal", "V1-20N.pgd"},
                 // "V1-20.pgd" is not installed.
                 {2, ProjectApplication, "Advanced", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.core) + " " + c.mode + " " + c.definition);
        CGeneratorSheet& s = Make(FamilyVorta, VortaPage, 7, c.core);
        Settings().m_projectKind = c.kind;
        s.m_wizardProjectKind = GetWizardProjectKind(c.kind);
        s.m_pageCpu->m_seriesName = "V1";
        s.m_pageCpu->m_cpuType = "V1-20";
        Settings().m_definitionVariant = 1 | 4 | 8;
        s.m_projectName = "demo";
        // The installed toolchain's definitions, in their series folders.
        CString installed = platform::ToWindowsPath(platform::testing::BinDir() + "/generator").c_str();
        ASSERT_EQ(ReadToolchainList(Settings().m_selectedToolchain[1], "6.2.0", "", installed), 0);
        GetGeneratorContext()->SetGeneratorFolder(installed);
        ASSERT_EQ(s.BuildCpuTypeLists(), 1);
        CPropertyPage* after = nullptr;
        ui.OnDialog([&](DialogActor& d) {
            Enter(s);
            d.Pick(1061, c.mode);
            d.Click(CGeneratorSheet::IDC_NEXT);
            after = s.GetActivePage();
            d.Click(IDCANCEL);
        });
        s.DoModal();
        bool accepted = *c.definition != '\0';
        EXPECT_EQ(after, accepted ? static_cast<CPropertyPage*>(&blank) : underTest);
        std::string path = GetGeneratorContext()->m_toolchainProfile->GetProfilePath().GetString();
        for (const auto& box : ui.Boxes()) ADD_FAILURE() << box.text;
        if (accepted) {
            EXPECT_EQ(path.substr(path.rfind('\\') + 1), c.definition);
        }
    }
}

// An Application lists the address spaces whose heap its mode's CPU definition describes: the 16M
// space by the common CPU data, the others by their own sections, the large ones only in the modes
// that have them. The second space is chosen when the first two (or, in Maximum mode, the two large
// ones) are both there, and the SBR address shown is the default of the mode and that space.
TEST_F(OptionPages, VortaApplicationSpacesFollowTheModesDefinition) {
    using Texts = std::vector<std::string>;
    // A copy of the installed toolchain with a Middle-mode definition that also describes 256M.
    std::string root = platform::testing::MakeTempDir("vorta");
    std::filesystem::copy(platform::testing::BinDir() + "/generator", root, std::filesystem::copy_options::recursive);
    std::string series = root + "/Taldrek/Vorta/Profile/V1/";
    std::string middle = platform::testing::ReadFile(series + "V1-20A.pgd");
    for (size_t at; (at = middle.find("[Advanced(")) != std::string::npos;) middle.replace(at, 9, "[Middle");
    platform::testing::WriteFile(series + "V1-20M.pgd", middle);
    const struct {
        const char* mode;
        const char* cpuType;
        Texts spaces;
        int selection;
        const char* sbr;
    } cases[] = {
        {"Advanced", "V1-20", {"1M byte", "16M byte", "256M byte", "4G byte"}, 1, "H'FFFF00"},
        {"Middle", "V1-20", {"1M byte", "16M byte"}, 1, "H'FFFF00"},
        {"Maximum", "V1-30", {"256M byte", "4G byte"}, 1, "H'FFFFFF00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        CGeneratorSheet& s = Make(FamilyVorta, VortaPage, 7, 0);
        Settings().m_projectKind = ProjectApplication;
        s.m_wizardProjectKind = GetWizardProjectKind(ProjectApplication);
        s.m_pageCpu->m_seriesName = "V1";
        s.m_pageCpu->m_cpuType = c.cpuType;
        Settings().m_definitionVariant = 1 | 4 | 8;
        s.m_projectName = "demo";
        CString folder = platform::ToWindowsPath(root).c_str();
        ASSERT_EQ(ReadToolchainList(Settings().m_selectedToolchain[1], "6.2.0", "", folder), 0);
        GetGeneratorContext()->SetGeneratorFolder(folder);
        ASSERT_EQ(s.BuildCpuTypeLists(), 1);
        Texts spaces;
        int selection = -2;
        GetGeneratorApp().SetProfileName("Z:\\kept.ini");
        ui.OnDialog([&](DialogActor& d) {
            Enter(s);
            d.Pick(1061, c.mode);
            // The definition was read through the application's profile, which is given back.
            EXPECT_EQ(GetGeneratorApp().GetProfileName(), "Z:\\kept.ini");
            auto* list = static_cast<CComboBox*>(d.Control(1062));
            for (int i = 0; i < list->GetCount(); ++i) {
                CString text;
                list->GetLBText(i, text);
                spaces.push_back(text.GetString());
            }
            selection = list->GetCurSel();
            EXPECT_EQ(d.Text(8002), c.sbr);
            d.Click(IDCANCEL);
        });
        s.DoModal();
        EXPECT_EQ(spaces, c.spaces);
        EXPECT_EQ(selection, c.selection);
        for (const auto& box : ui.Boxes()) ADD_FAILURE() << box.text;
    }
    ResetToolchainSelection();
}

// The import page opens the multiplier and the SBR group by the CPU rows of the option sets: rows 0
// to 8 offer both, row 10 the multiplier alone; rows 24 and 25 offer the fourth flag.
TEST_F(OptionPages, ImportControlsFollowTheSetsCpuRows) {
    const struct {
        int row;
        bool multiply, sbr, item3;
    } cases[] = {{0, true, true, false},    {8, true, true, false},   {9, false, false, false},
                 {10, true, false, false},  {24, false, false, true}, {25, false, false, true},
                 {26, false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        ResetGeneratorState();
        GeneratorContextSlot() = new CGeneratorContext;
        GetGeneratorApp().SetGeneratorContext(&GeneratorContextSlot());
        AddSet(0, 1, "FF00")->m_codeIndex = c.row;
        CGeneratorSheet& s = Make(FamilyVorta, ImportPage, 7, 5);
        ui.OnDialog([&](DialogActor& d) {
            Enter(s);
            EXPECT_EQ(d.Enabled(1065), c.multiply);
            EXPECT_EQ(d.Enabled(1008), c.sbr);
            EXPECT_EQ(static_cast<CCheckListBox*>(d.Control(1313))->IsEnabled(3) != FALSE, c.item3);
            d.Click(IDCANCEL);
        });
        s.DoModal();
    }
}

// The sets of the other phases count too: a set of kind 4 brings its CPU row and SBR choice, a set
// of kind 5 its SBR choice only.
TEST_F(OptionPages, ImportFoldsTheOtherPhasesSets) {
    AddSet(4, 1, "FF00")->m_codeIndex = 24;
    AddSet(5, 1, "1200")->m_sbrModeIndex = 1;
    CGeneratorSheet& s = Make(FamilyVorta, ImportPage, 7, 0);
    ui.OnDialog([&](DialogActor& d) {
        Enter(s);
        EXPECT_TRUE(static_cast<CCheckListBox*>(d.Control(1313))->IsEnabled(3));
        // The two sets' SBR choices differ.
        EXPECT_EQ(Selection(d, 1008), -1);
        d.Click(IDCANCEL);
    });
    s.DoModal();
}

// Sets whose own SBR choice is custom open the address; the first choice picked closes it.
TEST_F(OptionPages, ImportSbrAddressClosesForTheFirstChoice) {
    // The set's own custom address is out of range, but the first choice no longer asks for it.
    AddSet(0, 1, "FFFFF")->m_sbrModeIndex = 1;
    CGeneratorSheet& s = Make(FamilyVorta, ImportPage, 7, 0);
    Settings().m_operatingMode = 0;
    CPropertyPage* after = nullptr;
    ui.OnDialog([&](DialogActor& d) {
        Enter(s);
        EXPECT_EQ(Selection(d, 1008), 1);
        EXPECT_TRUE(d.Enabled(8002));
        d.PickIndex(1008, 0);
        EXPECT_FALSE(d.Enabled(8002));
        d.Click(CGeneratorSheet::IDC_NEXT);
        after = s.GetActivePage();
        d.Click(IDCANCEL);
    });
    s.DoModal();
    EXPECT_EQ(after, &blank);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
}

// The option page shows the series' own SBR address, or H'0 for a series without one; only core 0 offers
// the SBR choice.
TEST_F(OptionPages, VortaSbrAddressShowsTheSeriesDefault) {
    const struct {
        int core;
        const char* shown;
    } cases[] = {{0, "H'FF00"}, {1, "H'0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.core);
        CGeneratorSheet& s = Make(FamilyVorta, VortaPage, 7, c.core);
        Settings().m_projectKind = ProjectApplication;
        ui.OnDialog([&](DialogActor& d) {
            Enter(s);
            EXPECT_EQ(d.Text(8002), c.shown);
            EXPECT_EQ(d.Enabled(1008), c.core == 0);
            EXPECT_EQ(d.Enabled(1032), c.core == 0); // its label
            if (c.core == 0) {
                // The address is typed only for the custom choice; a stack choice made before stays.
                EXPECT_FALSE(d.Enabled(8002));
                int stack = Selection(d, 1007) == 0 ? 1 : 0;
                d.PickIndex(1007, stack);
                d.PickIndex(1008, 1);
                EXPECT_TRUE(d.Enabled(8002));
                EXPECT_EQ(Selection(d, 1007), stack);
                d.PickIndex(1008, 0);
                EXPECT_FALSE(d.Enabled(8002));
            } else {
                EXPECT_EQ(Selection(d, 1008), 0);
                EXPECT_FALSE(d.Enabled(8002));
            }
            d.Click(IDCANCEL);
        });
        s.DoModal();
    }
}

// Next checks the option page's custom SBR address against the range of the series' mode: low bits
// are dropped with a word, an address past the range keeps the user on the page. Back checks nothing.
TEST_F(OptionPages, VortaNextChecksTheCustomSbrAddressAndBackDoesNot) {
    const std::string lowBits = LowBitsText();
    ASSERT_NE(lowBits.find("A value other than zero is specified for the lower eight bits in the sbr option.\n"),
              std::string::npos);
    const struct {
        const char* typed;
        int button;
        const char* shown; // after the button
        bool left;
        std::vector<std::string> boxes;
    } cases[] = {
        {"H'1234", CGeneratorSheet::IDC_NEXT, "H'1200", true, {lowBits}},
        {"H'FF00", CGeneratorSheet::IDC_NEXT, "H'FF00", true, {}},
        {"H'10000", CGeneratorSheet::IDC_NEXT, "H'10000", false, {"Please enter an integer between 0 and FF00."}},
        {"H'10000", CGeneratorSheet::IDC_BACK, "H'10000", true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.button == CGeneratorSheet::IDC_BACK ? " back" : " next"));
        CGeneratorSheet& s = Make(FamilyVorta, VortaPage, 7, 0);
        Settings().m_projectKind = ProjectEnhancedApplication;
        size_t before = ui.Boxes().size();
        bool left = false;
        std::string shown;
        ui.OnDialog([&](DialogActor& d) {
            Enter(s);
            d.Pick(1008, "Custom");
            d.Type(8002, c.typed);
            d.Click(c.button);
            left = s.GetActivePage() != underTest;
            shown = d.Text(8002);
            d.Click(IDCANCEL);
        });
        s.DoModal();
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(shown, c.shown);
        std::vector<std::string> boxes = BoxTexts();
        boxes.erase(boxes.begin(), boxes.begin() + static_cast<long>(before));
        EXPECT_EQ(boxes, c.boxes);
        if (c.left && c.button == CGeneratorSheet::IDC_NEXT) {
            EXPECT_EQ(Settings().m_sbrAddress, c.shown);
            EXPECT_EQ(Settings().m_sbrMode, 1);
        }
    }
    // Entered again after Back, the page checks again.
    CGeneratorSheet& s = Make(FamilyVorta, VortaPage, 7, 0);
    Settings().m_projectKind = ProjectEnhancedApplication;
    bool left = true;
    ui.OnDialog([&](DialogActor& d) {
        Enter(s);
        d.Click(CGeneratorSheet::IDC_BACK);
        s.SetActivePage(underTest);
        d.Pick(1008, "Custom");
        d.Type(8002, "H'10000");
        d.Click(CGeneratorSheet::IDC_NEXT);
        left = s.GetActivePage() != underTest;
        d.Click(IDCANCEL);
    });
    s.DoModal();
    EXPECT_FALSE(left);
}

// The Vorta page by project kind: kinds without a run-time library list show no caption and close the
// controls that choose a library; a Library, and an Enhanced Application on toolchains up to major
// version 4, hold Next.
TEST_F(OptionPages, VortaControlsFollowTheProjectKind) {
    const struct {
        const char* name;
        int kind, major;
        bool libraries, next;
    } cases[] = {
        {"application", ProjectApplication, 7, true, true},
        {"assembly", ProjectAssemblyApplication, 7, false, true},
        {"library", ProjectLibrary, 7, false, false},
        {"enhanced, version 4", ProjectEnhancedApplication, 4, true, false},
        {"enhanced, version 5", ProjectEnhancedApplication, 5, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGeneratorSheet& s = Make(FamilyVorta, VortaPage, c.major, 3);
        Settings().m_projectKind = c.kind;
        GetGeneratorApp().m_text1 = "left over";
        ui.OnDialog([&](DialogActor& d) {
            Enter(s);
            EXPECT_EQ(GetGeneratorApp().m_text1, "");
            EXPECT_EQ(ListTexts(d, 1313), kVortaFlagTexts);
            // An assembly project has no compiler options to choose.
            EXPECT_EQ(d.Enabled(1313), c.kind != ProjectAssemblyApplication);
            EXPECT_EQ(d.Text(1097), c.libraries ? "Required C Runtime Library:" : "");
            for (int id : {1099, 1104, 1063}) EXPECT_EQ(d.Enabled(id), c.libraries) << id;
            EXPECT_EQ(d.Enabled(CGeneratorSheet::IDC_NEXT), c.next);
            for (int id : {1313, 1032, 1008, 8002}) EXPECT_TRUE(d.Visible(id)) << id;
            for (int id : {1099, 1097, 1064}) EXPECT_FALSE(d.Visible(id)) << id;
            // From major version 4 on, a changed option names no library.
            if (c.libraries) d.PickIndex(1063, 1);
            EXPECT_TRUE(s.m_pageOptionVorta->runtimeLibraries.IsEmpty());
            d.Click(IDCANCEL);
        });
        s.DoModal();
    }
}

// The SBR address of the option page takes ten characters at most.
TEST_F(OptionPages, VortaSbrAddressTakesTenCharacters) {
    CGeneratorSheet& s = Make(FamilyVorta, VortaPage, 7, 0);
    Settings().m_projectKind = ProjectEnhancedApplication;
    ui.OnDialog([&](DialogActor& d) {
        Enter(s);
        d.Pick(1008, "Custom");
        d.Type(8002, "H'0000FF001");
        EXPECT_EQ(d.Text(8002), "H'0000FF00");
        // It takes hexadecimal digits only.
        d.Control(8002)->SetWindowText("H'FF");
        d.Control(8002)->SendMessage(WM_CHAR, 'z');
        EXPECT_EQ(d.Text(8002), "H'FF");
        d.Click(IDCANCEL);
    });
    s.DoModal();
}

} // namespace option_pages_test
} // namespace
