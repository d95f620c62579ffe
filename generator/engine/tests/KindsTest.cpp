#include <gtest/gtest.h>

#include "generator/engine/GeneratorKinds.h"

namespace {

struct NameCase {
    const char* name;
    int kind;
};

TEST(GeneratorKinds, ProjectKindMatchesRowsInOrderBySubstring) {
    const NameCase cases[] = {
        {"Application (Enhance Version)", 9},
        {"My Application (Enhance Version)", 9},
        {"C source startup Application", 5},
        {"C/C++ Application", 1},
        {"Assembly Application", 2},
        {"Library", 3},
        {"Demonstration", 4},
        {"Empty Application", 6},
        {"Application", 0},
        {"Some Application here", 0},
        {"application", -1},
        {"Debugger only", 7},
        {"Import Makefile", 8},
        {"", -1},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(GetProjectKind(c.name), c.kind) << c.name;
    EXPECT_EQ(GetProjectKind(nullptr), -1);
}

TEST(GeneratorKinds, ReverseLookupsGiveFirstRowOrNull) {
    EXPECT_STREQ(GetProjectKindName(0), "Application");
    EXPECT_STREQ(GetProjectKindName(9), "Application (Enhance Version)");
    EXPECT_EQ(GetProjectKindName(10), nullptr);
    EXPECT_STREQ(GetPhaseName(0), "Generator");
    EXPECT_STREQ(GetPhaseName(8), kSourceGeneratorPhaseName);
    EXPECT_EQ(GetPhaseName(-1), nullptr);
}

TEST(GeneratorKinds, FamilyNamesMatchWholeIgnoringCase) {
    const NameCase cases[] = {
        {"KALYX RISC ENGINE", 0}, {"kalyx risc engine", 0}, {"VortaS,Vorta/300", 1}, {"Tessel", 2},
        {"Tessel ", -1},          {"Tessel/80,Quorra", 4},  {"Ostrel", 3},           {"Zephral/100", 5},
        {"Nimbra Family", 6},     {"Nimbra", -1},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(GetFamilyKind(c.name), c.kind) << c.name;
    for (int kind = -1; kind <= 7; ++kind)
        EXPECT_EQ(IsTesselGroupFamily(kind), kind >= 2 && kind <= 6 ? 1 : 0);
}

TEST(GeneratorKinds, ToolchainAndPhaseNames) {
    EXPECT_EQ(GetToolchainKind("Kalyx RISC engine Standard"), 0);
    EXPECT_EQ(GetToolchainKind("The Tessel Standard Toolchain"), 2);
    EXPECT_EQ(GetToolchainKind("Brindle Standard"), 6);
    EXPECT_EQ(GetToolchainKind("Ferrow CCNimbra (Nimbra Family) Standard Toolchain"), 8);
    EXPECT_EQ(GetToolchainKind("tessel standard"), -1);
    EXPECT_EQ(IsTesselGroupToolchain("Corvane Quorra Standard"), 1);
    EXPECT_EQ(IsTesselGroupToolchain("VortaS,Vorta/300 Standard"), 0);
    EXPECT_EQ(IsTesselGroupToolchain("unknown"), 0);

    EXPECT_EQ(GetPhaseKind(kSourceGeneratorPhaseName), 8);
    EXPECT_EQ(GetPhaseKind("Generator"), 0);
    EXPECT_EQ(GetPhaseKind("Compiler"), 3);
    EXPECT_EQ(GetPhaseKind("Converter"), 7);
    EXPECT_EQ(GetPhaseKind("Unknown"), -1);
    for (int kind = -1; kind <= 9; ++kind)
        EXPECT_EQ(IsNameOnlyPhase(kind),
                  kind == 0 || kind == 1 || kind == 2 || kind == 5 || kind == 7 || kind == 8);
}

TEST(GeneratorKinds, SmallSetsAndConfigurations) {
    for (int kind = -1; kind <= 10; ++kind)
        EXPECT_EQ(IsOutsideKindSet(kind), kind != 3 && kind != 6 && kind != 8);
    EXPECT_EQ(GetConfigurationKind("Release"), 0);
    EXPECT_EQ(GetConfigurationKind("Debug"), 1);
    EXPECT_EQ(GetConfigurationKind("Debug_2"), 1);
    EXPECT_EQ(GetConfigurationKind("debug"), 2);
    EXPECT_EQ(GetConfigurationKind("Other"), 2);
    EXPECT_TRUE(IsSimulatorTarget("Tarnex SIMULATOR"));
    EXPECT_FALSE(IsSimulatorTarget("Tarnex"));
}

TEST(GeneratorKinds, ToolPhaseKindByBaseName) {
    EXPECT_EQ(GetToolPhaseKind("\"C:\\Tools\\Bin\\KXCC.EXE\""), 3);
    EXPECT_EQ(GetToolPhaseKind("C:\\Tools\\tslibw.exe"), 6);
    EXPECT_EQ(GetToolPhaseKind("Linker"), 5);
    EXPECT_EQ(GetToolPhaseKind("weave.exe"), 8);
    EXPECT_EQ(GetToolPhaseKind("C:\\Tools\\notatool.exe"), -1);
}

TEST(GeneratorKinds, OptionsSectionByProjectKind) {
    EXPECT_STREQ(GetOptionsSectionName(2), "App Options ASM Only");
    EXPECT_STREQ(GetOptionsSectionName(5), "C StartUp Options");
    EXPECT_STREQ(GetOptionsSectionName(8), "Make Options");
    for (int kind : {0, 1, 7, 9, -1})
        EXPECT_STREQ(GetOptionsSectionName(kind), "App Options");
}

} // namespace
