/*
 * Reads and shows the settings of the event controller: the events, the condition they break on,
 * and the trace condition. A command first asks ControllerFor, which refuses while the target runs
 * or the device offers no events. The setting commands then read their whole line into local
 * values, pass them to the controller, mark the kept value as set and tell the host through
 * SettingChanged. Keywords become controller codes through tables that run parallel to the word
 * lists, and the display functions turn the codes back into words. Which words are accepted
 * depends on the device kind.
 */
#include "target/commands/EventCmds.h"

#include <string>

#include "target/commands/Arg.h"
#include "target/commands/CommandTexts.h"
#include "target/core/EmulatorMemory.h"
#include "target/base/TargetAccess.h"
#include "target/commands/StatusPages.h"
#include "target/events/EventTraceController.h"
#include "frame/HostEvent.h"
#include "target/link/EmulatorSession.h"
#include "target/settings/DeviceDescription.h"
#include "target/settings/DeviceLayout.h"

namespace {

constexpr UINT kTextNotAvailable = 51493;
constexpr UINT kTextValueRange = 51600;
constexpr UINT kTextInvalidParameter = 62075;
constexpr UINT kTextInvalidAddressMask = 62107;
constexpr UINT kTextInvalidData = 62108;
constexpr UINT kTextInvalidDataMask = 62109;
constexpr UINT kTextCountRange = 62110;

constexpr DWORD kAllBits = 0xFFFFFFFF;

// What the device offers: events A and B with every combination, or event A alone.
enum class EventKind { None, Swti, MiniSwti };

// None makes ControllerFor refuse, so the word functions below are called with one of the two real
// kinds.
EventKind CurrentKind() {
    const DeviceDescription& device = TheDevice();
    // A device file that sets both kinds fits neither: the commands refuse to work on it.
    if (device.swti && !device.miniSwti) return EventKind::Swti;
    if (device.miniSwti && !device.swti) return EventKind::MiniSwti;
    return EventKind::None;
}

// A keyword list as the argument class takes it, with the code of each word.
struct CodedWords {
    const char* words; // NUL-separated, ended by an empty word
    // Indexed by the position of the word in the list. It needs at least as many entries as there
    // are words; further ones are never reached.
    const int* codes;
};

constexpr int kMiniModeCodes[] = {4, 0};
// Goes with the words eva, or, and, seq, none: "seq" stands at position 3 and gets code 7, which
// CombinationText shows as "B -> A". A word added or moved in a list needs the same change in its
// table.
constexpr int kModeCodes[] = {4, 5, 6, 7, 0};
constexpr int kStartCodes[] = {0, 4, 5, 6, 7};
// A table of its own is needed because "full" stands at position 2 in the short list. In
// kStopCodes that position holds 5, the code of "or".
constexpr int kMiniStopCodes[] = {0, 4, 2};
constexpr int kStopCodes[] = {0, 4, 5, 6, 7, 2};
constexpr int kBranchCodes[] = {0, 1};
constexpr int kPickUpCodes[] = {0, 1};

CodedWords ModeWords(EventKind kind) {
    if (kind == EventKind::Swti) return {"eva\0or\0and\0seq\0none\0", kModeCodes};
    return {"eva\0none\0", kMiniModeCodes};
}
// Both kinds can share one table: the short list is the beginning of the long one, so "go" and
// "eva" keep positions 0 and 1.
CodedWords StartWords(EventKind kind) {
    if (kind == EventKind::Swti) return {"go\0eva\0or\0and\0seq\0", kStartCodes};
    return {"go\0eva\0", kStartCodes};
}
CodedWords StopWords(EventKind kind) {
    if (kind == EventKind::Swti) return {"break\0eva\0or\0and\0seq\0full\0", kStopCodes};
    return {"break\0eva\0full\0", kMiniStopCodes};
}
// These codes are stored as the trace type itself: 0 for "brdst", 1 for "br".
CodedWords BranchExtractWords(EventKind kind) {
    if (kind == EventKind::Swti) return {"brdst\0", kBranchCodes};
    return {"brdst\0br\0", kBranchCodes};
}
// These codes go to the pick-up field, not the type: 0 for event A, 1 for A or B.
CodedWords DataExtractWords(EventKind kind) {
    if (kind == EventKind::Swti) return {"eva\0or\0", kPickUpCodes};
    return {"eva\0", kPickUpCodes};
}

// Null means the stored code has no wording; the display functions answer that with E_FAIL and an
// empty text.
const char* CombinationText(int code) {
    switch (code) {
    case 0: return "none";
    case 4: return "A";
    case 5: return "A or B";
    case 6: return "A and B";
    case 7: return "B -> A";
    default: return nullptr;
    }
}

// The code is tested before CombinationText is asked, as code 0 means "Go" here and not "none".
const char* StartText(int code) {
    return code == 0 ? "Go" : code == 4 || code == 5 || code == 6 || code == 7 ? CombinationText(code) : nullptr;
}

// Code 0 is "Break" here, and code 2 exists for the stop condition alone.
const char* StopText(int code) {
    if (code == 0) return "Break";
    if (code == 2) return "Trace full";
    return code == 4 || code == 5 || code == 6 || code == 7 ? CombinationText(code) : nullptr;
}

const char* PickUpText(int code) {
    return code == 0 ? "A" : code == 1 ? "A or B" : nullptr;
}

// The texts bring their own leading blank, as they are appended directly to the line. An unknown
// code adds nothing.
const char* SizeText(int size) {
    return size == 1 ? " byte" : size == 2 ? " word" : size == 0 ? " none" : "";
}

const char* DirectionText(int direction) {
    return direction == 1 ? " r" : direction == 2 ? " w" : direction == 0 ? " rw" : "";
}

// No session counts as a link that is down.
bool LinkDown() {
    CEmulatorSession* session = TheEmulatorSession();
    return !session || session->Status().IsLinkDown();
}

} // namespace

// ---- the steps every event command shares

CEventTraceController* CEventCmd::ControllerFor(CString* result) {
    CEventTraceController* controller = TheTargetEventTraceController();
    // Three cases give the same refusal: no controller, a device without a usable event kind, and
    // a target that is running. The message is written here and the callers return E_FAIL without
    // marking the line, since its wording was not at fault.
    if (!controller || CurrentKind() == EventKind::None || RunControlRunning(TheTargetExec())) {
        *result = Text(kTextNotAvailable);
        return nullptr;
    }
    return controller;
}

// Used when the controller does not take a setting. The link is looked at now, so a broken
// connection is named as the cause before the general text is chosen.
HRESULT CEventCmd::RefuseSetting(CString* result) {
    return Refuse(result, LinkDown() ? "Communication timeout error.\nPlease restart Tarnex SYSTEM"
                                     : "The event was not able to be set.");
}

// The common end of a successful setting. It must come after the controller accepted the values,
// since the event tells the host that they have changed.
HRESULT CEventCmd::SettingChanged(CString* result) {
    CHostEvent event(HostEventBreakpointsChanged, 0);
    m_pHost->PostEvent(event.GetRecord());
    result->Empty();
    return S_OK;
}

bool CEventCmd::TakeCoded(char** cursor, CArgKeyword& arg, const int* codes, int* code) {
    // On refusal the code keeps its old value, so a caller can start it with a stored setting.
    if (!Take(cursor, arg)) return false;
    *code = codes[arg.m_nIndex];
    return true;
}

// ---- event_set

CEventSetCmd::CEventSetCmd(IZComponentHost* host) : CEventCmd(host, "event_set", "evs") {
    RegisterSyntaxText(1560);
}

// Reads "event address a [mask n] [data d [mask m]] access size direction". Take "eva address 100
// mask 4 data 1 access byte r": the address mask is 4, the data 1, and no data mask is given, so
// it becomes 0xFF for a byte; size and direction are both 1.
HRESULT CEventSetCmd::RunCommand(const char* arguments, CString* result, int* continuation) {
    *continuation = 0;
    CEventTraceController* controller = ControllerFor(result);
    if (!controller) return E_FAIL;
    const EventKind kind = CurrentKind();
    std::string line(arguments);
    char* cursor = line.data();

    // Every device's line is read with both events: event B on a device that has only event A is a
    // value the device lacks, refused once the line is read, as a channel number past a device's
    // channels is.
    CArgKeyword event(1, kind == EventKind::Swti ? "eva\0evb\0" : "eva\0", 0);
    CArgKeyword anyEvent(1, "eva\0evb\0", 0);
    bool taken = Take(&cursor, event);
    int number = event.m_nIndex;
    // The second try sees the same word, because a refused Take gives it back. On a device with
    // event A alone, "evb" is thus read with number 1 and turned down after the line is complete.
    if (!taken && kind != EventKind::Swti && Take(&cursor, anyEvent)) {
        taken = true;
        number = anyEvent.m_nIndex;
    }
    if (!taken) return Misread(result, TooFewOr(cursor, KeywordMessage("event", event)));
    const bool eventB = number == 1;
    CArgKeyword addressWord(1, "address\0", 0);
    if (!Take(&cursor, addressWord))
        return Misread(result, TooFewOr(cursor, KeywordMessage("address", addressWord)));
    // Any number is read; one where no event can stand is refused with why below.
    const unsigned low = 0, high = TheDeviceLayout().LastAddress();
    CArgNumberUnsigned address(1, 0, m_pExpr, 0, 0, 0, 0, 0xFFFFFFFF, 0);
    if (!Take(&cursor, address))
        return Misread(result,
                      TooFewOr(cursor, Text(kTextInvalidAddress) + "\n" +
                                           Text(kTextValueRange, "address", "address", (unsigned long long)low,
                                                (unsigned long long)low, (unsigned long long)high,
                                                (unsigned long long)high)),
                       &address);
    const unsigned at = unsigned(address.m_nValue);
    // Judged once the whole line is read.
    const std::string refused = EventAddressRefusal(at);

    int addressMask = 0;
    bool hasData = false, allBits = false;
    ULONGLONG data = 0, dataMask = 0;
    // The options after the address: what may come next at each point, as the syntax text gives it.
    CArgKeyword option(1, "mask\0data\0access\0", 0);
    const CString eventBList = "(mask, access)";
    // Event B compares no data: "data" is refused there like an unknown word.
    const bool optionTaken = Take(&cursor, option);
    // The word list still contains "data", so it is recognised and then refused for event B, with
    // a list that leaves it out.
    if (eventB && optionTaken && option.m_nIndex == 1) return Misread(result, KeywordMessage("mask, access", eventBList));
    if (!optionTaken)
        return Misread(result, TooFewOr(cursor, eventB ? KeywordMessage("mask, access", eventBList)
                                                       : KeywordMessage("mask, data, access", option)));
    int next = option.m_nIndex; // 0 mask, 1 data, 2 access
    // The address mask, if given, comes straight after the address and lies in 1 to 15. Without it
    // addressMask stays 0.
    if (next == 0) {
        CArgNumberUnsigned mask(1, 10, m_pExpr, 0, 0, 1, 0, 15, 0);
        if (!Take(&cursor, mask))
            return Misread(result, TooFewOr(cursor, Text(kTextInvalidAddressMask) + "\n" +
                                                       Text(kTextCountRange, "address mask", 1ULL, 15ULL)),
                           &mask);
        addressMask = int(mask.m_nValue);
        CArgKeyword after(1, "data\0access\0", 0);
        const bool afterTaken = Take(&cursor, after);
        if (eventB && afterTaken && after.m_nIndex == 0) return Misread(result, KeywordMessage("access", "(access)"));
        if (!afterTaken)
            return Misread(result, TooFewOr(cursor, eventB ? KeywordMessage("access", "(access)")
                                                           : KeywordMessage("data,access", after)));
        // Shifts the shorter list onto the numbering of the first one: "data" goes from 0 to 1 and
        // "access" from 1 to 2, so the test below works for both ways in.
        next = after.m_nIndex + 1;
    }
    if (next == 1) {
        // Accepts any 32-bit value for now. The size stands further on in the line, so the real
        // limit is not known yet.
        CArgNumberUnsigned value(1, 0, m_pExpr, 0, 0, 0, 0, kAllBits, 0);
        if (!Take(&cursor, value)) return Misread(result, TooFewOr(cursor, Text(kTextInvalidParameter, "<data>")), &value);
        data = value.m_nValue;
        hasData = true;
        CArgKeyword after(1, "mask\0access\0", 0);
        if (!Take(&cursor, after)) return Misread(result, TooFewOr(cursor, KeywordMessage("mask , access", after)));
        if (after.m_nIndex == 0) {
            CArgNumberUnsigned mask(1, 0, m_pExpr, 0, 0, 0, 0, kAllBits, 0);
            if (!Take(&cursor, mask))
                return Misread(result, TooFewOr(cursor, Text(kTextInvalidParameter, "<data mask>")), &mask);
            dataMask = mask.m_nValue;
            CArgKeyword access(1, "access\0", 0);
            if (!Take(&cursor, access)) return Misread(result, TooFewOr(cursor, KeywordMessage("access", access)));
        } else {
            // No data mask was written, so all bits count. How many that is depends on the size
            // and is filled in below.
            allBits = true;
        }
    }
    // The codes follow the words byte, word, none and r, w, rw. They are the ones SizeText and
    // DirectionText read back for the display.
    static constexpr int kSizeCodes[] = {1, 2, 0};
    static constexpr int kDirectionCodes[] = {1, 2, 0};
    CArgKeyword sizeWord(1, "byte\0word\0none\0", 0);
    int size = 0;
    if (!TakeCoded(&cursor, sizeWord, kSizeCodes, &size))
        return Misread(result, TooFewOr(cursor, KeywordMessage("size_opt", sizeWord)));
    CArgKeyword directionWord(1, "r\0w\0rw\0", 0);
    int direction = 0;
    if (!TakeCoded(&cursor, directionWord, kDirectionCodes, &direction))
        return Misread(result, TooFewOr(cursor, KeywordMessage("access_opt", directionWord)));
    if (!IsBlank(cursor)) return Misread(result, Text(kTextTooMany));
    // Judged after the syntax and before the address: the line is well formed, so it is refused
    // and not marked.
    if (eventB && kind != EventKind::Swti) return Refuse(result, KeywordMessage("event", event));
    if (!refused.empty()) return Refuse(result, AddressRefusal(refused));

    // Without data to compare, value and mask both go to the controller as zero.
    if (eventB || !hasData) {
        data = 0;
        dataMask = 0;
    } else {
        // "none" shares the 16-bit limit with "word". With "byte", data of 0x1FF is above 0xFF and
        // refused, while "word" takes it.
        const ULONGLONG limit = size == 1 ? 0xFF : 0xFFFF;
        if (allBits) dataMask = limit;
        if (data > limit)
            return Refuse(result, Text(kTextInvalidData) + "\n" +
                                      Text(kTextValueRange, "data", "data", 0ULL, 0ULL, (unsigned long long)limit,
                                           (unsigned long long)limit));
        if (dataMask > limit)
            return Refuse(result, Text(kTextInvalidDataMask) + "\n" +
                                      Text(kTextValueRange, "data mask", "data mask", 0ULL, 0ULL,
                                           (unsigned long long)limit, (unsigned long long)limit));
    }
    // The casts to 16 bits lose nothing, as both values were held to 0xFFFF at most above.
    if (!controller->SetEvent(number, number, size, direction, unsigned(address.m_nValue), uint16_t(data),
                              addressMask, uint16_t(dataMask), ""))
        return RefuseSetting(result);
    // Marked only after the controller took the event, so a refused setting leaves the mark as it
    // was.
    MarkKeptValueSet(KeptEventKey(number));
    return SettingChanged(result);
}

// ---- event_display

CEventDisplayCmd::CEventDisplayCmd(IZComponentHost* host) : CEventCmd(host, "event_display", "evd") {
    RegisterSyntaxText(1561);
}

HRESULT CEventDisplayCmd::RunCommand(const char* arguments, CString* result, int* continuation) {
    *continuation = 0;
    CEventTraceController* controller = ControllerFor(result);
    if (!controller) return E_FAIL;
    if (!IsBlank(arguments)) return Misread(result, Text(kTextTooMany));
    // An event the controller does not hold gives no line. With none stored the result is empty
    // and still a success.
    result->Empty();
    if (const EventCondition* a = controller->StoredEvent(0)) {
        CString line;
        // The two formats take the same values and differ in width: two hex digits for a byte,
        // four for the other sizes.
        line.Format(a->size == 1 ? "Event A : address H'%08x mask %d data H'%02x mask H'%02x"
                                 : "Event A : address H'%08x mask %d data H'%04x mask H'%04x",
                    a->address, a->maskBits, unsigned(a->data), unsigned(a->dataMask));
        *result += line + SizeText(a->size) + DirectionText(a->access) + "\n";
    }
    // Event B is asked for only on the kind that offers both events.
    if (CurrentKind() == EventKind::Swti) {
        if (const EventCondition* b = controller->StoredEvent(1)) {
            CString line;
            line.Format("Event B : address H'%08x mask %d", b->address, b->maskBits);
            *result += line + SizeText(b->size) + DirectionText(b->access) + "\n";
        }
    }
    return S_OK;
}

// ---- event_break_point

CEventBreakPointCmd::CEventBreakPointCmd(IZComponentHost* host) : CEventCmd(host, "event_break_point", "eb") {
    RegisterSyntaxText(1562);
}

// Reads "[mode m] [tracefull on|off]", and with nothing given shows the stored values. For
// "tracefull off" the combination keeps its stored value, traceFull becomes 0, and only the trace
// key is marked.
HRESULT CEventBreakPointCmd::RunCommand(const char* arguments, CString* result, int* continuation) {
    *continuation = 0;
    CEventTraceController* controller = ControllerFor(result);
    if (!controller) return E_FAIL;
    const EventKind kind = CurrentKind();
    // Both values start from what is stored, so the one the line leaves out is sent back
    // unchanged.
    int combination = controller->StoredCombination();
    int traceFull = controller->StoredTraceCondition().traceFullBreak;
    std::string line(arguments);
    char* cursor = line.data();

    CArgKeyword first(1, "mode\0tracefull\0", 0);
    if (!Take(&cursor, first)) {
        if (!IsBlank(cursor)) return Misread(result, KeywordMessage("mode, tracefull", first));
        const char* text = CombinationText(combination);
        if (!text) {
            result->Empty();
            return E_FAIL;
        }
        result->Format("Event condition : %s\nTrace full break : %s\n", text, traceFull == 1 ? "on" : "off");
        return S_OK;
    }
    bool fullGiven = first.m_nIndex == 1;
    // Taken before "tracefull" behind a mode can raise fullGiven, so it still tells whether a mode
    // was written.
    const bool modeGiven = !fullGiven;
    if (!fullGiven) {
        const CodedWords modes = ModeWords(kind);
        CArgKeyword mode(1, modes.words, 0);
        // The code goes straight into combination and replaces the stored one; on a refusal the
        // function returns before it is used.
        if (!TakeCoded(&cursor, mode, modes.codes, &combination))
            return Misread(result, TooFewOr(cursor, KeywordMessage("mode_opt", mode)));
        CArgKeyword full(1, "tracefull\0", 0);
        if (Take(&cursor, full))
            fullGiven = true;
        else if (!IsBlank(cursor))
            return Misread(result, KeywordMessage("tracefull", full));
    }
    if (fullGiven) {
        static constexpr int kOnOff[] = {1, 0};
        CArgKeyword onOff(1, "on\0off\0", 0);
        if (!TakeCoded(&cursor, onOff, kOnOff, &traceFull))
            return Misread(result, TooFewOr(cursor, KeywordMessage("tracefull_opt", onOff)));
        // The path without "tracefull" needs no such check, as its rest was found blank above.
        if (!IsBlank(cursor)) return Misread(result, Text(kTextTooMany));
    }
    if (!controller->SetCombination(combination)) return RefuseSetting(result);
    if (modeGiven) MarkKeptValueSet(kKeptBreakKey);
    const TraceCondition& trace = controller->StoredTraceCondition();
    // The trace condition is set as a whole, so its other fields are passed back as stored, with
    // just the trace-full break replaced.
    if (!controller->SetTraceCondition(trace.type, trace.start, trace.stop, trace.pickUp, traceFull, 1))
        return RefuseSetting(result);
    if (fullGiven) MarkKeptValueSet(kKeptTraceKey);
    return SettingChanged(result);
}

// ---- event_trace_point

CEventTracePointCmd::CEventTracePointCmd(IZComponentHost* host) : CEventCmd(host, "event_trace_point", "et") {
    RegisterSyntaxText(1563);
}

// Reads "[type t] [start s] [stop p] [extract e]": any part may be left out, but the order is
// fixed. An empty line shows the stored condition instead. The values start from the stored ones,
// and the controller is called once, when the whole line has been read.
HRESULT CEventTracePointCmd::RunCommand(const char* arguments, CString* result, int* continuation) {
    *continuation = 0;
    CEventTraceController* controller = ControllerFor(result);
    if (!controller) return E_FAIL;
    const EventKind kind = CurrentKind();
    const TraceCondition stored = controller->StoredTraceCondition();
    int type = stored.type, start = stored.start, stop = stored.stop, pickUp = stored.pickUp;
    std::string line(arguments);
    char* cursor = line.data();

    // Each keyword may be followed by the later ones only, in the order of the syntax text.
    static const char* const kFollowers[] = {"type\0start\0stop\0extract\0", "start\0stop\0extract\0",
                                             "stop\0extract\0", "extract\0"};
    // Runs parallel to kFollowers: entry n names the words that entry n of that table accepts, for
    // use in the message.
    static const char* const kFollowerNames[] = {"type, start, stop, extract", "start, stop, extract",
                                                 "stop, extract", "extract"};
    CArgKeyword first(1, kFollowers[0], 0);
    if (!Take(&cursor, first)) {
        if (!IsBlank(cursor)) return Misread(result, KeywordMessage(kFollowerNames[0], first));
        return Display(int(kind), stored, result);
    }
    // For "type data stop full" the step starts at 0 and the type becomes 2. "stop" is word 1 of
    // the followers of "type", so the next step is 0 + 1 + 1 = 2, and "full" gives stop code 2.
    // The line then ends and so does the loop.
    int step = first.m_nIndex; // 0 type, 1 start, 2 stop, 3 extract
    while (true) {
        if (step == 3) {
            // The words depend on the type as it is by now, typed or stored. That works because
            // "type" can only come before "extract".
            const CodedWords words = type == 2 ? DataExtractWords(kind) : BranchExtractWords(kind);
            CArgKeyword extract(1, words.words, 0);
            int code = 0;
            if (!TakeCoded(&cursor, extract, words.codes, &code))
                return Misread(result, TooFewOr(cursor, KeywordMessage("extract_opt", extract)));
            if (!IsBlank(cursor)) return Misread(result, Text(kTextTooMany));
            // The word lands in different fields: for data it is the pick-up, for a branch trace
            // it picks type 0 or 1.
            if (type == 2)
                pickUp = code;
            else
                type = code;
            break;
        }
        if (step == 0) {
            CArgKeyword typeWord(1, "br\0data\0", 0);
            if (!Take(&cursor, typeWord))
                return Misread(result, TooFewOr(cursor, KeywordMessage("type_opt", typeWord)));
            // "br" on the smaller kind leaves a stored branch type of 0 or 1 alone and changes
            // only data, to 0. On the other kind it always gives 0.
            if (typeWord.m_nIndex == 1)
                type = 2;
            else if (kind == EventKind::Swti || type == 2)
                type = 0;
        } else {
            const CodedWords words = step == 1 ? StartWords(kind) : StopWords(kind);
            CArgKeyword condition(1, words.words, 0);
            // The code is written directly to start or stop, chosen by the step.
            if (!TakeCoded(&cursor, condition, words.codes, step == 1 ? &start : &stop))
                return Misread(result, TooFewOr(cursor, KeywordMessage(step == 1 ? "start_opt" : "stop_opt",
                                                                      condition)));
        }
        // Step is at most 2 here, so the index stays within the four entries.
        CArgKeyword following(1, kFollowers[step + 1], 0);
        if (!Take(&cursor, following)) {
            if (!IsBlank(cursor)) return Misread(result, KeywordMessage(kFollowerNames[step + 1], following));
            break;
        }
        // The index counts within the followers of this step, hence the base of step + 1. The step
        // grows with every pass, so the loop must end, at 3 at the latest.
        step = step + 1 + following.m_nIndex;
    }
    if (!controller->SetTraceCondition(type, start, stop, pickUp, stored.traceFullBreak, 1))
        return RefuseSetting(result);
    // The key is marked for any accepted line, whichever parts it named.
    MarkKeptValueSet(kKeptTraceKey);
    return SettingChanged(result);
}

// Puts the stored condition into words that depend on the device kind. The kind comes as an int
// and is turned back into EventKind, a type local to this file.
HRESULT CEventTracePointCmd::Display(int kind, const TraceCondition& trace, CString* result) {
    const char* start = StartText(trace.start);
    const char* stop = StopText(trace.stop);
    const char* pickUp = PickUpText(trace.pickUp);
    result->Empty();
    // All three texts must exist, even the pick-up that a branch trace does not show. The result
    // was emptied before, so a failure leaves no text.
    if (!start || !stop || !pickUp) return E_FAIL;
    // This kind knows types 0 and 2; type 1, the source-only branch trace, has a wording on the
    // other kind alone.
    if (EventKind(kind) == EventKind::Swti) {
        if (trace.type == 0)
            result->Format("Branch trace : From [%s] to [%s]\n", start, stop);
        else if (trace.type == 2)
            result->Format("Data trace : Pick up [%s] from [%s] to [%s]\n", pickUp, start, stop);
        else
            return E_FAIL;
        return S_OK;
    }
    switch (trace.type) {
    case 0:
        result->Format("Branch trace : Pick up [Branch Source and Destination PC] from [%s] to [%s]\n", start,
                       stop);
        break;
    case 1: result->Format("Branch trace : Pick up [Branch Source PC] from [%s] to [%s]\n", start, stop); break;
    case 2: result->Format("Data trace : From [%s] to [%s]\n", start, stop); break;
    default: return E_FAIL;
    }
    return S_OK;
}
