#include "target/core/TraceProvider.h"

TraceRecord::TraceRecord(LONG index, DWORD address, DWORD codeFlag, const char* typeText)
    : fields{index, address, codeFlag, nullptr}, type(typeText) {}

TraceRecord::~TraceRecord() {
    SysFreeString(fields.text);
}

CTraceProviderBase::CTraceProviderBase(IZComponentHost* host) : CTargetHandler(host) {}
CTraceProviderBase::~CTraceProviderBase() = default;

HRESULT CTraceProviderBase::Initialise() {
    return S_OK;
}
HRESULT CTraceProviderBase::QueryInterface(REFIID, void** ppv) {
    *ppv = nullptr;
    return E_NOINTERFACE;
}
HRESULT CTraceProviderBase::GetNextRecord(DWORD, LONG, DWORD, TraceRecordFields** record) {
    *record = nullptr;
    return E_FAIL;
}
HRESULT CTraceProviderBase::GetPreviousRecord(DWORD, LONG, DWORD, TraceRecordFields** record) {
    *record = nullptr;
    return E_FAIL;
}
HRESULT CTraceProviderBase::Reserved5(DWORD, DWORD, VARIANT_BOOL*) { return E_FAIL; }
HRESULT CTraceProviderBase::Slot6(DWORD, DWORD) { return E_FAIL; }
HRESULT CTraceProviderBase::Slot7(DWORD, DWORD) { return E_FAIL; }
HRESULT CTraceProviderBase::Slot8(DWORD) { return E_FAIL; }
HRESULT CTraceProviderBase::GetTitle(LONG*, BSTR*) { return E_FAIL; }
HRESULT CTraceProviderBase::Command(DWORD, LONG) { return E_FAIL; }
HRESULT CTraceProviderBase::GetColumnHeadings(DWORD, BSTR*) { return E_FAIL; }
HRESULT CTraceProviderBase::GetCount(DWORD, LONG, DWORD, LONG*) { return E_FAIL; }
HRESULT CTraceProviderBase::Slot13(DWORD) { return E_FAIL; }
HRESULT CTraceProviderBase::GetColumnAttribute(DWORD, DWORD, LONG*) { return E_FAIL; }
HRESULT CTraceProviderBase::OnEvent(const GUID*) { return S_OK; }
CString CTraceProviderBase::FormatRecord(TraceRecord&) { return CString(); }
void CTraceProviderBase::ReadRecords() {}
TraceRecord* CTraceProviderBase::GetRecord(int) { return nullptr; }
void CTraceProviderBase::FormatInstruction(uint16_t, const BYTE*, DWORD, char* text) { text[0] = 0; }
void CTraceProviderBase::DeleteRecords() { m_records.clear(); }
bool CTraceProviderBase::ReadDue() { return false; }
void CTraceProviderBase::AddRecordAtHead(std::unique_ptr<TraceRecord> record) {
    m_records.insert(m_records.begin(), std::move(record));
}

HRESULT CBranchTraceProvider::Initialise() {
    return CTraceProviderBase::Initialise();
}
void CBranchTraceProvider::ReadFromTarget() {}

int CTraceLineFormatter::DisassembleInstruction(DWORD address, const BYTE* code, char* text) {
    text[0] = 0;
    CTraceProviderBase::FormatInstruction(6, code, address, text);
    return 1;
}
