#pragma once
// The display language and the texts built from the user profile: the information text that the
// main dialog shows, and the registration and support sheets.
#include "platform/afx/String.h"

// The program-wide display language, chosen at start.
bool IsJapaneseDisplay();
void SetJapaneseDisplay(bool japanese);
// The text of the display language, in the active code page (the Japanese one is written in UTF-8).
CString LanguageText(const char* japanese, const char* english);

CString FormatCustomerBlock();
CString FormatProductBlock();
CString FormatHostBlock();
CString FormatInfoText();
CString BuildRegistrationSheet();
CString BuildSupportSheet();
