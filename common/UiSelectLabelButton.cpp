#include "common/UiSelectLabelButton.h"

#include "platform/afx/App.h"

namespace {
constexpr UINT kLabelIcon = 502;
} // namespace

BEGIN_MESSAGE_MAP(CUiSelectLabelButton, CButton)
ON_CONTROL_REFLECT(BN_CLICKED, OnClicked)
END_MESSAGE_MAP()

void CUiSelectLabelButton::PreSubclassWindow() {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (CWinApp* app = AfxGetApp()) SetIcon(app->LoadIcon(kLabelIcon));
    CButton::PreSubclassWindow();
}

void CUiSelectLabelButton::OnClicked() {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (!m_pHost || !m_pTarget) return;
    CString text;
    m_pTarget->GetWindowText(text);
    int start = 0, end = 0;
    m_pTarget->GetSavedSelection(start, end);
    CString newText = text;
    int caret = end;

    void* p = nullptr;
    if (SUCCEEDED(m_pHost->GetService(IID_IZLabelService, &p)) && p) {
        BSTR chosen = nullptr;
        HRESULT hr = static_cast<IZLabelService*>(p)->SelectLabel(&chosen);
        CString label(platform::BstrToAnsi(chosen));
        SysFreeString(chosen);
        if (hr == S_OK && !label.IsEmpty()) {
            if (text.IsEmpty()) {
                newText = label;
                caret = label.GetLength();
            } else {
                int length = text.GetLength();
                int from = start < 0 ? 0 : (start > length ? length : start);
                int to = end < from ? from : (end > length ? length : end);
                newText = text.Left(from) + label + text.Mid(to);
                caret = from + label.GetLength();
            }
        }
    }
    m_pTarget->SetWindowText(newText);
    m_pTarget->SetFocus();
    m_pTarget->SetEditSel(caret, caret);
}
