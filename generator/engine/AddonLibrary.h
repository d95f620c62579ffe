#pragma once
// The libraries the generator loads at run time: its extension library (RTOS and debugger lists,
// the matrix-core check), the make-rule parsers, the option-parser plug-ins and the I/O-register
// library. Each is bound by name and identified by its handshake before use.
#include <initializer_list>

#include "platform/afx/Coll.h"
#include "platform/afx/Object.h"
#include "platform/afx/String.h"
#include "platform/win/WinTypes.h"

// Loads the library at path and keeps it only when it reports an accepted interface major and
// exactly the wanted type; null otherwise (the library freed again).
HMODULE LoadPluginLibrary(const char* path, std::initializer_list<int> acceptedMajors, const char* wantedType,
                          int* major);

class CPluginLibrary {
public:
    CPluginLibrary() = default;
    CPluginLibrary(const CPluginLibrary&) = delete;
    CPluginLibrary& operator=(const CPluginLibrary&) = delete;
    virtual ~CPluginLibrary() = default;
};

// The make-rule parser of a makefile import.
class CMakefileParserLibrary : public CPluginLibrary {
public:
    ~CMakefileParserLibrary() override;
    bool Load(CString folder);
    bool ParseMakefile(const char* toolchainName, const char* makefile, CStringArray& files);
    int GetInterfaceMajor() const { return m_interfaceMajor; }

private:
    HMODULE m_module = nullptr;
    int m_interfaceMajor = 0;
};

// What the extension library reported.
class CAddonLibrary {
public:
    CAddonLibrary();
    CAddonLibrary(const CAddonLibrary&) = delete;
    CAddonLibrary& operator=(const CAddonLibrary&) = delete;
    virtual ~CAddonLibrary() = default;

    bool LoadRtosAndDebuggers(const CString& folder, const char* toolchainName);
    bool CheckOrviGenerator(const CString& folder, const char* toolchainVersion);
    CString GetDebuggerName(int index) const;
    CString GetDebuggerLocation(int index) const;
    // The values of the RTOS's file items of one kind, joined by "|".
    CString GetRtosFileTypes(const CString& rtosName, const CString& kind) const;

    CStringArray m_debuggerNames;
    CStringArray m_debuggerLocations;
    CString m_libraryPath;
    CString m_interfaceVersion;
    CString m_productVersion;
    CStringArray m_rtosNames;
    CMapStringToString m_rtosMap;

private:
    HMODULE Identify(const CString& folder);
    bool LoadRtosList(HMODULE module, const char* toolchainName);
    bool LoadDebuggerList(HMODULE module, const char* toolchainName);
};

class CRegmeshVersionInfo : public CObject {
public:
    CString m_text;
    int m_major = 0;
    int m_minor = 0;
};

// Calls into the I/O-register library, whose handle the application object keeps.
class CRegmeshCaller {
public:
    bool Edit(const char* title, const char* cpuSeries, const char* cpuType, HWND parent,
              const char* projectDirectory, HMODULE module, CString& result);
    bool QueryInterfaceVersion(HMODULE module);
    bool FreeOption(HMODULE module);
    CRegmeshVersionInfo m_version;
};

class CRegmeshLibrary {
public:
    // True on failure.
    bool Generate(const char* title, const char* cpuSeries, const char* cpuType, const char* projectDirectory,
                  HMODULE module);
};
