#include "generator/engine/GenerationFileItem.h"

#include "generator/engine/GeneratorPath.h"
#include "generator/engine/GeneratorText.h"

CGenerationFileItem::CGenerationFileItem(CString line, int kind, CString folder) : m_kind(kind) {
    CString mode = NextToken(line, "\t");
    if (mode.CompareNoCase("COPY") == 0)
        m_copyMode = Copy;
    else if (mode.CompareNoCase("StayAdd") == 0)
        m_copyMode = StayAdd;
    else if (mode.CompareNoCase("CopyAdd") == 0)
        m_copyMode = CopyAdd;
    m_sourcePath = NextToken(line, "\t");
    m_thirdField = NextToken(line, "\t");
    m_fourthField = NextToken(line, "\t");
    if (m_copyMode == Copy || m_copyMode == CopyAdd) {
        CString sourceFolder, name, extension;
        SplitFilePath(m_sourcePath, sourceFolder, name, extension);
        CombineFilePath(folder, name, extension, m_targetPath);
    } else {
        m_targetPath = m_sourcePath;
    }
}

void CGenerationFileItem::SetTargetName(CString name) {
    CString folder, current, extension;
    SplitFilePath(m_targetPath, folder, current, extension);
    if (name.Compare(current) == 0) return;
    CString joined;
    if (CombineFilePath(folder, name, extension, joined)) m_targetPath = joined;
}
