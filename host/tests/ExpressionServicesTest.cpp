// The expression reader that the IDE's expression and debugger services share: numbers in a radix
// and the narrowing of a value to the width the caller asks for.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/HostNameValueList.h"
#include "host/ExpressionServices.h"
#include "host/ErrorTextService.h"
#include "platform/testing/TempRoot.h"

namespace {

constexpr HRESULT kEmptyExpression = static_cast<HRESULT>(0x80040902);
constexpr HRESULT kInvalidExpression = static_cast<HRESULT>(0x80040905);
constexpr HRESULT kResultTooLarge = static_cast<HRESULT>(0x80040908);

// A text, its radix, and what the reader answers: the result and, on success, the value.
struct Evaluation {
    const char* text;
    int radix;
    HRESULT result;
    ULONGLONG value;
};

template <size_t N>
void ExpectEvaluations(const host::Evaluator& eval, const Evaluation (&cases)[N]) {
    for (const Evaluation& c : cases) {
        ULONGLONG value = 0;
        EXPECT_EQ(c.result, eval.Evaluate(c.text, c.radix, value)) << c.text << " in radix " << c.radix;
        if (c.result == S_OK) {
            EXPECT_EQ(c.value, value) << c.text;
        }
    }
}

TEST(ExpressionReader, ADigitIsBelowItsRadix) {
    host::Evaluator eval;
    const Evaluation cases[] = {
        {"7", 8, S_OK, 7},   {"8", 8, kInvalidExpression, 0},   {"17", 8, S_OK, 15},
        {"9", 10, S_OK, 9},  {"A", 10, kInvalidExpression, 0},  {"1a", 10, kInvalidExpression, 0},
        {"F", 16, S_OK, 15}, {"G", 16, kInvalidExpression, 0},  {"fg", 16, kInvalidExpression, 0},
        {"1", 2, S_OK, 1},   {"2", 2, kInvalidExpression, 0},   {"H'G", 10, kInvalidExpression, 0},
        {"D'A", 16, kInvalidExpression, 0}, {"D'99", 16, S_OK, 99},
        // A prefix before a single digit; a prefix alone is no number.
        {"0xA", 10, S_OK, 10}, {"H'F", 10, S_OK, 15}, {"D'9", 16, S_OK, 9}, {"0x", 10, kInvalidExpression, 0},
        {"H'", 16, kInvalidExpression, 0},
    };
    ExpectEvaluations(eval, cases);
}

TEST(ExpressionReader, TheLargestValueOfEachWidthFitsAndOneMoreIsTooLarge) {
    host::Evaluator eval;
    host::ErrorTextService errors;
    host::ExpressionService expressions(eval, errors);
    host::DebuggerService debugger(eval);
    auto evaluate = [](auto call, const char* text) {
        BSTR b = platform::AnsiToBstr(text);
        const HRESULT hr = call(b);
        SysFreeString(b);
        return hr;
    };
    BYTE byte = 0;
    WORD word = 0;
    DWORD dword = 0;
    ULONGLONG wide = 0;
    EXPECT_EQ(S_OK, evaluate([&](BSTR b) { return expressions.EvaluateByte(b, 16, &byte); }, "FF"));
    EXPECT_EQ(0xFF, byte);
    EXPECT_EQ(kResultTooLarge, evaluate([&](BSTR b) { return expressions.EvaluateByte(b, 16, &byte); }, "100"));
    EXPECT_EQ(S_OK, evaluate([&](BSTR b) { return expressions.EvaluateWord(b, 16, &word); }, "FFFF"));
    EXPECT_EQ(0xFFFF, word);
    EXPECT_EQ(kResultTooLarge, evaluate([&](BSTR b) { return expressions.EvaluateWord(b, 16, &word); }, "10000"));
    EXPECT_EQ(S_OK, evaluate([&](BSTR b) { return expressions.EvaluateLong(b, 16, &dword); }, "FFFFFFFF"));
    EXPECT_EQ(0xFFFFFFFFu, dword);
    EXPECT_EQ(kResultTooLarge, evaluate([&](BSTR b) { return expressions.EvaluateLong(b, 16, &dword); }, "100000000"));
    EXPECT_EQ(S_OK, evaluate([&](BSTR b) { return debugger.EvaluateValue(b, 10, &dword); }, "4294967295"));
    EXPECT_EQ(kResultTooLarge, evaluate([&](BSTR b) { return debugger.EvaluateValue(b, 10, &dword); }, "4294967296"));
    EXPECT_EQ(S_OK, evaluate([&](BSTR b) { return expressions.EvaluateNumber(b, 16, &wide); }, "FFFFFFFFFFFFFFFF"));
    EXPECT_EQ(~0ULL, wide);
    // One more than 64 bits hold cannot be read at all.
    EXPECT_EQ(kInvalidExpression,
              evaluate([&](BSTR b) { return expressions.EvaluateNumber(b, 16, &wide); }, "10000000000000000"));
}

// The expression service is found under its own id and answers the error reporter's face too.
TEST(ExpressionService, AnswersItsOwnFaceAndTheErrorReportersOnly) {
    host::Evaluator eval;
    host::ErrorTextService errors;
    host::ExpressionService expressions(eval, errors);
    void* face = nullptr;
    EXPECT_EQ(S_OK, expressions.QueryInterface(IID_IZExpressionService, &face));
    EXPECT_EQ(static_cast<IZExpressionService*>(&expressions), face);
    EXPECT_EQ(S_OK, expressions.QueryInterface(IID_IZErrorReporter, &face));
    EXPECT_EQ(static_cast<IZErrorReporter*>(&expressions), face);
    EXPECT_EQ(E_NOINTERFACE, expressions.QueryInterface(IID_IZErrorTextService, &face));
    EXPECT_EQ(nullptr, face);
}

// The value as the IDE shows it in each radix: hexadecimal to the digits given, binary four bits to
// each of them.
TEST(ExpressionReader, FormatsAValueInEachRadix) {
    const struct {
        ULONGLONG value;
        int radix;
        int hexDigits;
        const char* text;
    } cases[] = {
        {0x2A, 16, 4, "002A"}, {0x2A, 8, 4, "52"}, {0x2A, 10, 4, "42"}, {0x5, 2, 1, "0101"}, {0x8A, 2, 2, "10001010"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, host::Evaluator::Format(c.value, c.radix, c.hexDigits)) << c.radix;
}

// Both services show a single with 7 significant digits and a double with 15.
TEST(ExpressionReader, FormatsFloatsToTheirSignificantDigits) {
    host::Evaluator eval;
    host::ErrorTextService errors;
    host::ExpressionService expressions(eval, errors);
    host::DebuggerService debugger(eval);
    auto shown = [](auto format) {
        BSTR text = nullptr;
        EXPECT_EQ(S_OK, format(&text));
        const std::string s = platform::BstrToAnsi(text);
        SysFreeString(text);
        return s;
    };
    const float third = 1.0f / 3;
    EXPECT_EQ("0.3333333", shown([&](BSTR* t) { return expressions.FormatSingle(third, 10, t); }));
    EXPECT_EQ("0.3333333", shown([&](BSTR* t) { return debugger.FormatSingle(third, 10, t); }));
    EXPECT_EQ("0.333333333333333", shown([&](BSTR* t) { return expressions.FormatDouble(1.0 / 3, 10, t); }));
    EXPECT_EQ("0.333333333333333", shown([&](BSTR* t) { return debugger.FormatDouble(1.0 / 3, 10, t); }));
}

// The symbol service names an address by the symbol table: the first name (in name order) that has
// exactly that address, and none for an address between symbols.
TEST(SymbolService, NamesAnAddressByTheSymbolThatHasItExactly) {
    host::Evaluator eval;
    eval.symbols = {{"main", 0x8000}, {"_start", 0x8000}, {"tick", 0x8030}};
    host::SymbolService symbols(eval);
    IUnknown* object = nullptr;
    ASSERT_EQ(S_OK, symbols.GetAddressInfo(0x8030, &object));
    void* face = nullptr;
    ASSERT_EQ(S_OK, object->QueryInterface(IID_IZAddressInfo, &face));
    auto* info = static_cast<IZAddressInfo*>(face);
    auto name = [&](DWORD address) {
        BSTR text = nullptr;
        const HRESULT hr = info->GetSymbolName(address, &text);
        const std::string s = text ? platform::BstrToAnsi(text) : "(null)";
        SysFreeString(text);
        return std::to_string(hr) + " " + s;
    };
    EXPECT_EQ(std::to_string(S_OK) + " tick", name(0x8030));
    EXPECT_EQ(std::to_string(S_OK) + " _start", name(0x8000));
    EXPECT_EQ(std::to_string(E_FAIL) + " (null)", name(0x8001));
    EXPECT_EQ(std::to_string(E_FAIL) + " (null)", name(0x802F));
    info->Release();
    object->Release();
}

// A name-value list whose name cannot be read.
class NamelessList : public CHostNameValueList {
public:
    NamelessList() : CHostNameValueList(nullptr, 0) {}
    HRESULT GetName(BSTR* name) override {
        *name = nullptr;
        return E_FAIL;
    }
};

// A symbol is looked up by its name without the blanks around it and added to the list's second
// part with its value; an unknown name, or a name that cannot be read, adds nothing.
// A line table's addresses are 32-bit numbers: a line whose address is not one is passed over, never
// cut to fit.
TEST(SymbolService, ALineTableKeepsOnlyLinesWhoseAddressesAreNumbers) {
    host::Evaluator eval;
    host::SymbolService symbols(eval);
    const std::string file = platform::testing::MakeTempDir("lines") + "/program.lines";
    platform::testing::WriteFile(file, "# file line first last\n"
                                       "main.c 10 0x1000 0x1007\n"
                                       "main.c 11 0xFFFFFFF0 4294967295\n"
                                       "main.c 12 0x1FFFFFFFF 0x1FFFFFFFF\n"
                                       "main.c 13 -1 0x10\n"
                                       "main.c 14 0x10 0x1Z\n"
                                       "main.c 15 0x10\n");
    ASSERT_TRUE(symbols.LoadLines(file));
    std::string kept;
    for (const host::SourceLine& l : symbols.lines)
        kept += std::to_string(l.line) + ":" + std::to_string(l.first) + "-" + std::to_string(l.last) + " ";
    EXPECT_EQ("10:4096-4103 11:4294967280-4294967295 ", kept);
}

TEST(SymbolService, LooksASymbolUpByItsName) {
    host::Evaluator eval;
    eval.symbols = {{"main", 0x8000}};
    host::SymbolService symbols(eval);
    EXPECT_EQ(E_POINTER, symbols.LookupSymbol(nullptr));
    auto lookUp = [&](const char* name, HRESULT expected) {
        BSTR text = platform::AnsiToBstr(name);
        auto list = std::make_unique<CHostNameValueList>(text, 0);
        SysFreeString(text);
        EXPECT_EQ(expected, symbols.LookupSymbol(list.get())) << name;
        return list;
    };
    auto found = lookUp(" main ", S_OK);
    ASSERT_EQ(1, found->GetCount());
    EXPECT_STREQ("main", found->GetNameAt(0).GetString());
    EXPECT_EQ(0x8000, found->GetValueAt(0));
    EXPECT_EQ(0, found->GetFirstCount());
    EXPECT_EQ(0, lookUp("tick", static_cast<HRESULT>(0x80043040))->GetCount()); // "Function name not found"
    NamelessList nameless;
    EXPECT_EQ(E_FAIL, symbols.LookupSymbol(&nameless));
    EXPECT_EQ(0, nameless.GetCount());
}

// A text is a sum of terms: numbers and symbols joined by '+' and '-'. Radix 0 is the default
// radix; a radix outside 2 to 36 reads nothing.
TEST(ExpressionReader, ReadsASumOfNumbersAndSymbols) {
    host::Evaluator eval;
    eval.symbols = {{"main", 0x8000}};
    const Evaluation cases[] = {
        {"10+5-3", 10, S_OK, 12},       {" main + 0x10 ", 10, S_OK, 0x8010}, {"main-1", 16, S_OK, 0x7FFF},
        {"10", 0, S_OK, 16},            {"010", 10, S_OK, 10},              {"0X1f", 10, S_OK, 31},
        {"z", 36, S_OK, 35},            {"1", 37, kInvalidExpression, 0},   {"1", 1, kInvalidExpression, 0},
        {"1+", 10, kInvalidExpression, 0}, {"+1", 10, kInvalidExpression, 0}, {"1 2", 10, kInvalidExpression, 0},
        {"  ", 10, kEmptyExpression, 0},
    };
    ExpectEvaluations(eval, cases);
}

// Both services read a float as a whole text; a text with anything after the number, or none,
// is refused. The default radix is the evaluator's.
TEST(ExpressionReader, ReadsFloatsWholeAndTellsTheDefaultRadix) {
    host::Evaluator eval;
    eval.defaultRadix = 10;
    host::ErrorTextService errors;
    host::ExpressionService expressions(eval, errors);
    host::DebuggerService debugger(eval);
    const struct {
        const char* text;
        HRESULT result;
        double value;
    } cases[] = {{" 1.5 ", S_OK, 1.5}, {"-2e3", S_OK, -2000}, {"1.5x", kInvalidExpression, 0},
                 {"x", kInvalidExpression, 0}, {"", kEmptyExpression, 0}};
    for (const auto& c : cases) {
        BSTR text = platform::AnsiToBstr(c.text);
        float single = 0;
        double wide = 0;
        EXPECT_EQ(c.result, expressions.EvaluateSingle(text, &single)) << c.text;
        EXPECT_EQ(c.result, debugger.EvaluateSingle(text, &single)) << c.text;
        double viaDebugger = 0;
        EXPECT_EQ(c.result, expressions.EvaluateDouble(text, &wide)) << c.text;
        EXPECT_EQ(c.result, debugger.EvaluateDouble(text, &viaDebugger)) << c.text;
        if (c.result == S_OK) {
            EXPECT_EQ(c.value, wide) << c.text;
            EXPECT_EQ(c.value, viaDebugger) << c.text;
            EXPECT_EQ(static_cast<float>(c.value), single) << c.text;
        }
        SysFreeString(text);
    }
    int radix = 0;
    EXPECT_EQ(S_OK, expressions.GetDefaultRadix(&radix));
    EXPECT_EQ(10, radix);
    LONG debuggerRadix = 0;
    EXPECT_EQ(S_OK, debugger.GetDefaultRadix(&debuggerRadix));
    EXPECT_EQ(10, debuggerRadix);
}

// A byte, word and long are shown with 2, 4 and 8 hexadecimal digits, in the default radix when
// none is given; an address in hexadecimal unless another radix is asked for.
TEST(ExpressionService, FormatsEachWidthWithItsDigits) {
    host::Evaluator eval;
    host::ErrorTextService errors;
    host::ExpressionService expressions(eval, errors);
    auto shown = [](auto format) {
        BSTR text = nullptr;
        EXPECT_EQ(S_OK, format(&text));
        const std::string s = platform::BstrToAnsi(text);
        SysFreeString(text);
        return s;
    };
    EXPECT_EQ("0A", shown([&](BSTR* t) { return expressions.FormatByte(0xA, 0, t); }));
    EXPECT_EQ("000A", shown([&](BSTR* t) { return expressions.FormatWord(0xA, 0, t); }));
    EXPECT_EQ("0000000A", shown([&](BSTR* t) { return expressions.FormatLong(0xA, 16, t); }));
    EXPECT_EQ("10", shown([&](BSTR* t) { return expressions.FormatLong(0xA, 10, t); }));
    EXPECT_EQ("00001010", shown([&](BSTR* t) { return expressions.FormatByte(0xA, 2, t); }));
    EXPECT_EQ("00008000", shown([&](BSTR* t) { return expressions.FormatAddress(0x8000, 0, VARIANT_FALSE, t); }));
    EXPECT_EQ("32768", shown([&](BSTR* t) { return expressions.FormatAddress(0x8000, 10, VARIANT_FALSE, t); }));
    EXPECT_EQ("H'0000abc0", shown([&](BSTR* t) {
                  return expressions.FormatAddressEx(0xABC0, VARIANT_FALSE, VARIANT_FALSE, VARIANT_FALSE, t);
              }));
}

} // namespace
