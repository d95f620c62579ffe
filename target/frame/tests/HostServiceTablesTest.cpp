// The small host-service clients against the stand-in's scripted services: each operation reaches
// its slot with the arguments the IDE sees, and reduces S_OK, S_FALSE and a failure to its result.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "host/StandIn.h"
#include "target/frame/HostSmallClients.h"

namespace {

struct Row {
    const char* iface;
    int slot;
    std::function<long long(IZComponentHost*)> call; // builds the client and runs the operation
    std::vector<std::string> args;                   // as the service decoded them
    long long onOk, onFalse, onFail;
};

// Runs each row three times, with the slot answering S_OK, S_FALSE and E_FAIL.
void RunRows(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        const HRESULT answers[] = {S_OK, S_FALSE, E_FAIL};
        const long long expected[] = {row.onOk, row.onFalse, row.onFail};
        for (int i = 0; i < 3; ++i) {
            host::StandIn ide;
            ide.scripted.responder.Script(row.iface, row.slot, {answers[i], {}});
            long long result = row.call(&ide.host);
            auto calls = ide.scripted.responder.Calls(row.iface, row.slot);
            std::string where = std::string(row.iface) + " " + std::to_string(row.slot) + " answer " +
                                std::to_string(answers[i]);
            ASSERT_EQ(1u, calls.size()) << where;
            EXPECT_EQ(row.args, calls[0].args) << where;
            EXPECT_EQ(expected[i], result) << where;
        }
    }
}

const GUID kKey = platform::GuidOf("{11111111-2222-3333-4444-555555555555}");
const char* kKeyText = "{11111111-2222-3333-4444-555555555555}";

TEST(SmallClients, ProgressSlots) {
    auto p = [](auto op) { return [op](IZComponentHost* h) { CHostProgress c(h); return static_cast<long long>(op(c)); }; };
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
    RunRows({
        {"IZPairedService", 13,
         [](IZComponentHost* h) { return static_cast<long long>(CHostPairedClient(h).Slot13("a", "b", "c", 1, 2)); },
         {"\"a\"", "\"b\"", "\"c\"", "1", "2"}, 1, 1, 0},
        {"IZQueryService", 3, [](IZComponentHost* h) { return static_cast<long long>(CHostQueryClient(h).Slot3()); },
         {}, 1, 0, 0},
        {"IZQueryService", 37,
         [](IZComponentHost* h) { return static_cast<long long>(CHostQueryClient(h).Slot37(5)); }, {"5"}, 1, 0, 0},
        {"IZGuidKeyedService", 3,
         [](IZComponentHost* h) { return static_cast<long long>(CHostGuidKeyedClient(h).Slot3(1, "t", 5, 2)); },
         {"1", "\"t\"", "-1", "2"}, 1, 1, 0},
        {"IZGuidKeyedService", 4,
         [](IZComponentHost* h) { return static_cast<long long>(CHostGuidKeyedClient(h).Slot4(kKey)); }, {kKeyText},
         1, 1, 0},
        {"IZGuidKeyedService", 7,
         [](IZComponentHost* h) { return static_cast<long long>(CHostGuidKeyedClient(h).Slot7(kKey, 3)); },
         {kKeyText, "3"}, S_OK, S_FALSE, E_FAIL},
        {"IZItemCollectionService", 33,
         [](IZComponentHost* h) { return static_cast<long long>(CHostItemCollection(h).Slot33()); }, {}, 0, 0, 1},
        {"IZItemCollectionService", 35,
         [](IZComponentHost* h) { return static_cast<long long>(CHostItemCollection(h).Slot35()); }, {}, 1, 0, 0},
        {"IZItemCollectionService", 10,
         [](IZComponentHost* h) { return static_cast<long long>(CHostItemCollection(h).Slot10(4)); }, {"4"}, 0, 1, 1},
    });
}

TEST(SmallClients, OutValuesOnlyOnSuccess) {
    host::StandIn ide;
    auto& r = ide.scripted.responder;
    r.Script("IZGuidKeyedService", 6, {S_OK, {{2, -1LL}}});
    int flag = 7;
    CHostGuidKeyedClient keyed(&ide.host);
    EXPECT_EQ(1, keyed.Slot6(kKey, "t", flag));
    EXPECT_EQ(1, flag);
    r.Script("IZGuidKeyedService", 8, {E_FAIL, {{2, -1LL}}});
    flag = 7;
    EXPECT_EQ(0, keyed.Slot8(kKey, "t", flag));
    EXPECT_EQ(7, flag);
    r.Script("IZGuidKeyedService", 5, {S_FALSE, {{1, 1LL}}});
    EXPECT_EQ(1, keyed.Slot5(kKey));

    CHostItemCollection items(&ide.host);
    int count = 9;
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
    EXPECT_EQ(0, items.Slot9(2, a, b, n));
    EXPECT_EQ(CString("first"), a);
    EXPECT_EQ(CString("second"), b);
    EXPECT_EQ(12, n);
    r.Script("IZCollectionItem", 4, {S_FALSE, {{0, 99LL}}});
    EXPECT_EQ(1, items.Slot9(2, a, b, n));
    EXPECT_EQ(12, n);

    r.Script("IZBreakpointList", 9, {S_OK, {{0, -1LL}}});
    EXPECT_EQ(1, CHostPairedClient(&ide.host).BreakpointListSlot9());
    r.Script("IZItemCollectionService", 50, {S_OK, {{2, std::vector<std::string>{"x", "y"}}}});
    CDWordArray numbers;
    numbers.Add(5);
    CStringList list;
    EXPECT_EQ(1, items.Slot50("t", numbers, list));
    EXPECT_EQ(2, list.GetCount());
    EXPECT_EQ("[5]", r.Calls("IZItemCollectionService", 50)[0].args[1]);
}

TEST(SmallClients, WithheldServicesAnswerWithoutCalling) {
    host::StandIn ide;
    for (const IID* iid : {&IID_IZProgressService, &IID_IZItemCollectionService, &IID_IZQueryService,
                           &IID_IZGuidKeyedService, &IID_IZBreakpointList})
        ide.host.RemoveService(*iid);
    CHostPairedClient paired(&ide.host);
    EXPECT_EQ(1, paired.Slot13("a", "b", "c", 1, 2)); // the paired service is still there
    EXPECT_EQ(0, paired.BreakpointListSlot9());
    CHostItemCollection items(&ide.host);
    EXPECT_EQ(0, items.IsAvailable());
    EXPECT_EQ(1, items.Slot33());
    EXPECT_EQ(0, items.Slot35());
    EXPECT_EQ(1, CHostProgress(&ide.host).SetPosition(3));
    EXPECT_EQ(0, CHostQueryClient(&ide.host).Slot3());
    int flag = 0;
    EXPECT_EQ(0, CHostGuidKeyedClient(&ide.host).Slot6(kKey, "t", flag));
    EXPECT_EQ(1u, ide.scripted.responder.Calls().size());
}

} // namespace
