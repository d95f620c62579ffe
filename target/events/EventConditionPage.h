#pragma once
// The program-address condition of one break-condition channel on the event-controller devices: a
// page whose only choice is "Don't care" or an address; the caller puts it into a sheet of its own.
#include "platform/afx/PropertySheet.h"
#include "platform/ide/Host.h"

// The valid addresses of the event windows: 0 to FFFFFFFF in "%06X" unless the IDE serves the memory
// map's range; then its range and two digits for each byte of the highest address.
void ReadValidAddressRange(IZComponentHost* host, unsigned& low, unsigned& high, CString& format);

class CEventConditionPage : public CPropertyPage {
public:
    enum { IDD = 447 };
    enum : UINT {
        IDC_DONT_CARE = 1135,
        IDC_KIND_ADDRESS = 1003,
        IDC_KIND_FETCH = 1005,
        IDC_ADDRESS = 1001,
        IDC_DATA_DONT_CARE = 1002,
        IDC_VALUE = 1346,
        IDC_LOW_BYTE = 1027,
        IDC_READ_WRITE = 1006,
    };

    // channelSet 1: the channel holds the address; otherwise the page starts as "Don't care".
    CEventConditionPage(IZComponentHost* host, int channelSet, unsigned address);

    // 0 when "Don't care" is set, else 1 with the address.
    int GetAddress(unsigned* address) const;

    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;

    int m_bDontCare;
    int m_nAddressChoice = 1; // the program-fetch address
    CString m_strAddress;
    int m_nMask = 0;
    int m_bDataDontCare = 1;
    CString m_strValue;
    int m_nByte = 0;
    int m_nReadWrite = 0;
    unsigned m_address;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnDontCareClicked();
    DECLARE_MESSAGE_MAP()

private:
    IZComponentHost* m_pHost; // not owned
    unsigned m_low = 0;
    unsigned m_high = 0xFFFFFFFF;
    CString m_addressFormat = "%06X";
};
