#pragma once
// What the option pages of the chosen debugger targets share: the controls of the shown target (its
// name, core list, configuration name, detail options and initial-session mark), the core list of a
// target, its option rows and the rules of a configuration name.
#include "generator/engine/EditableListCtrl.h"
#include "generator/wizard/pages/WizardPage.h"
#include "platform/afx/Coll.h"
#include "platform/afx/Controls.h"

class CParsedOptionList;
class CTargetSessionModel;

extern const char kSingleCore[];
enum : UINT {
    IDS_EMPTY_CONFIGURATION = 19008,
    IDS_FORBIDDEN_CONFIGURATION_CHAR = 19009,
    IDS_DUPLICATE_CONFIGURATION = 19021,
};

class CTargetOptionPage : public CWizardPage {
public:
    // The page's controls.
    enum {
        IDC_TARGET_NAME = 1114,
        IDC_CONFIGURATION_NAME = 1115,
        IDC_OPTIONS = 1118,
        IDC_MODIFY = 1120,
        IDC_INITIAL_SESSION = 8062,
        IDC_CORES = 8063,
    };
    // valueTitle: the caption of the value column; maxNameChars: the configuration name's limit (0 none).
    CTargetOptionPage(UINT templateId, const char* valueTitle, int maxNameChars);

    // True (with message 19008) when the configuration name is empty.
    BOOL IsConfigurationNameEmpty();
    virtual void UpdateModifyButton() = 0;

    CEditableListCtrl m_options;
    CButton m_modify;
    CButton m_initialSession;
    CString m_targetName;
    CComboBox m_cores;
    CString m_configurationName;
    CString m_core;
    CString m_lastValidName;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    CTargetSessionModel& Model() const;
    // The shown target has moved to another core in the model.
    virtual void OnCoreMoved(const CString&) {}
    // The core chosen now: the rows show its options.
    virtual void ShowCoreOptions() {}
    afx_msg void OnModify();
    afx_msg void OnOptionsDoubleClick(NMHDR* header, LRESULT* result);
    afx_msg void OnOptionsChanged(NMHDR* header, LRESULT* result);
    afx_msg void OnConfigurationNameChange();
    afx_msg void OnCoreChange();
    DECLARE_MESSAGE_MAP()

private:
    const char* m_valueTitle;
    int m_maxNameChars;
};

// The cores that the host's records (kind 1) give the target, in record order, or "<single core>";
// selects the entry equal to core ("<single core>" always).
void FillCoreCombo(CComboBox& combo, const CPtrArray& records, const CString& target, const CString& core);
// The core an item of the core list stands for ("<single core>": none).
CString CoreOfItem(const CComboBox& combo, int item);
// One row per parsed item; the list is enabled when there is a row.
void ShowOptionRows(CEditableListCtrl& list, const CParsedOptionList* options);
// A row is selected and its kind is not F.
bool IsSelectedRowEditable(CWnd& list, const CParsedOptionList* options);
// The fourteen characters a configuration name cannot hold.
bool HasForbiddenConfigurationChar(const CString& name);
// Whether another chosen target (below `end`, skipping the shown one) has the configuration name.
bool IsDuplicateConfigurationName(const CString& name, const CStringArray& names, int shown, int end);
