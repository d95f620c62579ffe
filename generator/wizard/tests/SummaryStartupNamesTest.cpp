// The summary built while the file names page is still to come: the Tessel group reads the plan
// again, and the start-up files lose the names the user gave them.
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

class SummaryStartupNames : public sxtest::SheetUiTest {
protected:
    void TearDown() override {
        SheetUiTest::TearDown();
        ResetToolchainSelection();
    }
};

TEST_F(SummaryStartupNames, AnUnseenFilesPageGivesTheTesselStartupFilesTheirOwnNames) {
    CGeneratorSheet& s = NewSheet(FamilyTessel, ProjectApplication, 1);
    CString generatorFolder = platform::ToWindowsPath(platform::testing::BinDir() + "/generator").c_str();
    ASSERT_EQ(ReadToolchainList("Corvane Tessel Standard Toolchain", "1.0.0", "", generatorFolder), 0);
    GetGeneratorContext()->SetGeneratorFolder(generatorFolder);
    GetGeneratorContext()->m_toolchainProfile->ExpandSeriesFolder(generatorFolder +
                                                                  "\\Corvane\\Tessel\\Profile\\T16\\TS1A.pgd");
    s.m_profilePath = GetProfilePath();
    // What the CPU page reads for this toolchain and CPU: file set 2 under the ROM type.
    Settings().m_fileSetKind = 2;
    Settings().m_sectionSuffix = "FLASH";
    s.m_projectName = "demo";
    s.m_projectDirectory = "Z:\\work\\demo";
    s.AddPage(s.m_pageCpu.get());
    s.AddPage(s.m_pageFiles.get());
    // The files page is still to come; the RTOS page is not in the sheet (unseen, it would put the
    // start-up list back to the plan's defaults before the names are looked at).
    s.SetActivePage(0);

    std::string folder = platform::testing::MakeTempDir("startup");
    platform::testing::WriteFile(folder + "/oskstart.c", "\n");
    Settings().m_startupFileNames.SetAt(platform::ToWindowsPath(folder + "/oskstart.c").c_str(), "start");
    CString text = s.BuildSummaryText();
    EXPECT_NE(std::string(text.GetString()).find("START UP FILES :\r\n    Z:\\work\\demo\\oskstart.c\r\n"),
              std::string::npos)
        << text;
}

} // namespace
