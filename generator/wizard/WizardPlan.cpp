// Which pages follow the active one: two fixed tables by project kind, and the toolchain version,
// the Orvi core check, the source-file generators and the debugger targets.
#include "generator/engine/AddonLibrary.h"
#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/wizard/GeneratorSheet.h"

namespace {
// The columns are yes/no flags, written 1 and 0 to keep the tables readable.
struct PlanRowA {
    int projectKind;
    bool columns[12];
};
// Columns: CPU, Orvi core, options, start-up contents, category, stack, vector, target, debugger
// option, files.
const PlanRowA kPlanA[] = {
    {ProjectApplication, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0}},
    {ProjectAssemblyApplication, {1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 0}},
    {ProjectDemonstration, {1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 0, 0}},
    {ProjectEmptyApplication, {1, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0}},
    {ProjectImportMakefile, {1, 1, 1, 0, 1, 0, 0, 1, 1, 0, 0, 0}},
    {ProjectLibrary, {1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
};

struct PlanRowB {
    int wizardProjectKind;
    bool columns[8];
};
// Columns: CPU, RTOS, start-up contents, stack, target, debugger option, files.
const PlanRowB kPlanB[] = {
    {0, {1, 1, 1, 1, 1, 1, 1, 0}}, {2, {1, 0, 1, 0, 1, 1, 0, 0}}, {4, {1, 1, 0, 0, 0, 0, 0, 0}},
    {9, {1, 1, 0, 0, 1, 1, 0, 0}}, {3, {1, 0, 0, 0, 0, 0, 0, 0}}, {5, {1, 0, 1, 1, 1, 1, 1, 0}},
    {6, {1, 0, 1, 0, 1, 1, 1, 0}},
};

struct SourcePageRow {
    int projectKind;
    bool shown;
};
const SourcePageRow kSourcePage[] = {{0, 1}, {1, 1}, {2, 1}, {3, 0}, {4, 1}, {6, 1}, {7, 0}, {8, 0}, {5, 1}, {9, 1}};

template <class Row, size_t N> const Row& FindRow(const Row (&rows)[N], int kind) {
    for (const Row& row : rows)
        if (row.projectKind == kind) return row;
    return rows[0];
}
const PlanRowB& FindRowB(int kind) {
    for (const PlanRowB& row : kPlanB)
        if (row.wizardProjectKind == kind) return row;
    return kPlanB[0];
}
} // namespace

void CGeneratorSheet::UpdateWizardPages() {
    if (IsTesselGroupFamily(Settings().m_familyKind))
        PlanPagesTesselGroup();
    else
        PlanPagesKalyxVorta();
    UpdateTitle();
}

void CGeneratorSheet::RemovePagesAfterActive() {
    int active = GetActiveIndex();
    while (GetPageCount() > 0 && GetPageCount() - 1 > active) RemovePage(GetPageCount() - 1);
}

bool CGeneratorSheet::CheckOrviSupport() {
    CGeneratorContext& context = Context();
    return context.m_addonLibrary->CheckOrviGenerator(context.m_generatorFolder,
                                                      Settings().GetToolchainVersion().GetString());
}

void CGeneratorSheet::AddSourceFileGeneratorPage() {
    for (const SourcePageRow& row : kSourcePage) {
        if (row.projectKind != Settings().m_projectKind) continue;
        if (!row.shown) return;
        m_pageSourceFileGenerator = std::make_unique<CPageSourceFileGenerator>();
        m_pageSourceFileGenerator->SetSheet(this);
        AddPage(m_pageSourceFileGenerator.get());
        return;
    }
}

void CGeneratorSheet::PlanPagesKalyxVorta() {
    RemovePagesAfterActive();
    CProjectSettings& settings = Settings();
    const bool* column = FindRow(kPlanA, settings.m_projectKind).columns;
    bool kalyx = settings.m_familyKind == FamilyKalyx;
    bool vorta = settings.m_familyKind == FamilyVorta;
    if (column[0] && !HasPage(m_pageCpu.get())) AddPage(m_pageCpu.get());
    if (kalyx) {
        bool orvi = CheckOrviSupport();
        if (orvi && column[1]) AddPage(m_pageOrviCore.get());
        settings.m_coreGenerator = orvi ? 1 : 0;
    }
    if (column[2]) {
        if (vorta)
            AddPage(settings.m_projectKind == ProjectImportMakefile ? static_cast<CPropertyPage*>(m_pageCpuVorta.get())
                                                                    : m_pageOptionVorta.get());
        else if (kalyx)
            AddPage(m_pageOptionKalyx.get());
    }
    if (column[3]) AddPage(m_pageInitSet.get());
    bool sources = settings.m_sourceGenerators.HasGenerators();
    if (sources) AddSourceFileGeneratorPage();
    if (((kalyx && m_toolchainMajor > 5) || (vorta && m_toolchainMajor > 3)) && column[4])
        AddPage(m_pageCategory.get());
    if (column[5]) AddPage(m_pageStack.get());
    if (column[6]) AddPage(m_pageVector.get());
    bool targetPage = false;
    if ((kalyx && m_toolchainMajor > 6) || (vorta && m_toolchainMajor > 4)) {
        if (column[7]) {
            AddPage(m_pageSelectTargetTaldrek.get());
            targetPage = true;
        }
        if (column[8]) AddPage(m_pageDebuggerOption.get());
    }
    if (column[9] || sources) {
        AddPage(m_pageFiles.get());
        m_pageFiles->m_bTargetPagesAdded = targetPage ? 1 : 0;
    }
    m_pageFiles->m_nBackPageId = CPageSelectTargetTaldrek::IDD;
}

void CGeneratorSheet::PlanPagesTesselGroup() {
    RemovePagesAfterActive();
    const bool* column = FindRowB(m_wizardProjectKind).columns;
    auto add = [&](CPropertyPage* page) {
        if (!HasPage(page)) AddPage(page);
    };
    if (column[0]) add(m_pageCpu.get());
    if (column[1] && Settings().m_familyKind != FamilyNimbra) add(m_pageRtos.get());
    if (column[2])
        add(m_wizardProjectKind == 6 ? static_cast<CPropertyPage*>(m_pageInitSetIcc.get())
                                     : m_pageInitSetPellmor.get());
    if (column[3]) add(m_pageStackPellmor.get());
    if (column[4]) add(m_pageSelectTarget.get());
    if (column[5] && Context().m_targetModel->m_chosenTargets.GetSize() > 0) add(m_pageDebuggerOption.get());
    if (column[6] && !HasPage(m_pageFiles.get())) {
        AddPage(m_pageFiles.get());
        m_pageFiles->m_bTargetPagesAdded = column[4];
    }
    m_pageFiles->m_nBackPageId = CPageSelectTarget::IDD;
}
