#include "generator/engine/GeneratorApp.h"

#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorText.h"
#include "generator/engine/ReGenerator.h"
#include "generator/engine/ToolchainSelection.h"
#include "platform/win/Module.h"
#include "platform/win/Profile.h"

namespace {
CGeneratorContext* contextSlot = nullptr;
} // namespace

// The library's one application object, built when the library loads.
static CGeneratorApp theApp;

CGeneratorApp::CGeneratorApp() : CWinApp("Scaffex") {}

CGeneratorApp::~CGeneratorApp() {
    m_pszProfileName = nullptr;
    m_pszHelpFilePath = nullptr;
}

void CGeneratorApp::SetProfileName(const CString& path) {
    m_profileName = path;
    m_pszProfileName = m_profileName.IsEmpty() ? nullptr : m_profileName.GetString();
}

void CGeneratorApp::SetHelpFilePath(const CString& path) {
    m_helpFilePath = path;
    m_pszHelpFilePath = m_helpFilePath.IsEmpty() ? nullptr : m_helpFilePath.GetString();
}

CString CGeneratorApp::GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue) const {
    char buffer[4096] = {};
    GetPrivateProfileStringA(section, key, defaultValue ? defaultValue : "", buffer, sizeof buffer,
                             m_profileName);
    return CString(buffer);
}

UINT CGeneratorApp::GetProfileInt(LPCSTR section, LPCSTR key, int defaultValue) const {
    return GetPrivateProfileIntA(section, key, defaultValue, m_profileName);
}

void CGeneratorApp::DeleteGeneratorContext() {
    if (!m_contextSlot) return;
    CGeneratorContext* context = *m_contextSlot;
    *m_contextSlot = nullptr;
    delete context;
}

void CGeneratorApp::FreeRegmeshModule() {
    if (m_regmesh) FreeLibrary(m_regmesh);
    m_regmesh = nullptr;
}

CGeneratorApp& GetGeneratorApp() {
    return theApp;
}

CGeneratorContext*& GeneratorContextSlot() {
    return contextSlot;
}

CGeneratorContext* GetGeneratorContext() {
    return GetGeneratorApp().GetGeneratorContext();
}

void ResetGeneratorState() {
    CGeneratorApp& app = GetGeneratorApp();
    delete contextSlot;
    contextSlot = nullptr;
    app.SetGeneratorContext(nullptr);
    app.FreeRegmeshModule();
    app.SetProfileName(CString());
    app.SetHelpFilePath(CString());
    app.SetGeneratorFolder(CString());
    app.m_text1.Empty();
    app.m_hardwareSetupChoice.Empty();
    ResetToolchainSelection();
    ResetUnescapeCache();
    ResetReGeneratorState();
}
