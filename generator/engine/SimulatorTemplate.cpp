#include "generator/engine/SimulatorTemplate.h"

#include "generator/engine/GeneratorPath.h"
#include "generator/engine/GeneratorText.h"

namespace {

template <size_t N> CString NameAt(const char* const (&names)[N], int index) {
    // Indexes outside the table fill nothing.
    return index >= 0 && index < static_cast<int>(N) ? CString(names[index]) : CString();
}
} // namespace

CString FindSimulatorTemplate(const CString& folder, CString family, CString cpu) {
    if (family == "Kalyx2-DSP") family = "Kalyx-DSP";
    int slash = cpu.Find('/');
    if (slash >= 0) cpu = cpu.Mid(slash + 1);
    CString path;
    path.Format("%s\\Hardware\\%s\\%s.sim", folder.GetString(), family.GetString(), cpu.GetString());
    if (GetPathKind(path) == 0) return path;
    path.Format("%s\\Hardware\\%s\\Default.sim", folder.GetString(), family.GetString());
    if (GetPathKind(path) == 0) return path;
    return CString();
}

CString SimulatorTemplateItem(const CString& line) {
    int tab = line.Find('\t');
    CString first = tab < 0 ? line : line.Left(tab);
    if (first.GetLength() >= 2 && first[0] == '[' && first[first.GetLength() - 1] == ']') return first;
    CString rest = line;
    NextToken(rest, "\t");
    return rest;
}

bool HasPagePlaceholder(const CString& value) {
    for (const char* name : {"<SimIO String>", "<SimIOAdr>", "<ROM Mode Select>", "<ROM Mode Initial>",
                             "<Address Space String>", "<Operating Mode>", "<Multiple String>", "<Divide String>"})
        if (value.Find(name) >= 0) return true;
    return false;
}

CString FormatSimulatorChoice(CStringArray& fields, bool templateOnly) {
    if (fields.GetSize() < 3) return CString();
    CString value = fields[2];
    if (fields[0] != "C") {
        value.Remove('"');
        return value;
    }
    if (!templateOnly) {
        // The editable list's form: every choice followed by "\n", the chosen index last.
        CStringArray parts;
        CString rest = value;
        while (true) {
            int cut = rest.Find('\n');
            if (cut < 0) break;
            parts.Add(rest.Left(cut));
            rest = rest.Mid(cut + 1);
        }
        CString rewritten;
        for (int i = 0; i < parts.GetSize(); ++i)
            rewritten += "\"" + parts[i] + "\",";
        if (!rewritten.IsEmpty()) rewritten.Delete(rewritten.GetLength() - 1);
        value = rewritten + ":" + rest;
        fields.SetAt(2, value);
    }
    int colon = value.Find(':');
    CStringArray choices;
    SplitString(colon < 0 ? value : value.Left(colon), ",", choices);
    unsigned long index = colon < 0 ? 0 : ParseUnsigned(value.Mid(colon + 1));
    if (index >= static_cast<unsigned long>(choices.GetSize())) return CString();
    CString chosen = choices[static_cast<int>(index)];
    chosen.Remove('"');
    return chosen;
}

CString FillSimulatorTemplate(const CString& folder, const CString& simIoText, const CString& simIoAddress,
                              const CStringArray& romModes, const CString& currentRomMode, const CString& family,
                              const CString& cpu, int operatingMode, bool multiplier, bool divider,
                              int addressSpace, CDWordArray& itemIndexes, const CStringArray& currentValues,
                              CStringArray& values) {
    itemIndexes.RemoveAll();
    values.RemoveAll();
    CString path = FindSimulatorTemplate(folder, family, cpu);
    if (path.IsEmpty()) return CString();
    CStringArray lines;
    CProfileSectionReader reader;
    if (!reader.ReadNumberedSection(path, "Settings", lines)) return CString();
    bool templateOnly = currentValues.IsEmpty();

    CString romSelect, romIndex;
    for (int i = 0; i < romModes.GetSize(); ++i) {
        AppendWithSeparator(romSelect, "\"" + romModes[i] + "\"", ',');
        if (romIndex.IsEmpty() && romModes[i] == currentRomMode) romIndex.Format("%d", i);
    }

    CString result;
    int p = 0, n = 0;
    for (int l = 0; l < lines.GetSize(); ++l) {
        CString rest = SimulatorTemplateItem(lines[l]);
        if (rest.IsEmpty()) {
            values.Add(CString());
            ++n;
            continue;
        }
        CString item = rest.Mid(1, rest.GetLength() - 2);
        CStringArray fields;
        SplitString(item, "|", fields);
        while (fields.GetSize() < 3)
            fields.Add(CString());
        CString value = fields[2];
        if (value.Find('<') < 0 && value.Find('>') < 0) {
            if (!templateOnly) fields.SetAt(2, p < currentValues.GetSize() ? currentValues[p] : CString());
            values.Add(FormatSimulatorChoice(fields, templateOnly));
            value = fields[2];
        }
        if (value.Find("<ROM Mode Initial>") >= 0 && romModes.IsEmpty()) continue;
        struct Placeholder {
            const char* name;
            CString replacement;
            bool reported;
            CString report;
        } placeholders[] = {
            {"<SimIO String>", simIoText, true, simIoText},
            {"<SimIOAdr>", simIoAddress, true, simIoAddress},
            {"<ROM Mode Select>", romSelect, false, CString()},
            // A current ROM mode outside the list leaves the placeholder in place, reported empty.
            {"<ROM Mode Initial>", romIndex.IsEmpty() ? CString("<ROM Mode Initial>") : romIndex, true,
             romIndex.IsEmpty() ? CString() : currentRomMode},
            {"<Address Space String>", NameAt(kAddressSpaceWords, addressSpace), true,
             NameAt(kAddressSpaceWords, addressSpace)},
            {"<Operating Mode>", NameAt(kOperatingModeWords, operatingMode), true,
             NameAt(kOperatingModeWords, operatingMode)},
            {"<Multiple String>", multiplier ? "enable" : "disable", true, multiplier ? "enable" : "disable"},
            {"<Divide String>", divider ? "enable" : "disable", true, divider ? "enable" : "disable"},
        };
        for (const Placeholder& ph : placeholders) {
            if (value.Find(ph.name) < 0) continue;
            value.Replace(ph.name, ph.replacement);
            if (ph.reported) values.Add(ph.report);
        }
        CString formatted;
        formatted.Format("[%s|%s|%s]", fields[0].GetString(), fields[1].GetString(), value.GetString());
        AppendWithSeparator(result, formatted, ' ');
        itemIndexes.Add(static_cast<DWORD>(n));
        ++n;
        ++p;
    }
    return result;
}

const char* SimulatorIoText(bool enabled) {
    return kSwitchWords[enabled ? 1 : 0];
}

std::optional<bool> ReadSimulatorIoText(const CString& text) {
    CString word = text;
    word.Trim();
    if (word == "1" || word.CompareNoCase(kSwitchWords[1]) == 0) return true;
    if (word == "0" || word.CompareNoCase(kSwitchWords[0]) == 0) return false;
    return std::nullopt;
}
