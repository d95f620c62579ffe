#pragma once
// Dialog values in the maker's notation: a radix prefix of a letter and an apostrophe (B' binary,
// D' decimal, H' hexadecimal) or plain digits in the radix the field fixes. The validators run in
// the saving direction of a dialog's data exchange; an invalid text shows "Invalid value or
// symbol: " with the text and fails the exchange, keeping the old value.
#include "platform/afx/DataExchange.h"
#include "platform/afx/String.h"

// Reads `text` into `destination`, compared with [minimum, maximum] as signed 32-bit numbers when
// `signedFlag` is exactly 1, else unsigned. `radix` is 2, 8, 10 or (any other value) 16.
void ParseValueOrSymbol(CDataExchange* dx, int id, LPCSTR text, DWORD& destination, DWORD minimum,
                        DWORD maximum, DWORD signedFlag, WORD radix);
// Fourteen hexadecimal digits (optionally after H'): the first 6 into `high`, the last 8 into `low`.
void ParseHex56Value(CDataExchange* dx, int id, LPCSTR text, DWORD& high, DWORD& low);
// Digits of `value` in `radix` (upper case; a minus sign only in radix 10), padded with '0' to `width`.
void FormatRadixNumber(DWORD value, char* buffer, WORD radix, WORD width);
// A field evaluated by the host on saving; prefix and digits on loading.
void DDX_RadixValue(CDataExchange* dx, int id, DWORD& value, WORD radix, WORD width);
// Closed ranges [a, b] and [c, d] share at least one value.
BOOL RangesOverlap(DWORD a, DWORD b, DWORD c, DWORD d);
BOOL ValueInRange(DWORD value, DWORD low, DWORD high);
