// Which pages follow the active one: two fixed tables by project kind, and the toolchain version,
// the Orvi core check, the source-file generators and the debugger targets.
#include "generator/engine/AddonLibrary.h"
#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/wizard/GeneratorSheet.h"

namespace {
// Every plan starts with the CPU page; the Kalyx and Vorta plans follow it with the Orvi core page
// (when the add-on serves it) and the family's option page. The flags say which further pages a
// project kind takes (Y and N keep the tables readable).
constexpr bool Y = true, N = false;

// The flags say whether a page may appear, not where: the order is that of the AddPage calls in
// PlanPagesKalyxVorta, which also tests the toolchain version for category, target and debugger.
struct PlanRowA {
    int projectKind;
    bool startup, category, stack, vector, target, debugger, files;
};
const PlanRowA kPlanA[] = {
    {ProjectApplication, Y, Y, Y, Y, Y, Y, Y}, {ProjectAssemblyApplication, Y, N, Y, Y, Y, Y, Y},
    {ProjectDemonstration, N, N, N, N, Y, Y, Y}, {ProjectEmptyApplication, N, N, N, N, Y, Y, N},
    {ProjectImportMakefile, N, Y, N, N, Y, Y, N},  {ProjectLibrary, N, N, N, N, N, N, N},
};

struct PlanRowB {
    int wizardProjectKind;
    bool rtos, startup, stack, target, debugger, files;
};
// A kind without a row, such as 1, gets the first row's plan through FindRowB, so that row must
// stay first.
const PlanRowB kPlanB[] = {
    {0, Y, Y, Y, Y, Y, Y}, {2, N, Y, N, Y, Y, N}, {4, Y, N, N, N, N, N}, {9, Y, N, N, Y, Y, N},
    {3, N, N, N, N, N, N}, {5, N, Y, Y, Y, Y, Y}, {6, N, Y, N, Y, Y, Y},
};

struct SourcePageRow {
    int projectKind;
    bool shown;
};
// Searched to the end without a fallback: a kind that has no row here gets no source-file page,
// the same as one marked N.
const SourcePageRow kSourcePage[] = {{0, Y}, {1, Y}, {2, Y}, {3, N}, {4, Y}, {6, Y}, {7, N}, {8, N}, {5, Y}, {9, Y}};

// A kind that is not listed gets rows[0], so the table's first row doubles as the default plan.
template <class Row, size_t Count> const Row& FindRow(const Row (&rows)[Count], int kind) {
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

// The plans read the toolchain major and version, so these must be stored before the call, as
// CPageCPU::ApplyToolchainVersionChoice does.
void CGeneratorSheet::UpdateWizardPages() {
    if (IsTesselGroupFamily(Settings().m_familyKind))
        PlanPagesTesselGroup();
    else
        PlanPagesKalyxVorta();
    UpdateTitle();
}

// Pages go from the last one down, so the active page keeps its index throughout. The active page
// and those before it stay on the sheet.
void CGeneratorSheet::RemovePagesAfterActive() {
    int active = GetActiveIndex();
    while (GetPageCount() > 0 && GetPageCount() - 1 > active) RemovePage(GetPageCount() - 1);
}

bool CGeneratorSheet::CheckOrviSupport() {
    CGeneratorContext& context = Context();
    return context.m_addonLibrary->CheckOrviGenerator(context.m_generatorFolder,
                                                      Settings().GetToolchainVersion().GetString());
}

// The assignment destroys the page made by an earlier plan, so that page must be off the sheet by
// then; the caller's RemovePagesAfterActive sees to it while an earlier page is active.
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
    const PlanRowA& plan = FindRow(kPlanA, settings.m_projectKind);
    bool kalyx = settings.m_familyKind == FamilyKalyx;
    bool vorta = settings.m_familyKind == FamilyVorta;
    // The CPU page survives the removal when it is active. The pages below are added without such
    // a test, so this plan counts on no later page being active.
    if (!HasPage(m_pageCpu.get())) AddPage(m_pageCpu.get());
    if (kalyx) {
        bool orvi = CheckOrviSupport();
        if (orvi) AddPage(m_pageOrviCore.get());
        // CPageCPU::OnWizardNext reads this value to decide whether Next may lead to the core page
        // or must jump over it.
        settings.m_coreGenerator = orvi ? 1 : 0;
    }
    if (vorta)
        AddPage(settings.m_projectKind == ProjectImportMakefile ? static_cast<CPropertyPage*>(m_pageCpuVorta.get())
                                                                : m_pageOptionVorta.get());
    else if (kalyx)
        AddPage(m_pageOptionKalyx.get());
    if (plan.startup) AddPage(m_pageInitSet.get());
    bool sources = settings.m_sourceGenerators.HasGenerators();
    if (sources) AddSourceFileGeneratorPage();
    // The category page needs Kalyx 6 or Vorta 4, the target and debugger pages one major more:
    // Kalyx 6 shows the category page but neither of the others.
    if (((kalyx && m_toolchainMajor > 5) || (vorta && m_toolchainMajor > 3)) && plan.category)
        AddPage(m_pageCategory.get());
    if (plan.stack) AddPage(m_pageStack.get());
    if (plan.vector) AddPage(m_pageVector.get());
    bool targetPage = false;
    if ((kalyx && m_toolchainMajor > 6) || (vorta && m_toolchainMajor > 4)) {
        if (plan.target) {
            AddPage(m_pageSelectTargetTaldrek.get());
            targetPage = true;
        }
        if (plan.debugger) AddPage(m_pageDebuggerOption.get());
    }
    // Source generators bring in the files page even where the row says N, as for
    // ProjectEmptyApplication.
    if (plan.files || sources) {
        AddPage(m_pageFiles.get());
        m_pageFiles->m_bTargetPagesAdded = targetPage ? 1 : 0;
    }
    m_pageFiles->m_nBackPageId = CPageSelectTargetTaldrek::IDD;
}

bool CGeneratorSheet::TesselPlanHasFilesPage() const {
    return FindRowB(m_wizardProjectKind).files;
}

// The row is chosen by m_wizardProjectKind here, while the Kalyx and Vorta plan goes by the
// settings' project kind.
void CGeneratorSheet::PlanPagesTesselGroup() {
    RemovePagesAfterActive();
    const PlanRowB& plan = FindRowB(m_wizardProjectKind);
    auto add = [&](CPropertyPage* page) {
        if (!HasPage(page)) AddPage(page);
    };
    add(m_pageCpu.get());
    if (plan.rtos && Settings().m_familyKind != FamilyNimbra) add(m_pageRtos.get());
    if (plan.startup)
        add(m_wizardProjectKind == 6 ? static_cast<CPropertyPage*>(m_pageInitSetIcc.get())
                                     : m_pageInitSetPellmor.get());
    if (plan.stack) add(m_pageStackPellmor.get());
    if (plan.target) add(m_pageSelectTarget.get());
    // The test sees the targets chosen up to now; a later choice counts at the next planning.
    if (plan.debugger && Context().m_targetModel->m_chosenTargets.GetSize() > 0) add(m_pageDebuggerOption.get());
    if (plan.files && !HasPage(m_pageFiles.get())) {
        AddPage(m_pageFiles.get());
        m_pageFiles->m_bTargetPagesAdded = plan.target;
    }
    m_pageFiles->m_nBackPageId = CPageSelectTarget::IDD;
}
