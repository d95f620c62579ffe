// The detail options of debugger targets: rows written back into option items, the CPU data file's
// lookup, modes, ROM modes and map check, and the default options chosen targets receive.
#include <gtest/gtest.h>

#include <vector>

#include "generator/engine/GeneratorContext.h"
#include "generator/engine/OptionText.h"
#include "generator/engine/TargetSessionModel.h"
#include "generator/wizard/DebuggerTargetOptions.h"
#include "generator/wizard/tests/SheetFixture.h"
#include "platform/testing/ScriptedUiDriver.h"

namespace {
namespace target_options_test {
using sxtest::Win;

// Warnings() compares a message box with this text in full, so it must match the box the map check
// shows word for word, or tests that count warnings stop seeing them.
const char kMapWarning[] = "Cannot find CPU map information.";

// Each test starts as series KX3, type KX3A, with the test's folder as generator folder. The
// family is held twice, in Settings() and in options.m_rules. CpuMapCheck changes only the first
// and StoredCpuSettingsReachTheModel only the second, so a Vorta test that runs through more of
// the code sets both.
class TargetOptions : public sxtest::SheetFixture {
protected:
    // The base class goes first, so that the values below are written over whatever it sets up and
    // are not overwritten by it.
    void SetUp() override {
        SheetFixture::SetUp();
        Settings().m_generatorFolder = Win(root);
        Settings().m_cpuSeries = "KX3";
        Settings().m_cpuType = "KX3A";
        options.m_rules.familyKind = FamilyKalyx;
    }
    void TearDown() override {
        // A script that stopped short proves nothing.
        EXPECT_EQ(ui.Errors(), std::vector<std::string>{});
        SheetFixture::TearDown();
    }
    // The path repeats the series and type set in SetUp. A test that changes either one looks for
    // another file, and what is written here is then found only if the names still lead to
    // Hardware/KX3/KX3A.dat.
    void WriteData(const std::string& text) { Write("Hardware/KX3/KX3A.dat", text); }
    // The count covers every box since the test began, not just those since the last read. A test
    // that reads several times must therefore expect the running total.
    size_t Warnings() const {
        size_t n = 0;
        // The comparison yields a bool, which adds 1 for a box that matches in both text and
        // caption and 0 otherwise.
        for (const auto& box : ui.Boxes())
            n += box.text == kMapWarning && box.caption == "WARNING";
        return n;
    }
    CTargetSessionModel& Model() { return *Context().m_targetModel; }

    platform::ScriptedUiDriver ui;
    // The control object has no window yet. Tests that show or store rows first create one through
    // OptionListParent; the others work on the data alone.
    CEditableListCtrl list;
    CButton modify;
    // It is declared after list and modify because it is constructed with them. Members are built
    // in order of declaration and destroyed in reverse, so both controls outlive it.
    CDebuggerTargetOptions options{list, modify};
};

// The text is split into items, each item takes the value of the row with its name, and the items
// are joined again with one blank between them. An item without a matching row keeps its value,
// though its name comes out quoted: [I|Baud|9600] becomes [I|"Baud"|9600].
TEST(TargetOptionItems, RowsAreWrittenBackIntoTheItems) {
    // The kinds used in the cases go with the item letters: 0 with I, 1 with X, 2 with S, 3 with C
    // and 4 with F.
    struct Row {
        DWORD kind;
        const char* name;
        const char* value;
    };
    // A row of kind 3 carries its choices one to a line and the chosen index on the last line:
    // "Big\nLittle\n1" is written as "Big","Little":1. An empty line before the index adds no
    // choice. A value of just "2" has an index and no choices, which gives :2.
    struct Case {
        const char* name;
        const char* text;
        std::vector<Row> rows;
        const char* written;
    } cases[] = {
        {"choice index", "[C|\"Endian\"|\"Big\",\"Little\":0]", {{3, "Endian", "Big\nLittle\n1"}},
         "[C|\"Endian\"|\"Big\",\"Little\":1]"},
        {"choice after the editor", "[C|\"Endian\"|\"Big\",\"Little\":0]", {{3, "Endian", "Big\nLittle\n\n1"}},
         "[C|\"Endian\"|\"Big\",\"Little\":1]"},
        {"key without a row", "[I|Baud|9600]", {{0, "Other", "1"}}, "[I|\"Baud\"|9600]"},
        {"text quoted, others bare", "[S|\"Name\"|x] [I|\"N\"|1] [X|\"A\"|0x0] [F|\"K\"|E1]",
         {{2, "Name", "abc"}, {0, "N", "42"}, {1, "A", "0x0000001A"}, {4, "K", "E2"}},
         "[S|\"Name\"|\"abc\"] [I|\"N\"|42] [X|\"A\"|0x0000001A] [F|\"K\"|E2]"},
        {"one blank between items", "\n [I|\"A\"|1]\r\n\t[I|\"B\"|2]   [I|\"C\"|3] ", {},
         "[I|\"A\"|1] [I|\"B\"|2] [I|\"C\"|3]"},
        {"choice without choices", "[C|\"K\"|\"A\":0]", {{3, "K", "2"}}, "[C|\"K\"|:2]"},
        {"last row wins", "[I|\"N\"|1]", {{0, "N", "5"}, {0, "N", "6"}}, "[I|\"N\"|6]"},
        {"case-sensitive names", "[I|\"N\"|1]", {{0, "n", "5"}}, "[I|\"N\"|1]"},
        {"an item without its value", "[I|\"N\"]", {}, "[I|\"N\"|]"},
        {"an item without its name", "[I]", {{0, "", "5"}}, "[I|\"\"|5]"},
        {"an empty quoted name", "[I|\"\"|1]", {{0, "", "5"}}, "[I|\"\"|5]"},
    };
    // The function takes three parallel arrays, and entry i of each describes the same row, so all
    // three are filled in step.
    for (const Case& c : cases) {
        CDWordArray kinds;
        CStringArray names, values;
        for (const Row& r : c.rows) {
            kinds.Add(r.kind);
            names.Add(r.name);
            values.Add(r.value);
        }
        EXPECT_EQ(CDebuggerTargetOptions::WriteTargetOptionItems(c.text, kinds, names, values), c.written) << c.name;
    }
    // A row past the values is written empty; past the kinds, as it stands.
    CDWordArray kinds;
    CStringArray names, values;
    names.Add("N");
    // The names decide which rows exist. Here the row "N" has neither kind nor value, so the 1 in
    // the item is replaced by nothing.
    EXPECT_EQ(CDebuggerTargetOptions::WriteTargetOptionItems("[I|\"N\"|1]", kinds, names, values), "[I|\"N\"|]");
    values.Add("7");
    // Quotes follow the kind of the row and not the letter of the item. The item is an S, but its
    // row has no kind, so 7 is written bare.
    EXPECT_EQ(CDebuggerTargetOptions::WriteTargetOptionItems("[S|\"N\"|1]", kinds, names, values), "[S|\"N\"|7]");
}

// The lists by number; a number outside them gives the zeros.
TEST(TargetSimulatorLists, ListsByNumber) {
    TargetSimulatorData data;
    // The order here is the numbering that List() must keep. Addresses are compared because all
    // the lists are empty and their contents could not tell them apart. The array needs kListCount
    // entries, or the loop below reads past its end.
    const CStringArray* lists[] = {&data.memoryMaps, &data.resources, &data.simulatorIoValues,
                                   &data.simulatorIoAddresses, &data.romModeNames, &data.zeros};
    for (int i = 0; i < TargetSimulatorData::kListCount; ++i)
        EXPECT_EQ(&data.List(i), lists[i]) << i;
    EXPECT_EQ(&data.List(-1), &data.zeros);
    EXPECT_EQ(&data.List(TargetSimulatorData::kListCount), &data.zeros);
}

TEST_F(TargetOptions, CpuDataFileValues) {
    // Section and key names match in any case. A blank before "=" belongs to the key, so SPACED is
    // not found. Leading "=" signs are skipped and a run of them separates only once, so
    // ==LEADING=2 gives 2 and RUN==3 gives 3. The [Ends] header closes the section, which puts
    // AFTER out of reach.
    WriteData("[other]\r\nKEY=elsewhere\r\n"
              "[simulator]\r\n"
              "rom_mode=A|X\r\n"
              "SPACED = 1\r\n"
              "EMPTY=\r\n"
              "==LEADING=2\r\n"
              "RUN==3\r\n"
              "STAR=*\r\n"
              "LONG=" + std::string(254, 'a') + "bc\r\n"
              "[Ends]\r\n"
              "AFTER=4\r\n");
    EXPECT_EQ(options.GetCpuDataFilePath(), Win(root) + "\\Hardware\\KX3\\KX3A.dat");
    // The lookups pass "*" as the default, so an expected "*" means that nothing was found. A key
    // with an empty value, such as EMPTY, counts as not found.
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"SIMULATOR", "ROM_MODE", "A|X"}, {"Simulator", "SPACED", "*"},
        {"Simulator", "EMPTY", "*"},      {"Simulator", "LEADING", "2"}, {"Simulator", "RUN", "3"},
        {"Simulator", "AFTER", "*"},      {"Simulator", "KEY", "*"},    {"Nowhere", "KEY", "*"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(options.ReadCpuDataValue(c.section, c.key, "*"), c.value) << c.section << "/" << c.key;
    // A value keeps its first 255 characters.
    EXPECT_EQ(options.ReadCpuDataValue("Simulator", "LONG", "*"), (std::string(254, 'a') + "b").c_str());
}

TEST_F(TargetOptions, CpuFileNames) {
    // The part of the type after the slash is the name, as in Group/KX3A. The type Other yields a
    // name made from the series instead. Project kind 4 gives the demonstration name, but not with
    // sessionSheet set: there the type is used as it stands, and an empty type gives an empty
    // name.
    struct Case {
        const char* series;
        const char* type;
        int projectKind;
        bool session;
        const char* name;
    } cases[] = {
        {"KX3", "Group/KX3A", 0, false, "KX3A"},
        {"KX3", "/KX3A", 0, false, "KX3A"},
        {"KX3", "Other", 0, false, "KX3"},
        {"Kalyx-DSP", "Other", 0, false, "Kalyx2-DSP"},
        {"KX3", "KX3A", 4, false, "KX3 Demonstration"},
        {"KX3", "", 9, false, "KX3"},
        {"KX3", "KX3A", 4, true, "KX3A"},
        {"KX3", "", 9, true, ""},
    };
    for (const Case& c : cases) {
        // All four inputs are set again in each turn, so no case depends on the one before it.
        Settings().m_cpuSeries = c.series;
        Settings().m_cpuType = c.type;
        options.m_rules.projectKind = c.projectKind;
        options.m_rules.sessionSheet = c.session;
        EXPECT_EQ(options.GetCpuFileName(), c.name) << c.series << " " << c.type << " " << c.projectKind;
    }
}

// The "Series Folder" names of PG.ini stand for their folders in both the series and the CPU name.
TEST_F(TargetOptions, SeriesFolderNamesAreReplacedInTheDataFilesPath) {
    // PG.ini is written before the folder is handed to the context, so it is in place whenever the
    // context comes to read it. SetUp only assigns the folder member, while this test goes through
    // the setter.
    Write("PG.ini", "[Series Folder]\r\nKX-3=KX3\r\nKX-4=KX4\r\n");
    Context().SetGeneratorFolder(Win(root));
    Settings().m_cpuSeries = "KX-3";
    Settings().m_cpuType = "KX-3A";
    // The type KX-3A is not a name in the section itself. The KX-3 inside it is replaced and the A
    // stays, which gives KX3A.
    EXPECT_EQ(options.GetCpuDataFilePath(), Win(root) + "\\Hardware\\KX3\\KX3A.dat");
    // The file lies under the replaced names. Getting its address back shows that reading uses the
    // replaced path too, and not only GetCpuDataFilePath.
    WriteData("[Simulator]\r\nSIMIOADR=0x00FFFF00\r\n");
    CString address;
    options.ReadCpuDataFile(address);
    EXPECT_EQ(address, "0x00FFFF00");
}

// A MODE entry's key is what stands before its first "_", its number the decimal digits after it.
TEST_F(TargetOptions, ModeEntriesSplitAtTheirFirstUnderscore) {
    WriteData("[Mode]\r\nDEFAULT_MODE=A\r\nMODE=A_12,B,_5,C_7x\r\n");
    CString address;
    options.ReadCpuDataFile(address);
    // A_12 gives A and 12. B has no underscore and gets number 0. _5 has an empty key and still
    // keeps its place in the list. In C_7x the number ends at the x, which leaves 7.
    const char* keys[] = {"A", "B", "", "C"};
    const DWORD numbers[] = {12, 0, 5, 7};
    // Keys and numbers are parallel arrays. Both sizes are asserted first because the loop indexes
    // four entries in each.
    ASSERT_EQ(options.m_cpu.modeKeys.GetSize(), 4);
    ASSERT_EQ(options.m_cpu.modeNumbers.GetSize(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(options.m_cpu.modeKeys[i], keys[i]) << i;
        EXPECT_EQ(options.m_cpu.modeNumbers[i], numbers[i]) << i;
    }
}

TEST_F(TargetOptions, ModesRomModesAndTheSimulatorAddress) {
    WriteData("[Simulator]\r\nROM_MODE=Single|NORMAL,Expanded|ADVANCED\r\n"
              "[Mode]\r\nDEFAULT_MODE=ADVANCED\r\nMODE=NORMAL_3,ADVANCED_5,*,EXTRA_2\r\n");
    CString address;
    // DEFAULT_MODE is ADVANCED, the key of the second ROM mode, so the read returns index 1. The
    // file has no SIMIOADR, and the address comes back as 0x0.
    EXPECT_EQ(options.ReadCpuDataFile(address), 1);
    EXPECT_EQ(address, "0x0");
    // The "*" entry ends the MODE list, so EXTRA_2 behind it is not taken and two modes remain.
    ASSERT_EQ(options.m_cpu.modeKeys.GetSize(), 2);
    EXPECT_EQ(options.m_cpu.modeKeys[1], "ADVANCED");
    EXPECT_EQ(options.m_cpu.modeNumbers[1], 5u);
    EXPECT_EQ(options.m_cpu.romModeNames[1], "Expanded");
    EXPECT_EQ(Warnings(), 0u);

    // A missing file reads as nothing at all, and the map check fails once per read.
    Settings().m_cpuType = "KX3Z";
    // No file exists for KX3Z. The lists filled by the read above must come back empty, or the
    // modes of one CPU would be offered for another.
    EXPECT_EQ(options.ReadCpuDataFile(address), 0);
    EXPECT_EQ(address, "0x0");
    EXPECT_TRUE(options.m_cpu.romModeNames.IsEmpty());
    EXPECT_TRUE(options.m_cpu.modeKeys.IsEmpty());
    EXPECT_EQ(Warnings(), 1u);
}

TEST_F(TargetOptions, VortaDefaultModeBySizeAndRomModesBySuffix) {
    Settings().m_familyKind = FamilyVorta;
    options.m_rules.familyKind = FamilyVorta;
    // Variant 3 with operating mode 1 selects the entries named ADVANCED. The address width then
    // picks the size suffix, where width 1 means 16M.
    Settings().m_definitionVariant = 3;
    Settings().m_operatingMode = 1;
    // The name with mode and size is tried first, then the one with the mode alone. Width 1 finds
    // ROM_MODE_ADVANCED_16M. Width 2 has no sized entry and falls back to ROM_MODE_ADVANCED. MODE
    // lists both M5 and M1, so the map check passes with either default.
    WriteData("[Simulator]\r\nROM_MODE=Plain|M7\r\nROM_MODE_ADVANCED_16M=Sized|M5\r\nROM_MODE_ADVANCED=Mode|M1\r\n"
              "[Mode]\r\nDEFAULT_MODE_ADVANCED=M1\r\nDEFAULT_MODE_ADVANCED_16M=M5\r\nMODE=M7_1,M5_2,M1_1\r\n");
    struct Case {
        int width;
        const char* romMode;
    } cases[] = {{1, "Sized"}, {2, "Mode"}, {4, "Mode"}}; // 4: past the size list, read by the mode alone
    for (const Case& c : cases) {
        Settings().m_addressWidth = c.width;
        CString address;
        // The chosen entry holds a single ROM mode and its key is the default mode, so the index
        // is 0 in each case.
        EXPECT_EQ(options.ReadCpuDataFile(address), 0) << c.width;
        ASSERT_EQ(options.m_cpu.romModeNames.GetSize(), 1) << c.width;
        EXPECT_EQ(options.m_cpu.romModeNames[0], c.romMode) << c.width;
    }
    EXPECT_EQ(Warnings(), 0u);
}

TEST_F(TargetOptions, CpuMapCheck) {
    const char* kAllDefaults = "DEFAULT_MODE=A\r\nDEFAULT_MODE_NORMAL=A\r\nDEFAULT_MODE_ADVANCED=B\r\n";
    // The check passes when each default mode it looks up exists and is listed under MODE. Widths
    // 0 to 3 stand for the suffixes 1M, 16M, 256M and 4G. Variant 1 needs both the normal and the
    // advanced default, even in operating mode 0. Variants 2 and 3 test their default only in
    // their own mode. Middle is tested at widths 0 and 1 and maximum at 2 and 3, while the other
    // widths tried pass untested.
    struct Case {
        const char* name;
        int family;
        int variant;
        int mode;
        int width;
        std::string mode_section;
        bool passes;
    } cases[] = {
        {"other family, listed", FamilyKalyx, 0, 0, 0, "DEFAULT_MODE=A\r\nMODE=A_1\r\n", true},
        {"other family, no default", FamilyKalyx, 0, 0, 0, "MODE=A_1\r\n", false},
        {"other family, not listed", FamilyKalyx, 0, 0, 0, "DEFAULT_MODE=B\r\nMODE=A_1\r\n", false},
        {"normal and advanced", FamilyVorta, 1, 1, 1, std::string(kAllDefaults) + "MODE=A_1,B_1\r\n", true},
        {"advanced only by size", FamilyVorta, 1, 0, 1,
         "DEFAULT_MODE_NORMAL=A\r\nDEFAULT_MODE_ADVANCED_16M=B\r\nMODE=A_1,B_1\r\n", true},
        {"advanced neither", FamilyVorta, 1, 0, 1, "DEFAULT_MODE_NORMAL=A\r\nMODE=A_1,B_1\r\n", false},
        // A width past the sizes names no sized default.
        {"advanced at a width past the sizes", FamilyVorta, 1, 0, 10, "DEFAULT_MODE_NORMAL=A\r\nMODE=A_1\r\n", false},
        {"normal only, not listed", FamilyVorta, 2, 0, 0, "DEFAULT_MODE_NORMAL=C\r\nMODE=A_1\r\n", false},
        {"normal only, listed", FamilyVorta, 2, 0, 0, "DEFAULT_MODE_NORMAL=A\r\nMODE=A_1\r\n", true},
        {"normal only, advanced mode untested", FamilyVorta, 2, 1, 0, "MODE=A_1\r\n", true},
        {"advanced only", FamilyVorta, 3, 1, 3, "DEFAULT_MODE_ADVANCED_4G=B\r\nMODE=B_1\r\n", true},
        {"advanced only, missing", FamilyVorta, 3, 1, 1, "DEFAULT_MODE_ADVANCED_4G=B\r\nMODE=B_1\r\n", false},
        {"advanced only, normal mode untested", FamilyVorta, 3, 0, 1, "MODE=B_1\r\n", true},
        {"middle by size", FamilyVorta, 5, 2, 0, "DEFAULT_MODE_MIDDLE_1M=B\r\nMODE=B_1\r\n", true},
        {"middle missing", FamilyVorta, 5, 2, 1, "DEFAULT_MODE_MIDDLE_1M=B\r\nMODE=B_1\r\n", false},
        {"middle at a width it is not checked at", FamilyVorta, 5, 2, 2, "MODE=B_1\r\n", true},
        {"maximum missing", FamilyVorta, 9, 3, 3, "DEFAULT_MODE_MAXIMUM_256M=B\r\nMODE=B_1\r\n", false},
        {"maximum missing at 256M", FamilyVorta, 9, 3, 2, "DEFAULT_MODE_MAXIMUM_4G=B\r\nMODE=B_1\r\n", false},
        {"maximum at another width", FamilyVorta, 9, 3, 1, "MODE=B_1\r\n", true},
    };
    for (const Case& c : cases) {
        Settings().m_familyKind = c.family;
        Settings().m_definitionVariant = c.variant;
        Settings().m_operatingMode = c.mode;
        Settings().m_addressWidth = c.width;
        // The file is written and read again for each case before the check runs, so the check
        // meets the modes of this case and not those of the one before.
        WriteData("[Mode]\r\n" + c.mode_section);
        CString address;
        options.ReadCpuDataFile(address);
        EXPECT_EQ(options.CheckCpuMapInformation(), c.passes) << c.name;
    }
}

TEST_F(TargetOptions, RomModeWithoutModeKeyGetsNoMapLines) {
    // Q is the key of a ROM mode but is missing from MODE. That alone brings the warning, although
    // the default mode S is listed.
    WriteData("[Simulator]\r\nROM_MODE=Single|S,Odd|Q,Expanded|E\r\nRESOURCE_E=\"res.txt\"\r\n"
              "[Mode]\r\nDEFAULT_MODE=S\r\nMODE=S_1,E_2\r\n"
              "[Memory MAP]\r\nMAP_S_00=s0\r\nMAP_S_01=past\r\nMAP_E_00=e0\r\nMAP_E_01=e1\r\nMAP_E_02=past\r\n");
    // RESOURCE_E names this file in quotes, so the resource is the file's text with the line
    // breaks removed: TMR0,SCI0. The file is looked up in the folder of the series.
    Write("Hardware/KX3/res.txt", "TMR0,\nSCI0\n");
    CString address;
    options.ReadCpuDataFile(address);
    EXPECT_EQ(Warnings(), 1u);
    // The unknown key is emptied and gets MODE number 0; the others keep their place.
    EXPECT_EQ(options.m_cpu.romModeKeys[1], "");
    // MODE has two entries but three numbers are expected, because after the read the numbers run
    // parallel to the ROM modes: 1 for S, 0 for Q and 2 for E.
    ASSERT_EQ(options.m_cpu.modeNumbers.GetSize(), 3);
    EXPECT_EQ(options.m_cpu.modeNumbers[1], 0u);
    EXPECT_EQ(options.m_cpu.modeNumbers[2], 2u);
    // A mode's number is its count of map lines. E_2 reads MAP_E_00 and MAP_E_01, joined by a
    // blank, and leaves MAP_E_02 alone. S_1 reads only MAP_S_00.
    struct Case {
        DWORD romMode;
        const char* map;
        const char* resource;
    // Lines past a mode's count are not read; an index past the ROM modes reads no mode.
    } cases[] = {{2, "e0 e1", "TMR0,SCI0"}, {0, "s0", ""}, {1, "", ""}, {3, "", ""}};
    // Each reading replaces what the one before gave.
    CString map, resource;
    for (const Case& c : cases) {
        options.m_simulator.romModeIndexes.RemoveAll();
        options.m_simulator.romModeIndexes.Add(c.romMode);
        options.ReadMemoryMapAndResource(map, resource);
        EXPECT_EQ(map, c.map) << c.romMode;
        EXPECT_EQ(resource, c.resource) << c.romMode;
    }
    // Without ROM mode indexes the target reads the first ROM mode's.
    options.m_simulator.romModeIndexes.RemoveAll();
    options.ReadMemoryMapAndResource(map, resource);
    EXPECT_EQ(map, "s0");
    EXPECT_EQ(resource, "");
}

// The Vorta family reads the map and resource of its default mode, wherever the MODE list holds it;
// a default mode the list lacks reads the first mode's line count under an empty key.
TEST_F(TargetOptions, VortaMapAndResourceFollowTheDefaultMode) {
    Settings().m_familyKind = FamilyVorta;
    options.m_rules.familyKind = FamilyVorta;
    // For A_2 two lines are read and for B_1 one. Z is not listed, so the count 2 of the first
    // mode is used with an empty key: MAP__00 gives "none", MAP__01 does not exist and adds
    // nothing, and no resource is found.
    struct Case {
        const char* defaultMode;
        const char* map;
        const char* resource;
    } cases[] = {{"A", "a0 a1", "RA"}, {"B", "b0", "RB"}, {"Z", "none", ""}};
    for (const Case& c : cases) {
        WriteData(std::string("[Simulator]\r\nRESOURCE_A=RA\r\nRESOURCE_B=RB\r\n[Mode]\r\nDEFAULT_MODE=") +
                  c.defaultMode +
                  "\r\nMODE=A_2,B_1\r\n[Memory MAP]\r\nMAP_A_00=a0\r\nMAP_A_01=a1\r\nMAP_B_00=b0\r\n"
                  "MAP__00=none\r\n");
        CString address, map, resource;
        options.ReadCpuDataFile(address);
        options.ReadMemoryMapAndResource(map, resource);
        EXPECT_EQ(map, c.map) << c.defaultMode;
        EXPECT_EQ(resource, c.resource) << c.defaultMode;
    }
}

// The Vorta family's first core takes its defaults from the project: the operating mode, the endian,
// the address space (one up, the list starting at 64k), the multiplier (bit 0) and the divider (bit 1).
TEST_F(TargetOptions, VortaFirstCoreDefaultsComeFromTheProject) {
    Settings().m_familyKind = FamilyVorta;
    options.m_rules.familyKind = FamilyVorta;
    options.m_rules.sessionSheet = true;
    options.m_rules.projectKind = 4;
    Settings().m_operatingMode = 2;
    // The sub-index is what arrives in the model as the endian.
    Settings().m_cpuSubIndex = 1;
    Settings().m_addressSpace = 2;
    TargetRecord emulator{0, 0, "Tarnex", "", "Tarnex=[I|\"N\"|1]\n"};
    // The array is passed without a count and closes with a null entry.
    TargetRecord* records[] = {&emulator, nullptr};
    // The host's targets are set before the selection, which picks from them by name.
    Model().SetHostTargets(records);
    CStringArray chosen;
    chosen.Add("Tarnex");
    Model().SelectTargets(chosen);
    for (int bits : {1, 2}) {
        SCOPED_TRACE(bits);
        Settings().m_cpuGroupIndex = 0;
        Settings().m_multiplyDivide = bits;
        options.BuildTargetDefaults(1);
        CTargetSessionModel& model = Model();
        // The second turn still expects one entry, so a build replaces the values of the previous
        // one and does not append to them.
        ASSERT_EQ(model.m_mcuModes.GetSize(), 1);
        EXPECT_EQ(model.m_mcuModes[0], 2u);
        EXPECT_EQ(model.m_endians[0], 1u);
        EXPECT_EQ(model.m_addressSpaces[0], 3u);
        // With bits 1 only the multiplier is on, with bits 2 only the divider.
        EXPECT_EQ(model.m_multiply[0], bits == 1 ? 1 : 0);
        EXPECT_EQ(model.m_divide[0], bits == 2 ? 1 : 0);
        // The new-session sheet records no project kind.
        EXPECT_EQ(model.m_projectKind, 0);
    }
    // Another core has none of them.
    Settings().m_cpuGroupIndex = 1;
    // The lists filled for the first core must be emptied here and not left over. The simulator
    // I/O does not depend on the core and keeps its one entry.
    options.BuildTargetDefaults(1);
    EXPECT_TRUE(Model().m_mcuModes.IsEmpty());
    EXPECT_TRUE(Model().m_multiply.IsEmpty());
    EXPECT_EQ(Model().m_simulatorIo.GetSize(), 1);
}

// Leaving a shown simulator stores its rows: the ROM mode's index and, for the Vorta family's first
// core, the mode rows; its lists take the rows' values.
TEST_F(TargetOptions, AShownSimulatorsRowsAreStored) {
    sxtest::OptionListParent parent(list);
    ASSERT_TRUE(parent.created);
    Settings().m_familyKind = FamilyVorta;
    Settings().m_cpuGroupIndex = 0;
    options.m_rules.familyKind = FamilyVorta;
    options.m_cpu.romModeNames.Add("Single");
    options.m_cpu.romModeNames.Add("Expanded");
    options.m_targetNames.Add("Tarnex Simulator");
    options.m_cores.Add("");
    TargetCpuSettings& cpu = options.m_cpuSettings;
    // The 9 is a marker that none of the rows below can produce. A 0 in its place afterwards
    // proves that the stored row overwrote the entry.
    options.m_simulator.romModeIndexes.Add(9);
    cpu.endians.Add(9);
    cpu.operatingModes.Add(9);
    cpu.addressSpaces.Add(9);
    cpu.multiply.Add(9);
    cpu.divide.Add(9);
    // The model files option lists under a key made of target name and core. The list is created
    // with new and handed over, and the test does not delete it.
    Model().SetTargetOptionList(CTargetSessionModel::MakeTargetKey("Tarnex Simulator", ""),
                                new CParsedOptionList("[S|\"Simulator I/O\"|enable] [X|\"I/O address\"|0x10] "
                                                      "[C|\"ROM mode\"|\"Single\",\"Expanded\":0] "
                                                      "[C|\"Endian\"|\"Big\",\"Little\":0] [S|\"Operating mode\"|Normal] "
                                                      "[S|\"Address space\"|\"64k Byte\"] [S|\"Multiple\"|Enable] "
                                                      "[S|\"Divide\"|DISABLE]"));
    // Showing fills the list control, and storing reads the values back from its rows. The calls
    // only make sense in this order, with m_currentTarget at the position of the shown name in
    // m_targetNames.
    options.ShowTargetOptions("Tarnex Simulator", "", false);
    options.StoreShownTarget();
    // Storing also moves on to the next target, here from 0 to 1. That is why the later parts set
    // m_currentTarget again before they store.
    EXPECT_EQ(options.m_currentTarget, 1);
    ASSERT_EQ(options.m_simulator.romModeIndexes.GetSize(), 1);
    EXPECT_EQ(options.m_simulator.romModeIndexes[0], 0u);
    EXPECT_EQ(options.m_simulator.romModeNames[0], "Single");
    EXPECT_EQ(options.m_simulator.simulatorIoValues[0], "enable");
    EXPECT_EQ(options.m_simulator.simulatorIoAddresses[0], "0x10");
    // Big, Normal and 64k Byte are each the first value of their kind, so all three are stored as
    // index 0.
    for (const CDWordArray* list : {&cpu.endians, &cpu.operatingModes, &cpu.addressSpaces}) {
        ASSERT_EQ(list->GetSize(), 1);
        EXPECT_EQ((*list)[0], 0u);
    }
    // A switch's word is read in any case.
    ASSERT_EQ(cpu.multiply.GetSize(), 1);
    EXPECT_EQ(cpu.multiply[0], 1);
    ASSERT_EQ(cpu.divide.GetSize(), 1);
    EXPECT_EQ(cpu.divide[0], 0);

    // Three rows hold the ROM mode too; a choice past the ROM modes names none.
    for (auto [choice, index, name] : {std::tuple{"1", 1u, "Expanded"}, std::tuple{"2", 9u, ""}}) {
        // Choice 1 is the second of the two ROM modes. Choice 2 lies past them, so the marker 9
        // stays as the index and the name is empty.
        SCOPED_TRACE(choice);
        options.m_currentTarget = 0;
        options.m_simulator.romModeIndexes.SetAt(0, 9);
        Model().SetTargetOptionList(CTargetSessionModel::MakeTargetKey("Tarnex Simulator", ""),
                                    new CParsedOptionList(CString("[S|\"Simulator I/O\"|enable] [X|\"I/O address\"|0x10] "
                                                                  "[C|\"ROM mode\"|\"Single\",\"Expanded\":") +
                                                          choice + "]"));
        options.ShowTargetOptions("Tarnex Simulator", "", false);
        options.StoreShownTarget();
        EXPECT_EQ(options.m_simulator.romModeIndexes[0], index);
        EXPECT_EQ(options.m_simulator.romModeNames[0], name);
    }

    // A target without option rows leaves the list disabled; one with rows enables it again.
    Model().SetTargetOptionList(CTargetSessionModel::MakeTargetKey("Tarnex", ""), new CParsedOptionList(""));
    options.ShowTargetOptions("Tarnex", "", false);
    EXPECT_FALSE(list.IsWindowEnabled());
    Model().SetTargetOptionList(CTargetSessionModel::MakeTargetKey("Tarnex", ""), new CParsedOptionList("[I|\"N\"|1]"));
    options.ShowTargetOptions("Tarnex", "", false);
    EXPECT_TRUE(list.IsWindowEnabled());

    // Leaving an emulator writes each row back into its own item, one without a name as well.
    options.m_targetNames.Add("Tarnex");
    options.m_cores.Add("");
    // Position 1 is the name just added. With the old position the rows would be stored for the
    // simulator.
    options.m_currentTarget = 1;
    Model().SetTargetOptionList(CTargetSessionModel::MakeTargetKey("Tarnex", ""),
                                new CParsedOptionList("[I|\"N\"|1] [S|\"\"|x]"));
    options.ShowTargetOptions("Tarnex", "", false);
    options.StoreShownTarget();
    EXPECT_EQ(options.m_currentTarget, 2);
    // With an empty core the key is the plain target name, so the list is found under "Tarnex".
    // The x gains quotes because it is a text item.
    EXPECT_EQ(Model().FindTargetOptionList("Tarnex")->GetOptionString(), "[I|\"N\"|1] [S|\"\"|\"x\"]");

    // Without mode rows and without stored modes the first core's options are built from the defaults.
    cpu.Clear();
    options.m_currentTarget = 0;
    Model().SetTargetOptionList(CTargetSessionModel::MakeTargetKey("Tarnex Simulator", ""),
                                new CParsedOptionList("[S|\"Simulator I/O\"|enable] [X|\"I/O address\"|0x10]"));
    options.ShowTargetOptions("Tarnex Simulator", "", false);
    options.StoreShownTarget();
    EXPECT_EQ(options.m_currentTarget, 1);
    // The two rows shown hold no mode, and storing them must not invent entries in the stored
    // settings.
    EXPECT_TRUE(cpu.operatingModes.IsEmpty());
    EXPECT_TRUE(cpu.multiply.IsEmpty());
    EXPECT_EQ(options.m_simulator.simulatorIoAddresses[0], "0x10");
}

// The stored CPU settings reach the model: the simulator I/O for every core, the mode rows only for
// the Vorta family's first core.
TEST_F(TargetOptions, StoredCpuSettingsReachTheModel) {
    options.m_rules.familyKind = FamilyVorta;
    TargetCpuSettings& cpu = options.m_cpuSettings;
    cpu.simulatorIo.Add(1);
    cpu.operatingModes.Add(2);
    cpu.addressSpaces.Add(3);
    cpu.endians.Add(1);
    cpu.multiply.Add(1);
    cpu.divide.Add(1);
    CTargetSessionModel& model = Model();
    // The other core comes first, while the model's mode lists are still empty. After the first
    // core they hold the very values the check looks for.
    for (int group : {1, 0}) {
        SCOPED_TRACE(group);
        Settings().m_cpuGroupIndex = group;
        options.CopyCpuSettingsToModel();
        ASSERT_EQ(model.m_simulatorIo.GetSize(), 1);
        EXPECT_EQ(model.m_simulatorIo[0], 1);
        // The size is tested before the element, so an empty list gives false and is not indexed.
        // The result must be true for group 0 and false for group 1.
        for (auto [list, value] : {std::pair{&model.m_mcuModes, 2u}, {&model.m_addressSpaces, 3u}, {&model.m_endians, 1u}})
            EXPECT_EQ(list->GetSize() == 1 && (*list)[0] == value, group == 0);
        for (const CByteArray* list : {&model.m_multiply, &model.m_divide})
            EXPECT_EQ(list->GetSize() == 1 && (*list)[0] == 1, group == 0);
    }
}

// A target shown anew has no row chosen: Modify waits for one.
TEST_F(TargetOptions, ShowingATargetDisablesModify) {
    sxtest::OptionListParent parent(list);
    ASSERT_TRUE(parent.created);
    ASSERT_TRUE(modify.Create("Modify", WS_CHILD | WS_VISIBLE, RECT{0, 210, 80, 230}, &parent, 1120));
    Model().SetTargetOptionList(CTargetSessionModel::MakeTargetKey("Tarnex", ""), new CParsedOptionList("[I|\"N\"|1]"));
    // The button is enabled by hand, so its disabled state afterwards can only come from showing
    // the target.
    modify.EnableWindow(TRUE);
    options.ShowTargetOptions("Tarnex", "", false);
    EXPECT_TRUE(list.IsWindowEnabled());
    EXPECT_FALSE(modify.IsWindowEnabled());
}

TEST_F(TargetOptions, DefaultsOfChosenTargets) {
    WriteData("[Simulator]\r\nROM_MODE=Single|S,Expanded|E\r\nSIMIOADR=0xFF00\r\nRESOURCE_E=TMR0\r\n"
              "[Mode]\r\nDEFAULT_MODE=E\r\nMODE=S_1,E_1\r\n[Memory MAP]\r\nMAP_E_00=e0\r\n");
    // Each line of the template holds a label, a tab and an option item. The marks in angle
    // brackets are filled from the CPU data: enable, 0xFF00, the quoted ROM mode names and the
    // index of the default one. The Clock item has no marks and is taken over unchanged.
    Write("Hardware/KX3/KX3A.sim", "[Settings]\r\n"
                                   "1=I/O\t[S|\"Simulator I/O\"|<SimIO String>]\r\n"
                                   "2=Address\t[X|\"I/O address\"|<SimIOAdr>]\r\n"
                                   "3=ROM\t[C|\"ROM mode\"|<ROM Mode Select>:<ROM Mode Initial>]\r\n"
                                   "4=Clock\t[S|\"Clock\"|\"20MHz\"]\r\n");
    // An emulator's defaults come from the line of its record that begins with its own name. The
    // line other=1 does not reach its options.
    TargetRecord emulator{0, 0, "Tarnex", "", "Tarnex=[I|\"Baud\"|9600] [F|\"Kind\"|E1]\nother=1\n"};
    TargetRecord simulator{0, 0, "Tarnex Simulator", "", ""};
    TargetRecord* records[] = {&emulator, &simulator, nullptr};
    Model().SetHostTargets(records);
    CStringArray chosen;
    chosen.Add("Tarnex");
    chosen.Add("Tarnex Simulator");
    Model().SelectTargets(chosen);
    // This switch is what makes the simulator I/O value "enable" and the model's entry 1.
    options.m_rules.simulatorIo = true;
    options.m_rules.projectKind = 9;
    // The defaults are those of the first target, whichever target is shown.
    options.m_currentTarget = 5;
    options.BuildTargetDefaults(2);
    EXPECT_EQ(options.m_currentTarget, 5);

    auto text = [&](const char* key) {
        const CParsedOptionList* list = Model().FindTargetOptionList(key);
        return list ? list->GetOptionString() : CString("<none>");
    };
    EXPECT_EQ(text("Tarnex"), "[I|\"Baud\"|9600] [F|\"Kind\"|E1]");
    EXPECT_EQ(text("Tarnex Simulator"), "[S|\"Simulator I/O\"|enable] [X|\"I/O address\"|0xFF00] "
                                        "[C|\"ROM mode\"|\"Single\",\"Expanded\":1] [S|\"Clock\"|\"20MHz\"]");
    // Target 1 is the simulator and item 2 its ROM mode. The value returned is the text of the
    // chosen entry, not its index.
    EXPECT_EQ(Model().GetTargetOptionValue(1, 2), "Expanded");
    // The simulator's template items are the rows a later re-selection reads back, in their order.
    std::vector<int> selections;
    // The template has four items. The fifth position is asked for as well, to show that -1 marks
    // the end.
    for (int i = 0; i < 5; ++i) selections.push_back(Model().GetTargetSelectionAt(i));
    EXPECT_EQ(selections, (std::vector<int>{0, 1, 2, 3, -1}));
    EXPECT_EQ(Model().m_projectKind, 9);
    EXPECT_EQ(Model().m_cpuType, "KX3A");
    ASSERT_EQ(Model().m_simulatorIo.GetSize(), 2);
    EXPECT_EQ(Model().m_simulatorIo[1], 1);
    EXPECT_TRUE(Model().m_mcuModes.IsEmpty()); // not the Vorta family's first core
    // Both positions are filled alike, the emulator's too, so the lists stay parallel to the
    // chosen targets. E_1 allows one map line, e0, and RESOURCE_E has no quotes, so TMR0 is itself
    // the resource and not a file name.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(options.m_simulator.memoryMaps[i], "e0");
        EXPECT_EQ(options.m_simulator.resources[i], "TMR0");
        EXPECT_EQ(options.m_simulator.simulatorIoValues[i], "enable");
        EXPECT_EQ(options.m_simulator.simulatorIoAddresses[i], "0xFF00");
        EXPECT_EQ(options.m_simulator.romModeNames[i], "Expanded");
        EXPECT_EQ(options.m_simulator.zeros[i], "0");
        EXPECT_EQ(options.m_simulator.romModeIndexes[i], 1u);
    }

    // Chosen again, the defaults replace the edited lists.
    options.BuildTargetDefaults(2);
    // Two entries and not four: the second build starts from empty lists.
    EXPECT_EQ(options.m_simulator.memoryMaps.GetSize(), 2);
    EXPECT_EQ(options.m_simulator.romModeIndexes.GetSize(), 2);
    options.ClearTargetLists();
    EXPECT_TRUE(options.m_simulator.memoryMaps.IsEmpty());
    EXPECT_TRUE(options.m_simulator.romModeIndexes.IsEmpty());
}

} // namespace target_options_test
} // namespace
