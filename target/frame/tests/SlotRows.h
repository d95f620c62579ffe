#pragma once
// Rows of client operations run against the stand-in's scripted services: each row's slot answers
// S_OK, S_FALSE and E_FAIL in turn; the row names the arguments the service must see and the
// operation's result under each answer.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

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

} // namespace frametest
