#pragma once
// The program-address condition of one break-condition channel on the event-controller devices: a
// page whose only choice is "Don't care" or an address; the caller puts it into a sheet of its own.
#include "platform/afx/PropertySheet.h"
#include "platform/ide/Host.h"

// How the event windows show an address: "%06X" unless the IDE serves the memory map's range, then two
// digits for each byte of its highest address (answered, -1 without the range). Only the width: where
// an address may stand is the device's layout's answer.
int ReadAddressFormat(IZComponentHost* host, CString& format);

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
    CString m_addressFormat = "%06X";
};
