#pragma once
// The one message routine of the target component: one owner window, one caption, and a help
// link when "FAQ.lst" names a page for the message.
#include "platform/afx/UiDriver.h"
#include "platform/afx/Wnd.h"

// The pressed button's id. A FAQ index or help flag below 0, as by default, means no help link.
int ShowTargetMessage(LPCSTR text, UINT style, int faqIndex = -1, int helpFlag = -1);
// The same for a text of the string table; id 0 shows nothing and answers 1.
int ShowTargetMessageId(UINT stringId, UINT style, int faqIndex = -1, int helpFlag = -1);
HWND GetMessageOwnerWindow();
// How often a loop asks the same question again while the answers change nothing (the board stays
// as it was): a person has tried that often, and the loop gives up as if cancelled.
inline constexpr int kMostRepeatedAsks = 10;
// A dialog records itself as the owner of the boxes shown while it runs (null forgets it).
void SetPreferredMessageOwner(HWND owner);
// Centres a dialog of the component on the IDE's main window (window class "ZOR2") when there is one;
// without it the dialog stays where it was created.
void CenterOnIdeMainWindow(CWnd* dialog);
// The state of the owner rule, for tests.
void ResetMessageOwners();
