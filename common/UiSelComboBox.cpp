#include "common/UiSelComboBox.h"

#include <cstring>

#include "common/StringLists.h"
#include "platform/com/ComError.h"
#include "platform/win/Error.h"

namespace {
const char kMruKey[] = "MRULABELS_DATAMANAGER_KEY";
constexpr int kMruSize = 20;

void FreeNames(BSTR names[3]) {
    for (int i = 0; i < 3; ++i)
        SysFreeString(names[i]);
}
} // namespace

BEGIN_MESSAGE_MAP(CUiSelComboBox, CComboBox)
ON_CONTROL_REFLECT(CBN_EDITCHANGE, OnEditChange)
ON_CONTROL_REFLECT(CBN_SELCHANGE, OnSelChange)
ON_MESSAGE(WM_KEYUP, OnKeyUpMessage)
ON_WM_LBUTTONUP()
ON_WM_SETFOCUS()
ON_MESSAGE(WM_SETTEXT, OnSetText)
END_MESSAGE_MAP()

CUiSelComboBox::CUiSelComboBox(IZComponentHost* host)
    : m_pHost(host), m_nSelStart(0), m_nSelEnd(0), m_bFilled(FALSE) {}

bool CUiSelComboBox::ScopeNames(BSTR names[3]) {
    names[0] = names[1] = names[2] = nullptr;
    if (!m_pHost) return false;
    void* p = nullptr;
    if (FAILED(m_pHost->GetService(IID_IZSessionService, &p)) || !p) return false;
    auto* session = static_cast<IZSessionService*>(p);
    session->GetCurrentWorkspace(&names[0]);
    session->GetCurrentProject(&names[1]);
    session->Slot39(&names[2]);
    return true;
}

bool CUiSelComboBox::LoadMru(CStringList& labels) {
    labels.RemoveAll();
    BSTR names[3];
    if (!ScopeNames(names)) return true;
    bool read = true;
    void* p = nullptr;
    if (SUCCEEDED(m_pHost->GetService(IID_IZDataManager, &p)) && p) {
        BSTR key = _com_util::ConvertStringToBSTR(kMruKey);
        BSTR value = nullptr;
        HRESULT hr = static_cast<IZDataManager*>(p)->Slot132(names[0], names[1], names[2], key, &value);
        if (hr == S_OK) SplitStringToList(platform::BstrToAnsi(value).c_str(), labels, '|');
        // A host says that it holds no list with S_FALSE, or with the failure of a file not found:
        // the list is empty. Any other failure leaves a list it may hold unknown, and a list the
        // user built is not written over with one label.
        read = SUCCEEDED(hr) || hr == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
        SysFreeString(value);
        SysFreeString(key);
    }
    FreeNames(names);
    return read;
}

void CUiSelComboBox::SaveMru(const CStringList& labels) {
    BSTR names[3];
    if (!ScopeNames(names)) return;
    void* p = nullptr;
    if (SUCCEEDED(m_pHost->GetService(IID_IZDataManager, &p)) && p) {
        BSTR key = _com_util::ConvertStringToBSTR(kMruKey);
        BSTR value = _com_util::ConvertStringToBSTR(JoinStrings(labels, '|'));
        static_cast<IZDataManager*>(p)->Slot129(names[0], names[1], names[2], key, value);
        SysFreeString(value);
        SysFreeString(key);
    }
    FreeNames(names);
}

void CUiSelComboBox::FillFromMru(BOOL selectFirst) {
    m_bFilled = TRUE;
    if (!m_hWnd) return;
    CStringList labels;
    LoadMru(labels);
    for (POSITION pos = labels.GetHeadPosition(); pos;)
        AddString(labels.GetNext(pos));
    if (selectFirst) SetCurSel(0);
}

void CUiSelComboBox::AddToMru() {
    if (m_strCurrent.IsEmpty()) return;
    CStringList labels;
    // A list that could not be read is not written over with the current label alone.
    if (!LoadMru(labels)) return;
    POSITION same = nullptr;
    for (POSITION pos = labels.GetHeadPosition(); pos && !same;) {
        POSITION here = pos;
        if (std::strcmp(labels.GetNext(pos), m_strCurrent) == 0) same = here;
    }
    if (same)
        labels.RemoveAt(same);
    else
        while (labels.GetCount() >= kMruSize)
            labels.RemoveTail();
    labels.AddHead(m_strCurrent);
    SaveMru(labels);
}

void CUiSelComboBox::GetSavedSelection(int& start, int& end) const {
    start = m_nSelStart;
    end = m_nSelEnd;
}

int CUiSelComboBox::FindString(int start, LPCSTR text, BOOL exact) const {
    if (!exact) return FindStringExact(start, text);
    for (int i = start < 0 ? 0 : start; i < GetCount(); ++i) {
        CString item;
        GetLBText(i, item);
        if (std::strcmp(item, text) == 0) return i;
    }
    return -1;
}

int CUiSelComboBox::SelectString(int start, LPCSTR text, BOOL exact) {
    if (!exact) return CComboBox::SelectString(start, text);
    int index = FindString(start, text, TRUE);
    if (index >= 0) SetCurSel(index);
    return index;
}

void CUiSelComboBox::SaveSelection() {
    DWORD sel = GetEditSel();
    if (sel == static_cast<DWORD>(-1)) {
        m_nSelStart = m_nSelEnd = 0;
    } else {
        m_nSelStart = LOWORD(sel);
        m_nSelEnd = HIWORD(sel);
    }
}

void CUiSelComboBox::TakeEdit() {
    CString text;
    GetWindowText(text);
    if (!m_strForbidden.IsEmpty() && text.FindOneOf(m_strForbidden) >= 0) {
        MessageBeep(0xFFFFFFFF);
        SetWindowText(m_strLastAccepted);
    } else {
        m_strLastAccepted = text;
        m_strCurrent = text;
    }
    SaveSelection();
}

void CUiSelComboBox::OnEditChange() {
    TakeEdit();
}
void CUiSelComboBox::OnSelChange() {
    TakeEdit();
}

LRESULT CUiSelComboBox::OnKeyUpMessage(WPARAM, LPARAM) {
    TakeEdit();
    return Default();
}

void CUiSelComboBox::OnLButtonUp(UINT flags, CPoint point) {
    TakeEdit();
    CComboBox::OnLButtonUp(flags, point);
}

void CUiSelComboBox::OnSetFocus(CWnd* old) {
    CComboBox::OnSetFocus(old);
    SaveSelection();
}

LRESULT CUiSelComboBox::OnSetText(WPARAM, LPARAM lParam) {
    m_strCurrent = reinterpret_cast<LPCSTR>(lParam);
    m_nSelStart = 0;
    m_nSelEnd = m_strCurrent.GetLength();
    return Default();
}
