/*
 * Holds the process-wide run options and converts the go and step options to and from their saved
 * text. Parse checks only the form of a text; whether the values suit a CPU family is a separate
 * question, answered by Offered from the family lists here. Accessors hand out references to the
 * single instances, so a change through one is seen by all callers.
 */
#include "target/settings/RunOptions.h"

#include <cstring>
#include <initializer_list>
#include <iterator>

#include "common/ScanFormatted.h"

namespace {
CGoOption g_goOption;
CStepOption g_stepOption;
ComponentRunValues g_runValues;
int g_flashSyncMode = kFlashSyncDisable;

const char* const kModeTexts[] = {"Normal", "No Break", "Sequential break Condition 2-1",
                                  "Sequential break Condition 3-2-1", "Sequential break Condition 4-3-2-1"};
} // namespace

void CGoOption::Set(int newMode, int newSpeed, int newClock, int newNmi, int newBreakMode) {
    mode = newMode;
    speed = newSpeed;
    clock = newClock;
    nmi = newNmi;
    breakMode = newBreakMode;
}

CString CGoOption::Format() const {
    CString text;
    text.Format("%d %d %d %d", mode, speed, nmi, breakMode);
    return text;
}

bool CGoOption::Parse(LPCSTR text) {
    int read[4] = {};
    char after = 0;
    // The trailing %c catches leftovers: "0 1 0 1" converts four items and passes, "0 1 0 1x"
    // converts five and "0 1 0" three, so both fail before any member is touched.
    if (ScanFormatted(text, "%d %d %d %d%c", &read[0], &read[1], &read[2], &read[3], &after) != 4) return false;
    mode = read[0];
    nmi = read[2];
    breakMode = read[3];
    return true;
}

namespace {
bool Either(int value) {
    return value == 0 || value == 1;
}
// Exact, case-sensitive match; a null text matches no name, so a null CPU type counts as a family
// with the full sheet.
bool OneOf(LPCSTR text, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (text && std::strcmp(text, name) == 0) return true;
    return false;
}
} // namespace

bool SheetOffersOnlyTheEmulationMode(LPCSTR cpuType) {
    return OneOf(cpuType, {"Brindle1X", "Brindle2X", "Tessel", "Quorra", "Nimbra Family"});
}

bool BreakConditionModeCommandRefused(LPCSTR cpuType) {
    return OneOf(cpuType, {"Vorta/300L", "Brindle1X"});
}

bool CGoOption::Offered(LPCSTR cpuType) const {
    // A value no road of the device can set is one the user could neither see nor set back: the
    // user's break condition mode would leave every condition unapplied, the user's NMI every halt
    // refused.
    const bool sheetChoices = !SheetOffersOnlyTheEmulationMode(cpuType);
    const bool nmiOffered = nmi == 0 || (sheetChoices && Either(nmi));
    // Either road is enough. With breakMode 1, Brindle2X passes through the command and Vorta/300L
    // through the sheet, while Brindle1X has neither and fails.
    const bool breakModeOffered =
        breakMode == 0 || ((sheetChoices || !BreakConditionModeCommandRefused(cpuType)) && Either(breakMode));
    // Modes 2 to 4 have texts in kModeTexts but are not offered for any family.
    return Either(mode) && nmiOffered && breakModeOffered;
}

bool CStepOption::Offered(LPCSTR cpuType) const {
    return value == 0 || (value == 1 && !SheetOffersOnlyTheEmulationMode(cpuType));
}

LPCSTR CGoOption::GetModeText(int mode) {
    // The sign test comes first, since a negative mode cast to size_t would become huge.
    return mode >= 0 && size_t(mode) < std::size(kModeTexts) ? kModeTexts[mode] : "";
}

CString CStepOption::Format() const {
    CString text;
    text.Format("%d", value);
    return text;
}

bool CStepOption::Parse(LPCSTR text) {
    int read = 0;
    char after = 0;
    if (ScanFormatted(text, "%d%c", &read, &after) != 1) return false;
    value = read;
    return true;
}

CGoOption& TheGoOption() {
    return g_goOption;
}
CStepOption& TheStepOption() {
    return g_stepOption;
}
ComponentRunValues& TheRunValues() {
    return g_runValues;
}
int GetFlashSyncMode() {
    return g_flashSyncMode;
}
void SetFlashSyncMode(int mode) {
    g_flashSyncMode = mode;
}
int GetBreakConditionMode() {
    // Has no storage of its own, so CGoOption's Set and Parse on the shared option change it too.
    return g_goOption.breakMode;
}
void SetBreakConditionMode(int mode) {
    g_goOption.breakMode = mode;
}
void ResetRunOptions() {
    // Assigned in place, so references obtained earlier stay valid and see the defaults.
    g_goOption = CGoOption();
    g_stepOption = CStepOption();
    g_runValues = ComponentRunValues();
    g_flashSyncMode = kFlashSyncDisable;
}
