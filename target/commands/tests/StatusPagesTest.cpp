// The status window's three pages (their rows, the page-id checks, the redraw requests that reach
// the stand-in's status window) and the status-time and memory-read servers.
#include <algorithm>
#include <cstring>
#include <sstream>

#include "platform/testing/TempRoot.h"
#include "target/breaks/tests/BreakTestSupport.h"
#include "target/core/BreakpointTable.h"
#include "target/core/EmulatorCfg.h"
#include "target/commands/StatusPages.h"
#include "target/core/StatusServers.h"
#include "frame/HostEvent.h"
#include "target/settings/DeviceDescription.h"
#include "target/settings/RunOptions.h"
#include "target/core/TargetPlatform.h"

namespace {

// Takes ownership of the BSTR: the text is copied out and the string freed, so a caller must pass
// each BSTR only once and not touch it afterwards.
std::string Take(BSTR text) {
    std::string s = platform::BstrToAnsi(text);
    SysFreeString(text);
    return s;
}

class StatusPagesTest : public breaktest::BreakTest {
protected:
    void SetUp() override {
        BreakTest::SetUp();
        // The status time range stays in place once it has been read, so it is dropped before and
        // after each test; otherwise one test's device file would decide the range another test
        // sees.
        ResetStatusTimeRange();
    }
    void TearDown() override {
        ResetStatusTimeRange();
        BreakTest::TearDown();
    }
    // Builds a page the way most tests need it, with a null configuration. The test for the CPU
    // row constructs its page directly because it has to pass a real one.
    template <class Page> std::unique_ptr<Page> Make() {
        return std::make_unique<Page>("Tessel", &ide.host, nullptr, store.get(), nullptr, nullptr);
    }
    // Asks with the page's own id, so the id check passes and only the row index matters. It uses
    // EXPECT because googletest's ASSERT macros work only in functions that return void.
    static std::string Row(CEmulatorStatusPage& page, int index) {
        BSTR text = nullptr;
        EXPECT_EQ(S_OK, page.GetItemText(page.Info().id, index, &text));
        return Take(text);
    }
    // A main section of the device description file.
    void UseDeviceFile(const std::string& mainLines) {
        // Callers pass only key lines, each ending in CRLF, since the section header is put in
        // front here. The path stays in m_cnf so that a test can rewrite the same file later.
        // WriteFile gets the path as it is, while the program gets it in Windows form.
        std::string dir = platform::testing::MakeTempDir("statustime");
        m_cnf = dir + "/DEV.cnf";
        platform::testing::WriteFile(m_cnf, "[Tarnex ZOR4 TARGET]\r\n" + mainLines);
        SetDeviceFilePath(platform::ToWindowsPath(m_cnf).c_str());
    }
    std::string m_cnf;
};

TEST_F(StatusPagesTest, BreakPageCountsEveryBreakListAsPcBreakpoints) {
    auto page = Make<CBreakStatusPage>();
    EXPECT_EQ("\tBreak point : 0 of 255 PC breakpoints in use", Row(*page, 0));
    // Three address breaks and the cycle break below add up to the 4 in use that row 0 reports.
    // The condition row still says "Not used", so a cycle break counts in the first row only.
    for (DWORD address : {0x4100u, 0x4200u, 0x4300u}) ASSERT_EQ(1, store->SetPcBreak(address, 1, nullptr));
    ASSERT_EQ(1, store->SetCycleBreak(5, 0, nullptr));
    EXPECT_EQ("\tBreak point : 4 of 255 PC breakpoints in use", Row(*page, 0));
    EXPECT_EQ("\tBreak condition : Not used", Row(*page, 1));
    EXPECT_EQ("", Row(*page, 2));
}

// On an event-controller device the break conditions are the controller's program-counter channels.
TEST_F(StatusPagesTest, BreakPageNamesTheEventControllersSetChannels) {
    auto page = Make<CBreakStatusPage>();
    // The event table is static and outlives the test, so it is zeroed here before the first check
    // and again at the end. A channel left set would show up in the condition row of a later test.
    TheDevice().swti = 1;
    TheDevice().addrBreak = 8;
    std::memset(EmulatorEventTable::edit, 0, sizeof EmulatorEventTable::edit);
    EXPECT_EQ("\tBreak condition : Not used", Row(*page, 1));
    // Channels are indexed from 0 but shown from 1, so 4 and 1 become BC 5 and BC 2. They are set
    // in descending order to show that the row lists them by index, not in the order they were
    // set.
    for (int channel : {4, 1}) EmulatorEventTable::edit[channel].field[kChannelAddressKind] = 2; // "PC="
    EXPECT_EQ("\tBreak condition : Used BC 2 5", Row(*page, 1));
    EmulatorEventTable::edit[1].field[kChannelAddressKind] = 1; // an access condition is no break condition
    EXPECT_EQ("\tBreak condition : Used BC 5", Row(*page, 1));
    std::memset(EmulatorEventTable::edit, 0, sizeof EmulatorEventTable::edit);
}

TEST_F(StatusPagesTest, MemoryPageShowsTheMonitorAreasOnlyForProtocolsTwoToFour) {
    // Values 0, 1 and 5 lie just outside the supported range, and 3 lies inside it. Both areas are
    // filled in for every case, so "Not Support" can only come from the protocol type.
    struct Case {
        DWORD protocol;
        const char* row1;
        const char* row2;
    } cases[] = {
        {1, "System Memory Resources\tNot Support", ""},
        {0, "System Memory Resources\tNot Support", ""},
        {3, "System Memory Resources\t0F0000-0FFFFF Program Area", "\t00F400-00F7FF Work RAM Area"},
        {5, "System Memory Resources\tNot Support", ""},
    };
    auto page = Make<CMemoryStatusPage>();
    TheDevice().ase1 = {1, 0x0F0000, 0x0FFFFF};
    TheDevice().firm = {1, 0xF400, 0xF7FF};
    for (const Case& c : cases) {
        TheDevice().protocolType = c.protocol;
        EXPECT_EQ("Target Device Configuration\tSingle-Chip Mode", Row(*page, 0)) << c.protocol;
        EXPECT_EQ(c.row1, Row(*page, 1)) << c.protocol;
        EXPECT_EQ(c.row2, Row(*page, 2)) << c.protocol;
    }
}

TEST_F(StatusPagesTest, PagesAnswerOnlyTheirOwnIdAndTheirOwnFaces) {
    auto breaks = Make<CBreakStatusPage>();
    auto memory = Make<CMemoryStatusPage>();
    auto platformPage = Make<CPlatformStatusPage>();
    // The row count is what GetItemCount reports, which can exceed the rows with text: the memory
    // page has 3 even when its last row is empty, and the platform page's eighth row is blank.
    struct Case {
        CEmulatorStatusPage* page;
        GUID id;
        const char* title;
        LONG rows, width2;
    } cases[] = {
        {breaks.get(), kBreakStatusPageId, "Events", 2, 250},
        {memory.get(), kMemoryStatusPageId, "Memory", 3, 250},
        {platformPage.get(), kPlatformStatusPageId, "Platform", 8, 300},
    };
    for (const Case& c : cases) {
        GUID id{};
        BSTR title, h1, h2;
        LONG w1 = 0, w2 = 0;
        ASSERT_EQ(S_OK, c.page->GetPageInfo(&id, &title, &h1, &h2, &w1, &w2));
        EXPECT_EQ(c.id, id);
        EXPECT_EQ(c.title, Take(title));
        EXPECT_EQ("Item", Take(h1));
        EXPECT_EQ("Status", Take(h2));
        EXPECT_EQ(250, w1);
        EXPECT_EQ(c.width2, w2);
        // Starts at -1 so that the later check for 0 with the foreign id proves the count was
        // really written on failure, after holding the page's own count.
        LONG count = -1;
        EXPECT_EQ(S_OK, c.page->GetItemCount(c.id, &count));
        EXPECT_EQ(c.rows, count);
        // Another page's id: nothing, but always a text.
        const GUID other = c.id == kMemoryStatusPageId ? kBreakStatusPageId : kMemoryStatusPageId;
        EXPECT_EQ(E_FAIL, c.page->GetItemCount(other, &count));
        EXPECT_EQ(0, count);
        BSTR text = nullptr;
        EXPECT_EQ(E_FAIL, c.page->GetItemText(other, 0, &text));
        // The pointer started as null, so this proves that a refused call still allocates a
        // string, which the caller then has to free.
        ASSERT_TRUE(text);
        EXPECT_EQ("", Take(text));

        void* face = nullptr;
        EXPECT_EQ(S_OK, c.page->QueryInterface(IID_IZStatusClient, &face));
        // The cast matters: with several base interfaces, the address of the IZStatusClient part
        // can differ from that of the page object, and the comparison is between raw pointers.
        EXPECT_EQ(static_cast<IZStatusClient*>(c.page), face);
        EXPECT_EQ(S_OK, c.page->QueryInterface(IID_IZErrorReporter, &face));
        EXPECT_NE(nullptr, face);
        // The pointer still holds the error reporter from the call before, so the null check below
        // shows that a refused interface clears it.
        EXPECT_EQ(E_NOINTERFACE, c.page->QueryInterface(IID_IZEventReceiver, &face));
        EXPECT_EQ(nullptr, face);
    }
    // Rows beyond the last listed, and the index's high bits, give the row of the low 16 bits.
    EXPECT_EQ("", Row(*platformPage, 7));
    EXPECT_EQ("", Row(*platformPage, 100));
    // 0x10000 has only zeros in its low 16 bits, so it asks for row 0.
    EXPECT_EQ(Row(*memory, 0), Row(*memory, 0x10000));
}

TEST_F(StatusPagesTest, PagesAskTheStatusWindowToRedrawAfterTheirEvents) {
    auto breaks = Make<CBreakStatusPage>();
    auto memory = Make<CMemoryStatusPage>();
    // No event in the table redraws this page, but it has to exist for the zero check in the loop
    // to mean anything.
    auto platformPage = Make<CPlatformStatusPage>();
    struct Case {
        GUID event;
        int breakRedraws, memoryRedraws;
    } cases[] = {
        {HostEventBreakpointsChanged, 1, 0},
        {HostEventMemoryChanged, 0, 1},
        {HostEventMemoryResourcesChanged, 0, 1},
        {HostEventRegistersChanged, 0, 0},
        {HostEventStatusPageChanged, 0, 0},
    };
    for (const Case& c : cases) {
        // The window's counters only grow during the test, so each case compares against the
        // values taken just before its event. The counts are read right after PostEvent, which
        // relies on the event being delivered before that call returns.
        const int breaksBefore = ide.statusWindow.Redraws(kBreakStatusPageId);
        const int memoryBefore = ide.statusWindow.Redraws(kMemoryStatusPageId);
        ide.host.PostEvent(CHostEvent(c.event).GetRecord());
        EXPECT_EQ(c.breakRedraws, ide.statusWindow.Redraws(kBreakStatusPageId) - breaksBefore);
        EXPECT_EQ(c.memoryRedraws, ide.statusWindow.Redraws(kMemoryStatusPageId) - memoryBefore);
        EXPECT_EQ(0, ide.statusWindow.Redraws(kPlatformStatusPageId));
    }
    // The redraw reads the rows as they are at that moment.
    ASSERT_EQ(1, store->SetCycleBreak(5, 0, nullptr));
    ide.host.PostEvent(CHostEvent(HostEventBreakpointsChanged).GetRecord());
    ASSERT_EQ(2u, ide.statusWindow.LastDrawn(kBreakStatusPageId).size());
    EXPECT_EQ("\tBreak point : 1 of 255 PC breakpoints in use", ide.statusWindow.LastDrawn(kBreakStatusPageId)[0]);

    // A page that is gone hears nothing more and is no longer in the window.
    breaks.reset();
    ide.host.PostEvent(CHostEvent(HostEventBreakpointsChanged).GetRecord());
    // The count stays at the 2 reached before the page was destroyed, although the same event was
    // posted again.
    EXPECT_EQ(2, ide.statusWindow.Redraws(kBreakStatusPageId));
    EXPECT_FALSE(ide.statusWindow.Find("Events"));
    // The page's title is "Memory", so finding it as "memory" shows that the lookup ignores case.
    EXPECT_TRUE(ide.statusWindow.Find("memory"));
}

// The CPU row names the configuration's CPU.
TEST_F(StatusPagesTest, ThePlatformPagesCpuRowComesFromTheConfiguration) {
    // The row shows the second argument, not the longer first one. The configuration is declared
    // before the page, so it is destroyed after it and the page's pointer stays valid throughout.
    CEmulatorCfg config("Tarnex Brindle1X", "Brindle1X", &ide.host, 201, 0);
    CPlatformStatusPage page("Tessel", &ide.host, nullptr, store.get(), &config, nullptr);
    EXPECT_EQ("CPU\tBrindle1X", Row(page, 1));
    EXPECT_EQ("Run status\tReady", Row(page, 2));
}

TEST_F(StatusPagesTest, PlatformPageAndStatusTextBeforeAndAfterThePlatformSettings) {
    auto page = Make<CPlatformStatusPage>();
    // Before the connection made the settings: the values without a source are empty.
    EXPECT_EQ("Connected to:\t", Row(*page, 0));
    EXPECT_EQ("Run status\tReady", Row(*page, 2));
    EXPECT_EQ("Endian\t", Row(*page, 6));
    const std::string empty = page->FormatStatusText();
    // Six line breaks separate seven lines, with none after the last. The page's eighth row, which
    // is blank, is left out of the text.
    EXPECT_EQ(6, std::count(empty.begin(), empty.end(), '\n'));

    // TheTargetPlatform gives a reference to a shared pointer, so the test owns the object it puts
    // there and must delete it and set the pointer back to null.
    TheTargetPlatform() = new CTargetPlatform();
    TheGoOption().mode = 1;
    // The text is captured while the settings exist, and the mode and platform are restored before
    // it is examined. The ASSERT further down can leave the test early, so it must come after that
    // clean-up.
    const std::string text = page->FormatStatusText();
    EXPECT_EQ("Emulation mode\tNo Break", Row(*page, 5));
    TheGoOption().mode = 0;
    delete TheTargetPlatform();
    TheTargetPlatform() = nullptr;
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(7u, lines.size());
    EXPECT_NE('\n', text.back());
    const char* labels[] = {"Connected to:", "CPU", "Run status", "Cause of last break", "Run time count",
                            "Emulation mode", "Endian"};
    for (int i = 0; i < 7; ++i) {
        // A find result of 0 means that the line starts with its label.
        EXPECT_EQ(0u, lines[i].find(labels[i])) << lines[i];
        EXPECT_GE(lines[i].size(), 23u);
        // Labels are padded to 23 characters, so index 22 is blank and the value starts at index
        // 23. "Run status" has 10 characters and gets 13 spaces. A line with an empty value still
        // has its full padding.
        EXPECT_EQ(' ', lines[i][22]) << lines[i];
    }
    EXPECT_EQ("Run status             Ready", lines[2]);
    EXPECT_EQ("Emulation mode         No Break", lines[5]);
    EXPECT_EQ("Endian                 Little", lines[6]);
    EXPECT_EQ("Run time count         0000h000min000s000ms", lines[4]);
}

TEST_F(StatusPagesTest, MemoryReadServerChecksRangesAndReadsOnlyWhileRunning) {
    CMemoryReadServer server(&ide.host);
    // The server is reached through the host, as a client would reach it; constructing it was
    // enough to register it.
    auto* face = static_cast<IZTMemoryRead*>(ide.host.FindServer(IID_IZTMemoryRead));
    ASSERT_EQ(static_cast<IZTMemoryRead*>(&server), face);
    // RAM up to 0xBFF and flash from 0x2000 to the device's last address 0xFFFF: a range where the
    // device has no memory is refused with the judge's text, which the IDE's error texts give.
    DeviceDescription& d = TheDevice();
    // These two areas leave holes at 0x000-0x3FF and 0xC00-0x1FFF, which the last case below
    // expects to see named.
    d.fir2 = {1, 0x400, 0xBFF};
    d.flas = {1, 0x2000, 0xFFFF};
    struct Case {
        // The last address is start + length - 1 in 32 bits. 0x400 with 0x800 ends at 0xBFF, the
        // last RAM byte. 0x100 with 0 ends at 0xFF, below its start, and so wraps. Start 0 with
        // length 0 ends at 0xFFFFFFFF, which is no wrap but the whole address space, so it is
        // refused with the list of holes instead.
        DWORD start, length;
        const char* refusal; // null: taken; empty: refused with the code of a wrapping range
    } cases[] = {
        {0x400, 0x800, nullptr},
        {0x2000, 0xE000, nullptr},
        {0x100, 0, ""}, // wraps
        {0xFFFFFFFF, 2, ""},
        {0xBFF, 2, "0x00000BFF-0x00000C00 runs outside the device's memory at 0x00000C00 (none of its memory areas "
                   "holds it)"},
        {0xFFFF, 2, "0x0000FFFF-0x00010000 runs outside the device's memory at 0x00010000 (its addresses end at "
                    "0x0000FFFF)"},
        {0, 0, "0x00000000-0xFFFFFFFF runs outside the device's memory at 0x00000000-0x000003FF, "
               "0x00000C00-0x00001FFF (none of its memory areas holds it), 0x00010000-0xFFFFFFFF (its addresses "
               "end at 0x0000FFFF)"},
    };
    // CheckRange returns only a code; the sentence behind it has to be fetched from the error
    // texts with that code.
    const auto text = [this](HRESULT hr) {
        BSTR said = nullptr;
        ide.errors.GetErrorText(hr, &said);
        return Take(said);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.start << " " << c.length);
        // 7 is neither of the expected answers, so a call that left the flag unwritten would fail
        // the check.
        BOOL valid = 7;
        const HRESULT hr = face->CheckRange(c.start, c.length, &valid);
        EXPECT_EQ(c.refusal ? 0 : 1, valid);
        if (!c.refusal)
            EXPECT_EQ(S_OK, hr);
        else if (!*c.refusal)
            EXPECT_EQ(kStatusErrRange, hr);
        else
            EXPECT_EQ(c.refusal, text(hr));
    }
    // Stopped (and no memory server): nothing read, S_OK.
    BYTE buffer[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    EXPECT_EQ(S_OK, face->ReadMemory(0x400, 4, buffer));
    // The fill pattern is still there, so S_OK alone does not tell a caller that the buffer holds
    // target memory.
    EXPECT_EQ(0xAA, buffer[0]);
    void* reporter = nullptr;
    EXPECT_EQ(S_OK, face->QueryInterface(IID_IZErrorReporter, &reporter));
    EXPECT_TRUE(reporter);
    for (const IID& own : {IID_IUnknown, IID_IZTMemoryRead}) {
        void* same = nullptr;
        EXPECT_EQ(S_OK, face->QueryInterface(own, &same));
        EXPECT_EQ(static_cast<void*>(face), same);
    }
    // Starts non-null so that the final check proves the refused call cleared it.
    void* other = &server;
    EXPECT_EQ(E_NOINTERFACE, face->QueryInterface(IID_IZTStatusTime, &other));
    EXPECT_FALSE(other);
}

TEST_F(StatusPagesTest, StatusTimeRangeIsReadOnceAndKept) {
    {
        // STATUS TIME is a different key from the two that set the limits, so the range falls back
        // to 10 to 10000. The 700 does not show up in the interval either, which is still 500 at
        // this stage.
        UseDeviceFile("STATUS TIME=700\r\n");
        CStatusTimeServer server(&ide.host);
        LONG minimum = 0, maximum = 0;
        EXPECT_EQ(S_OK, server.GetStatusTimeRange(&minimum, &maximum));
        EXPECT_EQ(10, minimum);
        EXPECT_EQ(10000, maximum);
        // Before the connection: the default interval.
        LONG interval = 0;
        EXPECT_EQ(S_OK, server.GetStatusTime(&interval));
        EXPECT_EQ(500, interval);
        // Starts at -1, the value of VARIANT_TRUE, so reading 0 afterwards proves that the call
        // wrote it.
        VARIANT_BOOL flag = -1;
        EXPECT_EQ(S_OK, server.Reserved3(&flag));
        EXPECT_EQ(0, flag);
    }
    // Without this reset the range read in the block above would still be in force, and the new
    // file's minimum of 50 would not be seen.
    ResetStatusTimeRange();
    // Only the minimum is given, so the maximum keeps its default of 10000.
    UseDeviceFile("STATUS TIME MIN=50\r\n");
    CStatusTimeServer server(&ide.host);
    ASSERT_EQ(static_cast<IZTStatusTime*>(&server), ide.host.FindServer(IID_IZTStatusTime));
    LONG minimum = 0, maximum = 0;
    EXPECT_EQ(S_OK, server.GetStatusTimeRange(&minimum, &maximum));
    EXPECT_EQ(50, minimum);
    EXPECT_EQ(10000, maximum);
    // Rewrites the file already in use with new limits of 70 and 90. The next call still answers
    // 50 and 10000, which shows that the range comes from the first read and not from the file.
    platform::testing::WriteFile(m_cnf, "[Tarnex ZOR4 TARGET]\r\nSTATUS TIME MIN=70\r\nSTATUS TIME MAX=90\r\n");
    EXPECT_EQ(S_OK, server.GetStatusTimeRange(&minimum, &maximum));
    EXPECT_EQ(50, minimum);
    EXPECT_EQ(10000, maximum);
}

} // namespace
