/*
 * Converts address texts between notations and fills the wizard pages' default values from profile
 * files. The readers point the application's shared profile at a file, fetch texts by section and
 * key, and return 0 when a needed value or target structure is absent. That profile name is shared
 * state: ReadOrviCoreAddresses restores the earlier one, while the other readers leave theirs set.
 * Stack and core addresses pass through ToHexDigits and PadAddressText, so "H'", "0x" and decimal
 * input end up in one form.
 */
#include <cstring>

#include "generator/engine/GeneratorApp.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/GeneratorText.h"
#include "generator/engine/Number.h"
#include "generator/engine/ToolchainSelection.h"
#include "generator/engine/VectorFile.h"
#include "generator/wizard/GeneratorSheetData.h"
#include "platform/afx/Controls.h"
#include "platform/afx/UiDriver.h"

namespace {

const UINT kInternalErrorMessage = 73;

// The routines work on a copy of at most 19 characters, upper-cased.
CString AddressCopy(const CString& address) {
    CString text = address.Left(19);
    text.MakeUpper();
    return text;
}

// Expects upper-cased text: "H'1F" matches on its first character, "0X1F" on its second. Both
// prefixes are two characters long, which is why callers cut with Mid(2).
bool IsHexAddress(const CString& upper) {
    return upper.Left(1) == "H" || upper.Mid(1, 1) == "X";
}

unsigned long AddressValue(const CString& address) {
    CString text = AddressCopy(address);
    if (IsHexAddress(text)) return sx::StrToUl(text.Mid(2), nullptr, 16);
    return sx::StrToUl(text, nullptr, 10);
}

} // namespace

// Gives bare hexadecimal digits: "0x1f00" and "H'1F00" become "1F00", and decimal "7936" becomes
// "1F00" too. Hexadecimal input is passed on without a check of its digits; IsAddressTextInRange
// does that.
CString ToHexDigits(const CString& address) {
    CString text = AddressCopy(address);
    if (IsHexAddress(text)) return text.Mid(2);
    CString digits;
    digits.Format("%lX", sx::StrToUl(text, nullptr, 10));
    return digits;
}

bool IsOddAddressText(const CString& address) {
    return (AddressValue(address) & 1) != 0;
}

bool IsAddressTextInRange(const CString& address) {
    // A text that is no number of its kind ("zzz", "H'12G") would read as the value of its digits up to
    // the first other character.
    CString text = AddressCopy(address);
    bool hex = IsHexAddress(text);
    // The digits are checked without their prefix. The value 0xFFFFFFFF itself is refused as well.
    return sx::IsNumberText(hex ? text.Mid(2) : text, hex) && AddressValue(address) != 0xFFFFFFFFul;
}

// Fills up with zeros to nine characters: "FDF0" becomes "00000FDF0". A longer text is left as it
// is, a message is shown and 0 is returned.
int PadAddressText(CString& address) {
    int missing = 9 - address.GetLength();
    if (missing < 0) {
        AfxMessageBox(kInternalErrorMessage, MB_OK);
        return 0;
    }
    address = CString('0', missing) + address;
    return 1;
}

void CGeneratorSheetData::CopyListColumn(const CListCtrl& list, int column, CStringList& out) {
    // Emptied first, so a repeated call does not pile up rows.
    out.RemoveAll();
    for (int row = 0; row < list.GetItemCount(); ++row)
        out.AddTail(list.GetItemText(row, column));
}

int CGeneratorSheetData::ReadHeapDefaults() {
    if (!m_initSetValues) return 0;
    CGeneratorApp& app = GetGeneratorApp();
    app.SetProfileName(DefinitionPath());
    // The stream count comes from the common section, the heap size from the section of the
    // current mode. The count stays stored even if the heap size turns out to be missing.
    m_initSetValues->ioStreamCount = app.GetProfileString("CPU Type Data", "I/O Stream", "");
    if (m_initSetValues->ioStreamCount.IsEmpty()) return 0;
    m_initSetValues->heapSize = app.GetProfileString(ModeSection(), "Heap Size", "");
    return m_initSetValues->heapSize.IsEmpty() ? 0 : 1;
}

int CGeneratorSheetData::ReadStackDefaults() {
    if (!m_stackValues) return 0;
    CGeneratorApp& app = GetGeneratorApp();
    app.SetProfileName(DefinitionPath());
    CString section = ModeSection();
    StackPageValues& stack = *m_stackValues;
    // The value and its default start out equal; the separate default keeps the profile's value
    // when the page's value is changed.
    stack.stackPointer = stack.defaultStackPointer = app.GetProfileString(section, "Stack Pointer", "");
    if (stack.stackPointer.IsEmpty()) return 0;
    stack.stackSize = stack.defaultStackSize = app.GetProfileString(section, "Stack Size", "");
    if (stack.stackSize.IsEmpty()) return 0;
    unsigned long pointer = sx::StrToUl(ToHexDigits(stack.stackPointer), nullptr, 16);
    unsigned long size = sx::StrToUl(ToHexDigits(stack.stackSize), nullptr, 16);
    CString start;
    // The stack grows down, so its start is pointer minus size: H'FFF0 less H'200 is FDF0. The
    // mask keeps 32 bits, so pointer 0 with size H'100 gives FFFFFF00. With at most eight digits
    // the padding cannot fail, and its result is not tested.
    start.Format("%lX", (pointer - size) & 0xFFFFFFFFul);
    PadAddressText(start);
    stack.stackStart = start;
    return 1;
}

int CGeneratorSheetData::ReadVectorFiles() {
    return UnlessOutOfMemory([&] {
        if (m_vectorRecordsRead) FreeVectorRecords();
        CGeneratorApp& app = GetGeneratorApp();
        app.SetProfileName(m_profilePath);
        // The default "-1" tells a missing key from an empty one: a missing key gives 0, an empty
        // value means there are no vector files and counts as success.
        CString value = app.GetProfileString("Generation Files", "Vector", "-1");
        if (value == "-1" || (m_familyKind != FamilyKalyx && m_familyKind != FamilyVorta)) return 0;
        if (value.IsEmpty()) return 1;

        // Set before the records are made, so the next call frees them first, even when this one
        // returns 0 further down.
        m_vectorRecordsRead = true;
        std::unique_ptr<CStringList> ids = SplitToList(value, ",");
        std::vector<GenerationFileRecord> records(ids->GetCount());
        bool resolved = ReadGenerationFileList(*ids, CString(), CString(), records);
        m_vectorRecordCount = static_cast<int>(records.size());
        std::vector<GenerationFileRecord*> copies;
        // The list holds heap copies because the local vector ends with this call.
        for (const GenerationFileRecord& record : records)
            copies.push_back(new GenerationFileRecord(record));
        m_vectorRecords = MakeRecordList(copies);
        if (!resolved || records.empty()) return 0;

        CString path = GetGenerateFileFolder() + records[0].fields[GenerationFileRecord::Template];
        if (!m_vectorValues) return 0;
        m_vectorValues->symbols.RemoveAll();
        m_vectorValues->descriptions.RemoveAll();
        CVectorFileReader reader;
        for (int kind : {0, 1}) {
            CString symbol, description;
            reader.ReadVectorSection(kind, path, symbol, description);
            // A section lacking either text is skipped whole, which keeps symbols and descriptions
            // in step.
            if (symbol.IsEmpty() || description.IsEmpty()) continue;
            m_vectorValues->symbols.AddTail(symbol);
            m_vectorValues->descriptions.AddTail(description);
        }
        return 1;
    });
}

int CGeneratorSheetData::ReadOrviCoreAddresses() {
    if (!m_orviCoreValues) return 0;
    CGeneratorApp& app = GetGeneratorApp();
    CString kept = app.GetProfileName();
    app.SetProfileName(DefinitionPath());
    OrviCorePageValues& core = *m_orviCoreValues;
    core.rawAddress[0] = app.GetProfileString("CPU Type Data", "OrviCoreZero Address", "0xE8000000");
    core.rawAddress[1] = app.GetProfileString("CPU Type Data", "OrviCoreOne Address", "0xE8040000");
    // Restored before the conversion, so the early return below cannot leave the other profile
    // set.
    app.SetProfileName(kept);
    for (int i = 0; i < 2; ++i) {
        CString digits = ToHexDigits(core.rawAddress[i]);
        if (!PadAddressText(digits)) return 0;
        // With the default, "0xE8000000" is cut to "E8000000", padded to "0E8000000" and stored as
        // "0x0E8000000".
        core.address[i] = "0x" + digits;
    }
    return 1;
}
