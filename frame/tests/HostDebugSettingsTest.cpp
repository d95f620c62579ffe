// The debug settings client against the stand-in: result forms, flags, lists, and download
// modules and command files kept by the stand-in under their keys.
#include <gtest/gtest.h>

#include "frame/HostDebugSettingsService.h"
#include "frame/tests/SlotRows.h"

namespace {

constexpr const char* kIface = "IZDebugSettingsService";

using Row = frametest::SlotRow;

// Each row gives the interface, the slot number, the call, the arguments the service should see,
// and the results expected under S_OK, S_FALSE and E_FAIL in that order. Slot5 with 0, 0, 1
// therefore reports failure as 1 and counts S_FALSE as success, while Slot28 with 1, 0, 0 accepts
// S_OK alone.
TEST(DebugSettings, EachSlotsArgumentsAndResultForm) {
    // The lambdas below capture these locals by reference, so they have to stay alive until the
    // rows have run.
    CString text;
    BOOL flag = FALSE;
    int n = 0;
    CStringList list;
    // Recorded text arguments carry their quotes, which tells the text "1" in the Slot19 row from
    // a bare number such as the 9 in the Slot27 row.
    const std::vector<std::string> keys = {"\"a\"", "\"b\"", "\"c\""};
    // Works on a copy, so one row's extra arguments never leak into the next: with({"0"}) gives
    // "a", "b", "c", 0 and leaves keys at three entries.
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> all = keys;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    // Flags change form on the way to the service, and not alike: Slot10 sends -1 for 1 but 0 for
    // 2, Slot24 sends -1 for 2, and Slot52 sends 1 for 5. Passing values other than 0 and 1 is
    // what makes these conversions visible.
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

// Every output starts with a known value, so a write after a failed call would show up as a
// change.
TEST(DebugSettings, OutputsReachTheCallerOnlyOnSuccess) {
    host::StandIn ide;
    auto& r = ide.scripted.responder;
    CHostDebugSettingsService client(&ide.host);
    CStringList list;
    list.AddTail("kept");
    // The number in a scripted output is the zero-based argument position: the three keys take 0
    // to 2, so the list is 3. Slot43 counts S_FALSE as failure, so the scripted "x" must not reach
    // the list.
    r.Script(kIface, 43, {S_FALSE, {{3, std::vector<std::string>{"x"}}}});
    EXPECT_EQ(1, client.Slot43("a", "b", "c", list));
    EXPECT_EQ(1, list.GetCount());
    // Here the list travels as one text with | between the entries. The three parts are appended
    // to what the list already holds, so "kept" plus p, q and r makes four.
    r.Script(kIface, 25, {S_OK, {{2, std::string("p|q|r")}}});
    EXPECT_TRUE(client.Slot25("a", "b", list));
    EXPECT_EQ(4, list.GetCount());
    // The reverse direction: the same four entries are joined with | into a single argument, at
    // position 2 after the two keys.
    EXPECT_TRUE(client.Slot26("a", "b", list));
    EXPECT_EQ("\"kept|p|q|r\"", r.Calls(kIface, 26)[0].args[2]);

    BOOL flag = FALSE;
    r.Script(kIface, 9, {E_FAIL, {{3, -1LL}}});
    EXPECT_TRUE(client.Slot9("a", "b", "c", flag)); // the flag counts, not the HRESULT
    EXPECT_TRUE(flag);
    // The flag is still TRUE from the call before, so a zero written through would be seen in the
    // last check.
    r.Script(kIface, 9, {S_OK, {{3, 0LL}}});
    EXPECT_FALSE(client.Slot9("a", "b", "c", flag)); // a zero flag fails and reaches no caller
    EXPECT_TRUE(flag);

    CString o1 = "o1", o2 = "o2";
    int n[9] = {0};
    r.Script(kIface, 41, {S_FALSE, {{6, 5LL}}});
    EXPECT_EQ(1, client.Slot41("a", "b", "c", 1, "t1", "t2", o1, n[0], n[1], n[2], o2, n[3], n[4], n[5], n[6], n[7], n[8]));
    EXPECT_EQ(0, n[0]);
    // Positions count every argument, inputs included: six inputs take 0 to 5, o1 is 6, n[0] to
    // n[2] are 7 to 9, o2 is 10, and n[3] to n[8] are 11 to 16. Scripting 6, 7 and 16 thus checks
    // the first text and both ends of the numbers, which a shifted argument would upset.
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
    // The last four numbers of m2 all differ, so two fields swapped on the way out or back would
    // break the comparison below.
    CDownloadModule m1("prog.mot", 1, "S-record", 0, 0, 1, 0), m2("data.mot", 2, "S-record", 5, 6, 7, 8);
    modules.AddTail(m1);
    modules.AddTail(m2);
    EXPECT_EQ(S_OK, client.SetDownloadModules("ws", "proj", "cfg", modules));
    CDownloadModuleList back;
    EXPECT_EQ(S_OK, client.GetDownloadModules("ws", "proj", "cfg", back));
    ASSERT_EQ(2, back.GetCount());
    EXPECT_TRUE(back.GetHead() == m1);
    EXPECT_TRUE(back.GetTail() == m2);
    // A separate empty list, because back already holds two modules. A key triple with nothing
    // stored answers S_FALSE, not an error, and adds no entries.
    CDownloadModuleList other;
    EXPECT_EQ(S_FALSE, client.GetDownloadModules("ws", "proj", "other", other));
    EXPECT_TRUE(other.IsEmpty());

    // Each command file is stored as two texts, a name and a number, so four texts must come back
    // as two files, the second being "end.cmd" with 2.
    ide.scripted.debugSettingsStore.commandFiles[{"ws", "proj", "cfg"}] = {"start.cmd", "1", "end.cmd", "2"};
    CCommandFileList files;
    client.GetCommandFiles("ws", "proj", "cfg", files);
    ASSERT_EQ(2, files.GetCount());
    EXPECT_TRUE(*files.GetTail() == CCommandFile("end.cmd", 2));
    // The list holds pointers and the caller owns the objects. GetNext moves p on before the
    // object is deleted, so the loop never reads through a deleted entry; the stale pointers left
    // in the list must not be used afterwards.
    for (POSITION p = files.GetHeadPosition(); p;) delete files.GetNext(p);
}

// Without the service each operation still answers with its own failure form: E_FAIL for an
// HRESULT, 1 for Slot5, and FALSE for Slot9 and Slot28.
TEST(DebugSettings, AWithheldServiceCallsNothing) {
    host::StandIn ide;
    // Removed before the client is built, so there is no moment at which the client could obtain
    // the service.
    ide.host.RemoveService(IID_IZDebugSettingsService);
    CHostDebugSettingsService client(&ide.host);
    CDownloadModuleList modules;
    CString text = "kept";
    // Starts as TRUE, the opposite of what Slot9 returns here, so a cleared output could not pass
    // unnoticed.
    BOOL flag = TRUE;
    EXPECT_EQ(E_FAIL, client.GetDownloadModules("a", "b", "c", modules));
    EXPECT_EQ(1, client.Slot5("a", "b", "c", text));
    EXPECT_FALSE(client.Slot9("a", "b", "c", flag));
    EXPECT_TRUE(flag);
    EXPECT_FALSE(client.Slot28("a", "b", "c"));
    EXPECT_EQ(CString("kept"), text);
    // Calls() without arguments covers every interface, so this also rules out a call made to some
    // other service instead.
    EXPECT_TRUE(ide.scripted.responder.Calls().empty());
}

// One row per operation: the service sees the keys, texts, numbers and lists in the operation's
// order, the result takes the row's form under S_OK, S_FALSE and E_FAIL, and the outs reach the
// caller only under the answers the row keeps them for.
TEST(DebugSettings, EveryOperationsOrderResultAndOuts) {
    using namespace frametest;
    // Supplies the input lists. The expected texts show their content: one module sent as seven
    // fields (m, 1, s, 2, 3, 4, 5) and the strings x and y. Rows refer to it by reference, so it
    // must outlive them.
    const Ins in;
    // Fixes the client type once; each operation then receives a client as c and a holder for its
    // outputs as o.
    auto ds = [](auto op) { return With<CHostDebugSettingsService>(op); };
    // Unless a row scripts its own answer, outputs are derived from their position: a text at 3
    // reads "o3", a number at 4 reads 104, and a list gives 12 strings, or 6 command files at two
    // strings each. Modules take seven strings each, so that row scripts 14 to get two.
    // IfSucceeded expects outputs under S_OK and S_FALSE, IfSOk under S_OK alone.
    const std::vector<OutRow> rows = {
        {kIface, 3, ds([&](auto& c, auto& o) { return c.GetDownloadModules("a", "b", "c", o.modules); }), "a b c empty", kHr, Always("modules=2"), {{3, std::vector<std::string>{"m", "1", "s", "2", "3", "4", "5", "n", "6", "t", "7", "8", "9", "10"}}}},
        {kIface, 4, ds([&](auto& c, auto&) { return c.SetDownloadModules("a", "b", "c", in.modules); }), "a b c [\"m\",\"1\",\"s\",\"2\",\"3\",\"4\",\"5\"]", kHr},
        {kIface, 5, ds([&](auto& c, auto& o) { return c.Slot5("a", "b", "c", o.t[0]); }), "a b c &null", kFailed, IfSucceeded("t0=o3")},
        {kIface, 6, ds([](auto& c, auto&) { return c.Slot6("a", "b", "c", "d"); }), "a b c d", kHr},
        {kIface, 7, ds([&](auto& c, auto& o) { return c.Slot7("a", "b", "c", o.t[0]); }), "a b c &null", kFailed, IfSucceeded("t0=o3")},
        {kIface, 8, ds([](auto& c, auto&) { return c.Slot8("a", "b", "c", "d"); }), "a b c d", kHr},
        {kIface, 9, ds([&](auto& c, auto& o) { return c.Slot9("a", "b", "c", o.n[0]); }), "a b c &number", Results{1, 1, 1}, Always("n0=1"), {{3, -1LL}}},
        {kIface, 9, ds([&](auto& c, auto& o) { return c.Slot9("a", "b", "c", o.n[0]); }), "a b c &number", kNone, Always(""), {{3, 0LL}}},
        {kIface, 10, ds([](auto& c, auto&) { return c.Slot10("a", "b", "c", 2); }), "a b c 0", kHr},
        {kIface, 10, ds([](auto& c, auto&) { return c.Slot10("a", "b", "c", 1); }), "a b c -1", kHr},
        {kIface, 11, ds([&](auto& c, auto& o) { return c.GetCommandFiles("a", "b", "c", o.files); }), "a b c empty", kNone, Always("files=6")},
        {kIface, 13, ds([&](auto& c, auto& o) { return c.Slot13("a", "b", "c", o.t[0]); }), "a b c &null", kOk, IfSucceeded("t0=o3")},
        {kIface, 14, ds([](auto& c, auto&) { return c.Slot14("a", "b", "c", "d"); }), "a b c d", kNone},
        {kIface, 19, ds([&](auto& c, auto& o) { return c.Slot19("a", "b", "c", "d", o.t[0]); }), "a b c d &null", kFailed, IfSucceeded("t0=o4")},
        {kIface, 20, ds([](auto& c, auto&) { return c.Slot20("a", "b", "c", "d", "e"); }), "a b c d e", kFailed},
        {kIface, 23, ds([&](auto& c, auto& o) { return c.Slot23("a", "b", "c", o.n[0]); }), "a b c &number", kOk, IfSucceeded("n0=1")},
        {kIface, 24, ds([](auto& c, auto&) { return c.Slot24("a", "b", "c", 2); }), "a b c -1", kOk},
        {kIface, 25, ds([&](auto& c, auto& o) { return c.Slot25("a", "b", o.strings); }), "a b &null", kOk, IfSucceeded("strings=3"), {{2, std::string("p|q|r")}}},
        {kIface, 26, ds([&](auto& c, auto&) { return c.Slot26("a", "b", in.strings); }), "a b \"x|y\"", kOk},
        {kIface, 27, ds([](auto& c, auto&) { return c.Slot27("a", "b", 9); }), "a b 9", kOk},
        {kIface, 28, ds([](auto& c, auto&) { return c.Slot28("a", "b", "c"); }), "a b c", kSOk},
        {kIface, 29, ds([&](auto& c, auto& o) { return c.Slot29("a", o.t[0]); }), "a &null", kOk, IfSucceeded("t0=o1")},
        {kIface, 30, ds([](auto& c, auto&) { return c.Slot30("a", "b"); }), "a b", kOk},
        {kIface, 31, ds([&](auto& c, auto& o) { return c.Slot31("a", o.n[0]); }), "a &number", kOk, IfSucceeded("n0=1")},
        {kIface, 32, ds([](auto& c, auto&) { return c.Slot32("a", 2); }), "a -1", kOk},
        {kIface, 33, ds([](auto& c, auto&) { return c.Slot33("a", "b"); }), "a b", kSOk},
        {kIface, 38, ds([](auto& c, auto&) { return c.Slot38("a"); }), "a", kOk},
        {kIface, 39, ds([&](auto& c, auto& o) { return c.Slot39("a", "b", "c", 4, o.n[0]); }), "a b c 4 &number", kNotSOk, IfSOk("n0=104")},
        {kIface, 40, ds([](auto& c, auto&) { return c.Slot40("a", "b", "c", 1, "d", "e", 2, 3, 4, "f", 5, 6, 7, 8, 9, 10); }), "a b c 1 d e 2 3 4 f 5 6 7 8 9 10", kNotSOk},
        {kIface, 41, ds([&](auto& c, auto& o) { return c.Slot41("a", "b", "c", 1, "d", "e", o.t[0], o.n[0], o.n[1], o.n[2], o.t[1], o.n[3], o.n[4], o.n[5], o.n[6], o.n[7], o.n[8]); }), "a b c 1 d e &null &number &number &number &null &number &number &number &number &number &number", kNotSOk, IfSOk("t0=o6 t1=o10 n0=107 n1=108 n2=109 n3=111 n4=112 n5=113 n6=114 n7=115 n8=116")},
        {kIface, 42, ds([&](auto& c, auto&) { return c.Slot42("a", "b", "c", in.strings); }), "a b c [\"x\",\"y\"]", kNotSOk},
        {kIface, 43, ds([&](auto& c, auto& o) { return c.Slot43("a", "b", "c", o.strings); }), "a b c empty", kNotSOk, IfSOk("strings=12")},
        {kIface, 44, ds([&](auto& c, auto&) { return c.Slot44("a", "b", "c", 1, "d", "e", 2, 3, 4, "f", 5, 6, 7, 8, 9, 10, 11, in.strings, "g"); }), "a b c 1 d e 2 3 4 f 5 6 7 8 9 10 11 [\"x\",\"y\"] g", kSOk},
        {kIface, 45, ds([&](auto& c, auto&) { return c.Slot45("a", 1, 2, 3, "b", 4, 5, 6, 7, 8, 9, 10, in.strings); }), "a 1 2 3 b 4 5 6 7 8 9 10 [\"x\",\"y\"]", kSOk},
        {kIface, 46, ds([&](auto& c, auto& o) { return c.Slot46("a", "b", "c", 1, "d", "e", o.t[0], 2, 3, 4, o.t[1], 5, 6, 7, 8, 9, 10, 11, o.strings, o.t[2]); }), "a b c 1 d e &null 2 3 4 &null 5 6 7 8 9 10 11 empty &null", kSOk, IfSOk("t0=o6 t1=o10 t2=o19 strings=12")},
        {kIface, 47, ds([&](auto& c, auto& o) { return c.Slot47("a", 1, 2, 3, o.t[0], 4, 5, 6, 7, 8, 9, 10, o.strings); }), "a 1 2 3 &null 4 5 6 7 8 9 10 empty", kSOk, IfSOk("t0=o4 strings=12")},
        {kIface, 48, ds([](auto& c, auto&) { return c.Slot48("a", "b", "c", 3, "d"); }), "a b c 3 d", kSOk},
        {kIface, 49, ds([](auto& c, auto&) { return c.Slot49("a", "b", "c", 3, "d"); }), "a b c 3 d", kSOk},
        {kIface, 50, ds([&](auto& c, auto& o) { return c.Slot50("a", "b", "c", o.n[0]); }), "a b c &number", kSOk, IfSOk("n0=1")},
        {kIface, 51, ds([](auto& c, auto&) { return c.Slot51("a", "b", "c", 2); }), "a b c -1", kSOk},
        {kIface, 52, ds([](auto& c, auto&) { return c.Slot52("a", "b", "c", 5); }), "a b c 1", kSOk},
        {kIface, 54, ds([](auto& c, auto&) { return c.Slot54("a", "b", "c", 5); }), "a b c 1", kSOk},
        {kIface, 53, ds([&](auto& c, auto& o) { return c.Slot53("a", "b", "c", o.n[0]); }), "a b c &number", kSOk, IfSOk("n0=1")},
        {kIface, 55, ds([&](auto& c, auto& o) { return c.Slot55("a", "b", "c", o.n[0]); }), "a b c &number", kSOk, IfSOk("n0=1")},
    };
    // A new operation needs its own row above, since the helper checks only what the table lists.
    RunOutRows(rows);
}

} // namespace
