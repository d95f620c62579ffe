// The summary built while the file names page is still to come: the plan is read again, and the
// start-up files lose the names the user gave them.
#include <gtest/gtest.h>

#include <string>

#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/ToolchainProfile.h"
#include "generator/engine/ToolchainSelection.h"
#include "generator/wizard/GeneratorSheet.h"
#include "generator/wizard/tests/SheetUiTest.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/PathMap.h"

namespace {
namespace summary_startup_names_test {

class SummaryStartupNames : public sxtest::SheetUiTest {
protected:
    void TearDown() override {
        SheetUiTest::TearDown();
        ResetToolchainSelection();
    }
};

// Both family groups read the plan again while the files page is still to come, and the start-up
// files go back to their own names.
TEST_F(SummaryStartupNames, AnUnseenFilesPageGivesTheStartupFilesTheirOwnNames) {
    const struct {
        int family;
        const char* toolchain;
        const char* version;
        const char* definition;
        int fileSetKind;
        const char* sectionSuffix;
    } cases[] = {
        // What the CPU page reads for this toolchain and CPU: file set 2 under the ROM type.
        {FamilyTessel, "Corvane Tessel Standard Toolchain", "1.0.0", "\\Corvane\\Tessel\\Profile\\T16\\TS1A.pgd", 2,
         "FLASH"},
        {FamilyKalyx, "Taldrek Kalyx RISC engine Standard Toolchain", "7.1.0",
         "\\Taldrek\\Kalyx\\Profile\\KX2M\\KX2MA.pgd", 0, ""},
    };
    std::string folder = platform::testing::MakeTempDir("startup");
    platform::testing::WriteFile(folder + "/oskstart.c", "\n");
    CString generatorFolder = platform::ToWindowsPath(platform::testing::BinDir() + "/generator").c_str();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toolchain);
        CGeneratorSheet& s = NewSheet(c.family, ProjectApplication, c.family == FamilyKalyx ? 7 : 1);
        ASSERT_EQ(ReadToolchainList(c.toolchain, c.version, "", generatorFolder), 0);
        GetGeneratorContext()->SetGeneratorFolder(generatorFolder);
        GetGeneratorContext()->m_toolchainProfile->ExpandSeriesFolder(generatorFolder + c.definition);
        s.m_profilePath = GetProfilePath();
        Settings().m_fileSetKind = c.fileSetKind;
        Settings().m_sectionSuffix = c.sectionSuffix;
        s.m_projectName = "demo";
        s.m_projectDirectory = "Z:\\work\\demo";
        s.AddPage(s.m_pageCpu.get());
        s.AddPage(s.m_pageFiles.get());
        // The files page is still to come; the RTOS page is not in the sheet (unseen, it would put
        // the start-up list back to the plan's defaults before the names are looked at).
        s.SetActivePage(0);
        Settings().m_startupFileNames.SetAt(platform::ToWindowsPath(folder + "/oskstart.c").c_str(), "start");
        CString text = s.BuildSummaryText();
        EXPECT_NE(std::string(text.GetString()).find("START UP FILES :\r\n    Z:\\work\\demo\\oskstart.c\r\n"),
                  std::string::npos)
            << text;
    }
}

} // namespace summary_startup_names_test
} // namespace
