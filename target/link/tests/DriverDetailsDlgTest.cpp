// The "Driver Details" dialog over the driver list, with the test driver as the only library
// beside the component.
#include <filesystem>

#include "target/link/DriverDetailsDlg.h"
#include "target/link/tests/LinkTestSupport.h"
#include "target/link/DriverList.h"

namespace {

using Dlg = CDriverDetailsDlg;

// Gives the dialog a component folder holding one driver library, and keeps a handle on that
// library's state so that a test can steer its answers and see what reached it.
class DriverDetailsDlgTest : public linktest::LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        folder = platform::testing::MakeTempDir("drivers");
        std::filesystem::copy_file(platform::testing::FakeDriverDir() + "/FakeDriver.dll", folder + "/FakeDriver.dll");
        targettest::UseComponentFolder(folder);
        // Loading a library again from the same path yields the same module, so this state is the
        // one the dialog's driver uses. It must be the copy in the temporary folder, as the
        // original would be a separate module with its own data.
        module = LoadLibraryA(platform::ToWindowsPath(folder + "/FakeDriver.dll").c_str());
        state = reinterpret_cast<FakeDriverStateFn*>(GetProcAddress(module, "FakeDriver_State"))();
        *state = FakeDriverState{};
        TheDriverFactory() = &factory;
    }
    void TearDown() override {
        // The list goes first, because it shuts down its selected driver and that still needs the
        // library. Clearing the pointers keeps the next test from meeting a deleted list or this
        // fixture's factory.
        delete TheDriverList();
        TheDriverList() = nullptr;
        TheDriverFactory() = nullptr;
        FreeLibrary(module);
        LinkTest::TearDown();
    }

    // The cast is unchecked, so the id must belong to a combo box.
    static std::vector<std::string> Items(platform::DialogActor& d, int id) {
        auto* combo = static_cast<CComboBox*>(d.Control(id));
        std::vector<std::string> items;
        for (int i = 0; i < combo->GetCount(); ++i) {
            CString text;
            combo->GetLBText(i, text);
            items.emplace_back(static_cast<LPCSTR>(text));
        }
        return items;
    }
    // Gives -1 when nothing is selected.
    static int Selection(platform::DialogActor& d, int id) { return static_cast<CComboBox*>(d.Control(id))->GetCurSel(); }

    std::string folder;
    HMODULE module = nullptr;
    FakeDriverState* state = nullptr;
    CDriverFactory factory;
};

TEST_F(DriverDetailsDlgTest, ChoosingADriverFillsItsInterfacesAndChannels) {
    std::vector<std::string> drivers, interfaces, channels;
    std::string configuration;
    bool configurable = false;
    // The script is registered before the dialog opens and runs while it is open, so it only
    // collects values; they are checked after DoModalChecked returns.
    ui.OnDialog(Dlg::IDD, [&](platform::DialogActor& d) {
        drivers = Items(d, Dlg::IDC_DRIVER);
        // Entry 0 is the empty choice, so 1 is the driver. Picking it fills the other controls,
        // which is why they are read afterwards.
        d.PickIndex(Dlg::IDC_DRIVER, 1);
        interfaces = Items(d, Dlg::IDC_INTERFACE);
        channels = Items(d, Dlg::IDC_CHANNEL);
        configurable = d.Control(Dlg::IDC_CONFIGURE)->IsWindowEnabled() != FALSE;
        CString text;
        d.Control(Dlg::IDC_CONFIG_TEXT)->GetWindowText(text);
        configuration = static_cast<LPCSTR>(text);
        // The second interface is picked so that the check for "Fake B" below cannot be met by the
        // one taken by default.
        d.PickIndex(Dlg::IDC_INTERFACE, 1).Click(IDOK);
    });
    Dlg dialog;
    EXPECT_EQ(IDOK, dialog.DoModalChecked());
    EXPECT_EQ((std::vector<std::string>{"<no driver selected>", "Fake driver"}), drivers);
    // The blank after each comma is not part of the names.
    EXPECT_EQ((std::vector<std::string>{"Fake A", "Fake B"}), interfaces);
    EXPECT_EQ((std::vector<std::string>{"FAKE0"}), channels);
    EXPECT_TRUE(configurable);
    EXPECT_EQ("Fake configuration", configuration);
    // The driver outlives the dialog after OK. No channel was picked, so device 0 is the default.
    ASSERT_NE(nullptr, TheDriverInterface());
    EXPECT_STREQ("Fake B", TheDriverInterface()->InterfaceName());
    EXPECT_EQ(0, TheDriverInterface()->SelectedDevice());
}

// The dialog opened again shows the driver chosen before, not the empty choice above it.
TEST_F(DriverDetailsDlgTest, TheChosenDriverIsShownChosenAgain) {
    ui.OnDialog(Dlg::IDD, [](platform::DialogActor& d) { d.PickIndex(Dlg::IDC_DRIVER, 1).Click(IDOK); });
    Dlg first;
    ASSERT_EQ(IDOK, first.DoModalChecked());
    // No valid index, so the test also fails if the script never runs.
    int shown = -1;
    ui.OnDialog(Dlg::IDD, [&](platform::DialogActor& d) {
        shown = Selection(d, Dlg::IDC_DRIVER);
        d.Click(IDCANCEL);
    });
    // A new dialog object has no memory of the first one, so the choice must come from the shared
    // driver list.
    Dlg again;
    EXPECT_EQ(IDCANCEL, again.DoModalChecked());
    EXPECT_EQ(1, shown);
}

TEST_F(DriverDetailsDlgTest, OpensCentredOnTheIdesMainWindow) {
    // The main window has to exist before the dialog opens, since the dialog takes its position
    // from it.
    linktest::IdeMainWindow main;
    ASSERT_TRUE(main.hwnd);
    POINT centre{};
    main.CancelNoting(ui, Dlg::IDD, centre);
    Dlg dialog;
    EXPECT_EQ(IDCANCEL, dialog.DoModalChecked());
    main.ExpectCentred(centre);
}

TEST_F(DriverDetailsDlgTest, TheConfigurationTextReachesTheDriverWhole) {
    ui.OnDialog(Dlg::IDD, [](platform::DialogActor& d) {
        d.PickIndex(Dlg::IDC_DRIVER, 1).Click(Dlg::IDC_CONFIGURE).Click(IDOK);
    });
    Dlg dialog;
    EXPECT_EQ(IDOK, dialog.DoModalChecked());
    // The driver must receive the same text that the dialog displays, without losing its end.
    EXPECT_STREQ("Fake configuration", state->controllerText);
    EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(DriverDetailsDlgTest, ADriverMustBeChosenUnlessTheChoiceIsOptional) {
    ui.AnswerBox(IDOK);
    ui.OnDialog(Dlg::IDD, [](platform::DialogActor& d) {
        // With no driver chosen, OK brings up the message and the dialog stays open, so the script
        // must cancel to end it.
        d.Click(IDOK);
        ASSERT_TRUE(d.IsOpen());
        d.Click(IDCANCEL);
    });
    Dlg required;
    EXPECT_EQ(IDCANCEL, required.DoModalChecked());
    ASSERT_EQ(1u, ui.Boxes().size());
    EXPECT_EQ("Must select a valid driver", ui.Boxes()[0].text);

    ui.OnDialog(Dlg::IDD, [](platform::DialogActor& d) { d.Click(IDOK); });
    Dlg optional;
    optional.m_bSelectionOptional = TRUE;
    EXPECT_EQ(IDOK, optional.DoModalChecked());
    // The boxes of both dialogs are counted together, so a count still at 1 means the optional
    // dialog closed without a message.
    EXPECT_EQ(1u, ui.Boxes().size());
}

TEST_F(DriverDetailsDlgTest, AFailingInterfaceAsksToRetryAndCancelLeavesNothingSelected) {
    // The answers are used in order: Retry makes the dialog try the interface again, which fails
    // again, and Cancel ends the attempts. Hence two boxes.
    ui.AnswerBox(IDRETRY).AnswerBox(IDCANCEL);
    int interfaceSelection = 0;
    FakeDriverState* fake = state;
    ui.OnDialog(Dlg::IDD, [&](platform::DialogActor& d) {
        d.PickIndex(Dlg::IDC_DRIVER, 1);
        // The failure is switched on only after the driver was picked, because picking it needs a
        // working driver to fill the interface list.
        fake->initialiseResult = 16;
        fake->initialiseGivesList = false;
        d.PickIndex(Dlg::IDC_INTERFACE, 1);
        interfaceSelection = Selection(d, Dlg::IDC_INTERFACE);
        d.Click(IDOK);
    });
    Dlg dialog;
    EXPECT_EQ(IDOK, dialog.DoModalChecked());
    EXPECT_EQ(-1, interfaceSelection);
    ASSERT_EQ(2u, ui.Boxes().size());
    // Position 0 means the text begins this way; what follows "Retry" is left open.
    EXPECT_EQ(0u, ui.Boxes()[0].text.find("Driver Error: Fake error\n\nRetry"));
}

TEST_F(DriverDetailsDlgTest, NoDriverLibraryNoDialog) {
    // Replaces the folder set in SetUp by one without a driver library, before the dialog looks
    // for drivers.
    targettest::UseComponentFolder(m_sessionFolder);
    ui.AnswerBox(IDOK);
    Dlg dialog;
    EXPECT_EQ(IDCANCEL, dialog.DoModalChecked());
    ASSERT_EQ(1u, ui.Boxes().size());
    EXPECT_EQ("No valid driver DLLs exist", ui.Boxes()[0].text);
    // The message stands in place of the dialog: IDCANCEL is returned without a window having
    // opened.
    EXPECT_TRUE(ui.Dialogs().empty());
}

} // namespace
