/*
 * Composes the tools' option texts from the project settings as bracketed items parted by blanks.
 * Of the six slots, 0 is for the compiler, 1 the assembler, 2 the linker and 5 the library; 3 and
 * 4 stay empty, and without settings all do. The CPU suffix and the sbr items are worked out once
 * and shared by several texts. A table index out of range gives an empty item, which is dropped.
 */
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/Number.h"
#include "generator/engine/OptionVocabulary.h"
#include "generator/engine/ProjectSettings.h"
#include "generator/wizard/GeneratorSheetData.h"

namespace {

void AppendGivenItem(CString& text, const CString& item) {
    if (!item.IsEmpty()) text += "[" + item + "] ";
}

// An entry of a two-valued item table; none for any other state.
const char* Pick(const char* const (&table)[2], int state) {
    return state == 0 || state == 1 ? table[state] : "";
}

template <unsigned N> const char* At(const char* const (&table)[N], int index) {
    return index >= 0 && index < static_cast<int>(N) ? table[index] : "";
}

// The series whose CPUs have operating modes.
bool IsModedSeries(const CString& series) {
    // The numbers are rows of kVortaSeriesNames, so reordering that table means changing them here
    // too.
    for (int row : {0, 3, 4, 5})
        if (series == kVortaSeriesNames[row]) return true;
    return false;
}

} // namespace

void CGeneratorSheetData::BuildVortaOptions(CString (&texts)[6]) {
    for (CString& text : texts)
        text.Empty();
    const CProjectSettings* settings = Settings();
    if (!settings) return;
    CString& compiler = texts[0];
    CString& assembler = texts[1];
    CString& linker = texts[2];
    CString& library = texts[5];
    int kind = m_wizardProjectKind;
    int group = settings->m_cpuGroupIndex;
    const BYTE* flags = settings->m_optionFlags;

    CString sbr;
    if (group == 0) {
        if (settings->m_sbrMode == 1) AppendGivenItem(sbr, kSbrMode[1]);
        CString address = settings->m_sbrAddress;
        CString digits;
        // Both branches end in bare hexadecimal digits: "H'FF00" loses its first two characters,
        // and decimal "65280" is converted, each giving "FF00". Mid(2) relies on the prefix
        // standing at the very start.
        if (address.Find("H'") >= 0 || address.Find("h'") >= 0 || address.Find("0X") >= 0 || address.Find("0x") >= 0)
            digits = address.Mid(2);
        else
            digits.Format("%lX", sx::StrToUl(address, nullptr, 10));
        CString item;
        item.Format(kSbrValuePattern[1], digits.GetString());
        AppendGivenItem(sbr, item);
    }

    bool moded = IsModedSeries(settings->m_cpuSeries);
    CString suffix;
    if (moded) {
        // The suffix grows in a fixed order: mode letter, address width unless the mode is 0, then
        // the multiply/divide part for group 0 only. Mode 0 in group 0 thus gives letter and
        // multiply/divide part without a width.
        suffix = At(kOperatingModeLetters, settings->m_operatingMode);
        if (settings->m_operatingMode != 0) suffix += At(kAddressWidths, settings->m_addressSpace);
        if (group == 0) suffix += At(kModeSuffixes, settings->m_multiplyDivide);
    } else if (group == 2) {
        suffix = At(kModeSuffixes, settings->m_multiplyDivide);
    }

    CString code = At(kVortaCpuItems, group);
    if (!code.IsEmpty()) compiler += "[" + code + suffix + "] ";

    if (m_toolchainMajor > 3) {
        // The items do not follow the flag numbers (3 comes before 2, and 4 is last), so a loop
        // over flags would change the text.
        AppendGivenItem(compiler, At(kStackModel, settings->m_stackModel));
        AppendGivenItem(compiler, Pick(kRegisterParameters, flags[0]));
        AppendGivenItem(compiler, Pick(kDoubleAsFloat, flags[1]));
        AppendGivenItem(compiler, Pick(kLongReturn, flags[3]));
        AppendGivenItem(compiler, Pick(kStructReturn, flags[2]));
        AppendGivenItem(compiler, Pick(kRtti, flags[5]));
        AppendGivenItem(compiler, Pick(kBitOrder, flags[6]));
        AppendGivenItem(compiler, Pick(kPacking, flags[7]));
        AppendGivenItem(compiler, Pick(kExceptions, flags[4]));
        compiler += sbr;
        AppendLibraryCategoryItems(library);
        AppendGivenItem(library, Pick(kSpeed, settings->m_speed));
    } else {
        AppendGivenItem(compiler, Pick(kRegisterParameters, settings->m_registerParameters));
    }
    if (m_toolchainMajor > 4 &&
        (kind == ProjectApplication || settings->m_projectKind == ProjectImportMakefile || kind == ProjectDemonstration))
        AppendGivenItem(library, kBuildModes[1]);

    CString assemblerCode = At(kVortaCpuItems2, group);
    if (!assemblerCode.IsEmpty()) {
        assembler += "[" + assemblerCode + suffix + "] ";
        // Unlike the compiler and linker, the assembler gets the sbr items whatever the toolchain
        // version, but only for a moded series.
        if (moded) assembler += sbr;
    }
    if (m_toolchainMajor > 3) {
        AppendGivenItem(linker, kOutputForms[kind == ProjectLibrary ? 0 : 1]);
        linker += sbr;
    }
    if (kind != ProjectLibrary) {
        AppendLayoutItems(linker);
        if (kind != ProjectAssemblyApplication) AppendInputLibraries(linker, m_vortaOptionValues, false, nullptr);
    }
    // Must come after the last compiler item, so that the library text ends with the complete
    // compiler options, and before trimming, which removes the final blank.
    library += compiler;
    for (CString& text : texts)
        text.TrimRight();
}
