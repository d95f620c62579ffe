#pragma once
// The application object of a component library: a CWinApp whose component manager carries the
// bodies of the library's two exports. The library derives its own application object from it
// and passes its component table.
#include <memory>
#include <vector>

#include "platform/afx/App.h"
#include "frame/ComponentManager.h"

class CUiAddinHelper;

class CComponentApp : public CWinApp {
public:
    explicit CComponentApp(const ComponentTableEntry* table);
    ~CComponentApp() override;

    // Keeps only the folder of the help-file path, with its closing backslash.
    BOOL InitInstance() override;

    CComponentManager& GetManager() { return m_manager; }
    // The component's UI registrar, made on the first request with a host object and kept until
    // the application object goes; null while none is made and no host object is given. Another
    // host object gets a registrar of its own.
    CUiAddinHelper* GetUiRegistrar(IZComponentHost* host);
    // The library's one application object, or null outside its life.
    static CComponentApp* GetModuleApp();

protected:
    CComponentManager m_manager;
    CUiAddinHelper* m_pUiRegistrar;
    IZComponentHost* m_pUiRegistrarHost = nullptr;
    std::vector<std::unique_ptr<CUiAddinHelper>> m_retiredRegistrars;
    CString m_strHelpPath; // the help path, when the class library left it to the application
};

// The bodies of a component library's exports LibraryRegister and QueryInterface. Without an
// application object they answer E_UNEXPECTED (and a null interface).
HRESULT ComponentLibraryRegister(IZRegistrar* registrar);
HRESULT ComponentQueryInterface(REFIID riid, void** ppv);
