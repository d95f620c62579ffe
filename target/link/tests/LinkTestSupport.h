#pragma once
// The driver interfaces the link's tests bind: the test driver library (complete, or without one
// entry point) whose answers the test sets, and the built driver against the simulated emulator.
#include <string>
#include <vector>

#include "platform/usb/QiroUsb.h"
#include "platform/win/Clock.h"
#include "target/core/tests/TargetTestSupport.h"
#include "target/link/EmulatorLink.h"
#include "target/link/EmulatorSession.h"
#include "target/link/MonitorResponseReader.h"
#include "target/link/UleDriverDll.h"
#include "target/link/tests/fakedriver/FakeDriver.h"

namespace linktest {

inline std::string FakeDriverPath(const char* name = "FakeDriver.dll") {
    return platform::ToWindowsPath(std::string(ZOR_FAKE_DRIVER_DIR) + "/" + name);
}

inline std::string WirelanePath() {
    return platform::ToWindowsPath(platform::testing::BinDir() + "/Wirelane.dll");
}

class LinkTest : public targettest::TargetTest {
protected:
    void SetUp() override {
        TargetTest::SetUp();
        ResetConnectorTestPeriod();
        LinkStopMark = 0;
    }
    void TearDown() override {
        driver.reset();
        for (HMODULE module : m_modules)
            FreeLibrary(module);
        TargetTest::TearDown();
    }

    // Binds the test driver; its state starts fresh.
    FakeDriverState& BindFake(const char* name = "FakeDriver.dll") {
        driver = std::make_unique<CUleDrvInterface>(FakeDriverPath(name).c_str());
        // A reference of the test's own keeps the state readable after the driver is gone.
        HMODULE module = LoadLibraryA(FakeDriverPath(name).c_str());
        m_modules.push_back(module);
        auto stateFn = reinterpret_cast<FakeDriverStateFn*>(GetProcAddress(module, "FakeDriver_State"));
        fake = stateFn();
        *fake = FakeDriverState{};
        return *fake;
    }

    // Initialises the bound driver, which makes the session, and marks it connected.
    CEmulatorSession& Connect() {
        char** list = nullptr;
        EXPECT_EQ(0, driver->Initialise(driver->Identify(), &list));
        EXPECT_EQ(0, driver->Select(0));
        CEmulatorSession* session = TheEmulatorSession();
        EXPECT_NE(nullptr, session);
        session->Status().SetConnected(TRUE);
        return *session;
    }

    std::unique_ptr<CUleDrvInterface> driver;
    FakeDriverState* fake = nullptr;
    std::vector<HMODULE> m_modules;
};

} // namespace linktest
