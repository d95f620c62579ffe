#pragma once
// The editor of one hardware break-condition channel: a property sheet whose caption ("Break
// condition 1" to "Break condition 8") fixes the channel mode, which decides the pages shown and the
// page that carries the channel's address. It renders the page values as the monitor text of the
// channel's "BCn " command and as the description that the IDE's lists show.
#include "platform/com/HResult.h"
#include "target/events/BreakConditionPages.h"

class CSetBc : public CPropertySheet {
public:
    // Stands for the dialog id in the help contexts of the sheet's own buttons.
    enum { kHelpId = 447 };

    // Builds the six pages and adds those of the mode; the device file's [MPU] MMU widens the sets.
    CSetBc(LPCTSTR caption, CWnd* parent = nullptr, UINT selectPage = 0);
    ~CSetBc() override;

    // The page values of another sheet of the same mode, page by page as the mode copies them.
    CSetBc& CopySettingsFrom(const CSetBc& other);
    void ResetPages();
    // TRUE with the address when the address page holds an unmasked condition; the out value is
    // untouched otherwise.
    BOOL GetConditionAddress(DWORD* address) const;
    // A program-fetch condition at the address on reset pages; E_FAIL on a sheet without a mode.
    HRESULT SetConditionAddress(DWORD address, DWORD unused = 0);
    BOOL IsConditionAt(DWORD address, DWORD unused = 0) const;
    // The address page holds a condition; the other pages never make one by themselves.
    BOOL HasValidCondition() const;
    // The shown pages' texts joined by blanks, "None" without a valid condition; kept in the sheet.
    LPCTSTR GetMonitorText();
    // The same for the descriptions; "None" also before the monitor text was made on this sheet.
    LPCTSTR GetDescription();
    // Radix prefix as typed ("H'" when none) and the digits without leading zeros.
    static void NormalizeRadixText(CString& text);

    BOOL OnInitDialog() override;

    int GetChannelMode() const { return m_nChannelMode; }

    DWORD m_nHelpId = kHelpId;
    int m_nChannelMode = -1; // channel number - 1; -1: the caption names no channel
    int m_nPageCount = 0;
    CSetBc1 m_page1;
    CSetBc2 m_page2;
    CSetBc3 m_page3;
    CSetBc4 m_page4;
    CSetBc5 m_page5;
    CSetBc6 m_page6;
    CString m_strMonitorText;
    CString m_strDescription;

protected:
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    DECLARE_MESSAGE_MAP()

private:
    // The page that carries the channel's address: the second condition page for channel 3.
    const CSetBcConditionPage& AddressPage() const;
};
