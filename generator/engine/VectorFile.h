#pragma once
// The comment box every generated source file starts with, and the reset-vector sections of a
// vector file with their marker lines.
#include "platform/afx/String.h"

// The ten lines of a box, each ending in "\n"; "%s" takes the generator's version.
extern const char* const kCBannerLines[10];
extern const char* const kAssemblerBannerLines[10];
// The whole box for a version, with "CPU TYPE " made "CPU GROUP" for the family-group families.
CString FormatBanner(bool cBox, const char* version, bool groupFamily);
// Writes the banner and its FILE, DATE, DESCRIPTION and CPU TYPE values over the start of a file
// (mode 0) or into a new one, then `body`; 0 after message 108.
int WriteBannerFile(const CString& destination, bool cBox, bool groupFamily, const CString (&fields)[4],
                    const CString& body, int mode);
// 1 for the C box's extensions, 0 for the assembler's, 2 for any other, -1 without the strings.
int BannerBoxKind(const CString& extension);

class CVectorFileReader {
public:
    CVectorFileReader() = default;
    virtual ~CVectorFileReader() = default;
    void ReadVectorSection(int kind, CString path, CString& symbol, CString& description);
    // Why the file could not be read or written (nothing more is written then); empty when every
    // line that takes the symbol was written, also when the file has no such section.
    CString WriteVectorSection(int kind, CString path, CString symbol, CString description);
};

bool IsCommentLine(const CString& line);
CString GetSecondWord(const CString& line);
// The code line with its handler name replaced by symbol.
CString ReplaceVectorSymbol(const CString& line, const CString& symbol);
