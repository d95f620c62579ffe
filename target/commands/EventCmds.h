#pragma once
// The commands of the devices with an on-chip event controller: their program-counter break
// conditions (bcc, bcd, bce, bcs) and the event, combination and trace settings of the controller
// (evs, evd, eb, et). Each command keeps nothing between lines: the channels are read afresh through
// CEventBreakConditions, the settings from the controller the target holds.
#include <string>

#include "target/commands/Cmd.h"

class CArg;
class CArgKeyword;
class CEventBreakConditions;
class CEventTraceController;
struct TraceCondition;

class CEventCmd : public CCmd {
public:
    CEventCmd(IZComponentHost* host, const char* name, const char* abbreviation);
    // Withdraws the syntax text, then deletes the break conditions.
    ~CEventCmd() override;

    // One line per channel of the device, in channel order.
    void FormatBreakConditions(CString* text);
    // "Address=<text>" with the source position and the name the IDE knows for the address.
    void FormatConditionAddress(unsigned address, CString* text);

protected:
    // Loads the syntax text and registers it under the name and the abbreviation; withdrawn again
    // when the command goes.
    void RegisterSyntaxText(UINT stringId);
    // The component's string-table text, and the same filled in ("%I64" conversions included).
    static CString Text(UINT id);
    template <class... Args> static CString Text(UINT id, Args... args) {
        const std::string format = PrintfFormat(id);
        CString text;
        if (!format.empty()) text.Format(format.c_str(), args...);
        return text;
    }

    // Offers the next token to one argument; the cursor moves behind it only when accepted.
    bool Take(char** cursor, CArg& arg);
    bool Peek(char* cursor, CArg& arg) { return Take(&cursor, arg); }
    // "Parameter keyword [name] is a mistake. input keyword (list)."
    static CString KeywordMessage(const char* name, const CString& list);
    static CString KeywordMessage(const char* name, const CArgKeyword& arg);
    // "Too few parameters" when nothing but blanks is left, else the message.
    static CString TooFewOr(const char* rest, const CString& message);
    static HRESULT Refuse(CString* result, const CString& message);
    // The same for a line not written as the command takes it (see NotAsWritten): a word the
    // argument refused, a parameter missing or left over.
    HRESULT Misread(CString* result, const CString& message, const CArg* arg = nullptr);

    // The steps the break-condition commands share; false with the message in the result.
    CString ChannelNumberMessage(int count);
    bool ParseChannelForm(char** cursor, CString* result, int* channel);
    bool ParseAddress(char** cursor, CString* result, unsigned* address);
    // "Invalid address" and, when one is given, the line that says why.
    static CString AddressRefusal(const std::string& reason);
    bool ParseAddressForm(char** cursor, CString* result, int* channel);
    bool StartsWithAddressKeyword(char* cursor);

    // The steps the event commands share: the controller, or null with "Not currently available"
    // while the program runs (and on a device that is neither kind); the refusal of a setting the
    // controller did not take; and the notice of a change.
    CEventTraceController* ControllerFor(CString* result);
    static HRESULT RefuseSetting(CString* result);
    HRESULT SettingChanged(CString* result);
    // A keyword of a coded list: the code of the word taken.
    bool TakeCoded(char** cursor, CArgKeyword& arg, const int* codes, int* code);

    CEventBreakConditions* m_pConditions;

private:
    static std::string PrintfFormat(UINT id);

    void CallSyntaxService(bool add);

    CString m_strSyntax;
    bool m_bSyntaxLoaded = false;
};

class CEventBreakConditionDisplayCmd : public CEventCmd {
public:
    explicit CEventBreakConditionDisplayCmd(IZComponentHost* host);
    HRESULT RunCommand(const char* arguments, CString* result, int* continuation) override;
};

class CEventBreakConditionClearCmd : public CEventCmd {
public:
    explicit CEventBreakConditionClearCmd(IZComponentHost* host);
    HRESULT RunCommand(const char* arguments, CString* result, int* continuation) override;
};

class CEventBreakConditionEnableCmd : public CEventCmd {
public:
    explicit CEventBreakConditionEnableCmd(IZComponentHost* host);
    HRESULT RunCommand(const char* arguments, CString* result, int* continuation) override;
};

class CEventBreakConditionSetCmd : public CEventCmd {
public:
    explicit CEventBreakConditionSetCmd(IZComponentHost* host);
    HRESULT RunCommand(const char* arguments, CString* result, int* continuation) override;
};

class CEventSetCmd : public CEventCmd {
public:
    explicit CEventSetCmd(IZComponentHost* host);
    HRESULT RunCommand(const char* arguments, CString* result, int* continuation) override;
};

class CEventDisplayCmd : public CEventCmd {
public:
    explicit CEventDisplayCmd(IZComponentHost* host);
    HRESULT RunCommand(const char* arguments, CString* result, int* continuation) override;
};

class CEventBreakPointCmd : public CEventCmd {
public:
    explicit CEventBreakPointCmd(IZComponentHost* host);
    HRESULT RunCommand(const char* arguments, CString* result, int* continuation) override;
};

class CEventTracePointCmd : public CEventCmd {
public:
    explicit CEventTracePointCmd(IZComponentHost* host);
    HRESULT RunCommand(const char* arguments, CString* result, int* continuation) override;

private:
    static HRESULT Display(int kind, const TraceCondition& trace, CString* result);
};
