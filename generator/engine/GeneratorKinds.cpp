#include "generator/engine/GeneratorKinds.h"

#include <cstring>

#include "generator/engine/GeneratorPath.h"

const char kSourceGeneratorPhaseName[] = "Weave Generator";

namespace {

struct NameRow {
    const char* text;
    int kind;
};

// Substring rows: the first row whose text occurs in the name wins, so longer texts come first.
constexpr NameRow kProjectTypes[] = {
    {"Application (Enhance Version)", 9},
    {"C source startup Application", 5},
    {"C/C++ Application", 1},
    {"Assembly Application", 2},
    {"Library", 3},
    {"Demonstration", 4},
    {"Empty Application", 6},
    {"Application", 0},
    {"Debugger only", 7},
    {"Import Makefile", 8},
};

constexpr NameRow kFamilies[] = {
    {"KALYX RISC ENGINE", 0}, {"VortaS,Vorta/300", 1}, {"Tessel", 2}, {"Tessel/80,Quorra", 4}, {"Ostrel", 3},
    {"Zephral/100", 5},       {"Nimbra Family", 6},
};

constexpr NameRow kToolchains[] = {
    {"Kalyx RISC engine Standard", 0},
    {"VortaS,Vorta/300 Standard", 1},
    {"Tessel Standard", 2},
    {"Corvane Quorra Standard", 3},
    {"Ostrel Standard", 4},
    {"Brindle Standard", 6},
    {"Zephral/100 Standard", 5},
    {"Nimbra Family Standard", 7},
    {"Ferrow CCNimbra (Nimbra Family) Standard Toolchain", 8},
};

// The source-file generator's phase name holds "Generator": it must be tried before row 2.
constexpr NameRow kPhases[] = {
    {kSourceGeneratorPhaseName, 8},
    {"Generator", 0},
    {"Configurator", 1},
    {"Composer", 2},
    {"Compiler", 3},
    {"Assembler", 4},
    {"Linker", 5},
    {"Librarian", 6},
    {"Converter", 7},
};

constexpr NameRow kOptionsSections[] = {
    {"App Options ASM Only", 2}, {"Lib Options", 3},  {"Demo Options", 4},
    {"Empty Options", 6},        {"Make Options", 8}, {"C StartUp Options", 5},
};

// Tool executables by family: library generator, configurator, composer, compiler, assembler,
// linker, librarian, converter, as far as a family has them.
constexpr NameRow kTools[] = {
    // Kalyx (with a second linker launcher)
    {"kxlbg", 0},
    {"kxcc", 3},
    {"kxasm", 4},
    {"kxlnk", 5},
    {"kxlnkw", 5},
    {"kxlib", 6},
    {"kxcnv", 7},
    // Vorta
    {"vtlbg", 0},
    {"vtcc", 3},
    {"vtasm", 4},
    {"vtlnk", 5},
    {"vtlib", 6},
    {"vtcnv", 7},
    // Tessel (with second assembler and librarian launchers)
    {"tscfg", 1},
    {"tscmp", 2},
    {"tscc", 3},
    {"tsasm", 4},
    {"tsasmw", 4},
    {"tslnk", 5},
    {"tslib", 6},
    {"tslibw", 6},
    {"tscnv", 7},
    // Quorra
    {"qrcc", 3},
    {"qrasm", 4},
    {"qrlnk", 5},
    {"qrlib", 6},
    {"qrcnv", 7},
    // Ostrel
    {"oscc", 3},
    {"osasm", 4},
    {"oslnk", 5},
    {"oslib", 6},
    {"oscnv", 7},
    // Zephral
    {"zpcfg", 1},
    {"zpcc", 3},
    {"zpasm", 4},
    {"zplnk", 5},
    {"zplib", 6},
    {"zpcnv", 7},
    // Brindle (shares the Tessel converter)
    {"brcc", 3},
    {"brasm", 4},
    {"brlnk", 5},
    {"brlib", 6},
    {"tscnv", 7},
    // Nimbra
    {"nbcc", 3},
    {"nbasm", 4},
    {"nblnk", 5},
    {"Linker", 5},
    // the source-file generator tool
    {"weave", 8},
};
static_assert(sizeof(kTools) / sizeof(kTools[0]) == 48);

template <size_t N> int FindBySubstring(const NameRow (&rows)[N], const char* name) {
    if (!name) return -1;
    for (const NameRow& row : rows)
        if (std::strstr(name, row.text)) return row.kind;
    return -1;
}

template <size_t N> const char* FindByKind(const NameRow (&rows)[N], int kind) {
    for (const NameRow& row : rows)
        if (row.kind == kind) return row.text;
    return nullptr;
}

} // namespace

int GetProjectKind(const char* projectTypeName) {
    return FindBySubstring(kProjectTypes, projectTypeName);
}

const char* GetProjectKindName(int kind) {
    return FindByKind(kProjectTypes, kind);
}

bool IsOutsideKindSet(int projectKind) {
    return projectKind != 3 && projectKind != 6 && projectKind != 8;
}

int GetFamilyKind(const CString& familyName) {
    for (const NameRow& row : kFamilies)
        if (familyName.CompareNoCase(row.text) == 0) return row.kind;
    return -1;
}

int IsTesselGroupFamily(int familyKind) {
    return familyKind >= 2 && familyKind <= 6 ? 1 : 0;
}

int GetToolchainKind(const char* toolchainName) {
    return FindBySubstring(kToolchains, toolchainName);
}

int IsTesselGroupToolchain(const char* toolchainName) {
    int kind = GetToolchainKind(toolchainName);
    return kind >= 2 && kind <= 8 ? 1 : 0;
}

int GetPhaseKind(const char* phaseName) {
    return FindBySubstring(kPhases, phaseName);
}

const char* GetPhaseName(int phaseKind) {
    return FindByKind(kPhases, phaseKind);
}

bool IsNameOnlyPhase(int phaseKind) {
    switch (phaseKind) {
    case 0:
    case 1:
    case 2:
    case 5:
    case 7:
    case 8:
        return true;
    default:
        return false;
    }
}

bool IsSimulatorTarget(const CString& targetName) {
    CString lower = targetName;
    lower.MakeLower();
    return lower.Find("simulator") >= 0;
}

int GetConfigurationKind(const char* configurationName) {
    if (!configurationName) return 2;
    if (std::strncmp(configurationName, "Release", 7) == 0) return 0;
    if (std::strncmp(configurationName, "Debug", 5) == 0) return 1;
    return 2;
}

int GetToolPhaseKind(const char* toolPath) {
    CString path = toolPath ? toolPath : "";
    UnquotePath(path);
    CString folder, name, extension;
    SplitFilePath(path, folder, name, extension);
    for (const NameRow& row : kTools)
        if (name.CompareNoCase(row.text) == 0) return row.kind;
    return -1;
}

const char* GetOptionsSectionName(int projectKind) {
    const char* name = FindByKind(kOptionsSections, projectKind);
    return name ? name : "App Options";
}
