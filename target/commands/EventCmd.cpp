/*
 * Gives the event-controller commands their common ground and implements the four break-condition
 * commands on it. The constructors register a syntax text with the host, and the destructor
 * withdraws it. A RunCommand copies its line, moves a cursor through it with Take and the Parse
 * steps, and changes the conditions once the line is accepted. Refuse and Misread write the
 * message to the result; Misread also marks the line, which the base turns into a different
 * failure code. Channel numbers count from 1 on the line and from 0 in m_pConditions, so they are
 * shifted at each crossing.
 */
#include "target/commands/EventCmds.h"

#include <string>

#include "platform/afx/App.h"
#include "platform/afx/Resource.h"
#include "platform/com/BStr.h"
#include "target/commands/Arg.h"
#include "target/commands/CommandTexts.h"
#include "target/core/EmulatorMemory.h"
#include "target/events/EventBreakConditions.h"
#include "frame/HostExprService.h"
#include "target/settings/DeviceDescription.h"
#include "target/settings/DeviceLayout.h"

namespace {

// Takes a text the IDE handed over and frees it.
CString TakeBstr(BSTR text) {
    // The copy has to be made before the string is freed.
    CString taken(platform::BstrToAnsi(text).c_str());
    SysFreeString(text);
    return taken;
}

// Answers null for a missing host or a service the host does not give, so callers test one
// pointer. The cast goes through void*, so the id must be the one that belongs to Face. The
// callers here do not release what they get.
template <class Face> Face* HostService(IZComponentHost* host, REFIID id) {
    void* face = nullptr;
    if (!host || FAILED(host->GetService(id, &face))) return nullptr;
    return static_cast<Face*>(face);
}

} // namespace

CString CEventCmd::Text(UINT id) {
    // Makes this module's resources current for the rest of the function; otherwise
    // AfxGetResourceHandle could answer with those of the host program. It has to stand before the
    // load.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CString text;
    platform::LoadResourceString(AfxGetResourceHandle(), id, text);
    return text;
}

std::string CEventCmd::PrintfFormat(UINT id) {
    // The string table writes 64-bit conversions with the "I64" size prefix; the C library reads "ll".
    std::string format = Text(id).GetString();
    // "%I64u" becomes "%llu". The prefix is found only directly behind the percent sign.
    for (size_t at = format.find("%I64"); at != std::string::npos; at = format.find("%I64", at))
        format.replace(at, 4, "%ll");
    return format;
}

// ---- the base

CEventCmd::CEventCmd(IZComponentHost* host, const char* name, const char* abbreviation)
    : CCmd(host, 1, name, abbreviation, nullptr, nullptr), m_pConditions(new CEventBreakConditions(host)) {}

// The withdrawal has to happen here: the names and the host pointer belong to the base, whose
// destructor runs after this one. It is skipped if no syntax text was registered.
CEventCmd::~CEventCmd() {
    if (m_bSyntaxLoaded) CallSyntaxService(false);
    delete m_pConditions;
}

// Called from the constructors of the derived commands. The text is kept in m_strSyntax because
// the destructor must withdraw it with the same words. The names flag changes from the base's -1
// to 1, which GetCommandNamesEx then answers.
void CEventCmd::RegisterSyntaxText(UINT stringId) {
    m_nNamesFlag = 1;
    m_strSyntax = Text(stringId);
    m_bSyntaxLoaded = true;
    CallSyntaxService(true);
}

void CEventCmd::CallSyntaxService(bool add) {
    auto* service = HostService<IZCommandService>(m_pHost, IID_IZCommandService);
    if (!service) return;
    // The text goes as it stands: "none" is registered as "none".
    BSTR syntax = platform::AnsiToBstr(m_strSyntax);
    // The syntax is registered once for each name, with the name's index: 0 for the full name, 1
    // for the abbreviation. Both strings stay this function's property and are freed here.
    for (int i = 0; i < m_names.GetSize(); ++i) {
        BSTR name = platform::AnsiToBstr(m_names[i]);
        if (add)
            service->RegisterCommandSyntax(name, syntax, i);
        else
            service->UnregisterCommandSyntax(name, syntax);
        SysFreeString(name);
    }
    SysFreeString(syntax);
}

// Appends one line for each channel, set or not, so the caller has to empty the text first.
void CEventCmd::FormatBreakConditions(CString* text) {
    const int count = m_pConditions->GetChannelCount();
    for (int channel = 0; channel < count; ++channel) {
        unsigned address = 0;
        int enabled = 0;
        CString line;
        // An answer of 1 means the channel holds a condition; any other gives the "Disable None"
        // line.
        if (m_pConditions->GetChannel(channel, &address, &enabled) == 1) {
            CString description;
            FormatConditionAddress(address, &description);
            // "Enable " carries a trailing blank to be as long as "Disable", which keeps the
            // columns level.
            line.Format("Break condition: %s %s %s\n", enabled ? "Enable " : "Disable", description.GetString(),
                        "pcbefore");
        } else {
            line.Format("Break condition: %s %s\n", "Disable", "None");
        }
        *text += line;
    }
}

void CEventCmd::FormatConditionAddress(unsigned address, CString* text) {
    text->Empty();
    CString addressText;
    if (m_pExpr->FormatAddressEx(address, addressText, FALSE, TRUE, FALSE) != S_OK) return;

    CString position, name;
    bool hasPosition = false, hasName = false;
    IZAddressInfo* info = nullptr;
    if (auto* symbols = HostService<IZSymbolService>(m_pHost, IID_IZSymbolService)) {
        IUnknown* object = nullptr;
        if (SUCCEEDED(symbols->GetAddressInfo(address, &object)) && object) {
            void* face = nullptr;
            if (SUCCEEDED(object->QueryInterface(IID_IZAddressInfo, &face))) info = static_cast<IZAddressInfo*>(face);
            // The info pointer has its own reference from QueryInterface, so the object it was
            // asked from can go at once.
            object->Release();
        }
    }
    if (info) {
        BSTR path = nullptr;
        DWORD line = 0;
        if (SUCCEEDED(info->GetSourcePosition(address, &path, &line))) {
            CString file = TakeBstr(path);
            const int slash = file.ReverseFind('\\');
            position.Format("%s/%u", slash >= 0 ? file.Mid(slash + 1).GetString() : file.GetString(), unsigned(line));
            hasPosition = true;
        }
        BSTR symbol = nullptr;
        if (SUCCEEDED(info->GetSymbolName(address, &symbol))) {
            name = TakeBstr(symbol);
            // An empty name counts as none, which lets the second service be asked below.
            hasName = !name.IsEmpty();
        }
    }
    if (!hasName) {
        if (auto* names = HostService<IZAddressNameService>(m_pHost, IID_IZAddressNameService)) {
            BSTR symbol = nullptr;
            if (SUCCEEDED(names->GetName(&symbol))) {
                name = TakeBstr(symbol);
                hasName = !name.IsEmpty();
            }
        }
    }
    // The last use of info is above, so the reference taken by QueryInterface ends here, on the
    // one path every found info passes.
    if (info) info->Release();

    text->Format("Address=%s", addressText.GetString());
    CString tail;
    // With both parts the tail reads "(main.c/42,name)", with one part that part alone in
    // brackets, and with neither it stays empty.
    if (hasPosition && hasName)
        tail.Format("(%s,%s)", position.GetString(), name.GetString());
    else if (hasPosition)
        tail.Format("(%s)", position.GetString());
    else if (hasName)
        tail.Format("(%s)", name.GetString());
    *text += tail;
}

// Offers the next word to a single argument. On refusal the cursor stays in front of the word;
// TooFewOr and the second tries with another keyword list depend on that.
bool CEventCmd::Take(char** cursor, CArg& arg) {
    CArg* list[] = {&arg, nullptr};
    return ParseArguments(cursor, list) == 1;
}

CString CEventCmd::KeywordMessage(const char* name, const CString& list) {
    return Text(kTextBadKeyword, name, list.GetString());
}

CString CEventCmd::KeywordMessage(const char* name, const CArgKeyword& arg) {
    return KeywordMessage(name, arg.GetKeywordListText());
}

// Picks the message after a refused Take. If nothing is left at the cursor the line was too short,
// otherwise the word there was wrong: "bcs channel" gives the too-few text, "bcs channel x" the
// list of channel numbers.
CString CEventCmd::TooFewOr(const char* rest, const CString& message) {
    return IsBlank(rest) ? Text(kTextTooFew) : message;
}

// A refusal by value: the line was readable, so the E_FAIL reaches the host unchanged.
HRESULT CEventCmd::Refuse(CString* result, const CString& message) {
    *result = message;
    return E_FAIL;
}

// A refusal by form. Without an argument the line is always marked; with one, a number outside its
// range leaves it unmarked. The mark lives in the object, so Parse steps that drop this return
// value still pass it on to Execute.
HRESULT CEventCmd::Misread(CString* result, const CString& message, const CArg* arg) {
    arg ? NotAsWritten(*arg) : NotAsWritten();
    return Refuse(result, message);
}

// ---- break conditions: the shared parse steps

namespace {

// Zero is free to mean all channels, because the numbers on the line begin at 1.
constexpr int kAllChannels = 0;

} // namespace

CString CEventCmd::ChannelNumberMessage(int count) {
    CString list;
    list.Format("(%d", 1);
    // The list starts with 1 and adds the rest: a count of 3 gives "(1,2,3)".
    for (int n = 2; n <= count; ++n) {
        CString more;
        more.Format(",%d", n);
        list += more;
    }
    list += ")";
    return KeywordMessage("channel_number", list);
}

// Reads "[channel n]" up to the end of the line. An empty rest means all channels; "channel 2"
// gives 2, and anything behind the number is refused. On false the message is already in the
// result and the caller just returns E_FAIL.
bool CEventCmd::ParseChannelForm(char** cursor, CString* result, int* channel) {
    CArgKeyword keyword(1, "channel\0", 0);
    if (!Take(cursor, keyword)) {
        if (IsBlank(*cursor)) {
            *channel = kAllChannels;
            return true;
        }
        Misread(result, KeywordMessage("channel", keyword));
        return false;
    }
    const int count = m_pConditions->GetChannelCount();
    // The bounds are 1 and the channel count, so number 1 is the first channel and 0 can never
    // come from a typed number.
    CArgNumberUnsigned number(1, 0, m_pExpr, 0, 0, 1, 0, DWORD(count), 0);
    if (!Take(cursor, number)) {
        Misread(result, TooFewOr(*cursor, ChannelNumberMessage(count)), &number);
        return false;
    }
    if (!IsBlank(*cursor)) {
        Misread(result, Text(kTextTooMany));
        return false;
    }
    *channel = int(number.m_nValue);
    return true;
}

bool CEventCmd::ParseAddress(char** cursor, CString* result, unsigned* address) {
    // The full 32-bit range is accepted here, so that an address past the device reaches the check
    // below and is refused with a reason.
    CArgNumberUnsigned number(1, 0, m_pExpr, 0, 0, 0, 0, 0xFFFFFFFF, 0);
    if (!Take(cursor, number)) {
        Misread(result, TooFewOr(*cursor, Text(kTextInvalidAddress)), &number);
        return false;
    }
    *address = unsigned(number.m_nValue);
    // Past the device's last address the address is refused as it is read, with the layout's end, as
    // on every road; one in the device's range is judged by what the line asks of it.
    if (*address > TheDeviceLayout().LastAddress()) {
        // Refuse and not Misread: the number was well written, the device just does not reach that
        // far. The output already holds the address, so callers must go by the returned bool.
        Refuse(result, AddressRefusal(OutsideDeviceText(*address, *address)));
        return false;
    }
    return true;
}

// The reason goes on a second line below the general text; an empty reason leaves the general text
// alone.
CString CEventCmd::AddressRefusal(const std::string& reason) {
    return reason.empty() ? Text(kTextInvalidAddress) : Text(kTextInvalidAddress) + "\n" + reason.c_str();
}

// Reads "address a" up to the end of the line and turns the address into the number of the channel
// that holds it.
bool CEventCmd::ParseAddressForm(char** cursor, CString* result, int* channel) {
    CArgKeyword keyword(1, "address\0", 0);
    // The result can be ignored: both callers have peeked at the keyword before, so this just
    // steps over it.
    Take(cursor, keyword);
    unsigned address = 0;
    if (!ParseAddress(cursor, result, &address)) return false;
    if (!IsBlank(*cursor)) {
        Misread(result, Text(kTextTooMany));
        return false;
    }
    int enabled = 0, found = 0;
    // An address that no channel holds is refused. The index found counts from 0 and is raised by
    // one to match the numbers of the channel form.
    if (!m_pConditions->FindChannelByAddress(address, &enabled, &found)) {
        Refuse(result, Text(kTextInvalidAddress));
        return false;
    }
    *channel = found + 1;
    return true;
}

// Takes the cursor by value, so the caller's cursor still stands before the keyword and
// ParseAddressForm can read it again.
bool CEventCmd::StartsWithAddressKeyword(char* cursor) {
    CArgKeyword keyword(1, "address\0", 0);
    return Peek(cursor, keyword);
}

// ---- breakcondition_display

CEventBreakConditionDisplayCmd::CEventBreakConditionDisplayCmd(IZComponentHost* host)
    : CEventCmd(host, "breakcondition_display", "bcd") {
    RegisterSyntaxText(1544);
}

HRESULT CEventBreakConditionDisplayCmd::RunCommand(const char* arguments, CString* result, int* continuation) {
    *continuation = 0;
    if (!IsBlank(arguments)) return Misread(result, Text(kTextTooMany));
    // FormatBreakConditions appends, so the result must be empty before the call.
    result->Empty();
    FormatBreakConditions(result);
    return S_OK;
}

// ---- breakcondition_clear

CEventBreakConditionClearCmd::CEventBreakConditionClearCmd(IZComponentHost* host)
    : CEventCmd(host, "breakcondition_clear", "bcc") {
    RegisterSyntaxText(1543);
}

HRESULT CEventBreakConditionClearCmd::RunCommand(const char* arguments, CString* result, int* continuation) {
    *continuation = 0;
    // The parse steps need a char cursor, so the line is copied. The cursor points into this
    // string, which must not change while it is in use.
    std::string line(arguments);
    char* cursor = line.data();
    int channel = kAllChannels;
    const bool parsed = StartsWithAddressKeyword(cursor) ? ParseAddressForm(&cursor, result, &channel)
                                                         : ParseChannelForm(&cursor, result, &channel);
    // The parse step has written the message and set the mark; E_FAIL is enough here.
    if (!parsed) return E_FAIL;
    const int count = m_pConditions->GetChannelCount();
    if (channel == kAllChannels) {
        for (int n = 0; n < count; ++n)
            m_pConditions->ClearChannel(n);
    } else {
        m_pConditions->ClearChannel(channel - 1);
    }
    // One Apply covers the whole change, whether one channel or all were cleared.
    m_pConditions->Apply();
    result->Empty();
    return S_OK;
}

// ---- breakcondition_enable

CEventBreakConditionEnableCmd::CEventBreakConditionEnableCmd(IZComponentHost* host)
    : CEventCmd(host, "breakcondition_enable", "bce") {
    RegisterSyntaxText(1545);
}

HRESULT CEventBreakConditionEnableCmd::RunCommand(const char* arguments, CString* result, int* continuation) {
    *continuation = 0;
    std::string line(arguments);
    char* cursor = line.data();
    CArgKeyword mode(1, "enable\0disable\0", 0);
    // The probe looks two words ahead to learn which form follows the mode, while the real cursor
    // stays put. A wrong first word makes addressForm false and is reported by the Take below.
    char* probe = cursor;
    const bool addressForm = Take(&probe, mode) && StartsWithAddressKeyword(probe);
    if (!Take(&cursor, mode)) return Misread(result, TooFewOr(cursor, KeywordMessage("mode", mode)));
    // Index 0 is "enable", the first word of the list.
    const int enable = mode.m_nIndex == 0 ? 1 : 0;
    int channel = kAllChannels;
    const bool parsed = addressForm ? ParseAddressForm(&cursor, result, &channel)
                                    : ParseChannelForm(&cursor, result, &channel);
    if (!parsed) return E_FAIL;
    const int count = m_pConditions->GetChannelCount();
    if (channel == kAllChannels) {
        // Channels that are not set are refused by the operation and passed over.
        for (int n = 0; n < count; ++n)
            m_pConditions->EnableChannel(n, enable);
    } else if (!m_pConditions->EnableChannel(channel - 1, enable)) {
        // A channel that holds no condition has nothing to switch: the line is refused, as on the
        // other devices.
        return Refuse(result, "No Breakcondition\n");
    }
    // Not reached when a single channel is refused, so Apply runs after an accepted line only.
    m_pConditions->Apply();
    result->Empty();
    return S_OK;
}

// ---- breakcondition_set

CEventBreakConditionSetCmd::CEventBreakConditionSetCmd(IZComponentHost* host)
    : CEventCmd(host, "breakcondition_set", "bcs") {
    RegisterSyntaxText(1546);
}

// Reads "[channel n] address a [pcbefore]". Nothing is changed until the line has been read, a
// channel chosen and the address judged.
HRESULT CEventBreakConditionSetCmd::RunCommand(const char* arguments, CString* result, int* continuation) {
    *continuation = 0;
    std::string line(arguments);
    char* cursor = line.data();
    const int count = m_pConditions->GetChannelCount();
    CArgKeyword first(1, "channel\0address\0", 0);
    if (!Take(&cursor, first)) return Misread(result, TooFewOr(cursor, KeywordMessage("channel, address", first)));
    int channel = 0; // 0: the lowest free one
    // With "channel" first, the number and a second "address" keyword must follow. With "address"
    // first, the cursor already stands before the address itself.
    if (first.m_nIndex == 0) {
        CArgNumberUnsigned number(1, 0, m_pExpr, 0, 0, 1, 0, DWORD(count), 0);
        if (!Take(&cursor, number)) return Misread(result, TooFewOr(cursor, ChannelNumberMessage(count)), &number);
        channel = int(number.m_nValue);
        CArgKeyword address(1, "address\0", 0);
        if (!Take(&cursor, address)) return Misread(result, TooFewOr(cursor, KeywordMessage("address", address)));
    }
    unsigned address = 0;
    if (!ParseAddress(&cursor, result, &address)) return E_FAIL;
    // The keyword changes nothing: every condition set here breaks before the instruction runs.
    CArgKeyword pcBefore(1, "pcbefore\0", 0);
    // Either way the line must end here: behind the keyword any word is one too many, and without
    // it any word is a wrong keyword.
    if (Take(&cursor, pcBefore)) {
        if (!IsBlank(cursor)) return Misread(result, Text(kTextTooMany));
    } else if (!IsBlank(cursor)) {
        return Misread(result, KeywordMessage("pcbefore", pcBefore));
    }
    if (channel == 0) {
        int free = 0;
        // The free index counts from 0. It is raised by one so that the steps below treat a found
        // and a typed channel alike: index 2 becomes channel 3, and channel - 1 leads back to 2.
        if (!m_pConditions->FindFreeChannel(&free)) return Refuse(result, "Too many points");
        channel = free + 1;
    }
    // Judged as the session's load judges a kept condition: the channel that holds the address is
    // named, enabled or not, as on the channel devices.
    if (const ConditionVerdict v = m_pConditions->Judge(channel - 1, address))
        return Refuse(result, AddressRefusal(VerdictText(v)));
    // Comes after the judgement, so a refused address leaves the channel as it was.
    m_pConditions->SetChannel(channel - 1, address);
    m_pConditions->Apply();
    result->Empty();
    return S_OK;
}
