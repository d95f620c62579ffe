/*
 * Looks the recorder up once, on construction, and answers true only for S_OK; without a recorder
 * both methods answer false. The host must not be null.
 */
#include "frame/HostCommandRecorder.h"

CHostCommandRecorder::CHostCommandRecorder(IZComponentHost* host) : m_pRecorder(nullptr) {
    void* p = nullptr;
    if (SUCCEEDED(host->GetService(IID_IZCommandRecorder, &p)))
        m_pRecorder = static_cast<IZCommandRecorder*>(p);
}

bool CHostCommandRecorder::IsRecording() {
    return m_pRecorder && m_pRecorder->IsRecording() == S_OK;
}

bool CHostCommandRecorder::RecordCommand(const char* commandLine) {
    if (!m_pRecorder) return false;
    BSTR line = platform::AnsiToBstr(commandLine); // null when no memory is left; the recorder decides
    HRESULT hr = m_pRecorder->RecordCommand(line);
    // The string is ours to free once the call returns; SysFreeString ignores null.
    SysFreeString(line);
    return hr == S_OK;
}
