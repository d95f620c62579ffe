#include "generator/engine/OptionVocabulary.h"
#include "generator/wizard/tests/SheetFixture.h"
#include "generator/wizard/tests/SheetUiTest.h"

namespace {
namespace cpu_type_lists_test {

using sxtest::Texts;
using Types = std::vector<std::string>;

class CpuTypeLists : public sxtest::SheetFixture {};

TEST_F(CpuTypeLists, KalyxSeriesSectionsListTypesWithADefinitionFile) {
    UseToolchain(FamilyKalyx, "[KX-1]\r\nNumber=3\r\n1=K1A\r\n2=K1B\r\n3=K1C\r\n"
                              "[KX-1A]\r\nNumber=0\r\n"
                              "[KX-2]\r\n1=K3A\r\n");
    Write("Profile/K1A.pgd", "");
    Write("Profile/K1C.pgd", "");
    Write("Profile/K3A.pgd", "");
    ASSERT_TRUE(sheet.CreateSeriesRecords(ToolchainKalyx));
    ASSERT_EQ(sheet.BuildCpuTypeLists(), 1);
    EXPECT_FALSE(sheet.m_seriesFolderStructure);
    EXPECT_EQ(sheet.m_profilePath, sxtest::Win(root + "/Profile/tc.ini"));
    ASSERT_EQ(sheet.m_series.size(), 12u);
    EXPECT_EQ(sheet.m_series[0]->name, kKalyxCpuNames[0]);
    // A type without its file is left out; "Other" ends a section that has "Number".
    EXPECT_EQ(Texts(sheet.m_series[0]->types), (Types{"K1A", "K1C", "Other"}));
    EXPECT_EQ(Texts(sheet.m_series[1]->types), (Types{"Other"}));
    // No "Number": an empty list without "Other", whatever keys follow.
    EXPECT_TRUE(sheet.m_series[2]->types.IsEmpty());
    // Built again, the lists are the same.
    ASSERT_EQ(sheet.BuildCpuTypeLists(), 1);
    EXPECT_EQ(Texts(sheet.m_series[0]->types), (Types{"K1A", "K1C", "Other"}));
    // Made again, the records are one empty record per series.
    ASSERT_TRUE(sheet.CreateSeriesRecords(ToolchainKalyx));
    ASSERT_EQ(sheet.m_series.size(), 12u);
    EXPECT_TRUE(sheet.m_series[0]->types.IsEmpty());
}

// Lists built before the series records make a record for every series of the family's table.
TEST_F(CpuTypeLists, ListsBuiltFirstMakeTheirSeriesRecords) {
    UseToolchain(FamilyKalyx, "[KX-1]\r\nNumber=1\r\n1=K1A\r\n");
    Write("Profile/K1A.pgd", "");
    ASSERT_TRUE(sheet.m_series.empty());
    ASSERT_EQ(sheet.BuildCpuTypeLists(), 1);
    ASSERT_EQ(sheet.m_series.size(), 12u);
    for (size_t i = 0; i < sheet.m_series.size(); ++i)
        EXPECT_EQ(sheet.m_series[i]->name, kKalyxCpuNames[i]) << i;
    EXPECT_EQ(Texts(sheet.m_series[0]->types), (Types{"K1A", "Other"}));
}

TEST_F(CpuTypeLists, VortaSeriesSectionsProbeOnlyThePlainNAndADefinitions) {
    UseToolchain(FamilyVorta, "[V1]\r\nNumber=5\r\n1=P\r\n2=N\r\n3=A\r\n4=M\r\n5=X\r\n");
    for (const char* file : {"P.pgd", "NN.pgd", "AA.pgd", "MM.pgd", "XX.pgd"})
        Write(std::string("Profile/") + file, "");
    ASSERT_TRUE(sheet.CreateSeriesRecords(ToolchainVorta));
    ASSERT_EQ(sheet.BuildCpuTypeLists(), 1);
    EXPECT_EQ(Texts(sheet.m_series[0]->types), (Types{"P", "N", "A", "Other"}));
}

TEST_F(CpuTypeLists, FailuresLeaveTheListsToTheCaller) {
    struct Case {
        const char* name;
        int family;
        const char* profile;
        bool profileMissing;
    };
    const Case cases[] = {
        {"a numbered key of -1", FamilyKalyx, "[KX-1]\r\nNumber=2\r\n1=K1A\r\n2=-1\r\n", false},
        {"an empty numbered key", FamilyKalyx, "[KX-1]\r\nNumber=2\r\n1=K1A\r\n", false},
        {"a family without a series table", FamilyTessel, "[KX-1]\r\nNumber=0\r\n", false},
        {"no toolchain profile", FamilyKalyx, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseToolchain(c.family, c.profile);
        if (c.profileMissing) std::remove((root + "/Profile/tc.ini").c_str());
        sheet.CreateSeriesRecords(ToolchainKalyx);
        EXPECT_EQ(sheet.BuildCpuTypeLists(), 0);
    }
    // The "Other" entry's word comes from the resources: without it no list is built.
    UseToolchain(FamilyKalyx, "[KX-1]\r\nNumber=1\r\n1=K1A\r\n");
    Write("Profile/K1A.pgd", "");
    sheet.CreateSeriesRecords(ToolchainKalyx);
    ASSERT_EQ(sheet.BuildCpuTypeLists(), 1);
    sxtest::ResourcesWithout noOther(100);
    EXPECT_EQ(sheet.BuildCpuTypeLists(), 0);
}

TEST_F(CpuTypeLists, TheFolderScanSetsTheSeriesFolderFlag) {
    UseToolchain(FamilyKalyx, "[CPU Type]\r\nGetDirectoryStruct=1\r\n");
    Write("Profile/KX-3/K3A.pgd", "");
    Write("Profile/KX-3/K3B.pgd", "");
    Write("Profile/KX-3/KX-3d.pgd", "");
    ASSERT_TRUE(sheet.CreateSeriesRecords(ToolchainKalyx));
    ASSERT_EQ(sheet.BuildCpuTypeLists(), 1);
    EXPECT_TRUE(sheet.m_seriesFolderStructure);
    EXPECT_EQ(Texts(sheet.m_series[5]->types), (Types{"K3A", "K3B", "Other"}));
    EXPECT_TRUE(sheet.m_series[0]->types.IsEmpty());
    ASSERT_EQ(sheet.BuildCpuTypeLists(), 1);
    EXPECT_EQ(Texts(sheet.m_series[5]->types), (Types{"K3A", "K3B", "Other"}));
    // Without series records made first, the scan makes one for each series it reads.
    CGeneratorSheetData fresh;
    ASSERT_EQ(fresh.BuildCpuTypeLists(), 1);
    ASSERT_EQ(fresh.m_series.size(), sheet.m_series.size());
    EXPECT_EQ(Texts(fresh.m_series[5]->types), (Types{"K3A", "K3B", "Other"}));
}

} // namespace cpu_type_lists_test
} // namespace
