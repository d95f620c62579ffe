#pragma once
// The IDE's command window and its clients: a command advises its IZCmdClient2 face under both
// client ids, the window hands it each line that names it, and a command whose answer comes later
// delivers it to the window's result sink.
#include "platform/com/Com.h"

// What the command window passes with each line: a command that answered "pending" puts its result
// here later, possibly from a worker thread.
inline constexpr IID IID_IZCmdResultSink = platform::GuidOf("{6C1F4B52-93D7-4E0A-8A61-2F0D7C35B914}");
struct IZCmdResultSink : public IUnknown {
    /*   3 */ virtual HRESULT PutResult(BSTR text) = 0;

protected:
    ~IZCmdResultSink() = default;
};

// A client's answer to a line it could not read as written (a wrong or missing keyword, a word where
// a number stands, a parameter missing or left over): a failure, told apart from the refusal of what
// a line that reads whole asked for. Its result text says what was wrong, as for any failure.
inline constexpr HRESULT kCmdLineNotAsWritten = static_cast<HRESULT>(0x80070057L);

inline constexpr IID IID_IZCmdClient = platform::GuidOf("{0CEE2458-E2FC-45C4-AD14-9338AC377F2B}");
struct IZCmdClient : public IUnknown {
    // The names as a VT_ARRAY|VT_BSTR list: the full name, then the abbreviation if any.
    /*   3 */ virtual HRESULT GetCommandNames(VARIANT* names) = 0;
    /*   4 */ virtual HRESULT Execute(BSTR line, BSTR* result, BSTR* prompt, VARIANT_BOOL* prompting,
                                      VARIANT_BOOL* pending, IZCmdResultSink* sink) = 0;
    /*   5 */ virtual HRESULT Abort() = 0;

protected:
    ~IZCmdClient() = default;
};

inline constexpr IID IID_IZCmdClient2 = platform::GuidOf("{76FDAC8B-D0C3-4365-BB64-56412E74A430}");
struct IZCmdClient2 : public IZCmdClient {
    /*   6 */ virtual HRESULT GetCommandNamesEx(VARIANT* names, int* namesFlag) = 0;

protected:
    ~IZCmdClient2() = default;
};
