// The fuzz entry over the lists the host hands the component in its arrays (command files, download
// modules, string records, string maps, file times, custom placeholders) and the placeholder
// expansion of the texts they carry.
#include <cstdlib>
#include <string>
#include <vector>

#include "common/ComUtils.h"
#include "common/CommandFile.h"
#include "common/CustomPlaceholderInfo.h"
#include "common/DownloadModule.h"
#include "common/FileTime.h"
#include "common/HostArray.h"
#include "common/PlaceholderExpander.h"
#include "common/PlaceholderNames.h"
#include "common/PlaceholderSearch.h"
#include "common/StringListText.h"
#include "common/StringRecordLists.h"
#include "common/StringRecords.h"
#include "fuzz/FuzzEntries.h"
#include "fuzz/FuzzSupport.h"
#include "platform/com/BStr.h"

namespace fuzz {
namespace {

// The input's lines (at most 64) as the host's array: texts, or for the first byte's odd values
// numbers read from the lines, or for values of 4 and up bytes.
void MakeArray(const uint8_t* data, size_t size, VARIANT& array) {
    // The first byte's remainder by 3 picks the element type: 0 gives texts, 1 longs, 2 bytes. So
    // 6 gives texts, 7 longs and 5 bytes; an empty input counts as 0.
    const uint8_t kind = size ? data[0] % 3 : 0;
    // Starts with one empty line, so even an empty input gives an array of one element, not of
    // none.
    std::vector<std::string> lines(1);
    for (size_t i = 1; i < size && lines.size() <= 64; ++i) {
        if (data[i] == '\n')
            lines.emplace_back();
        else
            lines.back().push_back(static_cast<char>(data[i]));
    }
    // The 64th line feed opens a 65th line, which ends the loop above while still empty; it is
    // dropped here.
    if (lines.size() > 64) lines.resize(64);
    const VARTYPE tag = kind == 0 ? VT_BSTR : kind == 1 ? VT_I4 : VT_UI1;
    const ULONG count = static_cast<ULONG>(lines.size());
    WriteHostArray(count, count, tag, &array, [&](VARIANT& element, ULONG i) {
        const std::string& line = lines[i];
        // An empty line becomes a null BSTR, and a text ends at its first zero byte, as c_str() is
        // read. With base 0, strtol reads "0x10" as 16, "010" as 8 and "abc" as 0. A byte element
        // is the first character's code, so "12" gives 49.
        if (tag == VT_BSTR)
            element.bstrVal = line.empty() ? nullptr : platform::AnsiToBstr(line.c_str());
        else if (tag == VT_I4)
            element.lVal = std::strtol(line.c_str(), nullptr, 0);
        else
            element.bVal = line.empty() ? 0 : static_cast<BYTE>(line[0]);
    });
}

// GetNext moves the position on before the record it returns is deleted. The nodes hold only
// pointers, so the records must come from new and be in no other list that deletes them.
template <class T> void DeleteAll(CList<T*, T*>& list) {
    for (POSITION p = list.GetHeadPosition(); p;)
        delete list.GetNext(p);
    list.RemoveAll();
}

// Both lists' records deleted; answers `same`.
template <class T> bool Freed(CList<T*, T*>& a, CList<T*, T*>& b, bool same) {
    // The comparison passed as `same` was evaluated before this body began, so it read the records
    // while they still existed.
    DeleteAll(a);
    DeleteAll(b);
    return same;
}

const auto Itself = [](auto& item) -> auto& { return item; };
// Lets lists of pointers be compared by what their records hold; the two reads build separate
// records, whose addresses would differ. No item may be null.
const auto Pointee = [](auto* item) -> auto& { return *item; };

// Equal counts and equal items in order, compared as `get` gives them.
template <class List, class Get> bool SameItems(List& a, List& b, Get get) {
    bool same = a.GetCount() == b.GetCount();
    // Unequal counts skip the walk; otherwise it stops at the first pair that differs.
    for (POSITION p = a.GetHeadPosition(), q = b.GetHeadPosition(); same && p && q;)
        same = get(a.GetNext(p)) == get(b.GetNext(q));
    return same;
}

// Read, written and read again, a list must come back as it was read.
template <class List, class Read, class Write, class Same>
void RoundTrip(const VARIANT& array, Read read, Write write, Same same, const char* what) {
    List first, second;
    // The first read is the yardstick, not the input: whatever the reader drops or alters here
    // does not count as a change.
    read(&array, first);
    VARIANT written;
    // Gives the writer an empty variant, and keeps the VariantClear below valid whatever the
    // writer leaves in it.
    VariantInit(&written);
    write(first, &written);
    read(&written, second);
    // Cleared before the comparison, so the second list must hold its own copies of the texts.
    VariantClear(&written);
    // For lists of pointers `same` also deletes the records of both lists, so it must run exactly
    // once and nothing may read them afterwards.
    if (!same(first, second)) Broken(what);
}

} // namespace

// One array, of one element type, goes to each reader in turn, so readers also meet elements of a
// type other than the one they are named for. It is cleared only at the end.
int HostArrays(const uint8_t* data, size_t size) {
    VARIANT array;
    VariantInit(&array);
    MakeArray(data, size, array);

    CStringList strings;
    CComUtils::VariantToStringList(&array, strings);
    // Reads into the list just filled; what `strings` holds after this call is what the
    // placeholder loop below walks.
    CComUtils::VariantToStringListEx(&array, &strings);
    CStringArray stringArray;
    CComUtils::VariantToStringArray(&array, &stringArray);
    CArray<UINT, UINT> uints;
    CComUtils::VariantToUIntArray(&array, &uints);
    CByteArray bytes;
    CComUtils::VariantToByteArray(&array, &bytes);
    // Starts null so that the delete[] below is valid even if the reader allocates nothing.
    BYTE* buffer = nullptr;
    int length = 0;
    CComUtils::VariantToByteBuffer(&array, &buffer, &length);
    delete[] buffer;

    RoundTrip<CCommandFileList>(
        array, [](const VARIANT* v, CCommandFileList& l) { VariantToCommandFiles(v, l); }, CommandFilesToVariant,
        [](auto& a, auto& b) { return Freed(a, b, SameItems(a, b, Pointee)); },
        "a command file list changed on its way back");
    // This list holds its modules by value, so they are compared directly and there is nothing to
    // free.
    RoundTrip<CDownloadModuleList>(
        array, [](const VARIANT* v, CDownloadModuleList& l) { VariantToDownloadModules(v, &l); },
        DownloadModulesToVariant, [](auto& a, auto& b) { return SameItems(a, b, Itself); },
        "a download module list changed on its way back");
    RoundTrip<CDownloadModulePtrList>(
        array, [](const VARIANT* v, CDownloadModulePtrList& l) { VariantToDownloadModulePtrList(v, l); },
        DownloadModulePtrListToVariant, [](auto& a, auto& b) { return Freed(a, b, SameItems(a, b, Pointee)); },
        "a download module pointer list changed on its way back");
    RoundTrip<CQuadStringPtrList>(
        array, [](const VARIANT* v, CQuadStringPtrList& l) { VariantToQuadStringList(v, l); },
        QuadStringListToVariant, [](auto& a, auto& b) { return Freed(a, b, QuadStringListsEqual(a, b)); },
        "a four-text record list changed on its way back");
    RoundTrip<CStringPairNumberPtrList>(
        array, [](const VARIANT* v, CStringPairNumberPtrList& l) { VariantToStringPairNumberList(v, l); },
        StringPairNumberListToVariant,
        [](auto& a, auto& b) { return Freed(a, b, StringPairNumberListsEqual(a, b)); },
        "a text-pair-and-number list changed on its way back");

    // From here on the results are not written back or compared; the reading itself is the test.
    CList<DOUBLESTRING_STRUCT, DOUBLESTRING_STRUCT&> doubles;
    CComUtils::VariantToDoubleStringList(&array, doubles);
    CArray<TRIPLESTRING_STRUCT, TRIPLESTRING_STRUCT&> triples;
    CComUtils::VariantToTripleStringArray(&array, triples);
    CList<QUADSTRING_STRUCT, QUADSTRING_STRUCT&> quads;
    CComUtils::VariantToQuadStringList(&array, quads);
    CList<STRINGPTR_STRUCT, STRINGPTR_STRUCT&> pointers;
    CComUtils::VariantToStringPtrList(&array, pointers);
    CList<DOUBLESTRINGPTR_STRUCT, DOUBLESTRINGPTR_STRUCT&> doublePointers;
    CComUtils::VariantToDoubleStringPtrList(&array, doublePointers);
    CMapStringToString map;
    CComUtils::VariantToStringMap(&array, map);
    CStringMapMap maps;
    CComUtils::VariantToStringMapMap(&array, maps);
    for (POSITION p = maps.GetStartPosition(); p;) {
        CString key;
        CMapStringToString* inner = nullptr;
        maps.GetNextAssoc(p, key, inner);
        // The inner maps belong to the caller. GetNextAssoc has already moved on, and the outer
        // map's pointers are not used again.
        delete inner;
    }
    CFileTime time;
    CComUtils::VariantToFileTime(&array, time);
    CFileTimeList times;
    VariantToFileTimeList(&array, &times);
    CCustomPlaceholderMap custom;
    VariantToCustomPlaceholders(&array, &custom);
    CCustomPlaceholderList customList;
    VariantToCustomPlaceholderList(&array, &customList);

    // Each text through the placeholder readers, with the custom placeholders just read.
    static const int kAllowed[] = {1, 2, 5, 17, 35, 0};
    for (POSITION p = strings.GetHeadPosition(); p;) {
        const CString& text = strings.GetNext(p);
        ExpandPlaceholderText(nullptr, text);
        ReplacePlaceholderId(text, "$(FILE)", 1);
        ValidatePlaceholders(text, kAllowed, &custom, nullptr);
        ContainsAnyPlaceholder(text, kAllowed);
        CString before, name, after;
        for (int start = 0; FindNextPlaceholder(text, before, name, after, start) == 0;) {
            // The index where `after` begins: if $(FILE) is found in "ab$(FILE)cd", 11 characters
            // less the 2 of "cd" give 9.
            const int next = text.GetLength() - after.GetLength();
            // Each start must exceed the last, or the search would find the same place forever.
            if (next <= start) Broken("a placeholder search that does not move on");
            start = next;
        }
        SplitAtPlaceholder(text, 17, before, after);
        CStringList tokens;
        CollectPlaceholderTokens(text, tokens);
        // The text is a const reference into `strings`, so the replacement works on a copy.
        CString copy = text;
        ReplaceEachListedText(copy, tokens, "$(x)");
        CStringList parts;
        SplitTextToList(text, text.GetLength(), &parts, TEXTSEP_BLANK | TEXTSEP_COMMA, TRUE);
    }
    // Freed only after the loop, since ValidatePlaceholders reads this map for each text.
    FreeCustomPlaceholders(custom);
    FreeCustomPlaceholders(customList);
    VariantClear(&array);
    return 0;
}

} // namespace fuzz
