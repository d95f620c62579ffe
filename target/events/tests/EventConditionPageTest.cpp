// The address page of an event-controller channel, driven as a person drives it: what it shows for a
// set and a free channel, what "Don't care" enables, and the address it takes or refuses on leaving.
#include <functional>
#include <string>
#include <vector>

#include "platform/afx/Controls.h"
#include "platform/ide/Services.h"
#include "target/core/tests/TargetTestSupport.h"
#include "target/events/EventConditionPage.h"
#include "target/events/tests/FixedMemoryRange.h"

namespace {

using Actor = platform::DialogActor;
using EventPage = CEventConditionPage;

class EventConditionPageTest : public targettest::TargetTest {
protected:
    // Runs a sheet holding the page; a sheet the script leaves open is cancelled.
    INT_PTR Run(EventPage& page, const std::function<void(Actor&)>& script) {
        CPropertySheet sheet("Break condition 1");
        sheet.AddPage(&page);
        ui.OnDialog([script](Actor& d) {
            script(d);
            if (d.IsOpen() && IsWindowVisible(d.Window())) d.Click(IDCANCEL);
        });
        const INT_PTR result = sheet.DoModal();
        EXPECT_TRUE(ui.Errors().empty()) << ui.Errors().front();
        return result;
    }
    static bool Checked(Actor& d, UINT id) { return SendMessageA(d.Find(int(id)), BM_GETCHECK, 0, 0) == BST_CHECKED; }
};

TEST_F(EventConditionPageTest, OnlyDontCareAndTheAddressAreOffered) {
    struct Case {
        int channelSet;
        bool range;
        const char* text;
    };
    FixedMemoryRange range(0x100, 0xFFFF);
    for (const Case& c : {Case{1, false, "001A2B"}, Case{0, false, "000000"}, Case{1, true, "1A2B"}}) {
        if (c.range) ide.host.AddService(IID_IZTMemoryRange, &range);
        EventPage page(&ide.host, c.channelSet, 0x1A2B);
        Run(page, [&](Actor& d) {
            EXPECT_EQ(c.text, d.Text(EventPage::IDC_ADDRESS));
            EXPECT_EQ(c.channelSet != 1, Checked(d, EventPage::IDC_DONT_CARE));
            EXPECT_TRUE(Checked(d, EventPage::IDC_KIND_FETCH));
            EXPECT_TRUE(Checked(d, EventPage::IDC_LOW_BYTE));
            EXPECT_TRUE(Checked(d, EventPage::IDC_READ_WRITE));
            for (UINT id : {UINT(EventPage::IDC_KIND_ADDRESS), UINT(EventPage::IDC_DATA_DONT_CARE), UINT(EventPage::IDC_VALUE), 1012u, 1007u})
                EXPECT_FALSE(d.Enabled(int(id))) << id;
            EXPECT_TRUE(d.Enabled(EventPage::IDC_DONT_CARE));
            for (int dontCare : {1, 0}) {
                d.Check(EventPage::IDC_DONT_CARE, dontCare);
                EXPECT_EQ(dontCare == 0, d.Enabled(EventPage::IDC_ADDRESS)) << dontCare;
                EXPECT_EQ(dontCare == 0, d.Enabled(EventPage::IDC_KIND_FETCH)) << dontCare;
                EXPECT_FALSE(d.Enabled(EventPage::IDC_KIND_ADDRESS));
            }
        });
        ide.host.RemoveService(IID_IZTMemoryRange);
    }
}

TEST_F(EventConditionPageTest, LeavingTakesAnAddressInTheValidRangeOrKeepsThePageOpen) {
    struct Case {
        const char* typed;
        bool accepted;
        unsigned address;
        std::vector<std::string> boxes = {};
    };
    // The device's memory: RAM from 0x100 and flash up to 0xFFFF. The memory map's range the IDE
    // serves is narrower, and no limit: the device's layout says where a condition may stand.
    DeviceDescription& d = TheDevice();
    d.maxAddr = 0xFFFF;
    targettest::GiveMemoryEverywhere(d);
    d.fir2 = {1, 0x100, 0xFFF};
    d.flas = {1, 0x1000, 0xFFFF};
    FixedMemoryRange range(0x200, 0x7FFF);
    ide.host.AddService(IID_IZTMemoryRange, &range);
    // An address without memory is told why in the text every road gives for it; a text that is no
    // address is refused as it stands.
    for (const Case& c :
         {Case{"2345", true, 0x2345}, Case{"100", true, 0x100}, Case{"FFFF", true, 0xFFFF}, Case{"9000", true, 0x9000},
          Case{"FF", false, 0, {"0x000000FF is outside the device's memory (none of its memory areas holds it)"}},
          Case{"10000", false, 0, {"0x00010000 is outside the device's memory (its addresses end at 0x0000FFFF)"}},
          Case{"nosuch", false, 0}}) {
        const size_t boxes = ui.Boxes().size();
        EventPage page(&ide.host, 1, 0x1A2B);
        const INT_PTR result = Run(page, [&](Actor& d) {
            d.Type(EventPage::IDC_ADDRESS, c.typed).Click(IDOK);
            if (c.accepted) return;
            EXPECT_TRUE(d.IsOpen() && IsWindowVisible(d.Window())) << c.typed;
            EXPECT_EQ(GetFocus(), d.Find(EventPage::IDC_ADDRESS)) << c.typed;
            int start = -1, end = -1;
            static_cast<CEdit*>(d.Control(EventPage::IDC_ADDRESS))->GetSel(start, end);
            EXPECT_EQ(0, start) << c.typed;
            EXPECT_EQ(int(std::string(c.typed).size()), end) << c.typed;
        });
        std::vector<std::string> shown;
        for (size_t i = boxes; i < ui.Boxes().size(); ++i)
            shown.push_back(ui.Boxes()[i].text);
        EXPECT_EQ(c.boxes, shown) << c.typed;
        unsigned address = 0;
        EXPECT_EQ(c.accepted ? IDOK : IDCANCEL, result) << c.typed;
        ASSERT_EQ(1, page.GetAddress(&address)) << c.typed;
        EXPECT_EQ(c.accepted ? c.address : 0x1A2Bu, address) << c.typed;
    }

    // "Don't care" leaves without an address.
    EventPage page(&ide.host, 1, 0x1A2B);
    EXPECT_EQ(IDOK, Run(page, [](Actor& d) { d.Check(EventPage::IDC_DONT_CARE, 1).Click(IDOK); }));
    unsigned address = 7;
    EXPECT_EQ(0, page.GetAddress(&address));
    EXPECT_EQ(7u, address);
}

} // namespace
