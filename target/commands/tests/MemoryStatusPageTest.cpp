// The memory status page at the edges of the protocol types whose firmware keeps monitor areas.
#include "target/breaks/tests/BreakTestSupport.h"
#include "target/commands/StatusPages.h"

namespace {

using MemoryStatusPageTest = breaktest::BreakTest;

// This covers the two ends of the protocol range, 2 and 4; StatusPagesTest takes 3 and the values
// outside it.
TEST_F(MemoryStatusPageTest, TheFirstAndLastMonitorProtocolsShowTheirAreas) {
    CMemoryStatusPage page("Tessel", &ide.host, nullptr, store.get(), nullptr, nullptr);
    // Each area is set as start and inclusive end, and the page pads both to six hex digits, so
    // 0x1400 shows as 001400.
    TheDevice().ase1 = {1, 0x0A0000, 0x0AFFFF};
    TheDevice().firm = {1, 0x1400, 0x17FF};
    for (DWORD protocol : {2u, 4u}) {
        TheDevice().protocolType = protocol;
        const std::pair<int, const char*> rows[] = {
            {1, "System Memory Resources\t0A0000-0AFFFF Program Area"},
            {2, "\t001400-0017FF Work RAM Area"},
        };
        for (const auto& [index, expected] : rows) {
            BSTR text = nullptr;
            // GetItemText hands over a BSTR that the caller must free, so each pass ends with
            // SysFreeString.
            EXPECT_EQ(S_OK, page.GetItemText(page.Info().id, index, &text));
            EXPECT_EQ(expected, platform::BstrToAnsi(text)) << protocol;
            SysFreeString(text);
        }
    }
}

} // namespace
