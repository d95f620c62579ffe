#pragma once
// The option text of each build phase and file, as imported from a makefile or formatted on Finish.
#include "generator/engine/AddonLibrary.h"
#include "platform/afx/Coll.h"
#include "platform/afx/String.h"
#include "platform/win/WinTypes.h"

class COptionParserLibrary : public CPluginLibrary {
public:
    COptionParserLibrary() : m_macros(10), m_fileOptions(10) {}
    ~COptionParserLibrary() override;

    // Keeps the first "Option Parser" plug-in of the toolchain's "Zor" folder; always true.
    bool Load(CString toolchainFolder);
    bool IsLoaded() const { return m_module != nullptr; }
    // Converts the makefile's command line of every listed file into that file's option text.
    void ConvertImportedOptions(const char* toolchainName, const CStringArray& files,
                                const CMapStringToString& lines, const CStringArray& macroLines);

    void SetFileOption(int phaseKind, const char* file, CString text);
    bool GetFileOption(int phaseKind, const char* file, CString& text) const;
    POSITION GetFirstFileOptionPosition() const { return m_fileOptions.GetStartPosition(); }
    void GetNextFileOption(POSITION& pos, int& kind, CString& file, CString& text) const;
    void RemoveFileOptions() { m_fileOptions.RemoveAll(); }
    void SetMacros(const CStringArray& lines);
    CString GetMacro(const char* name) const;

private:
    int ConvertLine(const char* toolchainName, const CString& line, CString& text) const;

    HMODULE m_module = nullptr;
    CMapStringToString m_macros;
    CMapStringToString m_fileOptions;
};
