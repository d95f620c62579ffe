// The auxiliary service client against the stand-in's scripted services.
#include <gtest/gtest.h>

#include "frame/HostAuxService.h"
#include "frame/tests/SlotRows.h"

namespace {

using Row = frametest::SlotRow;

// The three values after the arguments are the results expected under S_OK, S_FALSE and E_FAIL;
// pairs after them script an out by its argument position. An empty text reaches slot 17 as null.
// Slot 25 turns a written 2 into 1 and a written 1 into 0, and the flag 5 reaches slot 96 as -1.
TEST(AuxService, EachSlotsArgumentsAndResultForm) {
    // The rows capture these two by reference and run later, so both have to outlive the run.
    int out = 0;
    CStringList list;
    const std::vector<Row> rows = {
        {"IZColumnService", 38, frametest::On<CHostAuxService>([](auto& c) { return c.ColumnSlot38("a", "b", 1, "c", 2); }),
         {"\"a\"", "\"b\"", "1", "\"c\"", "2"}, 0, 1, 1},
        {"IZAuxService", 17, frametest::On<CHostAuxService>([&](auto& c) { return c.Slot17(&out, "", 3); }), {"&number", "null", "3"}, 0, 1, 1},
        {"IZAuxService", 17, frametest::On<CHostAuxService>([&](auto& c) { return c.Slot17(&out, "t", 3); }), {"&number", "&\"t\"", "3"}, 1, 1, 1,
         {{0, 1LL}}},
        {"IZAuxService", 19, frametest::On<CHostAuxService>([&](auto& c) { return c.Slot19(&out); }), {"&number"}, 5, 1, 1, {{0, 5LL}}},
        {"IZAuxService", 22, frametest::On<CHostAuxService>([&](auto& c) { return c.Slot22(&out); }), {"&number", "1"}, 0, 1, 1},
        {"IZAuxService", 25, frametest::On<CHostAuxService>([&](auto& c) { return c.Slot25(&out); }), {"&number"}, 1, 1, 1, {{0, 2LL}}},
        {"IZAuxService", 25, frametest::On<CHostAuxService>([&](auto& c) { return c.Slot25(&out); }), {"&number"}, 0, 1, 1, {{0, 1LL}}},
        {"IZAuxService", 27, frametest::On<CHostAuxService>([&](auto& c) { return c.Slot27(&out); }), {"&number"}, 1, 0, 0, {{0, 3LL}}},
        {"IZAuxService", 29, frametest::On<CHostAuxService>([&](auto& c) { return c.Slot29(list); }), {"empty"}, 0, 0, 0},
        {"IZAuxService", 40, frametest::On<CHostAuxService>([](auto& c) { return c.Slot40(); }), {}, S_OK, S_FALSE, E_FAIL},
        {"IZAuxService", 84, frametest::On<CHostAuxService>([](auto& c) { return c.Slot84(7, -2); }), {"7", "-2"}, S_OK, S_FALSE, E_FAIL},
        {"IZAuxService", 86, frametest::On<CHostAuxService>([](auto& c) { return c.Slot86(); }), {}, 1, 0, 0},
        {"IZAuxService", 91, frametest::On<CHostAuxService>([](auto& c) { return c.Slot91("a", "b", 1, 2, "c", 3); }),
         {"\"a\"", "\"b\"", "1", "2", "\"c\"", "3"}, 0, 1, 1},
        {"IZAuxService", 96, frametest::On<CHostAuxService>([](auto& c) { c.Slot96("t", 1, 2, 5, 0); return 0LL; }), {"\"t\"", "1", "2", "-1", "0"}, 0, 0, 0},
    };
    frametest::RunSlotRows(rows);
}

TEST(AuxService, ListsAndWithheldServices) {
    host::StandIn ide;
    ide.scripted.responder.Script("IZAuxService", 29, {E_FAIL, {{0, std::vector<std::string>{"x", "y"}}}});
    CHostAuxService client(&ide.host);
    CStringList list;
    EXPECT_EQ(0, client.Slot29(list)); // converted whatever the answer
    EXPECT_EQ(2, list.GetCount());
    // The list just read goes out again through slot 93 and has to arrive with the same texts in
    // the same order.
    client.Slot93(list);
    EXPECT_EQ("[\"x\",\"y\"]", ide.scripted.responder.Calls("IZAuxService", 93)[0].args[0]);
    // A number slot hands its number out also when it fails.
    ide.scripted.responder.Script("IZAuxService", 19, {E_FAIL, {{0, 6LL}}});
    int number = 0;
    EXPECT_EQ(1, client.Slot19(&number));
    EXPECT_EQ(6, number);

    host::StandIn bare;
    // Both services are taken away before the client is built, so it cannot have picked them up
    // earlier.
    bare.host.RemoveService(IID_IZAuxService);
    bare.host.RemoveService(IID_IZColumnService);
    CHostAuxService none(&bare.host);
    int out = 9;
    // A withheld service leaves the caller's 9 alone, whereas the failing one above still wrote
    // its 6.
    EXPECT_EQ(1, none.Slot19(&out));
    EXPECT_EQ(9, out);
    // Failure takes the form of the operation's own result: E_FAIL here, 1 or FALSE in the next
    // checks.
    EXPECT_EQ(E_FAIL, none.Slot40());
    EXPECT_EQ(1, none.ColumnSlot39("a", "b", 1));
    EXPECT_FALSE(none.Slot26());
    EXPECT_TRUE(bare.scripted.responder.Calls().empty());
}

} // namespace
