#include "generator/engine/CompilerOptionSet.h"

#include "generator/engine/OptionText.h"
#include "generator/engine/OptionVocabulary.h"
#include "generator/engine/ProjectSettings.h"

namespace {

// Rows 0 to 8 are the first series in its nine operating modes (the SBR table has a row for each),
// then the two core codes, then the remaining series.
const char* const kCpuCodes[] = {
    "VortaV1X:32", "VortaV1X:28", "VortaV1A:32", "VortaV1A:28", "VortaV1A:24", "VortaV1A:20", "VortaV1M:24",
    "VortaV1M:20", "VortaV1N",    "KQ7",         "WJ2",         "VortaV2N",    "VortaV2A",    "VortaV2B",
    "VortaV2C",    "VortaV2D",    "VortaV3N",    "VortaV3A",    "VortaV3B",    "VortaV3C",    "VortaV3D",
    "VortaV4N",    "VortaV4A",    "VortaV4B",    "VortaV5",     "VortaV6",     nullptr,
};
constexpr int kCpuCodeCount = 26;
static_assert(sizeof(kCpuCodes) / sizeof(kCpuCodes[0]) == kCpuCodeCount + 1);

const char kCpuPrefix[] = "S|CPU|";

} // namespace

int CCpuOptionValue::GetCpuCodeCount() {
    return kCpuCodeCount;
}

CString CCpuOptionValue::GetCpuCodeName(int index) {
    return index >= 0 && index < kCpuCodeCount ? CString(kCpuCodes[index]) : CString();
}

bool CCpuOptionValue::ParseCpuItem(CString& item) {
    if (item.Left(6) != kCpuPrefix) return false;
    item = item.Mid(6);
    for (int code = 0; kCpuCodes[code]; ++code) {
        for (int suffix = 0; suffix < 4; ++suffix) {
            if (item.Compare(CString(kCpuCodes[code]) + kModeSuffixes[suffix]) == 0) {
                m_codeIndex = code;
                m_modeSuffixIndex = suffix;
                return true;
            }
        }
    }
    return true;
}

bool CCpuOptionValue::ParseSbrItem(CString item) {
    if (item == "S|SBR|CUSTOM") {
        m_sbrModeIndex = 1;
        return true;
    }
    if (item.Left(6) == "I|SBR|") {
        m_sbrValue = item.Mid(6);
        return true;
    }
    return false;
}

CString CCpuOptionValue::FormatCpuItem() const {
    int suffix = m_modeSuffixIndex >= 0 && m_modeSuffixIndex < 4 ? m_modeSuffixIndex : 0;
    return CString(kCpuPrefix) + GetCpuCodeName(m_codeIndex) + kModeSuffixes[suffix];
}

CString CCpuOptionValue::FormatSbrItems() const {
    CString text;
    AppendOptionItem(text, kSbrMode[m_sbrModeIndex == 1 ? 1 : 0], ' ');
    if (!m_sbrValue.IsEmpty()) AppendOptionItem(text, "I|SBR|" + m_sbrValue, ' ');
    return text;
}

CCompilerOptionSet::CCompilerOptionSet() {
    Reset();
}

void CCompilerOptionSet::Reset() {
    m_registerParameters = 0;
    m_stackModel = 1;
    m_doubleAsFloat = 0;
    m_longReturn = 0;
    m_structReturn = 0;
    m_exceptions = 0;
    m_rtti = 0;
    m_bitOrder = 0;
    m_packing = 0;
    m_speed = 0;
    for (int& value : m_libraries)
        value = 0;
    m_libraries[0] = 1; // RUNTIME
    m_libraries[1] = 1; // NEW
}

void CCompilerOptionSet::SetOptionText(CString text) {
    Reset();
    CStringArray items;
    SplitOptionItems(text, items);
    for (int i = 0; i < items.GetSize(); ++i) {
        CString item = OptionItemMatchText(items[i]);
        CString cpu = item;
        if (ParseCpuItem(cpu)) continue;
        if (MatchOptionEntry(item, kRegisterParameters, m_registerParameters)) continue;
        if (MatchOptionEntry(item, kDoubleAsFloat, m_doubleAsFloat)) continue;
        if (MatchOptionEntry(item, kStructReturn, m_structReturn)) continue;
        if (MatchOptionEntry(item, kLongReturn, m_longReturn)) continue;
        if (MatchOptionEntry(item, kStackModel, m_stackModel)) continue;
        if (MatchOptionEntry(item, kExceptions, m_exceptions)) continue;
        if (MatchOptionEntry(item, kRtti, m_rtti)) continue;
        if (MatchOptionEntry(item, kBitOrder, m_bitOrder)) continue;
        if (MatchOptionEntry(item, kPacking, m_packing)) continue;
        if (ParseSbrItem(item)) continue;
        if (MatchRuntimeLibraryItem(item, m_libraries)) continue;
        AppendOptionItem(m_otherItems, "[" + item + "]", ' ');
    }
    if (m_sbrModeIndex == 0) {
        CString base = CProjectSettings::GetSbrAddressForCpu(GetCpuCodeName(m_codeIndex));
        if (!base.IsEmpty()) m_sbrValue = base;
    }
}

void CCompilerOptionSet::AppendCompilerParts(CString& text) const {
    AppendOptionItem(text, m_otherItems, ' ');
    AppendOptionItem(text, FormatCpuItem(), ' ');
    AppendOptionItem(text, kRegisterParameters[m_registerParameters], ' ');
    AppendOptionItem(text, kDoubleAsFloat[m_doubleAsFloat], ' ');
    AppendOptionItem(text, kLongReturn[m_longReturn], ' ');
    AppendOptionItem(text, kStructReturn[m_structReturn], ' ');
    AppendOptionItem(text, kStackModel[m_stackModel], ' ');
    AppendOptionItem(text, kExceptions[m_exceptions], ' ');
    AppendOptionItem(text, kRtti[m_rtti], ' ');
    AppendOptionItem(text, kBitOrder[m_bitOrder], ' ');
    AppendOptionItem(text, kPacking[m_packing], ' ');
    AppendOptionItem(text, FormatSbrItems(), ' ');
}

CString CCompilerOptionSet::FormatFull() const {
    CString text;
    AppendCompilerParts(text);
    for (int i = 0; i < 12; ++i)
        AppendOptionItem(text, kStandardLibrary[2 * i + (m_libraries[i] ? 1 : 0)], ' ');
    AppendOptionItem(text, kSpeed[m_speed ? 1 : 0], ' ');
    return text;
}

CString CCompilerOptionSet::FormatCompiler() const {
    CString text;
    AppendCompilerParts(text);
    return text;
}

CString CCompilerOptionSet::FormatAssembler() const {
    CString text;
    AppendOptionItem(text, m_otherItems, ' ');
    AppendOptionItem(text, FormatCpuItem(), ' ');
    return text;
}

CString CCompilerOptionSet::FormatLinker() const {
    CString text;
    AppendOptionItem(text, m_otherItems, ' ');
    AppendOptionItem(text, FormatSbrItems(), ' ');
    return text;
}
