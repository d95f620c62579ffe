/*
 * Carries a project's generation settings between a generator context and the text of its setup
 * file. One path copies them out of the context and renders them as sections of key=value lines;
 * the other reads an existing file into the object and, when given a context, into its settings
 * and target model. The raw spelling of CPU and stack values is remembered on reading, so that
 * rendering can put back what was not changed. Merging works on text alone and lays the rendered
 * values over a file's own lines. A single kept instance holds the state between calls; saving,
 * loading and resetting all go through it.
 */
#include "generator/engine/ReGenerator.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/GeneratorMessage.h"
#include "generator/engine/OptionVocabulary.h"
#include "generator/engine/SimulatorTemplate.h"
#include "generator/engine/StringIds.h"
#include "platform/afx/File.h"
#include "platform/afx/UiDriver.h"
#include "platform/win/Profile.h"

namespace {
// Built on first use and shared by SaveState, LoadState and ResetReGeneratorState, so all three
// see the same object.
CReGenerator& Kept() {
    static CReGenerator kept;
    return kept;
}

// The position is the mode number. CaptureFromContext turns the number into the name and
// ReadSetupFile turns the name back, so the order must not change.
const char* const kModes[] = {"Normal", "Advanced", "Middle", "Maximum"};
// The positions must agree with the shorter sizes list in ReadSetupFile: "256M byte" is written
// for 2 and found again as 2.
const char* const kAddressSpaces[] = {"1M byte", "16M byte", "256M byte", "4G byte"};

// Upper case comes first so that "0x" and "0X" are both caught: "0xfc00" becomes "0XFC00" and then
// "H'FC00". Nothing is checked or trimmed here; NormalizeHexValue does that for values read from a
// file.
CString HexForm(CString value) {
    value.MakeUpper();
    value.Replace("0X", "H'");
    return value;
}
} // namespace

// A null context leaves the object as it was. The setup file name and the version are not
// captured, so a fresh object keeps its defaults for them.
void CReGenerator::CaptureFromContext(const CGeneratorContext* context) {
    if (!context) return;
    const CProjectSettings& settings = *context->m_projectSettings;
    m_toolchain = context->m_toolchainNamePassed;
    m_toolchainName = context->m_chosenToolchainName;
    m_toolchainVersion = context->m_chosenToolchainVersion;
    m_cpuFamily = context->m_familyName;
    m_cpuSeries = context->m_cpuSeries;
    m_cpuType = context->m_cpuType;
    int mode = settings.m_operatingMode;
    // Mode 2 with the flag set gives "Middle". A clear flag or a number outside 0 to 3 gives "Not
    // Support", which also keeps the index inside the table.
    m_operatingMode = context->m_modeFlag && mode >= 0 && mode < 4 ? kModes[mode] : "Not Support";
    m_projectName = context->m_projectName;
    m_projectType = context->m_projectTypeName;
    m_projectDirectory = context->m_projectDirectory;
    m_ioSourceFile = context->m_renamedIoDefinition;
    // Depends on m_projectType having been set just above. For any other kind the stack members
    // keep whatever they held before.
    int kind = GetProjectKind(m_projectType);
    if (kind == 0 || kind == 1 || kind == 2 || kind == 5) {
        m_stackPointerAddress = HexForm(context->m_stackPointerAddress);
        m_stackSize = HexForm(context->m_stackSize);
        m_defaultStackPointerAddress = HexForm(context->m_defaultStackPointerAddress);
        m_defaultStackSize = HexForm(context->m_defaultStackSize);
        m_stackSectionName = context->m_stackSectionName;
        // The stack line lives in the start-up record's file, the one Generate writes it into.
        const GenerationFileRecord* startup = context->m_startupRecord;
        // Without a record or a base name the earlier source file name stays, rather than becoming
        // a bare "." and extension.
        if (startup && !startup->fields[GenerationFileRecord::BaseName].IsEmpty())
            m_stackSourceFile = startup->fields[GenerationFileRecord::BaseName] + "." +
                                startup->fields[GenerationFileRecord::Extension];
        m_stackDescription = context->m_startupDefinitionLine;
    }
}

// Gives the path with the project directory left as a placeholder: project "demo" yields
// "$(PROJDIR)\demo.pgs". SetupFileLocation chooses the name by the same rule, and the two must
// stay in step.
void CReGenerator::GetSetupFilePath(CString& out) const {
    out = "$(PROJDIR)\\" + (m_setupFileName.IsEmpty() ? m_projectName + ".pgs" : m_setupFileName);
}

// Zero means editable. The toolchain is taken from the context but the project kind from this
// object, so CaptureFromContext or ReadSetupFile has to fill m_projectType first.
int CReGenerator::IsNotEditable(const CGeneratorContext* context) const {
    if (!context) return 1;
    int toolchainKind = GetToolchainKind(context->m_projectSettings->GetToolchainName());
    int projectKind = GetProjectKind(m_projectType);
    // These are not the kinds whose stack is captured: 6 and 8 are editable although
    // CaptureFromContext copies no stack values for them.
    bool editable = (toolchainKind == ToolchainKalyx || toolchainKind == ToolchainVorta) &&
                    (projectKind == 0 || projectKind == 2 || projectKind == 6 || projectKind == 8);
    return editable ? 0 : 1;
}

// A project that cannot be edited also returns 0, with nothing written, so 0 does not prove that a
// file exists.
int CReGenerator::WriteSetupFile(const CGeneratorContext* context) const {
    if (IsNotEditable(context)) return 0;
    return WriteTextFileOrShow(SetupFileLocation(), SetupFileText(context), CFile::shareDenyWrite, IDS_FILE_ERROR);
}

// The real path for file access. It needs m_projectDirectory, which CaptureFromContext sets and
// ReadSetupFile does not.
CString CReGenerator::SetupFileLocation() const {
    return m_projectDirectory + "\\" + (m_setupFileName.IsEmpty() ? m_projectName + ".pgs" : m_setupFileName);
}

// Needs a context that is not null; WriteSetupFile has already turned a null one away through
// IsNotEditable. The section and key names must match those ReadSetupFile asks for, or a value
// would be lost on the way back.
CString CReGenerator::SetupFileText(const CGeneratorContext* context) const {
    const CProjectSettings& settings = *context->m_projectSettings;
    CString addressSpace = "Not Support", multiple = "Not Support", divide = "Not Support";
    // The project settings' family kind: a re-generation sets only that copy.
    if (settings.m_familyKind == FamilyVorta) {
        int group = settings.m_cpuGroupIndex;
        // The range test matters because ReadSetupFile stores -1 when it recognises no size; "Not
        // Support" then stays.
        if ((group == 0 || group == 3 || group == 4 || group == 5) && m_operatingMode != "Normal" &&
            settings.m_addressSpace >= 0 && settings.m_addressSpace < 4)
            addressSpace = kAddressSpaces[settings.m_addressSpace];
        // Bit 0 is multiply and bit 1 is divide, as ReadSetupFile packs them: a value of 2 writes
        // "disable" for Multiple and "enable" for Divide.
        if (group == 0) {
            multiple = (settings.m_multiplyDivide & 1) ? "enable" : "disable";
            divide = (settings.m_multiplyDivide & 2) ? "enable" : "disable";
        }
    }
    CString simulatorIo = SimulatorIoText(settings.m_simulatorIo != 0);
    // An edit changes none of these: what the file said goes back as it was written.
    CString* const cpuValues[4] = {&addressSpace, &multiple, &divide, &simulatorIo};
    // Applies only after ReadSetupFile has run. A value that was empty or absent in the file does
    // not override, so the one worked out from the settings is written. The pointer order must
    // match the order in which ReadSetupFile fills m_readCpuValues.
    for (int i = 0; i < 4 && m_cpuValuesRead; ++i)
        if (!m_readCpuValues[i].IsEmpty()) *cpuValues[i] = m_readCpuValues[i];
    CString text;
    auto line = [&text](const char* key, const CString& value) { text += CString(key) + "=" + value + "\n"; };
    text += "; Project Generator Setup Infomation\n\n";
    text += "[PGS Version]\n";
    line("Version", m_version);
    text += "\n[Toolchain]\n";
    line("Toolchain", m_toolchain);
    line("Toolchain Name", m_toolchainName);
    line("Toolchain Version", m_toolchainVersion);
    text += "\n[CPU]\n";
    line("CPU Family", m_cpuFamily);
    line("CPU Series", m_cpuSeries);
    line("CPU Type", m_cpuType);
    line("Operating Mode", m_operatingMode);
    line("Address Space", addressSpace);
    line("Multiple", multiple);
    line("Divide", divide);
    text += "\n[Project]\n";
    line("Project Name", m_projectName);
    line("Project Type", m_projectType);
    text += "\n[Stack Settings]\n";
    // Stack values go through SetupFileForm so that one left as it was read returns in the file's
    // own spelling.
    line("Stack Pointer Address", SetupFileForm(FormPointer, m_stackPointerAddress));
    line("Stack Size", SetupFileForm(FormSize, m_stackSize));
    line("Stack Section Name", m_stackSectionName);
    // Written empty because ReadSetupFile folds a section address plus the size into the stack
    // pointer. With the address cleared, the next read takes the pointer as written instead of
    // computing it again.
    line("Stack Section Address", CString());
    line("Source File Name", m_stackSourceFile);
    line("Description", m_stackDescription);
    line("Default Stack Pointer Address", SetupFileForm(FormDefaultPointer, m_defaultStackPointerAddress));
    line("Default Stack Size", SetupFileForm(FormDefaultSize, m_defaultStackSize));
    text += "\n[Initial Settings]\n";
    line("Simulator I/O", simulatorIo);
    if (!m_ioSourceFile.IsEmpty()) {
        text += "\n[I/O Settings]\n";
        line("Source File Name", m_ioSourceFile);
    }
    return text;
}

namespace {
// A setup file's line without its end, and the trimmed section name it opens ("" when none).
std::string SetupTrimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    // A line of blanks only must stop here, since substr with npos as its start would throw.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The name is set only when the answer is true.
bool OpensSetupSection(const std::string& line, std::string& name) {
    const std::string t = SetupTrimmed(line);
    if (t.empty() || t[0] != '[') return false;
    const size_t close = t.find(']');
    // The count is close - 1 because the text starts after the bracket: in "[CPU]" close is 4 and
    // three characters are taken. Without a closing bracket the rest of the line is the name.
    name = SetupTrimmed(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    return true;
}

// The key of a "key=value" line, trimmed; empty for any other line (a note, a blank line).
std::string SetupKeyOf(const std::string& line) {
    const std::string t = SetupTrimmed(line);
    if (t.empty() || t[0] == ';') return {};
    // Cutting at the first equals sign leaves any later one in the value.
    const size_t equals = line.find('=');
    return equals == std::string::npos ? std::string() : SetupTrimmed(line.substr(0, equals));
}

// Ignores case, as the Windows profile functions do when ReadSetupFile looks up the same names.
bool SameSetupName(const std::string& a, const std::string& b) {
    return CString(a.c_str()).CompareNoCase(b.c_str()) == 0;
}

// Accepts both LF and CRLF ends and keeps blank lines as empty strings. "a\r\n\nb" gives "a", ""
// and "b"; an end on the last line adds no extra empty entry.
std::vector<std::string> SetupLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return lines;
}

// The two vectors run in parallel: placed[k] turns true once keys[k] is in the output, which keeps
// a key from being written twice.
struct SetupSection {
    std::string name;
    std::vector<std::pair<std::string, std::string>> keys;
    std::vector<bool> placed;
};
} // namespace

// Parses the model into sections, then walks the old lines, replacing values in place. Keys still
// unplaced are added when their section closes, and sections that were not met are added last.
std::string CReGenerator::MergeSetupText(const std::string& before, const CString& model) {
    const std::string modelText(model.GetString(), static_cast<size_t>(model.GetLength()));
    std::vector<SetupSection> sections;
    for (const std::string& line : SetupLines(modelText)) {
        std::string name;
        if (OpensSetupSection(line, name)) {
            sections.push_back(SetupSection{name, {}, {}});
        } else if (!sections.empty() && !SetupKeyOf(line).empty()) {
            const size_t equals = line.find('=');
            sections.back().keys.emplace_back(line.substr(0, equals), line.substr(equals + 1));
            sections.back().placed.push_back(false);
        }
    }
    const std::vector<std::string> lines = SetupLines(before);
    bool anySection = false;
    for (const std::string& line : lines) {
        std::string name;
        anySection = anySection || OpensSetupSection(line, name);
    }
    // With no section to merge into, the model is returned whole, with its opening note and LF
    // line ends.
    if (!anySection) return modelText;
    // A single CRLF anywhere in the file decides for every line of the result.
    const std::string end = before.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    // The pointers returned here are held in current and seen, so sections must not grow from this
    // point on.
    auto find = [&](const std::string& name) -> SetupSection* {
        for (SetupSection& section : sections)
            if (SameSetupName(section.name, name)) return &section;
        return nullptr;
    };
    std::vector<std::string> out;
    std::vector<SetupSection*> seen;
    SetupSection* current = nullptr;
    // The model's keys the section lacked go after its last key (or its header): a note and the
    // blank lines before the next section stay before it.
    auto closeSection = [&] {
        // Null stands for lines before the first section, a section the model does not have, or a
        // repeated one; none of these gains keys.
        if (!current) return;
        // Steps back over trailing notes and blank lines. If the output ends with "CPU Type=X", ";
        // note" and "", the position moves back two and missing keys land right after "CPU
        // Type=X". The section's header stops the walk at the latest.
        size_t at = out.size();
        auto passed = [](const std::string& line) {
            const std::string t = SetupTrimmed(line);
            return t.empty() || t[0] == ';';
        };
        while (at > 0 && passed(out[at - 1])) --at;
        std::vector<std::string> missing;
        for (size_t k = 0; k < current->keys.size(); ++k)
            if (!current->placed[k]) {
                missing.push_back(current->keys[k].first + "=" + current->keys[k].second);
                current->placed[k] = true;
            }
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), missing.begin(), missing.end());
    };
    for (const std::string& line : lines) {
        std::string name;
        if (OpensSetupSection(line, name)) {
            // Must run before current changes and before the new header is added, while the output
            // still ends with the section being closed.
            closeSection();
            current = find(name);
            // A section the file holds twice takes the model's keys in its first place only.
            if (current && std::find(seen.begin(), seen.end(), current) != seen.end()) current = nullptr;
            if (current) seen.push_back(current);
            out.push_back(line);
            continue;
        }
        const std::string key = SetupKeyOf(line);
        std::string written = line;
        // Without a current section the line passes through unchanged. A key already placed is
        // skipped, so a second copy of it in the file keeps its own text.
        for (size_t k = 0; current && !key.empty() && k < current->keys.size(); ++k)
            if (!current->placed[k] && SameSetupName(SetupTrimmed(current->keys[k].first), key)) {
                current->placed[k] = true;
                // Keeps the file's spelling up to and including the equals sign: "cpu type = Old"
                // with the model's New becomes "cpu type =New".
                written = line.substr(0, line.find('=') + 1) + current->keys[k].second;
                break;
            }
        out.push_back(written);
    }
    // No header follows the last section, so it has to be closed here.
    closeSection();
    for (SetupSection& section : sections) {
        if (std::find(seen.begin(), seen.end(), &section) != seen.end()) continue;
        // Puts one blank line before an added section unless the output already ends with one.
        if (!out.empty() && !SetupTrimmed(out.back()).empty()) out.emplace_back();
        out.push_back("[" + section.name + "]");
        for (const auto& key : section.keys)
            out.push_back(key.first + "=" + key.second);
    }
    // The last line gets an end too, even if the old file had none there.
    std::string text;
    for (const std::string& line : out)
        text += line + end;
    return text;
}

// Works on the caller's string: " h'0000fc00 " becomes "H'FC00", while "0x400" is emptied and
// returns 1. A caller that needs the refused text must copy it first, as ReadSetupFile does.
int NormalizeHexValue(CString& text) {
    text.Trim();
    CString upper = text;
    upper.MakeUpper();
    if (upper.GetLength() > 2 && upper.Left(2) == "H'") {
        CString digits = upper.Mid(2);
        bool hex = true;
        for (int i = 0; i < digits.GetLength(); ++i)
            hex = hex && std::isxdigit(static_cast<unsigned char>(digits[i]));
        if (hex) {
            // Leading zeros go before the length is tested, so they do not count towards the eight
            // digits that fit 32 bits. A value of zeros alone would vanish, hence the "0" put
            // back.
            digits.TrimLeft('0');
            if (digits.IsEmpty()) digits = "0";
            if (digits.GetLength() <= 8) {
                text = "H'" + digits;
                return 0;
            }
        }
    }
    text.Empty();
    return 1;
}

// Returns 1 only when the file cannot be opened, before any member has changed. The context may be
// null: the members are then filled and no settings are touched.
int CReGenerator::ReadSetupFile(const CString& path, CGeneratorContext* context) {
    {
        // The profile function gives the default for a missing file just as for a missing key, so
        // opening the file is what tells the two apart. The inner block closes it before the
        // values are read.
        CFile probe;
        if (!probe.Open(path, CFile::modeRead | CFile::shareDenyNone)) return 1;
    }
    // Remembers the name the file really has, so a later write goes to it even when the project
    // name differs. A path without a backslash is taken whole.
    int slash = path.ReverseFind('\\');
    m_setupFileName = slash < 0 ? path : path.Mid(slash + 1);
    // Every value is read whole, however long: the file is written back from what was read.
    auto read = [&path](const char* section, const char* key) {
        // Doubles the buffer until the value surely fits: in 1024 bytes an answer of 1021 is
        // accepted, while 1022 or 1023 is tried again with 2048.
        for (size_t size = 1024;; size *= 2) {
            std::vector<char> buffer(size);
            DWORD got =
                GetPrivateProfileStringA(section, key, "", buffer.data(), static_cast<DWORD>(size), path);
            // A value that was cut answers size - 1 (size - 2 when cut before a double-byte character).
            if (got + 2 < size) return CString(buffer.data());
        }
    };
    m_version = read("PGS Version", "Version");
    m_toolchain = read("Toolchain", "Toolchain");
    m_toolchainName = read("Toolchain", "Toolchain Name");
    m_toolchainVersion = read("Toolchain", "Toolchain Version");
    m_cpuFamily = read("CPU", "CPU Family");
    m_cpuSeries = read("CPU", "CPU Series");
    m_cpuType = read("CPU", "CPU Type");
    m_operatingMode = read("CPU", "Operating Mode");
    CString addressSpace = read("CPU", "Address Space");
    CString multiple = read("CPU", "Multiple");
    CString divide = read("CPU", "Divide");
    m_projectName = read("Project", "Project Name");
    m_projectType = read("Project", "Project Type");
    m_stackPointerAddress = read("Stack Settings", "Stack Pointer Address");
    m_stackSize = read("Stack Settings", "Stack Size");
    m_stackSectionName = read("Stack Settings", "Stack Section Name");
    m_stackSectionAddress = read("Stack Settings", "Stack Section Address");
    m_stackSourceFile = read("Stack Settings", "Source File Name");
    m_stackDescription = read("Stack Settings", "Description");
    m_defaultStackPointerAddress = read("Stack Settings", "Default Stack Pointer Address");
    m_defaultStackSize = read("Stack Settings", "Default Stack Size");
    CString simulatorIo = read("Initial Settings", "Simulator I/O");
    m_ioSourceFile = read("I/O Settings", "Source File Name");

    if (context) {
        CProjectSettings& settings = *context->m_projectSettings;
        CTargetSessionModel& model = *context->m_targetModel;
        settings.m_cpuSeries = m_cpuSeries;
        settings.m_cpuType = m_cpuType;
        settings.m_operatingModeName = m_operatingMode;
        settings.m_projectTypeName = m_projectType;
        // Stays -1 when the text is none of the four names, for instance "Not Support". The
        // comparison is case-sensitive.
        model.m_operatingMode = -1;
        for (int i = 0; i < 4; ++i)
            if (m_operatingMode == kModes[i]) model.m_operatingMode = i;
        int kind = GetProjectKind(m_projectType);
        // The settings number kinds differently from GetProjectKind: 2 and 5 stay, 6 and 8 both
        // become 9, 9 becomes 6, and everything else becomes 0.
        settings.m_projectKind = kind == 2 || kind == 5 ? kind : kind == 6 || kind == 8 ? 9 : kind == 9 ? 6 : 0;
        // The series fixes which CPU group the Vorta rules of the rewritten file apply to.
        if (settings.m_familyKind == FamilyVorta)
            for (int i = 0; i < CountOf(kVortaSeriesNames); ++i)
                if (m_cpuSeries.CompareNoCase(kVortaSeriesNames[i]) == 0) settings.m_cpuGroupIndex = i;
        int space = -1;
        const char* const sizes[] = {"1M", "16M", "256M", "4G"};
        // The first match wins. "16M byte" is not mistaken for "1M", because the 1 and the M are
        // not adjacent in it.
        for (int i = 0; i < 4 && space < 0; ++i)
            if (addressSpace.Find(sizes[i]) >= 0) space = i;
        settings.m_addressSpace = space;
        model.m_addressSize = space;
        // A value written by hand may be spelt "Enable": it says what "enable" says. Any other text
        // reads as disabled, is named when the edit opens, and goes back into the file as it stood.
        int bits = (multiple.CompareNoCase("enable") == 0 ? 1 : 0) + (divide.CompareNoCase("enable") == 0 ? 2 : 0);
        settings.m_multiplyDivide = bits;
        // Cleared first so that reading again does not pile up messages from the earlier read.
        m_unreadSwitches.Empty();
        for (const auto& [key, value] : {std::pair<const char*, CString>{"Multiple", multiple}, {"Divide", divide}})
            if (!value.IsEmpty() && value.CompareNoCase("enable") != 0 && value.CompareNoCase("disable") != 0 &&
                value != "Not Support")
                m_unreadSwitches += CString(m_unreadSwitches.IsEmpty() ? "" : "\n") + "The setup file's \"" + key +
                                    "\" holds \"" + value +
                                    "\", neither enable nor disable: a simulator target chosen here starts with it "
                                    "disabled, and the file keeps the value as it is.";
        // Any other text leaves simulated I/O off; the file keeps it as written and the edit names it.
        std::optional<bool> io = ReadSimulatorIoText(simulatorIo);
        settings.m_simulatorIo = io.value_or(false) ? 1 : 0;
        // Here io asks whether the text was understood, not whether it says on, so a readable
        // "off" value is not reported.
        m_unreadSimulatorIo = io || simulatorIo.IsEmpty() ? CString() : simulatorIo;
    }
    const CString cpuValues[4] = {addressSpace, multiple, divide, simulatorIo};
    // Stored outside the context block, so SetupFileText can restore these values even when the
    // file was read without a context.
    for (int i = 0; i < 4; ++i)
        m_readCpuValues[i] = cpuValues[i];
    m_cpuValuesRead = true;
    // Each stack value is remembered as written: one the edit does not change goes back in its own
    // form. A pointer that is no number is kept as it stands: the sheet shows it for the user to mend.
    CString* const forms[FormCount] = {&m_stackPointerAddress, &m_stackSize, &m_defaultStackPointerAddress,
                                       &m_defaultStackSize};
    // Has to come before the normalizing below, which changes or empties the same members. The
    // order of forms must follow the Form enumeration.
    for (int i = 0; i < FormCount; ++i)
        m_readForms[i].written = *forms[i];
    CString pointer = m_stackPointerAddress;
    pointer.Trim();
    if (NormalizeHexValue(m_stackPointerAddress) != 0) m_stackPointerAddress = pointer;
    CString size = m_stackSize;
    size.Trim();
    m_unreadStackSize.Empty();
    // A missing size fails as well, but its copy is empty, so StackReason reports nothing for it.
    if (NormalizeHexValue(m_stackSize) != 0) m_unreadStackSize = size;
    NormalizeHexValue(m_stackSectionAddress);
    // A value refused here becomes empty, yet its text is not lost: read is then empty too, and
    // SetupFileForm answers with the written form.
    NormalizeHexValue(m_defaultStackPointerAddress);
    NormalizeHexValue(m_defaultStackSize);
    // Taken after normalizing but before the pointer is recomputed below. A pointer that the sum
    // changes therefore differs from read, and the new value is written.
    for (int i = 0; i < FormCount; ++i)
        m_readForms[i].read = *forms[i];
    if (!m_stackSectionAddress.IsEmpty() && !m_stackSize.IsEmpty()) {
        // Both values are normalized by now, so Mid(2) drops just the "H'". With H'FFE000 and
        // H'400 the pointer becomes H'FFE400. Adding in 64 bits lets a sum beyond 32 bits be
        // noticed, and the pointer then stays as read.
        uint64_t sum = std::strtoull(m_stackSectionAddress.Mid(2), nullptr, 16) +
                       std::strtoull(m_stackSize.Mid(2), nullptr, 16);
        if (sum <= 0xFFFFFFFFull) m_stackPointerAddress.Format("H'%lX", static_cast<unsigned long>(sum));
    }
    return 0;
}

// With "H'00FFFC00" written and "H'FFFC00" read, an unchanged value returns the longer form, while
// an edited one returns as given.
CString CReGenerator::SetupFileForm(int which, const CString& value) const {
    const ReadForm& form = m_readForms[which];
    return value == form.read ? form.written : value;
}

// An unreadable size in the setup file takes precedence over the refusal that concerns the stack's
// source file.
CString CReGenerator::StackReason() const {
    if (!m_unreadStackSize.IsEmpty())
        return "The setup file's \"Stack Size\" value \"" + m_unreadStackSize +
               "\" is not a number (H' and up to eight hexadecimal digits): the stack cannot be edited.";
    return m_stackRefusal;
}

// Copies the whole object, including the remembered spellings, so a later LoadState can still
// write unchanged values back as they stood.
void CReGenerator::SaveState() const {
    Kept() = *this;
}

void CReGenerator::LoadState() {
    *this = Kept();
}

// Puts a default object in place, so the version is "1.0" again and no CPU values count as read.
void ResetReGeneratorState() {
    Kept() = CReGenerator();
}

// Uses a fresh object and leaves the kept one alone, so the name comes from the project name. A
// null context captures nothing and returns 1 with the output untouched.
int GetSetupFileBody(const CGeneratorContext* context, CString& out) {
    CReGenerator working;
    working.CaptureFromContext(context);
    if (working.IsNotEditable(context)) return 1;
    working.GetSetupFilePath(out);
    return 0;
}
