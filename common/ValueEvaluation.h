#pragma once
// Evaluation of texts and formatting of floating-point values through the IDE's debugger service,
// and resolution of a location text into addresses through its symbol service. The services are
// those of the host object that the target keeps, looked up at every call.
#include "platform/afx/String.h"
#include "platform/com/HResult.h"

struct ADDRESS_NODE {
    ADDRESS_NODE* next;
    char* text; // heap copy of the match's name
    DWORD address;
};

// The host's answer; 0x80040902 for a blank text, E_NOINTERFACE without the service. Radix 0
// takes the host's default radix.
HRESULT EvaluateValueText(DWORD& destination, LPCSTR text, WORD radix);
// True when EvaluateValueText answered S_OK; the value is then written.
BOOL TryEvaluateValue(CString text, DWORD& destination, WORD radix);
BOOL EvaluateFloatText(LPCSTR text, float& destination);
BOOL EvaluateDoubleText(LPCSTR text, double& destination);
// The host's radix-10 text; without the service "%#+13.6e" / "%#+13.14e" of the value.
CString FormatFloatValue(float value);
CString FormatDoubleValue(double value);
// The matches in the order the symbol service gave them; the caller frees the chain.
HRESULT ResolveAddressList(LPCSTR text, ADDRESS_NODE** first, DWORD number, DWORD* count);
void FreeAddressList(ADDRESS_NODE* first);
