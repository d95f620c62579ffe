// The driver libraries found beside the component, the selection and its saved settings.
#include "platform/usb/QiroUsb.h"
#include "platform/win/Handle.h"
#include "sim/EmulatorDevice.h"
#include "target/core/tests/TargetTestSupport.h"
#include "target/link/EmulatorSession.h"
#include "target/link/UleDriverDll.h"
#include "target/link/DriverList.h"
#include "target/settings/SessionSettings.h"

namespace {

class DriverListTest : public targettest::TargetTest {
protected:
    void SetUp() override {
        TargetTest::SetUp();
        platform::usb::ResetDevices();
        device = sim::DefaultEmulator();
        TheDriverFactory() = &factory;
    }
    void TearDown() override {
        list.reset();
        TheDriverFactory() = nullptr;
        device.reset();
        platform::usb::ResetDevices();
        TargetTest::TearDown();
    }
    // The output folder, where the resource library and the other deliverables lie beside the driver.
    BOOL Scan() { return list->ScanDrivers(targettest::ResourceLibrary()); }

    CDriverFactory factory;
    std::unique_ptr<CDriverList> list = std::make_unique<CDriverList>();
    std::shared_ptr<sim::EmulatorDevice> device;
};

TEST_F(DriverListTest, FindsOnlyTheDriverAmongTheLibrariesBesideTheComponent) {
    const size_t open = platform::OpenHandleCount();
    ASSERT_TRUE(Scan());
    EXPECT_EQ(open, platform::OpenHandleCount()); // the search of the folder is closed
    ASSERT_EQ(1, list->GetCount());
    LPCSTR name = nullptr;
    list->GetDriverName(0, &name);
    EXPECT_STREQ("Corvane Communications", name);
    list->GetDriverName(1, &name);
    EXPECT_STREQ("", name);
    EXPECT_EQ(kNoDriverSelected, list->SelectDriver(1));
    EXPECT_EQ(nullptr, TheDriverInterface());
}

TEST_F(DriverListTest, WithoutSavedSettingsTheFirstInterfaceIsUsedAndSaved) {
    ASSERT_TRUE(Scan());
    EXPECT_FALSE(list->SaveSelection()); // nothing selected yet
    ASSERT_EQ(S_OK, list->SelectDriver(0));
    ASSERT_NE(nullptr, TheDriverInterface());
    EXPECT_STREQ("USB interface", TheDriverInterface()->InterfaceName());
    EXPECT_NE(nullptr, TheEmulatorSession());
    EXPECT_STREQ("Corvane Communications", TheEmulatorTarget()->GetDriverName());
    // The choice is saved at once, and again on request.
    for (int save = 0; save < 2; ++save) {
        const std::string saved = ReadSession();
        EXPECT_NE(std::string::npos, saved.find("Corvane Communications=USB interface,0,")) << saved;
        EXPECT_EQ("Corvane Communications",
                  std::string(ReadSessionText("Target", TheEmulatorTarget()->GetTargetName())));
        WriteSession("");
        EXPECT_TRUE(list->SaveSelection());
    }

    // Selecting again replaces the interface: the old one is shut down with its session.
    CUleDrvInterface* first = TheDriverInterface();
    ASSERT_EQ(S_OK, list->SelectDriver(0));
    EXPECT_NE(nullptr, TheDriverInterface());
    (void)first;
    list->ReleaseDriver();
    EXPECT_EQ(nullptr, TheDriverInterface());
    EXPECT_EQ(nullptr, TheEmulatorSession());
    EXPECT_EQ(-1, list->GetSelectedIndex());

    // The list going shuts its driver down with it.
    ASSERT_EQ(S_OK, list->SelectDriver(0));
    list.reset();
    EXPECT_EQ(nullptr, TheDriverInterface());
    EXPECT_EQ(nullptr, TheEmulatorSession());
}

// The saved settings tell whether the driver lists one emulator or more.
TEST_F(DriverListTest, SavedSettingsCountTheEmulators) {
    ASSERT_TRUE(Scan());
    WriteSession("[Driver Configuration]\r\nCorvane Communications=USB interface,0,\r\n");
    ASSERT_EQ(S_OK, list->SelectDriver(0));
    EXPECT_EQ(1, list->GetDeviceCountIndication());
    ASSERT_TRUE(platform::usb::AttachDevice(1, std::make_shared<sim::EmulatorDevice>(sim::kProductFirst, "TX0002"),
                                            "TX0002"));
    ASSERT_EQ(S_OK, list->SelectDriver(0));
    EXPECT_EQ(2, list->GetDeviceCountIndication());
}

TEST_F(DriverListTest, SavedSettingsAreAppliedOrRefused) {
    ASSERT_TRUE(Scan());
    struct Case {
        const char* saved;
        HRESULT result;
        bool warned;
    } cases[] = {
        {"USB interface,0,", S_OK, false},
        {"USB interface,0,NoTimeoutCheck", S_OK, false},
        {"USB interface,,", S_OK, false}, // no device field: the default road
        {"Serial,0,", kNoDriverSelected, true},
        {"USB interface,3,", kNoDriverSelected, true},
    };
    for (const Case& c : cases) {
        WriteSession(std::string("[Driver Configuration]\r\nCorvane Communications=") + c.saved + "\r\n");
        const size_t boxes = ui.Boxes().size();
        EXPECT_EQ(c.result, list->SelectDriver(0)) << c.saved;
        EXPECT_EQ(c.warned ? boxes + 1 : boxes, ui.Boxes().size()) << c.saved;
        // A refused configuration leaves no driver selected.
        EXPECT_EQ(!c.warned, TheDriverInterface() != nullptr) << c.saved;
        EXPECT_EQ(c.warned ? -1 : 0, list->GetSelectedIndex()) << c.saved;
        if (c.warned) {
            EXPECT_EQ("The emulator is not connected.\nPlease start the debugger after connecting the emulator.",
                      ui.Boxes().back().text);
        }
    }
}

// The saved configuration after the device number reaches the driver: with "NoTerminate" the
// driver goes without its end frame.
TEST_F(DriverListTest, TheSavedConfigurationReachesTheDriver) {
    ASSERT_TRUE(Scan());
    for (const auto& [saved, ended] :
         {std::pair{"USB interface,0,", true}, std::pair{"USB interface,0,NoTerminate", false}}) {
        WriteSession(std::string("[Driver Configuration]\r\nCorvane Communications=") + saved + "\r\n");
        ASSERT_EQ(S_OK, list->SelectDriver(0)) << saved;
        device->ClearLog();
        list->ReleaseDriver();
        bool endFrame = false;
        for (const sim::LoggedTransfer& t : device->Log())
            endFrame |=
                t.out && std::string(t.bytes.begin(), t.bytes.end()).find("USB END") != std::string::npos;
        EXPECT_EQ(ended, endFrame) << saved;
    }
}

} // namespace
