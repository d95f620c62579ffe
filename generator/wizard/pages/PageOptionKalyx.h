#pragma once
// The Kalyx option page: endian, FPU, rounding, division and the option flags of every option list of
// the project and of its own option list, and the run-time libraries the project needs.
#include <optional>

#include "generator/engine/AddonLibrary.h"
#include "generator/engine/WideCheckListBox.h"
#include "generator/wizard/GeneratorSheetData.h"
#include "generator/wizard/pages/WizardPage.h"

class CPageOptionKalyx : public CWizardPage, public OptionPageValues {
public:
    enum {
        IDD = 136,
        IDC_ENDIAN = 1057,
        IDC_DIVISION = 1058,
        IDC_FPU = 1060,
        IDC_ROUND = 1062,
        IDC_LIBRARY_CAPTION = 1097,
        IDC_LIBRARIES = 1064,
        IDC_DENORMALIZE = 1081,
        IDC_PIC = 1082,
        IDC_DOUBLE = 1092,
        IDC_FLAGS = 1313,
    };
    CPageOptionKalyx() : CWizardPage(IDD) {}

    // No option chosen; the run-time library list is rebuilt unless the project is an assembly
    // application or a library. The sheet calls it for a page the user never reached.
    void ResetDefaults();
    // Writes the page's choices into every option list and the project's own list.
    void StoreToOptionLists();
    // Empties the library list and names the libraries of the chosen CPU and options.
    void PickRuntimeLibraries();

    int m_endian = 0;
    int m_fpu = 0;
    int m_round = 0;
    int m_division = 0;
    // The inputs of the library choice besides the combos; 2 when the option lists disagree.
    int m_denormalize = 0;
    int m_pic = 0;
    int m_double = 0;
    CString m_libraryText;
    CString m_libraryCaption;
    CWideCheckListBox m_flags;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    LRESULT OnWizardBack() override;
    afx_msg void UpdateLibraryText();
    DECLARE_MESSAGE_MAP()

private:
    void FillCheckList();
    void ApplyVersionLayout();
    void UpdateEnables();
    void LoadFromOptionLists();
    bool HasLibraryList() const;
    // The check-list position of a flag; none where the toolchain version shows no item for it.
    std::optional<int> ItemOf(int flag) const;

    CRegmeshCaller m_regmesh;
};
