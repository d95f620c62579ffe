#include "target/core/RunPause.h"

CRunPause*& TheRunPause() {
    static CRunPause* pause = nullptr;
    return pause;
}

CRunPause::~CRunPause() = default;

int CRunPause::Initialise() {
    return -1;
}

void CRunPause::Suspend() {}

void CRunPause::Resume() {}
