#pragma once
// What the target's tests share: the stand-in IDE connected to the single target object, a
// session whose settings file lives in a fresh folder, the installation (or a fixture folder) as
// the component's folder, the component's resource library and the scripted UI driver.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "common/ModuleDirectory.h"
#include "host/StandIn.h"
#include "platform/afx/App.h"
#include "platform/afx/Wnd.h"
#include "platform/testing/ScriptedUiDriver.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/Clock.h"
#include "platform/win/Module.h"
#include "platform/win/PathMap.h"
#include "target/component/EmulatorTarget.h"
#include "target/link/EmulatorPacket.h"
#include "target/base/TargetMessage.h"
#include "target/settings/MemoryAreaMap.h"
#include "target/settings/DeviceDescription.h"
#include "target/settings/EmulatorSettings.h"
#include "target/settings/RunOptions.h"

namespace targettest {

// Waits as the IDE's thread does, handling its windows' messages meanwhile (the run worker sends it
// some and waits for them), until `done` holds or `limitMs` pass; answers `done()`.
// The limit and the pauses are on the clock in use, as the target's own waits are: under the
// board's clock the pause blocks until that clock moves, so this thread never keeps the process
// looking busy (which would hold the clock still while a loaded machine runs out a real limit), and
// a stop that never comes still fails after `limitMs` of that clock. A target that spins on the clock
// without waiting holds that clock still: a real minute past the limit ends the wait all the same.
inline bool WaitAsTheIde(const std::function<bool()>& done, DWORD limitMs) {
    constexpr DWORD kPauseMs = 10;
    const ULONGLONG end = GetTickCount64() + limitMs;
    const auto ceiling = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs) + std::chrono::minutes(1);
    while (!done() && GetTickCount64() < end && std::chrono::steady_clock::now() < ceiling) {
        platform::PumpPostedMessages();
        Sleep(kPauseMs);
    }
    return done();
}

// The component's folder for the code under test, in its Windows form with the closing backslash.
inline std::string& ComponentFolder() {
    static std::string folder;
    return folder;
}
inline CString ComponentFolderSource() {
    return CString(ComponentFolder().c_str());
}
inline void UseComponentFolder(const std::string& unixFolder) {
    ComponentFolder() = platform::ToWindowsPath(unixFolder) + "\\";
    SetModuleDirectorySource(&ComponentFolderSource);
}

// A flash-write program of two records with a gap between them: two blocks, where the program must
// fit one.
inline constexpr char kTwoBlocks[] = "S107050000010203ED\r\nS107060004050607DC\r\nS9030500F7\r\n";

// A component folder of the installation's files, with `file` replaced by `text` (left out when
// `text` is null).
inline std::string ComponentWith(const std::string& file, const char* text) {
    std::string folder = platform::testing::MakeTempDir("component");
    for (const auto& entry : std::filesystem::directory_iterator(platform::testing::BinDir()))
        if (entry.path().filename() != file)
            std::filesystem::create_symlink(entry.path(), folder + "/" + entry.path().filename().string());
    if (text) platform::testing::WriteFile(folder + "/" + file, text);
    return folder;
}

// The application object of the test program, named as the component (registration upper-cases
// the name in place, so it lives in a writable buffer).
inline void EnsureApplication() {
    static char name[] = "TarnexTessel";
    static CWinApp* app = nullptr;
    if (!app) app = new CWinApp(name);
    std::strcpy(name, "TarnexTessel");
}

inline HINSTANCE ResourceLibrary() {
    static HINSTANCE library = LoadLibraryA(
        platform::ToWindowsPath(platform::testing::BinDir() + "/TarnexTesselExtRes.dll").c_str());
    return library;
}

// A device with memory at every address up to its top: for tests of something other than where the
// device has memory (which every address a user gives is judged by first).
inline void GiveMemoryEverywhere(DeviceDescription& d) {
    d.iio1 = d.iio2 = d.firm = d.fir3 = d.datf = d.ase1 = AddressTriple{};
    d.fir2 = {1, 0, d.maxAddr};
    d.flas = {1, 0, d.maxAddr};
    d.flashBlock = 0;
    d.e2Present = 0;
}

class TargetTest : public ::testing::Test {
protected:
    // The process's target is made before a fixture's own target: the first target made owns the
    // emulator settings every target reads, and a fixture's target that owned them would take them
    // away when its test ends, leaving the process's target unable to connect in a later test.
    TargetTest() { TheEmulatorTarget(); }
    void SetUp() override {
        EnsureApplication();
        m_previousResource = AfxGetResourceHandle();
        AfxSetResourceHandle(ResourceLibrary());
        UseComponentFolder(platform::testing::BinDir());
        ResetTargetIdentity();
        ResetDeviceDescription();
        ResetEmulatorSettingsState();
        ResetRunOptions();
        ResetMessageOwners();
        TheRunState().Reset();
        m_sessionFolder = platform::testing::MakeTempDir("session");
        ide.workspace.workspace = "Work";
        ide.workspace.project = "Proj";
        ide.workspace.projectDirectory = platform::ToWindowsPath(m_sessionFolder);
        ide.workspace.session = "DefaultSession";
        // The lines an earlier test posted are not this test's.
        EndFlashStatusLines(kFlashStatusLineWaitMs);
        TheEmulatorTarget()->CTarget::Connect(&ide.host, VARIANT_TRUE);
    }
    void TearDown() override {
        TheEmulatorTarget()->Exit();
        // The flash status lines write through this test's host: none outlives it.
        EndFlashStatusLines(kFlashStatusLineWaitMs);
        TheEmulatorTarget()->CTarget::Disconnect(VARIANT_TRUE);
        AfxSetResourceHandle(m_previousResource);
        SetModuleDirectorySource(nullptr);
        TheRunState().Reset();
    }
    // No session: the IDE has no project open.
    void CloseSession() { ide.workspace.project.clear(); }
    std::string SessionFile() const { return m_sessionFolder + "/DefaultSession.ini"; }
    void WriteSession(const std::string& text) { platform::testing::WriteFile(SessionFile(), text); }
    std::string ReadSession() const { return platform::testing::ReadFile(SessionFile()); }
    // The component's folder is a fixture folder of the test program.
    void UseFixtureFolder(const std::string& name) {
        UseComponentFolder(platform::testing::TestDataDir() + "/" + name);
    }

    host::StandIn ide;
    platform::ScriptedUiDriver ui;
    std::string m_sessionFolder;
    HINSTANCE m_previousResource = nullptr;
};

// The flash status lines' writer held inside its first line: two lines are posted, and the host's
// output echo keeps the first one being written until Release, so that a test sees what waits for a
// line being written and what drops the lines still waiting.
class HeldStatusLine {
public:
    explicit HeldStatusLine(host::ComponentHost& host) : m_host(host) {
        m_host.SetOutputEcho([this](const std::string&) {
            std::unique_lock<std::mutex> hold(m_lock);
            m_writing = true;
            m_turn.notify_all();
            m_turn.wait(hold, [this] { return m_go; });
        });
        CEmulatorPacket::FlashStatusThread(false);
        CEmulatorPacket::FlashStatusThread(true);
    }
    // The echo is let go first: the host's end of the echo waits for the line being written.
    ~HeldStatusLine() {
        Release();
        m_host.SetOutputEcho(nullptr);
    }
    HeldStatusLine(const HeldStatusLine&) = delete;
    HeldStatusLine& operator=(const HeldStatusLine&) = delete;

    // True once the first line is being written (it is waited for up to 10 s).
    bool Writing() {
        std::unique_lock<std::mutex> hold(m_lock);
        return m_turn.wait_for(hold, std::chrono::seconds(10), [this] { return m_writing; });
    }
    // The line being written goes on.
    void Release() {
        std::lock_guard<std::mutex> hold(m_lock);
        m_go = true;
        m_turn.notify_all();
    }

private:
    host::ComponentHost& m_host;
    std::mutex m_lock;
    std::condition_variable m_turn;
    bool m_writing = false, m_go = false;
};

} // namespace targettest
