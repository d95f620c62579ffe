#include "target/core/BreakProcessor.h"

#include <cstring>

volatile BYTE LinkTriggerMark = 0;
volatile uint16_t RealBreakFlag = 0;
volatile DWORD ReportPendingFlag = 0;

CBreakProcessor*& TheBreakProcessor() {
    static CBreakProcessor* processor = nullptr;
    return processor;
}

const char* BreakCauseText(int) {
    return nullptr;
}

CBreakProcessor::CBreakProcessor() = default;
CBreakProcessor::~CBreakProcessor() = default;

int CBreakProcessor::Initialise() {
    return -1;
}

LinkStatusWord CBreakProcessor::PollRunStatus(int) {
    return kLinkTimeout;
}

int CBreakProcessor::ProcessBreak() {
    return 0;
}

void CBreakProcessor::ReportRunStatus(int16_t) {}

void CBreakProcessor::ClearBreakHardware() {}

void CBreakProcessor::KeepPendingStop(const BYTE* record, int bytes) {
    std::memcpy(m_pendingRecord, record, size_t(bytes < kStopRecordSize ? bytes : kStopRecordSize));
    m_pendingFlag = 1;
}

void CBreakProcessor::ClearStopRecords() {
    m_pendingFlag = 0;
}

void ResetBreakProcessingState() {
    LinkTriggerMark = 0;
    RealBreakFlag = 0;
    ReportPendingFlag = 0;
}
