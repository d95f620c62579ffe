// The debugger option page of the new-project wizard on a sheet of the test's own.
#include <gtest/gtest.h>

#include "generator/engine/GeneratorKinds.h"
#include "generator/wizard/GeneratorSheet.h"
#include "generator/wizard/tests/SheetUiTest.h"

namespace {
using platform::DialogActor;

using DebuggerOptionPage = sxtest::SheetUiTest;

// A Demonstration shows no start-up, stack or vector page: the option page takes their defaults as
// it opens, and without the CPU's data to take them from the wizard ends as failed.
TEST_F(DebuggerOptionPage, ADemonstrationWithoutCpuDataEndsTheWizard) {
    CGeneratorSheet& s = NewSheet(FamilyKalyx, ProjectDemonstration);
    s.AddPage(s.m_pageDebuggerOption.get());
    ui.OnDialog([&](DialogActor& d) {
        if (IsWindowVisible(d.Window())) d.Click(IDCANCEL);
    });
    EXPECT_EQ(s.DoModal(), CGeneratorSheet::kAborted);
}

} // namespace
