/*
 * Turns typed configuration values into record text and back, and finds single records in a longer
 * text that holds several. The setters store a value together with its kind; Format picks the type
 * letter from that kind, and Parse picks the setter from the letter. Append wraps a formatted
 * record in brackets, and GetRecord walks such a text and hands one record body to Parse. A
 * closing bracket inside a string value is doubled on writing, and both the walk and the
 * unescaping in SetString depend on that.
 */
#include "driver/comms/ConfigRecord.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Numbers are read as far as they go; an empty or non-numeric text reads as 0.
uint32_t NumberOf(const std::string& text, int base) {
    return static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, base));
}

} // namespace

// Only kind_ tells which value field is current, since a setter leaves the fields of other kinds
// at their old contents.
void ConfigRecord::SetString(const std::string& value, bool unescape) {
    kind_ = kString;
    if (!unescape) {
        stringValue_ = value;
        return;
    }
    stringValue_.clear();
    for (size_t i = 0; i < value.size(); ++i) {
        // Skipping the first of a pair turns "a]]b" into "a]b"; a lone "]" at the very end has
        // nothing after it and is kept.
        if (value[i] == ']' && i + 1 < value.size()) ++i;
        stringValue_ += value[i];
    }
}

void ConfigRecord::SetInteger(int32_t value) {
    kind_ = kInteger;
    integerValue_ = value;
}

void ConfigRecord::SetUnsigned(uint32_t value, bool hexadecimal) {
    kind_ = hexadecimal ? kUnsignedHex : kUnsignedDecimal;
    unsignedValue_ = value;
}

void ConfigRecord::SetByte(uint8_t value, bool hexadecimal) {
    kind_ = hexadecimal ? kByteHex : kByteDecimal;
    byteValue_ = value;
}

void ConfigRecord::SetOther(const std::string& value, char letter) {
    kind_ = kOther;
    stringValue_ = value;
    typeLetter_ = letter;
}

bool ConfigRecord::GetString(std::string& value) const {
    if (kind_ != kString) return false;
    value = stringValue_;
    return true;
}

bool ConfigRecord::GetInteger(int32_t& value) const {
    if (kind_ != kInteger) return false;
    value = integerValue_;
    return true;
}

bool ConfigRecord::Format(std::string& text) const {
    char number[16];
    switch (kind_) {
    case kString: {
        std::string escaped;
        for (char c : stringValue_) {
            escaped += c;
            if (c == ']') escaped += ']';
        }
        text = "S|" + name_ + "|" + escaped;
        return true;
    }
    case kInteger:
        std::snprintf(number, sizeof number, "%i", integerValue_);
        text = "I|" + name_ + "|" + number;
        return true;
    case kUnsignedDecimal:
        std::snprintf(number, sizeof number, "%lu", static_cast<unsigned long>(unsignedValue_));
        text = "D|" + name_ + "|" + number;
        return true;
    case kUnsignedHex:
        std::snprintf(number, sizeof number, "%.8X", unsignedValue_);
        text = "X|" + name_ + "|" + number;
        return true;
    case kByteDecimal:
        std::snprintf(number, sizeof number, "%i", byteValue_);
        text = "B|" + name_ + "|" + number;
        return true;
    case kByteHex:
        // A byte in hex shares the letter X with the 32-bit kind, so 10 is written as "0A" and
        // Parse reads it back as kUnsignedHex.
        std::snprintf(number, sizeof number, "%.2X", byteValue_);
        text = "X|" + name_ + "|" + number;
        return true;
    case kOther:
        text = std::string(1, typeLetter_) + "|" + name_ + "|" + stringValue_;
        return true;
    default:
        return false;
    }
}

bool ConfigRecord::Parse(const std::string& text) {
    // A type letter, a separator, the name, a separator and the value: two "|" at least.
    if (text.size() < 5 || std::count(text.begin(), text.end(), '|') < 2) return false;
    // The search starts behind the letter and the first separator; "||abc" has two separators but
    // none from here on, so it is refused.
    size_t second = text.find('|', 2);
    if (second == std::string::npos) return false;
    name_ = text.substr(2, second - 2);
    std::string value = text.substr(second + 1);
    switch (text[0]) {
    case 'B':
        // The cast keeps the low eight bits, so "300" becomes 44.
        SetByte(static_cast<uint8_t>(NumberOf(value, 10)), false);
        return true;
    case 'D':
        SetUnsigned(NumberOf(value, 10), false);
        return true;
    case 'I':
    case 'V':
        SetInteger(static_cast<int32_t>(std::strtol(value.c_str(), nullptr, 10)));
        return true;
    case 'S':
        SetString(value, true);
        return true;
    case 'X':
        SetUnsigned(NumberOf(value, 16), true);
        return true;
    default:
        SetOther(value, text[0]);
        return false;
    }
}

void ConfigRecordList::Append(const ConfigRecord& record) {
    std::string text;
    if (record.Format(text)) text_ += "[" + text + "] ";
}

int ConfigRecordList::GetRecord(unsigned n, ConfigRecord& record) const {
    size_t brackets = 0;
    for (char c : text_)
        brackets += c == '[';
    // Brackets inside values are counted too, so the count is an upper bound that turns away a
    // large n early; the walk below decides.
    if (text_.empty() || n >= brackets) return 0;
    size_t start = text_.find('[');
    if (start == std::string::npos) return 0;
    ++start;
    for (unsigned i = 0;; ++i) {
        size_t end = start;
        for (;;) {
            end = text_.find(']', end);
            if (end == std::string::npos) break;
            // In "[S|A|x]]y] [I|B|5] " the pair after x is stepped over and the bracket after y
            // ends record 0. The search for the next "[" begins there, so one inside that value is
            // not taken for the start of a record.
            if (end + 1 < text_.size() && text_[end + 1] == ']') {
                end += 2;
                continue;
            }
            break;
        }
        if (i == n) {
            // Without its closing bracket the record text is empty, which does not parse.
            std::string body = end == std::string::npos ? std::string() : text_.substr(start, end - start);
            return record.Parse(body) ? 1 : 0;
        }
        if (end == std::string::npos) return 0;
        size_t next = text_.find('[', end);
        if (next == std::string::npos) return 0;
        start = next + 1;
    }
}
