#include "generator/engine/GenerationFileList.h"

#include <cstdlib>
#include <cstring>

#include "generator/engine/GeneratorPath.h"

void CGenerationFileList::AddFiles(const CStringList& lines, int kind, const CString& folder) {
    RemoveKind(kind);
    for (POSITION pos = lines.GetHeadPosition(); pos;)
        m_items.AddTail(new CGenerationFileItem(lines.GetNext(pos), kind, folder));
}

void CGenerationFileList::RemoveKind(int kind) {
    for (POSITION pos = m_items.GetHeadPosition(); pos;) {
        POSITION at = pos;
        auto* item = static_cast<CGenerationFileItem*>(m_items.GetNext(pos));
        if (item->m_kind == kind) {
            m_items.RemoveAt(at);
            delete item;
        }
    }
}

void CGenerationFileList::RemoveAll() {
    while (!m_items.IsEmpty())
        delete m_items.RemoveHead();
}

void CGenerationFileList::GetAddedTargets(CStringList& list) const {
    for (POSITION pos = m_items.GetHeadPosition(); pos;) {
        auto* item = static_cast<const CGenerationFileItem*>(m_items.GetNext(pos));
        if (item->m_copyMode == CGenerationFileItem::CopyAdd ||
            item->m_copyMode == CGenerationFileItem::StayAdd)
            list.AddTail(item->GetTargetPath());
    }
}

bool CGenerationFileList::FindThirdField(const CString& target, CString& value) const {
    for (POSITION pos = m_items.GetHeadPosition(); pos;) {
        auto* item = static_cast<const CGenerationFileItem*>(m_items.GetNext(pos));
        if (item->m_targetPath.CompareNoCase(target) == 0) {
            value = item->m_thirdField;
            return true;
        }
    }
    return false;
}

void CGenerationFileList::GetCopyLists(CStringArray& sources, CStringArray& targets) const {
    for (POSITION pos = m_items.GetHeadPosition(); pos;) {
        auto* item = static_cast<const CGenerationFileItem*>(m_items.GetNext(pos));
        if (item->m_copyMode == CGenerationFileItem::Copy ||
            item->m_copyMode == CGenerationFileItem::CopyAdd) {
            sources.Add(item->m_sourcePath);
            targets.Add(item->m_targetPath);
        }
    }
}

void CGenerationFileList::GetRenameableFiles(CPtrArray& items, CStringArray& names, CStringArray& extensions,
                                             CStringArray& descriptions) const {
    for (POSITION pos = m_items.GetHeadPosition(); pos;) {
        auto* item = static_cast<CGenerationFileItem*>(m_items.GetNext(pos));
        if (item->m_copyMode != CGenerationFileItem::Copy && item->m_copyMode != CGenerationFileItem::CopyAdd)
            continue;
        CString folder, name, extension;
        SplitFilePath(item->m_targetPath, folder, name, extension);
        if (!extension.IsEmpty() && extension[0] == '.') extension = extension.Mid(1);
        items.Add(item);
        names.Add(name);
        extensions.Add(extension);
        descriptions.Add(item->m_fourthField);
    }
}

CString CGenerationFileList::FormatSummary() const {
    CString text;
    for (POSITION pos = m_items.GetHeadPosition(); pos;) {
        auto* item = static_cast<const CGenerationFileItem*>(m_items.GetNext(pos));
        CString line;
        line.Format("    %s\r\n        %s\r\n", item->m_targetPath.GetString(),
                    item->m_fourthField.GetString());
        text += line;
    }
    return text;
}

void RenameGenerationFiles(const CPtrArray& items, const CStringArray& names) {
    for (int i = 0; i < items.GetSize() && i < names.GetSize(); ++i)
        static_cast<CGenerationFileItem*>(items[i])->SetTargetName(names[i]);
}

void CSourceGeneratorRecords::GetLists(CStringArray& names, CByteArray& enables, CStringArray& texts) const {
    if (!m_records) return;
    for (SourceGeneratorRecord** r = m_records; *r; ++r) {
        names.Add(CString((*r)->name));
        enables.Add(static_cast<BYTE>((*r)->enable & 0xFF));
        texts.Add(CString((*r)->text));
    }
}

void CSourceGeneratorRecords::StoreSelections(CStringArray& names, CByteArray& enables, CStringArray& texts) {
    if (!m_records) return;
    for (SourceGeneratorRecord** r = m_records; *r; ++r) {
        CString name = (*r)->name;
        int at = 0;
        while (at < names.GetSize() && names[at].Compare(name) != 0)
            ++at;
        if (at >= names.GetSize()) continue;
        (*r)->enable = at < enables.GetSize() ? enables[at] : 0;
        std::free((*r)->text);
        const CString& text = at < texts.GetSize() ? texts[at] : CString();
        (*r)->text = static_cast<char*>(std::malloc(static_cast<size_t>(text.GetLength()) + 1));
        if ((*r)->text) std::memcpy((*r)->text, text.GetString(), static_cast<size_t>(text.GetLength()) + 1);
        names.RemoveAt(at);
        if (at < enables.GetSize()) enables.RemoveAt(at);
        if (at < texts.GetSize()) texts.RemoveAt(at);
    }
}

void CSourceGeneratorRecords::ResetSelections() {
    if (!m_records) return;
    for (SourceGeneratorRecord** r = m_records; *r; ++r) {
        (*r)->enable = 0;
        // The slot only ever holds a copy this library made; nobody else holds it yet.
        std::free((*r)->text);
        (*r)->text = nullptr;
    }
}
