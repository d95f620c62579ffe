// The event setting windows driven as a person drives them: what they show for the settings handed
// in, the address range text, and what OK takes over or refuses (with the focus on the field).
#include <cstring>
#include <functional>
#include <string>

#include "platform/afx/Controls.h"
#include "platform/ide/Services.h"
#include "target/core/tests/TargetTestSupport.h"
#include "target/events/EventSettingDlg.h"
#include "target/events/tests/FixedMemoryRange.h"

namespace {

using Actor = platform::DialogActor;
using Dlg = CEventSettingDlg;

// Builds the events the tests hand in. Fields without a parameter, such as access, addressOnly and
// symbol, stay zero, and with an empty symbol the window shows the address itself, as 001234.
EventCondition Event(unsigned address, int size, uint16_t data, uint16_t mask, int maskBits = 0) {
    EventCondition e{};
    e.address = address;
    e.size = size;
    e.data = data;
    e.dataMask = mask;
    e.maskBits = maskBits;
    return e;
}

class EventSettingDlgTest : public targettest::TargetTest {
protected:
    // RAM up to 0x2FFF and flash from 0x4000 to the top: a gap between them.
    void SetUp() override {
        TargetTest::SetUp();
        DeviceDescription& d = TheDevice();
        d.maxAddr = 0xFFFFFF;
        targettest::GiveMemoryEverywhere(d);
        // These assignments come after GiveMemoryEverywhere so that they replace what it may have
        // set for the two areas. They leave 0x3000 to 0x3FFF without memory. The flash end is read
        // from maxAddr, which must therefore be set first.
        d.fir2 = {1, 0, 0x2FFF};
        d.flas = {1, 0x4000, d.maxAddr};
    }
    // Runs the window with the script; a window the script leaves open is cancelled.
    INT_PTR Run(CDialog& dlg, const std::function<void(Actor&)>& script) {
        // DoModal returns only once the window closes, so a window left open by a refused OK or a
        // script without a final click is cancelled here and Run returns IDCANCEL. A window that
        // OK has already closed is not clicked again.
        ui.OnDialog([script](Actor& d) {
            script(d);
            if (d.IsOpen() && IsWindowVisible(d.Window())) d.Click(IDCANCEL);
        });
        const INT_PTR result = dlg.DoModal();
        // The message operand is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(ui.Errors().empty()) << ui.Errors().front();
        return result;
    }
    static bool Open(Actor& d) { return d.IsOpen() && IsWindowVisible(d.Window()); }
    static bool Checked(Actor& d, UINT id) { return SendMessageA(d.Find(int(id)), BM_GETCHECK, 0, 0) == BST_CHECKED; }
};

// An address the device has no memory at, or past its last address, is refused in a box that says
// why (the event commands' one text), the window stays and nothing is handed back. The memory map's
// range the IDE serves is no limit: the device's layout says where an event may stand.
TEST_F(EventSettingDlgTest, AnAddressWithoutMemoryIsRefusedWithWhy) {
    // The served range ends at 0xFFFF, yet 0x20000 is accepted for event B below, because it lies
    // in the device's flash.
    FixedMemoryRange range(0, 0xFFFF);
    ide.host.AddService(IID_IZTMemoryRange, &range);
    CEventSettingDlg dlg(nullptr, &ide.host, Event(0x1234, 1, 0, 0), Event(0x2000, 1, 0, 0), 4, 0, 0, 0, 0, 0);
    bool stayed = true;
    EXPECT_EQ(IDOK, Run(dlg, [&](Actor& d) {
                  d.Type(Dlg::IDC_ADDRESS_A, "3000").Click(IDOK);
                  stayed = stayed && Open(d);
                  // Event A is corrected first, so the second refusal concerns B alone: 0x1000000
                  // is one past the last address, 0xFFFFFF.
                  d.Type(Dlg::IDC_ADDRESS_A, "1000").Type(Dlg::IDC_ADDRESS_B, "1000000").Click(IDOK);
                  stayed = stayed && Open(d);
                  d.Type(Dlg::IDC_ADDRESS_B, "20000").Click(IDOK);
              }));
    // The host was given a pointer to the local range, so the service has to go before the range
    // leaves scope.
    ide.host.RemoveService(IID_IZTMemoryRange);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(2u, ui.Boxes().size());
    EXPECT_EQ("0x00003000 is outside the device's memory (none of its memory areas holds it)", ui.Boxes()[0].text);
    EXPECT_EQ("0x01000000 is outside the device's memory (its addresses end at 0x00FFFFFF)", ui.Boxes()[1].text);
    EXPECT_EQ(0x1000u, dlg.m_eventA.address);
    EXPECT_EQ(0x20000u, dlg.m_eventB.address);
}

TEST_F(EventSettingDlgTest, OpeningShowsTheSettingsHandedIn) {
    struct Case {
        EventCondition a;
        const char* data;
        const char* mask;
        int combination;
        const char* breakText;
    };
    // Only the mask bits within the event's size count. For a byte, 0xFF is a full mask and shows
    // as blank, 0x0F shows as 0F, and 0xFF00 has no bit in the low byte, so data and mask both
    // stay blank. Size 0 is treated like a word here. Combination 3 has no entry in the list,
    // which leaves the break text empty.
    const Case cases[] = {
        {Event(0x1234, 1, 0x12, 0xFF), "12", "", 5, "Event A or B"},
        {Event(0x1234, 1, 0x12, 0x0F), "12", "0F", 7, "Event B -> A"},
        {Event(0x1234, 1, 0x12, 0xFF00), "", "", 0, "None"},
        {Event(0x1234, 2, 0x1234, 0x0F0F), "1234", "0F0F", 3, ""},
        {Event(0x1234, 0, 0x1234, 0xFFFF), "1234", "", 4, "Event A"},
        {Event(0x1234, 2, 0x1234, 0), "", "", 6, "Event A and B"},
    };
    for (const Case& c : cases) {
        EventCondition b = Event(0x2000, 0, 0, 0, 3);
        // A symbol is shown in place of the address, so B reads main and not 002000.
        std::strcpy(b.symbol, "main");
        Dlg dlg(nullptr, &ide.host, c.a, b, c.combination, 2, 0, 2, 1, 1);
        Run(dlg, [&](Actor& d) {
            EXPECT_EQ(c.data, d.Text(Dlg::IDC_DATA)) << c.data;
            EXPECT_EQ(c.mask, d.Text(Dlg::IDC_DATA_MASK)) << c.mask;
            EXPECT_EQ(c.breakText, d.Text(Dlg::IDC_BREAK));
            EXPECT_EQ("001234", d.Text(Dlg::IDC_ADDRESS_A));
            EXPECT_EQ("main", d.Text(Dlg::IDC_ADDRESS_B));
            EXPECT_EQ("3", d.Text(Dlg::IDC_MASK_BITS_B));
            EXPECT_EQ("Data Trace", d.Text(Dlg::IDC_TYPE));
            EXPECT_EQ("Go", d.Text(Dlg::IDC_START));
            EXPECT_EQ("Trace FULL", d.Text(Dlg::IDC_STOP));
            EXPECT_EQ("Event A or B", d.Text(Dlg::IDC_PICK_UP));
            EXPECT_TRUE(Checked(d, Dlg::IDC_TRACE_FULL_BREAK));
            EXPECT_TRUE(d.Enabled(Dlg::IDC_PICK_UP));
            // Changing the type updates the pick-up field at once, without OK. This step comes
            // last because the checks above need the data trace still selected.
            d.Pick(Dlg::IDC_TYPE, "Branch Trace");
            EXPECT_FALSE(d.Enabled(Dlg::IDC_PICK_UP)) << "pick-up serves the data trace only";
        });
    }
}

TEST_F(EventSettingDlgTest, TheRangeTextFollowsTheAddressAndTheMaskBits) {
    Dlg dlg(nullptr, &ide.host, Event(0, 0, 0, 0), Event(0x2000, 0, 0, 0), 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(IDOK, Run(dlg, [](Actor& d) {
        EXPECT_EQ("", d.Text(Dlg::IDC_RANGE_A)) << "no mask bits";
        // Four mask bits free the low four address bits: 0x1234 gives 0x1230 with them cleared and
        // 0x123F with them set.
        d.Type(Dlg::IDC_ADDRESS_A, "1234").Type(Dlg::IDC_MASK_BITS_A, "4");
        EXPECT_EQ("(001230 <= (addr) <= 00123F)", d.Text(Dlg::IDC_RANGE_A));
        // With 15 bits, 0x2000 falls into the block from 0 to 0x7FFF.
        d.Type(Dlg::IDC_MASK_BITS_B, "20");
        EXPECT_EQ("(000000 <= (addr) <= 007FFF)", d.Text(Dlg::IDC_RANGE_B)) << "taken as 15 bits";
        d.Type(Dlg::IDC_ADDRESS_B, "nosuch").Type(Dlg::IDC_MASK_BITS_B, "2");
        EXPECT_EQ("", d.Text(Dlg::IDC_RANGE_B));
        d.Type(Dlg::IDC_ADDRESS_B, "2003").Click(IDOK);
    }));
    // OK stores the start of the masked block, not the typed address: 0x1234 with 4 bits becomes
    // 0x1230, and 0x2003 with 2 bits becomes 0x2000. The symbol keeps the text as typed.
    EXPECT_EQ(0x1230u, dlg.m_eventA.address);
    EXPECT_EQ(4, dlg.m_eventA.maskBits);
    EXPECT_STREQ("1234", dlg.m_eventA.symbol);
    EXPECT_EQ(0, dlg.m_eventA.addressOnly);
    EXPECT_EQ(0x2000u, dlg.m_eventB.address);
    EXPECT_EQ(2, dlg.m_eventB.maskBits);
    // Both events went in with addressOnly 0; B comes back with 1, as only A has data fields in
    // this window.
    EXPECT_EQ(1, dlg.m_eventB.addressOnly);
}

TEST_F(EventSettingDlgTest, OkTakesOrRefusesEventAsData) {
    struct Case {
        const char* address;
        const char* size;
        const char* data;
        const char* mask;
        UINT refusedAt; // 0: accepted
        uint16_t storedData;
        uint16_t storedMask;
    };
    // A word needs an even address, while a byte may stand at 1235. Data must fit the size, so 1FF
    // fails as a byte and 10000 as a word. A blank mask with data means all bits, 0xFFFF for a
    // word. A zero mask or blank data means no data comparison, and both values are stored as 0.
    const Case cases[] = {
        {"1234", "BYTE", "1FF", "", Dlg::IDC_DATA, 0, 0},
        {"1235", "WORD", "12", "", Dlg::IDC_SIZE_A, 0, 0},
        {"1234", "WORD", "10000", "", Dlg::IDC_DATA, 0, 0},
        {"1234", "WORD", "zz", "", Dlg::IDC_DATA, 0, 0},
        {"1234", "WORD", "12", "qq", Dlg::IDC_DATA_MASK, 0, 0},
        {"nosuch", "WORD", "12", "", Dlg::IDC_ADDRESS_A, 0, 0},
        {"1234", "WORD", "12", "", 0, 0x12, 0xFFFF},
        {"1234", "WORD", "12", "0", 0, 0, 0},
        {"1234", "BYTE", "FF", "F0", 0, 0xFF, 0xF0},
        {"1235", "BYTE", "", "F0", 0, 0, 0},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.address) + " " + c.size + " " + c.data + "/" + c.mask;
        // The old data and mask of 0x77 differ from each expected result, so a value left
        // untouched would show up.
        Dlg dlg(nullptr, &ide.host, Event(0x10, 0, 0x77, 0x77), Event(0x2000, 0, 0, 0), 0, 0, 0, 0, 0, 0);
        const INT_PTR result = Run(dlg, [&](Actor& d) {
            d.Type(Dlg::IDC_ADDRESS_A, c.address).Pick(Dlg::IDC_SIZE_A, c.size);
            d.Type(Dlg::IDC_DATA, c.data).Type(Dlg::IDC_DATA_MASK, c.mask).Click(IDOK);
            // An accepted OK has closed the window, so only refused rows can look at its state and
            // focus.
            if (!c.refusedAt) return;
            EXPECT_TRUE(Open(d)) << label;
            EXPECT_EQ(GetFocus(), d.Find(int(c.refusedAt))) << label;
        });
        EXPECT_EQ(c.refusedAt ? IDCANCEL : IDOK, result) << label;
        if (c.refusedAt) continue;
        EXPECT_EQ(c.storedData, dlg.m_eventA.data) << label;
        EXPECT_EQ(c.storedMask, dlg.m_eventA.dataMask) << label;
    }
}

TEST_F(EventSettingDlgTest, WithoutAnExpressionServiceOnlyTheListsAreTakenOver) {
    ide.host.RemoveService(IID_IZExpressionService);
    // With 4 mask bits, taking over even the old address would give 0x1230. The unchanged 0x1234
    // below shows that the address is not processed at all.
    EventCondition a = Event(0x1234, 1, 0x12, 0xFF, 4);
    Dlg dlg(nullptr, &ide.host, a, Event(0x2000, 0, 0, 0), 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(IDOK, Run(dlg, [](Actor& d) {
        d.Type(Dlg::IDC_ADDRESS_A, "5000").Type(Dlg::IDC_DATA, "99").Pick(Dlg::IDC_ACCESS_A, "WRITE");
        d.Pick(Dlg::IDC_BREAK, "Event A and B").Click(Dlg::IDC_TRACE_FULL_BREAK).Click(IDOK);
    }));
    EXPECT_EQ(0x1234u, dlg.m_eventA.address);
    EXPECT_EQ(0x12, dlg.m_eventA.data);
    EXPECT_EQ(2, dlg.m_eventA.access);
    EXPECT_EQ(6, dlg.m_nCombination);
    EXPECT_EQ(1, dlg.m_bTraceFullBreak);
}

TEST_F(EventSettingDlgTest, TheSecondKindChoosesTheBranchPickUpWithItsRadioButtons) {
    struct Case {
        int typeIn;
        const char* typeText;
        bool sourceOnly;
        std::function<void(Actor&)> act;
        int typeOut;
    };
    // The list entry Branch Trace stands for two type codes: 0 picks up source and destination, 1
    // the source only. The radio buttons decide between them on OK. Data Trace is code 2 and wins
    // over the radio choice, as the last row shows.
    const Case cases[] = {
        {1, "Branch Trace", true, [](Actor&) {}, 1},
        {0, "Branch Trace", false, [](Actor& d) { d.Click(Dlg::IDC_SOURCE_ONLY); }, 1},
        {1, "Branch Trace", true, [](Actor& d) { d.Click(Dlg::IDC_SOURCE_AND_DESTINATION); }, 0},
        {2, "Data Trace", false, [](Actor&) {}, 2},
        {1, "Branch Trace", true, [](Actor& d) { d.Pick(Dlg::IDC_TYPE, "Data Trace"); }, 2},
    };
    for (const Case& c : cases) {
        CEventSettingDlgEx dlg(nullptr, &ide.host, Event(0x1234, 0, 0, 0), 4, c.typeIn, 4, 0, 1, 0);
        ASSERT_EQ(IDOK, Run(dlg, [&](Actor& d) {
            EXPECT_EQ(c.typeText, d.Text(Dlg::IDC_TYPE)) << c.typeIn;
            EXPECT_EQ(c.sourceOnly, Checked(d, Dlg::IDC_SOURCE_ONLY)) << c.typeIn;
            EXPECT_EQ(c.typeIn != 2, d.Enabled(Dlg::IDC_SOURCE_ONLY)) << c.typeIn;
            EXPECT_EQ("Event A", d.Text(Dlg::IDC_BREAK));
            EXPECT_EQ(3, SendMessageA(d.Find(Dlg::IDC_STOP), CB_GETCOUNT, 0, 0)) << "Break, Trace FULL, Event A";
            c.act(d);
            // The type may have changed in act, so the radio button is checked again before OK
            // closes the window.
            if (d.Text(Dlg::IDC_TYPE) == "Data Trace") {
                EXPECT_FALSE(d.Enabled(Dlg::IDC_SOURCE_ONLY));
            }
            d.Click(IDOK);
        }));
        EXPECT_EQ(c.typeOut, dlg.m_nType) << c.typeIn;
        EXPECT_EQ(1, dlg.m_nPickUp) << "handed back as it came";
        // This window takes no event B, yet its B still comes out marked as address only.
        EXPECT_EQ(1, dlg.m_eventB.addressOnly);
    }
}

} // namespace
