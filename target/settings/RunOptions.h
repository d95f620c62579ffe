#pragma once
// The run options that travel with the IDE's workspace: the go option, the step option and the
// flash synchronisation mode of the Configuration sheet.
#include "platform/afx/String.h"

struct CGoOption {
    int mode = 0;
    int clock = 0; // the interface-clock index; the link puts its communication speed here
    int value2 = 0;
    int value3 = 0;
    int noHalt = 0;  // 1 refuses Halt and leaves the fifth firmware vector alone
    int noStep = 0;  // 1 refuses the steps

    // "%d %d %d %d": mode, clock and the two further values.
    CString Format() const;
    void Parse(LPCSTR text);
};

struct CStepOption {
    int value = 0;
    CString Format() const;
    void Parse(LPCSTR text);
};

enum FlashSyncMode : int {
    kFlashSyncDisable = 0,
    kFlashSyncPcToFlash = 1,
    kFlashSyncFlashToPc = 2,
    kFlashSyncBoth = 3,
};

CGoOption& TheGoOption();
CStepOption& TheStepOption();
int GetFlashSyncMode();
void SetFlashSyncMode(int mode);
void ResetRunOptions();
