// Binding a driver library by its entry points, the serialised wrappers and the latched time-out.
#include "target/link/tests/LinkTestSupport.h"

namespace {

using linktest::LinkTest;

// Binding is all or nothing. When an entry point is not found, the text functions answer empty
// strings, Initialise answers kDriverMissing and makes no session, and the library itself is not
// called even once.
TEST_F(LinkTest, ALibraryLackingAnEntryPointBindsNothing) {
    BindFake("FakeDriverNoSum.dll");
    EXPECT_FALSE(driver->IsBound());
    EXPECT_STREQ("", driver->Identify());
    EXPECT_STREQ("", driver->DLLError(1));
    char** list = nullptr;
    EXPECT_EQ(kDriverMissing, driver->Initialise("Fake A", &list));
    EXPECT_EQ(nullptr, TheEmulatorSession());
    EXPECT_EQ(0, fake->identifyCalls + fake->initialiseCalls);

    // The file loads although nothing was bound, so IsLoaded does not tell whether the entry
    // points were found. Each wrapper called below has to answer kDriverMissing by itself.
    CUleDriverDll dll(linktest::FakeDriverPath("FakeDriverNoSum.dll").c_str());
    EXPECT_TRUE(dll.IsLoaded());
    uint16_t result = 0;
    const char* text = nullptr;
    for (int code : {dll.ULE_Select(0), dll.ULE_ReadMemory(2, &result, 0x400000, 1), dll.SumCheck(&result),
                     dll.Set_Timeout(5), dll.LibraryType(&text), dll.ULE_Poll()})
        EXPECT_EQ(kDriverMissing, code);

    // A failed binding does not stand in the way of a later one with a complete library.
    BindFake();
    EXPECT_TRUE(driver->IsBound());
    EXPECT_STREQ("Fake A, Fake B", driver->Identify());
}

// The latch lives in the session, not in the binding, so it holds back every binding of the
// library. Refused calls end in the wrapper, and the driver's counters show that none got through.
TEST_F(LinkTest, ALatchedTimeoutRefusesDriverTrafficButNotTheDriversOwnTexts) {
    FakeDriverState& state = BindFake();
    CEmulatorSession& session = Connect();
    session.Status().RecordResult(kLinkTimeout);

    // A second binding of the same library reaches the plain wrappers.
    CUleDriverDll dll(linktest::FakeDriverPath().c_str());
    BYTE buffer[4] = {};
    uint16_t result = 0;
    // Binding and connecting may already have called the driver, so the counters are compared with
    // these values and not with zero.
    const int reads = state.readCalls, writes = state.writeCalls, selects = state.selectCalls,
              tx = state.txCalls, rx = state.rxCalls, polls = state.pollCalls, emulator = state.emulatorCalls;
    // The calls run while this array is initialised, so the latch must be set and the counters
    // saved before it. The refusal code depends on the wrapper: a blocked write has its own, and
    // ULE_Select and ULE_Terminate answer as if the entry point were missing.
    struct Case {
        const char* what;
        int answer, expected;
    } cases[] = {
        {"ULE_ReadMemory", dll.ULE_ReadMemory(2, buffer, 0x400008, 1), kDriverBlocked},
        {"ULE_WriteMemory", dll.ULE_WriteMemory(2, buffer, 0x400008, 1), kDriverBlockedWrite},
        {"ULE_Select", dll.ULE_Select(0), kDriverMissing},
        {"ULE_Terminate", dll.ULE_Terminate(), kDriverMissing},
        {"Q_LINK_TX", dll.Q_LINK_TX(4, buffer, 0, 1), kDriverBlocked},
        {"Q_SCI_RX", dll.Q_SCI_RX(0, buffer, 0, 1), kDriverBlocked},
        {"ULE_Poll", dll.ULE_Poll(), kDriverBlocked},
        {"SumCheck", dll.SumCheck(&result), kDriverBlocked},
        {"ULE_SetControllerConfiguration", dll.ULE_SetControllerConfiguration(""), kDriverBlocked},
        {"Quenta_ReadMemory", dll.Quenta_ReadMemory(1, buffer, kSupplySelect, 1), kDriverBlocked},
        {"Quenta_WriteMemory", dll.Quenta_WriteMemory(1, buffer, kSupplySelect, 1, 0), kDriverBlocked},
        // The locked wrappers test the link first and answer 3 before taking the lock.
        {"locked read", driver->Memory()->ReadMemory(2, buffer, 0x400008, 1), kDriverPending},
        {"locked send", driver->Memory()->SendLinkPacket(4, buffer, 0, 1), kDriverPending},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, c.answer) << c.what;
    // Unchanged counters show that the codes above came from the wrappers and not from the driver.
    EXPECT_EQ(reads, state.readCalls);
    EXPECT_EQ(writes, state.writeCalls);
    EXPECT_EQ(selects, state.selectCalls);
    EXPECT_EQ(tx, state.txCalls);
    EXPECT_EQ(rx, state.rxCalls);
    EXPECT_EQ(polls, state.pollCalls);
    EXPECT_EQ(emulator, state.emulatorCalls);

    // Calls that need no link traffic pass the latch. identifyCalls is compared with a saved
    // value, but the next two counters must be exactly 1, so nothing earlier in this test may ask
    // for an error text or the library name.
    const char* name = nullptr;
    const int identify = state.identifyCalls;
    EXPECT_STREQ("Fake A, Fake B", dll.ULE_Identify());
    EXPECT_STREQ("Fake error", dll.ULE_DLLError(3));
    EXPECT_EQ(0, dll.LibraryName(&name));
    EXPECT_EQ(0, dll.Set_Timeout(7));
    EXPECT_EQ(identify + 1, state.identifyCalls);
    EXPECT_EQ(1, state.dllErrorCalls);
    EXPECT_EQ(1, state.libraryNameCalls);
    EXPECT_EQ(7, state.timeout);

    // Connecting again clears the latch and the traffic flows.
    session.Status().SetConnected(TRUE);
    EXPECT_EQ(0, driver->Memory()->ReadMemory(2, buffer, 0x400008, 1));
    EXPECT_EQ(reads + 1, state.readCalls);
}

// The failing read returns the driver's own -1 and latches the link as a side effect; the next
// read meets the latch.
TEST_F(LinkTest, AFailedReadLatchesTheTimeout) {
    FakeDriverState& state = BindFake();
    CEmulatorSession& session = Connect();
    BYTE buffer[2] = {};
    state.readResult = -1;
    EXPECT_EQ(-1, driver->Memory()->ReadMemory(2, buffer, 0x400008, 1));
    EXPECT_TRUE(session.Status().IsLinkDown());
    // The driver would succeed from here on, so the kDriverPending below can only come from the
    // latch.
    state.readResult = 0;
    const int reads = state.readCalls;
    EXPECT_EQ(kDriverPending, driver->Memory()->ReadMemory(2, buffer, 0x400008, 1));
    EXPECT_EQ(reads, state.readCalls);

    // A pending answer is recorded as a failure too, so its completion meets the latch.
    session.Status().SetConnected(TRUE);
    state.readResult = kDriverPending;
    EXPECT_EQ(kDriverBlocked, driver->Memory()->ReadMemory(2, buffer, 0x400008, 1));
    EXPECT_EQ(0, state.pollCalls);
}

// The poll hook is a plain function without arguments, so it reaches the clock through this
// pointer, which must be set before the first poll.
platform::FakeClock* g_clock = nullptr;
// One poll costs one second, so the number of polls equals the whole seconds elapsed.
void AdvanceOneSecond() {
    g_clock->Advance(1000);
}

TEST_F(LinkTest, APendingReadThatNeverCompletesEndsAfterThirtySeconds) {
    platform::ScopedFakeClock clock(500);
    // Time may pass only in the poll hook; a clock that moved by itself would make the poll count
    // below inexact.
    clock->SetAutoAdvance(false);
    g_clock = &*clock;
    // There is no Connect here on purpose. With a session the pending answer would set the latch,
    // and the read would end as kDriverBlocked without a single poll, as in the test above.
    FakeDriverState& state = BindFake();
    state.onPoll = &AdvanceOneSecond;
    state.readResult = kDriverPending;
    state.pollResult = kDriverPending;
    BYTE buffer[2] = {};
    ui.AnswerBox(IDOK);
    EXPECT_EQ(kDriverPending, driver->Memory()->ReadMemory(2, buffer, 0x400008, 1));
    // Whole seconds from 0.5 s: the elapsed count exceeds 30 at 31.5 s.
    EXPECT_EQ(31, state.pollCalls);
    ASSERT_EQ(1u, ui.Boxes().size());
    EXPECT_EQ("Driver timeout reading memory", ui.Boxes()[0].text);

    // readResult is still kDriverPending, so the read has to be completed by polling; the first
    // poll answers 0 and that becomes the result of the read.
    state.pollCalls = 0;
    state.onPoll = nullptr;
    state.pollResult = 0;
    EXPECT_EQ(0, driver->Memory()->ReadMemory(2, buffer, 0x400008, 1));
    EXPECT_EQ(1, state.pollCalls);
}

// Result 11 without a device list is passed on as a failure. With a list it is turned into 0 and
// the given name is kept.
TEST_F(LinkTest, InitialiseAcceptsAWrongInterfaceNameOnlyWithADeviceList) {
    FakeDriverState& state = BindFake();
    char** list = nullptr;
    state.initialiseResult = 11;
    state.initialiseGivesList = false;
    EXPECT_EQ(11, driver->Initialise("Other", &list));
    EXPECT_EQ(nullptr, TheEmulatorSession());
    state.initialiseGivesList = true;
    EXPECT_EQ(0, driver->Initialise("Other", &list));
    EXPECT_STREQ("Other", driver->InterfaceName());
    // The driver still gives its list here, so a list excuses result 11 but not 16.
    state.initialiseResult = 16;
    EXPECT_EQ(16, driver->Initialise("Fake A", &list));
    state.initialiseResult = 0;
    EXPECT_EQ(0, driver->Initialise("Fake A", &list));
    EXPECT_NE(nullptr, TheEmulatorSession());
    EXPECT_NE(nullptr, TheResponseReader());
}

TEST_F(LinkTest, ShutdownPowersDownOnlyAfterASuccessfulInitialise) {
    // These settings give the shutdown a supply to switch off. Without them the zero emulatorCalls
    // of the first half would prove nothing.
    TheDevice().powerSupply = 1;
    TheDevice().protocolType = 0;
    ThePowerSupply().enable = 1;

    FakeDriverState* state = &BindFake();
    char** list = nullptr;
    state->initialiseResult = 16;
    driver->Initialise("Fake A", &list);
    // Destroying the driver object is what runs the shutdown, so the counters are read afterwards.
    driver.reset();
    EXPECT_EQ(0, state->emulatorCalls);
    EXPECT_EQ(1, state->terminateCalls); // the busy flag was set before the driver answered
    EXPECT_EQ(nullptr, TheResponseReader());

    // The new binding counts from zero: terminateCalls is expected to be 1 again, not 2.
    state = &BindFake();
    CEmulatorSession& session = Connect();
    session.Status().RecordResult(kLinkTimeout);
    driver.reset();
    // The connector test passed, so the latch was cleared and the supply registers written.
    EXPECT_EQ(4, state->emulatorCalls);
    EXPECT_EQ(1, state->terminateCalls);
    EXPECT_EQ(nullptr, TheEmulatorSession());
}

// A driver initialised again (the recovery of a lost link) selects the device the user chose, not
// the first one; before any choice, the first.
TEST_F(LinkTest, InitialisedAgainTheDriverSelectsTheChosenDevice) {
    FakeDriverState& state = BindFake();
    EXPECT_EQ(0, driver->Reinitialise());
    EXPECT_EQ(0, state.selected);
    EXPECT_EQ(0, driver->Select(2));
    // Overwriting the recorded device makes sure that the 2 found below was selected by
    // Reinitialise and is not left over from the Select above.
    state.selected = -1;
    const int initialised = state.initialiseCalls;
    EXPECT_EQ(0, driver->Reinitialise());
    EXPECT_EQ(initialised + 1, state.initialiseCalls);
    EXPECT_EQ(2, state.selected);
}

} // namespace
