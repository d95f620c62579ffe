#include "target/settings/RunOptions.h"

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
    if (ScanFormatted(text, "%d %d %d %d%c", &read[0], &read[1], &read[2], &read[3], &after) != 4) return false;
    mode = read[0];
    nmi = read[2];
    breakMode = read[3];
    return true;
}

bool CGoOption::Offered() const {
    const auto either = [](int v) { return v == 0 || v == 1; };
    return either(mode) && either(nmi) && either(breakMode);
}

LPCSTR CGoOption::GetModeText(int mode) {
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
    return g_goOption.breakMode;
}
void SetBreakConditionMode(int mode) {
    g_goOption.breakMode = mode;
}
void ResetRunOptions() {
    g_goOption = CGoOption();
    g_stepOption = CStepOption();
    g_runValues = ComponentRunValues();
    g_flashSyncMode = kFlashSyncDisable;
}
