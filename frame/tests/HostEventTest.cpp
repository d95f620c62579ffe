#include <gtest/gtest.h>

#include <vector>

#include "platform/win/Clock.h"
#include "frame/HostEvent.h"
#include "frame/tests/FrameTestSupport.h"

namespace {

// Copies each identifier instead of keeping the pointer, so the list can be compared after the
// calls have returned.
struct Receiver : CEventReceiver {
    HRESULT OnEvent(const GUID* id) override {
        seen.push_back(*id);
        return S_OK;
    }
    std::vector<GUID> seen;
};

TEST(HostEvent, SendAndWaitFollowsTheHostsAnswer) {
    platform::ScopedFakeClock clock;
    host::StandIn ide;
    struct Case {
        host::SendMode mode;
        DWORD waited;
    } cases[] = {
        {host::SendMode::Fail, 0},           // no wait at all
        {host::SendMode::FailNamed, 0},      // refused: the name it leaves anyway is not opened
        {host::SendMode::UnknownName, 0},    // the named event does not open
        {host::SendMode::Deliver, 0},        // signalled before the answer
        {host::SendMode::NeverSignal, 1000}, // the wait runs out
    };
    // One host serves all the cases, so its events add up over the loop, while the elapsed time is
    // measured afresh for each.
    for (const Case& c : cases) {
        ide.host.SetSendMode(c.mode);
        DWORD start = GetTickCount();
        SendHostEventAndWait(&ide.host, &HostEventRunStarting);
        EXPECT_EQ(c.waited, GetTickCount() - start) << static_cast<int>(c.mode);
    }
    EXPECT_EQ(3u, ide.host.Events().size()); // the failed send was not accepted
}

TEST(HostEvent, TheRecordCarriesTheAddressOfAGuidArgument) {
    host::StandIn ide;
    const GUID page = platform::GuidOf("{DCAFAA1E-3C57-40F2-8F74-AF51A83B32CE}");
    // The record must outlive the post, because the event carries only an address.
    CGuidRecord record(page);
    CHostEvent event(HostEventStatusPageChanged, record.GetArgument());
    EXPECT_EQ(S_OK, ide.host.PostEvent(event.GetRecord()));
    auto events = ide.host.Events();
    ASSERT_EQ(1u, events.size());
    EXPECT_TRUE(events[0].posted);
    EXPECT_EQ(HostEventStatusPageChanged, events[0].id);
    ASSERT_TRUE(events[0].guidArg.has_value());
    EXPECT_EQ(page, *events[0].guidArg);

    // The identifier as four words in memory order.
    CHostEvent words(0x2289D117, 0x11D51242, 0xB0009096, 0x2F7C16D0, 0);
    // In little-endian order the second word, 0x11D51242, gives Data2 = 0x1242 and Data3 = 0x11D5.
    EXPECT_EQ(HostEventStatusPageChanged, words.GetRecord()->id);
}

TEST(HostEvent, ReceiversGetWhatTheHostDistributes) {
    host::StandIn ide;
    Receiver r;
    ide.host.AdviseEventReceiver(&r);
    SendHostEventAndWait(&ide.host, &HostEventMemoryChanged);
    ide.host.UnadviseEventReceiver(&r);
    SendHostEventAndWait(&ide.host, &HostEventRegistersChanged);
    ASSERT_EQ(1u, r.seen.size());
    EXPECT_EQ(HostEventMemoryChanged, r.seen[0]);
}

TEST(HostEvent, ReceiverAnswersOnlyItsInterfaces) {
    Receiver r;
    void* p = reinterpret_cast<void*>(1);
    EXPECT_EQ(S_OK, r.QueryInterface(IID_IZEventReceiver, &p));
    EXPECT_EQ(static_cast<IZEventReceiver*>(&r), p);
    EXPECT_EQ(S_OK, r.QueryInterface(IID_IUnknown, &p));
    // p is non-null from the queries before, so nullptr afterwards shows that a refusal clears it.
    EXPECT_EQ(E_NOINTERFACE, r.QueryInterface(IID_IZComponent, &p));
    EXPECT_EQ(nullptr, p);
    // r is a local variable, so a Release that answers 0 must not delete it.
    EXPECT_EQ(1u, r.AddRef());
    EXPECT_EQ(0u, r.Release());
}

} // namespace
