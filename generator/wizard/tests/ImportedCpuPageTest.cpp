// The CPU page of a makefile import: the series the imported option sets agree on is chosen as the
// page opens, and for the Vorta family the sets' SBR values decide the project's SBR address and
// whether Finish is offered.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "generator/engine/CompilerOptionSet.h"
#include "generator/engine/GeneratorContext.h"
#include "generator/engine/OptionList.h"
#include "generator/engine/OptionVocabulary.h"
#include "generator/engine/ToolchainSelection.h"
#include "generator/wizard/pages/PageCPU.h"
#include "generator/wizard/tests/SheetFixture.h"
#include "generator/wizard/tests/SheetUiTest.h"

namespace {
namespace imported_cpu_page_test {
using platform::DialogActor;

enum : int { IDC_SERIES = 1060 };

struct Set {
    int kind;
    int cpu;
    const char* sbr;
};

class ImportedCpuPage : public sxtest::SheetUiTest {
protected:
    void SetUp() override {
        SheetUiTest::SetUp();
        root = platform::testing::MakeTempDir("importcpu");
    }
    void TearDown() override {
        SheetUiTest::TearDown();
        ResetToolchainSelection();
    }
    // A toolchain of the family whose profile lists the series, each with one CPU that has its file.
    void Install(int family, const std::vector<std::string>& series) {
        const char* name = family == FamilyVorta ? sxtest::kVortaToolchain : sxtest::kKalyxToolchain;
        std::string profile;
        for (const std::string& s : series) {
            profile += "[" + s + "]\r\nNumber=1\r\n1=" + s + "T\r\n";
            platform::testing::WriteFile(root + "/Profile/" + s + "T.pgd", "");
        }
        platform::testing::WriteFile(root + "/PG.ini", std::string("[PGT Version]\r\nVersion=1.0\r\n[Toolchain]\r\n") +
                                                           "Toolchain Name 1=" + name +
                                                           "\r\nToolchain Version 1=7.1.0\r\n"
                                                           "Profile Folder 1=Profile\r\nProfile Name 1=tc.ini\r\n"
                                                           "Generate File Folder 1=Template\r\n");
        // An empty generation plan: a makefile import generates no files of its own.
        profile += "[Generation Files]\r\nDefault=0\r\nI/O Lib=0\r\nRuntime Lib=0\r\nI/O Def=0\r\nVector Def=0\r\n"
                   "Reset=0\r\nHW Setup Source=\r\nMain=\r\nI/O Stream=\r\nHeap Size=\r\nStack Size=\r\n"
                   "[Exclude Files]\r\nDebug=\r\nRelease=\r\n";
        platform::testing::WriteFile(root + "/Profile/tc.ini", profile);
        platform::testing::WriteFile(root + "/Template/.keep", "");
        record = ToolchainRecord{0, "", name, "7.1.0", "Z:\\tc", "", 0};
        records[0] = &record;
        CProjectSettings& settings = Settings();
        settings.SetToolchainRecords(records);
        settings.m_toolchainVersions.RemoveAll();
        settings.m_toolchainVersions.Add("7.1.0");
        settings.m_generatorFolder = sxtest::Win(root);
        GetGeneratorContext()->SetGeneratorFolder(sxtest::Win(root));
    }
    // Opens a makefile import's sheet on the CPU page with the imported sets.
    void Open(int family, const std::vector<Set>& sets, const std::function<void(CGeneratorSheet&, DialogActor&)>& script) {
        CGeneratorSheet& s = NewSheet(family, ProjectImportMakefile);
        CProjectSettings& settings = Settings();
        // The sets' form follows the family; the project's own set that the build adds is not wanted here.
        if (family == FamilyKalyx) {
            settings.BuildOptionLists();
            for (int i = 0; i < settings.m_optionSets.GetSize(); ++i) delete static_cast<COptionList*>(settings.m_optionSets[i]);
            settings.m_optionSets.RemoveAll();
            for (const Set& set : sets) {
                auto* list = new COptionList;
                list->m_kind = set.kind;
                list->m_cpu = set.cpu;
                settings.m_optionSets.Add(list);
            }
        } else {
            settings.BuildCompilerOptionSets();
            for (int i = 0; i < settings.m_optionSets.GetSize(); ++i)
                delete static_cast<CCompilerOptionSet*>(settings.m_optionSets[i]);
            settings.m_optionSets.RemoveAll();
            for (const Set& set : sets) {
                auto* options = new CCompilerOptionSet;
                options->m_kind = set.kind;
                options->m_codeIndex = set.cpu;
                options->SetSbrValue(set.sbr);
                settings.m_optionSets.Add(options);
            }
        }
        first.SetSheet(&s);
        s.AddPage(&first);
        s.AddPage(s.m_pageCpu.get());
        ui.OnDialog([&](DialogActor& d) {
            s.SetActivePage(s.m_pageCpu.get());
            ASSERT_EQ(s.GetActivePage(), s.m_pageCpu.get());
            script(s, d);
            d.Click(IDCANCEL);
        });
        s.DoModal();
    }
    std::string Chosen(DialogActor& d) {
        HWND list = d.Find(IDC_SERIES);
        int selected = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
        char text[128] = "";
        if (selected >= 0) SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(text));
        return text;
    }

    std::string root;
    ToolchainRecord record{};
    ToolchainRecord* records[2] = {nullptr, nullptr};
    sxtest::BlankPage first;
};

// The operating-mode table an import offers and the CPU code table its option sets are written with
// describe the same CPUs row for row: entry i names the series of code row i, and where the row's
// code carries a mode letter and an address width the entry names that mode and address space; a
// series whose CPUs have operating modes names one in each entry, another names none.
TEST(OperatingModeCensus, EachEntryNamesTheCpuOfItsCodeRow) {
    ASSERT_EQ(CountOf(kOperatingModes), CCpuOptionValue::GetCpuCodeCount());
    // The moded series: the first, fourth, fifth and sixth names of the series table.
    const std::vector<std::string> moded = {kVortaSeriesNames[0], kVortaSeriesNames[3], kVortaSeriesNames[4],
                                            kVortaSeriesNames[5]};
    auto findWord = [](const std::string& text, const char* const (&words)[4]) {
        for (int i = 0; i < 4; ++i)
            if (text.find(std::string(" ") + words[i]) != std::string::npos) return i;
        return -1;
    };
    for (int row = 0; row < CountOf(kOperatingModes); ++row) {
        const std::string series = kOperatingModes[row].series, text = kOperatingModes[row].text;
        const std::string code = CCpuOptionValue::GetCpuCodeName(row).GetString();
        SCOPED_TRACE(std::to_string(row) + " " + text + " / " + code);
        // The entry names its series the way the page reads it back.
        const std::string word = text.substr(0, text.find(' '));
        EXPECT_EQ(word.substr(word.find('/') + 1), series);
        std::string core = series;
        core.erase(std::remove(core.begin(), core.end(), '-'), core.end());
        std::string rest;
        if (code.rfind("Vorta" + series, 0) == 0) {
            rest = code.substr(5 + series.size());
        } else {
            EXPECT_EQ(code, core); // a core code
        }
        const int mode = findWord(text, kOperatingModeNames), space = findWord(text, kAddressSpaceNames);
        const bool hasModes = std::find(moded.begin(), moded.end(), series) != moded.end();
        EXPECT_EQ(mode >= 0, hasModes);
        EXPECT_EQ(space >= 0, mode > 0);
        if (!rest.empty() && std::string("NAMX").find(rest[0]) != std::string::npos) {
            ASSERT_GE(mode, 0);
            EXPECT_EQ(rest.substr(0, 1), kOperatingModeLetters[mode]);
            // A code that names its width (the first series') names the entry's.
            if (rest.size() > 1 || mode == 0) {
                EXPECT_EQ(rest.substr(1), mode == 0 ? "" : kAddressWidths[space]);
            }
        }
    }
    // As many entries for each series as code rows.
    for (const char* series : kVortaSeriesNames) {
        const int entries = static_cast<int>(std::count_if(std::begin(kOperatingModes), std::end(kOperatingModes),
                                                           [&](const OperatingModeEntry& e) { return e.series == std::string(series); }));
        EXPECT_GT(entries, 0) << series;
    }
}

// Only the sets of kinds 0, 3 and 4 name the CPU; the others do not stand in the way of a choice.
TEST_F(ImportedCpuPage, TheSeriesTheCpuNamingSetsAgreeOnIsChosen) {
    const struct {
        int family;
        std::vector<Set> sets;
        std::string chosen;
    } cases[] = {
        {FamilyKalyx, {{3, 5, ""}, {1, 2, ""}, {5, 2, ""}}, "KX-3"},
        {FamilyKalyx, {{0, 5, ""}, {4, 5, ""}, {2, 1, ""}}, "KX-3"},
        {FamilyKalyx, {{3, 5, ""}, {4, 1, ""}}, ""},
        // The place after the last Kalyx CPU names none.
        {FamilyKalyx, {{3, 12, ""}}, ""},
        // Row 8 is the first series in the normal mode, which its plain definition makes.
        {FamilyVorta, {{3, 8, ""}, {1, 11, ""}, {5, 11, ""}}, "Vorta/V1 Normal"},
        {FamilyVorta, {{0, 8, ""}, {4, 8, ""}, {2, 11, ""}}, "Vorta/V1 Normal"},
        {FamilyVorta, {{0, 8, ""}, {4, 11, ""}}, ""},
        // Row 0 is its maximum mode, which no definition makes.
        {FamilyVorta, {{3, 0, ""}}, ""},
        // The place after the last operating mode names none either.
        {FamilyVorta, {{3, 26, ""}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.family << " " << c.sets.size() << " " << c.chosen);
        Install(c.family, c.family == FamilyKalyx ? std::vector<std::string>{"KX-1", "KX-3"}
                                                  : std::vector<std::string>{"V1", "V2"});
        Open(c.family, c.sets, [&](CGeneratorSheet& s, DialogActor& d) {
            EXPECT_EQ(Chosen(d), c.chosen);
            EXPECT_EQ(d.Enabled(CGeneratorSheet::IDC_NEXT), !c.chosen.empty());
            // The CPU group is the chosen entry's place in the list.
            if (!c.chosen.empty()) {
                EXPECT_EQ(s.Settings().m_cpuGroupIndex, c.family == FamilyKalyx ? 1 : 0);
            }
        });
    }
}

// Sets that disagree choose nothing and leave the project's CPU group as it was;
// without a chosen series nothing is committed, even where a definition file an empty name leads to
// exists, and the imported sets keep their CPU.
TEST_F(ImportedCpuPage, SetsThatDisagreeChooseAndCommitNothing) {
    for (int family : {FamilyVorta, FamilyKalyx}) {
        SCOPED_TRACE(family);
        Install(family, family == FamilyKalyx ? std::vector<std::string>{"KX-1", "KX-3"}
                                              : std::vector<std::string>{"V1", "V2"});
        platform::testing::WriteFile(root + "/Profile/.pgd", "");
        Settings().m_cpuGroupIndex = 1;
        Open(family, {{3, 5, ""}, {4, 1, ""}}, [&](CGeneratorSheet& s, DialogActor& d) {
            ASSERT_EQ(Chosen(d), "");
            const CProjectSettings& settings = s.Settings();
            EXPECT_EQ(settings.m_cpuGroupIndex, 1);
            EXPECT_EQ(s.m_pageCpu->CommitSelection(), 0);
            for (int i = 0; i < settings.m_optionSets.GetSize(); ++i) {
                void* set = settings.m_optionSets[i];
                int cpu = family == FamilyKalyx ? static_cast<COptionList*>(set)->m_cpu
                                                : static_cast<CCompilerOptionSet*>(set)->m_codeIndex;
                EXPECT_EQ(cpu, i == 0 ? 5 : 1) << i;
            }
        });
    }
}

// Committing the choice gives the option lists the series' place among the Kalyx CPUs.
TEST_F(ImportedCpuPage, AKalyxChoiceGivesTheListsItsPlace) {
    for (auto [series, place] : {std::pair{"KX-3", 5}, {"KX-2M", 4}}) {
        SCOPED_TRACE(series);
        Install(FamilyKalyx, {"KX-1", series});
        Open(FamilyKalyx, {{3, 0, ""}, {1, 7, ""}}, [&, series = series, place = place](CGeneratorSheet& s, DialogActor& d) {
            d.Pick(IDC_SERIES, series);
            EXPECT_EQ(s.m_pageCpu->CommitSelection(), 1);
            const CProjectSettings& settings = s.Settings();
            EXPECT_EQ(settings.m_cpuGroupIndex, place);
            for (int i = 0; i < settings.m_optionSets.GetSize(); ++i)
                EXPECT_EQ(static_cast<COptionList*>(settings.m_optionSets[i])->m_cpu, place) << i;
        });
    }
    // A series no Kalyx CPU is named after: the CPU group stays its place in the list, and the lists take
    // the place after the last CPU.
    Install(FamilyKalyx, {"KX-1", "KX-3"});
    Open(FamilyKalyx, {{3, 0, ""}}, [&](CGeneratorSheet& s, DialogActor& d) {
        HWND list = d.Find(IDC_SERIES);
        int added = static_cast<int>(SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("KX-99")));
        SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(added), 0);
        EXPECT_EQ(s.m_pageCpu->CommitSelection(), 1);
        EXPECT_EQ(s.Settings().m_cpuGroupIndex, added);
        EXPECT_EQ(static_cast<COptionList*>(s.Settings().m_optionSets[0])->m_cpu, 12);
    });
}

// A set of kind 1 brings its own SBR value, any other set the SBR base of its CPU; Finish needs them
// all to agree, and their common value becomes the project's SBR address and every set's value.
TEST_F(ImportedCpuPage, TheSetsSbrValuesMustAgreeForFinish) {
    const struct {
        std::vector<Set> sets;
        bool finish;
        std::string address;
    } cases[] = {
        {{{1, 0, "1200"}}, true, "H'1200"},
        {{{3, 0, "1200"}}, true, "H'FFFFFF00"},
        {{{1, 0, "FFFFFF00"}, {3, 0, ""}}, true, "H'FFFFFF00"},
        {{{1, 0, "1200"}, {3, 0, ""}}, false, "H'0"},
    };
    Install(FamilyVorta, {"V1"});
    // A definition of the maximum mode: row 0's entry is offered.
    platform::testing::WriteFile(root + "/Profile/V1TX.pgd", "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address + " " + std::to_string(c.sets.size()));
        Open(FamilyVorta, c.sets, [&](CGeneratorSheet& s, DialogActor& d) {
            EXPECT_EQ(Chosen(d), "Vorta/V1 Maximum 4G byte");
            EXPECT_TRUE(d.Enabled(CGeneratorSheet::IDC_NEXT));
            EXPECT_EQ(d.Enabled(CGeneratorSheet::IDC_FINISH), c.finish);
            const CProjectSettings& settings = s.Settings();
            EXPECT_EQ(settings.m_sbrAddress, c.address.c_str());
            for (int i = 0; c.finish && i < settings.m_optionSets.GetSize(); ++i)
                EXPECT_EQ("H'" + static_cast<CCompilerOptionSet*>(settings.m_optionSets[i])->m_sbrValue,
                          c.address.c_str());
        });
    }
    // Without sets the series' default for the project's operating mode and address space holds.
    Settings().m_operatingMode = 1;
    Settings().m_addressSpace = 2;
    Open(FamilyVorta, {}, [&](CGeneratorSheet& s, DialogActor& d) {
        EXPECT_TRUE(d.Enabled(CGeneratorSheet::IDC_FINISH));
        EXPECT_EQ(s.Settings().m_sbrAddress, "H'FFFFF00");
    });
}

} // namespace imported_cpu_page_test
} // namespace
