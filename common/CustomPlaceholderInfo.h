#pragma once
// User-defined placeholders kept by the host, globally and per workspace. The host hands a set of
// n placeholders over as a text list of 4n elements: description, name and value of each in turn,
// then n empty elements.
#include "platform/afx/Coll.h"
#include "platform/afx/String.h"
#include "platform/com/Variant.h"

class CCustomPlaceholderInfo {
public:
    CCustomPlaceholderInfo() = default;
    CCustomPlaceholderInfo(const CCustomPlaceholderInfo& other) = default;
    CCustomPlaceholderInfo(LPCSTR name, LPCSTR description, LPCSTR value)
        : m_strName(name), m_strDescription(description), m_strValue(value) {}
    CCustomPlaceholderInfo& operator=(const CCustomPlaceholderInfo& other);
    bool operator==(const CCustomPlaceholderInfo& other) const;
    bool operator!=(const CCustomPlaceholderInfo& other) const { return !(*this == other); }

    CString m_strName;        // as written between "$(" and ")"; the map key
    CString m_strDescription; // the text of its menu entry
    CString m_strValue;       // what the expansion inserts
};

using CCustomPlaceholderMap = CMap<CString, LPCSTR, CCustomPlaceholderInfo*, CCustomPlaceholderInfo*>;
using CCustomPlaceholderList = CList<CCustomPlaceholderInfo*, CCustomPlaceholderInfo*>;

// Adds a new record per placeholder under its name; a record it replaces is deleted. A source that
// is not a text list, or whose element count is not a multiple of 4, adds nothing.
void VariantToCustomPlaceholders(const VARIANT* source, CCustomPlaceholderMap* target);
void CustomPlaceholdersToVariant(const CCustomPlaceholderMap* source, VARIANT* target);
void VariantToCustomPlaceholderList(const VARIANT* source, CCustomPlaceholderList* target);
void CustomPlaceholderListToVariant(const CCustomPlaceholderList* source, VARIANT* target);
bool CustomPlaceholderListsEqual(const CCustomPlaceholderList* a, const CCustomPlaceholderList* b);
// Deletes every record and empties the collection.
void FreeCustomPlaceholders(CCustomPlaceholderMap& map);
void FreeCustomPlaceholders(CCustomPlaceholderList& list);
