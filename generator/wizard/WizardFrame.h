#pragma once
// The frame the generator's two-button-row wizards share: the button row with the sheet's own
// Finish button and the numbered title.
#include "platform/afx/String.h"
#include "platform/win/Message.h"

// A page asks the sheet to enable (lParam 1) or disable one of its buttons (wParam: 12323 Back,
// 12324 Next, 12325 the sheet's own Finish).
#define WM_ENABLE_WIZARD_BUTTON (WM_USER + 19)

class CButton;
class CPropertySheet;
class CWnd;

// Finds the standard Help (9), Back, Next and Cancel buttons, gives Back, Next and Cancel their texts
// and creates the own Finish button (finishId), to be placed by ArrangeWizardButtons; false when a
// button or a text is missing.
bool CreateWizardButtons(CPropertySheet& sheet, CButton*& back, CButton*& next, CButton*& cancel, CWnd*& help,
                         CButton& finish, int finishId);
// A page's WM_ENABLE_WIZARD_BUTTON: 12323 Back, 12324 Next, 12325 the own Finish; others are ignored.
LRESULT EnableWizardButton(WPARAM button, LPARAM enable, CWnd* back, CWnd* next, CWnd* finish);
// The series list shows one DSP series under its other name; every lookup maps it back.
CString ShownSeriesName(const CString& series);
CString SeriesOfShownName(const CString& shown);

// Cancel at the right edge, then the own Finish, Next and Back, each keeping its size and Back's top.
void ArrangeWizardButtons(CPropertySheet& sheet, CWnd& back, CWnd& next, CWnd& finish, CWnd& cancel);
// "New Project-%d/%d-%s" with the active page's number, the page count and its caption; false when
// the format cannot be loaded.
bool UpdateWizardTitle(CPropertySheet& sheet);
