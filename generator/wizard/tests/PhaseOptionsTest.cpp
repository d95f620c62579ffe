/*
 * Checks how option texts for the build phases are put together for the Kalyx and Vorta families.
 * Use writes a toolchain profile and a CPU definition and points the sheet at the fixture's page
 * values, so it runs before a build call. BuildKalyxOptions and BuildVortaOptions then fill six
 * texts from the settings and page values, and BuildPhaseOptions joins such texts with the
 * profile's and the definition's items into a release and a debug record. Texts and records share
 * their slot numbers: 0 compiler, 1 assembler, 2 linker, 3 librarian, 4 converter, 5
 * standard-library build.
 */
#include "generator/engine/OptionVocabulary.h"
#include "generator/engine/ProjectSettings.h"
#include "generator/wizard/tests/SheetFixture.h"

namespace {
namespace phase_options_test {

// Find gives the position of the part or a negative number, so a match at position 0 counts as
// found.
bool Has(const CString& text, const char* part) {
    return text.Find(part) >= 0;
}

// Holds the page values the sheet reads through pointers. They and the settings keep what a test
// put in them when Use is called again, so a test that loops must reset what it doesn't want
// carried over.
class PhaseOptions : public sxtest::SheetFixture {
public:
    // The profile leaves out the debug optimizer, librarian and converter on purpose: those debug
    // slots then show what is built when the profile has nothing to give. Only the release
    // compiler line has a VERSION item, which lets a test tell whose version reached slot 5.
    void Use(int family, int kind, int major) {
        UseToolchain(family, "[App Options]\r\nRel Compiler=[S|OPT|1] [V|VERSION|7.1]\r\nDeb Compiler=[S|OPT|0]\r\n"
                             "Rel Assembler=[S|RA|1]\r\nDeb Assembler=[S|DA|1]\r\nRel Optimizer=[S|RO|1]\r\n"
                             "Rel Librarian=[S|RL|1]\r\nRel Converter=[S|RC|1]\r\n"
                             "[Demo Options]\r\nDeb Compiler=[S|DEMO|1]\r\nRel Compiler=[S|DEMO|2]\r\n"
                             "[Library Section]\r\n");
        // The definition calls the linker phase Knitter where the profile calls it Optimizer; both
        // end up in slot 2.
        UseDefinition("cpu.pgd", "[Option]\r\nCompiler=[S|CPU|K]\r\nAssembler=[S|CPU|A]\r\nKnitter=[S|KN|1]\r\n"
                                 "Librarian=[S|LB|1]\r\nConverter=[S|CV|1]\r\n");
        // The project kind is kept both in the sheet and in the settings, so the two are set
        // together and can't disagree.
        sheet.m_wizardProjectKind = kind;
        sheet.m_toolchainMajor = major;
        Settings().m_projectKind = kind;
        // Both families share one set of option values, so a test fills the same member whichever
        // family it uses. As only addresses are stored, values changed after Use still reach the
        // next build.
        sheet.m_kalyxOptionValues = &options;
        sheet.m_vortaOptionValues = &options;
        sheet.m_orviCoreValues = &core;
        sheet.m_categoryValues = &categories;
    }
    // Doesn't check the record or the slot: call it after BuildPhaseOptions has returned 1, with a
    // slot from 0 to 5.
    std::string Slot(const ToolOptionRecord* record, int slot) { return record->options[slot].GetString(); }

    OptionPageValues options;
    OrviCorePageValues core;
    CategoryPageValues categories;
};

TEST_F(PhaseOptions, ProfileThenCpuDefinitionThenProducer) {
    Use(FamilyKalyx, ProjectApplication, 7);
    // The family's own texts are taken first with the same settings, so the expectations below
    // test the joining and its order without spelling out the items themselves.
    CString produced[6];
    sheet.BuildKalyxOptions(produced);
    ASSERT_EQ(sheet.BuildPhaseOptions(), 1);
    const ToolOptionRecord* release = sheet.m_releaseOptions;
    EXPECT_EQ(Slot(release, 0), "[S|OPT|1] [V|VERSION|7.1] [S|CPU|K] " + std::string(produced[0].GetString()));
    EXPECT_EQ(Slot(release, 1), "[S|RA|1] [S|CPU|A] " + std::string(produced[1].GetString()));
    EXPECT_EQ(Slot(release, 2), "[S|RO|1] [S|KN|1] " + std::string(produced[2].GetString()));
    // The whole text is compared: the Kalyx producer adds nothing to slots 3 and 4, and no space
    // may be left at the end.
    EXPECT_EQ(Slot(release, 3), "[S|RL|1] [S|LB|1]");
    EXPECT_EQ(Slot(release, 4), "[S|RC|1] [S|CV|1]");
    // The version item of the compiler also follows the output path of the library build.
    EXPECT_EQ(Slot(release, 5), "[S|OUTPUTPATH|\"$(CONFIGDIR)\\$(PROJECTNAME).lib\"] [V|VERSION|7.1] " +
                                    std::string(produced[5].GetString()));
    // The debug compiler line has no VERSION item, so slot 5 goes straight from the output path to
    // the producer's text. Slot 2 starts with the definition's item because the profile has no
    // debug optimizer line.
    const ToolOptionRecord* debug = sheet.m_debugOptions;
    EXPECT_EQ(Slot(debug, 0), "[S|OPT|0] [S|CPU|K] " + std::string(produced[0].GetString()));
    EXPECT_EQ(Slot(debug, 2), "[S|KN|1] " + std::string(produced[2].GetString()));
    EXPECT_EQ(Slot(debug, 5), "[S|OUTPUTPATH|\"$(CONFIGDIR)\\$(PROJECTNAME).lib\"] " +
                                  std::string(produced[5].GetString()));
}

TEST_F(PhaseOptions, AssemblerPackageAndDemonstration) {
    Use(FamilyKalyx, ProjectApplication, 7);
    sheet.m_assemblerPackage = 1;
    ASSERT_EQ(sheet.BuildPhaseOptions(), 1);
    // An assembler package has no compiler phase: even the items of the profile and the CPU
    // definition are dropped from slot 0, while the assembler keeps its own.
    EXPECT_EQ(Slot(sheet.m_releaseOptions, 0), "");
    EXPECT_EQ(Slot(sheet.m_debugOptions, 0), "");
    EXPECT_EQ(Slot(sheet.m_debugOptions, 1).find("[S|DA|1] [S|CPU|A]"), 0u);

    Use(FamilyKalyx, ProjectDemonstration, 7);
    // Use doesn't touch this flag, so it has to be cleared by hand or the compiler slot would stay
    // empty here too.
    sheet.m_assemblerPackage = 0;
    ASSERT_EQ(sheet.BuildPhaseOptions(), 1);
    // A demonstration fills only the debug record. The release slots stay empty although the
    // profile's demo section does have a release compiler line, and the debug compiler takes DEMO
    // in place of OPT.
    for (int slot = 0; slot < 6; ++slot)
        EXPECT_EQ(Slot(sheet.m_releaseOptions, slot), "") << slot;
    EXPECT_EQ(Slot(sheet.m_debugOptions, 0).find("[S|DEMO|1] [S|CPU|K]"), 0u);
}

TEST_F(PhaseOptions, KalyxOrviCoreItems) {
    struct Case {
        const char* name;
        int coreCode;
        bool addresses;
        bool switchItem;
        const char* coreItem;
        bool library;
    };
    const Case cases[] = {
        {"no core code", 0, false, false, nullptr, false},
        {"memory 0", 1, false, true, "[S|ORVIGEN|MEM0=0E8000000]", true},
        {"memories 0 and 1", 2, true, true, "[S|ORVIGEN|MEM0=100|MEM1=200]", true},
    };
    // One set of texts for every call: each call replaces what the last one left.
    CString texts[6];
    // The core code decides on the ORVIGEN switch and on orvilib.lib: 0 gives neither, 1 names
    // memory 0 and 2 names both memories.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Use(FamilyKalyx, ProjectApplication, 7);
        Settings().m_coreGenerator = 1;
        Settings().m_coreCodeFlag = c.coreCode;
        // Addresses are given in two notations to show that either prefix is dropped: H'100
        // becomes 100 and 0x200 becomes 200. An empty address falls back to a default, 0E8000000
        // or 0E8040000.
        Settings().m_coreMemory0 = c.addresses ? "H'100" : "";
        Settings().m_coreMemory1 = c.addresses ? "0x200" : "";
        sheet.BuildKalyxOptions(texts);
        EXPECT_EQ(Has(texts[0], "[B|ORVIGEN|1]"), c.switchItem);
        if (c.coreItem) {
            EXPECT_TRUE(Has(texts[0], c.coreItem)) << texts[0].GetString();
        }
        // The two memory items are expected in each case, even with core code 0, where the switch
        // is missing.
        const char* memories = c.addresses ? "[S|ORVIGEN_MEM0|100] [S|ORVIGEN_MEM1|200]"
                                           : "[S|ORVIGEN_MEM0|0E8000000] [S|ORVIGEN_MEM1|0E8040000]";
        EXPECT_TRUE(Has(texts[0], memories)) << texts[0].GetString();
        EXPECT_EQ(Has(texts[2], "orvilib.lib"), c.library);
    }
    // The core code is still 2 and both addresses are still set from the last case, so turning the
    // generator off must by itself remove every ORVIGEN item.
    Settings().m_coreGenerator = 0;
    sheet.BuildKalyxOptions(texts);
    EXPECT_FALSE(Has(texts[0], "ORVIGEN"));
}

TEST_F(PhaseOptions, KalyxLibraryAndLinkageItemsByVersionAndKind) {
    options.runtimeLibraries.AddTail("kxlib.lib");
    options.runtimeLibraries.AddTail("kxdsp.lib");
    options.runtimeLibraries.AddTail("dspfast.lib");
    // Only categories 0 and 10 are chosen, so the expected texts hold items with 1 as well as
    // items with 0. Category 10 is also one that brings the EC++ switch.
    categories.categories[0] = 1;
    categories.categories[10] = 1;
    struct Case {
        const char* name;
        int kind;
        int major;
        const char* present[4];
        const char* absent[4];
    };
    // Version 5 links every library in list order and has no form or mode item. Version 6 leaves
    // out kxlib.lib and links the two DSP libraries, but has no BUILD/CHANGED yet; that is
    // expected at version 7, except for an assembly application, which gets NOTADD. A library
    // project links no input library.
    const Case cases[] = {
        {"application, newer toolchain",
         ProjectApplication,
         7,
         {"[B|RUNTIME|1] [B|NEW|0]", "[B|COMPLEX|1] [B|CPPSTRING|0] [B|ECPP|1]", "[S|MODE|BUILD/CHANGED]",
          "[S|FORM|STYPE] [S|OUTPUT|"},
         {"NOTADD", "kxlib.lib", nullptr, nullptr}},
        {"assembly application adds NOTADD",
         ProjectAssemblyApplication,
         7,
         {"[S|MODE|NOTADD]", "\"$(TCINSTALL)\\lib\\kxdsp.lib\"", "\"$(TCINSTALL)\\lib\\dspfast.lib\"", nullptr},
         {"BUILD/CHANGED", nullptr, nullptr, nullptr}},
        {"application at version 6 links only the DSP libraries",
         ProjectApplication,
         6,
         {"[S|INPUTLIBRARY|\"$(TCINSTALL)\\lib\\kxdsp.lib\"|\"$(TCINSTALL)\\lib\\dspfast.lib\"]", nullptr, nullptr,
          nullptr},
         {"kxlib.lib", "BUILD/CHANGED", nullptr, nullptr}},
        {"library", ProjectLibrary, 6, {"[S|FORM|LIBRARY|U] [S|OUTPUT|", nullptr, nullptr, nullptr},
         {"INPUTLIBRARY", "BUILD/CHANGED", nullptr, nullptr}},
        {"older toolchain lists every library",
         ProjectApplication,
         5,
         {"[S|INPUTLIBRARY|\"$(TCINSTALL)\\lib\\kxlib.lib\"|\"$(TCINSTALL)\\lib\\kxdsp.lib\"|"
          "\"$(TCINSTALL)\\lib\\dspfast.lib\"]",
          nullptr, nullptr, nullptr},
         {"B|RUNTIME", "S|FORM", "S|MODE", nullptr}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Use(FamilyKalyx, c.kind, c.major);
        CString texts[6];
        sheet.BuildKalyxOptions(texts);
        // The line breaks keep a part from matching across the end of one slot and the start of
        // the next. The check doesn't tell which slot a part was found in.
        CString all = texts[0] + "\n" + texts[2] + "\n" + texts[5];
        for (const char* part : c.present) {
            // Unused places in the tables are null and must be skipped before the search.
            if (!part) continue;
            EXPECT_TRUE(Has(all, part)) << part << "\n" << all.GetString();
        }
        for (const char* part : c.absent) {
            if (!part) continue;
            EXPECT_FALSE(Has(all, part)) << part << "\n" << all.GetString();
        }
        // A trailing space would show up as a double space or a loose end once texts are joined.
        // The empty test comes first because an empty text has no last character to index.
        for (const CString& text : texts)
            EXPECT_TRUE(text.IsEmpty() || text[text.GetLength() - 1] != ' ');
    }
}

// The C++ library categories (from "IOS" on) bring the EC++ switch to the standard-library build.
TEST_F(PhaseOptions, CppCategoriesBringTheEcppSwitch) {
    for (int category : {8, 9, 11}) {
        SCOPED_TRACE(category);
        Use(FamilyKalyx, ProjectApplication, 7);
        // Clears the category of the previous round; otherwise 9 would still be set when 11 is
        // tried, and would bring the switch by itself. The sheet points at this member, so it sees
        // the new values.
        categories = CategoryPageValues();
        categories.categories[category] = 1;
        CString texts[6];
        sheet.BuildKalyxOptions(texts);
        EXPECT_EQ(Has(texts[5], "[B|ECPP|1]"), category >= 9) << texts[5].GetString();
    }
}

TEST_F(PhaseOptions, KalyxLinkerTakesTheLayout) {
    Use(FamilyKalyx, ProjectApplication, 7);
    // Names and addresses are two parallel lists, paired by position: every name needs its address
    // added in the same order. The address goes into the START item as written, with its 0x
    // prefix, unlike the Orvi addresses.
    sheet.m_sectionNames.AddTail("P");
    sheet.m_sectionAddresses.AddTail("0x1000");
    sheet.m_unassignedSections = "C$DSEC";
    CString texts[6];
    sheet.BuildKalyxOptions(texts);
    EXPECT_TRUE(Has(texts[2], "[S|START|P(0x1000)] [S|UNASSIGNEDSECTION|C$DSEC]")) << texts[2].GetString();
}

TEST_F(PhaseOptions, VortaCpuItemSuffixes) {
    struct Case {
        int group;
        int mode;
        int space;
        int multiplyDivide;
        std::string item;
    };
    // Group 0 takes all three suffixes: mode 1, space 1 and multiply/divide 3 give A, :24 and :MD.
    // Group 3 takes mode and space but no :MD, so 3 and 0 give X:20. Group 2 takes only the
    // multiply/divide part, :D for 2. Groups 1, 6 and 7 stay bare whatever the settings say.
    const Case cases[] = {
        {0, 1, 1, 3, std::string("[") + kVortaCpuItems[0] + "A:24:MD]"},
        {0, 0, 3, 3, std::string("[") + kVortaCpuItems[0] + "N:MD]"},
        {3, 3, 0, 3, std::string("[") + kVortaCpuItems[3] + "X:20]"},
        {2, 1, 1, 2, std::string("[") + kVortaCpuItems[2] + ":D]"},
        {1, 1, 1, 3, std::string("[") + kVortaCpuItems[1] + "]"},
        {6, 1, 1, 3, std::string("[") + kVortaCpuItems[6] + "]"},
        {7, 1, 1, 3, std::string("[") + kVortaCpuItems[7] + "]"},
        // Values one past each table add nothing.
        {0, 4, 4, 4, std::string("[") + kVortaCpuItems[0] + "]"},
        {0, 1, 4, 3, std::string("[") + kVortaCpuItems[0] + "A:MD]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        Use(FamilyVorta, ProjectApplication, 3);
        // Group index and series name describe the same choice and are set as a pair from one
        // index.
        Settings().m_cpuGroupIndex = c.group;
        Settings().m_cpuSeries = kVortaSeriesNames[c.group];
        Settings().m_operatingMode = c.mode;
        Settings().m_addressSpace = c.space;
        Settings().m_multiplyDivide = c.multiplyDivide;
        Settings().m_sbrAddress = "0";
        CString texts[6];
        sheet.BuildVortaOptions(texts);
        // The item must open the text; others may follow it. Since the expected item includes its
        // closing bracket, a suffix too many fails as well.
        EXPECT_EQ(texts[0].Find(c.item.c_str()), 0) << texts[0].GetString();
        EXPECT_EQ(texts[1].Find(c.item.c_str()), 0) << texts[1].GetString();
    }
}

TEST_F(PhaseOptions, VortaSbrItemsGoToCompilerLinkerAndAssembler) {
    struct Case {
        const char* address;
        int mode;
        const char* items;
    };
    // The address is written in hexadecimal without its prefix: decimal 256 becomes 100, and
    // H'FF00 becomes FF00. Prefixes are taken in either case, and the digits keep theirs, so h'ff
    // gives ff. Mode 1 puts the CUSTOM item before the address.
    const Case cases[] = {
        {"H'FF00", 1, "[S|SBR|CUSTOM] [I|SBR|FF00]"},
        {"256", 0, "[I|SBR|100]"},
        {"0x0", 0, "[I|SBR|0]"},
        {"h'ff", 0, "[I|SBR|ff]"},
        {"0XAB", 0, "[I|SBR|AB]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        Use(FamilyVorta, ProjectApplication, 5);
        Settings().m_cpuGroupIndex = 0;
        Settings().m_cpuSeries = kVortaSeriesNames[0];
        Settings().m_sbrMode = c.mode;
        Settings().m_sbrAddress = c.address;
        CString texts[6];
        sheet.BuildVortaOptions(texts);
        for (int slot : {0, 1, 2})
            EXPECT_TRUE(Has(texts[slot], c.items)) << slot << ": " << texts[slot].GetString();
    }
    // Other CPU groups get no SBR items.
    Settings().m_cpuGroupIndex = 3;
    Settings().m_cpuSeries = kVortaSeriesNames[3];
    CString texts[6];
    // The address 0XAB of the last case is still set, so the items can only be missing because of
    // the group.
    sheet.BuildVortaOptions(texts);
    for (const CString& text : texts)
        EXPECT_FALSE(Has(text, "SBR"));
}

TEST_F(PhaseOptions, VortaCompilerItemsByVersion) {
    Use(FamilyVorta, ProjectAssemblyApplication, 5);
    Settings().m_cpuGroupIndex = 1;
    Settings().m_stackModel = 2;
    Settings().m_speed = 1;
    options.runtimeLibraries.AddTail("vt.lib");
    sheet.m_sectionNames.AddTail("P");
    sheet.m_sectionAddresses.AddTail("0x400");
    CString texts[6];
    // Each flag's own item: neighbouring flags differ in both sets.
    const struct {
        // The second set is the opposite of the first, so every item has to change its value
        // between them. DOUBLE has no item for its off state and appears in the second set only.
        BYTE flags[8];
        const char* items;
    } sets[] = {{{1, 0, 1, 0, 1, 0, 1, 0},
                 "[I|REGPARAM|3] [B|LONGREG|0] [B|STRUCTREG|1] [B|RTTI|0] [S|BIT_ORDER|RIGHT] [B|PACK|0] "
                 "[B|EXCEPTION|1]"},
                {{0, 1, 0, 1, 0, 1, 0, 1},
                 "[I|REGPARAM|2] [S|DOUBLE|FLOAT] [B|LONGREG|1] [B|STRUCTREG|0] [B|RTTI|1] [S|BIT_ORDER|LEFT] "
                 "[B|PACK|1] [B|EXCEPTION|0]"}};
    for (const auto& set : sets) {
        std::copy(std::begin(set.flags), std::end(set.flags), Settings().m_optionFlags);
        sheet.BuildVortaOptions(texts);
        // Comparing the whole text also fixes the order: CPU item, stack model, then the flag
        // items.
        EXPECT_EQ(texts[0], CString("[") + kVortaCpuItems[1] + "] [S|STACK|LARGE] " + set.items);
    }
    EXPECT_TRUE(Has(texts[5], "[B|SPEED|1] [S|SPEED|REGISTER")) << texts[5].GetString();
    // NOTADD comes from the assembly project kind, as with Kalyx; the application further down
    // gets BUILD/CHANGED at version 5.
    EXPECT_TRUE(Has(texts[5], "[S|MODE|NOTADD]"));
    // The standard-library build ends with the compiler's items.
    EXPECT_EQ(texts[5].Right(texts[0].GetLength()), texts[0]);
    // The output form, then the layout; an assembly project links no run-time library.
    EXPECT_EQ(texts[2], "[S|FORM|STYPE] [S|OUTPUT|\"$(CONFIGDIR)\\$(PROJECTNAME).mot\"] [S|START|P(0x400)]");
    // A library is linked as one, without a layout.
    Use(FamilyVorta, ProjectLibrary, 5);
    sheet.BuildVortaOptions(texts);
    EXPECT_EQ(texts[2], "[S|FORM|LIBRARY|U] [S|OUTPUT|\"$(CONFIGDIR)\\$(PROJECTNAME).lib\"]");

    // Version 4 is the first with the compiler's items and the output form; the build mode comes
    // with version 5.
    for (int major : {4, 5}) {
        Use(FamilyVorta, ProjectApplication, major);
        sheet.BuildVortaOptions(texts);
        EXPECT_TRUE(Has(texts[0], "[S|STACK|LARGE]")) << major;
        EXPECT_TRUE(Has(texts[2], "[S|FORM|STYPE]")) << major;
        EXPECT_EQ(Has(texts[5], "[S|MODE|BUILD/CHANGED]"), major == 5) << major;
    }

    Use(FamilyVorta, ProjectApplication, 3);
    Settings().m_registerParameters = 0;
    sheet.BuildVortaOptions(texts);
    // The stack model is still set, as the loop above shows, yet version 3 writes only the CPU
    // item and the register parameters: a count of 0 gives REGPARAM 2.
    EXPECT_EQ(texts[0], CString("[") + kVortaCpuItems[1] + "] [I|REGPARAM|2]");
    // The library added at the start is linked now that the project is an application; the same
    // list gave the assembly project no INPUTLIBRARY item.
    EXPECT_TRUE(Has(texts[2], "[S|INPUTLIBRARY|\"$(TCINSTALL)\\lib\\vt.lib\"]"));
    EXPECT_FALSE(Has(texts[2], "S|FORM"));
    EXPECT_FALSE(Has(texts[5], "B|SPEED"));
}

} // namespace phase_options_test
} // namespace
