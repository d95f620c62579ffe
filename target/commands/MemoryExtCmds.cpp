/*
 * Implements five commands that display, fill, compare, search and move target memory in a bank
 * named on the command line. Each Execute first calls BeginLine, which obtains the memory service
 * and the address limits that the later steps depend on. It then describes its parameters in a
 * LineArgs, parses the line into it and checks the range against the device. Only after these
 * checks does it select the bank, make one request to the memory service and put the bank back.
 * Texts gather in the command's output and success or failure in m_hResult, and Finish is the way
 * out of every path.
 */
#include "target/commands/MemoryExtCmds.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/BStr.h"
#include "target/core/EmulatorMemory.h"
#include "frame/Target.h"
#include "target/base/TargetAccess.h"
#include "target/commands/CommandTexts.h"
#include "target/commands/StatusPages.h"
#include "frame/HostEvent.h"
#include "frame/HostExprService.h"
#include "target/settings/MemoryExtension.h"

namespace {

// Ids of message formats. AppendMessage passes its arguments on unchecked, so the conversions in
// each format have to match what the calls below supply.
constexpr UINT kTextInvalid = 62074;
constexpr UINT kTextParameterInvalid = 62075;
constexpr UINT kTextParameterEmpty = 62076;
constexpr UINT kTextRange = 62077;
constexpr UINT kTextUnknownError = 62078;
constexpr UINT kTextCommandInvalid = 62079;
constexpr UINT kTextRangeTooSmall = 62084;
constexpr UINT kTextNotSupported = 62085;
constexpr UINT kTextAtAddress = 62086;
constexpr UINT kTextCompareOk = 62087;
constexpr UINT kTextFound = 62088;

// Words separated by NULs; the literal's own final NUL makes the empty word that ends the list.
// Their order is that of Mode and kUnitSizes, because a keyword's index is used directly as both.
constexpr char kModes[] = "byte\0word\0long\0ascii\0single\0double\0";
enum Mode { ModeByte, ModeWord, ModeLong, ModeAscii, ModeSingle, ModeDouble };
// Bytes per unit, indexed by Mode. No unit exceeds 8 bytes, which is what the value and pattern
// buffers below are sized for.
constexpr DWORD kUnitSizes[] = {1, 2, 4, 1, 4, 8};
// The commands test only for index 1, noverify, so a line that names neither word is verified.
constexpr char kVerify[] = "verify\0noverify\0";

// The bank and offset bit of the memory-space expansion. The memory layer puts the bank back after
// its access, but a request it refuses before any access leaves it selected: every command therefore
// puts it back itself once its request has returned.
void SelectBank(ULONGLONG bank, ULONGLONG offsetBit) {
    // The selection lives in a shared record and is not passed with the request, so it stays in
    // force until something overwrites it.
    TheMcuModeRecord().dataBank = DWORD(bank);
    TheMcuModeRecord().dataBankOffset = DWORD(offsetBit);
}
// The offset bit put back here, 255, lies outside the 0 to 1 that a command line can name.
void ResetBank() {
    SelectBank(7, 255);
}

// A mode left out has a negative index and counts as byte, hence a unit of 1.
DWORD UnitOf(const CArgKeyword& mode) {
    return kUnitSizes[mode.m_nIndex < 0 ? 0 : mode.m_nIndex];
}

// The value of one unit held in memory order (the target is little-endian).
ULONGLONG UnitValue(const BYTE* p, DWORD size) {
    ULONGLONG v = 0;
    // Starts at the highest address, which holds the most significant byte: the bytes 34 12 give
    // 0x1234. The test decrements after comparing, so the unsigned index ends the loop at 0
    // without being used wrapped.
    for (DWORD i = size; i-- > 0;)
        v = v << 8 | p[i];
    return v;
}

// Takes off a leading H' in either case, so H'1F becomes 1F; other text comes back unchanged.
CString StripPrefix(const CString& text) {
    if (text.GetLength() >= 2 && (text[0] == 'H' || text[0] == 'h') && text[1] == '\'') return text.Mid(2);
    return text;
}

} // namespace

// The parameters of one line in the order they are typed. The vector owned keeps the objects
// alive, list is the view handed to ParseArguments, and names gives the words for messages. The
// same index means the same parameter in all three.
struct CMemoryExtCmd::LineArgs {
    explicit LineArgs(CHostExprService* expr) : expr(expr) {}

    // The plain pointer is taken before the move and stays valid as long as this LineArgs, since
    // growing the vector moves the owning pointers and not the objects.
    template <class A> A* Add(const char* name, std::unique_ptr<A> arg) {
        A* raw = arg.get();
        owned.push_back(std::move(arg));
        list.push_back(raw);
        names.push_back(name);
        return raw;
    }
    // The default matters only for an optional number: a display without a length shows 256 bytes.
    // The two limits are read back by ReportRefusal for its range message.
    CArgNumberUnsigned* Number(const char* name, int required, DWORD def, DWORD low, DWORD high) {
        return Add(name, std::make_unique<CArgNumberUnsigned>(required, 0, expr, def, 0, low, 0, high, 0));
    }
    // Keywords are optional, so callers have to expect a negative index.
    CArgKeyword* Keyword(const char* name, const char* words) {
        return Add(name, std::make_unique<CArgKeyword>(0, words, 0));
    }
    // The data bank and its offset bit, which every command names first.
    void Bank() {
        // These take positions 0 and 1, so that Range, called next, gets 2 and 3. The find command
        // relies on those positions to choose its message.
        bank = Number("<bank>", 1, 0, 0, 7);
        offset = Number("<offsetbit>", 1, 0, 0, 1);
    }
    // The first and last address of the access, within the address limits.
    void Range(DWORD low, DWORD high) {
        start = Number("<start>", 1, 0, low, high);
        end = Number("<end>", 1, 0, low, high);
    }
    // Meaningful only after a successful parse; before it the two values are not those of the
    // line.
    void SelectNamedBank() const { SelectBank(bank->m_nValue, offset->m_nValue); }
    // Called by ParseLine. A parameter added afterwards would stand behind the terminator and not
    // be reached.
    void Done() { list.push_back(nullptr); }

    CHostExprService* expr;
    std::vector<std::unique_ptr<CArg>> owned;
    std::vector<CArg*> list; // null-terminated once Done
    std::vector<const char*> names;
    CArgNumberUnsigned* bank = nullptr;
    CArgNumberUnsigned* offset = nullptr;
    CArgNumberUnsigned* start = nullptr;
    CArgNumberUnsigned* end = nullptr;
};

// ---- the base

CMemoryExtCmd::CMemoryExtCmd(CEmulatorTargetCmds* owner, int maxParameters, IZComponentHost* host, const char* name,
                             const char* abbreviation)
    : CTargetCmd(owner, maxParameters, host, name, abbreviation, nullptr, nullptr, 1) {
    m_nNamesFlag = 1;
}

// Withdraws the syntax text that each derived constructor registered, so the derived classes need
// no destructor for it.
CMemoryExtCmd::~CMemoryExtCmd() {
    UnregisterSyntaxTexts();
}

// A refused query becomes null, which BeginLine answers as not available now.
IZMemoryService* CMemoryExtCmd::GetMemoryService() {
    void* p = nullptr;
    if (FAILED(m_pHost->GetService(IID_IZMemoryService, &p))) return nullptr;
    return static_cast<IZMemoryService*>(p);
}

void CMemoryExtCmd::AppendMessage(UINT id, ...) {
    const CString format = LoadCommandFormat(id);
    if (format.IsEmpty()) return;
    va_list args;
    va_start(args, id);
    // A longer message is cut to 511 characters, as vsnprintf always leaves room for the
    // terminator.
    char buffer[512];
    std::vsnprintf(buffer, sizeof buffer, format.GetString(), args);
    va_end(args);
    AppendOutput(buffer);
}

// Says which parameter was refused and then why: not a single character, not a number in the
// current radix, or a number too large for the unit. The text is evaluated again here because the
// caller knows only that the conversion failed.
void CMemoryExtCmd::RefuseValue(const char* name, const CString& text, int mode) {
    AppendMessage(kTextParameterInvalid, name);
    const int index = mode < 0 ? 0 : mode;
    const char* unitName = kModes;
    // Steps over index words of the NUL-separated list to reach the name of the unit.
    for (int i = 0; i < index; ++i)
        unitName += std::strlen(unitName) + 1;
    CString word = text;
    word.Trim();
    std::string why = "\n" + std::string(word.GetString());
    if (index == ModeAscii) {
        AppendOutput((why + " is not one character").c_str());
        return;
    }
    int radix = 16;
    m_pExpr->GetDefaultRadix(&radix);
    ULONGLONG value = 0;
    if (word.IsEmpty() || FAILED(m_pExpr->EvaluateNumber(word, &value, radix))) {
        why += " is no number (the command window reads numbers in ";
        why += radix == 16 ? std::string("hexadecimal") : radix == 10 ? std::string("decimal") : "radix " + std::to_string(radix);
        AppendOutput((why + ")").c_str());
        return;
    }
    char digits[24];
    // snprintf returns the number of hex digits, and two digits make a byte, rounded up: fff has 3
    // digits and needs (3 + 1) / 2 = 2 bytes. Zero prints as one digit and so counts as 1 byte.
    const int bytes = (std::snprintf(digits, sizeof digits, "%llx", static_cast<unsigned long long>(value)) + 1) / 2;
    const DWORD unit = kUnitSizes[index];
    // Here size does not explain the refusal: the number fits the unit, or the mode is a
    // floating-point one, where the count of whole-number bytes says nothing.
    if (DWORD(bytes) <= unit || index == ModeSingle || index == ModeDouble) {
        AppendOutput((why + " is no " + unitName + " value").c_str());
        return;
    }
    // From here the value is larger than a byte, word or long unit. For fff in byte mode the text
    // ends by suggesting word; 3 or 4 bytes lead to long, and 5 or more to no mode at all.
    why += " is a value of " + std::to_string(bytes) + " bytes, more than one " + unitName + " unit";
    // Only a whole-number mode that holds it is named: none holds more than a long's 4 bytes.
    if (bytes > 4)
        why += " and more than the widest whole-number unit, long, holds (4 bytes)";
    else
        why += std::string(": it needs the mode ") + (bytes <= 2 ? "word" : "long");
    AppendOutput(why.c_str());
}

// Prepares a line and returns false once the reason for refusing it has been reported, so that the
// caller only has to finish. The result of ParseParameters decides nothing here; the commands
// parse the line themselves through ParseLine.
bool CMemoryExtCmd::BeginLine(const char* line, bool checkMode, HRESULT (IZMemoryService::*available)()) {
    const HRESULT code = ParseParameters(line);
    if (TargetRunning()) {
        ReportArgumentError(kTargetErrNotNow, nullptr, nullptr, 0);
        return false;
    }
    (void)code;
    // Starts the output empty, so that only texts from here on appear in the result.
    m_strOutput.Empty();
    m_pMemory = GetMemoryService();
    if (!m_pMemory) {
        ReportArgumentError(kTargetErrNotNow, nullptr, nullptr, 0);
        return false;
    }
    // The display command passes false and calls ModeOn after its own parse, so there a badly
    // written line is reported before the missing mode.
    if (checkMode && !ModeOn()) return false;
    // A null pointer skips this test, as the display command does. A search is possible when
    // either of the two search queries agrees. Only S_OK counts as yes, since S_FALSE is a success
    // code too.
    if (available) {
        const bool can = (m_pMemory->*available)() == S_OK ||
                         (available == &IZMemoryService::CanSearch && m_pMemory->CanSearchEx() == S_OK);
        if (!can) {
            AppendMessage(kTextNotSupported);
            return false;
        }
    }
    // Cleared first, so that limits from an earlier line cannot remain if the query writes
    // nothing. The commands use them as bounds for their address parameters.
    m_low = 0;
    m_high = 0;
    m_pMemory->GetAddressLimits(-1, &m_low, &m_high);
    return true;
}

bool CMemoryExtCmd::ModeOn() {
    if (FourMbSpaceInForce()) return true;
    AppendMessage(kTextCommandInvalid, m_names[0].GetString());
    return false;
}

// The index is the number of parameters accepted, which is the position of the first one refused.
// It must be below the size of owned, or it would reach the null terminator.
void CMemoryExtCmd::ReportRefusal(const LineArgs& args, size_t index) {
    CArg* arg = args.list[index];
    const char* name = args.names[index];
    NotAsWritten(*arg);
    auto* number = dynamic_cast<CArgNumberUnsigned*>(arg);
    // Only a number that was typed but refused has limits to quote; a missing parameter or a
    // refused keyword gets the plain text.
    if (arg->m_nError == ArgMissing || !number) {
        AppendMessage(kTextParameterEmpty, name);
        return;
    }
    // Widened to 64 bits because they go through a variable argument list, where the size must fit
    // the format. Each limit is passed twice.
    const unsigned long long low = number->m_nMin, high = number->m_nMax;
    AppendMessage(kTextRange, name, low, low, high, high);
}

// Prefers the service's own text for the code and falls back to a general message with the number.
// Since it marks the line as failed, a caller that regards the code as a success has to set
// m_hResult again afterwards.
void CMemoryExtCmd::ReportServiceError(HRESULT code) {
    // A request the memory service could not carry out fails the line, whatever came before it.
    m_hResult = E_FAIL;
    CString text;
    void* p = nullptr;
    if (SUCCEEDED(m_pMemory->QueryInterface(IID_IZErrorReporter, &p)) && p) {
        BSTR b = nullptr;
        if (SUCCEEDED(static_cast<IZErrorReporter*>(p)->GetErrorText(code, &b)) && b)
            text = platform::BstrToAnsi(b).c_str();
        // Reached with null as well when no text was delivered, which SysFreeString accepts.
        SysFreeString(b);
    }
    if (text.IsEmpty())
        AppendMessage(kTextUnknownError, static_cast<int>(code));
    else
        AppendOutput(text);
}

// Returns how many parameters were accepted. It closes the list itself, so it may run only once
// for each LineArgs.
size_t CMemoryExtCmd::ParseLine(const char* line, LineArgs& args, bool* leftOver) {
    args.Done();
    // The parser moves a non-const cursor, so it works on a copy; a null line is treated as an
    // empty one. The copy must outlive the test for leftover text, because the cursor points into
    // it.
    std::string copy = line ? line : "";
    char* cursor = copy.data();
    const size_t accepted = size_t(ParseArguments(&cursor, args.list.data()));
    *leftOver = !IsBlank(cursor);
    return accepted;
}

bool CMemoryExtCmd::ParseAll(const char* line, LineArgs& args, UINT leftOverText) {
    bool leftOver = false;
    const size_t count = ParseLine(line, args, &leftOver);
    // Compares with owned and not with list, which is one longer because of its terminator.
    if (count < args.owned.size()) {
        ReportRefusal(args, count);
        return false;
    }
    if (leftOver) {
        NotAsWritten();
        AppendMessage(leftOverText);
        return false;
    }
    return true;
}

// Common end of fill and move. The write itself is the argument of the call, so it has already run
// when the bank is put back here.
void CMemoryExtCmd::EndWrite(HRESULT code) {
    ResetBank();
    if (FAILED(code)) ReportServiceError(code);
    // Also after a failure: part of the range may have been written.
    PostMemoryChanged();
}

// Must pass before a length is computed from the two addresses, as the unsigned difference would
// otherwise wrap. Equal addresses are in order and mean a single byte.
bool CMemoryExtCmd::RangeInOrder(const LineArgs& args) {
    if (args.end->m_nValue >= args.start->m_nValue) return true;
    AppendMessage(kTextParameterInvalid, "<end>");
    m_hResult = E_FAIL;
    return false;
}

// The length must be at least 1, because the last address is start + length - 1; the callers have
// ruled out empty ranges. A start of FFFFFFF0 with a length of 20 hex would end at 10000000F and
// is checked up to FFFFFFFF.
bool CMemoryExtCmd::InDeviceMemory(DWORD start, ULONGLONG length) {
    // A range that would run past the top of the address space ends there: that part is past the
    // device's end.
    const DWORD end = DWORD(std::min<ULONGLONG>(ULONGLONG(start) + length - 1, 0xFFFFFFFFull));
    if (DeviceHasMemory(start, end)) return true;
    AppendOutput((OutsideDeviceText(start, end) + "\n").c_str());
    m_hResult = E_FAIL;
    return false;
}

void CMemoryExtCmd::PostMemoryChanged() {
    CHostEvent event(HostEventMemoryChanged, 0);
    m_pHost->PostEvent(event.GetRecord());
}

// ---- memory_display_ext

CMemoryDisplayExtCmd::CMemoryDisplayExtCmd(CEmulatorTargetCmds* owner, IZComponentHost* host)
    : CMemoryExtCmd(owner, 5, host, "memory_display_ext", "mde") {
    RegisterSyntaxText(1551);
}

CString CMemoryDisplayExtCmd::StripHexPrefix(const CString& text) {
    return StripPrefix(text);
}

int CMemoryDisplayExtCmd::Execute(const char* line, CString* result) {
    if (!BeginLine(line, false, nullptr)) return Finish(result);
    LineArgs a(m_pExpr);
    a.Bank();
    CArgNumberUnsigned* address = a.Number("<address>", 1, 0, m_low, m_high);
    CArgNumberUnsigned* length = a.Number("<length>", 0, 256, 0, 0x4000);
    CArgKeyword* mode = a.Keyword("<mode>", kModes);
    // Parameters come first and the mode second, so a badly written line is reported as such even
    // when the mode is off.
    if (!ParseAll(line, a, kTextInvalid) || !ModeOn()) return Finish(result);

    DWORD count = DWORD(length->m_nValue);
    const DWORD start = DWORD(address->m_nValue);
    // Computed in 32 bits on purpose, so that an overflow shows as an end below the start:
    // FFFFFFF0 with a length of 20 hex gives 0000000F and is refused.
    DWORD end = start + count - 1;
    // An end that wraps past the top of the address space is refused, 0 included.
    if ((m_high != 0xFFFFFFFF && end > m_high + 1) || end < start) {
        AppendMessage(kTextParameterInvalid, "<length>");
        return Finish(result);
    }
    const DWORD unit = UnitOf(*mode);
    // Also catches a length of 0 that got past the wrap test, as from address 0, where the end
    // becomes FFFFFFFF.
    if (count < unit) {
        AppendMessage(kTextParameterInvalid, "<length>");
        return Finish(result);
    }
    // Drops an incomplete last unit: 10 bytes in long mode leave 8. The end has to be adjusted
    // first, since the remainder is 0 once the count has been cut.
    end -= count % unit;
    count -= count % unit;
    if (!InDeviceMemory(start, count)) return Finish(result);

    // Nothing may return between this line and ResetBank, or the chosen bank would stay selected
    // for later accesses.
    a.SelectNamedBank();
    std::vector<BYTE> buffer(count);
    // The end is inclusive, so the range covers exactly the count bytes of the buffer.
    const HRESULT hr = m_pMemory->ReadMemory(start, end, SHORT(unit), buffer.data());
    ResetBank();
    if (FAILED(hr)) {
        ReportServiceError(hr);
        return Finish(result);
    }
    m_hResult = 0;

    const bool ascii = mode->m_nIndex == ModeAscii;
    // The default radix is asked for only in ascii mode; in the other modes addresses are shown in
    // hexadecimal.
    int radix = 16;
    if (ascii) m_pExpr->GetDefaultRadix(&radix);
    // A full line covers 16 bytes: 16 byte or ascii units, 8 words, 4 longs or singles, or 2
    // doubles.
    const DWORD perLine = 16 / unit;
    CString text;
    ULONGLONG at = start;
    // The index counts units while count is in bytes, so for larger units the address test ends
    // the loop: 8 bytes of longs stop after two rounds. The address is 64 bits wide so that it can
    // pass an end of FFFFFFFF.
    for (DWORD i = 0; i < count && at <= end; ++i, at += unit) {
        if (i % perLine == 0) {
            if (i) text += "\n";
            CString addressText;
            m_pExpr->FormatAddress(DWORD(at), addressText, FALSE, radix);
            text += StripHexPrefix(addressText) + "  ";
        }
        const BYTE* p = buffer.data() + size_t(i) * unit;
        if (ascii) {
            // A zero byte shows as a dot and an unprintable one as a question mark. The byte is
            // unsigned, which keeps it in the range isprint accepts.
            text += *p == 0 ? '.' : std::isprint(*p) ? char(*p) : '?';
            continue;
        }
        const ULONGLONG v = UnitValue(p, unit);
        CString unitText;
        // A mode left out has a negative index and goes to the default case, together with byte.
        switch (mode->m_nIndex) {
        case ModeWord: m_pExpr->FormatWord(WORD(v), unitText, 16); break;
        case ModeLong: m_pExpr->FormatLong(DWORD(v), unitText, 16); break;
        case ModeSingle: {
            float f;
            const DWORD bits = DWORD(v);
            // Copies the bits instead of converting the number, since the unit already holds a
            // floating-point pattern.
            std::memcpy(&f, &bits, sizeof f);
            m_pExpr->FormatSingle(f, unitText, 16);
            break;
        }
        case ModeDouble: {
            double d;
            std::memcpy(&d, &v, sizeof d);
            m_pExpr->FormatDouble(d, unitText, 16);
            break;
        }
        default: m_pExpr->FormatByte(BYTE(v), unitText, 16); break;
        }
        text += StripPrefix(unitText) + " ";
    }
    AppendOutput(text);
    return Finish(result);
}

// ---- memory_fill_ext

CMemoryFillExtCmd::CMemoryFillExtCmd(CEmulatorTargetCmds* owner, IZComponentHost* host)
    : CMemoryExtCmd(owner, 7, host, "memory_fill_ext", "mfe") {
    RegisterSyntaxText(1553);
}

// Cuts the range to whole units, converts the data for the chosen mode and checks the device
// before writing, so a refused line changes no memory.
int CMemoryFillExtCmd::Execute(const char* line, CString* result) {
    if (!BeginLine(line, true, &IZMemoryService::CanFill)) return Finish(result);
    LineArgs a(m_pExpr);
    a.Bank();
    a.Range(m_low, m_high);
    auto* data = a.Add("<data>", std::make_unique<CArgExpression>(1));
    CArgKeyword* mode = a.Keyword("<mode>", kModes);
    CArgKeyword* verify = a.Keyword(nullptr, kVerify);
    if (!ParseAll(line, a, kTextTooMany) || !RangeInOrder(a)) return Finish(result);

    const DWORD unit = UnitOf(*mode);
    const DWORD first = DWORD(a.start->m_nValue);
    // Counted in 64 bits: a range from address 0 pulled back below its start must not wrap to the top.
    const ULONGLONG length = ULONGLONG(DWORD(a.end->m_nValue)) - first + 1;
    // For 100 to 106 hex in word mode the length 7 is cut to 6 and the last address is 105. With
    // less than one unit the result lies below the start or wraps, so it must not be used before
    // the next test has passed.
    const DWORD last = DWORD(first + (length - length % unit) - 1);
    if (length < unit) {
        // The unit's own word, also when a leading part of it was typed.
        AppendMessage(kTextRangeTooSmall, mode->m_keywords[mode->m_nIndex < 0 ? 0 : mode->m_nIndex].GetString());
        return Finish(result);
    }

    // Wide enough for a double. Each case fills only the bytes of its own unit, in the order the
    // host stores them, and the unit size passed to FillMemory tells how many count.
    BYTE value[8] = {};
    HRESULT converted = S_OK;
    const CString& text = data->m_strExpression;
    switch (mode->m_nIndex) {
    case ModeWord: {
        WORD v = 0;
        converted = m_pExpr->EvaluateWord(text, &v, 0);
        std::memcpy(value, &v, sizeof v);
        break;
    }
    case ModeLong: {
        DWORD v = 0;
        converted = m_pExpr->EvaluateLong(text, &v, 0);
        std::memcpy(value, &v, sizeof v);
        break;
    }
    case ModeSingle: {
        float v = 0;
        converted = m_pExpr->EvaluateSingle(text, &v);
        std::memcpy(value, &v, sizeof v);
        break;
    }
    case ModeDouble: {
        double v = 0;
        converted = m_pExpr->EvaluateDouble(text, &v);
        std::memcpy(value, &v, sizeof v);
        break;
    }
    case ModeAscii:
        converted = text.GetLength() == 1 ? S_OK : E_FAIL;
        // An empty text is not indexed; the 0 stored instead goes unused, because the conversion
        // has already been marked as failed.
        value[0] = BYTE(text.GetLength() ? text[0] : 0);
        break;
    default: converted = m_pExpr->EvaluateByte(text, value, 0); break;
    }
    if (FAILED(converted)) {
        RefuseValue("<data>", text, mode->m_nIndex);
        return Finish(result);
    }
    if (!InDeviceMemory(first, ULONGLONG(last) - first + 1)) return Finish(result);
    // Success is assumed from here, and EndWrite turns it into a failure if the write is refused.
    m_hResult = 0;

    a.SelectNamedBank();
    // Only noverify gives 0; verify and a missing keyword both give -1, the value of VARIANT_TRUE.
    const SHORT verifyFlag = verify->m_nIndex == 1 ? 0 : -1;
    EndWrite(m_pMemory->FillMemory(first, last, verifyFlag, LONG(unit), value));
    return Finish(result);
}

// ---- memory_compare_ext

CMemoryCompareExtCmd::CMemoryCompareExtCmd(CEmulatorTargetCmds* owner, IZComponentHost* host)
    : CMemoryExtCmd(owner, 6, host, "memory_compare_ext", "mce") {
    RegisterSyntaxText(1554);
}

int CMemoryCompareExtCmd::Execute(const char* line, CString* result) {
    if (!BeginLine(line, true, &IZMemoryService::CanCompare)) return Finish(result);
    LineArgs a(m_pExpr);
    a.Bank();
    a.Range(m_low, m_high);
    CArgNumberUnsigned* destination = a.Number("<dest>", 1, 0, m_low, m_high);
    CArgKeyword* mode = a.Keyword("<mode>", kModes);
    if (!ParseAll(line, a, kTextTooMany) || !RangeInOrder(a)) return Finish(result);
    // Not cut to whole units as in the fill command: the addresses go to the service as typed.
    const ULONGLONG length = a.end->m_nValue - a.start->m_nValue + 1;
    // The destination has only a start, so its extent comes from the length of the source; both
    // must lie in the device.
    if (!InDeviceMemory(DWORD(a.start->m_nValue), length) || !InDeviceMemory(DWORD(destination->m_nValue), length))
        return Finish(result);

    // A compare that was carried out succeeds, also when it found a difference.
    m_hResult = 0;
    a.SelectNamedBank();
    DWORD value1 = 0, value2 = 0, mismatch = 0;
    const HRESULT hr = m_pMemory->CompareMemory(DWORD(a.start->m_nValue), DWORD(a.end->m_nValue),
                                                DWORD(destination->m_nValue), LONG(UnitOf(*mode)), &value1,
                                                &value2, &mismatch);
    ResetBank();
    if (SUCCEEDED(hr)) {
        AppendMessage(kTextCompareOk);
        return Finish(result);
    }
    // Only a mismatch that the compare found has an address; any other failure is the request's.
    void* p = nullptr;
    if (hr != kMemErrCompare || FAILED(m_pMemory->QueryInterface(IID_IZErrorReporter, &p)) || !p) {
        ReportServiceError(hr);
        return Finish(result);
    }
    BSTR b = nullptr;
    static_cast<IZErrorReporter*>(p)->GetErrorText(hr, &b);
    if (b) AppendOutput(platform::BstrToAnsi(b).c_str());
    SysFreeString(b);
    int radix = 16;
    m_pExpr->GetDefaultRadix(&radix);
    CString addressText;
    // Shown in the user's default radix, with whatever prefix the formatter adds, unlike the
    // addresses of the display command.
    m_pExpr->FormatAddress(mismatch, addressText, FALSE, radix);
    AppendMessage(kTextAtAddress, addressText.GetString());
    return Finish(result);
}

// ---- memory_find_ext

CMemoryFindExtCmd::CMemoryFindExtCmd(CEmulatorTargetCmds* owner, IZComponentHost* host)
    : CMemoryExtCmd(owner, 6, host, "memory_find_ext", "mie") {
    RegisterSyntaxText(1555);
}

// Blank text fails without asking the evaluator, and the value is then left as it was. Other text
// is read in the command window's default radix.
HRESULT CMemoryFindExtCmd::EvaluateSearchValue(const CString& text, ULONGLONG* value) {
    CString trimmed = text;
    trimmed.Trim();
    if (trimmed.IsEmpty()) return E_FAIL;
    int radix = 0;
    m_pExpr->GetDefaultRadix(&radix);
    return m_pExpr->EvaluateNumber(trimmed, value, radix);
}

int CMemoryFindExtCmd::Execute(const char* line, CString* result) {
    if (!BeginLine(line, true, &IZMemoryService::CanSearch)) return Finish(result);
    LineArgs a(m_pExpr);
    a.Bank();
    a.Range(m_low, m_high);
    auto* pattern = a.Add("<string>", std::make_unique<CArgString>(1, ""));
    CArgKeyword* mode = a.Keyword("<mode>", kModes);
    bool leftOver = false;
    // Uses ParseLine and not ParseAll because positions 2 and 3, the start and end, get a message
    // of their own.
    const size_t accepted = ParseLine(line, a, &leftOver);
    if (accepted < a.owned.size()) {
        // A start or end that is missing or refused is said as too few parameters.
        if (accepted >= 2 && accepted < 4) {
            NotAsWritten(*a.list[accepted]);
            AppendMessage(kTextTooFew);
        } else {
            ReportRefusal(a, accepted);
        }
        return Finish(result);
    }
    if (leftOver) {
        NotAsWritten();
        AppendMessage(kTextTooMany);
        return Finish(result);
    }
    if (!RangeInOrder(a)) return Finish(result);

    const DWORD unit = UnitOf(*mode);
    ULONGLONG value = 0;
    // All 64 bits form the pattern, so that double units can be searched in full.
    CString digits;
    if (SUCCEEDED(EvaluateSearchValue(pattern->m_strValue, &value)))
        digits.Format("%llx", static_cast<unsigned long long>(value));
    // No digits means that the text was not a number. Otherwise two digits fit in each byte: in
    // word mode 1234 passes, while 12345 has 5 digits against 4 and is refused.
    if (digits.IsEmpty() || DWORD(digits.GetLength()) > 2 * unit) {
        RefuseValue("<string>", pattern->m_strValue, mode->m_nIndex);
        return Finish(result);
    }
    // The digits are printed without leading zeros, so they are filled up to the full unit: 5 in
    // word mode becomes 0005.
    while (DWORD(digits.GetLength()) < 2 * unit)
        digits = "0" + digits;
    BYTE bytes[8] = {}, mask[8] = {};
    for (DWORD i = 0; i < unit; ++i) {
        // Takes the digits in pairs from the left, so 1234 in word mode gives the bytes 12 and 34.
        // The padding above guarantees a full pair for each byte of the unit.
        bytes[i] = BYTE(std::stoul(std::string(digits.Mid(int(2 * i), 2).GetString()), nullptr, 16));
        mask[i] = 0xFF;
    }

    if (!InDeviceMemory(DWORD(a.start->m_nValue), a.end->m_nValue - a.start->m_nValue + 1)) return Finish(result);
    m_hResult = 0;
    a.SelectNamedBank();
    DWORD found = 0;
    const HRESULT hr = m_pMemory->SearchMemory(DWORD(a.start->m_nValue), DWORD(a.end->m_nValue), -1, -1, LONG(unit),
                                               bytes, mask, &found);
    ResetBank();
    if (SUCCEEDED(hr)) {
        AppendMessage(kTextFound, static_cast<unsigned>(found));
    } else {
        // A search that found nothing was carried out: only its text says so.
        ReportServiceError(hr);
        // Has to come after the report, which has just set m_hResult to a failure.
        if (hr == kMemErrNotFound) m_hResult = 0;
    }
    return Finish(result);
}

// ---- memory_move_ext

CMemoryMoveExtCmd::CMemoryMoveExtCmd(CEmulatorTargetCmds* owner, IZComponentHost* host)
    : CMemoryExtCmd(owner, 7, host, "memory_move_ext", "mve") {
    RegisterSyntaxText(1556);
}

// Follows the fill command in its order of checks and also ends through EndWrite, so the host
// learns of the change even when the move fails partway.
int CMemoryMoveExtCmd::Execute(const char* line, CString* result) {
    if (!BeginLine(line, true, &IZMemoryService::CanMove)) return Finish(result);
    LineArgs a(m_pExpr);
    a.Bank();
    a.Range(m_low, m_high);
    CArgNumberUnsigned* destination = a.Number("<dest>", 1, 0, m_low, m_high);
    CArgKeyword* verify = a.Keyword(nullptr, kVerify);
    CArgKeyword* mode = a.Keyword("<mode>", kModes);
    if (!ParseAll(line, a, kTextTooMany) || !RangeInOrder(a)) return Finish(result);
    const ULONGLONG length = a.end->m_nValue - a.start->m_nValue + 1;
    // Both areas are checked over the full length, since the end of the destination is not typed
    // and could lie outside the device although its start is inside.
    if (!InDeviceMemory(DWORD(a.start->m_nValue), length) || !InDeviceMemory(DWORD(destination->m_nValue), length))
        return Finish(result);

    m_hResult = 0;
    a.SelectNamedBank();
    DWORD out1 = 0, out2 = 0, out3 = 0;
    const VARIANT_BOOL verifyFlag = verify->m_nIndex == 1 ? VARIANT_FALSE : VARIANT_TRUE;
    EndWrite(m_pMemory->MoveMemory(DWORD(a.start->m_nValue), DWORD(a.end->m_nValue), DWORD(destination->m_nValue),
                                   verifyFlag, LONG(UnitOf(*mode)), &out1, &out2, &out3));
    return Finish(result);
}
