/*
 * Runs the connecting dialog against a real worker thread. Initialize leads to ShowConnectDialog,
 * which blocks in DoModal on the test's thread while ConnectProc waits on the worker. The UI
 * script, run while the dialog is open, first tries to dismiss it and then sets release. The
 * worker's SetFinished ends the dialog, and its result decides what Initialize returns.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/afx/App.h"
#include "platform/afx/Controls.h"
#include "platform/afx/Resource.h"
#include "platform/testing/ScriptedUiDriver.h"
#include "platform/win/Thread.h"
#include "frame/DlgConnection.h"
#include "frame/tests/FrameTestSupport.h"
#include "frame/tests/TestTarget.h"

namespace {

constexpr UINT kConnectDialog = 4001;
const platform::ResControl kControls[] = {{"Button", "Cancel", IDCANCEL, BS_PUSHBUTTON, 40, 30, 50, 14}};
const platform::ResDialog kDialogs[] = {{kConnectDialog, "Connecting", WS_POPUP | WS_CAPTION | DS_MODALFRAME,
                                         0, 0, 140, 50, nullptr, 0, kControls}};
platform::ResourceTable MakeTable() {
    platform::ResourceTable t;
    t.dialogs = kDialogs;
    return t;
}
const platform::ResourceTable kTable = MakeTable();

// A target whose connection worker waits for the test's word before it reports.
class ConnectingTarget : public frametest::TestTarget {
public:
    // The dialog lives on this stack frame, so its result is read after DoModal has returned and
    // before the frame goes.
    BOOL ShowConnectDialog() override {
        log.push_back("connect");
        CDlgConnection dialog(kConnectDialog, this);
        dialog.DoModal();
        return dialog.GetResult();
    }
    // Runs on the worker thread. After SetFinished the dialog may close and be destroyed at any
    // moment, so it is not touched again here.
    DWORD ConnectProc() override {
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        GetConnectDialog()->SetFinished(result);
        return CTarget::ConnectProc();
    }
    // Atomic because the script sets it on the dialog's thread while the worker polls it.
    std::atomic<bool> release{false};
    // A plain int is enough: a test changes it before Initialize, and so before the worker exists.
    int result = 1;
};

class DlgConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::RegisterResourceModule(AfxGetResourceHandle(), &kTable);
        target.Connect(&ide.host, VARIANT_TRUE);
    }
    void TearDown() override {
        // The worker uses the target and its dialog, so it must have ended before the resources
        // are withdrawn and the fixture is destroyed.
        EXPECT_TRUE(platform::JoinAllThreads());
        platform::RegisterResourceModule(AfxGetResourceHandle(), nullptr);
    }
    // The script: Escape, Cancel and the close box do nothing while the worker connects; once it
    // reports, its WM_CLOSE ends the dialog.
    void ScriptConnection(platform::ScriptedUiDriver& ui, bool& stayedOpen) {
        // The script only runs once the dialog opens, and it holds stayedOpen by reference, so the
        // caller's variable must live until Initialize has returned.
        ui.OnDialog(kConnectDialog, [&](platform::DialogActor& dlg) {
            dlg.Click(IDCANCEL);
            dlg.Close();
            dlg.Pump();
            stayedOpen = IsWindowVisible(dlg.Window()) != FALSE;
            target.release = true;
            // Keeps messages flowing so that the worker's close can arrive, but gives up after
            // 5000 rounds of at least 1 ms each, about five seconds.
            for (int i = 0; i < 5000 && IsWindowVisible(dlg.Window()); ++i) {
                dlg.Pump();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    host::StandIn ide;
    ConnectingTarget target;
};

TEST_F(DlgConnectionTest, TheWorkerEndsTheDialogWithItsResult) {
    platform::ScriptedUiDriver ui;
    bool stayedOpen = false;
    ScriptConnection(ui, stayedOpen);
    frametest::Bstr name("T1");
    EXPECT_EQ(S_OK, target.Initialize(name));
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(target.IsConnected());
    EXPECT_TRUE(ui.Errors().empty()) << (ui.Errors().empty() ? "" : ui.Errors()[0]);
    target.Exit();
}

TEST_F(DlgConnectionTest, AFailedConnectionFailsInitialize) {
    platform::ScriptedUiDriver ui;
    bool stayedOpen = false;
    ScriptConnection(ui, stayedOpen);
    target.result = 0;
    frametest::Bstr name("T1");
    EXPECT_EQ(E_FAIL, target.Initialize(name));
    EXPECT_FALSE(target.IsConnected());
    EXPECT_EQ(nullptr, target.GetConfig());
}

} // namespace
