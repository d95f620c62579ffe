/*
 * Converts GUIDs, text lists, numbers and pointers to forms that can cross a COM call, and gathers
 * command ids from toolbars, menus and accelerator tables. The number and pointer conversions
 * share one array writer and differ in the callback that fills an element. The menu collector
 * recurses into submenus and reads texts through a short fixed buffer, with a measured second read
 * as the fallback. The collectors append to the caller's lists without clearing them, so several
 * sources can be gathered into one.
 */
#include "frame/FrameUtil.h"

#include <cstring>
#include <vector>

#include "platform/afx/UiDriver.h"
#include "common/ComUtils.h"
#include "frame/ComponentApp.h"
#include "common/HostArray.h"
#include <sys/uio.h>
#include <unistd.h>

namespace {

// The kernel does the copying within this same process, so a bad address gives a short count or -1
// here, where a direct read would fault.
bool ReadableGuid(const GUID* p, GUID& out) {
    if (!p) return false;
    iovec local{&out, sizeof out};
    iovec remote{const_cast<GUID*>(p), sizeof out};
    return process_vm_readv(getpid(), &local, 1, &remote, 1, 0) == static_cast<ssize_t>(sizeof out);
}

template <class Fill> void NumberArray(VARIANT* target, ULONG n, Fill fill) {
    WriteHostArray(n, n, VT_UINT, target, fill);
}

} // namespace

LPCSTR GuidToString(const GUID* guid) {
    // The braced form has 38 characters and takes 39 of the 40 bytes with its terminator.
    static char buffer[40];
    GUID g;
    if (!ReadableGuid(guid, g)) {
        std::strcpy(buffer, "0");
        return buffer;
    }
    platform::FormatGuid(g, buffer);
    return buffer;
}

BOOL StringToGuid(LPCSTR text, GUID* guid) {
    if (!text || !guid) return FALSE;
    BSTR wide = platform::AnsiToBstr(text);
    if (!wide) return FALSE;
    HRESULT hr = CLSIDFromString(wide, guid);
    SysFreeString(wide);
    return hr == NOERROR;
}

VARIANT* TextArrayToVariant(VARIANT* target, const CStringArray& texts) {
    CComUtils::StringArrayToVariant(&texts, target);
    return target;
}

void TextListToVariant(VARIANT* target, const CStringList& texts) {
    CComUtils::StringListToVariant(&texts, target);
}

VARIANT* NumbersToVariant(VARIANT* target, int count, const DWORD* values) {
    VariantInit(target);
    // A negative count becomes 0: -1 cast to ULONG would ask for 4294967295 elements.
    NumberArray(target, count > 0 ? static_cast<ULONG>(count) : 0,
                [&](VARIANT& e, ULONG i) { e.uintVal = values[i]; });
    return target;
}

VARIANT* PointersToVariant(VARIANT* target, const CPtrList& pointers) {
    POSITION pos = pointers.GetHeadPosition();
    // The index is ignored because pos advances by itself, so the elements follow the list order
    // as long as the writer calls this once per element, first to last.
    NumberArray(target, static_cast<ULONG>(pointers.GetCount()),
                [&](VARIANT& e, ULONG) { e.ullVal = reinterpret_cast<ULONGLONG>(pointers.GetNext(pos)); });
    return target;
}

void AddToolbarCommandIds(const WORD* toolbarResource, CDWordArray* ids, BOOL skipSeparators) {
    if (!ids || !toolbarResource || toolbarResource[0] != 1) return;
    WORD count = toolbarResource[3];
    for (WORD i = 0; i < count; ++i) {
        // With the words 1, 16, 15, 3, 100, 0, 101 the ids 100 and 101 are added; without
        // skipSeparators the 0 between them is added too.
        WORD id = toolbarResource[4 + i];
        if (id == 0 && skipSeparators) continue;
        ids->Add(id);
    }
}

int FindMenuItemPosition(CMenu* menu, UINT id) {
    int count = static_cast<int>(menu->GetMenuItemCount());
    for (int i = 0; i < count; ++i)
        if (menu->GetMenuItemID(i) == id) return i;
    return -1;
}

int GetMenuItemTextLong(CMenu* menu, UINT item, CString& text, UINT flags) {
    int n = ::GetMenuStringA(menu->m_hMenu, item, nullptr, 0, flags);
    if (n <= 0) {
        text.Empty();
        return n;
    }
    // The reported length leaves out the terminator; a length of 5 gives 12 bytes.
    std::vector<char> buffer(static_cast<size_t>(2 * n + 2), 0);
    ::GetMenuStringA(menu->m_hMenu, item, buffer.data(), static_cast<int>(buffer.size()), flags);
    text = buffer.data();
    return n;
}

int GetMenuItemText(CMenu* menu, UINT item, CString* text, UINT flags) {
    if (!text) return 0;
    char buffer[128] = {0};
    ::GetMenuStringA(menu->m_hMenu, item, buffer, sizeof buffer, flags);
    CString result = buffer;
    if (result.IsEmpty()) GetMenuItemTextLong(menu, item, result, MF_BYPOSITION);
    *text = result;
    return result.GetLength();
}

void CollectMenuCommands(CMenu* menu, CStringList* texts, CDWordArray* ids) {
    for (int pos = 0; pos < static_cast<int>(menu->GetMenuItemCount()); ++pos) {
        if (CMenu* sub = menu->GetSubMenu(pos)) CollectMenuCommands(sub, texts, ids);
        CString text;
        GetMenuItemText(menu, static_cast<UINT>(pos), &text, MF_BYPOSITION);
        UINT id = menu->GetMenuItemID(pos);
        // An item that opens a submenu has the id 0xFFFFFFFF and fails the upper bound, so it adds
        // nothing itself after its children were collected. Text and id are added together, which
        // keeps both lists in step when both are given.
        if (id >= 0x7000 && id <= 0xEFFF && !text.IsEmpty()) {
            if (texts) texts->AddTail(text);
            if (ids) ids->Add(id);
        }
    }
}

int CopyAcceleratorEntries(HACCEL table, platform::ResAccel** entries) {
    *entries = nullptr;
    // A call without a destination just counts the entries, which gives the size for the array
    // below.
    int n = table ? CopyAcceleratorTableA(table, nullptr, 0) : 0;
    if (n <= 0) return 0;
    *entries = new platform::ResAccel[static_cast<size_t>(n)];
    return CopyAcceleratorTableA(table, *entries, n);
}

void AddAcceleratorCommandIds(HACCEL table, CDWordArray* ids) {
    if (!table || !ids) return;
    platform::ResAccel* entries = nullptr;
    int n = CopyAcceleratorEntries(table, &entries);
    for (int i = 0; i < n; ++i)
        ids->Add(entries[i].cmd);
    delete[] entries;
}

HWND ShowHelpFile(HWND window, LPCSTR fileName, UINT command, DWORD_PTR data) {
    CComponentApp* app = CComponentApp::GetModuleApp();
    CString path;
    path.Format("%s%s", app && app->m_pszHelpFilePath ? app->m_pszHelpFilePath : "",
                fileName ? fileName : "");
    return HtmlHelpA(window, path, command, data);
}
