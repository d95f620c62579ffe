#pragma once
// Windows version tests and the multibyte-safe file finder of the utility
// library.
#include "platform/afx/File.h"
#include "platform/afx/String.h"
#include "platform/win/WinTypes.h"

BOOL IsWindowsNT();

// The class library's file finder whose full path joins the search folder and
// the found name with exactly one backslash, testing the folder's end character
// by character.
class CMbcsFileFind : public CFileFind {
public:
    CMbcsFileFind() = default;
    ~CMbcsFileFind() override = default;
    CString GetFilePath() const override;
};
