#pragma once
// The source-file generator page; the page plan makes a new one whenever it shows it. The user
// enables the IDE's generators and names each one's setting file; the files the settings name are
// shown in a tree and become generation files when the page is left.
#include "generator/engine/FileTree.h"
#include "generator/engine/WideCheckListBox.h"
#include "generator/wizard/pages/WizardPage.h"
#include "platform/afx/Coll.h"

class CPageSourceFileGenerator : public CWizardPage {
public:
    enum { IDD = 668, IDC_GENERATOR_LIST = 8011, IDC_BROWSE = 1064, IDC_FILE_TREE = 1000 };
    CPageSourceFileGenerator() : CWizardPage(IDD) {}

    // The setting files' lines of every enabled generator.
    CStringList m_generatorLines;

protected:
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    afx_msg void OnBrowse();
    afx_msg void OnItemChanged(NMHDR* header, LRESULT* result);
    afx_msg void OnDoubleClick(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    // False when a row is missing or an enabled generator lacks its setting file; Next and Finish
    // follow the answer.
    bool Validate(bool showMessages);
    void UpdateBrowse();
    void FillTree();
    void EnableSheetButtons(bool enable);

    CFileTree m_tree;
    CPlainListCtrl m_list;
    CImageButton m_browse;
};
