#pragma once
// Font enumeration over the installed fonts of the font model: the usual screen faces ("MS Sans
// Serif", "Courier", "Courier New", "Arial", "System", "Terminal", "Symbol") and, under a Japanese
// system locale, the Shift-JIS faces "System", "MS Gothic" and its vertical-writing face
// "@MS Gothic", which come first, as the fonts of the system's own character set do.
#include "platform/afx/Font.h"

#define SYMBOL_CHARSET 2
#define GB2312_CHARSET 134
#define OEM_CHARSET 255
#define FF_SWISS 0x20
#define FF_MODERN 0x30
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define LF_FULLFACESIZE 64

typedef struct tagENUMLOGFONTEXA {
    LOGFONTA elfLogFont;
    BYTE elfFullName[LF_FULLFACESIZE];
    BYTE elfStyle[LF_FACESIZE];
    BYTE elfScript[LF_FACESIZE];
} ENUMLOGFONTEXA;
typedef struct tagNEWTEXTMETRICEXA {
    TEXTMETRIC ntmTm;
    DWORD ntmFlags[6];
} NEWTEXTMETRICEXA;
typedef int(CALLBACK* FONTENUMPROCA)(const LOGFONTA* font, const TEXTMETRIC* metric, DWORD type, LPARAM param);

// Calls the procedure for every installed font whose character set matches the pattern's
// (DEFAULT_CHARSET: all) and whose face matches (an empty face: all); ends when it answers 0.
// Answers the procedure's last answer.
int EnumFontFamiliesExA(HDC dc, LOGFONTA* pattern, FONTENUMPROCA procedure, LPARAM param, DWORD flags);
