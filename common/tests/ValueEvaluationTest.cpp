#include <gtest/gtest.h>

#include "common/ValueEvaluation.h"
#include "host/StandIn.h"
#include "frame/tests/TestTarget.h"

namespace {
frametest::TestTarget g_target;
} // namespace

CTarget* TheTarget() {
    return &g_target;
}

namespace {

// A debugger service whose answers the test sets, counting its calls.
struct Debugger : IZDebuggerService {
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    HRESULT GetDefaultRadix(LONG* radix) override {
        *radix = 16;
        return S_OK;
    }
    HRESULT EvaluateValue(BSTR text, LONG radix, DWORD* value) override {
        ++calls;
        *value = static_cast<DWORD>(std::stoul(platform::BstrToAnsi(text), nullptr, radix));
        return answer;
    }
    HRESULT EvaluateValue(BSTR, ULONGLONG*) override { return E_NOTIMPL; }
    HRESULT FormatDouble(double, LONG radix, BSTR* text) override {
        *text = platform::AnsiToBstr(radix == 10 ? "1.5" : "?");
        return formatAnswer;
    }
    int calls = 0;
    HRESULT answer = S_OK;
    HRESULT formatAnswer = S_OK;
};

class ValueEvaluation : public ::testing::Test {
protected:
    void SetUp() override {
        ide.host.AddService(IID_IZDebuggerService, &debugger);
        g_target.Connect(&ide.host, VARIANT_TRUE);
    }
    void TearDown() override { g_target.Disconnect(VARIANT_TRUE); }
    host::StandIn ide;
    Debugger debugger;
};

TEST_F(ValueEvaluation, RadixZeroTakesTheHostsDefault) {
    DWORD v = 0;
    EXPECT_EQ(S_OK, EvaluateValueText(v, " 10 ", 0));
    EXPECT_EQ(16u, v);
    EXPECT_TRUE(TryEvaluateValue("10", v, 10));
    EXPECT_EQ(10u, v);
}

TEST_F(ValueEvaluation, BlankTextsNeverReachTheService) {
    DWORD v = 0;
    EXPECT_FALSE(TryEvaluateValue("   ", v, 0));
    EXPECT_EQ(static_cast<HRESULT>(0x80040902), EvaluateValueText(v, "", 16));
    EXPECT_EQ(0, debugger.calls);
    float f = 0;
    EXPECT_FALSE(EvaluateFloatText(" ", f));
}

TEST_F(ValueEvaluation, OnlySOkCountsAsEvaluated) {
    debugger.answer = S_FALSE;
    DWORD v = 0;
    EXPECT_FALSE(TryEvaluateValue("1", v, 16));
    EXPECT_EQ(S_FALSE, EvaluateValueText(v, "1", 16));
}

TEST_F(ValueEvaluation, FloatTextsFromTheHostOrTheFallback) {
    EXPECT_EQ(CString("1.5"), FormatDoubleValue(1.5));
    debugger.formatAnswer = E_FAIL;
    EXPECT_EQ(CString("+1.50000000000000e+00"), FormatDoubleValue(1.5));
    ide.host.RemoveService(IID_IZDebuggerService);
    EXPECT_EQ(CString("+1.50000000000000e+00"), FormatDoubleValue(1.5));
    EXPECT_EQ(CString("+1.500000e+00"), FormatFloatValue(1.5f));
    DWORD v = 0;
    EXPECT_EQ(E_NOINTERFACE, EvaluateValueText(v, "1", 16));
}

TEST_F(ValueEvaluation, FloatingPointInputIsReadByTheHost) {
    ide.host.AddService(IID_IZDebuggerService, &ide.debugger); // the stand-in reads with strtod
    struct Case {
        const char* text;
        BOOL ok;
        double value;
    } cases[] = {{" 2.5 ", TRUE, 2.5}, {"-1e3", TRUE, -1000.0}, {"x1", FALSE, 0}, {"", FALSE, 0}};
    for (const Case& c : cases) {
        double d = 0;
        float f = 0;
        EXPECT_EQ(c.ok, EvaluateDoubleText(c.text, d)) << c.text;
        EXPECT_EQ(c.ok, EvaluateFloatText(c.text, f)) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(c.value, d) << c.text;
            EXPECT_FLOAT_EQ(static_cast<float>(c.value), f) << c.text;
        }
    }
    ide.host.RemoveService(IID_IZDebuggerService);
    double d = 0;
    EXPECT_FALSE(EvaluateDoubleText("2.5", d)); // no service
}

TEST_F(ValueEvaluation, AddressListKeepsTheServicesOrder) {
    // The stand-in's symbol service answers one match per known name.
    ide.evaluator.symbols["main"] = 0x1000;
    ADDRESS_NODE* first = nullptr;
    DWORD count = 9;
    EXPECT_EQ(S_OK, ResolveAddressList("main", &first, 1, &count));
    ASSERT_EQ(1u, count);
    ASSERT_NE(nullptr, first);
    EXPECT_STREQ("main", first->text);
    EXPECT_EQ(0x1000u, first->address);
    EXPECT_EQ(nullptr, first->next);
    FreeAddressList(first);

    EXPECT_EQ(static_cast<HRESULT>(0x80043040), ResolveAddressList("nosuch", &first, 1, &count));
    EXPECT_EQ(0u, count);
    EXPECT_EQ(nullptr, first);
    EXPECT_EQ(static_cast<HRESULT>(0x80042019), ResolveAddressList("", &first, 1, &count));
}

// A symbol service that adds three matches.
struct ThreeMatches : IZSymbolService {
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    HRESULT LookupSymbol(IZNameValueList* list) override {
        for (int i = 0; i < 3; ++i) {
            BSTR name = platform::AnsiToBstr(i == 0 ? "a" : i == 1 ? "b" : "c");
            list->AddItem2(name, i);
            SysFreeString(name);
        }
        return S_OK;
    }
};

TEST_F(ValueEvaluation, AddressListOfThree) {
    ThreeMatches symbols;
    ide.host.AddService(IID_IZSymbolService, &symbols);
    ADDRESS_NODE* first = nullptr;
    DWORD count = 0;
    EXPECT_EQ(S_OK, ResolveAddressList("x", &first, 3, &count));
    EXPECT_EQ(3u, count);
    std::string order;
    for (ADDRESS_NODE* n = first; n; n = n->next)
        order += n->text;
    EXPECT_EQ("abc", order);
    FreeAddressList(first); // LeakSanitizer checks that every node and text went
}

} // namespace
