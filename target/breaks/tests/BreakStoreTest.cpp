// The software break store: its eight kind lists with their limits and order, the PC breakpoints
// that the IDE's break service hands back through the PC-break face, and the command engine's
// table that follows the enabled PC breakpoints.
#include "target/breaks/tests/BreakTestSupport.h"

namespace {

using breaktest::BreakTest;

class BreakStoreTest : public BreakTest {};

TEST_F(BreakStoreTest, EachKindKeepsItsLimitOrderAndOneItemPerKey) {
    CTBreakManager& s = *store;
    // Access breaks: two at most; bounds stored ascending whatever order they came in.
    EXPECT_EQ(1, s.SetAccessBreak(0x3000, 0x2000, 1, nullptr));
    EXPECT_EQ(1, s.SetAccessBreak(0x1000, 0x1004, 2, nullptr));
    EXPECT_EQ(0, s.SetAccessBreak(0x5000, 0x5004, 0, nullptr));
    ASSERT_EQ(2, s.GetAccessBreakCount());
    auto* first = static_cast<CTBreakAccessContents*>(s.List(kBreakAccess).GetAt(0));
    auto* second = static_cast<CTBreakAccessContents*>(s.List(kBreakAccess).GetAt(1));
    EXPECT_EQ(0x1000u, first->m_dwStart);
    EXPECT_EQ(0x2000u, second->m_dwStart);
    EXPECT_EQ(0x3000u, second->m_dwEnd);

    // Data breaks: eight at most, ascending; the same address replaces even in a full list.
    for (DWORD a : {0x80u, 0x10u, 0x70u, 0x20u, 0x60u, 0x30u, 0x50u, 0x40u})
        ASSERT_EQ(1, s.SetDataBreak(a, 1, 1, 0, 0, nullptr));
    EXPECT_EQ(0, s.SetDataBreak(0x90, 1, 1, 0, 0, nullptr));
    EXPECT_EQ(1, s.SetDataBreak(0x40, 0xAB, 2, 1, 0, nullptr));
    ASSERT_EQ(8, s.GetDataBreakCount());
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(DWORD(0x10 * (i + 1)), s.List(kBreakData).GetAt(i)->GetKey());
    EXPECT_EQ(0xABu, static_cast<CTBreakDataContents*>(s.List(kBreakData).GetAt(3))->m_data.data1);

    // Register breaks order by the low 16 bits of the number.
    EXPECT_EQ(1, s.SetRegisterBreak(0x10002, 0, 1, 2, 0, nullptr));
    EXPECT_EQ(1, s.SetRegisterBreak(0x0001, 0, 1, 2, 0, nullptr));
    EXPECT_EQ(1u, s.List(kBreakRegister).GetAt(0)->GetKey());
    EXPECT_EQ(2u, s.List(kBreakRegister).GetAt(1)->GetKey());

    // One sequence break: a second replaces the first.
    const DWORD a1[8] = {0x100, 0x102};
    const DWORD a2[8] = {0x200};
    EXPECT_EQ(1, s.SetSequenceBreak(2, a1, nullptr));
    EXPECT_EQ(1, s.SetSequenceBreak(1, a2, nullptr));
    ASSERT_EQ(1, s.GetSequenceBreakCount());
    EXPECT_EQ(0x200u, s.List(kBreakSequence).GetAt(0)->GetKey());

    EXPECT_EQ(1, s.SetCycleBreak(5, 0, nullptr));
    EXPECT_EQ(1, s.SetCfgAccessBreak(9, 3, 0, nullptr));
    EXPECT_EQ(3u, s.List(kBreakCfgAccess).GetAt(0)->GetKey());
    EXPECT_EQ(1, s.SetCfgDataBreak(7, 1, 1, 0, 0, nullptr));
    EXPECT_EQ(2 + 8 + 2 + 1 + 1 + 1 + 1, s.GetTotalCount());
    EXPECT_EQ(1, Modified());
}

TEST_F(BreakStoreTest, APcBreakFromTheComponentIsMadeByTheIdesCallBack) {
    ASSERT_EQ(1, store->SetPcBreak(0x4100, 0x12, nullptr));
    ASSERT_EQ(1u, ide.breaks.List().size());
    const host::IdeBreakpoint& b = ide.breaks.List()[0];
    EXPECT_EQ(0x4100u, b.address);
    EXPECT_EQ(CLSID_EmulatorTarget, b.owner);
    EXPECT_EQ("12", b.name);
    EXPECT_EQ((std::vector<std::vector<DWORD>>{{0x4100, 0, 1}}), PcItems());
    EXPECT_EQ(0x12u, store->PcList().GetPcAt(0)->m_dwCount);
    EXPECT_EQ(std::vector<DWORD>{0x4100}, EngineTable());

    // Setting it again asks the IDE to remove the old one first: a new cookie, a new count.
    ASSERT_EQ(1, store->SetPcBreak(0x4100, 3, nullptr));
    EXPECT_EQ((std::vector<std::vector<DWORD>>{{0x4100, 1, 1}}), PcItems());
    EXPECT_EQ(3u, store->PcList().GetPcAt(0)->m_dwCount);
    EXPECT_EQ(std::vector<DWORD>{0x4100}, EngineTable());

    // The face's look-ups.
    LONG cookie = -5;
    EXPECT_EQ(S_OK, store->FindBreakpoint(0x4100, &cookie));
    EXPECT_EQ(1, cookie);
    EXPECT_EQ(E_FAIL, store->FindBreakpoint(0x4000, &cookie));
    GUID owner{};
    BSTR name = nullptr;
    EXPECT_EQ(S_OK, store->GetBreakpointInfo(0x4100, &owner, &name, &cookie));
    EXPECT_EQ(CLSID_EmulatorTarget, owner);
    EXPECT_EQ("3", platform::BstrToAnsi(name));
    SysFreeString(name);
}

TEST_F(BreakStoreTest, AnOwnBreakpointWhoseNameDoesNotEvaluateIsRefused) {
    BSTR name = platform::AnsiToBstr("not a number");
    LONG cookie = -1;
    EXPECT_EQ(E_FAIL, store->AddBreakpoint(0x4000, CLSID_EmulatorTarget, name, &cookie));
    // Any other owner takes count 1 whatever the name; only the IDE's own marks the session.
    EXPECT_EQ(S_OK, store->AddBreakpoint(0x4000, CLSID_TargetConfigComponent, name, &cookie));
    EXPECT_EQ(0, Modified());
    EXPECT_EQ(S_OK, store->AddBreakpoint(0x4002, CLSID_IdeBreakpointOwner, name, &cookie));
    EXPECT_EQ(1, Modified());
    SysFreeString(name);
    EXPECT_EQ(1u, store->PcList().GetPcAt(0)->m_dwCount);
    // The name is the store's own copy.
    EXPECT_EQ("not a number", std::string(store->PcList().GetPcAt(1)->m_strName));
}

TEST_F(BreakStoreTest, The256thPcBreakIsRefusedAndCookiesAreNeverReused) {
    for (DWORD i = 0; i < 255; ++i)
        ASSERT_EQ(S_OK, ide.breaks.SetBreakpoint(0x4000 + 2 * i, nullptr)) << i;
    LONG cookie = -1;
    constexpr HRESULT kTableFull = static_cast<HRESULT>(0x80042023);
    EXPECT_EQ(kTableFull, ide.breaks.SetBreakpoint(0x8000, &cookie)) << "the refusal names the full table";
    EXPECT_EQ(255, store->GetPcBreakCount());
    EXPECT_EQ(255u, ide.breaks.List().size());
    // The same address in a full list answers the breakpoint that stands there.
    EXPECT_EQ(S_OK, ide.breaks.SetBreakpoint(0x4000, &cookie));
    EXPECT_EQ(0, cookie);
    EXPECT_EQ(255, store->GetPcBreakCount());

    EXPECT_EQ(S_OK, ide.breaks.Remove(-1));
    EXPECT_EQ(0, store->GetPcBreakCount());
    EXPECT_TRUE(EngineTable().empty());
    EXPECT_EQ(S_OK, ide.breaks.SetBreakpoint(0x4000, &cookie));
    EXPECT_GT(cookie, 254) << "a cookie once given is not given again";
}

TEST_F(BreakStoreTest, EnablingByCookieAndForAllMovesTheEngineTable) {
    LONG c1 = -1, c2 = -1;
    ASSERT_EQ(S_OK, ide.breaks.SetBreakpoint(0x4000, &c1));
    ASSERT_EQ(S_OK, ide.breaks.SetBreakpoint(0x4010, &c2));
    TheEmulatorTarget()->SetSessionModified(0);
    EXPECT_EQ(S_OK, store->EnableBreakpoint(c1, 0));
    EXPECT_EQ(std::vector<DWORD>{0x4010}, EngineTable());
    EXPECT_EQ(E_FAIL, store->EnableBreakpoint(c1, 0));
    EXPECT_EQ(1, Modified());

    // -1: every item whose state changes goes in or out of the table.
    EXPECT_EQ(S_OK, store->EnableBreakpoint(-1, 0));
    EXPECT_TRUE(EngineTable().empty());
    EXPECT_EQ(E_FAIL, store->EnableBreakpoint(-1, 0));
    EXPECT_EQ(S_OK, store->EnableBreakpoint(-1, 1));
    EXPECT_EQ((std::vector<DWORD>{0x4000, 0x4010}), EngineTable());

    struct Case {
        LONG cookie;
        VARIANT_BOOL flag;
        HRESULT result;
    } cases[] = {{-2, 1, E_INVALIDARG}, {99, 1, E_INVALIDARG}, {c2, VARIANT_BOOL(0x0101), S_OK}, {c2, 2, E_FAIL}};
    for (const Case& c : cases)
        EXPECT_EQ(c.result, store->EnableBreakpoint(c.cookie, c.flag)) << c.cookie << " " << c.flag;
    VARIANT_BOOL enabled = -1;
    EXPECT_EQ(S_OK, store->IsBreakpointEnabled(c2, &enabled));
    EXPECT_EQ(0, enabled);
    EXPECT_EQ(E_INVALIDARG, store->IsBreakpointEnabled(77, &enabled));
    // A state other than 1 is not enabled.
    store->PcList().GetPcAt(0)->m_wEnabled = 2;
    EXPECT_EQ(S_OK, store->IsBreakpointEnabled(c1, &enabled));
    EXPECT_EQ(0, enabled);
}

TEST_F(BreakStoreTest, ASequenceAddressStaysInTheEngineTable) {
    LONG cookie = -1;
    ASSERT_EQ(S_OK, ide.breaks.SetBreakpoint(0x4000, &cookie));
    const DWORD addresses[8] = {0x4000};
    store->SetSequenceBreak(1, addresses, nullptr);
    EXPECT_EQ(S_OK, store->EnableBreakpoint(cookie, 0));
    EXPECT_EQ(std::vector<DWORD>{0x4000}, EngineTable());
}

TEST_F(BreakStoreTest, WhileTheTargetRunsOnlyTheExitRemovalGoesThrough) {
    LONG cookie = -1;
    ASSERT_EQ(S_OK, ide.breaks.SetBreakpoint(0x4000, &cookie));
    SetRunning(true);
    BSTR name = platform::AnsiToBstr("x");
    // Refused as "Not currently available".
    EXPECT_EQ(kTargetErrNotNow, store->AddBreakpoint(0x4010, CLSID_IdeBreakpointOwner, name, &cookie));
    SysFreeString(name);
    EXPECT_EQ(kTargetErrNotNow, store->EnableBreakpoint(0, 0));
    EXPECT_EQ(kTargetErrNotNow, store->RemoveBreakpoint(0));
    EXPECT_EQ(kTargetErrNotNow, store->RemoveBreakpoint(-1));
    EXPECT_EQ(1, store->GetPcBreakCount());
    // -2 drops every item without a word to the engine.
    EXPECT_EQ(S_OK, store->RemoveBreakpoint(-2));
    EXPECT_EQ(0, store->GetPcBreakCount());
    EXPECT_EQ(std::vector<DWORD>{0x4000}, EngineTable());
    SetRunning(false);
    EXPECT_EQ(E_FAIL, store->RemoveBreakpoint(-1));
}

TEST_F(BreakStoreTest, RemovalAnswersAndExitKeepsTheEngineTable) {
    LONG c1 = -1, c2 = -1;
    ide.breaks.SetBreakpoint(0x4000, &c1);
    ide.breaks.SetBreakpoint(0x4010, &c2);
    EXPECT_EQ(E_INVALIDARG, store->RemoveBreakpoint(-3));
    EXPECT_EQ(E_INVALIDARG, store->RemoveBreakpoint(42));
    EXPECT_EQ(S_OK, store->RemoveBreakpoint(c1));
    EXPECT_EQ(std::vector<DWORD>{0x4010}, EngineTable());
    store->Exit();
    EXPECT_EQ(0, store->GetPcBreakCount());
    EXPECT_EQ(std::vector<DWORD>{0x4010}, EngineTable());
}

// The component's re-set of a breakpoint that the IDE refuses (the address is a register area
// now) leaves the old one where it was: in the IDE's list, in the BP list with its cookie and
// state, and in the engine's table while enabled.
TEST_F(BreakStoreTest, ARefusedReSetLeavesTheOldBreakpoint) {
    for (WORD enabled : {1, 0}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        LONG cookie = -1;
        ASSERT_EQ(S_OK, ide.breaks.SetBreakpoint(0x4000, &cookie));
        if (!enabled) {
            ASSERT_EQ(S_OK, ide.breaks.Enable(cookie, false));
        }
        // The device now described with I/O registers there, which take no breakpoint.
        const DeviceDescription saved = TheDevice();
        TheDevice().maxAddr = 0xFFFF;
        TheDevice().flas = {1, 0x4000, 0xFFFF};
        TheDevice().iio1 = {1, 0x4000, 0x40FF};
        EXPECT_EQ(0, store->SetPcBreak(0x4000, 1, nullptr));
        EXPECT_EQ((std::vector<std::vector<DWORD>>{{0x4000, DWORD(cookie), enabled}}), PcItems());
        EXPECT_EQ(enabled ? std::vector<DWORD>{0x4000} : std::vector<DWORD>{}, EngineTable());
        ASSERT_EQ(1u, ide.breaks.List().size());
        EXPECT_EQ(cookie, ide.breaks.List()[0].cookie);
        TheDevice() = saved;
        ASSERT_EQ(S_OK, ide.breaks.Remove(-1));
    }
}

TEST_F(BreakStoreTest, WithoutTheIdesBreakServiceAComponentRequestIsRefused) {
    ide.host.RemoveService(IID_IZBreakService);
    CTBreakManager bare(&ide.host);
    EXPECT_EQ(0, bare.SetPcBreak(0x4000, 1, nullptr));
    EXPECT_EQ(0, bare.EnablePcBreakAt(-1, 0));
    bare.RemovePcBreakAt(-1);
}

TEST_F(BreakStoreTest, RemovalOfAllAsksTheIdeOncePerPcBreakAndDeletesTheOthers) {
    for (DWORD a : {0x4000u, 0x4010u, 0x4020u})
        ide.breaks.SetBreakpoint(a, nullptr);
    store->SetCycleBreak(3, 0, nullptr);
    store->SetDataBreak(0x500, 1, 1, 0, 0, nullptr);
    ide.host.ClearRecord();
    // The IDE answers after the request: the store drops what it still holds itself.
    ide.breaks.SetDeferred(true);
    store->RemoveItemAt(-1, 1);
    EXPECT_EQ(0, store->GetTotalCount());
    EXPECT_TRUE(EngineTable().empty());
    EXPECT_EQ(3, ide.breaks.RunPending());
    EXPECT_EQ(3u, ide.breaks.List().size()); // the late call-backs found no item
}

TEST_F(BreakStoreTest, EnablingEveryBreakOfEmptyListsChangesNothing) {
    EXPECT_EQ(0, store->EnableItemAt(-1, 0));
    EXPECT_EQ(0, Modified());
    store->SetCycleBreak(3, 0, nullptr);
    ide.breaks.SetBreakpoint(0x4000, nullptr);
    TheEmulatorTarget()->SetSessionModified(0);
    EXPECT_EQ(1, store->EnableItemAt(-1, 0));
    EXPECT_EQ(0, store->List(kBreakCycle).GetAt(0)->m_wEnabled);
    EXPECT_FALSE(ide.breaks.List()[0].enabled);
    EXPECT_TRUE(EngineTable().empty());
    EXPECT_EQ(1, Modified());
}

TEST_F(BreakStoreTest, OwnedPointerListFreesWhatItHolds) {
    COwnedPtrList list;
    void* blocks[3] = {::operator new(8), ::operator new(16), ::operator new(4)};
    for (void* b : blocks)
        list.List().AddTail(b);
    int outside = 0;
    list.Remove(&outside); // not on the list: nothing freed
    EXPECT_EQ(3, list.List().GetCount());
    list.Remove(blocks[1]);
    EXPECT_EQ(2, list.List().GetCount());
    COwnedPtrList empty;
    empty.Remove(nullptr);
    EXPECT_EQ(0, empty.List().GetCount());
}

} // namespace
