/*
 * Tests how a resource library is loaded, checked and put in use, the error texts read through it,
 * and the component application's exports. The tests share state of the whole process: a library
 * that LoadAndCheck accepts becomes the current resource handle, so a test that loads one saves
 * the old handle and puts it back before the library is freed. The application object counts as
 * the module's own while it exists, and the last test depends on there being none.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "host/ErrorTextService.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/PathMap.h"
#include "frame/ComponentApp.h"
#include "frame/DllResource.h"
#include "frame/ErrorReporter.h"
#include "frame/tests/FrameTestSupport.h"

namespace {

std::string Probe(const char* name) {
    return platform::ToWindowsPath(platform::testing::TestBinDir() + "/" + name);
}

TEST(DllResource, AcceptsTheComponentsResourceLibrary) {
    HINSTANCE before = AfxGetResourceHandle();
    std::string path = platform::ToWindowsPath(platform::testing::BinDir() + "/TarnexTesselExtRes.dll");
    CString error;
    CDllResource* dll = CDllResource::LoadAndCheck(path.c_str(), error);
    ASSERT_NE(nullptr, dll) << static_cast<LPCSTR>(error);
    EXPECT_EQ(CString("Resource"), dll->GetType());
    CString type, iface, ordinal;
    dll->GetVersionTexts(type, iface, ordinal);
    EXPECT_EQ(CString("1.0"), iface);
    EXPECT_EQ(CString("1"), ordinal);
    // Acceptance also switches the resource handle, which is where LoadString looks below.
    EXPECT_EQ(dll->GetModuleHandle(), AfxGetResourceHandle());
    // Strings now come from the library.
    CString text;
    EXPECT_TRUE(text.LoadString(51493));
    EXPECT_FALSE(text.IsEmpty());
    // The handle goes back before the delete, or the current resource handle would name an
    // unloaded library.
    AfxSetResourceHandle(before);
    delete dll;
}

// With the resource library in place, the component's error texts are the IDE's own, code by code:
// its table of string numbers meets the library's texts as the IDE's error service words them.
TEST(DllResource, TheComponentsErrorTextsAreTheIdesForEveryCode) {
    HINSTANCE before = AfxGetResourceHandle();
    std::string path = platform::ToWindowsPath(platform::testing::BinDir() + "/TarnexTesselExtRes.dll");
    CString error;
    // The library is freed when the test's scope ends, which is after the last line has put the
    // old handle back.
    std::unique_ptr<CDllResource> dll(CDllResource::LoadAndCheck(path.c_str(), error));
    ASSERT_NE(nullptr, dll) << static_cast<LPCSTR>(error);
    host::StandIn ide;
    CErrorTextProvider provider(&ide.host);
    const host::ErrorTextService ides;
    std::string differences;
    int known = 0;
    // Differences are gathered in one string, so a wrong table shows as a single readable failure
    // rather than thousands. A failing ASSERT inside leaves only the lambda, and the loop goes on
    // with the next code.
    auto compare = [&](DWORD code) {
        const std::string expected = ides.TextOf(static_cast<HRESULT>(code));
        frametest::Bstr text;
        ASSERT_EQ(S_OK, provider.GetErrorText(static_cast<HRESULT>(code), &text));
        if (text.Text() != expected) {
            // Eight hex digits, a blank and the closing nul take 10 of the 16 characters.
            char at[16];
            std::snprintf(at, sizeof at, "%08lX ", static_cast<unsigned long>(code));
            differences += at + text.Text() + " / " + expected + "\n";
        }
        known += expected != "Unknown Error" ? 1 : 0;
    };
    compare(0);
    // 0x4000 codes, that is 16384, and 0 was compared just before.
    for (DWORD code = 0x80040000; code <= 0x80043FFF; ++code)
        compare(code);
    EXPECT_EQ("", differences);
    // Without this count the test would also pass if both sides answered "Unknown Error" to
    // everything.
    EXPECT_EQ(96, known);
    AfxSetResourceHandle(before);
}

TEST(DllResource, RefusesWithTheTextsOfEachFault) {
    // The paths are part of some messages, so the expected texts are put together at run time.
    // "resource" is refused where "Resource" is accepted: case counts in the type.
    struct Case {
        std::string path;
        std::string error;
    } cases[] = {
        {Probe("ProbeResource1.dll"),
         "Dll " + Probe("ProbeResource1.dll") + " is not a resources Dll"},        // "resource"
        {Probe("ProbeResource2.dll"), "Incorrect version of Resources - exiting"}, // 1.1
        {Probe("ProbeResource5.dll"), "Incorrect version of Resources - exiting"}, // ordinal 2
        {Probe("ProbeResource6.dll"), "Incorrect version of Resources - exiting"}, // product "1.00"
        {Probe("ProbeResource3.dll"),
         "Dll " + Probe("ProbeResource3.dll") + " is not a resources Dll"}, // no type
        {"Z:\\no\\such\\Library.dll", "Error loading resource DLL Z:\\no\\such\\Library.dll"},
    };
    HINSTANCE before = AfxGetResourceHandle();
    for (const Case& c : cases) {
        CString error;
        EXPECT_EQ(nullptr, CDllResource::LoadAndCheck(c.path.c_str(), error)) << c.path;
        EXPECT_EQ(c.error, std::string(error)) << c.path;
    }
    // A refused library must not stay behind as the current resource handle.
    EXPECT_EQ(before, AfxGetResourceHandle());
}

TEST(DllResource, ATextThatNeedsALargerBufferIsReadOnTheSecondCall) {
    // Built and loaded directly, without the checks of LoadAndCheck. Load answers 0 for success.
    CDllResource dll(Probe("ProbeResource4.dll").c_str());
    CString notes;
    ASSERT_EQ(0, dll.Load(notes));
    EXPECT_EQ(1999, dll.GetProductVersion().GetLength());
    // The length alone would not show that the second read starts at the beginning of the text, so
    // its first characters are compared too.
    EXPECT_EQ(CString("1.0"), dll.GetProductVersion().Left(3));
    // The major number decides first: 1.0 is at least 0.5 although its minor number is the smaller
    // one.
    EXPECT_TRUE(dll.IsInterfaceAtLeast(0, 5));
    EXPECT_TRUE(dll.IsInterfaceAtLeast(1, 0)); // its own version
    EXPECT_FALSE(dll.IsInterfaceAtLeast(1, 1));
    EXPECT_TRUE(dll.IsInterfaceEqual(1, 0));
    int major = -1, minor = -1;
    // The call answers FALSE and has still written the major number, so a caller must go by the
    // return value and not by changed outputs.
    EXPECT_FALSE(CDllResource::GetInterfaceVersion(dll.GetModuleHandle(), &major, &minor));
    EXPECT_EQ(1, major);
    // A second object holding the same library frees it on its own.
    CDllResource copy;
    // The copy is destroyed first, and dll must still hold the library after that, so each object
    // needs its own hold on it.
    copy.Assign(dll);
    EXPECT_EQ(dll.GetModuleHandle(), copy.GetModuleHandle());
}

// Its constructor alone makes it the module's application, as the first check below shows. The
// null argument leaves it without an object table.
struct TestApp : CComponentApp {
    TestApp() : CComponentApp(nullptr) {}
};

TEST(ComponentApp, HelpPathKeepsOnlyTheFolder) {
    TestApp app;
    EXPECT_EQ(&app, CComponentApp::GetModuleApp());
    app.InitInstance();
    std::string help = app.m_pszHelpFilePath;
    ASSERT_GT(help.size(), 7u);
    EXPECT_EQ("\\tests\\", help.substr(help.size() - 7)); // the test program's folder
    EXPECT_EQ(std::string::npos, help.find(".HLP"));
    // Starts as a value that is not null, so the check shows that a failed query clears the
    // caller's pointer, as COM requires.
    void* p = reinterpret_cast<void*>(1);
    EXPECT_EQ(S_OK, ComponentLibraryRegister(nullptr)); // an empty table
    EXPECT_EQ(E_NOINTERFACE, ComponentQueryInterface(IID_IZComponent, &p));
    EXPECT_EQ(nullptr, p);
}

// Holds only while no CComponentApp exists, so the application of the test before must have
// withdrawn itself when it was destroyed. E_UNEXPECTED tells this apart from the E_NOINTERFACE
// that a live application gives for an unknown interface.
TEST(ComponentApp, ExportsAnswerAFailureWithoutAnApplication) {
    void* p = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_UNEXPECTED, ComponentQueryInterface(IID_IZComponent, &p));
    EXPECT_EQ(nullptr, p);
    EXPECT_EQ(E_UNEXPECTED, ComponentLibraryRegister(nullptr));
}

} // namespace
