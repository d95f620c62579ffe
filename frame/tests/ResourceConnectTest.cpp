// The component's connect with its resource library, as the target does it: the library in the
// component's folder is loaded and checked, a refusal is shown and fails the connect, and once
// accepted every dialog and string the utility library loads comes from it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "common/LinkMessageBox.h"
#include "platform/testing/ScriptedUiDriver.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/PathMap.h"
#include "frame/DllResource.h"
#include "frame/FrameModule.h"
#include "frame/tests/FrameTestSupport.h"
#include "frame/tests/TestTarget.h"

namespace {

// Owns the resource library from an accepted connect until a disconnect with a true flag, or until
// the target is destroyed.
class ResourceTarget : public frametest::TestTarget {
public:
    explicit ResourceTarget(const std::string& unixFolder) : m_folder(platform::ToWindowsPath(unixFolder)) {}
    HRESULT Connect(IZComponentHost* host, VARIANT_BOOL connect) override {
        // Any non-zero value in the low 16 bits counts as true. A false flag goes straight to the
        // base class and loads nothing.
        if (!(connect & 0xFFFF)) return CTarget::Connect(host, connect);
        // Stays open until the function returns, so the load, the message box and the base connect
        // all run inside it. The first test opens the same scope before it reads texts.
        CFrameModuleScope scope;
        CString error;
        CString path = CString(m_folder.c_str()) + "\\TarnexTesselExtRes.dll";
        m_resource.reset(CDllResource::LoadAndCheck(path, error));
        // The check comes before the base connect, so a refused library leaves the target without
        // a host. The text to show was filled in by LoadAndCheck.
        if (!m_resource) {
            AfxMessageBox(error);
            return E_FAIL;
        }
        CTarget::Connect(host, connect);
        return S_OK;
    }
    HRESULT Disconnect(VARIANT_BOOL disconnect) override {
        if (disconnect & 0xFFFF) m_resource.reset();
        return CTarget::Disconnect(disconnect);
    }

private:
    std::string m_folder;
    std::unique_ptr<CDllResource> m_resource;
};

class ResourceConnectTest : public ::testing::Test {
protected:
    // The resource handle outlives a single test, so it is saved here and put back in TearDown,
    // even when a test fails halfway.
    void SetUp() override { m_before = AfxGetResourceHandle(); }
    void TearDown() override { AfxSetResourceHandle(m_before); }
    host::StandIn ide;
    platform::ScriptedUiDriver ui;
    HINSTANCE m_before = nullptr;
};

TEST_F(ResourceConnectTest, TheBuiltResourceLibraryServesTheUtilityDialogsAndTexts) {
    ResourceTarget target(platform::testing::BinDir());
    ASSERT_EQ(S_OK, target.Connect(&ide.host, VARIANT_TRUE));
    EXPECT_TRUE(ui.Boxes().empty());
    EXPECT_EQ(&ide.host, target.GetHost());
    {
        CFrameModuleScope scope;
        CString text;
        ASSERT_TRUE(text.LoadString(50004));
        EXPECT_EQ(CString("User input or device details"), text);
        // All 34 identifiers from 50004 to 50037 must load without a gap; 50038 is the first one
        // past the end.
        for (UINT id = 50004; id <= 50037; ++id)
            EXPECT_TRUE(text.LoadString(id)) << id;
        EXPECT_FALSE(text.LoadString(50038));

        // The link message box finds its template 303 there.
        ui.OnDialog(CLinkMessageBox::IDD, [](platform::DialogActor& d) {
            EXPECT_EQ("Settings were changed.", d.Text(CLinkMessageBox::IDC_MESSAGE_STATIC));
            d.Click(IDOK);
        });
        CLinkMessageBox box(nullptr, "Settings were changed.", "Target", MB_OK, "http://help.invalid/faq",
                            "Help");
        // DoModal returns only once the dialog is closed, so the handler that clicks IDOK has to
        // be registered beforehand.
        EXPECT_EQ(IDOK, box.DoModal());
        EXPECT_TRUE(ui.Errors().empty()) << (ui.Errors().empty() ? "" : ui.Errors()[0]);
    }
    EXPECT_EQ(S_OK, target.Disconnect(VARIANT_TRUE));
    EXPECT_EQ(nullptr, target.GetHost());
}

TEST_F(ResourceConnectTest, AWrongLibraryIsShownAndFailsTheConnect) {
    struct Case {
        const char* probe;
        const char* error; // %s: the library's path
    } cases[] = {
        {"ProbeResource1.dll", "Dll %s is not a resources Dll"},            // another type ("resource")
        {"ProbeResource2.dll", "Incorrect version of Resources - exiting"}, // version 1.1
        {"ProbeResource3.dll", "Dll %s is not a resources Dll"},            // no GetDLLType
    };
    for (const Case& c : cases) {
        std::string folder = platform::testing::MakeTempDir("extres");
        // The probe takes the file name that Connect looks for, in a new folder for each case, so
        // the copy never meets an earlier one.
        std::filesystem::copy_file(platform::testing::TestBinDir() + "/" + c.probe,
                                   folder + "/TarnexTesselExtRes.dll");
        ResourceTarget target(folder);
        // The driver is shared by all the cases and keeps earlier boxes, so each case expects
        // exactly one more than before.
        size_t shown = ui.Boxes().size();
        EXPECT_EQ(E_FAIL, target.Connect(&ide.host, VARIANT_TRUE)) << c.probe;
        EXPECT_EQ(nullptr, target.GetHost()) << c.probe;
        ASSERT_EQ(shown + 1, ui.Boxes().size()) << c.probe;
        CString expected;
        // The version message has no %s, so for that case the path argument goes unused.
        expected.Format(c.error, platform::ToWindowsPath(folder + "/TarnexTesselExtRes.dll").c_str());
        EXPECT_EQ(std::string(expected), ui.Boxes().back().text) << c.probe;
        // A refused library must not stay behind as the source of resources.
        EXPECT_EQ(m_before, AfxGetResourceHandle()) << c.probe;
    }
}

} // namespace
