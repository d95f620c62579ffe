// Editing a generated project again: checking its setup file against the run, deciding what can be
// edited, and rewriting the I/O definition file, the stack line and the linker's start option.
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "generator/engine/FileSet.h"
#include "generator/engine/GeneratorApp.h"
#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/GeneratorMessage.h"
#include "generator/engine/GeneratorPath.h"
#include "generator/engine/ProjectSettings.h"
#include "generator/engine/RunReGenSheet.h"
#include "generator/engine/ReGenerator.h"
#include "generator/engine/ResourceLibraryScope.h"
#include "generator/engine/StringIds.h"
#include "generator/engine/ToolchainSelection.h"
#include "generator/engine/TargetSessionModel.h"
#include "generator/engine/ToolchainProfile.h"
#include "generator/engine/VectorFile.h"
#include "platform/afx/File.h"
#include "platform/afx/Time.h"
#include "platform/afx/UiDriver.h"
#include "platform/win/File.h"
#include "platform/win/Time.h"

namespace {
enum : UINT {
    IDS_KALYX_LINKER = 25,
    IDS_VORTA_LINKER = 28,
    IDS_LINKER = 60,
    IDS_TYPE_APPLICATION = 63,
    IDS_TYPE_APPLICATION_C = 64,
    IDS_TYPE_APPLICATION_ASM = 65,
    IDS_EDIT_CAPTION = 120,
    IDS_ENVIRONMENT = 126,
    IDS_NOT_EDITABLE = 127,
    IDS_NO_ITEMS = 128,
    IDS_START_NOT_MODIFIED = 129,
    IDS_OVERWRITE = 130,
};



CString Formatted(UINT id, const CString& argument) {
    CString text = LoadText(id);
    text.Replace("%1", argument);
    return text;
}

bool EqualsWithFormerName(const CString& recorded, const CString& run) {
    if (recorded == run) return true;
    CString renamed = recorded;
    renamed.Replace("Taldrek", "Corvane");
    return renamed == run;
}

bool IsNotFound(const CString& value) { return value.IsEmpty() || value == "-1"; }

// The stack size as it stands in the description line: without "H'", padded to nine characters.
CString PaddedSize(CString size) {
    size.Replace("H'", "");
    CString padded;
    padded.Format("%-9s", size.GetString());
    return padded;
}

CString ModeLetter(const CString& mode) {
    const char* const modes[] = {"Normal", "Advanced", "Middle", "Maximum"};
    const char* const letters[] = {"N", "A", "M", "X"};
    for (int i = 0; i < 4; ++i)
        if (mode == modes[i]) return letters[i];
    return CString();
}

// A stack file name that stays inside the project directory.
bool IsProjectRelative(const CString& name) {
    if (name.IsEmpty() || name[0] == '\\' || name[0] == '/' || name.Find(':') >= 0) return false;
    CString parts = name;
    parts.Replace('/', '\\');
    int start = 0;
    while (start <= parts.GetLength()) {
        int slash = parts.Find('\\', start);
        CString piece = slash < 0 ? parts.Mid(start) : parts.Mid(start, slash - start);
        if (piece == "..") return false;
        if (slash < 0) break;
        start = slash + 1;
    }
    return true;
}

// How many lines of `bytes` equal `wanted` (compared without the CR before their LF), and the byte
// offset of the first.
int CountStackLines(const std::string& bytes, const CString& wanted, size_t& offset) {
    const std::string line(wanted.GetString(), static_cast<size_t>(wanted.GetLength()));
    int count = 0;
    for (size_t start = 0; start < bytes.size();) {
        size_t lf = bytes.find('\n', start);
        size_t end = lf == std::string::npos ? bytes.size() : lf;
        size_t length = end > start && bytes[end - 1] == '\r' ? end - 1 - start : end - start;
        if (length == line.size() && bytes.compare(start, length, line) == 0 && count++ == 0) offset = start;
        if (lf == std::string::npos) break;
        start = lf + 1;
    }
    return count;
}

// Where the padded size stands in the stack line as the size field: a number of its own (no digit of
// a longer number before it but leading zeros: "0        " is not the size in "0x800      ", "800      "
// is in "0x0800      "), not the tail of a name ("STACK400" is no size); -1 when it does not.
int WholeSizeAt(const CString& line, const CString& padded) {
    auto inName = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; };
    for (int at = line.Find(padded); at >= 0; at = line.Find(padded, at + 1)) {
        int first = at;
        while (first > 0 && line[first - 1] == '0')
            --first;
        // A "0x" before the number is its prefix, as "H'" is.
        if (first >= 2 && (line[first - 1] == 'x' || line[first - 1] == 'X') && line[first - 2] == '0') first -= 2;
        if (first == 0 || !inName(line[first - 1])) return at;
    }
    return -1;
}

CString StackFilePath(const CReGenerator& r) { return r.m_projectDirectory + "\\" + r.m_stackSourceFile; }
} // namespace


int CReGenerator::CompareEnvironment(const CReGenerator& run) const {
    // A project made for no CPU type (an Empty Application records none) is any CPU's.
    bool cpuMatches = m_cpuType == "None" || m_cpuType.IsEmpty() || run.m_cpuType == "None" ||
                      m_cpuType == run.m_cpuType;
    bool match = m_version == "1.0" && EqualsWithFormerName(m_toolchain, run.m_toolchain) &&
                 EqualsWithFormerName(m_toolchainName, run.m_toolchainName) && m_cpuFamily == run.m_cpuFamily &&
                 cpuMatches && m_projectType == run.m_projectType;
    return match ? 0 : 1;
}

int CReGenerator::DetermineItems(CGeneratorContext* context) {
    int io = IoDefinitionUnavailable(context);
    int stack = StackUnavailable();
    if (io == 0) m_ioItemState = 1;
    if (stack == 0) m_stackItemState = 1;
    return io == 0 && stack == 0 ? 1 : 0;
}

int CReGenerator::FindToolchainProfile() {
    CGeneratorApp& app = GetGeneratorApp();
    app.SetProfileName(m_generatorFolder + "\\PG.ini");
    if (app.GetProfileString("PGT Version", "Version", "") != "1.0") return 1;
    for (unsigned long n = 1;; ++n) {
        auto row = [&app, n](const char* key) {
            CString name;
            name.Format("%s %lu", key, n);
            return app.GetProfileString("Toolchain", name, "");
        };
        CString name = row("Toolchain Name");
        if (name.IsEmpty()) return 1;
        bool nameMatches = name == m_toolchainName ||
                           (m_toolchainName.Find("Taldrek") >= 0 && EqualsWithFormerName(m_toolchainName, name));
        CString profileFolder = row("Profile Folder"), profileName = row("Profile Name");
        CString templateFolder = row("Generate File Folder");
        if (!nameMatches || row("Toolchain Version") != m_toolchainVersion || profileFolder.IsEmpty() ||
            profileName.IsEmpty() || templateFolder.IsEmpty())
            continue;
        m_profileFolder = m_generatorFolder + "\\" + profileFolder;
        m_profileName = profileName;
        m_templateFolder = m_generatorFolder + "\\" + templateFolder;
        return 0;
    }
}

int CReGenerator::LocateIoDefinition(const CGeneratorContext* context) {
    CGeneratorApp& app = GetGeneratorApp();
    CString profile = m_profileFolder + "\\" + m_profileName;
    app.SetProfileName(profile);
    if (LoadText(IDS_KALYX_TITLE).IsEmpty() || LoadText(IDS_VORTA_TITLE).IsEmpty()) return 1;

    CString typeName = m_cpuType;
    typeName.Replace(app.GetProfileString(m_cpuSeries, "0", ""), "");
    CString definitionFolder = m_profileFolder;
    CString flag;
    CCpuSeriesScanner scanner;
    // A CPU the series does not describe ("Other") is made from the series' own definition, named
    // after the series' folder and without a mode letter, as the new-project road reads it.
    CString definitionName = typeName + ModeLetter(m_operatingMode);
    const bool other = typeName == LoadText(IDS_OTHER);
    if (other) definitionName = m_cpuSeries;
    if (!scanner.ReadDirectoryStructFlag("GetDirectoryStruct", flag, profile) && flag == "1") {
        // The series' folder as the new-project road finds it: PG.ini may give it another name.
        CString folder = m_cpuSeries;
        if (context) context->m_toolchainProfile->LookupSeriesFolder(folder);
        definitionFolder = m_profileFolder + "\\" + folder;
        if (other) definitionName = folder;
    } else {
        unsigned long number = std::strtoul(app.GetProfileString(m_cpuSeries, "Number", ""), nullptr, 10);
        if (number == 0) return 1;
        bool listed = other;
        for (unsigned long i = 1; i <= number && !listed; ++i) {
            CString key;
            key.Format("%lu", i);
            listed = app.GetProfileString(m_cpuSeries, key, "") == typeName;
        }
        if (!listed) return 1;
    }

    CString x = app.GetProfileString("Generation Files", "I/O Def", "-1");
    if (IsNotFound(x) || x == "0") return 1;
    m_ioFileName = app.GetProfileString("Generation Files", x, "");
    if (IsNotFound(m_ioFileName)) return 1;
    const UINT types[] = {IDS_TYPE_APPLICATION, IDS_TYPE_APPLICATION_C, IDS_TYPE_APPLICATION_ASM};
    const char* const generationSections[] = {"Generation Files", "Generation Files CMP Only",
                                              "Generation Files ASM Only"};
    int chosen = -1;
    for (int i = 0; i < 3 && chosen < 0; ++i)
        if (m_projectType == LoadText(types[i])) chosen = i;
    if (chosen < 0) return 1;
    m_ioFileExtension = app.GetProfileString(generationSections[chosen], "Type " + x, "");
    if (IsNotFound(m_ioFileExtension)) return 1;
    m_ioDescription = app.GetProfileString("Generation Files", "Description " + x, "");
    if (IsNotFound(m_ioDescription)) return 1;
    // A file the user renamed when the project was made is the one the edit writes, and only one that
    // lies in the project folder: a name with a folder in it is refused with its cause.
    if (!m_ioSourceFile.IsEmpty()) {
        const int dot = m_ioSourceFile.ReverseFind('.');
        if (!IsProjectRelative(m_ioSourceFile) || m_ioSourceFile.FindOneOf("\\/") >= 0 || dot <= 0 ||
            dot + 1 == m_ioSourceFile.GetLength()) {
            m_ioRefusal = "The setup file's I/O file \"" + m_ioSourceFile +
                          "\" is no file name of the project folder: the I/O file cannot be edited.";
            return 1;
        }
        m_ioFileName = m_ioSourceFile.Left(dot);
        m_ioFileExtension = m_ioSourceFile.Mid(dot + 1);
    }

    app.SetProfileName(definitionFolder + "\\" + definitionName + ".pgd");
    CString filesSection = chosen == 1 ? "Files CMP Only" : chosen == 2 ? "Files ASM Only" : "Files";
    const CProjectSettings* settings = context ? context->m_projectSettings.get() : nullptr;
    if (chosen == 0 && settings && settings->m_fileSetKind == 2 && !settings->GetSectionSuffix().IsEmpty())
        filesSection += "_" + settings->GetSectionSuffix();
    m_ioTemplateFileName = app.GetProfileString(filesSection, x, "");
    return IsNotFound(m_ioTemplateFileName) ? 1 : 0;
}

int CReGenerator::IoDefinitionUnavailable(const CGeneratorContext* context) {
    if (FindToolchainProfile() != 0 || LocateIoDefinition(context) != 0) return 1;
    m_ioFileExists = GetPathKind(m_projectDirectory + "\\" + m_ioFileName + "." + m_ioFileExtension) == 0 ? 1 : 0;
    const CString templatePath = m_templateFolder + "\\" + m_ioTemplateFileName;
    if (GetPathKind(templatePath) == 0) return 0;
    // The installation lacks what the file is made from: the user is told why it is not offered.
    m_ioRefusal = "The installed template of the I/O file, \"" + templatePath +
                  "\", is missing: the I/O file cannot be rewritten.";
    return 1;
}

int CReGenerator::StackUnavailable() const {
    m_stackRefusal.Empty();
    auto refuse = [this](const CString& why) {
        m_stackRefusal = why + ": the stack cannot be edited.";
        return 1;
    };
    // A project that records no stack at all has nothing to say; one that records part of it is told.
    if (m_stackSectionName.IsEmpty() && m_stackSize.IsEmpty() && m_stackSourceFile.IsEmpty() &&
        m_stackDescription.IsEmpty())
        return 1;
    if (m_stackSectionName.IsEmpty()) return refuse("The setup file's \"Stack Section Name\" is empty");
    if (m_stackSize.IsEmpty()) return refuse("The setup file's \"Stack Size\" is empty");
    const CString path = StackFilePath(*this);
    if (!IsProjectRelative(m_stackSourceFile))
        return refuse("The stack file \"" + m_stackSourceFile + "\" lies outside the project folder");
    if (WholeSizeAt(m_stackDescription, PaddedSize(m_stackSize)) < 0)
        return refuse("The setup file's stack line does not hold its \"Stack Size\" value \"" + m_stackSize + "\"");
    if (GetPathKind(path) == 2) return refuse("The stack file \"" + path + "\" is a folder, not a file");
    if (GetPathKind(path) != 0) return refuse("The stack file \"" + path + "\" is missing");
    std::string bytes;
    size_t offset = 0;
    CString unread;
    if (!ReadWholeFile(path, bytes, &unread))
        return refuse("The stack file \"" + path + "\" cannot be read: " + unread);
    int lines = CountStackLines(bytes, m_stackDescription, offset);
    if (lines == 0)
        return refuse("The stack file \"" + path + "\" no longer holds the stack line the generator wrote");
    // With the line twice the generator's own cannot be told from the user's copy.
    if (lines > 1)
        return refuse("The stack file \"" + path + "\" holds the stack line the generator wrote more than once");
    const CString unwritable = UnwritableCause(path, false);
    if (!unwritable.IsEmpty())
        return refuse("The stack file \"" + path + "\" " +
                      (unwritable.Left(3) == "It " ? unwritable.Mid(3) : ": " + unwritable));
    return 0;
}

int CReGenerator::RegenerateIoDefinition(CString& target) const {
    target.Empty();
    if (m_ioItemState == 0) return 0;
    CString path = m_projectDirectory + "\\" + m_ioFileName + "." + m_ioFileExtension;
    // A file the generator cannot write is said in one box, with its cause, before the user is asked
    // whether to replace it.
    const int box = BannerBoxKind(m_ioFileExtension);
    if (box != 0 && box != 1)
        return RefuseFile(path, "Its type \"" + m_ioFileExtension + "\" is none the generator writes");
    target = path;
    return 0;
}

int CReGenerator::RegenerateStack(std::string& text) {
    text.clear();
    if (m_stackItemState == 0) return 0;
    if (m_newStackSize == m_stackSize) {
        m_stackPointerAddress = m_newStackPointerAddress;
        return 0;
    }
    CString path = StackFilePath(*this);
    const CString oldSize = PaddedSize(m_stackSize);
    const int at = WholeSizeAt(m_stackDescription, oldSize);
    size_t offset = 0;
    // The file is read again: it takes the change only while it holds the generator's line once.
    CString unread;
    const bool read = at >= 0 && ReadWholeFile(path, text, &unread);
    if (!read || CountStackLines(text, m_stackDescription, offset) != 1) {
        text.clear();
        CString cause = UnwritableCause(path, false);
        if (cause.IsEmpty() && !unread.IsEmpty()) cause = "It cannot be read: " + unread;
        return RefuseFile(path, cause.IsEmpty() ? CString("It no longer holds the stack line the generator wrote, once")
                                                : cause);
    }
    CString line = m_stackDescription.Left(at) + PaddedSize(m_newStackSize) + m_stackDescription.Mid(at + oldSize.GetLength());
    text.replace(offset, static_cast<size_t>(m_stackDescription.GetLength()), line.GetString(),
                 static_cast<size_t>(line.GetLength()));
    m_stackSize = m_newStackSize;
    m_stackDescription = line;
    m_stackPointerAddress = m_newStackPointerAddress;
    return 0;
}

int CReGenerator::AdjustStackStart(const CString& toolName, CString& options) const {
    if (m_stackItemState == 0) return 2;
    CString linker = LoadText(IDS_LINKER), renamed = linker;
    renamed.Replace("Taldrek", "Corvane");
    if (toolName != linker && toolName != renamed && toolName != LoadText(IDS_KALYX_LINKER) &&
        toolName != LoadText(IDS_VORTA_LINKER))
        return 2;
    // A CPU's own start option may come before the generated one and name no stack section: the
    // first start item that names it is the one to change.
    CString opening = "|" + m_stackSectionName + "(";
    int start = -1, end = -1, section = -1, closing = -1;
    CString item;
    for (int from = options.Find("[S|START|"); from >= 0 && closing < 0; from = options.Find("[S|START|", from + 1)) {
        start = from;
        end = options.Find(']', start);
        item = end < 0 ? CString() : options.Mid(start, end - start + 1);
        section = item.Find(opening);
        closing = section < 0 ? -1 : item.Find(')', section);
    }
    if (closing < 0) {
        ShowMessageId(0, IDS_START_NOT_MODIFIED, MB_OK | MB_ICONWARNING, nullptr);
        return 1;
    }
    CString changed = item.Left(section) + opening + m_newStackSectionStart + ")" + item.Mid(closing + 1);
    options = options.Left(start) + changed + options.Mid(end + 1);
    return 0;
}

int RunReGeneratorBody(CGeneratorContext& context, CString& setupPath, const ReGeneratorRun& run) {
    CString caption;
    if (!caption.LoadString(IDS_EDIT_CAPTION)) caption = "Edit Project Configuration";
    CString kalyx;
    if (!kalyx.LoadString(IDS_KALYX_TITLE)) return 1;
    CProjectSettings& settings = *context.m_projectSettings;
    settings.m_familyKind = run.cpuFamily.CompareNoCase(kalyx) == 0 ? 0 : 1;
    settings.m_projectDirectory = run.projectDirectory;
    settings.m_selectedToolchain[1] = run.toolchainName;
    ResetReGeneratorState();

    CReGenerator working;
    if (working.ReadSetupFile(setupPath, &context) != 0) {
        // A setup file that is not there, or a folder in its place, is said as what it is; one that
        // cannot be read, with the system's cause.
        const DWORD error = GetLastError();
        const int kind = GetPathKind(setupPath);
        CString text = kind == 1   ? "Cannot be edited.\nFile \"" + setupPath + "\" is missing."
                       : kind == 2 ? "Cannot be edited.\n\"" + setupPath + "\" is a folder, not a setup file."
                                   : "Cannot be edited.\nFile \"" + setupPath + "\" cannot be read: " +
                                         SystemCause(error) + ".";
        ShowMessage(1, text, MB_OK | MB_ICONWARNING, caption);
        return 1;
    }
    settings.m_generatorFolder = run.generatorFolder;
    CReGenerator current;
    current.m_cpuType = run.cpuType;
    current.m_cpuFamily = run.cpuFamily;
    current.m_toolchain = run.toolchain;
    current.m_toolchainName = run.toolchainName;
    current.m_toolchainVersion = run.toolchainVersion;
    current.m_projectType = run.projectType;
    current.m_projectName = run.projectName;
    if (working.CompareEnvironment(current) != 0) {
        ShowMessage(1, LoadText(IDS_ENVIRONMENT), MB_OK | MB_ICONWARNING, caption);
        return 1;
    }
    working.m_toolchainVersion = run.toolchainVersion;
    working.m_projectName = run.projectName;
    working.m_projectDirectory = run.projectDirectory;
    working.m_generatorFolder = run.generatorFolder;
    if (working.IsNotEditable(&context)) {
        ShowMessage(1, LoadText(IDS_NOT_EDITABLE), MB_OK | MB_ICONWARNING, caption);
        return 1;
    }
    working.DetermineItems(&context);
    // Whenever a page is left out for a cause in the project, the user is told which.
    CString reasons = working.m_ioItemState == 0 ? working.m_ioRefusal : CString();
    if (working.m_stackItemState == 0 && !working.StackReason().IsEmpty())
        reasons += (reasons.IsEmpty() ? "" : "\n") + working.StackReason();
    if (!working.m_unreadSimulatorIo.IsEmpty())
        reasons += (reasons.IsEmpty() ? "" : "\n") + CString("The setup file's \"Simulator I/O\" holds \"") +
                   working.m_unreadSimulatorIo +
                   "\", neither enable nor disable: a simulator target chosen here starts without simulated "
                   "I/O, and the file keeps the value as it is.";
    if (!working.m_unreadSwitches.IsEmpty())
        reasons += (reasons.IsEmpty() ? "" : "\n") + working.m_unreadSwitches;
    if (working.m_ioItemState == 0 && working.m_stackItemState == 0) {
        CString text = LoadText(IDS_NO_ITEMS);
        if (!reasons.IsEmpty()) text += "\n" + reasons;
        ShowMessage(1, text, MB_OK | MB_ICONINFORMATION, caption);
        return 1;
    }
    if (!reasons.IsEmpty()) ShowMessage(1, reasons, MB_OK | MB_ICONINFORMATION, caption);
    CGeneratorApp& app = GetGeneratorApp();
    CString helpBefore = app.GetHelpFilePath();
    app.SetHelpFilePath(run.helpFilePath);
    int confirmed = RunReGenSheet(working, *context.m_reGenTargetMap, caption);
    app.SetHelpFilePath(helpBefore);
    if (confirmed != 1) return 1;
    working.GetSetupFilePath(setupPath);
    working.SaveState();
    return 0;
}

// All or nothing: every file the edit writes (the I/O file, the stack file, the setup file) is checked
// before any is written, each is replaced whole, and a write that fails puts back those written before
// it, so that the stack file, the setup file and the linker's start option never disagree.
int ReGenerateBody(CGeneratorContext& context) {
    CReGenerator working;
    working.LoadState();
    CString ioTarget;
    std::string stackText;
    if (working.RegenerateIoDefinition(ioTarget) != 0) return 1;
    const CString stackPath = StackFilePath(working);
    if (working.RegenerateStack(stackText) != 0) return 1;
    const bool setup = !working.IsNotEditable(&context);
    CFileSet files;
    files.Add(ioTarget);
    if (!stackText.empty()) files.Add(stackPath, false);
    if (setup) files.Add(working.SetupFileLocation(), false);
    if (!files.Check()) return 1;
    // The user is asked whether to replace the I/O file only once every file can take the edit:
    // no question comes before a refusal.
    if (!ioTarget.IsEmpty() && GetPathKind(ioTarget) == 0 &&
        ShowMessage(0, Formatted(IDS_OVERWRITE, ioTarget), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2, nullptr) == IDNO)
        ioTarget.Empty();
    int family = context.m_projectSettings->m_familyKind;
    const CString date = CTime::GetCurrentTime().Format("%a, %b %d, %Y");
    const CString fields[4] = {working.m_ioFileName + "." + working.m_ioFileExtension, date, working.m_ioDescription,
                               working.m_cpuType};
    // The setup file keeps what the user added to it: only the keys the generator keeps change.
    const std::string setupBytes =
        setup ? CReGenerator::MergeSetupText(files.Before(working.SetupFileLocation()), working.SetupFileText(&context))
              : std::string();
    auto write = [&](const CString& path) {
        if (path == ioTarget) {
            // The template is copied beside the file and takes its banner there.
            const bool cBox = BannerBoxKind(working.m_ioFileExtension) == 1;
            return CopyFileWhole(working.m_templateFolder + "\\" + working.m_ioTemplateFileName, path,
                                 [&](const CString& copy) {
                                     return WriteBannerFile(copy, cBox, IsTesselGroupFamily(family) != 0, fields,
                                                            CString(), 0) != 0;
                                 });
        }
        return WriteBytes(path, path == stackPath && !stackText.empty() ? stackText : setupBytes);
    };
    for (const CString& path : {ioTarget, stackText.empty() ? CString() : stackPath,
                                setup ? working.SetupFileLocation() : CString()}) {
        if (path.IsEmpty() || write(path)) continue;
        const CString cause = WriteFailedCause();
        files.PutBack();
        return RefuseFile(path, cause);
    }
    return 0;
}

int GetReDefaultOptionsBody(const CString& toolName, CString& options) {
    CReGenerator working;
    working.LoadState();
    int result = working.AdjustStackStart(toolName, options);
    if (result == 0) return 0;
    if (result == 1) {
        working.m_stackItemState = 0;
        working.SaveState();
    }
    return 1;
}

int ResetReGeneratorBody() {
    ResetReGeneratorState();
    GetGeneratorApp().DeleteGeneratorContext();
    return 0;
}

namespace {
bool SameTarget(const CString& a, const CString& b) {
    return PlainTarget(a).Collate(PlainTarget(b)) == 0;
}
} // namespace

bool IsReTargetUnchanged(const CGeneratorContext& context, const CString& configuration) {
    const CReGenTargetMap& map = *context.m_reGenTargetMap;
    CString target, core, option, oldTarget, oldCore;
    int none = 0;
    if (!map.GetEntry(configuration, target, core, none, option)) return false;
    if (!map.GetLoadedEntry(configuration, oldTarget, oldCore)) return false;
    return SameTarget(target, oldTarget) && SameTarget(core, oldCore);
}

int GetReDebuggerTargetBody(const CGeneratorContext& context, const CString& configuration, TargetRecord** targets,
                            int& index) {
    const CReGenTargetMap& map = *context.m_reGenTargetMap;
    CString target, core, option, oldTarget, oldCore;
    int none = 0;
    if (!map.GetEntry(configuration, target, core, none, option) ||
        !map.GetLoadedEntry(configuration, oldTarget, oldCore)) {
        index = 0;
        return 0;
    }
    if (SameTarget(target, oldTarget) && SameTarget(core, oldCore)) return -1;
    index = 0;
    for (int i = 0; targets[i]; ++i) {
        const TargetRecord& record = *targets[i];
        if (target != (record.name ? record.name : "")) continue;
        if (record.kind == 1 && core != (record.core ? record.core : "")) continue;
        index = i + 1;
    }
    // A target chosen that the IDE no longer has is no "none": the configuration cannot take it.
    return index == 0 && !PlainTarget(target).IsEmpty() ? 1 : 0;
}

int GetReDebuggerTargetOptionsBody(const CGeneratorContext& context, const CString& configuration, CString& options) {
    CString target, core;
    int none = 0;
    if (!context.m_reGenTargetMap->GetEntry(configuration, target, core, none, options)) options.Empty();
    return IsReTargetUnchanged(context, configuration) ? -1 : 0;
}

int RunReGeneratorCall(const char* setupPath, char* out, const ReGeneratorRun& run, const ToolchainRecord* toolchain,
                       ConfigurationRecord* const* configurations, int targetPageValue) {
    CResourceLibraryScope resources(CResourceLibraryScope::ForDialogs, run.helpFilePath);
    if (!resources.GetHandle()) {
        ::MessageBoxA(run.parent, "Can not load resource dll", nullptr, MB_OK);
        return 1;
    }
    delete GeneratorContextSlot();
    GeneratorContextSlot() = new CGeneratorContext;
    GetGeneratorApp().SetGeneratorContext(&GeneratorContextSlot());
    CGeneratorContext& context = *GeneratorContextSlot();
    context.SetGeneratorFolder(run.generatorFolder);
    context.m_targetModel->m_debuggerOnly = 0;
    context.m_reGenTargetMap->LoadTargets(configurations);
    context.m_reGenTargetMap->m_targetPageValue = targetPageValue;

    CString name = toolchain && toolchain->name ? toolchain->name : "";
    CString version = toolchain && toolchain->version ? toolchain->version : "";
    CString folder = toolchain && toolchain->folder ? toolchain->folder : "";
    if (ReadToolchainList(name, version, folder, run.generatorFolder) != 0) return -1;
    ReGeneratorRun body = run;
    body.toolchainName = name;
    body.toolchainVersion = version;
    CString path = setupPath;
    if (RunReGeneratorBody(context, path, body) != 0) return -1;
    if (path.GetLength() + 1 > 1024) return 1;
    std::memcpy(out, path.GetString(), static_cast<size_t>(path.GetLength()) + 1);
    return 0;
}
