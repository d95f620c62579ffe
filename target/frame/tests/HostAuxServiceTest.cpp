// The auxiliary service client against the stand-in's scripted services.
#include <gtest/gtest.h>

#include <functional>

#include "host/StandIn.h"
#include "target/frame/HostAuxService.h"

namespace {

struct Row {
    const char* iface;
    int slot;
    std::function<long long(CHostAuxService&)> call;
    std::map<int, host::OutValue> outs; // written by the service whatever it answers
    std::vector<std::string> args;
    long long onOk, onFalse, onFail;
};

TEST(AuxService, EachSlotsArgumentsAndResultForm) {
    int out = 0;
    CStringList list;
    const std::vector<Row> rows = {
        {"IZColumnService", 38, [](auto& c) { return c.ColumnSlot38("a", "b", 1, "c", 2); }, {},
         {"\"a\"", "\"b\"", "1", "\"c\"", "2"}, 0, 1, 1},
        {"IZAuxService", 17, [&](auto& c) { return c.Slot17(&out, "", 3); }, {}, {"&number", "null", "3"}, 0, 1, 1},
        {"IZAuxService", 17, [&](auto& c) { return c.Slot17(&out, "t", 3); }, {{0, 1LL}}, {"&number", "&\"t\"", "3"}, 1, 1, 1},
        {"IZAuxService", 19, [&](auto& c) { return c.Slot19(&out); }, {{0, 5LL}}, {"&number"}, 5, 1, 1},
        {"IZAuxService", 22, [&](auto& c) { return c.Slot22(&out); }, {}, {"&number", "1"}, 0, 1, 1},
        {"IZAuxService", 25, [&](auto& c) { return c.Slot25(&out); }, {{0, 2LL}}, {"&number"}, 1, 1, 1},
        {"IZAuxService", 25, [&](auto& c) { return c.Slot25(&out); }, {{0, 1LL}}, {"&number"}, 0, 1, 1},
        {"IZAuxService", 27, [&](auto& c) { return c.Slot27(&out); }, {{0, 3LL}}, {"&number"}, 1, 0, 0},
        {"IZAuxService", 29, [&](auto& c) { return c.Slot29(list); }, {}, {"empty"}, 0, 0, 0},
        {"IZAuxService", 40, [](auto& c) { return c.Slot40(); }, {}, {}, S_OK, S_FALSE, E_FAIL},
        {"IZAuxService", 84, [](auto& c) { return c.Slot84(7, -2); }, {}, {"7", "-2"}, S_OK, S_FALSE, E_FAIL},
        {"IZAuxService", 86, [](auto& c) { return c.Slot86(); }, {}, {}, 1, 0, 0},
        {"IZAuxService", 91, [](auto& c) { return c.Slot91("a", "b", 1, 2, "c", 3); }, {},
         {"\"a\"", "\"b\"", "1", "2", "\"c\"", "3"}, 0, 1, 1},
        {"IZAuxService", 96, [](auto& c) { c.Slot96("t", 1, 2, 5, 0); return 0LL; }, {},
         {"\"t\"", "1", "2", "-1", "0"}, 0, 0, 0},
    };
    const HRESULT answers[] = {S_OK, S_FALSE, E_FAIL};
    for (const Row& row : rows)
        for (int i = 0; i < 3; ++i) {
            host::StandIn ide;
            ide.scripted.responder.Script(row.iface, row.slot, {answers[i], row.outs});
            CHostAuxService client(&ide.host);
            long long result = row.call(client);
            auto calls = ide.scripted.responder.Calls(row.iface, row.slot);
            ASSERT_EQ(1u, calls.size()) << row.slot;
            EXPECT_EQ(row.args, calls[0].args) << row.slot;
            const long long expected[] = {row.onOk, row.onFalse, row.onFail};
            EXPECT_EQ(expected[i], result) << row.slot << " answer " << answers[i];
        }
}

TEST(AuxService, ListsAndWithheldServices) {
    host::StandIn ide;
    ide.scripted.responder.Script("IZAuxService", 29, {E_FAIL, {{0, std::vector<std::string>{"x", "y"}}}});
    CHostAuxService client(&ide.host);
    CStringList list;
    EXPECT_EQ(0, client.Slot29(list)); // converted whatever the answer
    EXPECT_EQ(2, list.GetCount());
    client.Slot93(list);
    EXPECT_EQ("[\"x\",\"y\"]", ide.scripted.responder.Calls("IZAuxService", 93)[0].args[0]);

    host::StandIn bare;
    bare.host.RemoveService(IID_IZAuxService);
    bare.host.RemoveService(IID_IZColumnService);
    CHostAuxService none(&bare.host);
    int out = 9;
    EXPECT_EQ(1, none.Slot19(&out));
    EXPECT_EQ(9, out);
    EXPECT_EQ(E_FAIL, none.Slot40());
    EXPECT_EQ(1, none.ColumnSlot39("a", "b", 1));
    EXPECT_FALSE(none.Slot26());
    EXPECT_TRUE(bare.scripted.responder.Calls().empty());
}

} // namespace
