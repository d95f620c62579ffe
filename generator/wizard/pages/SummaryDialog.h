#pragma once
// The summary shown before the project is generated.
#include "platform/afx/Dialog.h"
#include "platform/afx/String.h"

class CGeneratorSheet;

class CSummaryDialog : public CDialog {
public:
    enum { IDD = 130 };
    explicit CSummaryDialog(CGeneratorSheet* sheet) : CDialog(IDD), m_sheet(sheet) {}

    CString m_summaryText; // edit 1008
    int m_writeReadme = 0; // check 1081

protected:
    void DoDataExchange(CDataExchange* dx) override;

private:
    CGeneratorSheet* m_sheet;
};
