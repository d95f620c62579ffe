#pragma once
// The base of a window docked in the IDE's frame: an invisible child of the IDE's main window that
// keeps the services a docked view needs, two owner cookies of the UI registrar and the data
// windows the derived window makes. Three private messages carry a child's handle and ask to
// close it (WM_USER+1), carry out its command (WM_USER+3) or refresh it (WM_USER+4).
#include <list>

#include "frame/EcxInstanceDataCtrl.h"

struct IZProjectService;
struct IZDataManager;

#define WM_DOCK_CHILD_CLOSED (WM_USER + 1)
#define WM_DOCK_CHILD_COMMAND (WM_USER + 3)
#define WM_DOCK_CHILD_REFRESH (WM_USER + 4)

class CHostDockWnd : public CWnd {
public:
    CHostDockWnd(IZComponentHost* host, CUiAddinHelper* registrar);
    ~CHostDockWnd() override;

    virtual void DestroyChildren();
    virtual void RefreshChildren();
    virtual LRESULT OnChildClosed(WPARAM child, LPARAM value);
    virtual LRESULT OnChildCommand(WPARAM child, LPARAM value);

    BOOL CreateHidden();
    void DestroyAll();
    // Pairs of children that name each other as partners; the one whose flags hold 1 comes second.
    void CollectPairs(std::list<std::pair<CEcxInstanceDataCtrl*, CEcxInstanceDataCtrl*>>& pairs) const;

    const std::list<CEcxInstanceDataCtrl*>& Children() const { return m_children; }
    DWORD GetOwnerCookie1() const { return m_dwCookie1; }
    DWORD GetOwnerCookie2() const { return m_dwCookie2; }

protected:
    // Takes a child the derived window made; the docked window owns it from now on.
    void AddChild(CEcxInstanceDataCtrl* child) { m_children.push_back(child); }
    // The data window whose handle this is, or null (also for a window that is no data window).
    static CEcxInstanceDataCtrl* DataWindowOf(WPARAM handle);

    afx_msg void OnDestroy();
    afx_msg LRESULT OnChildClosedMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnChildCommandMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnChildRefreshMessage(WPARAM wParam, LPARAM lParam);

    IZComponentHost* m_pHost;
    IZDebuggerService* m_pDebugger = nullptr;
    IUnknown* m_pService52 = nullptr;
    IZProjectService* m_pProject = nullptr;
    IZDataManagerBase* m_pDataManagerBase = nullptr;
    IZDataManager* m_pDataManager = nullptr;
    IUnknown* m_pService53 = nullptr;
    CUiAddinHelper* m_pRegistrar;
    DWORD m_dwCookie1 = 0;
    DWORD m_dwCookie2 = 0;
    std::list<CEcxInstanceDataCtrl*> m_children;

    DECLARE_MESSAGE_MAP()
};
