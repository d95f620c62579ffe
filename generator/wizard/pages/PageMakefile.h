#pragma once
// The first page of a makefile import: the make-rule parser reads the chosen makefile and the source
// files it names are listed in a tree, where the user adds or removes files; the makefile's build
// options may come along.
#include "generator/engine/AddonLibrary.h"
#include "generator/engine/FileTree.h"
#include "generator/engine/WideCheckListBox.h"
#include "generator/wizard/pages/WizardPage.h"
#include "platform/afx/Coll.h"

class CPageMakefile : public CWizardPage {
public:
    enum {
        IDD = 662,
        IDC_MAKEFILE_PATH = 6000,
        IDC_BROWSE = 1064,
        IDC_IMPORT_OPTIONS = 6007,
        IDC_START = 6005,
        IDC_FILE_TREE = 6003,
        IDC_ADD = 1065,
        IDC_REMOVE = 1066,
        IDC_REMOVE_LABEL = 8007,
        IDC_SHOW_PATH = 6006,
    };
    CPageMakefile() : CWizardPage(IDD) {}

    int m_bShowPath = 0;
    CString m_strMakefilePath;
    int m_bImportOptions = 0;
    // A source file's full path to the rest of its makefile line, and the makefile's option lines.
    CMapStringToString m_fileOptions;
    CStringArray m_globalOptions;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    afx_msg void OnBrowse();
    afx_msg void OnStart();
    afx_msg void OnAdd();
    afx_msg void OnRemove();
    afx_msg void OnShowPath();
    afx_msg void OnTreeSelChanged(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    void UpdateStart();
    void UpdateButtons();
    bool TreeHasFiles() const;

    CMakefileParserLibrary m_parser;
    CFileTree m_tree;
    CImageButton m_browse;
    CImageButton m_add;
    CImageButton m_remove;
};
