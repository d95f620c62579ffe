#pragma once
// Resource ids of the generator's resource library that several of its sources load (strings and
// the item-text template), and the loading of a text.
#include "platform/afx/String.h"
#include "platform/win/WinTypes.h"

inline constexpr UINT IDS_PRODUCT_VERSION = 3;
inline constexpr UINT IDS_RELEASE = 17;
inline constexpr UINT IDS_DEBUG = 19;
inline constexpr UINT IDS_KALYX_TITLE = 20;
inline constexpr UINT IDS_VORTA_TITLE = 21;
inline constexpr UINT IDS_EXT_C = 68;
inline constexpr UINT IDS_EXT_SRC = 70;
inline constexpr UINT IDS_INTERNAL_ERROR = 73;
inline constexpr UINT IDS_FIELD_EMPTY = 74;
inline constexpr UINT IDS_FIELD_ODD = 75;
inline constexpr UINT IDS_FIELD_ILLEGAL = 89;
inline constexpr UINT IDS_HEAP_SIZE = 91;
inline constexpr UINT IDS_HANDLER = 94;
inline constexpr UINT IDS_FILE_NAME = 96;
inline constexpr UINT IDS_OTHER = 100;
inline constexpr UINT IDS_RUNTIME_CAPTION = 101;
inline constexpr UINT IDS_FILE_ERROR = 108;
inline constexpr UINT IDS_EXT_CPP = 109;
inline constexpr UINT IDS_MAIN_NONE = 110;
inline constexpr UINT IDS_ADD_TITLE = 134;
inline constexpr UINT IDS_GROUP_HINT = 141;
inline constexpr UINT IDS_GROUP_LABEL = 142;
inline constexpr UINT IDS_MULTIPLY_NONE = 149;
inline constexpr UINT IDS_TESSEL_GROUP_FILTER = 201;
inline constexpr UINT IDS_PROJECT_FILTER = 202;
inline constexpr UINT IDS_NO_TOOLCHAIN_DATA = 19015;
inline constexpr UINT IDS_SELECT_ONE = 19017;
inline constexpr UINT IDS_SBR_CORRECTED = 39007;
// The template whose strings name the option pages' check items.
inline constexpr UINT IDD_ITEM_TEXTS = 107;

// The text of the current resource module's string table; empty when it has none.
inline CString LoadText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}
