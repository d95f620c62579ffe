// The fuzz entry over the new-project wizard's data files: PG.ini, the toolchain profile, a CPU
// definition file and the vector template it names, read by the wizard's data operations as the
// pages call them, and the start-up option defaults and option sets made of what they hold.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/FuzzEntries.h"
#include "fuzz/FuzzSupport.h"
#include "generator/engine/CompilerOptionSet.h"
#include "generator/engine/GeneratorApp.h"
#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/engine/ProjectSettings.h"
#include "generator/engine/ProjectTypes.h"
#include "generator/engine/TargetCpuList.h"
#include "generator/engine/ToolchainProfile.h"
#include "generator/engine/ToolchainSelection.h"
#include "generator/engine/VectorFile.h"
#include "generator/wizard/GeneratorSheetData.h"
#include "platform/afx/App.h"
#include "platform/afx/Resource.h"
#include "platform/win/PathMap.h"

namespace fuzz {
namespace {

// The strings the readers load from the generator's resource library.
const platform::ResString kStrings[] = {
    {68, "c"}, {70, "src"}, {73, "Internal Error.\nProject Generator failed to run."}, {100, "Other"},
};

struct Family {
    int kind;
    const char* toolchain;
    const char* version;
    const char* definition; // relative to the profile folder
    const char* series;
};
const Family kFamilies[] = {
    {FamilyKalyx, "Taldrek Kalyx RISC engine Standard Toolchain", "7.1.0", "KX3/KX3A.pgd", "KX-3"},
    {FamilyVorta, "Taldrek VortaS,Vorta/300 Standard Toolchain", "6.2.0", "V1/V1-20A.pgd", "V1"},
    {FamilyTessel, "Corvane Tessel Standard Toolchain", "1.0.0", "T16/TS1A.pgd", "T16"},
};

// The row the wizard needs when the input's PG.ini names no toolchain the readers can use.
std::string DefaultPgIni(const Family& family) {
    return std::string("[PGT Version]\r\nVersion=1.0\r\n[Toolchain]\r\nToolchain Name 1=") + family.toolchain +
           "\r\nToolchain Version 1=" + family.version +
           "\r\nProfile Folder 1=Profile\r\nProfile Name 1=tc.ini\r\nGenerate File Folder 1=Template\r\n";
}

void Write(const std::string& relative, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(WorkFolder() + "/" + relative).parent_path());
    WriteWorkFile(relative.c_str(), reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// The parts of the input after its first two bytes, cut at each form feed: PG.ini, the toolchain
// profile, the CPU definition file, the vector template; a missing part is empty.
std::vector<std::string> Parts(const uint8_t* data, size_t size) {
    return FormFeedParts(data, size, 4);
}

// What the PG.ini readers outside the sheet make of the file: project types, target filters and
// the CPU lines of a target.
void ReadGeneratorFolder(const CString& folder, const Family& family) {
    const int yes = 1, no = 0;
    CString answer;
    GetSupportedProjectTypesText(family.kind == FamilyVorta ? "Vorta" : "Kalyx", "Standard", folder, &yes, &no,
                                 answer);
    GetSupportedProjectTypesText("Kalyx", "Standard", folder, &no, &yes, answer);
    TargetRecord first{}, second{};
    first.name = const_cast<char*>("Kalyx Simulator");
    second.name = const_cast<char*>("Tessel E8 Emulator");
    TargetRecord* targets[] = {&first, &second, nullptr};
    int selected[2] = {};
    GetSupportedTargetsBody(targets, folder, selected);
    GetProjectTypeInformationText("Application", answer);
}

} // namespace

int WizardData(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    static CGeneratorApp& app = GetGeneratorApp();
    static const bool strings = [] {
        static platform::ResourceTable table;
        table.strings = kStrings;
        platform::RegisterResourceModule(AfxGetResourceHandle(), &table);
        InstallQuietUi();
        return true;
    }();
    (void)strings;
    const Family& family = kFamilies[data[0] % 3];
    const int projectKind = data[1] % 10;
    std::vector<std::string> parts = Parts(data + 2, size - 2);

    const std::string root = "wizard";
    Write(root + "/PG.ini", parts[0]);
    Write(root + "/Profile/tc.ini", parts[1]);
    Write(root + "/Profile/" + family.definition, parts[2]);
    Write(root + "/Template/vecttbl.src", parts[3]);
    const CString folder = platform::ToWindowsPath(WorkFolder() + "/" + root).c_str();

    ReadGeneratorFolder(folder, family);
    // The target query may leave its context in the library's slot for the next call.
    ResetGeneratorState();

    GeneratorContextSlot() = new CGeneratorContext;
    app.SetGeneratorContext(&GeneratorContextSlot());
    CGeneratorContext& context = *GetGeneratorContext();
    if (ReadToolchainList(family.toolchain, family.version, "", folder) != 0) {
        Write(root + "/PG.ini", DefaultPgIni(family));
        ReadToolchainList(family.toolchain, family.version, "", folder);
    }
    context.SetGeneratorFolder(folder);
    CProjectSettings& settings = *context.m_projectSettings;
    CToolchainProfile& profile = *context.m_toolchainProfile;
    settings.m_selectedToolchain[1] = family.toolchain;
    settings.m_selectedToolchain[2] = family.version;
    settings.m_familyKind = family.kind;
    settings.m_projectKind = projectKind;
    settings.m_fileSetKind = data[0] & 4 ? 2 : 0;
    settings.m_operatingMode = (data[0] >> 3) & 3;

    CGeneratorSheetData sheet;
    InitSetPageValues initSet;
    StackPageValues stack;
    VectorPageValues vector;
    OrviCorePageValues core;
    OptionPageValues options;
    CategoryPageValues categories;
    initSet.useIoLibrary = data[0] >> 5 & 1;
    initSet.useHeap = data[0] >> 6 & 1;
    initSet.hardwareSetup = data[0] >> 7 ? 2 : -1;
    sheet.m_initSetValues = &initSet;
    sheet.m_stackValues = &stack;
    sheet.m_vectorValues = &vector;
    sheet.m_orviCoreValues = &core;
    sheet.m_kalyxOptionValues = &options;
    sheet.m_vortaOptionValues = &options;
    sheet.m_categoryValues = &categories;
    sheet.m_familyKind = family.kind;
    sheet.m_wizardProjectKind = projectKind;
    sheet.m_projectName = "demo";
    sheet.m_generatorFolder = folder;
    sheet.m_toolchainMajor = 7;
    sheet.m_profilePath = GetProfilePath();

    // The CPU page: the series lists, the chosen definition and the start-up defaults it gives.
    sheet.CreateSeriesRecords(GetToolchainKind(family.toolchain));
    sheet.BuildCpuTypeLists();
    settings.m_cpuSeries = family.series;
    CString definition = platform::ToWindowsPath(WorkFolder() + "/" + root + "/Profile/" + family.definition).c_str();
    profile.ExpandSeriesFolder(definition);
    settings.m_startup.LoadDefaults(GetToolchainKind(family.toolchain), profile.GetDialogSetting());
    settings.m_startup.GetCStartupItems(GetToolchainKind(family.toolchain));
    settings.m_startup.GetAssemblerItems(GetToolchainKind(family.toolchain));
    settings.m_startup.GetSectionOrderItem();
    settings.m_startup.GetVectorAddressItem();
    CString module;
    profile.GetDebuggerDownloadModule(module);
    profile.GetExtDebuggerDownloadModule(module);
    CStringList order;
    profile.GetLinkageFileOrder(order);
    profile.GetExtensionList();
    CStringArray phases;
    profile.GetBuildPhaseOrder(GetProjectKindName(projectKind), phases);

    // The later pages, in the order the sheet visits them.
    if (sheet.ReadGenerationPlan()) {
        int flags[6] = {};
        sheet.CheckStartupTemplates(flags);
        int flag = 0;
        sheet.CheckVectorTemplates(flag);
        sheet.ReadVectorFiles();
        sheet.BuildGenerationFileTable();
    }
    sheet.ReadHeapDefaults();
    sheet.ReadStackDefaults();
    sheet.ReadOrviCoreAddresses();
    CStringList sections, addresses;
    CString unassigned;
    sheet.BuildSectionLayout(sections, addresses, unassigned);
    sheet.BuildStartItem(sections, addresses);
    sheet.BuildPhaseOptions();

    // The phase defaults as the option sets of the 8/16-bit family take them.
    CCompilerOptionSet set;
    for (int i = 0; i < phases.GetSize(); ++i) {
        set.SetOptionText(profile.GetPhaseOptions("App Options", "Deb " + phases[i]));
        set.FormatFull();
        set.FormatCompiler();
        set.FormatAssembler();
        set.FormatLinker();
    }
    CString label, cpus;
    for (int n = 1; ReadTargetCpuLine("Kalyx Simulator", n, parts[0].c_str(), label, cpus) && n < 64; ++n) {
    }
    CVectorFileReader reader;
    CString symbol, description;
    for (int kind : {0, 1})
        reader.ReadVectorSection(kind, folder + "\\Template\\vecttbl.src", symbol, description);

    ResetGeneratorState();
    ResetToolchainSelection();
    return 0;
}

} // namespace fuzz
