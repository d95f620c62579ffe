// The event margin columns of the event-controller devices in the stand-in IDE's margin-column
// service: their registration and shown state, the views they attach to and redraw, the marks of
// enabled and disabled conditions, clicks that set and remove conditions, the refusals written to
// the output window, and the "Event" column's marks kept by file name over the program's line table.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "target/core/BreakpointTable.h"
#include "target/core/CommandEngine.h"
#include "target/core/tests/TargetTestSupport.h"
#include "target/events/EventColumnEx.h"
#include "frame/HostEvent.h"

namespace {

using Kinds = std::vector<int>;
constexpr const char* kAsm = "Event - ASM";
constexpr const char* kSource = "Event";
// Two source files of one name in different folders, and a line beyond the device's addresses.
constexpr const char* kFileA = "C:\\Work\\A\\Main.c";
// Differs from kFileA in folder and in letter case. Marks must show for both, so the comparison
// has to drop the folder and ignore case.
constexpr const char* kFileB = "C:\\Work\\B\\main.C";
constexpr const char* kFar = "C:\\Work\\far.c";
// The last address of the device. kMaxAddr + 1, or 0x100000, is the first one a click must refuse.
constexpr DWORD kMaxAddr = 0xFFFFF;

// Each test calls Create itself, because some first take a service away or change the device, and
// the column has to start under those conditions. The device description, the run state and
// EmulatorEventTable are shared by the whole program, so SetUp puts them in a known state.
class EventColumnExTest : public targettest::TargetTest {
protected:
    void SetUp() override {
        TargetTest::SetUp();
        DeviceDescription& d = TheDevice();
        d.swti = 1;
        d.addrBreak = 4;
        d.maxAddr = kMaxAddr;
        d.protocolType = 1;
        targettest::GiveMemoryEverywhere(d);
        EmulatorEventTable::Reset();
        // Without the IDE's run state, while the program runs, a change goes to the emulator at once:
        // each click's apply shows in the transfer table.
        ide.host.RemoveService(IID_IZRunStateService);
        TheRunState().ProgramStarted();
        ide.symbols.lines = {{kFileA, 5, 0x8000, 0x8003}, {kFileA, 6, 0x8004, 0x8007}, {kFileB, 9, 0x9000, 0x9001},
                             {kFar, 3, kMaxAddr + 1, kMaxAddr + 2}};
    }
    void TearDown() override {
        column.reset();
        EmulatorEventTable::Reset();
        TargetTest::TearDown();
    }
    void Create() {
        // The old column must be gone before its successor is built. With a plain assignment,
        // make_unique would construct the new one while the old one was still registered under the
        // same names.
        column.reset();
        column = std::make_unique<CEventColumnEx>(&ide.host);
        ASSERT_EQ(1, column->Initialise());
        // Borrowed from the column: the pointer is good only until the column is reset, so it is
        // fetched again for each new one.
        conditions = column->GetAsmColumn()->GetBreakConditions();
    }
    host::ColumnTable& Table() { return ide.marginColumns.table; }
    // Calls the column directly and not through the table, so it also works when no margin service
    // is there. The defaults, click flag and category 0, are the combination that acts.
    HRESULT ClickAsm(DWORD address, int flags = kColumnClick, int category = 0) {
        BSTR view = platform::AnsiToBstr("");
        const HRESULT hr = column->GetAsmColumn()->OnClick(view, category, flags, address, 0, 0, 0);
        SysFreeString(view);
        return hr;
    }
    // A source view passes its line number in the parameter where the disassembly view passes an
    // address. The column has to turn the line into an address through the symbol service.
    HRESULT ClickSource(const char* file, int line, int flags = kColumnClick) {
        BSTR view = platform::AnsiToBstr(file);
        const HRESULT hr = column->GetSourceColumn()->OnClick(view, 0, flags, DWORD(line), 0, 0, 0);
        SysFreeString(view);
        return hr;
    }
    Kinds AsmMarks(DWORD address) { return Table().Marks(kAsm, host::kMarginDisassemblyView, address); }
    Kinds SourceMarks(const char* file, int line) { return Table().Marks(kSource, file, DWORD(line)); }
    // The condition address of each channel (-1: not set).
    std::vector<long> Channels() {
        // Signed values keep -1 apart from every device address. The enabled flag is read but
        // dropped, so a disabled condition still appears with its address; its state is checked
        // through the marks.
        std::vector<long> addresses;
        for (int i = 0; i < 4; ++i) {
            unsigned a = 0;
            int enabled = 0;
            addresses.push_back(conditions->GetChannel(i, &a, &enabled) ? long(a) : -1L);
        }
        return addresses;
    }
    std::vector<std::string> Output() { return ide.host.Output(); }

    std::unique_ptr<CEventColumnEx> column;
    CEventBreakConditions* conditions = nullptr;
};

TEST_F(EventColumnExTest, BothColumnsRegisterUnderTheirKeysAndKeepTheShownStateInTheDataManager) {
    Create();
    host::MarginColumn* source = Table().Named(kSource);
    host::MarginColumn* assembly = Table().Named(kAsm);
    ASSERT_TRUE(source && assembly);
    EXPECT_EQ("PDWrapperAdibColumnKey", source->key);
    EXPECT_EQ("PDWrapperAdibColumnKeyDis", assembly->key);
    EXPECT_EQ(kMarginSourceViews, source->viewKinds);
    EXPECT_EQ(kMarginDisassemblyViews, assembly->viewKinds);
    EXPECT_TRUE(source->active && assembly->active);
    EXPECT_EQ(2, assembly->markKinds);
    EXPECT_EQ((std::map<int, int>{{1, 0}, {2, 1}}), assembly->pictures);

    int category = 0;
    BSTR name = nullptr;
    column->GetAsmColumn()->GetColumnName(&category, &name);
    EXPECT_EQ(kAsm, platform::BstrToAnsi(name));
    SysFreeString(name);
    // Starts as a non-null pointer, so the null check below proves that the refused QueryInterface
    // cleared it.
    void* face = this;
    EXPECT_EQ(E_NOINTERFACE, column->GetAsmColumn()->QueryInterface(IID_IZEventReceiver, &face));
    EXPECT_EQ(nullptr, face);

    // Hidden, deleted with the target, made again at the next start: still hidden.
    const int id = column->GetSourceColumn()->GetColumnId();
    // Only the source column is hidden. The disassembly column stays shown through the same Exit
    // and Initialise, which proves that the state is kept for each column separately.
    EXPECT_EQ(S_OK, column->GetSourceColumn()->SetVisible(0, 0));
    EXPECT_EQ(0, source->visible);
    column->Exit();
    // Exit takes the entries out of the table, so the source and assembly pointers fetched above
    // must not be used from here on.
    EXPECT_EQ(nullptr, Table().Named(kSource));
    EXPECT_EQ(nullptr, Table().Named(kAsm));
    column->Initialise();
    EXPECT_EQ(id, column->GetSourceColumn()->GetColumnId());
    EXPECT_EQ(0, column->GetSourceColumn()->IsVisible());
    EXPECT_EQ(1, column->GetAsmColumn()->IsVisible());
}

TEST_F(EventColumnExTest, MarkPicturesByKind) {
    Create();
    struct Case {
        int kind, category;
        HRESULT hr;
        bool bytes;
    };
    // Kinds 1 and 2 have a picture. Kind 0 succeeds without one, and kind 3, beyond the two
    // registered kinds, fails.
    const Case cases[] = {
        {1, 0, S_OK, true}, {2, 0, S_OK, true}, {0, 0, S_OK, false}, {3, 0, E_FAIL, false},
    };
    for (const Case& c : cases) {
        VARIANT image, mask;
        VariantInit(&image);
        VariantInit(&mask);
        // A starting value above zero shows that the count is written even without a picture: for
        // kinds 0 and 3 a leftover 77 would fail the check.
        int count = 77;
        EXPECT_EQ(c.hr, column->GetAsmColumn()->GetMarkImage(c.kind, 0, c.category, &image, &mask, &count)) << c.kind;
        EXPECT_EQ(c.bytes, count > 0) << c.kind;
        VariantClear(&image);
        VariantClear(&mask);
    }
    // Another category writes nothing.
    int count = 77;
    // The null image and mask are allowed here because the category is checked before anything is
    // written; the untouched 77 shows the same for the count.
    EXPECT_EQ(S_OK, column->GetSourceColumn()->GetMarkImage(1, 0, 1, nullptr, nullptr, &count));
    EXPECT_EQ(77, count);
}

TEST_F(EventColumnExTest, ViewsOfTheirKindAttachAndEveryChangeRedrawsThem) {
    Create();
    ide.marginColumns.OpenView(host::kMarginDisassemblyView);
    ide.marginColumns.OpenView(kFileA);
    // View names are kept in lower case, so a view opened as C:\Work\A\Main.c is listed, and later
    // redrawn, as c:\work\a\main.c.
    EXPECT_EQ(std::vector<CString>{"disassembly"}, column->GetAsmColumn()->GetViews());
    EXPECT_EQ(std::vector<CString>{"c:\\work\\a\\main.c"}, column->GetSourceColumn()->GetViews());
    EXPECT_EQ(std::set<std::string>{"disassembly"}, Table().Named(kAsm)->views);

    const int asmId = column->GetAsmColumn()->GetColumnId();
    const int sourceId = column->GetSourceColumn()->GetColumnId();
    // Drops whatever was recorded while the views opened, so the comparison below sees only what
    // SetChannel caused.
    Table().refreshes.clear();
    ASSERT_EQ(1, conditions->SetChannel(0, 0x8004));
    EXPECT_EQ((std::vector<std::string>{"c:\\work\\a\\main.c " + std::to_string(sourceId) + " 1 -1",
                                        "disassembly " + std::to_string(asmId) + " 1 -1"}),
              Table().refreshes);
    EXPECT_EQ(Kinds{kMarkEnabled}, SourceMarks(kFileA, 6)) << "the line map follows the change";

    ide.marginColumns.CloseView(kFileA);
    EXPECT_TRUE(column->GetSourceColumn()->GetViews().empty());
    // With the source view closed, the next change may redraw only the disassembly view; a
    // leftover source entry would show that closing did not detach it.
    Table().refreshes.clear();
    conditions->ClearChannel(0);
    EXPECT_EQ(std::vector<std::string>{"disassembly " + std::to_string(asmId) + " 1 -1"}, Table().refreshes);
}

TEST_F(EventColumnExTest, AsmClicksSetAndRemoveConditionsWhateverTheirState) {
    Create();
    EXPECT_EQ(S_OK, ClickAsm(0x8001));
    EXPECT_EQ((std::vector<long>{0x8001, -1, -1, -1}), Channels());
    // The transfer table already holds the address because SetUp left the program running without
    // a run state service.
    EXPECT_EQ(0x8001u, EmulatorEventTable::transfer[0].field[kChannelAddress]) << "applied";
    EXPECT_EQ(Kinds{kMarkEnabled}, AsmMarks(0x8001));
    EXPECT_EQ(Kinds{}, AsmMarks(0x8000));
    // A condition in the middle of a source line has no mark in "Event".
    EXPECT_EQ(Kinds{}, SourceMarks(kFileA, 5));

    ASSERT_EQ(1, conditions->EnableChannel(0, 0));
    EXPECT_EQ(Kinds{kMarkDisabled}, AsmMarks(0x8001));
    // A click on a disabled condition removes it and does not enable it again. The removal is
    // applied too, as the zeroed transfer record shows.
    EXPECT_EQ(S_OK, ClickAsm(0x8001));
    EXPECT_EQ((std::vector<long>{-1, -1, -1, -1}), Channels());
    EXPECT_EQ(0u, EmulatorEventTable::transfer[0].field[kChannelAddress]);

    // Only a click of category 0 with the click flag acts.
    EXPECT_EQ(S_OK, ClickAsm(0x8001, kColumnContextClick));
    EXPECT_EQ(S_OK, ClickAsm(0x8001, kColumnClick, 1));
    EXPECT_EQ((std::vector<long>{-1, -1, -1, -1}), Channels());
}

TEST_F(EventColumnExTest, RefusedClicksWriteToTheOutputAndChangeNothing) {
    // One refused click. The said texts are compared whole and in order, so an extra or missing
    // output line fails the case.
    struct Case {
        const char* name;
        bool asmColumn;
        bool full;
        const char* file;
        int line;
        DWORD address;
        std::vector<std::string> said; // in the output window
        bool areas = false; // I/O registers, RAM, a gap and flash, else memory everywhere
    };
    // Where no condition can be met, the reason every road gives for the address follows.
    const std::string invalid = "Invalid event address.";
    // The address is kMaxAddr + 1 written with eight digits. The clicks in both columns must give
    // this same text.
    const std::string end = "0x00100000 is outside the device's memory (its addresses end at 0x000FFFFF)";
    const Case cases[] = {
        {"asm, every channel set", true, true, nullptr, 0, 0x8004, {"Too many event points."}},
        {"asm, beyond the device", true, false, nullptr, 0, kMaxAddr + 1, {invalid, end}},
        {"asm, in a gap", true, false, nullptr, 0, 0x1000,
         {invalid, "0x00001000 is outside the device's memory (none of its memory areas holds it)"}, true},
        {"asm, an I/O register", true, false, nullptr, 0, 0x300,
         {invalid, "0x00000300 is in the device's I/O registers, where no program runs"}, true},
        {"source, every channel set", false, true, kFileA, 6, 0, {"Too many event points."}},
        {"source, beyond the device", false, false, kFar, 3, 0, {invalid, end}},
    };
    for (const Case& c : cases) {
        EmulatorEventTable::Reset();
        ide.host.ClearRecord();
        DeviceDescription& d = TheDevice();
        // The device description outlives a case, so memory everywhere is set again before the
        // areas of a single case are laid over it.
        targettest::GiveMemoryEverywhere(d);
        if (c.areas) {
            // The areas are 0 to 0x3FF, 0x400 to 0xBFF and 0x4000 up to the end. So 0x300 falls in
            // the I/O registers, and 0x1000 falls in the gap from 0xC00 to 0x3FFF.
            d.iio1 = {1, 0, 0x3FF};
            d.fir2 = {1, 0x400, 0xBFF};
            d.flas = {1, 0x4000, kMaxAddr};
        }
        Create();
        // Fills the four channels with 0x100 to 0x103, none of them the address clicked later. A
        // click on an address already held would remove that condition and not be refused.
        for (int i = 0; c.full && i < 4; ++i) {
            ASSERT_EQ(1, conditions->SetChannel(i, 0x100 + DWORD(i)));
        }
        EventChannelRecord before[8];
        // Taken after the channels are filled, so the comparison covers only what the refused
        // click itself might have sent.
        std::memcpy(before, EmulatorEventTable::transfer, sizeof before);
        const std::vector<long> channels = Channels();
        const HRESULT hr = c.asmColumn ? ClickAsm(c.address) : ClickSource(c.file, c.line);
        // A refusal answers S_FALSE, which still counts as success in COM: a caller testing with
        // SUCCEEDED will not notice it and has to compare the value.
        EXPECT_EQ(S_FALSE, hr) << c.name;
        EXPECT_EQ(c.said, Output()) << c.name;
        EXPECT_EQ(channels, Channels()) << c.name;
        EXPECT_EQ(0, std::memcmp(before, EmulatorEventTable::transfer, sizeof before)) << c.name << ": nothing applied";
        if (!c.asmColumn) {
            EXPECT_EQ(Kinds{}, SourceMarks(c.file, c.line)) << c.name;
        }
    }
}

TEST_F(EventColumnExTest, SourceClicksMarkLinesThatFilesOfOneNameShare) {
    Create();
    // A click on a line sets the condition at the first address of that line, here 0x8000, which
    // is why the disassembly mark further down stands there.
    EXPECT_EQ(S_OK, ClickSource(kFileA, 5));
    EXPECT_EQ((std::vector<long>{0x8000, -1, -1, -1}), Channels());
    EXPECT_EQ(Kinds{kMarkEnabled}, SourceMarks(kFileA, 5));
    EXPECT_EQ(Kinds{kMarkEnabled}, SourceMarks(kFileB, 5)) << "the same name in another folder";
    EXPECT_EQ(Kinds{kMarkEnabled}, SourceMarks("main.c", 5));
    EXPECT_EQ(Kinds{}, SourceMarks(kFileA, 6));
    EXPECT_EQ(Kinds{kMarkEnabled}, AsmMarks(0x8000));

    // A change elsewhere rebuilds the marks: a disabled condition, then one set by address.
    ASSERT_EQ(1, conditions->EnableChannel(0, 0));
    EXPECT_EQ(Kinds{kMarkDisabled}, SourceMarks(kFileB, 5));
    ASSERT_EQ(1, conditions->SetChannel(1, 0x9000));
    EXPECT_EQ(Kinds{kMarkEnabled}, SourceMarks(kFileA, 9));

    // Clicking the marked line of the other file removes the disabled condition.
    EXPECT_EQ(S_OK, ClickSource(kFileB, 9));
    EXPECT_EQ(S_OK, ClickSource(kFileA, 5));
    EXPECT_EQ((std::vector<long>{-1, -1, -1, -1}), Channels());
    EXPECT_EQ(Kinds{}, SourceMarks(kFileA, 5));
    EXPECT_EQ(Kinds{}, SourceMarks(kFileA, 9));
}

TEST_F(EventColumnExTest, SourceMarksFollowTheLineTableAndLinesWithoutCodeLoseTheirMarks) {
    Create();
    ASSERT_EQ(S_OK, ClickSource(kFileA, 6));
    // The program is rebuilt: the condition's address now starts line 7.
    ide.symbols.lines = {{kFileA, 7, 0x8004, 0x8007}};
    CHostEvent changed(HostEventSourceLinesChanged);
    ide.host.PostEvent(changed.GetRecord());
    EXPECT_EQ(Kinds{}, SourceMarks(kFileA, 6));
    EXPECT_EQ(Kinds{kMarkEnabled}, SourceMarks(kFileA, 7));

    // A line without code: its mark goes, the conditions stay.
    column->GetSourceColumn()->SetLineMark(kFileA, 8, kMarkEnabled);
    EXPECT_EQ(S_OK, ClickSource(kFileA, 8));
    EXPECT_EQ(Kinds{}, SourceMarks(kFileA, 8));
    EXPECT_EQ((std::vector<long>{0x8004, -1, -1, -1}), Channels());

    // Without the symbol service the column has nothing to go by.
    ide.host.RemoveService(IID_IZSymbolService);
    EXPECT_EQ(S_OK, ClickSource(kFileA, 7));
    EXPECT_EQ((std::vector<long>{0x8004, -1, -1, -1}), Channels());
    conditions->EnableChannel(0, 0);
    EXPECT_EQ(Kinds{}, SourceMarks(kFileA, 7));
}

TEST_F(EventColumnExTest, WithoutTheMarginServiceClicksStillSetConditions) {
    // Must come before Create, since Initialise is where the columns register with this service.
    ide.host.RemoveService(IID_IZMarginColumnService);
    Create();
    EXPECT_EQ(0, column->GetAsmColumn()->GetColumnId());
    EXPECT_EQ(nullptr, Table().Named(kAsm));
    BSTR view = platform::AnsiToBstr("");
    // Opening a view succeeds but attaches nothing, so the list of views stays empty when there is
    // no service to redraw them.
    EXPECT_EQ(S_OK, column->GetAsmColumn()->OnViewOpened(view, 0));
    SysFreeString(view);
    EXPECT_TRUE(column->GetAsmColumn()->GetViews().empty());
    EXPECT_EQ(S_OK, ClickAsm(0x8004));
    EXPECT_EQ(S_OK, ClickSource(kFileA, 5));
    // Channels fill in the order of the clicks, not by address: 0x8004 came first and keeps
    // channel 0.
    EXPECT_EQ((std::vector<long>{0x8004, 0x8000, -1, -1}), Channels());
}

TEST_F(EventColumnExTest, TheTargetMakesTheColumnsOnEventDevicesAndDeletesThemWithItsHandlers) {
    // This test lets the target build the column and does not call Create, so the fixture's own
    // column and conditions stay null.
    TheCommandEngine() = new CCommandEngine();
    ASSERT_EQ(S_OK, TheEmulatorTarget()->CreateBreakHandlers());
    // The cast succeeds only if the target chose this class for the device described in SetUp, and
    // not another kind of event column.
    auto* ex = dynamic_cast<CEventColumnEx*>(TheEventColumn());
    ASSERT_NE(nullptr, ex);
    ex->Initialise();
    EXPECT_NE(nullptr, Table().Named(kSource));
    EXPECT_NE(nullptr, Table().Named(kAsm));
    // The channel operations of the other devices' column do nothing here.
    EXPECT_EQ(0, ex->GetChannelCount());
    EXPECT_EQ(1, ex->HasChannelMark(0));
    // The target deletes the column here, so ex dangles afterwards and only the table can show
    // that both registrations are gone.
    TheEmulatorTarget()->ReleaseHandlers();
    EXPECT_EQ(nullptr, Table().Named(kSource));
    EXPECT_EQ(nullptr, Table().Named(kAsm));
}

} // namespace
