#include "target/settings/RunOptions.h"

#include "common/ScanFormatted.h"

namespace {
CGoOption g_goOption;
CStepOption g_stepOption;
int g_flashSyncMode = kFlashSyncDisable;
} // namespace

CString CGoOption::Format() const {
    CString text;
    text.Format("%d %d %d %d", mode, clock, value2, value3);
    return text;
}

void CGoOption::Parse(LPCSTR text) {
    ScanFormatted(text, "%d %d %d %d", &mode, &clock, &value2, &value3);
}

CString CStepOption::Format() const {
    CString text;
    text.Format("%d", value);
    return text;
}

void CStepOption::Parse(LPCSTR text) {
    ScanFormatted(text, "%d", &value);
}

CGoOption& TheGoOption() {
    return g_goOption;
}
CStepOption& TheStepOption() {
    return g_stepOption;
}
int GetFlashSyncMode() {
    return g_flashSyncMode;
}
void SetFlashSyncMode(int mode) {
    g_flashSyncMode = mode;
}
void ResetRunOptions() {
    g_goOption = CGoOption();
    g_stepOption = CStepOption();
    g_flashSyncMode = kFlashSyncDisable;
}
