// Debugger targets, configurations and sessions, and the simulator's option items.
#include <gtest/gtest.h>

#include "generator/engine/GeneratorContext.h"
#include "generator/engine/SimulatorTemplate.h"
#include "generator/resources/ScaffexResources.h"
#include "platform/afx/App.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/PathMap.h"

namespace {

using platform::testing::WriteFile;

class Targets : public ::testing::Test {
protected:
    void SetUp() override {
        dir = platform::testing::MakeTempDir("targets");
        WriteFile(dir + "/PG.ini", "[Configuration Name]\r\nLong=" + std::string(40, 'x') + "(a)\r\n");
        context.SetGeneratorFolder(platform::ToWindowsPath(dir).c_str());
        platform::RegisterResourceModule(AfxGetResourceHandle(), &sxres::Table());
    }
    void TearDown() override { platform::RegisterResourceModule(AfxGetResourceHandle(), nullptr); }
    CTargetSessionModel& Model() { return *context.m_targetModel; }

    std::string dir;
    CGeneratorContext context;
};

TEST_F(Targets, ConfigurationAndSessionNames) {
    EXPECT_EQ(Model().MakeConfigurationName("Kalyx Simulator", ""), "Debug_Kalyx_Simulator");
    CStringArray one;
    one.Add("Debug_Kalyx_Simulator");
    Model().SetConfigurationNames(one);
    EXPECT_EQ(Model().m_sessionNames[0], "Session_Kalyx_Simulator");
    EXPECT_EQ(Model().MakeConfigurationName("Kalyx Simulator", "Core1"), "Debug_Core1");
    // A configured name is cut to 32 characters before the replacement.
    EXPECT_EQ(Model().MakeConfigurationName("Long", ""), CString(std::string(32, 'x').c_str()));

    TargetRecord plain{0, 0, "Tarnex", "ignored", ""};
    TargetRecord cored{0, 1, "Tarnex", "C2", "Tarnex=[S|\"C\"|3]"};
    TargetRecord* hosts[] = {&plain, &cored, nullptr};
    Model().SetHostTargets(hosts);
    CStringArray ticked;
    ticked.Add("Tarnex");
    ticked.Add("Unknown");
    Model().SelectTargets(ticked);
    ASSERT_EQ(Model().m_chosenTargets.GetSize(), 1);
    EXPECT_EQ(Model().m_cores[0], "");
    EXPECT_EQ(Model().m_configurationNames[0], "Debug_Tarnex");
    EXPECT_EQ(Model().m_sessionNames[0], "Session_Tarnex");

    CStringArray sessions;
    Model().GetSessionNames(sessions);
    ASSERT_EQ(sessions.GetSize(), 2);
    EXPECT_EQ(sessions[0], "DefaultSession");
    EXPECT_EQ(Model().GetInitialSessionName(), "DefaultSession");
    Model().m_debuggerOnly = 1;
    sessions.RemoveAll();
    Model().GetSessionNames(sessions);
    EXPECT_EQ(sessions.GetSize(), 1);
    EXPECT_EQ(Model().GetInitialSessionName(), "");

    // A core changes the names and moves the target's option list to its new key, replacing (and
    // freeing) what was kept there.
    auto* options = new CParsedOptionList("[S|\"A\"|1]");
    Model().SetTargetOptionList("Tarnex", options);
    Model().SetTargetOptionList("Tarnex\tC2", new CParsedOptionList("[S|\"B\"|2]"));
    Model().SetTargetCore("Tarnex", "C2");
    EXPECT_EQ(Model().m_configurationNames[0], "Debug_C2");
    EXPECT_EQ(Model().m_sessionNames[0], "Session_C2");
    EXPECT_EQ(Model().FindTargetOptionList("Tarnex\tC2"), options);
    EXPECT_EQ(Model().FindTargetOptionList("Tarnex"), nullptr);
    // The IDE's record of each core: a name alone is its first record.
    EXPECT_EQ(Model().HostTargetOptions("Tarnex", "C2"), "Tarnex=[S|\"C\"|3]");
    EXPECT_EQ(Model().HostTargetOptions("Tarnex", ""), "");
    EXPECT_EQ(Model().FindHostTarget("Tarnex", "C9"), nullptr);
}

TEST_F(Targets, InitialTargetFlags) {
    for (const char* name : {"a", "b", "c"})
        Model().m_chosenTargets.Add(name);
    CStringArray names;
    names.Add("Debug_a");
    names.Add("Debug_b");
    names.Add("Debug_c");
    Model().SetConfigurationNames(names);
    Model().SetInitialTarget(0, true);
    Model().SetInitialTarget(2, false);
    EXPECT_EQ(Model().GetInitialTarget(), 0);
    Model().SetInitialTarget(2, true);
    EXPECT_EQ(Model().GetInitialTarget(), 2);
    EXPECT_EQ(Model().GetInitialSessionName(), "Session_c");
    EXPECT_EQ(Model().FindSessionIndex("Session_b"), 1);
    EXPECT_EQ(Model().FindSessionIndex("session_b"), -1);
}

TEST_F(Targets, SimulatorAndEmulatorOptionItems) {
    WriteFile(dir + "/Hardware/V1/Default.sim",
              "[Settings]\r\n"
              "1=[S|ROM_MODE|<Copy>]\tROM mode\r\n"
              "2=[S|CLOCK|<Copy>]\tClock\r\n"
              "3=[S|CPU|<CPU Series>/<CPU Type>]\tCPU\r\n"
              "4=[I|SIMIO|<SimIO>]\tI/O\r\n");
    CTargetSessionModel& model = Model();
    model.m_chosenTargets.Add("Vorta Simulator");
    model.m_cpuSeries = "V1";
    model.m_cpuType = "V1-20A";
    model.m_operatingMode = 1;
    model.m_addressSize = 1;
    model.m_simulatorIo.Add(1);
    CStringArray values;
    values.Add("20MHz");
    model.SetTargetOptions(0, values);
    // Without ROM modes the ROM line is skipped and the next line takes item 0.
    EXPECT_EQ(model.BuildTargetOptions(0),
              "[S|CLOCK|20MHz] [S|CPU|VortaS/V1 Advanced:16M Byte/VortaS/V1-20A] [I|SIMIO|1]");
    EXPECT_EQ(model.GetTargetOptionValue(0, 5), "<null>");
    EXPECT_EQ(model.GetTargetOptionValue(3, 0), "");

    CProjectSettings& settings = *context.m_projectSettings;
    settings.m_startup.m_debuggerKind = 2;
    settings.m_startup.m_firmwareAddress = "1000";
    EXPECT_EQ(model.BuildEmulatorOptions("Emulator Option 1=[S|EMU|<Emulator>]\n"
                                         "Emulator Option 2=[S|FIRM|<Firmware>]\n"
                                         "Emulator Option 3=[S|TYPE|<CPU Type>]\n"),
              "[S|EMU|Vostra] [S|TYPE|V1-20A]");
}

TEST_F(Targets, SimulatorTemplateFilling) {
    WriteFile(dir + "/Hardware/KX-3/KX3A.sim",
              "[Settings]\r\n"
              "1=I/O\t[S|SIMIO|<SimIO String>]\r\n"
              "2=\r\n"
              "3=Mode\t[S|MODE|<Operating Mode>:<Address Space String>]\r\n"
              "4=Endian\t[C|ENDIAN|\"Big\",\"Little\":0]\r\n"
              "5=ROM\t[S|ROM|<ROM Mode Initial>]\r\n");
    CString folder = platform::ToWindowsPath(dir).c_str();
    EXPECT_EQ(FindSimulatorTemplate(folder, "KX-3", "Group/KX3A"), folder + "\\Hardware\\KX-3\\KX3A.sim");
    EXPECT_EQ(FindSimulatorTemplate(folder, "KX-3", "KX3B"), "");

    CStringArray romModes, current, values;
    CDWordArray indexes;
    CString items = FillSimulatorTemplate(folder, "ON", "0x100", romModes, "", "KX-3", "KX3A", 3, false, false, 4,
                                          indexes, current, values);
    // No ROM modes: the ROM line is dropped; the empty line counts for the indexes.
    EXPECT_EQ(items, "[S|SIMIO|ON] [S|MODE|Maximum:4G Byte] [C|ENDIAN|\"Big\",\"Little\":0]");
    ASSERT_EQ(indexes.GetSize(), 3);
    EXPECT_EQ(indexes[1], 2u);
    ASSERT_EQ(values.GetSize(), 5);
    EXPECT_EQ(values[1], "");
    EXPECT_EQ(values[4], "Big");

    // Current values replace the placeholder-free items; a choice comes back in template form.
    current.Add("x");
    current.Add("y");
    current.Add("Big\nLittle\n1");
    items = FillSimulatorTemplate(folder, "ON", "", romModes, "", "KX-3", "KX3A", 0, true, true, 0, indexes, current,
                                  values);
    EXPECT_NE(items.Find("[C|ENDIAN|\"Big\",\"Little\":1]"), -1);
    EXPECT_EQ(values[values.GetSize() - 1], "Little");
}

// One template serves the option pages and the items handed to the IDE; a line written item first
// is still read as the item.
TEST_F(Targets, TemplateLinesReadAlikeByPagesAndItems) {
    WriteFile(dir + "/Hardware/KX-3/Default.sim",
              "[Settings]\r\n"
              "1=Simulated I/O\t[S|SIMIO|<SimIO String>]\r\n"
              "2=[S|CLOCK|20MHz]\tClock\r\n"
              "3=ROM mode\t[C|ROM|<ROM Mode Select>:<ROM Mode Initial>]\r\n"
              "4=Mode\t[S|MODE|<Operating Mode>]\r\n");
    CString folder = platform::ToWindowsPath(dir).c_str();
    CStringArray romModes, current, values;
    romModes.Add("A");
    romModes.Add("B");
    CDWordArray indexes;
    EXPECT_EQ(FillSimulatorTemplate(folder, "enable", "", romModes, "B", "KX-3", "KX3A", 1, false, false, 0, indexes,
                                    current, values),
              "[S|SIMIO|enable] [S|CLOCK|20MHz] [C|ROM|\"A\",\"B\":1] [S|MODE|Advanced]");
    ASSERT_EQ(values.GetSize(), 4);

    CTargetSessionModel& model = Model();
    model.m_chosenTargets.Add("Kalyx Simulator");
    model.m_cpuSeries = "KX-3";
    model.m_cpuType = "KX3A";
    model.SetTargetOptions(0, values);
    EXPECT_EQ(model.BuildTargetOptions(0), "[S|SIMIO|enable] [S|CLOCK|20MHz] [C|ROM|\"B\":0] [S|MODE|Advanced]");
    // A target known to have no ROM mode gets no ROM item, as the pages show none.
    model.m_romModes.Add("");
    CStringArray noRom;
    noRom.Add("enable");
    noRom.Add("20MHz");
    noRom.Add("Advanced");
    model.SetTargetOptions(0, noRom);
    EXPECT_EQ(model.BuildTargetOptions(0), "[S|SIMIO|enable] [S|CLOCK|20MHz] [S|MODE|Advanced]");
}

} // namespace
