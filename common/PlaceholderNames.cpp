#include "common/PlaceholderNames.h"

#include <cstring>

#include "common/PlaceholderSearch.h"
#include "platform/win/Mbstring.h"

const char* const PlaceholderNameTable[] = {
    "ERROR",         "FULLFILE",  "FILENAME",   "FILELEAF",  "FILEDIR",     "EXTENSION",  "ZORDIR",
    "TEMPDIR",       "WORKSPDIR", "WORKSPNAME", "PROJDIR",   "PROJECTNAME", "CONFIGNAME", "CONFIGDIR",
    "TCINSTALL",     "EXEDIR",    "EXENAME",    "WINDIR",    "WINSYSDIR",   "LINE",       "TOOLDIR",
    "ZOR_HWND",      "ZOR_ID",    "TIME",       "DATE_TEXT", "DATE_DMY",    "DATE_MDY",   "DATE_YMD",
    "USER",          "CURSOR",    "PAGENO",     "LEFT",      "CENTRE",      "RIGHT",      "USERINPUT***",
    "DEVICEDETAILS", "ERROR",     "ERROR",      "ERROR",     "ERROR",       nullptr,
};

const char* const PlaceholderShortNameTable[] = {
    "ERROR", "FF", "FN", "FL", "FD", "EX", "ZD",    "TD", "WD",    "WN",    "PD",    "PN",    "CN",    "CD",
    "TI",    "ED", "EN", "WR", "WS", "LN", "TD",    "ZH", "ZI",    "TM",    "DT",    "DD",    "DM",    "DY",
    "UR",    "CU", "PN", "LT", "CR", "RT", "UI***", "DE", "ERROR", "ERROR", "ERROR", "ERROR", nullptr,
};

const UINT PlaceholderDescriptionIds[] = {
    50004, 50005, 50006, 50007, 50008, 50009, 50010, 50011, 50012, 50013, 50014, 50015, 50016, 50017,
    50018, 50019, 50020, 50021, 50022, 50023, 50024, 50025, 50026, 50027, 50028, 50029, 50030, 50031,
    50032, 50033, 50034, 50035, 50036, 50037, 50004, 50004, 50004, 50004, 50004, 0,
};

CString GetPlaceholderName(int id, BOOL withSyntax) {
    if (!IsBuiltInPlaceholder(id)) return "ERROR";
    CString name = PlaceholderNameTable[id];
    if (withSyntax) return "$(" + name + ")";
    return name;
}

CString GetPlaceholderShortName(int id) {
    return IsBuiltInPlaceholder(id) ? CString(PlaceholderShortNameTable[id]) : CString("ERROR");
}

CString GetPlaceholderDescription(int id) {
    if (!IsBuiltInPlaceholder(id)) return "ERROR";
    CString text;
    if (!text.LoadString(PlaceholderDescriptionIds[id])) text.Empty();
    return text;
}

int FindNextPlaceholder(LPCSTR text, CString& before, CString& name, CString& after, int start) {
    if (!text || _mbslen(ZorUc(text)) < 4) return 1;
    // An offset outside the text finds nothing rather than reading past it.
    if (start < 0 || static_cast<size_t>(start) > std::strlen(text)) return 1;
    const unsigned char* base = ZorUc(text);
    const unsigned char* p = base + start;
    const unsigned char* dollar = nullptr;
    for (; *p; p = _mbsinc(p)) {
        if (*p != '$' || p[1] != '(') continue;
        const unsigned char* prev = p == base ? nullptr : _mbsdec(base, p);
        if (!prev || _mbsnextc(prev) != '$') {
            dollar = p;
            break;
        }
    }
    if (!dollar || _mbslen(dollar) < 4) return 1;
    before = CString(text, static_cast<int>(dollar - base));
    const unsigned char* n = dollar + 2;
    const unsigned char* close = n;
    while (*close && *close != ')')
        close = _mbsinc(close);
    if (!*close) return 1;
    name = CString(reinterpret_cast<const char*>(n), static_cast<int>(close - n));
    after = reinterpret_cast<const char*>(close + 1);
    return 0;
}

int ValidatePlaceholders(LPCSTR text, const int* allowedIds, const CCustomPlaceholderMap* map1,
                         const CCustomPlaceholderMap* map2) {
    CString copy = text ? text : "";
    for (;;) {
        CString before, name, after;
        if (FindNextPlaceholder(copy, before, name, after, 0) == 1) return 1;
        int id = FindPlaceholderName(name, PlaceholderNameTable);
        if (id == -1) id = FindPlaceholderName(name, PlaceholderShortNameTable);
        if (id != -1) {
            bool allowed = false;
            for (const int* a = allowedIds; a && *a; ++a)
                if (*a == id) allowed = true;
            if (!allowed) return 0;
        } else {
            CCustomPlaceholderInfo* info = nullptr;
            bool known = (map1 && map1->Lookup(name, info)) || (map2 && map2->Lookup(name, info));
            if (!known) return 0;
        }
        copy = before + after;
    }
}
