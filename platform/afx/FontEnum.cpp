/*
 * Answers font enumeration from fixed tables. The call copies the common rows into a list, puts
 * the Japanese rows in front when the system locale's primary language is Japanese, and walks the
 * list in order, skipping rows the pattern rules out. Each remaining row becomes a font
 * description with metrics from the font model, and both go to the caller's procedure.
 */
#include "platform/afx/FontEnum.h"

#include <cstring>
#include <vector>

#include "platform/win/CodePage.h"
#include "platform/win/LocaleInfo.h"
#include "platform/win/Mbstring.h"

namespace {
struct InstalledFont {
    const char* face;
    BYTE charSet;
    LONG weight;
    BYTE pitchAndFamily;
};

const InstalledFont kFonts[] = {
    {"MS Sans Serif", ANSI_CHARSET, FW_NORMAL, VARIABLE_PITCH | FF_SWISS},
    {"Courier", ANSI_CHARSET, FW_NORMAL, FIXED_PITCH | FF_MODERN},
    {"Courier New", ANSI_CHARSET, FW_NORMAL, FIXED_PITCH | FF_MODERN},
    {"Arial", ANSI_CHARSET, FW_NORMAL, VARIABLE_PITCH | FF_SWISS},
    {"System", ANSI_CHARSET, FW_BOLD, VARIABLE_PITCH | FF_SWISS},
    {"Terminal", OEM_CHARSET, FW_NORMAL, FIXED_PITCH | FF_MODERN},
    {"Symbol", SYMBOL_CHARSET, FW_NORMAL, VARIABLE_PITCH},
};
const InstalledFont kJapaneseFonts[] = {
    {"System", SHIFTJIS_CHARSET, FW_BOLD, VARIABLE_PITCH | FF_SWISS},
    {"MS Gothic", SHIFTJIS_CHARSET, FW_NORMAL, FIXED_PITCH | FF_MODERN},
    {"@MS Gothic", SHIFTJIS_CHARSET, FW_NORMAL, FIXED_PITCH | FF_MODERN},
};
} // namespace

int EnumFontFamiliesExA(HDC, LOGFONTA* pattern, FONTENUMPROCA procedure, LPARAM param, DWORD) {
    if (!procedure) return 0;
    std::vector<InstalledFont> fonts(std::begin(kFonts), std::end(kFonts));
    if (PRIMARYLANGID(platform::SystemLocale()) == LANG_JAPANESE)
        fonts.insert(fonts.begin(), std::begin(kJapaneseFonts), std::end(kJapaneseFonts)); // native set first
    // Stays 1 when no row matches, so 0 means that the procedure ended the walk or was null.
    int answer = 1;
    for (const InstalledFont& f : fonts) {
        // Under a Japanese locale the face "System" with DEFAULT_CHARSET passes twice: the
        // Shift-JIS row, then the ANSI one.
        if (pattern && pattern->lfCharSet != DEFAULT_CHARSET && pattern->lfCharSet != f.charSet) continue;
        if (pattern && pattern->lfFaceName[0] && _stricmp(pattern->lfFaceName, f.face) != 0) continue;
        // Rebuilt for each row, so the pointers handed to the procedure are good only during that
        // call.
        ENUMLOGFONTEXA font{};
        LOGFONTA& lf = font.elfLogFont;
        lf.lfHeight = 16;
        lf.lfWidth = 7;
        lf.lfWeight = f.weight;
        lf.lfCharSet = f.charSet;
        lf.lfPitchAndFamily = f.pitchAndFamily;
        lstrcpynA(lf.lfFaceName, f.face, LF_FACESIZE);
        NEWTEXTMETRICEXA metric{};
        metric.ntmTm = platform::MetricsOf(lf);
        answer = procedure(&lf, &metric.ntmTm, 4 /* TRUETYPE_FONTTYPE */, param);
        if (!answer) break;
    }
    return answer;
}
