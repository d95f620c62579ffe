// The debug settings client against the stand-in: result forms, flags, lists, and download
// modules and command files kept by the stand-in under their keys.
#include <gtest/gtest.h>

#include "target/frame/HostDebugSettingsService.h"
#include "target/frame/tests/SlotRows.h"

namespace {

constexpr const char* kIface = "IZDebugSettingsService";

using Row = frametest::SlotRow;

TEST(DebugSettings, EachSlotsArgumentsAndResultForm) {
    CString text;
    BOOL flag = FALSE;
    int n = 0;
    CStringList list;
    const std::vector<std::string> keys = {"\"a\"", "\"b\"", "\"c\""};
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> all = keys;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    const std::vector<Row> rows = {
        {kIface, 5, frametest::On<CHostDebugSettingsService>([&](auto& c) { return c.Slot5("a", "b", "c", text); }), with({"&null"}), 0, 0, 1},
        {kIface, 6, frametest::On<CHostDebugSettingsService>([&](auto& c) { return c.Slot6("a", "b", "c", "t"); }), with({"\"t\""}), S_OK, S_FALSE, E_FAIL},
        {kIface, 10, frametest::On<CHostDebugSettingsService>([&](auto& c) { return c.Slot10("a", "b", "c", 2); }), with({"0"}), S_OK, S_FALSE, E_FAIL},
        {kIface, 10, frametest::On<CHostDebugSettingsService>([&](auto& c) { return c.Slot10("a", "b", "c", 1); }), with({"-1"}), S_OK, S_FALSE, E_FAIL},
        {kIface, 13, frametest::On<CHostDebugSettingsService>([&](auto& c) { return c.Slot13("a", "b", "c", text); }), with({"&null"}), 1, 1, 0},
        {kIface, 19, frametest::On<CHostDebugSettingsService>([&](auto& c) { return c.Slot19("1", "2", "3", "4", text); }), {"\"1\"", "\"2\"", "\"3\"", "\"4\"", "&null"}, 0, 0, 1},
        {kIface, 24, frametest::On<CHostDebugSettingsService>([&](auto& c) { return c.Slot24("a", "b", "c", 2); }), with({"-1"}), 1, 1, 0},
        {kIface, 27, frametest::On<CHostDebugSettingsService>([&](auto& c) { return c.Slot27("x", "y", 9); }), {"\"x\"", "\"y\"", "9"}, 1, 1, 0},
        {kIface, 28, frametest::On<CHostDebugSettingsService>([&](auto& c) { return c.Slot28("x", "y", "z"); }), {"\"x\"", "\"y\"", "\"z\""}, 1, 0, 0},
        {kIface, 38, frametest::On<CHostDebugSettingsService>([&](auto& c) { return c.Slot38("x"); }), {"\"x\""}, 1, 1, 0},
        {kIface, 39, frametest::On<CHostDebugSettingsService>([&](auto& c) { return c.Slot39("a", "b", "c", 4, n); }), with({"4", "&number"}), 0, 1, 1},
        {kIface, 43, frametest::On<CHostDebugSettingsService>([&](auto& c) { return c.Slot43("a", "b", "c", list); }), with({"empty"}), 0, 1, 1},
        {kIface, 48, frametest::On<CHostDebugSettingsService>([&](auto& c) { return c.Slot48("a", "b", "c", 3, "t"); }), with({"3", "\"t\""}), 1, 0, 0},
        {kIface, 52, frametest::On<CHostDebugSettingsService>([&](auto& c) { return c.Slot52("a", "b", "c", 5); }), with({"1"}), 1, 0, 0},
        {kIface, 53, frametest::On<CHostDebugSettingsService>([&](auto& c) { return c.Slot53("a", "b", "c", flag); }), with({"&number"}), 1, 0, 0},
    };
    frametest::RunSlotRows(rows);
}

TEST(DebugSettings, OutputsReachTheCallerOnlyOnSuccess) {
    host::StandIn ide;
    auto& r = ide.scripted.responder;
    CHostDebugSettingsService client(&ide.host);
    CStringList list;
    list.AddTail("kept");
    r.Script(kIface, 43, {S_FALSE, {{3, std::vector<std::string>{"x"}}}});
    EXPECT_EQ(1, client.Slot43("a", "b", "c", list));
    EXPECT_EQ(1, list.GetCount());
    r.Script(kIface, 25, {S_OK, {{2, std::string("p|q|r")}}});
    EXPECT_TRUE(client.Slot25("a", "b", list));
    EXPECT_EQ(4, list.GetCount());
    EXPECT_TRUE(client.Slot26("a", "b", list));
    EXPECT_EQ("\"kept|p|q|r\"", r.Calls(kIface, 26)[0].args[2]);

    BOOL flag = FALSE;
    r.Script(kIface, 9, {E_FAIL, {{3, -1LL}}});
    EXPECT_TRUE(client.Slot9("a", "b", "c", flag)); // the flag counts, not the HRESULT
    EXPECT_TRUE(flag);
    r.Script(kIface, 9, {S_OK, {{3, 0LL}}});
    EXPECT_FALSE(client.Slot9("a", "b", "c", flag)); // a zero flag fails and reaches no caller
    EXPECT_TRUE(flag);

    CString o1 = "o1", o2 = "o2";
    int n[9] = {0};
    r.Script(kIface, 41, {S_FALSE, {{6, 5LL}}});
    EXPECT_EQ(1, client.Slot41("a", "b", "c", 1, "t1", "t2", o1, n[0], n[1], n[2], o2, n[3], n[4], n[5], n[6], n[7], n[8]));
    EXPECT_EQ(0, n[0]);
    r.Script(kIface, 41, {S_OK, {{6, std::string("first")}, {7, 5LL}, {16, 9LL}}});
    EXPECT_EQ(0, client.Slot41("a", "b", "c", 1, "t1", "t2", o1, n[0], n[1], n[2], o2, n[3], n[4], n[5], n[6], n[7], n[8]));
    EXPECT_EQ(CString("first"), o1);
    EXPECT_EQ(5, n[0]);
    EXPECT_EQ(9, n[8]);
}

TEST(DebugSettings, ModulesAndCommandFilesRoundTripThroughTheStandIn) {
    host::StandIn ide;
    CHostDebugSettingsService client(&ide.host);
    CDownloadModuleList modules;
    CDownloadModule m1("prog.mot", 1, "S-record", 0, 0, 1, 0), m2("data.mot", 2, "S-record", 5, 6, 7, 8);
    modules.AddTail(m1);
    modules.AddTail(m2);
    EXPECT_EQ(S_OK, client.SetDownloadModules("ws", "proj", "cfg", modules));
    CDownloadModuleList back;
    EXPECT_EQ(S_OK, client.GetDownloadModules("ws", "proj", "cfg", back));
    ASSERT_EQ(2, back.GetCount());
    EXPECT_TRUE(back.GetHead() == m1);
    EXPECT_TRUE(back.GetTail() == m2);
    CDownloadModuleList other;
    EXPECT_EQ(S_FALSE, client.GetDownloadModules("ws", "proj", "other", other));
    EXPECT_TRUE(other.IsEmpty());

    ide.scripted.debugSettingsStore.commandFiles[{"ws", "proj", "cfg"}] = {"start.cmd", "1", "end.cmd", "2"};
    CCommandFileList files;
    client.GetCommandFiles("ws", "proj", "cfg", files);
    ASSERT_EQ(2, files.GetCount());
    EXPECT_TRUE(*files.GetTail() == CCommandFile("end.cmd", 2));
    for (POSITION p = files.GetHeadPosition(); p;) delete files.GetNext(p);
}

TEST(DebugSettings, AWithheldServiceCallsNothing) {
    host::StandIn ide;
    ide.host.RemoveService(IID_IZDebugSettingsService);
    CHostDebugSettingsService client(&ide.host);
    CDownloadModuleList modules;
    CString text = "kept";
    BOOL flag = TRUE;
    EXPECT_EQ(E_FAIL, client.GetDownloadModules("a", "b", "c", modules));
    EXPECT_EQ(1, client.Slot5("a", "b", "c", text));
    EXPECT_FALSE(client.Slot9("a", "b", "c", flag));
    EXPECT_TRUE(flag);
    EXPECT_FALSE(client.Slot28("a", "b", "c"));
    EXPECT_EQ(CString("kept"), text);
    EXPECT_TRUE(ide.scripted.responder.Calls().empty());
}

} // namespace
