/*
 * Checks how the sheet data turns a definition's section entries and the project's choices into a
 * start option for the linker. The layout fills two parallel lists, section names and their
 * addresses, and a text of unassigned sections; a second call joins the lists index by index into
 * one string. The fixture writes a toolchain and a definition, points the sheet data at its own
 * page values and runs the layout. Page values and settings therefore have to be in place before
 * the layout is built, and the tests then compare the resulting lists.
 */
#include "generator/engine/OptionVocabulary.h"
#include "generator/engine/ProjectSettings.h"
#include "generator/wizard/tests/SheetFixture.h"

namespace {
namespace section_layout_test {

using sxtest::Texts;
using Strings = std::vector<std::string>;

// Answers the question about the last page from a plain flag, so a case can choose the answer
// without opening a dialog.
class OrviLastPage : public CGeneratorSheetData {
public:
    bool IsCpuPageEnteredLast() const override { return cpuPageLast; }
    bool cpuPageLast = false;
};

class SectionLayout : public sxtest::SheetFixture {
protected:
    // The given text is appended to the [Section] entries: keys at its start still belong to
    // [Section], while a header inside it opens a section of its own. The toolchain is written as
    // Kalyx whatever the family argument says; that argument reaches only the sheet data, so
    // different families can be compared on the same definition.
    void Build(const std::string& section, CGeneratorSheetData& data, int family = FamilyKalyx) {
        UseToolchain(FamilyKalyx, "[Library Section]\r\nrtA Use=LA1,LA2\r\nrtA UnAssigned=UA\r\nrtB Use=\r\n"
                                  "rtB UnAssigned=\r\n");
        UseDefinition("KX2A.pgd", "[Section]\r\nReset Section=PR\r\nVector Section=CV\r\nResetPRG Section=RP\r\n"
                                  "Reset Address=0x0\r\nVector Address=0x400\r\nResetPRG Address=0x800\r\n"
                                  "B Section=B,R\r\nB Address=0xFFFF8000\r\nStack Section=S\r\nUnAssigned=C$DSEC\r\n" +
                                      section);
        data.m_familyKind = family;
        // The data may be a separate object rather than the fixture's sheet, so it needs the
        // sheet's profile path to read the same definition.
        data.m_profilePath = sheet.m_profilePath;
        // The data points at the fixture's members instead of holding its own values, so a later
        // layout on the same object sees them too.
        data.m_vectorValues = &vector;
        data.m_stackValues = &stack;
        data.m_kalyxOptionValues = &options;
        // The stack address comes from this page value, not the definition, and appears unchanged
        // as the last address, without a 0x prefix.
        stack.stackStart = "0FFFFF800";
        data.BuildSectionLayout(sections, addresses, unassigned);
    }

    VectorPageValues vector;
    StackPageValues stack;
    OptionPageValues options;
    CStringList sections, addresses;
    CString unassigned;
};

TEST_F(SectionLayout, PairsInOrderWithLibrarySections) {
    vector.templatesExist = 1;
    // The library with empty entries goes first, so a separator added without checking for a value
    // would show up in the results.
    options.runtimeLibraries.AddTail("rtB");
    options.runtimeLibraries.AddTail("rtA");
    Build("Program Section=P\r\nProgram Address=0x1000\r\n", sheet);
    // "B,R" is one entry although it names two sections: both share one address, which keeps the
    // two lists at six entries each.
    EXPECT_EQ(Texts(sections), (Strings{"PR", "CV", "RP", "P,LA1,LA2", "B,R", "S"}));
    EXPECT_EQ(Texts(addresses), (Strings{"0x0", "0x400", "0x800", "0x1000", "0xFFFF8000", "0FFFFF800"}));
    // An empty library value adds no stray ",".
    EXPECT_EQ(unassigned, "UA,C$DSEC");
    EXPECT_EQ(sheet.m_stackSectionName, "S");
    EXPECT_EQ(sheet.BuildStartItem(sections, addresses),
              "S|START|PR(0x0)|CV(0x400)|RP(0x800)|P,LA1,LA2(0x1000)|B,R(0xFFFF8000)|S(0FFFFF800)");
    // A second layout starts from empty lists and an empty text.
    sheet.BuildSectionLayout(sections, addresses, unassigned);
    EXPECT_EQ(sections.GetCount(), 6);
    EXPECT_EQ(addresses.GetCount(), 6);
    EXPECT_EQ(unassigned, "UA,C$DSEC");
}

TEST_F(SectionLayout, WithoutProgramAddressNoProgramPairAndNoLibrarySections) {
    vector.templatesExist = 1;
    vector.handlersEdited = 1;
    options.runtimeLibraries.AddTail("rtA");
    Build("Program Section=P\r\n", sheet);
    // Edited handler names drop the ResetPRG pair.
    EXPECT_EQ(Texts(sections), (Strings{"PR", "CV", "B,R", "S"}));
    // The library's UA is absent too: without a program pair, neither its sections nor its
    // unassigned ones are added.
    EXPECT_EQ(unassigned, "C$DSEC");
}

// A family without option pages stops at a program address: the vector pairs stay, the program,
// B and stack sections and the unassigned ones do not follow.
TEST_F(SectionLayout, AFamilyWithoutOptionPagesStopsAtTheProgramAddress) {
    vector.templatesExist = 1;
    options.runtimeLibraries.AddTail("rtA");
    Build("Program Section=P\r\nProgram Address=0x1000\r\n", sheet, FamilyTessel);
    EXPECT_EQ(Texts(sections), (Strings{"PR", "CV", "RP"}));
    EXPECT_EQ(Texts(addresses), (Strings{"0x0", "0x400", "0x800"}));
    EXPECT_EQ(unassigned, "");
    EXPECT_EQ(sheet.m_stackSectionName, "");
}

// The vector templates are not switched on here, so the expected lists begin with the program's
// pair.
TEST_F(SectionLayout, OrviGeneratorSectionJoinsOrFollowsTheProgram) {
    struct Case {
        const char* name;
        const char* section;
        const char* series;
        int coreCode;
        bool cpuPageLast;
        Strings sections;
        Strings addresses;
    };
    // An Orvi address equal to the program's 0x1000 puts both names in one entry, "P,OG"; the
    // other text's 0x8000 gives OG a pair of its own right after P.
    const char* same = "Program Section=P\r\nProgram Address=0x1000\r\nOrviGen Section=OG\r\nOrviGen Address=0x1000\r\n";
    const char* other = "Program Section=P\r\nProgram Address=0x1000\r\nOrviGen Section=OG\r\nOrviGen Address=0x8000\r\n";
    const Case cases[] = {
        {"same address", same, kKalyxCpuNames[3], 1, false, {"P,OG", "B,R", "S"}, {"0x1000", "0xFFFF8000", "0FFFFF800"}},
        {"other address", other, kKalyxCpuNames[4], 2, false, {"P", "OG", "B,R", "S"},
         {"0x1000", "0x8000", "0xFFFF8000", "0FFFFF800"}},
        {"no core code", other, kKalyxCpuNames[3], 0, false, {"P", "B,R", "S"}, {"0x1000", "0xFFFF8000", "0FFFFF800"}},
        {"a series without the core", other, kKalyxCpuNames[5], 1, false, {"P", "B,R", "S"},
         {"0x1000", "0xFFFF8000", "0FFFFF800"}},
        {"finished on the CPU page", other, kKalyxCpuNames[3], 1, true, {"P", "B,R", "S"},
         {"0x1000", "0xFFFF8000", "0FFFFF800"}},
        // Half an Orvi pair adds nothing, neither to the program's line nor after it.
        {"an address without a section", "Program Section=P\r\nProgram Address=0x1000\r\nOrviGen Address=0x1000\r\n",
         kKalyxCpuNames[3], 1, false, {"P", "B,R", "S"}, {"0x1000", "0xFFFF8000", "0FFFFF800"}},
        {"a section without an address", "Program Section=P\r\nProgram Address=0x1000\r\nOrviGen Section=OG\r\n",
         kKalyxCpuNames[3], 1, false, {"P", "B,R", "S"}, {"0x1000", "0xFFFF8000", "0FFFFF800"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrviLastPage data;
        data.cpuPageLast = c.cpuPageLast;
        // Capability stays on in every case, so the differences come from the series, the core
        // code flag, the last page and the definition text.
        Settings().m_coreCapable = 1;
        Settings().m_cpuSeries = c.series;
        Settings().m_coreCodeFlag = c.coreCode;
        Build(c.section, data);
        EXPECT_EQ(Texts(sections), c.sections);
        EXPECT_EQ(Texts(addresses), c.addresses);
    }
}

TEST_F(SectionLayout, NameAndAddressSectionsByKind) {
    // The ASM section has no addresses. As a program name without an address yields no pair,
    // seeing PA in the result shows that its address was taken from [Section].
    const char* sectionsText = "Program Section=P\r\nProgram Address=0x1000\r\n"
                               "[Section ASM Only]\r\nProgram Section=PA\r\nB Section=BA\r\nStack Section=SA\r\n"
                               "[C++ Section]\r\nProgram Section=PC\r\nProgram Address=0x2000\r\nB Section=BC\r\n"
                               "B Address=0x3000\r\nStack Section=SC\r\n";
    // The assembly case also has main kind 3 and version 7, which select the C++ names for an
    // application, so it shows that the project kind takes precedence.
    struct Case {
        const char* name;
        int kind;
        int mainKind;
        int major;
        Strings sections;
        int family = FamilyKalyx;
    };
    const Case cases[] = {
        {"application", ProjectApplication, 2, 7, {"P", "B,R", "S"}},
        {"assembly: names from the ASM section, addresses from Section", ProjectAssemblyApplication, 3, 7,
         {"PA", "BA", "SA"}},
        {"C++ main with a newer toolchain", ProjectApplication, 3, 7, {"PC", "BC", "SC"}},
        {"C++ main with an older toolchain", ProjectApplication, 3, 5, {"P", "B,R", "S"}},
        // The C++ sections come with Kalyx toolchains from version 6 and Vorta ones from version 4 (a
        // Vorta B section needs the address of its mode's section, which this definition lacks).
        {"C++ main, Kalyx 6", ProjectApplication, 3, 6, {"PC", "BC", "SC"}},
        {"C++ main, Vorta 4", ProjectApplication, 3, 4, {"PC", "SC"}, FamilyVorta},
        {"C++ main, Vorta 3", ProjectApplication, 3, 3, {"P", "S"}, FamilyVorta},
    };
    // The sheet and settings are shared by the cases, so each one sets every value that the choice
    // depends on.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sheet.m_wizardProjectKind = c.kind;
        sheet.m_toolchainMajor = c.major;
        Settings().m_startup.m_mainFunctionKind = c.mainKind;
        Build(sectionsText, sheet, c.family);
        EXPECT_EQ(Texts(sections), c.sections);
    }
}

// Three B addresses compete. In mode 1, space 0 reads [Advanced(1M)] and gives 0x2, space 1 reads
// [CPU Type Data] and gives 0x1; the 0x9 in [Section] is not used.
TEST_F(SectionLayout, VortaTakesTheBAddressFromTheModeSection) {
    UseToolchain(FamilyVorta, "");
    UseDefinition("V1-20A.pgd", "[Section]\r\nB Section=B\r\nB Address=0x9\r\n[CPU Type Data]\r\nB Address=0x1\r\n"
                                "[Advanced(1M)]\r\nB Address=0x2\r\n");
    sheet.m_vectorValues = &vector;
    Settings().m_operatingMode = 1;
    for (int space : {0, 1}) {
        Settings().m_addressSpace = space;
        sheet.BuildSectionLayout(sections, addresses, unassigned);
        EXPECT_EQ(Texts(addresses), (Strings{space == 0 ? "0x2" : "0x1"}));
    }
}

// A name without an address is dropped, and with no complete pair the result is empty rather than
// a bare "S|START". Two names and one address give just P(0x10).
TEST(StartItem, StopsAtTheShorterList) {
    CGeneratorSheetData data;
    CStringList names, addresses;
    EXPECT_EQ(data.BuildStartItem(names, addresses), "");
    names.AddTail("P");
    EXPECT_EQ(data.BuildStartItem(names, addresses), "");
    names.AddTail("B");
    addresses.AddTail("0x10");
    EXPECT_EQ(data.BuildStartItem(names, addresses), "S|START|P(0x10)");
}

} // namespace section_layout_test
} // namespace
