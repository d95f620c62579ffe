#pragma once
// The placeholder vocabulary of texts typed into the component's dialogs: "$(" name ")", the 35
// built-in ids with their names, short names and description strings, and the check that a text
// holds only placeholders a control allows.
#include "common/CustomPlaceholderInfo.h"
#include "platform/afx/String.h"

// Indexed by id: entry 0 and entries 36 to 39 are "ERROR"; a null entry ends each table.
extern const char* const PlaceholderNameTable[];
extern const char* const PlaceholderShortNameTable[];
// String-table ids of the descriptions (50004 + id for ids 0 to 33, 50004 for 34 to 38); 0 ends it.
extern const UINT PlaceholderDescriptionIds[];

inline bool IsBuiltInPlaceholder(int id) {
    return id >= 1 && id <= 35;
}

// The name for ids 1 to 35 (wrapped as "$(" name ")" with the flag), else "ERROR".
CString GetPlaceholderName(int id, BOOL withSyntax);
CString GetPlaceholderShortName(int id);
// The description from the current resource module's string table; empty when missing.
CString GetPlaceholderDescription(int id);
// 0 when a placeholder starts at or after the byte offset `start`: before, name and after are set.
// 1 when there is none.
int FindNextPlaceholder(LPCSTR text, CString& before, CString& name, CString& after, int start);
// 1 when every placeholder is an allowed built-in id (list ended by 0) or a key of one of the maps.
int ValidatePlaceholders(LPCSTR text, const int* allowedIds, const CCustomPlaceholderMap* map1,
                         const CCustomPlaceholderMap* map2);
