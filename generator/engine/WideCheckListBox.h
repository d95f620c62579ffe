#pragma once
// Small controls of the wizard pages: a check-list box whose items carry help topics and whose
// scroll range follows its widest item, a push button with a small icon, and a report list whose
// columns are sized by weight.
#include "platform/afx/Coll.h"
#include "platform/afx/Controls.h"

class CWideCheckListBox : public CCheckListBox {
public:
    int AddItem(const CString& text, int group, int id);

protected:
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    DECLARE_MESSAGE_MAP()

private:
    CDWordArray m_helpIds;
    int m_widest = 0;
};

class CImageButton : public CButton {
public:
    void SetBitmap(int iconId);
};

class CPlainListCtrl : public CListCtrl {
protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
};

struct ProportionalColumn {
    const char* title;
    int format;
    int weight;
};
// `columns` ends with a record whose title is null.
void InsertProportionalColumns(CWnd* list, const ProportionalColumn* columns);
