#pragma once
#include <string>
// The "Set Break" sheet and its one page, "Address": a new software break of one of the eight
// kinds, or a change of one in the store. The page shows only the controls of the kind it works
// on and checks every field when OK is pressed.
#include "common/ValueEvaluation.h"
#include "platform/afx/PropertySheet.h"
#include "target/breaks/BreakContents.h"

class CTBreakManager;

class CSetBrk1 : public CPropertyPage {
public:
    enum { IDD = 145 };
    enum : UINT {
        IDC_KIND_LABEL = 1029, IDC_KIND = 1001,
        IDC_ADDRESS_LABEL = 1035, IDC_ADDRESS = 1002,
        IDC_START_LABEL = 1040, IDC_START = 1012, IDC_END_LABEL = 1041, IDC_END = 1013,
        IDC_REGISTER_LABEL = 1042, IDC_REGISTER = 205,
        IDC_CYCLE_LABEL = 1044, IDC_CYCLE = 1014,
        IDC_CFG_LABEL = 1036, IDC_CFG = 1004,
        IDC_CFG_START_LABEL = 1045, IDC_CFG_START = 1017, IDC_CFG_END_LABEL = 1046, IDC_CFG_END = 1018,
        IDC_COUNT_LABEL = 1037, IDC_COUNT = 1003,
        IDC_DATA_LABEL = 1043, IDC_DATA = 1015,
        IDC_SIZE_LABEL = 1050, IDC_SIZE = 1051,
        IDC_ACCESS_LABEL = 1054, IDC_ACCESS = 1055,
        IDC_OPTION_GROUP = 204, IDC_EQUAL = 202, IDC_NOT_EQUAL = 203,
        IDC_TIMES_GROUP = 206, IDC_ALL = 207, IDC_TIMES = 208, IDC_TIMES_VALUE = 1016,
    };
    static const UINT kSequenceLabels[8];
    static const UINT kSequenceEdits[8];
    // The kind's control groups, bit 31 down to bit 19.
    static const DWORD kKindMasks[8];
    static const char* const kKindTexts[8];

    CSetBrk1();
    ~CSetBrk1() override;

    WORD m_nKind = 0;
    WORD m_bKindAvailable[8] = {};
    DWORD m_dwDataAddress = 0;
    DWORD m_dwAccessStart = 0, m_dwAccessEnd = 0;
    DWORD m_dwCfgNumber = 0;
    DWORD m_dwCfgStart = 0, m_dwCfgEnd = 0;
    WORD m_nRegister = 0;
    DWORD m_dwData1 = 0, m_dwData2 = 0;
    WORD m_nPcCount = 0;
    WORD m_nAccessCode = 0;
    WORD m_nCompareCode = 0;
    WORD m_nSizeCode = 0;
    DWORD m_dwCycle = 0;
    WORD m_nTimes = 0;
    WORD m_nSequenceCount = 0;
    DWORD m_dwSequence[8] = {};
    char m_szRegisterName[64] = {};
    ADDRESS_NODE* m_pAddressList = nullptr;
    int m_nFreePcSlots = 0;
    int m_nHelpContext = IDD;

    // Exchange fields (-1: nothing selected).
    int m_nTypeIndex = -1;
    CString m_strAddress, m_strStartAddress, m_strEndAddress, m_strCfgNumber, m_strStartCfg, m_strEndCfg;
    int m_nRegisterIndex = -1;
    CString m_strCycle, m_strCount, m_strTimes;
    int m_nAllOrTimes = -1;
    int m_nSizeIndex = -1;
    CString m_strData;
    int m_nAccessIndex = -1;
    int m_nEqualOrNot = -1;
    CString m_strSeqAddress[8];
    DWORD m_dwControlMask = 0;

    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnKindChanged();
    afx_msg void OnSequenceChanged(UINT id);
    afx_msg void OnRegisterChanged();
    afx_msg void OnAll();
    afx_msg void OnTimes();
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    DECLARE_MESSAGE_MAP()

private:
    // The kind at the kind list's selection among the offered kinds (0 when none).
    WORD SelectedKind() const;
    void ShowGroup(int bit, bool show);
    void CascadeSequence(int first);
    CString FieldText(UINT id) const;
    BOOL Refuse(UINT id);
    // An address where the device cannot take the break: the box says why, in the text every road
    // gives for it, and the focus goes to the field.
    BOOL RefuseAddress(UINT id, const std::string& why);
    bool Evaluate(UINT id, DWORD& value, WORD radix = 16) const;
    BOOL CheckPc();
    BOOL CheckAccess(bool cfg);
    BOOL CheckData(bool cfg, bool reg);
    BOOL CheckSequence();
    BOOL CheckCycle();
};

class CSetBrk : public CPropertySheet {
public:
    CSetBrk();
    BOOL OnInitDialog() override;

    int m_nHelpContext = 145;

protected:
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    DECLARE_MESSAGE_MAP()
};

// The target configuration's type code (0 without a configuration).
int BreakConfigType();
