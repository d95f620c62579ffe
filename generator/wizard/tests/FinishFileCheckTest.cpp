// Finish checks the names of the files the run will write before it shows the summary: a file of the
// start-up, vector or RTOS page takes part only while that page chooses it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generator/engine/GeneratorKinds.h"
#include "generator/wizard/GeneratorSheet.h"
#include "generator/wizard/pages/SummaryDialog.h"
#include "generator/wizard/tests/SheetUiTest.h"
#include "platform/testing/ScriptedUiDriver.h"

namespace {
using platform::DialogActor;

class FinishFileCheck : public sxtest::SheetUiTest {};

// Each file is named "clash.x", so that any two chosen ones clash; a chosen page without its plan
// file adds no name.
TEST_F(FinishFileCheck, OnlyTheChosenPageFilesAreChecked) {
    const struct {
        int ioStream, heap, vectorTemplates, vectorEdited, rtosStartup;
        bool planFiles, clash;
    } cases[] = {
        {1, 1, 0, 0, 0, true, true},   {0, 1, 1, 0, 0, true, true},  {0, 0, 1, 0, 2, true, true},
        {1, 0, 0, 0, 2, true, true},   {1, 0, 1, 1, 0, true, false}, {0, 1, 0, 0, 1, true, false},
        {0, 0, 1, 0, 0, true, false},  {0, 0, 0, 0, 2, true, false}, {0, 0, 1, 0, 2, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ioStream << c.heap << c.vectorTemplates << c.vectorEdited
                                        << c.rtosStartup << c.planFiles);
        sxtest::BlankPage blank;
        CGeneratorSheet& s = NewSheet(FamilyKalyx, ProjectApplication);
        s.AddPage(&blank);
        s.m_projectName = "demo";
        s.m_projectDirectory = "Z:\\work\\demo";
        Settings().m_projectDirectory = s.m_projectDirectory;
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
        ui.OnDialog([&](DialogActor& d) {
            // Without the planned pages nothing is completed on Finish: the files keep the test's names.
            while (s.GetPageCount() > 1) s.RemovePage(s.GetPageCount() - 1);
            d.Click(CGeneratorSheet::IDC_FINISH);
            EXPECT_TRUE(d.IsOpen());
            d.Click(IDCANCEL);
        });
        // A clash keeps the summary closed (a summary without its script fails the test).
        bool summaryShown = false;
        if (!c.clash) {
            ui.OnDialog(CSummaryDialog::IDD, [&](DialogActor& d) {
                summaryShown = true;
                d.Click(IDCANCEL);
            });
        }
        s.DoModal();
        EXPECT_EQ(summaryShown, !c.clash);
        std::vector<std::string> boxes = BoxTexts();
        boxes.erase(boxes.begin(), boxes.begin() + static_cast<long>(boxesBefore));
        if (c.clash) {
            EXPECT_EQ(boxes, std::vector<std::string>{
                                 "Multiple files have been registered as <Z:\\work\\demo\\clash.x>.\nChange the file names."});
        } else {
            EXPECT_EQ(boxes, std::vector<std::string>{});
        }
        sheet.reset();
    }
}
} // namespace
