// The target check list and its two filters: what PG.ini and the targets' CPU lines offer, which
// targets a filter shows, and that a check mark is remembered while a filter hides its target.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generator/engine/GeneratorApp.h"
#include "generator/engine/GeneratorContext.h"
#include "generator/engine/TargetCpuList.h"
#include "generator/wizard/TargetCheckList.h"
#include "platform/afx/InputActions.h"
#include "platform/testing/ParentWindow.h"
#include "platform/testing/ScriptedUiDriver.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/PathMap.h"

namespace {
namespace target_check_list_test {
using platform::DialogActor;

std::vector<std::string> Items(const CWnd& control) {
    std::vector<std::string> out;
    bool combo = dynamic_cast<const CComboBox*>(&control) != nullptr;
    int count = static_cast<int>(const_cast<CWnd&>(control).SendMessage(combo ? CB_GETCOUNT : LB_GETCOUNT));
    for (int i = 0; i < count; ++i) {
        CString text;
        if (combo)
            static_cast<const CComboBox&>(control).GetLBText(i, text);
        else
            static_cast<const CListBox&>(control).GetText(i, text);
        out.push_back(text.GetString());
    }
    return out;
}

std::vector<std::string> Texts(const CStringArray& array) {
    std::vector<std::string> out;
    for (INT_PTR i = 0; i < array.GetSize(); ++i) out.push_back(array[i].GetString());
    return out;
}

class TargetCheckListTest : public ::testing::Test {
protected:
    void SetUp() override {
        GeneratorContextSlot() = new CGeneratorContext;
        GetGeneratorApp().SetGeneratorContext(&GeneratorContextSlot());
        root = platform::testing::MakeTempDir("targets");
        GetGeneratorContext()->SetGeneratorFolder(platform::ToWindowsPath(root).c_str());
        RECT r{0, 0, 200, 100};
        list.Create(WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_SORT | LBS_NOTIFY, r, &parent, 1113);
        type.Create(WS_VISIBLE | CBS_DROPDOWNLIST, r, &parent, 1140);
        cpu.Create(WS_VISIBLE | CBS_DROPDOWNLIST, r, &parent, 1142);
    }
    void TearDown() override {
        // A script that stopped short proves nothing.
        EXPECT_EQ(ui.Errors(), std::vector<std::string>{});
        ResetGeneratorState();
    }

    void WritePgIni(const std::string& sections) { platform::testing::WriteFile(root + "/PG.ini", sections); }
    // The records and the controls' first fill.
    void Initialise(std::vector<TargetRecord>& targets) {
        records.RemoveAll();
        CStringArray names;
        for (TargetRecord& t : targets) {
            records.Add(&t);
            names.Add(t.name);
        }
        controls.Initialise(names, records);
    }
    CString Selected(const CComboBox& combo) {
        CString text;
        if (combo.GetCurSel() >= 0) combo.GetLBText(combo.GetCurSel(), text);
        return text;
    }

    std::string root;
    platform::ScriptedUiDriver ui;
    platform::ParentWindow parent;
    DialogActor act{parent.m_hWnd};
    CTargetCheckList list;
    CTargetFilterCombo type;
    CTargetCpuFilterCombo cpu;
    TargetFilterControls controls{list, type, cpu};
    CPtrArray records;
};

TEST_F(TargetCheckListTest, FiltersOfferTheLabelsAndCpusOfPgIniAndTheTargets) {
    WritePgIni("[Target Filter]\r\n1=Emulator|Tarnex\r\n2=emulator|\"Probe\"\r\n3=Emu|Orvi\r\n4=Sim|Simulator\r\n"
               "5=False\r\n6=Late|Never\r\n"
               "[Target CPU Filter]\r\n1=L=C2|C1\r\n2=M=X1\r\n3=M==X2|X3\r\n4=N=\r\n");
    std::vector<TargetRecord> targets = {
        {0, 0, "Tarnex", nullptr, "Target CPU (Tarnex) 1=L=C1|C3\nTarnex=[I|\"N\"|1]\nTarnex=x"},
        {0, 0, "Probe", nullptr, "Target CPU (Probe) 1=Q=C9\nTarget CPU (Probe) 3=Q=C8"},
    };
    Initialise(targets);

    // Labels differing only in case join; a label that is a prefix of an earlier one gets its own
    // item; the numbering stops at "False".
    EXPECT_EQ(Items(type), (std::vector<std::string>{"Emulator", "Emu", "Sim", kAllTargets}));
    type.SelectByText("EMULATOR");
    CStringArray fragments;
    type.GetFilterTexts(fragments);
    EXPECT_EQ(Texts(fragments), (std::vector<std::string>{"Tarnex", "Probe"}));
    type.SelectByText(kAllTargets);
    type.GetFilterTexts(fragments);
    EXPECT_TRUE(fragments.IsEmpty());

    struct Case {
        const char* label;
        std::vector<std::string> cpus;
    } cases[] = {
        {"L", {"C1", "C2", "C3", kAllCpus}},              // PG.ini and the target's line, sorted, once each
        {"M", {"X2", "X3", kAllCpus}},                    // a later key replaces the label's list
        {"Q", {"C9", kAllCpus}},                          // the target's numbering stops at its gap
        {"N", {kAllCpus}},                                // an empty CPU list is ignored
        {kAllTargets, {"C1", "C2", "C3", "C9", "X1", "X2", "X3", kAllCpus}},
    };
    for (const Case& c : cases) {
        cpu.FillForLabel(c.label);
        EXPECT_EQ(Items(cpu), c.cpus) << c.label;
    }
}

TEST_F(TargetCheckListTest, WithoutPgIniEveryTargetIsShownAndWithoutTargetsNoItems) {
    std::vector<TargetRecord> targets = {{0, 0, "Zeta", nullptr, nullptr}, {0, 0, "Alpha", nullptr, nullptr},
                                         {0, 0, "Zeta", nullptr, nullptr}};
    Initialise(targets);
    controls.Preset("KX-3", "KX3A");
    controls.OnTypeChange();
    EXPECT_EQ(Items(type), (std::vector<std::string>{kAllTargets}));
    EXPECT_EQ(Items(cpu), (std::vector<std::string>{kAllCpus}));
    EXPECT_EQ(Items(list), (std::vector<std::string>{"Alpha", "Zeta"}));

    std::vector<TargetRecord> none;
    Initialise(none);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"No items"}));
    EXPECT_FALSE(list.IsWindowEnabled());
    CStringArray checked;
    list.GetCheckedTargets(checked);
    EXPECT_TRUE(checked.IsEmpty());
}

// An empty slot of the record list and a record without a name bring no CPUs to the filters, even
// where the options hold a CPU line for the empty name.
TEST_F(TargetCheckListTest, RecordsWithoutANameBringNoCpus) {
    std::vector<TargetRecord> targets = {{0, 0, "Tarnex", nullptr, "Target CPU (Tarnex) 1=L=C1"},
                                         {0, 0, nullptr, nullptr, "Target CPU () 1=L=C7"}};
    Initialise(targets);
    records.InsertAt(0, static_cast<void*>(nullptr));
    cpu.Build(records);
    list.BuildCpuMap(records);
    cpu.FillForLabel("L");
    EXPECT_EQ(Items(cpu), (std::vector<std::string>{"C1", kAllCpus}));
    cpu.FillForLabel(kAllTargets);
    EXPECT_EQ(Items(cpu), (std::vector<std::string>{"C1", kAllCpus}));
}

// The controls initialised again (the page shown anew) show only what PG.ini and the records give now.
TEST_F(TargetCheckListTest, ASecondInitialisationStartsAfresh) {
    WritePgIni("[Target Filter]\r\n1=Emu|Tarnex\r\n[Target CPU Filter]\r\n1=L=C1\r\n");
    std::vector<TargetRecord> first = {{0, 0, "Tarnex", nullptr, "Target CPU (Tarnex) 1=Q=C9"},
                                       {0, 0, "Probe", nullptr, nullptr}};
    Initialise(first);
    platform::ClickCheckBox(act, 1113, 0);
    WritePgIni("[Target Filter]\r\n1=Sim|Simulator\r\n[Target CPU Filter]\r\n1=M=X1\r\n");
    std::vector<TargetRecord> second = {{0, 0, "Tarnex Simulator", nullptr, nullptr}};
    Initialise(second);
    EXPECT_EQ(Items(type), (std::vector<std::string>{"Sim", kAllTargets}));
    type.SelectByText("Sim");
    CStringArray fragments;
    type.GetFilterTexts(fragments);
    EXPECT_EQ(Texts(fragments), (std::vector<std::string>{"Simulator"}));
    cpu.FillForLabel("L");
    EXPECT_EQ(Items(cpu), (std::vector<std::string>{kAllCpus}));
    cpu.FillForLabel(kAllTargets);
    EXPECT_EQ(Items(cpu), (std::vector<std::string>{"X1", kAllCpus}));
    EXPECT_EQ(Items(list), (std::vector<std::string>{"Tarnex Simulator"}));
    CStringArray checked;
    list.GetCheckedTargets(checked);
    EXPECT_TRUE(checked.IsEmpty());
    // A filter applied now chooses among the new targets only.
    type.SelectByText(kAllTargets);
    controls.OnTypeChange();
    EXPECT_EQ(Items(list), (std::vector<std::string>{"Tarnex Simulator"}));
}

TEST_F(TargetCheckListTest, FiltersHideTargetsWhoseMarksAreKept) {
    WritePgIni("[Target Filter]\r\n1=KX-3|Tarnex\r\n2=Sim|Simulator\r\n");
    std::vector<TargetRecord> targets = {
        // A CPU line without CPUs counts as no line.
        {0, 0, "Tarnex Simulator", nullptr, "Target CPU (Tarnex Simulator) 1=Sim="},
        {0, 0, "Tarnex", nullptr, "Target CPU (Tarnex) 1=KX-3=C10|C2"},
        {0, 1, "Tarnex Dual", "CPU0", "Target CPU (Tarnex Dual) 1=KX-3=C1"},
        {0, 0, "Orvi Probe", nullptr, nullptr},
    };
    Initialise(targets);
    // Sorted whatever the order of the records; the item data is the position in that order.
    EXPECT_EQ(Texts(list.m_names), (std::vector<std::string>{"Orvi Probe", "Tarnex", "Tarnex Dual", "Tarnex Simulator"}));
    // The list scrolls to the widest name beside its check box.
    EXPECT_EQ(list.GetHorizontalExtent(), MeasureTextWidth(&list, "Tarnex Simulator") + 17);
    platform::ClickCheckBox(act, 1113, 0);
    platform::ClickCheckBox(act, 1113, 3);

    struct Case {
        const char* type;
        const char* cpu;
        std::vector<std::string> shown;
    } cases[] = {
        {"KX-3", "C1", {"Tarnex Dual", "Tarnex Simulator"}}, // C1 is no element of "C10|C2"; no CPU lines: shown
        {"KX-3", "C2", {"Tarnex", "Tarnex Simulator"}},
        {"KX-3", kAllCpus, {"Tarnex", "Tarnex Dual", "Tarnex Simulator"}},
        {"Sim", kAllCpus, {"Tarnex Simulator"}},
        {kAllTargets, kAllCpus, {"Orvi Probe", "Tarnex", "Tarnex Dual", "Tarnex Simulator"}},
        {kAllTargets, "C1", {"Orvi Probe", "Tarnex Dual", "Tarnex Simulator"}},
    };
    for (const Case& c : cases) {
        type.SelectByText(c.type);
        cpu.FillForLabel(c.type);
        cpu.SelectByText(c.cpu);
        controls.OnCpuChange();
        EXPECT_EQ(Items(list), c.shown) << c.type << " " << c.cpu;
        for (int i = 0; i < list.GetCount(); ++i) {
            CString name;
            list.GetText(i, name);
            EXPECT_EQ(list.GetCheck(i), name == "Orvi Probe" || name == "Tarnex Simulator") << name;
        }
        CStringArray checked;
        list.GetCheckedTargets(checked);
        EXPECT_EQ(Texts(checked), (std::vector<std::string>{"Orvi Probe", "Tarnex Simulator"})) << c.type;
    }

    // A filter that hides every target: "No items", and the hidden marks stay.
    for (const char* name : {"Orvi Probe", "Tarnex", "Tarnex Dual", "Tarnex Simulator"}) list.m_cpuMap[name] = "C1";
    list.Refill(CStringArray(), "C7");
    EXPECT_EQ(Items(list), (std::vector<std::string>{"No items"}));
    EXPECT_FALSE(list.IsWindowEnabled());
    CStringArray checked;
    list.GetCheckedTargets(checked);
    EXPECT_EQ(checked.GetSize(), 2);
}

TEST_F(TargetCheckListTest, MouseAndKeyboardMarksAreRememberedAtOnce) {
    std::vector<TargetRecord> targets = {{0, 0, "A", nullptr, nullptr}, {0, 0, "B", nullptr, nullptr},
                                         {0, 0, "C", nullptr, nullptr}};
    Initialise(targets);
    CStringArray checked;
    platform::ClickCheckBox(act, 1113, 1);
    list.GetCheckedTargets(checked);
    EXPECT_EQ(Texts(checked), (std::vector<std::string>{"B"}));

    RECT item{};
    list.GetItemRect(2, &item);
    list.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(2, item.top + 2));
    list.GetCheckedTargets(checked);
    EXPECT_EQ(Texts(checked), (std::vector<std::string>{"B", "C"}));

    list.SetCurSel(1);
    platform::PressKey(act, 1113, VK_SPACE);
    list.GetCheckedTargets(checked);
    EXPECT_EQ(Texts(checked), (std::vector<std::string>{"C"}));

    // A click beside the check box only selects.
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(item.right - 2, 2));
    list.GetCheckedTargets(checked);
    EXPECT_EQ(Texts(checked), (std::vector<std::string>{"C"}));
}

TEST_F(TargetCheckListTest, PresetAndTypeChangeKeepTheCpuWhereTheLabelListsIt) {
    WritePgIni("[Target Filter]\r\n1=KX-3|Tarnex\r\n2=V1|Vorta\r\n"
               "[Target CPU Filter]\r\n1=KX-3=KX3A|KX3F\r\n2=V1=V1-20|kx3a\r\n");
    std::vector<TargetRecord> targets = {{0, 0, "Tarnex", nullptr, nullptr}};
    Initialise(targets);

    struct Case {
        const char* series;
        const char* cpuType;
        const char* type;
        const char* cpu;
    } cases[] = {
        {"KX-3", "KX3F", "KX-3", "KX3F"},
        {"KX-3", "kx3f", "KX-3", "KX3F"},    // the CPU in any case
        {"kx-3", "KX3F", "KX-3", kAllCpus},  // the type in any case; the CPUs are looked up by the exact label
        {"KX-3", "Other", "KX-3", kAllCpus}, // a type the label does not list
        {"KX-9", "KX3A", kAllTargets, kAllCpus},
    };
    for (const Case& c : cases) {
        controls.Preset(c.series, c.cpuType);
        controls.OnTypeChange();
        EXPECT_EQ(Selected(type), c.type) << c.series;
        EXPECT_EQ(Selected(cpu), c.cpu) << c.series;
    }

    // Changing the type keeps the chosen CPU when the new label lists it (ignoring case).
    controls.Preset("KX-3", "KX3A");
    controls.OnTypeChange();
    act.Pick(1140, "V1");
    controls.OnTypeChange();
    EXPECT_EQ(Selected(cpu), "kx3a");
    act.Pick(1142, "V1-20");
    act.Pick(1140, "KX-3");
    controls.OnTypeChange();
    EXPECT_EQ(Selected(cpu), kAllCpus);
    // "All CPUs" filters nothing: the answer is empty even in a string that held a CPU before.
    CString chosen = "KX3A";
    cpu.GetSelectedCpu(chosen);
    EXPECT_EQ(chosen, "");
}

} // namespace target_check_list_test
} // namespace
