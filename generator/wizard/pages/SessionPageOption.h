#pragma once
// The second page of the new-session wizard: the session name, the target and its core, and the
// target's detail options, edited before Finish.
#include "generator/engine/EditableListCtrl.h"
#include "generator/wizard/DebuggerTargetOptions.h"
#include "platform/afx/Coll.h"
#include "platform/afx/Controls.h"
#include "platform/afx/PropertySheet.h"

class CSessionSheet;

class CSessionPageOption : public CPropertyPage {
public:
    enum { IDD = 8002 };
    // The page's controls.
    enum : UINT {
        IDC_SESSION = 8034,
        IDC_TARGET = 8033,
        IDC_CORE = 8035,
        IDC_OPTIONS = 1147,
        IDC_MODIFY = 1148,
    };
    CSessionPageOption();
    CSessionPageOption(const CStringArray& targetNames, const CStringArray& cores);
    void SetSheet(CSessionSheet* sheet) { m_sheet = sheet; }

    // Defaults of the first count targets, under the sheet's family and simulator I/O choice.
    void BuildTargetDefaults(int count);
    // The target's defaults for a Finish before this page was shown.
    void PrepareTarget();

    CButton m_modify;
    CEditableListCtrl m_list;
    CString m_sessionName;
    CString m_targetName;
    CString m_core;
    CStringArray m_targetNames;
    CStringArray m_cores;
    CDebuggerTargetOptions m_options{m_list, m_modify};

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    BOOL OnWizardFinish() override;
    afx_msg void OnModify();
    afx_msg void OnDoubleClick(NMHDR* header, LRESULT* result);
    afx_msg void OnItemChanged(NMHDR* header, LRESULT* result);
    afx_msg LRESULT OnSetCellText(WPARAM cell, LPARAM text);
    DECLARE_MESSAGE_MAP()

private:
    CSessionSheet* m_sheet = nullptr;
    // The target the page shows: the first of the lists it was given.
    CString m_shownTarget;
    CString m_shownCore;
};
