#pragma once
// The pages of a break-condition channel's sheet: two condition pages (address, mask, data and
// access direction), the bus-state, count, LDTLB/internal-I/O and ASID pages. Each page renders its
// part of the channel's monitor text (the parameters of the command engine's "BCn " commands) and
// of its description. The event store reads and writes the page fields directly, so they are public.
#include <initializer_list>

#include "platform/afx/PropertySheet.h"

struct IZSymbolService;

class CSetBcPage : public CPropertyPage {
public:
    // The page's part of the monitor text and of the description; null: the page gives none.
    virtual LPCTSTR GetMonitorText();
    virtual LPCTSTR GetDescription();
    virtual void Reset();
    virtual BOOL HasCondition() const;

    CString m_strMonitorText;
    CString m_strDescription;
    // Stands for the dialog id in the help contexts of the page's controls.
    DWORD m_nHelpId;

protected:
    explicit CSetBcPage(UINT templateId);
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    DECLARE_MESSAGE_MAP()
};

// What the two condition pages share: their fields, exchange, check and texts.
class CSetBcConditionPage : public CSetBcPage {
public:
    enum { IDD = 447 };
    enum : UINT {
        IDC_ADDRESS_DONT_CARE = 1135,
        IDC_KIND_ADDRESS = 1003,
        IDC_KIND_FETCH = 1005,
        IDC_ADDRESS_LABEL = 1136,
        IDC_ADDRESS = 1001,
        IDC_MASK_LABEL = 1137,
        IDC_MASK = 1012,
        IDC_DATA_DONT_CARE = 1002,
        IDC_VALUE_LABEL = 1139,
        IDC_VALUE = 1346,
        IDC_LOW_BYTE = 1027,
        IDC_HIGH_BYTE = 1028,
        IDC_WORD = 1029,
        IDC_READ_WRITE = 1006,
        IDC_READ = 1007,
        IDC_WRITE = 1008,
    };
    enum { kDataTextLimit = 128 };

    LPCTSTR GetMonitorText() override;
    LPCTSTR GetDescription() override;
    void Reset() override;
    // The address "Don't care" is off.
    BOOL HasCondition() const override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    // Enables the controls from the choices shown.
    virtual void UpdateControls();
    // The IDE's symbol service, or null without a host or the service.
    IZSymbolService* GetSymbolService() const;

    int m_bAddressDontCare = 1;
    int m_bDataDontCare = 1;
    int m_nAddressKind = 1; // 0 access at the address, 1 program fetch ("pcbefore")
    DWORD m_dwAddress = 0;
    int m_nMask = 0; // 0 none, 1 to 3 the lower 4, 8 or 12 bits
    int m_nDataSize = 0; // 0 low byte, 1 high byte, 2 word
    DWORD m_dwData = 0;
    int m_nDirection = 0; // 0 any, 1 read, 2 write
    CString m_strAddress;
    CString m_strData;

protected:
    CSetBcConditionPage();
    void DoDataExchange(CDataExchange* dx) override;
    // Saving, after the exchange: the page's own steps.
    virtual void SaveFields(CDataExchange* dx) = 0;
    // Whether a plain-address description may carry the source position.
    virtual bool DescribesSourceOfAccess() const = 0;
    // Evaluates, normalises and range-checks the address text into the address.
    void CheckAddress(CDataExchange* dx);
    // Warns "Syntax error" and fails the exchange on the field.
    [[noreturn]] void SyntaxError(CDataExchange* dx, int id);
    void CopyConditionFrom(const CSetBcConditionPage& other);
    void Enable(std::initializer_list<UINT> ids, BOOL enable);
    bool Checked(UINT id) const;
    afx_msg void OnChoiceClicked();
    DECLARE_MESSAGE_MAP()

private:
    // "file/line)" of the address, or empty when the IDE knows no source line there.
    CString SourcePosition() const;
};

// The first condition page, shown by every channel but the third.
class CSetBc1 : public CSetBcConditionPage {
public:
    CSetBc1();
    CSetBc1& CopyFrom(const CSetBc1& other);

protected:
    void SaveFields(CDataExchange* dx) override;
    bool DescribesSourceOfAccess() const override { return true; }
};

// The second condition page: the third channel's, and the first channel's second page with an MMU.
// On a four-channel device it offers masks and a byte value.
class CSetBc2 : public CSetBcConditionPage {
public:
    CSetBc2();
    CSetBc2& CopyFrom(const CSetBc2& other);
    void UpdateControls() override;

    // Kept for the event store only.
    int m_nStoreValue1 = 0;
    int m_nStoreValue2 = 0;
    CString m_strStoreText1;
    CString m_strStoreText2;

protected:
    void SaveFields(CDataExchange* dx) override;
    bool DescribesSourceOfAccess() const override { return false; }
};

class CSetBc3 : public CSetBcPage {
public:
    enum { IDD = 226 };
    enum : UINT { IDC_BUS_ALL = 1003, IDC_BUS_DATA = 1004, IDC_BUS_I = 1005, IDC_READ_WRITE = 1006 };
    CSetBc3();
    CSetBc3& CopyFrom(const CSetBc3& other);
    LPCTSTR GetMonitorText() override;
    LPCTSTR GetDescription() override;
    void Reset() override;
    BOOL HasCondition() const override;

    int m_nBusState = 0; // 0 L-bus (all), 1 L-bus (CPU data), 2 I-bus
    int m_nDirection = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override;
};

// The count and ASID pages: "Don't care" and one number typed into an edit.
class CSetBcNumberPage : public CSetBcPage {
public:
    enum : UINT { IDC_DONT_CARE = 1135 };
    BOOL HasCondition() const override;
    BOOL OnInitDialog() override;
    void UpdateControls();

    int m_bDontCare = 1;

protected:
    CSetBcNumberPage(UINT templateId, UINT editId, DWORD maximum, const char* shownFormat);
    void DoDataExchange(CDataExchange* dx) override;
    virtual DWORD& NumberField() = 0;
    virtual CString& TextField() = 0;
    afx_msg void OnDontCareClicked();
    DECLARE_MESSAGE_MAP()

private:
    UINT m_nEditId;
    DWORD m_dwMaximum;
    const char* m_pszShownFormat;
};

class CSetBc4 : public CSetBcNumberPage {
public:
    enum { IDD = 224 };
    enum : UINT { IDC_COUNT = 1001 };
    CSetBc4();
    CSetBc4& CopyFrom(const CSetBc4& other);
    LPCTSTR GetMonitorText() override;
    LPCTSTR GetDescription() override;
    void Reset() override;

    DWORD m_dwCount = 1;
    CString m_strCount;

protected:
    DWORD& NumberField() override { return m_dwCount; }
    CString& TextField() override { return m_strCount; }
};

class CSetBc5 : public CSetBcPage {
public:
    enum { IDD = 258 };
    enum : UINT { IDC_LDTLB_DONT_CARE = 2001, IDC_IO_DONT_CARE = 2005 };
    CSetBc5();
    CSetBc5& CopyFrom(const CSetBc5& other);
    LPCTSTR GetMonitorText() override;
    LPCTSTR GetDescription() override;
    BOOL HasCondition() const override;

    int m_nLdtlb = 0;
    int m_nIo = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override;
};

class CSetBc6 : public CSetBcNumberPage {
public:
    enum { IDD = 257 };
    enum : UINT { IDC_ASID = 1002 };
    CSetBc6();
    CSetBc6& CopyFrom(const CSetBc6& other);
    LPCTSTR GetMonitorText() override;
    LPCTSTR GetDescription() override;
    void Reset() override;

    DWORD m_dwAsid = 0;
    CString m_strAsid;

protected:
    DWORD& NumberField() override { return m_dwAsid; }
    CString& TextField() override { return m_strAsid; }
};
