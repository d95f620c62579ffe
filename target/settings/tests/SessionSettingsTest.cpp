// The per-session settings file: the path the IDE's session gives, defaults and no writes without
// a session, and the component's own ini file behind the session's Recovery and Communication keys.
#include "target/base/ProfileReader.h"
#include "target/core/tests/TargetTestSupport.h"
#include "target/settings/SessionSettings.h"

namespace {

using SessionSettingsTest = targettest::TargetTest;

TEST_F(SessionSettingsTest, WithoutASessionReadsGiveDefaultsAndNothingIsWritten) {
    CloseSession();
    EXPECT_EQ(nullptr, GetSessionIniPath());
    char text[16] = "x";
    EXPECT_EQ(0u, ReadSessionString("CPU_SELECT", "DEVICE", "none", text, sizeof text));
    EXPECT_STREQ("none", text);
    EXPECT_EQ(8, ReadSessionInt("COMMUNI", "COMSPEED", 8));
    EXPECT_FALSE(WriteSessionString("EMULATOR_SETTING", "HIDE_DIALOG", "1"));
    EXPECT_FALSE(WriteSessionHex("FW_LOCATE", "FWADDRESS", 0xF0));
    EXPECT_FALSE(SessionIniExists());
    EXPECT_FALSE(std::filesystem::exists(SessionFile()));
    // The component's own ini file answers alone.
    EXPECT_EQ(50, ReadSessionIntOrFile("Communication", "RunningCheckInterval", 7, GetModuleIniPath()));
    EXPECT_EQ(7, ReadSessionIntOrFile("Communication", "Missing", 7, GetModuleIniPath()));
}

TEST_F(SessionSettingsTest, KeysRoundTripThroughTheSessionFile) {
    ASSERT_TRUE(GetSessionIniPath());
    EXPECT_EQ(ide.workspace.projectDirectory + "\\DefaultSession.ini", GetSessionIniPath());
    EXPECT_FALSE(SessionIniExists());
    EXPECT_TRUE(WriteSessionString("EMULATOR_SETTING", "HIDE_DIALOG", "1"));
    EXPECT_TRUE(WriteSessionString("COMMUNI", "COMSPEED", "5"));
    EXPECT_TRUE(WriteSessionString("Driver Configuration", "Wirelane", "USB interface,0,NoTerminate"));
    EXPECT_TRUE(WriteSessionHex("FW_LOCATE", "FWADDRESS", 255));
    EXPECT_TRUE(SessionIniExists());
    EXPECT_EQ(1, ReadSessionInt("EMULATOR_SETTING", "HIDE_DIALOG", 0));
    EXPECT_EQ(5, ReadSessionInt("COMMUNI", "COMSPEED", 8));
    char text[64];
    ReadSessionString("Driver Configuration", "Wirelane", "none", text, sizeof text);
    EXPECT_STREQ("USB interface,0,NoTerminate", text);
    ReadSessionString("FW_LOCATE", "FWADDRESS", "", text, sizeof text);
    EXPECT_STREQ("FF", text);
    // A text is read up to its 1023rd character; a missing key gives the default.
    for (size_t length : {1023, 1024}) {
        EXPECT_TRUE(WriteSessionString("CPU_SELECT", "MCU_GROUP", std::string(length, 'G').c_str()));
        EXPECT_EQ(std::string(1023, 'G'), ReadSessionText("CPU_SELECT", "MCU_GROUP").GetString()) << length;
    }
    EXPECT_EQ("none", std::string(ReadSessionText("CPU_SELECT", "MISSING", "none")));
    EXPECT_EQ("", std::string(ReadSessionText("CPU_SELECT", "MISSING")));
}

TEST_F(SessionSettingsTest, TheSessionOverridesTheComponentIniOnlyWithAText) {
    WriteSession("[Communication]\r\nRunningCheckInterval=20\r\nSteppingCheckInterval=\r\n");
    CString ini = GetModuleIniPath();
    EXPECT_EQ(20, ReadSessionIntOrFile("Communication", "RunningCheckInterval", 7, ini));
    EXPECT_EQ(0, ReadSessionIntOrFile("Communication", "SteppingCheckInterval", 7, ini)); // empty: the file's 0
    EXPECT_EQ(15000, ReadSessionIntOrFile("Recovery", "PowerOffCheckTime", 1, ini));
}

TEST_F(SessionSettingsTest, TheSeparatorIsAlwaysAdded) {
    ide.workspace.projectDirectory += "\\";
    EXPECT_EQ(ide.workspace.projectDirectory + "\\DefaultSession.ini", GetSessionIniPath());
}

// The buffer holds 1023 characters and the end of the text.
TEST_F(SessionSettingsTest, APathLongerThanTheBufferIsNoPath) {
    const size_t around = ide.workspace.projectDirectory.size() + std::strlen("\\.ini");
    for (size_t length : {1023u, 1024u, 1100u}) {
        ide.workspace.session = std::string(length - around, 's');
        LPCSTR path = GetSessionIniPath();
        if (length == 1023) {
            ASSERT_TRUE(path);
            EXPECT_EQ(1023u, std::strlen(path));
        } else {
            EXPECT_EQ(nullptr, path) << length;
            EXPECT_FALSE(WriteSessionString("A", "B", "C")) << length;
        }
    }
}

// An IDE that answers the session service without an object has no session.
TEST_F(SessionSettingsTest, ASessionServiceWithoutObjectIsNoSession) {
    ide.host.AddService(IID_IZSessionService, nullptr);
    EXPECT_EQ(nullptr, GetSessionIniPath());
    EXPECT_FALSE(WriteSessionString("A", "B", "C"));
    ide.host.AddService(IID_IZSessionService, &ide.session);
}

TEST_F(SessionSettingsTest, EverySectionOfTheFileWithAndWithoutASession) {
    const std::pair<const char*, const char*> keys[] = {
        {"CPU_SELECT", "MCU_GROUP"},       {"CPU_SELECT", "DEVICE"},         {"CPU_SELECT", "EMUSEL"},
        {"EMULATOR_SETTING", "HIDE_DIALOG"}, {"POWER_SUPPLY", "ENABLE_POWER_SUPPLY"}, {"POWER_SUPPLY", "VOLTAGE_5_0"},
        {"POWER_SUPPLY", "VOLTAGE_3_3"},   {"RESET_RELEASE", "ENABLE"},      {"FW_LOCATE", "FWADDRESS"},
        {"FW_LOCATE", "RAMADDRESS"},       {"FW_LOCATE", "ASE1TOP"},         {"WDT", "WDT_USE"},
        {"COMMUNI", "COMSPEED"},           {"COMMUNI", "COMSPEED PROGRAM FLASH"}, {"COMMUNI", "COMSPEED DATA FLASH"},
        {"MCU_SETTING", "PROCESSOR_MODE"}, {"START_FUNC", "ENABLE"},         {"START_FUNC", "SYMBOL"},
        {"STOP_FUNC", "SYMBOL"},           {"Driver Configuration", "Wirelane"}, {"Target", "Tarnex Brindle1X"},
        {"USER_DATA", "RESET"},            {"IDCODE", "INPUTMODE"},          {"Recovery", "EnableReset"},
        {"Communication", "RunningCheckInterval"},
    };
    int n = 0;
    for (const auto& [section, key] : keys)
        EXPECT_TRUE(WriteSessionString(section, key, std::to_string(++n).c_str())) << section << "/" << key;
    n = 0;
    for (const auto& [section, key] : keys)
        EXPECT_EQ(++n, ReadSessionInt(section, key, -1)) << section << "/" << key;
    CloseSession();
    for (const auto& [section, key] : keys)
        EXPECT_EQ(-1, ReadSessionInt(section, key, -1)) << section << "/" << key;
}

} // namespace
