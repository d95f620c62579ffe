#pragma once
// The array arguments of the UI add-in service and the command ids read from menu, toolbar and
// accelerator resources.
#include "platform/afx/Coll.h"
#include "common/ComUtils.h"

namespace frame {

// An id list VARIANT (VT_ARRAY|VT_UINT) built for one call and cleared after it; an argument with
// nothing to say stays VT_EMPTY.
class IdList {
public:
    IdList() { VariantInit(&m_v); }
    explicit IdList(const CUintList& ids);
    // Built from the pair when the array is given, or always (a null array then gives 0 elements).
    IdList(int count, const UINT* array, bool always);
    static IdList Zeros(int count);
    IdList(IdList&& other) noexcept;
    IdList(const IdList&) = delete;
    IdList& operator=(const IdList&) = delete;
    ~IdList() { VariantClear(&m_v); }
    VARIANT* operator&() { return &m_v; }

private:
    VARIANT m_v;
};

// A string list VARIANT (VT_ARRAY|VT_BSTR) of the given texts, or VT_EMPTY without them.
class StringList {
public:
    explicit StringList(const CStringArray* strings);
    explicit StringList(const CStringList* strings);
    StringList(StringList&& other) noexcept : m_v(other.m_v) { VariantInit(&other.m_v); }
    StringList(const StringList&) = delete;
    StringList& operator=(const StringList&) = delete;
    ~StringList() { VariantClear(&m_v); }
    VARIANT* operator&() { return &m_v; }

private:
    VARIANT m_v;
};

// The command ids of a menu resource, depth first in item order: ids in 0x7000..0xEFFF whose item
// text is not empty. The module is made the current resource module for the search. False when the
// menu cannot be loaded.
bool MenuCommandIds(HINSTANCE module, UINT menuId, CUintList& ids);
// The command ids of a toolbar resource (separators skipped; none for a version other than 1).
// False when the resource is missing.
bool ToolbarCommandIds(HINSTANCE module, UINT toolbarId, CUintList& ids);
// The command of every entry of an accelerator table, in table order. False when it cannot be
// loaded.
bool AcceleratorCommandIds(HINSTANCE module, UINT tableId, CUintList& ids);

} // namespace frame
