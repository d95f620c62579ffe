#pragma once
// The driver interfaces the link's tests bind: the test driver library (complete, or without one
// entry point) whose answers the test sets, and the built driver against the simulated emulator.
#include <optional>
#include <string>
#include <vector>

#include "platform/usb/QiroUsb.h"
#include "sim/BootRelay.h"
#include "sim/EmulatorDevice.h"
#include "sim/EmulatorRegisters.h"
#include "sim/FirmwareCommands.h"
#include "sim/TargetChip.h"
#include "platform/win/Clock.h"
#include "target/core/tests/TargetTestSupport.h"
#include "target/link/EmulatorLink.h"
#include "target/link/EmulatorSession.h"
#include "target/link/MonitorResponseReader.h"
#include "target/link/UleDriverDll.h"
#include "target/link/tests/fakedriver/FakeDriver.h"

namespace linktest {

inline std::string FakeDriverPath(const char* name = "FakeDriver.dll") {
    return platform::ToWindowsPath(platform::testing::FakeDriverDir() + "/" + name);
}

inline std::string WirelanePath() {
    return platform::ToWindowsPath(platform::testing::BinDir() + "/Wirelane.dll");
}

// The IDE's main window (the host's, found by its window class), moved away from the screen's
// centre for a test: the link's dialogs centre themselves on it.
struct IdeMainWindow {
    IdeMainWindow() : hwnd(FindWindowA("ZOR2", nullptr)) {
        ::GetWindowRect(hwnd, &was);
        ::MoveWindow(hwnd, 1000, 400, 400, 300, FALSE);
    }
    ~IdeMainWindow() { ::MoveWindow(hwnd, was.left, was.top, was.right - was.left, was.bottom - was.top, FALSE); }
    static POINT Centre(HWND w) {
        RECT r{};
        ::GetWindowRect(w, &r);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // The next dialog `idd` notes its centre in `centre` and is cancelled.
    static void CancelNoting(platform::ScriptedUiDriver& ui, int idd, POINT& centre) {
        ui.OnDialog(idd, [&centre](platform::DialogActor& d) {
            centre = Centre(d.Window());
            d.Click(IDCANCEL);
        });
    }
    // Where the window moved above puts the centre of what it centres (to a pixel of rounding).
    static void ExpectCentred(POINT centre) {
        EXPECT_NEAR(1200, centre.x, 1);
        EXPECT_NEAR(550, centre.y, 1);
    }
    HWND hwnd;
    RECT was{};
};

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

// The built driver against the simulated emulator, whose link side plays the boot loader, whose
// firmware answers its commands on a small target (the session's release writes to it) and whose
// registers follow the link's writes.
class SimulatorTest : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        platform::usb::ResetDevices();
        device = sim::DefaultEmulator();
        ASSERT_TRUE(device);
        {
            auto hold = device->Lock();
            relay = std::make_unique<sim::BootRelay>(device->Firmware());
            registers = std::make_unique<sim::EmulatorRegisters>(device->Firmware());
            chip = std::make_unique<sim::TargetChip>(device->Firmware(), sim::ChipLayout{});
            firmware = std::make_unique<sim::FirmwareCommands>(device->Firmware(), *chip);
        }
        driver = std::make_unique<CUleDrvInterface>(WirelanePath().c_str());
        ASSERT_TRUE(driver->IsBound());
        Connect();
    }
    void TearDown() override {
        driver.reset();
        device.reset();
        platform::usb::ResetDevices();
        firmware.reset();
        chip.reset();
        relay.reset();
        registers.reset();
        emulatorTime.reset();
        LinkTest::TearDown();
    }

    // Puts the link's time limits on the emulator's own clock, which stands still while any thread
    // can run and jumps while every thread waits: the simulated emulator answers at once, so a
    // loaded machine cannot make it look silent, and a time-out costs no real wait. Not for a
    // limit the link's busy polls hold (they read the clock without waiting, so it would stand still).
    void OnTheEmulatorsClock() {
        if (!emulatorTime) emulatorTime.emplace(GetTickCount64());
    }

    void SetRegisters(const sim::EmulatorRegisters::Settings& settings) {
        auto hold = device->Lock();
        registers->Set(settings);
    }
    sim::EmulatorRegisters::Seen Seen() {
        auto hold = device->Lock();
        return registers->Observed();
    }
    // From now on the emulator answers every packet with one reply of `length` bytes of `fill`,
    // framed by its length and its end byte.
    void AnswerEveryPacketWith(size_t length, uint8_t fill) {
        auto hold = device->Lock();
        device->Firmware().SetLinkHandler([length, fill](const sim::Bytes&) {
            sim::Bytes reply(length, fill);
            reply[0] = uint8_t((length - 2) >> 8);
            reply[1] = uint8_t(length - 2);
            reply.back() = 0x81;
            return std::optional<sim::Bytes>(reply);
        });
    }
    // The boot of an emulator mode through the session.
    LinkStatusWord BootInMode(int mode) {
        CEmulatorSession& session = *TheEmulatorSession();
        switch (mode) {
        case kModeKeepFlashAndConnect:
            return session.BootKeepFlash();
        case kModeProgramFlash:
            return session.BootForProgramFlash();
        default:
            return session.BootEraseAndConnect();
        }
    }

    std::optional<platform::ScopedFakeClock> emulatorTime;
    std::shared_ptr<sim::EmulatorDevice> device;
    std::unique_ptr<sim::BootRelay> relay;
    std::unique_ptr<sim::EmulatorRegisters> registers;
    std::unique_ptr<sim::TargetChip> chip;
    std::unique_ptr<sim::FirmwareCommands> firmware;
};

} // namespace linktest
