/*
 * Checks how the service maps error codes to texts: a built-in set that cannot be removed, and
 * texts that callers add under codes the service picks itself. TextOf and Add wrap the BSTR calls,
 * so the tests work with plain strings and codes. Each test builds its own service, because the
 * code handed out next depends on what was added and removed before.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/ErrorTextService.h"
#include "platform/com/BStr.h"

namespace {

// The call must answer S_OK even for a code without a text, so only the returned string, "Unknown
// Error", tells such a code apart. The string is copied before the BSTR is freed.
std::string TextOf(host::ErrorTextService& service, DWORD code) {
    BSTR text = nullptr;
    EXPECT_EQ(S_OK, service.GetErrorText(static_cast<HRESULT>(code), &text));
    std::string s = platform::BstrToAnsi(text);
    SysFreeString(text);
    return s;
}

// The BSTR is freed before any test reads the text back, so the lookups pass only if the service
// keeps its own copy.
HRESULT Add(host::ErrorTextService& service, const char* text) {
    BSTR b = platform::AnsiToBstr(text);
    HRESULT code = 0;
    EXPECT_EQ(S_OK, service.AddErrorText(b, &code));
    SysFreeString(b);
    return code;
}

TEST(ErrorTextService, AnswersTheFixedTextsAndUnknownErrorForTheRest) {
    host::ErrorTextService service;
    // The last three rows have no fixed text: 0x8004020A lies in the gap after 0x80040209,
    // 0x80040218 is one past 0x80040217, and 0x80004002 is the system's E_NOINTERFACE.
    const struct {
        DWORD code;
        const char* text;
    } cases[] = {
        {0x00000000, "No error"},
        {0x80040201, "DLL error"},
        {0x80040209, "User aborted"},
        {0x80040210, "DLL not compatible"},
        {0x80040217, "File Write error"},
        {0x80040910, "Float error"},
        {0x80042051, "A Required Parameter Was Missing"},
        {0x80042001, "Not currently available"},
        {0x80042040, "Cancel' from I/O config dialog"},
        {0x80043070, "Invalid syntax"},
        {0x8004020A, "Unknown Error"},
        {0x80040218, "Unknown Error"},
        {0x80004002, "Unknown Error"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, TextOf(service, c.code)) << std::hex << c.code;
}

// Every code of the IDE's runs of fixed codes has a text, and the codes just outside each run have
// none (the runs as the IDE's table numbers them).
TEST(ErrorTextService, EachRunOfFixedCodesHasTextsFromItsFirstToItsLastCode) {
    host::ErrorTextService service;
    const struct {
        DWORD first, last;
    } runs[] = {
        {0x00000000, 0x00000000}, {0x80040201, 0x80040209}, {0x80040210, 0x80040217}, {0x80040300, 0x80040301},
        {0x80040900, 0x80040909}, {0x80040910, 0x80040912}, {0x80041000, 0x80041008}, {0x80041010, 0x80041019},
        {0x80042000, 0x80042002}, {0x80042010, 0x80042013}, {0x80042019, 0x80042019}, {0x80042020, 0x80042023},
        {0x80042030, 0x80042030}, {0x80042035, 0x80042035}, {0x80042040, 0x80042040}, {0x80042050, 0x80042053},
        {0x80043001, 0x80043006}, {0x80043010, 0x80043012}, {0x80043020, 0x80043028}, {0x80043030, 0x80043030},
        {0x80043040, 0x80043041}, {0x80043050, 0x80043051}, {0x80043060, 0x80043060}, {0x80043070, 0x80043070},
    };
    for (const auto& run : runs) {
        for (DWORD code = run.first; code <= run.last; ++code)
            EXPECT_NE("Unknown Error", TextOf(service, code)) << std::hex << code;
        // For the run at 0 the unsigned subtraction wraps to 0xFFFFFFFF, which must be unknown
        // too. The runs count in hexadecimal: 0x80040909 is followed by 0x8004090A, not by the
        // next run's 0x80040910.
        EXPECT_EQ("Unknown Error", TextOf(service, run.first - 1)) << std::hex << run.first - 1;
        EXPECT_EQ("Unknown Error", TextOf(service, run.last + 1)) << std::hex << run.last + 1;
    }
}

TEST(ErrorTextService, AddedTextsTakeOnlyCodesNoFixedTextUses) {
    host::ErrorTextService service;
    // 0x80040201 to 0x80040209 and 0x80040210 to 0x80040217 are fixed: the gap 0x8004020A to
    // 0x8004020F comes first, then the codes after the fixed run.
    const DWORD expected[] = {0x8004020A, 0x8004020B, 0x8004020C, 0x8004020D,
                              0x8004020E, 0x8004020F, 0x80040218, 0x80040219};
    // Nothing is removed between the rounds, so each Add has to move on to the next free code, and
    // the order of the expected codes matters.
    for (DWORD code : expected) {
        std::string text = "added " + std::to_string(code);
        EXPECT_EQ(static_cast<HRESULT>(code), Add(service, text.c_str()));
        EXPECT_EQ(text, TextOf(service, code));
    }
    EXPECT_EQ("DLL error", TextOf(service, 0x80040201));
    EXPECT_EQ("No error", TextOf(service, 0x00000000));
}

TEST(ErrorTextService, ARemovedCodeIsGivenOutAgainAndFixedOnesCannotBeRemoved) {
    host::ErrorTextService service;
    EXPECT_EQ(static_cast<HRESULT>(0x8004020A), Add(service, "first"));
    EXPECT_EQ(static_cast<HRESULT>(0x8004020B), Add(service, "second"));
    EXPECT_EQ(S_OK, service.RemoveErrorText(static_cast<HRESULT>(0x8004020A)));
    EXPECT_EQ(E_FAIL, service.RemoveErrorText(static_cast<HRESULT>(0x8004020A)));
    EXPECT_EQ(E_FAIL, service.RemoveErrorText(static_cast<HRESULT>(0x80040201)));
    EXPECT_EQ("DLL error", TextOf(service, 0x80040201));
    EXPECT_EQ("Unknown Error", TextOf(service, 0x8004020A));
    // 0x8004020B is still taken, so the freed lower code comes back before 0x8004020C is used.
    EXPECT_EQ(static_cast<HRESULT>(0x8004020A), Add(service, "third"));
    EXPECT_EQ("third", TextOf(service, 0x8004020A));
    EXPECT_EQ("second", TextOf(service, 0x8004020B));
}

} // namespace
