#pragma once
// Rows of client operations run against the stand-in's scripted services: each row's slot answers
// S_OK, S_FALSE and E_FAIL in turn; the row names the arguments the service must see and the
// operation's result under each answer, and (OutRow) what reaches the caller's outs.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "common/CommandFile.h"
#include "common/CustomPlaceholderInfo.h"
#include "common/DownloadModule.h"
#include "common/StringRecordLists.h"
#include "host/ServiceFace.h"
#include "host/StandIn.h"

namespace frametest {

struct SlotRow {
    const char* iface;
    int slot;
    std::function<long long(IZComponentHost*)> call; // makes the client and runs the operation
    std::vector<std::string> args;
    long long onOk, onFalse, onFail;
    std::map<int, host::OutValue> outs = {}; // written by the service whatever it answers
};

// The operation on a client of the given class made for the row's host.
template <class Client, class Op> std::function<long long(IZComponentHost*)> On(Op op) {
    return [op](IZComponentHost* host) {
        Client client(host);
        return static_cast<long long>(op(client));
    };
}

inline void RunSlotRows(const std::vector<SlotRow>& rows) {
    const HRESULT answers[] = {S_OK, S_FALSE, E_FAIL};
    for (const SlotRow& row : rows)
        for (int i = 0; i < 3; ++i) {
            host::StandIn ide;
            ide.scripted.responder.Script(row.iface, row.slot, {answers[i], row.outs});
            long long result = row.call(&ide.host);
            auto calls = ide.scripted.responder.Calls(row.iface, row.slot);
            std::string where = std::string(row.iface) + " slot " + std::to_string(row.slot) + " answering " +
                                std::to_string(answers[i]);
            ASSERT_EQ(1u, calls.size()) << where;
            EXPECT_EQ(row.args, calls[0].args) << where;
            const long long expected[] = {row.onOk, row.onFalse, row.onFail};
            EXPECT_EQ(expected[i], result) << where;
        }
}

// ---- rows that also hold what reaches the caller's outs ----

// The caller's side of one call: the out arguments an operation may write, each starting at a
// mark, and the lists it may send. Changes() names each out that no longer holds its mark.
struct Outs {
    CString t[4] = {"was", "was", "was", "was"};
    int n[9] = {-7, -7, -7, -7, -7, -7, -7, -7, -7};
    CString returned = "was"; // a text the operation answers
    CStringList strings;
    CDoubleStringList pairs;
    CQuadStringPtrList quads;
    CStringPairNumberPtrList triples;
    CCustomPlaceholderMap placeholders;
    CDownloadModuleList modules;
    CCommandFileList files;
    ~Outs() {
        for (POSITION p = quads.GetHeadPosition(); p;) delete quads.GetNext(p);
        for (POSITION p = triples.GetHeadPosition(); p;) delete triples.GetNext(p);
        for (POSITION p = files.GetHeadPosition(); p;) delete files.GetNext(p);
        FreeCustomPlaceholders(placeholders);
    }
    std::string Changes() const {
        std::ostringstream s;
        for (int i = 0; i < 4; ++i)
            if (t[i] != "was") s << " t" << i << '=' << static_cast<const char*>(t[i]);
        for (int i = 0; i < 9; ++i)
            if (n[i] != -7) s << " n" << i << '=' << n[i];
        if (returned != "was") s << " r=" << static_cast<const char*>(returned);
        auto count = [&](const char* name, long long c) {
            if (c) s << ' ' << name << '=' << c;
        };
        count("strings", strings.GetCount());
        count("pairs", pairs.GetCount());
        count("quads", quads.GetCount());
        count("triples", triples.GetCount());
        count("placeholders", placeholders.GetCount());
        count("modules", modules.GetCount());
        count("files", files.GetCount());
        std::string all = s.str();
        return all.empty() ? all : all.substr(1);
    }
};

// The lists an operation sends: strings "x", "y"; one record of each other kind.
struct Ins {
    Ins() {
        strings.AddTail("x");
        strings.AddTail("y");
        DOUBLESTRING_STRUCT pair("p", "q");
        pairs.AddTail(pair);
        quads.AddTail(&quad);
        triples.AddTail(&triple);
        placeholders.SetAt("N", new CCustomPlaceholderInfo("N", "D", "V"));
        CDownloadModule module("m", 1, "s", 2, 3, 4, 5);
        modules.AddTail(module);
    }
    ~Ins() { FreeCustomPlaceholders(placeholders); }
    CStringList strings;
    CDoubleStringList pairs;
    QUADSTRING_STRUCT quad{"1", "2", "3", "4"};
    CQuadStringPtrList quads;
    STRINGPAIRNUMBER_STRUCT triple{"s", "t", 5};
    CStringPairNumberPtrList triples;
    CCustomPlaceholderMap placeholders;
    CDownloadModuleList modules;
};

// The result of each answer (S_OK, S_FALSE, E_FAIL), and what the outs show after each.
using Results = std::array<long long, 3>;
using Seen = std::array<std::string, 3>;
inline const Results kNone{0, 0, 0}, kHr{S_OK, S_FALSE, E_FAIL}, kFailed{0, 0, 1}, kOk{1, 1, 0}, kSOk{1, 0, 0},
    kNotSOk{0, 1, 1};
inline Seen Always(const std::string& s) {
    return {s, s, s};
}
inline Seen IfSucceeded(const std::string& s) {
    return {s, s, ""};
}
inline Seen IfSOk(const std::string& s) {
    return {s, "", ""};
}

struct OutRow {
    const char* iface;
    int slot;
    std::function<long long(IZComponentHost*, Outs&)> call;
    // The arguments the service must see, blank-separated: a lone lower-case letter stands for the
    // text of that letter in quotes, anything else is as the stand-in decodes it.
    std::string args;
    Results results;
    Seen seen = Always("");
    // What the service writes, whatever it answers; by default each text out gets "o" and its
    // position, each number out 100 and its position, each list out the texts "1" to "12".
    std::map<int, host::OutValue> outs = {};
};

// The operation on a client of the given class; an operation without a result answers 0, one that
// answers a text leaves it in the outs.
template <class Client, class Op> std::function<long long(IZComponentHost*, Outs&)> With(Op op) {
    return [op](IZComponentHost* host, Outs& o) -> long long {
        Client client(host);
        using R = decltype(op(client, o));
        if constexpr (std::is_void_v<R>) {
            op(client, o);
            return 0;
        } else if constexpr (std::is_same_v<R, CString>) {
            o.returned = op(client, o);
            return 0;
        } else {
            return static_cast<long long>(op(client, o));
        }
    };
}

inline std::vector<std::string> DecodedArgs(const std::string& args) {
    std::vector<std::string> out;
    std::istringstream s(args);
    for (std::string w; s >> w;)
        out.push_back(w.size() == 1 && w[0] >= 'a' && w[0] <= 'z' ? "\"" + w + "\"" : w);
    return out;
}

inline std::map<int, host::OutValue> DefaultOuts(const std::vector<std::string>& args) {
    std::map<int, host::OutValue> outs;
    std::vector<std::string> twelve;
    for (int i = 1; i <= 12; ++i) twelve.push_back(std::to_string(i));
    for (size_t i = 0; i < args.size(); ++i) {
        int at = static_cast<int>(i);
        if (args[i] == "&null") outs[at] = "o" + std::to_string(i);
        if (args[i] == "&number") outs[at] = 100LL + at;
        if (args[i] == "empty") outs[at] = twelve;
    }
    return outs;
}

// The stand-in's data manager serves none of the second version's numbered slots: in its place,
// these go to the responder.
class ScriptedDataManager2 : public IZDataManager2 {
public:
    explicit ScriptedDataManager2(host::SlotResponder& responder) : m_responder(responder) {}
    HRESULT QueryInterface(REFIID, void** ppv) override {
        if (ppv) *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ZOR_SERVICE_LIFETIME
    HRESULT Slot162(int a, int b, int c, int d, int e, BSTR* t, int f, int g) override {
        return m_responder.Begin("IZDataManager2", 162, "Slot162")(a, b, c, d, e, t, f, g);
    }
    HRESULT Slot163(int a, int b, int c, int d, int e, BSTR t, int f, int g) override {
        return m_responder.Begin("IZDataManager2", 163, "Slot163")(a, b, c, d, e, t, f, g);
    }
    HRESULT Slot165(int a, int b, int c, int d, int e, int f, int g, int h, BSTR* t, BSTR* u, BSTR* v, int i) override {
        return m_responder.Begin("IZDataManager2", 165, "Slot165")(a, b, c, d, e, f, g, h, t, u, v, i);
    }
    HRESULT Slot166(int a, int b, int c, int d, int e, int f, int g, int h, BSTR t, BSTR u, BSTR v, int i) override {
        return m_responder.Begin("IZDataManager2", 166, "Slot166")(a, b, c, d, e, f, g, h, t, u, v, i);
    }

private:
    host::SlotResponder& m_responder;
};

inline void RunOutRows(const std::vector<OutRow>& rows) {
    const HRESULT answers[] = {S_OK, S_FALSE, E_FAIL};
    for (const OutRow& row : rows) {
        const std::vector<std::string> args = DecodedArgs(row.args);
        const auto outs = row.outs.empty() ? DefaultOuts(args) : row.outs;
        for (int i = 0; i < 3; ++i) {
            host::StandIn ide;
            ScriptedDataManager2 second(ide.scripted.responder);
            if (std::string(row.iface) == "IZDataManager2") {
                ide.host.RemoveService(IID_IZDataManager2);
                ide.host.AddService(IID_IZDataManager2, &second);
            }
            ide.scripted.responder.Script(row.iface, row.slot, {answers[i], outs});
            Outs o;
            long long result = row.call(&ide.host, o);
            auto calls = ide.scripted.responder.Calls(row.iface, row.slot);
            std::string where = std::string(row.iface) + " slot " + std::to_string(row.slot) + " answering " +
                                std::to_string(answers[i]);
            ASSERT_EQ(1u, calls.size()) << where;
            EXPECT_EQ(args, calls[0].args) << where;
            EXPECT_EQ(row.results[static_cast<size_t>(i)], result) << where;
            EXPECT_EQ(row.seen[static_cast<size_t>(i)], o.Changes()) << where;
        }
    }
}

} // namespace frametest
