#pragma once
// Property sheets and wizards. Pages are created when first activated. The order of page events:
// Next/Back run the page's OnWizardNext/OnWizardBack (0 = the neighbour, -1 = stay, a dialog id =
// that page), then OnKillActive (FALSE keeps the page), then the new page's OnSetActive (FALSE skips
// it); Finish runs only OnWizardFinish; OK and Apply run OnKillActive, then OnApply (by default
// OnOK) of every page created so far, in page order; Cancel runs OnQueryCancel, then OnReset (by
// default OnCancel) of every created page.
#include <vector>

#include "platform/afx/Dialog.h"

#define PSH_DEFAULT 0x00000000
#define PSH_HASHELP 0x00000200
#define PSH_NOAPPLYNOW 0x00000080
#define PSH_WIZARD 0x00000020
#define PSP_DEFAULT 0x00000000
#define PSP_USETITLE 0x00000008
#define PSP_HASHELP 0x00000020

#define PSWIZB_BACK 0x00000001
#define PSWIZB_NEXT 0x00000002
#define PSWIZB_FINISH 0x00000004
#define PSWIZB_DISABLEDFINISH 0x00000008

#define PSBTN_BACK 0
#define PSBTN_NEXT 1
#define PSBTN_FINISH 2
#define PSBTN_OK 3
#define PSBTN_APPLYNOW 4
#define PSBTN_CANCEL 5
#define PSBTN_HELP 6

#define ID_APPLY_NOW 0x3021
#define ID_WIZBACK 0x3023
#define ID_WIZNEXT 0x3024
#define ID_WIZFINISH 0x3025

#define PSM_SETCURSEL (WM_USER + 101)
#define PSM_REMOVEPAGE (WM_USER + 102)
#define PSM_ADDPAGE (WM_USER + 103)
#define PSM_CHANGED (WM_USER + 104)
#define PSM_CANCELTOCLOSE (WM_USER + 107)
#define PSM_QUERYSIBLINGS (WM_USER + 108)
#define PSM_UNCHANGED (WM_USER + 109)
#define PSM_APPLY (WM_USER + 110)
#define PSM_SETTITLEA (WM_USER + 111)
#define PSM_SETWIZBUTTONS (WM_USER + 112)
#define PSM_PRESSBUTTON (WM_USER + 113)
#define PSM_SETCURSELID (WM_USER + 114)
#define PSM_SETFINISHTEXTA (WM_USER + 115)
#define PSM_GETCURRENTPAGEHWND (WM_USER + 118)

#define PSN_FIRST (0U - 200U)
#define PSN_SETACTIVE (PSN_FIRST - 0)
#define PSN_KILLACTIVE (PSN_FIRST - 1)
#define PSN_APPLY (PSN_FIRST - 2)
#define PSN_RESET (PSN_FIRST - 3)
#define PSN_HELP (PSN_FIRST - 5)
#define PSN_WIZBACK (PSN_FIRST - 6)
#define PSN_WIZNEXT (PSN_FIRST - 7)
#define PSN_WIZFINISH (PSN_FIRST - 8)
#define PSN_QUERYCANCEL (PSN_FIRST - 9)
#define PSNRET_NOERROR 0
#define PSNRET_INVALID 1
#define PSNRET_INVALID_NOCHANGEPAGE 2

struct PROPSHEETHEADER {
    DWORD dwSize = sizeof(PROPSHEETHEADER);
    DWORD dwFlags = 0;
    LPCTSTR pszCaption = nullptr;
    UINT nStartPage = 0;
};

struct PROPSHEETPAGE {
    DWORD dwSize = sizeof(PROPSHEETPAGE);
    DWORD dwFlags = 0;
    LPCTSTR pszTitle = nullptr;
};

class CPropertySheet;

class CPropertyPage : public CDialog {
public:
    PROPSHEETPAGE m_psp;

    explicit CPropertyPage(UINT templateId = 0, UINT captionId = 0);
    ~CPropertyPage() override;
    void Construct(UINT templateId, UINT captionId = 0);

    void SetModified(BOOL changed = TRUE);
    LRESULT QuerySiblings(WPARAM wParam, LPARAM lParam);
    void CancelToClose();

    virtual BOOL OnSetActive();
    virtual BOOL OnKillActive();
    void OnOK() override;
    void OnCancel() override;
    virtual BOOL OnApply();
    virtual void OnReset();
    virtual BOOL OnQueryCancel();
    virtual LRESULT OnWizardBack();
    virtual LRESULT OnWizardNext();
    virtual BOOL OnWizardFinish();

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    CPropertySheet* GetSheet() const { return m_pSheet; }
    CString m_strCaption;
    BOOL m_bFirstSetActive = TRUE;

private:
    CPropertySheet* m_pSheet = nullptr;
    friend class CPropertySheet;
};

class CPropertySheet : public CWnd {
public:
    PROPSHEETHEADER m_psh;

    CPropertySheet() = default;
    explicit CPropertySheet(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0);
    explicit CPropertySheet(LPCTSTR caption, CWnd* parent = nullptr, UINT selectPage = 0);
    ~CPropertySheet() override;
    void Construct(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0);
    void Construct(LPCTSTR caption, CWnd* parent = nullptr, UINT selectPage = 0);

    void AddPage(CPropertyPage* page);
    void RemovePage(CPropertyPage* page);
    void RemovePage(int index);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const;
    int GetPageIndex(CPropertyPage* page) const;
    BOOL SetActivePage(int index);
    BOOL SetActivePage(CPropertyPage* page);
    void SetTitle(LPCTSTR title, UINT style = 0);
    void SetWizardMode() { m_psh.dwFlags |= PSH_WIZARD; }
    BOOL IsWizard() const { return (m_psh.dwFlags & PSH_WIZARD) != 0; }
    void SetWizardButtons(DWORD flags);
    void SetFinishText(LPCTSTR text);
    void PressButton(int button);
    void EndDialog(int result);

    virtual INT_PTR DoModal();
    // Modeless: creates the sheet window and its first page.
    virtual BOOL Create(CWnd* parent = nullptr, DWORD style = static_cast<DWORD>(-1), DWORD exStyle = 0);
    virtual BOOL OnInitDialog();

protected:
    LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT HandleInitDialog(WPARAM, LPARAM);
    BOOL CreateSheetWindow(HWND owner, bool visible);
    // Makes the page at `index` the active one (creating it first), skipping pages that refuse
    // activation in `direction`; answers false when no page took it.
    bool ActivatePage(int index, int direction);
    bool KillActive();
    bool ApplyAll();
    void DoNext();
    void DoBack();
    void DoFinish();
    void DoOk();
    void DoCancel();
    int IndexOfTemplate(UINT id) const;
    LRESULT NotifyPage(CPropertyPage* page, UINT code);
    void Layout();

    std::vector<CPropertyPage*> m_pages;
    CString m_strCaption;
    CWnd* m_pParentWnd = nullptr;
    static constexpr int kNoPage = -1; // the index of no page: none active, none found
    int m_active = kNoPage;
    int m_nModalResult = 0; // set by the end of a run, and read only after it
    bool m_bEnded = false;
    bool m_bModal = false;
    CFont m_font;
    DECLARE_MESSAGE_MAP()
    friend class CPropertyPage;
};
