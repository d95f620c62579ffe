// The engine's break-condition ("BC") and PC breakpoint commands.
#include <algorithm>
#include <cstring>

#include "target/core/BreakpointTable.h"
#include "target/core/CommandEngine.h"
#include "target/link/EmulatorLink.h"

namespace {

// A number with don't-care digits: "12*4" gives value 0x1204 and mask 0x00F0.
struct ParsedValue {
    DWORD value = 0;
    DWORD mask = 0; // one bits where a digit was "*"
};

// Hexadecimal digits up to a blank, ";" or the end (at most 80 characters); the last digit is the
// lowest and only the last eight count. Lower-case digits count as upper case.
ParsedValue ParseValue(const char* p) {
    ParsedValue result;
    for (int i = 0; i < 80 && p[i] && p[i] != ' ' && p[i] != ';'; ++i) {
        char c = p[i];
        // Brings 'a' to 'f' down to 'A' to 'F'. Other characters above 'F' are shifted too, but
        // fall through to the skip below.
        if (c > 'F') c = char(c - 32);
        DWORD digit = 0, star = 0;
        if (c == '*')
            star = 0xF;
        else if (c >= '0' && c <= '9')
            digit = DWORD(c - '0');
        else if (c >= 'A' && c <= 'F')
            digit = DWORD(c - 'A' + 10);
        else
            continue;
        // Skipped characters do not shift, so "1G2" reads as 0x12. A ninth digit pushes the first
        // out of the 32 bits: "123456789" gives 0x23456789.
        result.value = result.value << 4 | digit;
        result.mask = result.mask << 4 | star;
    }
    return result;
}

// The value written after "key" (with its radix prefix H', two characters after the "=").
ParsedValue ValueAfter(const char* found, const char* key, size_t skip) {
    // For "A=H'1000" the prefix starts at "H'" and a skip of 2 leads to "1000". A skip of 0 reads
    // the digits straight after the key.
    const char* prefix = found + std::strlen(key);
    // A text that ends inside the prefix has no digits.
    if (strnlen(prefix, skip) < skip) return {};
    return ParseValue(prefix + skip);
}

// Parses an option text into `record`; false when no key that makes a condition was found.
bool ParseCondition(const char* option, EventChannelRecord& record) {
    DWORD* f = record.field;
    bool stored = false;
    if (const char* a = std::strstr(option, "A=")) {
        // "YA=" and "XA=" also contain "A=", so the search above finds all three, and the longer
        // keys must be tested before the plain kind 1 is assumed.
        f[kChannelAddressKind] = std::strstr(option, "YA=") ? 4 : std::strstr(option, "XA=") ? 3 : 1;
        f[kChannelAddress] = ValueAfter(a, "A=", 2).value;
        f[kChannelBreakBefore] = 1;
        stored = true;
    } else if (const char* pc = std::strstr(option, "PC=")) {
        // Looked at only when the text has no "A=". "PC=H'1000;P" gives kind 2, address 0x1000 and
        // break-before 0.
        f[kChannelAddressKind] = 2;
        f[kChannelAddress] = ValueAfter(pc, "PC=", 2).value;
        f[kChannelAccess] = 10;
        f[kChannelBreakBefore] = std::strstr(option, ";P") ? 0 : 1;
        stored = true;
    } else {
        // The default is set, but stored stays false: this alone makes no condition.
        f[kChannelBreakBefore] = 1;
    }
    if (f[kChannelAddressKind]) {
        if (std::strstr(option, ";M1"))
            f[kChannelAddressOption] = 1;
        else if (std::strstr(option, ";M2"))
            f[kChannelAddressOption] = 2;
        else if (std::strstr(option, ";M3"))
            f[kChannelAddressOption] = 3;
    }
    // A PC condition has its access fixed above, so data, access, bus master and pass count are
    // not read for it.
    if (f[kChannelAddressKind] != 2) {
        if (const char* d = std::strstr(option, "D=")) {
            const ParsedValue data = ValueAfter(d, "D=", 2);
            f[kChannelData] = data.value;
            f[kChannelDataMask] = data.mask;
            // As with the address, "D=" matches inside the longer keys. "WD=H'12**" gives value
            // 0x1200, mask 0x00FF and kind 6.
            f[kChannelDataKind] = std::strstr(option, "WD=") ? 6 : std::strstr(option, "LBD=") ? 8
                                                                : std::strstr(option, "HBD=") ? 9 : 0;
            stored = true;
        }
        // The letter counts only with a blank after it, and "R " wins if both are present.
        if (std::strstr(option, "R ")) {
            f[kChannelAccess] = 10;
            stored = true;
        } else if (std::strstr(option, "W ")) {
            f[kChannelAccess] = 11;
            stored = true;
        }
        if (std::strstr(option, "DAT")) {
            f[kChannelBusMaster] = 13;
            stored = true;
        } else if (std::strstr(option, "DMA")) {
            f[kChannelBusMaster] = 12;
            stored = true;
        }
        // The count has no radix prefix but is still hexadecimal: "COUNT=10" means 16. It does not
        // set stored, so a count alone makes no condition.
        if (const char* count = std::strstr(option, "COUNT=")) f[kChannelPassCount] = ValueAfter(count, "COUNT=", 0).value;
    }
    return stored;
}

void ListChannel(int index) {
    const char head[5] = {' ', 'B', 'C', char('1' + index), ' '};
    AppendResponseText(head, sizeof head);
    // Sends the whole fixed-width field, zero bytes included, so each row has the same length and
    // a cleared channel still gets one.
    AppendResponseText(EmulatorEventTable::edit[index].text, kChannelTextSize);
    AppendResponseText("\r\n", 2);
}

} // namespace

void CCommandEngine::BcCommand(const char* text) {
    ResetAppendPosition();
    EngineCommandState = kEngineRunning;
    const size_t length = std::strlen(text);
    const char channelChar = length > 2 ? text[2] : '\0';
    const bool all = channelChar < '1' || channelChar > '8';
    const int first = all ? 0 : channelChar - '1';
    const int last = all ? kEventChannels - 1 : first;
    // "BC3-" selects index 2 and leaves "-"; "BC-" names no channel, so "-" applies to all eight.
    // The minimum keeps the pointer within a text shorter than two characters.
    const char* option = text + (all ? std::min<size_t>(length, 2) : 3);

    if (option[0] == '-') {
        for (int i = first; i <= last; ++i)
            std::memset(&EmulatorEventTable::edit[i], 0, sizeof(EventChannelRecord));
    } else if (!all) {
        // Built from zero, so no field of the channel's former condition survives. If the text
        // makes no condition, the channel keeps its old record and is just listed.
        EventChannelRecord record = {};
        if (ParseCondition(option, record)) {
            record.field[kChannelEnabled] = 1;
            // The field keeps at most 259 characters and its terminator.
            std::strncpy(record.text, option, kChannelTextSize - 1);
            EmulatorEventTable::edit[first] = record;
        }
    }
    for (int i = first; i <= last; ++i)
        ListChannel(i);
    EngineCommandState = kEngineDone;
}

void CCommandEngine::PcBreakCommand(int mode, DWORD address, int, int) {
    ResetAppendPosition();
    EngineCommandState = kEngineRunning;
    // Cleared first, so that a stop left from an earlier command does not cut the listing below
    // short.
    LinkStopMark = 0;
    if (m_pTable && m_pWriter) {
        if (mode == 0) {
            int index = 0;
            m_pTable->SetPcBreak(address, &index);
        } else {
            // The codes leave memory before the table changes, because the entry holds the address
            // and the replaced byte needed to restore it.
            m_pWriter->RemoveInsertedBreaks();
            m_pTable->RemovePcBreak(mode, address);
        }
    }
    static const char kHeader[] = "  <ADDR>\r\n";
    AppendResponseText(kHeader, sizeof kHeader - 1);
    const PcBreakTable& table = ThePcBreakTable();
    for (int i = 0; i < table.count && !LinkStopMark; ++i) {
        // Exactly twelve bytes without a terminator: two blanks, eight digits at 2 to 9, then the
        // line end. Address 0x1000 shows as "00001000".
        char line[12] = {' ', ' '};
        FormatHexDigits(table.entries[i].requestedAddress, line + 2, 8);
        line[10] = '\r';
        line[11] = '\n';
        AppendResponseText(line, sizeof line);
    }
    EngineCommandState = kEngineDone;
}
