#include "generator/engine/WideCheckListBox.h"

#include "generator/engine/GeneratorMessage.h"
#include "generator/engine/TargetCpuList.h"
#include "platform/afx/App.h"
#include "platform/afx/Font.h"
#include "platform/afx/UiDriver.h"

BEGIN_MESSAGE_MAP(CWideCheckListBox, CCheckListBox)
ON_WM_KEYDOWN()
ON_WM_HELPINFO()
END_MESSAGE_MAP()

int CWideCheckListBox::AddItem(const CString& text, int group, int id) {
    m_helpIds.Add(0x80000000u + static_cast<DWORD>(group) * 65536u + static_cast<DWORD>(id));
    int index = AddString(text);
    if (index == LB_ERRSPACE) AfxThrowMemoryException();
    int width = MeasureTextWidth(this, text);
    if (width > m_widest) m_widest = width;
    SetHorizontalExtent(m_widest + 13);
    return index;
}

void CWideCheckListBox::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    CCheckListBox::OnKeyDown(key, repeat, flags);
    if (key != VK_SPACE) return;
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), LBN_SELCHANGE),
                            reinterpret_cast<LPARAM>(GetSafeHwnd()));
}

BOOL CWideCheckListBox::OnHelpInfo(HELPINFO* info) {
    if (m_helpIds.GetSize() == 0) return CCheckListBox::OnHelpInfo(info);
    int item = -1;
    if (GetKeyState(VK_F1) < 0 || GetKeyState(VK_SHIFT) < 0) {
        item = GetCurSel();
    } else {
        POINT point = info->MousePos;
        ScreenToClient(&point);
        for (int i = 0; i < GetCount(); ++i) {
            RECT rect;
            if (!GetItemRect(i, &rect)) return FALSE;
            if (rect.bottom >= point.y) {
                item = i;
                break;
            }
        }
    }
    if (item < 0 || item >= m_helpIds.GetSize()) return FALSE;
    info->dwContextId = m_helpIds[item];
    info->hItemHandle = GetSafeHwnd();
    ShowContextHelp(info);
    return TRUE;
}

void CImageButton::SetBitmap(int iconId) {
    HANDLE icon = LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCE(iconId), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR);
    SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
}

BOOL CPlainListCtrl::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style |= LVS_REPORT;
    return CListCtrl::PreCreateWindow(cs);
}

void InsertProportionalColumns(CWnd* list, const ProportionalColumn* columns) {
    int total = 0;
    for (const ProportionalColumn* c = columns; c->title; ++c)
        total += c->weight;
    CRect client;
    list->GetClientRect(&client);
    int index = 0;
    for (const ProportionalColumn* c = columns; c->title; ++c, ++index) {
        LVCOLUMN column{};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        column.fmt = c->format;
        column.cx = total > 0 ? client.Width() * c->weight / total : 0;
        column.pszText = const_cast<LPSTR>(c->title);
        column.iSubItem = index;
        list->SendMessage(LVM_INSERTCOLUMN, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
    }
}
