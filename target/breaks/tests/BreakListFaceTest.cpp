// The IDE's break list view over the store: the records of the items, their texts, and the
// enable, remove and close requests by combined index.
#include <cstring>

#include "target/breaks/tests/BreakTestSupport.h"

namespace {

using breaktest::BreakTest;

// Drives the view's calls on the list face and reads the results back through the face's records,
// the store's lists, the IDE's list and the engine table. Each test fills the store first, partly
// through the IDE's service and partly directly, because the order of the kinds decides which
// combined index a break gets. The face answers 0 for success and 10 for a request it turns down.
class BreakListFaceTest : public BreakTest {
protected:
    // The lookup is by interface id and the cast is unchecked, so the server registered under that
    // id must really be this interface. A failed lookup stays null through the cast.
    IZBreakListClient* Face() {
        return static_cast<IZBreakListClient*>(ide.host.FindServer(IID_IZBreakListClient));
    }
    // A null string and an empty one must stay distinguishable: a PC record carries no register
    // name at all, while a register record may carry an empty one.
    static std::string Text(BSTR text) { return text ? platform::BstrToAnsi(text) : "<null>"; }
};

TEST_F(BreakListFaceTest, RecordsWalkTheKindsInOrder) {
    ide.breaks.SetBreakpoint(0x4000, nullptr);
    store->SetAccessBreak(0x600, 0x500, 2, nullptr);
    store->SetRegisterBreak(3, 0, 1, 2, 0, nullptr);
    store->SetCycleBreak(0x77, 0, nullptr);
    IZBreakListClient* face = Face();
    ASSERT_TRUE(face);

    BreakListItemInfo* info = nullptr;
    // The argument is the index before the wanted item, so -1 starts the walk and 0 fetches the
    // item with combined index 1.
    ASSERT_EQ(0, face->GetNextItem(-1, &info));
    EXPECT_EQ(0u, info->index);
    EXPECT_EQ(1, info->enabled);
    EXPECT_EQ(0x4000u, info->key);
    EXPECT_EQ("BP", Text(info->kindName));
    EXPECT_EQ("<null>", Text(info->registerName));
    EXPECT_EQ("Stop", Text(info->actionText));

    ASSERT_EQ(0, face->GetNextItem(0, &info));
    EXPECT_EQ(0u, info->index); // its place in the access list
    // The bounds went in as 0x600, 0x500 and are stored ascending, so the key is the lower one.
    EXPECT_EQ(0x500u, info->key);
    EXPECT_EQ("BA", Text(info->kindName));

    BreakListItemInfo* reg = nullptr;
    ASSERT_EQ(0, face->GetNextItem(1, &reg));
    EXPECT_EQ("BR", Text(reg->kindName));
    EXPECT_EQ("", Text(reg->registerName));
    EXPECT_EQ(0u, reg->key);

    BreakListItemInfo* cycle = nullptr;
    ASSERT_EQ(0, face->GetNextItem(2, &cycle));
    EXPECT_EQ("BCY", Text(cycle->kindName));
    EXPECT_EQ(0x77u, cycle->cycle);
    EXPECT_EQ(0u, cycle->key);
    // Four items have combined indexes 0 to 3, so asking for the one after 3 ends the walk. Below
    // -1 there is no starting point.
    EXPECT_EQ(10, face->GetNextItem(3, &info));
    EXPECT_EQ(10, face->GetNextItem(-2, &info));

    // Items of one shape share one record: the first content is gone after the second request.
    BreakListItemInfo* again = nullptr;
    ASSERT_EQ(0, face->GetNextItem(-1, &again));
    // This also relies on the two refused calls above leaving the caller's pointer as it was.
    EXPECT_EQ(info, again);
    EXPECT_EQ("BP", Text(again->kindName));
    // The bytes the store leaves alone are 0.
    const BYTE zeros[8] = {};
    EXPECT_EQ(0, std::memcmp(again->reserved1, zeros, 8));
    EXPECT_EQ(0, again->reserved2);
}

TEST_F(BreakListFaceTest, EnableRemoveAndCloseByCombinedIndex) {
    ide.breaks.SetBreakpoint(0x4000, nullptr);
    ide.breaks.SetBreakpoint(0x4010, nullptr);
    store->SetDataBreak(0x500, 1, 1, 0, 0, nullptr);
    IZBreakListClient* face = Face();
    struct Case {
        int index;
        // Two PC breaks and one data break make 0 to 2 valid and -1 mean every item; -2 and 3 lie
        // just outside.
        HRESULT answer;
    } outOfRange[] = {{-2, 10}, {3, 10}};
    for (const Case& c : outOfRange) {
        EXPECT_EQ(c.answer, face->EnableItem(c.index, 0)) << c.index;
        EXPECT_EQ(c.answer, face->RemoveItem(c.index)) << c.index;
        EXPECT_EQ(c.answer, face->CloseDataFile(c.index)) << c.index;
    }
    EXPECT_EQ(10, face->Slot3(0));

    // The data break (index 2) is disabled here; a PC break through the IDE.
    EXPECT_EQ(0, face->EnableItem(2, 0));
    EXPECT_EQ(0, store->List(kBreakData).GetAt(0)->m_wEnabled);
    EXPECT_EQ(0, face->EnableItem(1, 0));
    EXPECT_FALSE(ide.breaks.List()[1].enabled);
    // The engine table follows the enabled PC breakpoints, so 0x4010 leaves it while its item
    // stays in the list.
    EXPECT_EQ(std::vector<DWORD>{0x4000}, EngineTable());
    // The store's own EnableBreakpoint answers E_FAIL when the state is already as asked; the face
    // does not pass that on.
    EXPECT_EQ(0, face->EnableItem(1, 0)); // nothing changes, still 0

    EXPECT_EQ(0, face->CloseDataFile(-1));
    // A break whose action has no data file still answers 0.
    EXPECT_EQ(0, face->CloseDataFile(2));

    // Removal shifts the later items down: 0x4010 now has combined index 0 and the data break 1.
    EXPECT_EQ(0, face->RemoveItem(0));
    EXPECT_EQ(1, store->GetPcBreakCount());
    EXPECT_EQ(1u, ide.breaks.List().size());
    EXPECT_EQ(0, face->RemoveItem(-1));
    EXPECT_EQ(0, store->GetTotalCount());
    EXPECT_TRUE(ide.breaks.List().empty());
}

// A PC breakpoint goes through the IDE: an enable or a removal the IDE refuses (here it cannot reach
// the target's breakpoint face) leaves it as it was, in the IDE's list and the target's, and fails;
// the store's own breaks answer alone.
TEST_F(BreakListFaceTest, ARequestTheIdeRefusesFails) {
    ide.breaks.SetBreakpoint(0x4000, nullptr);
    store->SetDataBreak(0x500, 1, 1, 0, 0, nullptr);
    IZBreakListClient* face = Face();
    IUnknown* pcFace = ide.host.FindServer(IID_IZTPCBreakClient);
    ASSERT_TRUE(pcFace);
    // Without this registration the IDE cannot reach the target's list. The pointer is kept to
    // register the same face again below.
    ASSERT_EQ(S_OK, ide.host.UnregisterServer(IID_IZTPCBreakClient, pcFace));
    EXPECT_EQ(10, face->EnableItem(0, 0));
    EXPECT_EQ(10, face->EnableItem(-1, 0));
    EXPECT_EQ(10, face->RemoveItem(0));
    ASSERT_EQ(1, store->GetPcBreakCount());
    EXPECT_EQ(1, store->PcList().GetPcAt(0)->m_wEnabled);
    // Index 1 is the data break, which needs no IDE call and so succeeds while the PC breakpoint
    // at index 0 fails.
    EXPECT_EQ(0, face->EnableItem(1, 1));
    // Every item: the store's own break goes, the refused PC breakpoint stays in both lists.
    EXPECT_FALSE(store->RemovePcBreakAt(-1));
    // The answer reports the refused PC breakpoint although the data break has been removed: a
    // failure for -1 does not mean that nothing changed.
    EXPECT_EQ(10, face->RemoveItem(-1));
    EXPECT_EQ(1, store->GetTotalCount());
    ASSERT_EQ(1, store->GetPcBreakCount());
    EXPECT_EQ(1u, ide.breaks.List().size());
    EXPECT_EQ(std::vector<DWORD>{0x4000}, EngineTable());
    ASSERT_EQ(S_OK, ide.host.RegisterServer(IID_IZTPCBreakClient, pcFace));
    EXPECT_EQ(0, face->EnableItem(0, 0));
    EXPECT_EQ(0, face->RemoveItem(0));
    EXPECT_EQ(0, store->GetPcBreakCount());
}

TEST_F(BreakListFaceTest, ActionTextsAndComparisons) {
    BreakActionParams input;
    input.kind = kBreakActionFileInput;
    input.fileName = "in.dat";
    input.address = 0x1234;
    input.size = 4;
    // Wider than 16 bits on purpose: 0x10005 is 65541, and its low word is 5, which tells the two
    // count fields of the page apart below.
    input.count = 0x10005;
    BreakActionParams output = input;
    output.kind = kBreakActionFileOutput;
    output.append = 1;
    BreakActionParams interrupt;
    interrupt.kind = kBreakActionInterrupt;
    interrupt.interruptType1 = 0x1A;
    interrupt.interruptType2 = 3;
    interrupt.priority = 0xF;
    struct Case {
        const BreakActionParams* params;
        const char* text;
    } cases[] = {{nullptr, "Stop"},
                 {&input, "File Input(in.dat) [close]"},
                 {&output, "File Output(in.dat) [close]"},
                 {&interrupt, "Interrupt(1a/f)"}};
    for (const Case& c : cases) {
        std::unique_ptr<CTBreakAction> action = CTBreakAction::Make(c.params);
        char text[kActionTextSize];
        action->GetDescription(text);
        EXPECT_STREQ(c.text, text);
        const BreakActionParams stop;
        // No parameters means the stop action, so it must compare equal to default-constructed
        // parameters.
        EXPECT_EQ(1, CTBreakManager::IsSameAction(action.get(), c.params ? *c.params : stop));
    }
    std::unique_ptr<CTBreakAction> out = CTBreakAction::Make(&output);
    BreakActionParams other = output;
    other.append = 0;
    EXPECT_EQ(0, CTBreakManager::IsSameAction(out.get(), other));
    // Starting again from output undoes the append change, so the file name's case is the only
    // difference tested.
    other = output;
    other.fileName = "IN.dat";
    EXPECT_EQ(0, CTBreakManager::IsSameAction(out.get(), other));
    EXPECT_EQ(0, CTBreakManager::IsSameAction(out.get(), input));

    BreakActionCarrier carrier;
    CTBreakManager::CopyActionToPage(out.get(), carrier);
    EXPECT_EQ("00001234", std::string(carrier.addressText));
    // The numeric field keeps only the low 16 bits of the count, while the text next to it holds
    // the full decimal value.
    EXPECT_EQ(5, carrier.count);
    EXPECT_EQ("65541", std::string(carrier.countText));
    EXPECT_EQ(2, carrier.sizeIndex);
    EXPECT_EQ(1u, carrier.append);
    std::unique_ptr<CTBreakAction> irq = CTBreakAction::Make(&interrupt);
    CTBreakManager::CopyActionToPage(irq.get(), carrier);
    // The page shows these in upper-case hex, unlike the lower-case description.
    EXPECT_EQ("1A", std::string(carrier.interruptType1Text));
    EXPECT_EQ("F", std::string(carrier.priorityText));
}

TEST_F(BreakListFaceTest, ThePcEntriesOfTheEventStore) {
    ide.breaks.SetBreakpoint(0x4000, nullptr);
    BreakListItemInfo* info = nullptr;
    // These store calls answer 1 for success and 0 for failure, the reverse of the face's
    // convention.
    EXPECT_EQ(1, store->GetPcBreakInfo(0, &info));
    EXPECT_EQ(0x4000u, info->key);
    store->SetAccessBreak(0x500, 0x500, 0, nullptr); // the next combined index is no PC entry
    BreakListItemInfo* untouched = nullptr;
    EXPECT_EQ(0, store->GetPcBreakInfo(1, &untouched));
    // On failure the caller's pointer is not written.
    EXPECT_EQ(nullptr, untouched);
    EXPECT_EQ(1, store->EnablePcBreakAt(0, 0));
    EXPECT_TRUE(EngineTable().empty());
    store->RemovePcBreakAt(0);
    EXPECT_EQ(0, store->GetPcBreakCount());
}

} // namespace
