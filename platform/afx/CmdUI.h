#pragma once
// Command state updates (the class library's CCmdUI) and the background-erase message.
#include "platform/afx/Font.h"
#include "platform/afx/Wnd.h"

#define CN_UPDATE_COMMAND_UI ((UINT)(-1))
#ifndef WM_ERASEBKGND
#define WM_ERASEBKGND 0x0014
#endif

// One command's state, asked of a command target: enabled and check state as the handler set them.
class CCmdUI {
public:
    UINT m_nID = 0;
    BOOL m_bEnabled = FALSE;
    int m_nCheck = -1; // -1: not set by the handler
    BOOL m_bHandled = FALSE;

    virtual ~CCmdUI() = default;
    virtual void Enable(BOOL on = TRUE) { m_bEnabled = on; }
    virtual void SetCheck(int check = 1) { m_nCheck = check; }
    // Asks the target's update handler for the command; answers whether one handled it.
    BOOL DoUpdate(CCmdTarget* target) {
        m_bHandled = target->OnCmdMsg(m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI),
                                      reinterpret_cast<LPARAM>(this), nullptr);
        return m_bHandled;
    }
};

#define ON_UPDATE_COMMAND_UI(id, fn)                                                                         \
    ZOR_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, id, ZOR_SELF(t)->fn(reinterpret_cast<CCmdUI*>(lParam));  \
              return TRUE;)
#define ON_WM_ERASEBKGND()                                                                                   \
    ZOR_ENTRY(WM_ERASEBKGND, 0, 0, 0, *pResult = ZOR_SELF(t)->OnEraseBkgnd(CDC::FromHandle((HDC)wParam));    \
              return TRUE;)
