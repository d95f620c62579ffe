/*
 * Supplies the plain handlers that mostly hold data for the IDE: the configuration's description,
 * the IO file's path and flags, and a default status page. Texts are converted to BSTR once in the
 * constructor, freed in the destructor and handed out as copies. The status page announces itself
 * to the host for as long as it lives.
 */
#include "frame/TargetHandler.h"

namespace {
BSTR Copy(BSTR b) {
    // The caller frees what it receives, so handing out the member itself would lead to a double
    // free. Taking the length from the BSTR keeps embedded nulls.
    return SysAllocStringLen(b, SysStringLen(b));
}
} // namespace

CTargetCfg::CTargetCfg(LPCSTR name, LPCSTR text1, LPCSTR text2, LPCSTR text3, IZComponentHost* host)
    : CTargetHandler(host), m_strName(name), m_strText3(text3) {
    CString description;
    // Both line breaks are written even for a null text: "A", null and "C" give "A", an empty line
    // and "C".
    description.Format("%s\n%s\n%s", name ? name : "", text1 ? text1 : "", text2 ? text2 : "");
    m_bstrDescription = _com_util::ConvertStringToBSTR(description);
}

CTargetCfg::~CTargetCfg() {
    SysFreeString(m_bstrDescription);
}

HRESULT CTargetCfg::GetDescription(BSTR* description) {
    *description = Copy(m_bstrDescription);
    return S_OK;
}

CTargetIO::CTargetIO(LPCSTR path, LONG flags, IZComponentHost* host)
    : CTargetHandler(host), m_bstrPath(_com_util::ConvertStringToBSTR(path ? path : "")), m_nFlags(flags) {}

CTargetIO::~CTargetIO() {
    SysFreeString(m_bstrPath);
}

HRESULT CTargetIO::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // Hands out the object itself, so the pointer is good only while the handler lives; CTarget
    // unregisters it before deleting it.
    if (riid == IID_IUnknown || riid == IID_IZTIO) {
        *ppv = static_cast<IZTIO*>(this);
        return S_OK;
    }
    return E_NOINTERFACE;
}

HRESULT CTargetIO::GetIOFilePath(BSTR* path) {
    *path = Copy(m_bstrPath);
    return S_OK;
}

HRESULT CTargetIO::GetIOFileFlags(LONG* flags) {
    *flags = m_nFlags;
    return S_OK;
}

// DefaultGetPageInfo gives out this id, and the two other defaults accept no other.
const GUID CTargetStatus::DefaultPageId = platform::GuidOf("{DCAFAA1E-3C57-40F2-8F74-AF51A83B32CE}");

CTargetStatus::CTargetStatus(LPCSTR pageName, IZComponentHost* host, LONG value)
    : m_strPageName(pageName), m_pHost(host), m_nValue(value) {
    m_pHost->AdviseClient(IID_IZStatusClient, static_cast<IZStatusClient*>(this));
}

CTargetStatus::~CTargetStatus() {
    // Needs the host, so the page must be deleted before the host pointer becomes invalid.
    m_pHost->UnadviseClient(IID_IZStatusClient, static_cast<IZStatusClient*>(this));
}

HRESULT CTargetStatus::OnEvent(const GUID*) {
    return S_OK;
}

// The count is set to 0 even for a foreign page id, which is told apart by E_FAIL.
HRESULT CTargetStatus::DefaultGetItemCount(GUID pageId, LONG* count) {
    *count = 0;
    return pageId == DefaultPageId ? S_OK : E_FAIL;
}

// The item index is ignored; the page id alone decides the result.
HRESULT CTargetStatus::DefaultGetItemText(GUID pageId, LONG, BSTR* text) {
    *text = SysAllocString(u"");
    return pageId == DefaultPageId ? S_OK : E_FAIL;
}

// Describes a page with two columns of equal width. Each text is a separate allocation that passes
// to the caller.
HRESULT CTargetStatus::DefaultGetPageInfo(GUID* pageId, BSTR* title, BSTR* header1, BSTR* header2,
                                          LONG* width1, LONG* width2) {
    *pageId = DefaultPageId;
    *title = SysAllocString(u" ");
    *header1 = SysAllocString(u" ");
    *header2 = SysAllocString(u" ");
    *width1 = 150;
    *width2 = 150;
    return S_OK;
}
