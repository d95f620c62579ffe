// The Power Supply question of the power-up.
#include "target/link/FirmwareProgressDlg.h"
#include "target/link/PowerSupplyDlg.h"
#include "target/link/tests/LinkTestSupport.h"

namespace {

using PowerSupplyDlgTest = targettest::TargetTest;
using Dlg = CPowerSupplyDlg;

bool Enabled(platform::DialogActor& d, int id) {
    return d.Control(id)->IsWindowEnabled() != FALSE;
}

TEST_F(PowerSupplyDlgTest, TheVoltagesFollowThePowerChoice) {
    bool before = true, after = false;
    ui.OnDialog(Dlg::IDD, [&](platform::DialogActor& d) {
        // One enabled control is enough to make this true, while the check after the click needs
        // all three enabled. Both flags start at the failing value, so a handler that never runs
        // fails the test.
        before = Enabled(d, Dlg::IDC_VOLTAGE_33) || Enabled(d, Dlg::IDC_VOLTAGE_50) || Enabled(d, Dlg::IDC_GROUP);
        d.Click(Dlg::IDC_ENABLE);
        after = Enabled(d, Dlg::IDC_VOLTAGE_33) && Enabled(d, Dlg::IDC_VOLTAGE_50) && Enabled(d, Dlg::IDC_GROUP);
        d.Click(Dlg::IDC_VOLTAGE_50).Click(IDOK);
    });
    Dlg dialog;
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_FALSE(before);
    EXPECT_TRUE(after);
    EXPECT_EQ(1, dialog.m_nEnable);
    EXPECT_EQ(0, dialog.m_nVoltage33);
    EXPECT_EQ(1, dialog.m_nVoltage50);
}

TEST_F(PowerSupplyDlgTest, AVoltageMustBeChosenAndFiveVoltsOnlyWhereTheDeviceAllows) {
    TheDevice().powerSupplyDisable5V = 1;
    bool fiveEnabled = true;
    ui.AnswerBox(IDOK);
    ui.OnDialog(Dlg::IDD, [&](platform::DialogActor& d) {
        d.Click(Dlg::IDC_ENABLE);
        fiveEnabled = Enabled(d, Dlg::IDC_VOLTAGE_50);
        d.Click(IDOK); // no voltage: stays open
        // A failed assertion here leaves only the handler, not the test body.
        ASSERT_TRUE(d.IsOpen());
        d.Click(Dlg::IDC_VOLTAGE_33).Click(IDOK);
    });
    Dlg dialog;
    // Preset to the voltage the device rules out: it must neither count as a choice at the first
    // OK nor survive in the result.
    dialog.m_nVoltage50 = 1;
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_FALSE(fiveEnabled);
    ASSERT_EQ(1u, ui.Boxes().size());
    EXPECT_EQ("Select voltage.", ui.Boxes()[0].text);
    EXPECT_EQ(1, dialog.m_nVoltage33);
    EXPECT_EQ(0, dialog.m_nVoltage50);

    // Both voltages set while the emulator does not power the target: nothing is checked.
    ui.OnDialog(Dlg::IDD, [](platform::DialogActor& d) { d.Click(IDOK); });
    // Enable stays 0 here, so OK closes the dialog despite the contradictory voltages. The box
    // count still being 1 shows that no second message came up.
    Dlg own;
    own.m_nVoltage33 = own.m_nVoltage50 = 1;
    EXPECT_EQ(IDOK, own.DoModal());
    EXPECT_EQ(1u, ui.Boxes().size());
}

// The question and the firmware download's progress stand over the IDE's main window, wherever
// that window is.
TEST_F(PowerSupplyDlgTest, TheLinksDialogsOpenCentredOnTheIdesMainWindow) {
    linktest::IdeMainWindow main;
    ASSERT_TRUE(main.hwnd);
    POINT question{};
    // Set up before DoModal, which returns only once the dialog has closed; the position noted in
    // question is compared afterwards.
    main.CancelNoting(ui, Dlg::IDD, question);
    Dlg dialog;
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    main.ExpectCentred(question);

    CFirmwareProgressDlg progress;
    // Open returns with the window still up, so its centre is measured directly, before Close.
    ASSERT_TRUE(progress.Open());
    main.ExpectCentred(main.Centre(progress.m_hWnd));
    progress.Close();
}

} // namespace
