#include "common/PlaceholderSearch.h"

#include <cstring>

#include "common/PlaceholderNames.h"
#include "platform/win/Mbstring.h"

namespace {
const int kFileGroup[] = {1, 2, 3, 4, 5, 0};
const int kWorkspaceGroup[] = {8, 9, 10, 11, 12, 13, 0};
const int kProjectGroup[] = {10, 11, 12, 13, 0};
const int kConfigurationGroup[] = {12, 13, 0};
} // namespace

int FindPlaceholderName(const char* name, const char* const* table) {
    if (!name || !table) return -1;
    for (int i = 0; table[i]; ++i) {
        const char* entry = table[i];
        if (std::strcmp(entry, name) == 0) return i;
        size_t n = std::strlen(entry);
        if (n > 3 && std::strcmp(entry + n - 3, "***") == 0 &&
            _mbsnbicmp(ZorUc(name), ZorUc(entry), n - 3) == 0)
            return i;
    }
    return -1;
}

const char* FindPlaceholderReference(const char* text, const char* name) {
    if (!text || !name) return nullptr;
    CString pattern = CString("$(") + name + ")";
    const char* current = text;
    for (;;) {
        const char* match = reinterpret_cast<const char*>(_mbsstr(ZorUc(current), ZorUc(pattern)));
        if (!match) return nullptr;
        if (match == current) return match;
        const unsigned char* prev = _mbsdec(ZorUc(text), ZorUc(match));
        if (!prev || _mbsnextc(prev) != '$') return match;
        current = reinterpret_cast<const char*>(_mbsinc(ZorUc(match)));
    }
}

bool ContainsPlaceholder(const char* text, int id) {
    if (!IsBuiltInPlaceholder(id)) return false;
    return FindPlaceholderReference(text, PlaceholderNameTable[id]) ||
           FindPlaceholderReference(text, PlaceholderShortNameTable[id]);
}

bool ContainsAnyPlaceholder(const char* text, const int* ids) {
    for (const int* id = ids; id && *id; ++id)
        if (ContainsPlaceholder(text, *id)) return true;
    return false;
}

bool ContainsFilePlaceholder(const char* text) {
    return ContainsAnyPlaceholder(text, kFileGroup);
}
bool ContainsWorkspacePlaceholder(const char* text) {
    return ContainsAnyPlaceholder(text, kWorkspaceGroup);
}
bool ContainsProjectPlaceholder(const char* text) {
    return ContainsAnyPlaceholder(text, kProjectGroup);
}
bool ContainsConfigurationPlaceholder(const char* text) {
    return ContainsAnyPlaceholder(text, kConfigurationGroup);
}

int SplitAtPlaceholder(const char* text, int id, CString& before, CString& after) {
    if (!text || !IsBuiltInPlaceholder(id)) return 1;
    const char* used = PlaceholderNameTable[id];
    const char* ref = FindPlaceholderReference(text, used);
    if (!ref) {
        used = PlaceholderShortNameTable[id];
        ref = FindPlaceholderReference(text, used);
    }
    if (!ref) return 1;
    if (ref != text) before = CString(text, static_cast<int>(ref - text));
    CString reference = CString("$(") + used + ")";
    const unsigned char* end = _mbsninc(ZorUc(ref), _mbslen(ZorUc(reference.GetString())));
    after = reinterpret_cast<const char*>(end);
    return 0;
}
