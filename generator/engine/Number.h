#pragma once
// Conversions with the results of a 32-bit unsigned long, as the generator's texts were written for.

namespace sx {
// strtoul with 32-bit results: overflow gives 0xFFFFFFFF, a minus sign negates modulo 2^32.
unsigned long StrToUl(const char* text, char** end, int base);
// atoi: leading blanks, a sign and decimal digits; 0 for a text that begins otherwise.
int AtoI(const char* text);
} // namespace sx
