#pragma once
// Frame utility functions: the text form of a GUID and the array-in-VARIANT forms in which lists
// of texts and numbers go to the IDE.
#include "platform/afx/Coll.h"
#include "platform/afx/Resource.h"
#include "platform/com/Com.h"

// The braced upper-case text form in one static buffer that the next call overwrites; "0" when
// the pointer does not point at 16 readable bytes.
LPCSTR GuidToString(const GUID* guid);
BOOL StringToGuid(LPCSTR text, GUID* guid);

// VT_ARRAY|VT_BSTR over a VARIANT array of new BSTRs; ownership of the array passes to the receiver.
VARIANT* TextArrayToVariant(VARIANT* target, const CStringArray& texts);
void TextListToVariant(VARIANT* target, const CStringList& texts);
// VT_ARRAY|VT_UINT over a VARIANT array; the target is initialised first.
VARIANT* NumbersToVariant(VARIANT* target, int count, const DWORD* values);
// The number list of the pointers' values (each element also keeps the whole pointer in its
// 64-bit value field).
VARIANT* PointersToVariant(VARIANT* target, const CPtrList& pointers);

// Appends the command ids of a toolbar resource (16-bit words: version 1, width, height, count,
// then the ids, 0 for a separator); nothing when the list is null or the version is not 1.
void AddToolbarCommandIds(const WORD* toolbarResource, CDWordArray* ids, BOOL skipSeparators);

// Menus: positions, texts and the command ids the component registers with the IDE.
int FindMenuItemPosition(CMenu* menu, UINT id);
// The item's text with the flags (read again by position when empty); its length, 0 without an
// out string.
int GetMenuItemText(CMenu* menu, UINT item, CString* text, UINT flags);
// Asks the menu for the text's length first; the length it reported.
int GetMenuItemTextLong(CMenu* menu, UINT item, CString& text, UINT flags);
// Depth first: every item with a command id from 0x7000 to 0xEFFF and a text.
void CollectMenuCommands(CMenu* menu, CStringList* texts, CDWordArray* ids);

// Accelerator entries (flags, key, command; 6 bytes each) copied into a new array (delete[]);
// 0 and no array for an empty or missing table.
int CopyAcceleratorEntries(HACCEL table, platform::ResAccel** entries);
void AddAcceleratorCommandIds(HACCEL table, CDWordArray* ids);

// HTML help with the component's folder followed directly by the file name.
HWND ShowHelpFile(HWND window, LPCSTR fileName, UINT command, DWORD_PTR data);
