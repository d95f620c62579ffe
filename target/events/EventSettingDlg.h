#pragma once
// The modal windows in which the user edits what the on-chip event hardware does: events A and B,
// the break combination and the trace condition on the first event-controller kind; event A, the
// break and a branch or data trace on the second. They write nothing themselves: the caller reads
// the values after OK. A refused field gets the focus with its text selected; the window stays open.
#include <string>

#include "common/UiSelComboBox.h"
#include "common/UiSelectLabelButton.h"
#include "platform/afx/Dialog.h"
#include "platform/ide/Host.h"
#include "target/events/EventTraceController.h"

class CEventSettingDlg : public CDialog {
public:
    enum { IDD = 300 };
    enum : UINT {
        IDC_ADDRESS_A = 1256,
        IDC_ADDRESS_B = 1257,
        IDC_LABEL_A = 1262,
        IDC_LABEL_B = 1268,
        IDC_MASK_BITS_A = 1273,
        IDC_MASK_BITS_B = 1274,
        IDC_SPIN_A = 1271,
        IDC_SPIN_B = 1272,
        IDC_RANGE_A = 1275,
        IDC_RANGE_B = 1276,
        IDC_DATA = 1254,
        IDC_DATA_MASK = 1255,
        IDC_SIZE_A = 1259,
        IDC_SIZE_B = 1260,
        IDC_ACCESS_A = 1269,
        IDC_ACCESS_B = 1258,
        IDC_BREAK = 1267,
        IDC_TRACE_FULL_BREAK = 1270,
        IDC_TYPE = 1263,
        IDC_START = 1264,
        IDC_STOP = 1265,
        IDC_PICK_UP = 1266,
        IDC_SOURCE_AND_DESTINATION = 1277,
        IDC_SOURCE_ONLY = 1278,
    };

    CEventSettingDlg(CWnd* parent, IZComponentHost* host, const EventCondition& eventA, const EventCondition& eventB,
                     int combination, int type, int start, int stop, int pickUp, int traceFullBreak);

    BOOL OnInitDialog() override;
    void OnOK() override;

    EventCondition m_eventA;
    EventCondition m_eventB;
    CString m_strAddressA;
    CString m_strAddressB;
    CString m_strData;
    CString m_strDataMask;
    int m_nMaskBitsA;
    int m_nMaskBitsB;
    int m_bTraceFullBreak;
    CString m_strRangeA;
    CString m_strRangeB;
    int m_nCombination;
    int m_nType;
    int m_nStart;
    int m_nStop;
    int m_nPickUp;

protected:
    CEventSettingDlg(UINT templateId, CWnd* parent, IZComponentHost* host, const EventCondition& eventA,
                     const EventCondition& eventB, int combination, int type, int start, int stop, int pickUp,
                     int traceFullBreak);
    // The second kind: event A only, one event item in the break, start and stop lists.
    virtual bool HasEventB() const { return true; }
    virtual void FillTypeList();
    virtual void TakeType();
    // Selects the item standing for the value; no selection when none does.
    void Select(UINT id, int value);
    // The value of the selected item, or the fallback without a selection.
    int SelectedValue(UINT id, int fallback) const;
    void Fill(UINT id, std::initializer_list<std::pair<const char*, int>> items);
    void UpdateRange(int event);
    void UpdatePickUp();
    // Focuses a refused field and selects its text.
    void Refuse(UINT id);
    // 1 with the address of the text within the valid range.
    // The address the text evaluates to, where the window's range and the device's memory hold it;
    // else false, with why in `refusal` when it evaluated.
    bool EvaluateAddress(const CString& text, unsigned& address, std::string* refusal = nullptr) const;
    // The same on OK: a refused address is said in a box, and the field takes the focus.
    bool TakeAddress(const CString& text, UINT id, unsigned& address);

    afx_msg void OnAddressAChanged();
    afx_msg void OnAddressBChanged();
    afx_msg void OnTypeChanged();
    DECLARE_MESSAGE_MAP()

    IZComponentHost* m_pHost; // not owned
    CString m_addressFormat = "%06X";
    CUiSelComboBox m_comboA;
    CUiSelComboBox m_comboB;
    CUiSelectLabelButton m_labelA;
    CUiSelectLabelButton m_labelB;
};

class CEventSettingDlgEx : public CEventSettingDlg {
public:
    enum { IDD = 6018 };
    // Type 1 in or out: a branch trace that picks up the source addresses only.
    CEventSettingDlgEx(CWnd* parent, IZComponentHost* host, const EventCondition& eventA, int combination, int type,
                       int start, int stop, int pickUp, int traceFullBreak);

    BOOL OnInitDialog() override;

    int m_bSourceOnly;

protected:
    bool HasEventB() const override { return false; }
    void FillTypeList() override;
    void TakeType() override;
    afx_msg void OnTypeChangedEx();
    DECLARE_MESSAGE_MAP()
};
