// The generator context: its members reach their siblings through it, and it owns what the wizard
// hands over.
#include <gtest/gtest.h>

#include "generator/engine/ExportCall.h"
#include "generator/engine/GeneratorContext.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/PathMap.h"

namespace {

GenerationFileRecord* NewRecord() {
    return new GenerationFileRecord;
}

// Everything the wizard can hand over; LeakSanitizer reports whatever the context fails to free.
void FillWizardRecords(CGeneratorContext& context, int wizardKind) {
    context.m_wizardProjectKind = wizardKind;
    context.m_generationList = new GenerationFileRecord*[3]{NewRecord(), NewRecord(), nullptr};
    context.m_ioStreamRecord = NewRecord();
    context.m_heapRecord = NewRecord();
    context.m_startupRecord = NewRecord();
    context.m_family6Record = NewRecord();
    context.m_macroSymbolRecord = new MacroSymbolRecord;
    context.m_vectorFileRecords = new GenerationFileRecord*[2]{NewRecord(), NewRecord()};
    context.m_vectorFileCount = 2;
    context.m_vectorFilesOwned = 1;
    context.m_vectorList1 = new CStringList;
    context.m_vectorList2 = new CStringList;
    context.m_releaseToolOptions = new ToolOptionRecord;
    context.m_debugToolOptions = new ToolOptionRecord;
}

TEST(GeneratorContext, OwnsTheWizardRecordsOfEveryProjectKind) {
    for (int kind : {0, 3, 9}) {
        SCOPED_TRACE(kind);
        // Deleted without a reset.
        auto* context = new CGeneratorContext;
        FillWizardRecords(*context, kind);
        delete context;
        // Reset through the slot: the release keeps the file records of kinds 3 and 9, the
        // context's end frees them.
        GeneratorContextSlot() = new CGeneratorContext;
        GetGeneratorApp().SetGeneratorContext(&GeneratorContextSlot());
        FillWizardRecords(*GeneratorContextSlot(), kind);
        EXPECT_EQ(ResetGeneratorBody(), 0);
        EXPECT_EQ(GetGeneratorContext(), nullptr);
        EXPECT_EQ(ResetGeneratorBody(), 0);
    }
    ResetGeneratorState();
}

// A working copy outside the slot reads its own profiles, not those of the context in the slot.
TEST(GeneratorContext, MembersReadTheirOwnContext) {
    std::string dir = platform::testing::MakeTempDir("own");
    platform::testing::WriteFile(dir + "/slot.pgd", "[CPU Information]\r\nROM_TopAddr=0x100\r\n"
                                                    "[Option]\r\nCompiler=[S|CPU|SLOT]\r\n");
    platform::testing::WriteFile(dir + "/own.pgd", "[CPU Information]\r\nROM_TopAddr=0x200\r\n"
                                                   "[Option_R2]\r\nCompiler=[S|CPU|OWN]\r\n");
    platform::testing::WriteFile(dir + "/tc.ini", "[App Options]\r\nDeb Compiler=[B|DEBUG|1]\r\n");
    std::string win = platform::ToWindowsPath(dir);

    GeneratorContextSlot() = new CGeneratorContext;
    GetGeneratorApp().SetGeneratorContext(&GeneratorContextSlot());
    CGeneratorContext& slot = *GeneratorContextSlot();
    slot.m_toolchainProfile->ExpandSeriesFolder((win + "\\slot.pgd").c_str());
    slot.m_toolchainProfile->SetToolchainProfilePath((win + "\\tc.ini").c_str());

    CGeneratorContext own;
    own.m_toolchainProfile->ExpandSeriesFolder((win + "\\own.pgd").c_str());
    own.m_toolchainProfile->SetToolchainProfilePath((win + "\\tc.ini").c_str());
    own.m_projectSettings->m_fileSetKind = 2;
    own.m_projectSettings->m_sectionSuffix = "R2";

    EXPECT_EQ(own.m_projectSettings->m_startup.ReadCpuDefinition("CPU Information", "ROM_TopAddr", ""), "0x200");
    EXPECT_EQ(own.m_toolchainProfile->GetPhaseOptions("App Options", "Deb Compiler"), "[B|DEBUG|1] [S|CPU|OWN]");
    EXPECT_EQ(slot.m_toolchainProfile->GetPhaseOptions("App Options", "Deb Compiler"), "[B|DEBUG|1] [S|CPU|SLOT]");
    ResetGeneratorState();
}

} // namespace
