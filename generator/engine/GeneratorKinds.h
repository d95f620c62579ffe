#pragma once
// The kinds into which the generator turns the names the IDE passes (project types, CPU families,
// toolchains, build phases, tools); -1 stands for a name the generator does not serve.
#include "platform/afx/String.h"

enum ProjectKind {
    ProjectApplication = 0,
    ProjectCppApplication = 1,
    ProjectAssemblyApplication = 2,
    ProjectLibrary = 3,
    ProjectDemonstration = 4,
    ProjectCStartupApplication = 5,
    ProjectEmptyApplication = 6,
    ProjectDebuggerOnly = 7,
    ProjectImportMakefile = 8,
    ProjectEnhancedApplication = 9,
};

enum FamilyKind {
    FamilyKalyx = 0,
    FamilyVorta = 1,
    FamilyTessel = 2,
    FamilyOstrel = 3,
    FamilyQuorra = 4,
    FamilyZephral = 5,
    FamilyNimbra = 6,
};

enum ToolchainKind {
    ToolchainKalyx = 0,
    ToolchainVorta = 1,
    ToolchainTessel = 2,
    ToolchainQuorra = 3,
    ToolchainOstrel = 4,
    ToolchainZephral = 5,
    ToolchainBrindle = 6,
    ToolchainNimbra = 7,
    ToolchainNimbraIar = 8,
};

enum PhaseKind {
    PhaseGenerator = 0,
    PhaseConfigurator = 1,
    PhaseComposer = 2,
    PhaseCompiler = 3,
    PhaseAssembler = 4,
    PhaseLinker = 5,
    PhaseLibrarian = 6,
    PhaseConverter = 7,
    PhaseSourceGenerator = 8,
};

// The phase name of the source-file generator tool.
extern const char kSourceGeneratorPhaseName[];

int GetProjectKind(const char* projectTypeName);
const char* GetProjectKindName(int kind);
bool IsOutsideKindSet(int projectKind);
int GetFamilyKind(const CString& familyName);
int IsTesselGroupFamily(int familyKind);
int GetToolchainKind(const char* toolchainName);
int IsTesselGroupToolchain(const char* toolchainName);
int GetPhaseKind(const char* phaseName);
const char* GetPhaseName(int phaseKind);
bool IsNameOnlyPhase(int phaseKind);
bool IsSimulatorTarget(const CString& targetName);
int GetConfigurationKind(const char* configurationName);
int GetToolPhaseKind(const char* toolPath);
// The options section of a project kind in a toolchain profile.
const char* GetOptionsSectionName(int projectKind);
