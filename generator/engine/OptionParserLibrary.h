#pragma once
// The option text of each build phase and file, as imported from a makefile or formatted on Finish.
#include "platform/afx/Coll.h"
#include "platform/afx/String.h"
#include "platform/win/WinTypes.h"

class COptionParserLibrary {
public:
    COptionParserLibrary() : m_macros(10), m_fileOptions(10) {}
    COptionParserLibrary(const COptionParserLibrary&) = delete;
    COptionParserLibrary& operator=(const COptionParserLibrary&) = delete;
    virtual ~COptionParserLibrary();

    void SetFileOption(int phaseKind, const char* file, CString text);
    bool GetFileOption(int phaseKind, const char* file, CString& text) const;
    POSITION GetFirstFileOptionPosition() const { return m_fileOptions.GetStartPosition(); }
    void GetNextFileOption(POSITION& pos, int& kind, CString& file, CString& text) const;
    void RemoveFileOptions() { m_fileOptions.RemoveAll(); }
    void SetMacros(const CStringArray& lines);
    CString GetMacro(const char* name) const;

private:
    HMODULE m_module = nullptr;
    CMapStringToString m_macros;
    CMapStringToString m_fileOptions;
};
