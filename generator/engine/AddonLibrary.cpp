/*
 * Loads helper DLLs at run time, checks that each is the expected kind, and turns their C-style
 * answers into strings and lists. A plug-in is identified by its interface version and type text
 * before its other entry points are called. Text a library allocates is copied first and then
 * given back to that same library's FreeSimpleType. The make-rule parser keeps its module between
 * calls, the extension library loads and frees its module within each operation, and the
 * register-library callers work on a module owned by whoever calls them.
 */
#include "generator/engine/AddonLibrary.h"

#include <algorithm>
#include <memory>

#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/GeneratorMessage.h"
#include "generator/engine/GeneratorPath.h"
#include "generator/engine/GeneratorText.h"
#include "platform/afx/UiDriver.h"
#include "platform/win/Module.h"

namespace {

using VersionFn = int (*)(int*, int*);
using TextFn = int (*)(char*, int*);
using ListFn = int (*)(const char*, char**);
using FreeFn = void (*)(void*);
using CheckFn = int (*)(const char*);

// An identification text: a 260-byte buffer first, then once more with the size reported.
bool ReadIdentificationText(HMODULE module, const char* entry, CString& text) {
    auto fn = reinterpret_cast<TextFn>(GetProcAddress(module, entry));
    if (!fn) return false;
    int size = 260;
    // The buffer is zeroed, so a text shorter than the buffer ends in a NUL even if the library
    // does not write one.
    std::unique_ptr<char[]> buffer(new char[260]());
    if (fn(buffer.get(), &size) != 0) {
        // Any failure is taken as a possible "buffer too small", with the needed size now in size.
        // For a 300-byte text the first call fails with 260 and reports 300, and the second call
        // gets 300 bytes. A size of zero or less gives up, which also keeps the cast below from a
        // negative value.
        if (size <= 0) return false;
        buffer.reset(new char[static_cast<size_t>(size)]());
        if (fn(buffer.get(), &size) != 0) return false;
    }
    text = buffer.get();
    return true;
}

// Calls a list entry point and copies its text, which goes back through the library's own
// FreeSimpleType.
bool CallListEntry(HMODULE module, const char* entry, const char* toolchainName, CString& text) {
    auto list = reinterpret_cast<ListFn>(GetProcAddress(module, entry));
    if (!list) return false;
    char* answer = nullptr;
    if (list(toolchainName, &answer) != 0) return false;
    auto release = reinterpret_cast<FreeFn>(GetProcAddress(module, "FreeSimpleType"));
    if (!release) return false;
    // The copy has to be made before release, as the block belongs to the library. A null answer
    // with result 0 counts as an empty list, not as a failure.
    text = answer ? answer : "";
    release(answer);
    return true;
}

// The name before the first tab and the rest after it.
void SplitEntry(const CString& line, CString& name, CString& rest) {
    int tab = line.Find('\t');
    // Only the first tab splits: "A\tB\tC" gives the name "A" and the rest "B\tC". Without a tab
    // the whole line is the name and the rest is empty.
    name = tab < 0 ? line : line.Left(tab);
    rest = tab < 0 ? CString() : line.Mid(tab + 1);
}

// Cuts at any single character of separators and appends to lines without clearing it. Empty
// pieces between separators are kept but a trailing separator adds none: "a\n\nb\n" gives "a", ""
// and "b".
void SplitLines(const CString& text, const char* separators, CStringArray& lines) {
    CString rest = text;
    while (!rest.IsEmpty()) {
        int cut = rest.FindOneOf(separators);
        if (cut < 0) {
            lines.Add(rest);
            break;
        }
        lines.Add(rest.Left(cut));
        rest = rest.Mid(cut + 1);
    }
}

} // namespace

// On success the caller owns the module and must free it. On failure the result is null, the
// module is already released and major is not written.
HMODULE LoadPluginLibrary(const char* path, std::initializer_list<int> acceptedMajors, const char* wantedType,
                          int* major) {
    HMODULE module = LoadLibraryA(path);
    if (!module) return nullptr;
    auto version = reinterpret_cast<VersionFn>(GetProcAddress(module, "GetDLLInterfaceVersion"));
    int reportedMajor = 0, minor = 0;
    CString type;
    // The tests run left to right and stop at the first failure, so a missing entry point is not
    // called. The type text must match exactly, including case; the minor version is read but not
    // judged.
    if (!version || version(&reportedMajor, &minor) != 0 ||
        std::find(acceptedMajors.begin(), acceptedMajors.end(), reportedMajor) == acceptedMajors.end() ||
        !ReadIdentificationText(module, "GetDLLType", type) || type != wantedType) {
        FreeLibrary(module);
        return nullptr;
    }
    if (major) *major = reportedMajor;
    return module;
}

// ---- Make-rule parser -----------------------------------------------------------------------

CMakefileParserLibrary::~CMakefileParserLibrary() {
    if (m_module) FreeLibrary(m_module);
}

bool CMakefileParserLibrary::Load(CString folder) {
    // The lower-case copy serves only the search, so the path keeps the spelling of the folder it
    // was given.
    CString lower = folder;
    lower.MakeLower();
    CString path = folder;
    AppendPathPart(path, lower.Find("pg\\corvane\\nimbra") >= 0 ? "RuleloomNimbra.dll" : "Ruleloom.dll");
    // The old module is freed before the new one is tried. If that load fails, m_module is null
    // and m_interfaceMajor keeps its earlier value, which does no harm because ParseMakefile tests
    // m_module first.
    if (m_module) FreeLibrary(m_module);
    m_module = LoadPluginLibrary(path, {1, 2}, "Makefile Parser", &m_interfaceMajor);
    return m_module != nullptr;
}

bool CMakefileParserLibrary::ParseMakefile(const char* toolchainName, const char* makefile, CStringArray& files) {
    if (!m_module) return false;
    auto release = reinterpret_cast<FreeFn>(GetProcAddress(m_module, "FreeSimpleType"));
    using MakeFn = int (*)(const char*, const char*, char**);
    int toolchainKind = GetToolchainKind(toolchainName);
    // A range test, so it depends on the order of the toolchain constants: one inserted between
    // these two joins the group.
    bool group = toolchainKind >= ToolchainTessel && toolchainKind <= ToolchainNimbraIar;
    // Load accepts only majors 1 and 2, so this branch is for major 1. It passes wildcard patterns
    // to GetMake, and files found are added even when the result is non-zero.
    if (m_interfaceMajor < 2) {
        auto make = reinterpret_cast<MakeFn>(GetProcAddress(m_module, "GetMake"));
        if (!make) return false;
        char* text = nullptr;
        int result = make(makefile, group ? "*.c\n*.a30\n" : "*.cpp\n*.c\n*.src\n*.mar\n", &text);
        if (text) {
            SplitLines(text, "\a\n", files);
            if (release) release(text);
        }
        return result == 0;
    }
    auto make = reinterpret_cast<MakeFn>(GetProcAddress(m_module, "GetMake2"));
    if (!make) return false;
    CString rules;
    // Tested before the group, so this toolchain gets its own rules whatever the range test said.
    // Each rule is a role, a tab and an extension, with one rule per line.
    if (toolchainKind == ToolchainNimbra) {
        rules = "Dependency\t.a74\nTarget\t.r74\nTarget\t.hex\nTarget\t.lib";
    } else if (group) {
        rules = "Dependency\t.c\nDependency\t.a30\nDependency\t.ms\nDependency\t.cfg\n"
                "Target\t.x30\nTarget\t.abs\nTarget\t.lib\nTarget\t.mot\nTarget\t.sgo";
    } else {
        rules = "Dependency\t.cpp\nDependency\t.c\nDependency\t.src\nDependency\t.asm\nDependency\t.mar\n"
                "Target\t.abs\nTarget\t.mot\nTarget\t.lib\nTarget\t.rel\nTarget\t.hex\nTarget\t.bin";
    }
    char* text = nullptr;
    if (make(makefile, rules, &text) != 0) return false;
    CString copy = text ? text : "";
    if (text && release) release(text);
    CStringArray lines;
    SplitLines(copy, "\r", lines);
    bool anyBar = false;
    for (int i = 0; i < lines.GetSize(); ++i) {
        files.Add(lines[i]);
        // Lines are added whole, bar included. The result is true only if at least one line has a
        // bar: "a|b\rc" adds two entries and gives true, while "c" alone is added but gives false.
        anyBar = anyBar || lines[i].Find('|') >= 0;
    }
    return anyBar;
}

// ---- Extension library ----------------------------------------------------------------------

CAddonLibrary::CAddonLibrary() : m_rtosMap(10) {
    // Index 0 is "none" in both name lists from the start, and the load methods put it back after
    // clearing, so library entries begin at index 1.
    m_debuggerNames.Add("none");
    m_rtosNames.Add("none");
}

// Returns a loaded module that the caller must free, or null. m_libraryPath is set even when the
// load fails.
HMODULE CAddonLibrary::Identify(const CString& folder) {
    m_libraryPath = MakeFilePath(folder, "ScaffexAddon.dll");
    HMODULE module = LoadLibraryA(m_libraryPath);
    if (!module) return nullptr;
    auto version = reinterpret_cast<VersionFn>(GetProcAddress(module, "GetDLLInterfaceVersion"));
    int major = 0, minor = 0;
    CString type, product;
    bool ok = version && version(&major, &minor) == 0;
    // Only 1.0 is recorded, but another version does not fail the check: with 1.2 ok stays true
    // and m_interfaceVersion keeps its earlier text.
    if (ok && major == 1 && minor == 0) m_interfaceVersion.Format("%d.%d", major, minor);
    ok = ok && ReadIdentificationText(module, "GetDLLType", type) && type == "PG External tool manager";
    ok = ok && ReadIdentificationText(module, "GetDLLProductVersion", product);
    if (ok) m_productVersion = product;
    if (!ok) {
        FreeLibrary(module);
        return nullptr;
    }
    return module;
}

bool CAddonLibrary::LoadRtosList(HMODULE module, const char* toolchainName) {
    CString text;
    if (!CallListEntry(module, "GetRTOS", toolchainName, text)) return false;
    m_rtosNames.RemoveAll();
    m_rtosNames.Add("none");
    CStringArray lines;
    SplitLines(text, "\n", lines);
    for (int i = 0; i < lines.GetSize(); ++i) {
        CString name, rest;
        SplitEntry(lines[i], name, rest);
        m_rtosNames.Add(name);
        // A name listed twice appears twice in m_rtosNames, but the map holds only the rest of its
        // last line.
        m_rtosMap.SetAt(name, rest);
    }
    return true;
}

bool CAddonLibrary::LoadDebuggerList(HMODULE module, const char* toolchainName) {
    CString text;
    if (!CallListEntry(module, "GetDebugger", toolchainName, text)) return false;
    m_debuggerNames.RemoveAll();
    m_debuggerNames.Add("none");
    m_debuggerLocations.RemoveAll();
    // The empty location pairs with "none". Names and locations are always added together, so one
    // index serves both lists.
    m_debuggerLocations.Add("");
    CStringArray lines;
    SplitLines(text, "\n", lines);
    for (int i = 0; i < lines.GetSize(); ++i) {
        CString name, rest;
        SplitEntry(lines[i], name, rest);
        m_debuggerNames.Add(name);
        m_debuggerLocations.Add(rest);
    }
    return true;
}

bool CAddonLibrary::LoadRtosAndDebuggers(const CString& folder, const char* toolchainName) {
    HMODULE module = Identify(folder);
    if (!module) return false;
    // If the first list fails, the second is not asked for. If only the second fails, the new
    // first list stays in place although the result is false.
    bool ok = LoadRtosList(module, toolchainName) && LoadDebuggerList(module, toolchainName);
    // The module can go now because the lists hold their own copies of the texts.
    FreeLibrary(module);
    return ok;
}

bool CAddonLibrary::CheckOrviGenerator(const CString& folder, const char* toolchainVersion) {
    HMODULE module = Identify(folder);
    if (!module) return false;
    auto check = reinterpret_cast<CheckFn>(GetProcAddress(module, "CheckOrviGenKalyx"));
    // A library without this entry point counts as not installed; an answer of 0 means installed.
    bool installed = check && check(toolchainVersion) == 0;
    FreeLibrary(module);
    return installed;
}

CString CAddonLibrary::GetDebuggerName(int index) const {
    if (index < 0 || index >= m_debuggerNames.GetSize()) return CString();
    return m_debuggerNames[index];
}

CString CAddonLibrary::GetDebuggerLocation(int index) const {
    if (index < 0 || index >= m_debuggerLocations.GetSize()) return CString();
    return m_debuggerLocations[index];
}

// Collects what follows the first bar in each element of the wanted kind, ignoring case. For
// "src|.c\tinc|.h\tSRC|.s" and kind "src" it gathers ".c" and ".s". An unknown name gives an empty
// string.
CString CAddonLibrary::GetRtosFileTypes(const CString& rtosName, const CString& kind) const {
    CString rest;
    if (!m_rtosMap.Lookup(rtosName, rest)) return CString();
    CStringArray elements;
    SplitLines(rest, "\t", elements);
    CString joined;
    for (int i = 0; i < elements.GetSize(); ++i) {
        int bar = elements[i].Find('|');
        CString elementKind = bar < 0 ? elements[i] : elements[i].Left(bar);
        if (elementKind.CompareNoCase(kind) != 0) continue;
        AppendWithSeparator(joined, bar < 0 ? CString() : elements[i].Mid(bar + 1), '|');
    }
    return joined;
}

// ---- I/O-register library -------------------------------------------------------------------

namespace {
void MissingEntry(const char* name) {
    CString text;
    text.Format("Can't get the address of %s\n", name);
    ::MessageBoxA(nullptr, text, nullptr, MB_OK);
}
} // namespace

bool CRegmeshCaller::Edit(const char* title, const char* cpuSeries, const char* cpuType, HWND parent,
                          const char* projectDirectory, HMODULE module, CString& result) {
    using EditFn = int (*)(const char*, const char*, const char*, HWND, const char*, char**);
    auto edit = module ? reinterpret_cast<EditFn>(GetProcAddress(module, "Edit")) : nullptr;
    if (!edit) {
        MissingEntry("Edit");
        return false;
    }
    char* text = nullptr;
    int answer = edit(title, cpuSeries, cpuType, parent, projectDirectory, &text);
    // The text is copied whatever the answer, so result may be filled even when false is returned.
    // If the entry point is missing, result is not touched.
    result = text ? text : "";
    return answer == 0;
}

bool CRegmeshCaller::QueryInterfaceVersion(HMODULE module) {
    auto version = module ? reinterpret_cast<VersionFn>(GetProcAddress(module, "GetDLLInterfaceVersion")) : nullptr;
    if (!version) {
        MissingEntry("GetDLLInterfaceVersion");
        return false;
    }
    // The library writes straight into m_version, so use the fields only after a true result.
    return version(&m_version.m_major, &m_version.m_minor) == 0;
}

bool CRegmeshCaller::FreeOption(HMODULE module) {
    using FreeOptionFn = void (*)();
    auto release = module ? reinterpret_cast<FreeOptionFn>(GetProcAddress(module, "FreeOption")) : nullptr;
    if (!release) {
        MissingEntry("FreeOption");
        return false;
    }
    // The entry point returns nothing, so true here means only that it was found and called.
    release();
    return true;
}

bool CRegmeshLibrary::Generate(const char* title, const char* cpuSeries, const char* cpuType,
                               const char* projectDirectory, HMODULE module) {
    using GenerateFn = int (*)(const char*, const char*, const char*, const char*);
    auto generate = module ? reinterpret_cast<GenerateFn>(GetProcAddress(module, "Generate")) : nullptr;
    if (!generate) {
        MissingEntry("Generate");
        // True means failure in this method, the reverse of Edit, so a missing entry point also
        // answers true.
        return true;
    }
    return generate(title, cpuSeries, cpuType, projectDirectory) != 0;
}
