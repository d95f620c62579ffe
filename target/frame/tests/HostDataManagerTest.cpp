// The data manager client against the stand-in's scripted data manager.
#include <gtest/gtest.h>

#include "target/frame/HostDataManager.h"
#include "target/frame/tests/SlotRows.h"

namespace {

constexpr const char* k4 = "IZDataManager4";

using Row = frametest::SlotRow;

TEST(DataManagerClient, EachFormUnderEachAnswer) {
    CString text;
    CStringList list;
    const std::vector<Row> rows = {
        {k4, 11, frametest::On<CHostDataManager>([](auto& c) { return c.Slot11("a", "b", "c", "d", "e"); }),
         {"\"a\"", "\"b\"", "\"c\"", "\"d\"", "\"e\""}, 0, 0, 1},
        {k4, 49, frametest::On<CHostDataManager>([&](auto& c) { return c.Slot49("a", "b", text); }), {"\"a\"", "\"b\"", "&null"}, 0, 0, 0},
        {k4, 56, frametest::On<CHostDataManager>([](auto& c) { return static_cast<long long>(c.Slot56(3)); }), {"3"}, S_OK, S_FALSE, E_FAIL},
        {k4, 63, frametest::On<CHostDataManager>([](auto& c) { return c.Slot63("a", "b"); }), {"\"a\"", "\"b\""}, 1, 1, 0},
        {k4, 174, frametest::On<CHostDataManager>([](auto& c) { return c.Slot174("a", "b", "c"); }), {"\"a\"", "\"b\"", "\"c\""}, 0, 1, 1},
        {k4, 206, frametest::On<CHostDataManager>([](auto& c) { return c.Slot206("a", "b", "c", 1, 2); }), {"\"a\"", "\"b\"", "\"c\"", "1", "2"}, 1, 0, 0},
        {k4, 221, frametest::On<CHostDataManager>([](auto& c) { return c.Slot221("a", 3, "b", "c", 0, "d"); }),
         {"\"a\"", "-1", "\"b\"", "\"c\"", "0", "\"d\""}, 1, 1, 0},
        {k4, 97, frametest::On<CHostDataManager>([&](auto& c) { c.Slot97("a", list); return 0LL; }), {"\"a\"", "empty"}, 0, 0, 0},
        {"IZDataManagerBase", 77, frametest::On<CHostDataManager>([](auto& c) { c.Slot77(1, 2, 3, 4, 5, 6, 7, 8, "x", "y", "z"); return 0LL; }),
         {"1", "2", "3", "4", "5", "6", "7", "8", "\"x\"", "\"y\"", "\"z\""}, 0, 0, 0},
        {"IZDataManager3", 194, frametest::On<CHostDataManager>([&](auto& c) { c.Slot194(1, 2, 3, 4, 5, text, 6, 7, 8, text); return 0LL; }),
         {"1", "2", "3", "4", "5", "&null", "6", "7", "8", "&null"}, 0, 0, 0},
    };
    frametest::RunSlotRows(rows);
}

TEST(DataManagerClient, DefaultsAndConditionalCopies) {
    host::StandIn ide;
    auto& r = ide.scripted.responder;
    CHostDataManager client(&ide.host);
    r.Script(k4, 10, {E_FAIL, {}});
    CString text = "before";
    EXPECT_EQ(1, client.Slot10("a", text, "default"));
    EXPECT_EQ(CString("default"), text);
    text = "before";
    EXPECT_EQ(1, client.Slot10("a", text, nullptr));
    EXPECT_EQ(CString("before"), text);
    r.Script(k4, 9, {E_FAIL, {{1, 5LL}}});
    int n = 42;
    EXPECT_EQ(1, client.Slot9("a", n, nullptr));
    EXPECT_EQ(42, n);
    r.Script(k4, 132, {E_FAIL, {}});
    text = "full";
    EXPECT_EQ(0, client.Slot132("a", "b", "c", "d", text));
    EXPECT_TRUE(text.IsEmpty());
    r.Script(k4, 172, {S_FALSE, {{2, std::string("new")}}});
    text = "kept";
    EXPECT_EQ(1, client.Slot172("a", "b", text));
    EXPECT_EQ(CString("kept"), text);
    r.Script(k4, 238, {S_OK, {{1, -1LL}, {2, 0LL}, {3, 5LL}, {4, -1LL}}});
    int f[4] = {9, 9, 9, 9};
    client.Slot238("a", f[0], f[1], f[2], f[3]);
    EXPECT_EQ(std::vector<int>({1, 0, 0, 1}), std::vector<int>(f, f + 4));
    r.Script(k4, 238, {E_FAIL, {{1, -1LL}}});
    client.Slot238("a", f[0], f[1], f[2], f[3]);
    EXPECT_EQ(std::vector<int>({0, 0, 0, 0}), std::vector<int>(f, f + 4));
    r.Script(k4, 231, {S_OK, {{0, -1LL}, {1, 0LL}, {2, 5LL}}});
    client.Slot231(f[0], f[1], f[2]);
    EXPECT_EQ(std::vector<int>({1, 0, 1}), std::vector<int>(f, f + 3));
    // A list of another kind leaves the caller's container unchanged.
    r.Script(k4, 99, {S_OK, {{0, std::vector<unsigned>{1, 2}}}});
    CStringList list;
    client.Slot99(list);
    EXPECT_TRUE(list.IsEmpty());
    r.Script(k4, 99, {S_OK, {{0, std::vector<std::string>{"x"}}}});
    client.Slot99(list);
    EXPECT_EQ(1, list.GetCount());
    EXPECT_EQ(0, client.Slot66()); // a number out starts at 0
}

TEST(DataManagerClient, WithheldInterfacesAnswerTheirFailure) {
    host::StandIn ide;
    ide.host.RemoveService(IID_IZDataManager4);
    ide.host.RemoveService(IID_IZDataManager3);
    CHostDataManager client(&ide.host);
    CString text = "kept";
    EXPECT_EQ(1, client.Slot8("a", "b", text, "default"));
    EXPECT_EQ(CString("default"), text);
    EXPECT_EQ(1, client.Slot11("a", "b", "c", "d", "e"));
    EXPECT_EQ(E_FAIL, client.Slot209());
    client.Slot195(1, 2, 3, 4, 5, "t", 6, 7, 8, "u");
    EXPECT_TRUE(ide.scripted.responder.Calls().empty());
}

} // namespace
