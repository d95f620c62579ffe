#pragma once
// The real-time OS page. It is given no sheet.
#include "platform/afx/PropertySheet.h"

class CPageRTOS : public CPropertyPage {
public:
    enum { IDD = 665 };
    CPageRTOS() : CPropertyPage(IDD) {}

    int m_nStartupType = 0; // 2: the "RMStartUp" record is written
};
