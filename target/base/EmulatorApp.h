#pragma once
// The component's application object: the component table of the library's exports, the folder of
// the component's own file and its file name.
#include "frame/ComponentApp.h"

class CEmulatorAppBase : public CComponentApp {
public:
    explicit CEmulatorAppBase(const ComponentTableEntry* table);
    ~CEmulatorAppBase() override;
    BOOL InitInstance() override;
    // Drive and folder of the component's file, ending with a backslash.
    virtual CString GetModuleDirectory();
    virtual LPCSTR GetModuleFileName() const = 0;
};

class CEmulatorApp : public CEmulatorAppBase {
public:
    explicit CEmulatorApp(const ComponentTableEntry* table) : CEmulatorAppBase(table) {}
    LPCSTR GetModuleFileName() const override { return "TarnexTessel.dll"; }
};

// The component's folder (empty before the application object exists).
CString GetModuleDirectory();
// The application name of the component's module.
LPCSTR GetTargetAppName();
