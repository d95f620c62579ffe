#pragma once
// The page that ends the new-project wizard: every file generation will write, one row each with its
// name, extension and description, renamed in place.
#include "generator/wizard/FileNameListCtrl.h"
#include "generator/wizard/pages/WizardPage.h"
#include "platform/afx/Coll.h"
#include "platform/win/WinTypes.h"

struct GenerationFileRecord;

class CPageFiles : public CWizardPage {
public:
    enum { IDD = 140, IDC_FILE_LIST = 1069, IDM_FILE_MENU = 144, ID_RENAME = 32771 };
    CPageFiles() : CWizardPage(IDD) {}

    // Set by the page plan: whether the debugger-target selection page comes before this page, and
    // that page's dialog id (666 or 656).
    BYTE m_bTargetPagesAdded = 0;
    int m_nBackPageId = 0;

protected:
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    LRESULT OnWizardBack() override;
    afx_msg void OnBeginLabelEdit(NMHDR* header, LRESULT* result);
    afx_msg void OnDoubleClick(NMHDR* header, LRESULT* result);
    afx_msg void OnContextMenu(CWnd* window, CPoint point);
    afx_msg void OnRename();
    DECLARE_MESSAGE_MAP()

private:
    // The named plan entries in the order their rows follow the plan source files; null when an
    // entry gets no row.
    bool PlanEntries(const GenerationFileRecord* (&entries)[4]) const;
    bool IsPlanRowKind() const;
    void AddRow(int row, const CString& name, const CString& extension, const CString& description);
    void FillPlanRows();
    void FillStartupRows();
    void FillRenameableRows();
    bool ApplyPlanNames();
    void ApplyRenameableNames();
    CString RowName(int row) const;

    CFileNameListCtrl m_list;
    CMapStringToString m_mapStartupRows;
    int m_firstRenameRow = 0; // the row of the first renameable file
    CPtrArray m_renameItems;
    int m_planRowCount = 0;
};
