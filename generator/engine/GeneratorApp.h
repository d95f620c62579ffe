#pragma once
// The generator library's application object: its profile name, its help-file path and the way to
// the generator context that the export calls share.
#include "platform/afx/App.h"
#include "platform/afx/String.h"
#include "platform/win/Profile.h"
#include "platform/win/WinTypes.h"

class CGeneratorContext;

class CGeneratorApp : public CWinApp {
public:
    CGeneratorApp();
    CGeneratorApp(const CGeneratorApp&) = delete;
    CGeneratorApp& operator=(const CGeneratorApp&) = delete;
    ~CGeneratorApp() override;

    // Profile reads of the application go to the file named here.
    void SetProfileName(const CString& path);
    CString GetProfileName() const { return m_profileName; }
    CString GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue = nullptr) const;
    UINT GetProfileInt(LPCSTR section, LPCSTR key, int defaultValue) const;

    void SetHelpFilePath(const CString& path);
    CString GetHelpFilePath() const { return m_helpFilePath; }

    CGeneratorContext* GetGeneratorContext() const { return m_contextSlot ? *m_contextSlot : nullptr; }
    void SetGeneratorContext(CGeneratorContext** slot) { m_contextSlot = slot; }
    void DeleteGeneratorContext();

    CString GetGeneratorFolder() const { return m_generatorFolder; }
    void SetGeneratorFolder(const CString& folder) { m_generatorFolder = folder; }

    HMODULE GetRegmeshModule() const { return m_regmesh; }
    void SetRegmeshModule(HMODULE module) { m_regmesh = module; }
    // Frees the I/O-register library when it is loaded.
    void FreeRegmeshModule();

    CString m_text1;
    // The start-up page's hardware-setup choice.
    CString m_hardwareSetupChoice;

private:
    CString m_profileName;
    CString m_helpFilePath;
    CGeneratorContext** m_contextSlot = nullptr;
    HMODULE m_regmesh = nullptr;
    CString m_generatorFolder;
};

CGeneratorApp& GetGeneratorApp();
// The one context slot of the library.
CGeneratorContext*& GeneratorContextSlot();
// The context the application object's slot holds; null when there is none.
CGeneratorContext* GetGeneratorContext();
// Deletes any context and forgets every library-wide value (tests).
void ResetGeneratorState();
