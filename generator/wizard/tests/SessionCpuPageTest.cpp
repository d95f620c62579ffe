// The new-session CPU page: the project values it resets as it opens, the type it shows chosen, and
// what it does when what it needs is missing: a CPU type without any definition file, a mode whose
// definition describes no address space, the "Other" text the lists are built with.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/TargetSessionModel.h"
#include "generator/resources/ScaffexResources.h"
#include "generator/wizard/SessionSheet.h"
#include "generator/wizard/tests/SheetFixture.h"
#include "generator/wizard/tests/SheetUiTest.h"
#include "platform/afx/App.h"
#include "platform/testing/ScriptedUiDriver.h"

namespace {
namespace session_cpu_page_test {
using platform::DialogActor;
using Texts = std::vector<std::string>;
using sxtest::Win;

enum : int { IDC_SERIES = 1060, IDC_TYPES = 1056, IDC_MODES = 1061, IDC_SPACES = 1062, IDC_NEXT = 12324 };
enum : UINT { IDS_OTHER = 100 };
const char kInternalError[] = "Internal Error.\nProject Generator failed to run.";

class SessionCpuPage : public sxtest::SheetFixture {
protected:
    void SetUp() override {
        SheetFixture::SetUp();
        platform::RegisterResourceModule(AfxGetResourceHandle(), &sxres::Table());
    }
    void TearDown() override {
        EXPECT_EQ(ui.Errors(), std::vector<std::string>{});
        session.reset();
        SheetFixture::TearDown();
    }
    void UseVorta() {
        UseToolchain(FamilyVorta, "[V1]\r\nNumber=1\r\n1=V1-20\r\n");
        Settings().m_generatorFolder = Win(root);
    }
    // Opens the session's CPU page, runs the script on it and cancels what is left open.
    void Run(const std::function<void(DialogActor&)>& script) {
        session = std::make_unique<CSessionSheet>(Settings().m_familyKind, "Session1", Win(root), "Tarnex", "",
                                                  CStringArray(), nullptr);
        ui.OnDialog([&](DialogActor& d) {
            script(d);
            if (d.IsOpen() && IsWindowVisible(d.Window())) d.Click(IDCANCEL);
        });
        session->DoModal();
    }
    // The texts of the boxes shown from the `first` on, at most `count` of them (the option page
    // after the CPU page has its own to say).
    Texts Boxes(size_t first = 0, size_t count = SIZE_MAX) const {
        Texts texts;
        for (size_t i = first; i < ui.Boxes().size() && texts.size() < count; ++i)
            texts.push_back(ui.Boxes()[i].text);
        return texts;
    }
    CTargetSessionModel& Model() { return *Context().m_targetModel; }

    std::unique_ptr<CSessionSheet> session;
    platform::ScriptedUiDriver ui;
};

// Opening the page starts the project's CPU choice afresh: the SBR setting back to its default, and
// for the Vorta family the mode the definitions allow first with the 16M space's width; a type known
// only by its mode variants also drops the multiplier choice.
TEST_F(SessionCpuPage, OpeningResetsTheProjectsCpuChoices) {
    UseVorta();
    const struct {
        const char* file; // the definition written, beside those of the cases before
        int mode, multiplyDivide;
    } cases[] = {{"V1-20A.pgd", 1, 0}, {"V1-20.pgd", 0, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Write(std::string("Profile/") + c.file, "[CPU Type Data]\r\nHeap Size=1\r\n");
        CProjectSettings& settings = Settings();
        settings.m_sbrMode = 1;
        settings.m_sbrAddress = "H'FF00";
        settings.m_addressWidth = 3;
        settings.m_multiplyDivide = 3;
        Run([&](DialogActor& d) {
            // The page names the session and its target.
            EXPECT_EQ(d.Text(8030), "Session1");
            EXPECT_EQ(d.Text(8032), "Tarnex");
        });
        EXPECT_EQ(settings.m_sbrMode, 0);
        EXPECT_EQ(settings.m_sbrAddress, "H'0");
        EXPECT_EQ(settings.m_operatingMode, c.mode);
        EXPECT_EQ(settings.m_addressWidth, 1);
        EXPECT_EQ(settings.m_multiplyDivide, c.multiplyDivide);
    }
}

// Only the Vorta family has operating modes and address spaces: its page shows their lists and labels,
// the other families' pages keep them hidden.
TEST_F(SessionCpuPage, OnlyTheVortaPageShowsTheModesAndSpaces) {
    enum : int { IDC_MODE_LABEL = 1076, IDC_SPACE_LABEL = 1077 };
    const struct {
        int family;
        const char* profile;
        const char* type;
    } cases[] = {{FamilyKalyx, "[KX-3]\r\nNumber=1\r\n1=KX3A\r\n", "KX3A"},
                 {FamilyVorta, "[V1]\r\nNumber=1\r\n1=V1-20\r\n", "V1-20"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        UseToolchain(c.family, c.profile);
        Settings().m_generatorFolder = Win(root);
        Write(std::string("Profile/") + c.type + ".pgd", "[CPU Type Data]\r\nHeap Size=1\r\n");
        Run([&](DialogActor& d) {
            for (int id : {int(IDC_MODE_LABEL), int(IDC_SPACE_LABEL), int(IDC_MODES), int(IDC_SPACES)})
                EXPECT_EQ(IsWindowVisible(d.Find(id)) != FALSE, c.family == FamilyVorta) << id;
        });
        session.reset();
    }
}

// Middle mode has only the two small spaces and Maximum only the two large ones, whatever else their
// definitions describe.
TEST_F(SessionCpuPage, EachModeOffersOnlyItsOwnSpaces) {
    UseVorta();
    const char kEverySize[] = "[CPU Type Data]\r\nHeap Size=1\r\n[%1(1M)]\r\nHeap Size=1\r\n"
                              "[%1(256M)]\r\nHeap Size=1\r\n[%1(4G)]\r\nHeap Size=1\r\n";
    const struct {
        const char* mode;
        const char* letter;
        Texts spaces;
        const char* chosen;
    } cases[] = {
        {"Middle", "M", {"1M byte", "16M byte"}, "16M byte"},
        {"Maximum", "X", {"256M byte", "4G byte"}, "4G byte"},
    };
    Write("Profile/V1-20N.pgd", "[CPU Type Data]\r\nHeap Size=1\r\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        std::string text = kEverySize;
        for (size_t at; (at = text.find("%1")) != std::string::npos;) text.replace(at, 2, c.mode);
        Write(std::string("Profile/V1-20") + c.letter + ".pgd", text);
        Run([&](DialogActor& d) {
            d.Pick(IDC_MODES, c.mode);
            EXPECT_EQ(sxtest::ListItems(d.Find(IDC_SPACES), true), c.spaces);
            EXPECT_EQ(d.Text(IDC_SPACES), c.chosen);
        });
    }
}

// The mode a type starts in is the first its definitions allow: Advanced before Middle before Maximum.
TEST_F(SessionCpuPage, ATypeStartsInTheFirstModeItsDefinitionsAllow) {
    UseVorta();
    Write("Profile/V1-20N.pgd", "[CPU Type Data]\r\nHeap Size=1\r\n");
    // "Other" reads the series' own definitions.
    const struct {
        const char* file; // written beside those of the cases before
        int mode;
    } cases[] = {{"V1X.pgd", 3}, {"V1M.pgd", 2}, {"V1A.pgd", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Write(std::string("Profile/") + c.file, "[CPU Type Data]\r\nHeap Size=1\r\n");
        Run([&](DialogActor& d) { d.Pick(IDC_TYPES, "Other"); });
        EXPECT_EQ(Settings().m_operatingMode, c.mode);
    }
}

// The mode list offers the modes the type's definitions allow, open with even one of them.
TEST_F(SessionCpuPage, TheModeListOffersTheModesTheDefinitionsAllow) {
    const struct {
        const char* letters; // one definition of the type for each (a type is listed by its N or A one)
        Texts modes;
    } cases[] = {
        {"N", {"Normal"}},
        {"NA", {"Normal", "Advanced"}},
        {"A", {"Advanced"}},
        {"NM", {"Normal", "Middle"}},
        {"AX", {"Advanced", "Maximum"}},
        {"NAMX", {"Normal", "Advanced", "Middle", "Maximum"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letters);
        // A type of its own for each case: the definitions of the cases before stay.
        const std::string type = std::string("V1-") + c.letters;
        UseToolchain(FamilyVorta, "[V1]\r\nNumber=1\r\n1=" + type + "\r\n");
        Settings().m_generatorFolder = Win(root);
        for (const char* letter = c.letters; *letter; ++letter)
            Write("Profile/" + type + *letter + ".pgd", "[CPU Type Data]\r\nHeap Size=1\r\n");
        Run([&](DialogActor& d) {
            EXPECT_EQ(sxtest::ListItems(d.Find(IDC_MODES), true), c.modes);
            EXPECT_TRUE(d.Enabled(IDC_MODES));
        });
        session.reset();
    }
}

// Choosing a mode reads its definition afresh: the start-up and stack settings are back at their defaults.
TEST_F(SessionCpuPage, ChoosingAModeRestoresTheStartupDefaults) {
    UseVorta();
    Write("Profile/V1-20N.pgd", "[CPU Type Data]\r\nHeap Size=1\r\n");
    Write("Profile/V1-20A.pgd", "[CPU Type Data]\r\nHeap Size=1\r\n[Advanced(1M)]\r\nHeap Size=1\r\n");
    CStartupOptionMap& startup = Settings().m_startup;
    Run([&](DialogActor& d) {
        startup.m_mainFunctionKind = 0;
        startup.m_stackChoice = 0;
        startup.m_userStackSize = "H'99";
        startup.m_interruptStackSize = "H'77";
        d.Pick(IDC_MODES, "Advanced");
        EXPECT_EQ(startup.m_mainFunctionKind, 2);
        EXPECT_EQ(startup.m_stackChoice, 1);
        EXPECT_EQ(startup.m_userStackSize, "");
        EXPECT_EQ(startup.m_interruptStackSize, "");
    });
}

// Next stores the mode and space only when the mode's own definition exists, in each series with
// mode definitions; a type without modes leaves the target's mode open.
TEST_F(SessionCpuPage, NextStoresTheModeOnlyWithTheModesDefinition) {
    const struct {
        const char* series;
        bool normalDefinition; // the type's "N" definition beside its plain one
        int addressSpace;
    } cases[] = {{"V1", false, 2}, {"V1", true, -1}, {"V2", false, 2}, {"V3", false, 2}, {"V4", false, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.series) + (c.normalDefinition ? " with N" : ""));
        std::string type = std::string(c.series) + "-20";
        UseToolchain(FamilyVorta, "[" + std::string(c.series) + "]\r\nNumber=1\r\n1=" + type + "\r\n");
        Settings().m_generatorFolder = Win(root);
        Write("Profile/" + type + ".pgd", "[CPU Type Data]\r\nHeap Size=1\r\n");
        if (c.normalDefinition) Write("Profile/" + type + "N.pgd", "[CPU Type Data]\r\nHeap Size=1\r\n");
        Settings().m_addressSpace = 2;
        Model().m_operatingMode = 5;
        Run([&](DialogActor& d) {
            EXPECT_FALSE(d.Enabled(IDC_MODES));
            d.Click(IDC_NEXT);
        });
        EXPECT_EQ(Settings().m_addressSpace, c.addressSpace);
        EXPECT_EQ(Model().m_operatingMode, c.normalDefinition ? -1 : 5);
    }
}

// A series without mode definitions (only the first series and the second to fourth of the 32-bit
// ones have them) keeps its plain definition at Next, and the project takes the Normal mode.
TEST_F(SessionCpuPage, ASeriesWithoutModeDefinitionsStoresTheNormalMode) {
    UseToolchain(FamilyVorta, "[KQ-7]\r\nNumber=1\r\n1=KQ7-20\r\n");
    Settings().m_generatorFolder = Win(root);
    Write("Profile/KQ7-20.pgd", "[CPU Type Data]\r\nHeap Size=1\r\n");
    Settings().m_addressSpace = 2;
    Model().m_operatingMode = 5;
    Run([&](DialogActor& d) { d.Click(IDC_NEXT); });
    EXPECT_EQ(Settings().m_addressSpace, -1);
    EXPECT_EQ(Model().m_operatingMode, -1);
}

// Finish on the page stores the Vorta mode as Next does; another family has no modes to store.
TEST_F(SessionCpuPage, FinishStoresTheModeOfTheVortaFamilyOnly) {
    for (const int family : {int(FamilyVorta), int(FamilyKalyx)}) {
        SCOPED_TRACE(family);
        UseToolchain(family, "[KQ-7]\r\nNumber=1\r\n1=KQ7-20\r\n");
        Settings().m_generatorFolder = Win(root);
        Write("Profile/KQ7-20.pgd", "[CPU Type Data]\r\nHeap Size=1\r\n");
        Settings().m_addressSpace = 2;
        Model().m_operatingMode = 5;
        Run([&](DialogActor& d) { d.Click(CSessionSheet::IDC_FINISH); });
        EXPECT_EQ(Settings().m_addressSpace, family == FamilyVorta ? -1 : 2);
    }
}

// Another type lists the spaces of its own first mode.
TEST_F(SessionCpuPage, AnotherTypeListsItsOwnSpaces) {
    UseVorta();
    Write("Profile/V1-20A.pgd", "[CPU Type Data]\r\nHeap Size=1\r\n");
    Write("Profile/V1N.pgd", "[CPU Type Data]\r\nHeap Size=1\r\n");
    std::vector<Texts> spaces;
    Run([&](DialogActor& d) {
        spaces.push_back(sxtest::ListItems(d.Find(IDC_SPACES), true));
        d.Pick(IDC_TYPES, "Other");
        spaces.push_back(sxtest::ListItems(d.Find(IDC_SPACES), true));
    });
    EXPECT_EQ(spaces, (std::vector<Texts>{{"16M byte"}, {}}));
}

// Without CPU data the series list holds only "none", which is no series of the toolchain.
TEST_F(SessionCpuPage, WithoutCpuDataNoSeriesIsChosen) {
    UseToolchain(FamilyVorta, "[V1]\r\nNumber=2\r\n1=V1-20\r\n3=V1-30\r\n");
    Settings().m_cpuGroupIndex = 5;
    Run([&](DialogActor& d) { EXPECT_EQ(sxtest::ListItems(d.Find(IDC_SERIES), false), Texts{"none"}); });
    EXPECT_EQ(Settings().m_cpuGroupIndex, -1);
}

// "Other" names the series' own definition; a series without one, in no mode, is an internal error
// and nothing is chosen.
TEST_F(SessionCpuPage, AVortaTypeWithoutAnyDefinitionIsRefused) {
    UseVorta();
    Write("Profile/V1-20N.pgd", "[CPU Type Data]\r\nHeap Size=1\r\n");
    Run([&](DialogActor& d) {
        EXPECT_EQ(Boxes(), Texts{});
        d.Pick(IDC_TYPES, "Other");
        EXPECT_EQ(Boxes(), Texts{kInternalError});
        EXPECT_EQ(sxtest::ListItems(d.Find(IDC_MODES), true), Texts{});
        EXPECT_FALSE(d.Enabled(IDC_MODES));
        d.Click(IDC_NEXT);
    });
    EXPECT_EQ(Settings().m_cpuSeries, "");
    EXPECT_EQ(Settings().m_cpuType, "");
}

// A mode is offered the address spaces whose heap its definition describes; one that describes none
// is an internal error with an empty list, and Next then stores the 16M space.
TEST_F(SessionCpuPage, AModeThatDescribesNoAddressSpaceIsAnInternalError) {
    UseVorta();
    const struct {
        const char* advanced; // the text of V1-20A.pgd
        Texts spaces;
        Texts boxes;
    } cases[] = {
        {"[CPU Type Data]\r\nName=V1-20\r\n", {}, {kInternalError}},
        {"[CPU Type Data]\r\nHeap Size=1\r\n[Advanced(1M)]\r\nHeap Size=1\r\n", {"1M byte", "16M byte"}, {}},
    };
    Write("Profile/V1-20N.pgd", "[CPU Type Data]\r\nHeap Size=1\r\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.advanced);
        Write("Profile/V1-20A.pgd", c.advanced);
        size_t before = ui.Boxes().size();
        Run([&](DialogActor& d) {
            d.Pick(IDC_MODES, "Advanced");
            EXPECT_EQ(sxtest::ListItems(d.Find(IDC_SPACES), true), c.spaces);
            EXPECT_TRUE(d.Enabled(IDC_SPACES));
            if (!c.spaces.empty()) d.Pick(IDC_SPACES, "1M byte");
            d.Click(IDC_NEXT);
        });
        EXPECT_EQ(Boxes(before, c.boxes.size()), c.boxes);
        EXPECT_EQ(Settings().m_addressSpace, c.spaces.empty() ? 1 : 0);
    }
}

// The series chosen first is the one of the first target filter whose word the target's name
// contains, also at its very start (a quoted word, or none at all, as well); the first series when no
// filter matches or the matching filter's series is not listed.
TEST_F(SessionCpuPage, TheTargetsFilterChoosesTheSeries) {
    UseToolchain(FamilyKalyx, "[KX-3]\r\nNumber=1\r\n1=KX3A\r\n[KX-4]\r\nNumber=1\r\n1=KX4A\r\n");
    Settings().m_generatorFolder = Win(root);
    for (const char* type : {"KX3A", "KX4A"}) Write(std::string("Profile/") + type + ".pgd", "[CPU Type Data]\r\n");
    const std::string pg = platform::testing::ReadFile(root + "/PG.ini");
    const struct {
        const char* filters;
        int chosen;
    } cases[] = {
        {"1=KX-4|Tarnex\r\n", 1},
        {"1=KX-4|\"Tarnex\"\r\n", 1},
        {"1=KX-4\r\n", 1},
        {"1=KX-4|Probe\r\n", 0},
        {"1=KX-3|Probe\r\n2=KX-4|Tarn\r\n", 1},
        {"1=KX-9|Tarnex\r\n2=KX-4|Tarnex\r\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filters);
        Write("PG.ini", pg + "[Target Filter]\r\n" + c.filters);
        Run([&](DialogActor& d) {
            HWND series = d.Find(IDC_SERIES);
            EXPECT_EQ(sxtest::ListItems(series, false), (Texts{"KX-3", "KX-4"}));
            EXPECT_EQ(SendMessageA(series, LB_GETCURSEL, 0, 0), c.chosen);
        });
        EXPECT_EQ(Settings().m_cpuGroupIndex, c.chosen);
        session.reset();
    }
}

// Without the "Other" text no list of types can be built: a series chosen while the text is gone lists
// nothing, and Next does not take the type of the series before for it.
TEST_F(SessionCpuPage, WithoutTheOtherTextNoTypeIsListedOrChosen) {
    UseToolchain(FamilyKalyx, "[KX-3]\r\nNumber=1\r\n1=KX3A\r\n[KX-4]\r\nNumber=1\r\n1=KX4A\r\n");
    Settings().m_generatorFolder = Win(root);
    for (const char* type : {"KX3A", "KX4A", "KX-3", "KX-4"})
        Write(std::string("Profile/") + type + ".pgd", "[CPU Type Data]\r\n");
    Run([&](DialogActor& d) {
        EXPECT_EQ(sxtest::ListItems(d.Find(IDC_TYPES), false), (Texts{"KX3A", "Other"}));
        {
            sxtest::ResourcesWithout texts(IDS_OTHER);
            d.Pick(IDC_SERIES, "KX-4");
            EXPECT_EQ(sxtest::ListItems(d.Find(IDC_TYPES), false), Texts{});
        }
        d.Click(IDC_NEXT);
    });
    EXPECT_EQ(Boxes(0, 1), Texts{kInternalError});
    EXPECT_EQ(Settings().m_cpuSeries, "");
    EXPECT_EQ(Settings().m_cpuType, "");
}

// The Vorta modes need the text as well: a mode chosen without it lists no address space, and Next
// stores neither the mode nor a space.
TEST_F(SessionCpuPage, WithoutTheOtherTextAVortaModeIsNotTaken) {
    UseVorta();
    Write("Profile/V1-20N.pgd", "[CPU Type Data]\r\nHeap Size=1\r\n");
    Write("Profile/V1-20A.pgd", "[CPU Type Data]\r\nHeap Size=1\r\n[Advanced(1M)]\r\nHeap Size=1\r\n");
    Run([&](DialogActor& d) {
        EXPECT_EQ(sxtest::ListItems(d.Find(IDC_MODES), true), (Texts{"Normal", "Advanced"}));
        sxtest::ResourcesWithout texts(IDS_OTHER);
        d.Pick(IDC_MODES, "Advanced");
        EXPECT_EQ(sxtest::ListItems(d.Find(IDC_SPACES), true), Texts{});
        EXPECT_EQ(Boxes(), Texts{kInternalError});
        d.Click(IDC_NEXT);
    });
    // The mode's store and the definition's search each say it once more.
    EXPECT_EQ(Boxes(0, 3), Texts(3, kInternalError));
    EXPECT_EQ(Settings().m_operatingMode, 0);
    EXPECT_EQ(Model().m_operatingMode, -1);
    EXPECT_EQ(Settings().m_cpuType, "");
}

// With CPU data the first type of the series is chosen; without any the type list's "none" stands in
// for no type and is not shown chosen (nor can be), in either family.
TEST_F(SessionCpuPage, OnlyARealTypeIsShownChosen) {
    const struct {
        int family;
        bool data;
        Texts types;
        int chosen;
    } cases[] = {
        {FamilyKalyx, true, {"KX3A", "KX3B", "Other"}, 0},
        {FamilyKalyx, false, {"none"}, -1},
        {FamilyVorta, false, {"none"}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.family) + (c.data ? " with data" : " without data"));
        // A type list that names fewer types than it counts leaves the toolchain without CPU data.
        std::string count = c.data ? "2" : "3";
        UseToolchain(c.family, c.family == FamilyVorta ? "[V1]\r\nNumber=" + count + "\r\n1=V1-20\r\n2=V1-30\r\n"
                                                       : "[KX-3]\r\nNumber=" + count + "\r\n1=KX3A\r\n2=KX3B\r\n");
        for (const char* type : {"KX3A", "KX3B", "KX-3"})
            Write(std::string("Profile/") + type + ".pgd", "[CPU Type Data]\r\n");
        Run([&](DialogActor& d) {
            EXPECT_EQ(sxtest::ListItems(d.Find(IDC_TYPES), false), c.types);
            EXPECT_EQ(static_cast<int>(SendMessageA(d.Find(IDC_TYPES), LB_GETCURSEL, 0, 0)), c.chosen);
            EXPECT_EQ(d.Enabled(IDC_TYPES), c.data);
        });
        session.reset();
    }
}

} // namespace session_cpu_page_test
} // namespace
