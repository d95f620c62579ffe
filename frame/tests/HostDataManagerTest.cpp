// The data manager client against the stand-in's scripted data manager.
#include <gtest/gtest.h>

#include "frame/HostDataManager.h"
#include "frame/tests/SlotRows.h"

namespace {

constexpr const char* k4 = "IZDataManager4";

using Row = frametest::SlotRow;

// One row for each of several result forms. The three values at a row's end are expected under
// S_OK, S_FALSE and E_FAIL: 0, 0, 1 reports failure as 1 (slot 11), 1, 1, 0 reports success as 1
// (slot 63), 0, 1, 1 accepts S_OK alone (slot 174), and 1, 0, 0 is the reverse of that (slot 206).
// Slot 56 passes the HRESULT through, so its row repeats the three answers.
TEST(DataManagerClient, EachFormUnderEachAnswer) {
    // Shared by the rows that need an out text. It reaches the service as a pointer to a null
    // BSTR, shown as "&null". Slot 194 gets it twice, which is enough here because this table
    // checks arguments and results, not the texts that come back.
    CString text;
    CStringList list;
    // Texts are listed in quotes and numbers bare, in the order the service receives them. The
    // flag 3 given to slot 221 arrives as -1, the value of VARIANT_TRUE, while 0 stays 0. Where a
    // lambda ends with return 0LL, the three zeros come from the lambda itself and say nothing
    // about the client.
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
    // The calls are made here, not while the table is built, so the text and the list captured by
    // reference have to be alive at this point.
    frametest::RunSlotRows(rows);
}

// Covers what happens to the caller's variables when the service fails, answers S_FALSE or writes
// unusual values. A variable is preset before most calls, so that a kept value, a default and an
// emptied text can be told apart. A new script for the same slot replaces the answer that the
// following call gets.
TEST(DataManagerClient, DefaultsAndConditionalCopies) {
    host::StandIn ide;
    auto& r = ide.scripted.responder;
    CHostDataManager client(&ide.host);
    // A failure with no outs scripted. The client reports 1 and fills in the caller's default;
    // with a null default, as in the second call, the text stays "before". A null default thus
    // means keep, which is not the same as an empty text.
    r.Script(k4, 10, {E_FAIL, {}});
    CString text = "before";
    EXPECT_EQ(1, client.Slot10("a", text, "default"));
    EXPECT_EQ(CString("default"), text);
    text = "before";
    EXPECT_EQ(1, client.Slot10("a", text, nullptr));
    EXPECT_EQ(CString("before"), text);
    // The service writes 5 at argument position 1 and fails all the same. The 5 must not reach the
    // caller: without a default, n keeps its 42.
    r.Script(k4, 9, {E_FAIL, {{1, 5LL}}});
    int n = 42;
    EXPECT_EQ(1, client.Slot9("a", n, nullptr));
    EXPECT_EQ(42, n);
    // This operation reports the other way round, with 0 for failure. It also empties the caller's
    // text instead of keeping it, so old content cannot be mistaken for an answer.
    r.Script(k4, 132, {E_FAIL, {}});
    text = "full";
    EXPECT_EQ(0, client.Slot132("a", "b", "c", "d", text));
    EXPECT_TRUE(text.IsEmpty());
    // S_FALSE is a success code, but this operation accepts S_OK alone: it returns 1 and ignores
    // the "new" that the service wrote at position 2. Testing with SUCCEEDED instead would
    // overwrite the caller's text.
    r.Script(k4, 172, {S_FALSE, {{2, std::string("new")}}});
    text = "kept";
    EXPECT_EQ(1, client.Slot172("a", "b", text));
    EXPECT_EQ(CString("kept"), text);
    // These flags count as set only when they equal VARIANT_TRUE. The written -1, 0, 5, -1
    // therefore become 1, 0, 0, 1: the 5 is not taken for true. The script numbers start at 1
    // because the text "a" is argument 0.
    r.Script(k4, 238, {S_OK, {{1, -1LL}, {2, 0LL}, {3, 5LL}, {4, -1LL}}});
    // Starting from 9, which is neither flag value, shows that all four outs are written.
    int f[4] = {9, 9, 9, 9};
    client.Slot238("a", f[0], f[1], f[2], f[3]);
    EXPECT_EQ(std::vector<int>({1, 0, 0, 1}), std::vector<int>(f, f + 4));
    // On failure all four flags are cleared, even though the script writes -1 to the first. The
    // array still holds 1, 0, 0, 1 from the call before, so the first and last visibly change.
    r.Script(k4, 238, {E_FAIL, {{1, -1LL}}});
    client.Slot238("a", f[0], f[1], f[2], f[3]);
    EXPECT_EQ(std::vector<int>({0, 0, 0, 0}), std::vector<int>(f, f + 4));
    // Slot 231 reads its flags differently: anything but 0 is set, so -1, 0, 5 become 1, 0, 1.
    // Sharing one conversion between this slot and slot 238 would change the result for the 5 in
    // one of them.
    r.Script(k4, 231, {S_OK, {{0, -1LL}, {1, 0LL}, {2, 5LL}}});
    client.Slot231(f[0], f[1], f[2]);
    EXPECT_EQ(std::vector<int>({1, 0, 1}), std::vector<int>(f, f + 3));
    // A list of another kind leaves the caller's container unchanged.
    r.Script(k4, 99, {S_OK, {{0, std::vector<unsigned>{1, 2}}}});
    CStringList list;
    client.Slot99(list);
    EXPECT_TRUE(list.IsEmpty());
    // The same slot with a list of the right kind, which shows that the empty container above was
    // due to the kind and not to the slot.
    r.Script(k4, 99, {S_OK, {{0, std::vector<std::string>{"x"}}}});
    client.Slot99(list);
    EXPECT_EQ(1, list.GetCount());
    // Nothing is scripted for this slot, so the result is the client's own start value. Left
    // uninitialised, it would be arbitrary.
    EXPECT_EQ(0, client.Slot66()); // a number out starts at 0
}

// Takes away two of the interfaces and checks that operations bound to them fail in their own
// result form instead of falling back on another interface.
TEST(DataManagerClient, WithheldInterfacesAnswerTheirFailure) {
    host::StandIn ide;
    // Both are removed before the client is built, so the test holds no matter when the client
    // looks its interfaces up.
    ide.host.RemoveService(IID_IZDataManager4);
    ide.host.RemoveService(IID_IZDataManager3);
    CHostDataManager client(&ide.host);
    CString text = "kept";
    // The default applies here as it does after a failed call, so a caller that gives one gets a
    // usable text in both cases.
    EXPECT_EQ(1, client.Slot8("a", "b", text, "default"));
    EXPECT_EQ(CString("default"), text);
    EXPECT_EQ(1, client.Slot11("a", "b", "c", "d", "e"));
    // An operation that passes the service's HRESULT through has none to pass here and answers
    // E_FAIL.
    EXPECT_EQ(E_FAIL, client.Slot209());
    // Goes through the third interface and has no result to check, so the absence of calls tested
    // next is what covers it.
    client.Slot195(1, 2, 3, 4, 5, "t", 6, 7, 8, "u");
    // The other interfaces are still offered by the host, so an empty record shows that nothing
    // was sent through them instead.
    EXPECT_TRUE(ide.scripted.responder.Calls().empty());
}

// One row per operation: the service sees the texts, numbers and lists in the operation's order,
// the result takes the row's form under S_OK, S_FALSE and E_FAIL, and the outs reach the caller
// only under the answers the row keeps them for.
TEST(DataManagerClient, EveryOperationsOrderResultAndOuts) {
    using namespace frametest;
    // Most rows below go through k4. The exceptions are slots 76, 77, 95 and 96 on the base
    // interface, 162 to 166 on the second and 194 and 195 on the third. Asking for the wrong
    // interface would leave a row's call filed under another name.
    constexpr const char* kBase = "IZDataManagerBase";
    constexpr const char* k2 = "IZDataManager2";
    constexpr const char* k3 = "IZDataManager3";
    // Unless a row scripts its own values, a number out receives 100 plus its argument position
    // and a text out receives "o" plus its position. These operations have the number as their
    // sole argument, position 0, hence 100. It is returned under E_FAIL too, while slot 210, whose
    // number is at position 3, gives 103 on success and 0 on failure.
    const Results kNumber{100, 100, 100}; // a number answered is the one the service wrote
    // The lists that rows send to the service. The expected arguments spell out the order in which
    // the fields of an element arrive: a quad is sent as 3, 2, 4, 1 and a triple as s, t, 5.
    // Swapping two fields in a conversion would show up there.
    const Ins in;
    // Passed by address, so they have to live until the rows have run. The default 55 differs from
    // the 100-based numbers the service writes: slot 7 shows 102 under S_OK and S_FALSE and 55
    // under E_FAIL, and could not be mistaken for either. Slot 202 takes a pointer to its number,
    // and the service has to see the 4 behind it, not an address.
    const int def = 55, four = 4;
    // Fixes the client type for a row's operation, so that the lambdas stay generic. They get the
    // client as c and a set of outs as o, where o.t holds the texts and o.n the numbers. A check
    // such as t0=o2 reads: the first text out received what was written at argument position 2.
    auto dm = [](auto op) { return With<CHostDataManager>(op); };
    // A row gives the interface, the slot, the call, the arguments as the service sees them, the
    // result form, the outs and, where needed, its own script. Always, IfSucceeded and IfSOk say
    // under which answers an out has to arrive; Seen spells out all three where they differ, as
    // with defaults. Own scripts serve the flags, whose conversion 100-based numbers would not
    // show: slot 168 turns a written 1 into 1 but a written -1 into 0. A slot may have several
    // rows, such as slot 8 with and without a default.
    const std::vector<OutRow> rows = {
        {k4, 3, dm([](auto& c, auto&) { return c.Slot3("a", "b", 3); }), "a b 3", kNone},
        {k4, 4, dm([](auto& c, auto&) { return c.Slot4("a", "b", "c"); }), "a b c", kNone},
        {k4, 5, dm([](auto& c, auto&) { return c.Slot5("a", 2); }), "a 2", kNone},
        {k4, 6, dm([](auto& c, auto&) { return c.Slot6("a", "b"); }), "a b", kNone},
        {k4, 7, dm([&](auto& c, auto& o) { return c.Slot7("a", "b", o.n[0], nullptr); }), "a b &number", kFailed, IfSucceeded("n0=102")},
        {k4, 7, dm([&](auto& c, auto& o) { return c.Slot7("a", "b", o.n[0], &def); }), "a b &number", kFailed, Seen{"n0=102", "n0=102", "n0=55"}},
        {k4, 8, dm([&](auto& c, auto& o) { return c.Slot8("a", "b", o.t[0], nullptr); }), "a b &null", kFailed, IfSucceeded("t0=o2")},
        {k4, 8, dm([&](auto& c, auto& o) { return c.Slot8("a", "b", o.t[0], "d"); }), "a b &null", kFailed, Seen{"t0=o2", "t0=o2", "t0=d"}},
        {k4, 9, dm([&](auto& c, auto& o) { return c.Slot9("a", o.n[0], nullptr); }), "a &number", kFailed, IfSucceeded("n0=101")},
        {k4, 9, dm([&](auto& c, auto& o) { return c.Slot9("a", o.n[0], &def); }), "a &number", kFailed, Seen{"n0=101", "n0=101", "n0=55"}},
        {k4, 10, dm([&](auto& c, auto& o) { return c.Slot10("a", o.t[0], nullptr); }), "a &null", kFailed, IfSucceeded("t0=o1")},
        {k4, 11, dm([](auto& c, auto&) { return c.Slot11("a", "b", "c", "d", "e"); }), "a b c d e", kFailed},
        {k4, 12, dm([](auto& c, auto&) { return c.Slot12("a", "b", "c", "d"); }), "a b c d", kFailed},
        {k4, 13, dm([](auto& c, auto&) { return c.Slot13("a", "b", "c"); }), "a b c", kFailed},
        {k4, 17, dm([&](auto& c, auto& o) { return c.Slot17("a", "b", "c", "d", o.t[0]); }), "a b c d &null", kFailed, IfSucceeded("t0=o4")},
        {k4, 18, dm([&](auto& c, auto& o) { return c.Slot18("a", "b", "c", o.t[0]); }), "a b c &null", kFailed, IfSucceeded("t0=o3")},
        {k4, 19, dm([&](auto& c, auto& o) { return c.Slot19("a", "b", o.t[0]); }), "a b &null", kFailed, IfSucceeded("t0=o2")},
        {k4, 23, dm([](auto& c, auto&) { return c.Slot23("a", "b", "c", "d", "e"); }), "a b c d e", kFailed},
        {k4, 25, dm([](auto& c, auto&) { return c.Slot25("a", "b", "c"); }), "a b c", kFailed},
        {k4, 29, dm([&](auto& c, auto& o) { return c.Slot29("a", "b", "c", "d", o.t[0]); }), "a b c d &null", kFailed, IfSucceeded("t0=o4")},
        {k4, 31, dm([&](auto& c, auto& o) { return c.Slot31("a", "b", o.t[0]); }), "a b &null", kFailed, IfSucceeded("t0=o2")},
        {k4, 35, dm([&](auto& c, auto& o) { return c.Slot35(o.pairs); }), "empty", kNone, Always("pairs=6")},
        {k4, 36, dm([&](auto& c, auto& o) { return c.Slot36(o.pairs); }), "empty", kNone, Always("pairs=6")},
        {k4, 37, dm([&](auto& c, auto&) { return c.Slot37(in.pairs); }), "[\"p\",\"q\"]", kNone},
        {k4, 38, dm([&](auto& c, auto&) { return c.Slot38(in.pairs); }), "[\"p\",\"q\"]", kNone},
        {k4, 39, dm([&](auto& c, auto& o) { return c.Slot39(o.quads); }), "empty", kNone, Always("quads=3")},
        {k4, 40, dm([&](auto& c, auto& o) { return c.Slot40(o.quads); }), "empty", kNone, Always("quads=3")},
        {k4, 41, dm([&](auto& c, auto&) { return c.Slot41(in.quads); }), "[\"3\",\"2\",\"4\",\"1\"]", kNone},
        {k4, 42, dm([&](auto& c, auto&) { return c.Slot42(in.quads); }), "[\"3\",\"2\",\"4\",\"1\"]", kNone},
        {k4, 43, dm([&](auto& c, auto& o) { return c.Slot43(o.placeholders); }), "empty", kNone, Always("placeholders=3")},
        {k4, 44, dm([&](auto& c, auto& o) { return c.Slot44(o.placeholders); }), "empty", kNone, Always("placeholders=3")},
        {k4, 45, dm([&](auto& c, auto&) { return c.Slot45(in.placeholders); }), "[\"D\",\"N\",\"V\",\"\"]", kNone},
        {k4, 46, dm([&](auto& c, auto&) { return c.Slot46(in.placeholders); }), "[\"D\",\"N\",\"V\",\"\"]", kNone},
        {k4, 47, dm([&](auto& c, auto& o) { return c.Slot47(4, o.t[0]); }), "4 &null", kNone, Always("t0=o1")},
        {k4, 48, dm([](auto& c, auto&) { return c.Slot48(4, "a"); }), "4 a", kNone},
        {k4, 49, dm([&](auto& c, auto& o) { return c.Slot49("a", "b", o.t[0]); }), "a b &null", kNone, Always("t0=o2")},
        {k4, 50, dm([](auto& c, auto&) { return c.Slot50("a", "b", "c"); }), "a b c", kNone},
        {k4, 51, dm([](auto& c, auto&) { return c.Slot51(); }), "&number", kNumber},
        {k4, 52, dm([](auto& c, auto&) { return c.Slot52(); }), "&number", kNumber},
        {k4, 211, dm([](auto& c, auto&) { return c.Slot211(); }), "&number", kNumber},
        {k4, 53, dm([&](auto& c, auto& o) { return c.Slot53(o.t[0]); }), "&null", kNone, Always("t0=o0 r=o0")},
        {k4, 54, dm([&](auto& c, auto& o) { return c.Slot54(o.t[0]); }), "&null", kNone, Always("t0=o0 r=o0")},
        {k4, 55, dm([&](auto& c, auto& o) { return c.Slot55(o.t[0]); }), "&null", kNone, Always("t0=o0 r=o0")},
        {k4, 93, dm([&](auto& c, auto& o) { return c.Slot93(o.t[0]); }), "&null", kNone, Always("t0=o0 r=o0")},
        {k4, 56, dm([](auto& c, auto&) { return c.Slot56(4); }), "4", kHr},
        {k4, 90, dm([](auto& c, auto&) { return c.Slot90(4); }), "4", kHr},
        {k4, 212, dm([](auto& c, auto&) { return c.Slot212(4); }), "4", kHr},
        {k4, 57, dm([](auto& c, auto&) { return c.Slot57("a"); }), "a", kNone},
        {k4, 58, dm([](auto& c, auto&) { return c.Slot58("a"); }), "a", kNone},
        {k4, 59, dm([](auto& c, auto&) { return c.Slot59("a"); }), "a", kNone},
        {k4, 199, dm([](auto& c, auto&) { return c.Slot199("a"); }), "a", kNone},
        {k4, 214, dm([](auto& c, auto&) { return c.Slot214("a"); }), "a", kNone},
        {k4, 60, dm([&](auto& c, auto& o) { return c.Slot60(o.triples); }), "empty", kNone, Always("triples=4")},
        {k4, 61, dm([&](auto& c, auto&) { return c.Slot61(in.triples); }), "[\"s\",\"t\",\"5\"]", kNone},
        {k4, 62, dm([&](auto& c, auto& o) { return c.Slot62(o.t[0], o.t[1]); }), "&null &null", kNone, Always("t0=o0 t1=o1")},
        {k4, 63, dm([](auto& c, auto&) { return c.Slot63("a", "b"); }), "a b", kOk},
        {k4, 64, dm([](auto& c, auto&) { return c.Slot64("a"); }), "a", kOk},
        {k4, 65, dm([](auto& c, auto&) { return c.Slot65("a"); }), "a", kOk},
        {k4, 66, dm([](auto& c, auto&) { return c.Slot66(); }), "&number", kNumber},
        {k4, 67, dm([](auto& c, auto&) { return c.Slot67(); }), "&number", kNumber},
        {k4, 68, dm([](auto& c, auto&) { return c.Slot68(); }), "&number", kNumber},
        {k4, 69, dm([](auto& c, auto&) { return c.Slot69(); }), "&number", kNumber},
        {k4, 70, dm([](auto& c, auto&) { return c.Slot70(); }), "&number", kNumber},
        {k4, 71, dm([](auto& c, auto&) { return c.Slot71(); }), "&number", kNumber},
        {k4, 72, dm([](auto& c, auto&) { return c.Slot72(); }), "&number", kNumber},
        {k4, 75, dm([](auto& c, auto&) { return c.Slot75(); }), "&number", kNumber},
        {k4, 78, dm([](auto& c, auto&) { return c.Slot78(); }), "&number", kNumber},
        {k4, 79, dm([](auto& c, auto&) { return c.Slot79(); }), "&number", kNumber},
        {k4, 80, dm([](auto& c, auto&) { return c.Slot80(); }), "&number", kNumber},
        {k4, 81, dm([](auto& c, auto&) { return c.Slot81(); }), "&number", kNumber},
        {k4, 82, dm([](auto& c, auto&) { return c.Slot82(); }), "&number", kNumber},
        {k4, 83, dm([](auto& c, auto&) { return c.Slot83(); }), "&number", kNumber},
        {k4, 84, dm([](auto& c, auto&) { return c.Slot84(); }), "&number", kNumber},
        {k4, 87, dm([](auto& c, auto&) { return c.Slot87(); }), "&number", kNumber},
        {k4, 88, dm([](auto& c, auto&) { return c.Slot88(); }), "&number", kNumber},
        {k4, 89, dm([](auto& c, auto&) { return c.Slot89(); }), "&number", kNumber},
        {k4, 91, dm([](auto& c, auto&) { return c.Slot91(); }), "&number", kNumber},
        {k4, 92, dm([](auto& c, auto&) { return c.Slot92(); }), "&number", kNumber},
        {k4, 164, dm([](auto& c, auto&) { return c.Slot164(); }), "&number", kNumber},
        {k4, 92, dm([](auto& c, auto&) { return c.Slot92Again(); }), "&number", kNumber},
        {k4, 74, dm([&](auto& c, auto& o) { return c.Slot74(o.t[0], o.t[1], o.t[2]); }), "&null &null &null", kNone, Always("t0=o0 t1=o1 t2=o2")},
        {k4, 85, dm([](auto& c, auto&) { return c.Slot85(1, 2, 3, 4, 5, 6, 7); }), "1 2 3 4 5 6 7", kHr},
        {k4, 86, dm([](auto& c, auto&) { return c.Slot86(1, 2, 3, 4, 5, 6, 7); }), "1 2 3 4 5 6 7", kHr},
        {k4, 97, dm([&](auto& c, auto& o) { return c.Slot97("a", o.strings); }), "a empty", kNone, Always("strings=12")},
        {k4, 98, dm([&](auto& c, auto&) { return c.Slot98("a", in.strings); }), "a [\"x\",\"y\"]", kNone},
        {k4, 99, dm([&](auto& c, auto& o) { return c.Slot99(o.strings); }), "empty", kNone, Always("strings=12")},
        {k4, 224, dm([&](auto& c, auto& o) { return c.Slot224(o.strings); }), "empty", kNone, Always("strings=12")},
        {k4, 100, dm([&](auto& c, auto&) { return c.Slot100(in.strings); }), "[\"x\",\"y\"]", kNone},
        {k4, 129, dm([](auto& c, auto&) { return c.Slot129("a", "b", "c", "d", "e"); }), "a b c d e", kOk},
        {k4, 132, dm([&](auto& c, auto& o) { return c.Slot132("a", "b", "c", "d", o.t[0]); }), "a b c d &null", kOk, Seen{"t0=o4", "t0=o4", "t0="}},
        {k4, 141, dm([&](auto& c, auto& o) { return c.Slot141("a", "b", o.t[0]); }), "a b &null", kOk, IfSucceeded("t0=o2")},
        {k4, 143, dm([&](auto& c, auto& o) { return c.Slot143("a", "b", "c", "d", o.t[0]); }), "a b c d &null", kOk, IfSucceeded("t0=o4")},
        {k4, 145, dm([&](auto& c, auto& o) { return c.Slot145("a", "b", "c", "d", "e", o.t[0]); }), "a b c d e &null", kOk, IfSucceeded("t0=o5")},
        {k4, 147, dm([&](auto& c, auto& o) { return c.Slot147("a", "b", "c", "d", "e", o.t[0]); }), "a b c d e &null", kOk, IfSucceeded("t0=o5")},
        {k4, 149, dm([&](auto& c, auto& o) { return c.Slot149("a", "b", "c", "d", "e", "f", o.t[0]); }), "a b c d e f &null", kOk, IfSucceeded("t0=o6")},
        {k4, 142, dm([](auto& c, auto&) { return c.Slot142("a", "b", "c"); }), "a b c", kOk},
        {k4, 144, dm([](auto& c, auto&) { return c.Slot144("a", "b", "c", "d", "e"); }), "a b c d e", kOk},
        {k4, 146, dm([](auto& c, auto&) { return c.Slot146("a", "b", "c", "d", "e", "f"); }), "a b c d e f", kOk},
        {k4, 148, dm([](auto& c, auto&) { return c.Slot148("a", "b", "c", "d", "e", "f"); }), "a b c d e f", kOk},
        {k4, 150, dm([](auto& c, auto&) { return c.Slot150("a", "b", "c", "d", "e", "f", "g"); }), "a b c d e f g", kOk},
        {k4, 151, dm([](auto& c, auto&) { return c.Slot151("a", "b", "c"); }), "a b c", kOk},
        {k4, 152, dm([](auto& c, auto&) { return c.Slot152("a", "b", "c"); }), "a b c", kNone},
        {k4, 153, dm([](auto& c, auto&) { return c.Slot153("a", "b", "c"); }), "a b c", kNone},
        {k4, 154, dm([&](auto& c, auto& o) { return c.Slot154("a", "b", o.strings); }), "a b empty", kNone, Always("strings=12")},
        {k4, 168, dm([&](auto& c, auto& o) { return c.Slot168("a", o.n[0]); }), "a &number", Results{1, 1, 1}, Always("n0=1"), {{1, 1LL}}},
        {k4, 168, dm([&](auto& c, auto& o) { return c.Slot168("a", o.n[0]); }), "a &number", kNone, Always("n0=0"), {{1, -1LL}}},
        {k4, 170, dm([&](auto& c, auto& o) { return c.Slot170("a", o.n[0]); }), "a &number", Results{1, 1, 1}, Always("n0=1"), {{1, 1LL}}},
        {k4, 169, dm([](auto& c, auto&) { return c.Slot169("a", 2); }), "a 2", kNone},
        {k4, 171, dm([](auto& c, auto&) { return c.Slot171("a", 2); }), "a 2", kNone},
        {k4, 172, dm([&](auto& c, auto& o) { return c.Slot172("a", "b", o.t[0]); }), "a b &null", kNotSOk, IfSOk("t0=o2")},
        {k4, 173, dm([&](auto& c, auto& o) { return c.Slot173("a", "b", o.t[0]); }), "a b &null", kNotSOk, IfSOk("t0=o2")},
        {k4, 174, dm([](auto& c, auto&) { return c.Slot174("a", "b", "c"); }), "a b c", kNotSOk},
        {k4, 175, dm([](auto& c, auto&) { return c.Slot175("a", "b", "c"); }), "a b c", kNotSOk},
        {k4, 179, dm([](auto& c, auto&) { return c.Slot179("a", "b", "c"); }), "a b c", kNotSOk},
        {k4, 176, dm([&](auto& c, auto& o) { return c.Slot176("a", o.triples); }), "a empty", kNotSOk, IfSOk("triples=4")},
        {k4, 177, dm([&](auto& c, auto&) { return c.Slot177("a", in.triples); }), "a [\"s\",\"t\",\"5\"]", kNotSOk},
        {k4, 178, dm([&](auto& c, auto& o) { return c.Slot178("a", o.t[0], o.t[1]); }), "a &null &null", kNotSOk, IfSOk("t0=o1 t1=o2")},
        {k4, 180, dm([](auto& c, auto&) { return c.Slot180("a", "b"); }), "a b", kNotSOk},
        {k4, 181, dm([](auto& c, auto&) { return c.Slot181("a", "b"); }), "a b", kNotSOk},
        {k4, 182, dm([&](auto& c, auto& o) { return c.Slot182("a", o.pairs); }), "a empty", kNotSOk, IfSOk("pairs=6")},
        {k4, 183, dm([&](auto& c, auto&) { return c.Slot183("a", in.pairs); }), "a [\"p\",\"q\"]", kNotSOk},
        {k4, 184, dm([&](auto& c, auto& o) { return c.Slot184("a", o.quads); }), "a empty", kNotSOk, IfSOk("quads=3")},
        {k4, 185, dm([&](auto& c, auto&) { return c.Slot185("a", in.quads); }), "a [\"3\",\"2\",\"4\",\"1\"]", kNotSOk},
        {k4, 186, dm([&](auto& c, auto& o) { return c.Slot186("a", o.placeholders); }), "a empty", kNotSOk, IfSOk("placeholders=3")},
        {k4, 187, dm([&](auto& c, auto&) { return c.Slot187("a", in.placeholders); }), "a [\"D\",\"N\",\"V\",\"\"]", kNotSOk},
        {k4, 188, dm([&](auto& c, auto& o) { return c.Slot188("a", o.n[0], o.t[0]); }), "a &number &null", kNotSOk, IfSOk("t0=o2 n0=1"), {{1, 1LL}, {2, std::string("o2")}}},
        {k4, 189, dm([](auto& c, auto&) { return c.Slot189("a", 2, "b"); }), "a 2 b", kNotSOk},
        {k4, 190, dm([&](auto& c, auto& o) { return c.Slot190("a", "b", 3, o.t[0], o.t[1], o.t[2], o.t[3]); }), "a b 3 &null &null &null &null", kFailed, IfSucceeded("t0=o3 t1=o4 t2=o5 t3=o6")},
        {k4, 191, dm([&](auto& c, auto& o) { return c.Slot191("a", "b", o.t[0]); }), "a b &null", kFailed, IfSucceeded("t0=o2")},
        {k4, 192, dm([](auto& c, auto&) { return c.Slot192("a", "b", 3, "c", "d", "e", "f"); }), "a b 3 c d e f", kFailed},
        {k4, 193, dm([](auto& c, auto&) { return c.Slot193("a", "b", 3, "c", "d", "e", "f"); }), "a b 3 c d e f", kFailed},
        {k4, 198, dm([&](auto& c, auto& o) { return c.Slot198(o.t[0]); }), "&null", kNone, Always("t0=o0")},
        {k4, 201, dm([](auto& c, auto&) { return c.Slot201("a", 2, CString("b"), 3); }), "a 2 b 3", kNotSOk},
        {k4, 202, dm([&](auto& c, auto& o) { return c.Slot202("a", &four, o.t[0], o.n[0]); }), "a 4 &null &number", kSOk, IfSOk("t0=o2 n0=103")},
        {k4, 203, dm([](auto& c, auto&) { return c.Slot203("a", CString("b"), CString("c")); }), "a b c", kNotSOk},
        {k4, 204, dm([&](auto& c, auto& o) { return c.Slot204("a", CString("b"), o.t[0]); }), "a b &null", kSOk, IfSOk("t0=o2")},
        {k4, 205, dm([](auto& c, auto&) { return c.Slot205("a", "b", "c", 4, 5); }), "a b c 4 5", kNotSOk},
        {k4, 206, dm([](auto& c, auto&) { return c.Slot206("a", "b", "c", 4, 5); }), "a b c 4 5", kSOk},
        {k4, 207, dm([&](auto& c, auto& o) { return c.Slot207(1, 2, 3, 4, 5, 6, 7, 8, o.t[0], o.t[1], o.t[2], 9, 10); }), "1 2 3 4 5 6 7 8 &null &null &null 9 10", kNone, Always("t0=o8 t1=o9 t2=o10")},
        {k4, 208, dm([](auto& c, auto&) { return c.Slot208(1, 2, 3, 4, 5, 6, 7, 8, "a", "b", "c", 9, 10); }), "1 2 3 4 5 6 7 8 a b c 9 10", kNone},
        {k4, 209, dm([](auto& c, auto&) { return c.Slot209(); }), "", kHr},
        {k4, 233, dm([](auto& c, auto&) { return c.Slot233(); }), "", kHr},
        {k4, 210, dm([](auto& c, auto&) { return c.Slot210(CString("a"), CString("b"), CString("c")); }), "a b c &number", Results{103, 103, 0}},
        {k4, 215, dm([&](auto& c, auto& o) { return c.Slot215(4, o.t[0], o.t[1], o.t[2], o.t[3]); }), "4 &null &null &null &null", kNone, Always("t0=o1 t1=o2 t2=o3 t3=o4")},
        {k4, 216, dm([&](auto& c, auto& o) { return c.Slot216(CString("a"), o.t[0]); }), "a &null &number", kNone, Always("t0=o1")},
        {k4, 217, dm([](auto& c, auto&) { return c.Slot217(CString("a"), CString("b"), 3); }), "a b 3", kNone},
        {k4, 218, dm([&](auto& c, auto& o) { return c.Slot218(1, 2, 3, 4, 5, 6, 7, 8, o.t[0], o.t[1], o.t[2], 9, 10, 11, 12, 13, 14, 15, 16); }), "1 2 3 4 5 6 7 8 &null &null &null 9 10 11 12 13 14 15 16", kNone, Always("t0=o8 t1=o9 t2=o10")},
        {k4, 219, dm([](auto& c, auto&) { return c.Slot219(1, 2, 3, 4, 5, 6, 7, 8, "a", "b", "c", 9, 10, 11, 12, 13, 14, 15, 16); }), "1 2 3 4 5 6 7 8 a b c 9 10 11 12 13 14 15 16", kNone},
        {k4, 220, dm([&](auto& c, auto& o) { return c.Slot220("a", o.n[0], o.t[0], o.t[1], o.n[1], o.t[2]); }), "a &number &null &null &number &null", kOk, IfSucceeded("t0=o2 t1=o3 t2=o5 n0=1 n1=0"), {{1, -1LL}, {2, std::string("o2")}, {3, std::string("o3")}, {4, 5LL}, {5, std::string("o5")}}},
        {k4, 221, dm([](auto& c, auto&) { return c.Slot221("a", 3, "b", "c", 0, "d"); }), "a -1 b c 0 d", kOk},
        {k4, 222, dm([&](auto& c, auto& o) { return c.Slot222(o.t[0], o.t[1]); }), "&null &null", kNone, Always("t0=o0 t1=o1")},
        {k4, 223, dm([](auto& c, auto&) { return c.Slot223("a", "b"); }), "a b", kNone},
        {k4, 225, dm([&](auto& c, auto&) { return c.Slot225(in.strings); }), "[\"x\",\"y\"]", kNone},
        {k4, 228, dm([](auto& c, auto&) { return c.Slot228("a"); }), "a", kSOk},
        {k4, 229, dm([](auto& c, auto&) { return c.Slot229("a"); }), "a", kSOk},
        {k4, 230, dm([](auto& c, auto&) { return c.Slot230("a"); }), "a", kSOk},
        {k4, 236, dm([](auto& c, auto&) { return c.Slot236("a"); }), "a", kSOk},
        {k4, 231, dm([&](auto& c, auto& o) { return c.Slot231(o.n[0], o.n[1], o.n[2]); }), "&number &number &number", kNone, Always("n0=1 n1=0 n2=1"), {{0, -1LL}, {1, 0LL}, {2, 5LL}}},
        {k4, 232, dm([](auto& c, auto&) { return c.Slot232(1, 0, 2); }), "-1 0 -1", kHr},
        {k4, 234, dm([](auto& c, auto&) { return c.Slot234(3); }), "-1", kHr},
        {k4, 235, dm([](auto& c, auto&) { return c.Slot235("a", 2); }), "a 2", kNone},
        {k4, 237, dm([](auto& c, auto&) { return c.Slot237("a", 2); }), "a 2", kNone},
        {k4, 238, dm([&](auto& c, auto& o) { return c.Slot238("a", o.n[0], o.n[1], o.n[2], o.n[3]); }), "a &number &number &number &number", kNone, Seen{"n0=1 n1=0 n2=0 n3=1", "n0=1 n1=0 n2=0 n3=1", "n0=0 n1=0 n2=0 n3=0"}, {{1, -1LL}, {2, 0LL}, {3, 5LL}, {4, -1LL}}},
        {k4, 239, dm([](auto& c, auto&) { return c.Slot239("a", 1, 0, 2, 0); }), "a -1 0 -1 0", kNone},
        {kBase, 76, dm([&](auto& c, auto& o) { return c.Slot76(1, 2, 3, 4, 5, 6, 7, 8, o.t[0], o.t[1], o.t[2]); }), "1 2 3 4 5 6 7 8 &null &null &null", kNone, Always("t0=o8 t1=o9 t2=o10")},
        {kBase, 77, dm([](auto& c, auto&) { return c.Slot77(1, 2, 3, 4, 5, 6, 7, 8, "a", "b", "c"); }), "1 2 3 4 5 6 7 8 a b c", kNone},
        {kBase, 95, dm([&](auto& c, auto& o) { return c.Slot95(1, 2, 3, 4, 5, o.t[0], 6); }), "1 2 3 4 5 &null 6", kNone, Always("t0=o5")},
        {kBase, 96, dm([](auto& c, auto&) { return c.Slot96(1, 2, 3, 4, 5, "a", 6); }), "1 2 3 4 5 a 6", kNone},
        {k2, 162, dm([&](auto& c, auto& o) { return c.Slot162(1, 2, 3, 4, 5, o.t[0], 6, 7); }), "1 2 3 4 5 &null 6 7", kNone, Always("t0=o5")},
        {k2, 163, dm([](auto& c, auto&) { return c.Slot163(1, 2, 3, 4, 5, "a", 6, 7); }), "1 2 3 4 5 a 6 7", kNone},
        {k2, 165, dm([&](auto& c, auto& o) { return c.Slot165(1, 2, 3, 4, 5, 6, 7, 8, o.t[0], o.t[1], o.t[2], 9); }), "1 2 3 4 5 6 7 8 &null &null &null 9", kNone, Always("t0=o8 t1=o9 t2=o10")},
        {k2, 166, dm([](auto& c, auto&) { return c.Slot166(1, 2, 3, 4, 5, 6, 7, 8, "a", "b", "c", 9); }), "1 2 3 4 5 6 7 8 a b c 9", kNone},
        {k3, 194, dm([&](auto& c, auto& o) { return c.Slot194(1, 2, 3, 4, 5, o.t[0], 6, 7, 8, o.t[1]); }), "1 2 3 4 5 &null 6 7 8 &null", kNone, Always("t0=o5 t1=o9")},
        {k3, 195, dm([](auto& c, auto&) { return c.Slot195(1, 2, 3, 4, 5, "a", 6, 7, 8, "b"); }), "1 2 3 4 5 a 6 7 8 b", kNone},
    };
    // Here the calls are made and compared. Distinct letters and numbers in a row's call mean that
    // two arguments swapped on the way to the service change the recorded order and fail the row,
    // so keep them distinct when adding one.
    RunOutRows(rows);
}

} // namespace
