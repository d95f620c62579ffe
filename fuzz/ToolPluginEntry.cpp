// The fuzz entry over what the generator learns from the libraries it loads and from the tool
// registry: the installed RTOS and debugger products that its extension library reads from the
// registry and hands over as lists, the files and command lines a make-rule parser finds in a
// makefile, and the option texts an option-parser plug-in makes of them, which become the
// project's option sets.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/FuzzEntries.h"
#include "fuzz/FuzzSupport.h"
#include "generator/engine/AddonLibrary.h"
#include "generator/engine/GeneratorApp.h"
#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/GeneratorPath.h"
#include "generator/engine/OptionParserLibrary.h"
#include "generator/engine/ProjectSettings.h"
#include "platform/win/Module.h"
#include "platform/win/PathMap.h"
#include "platform/win/Registry.h"

namespace fuzz {
namespace {

struct Toolchain {
    const char* name;
    int family;
};
// A toolchain of each kind of road: the 32-bit family's option lists, the 8/16-bit family's option
// sets, and the group whose response-file references are expanded.
const Toolchain kToolchains[] = {
    {"Taldrek Kalyx RISC engine Standard Toolchain", FamilyKalyx},
    {"Taldrek VortaS,Vorta/300 Standard Toolchain", FamilyVorta},
    {"Corvane Tessel Standard Toolchain", FamilyTessel},
    {"Corvane Quorra Standard Toolchain", FamilyVorta},
    {"Nimbra Family Standard Toolchain", FamilyKalyx},
};
// The kinds of an RTOS's file items the wizard asks for, and one it does not know.
const char* const kFileKinds[] = {"Default C Linkege", "Default Assembly Linkege", "Configuration file", "", "x"};

// The installation's folders: the generator's (the extension library and the make-rule parser's
// stand-in) and a toolchain's whose "Zor" folder holds an option-parser plug-in.
CString BinPath(const char* relative) {
    return platform::ToWindowsPath(std::string(ZOR_FUZZ_BIN_DIR) + "/" + relative).c_str();
}

void WriteMachineHive(const std::string& text) {
    platform::ResetRegistry();
    std::filesystem::create_directories(platform::RootDir() + "/registry");
    std::ofstream(platform::RootDir() + "/registry/HKLM.reg", std::ios::binary | std::ios::trunc) << text;
}

// The extension library's lists, and each RTOS's file items of every kind.
void ReadAddonLists(CAddonLibrary& addon, const char* toolchain, const std::string& version) {
    addon.LoadRtosAndDebuggers(BinPath("generator"), toolchain);
    if (addon.m_rtosNames.GetSize() < 1 || addon.m_rtosNames[0] != "none") Broken("the RTOS list lost its none");
    if (addon.m_debuggerNames.GetSize() < 1 || addon.m_debuggerNames[0] != "none")
        Broken("the debugger list lost its none");
    for (int i = 0; i < addon.m_rtosNames.GetSize(); ++i)
        for (const char* kind : kFileKinds)
            addon.GetRtosFileTypes(addon.m_rtosNames[i], kind);
    for (int i = -1; i <= addon.m_debuggerNames.GetSize(); ++i) {
        addon.GetDebuggerName(i);
        addon.GetDebuggerLocation(i);
    }
    addon.CheckOrviGenerator(BinPath("generator"), version.c_str());
}

// The makefile page's reading of the parser's lines: "file|options" for a source, ">" and a macro
// line, the first of each file name only.
void ImportMakefile(CGeneratorContext& context, const Toolchain& toolchain, const std::string& makefile) {
    const CString path = WriteWorkFile("makefile", reinterpret_cast<const uint8_t*>(makefile.data()),
                                       makefile.size())
                             .c_str();
    CMakefileParserLibrary parser;
    CStringArray lines;
    if (!parser.Load(BinPath("generator"))) Broken("the make-rule parser does not load");
    if (!parser.ParseMakefile(toolchain.name, path, lines)) return;
    CStringArray files, macros;
    CMapStringToString options(10), names(10);
    for (int i = 0; i < lines.GetSize(); ++i) {
        const CString& line = lines[i];
        if (line.Left(1) == ">") {
            macros.Add(line.Mid(1));
            continue;
        }
        const int bar = line.Find('|');
        const CString file = bar < 0 ? line : line.Left(bar);
        CString name = file, seen;
        name.MakeLower();
        if (file.IsEmpty() || names.Lookup(name, seen)) continue;
        names.SetAt(name, file);
        files.Add(file);
        options.SetAt(file, bar < 0 ? CString() : line.Mid(bar + 1));
    }
    COptionParserLibrary& plugin = *context.m_optionParserLibrary;
    if (!plugin.Load(BinPath("toolchains/vorta"))) Broken("the option-parser plug-in does not load");
    plugin.ConvertImportedOptions(toolchain.name, files, options, macros);
    for (POSITION pos = plugin.GetFirstFileOptionPosition(); pos;) {
        int kind = -1;
        CString file, text, again;
        plugin.GetNextFileOption(pos, kind, file, text);
        plugin.GetFileOption(kind, file.IsEmpty() ? nullptr : static_cast<const char*>(file), again);
    }
    for (int i = 0; i < files.GetSize(); ++i) {
        CString text;
        plugin.GetFileOption(PhaseCompiler, files[i], text);
    }
    // The option texts become the family's option sets and are formatted back per file.
    CProjectSettings& settings = *context.m_projectSettings;
    settings.m_familyKind = toolchain.family;
    if (toolchain.family == FamilyKalyx)
        settings.BuildOptionLists();
    else
        settings.BuildCompilerOptionSets();
    settings.FinishFamilyOptions();
}

} // namespace

int ToolPlugins(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static CGeneratorApp& app = GetGeneratorApp();
    // The libraries stay loaded between inputs: the generator's own loads and frees then only count.
    // A plug-in that is not there stops the road at its load: that tests nothing.
    static const bool loaded = [] {
        InstallQuietUi();
        for (const char* plugin :
             {"generator/ScaffexAddon.dll", "generator/Ruleloom.dll", "toolchains/vorta/Zor/VortaOptions.dll"})
            if (!LoadLibraryA(BinPath(plugin))) Broken((std::string("cannot load the plug-in ") + plugin).c_str());
        return true;
    }();
    (void)loaded;
    const Toolchain& toolchain = kToolchains[data[0] % (sizeof kToolchains / sizeof kToolchains[0])];
    // The machine's registry hive, the makefile (whose lines the make-rule parser's stand-in
    // answers), the toolchain version the matrix-core check is asked about.
    const std::vector<std::string> parts = FormFeedParts(data + 1, size - 1, 3);
    WriteMachineHive(parts[0]);

    GeneratorContextSlot() = new CGeneratorContext;
    app.SetGeneratorContext(&GeneratorContextSlot());
    CGeneratorContext& context = *GetGeneratorContext();
    ReadAddonLists(*context.m_addonLibrary, toolchain.name, parts[2]);
    ImportMakefile(context, toolchain, parts[1]);
    ResetGeneratorState();
    platform::ResetRegistry();
    return 0;
}

} // namespace fuzz
