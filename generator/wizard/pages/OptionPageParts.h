#pragma once
// What the compiler option pages share: folding the values of several option sets into one control
// state, the check-list items taken from a hidden template dialog, and the SBR address check.
#include <algorithm>
#include <iterator>
#include <vector>

#include "platform/afx/Coll.h"
#include "platform/afx/String.h"
#include "platform/afx/Wnd.h"

class CProjectSettings;
class CWideCheckListBox;

// The place of a text among the names; `fallback` when it is none of them.
template <size_t N> int PlaceAmong(const char* const (&names)[N], const CString& text, int fallback) {
    const auto* at = std::find(std::begin(names), std::end(names), text);
    return at == std::end(names) ? fallback : static_cast<int>(at - std::begin(names));
}

// What the combinations answer when nothing was collected, and a check state that differs.
inline constexpr int kNothingCollected = -2;
inline constexpr int kMixedCheck = 2;
// The selection of a combo box that takes a value typed in.
inline constexpr int kCustomSelection = 1;
// Sets the text of one cell of an option list: the column and the row in wParam, the text in lParam.
inline constexpr UINT WM_SET_CELL_TEXT = WM_USER + 18;

// Combo boxes: -2 when nothing was collected, the common value, -1 (no selection) when they differ.
int CombineSelections(const std::vector<int>& values);
// Check items: -2 when nothing was collected, the common value, 2 (mixed) when they differ.
int CombineCheckStates(const std::vector<int>& values);
// Texts: "none" when nothing was collected, the common text, the empty text when they differ.
CString CombineTexts(const CStringArray& texts);

// Adds, unchecked, the text of each control of the hidden template dialog as an item with that
// control's help topic, then sizes the list's horizontal extent.
void AddTemplateCheckItems(CWideCheckListBox& list, UINT templateId, const int* controlIds, int count);

// The SBR range check of the range with this code: the text's digits, with the lower eight
// bits cleared, must lie in the range. A series without a range accepts the text as it is. On
// acceptance `digits` holds the checked digits and `corrected` whether clearing changed them; a
// refusal shows message 39006 with the limits.
bool CheckSbrDigits(const CProjectSettings& settings, const CString& code, const CString& text,
                    CString& digits, bool& corrected);

// The Vorta family's eight compiler option flags: the controls of the hidden template dialog whose
// texts are the check items, in the order of the project settings' flags.
extern const int kVortaFlagItems[8];
// The operating modes (places among the mode names) a Vorta CPU's definition variants allow, in the
// order the mode lists show them: from the two low bits Normal and Advanced (1), Normal (2) or
// Advanced (3), then Middle (bit 4) and Maximum (bit 8). The first is the mode a CPU starts in.
std::vector<int> AllowedOperatingModes(int variants);
// The key of the SBR range table for a core, an operating mode and (outside normal mode) a width.
CString SbrRangeCode(int core, int mode, int width);
