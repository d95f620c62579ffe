#include "generator/engine/ResourceLibraryScope.h"

#include "generator/engine/GeneratorApp.h"
#include "generator/engine/GeneratorPath.h"
#include "platform/afx/App.h"
#include "platform/win/Module.h"

CResourceLibraryScope::CResourceLibraryScope(Use use, const char* path) {
    CString folder = path ? path : "";
    if (use != ForGenerate) folder = RemoveFileSpec(folder);
    m_library = LoadLibraryA(MakeFilePath(folder, "ScaffexUi.dll"));
    if (use == ForRun) {
        CGeneratorApp& app = GetGeneratorApp();
        // A library kept from an earlier run that made no context would otherwise stay loaded.
        app.FreeRegmeshModule();
        app.SetRegmeshModule(LoadLibraryA(MakeFilePath(folder, "Regmesh\\Regmesh.dll")));
    }
    if (use == ForGenerate && !m_library) return;
    m_previous = AfxGetResourceHandle();
    AfxSetResourceHandle(m_library);
    m_switched = true;
}

CResourceLibraryScope::~CResourceLibraryScope() {
    if (m_library) FreeLibrary(m_library);
    if (m_switched) AfxSetResourceHandle(m_previous);
}
