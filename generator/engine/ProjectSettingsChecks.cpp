// The checks the wizard runs on what the user typed and on the files the project will receive.
#include <cstdlib>

#include "generator/engine/GeneratorMessage.h"
#include "generator/engine/GeneratorPath.h"
#include "generator/engine/GeneratorText.h"
#include "generator/engine/Number.h"
#include "generator/engine/OptionVocabulary.h"
#include "generator/engine/ProjectSettings.h"

namespace {

// One SBR range. Both limits are inclusive, and the code is the key that the lookups compare.
struct SbrRow {
    const char* code;
    unsigned long lowest;
    unsigned long highest;
};

// The SBR range of the first 8/16-bit series by operating mode and address width.
const SbrRow kSbrRows[9] = {
    {"V1A:32", 0, 0xFFFFFF00}, {"V1X:32", 0, 0xFFFFFF00}, {"V1A:28", 0, 0x0FFFFF00},
    {"V1X:28", 0, 0x0FFFFF00}, {"V1A:24", 0, 0x00FFFF00}, {"V1M:24", 0, 0x00FFFF00},
    {"V1A:20", 0, 0x000FFF00}, {"V1M:20", 0, 0x000FFF00}, {"V1N", 0, 0x0000FF00},
};

// The match is exact and case-sensitive. The result points into the constant table, so it needs no
// freeing; null means the code has no range.
const SbrRow* FindSbrRow(const CString& code) {
    for (const SbrRow& row : kSbrRows)
        if (code.Compare(row.code) == 0) return &row;
    return nullptr;
}

// 0 valid, 1 empty, 2 text after the number, 3 out of range or too long.
int CheckNumber(const CString& text, int base, unsigned min, unsigned max) {
    // The order of the tests decides the result: "12x" gives 2 for the trailing text even if 12 is
    // also out of range.
    if (text.IsEmpty()) return 1;
    char* end = nullptr;
    unsigned long value = sx::StrToUl(text, &end, base);
    if (end && *end) return 2;
    // Ten characters leave room for "0x" and eight hexadecimal digits.
    if (value < min || value > max || (base == 16 && text.GetLength() > 10)) return 3;
    return 0;
}

} // namespace

// Stops at the first value that fails, so at most one message appears. An empty list passes, and a
// messageId of -1 makes the check silent.
bool CProjectSettings::ValidateNumbers(const CStringArray& values, int base, unsigned min, unsigned max,
                                       int messageId) const {
    for (int i = 0; i < values.GetSize(); ++i) {
        if (CheckNumber(values[i], base, min, max) == 0) continue;
        if (messageId != -1) {
            CString message;
            message.Format(static_cast<UINT>(messageId), min, max);
            ShowMessage(3, message, 0x10 /* MB_ICONERROR */, nullptr);
        }
        return false;
    }
    return true;
}

// Compares parsed numbers, so "FF" and "0FF" count as equal. The value is set from the first entry
// even when the result is false; an empty list leaves it untouched.
bool CProjectSettings::AllSameHexValue(const CStringArray& values, int& value) {
    if (values.IsEmpty()) return false;
    unsigned long first = ParseHex(values[0]);
    value = static_cast<int>(first);
    for (int i = 1; i < values.GetSize(); ++i)
        if (ParseHex(values[i]) != first) return false;
    return true;
}

// Joins series name, mode letter and width into a table code and returns the top of that range. A
// highest value of 0x0FFFFF00 comes back as "H'FFFFF00", without the leading zero. An unknown
// combination gives an empty string.
CString CProjectSettings::GetDefaultSbrAddress(int series, int mode, int width) {
    if (series < 0 || mode < 0 || series >= CountOf(kVortaSeriesNames) ||
        mode >= CountOf(kOperatingModeLetters))
        return CString();
    CString code = CString(kVortaSeriesNames[series]) + kOperatingModeLetters[mode];
    // A width outside the table adds nothing, which suits a code without a width part, such as
    // "V1N".
    if (width >= 0 && width < CountOf(kAddressWidths)) code += kAddressWidths[width];
    const SbrRow* row = FindSbrRow(code);
    if (!row) return CString();
    CString text;
    text.Format("H'%lX", row->highest);
    return text;
}

// Expects the code with "Vorta" in front and returns bare digits: "VortaV1A:24" gives "FFFF00",
// with no "H'" prefix.
CString CProjectSettings::GetSbrAddressForCpu(CString code) {
    if (code.IsEmpty()) return CString();
    for (const SbrRow& row : kSbrRows) {
        if (code.Compare(CString("Vorta") + row.code) == 0) {
            CString text;
            text.Format("%lX", row.highest);
            return text;
        }
    }
    return CString();
}

CString CProjectSettings::GetSbrRangeCode() const {
    CString code = m_cpuSeries;
    // Mode 0 takes no width, because its row in the table has none.
    if (m_operatingMode == 0) {
        code += "N";
    } else {
        if (m_operatingMode > 0 && m_operatingMode < CountOf(kOperatingModeLetters))
            code += kOperatingModeLetters[m_operatingMode];
        if (m_addressWidth >= 0 && m_addressWidth < CountOf(kAddressWidths))
            code += kAddressWidths[m_addressWidth];
    }
    return code;
}

// The limits are written on success alone; after a false result the caller's variables keep their
// values.
bool CProjectSettings::FindSbrRange(const CString& code, unsigned long& lowest, unsigned long& highest) {
    const SbrRow* row = FindSbrRow(code);
    if (!row) return false;
    lowest = row->lowest;
    highest = row->highest;
    return true;
}

// The last two hexadecimal digits are the lower eight bits, so the clearing is done on the text.
// Decimal "65535" becomes "FFFF" and then "FF00" with corrected set, while "H'FF00" stays as it
// is. The corrected pointer may be null.
CString CProjectSettings::NormaliseSbrDigits(const CString& address, bool* corrected) {
    CString digits = address;
    CString prefix = digits.Left(2);
    if (prefix == "H'" || prefix == "h'" || prefix == "0X" || prefix == "0x") {
        digits = digits.Mid(2);
    } else {
        digits.Format("%lX", sx::StrToUl(address, nullptr, 10));
    }
    bool changed = false;
    // A single digit lies wholly within the lower eight bits, so "5" becomes "0" and counts as
    // changed, but "0" does not.
    if (digits.GetLength() == 1) {
        changed = digits != "0";
        digits = "0";
    } else if (digits.GetLength() > 1 && digits.Right(2) != "00") {
        digits = digits.Left(digits.GetLength() - 2) + "00";
        changed = true;
    }
    if (corrected) *corrected = changed;
    return digits;
}

// An empty code stands for the range of the current settings, and an address without a known range
// is accepted. The check runs on the cleared digits: for "V1A:24", "H'FFFFFF" is tested as FFFF00
// and passes, while "H'1000000" exceeds the limit.
bool CProjectSettings::ValidateSbrAddress(CString address, CString code) const {
    if (code.IsEmpty()) code = GetSbrRangeCode();
    unsigned long lowest = 0, highest = 0;
    if (!FindSbrRange(code, lowest, highest)) return true;
    CStringArray values;
    values.Add(NormaliseSbrDigits(address, nullptr));
    return ValidateNumbers(values, 16, static_cast<unsigned>(lowest), static_cast<unsigned>(highest), -1);
}

// Gathers the files the project would receive and reports those that would land on the same path.
// A false result means the message has been shown; the sheet's switch flag is written in that case
// alone.
bool CProjectSettings::CheckGeneratedFileNames(GeneratedFileCheck& sheet) const {
    CStringArray paths;
    auto add = [&](const CString& name, const CString& extension) {
        CString path;
        JoinFilePath(m_projectDirectory, name, extension, path);
        paths.Add(path);
    };
    for (int i = 0; i < sheet.sourceGeneratorFiles.GetSize(); ++i) {
        CString folder, name, extension;
        SplitFilePath(sheet.sourceGeneratorFiles[i], folder, name, extension);
        add(name, extension);
    }
    if (sheet.ioStream.chosen) add(sheet.ioStream.name, sheet.ioStream.extension);
    if (sheet.heap.chosen) add(sheet.heap.name, sheet.heap.extension);
    CString cExtension, srcExtension;
    cExtension.LoadString(68);
    srcExtension.LoadString(70);
    const CString& vectorExtension = sheet.vector.extension;
    // A vector file that was not chosen still counts when its extension equals one of the two
    // loaded from resources.
    if (sheet.vector.chosen ||
        (!vectorExtension.IsEmpty() && (vectorExtension == cExtension || vectorExtension == srcExtension)))
        add(sheet.vector.name, sheet.vector.extension);
    if (sheet.pellmor.chosen) add(sheet.pellmor.name, sheet.pellmor.extension);
    if (sheet.rmStartup.chosen) add(sheet.rmStartup.name, sheet.rmStartup.extension);
    for (POSITION pos = m_startupFileNames.GetStartPosition(); pos;) {
        CString path, fileName;
        m_startupFileNames.GetNextAssoc(pos, path, fileName);
        if (GetPathKind(path) == 1) continue;
        CString folder, name, extension;
        SplitFilePath(path, folder, name, extension);
        add(name, extension);
    }

    CMapStringToString seen(10);
    CString duplicates;
    for (int i = 0; i < paths.GetSize(); ++i) {
        CString key = paths[i];
        // File names on Windows ignore case, so "Main.c" and "main.c" have to share one key. The
        // message keeps the original spelling.
        key.MakeLower();
        CString ignored;
        if (seen.Lookup(key, ignored)) {
            if (!duplicates.IsEmpty()) duplicates += ", ";
            // The first occurrence is not listed, but each later one is, so a path present three
            // times appears twice in the message.
            duplicates += paths[i];
            continue;
        }
        seen.SetAt(key, paths[i]);
    }
    if (duplicates.IsEmpty()) return true;
    CString message;
    message.Format(19016u, duplicates.GetString());
    ShowMessage(3, message, 0x10 /* MB_ICONERROR */, nullptr);
    // The switch is requested only if the sheet has a file-list page that is not already showing.
    sheet.switchToFilesPage = sheet.hasFilesPage && !sheet.filesPageActive;
    return false;
}
