#pragma once
// The real-time OS page of the Tessel group: a target type narrows the operating systems, one is
// picked (or "none") with its start-up file type, and the start-up files the project gets are shown
// in a tree; with the type "USER" the user puts that list together. It is given no sheet.
#include "generator/engine/FileTree.h"
#include "generator/engine/WideCheckListBox.h"
#include "generator/wizard/TargetCheckList.h"
#include "platform/afx/Coll.h"
#include "platform/afx/PropertySheet.h"

class CProjectSettings;

class CPageRTOS : public CPropertyPage {
public:
    enum {
        IDD = 665,
        IDC_TARGET_TYPE = 1008,
        IDC_RTOS = 1009,
        IDC_STARTUP_TYPE = 1010,
        IDC_TYPE_LABEL = 6007,
        IDC_FILES_LABEL = 1032,
        IDC_FILE_TREE = 6003,
        IDC_ADD = 1065,
        IDC_ADD_LABEL = 8006,
        IDC_REMOVE = 1066,
        IDC_REMOVE_LABEL = 8007,
        IDC_SHOW_PATH = 6006,
    };
    // The start-up file types, by index (none chosen: TypeNone).
    enum { TypeNone = -1, TypeCLinkage, TypeAssemblyLinkage, TypeDefault, TypeUser };
    CPageRTOS() : CPropertyPage(IDD) {}

    // Stores the choices in the project; always succeeds.
    bool Apply();

    int m_bShowPath = 0;
    // The selected start-up file type's index, -1 when none; 2 ("Default") means that the plan's
    // "RMStartUp" file is written.
    int m_nStartupType = TypeDefault;
    CStringArray m_userFiles;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    LRESULT OnWizardNext() override;
    afx_msg void OnTargetTypeChanged();
    afx_msg void OnRtosChanged();
    afx_msg void OnStartupTypeChanged();
    afx_msg void OnTreeSelChanged(NMHDR* header, LRESULT* result);
    afx_msg void OnAdd();
    afx_msg void OnRemove();
    afx_msg void OnShowPath();
    DECLARE_MESSAGE_MAP()

private:
    void FillRtosList();
    void AddStartupFiles(const CStringArray& files);
    void UpdateButtons();
    int GetStartupTypeIndex();
    CString SelectedText(int id) const;
    void SelectText(int id, const CString& text);
    bool FixedStartup() const;
    CProjectSettings& Settings() const;

    CTargetFilterCombo m_targetType;
    CFileTree m_tree;
    CImageButton m_add;
    CImageButton m_remove;
};
