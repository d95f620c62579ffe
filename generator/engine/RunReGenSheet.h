#pragma once
// The "Edit Project Configuration" sheet: the I/O definition page, the stack page and the
// debugger-target page, with a summary to confirm before the choices reach the re-generator.
#include "generator/engine/AddressEdit.h"
#include "platform/afx/Dialog.h"
#include "platform/afx/PropertySheet.h"

class CReGenerator;
class CReGenTargetMap;

class CRunReGenIoDef : public CPropertyPage {
public:
    CRunReGenIoDef() : CPropertyPage(653) {}
    int ApplyOnOk();

    int m_selected = 0;
    CString m_shown;
    CString m_projectDirectory, m_fileName, m_extension, m_description;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    afx_msg void OnToggle();
    DECLARE_MESSAGE_MAP()

private:
    int m_exists = 0;
};

class CRunReGenStack : public CPropertyPage {
public:
    CRunReGenStack() : CPropertyPage(654) {}
    int ApplyOnOk();
    int Validate();

    CString m_stackPointerAddress, m_stackSize, m_sectionStart;
    CString m_defaultStackPointerAddress, m_defaultStackSize;
    CAddressEdit m_stackPointerEdit, m_stackSizeEdit;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    afx_msg void OnDefaultPointer();
    afx_msg void OnDefaultSize();
    DECLARE_MESSAGE_MAP()
};

class CReGenSummaryDialog : public CDialog {
public:
    explicit CReGenSummaryDialog(const CString& text) : CDialog(157), m_text(text) {}

protected:
    BOOL OnInitDialog() override;

private:
    CString m_text;
};

class CRunReGenSheet : public CPropertySheet {
public:
    // `targetPage`: the debugger-target page, added last; may be null.
    CRunReGenSheet(CReGenerator* reGenerator, CReGenTargetMap* targets, CPropertyPage* targetPage,
                   const CString& caption, CWnd* parent, UINT firstPage);
    int Result() const { return m_result; }
    CString BuildSummary() const;

protected:
    BOOL OnInitDialog() override;
    // After a summary that was not confirmed, Enter (the default button) cancels.
    LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnOK();
    afx_msg void OnCancel();
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    DECLARE_MESSAGE_MAP()

private:
    bool StackChanged() const;
    bool m_cancelIsDefault = false;

    CRunReGenIoDef m_ioPage;
    CRunReGenStack m_stackPage;
    CReGenerator* m_reGenerator;
    CReGenTargetMap* m_targets;
    int m_ioPageIndex = -1;
    int m_stackPageIndex = -1;
    int m_result = 2;
};

// Runs the sheet over `working`, with the wizard's target page when one is registered; 1 when the
// user confirmed it.
int RunReGenSheet(CReGenerator& working, CReGenTargetMap& targets, const CString& caption);
