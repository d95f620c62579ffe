/*
 * Folds the values of several option sets into one control state, fills check lists from a
 * template dialog, and builds and checks SBR range codes and addresses. The functions keep no
 * state between calls. SbrRangeCode makes the key that CheckSbrDigits looks up, and
 * AllowedOperatingModes unpacks the variant number that the CPU page stores.
 */
#include "generator/wizard/pages/OptionPageParts.h"

#include <memory>

#include "generator/engine/GeneratorMessage.h"
#include "generator/engine/OptionVocabulary.h"
#include "generator/engine/ProjectSettings.h"
#include "generator/engine/TargetCpuList.h"
#include "generator/engine/WideCheckListBox.h"
#include "platform/afx/Dialog.h"
#include "platform/afx/UiDriver.h"

namespace {
enum : UINT { IDS_SBR_RANGE = 39006 };

// The caller picks the answer for differing values: 1, 1, 0 gives -1 for a combo box and 2 for a
// check item.
int Combine(const std::vector<int>& values, int differ) {
    if (values.empty()) return kNothingCollected;
    for (int value : values)
        if (value != values.front()) return differ;
    return values.front();
}
} // namespace

int CombineSelections(const std::vector<int>& values) {
    return Combine(values, -1);
}

int CombineCheckStates(const std::vector<int>& values) {
    return Combine(values, 2);
}

CString CombineTexts(const CStringArray& texts) {
    if (texts.IsEmpty()) return "none";
    for (int i = 1; i < texts.GetSize(); ++i)
        if (texts[i] != texts[0]) return CString();
    return texts[0];
}

// A control that the template lacks is skipped and later items move up, so an item's place matches
// its place in controlIds only when all are found.
void AddTemplateCheckItems(CWideCheckListBox& list, UINT templateId, const int* controlIds, int count) {
    auto texts = std::make_unique<CDialog>();
    if (!texts->Create(templateId, nullptr)) return;
    for (int i = 0; i < count; ++i) {
        CWnd* control = texts->GetDlgItem(controlIds[i]);
        if (!control) continue;
        CString text;
        control->GetWindowText(text);
        list.SetCheck(list.AddItem(text, static_cast<int>(templateId), controlIds[i]), 0);
    }
    UpdateCheckListExtent(&list);
    texts->DestroyWindow();
}

const int kVortaFlagItems[8] = {1128, 1129, 1130, 1131, 1132, 1133, 1117, 1119};

// A core or mode out of range gives an empty code, but a width out of range is just left off.
CString SbrRangeCode(int core, int mode, int width) {
    if (core < 0 || core >= CountOf(kVortaSeriesNames) || mode < 0 || mode >= CountOf(kOperatingModeLetters))
        return CString();
    CString code = CString(kVortaSeriesNames[core]) + kOperatingModeLetters[mode];
    if (mode != 0 && width >= 0 && width < CountOf(kAddressWidths)) code += kAddressWidths[width];
    return code;
}

// `digits` is written before the range test, so after a refusal it holds the refused digits; use
// it only when the result is true.
bool CheckSbrDigits(const CProjectSettings& settings, const CString& code, const CString& text,
                    CString& digits, bool& corrected) {
    corrected = false;
    unsigned long lowest = 0, highest = 0;
    if (!CProjectSettings::FindSbrRange(code, lowest, highest)) {
        digits = text;
        return true;
    }
    digits = CProjectSettings::NormaliseSbrDigits(text, &corrected);
    CStringArray values;
    values.Add(digits);
    if (settings.ValidateNumbers(values, 16, static_cast<unsigned>(lowest), static_cast<unsigned>(highest),
                                 -1))
        return true;
    CString message;
    message.Format(static_cast<UINT>(IDS_SBR_RANGE), static_cast<unsigned>(lowest),
                   static_cast<unsigned>(highest));
    ShowMessage(2, message, MB_ICONEXCLAMATION, nullptr);
    return false;
}

// Example: 13 is 8 + 4 + 1 and gives 0, 1, 2, 3; 11 is 8 + 3 and gives 1, 3. Zero gives an empty
// list, so test before taking the first.
std::vector<int> AllowedOperatingModes(int variants) {
    std::vector<int> modes;
    const int low = variants & 3;
    if (low == 1 || low == 2) modes.push_back(0);
    if (low == 1 || low == 3) modes.push_back(1);
    if (variants & 4) modes.push_back(2);
    if (variants & 8) modes.push_back(3);
    return modes;
}
