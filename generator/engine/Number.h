#pragma once
// Conversions with the results of a 32-bit unsigned long, as the generator's texts were written for.

#include <cstring>

namespace sx {
// strtoul with 32-bit results: overflow gives 0xFFFFFFFF, a minus sign negates modulo 2^32.
unsigned long StrToUl(const char* text, char** end, int base);
// atoi: leading blanks, a sign and decimal digits; 0 for a text that begins otherwise.
int AtoI(const char* text);
// Whether a field's digits (after whatever prefix its reader takes for hexadecimal) are a number of
// their kind as a whole: at least one digit, hexadecimal or decimal, and nothing else.
bool IsNumberText(const char* digits, bool hex);
// A hexadecimal size as the start-up and stack pages of the Tessel group take it: the digits alone,
// after "H'" or "0x", or before an "H" (any case), and nothing else. True when the whole text is such a
// number below 0xFFFFFFFF (the value an overflow reads as); `value` then holds it.
bool ReadHexSizeText(const char* text, unsigned long& value);
// A field left blank: empty, or a hexadecimal prefix ("H'", "0x", any case) alone.
inline bool IsBlankField(const char* text) {
    return !*text || !std::strcmp(text, "H'") || !std::strcmp(text, "h'") || !std::strcmp(text, "0X") ||
           !std::strcmp(text, "0x");
}
} // namespace sx
