// The small host-service clients against the stand-in's scripted services: each operation reaches
// its slot with the arguments the IDE sees, and reduces S_OK, S_FALSE and a failure to its result.
#include <gtest/gtest.h>

#include "frame/HostSmallClients.h"
#include "frame/tests/SlotRows.h"

namespace {

// The host itself as the "client": each row builds the client it needs.
struct HostOnly {
    // On<Client> constructs its client from a host pointer alone, so this signature lets HostOnly
    // stand where a client class is expected. The pointer is borrowed.
    explicit HostOnly(IZComponentHost* host) : host(host) {}
    IZComponentHost* host;
};
using Row = frametest::SlotRow;

void RunRows(const std::vector<Row>& rows) {
    frametest::RunSlotRows(rows);
}

const GUID kKey = platform::GuidOf("{11111111-2222-3333-4444-555555555555}");
// Arguments are compared as text, so this must spell the same GUID as kKey; change the two
// together.
const char* kKeyText = "{11111111-2222-3333-4444-555555555555}";

TEST(SmallClients, ProgressSlots) {
    // Fixes the client class, so that each row below gives only its operation.
    auto p = [](auto op) { return frametest::On<CHostProgress>(op); };
    // The last three numbers of a row are the results under S_OK, S_FALSE and E_FAIL. Here 0, 1, 1
    // means that 0 reports S_OK and 1 reports either of the others.
    RunRows({
        {"IZProgressService", 3, p([](CHostProgress& c) { return c.Slot3(7); }), {"7"}, 0, 1, 1},
        {"IZProgressService", 5, p([](CHostProgress& c) { return c.Begin("Loading", 0, 100, 1); }),
         {"\"Loading\"", "0", "100", "1"}, 0, 1, 1},
        {"IZProgressService", 6, p([](CHostProgress& c) { return c.End(); }), {}, 0, 1, 1},
        {"IZProgressService", 10, p([](CHostProgress& c) { return c.SetPosition(42); }), {"42"}, 0, 1, 1},
        {"IZProgressService", 11, p([](CHostProgress& c) { return c.Slot11(1, 2); }), {"1", "2"}, 0, 1, 1},
        {"IZProgressService", 13, p([](CHostProgress& c) { return c.Slot13("x"); }), {"\"x\""}, 0, 1, 1},
    });
}

TEST(SmallClients, PairedQueryAndGuidKeyedSlots) {
    // The result patterns differ by operation: 1, 1, 0 accepts S_FALSE as success, 1, 0, 0 accepts
    // S_OK alone, and Slot7 hands the HRESULT through unchanged. In the Slot3 row with four
    // arguments, the 5 reaches the service as -1, the value of VARIANT_TRUE.
    RunRows({
        {"IZPairedService", 13,
         frametest::On<HostOnly>([](HostOnly& h) { return static_cast<long long>(CHostPairedClient(h.host).Slot13("a", "b", "c", 1, 2)); }),
         {"\"a\"", "\"b\"", "\"c\"", "1", "2"}, 1, 1, 0},
        {"IZQueryService", 3, frametest::On<HostOnly>([](HostOnly& h) { return static_cast<long long>(CHostQueryClient(h.host).Slot3()); }),
         {}, 1, 0, 0},
        {"IZQueryService", 37,
         frametest::On<HostOnly>([](HostOnly& h) { return static_cast<long long>(CHostQueryClient(h.host).Slot37(5)); }), {"5"}, 1, 0, 0},
        {"IZGuidKeyedService", 3,
         frametest::On<HostOnly>([](HostOnly& h) { return static_cast<long long>(CHostGuidKeyedClient(h.host).Slot3(1, "t", 5, 2)); }),
         {"1", "\"t\"", "-1", "2"}, 1, 1, 0},
        {"IZGuidKeyedService", 4,
         frametest::On<HostOnly>([](HostOnly& h) { return static_cast<long long>(CHostGuidKeyedClient(h.host).Slot4(kKey)); }), {kKeyText},
         1, 1, 0},
        {"IZGuidKeyedService", 7,
         frametest::On<HostOnly>([](HostOnly& h) { return static_cast<long long>(CHostGuidKeyedClient(h.host).Slot7(kKey, 3)); }),
         {kKeyText, "3"}, S_OK, S_FALSE, E_FAIL},
        {"IZItemCollectionService", 33,
         frametest::On<HostOnly>([](HostOnly& h) { return static_cast<long long>(CHostItemCollection(h.host).Slot33()); }), {}, 0, 0, 1},
        {"IZItemCollectionService", 35,
         frametest::On<HostOnly>([](HostOnly& h) { return static_cast<long long>(CHostItemCollection(h.host).Slot35()); }), {}, 1, 0, 0},
        {"IZItemCollectionService", 10,
         frametest::On<HostOnly>([](HostOnly& h) { return static_cast<long long>(CHostItemCollection(h.host).Slot10(4)); }), {"4"}, 0, 1, 1},
    });
}

TEST(SmallClients, OutValuesOnlyOnSuccess) {
    host::StandIn ide;
    auto& r = ide.scripted.responder;
    // A script holds the answer and the values to write, keyed by argument position from 0: {2,
    // -1} writes -1 through the third argument.
    r.Script("IZGuidKeyedService", 6, {S_OK, {{2, -1LL}}});
    int flag = 7;
    CHostGuidKeyedClient keyed(&ide.host);
    EXPECT_EQ(1, keyed.Slot6(kKey, "t", flag));
    // The service's -1 arrives as 1, so callers see a plain 0 or 1 and not a VARIANT_BOOL.
    EXPECT_EQ(1, flag);
    // The service writes its -1 even though it fails; the client must drop it, which leaves flag
    // at 7.
    r.Script("IZGuidKeyedService", 8, {E_FAIL, {{2, -1LL}}});
    flag = 7;
    EXPECT_EQ(0, keyed.Slot8(kKey, "t", flag));
    EXPECT_EQ(7, flag);
    r.Script("IZGuidKeyedService", 5, {S_FALSE, {{1, 1LL}}});
    EXPECT_EQ(1, keyed.Slot5(kKey));

    CHostItemCollection items(&ide.host);
    int count = 9;
    // Slot8 reports S_OK as 0, the reverse of the keyed calls above. S_FALSE gives 1, and the 3
    // that the service wrote does not reach count.
    r.Script("IZItemCollectionService", 8, {S_FALSE, {{0, 3LL}}});
    EXPECT_EQ(1, items.Slot8(&count));
    EXPECT_EQ(9, count);
    r.Script("IZItemCollectionService", 8, {S_OK, {{0, 3LL}}});
    EXPECT_EQ(0, items.Slot8(&count));
    EXPECT_EQ(3, count);

    // An item whose three slots answer S_OK is copied; one S_FALSE leaves everything as it was.
    r.Script("IZCollectionItem", 3, {S_OK, {{0, std::string("first")}}});
    r.Script("IZCollectionItem", 5, {S_OK, {{0, std::string("second")}}});
    r.Script("IZCollectionItem", 4, {S_OK, {{0, 12LL}}});
    CString a, b;
    int n = 0;
    // Slot 3 of the item fills a, slot 5 fills b and slot 4 fills n, so the scripts above are not
    // in numeric order.
    EXPECT_EQ(0, items.Slot9(2, a, b, n));
    EXPECT_EQ(CString("first"), a);
    EXPECT_EQ(CString("second"), b);
    EXPECT_EQ(12, n);
    // Slots 3 and 5 keep their S_OK scripts, so slot 4 alone causes the refusal, and its 99 must
    // not replace the 12.
    r.Script("IZCollectionItem", 4, {S_FALSE, {{0, 99LL}}});
    EXPECT_EQ(1, items.Slot9(2, a, b, n));
    EXPECT_EQ(12, n);

    // This list is a service of its own, though it is reached through the paired client; see the
    // withheld case in the next test.
    r.Script("IZBreakpointList", 9, {S_OK, {{0, -1LL}}});
    EXPECT_EQ(1, CHostPairedClient(&ide.host).BreakpointListSlot9());
    r.Script("IZItemCollectionService", 50, {S_OK, {{2, std::vector<std::string>{"x", "y"}}}});
    CDWordArray numbers;
    numbers.Add(5);
    CStringList list;
    EXPECT_EQ(1, items.Slot50("t", numbers, list));
    EXPECT_EQ(2, list.GetCount());
    // Position 1 is the number array, shown as the service received it.
    EXPECT_EQ("[5]", r.Calls("IZItemCollectionService", 50)[0].args[1]);
}

TEST(SmallClients, WithheldServicesAnswerWithoutCalling) {
    host::StandIn ide;
    // IZPairedService is left out of this list on purpose, so that one client can show both a
    // present and a withheld service.
    for (const IID* iid : {&IID_IZProgressService, &IID_IZItemCollectionService, &IID_IZQueryService,
                           &IID_IZGuidKeyedService, &IID_IZBreakpointList})
        ide.host.RemoveService(*iid);
    CHostPairedClient paired(&ide.host);
    EXPECT_EQ(1, paired.Slot13("a", "b", "c", 1, 2)); // the paired service is still there
    EXPECT_EQ(0, paired.BreakpointListSlot9());
    CHostItemCollection items(&ide.host);
    EXPECT_EQ(0, items.IsAvailable());
    // Without its service an operation gives the result it has under E_FAIL in the tables above: 1
    // for Slot33 and SetPosition, 0 for Slot35 and the query client's Slot3.
    EXPECT_EQ(1, items.Slot33());
    EXPECT_EQ(0, items.Slot35());
    EXPECT_EQ(1, CHostProgress(&ide.host).SetPosition(3));
    EXPECT_EQ(0, CHostQueryClient(&ide.host).Slot3());
    int flag = 0;
    EXPECT_EQ(0, CHostGuidKeyedClient(&ide.host).Slot6(kKey, "t", flag));
    // Counts the calls to every scripted service together; the single one is the paired Slot13
    // above.
    EXPECT_EQ(1u, ide.scripted.responder.Calls().size());
}

} // namespace
