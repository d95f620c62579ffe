// The per-session settings file: the path the IDE's session gives, defaults and no writes without
// a session, and the component's own ini file behind the session's Recovery and Communication keys.
#include <filesystem>

#include "platform/testing/FileSizeLimit.h"
#include "target/base/ProfileReader.h"
#include "target/core/tests/TargetTestSupport.h"
#include "target/settings/DeviceDescription.h"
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

// The reset vector, the firmware place and the MCU setting belong to one device: each device reads
// and writes its own, one device's never reach another, and a device picked again finds its own.
// The sections themselves hold the named device's (CPU_SELECT DEVICE), a file written before or by
// hand included; naming another device moves them into sections of the device's own. A file that
// names no device is read for the device loaded.
TEST_F(SessionSettingsTest, WhatBelongsToADeviceIsReadAndWrittenForThatDeviceOnly) {
    const std::string before = "[USER_DATA]\r\nRESET=4000\r\n[MCU_SETTING]\r\nPROCESSOR_MODE=1\r\n"
                               "[FW_LOCATE]\r\nFWADDRESS=FF4\r\n[WDT]\r\nWDT_USE=1\r\n";
    SetDeviceList("B1X-108E B1X-104 B1X-L64");
    const auto kept = [](int device) {
        ResetDeviceDescription();
        SetDeviceList("B1X-108E B1X-104 B1X-L64");
        if (device >= 0) LoadDeviceDescription(device);
        return std::string(ReadSessionText("USER_DATA", "RESET")) + "," +
               std::to_string(ReadSessionInt("MCU_SETTING", "PROCESSOR_MODE", 0)) + "," +
               std::string(ReadSessionText("FW_LOCATE", "FWADDRESS")) + "," +
               std::to_string(ReadSessionInt("WDT", "WDT_USE", 0));
    };
    WriteSession(before);
    EXPECT_EQ("4000,1,FF4,1", kept(1));
    WriteSession("[CPU_SELECT]\r\nDEVICE=B1X-108E\r\n" + before);
    EXPECT_EQ("4000,1,FF4,1", kept(-1));
    EXPECT_EQ(",0,,1", kept(1)); // the watchdog use is the session's
    EXPECT_EQ("4000,1,FF4,1", kept(0));
    // The 104 is picked and set (its sheet writes before the settings name it), then named.
    LoadDeviceDescription(1);
    EXPECT_TRUE(WriteSessionString("MCU_SETTING", "PM13", "0"));
    EXPECT_TRUE(WriteSessionString("CPU_SELECT", "DEVICE", "B1X-104"));
    EXPECT_TRUE(WriteSessionString("USER_DATA", "RESET", "8000"));
    EXPECT_EQ("8000,0,,1", kept(1));
    EXPECT_EQ(0, ReadSessionInt("MCU_SETTING", "PM13", 1));
    EXPECT_EQ("4000,1,FF4,1", kept(0));
    EXPECT_EQ(",0,,1", kept(2));
    EXPECT_EQ("8000,0,,1", kept(-1));
    // A value written while no device is loaded is the named one's; the first named again finds its
    // own, the 104's move into sections of its own.
    EXPECT_TRUE(WriteSessionString("FW_LOCATE", "FWADDRESS", "FF0"));
    EXPECT_TRUE(WriteSessionString("CPU_SELECT", "DEVICE", "B1X-108E"));
    EXPECT_TRUE(WriteDeviceSessionString("B1X-L64", "USER_DATA", "RESET", "F000"));
    EXPECT_EQ("4000,1,FF4,1", kept(0));
    EXPECT_EQ("8000,0,FF0,1", kept(1));
    EXPECT_EQ("F000,0,,1", kept(2));
    EXPECT_EQ("4000,1,FF4,1", kept(-1));
    const std::string file = ReadSession();
    EXPECT_NE(std::string::npos, file.find("[USER_DATA]\r\nRESET=4000\r\n")) << file;
    EXPECT_NE(std::string::npos, file.find("[MCU_SETTING B1X-104]\r\nPM13=0\r\n")) << file;
    EXPECT_EQ(std::string::npos, file.find("[USER_DATA B1X-108E]")) << file;
}

} // namespace

// A write the settings file does not take (a full disk, a folder in its place) fails and is noted
// until the end of the session asks; the first of a session is said on the target's output with the
// file. Writes that went through note nothing.
TEST_F(SessionSettingsTest, AWriteTheFileDoesNotTakeIsSaidAndNotedForTheSessionsEnd) {
    TakeSessionWriteFailure(); // what an earlier test left
    ASSERT_TRUE(WriteSessionString("EMULATOR_SETTING", "HIDE_DIALOG", "1"));
    ASSERT_TRUE(WriteSessionString("CPU_SELECT", "DEVICE", "B1X-104"));
    EXPECT_FALSE(TakeSessionWriteFailure());
    const auto said = [this] {
        size_t lines = 0;
        for (const std::string& line : ide.host.Output())
            lines += line.find(std::string(GetSessionIniPath()) + " cannot be written (") != std::string::npos;
        return lines;
    };
    {
        platform::testing::FileSizeLimit full(std::filesystem::file_size(SessionFile()));
        EXPECT_FALSE(WriteSessionString("COMMUNI", "COMSPEED", "5"));
        EXPECT_FALSE(WriteDeviceSessionString("B1X-108E", "USER_DATA", "RESET", "4000"));
        EXPECT_FALSE(WriteSessionString("CPU_SELECT", "DEVICE", "B1X-108E"));
    }
    EXPECT_EQ(1u, said());
    EXPECT_TRUE(TakeSessionWriteFailure());
    EXPECT_FALSE(TakeSessionWriteFailure());
    std::filesystem::remove(SessionFile());
    std::filesystem::create_directory(SessionFile());
    EXPECT_FALSE(WriteSessionHex("FW_LOCATE", "FWADDRESS", 0xF0));
    EXPECT_EQ(2u, said());
    EXPECT_TRUE(TakeSessionWriteFailure());
}
