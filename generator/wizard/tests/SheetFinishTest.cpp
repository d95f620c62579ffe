// Finish on the new-project sheet: the names of the files the run will write are checked before the
// summary shows, and a confirmed summary completes the address texts of the kinds that write files.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "generator/engine/GeneratorKinds.h"
#include "generator/wizard/GeneratorSheet.h"
#include "generator/wizard/pages/SummaryDialog.h"
#include "generator/wizard/tests/SheetUiTest.h"
#include "platform/testing/ScriptedUiDriver.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/PathMap.h"

namespace {
namespace sheet_finish_test {
using platform::DialogActor;

class SheetFinish : public sxtest::SheetUiTest {
protected:
    // A Kalyx sheet that opens on a blank page; Finish there completes no planned page, so the
    // test's values stand.
    CGeneratorSheet& Open(int projectKind, int wizardKind) {
        sheet.reset();
        blank = std::make_unique<sxtest::BlankPage>();
        CGeneratorSheet& s = NewSheet(FamilyKalyx, projectKind);
        s.m_wizardProjectKind = wizardKind;
        s.AddPage(blank.get());
        s.m_projectName = "demo";
        s.m_projectDirectory = "Z:\\work\\demo";
        Settings().m_projectDirectory = s.m_projectDirectory;
        return s;
    }
    // Clicks Finish and closes the sheet if it stayed open. The summary is answered with
    // `summaryAnswer` (0: it must not show; a summary without its script fails the test).
    void Finish(int summaryAnswer) {
        ui.OnDialog([&](DialogActor& d) {
            while (sheet->GetPageCount() > 1) sheet->RemovePage(sheet->GetPageCount() - 1);
            d.Click(CGeneratorSheet::IDC_FINISH);
            if (d.IsOpen() && IsWindowVisible(d.Window())) d.Click(IDCANCEL);
        });
        if (summaryAnswer) ui.OnDialog(CSummaryDialog::IDD, [=](DialogActor& d) { d.Click(summaryAnswer); });
        sheet->DoModal();
        EXPECT_EQ(ui.PendingScripts(), 0u) << "the summary did not show";
    }

    std::unique_ptr<sxtest::BlankPage> blank;
};

// Each file is named "clash.x", so that any two chosen ones clash; a chosen page without its plan
// file adds no name. The stack file counts with the vector files, a handler renamed or not.
TEST_F(SheetFinish, OnlyTheChosenPageFilesAreChecked) {
    const struct {
        int ioStream, heap, vectorTemplates, vectorEdited, rtosStartup;
        bool planFiles, clash;
    } cases[] = {
        {1, 1, 0, 0, 0, true, true},  {0, 1, 1, 0, 0, true, true},  {0, 0, 1, 0, 2, true, true},
        {1, 0, 0, 0, 2, true, true},  {1, 0, 1, 1, 0, true, true} , {0, 1, 0, 0, 1, true, false},
        {0, 0, 1, 0, 0, true, false}, {0, 0, 0, 0, 2, true, false}, {0, 0, 1, 0, 2, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ioStream << c.heap << c.vectorTemplates << c.vectorEdited
                                        << c.rtosStartup << c.planFiles);
        CGeneratorSheet& s = Open(ProjectApplication, ProjectApplication);
        for (int which : {CGeneratorSheetData::RecordIoStream, CGeneratorSheetData::RecordHeap,
                          CGeneratorSheetData::RecordStack, CGeneratorSheetData::RecordRmStartup}) {
            delete s.m_records[which];
            s.m_records[which] = nullptr;
            if (!c.planFiles) continue;
            auto* record = new GenerationFileRecord;
            record->fields[GenerationFileRecord::BaseName] = "clash";
            record->fields[GenerationFileRecord::Extension] = "x";
            s.m_records[which] = record;
        }
        s.m_pageInitSet->m_ioStreamCheck = c.ioStream;
        s.m_pageInitSet->m_heapCheck = c.heap;
        s.m_pageVector->templatesExist = c.vectorTemplates;
        s.m_pageVector->handlersEdited = c.vectorEdited;
        s.m_pageRtos->m_nStartupType = c.rtosStartup;
        size_t boxesBefore = ui.Boxes().size();
        Finish(c.clash ? 0 : IDCANCEL);
        std::vector<std::string> boxes = BoxTexts();
        boxes.erase(boxes.begin(), boxes.begin() + static_cast<long>(boxesBefore));
        EXPECT_EQ(boxes, c.clash ? std::vector<std::string>{"Multiple files have been registered as "
                                                            "<Z:\\work\\demo\\clash.x>.\nChange the file names."}
                                 : std::vector<std::string>{});
    }
}

// A confirmed summary writes the heap size as "0x" digits for a kind that writes files; a library
// and the kinds without start-up files (empty application, makefile import) keep it as typed.
TEST_F(SheetFinish, TheHeapSizeIsCompletedForKindsThatWriteFiles) {
    const struct {
        int projectKind, wizardKind;
        const char* heapSize;
    } cases[] = {{ProjectApplication, ProjectApplication, "0x800"},
                 {ProjectLibrary, ProjectLibrary, "H'800"},
                 {ProjectEmptyApplication, 9, "H'800"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wizardKind);
        CGeneratorSheet& s = Open(c.projectKind, c.wizardKind);
        s.m_pageInitSet->useHeap = s.m_pageInitSet->heapAvailable = 1;
        s.m_pageInitSet->heapSize = "H'800";
        Finish(IDOK);
        EXPECT_EQ(s.m_result, 0);
        EXPECT_EQ(s.m_pageInitSet->heapSize, c.heapSize);
    }
}

// A confirmed summary puts the prefix the toolchain profile gives the series before the CPU type; a
// series without one keeps the type as chosen.
TEST_F(SheetFinish, TheCpuTypeTakesItsSeriesPrefix) {
    std::string profile = platform::testing::MakeTempDir("prefix") + "/tc.ini";
    platform::testing::WriteFile(profile, "[KX-3]\r\n0=R5F\r\n[KX-1]\r\n1=K1A\r\n");
    for (auto [series, type] : {std::pair{"KX-3", "R5FKX3A"}, {"KX-1", "KX3A"}}) {
        SCOPED_TRACE(series);
        CGeneratorSheet& s = Open(ProjectLibrary, ProjectLibrary);
        s.m_profilePath = platform::ToWindowsPath(profile).c_str();
        s.m_pageCpu->m_seriesName = series;
        s.m_pageCpu->m_cpuType = "KX3A";
        Finish(IDOK);
        EXPECT_EQ(s.m_result, 0);
        EXPECT_EQ(s.m_pageCpu->m_cpuType, type);
    }
}
} // namespace sheet_finish_test
} // namespace
