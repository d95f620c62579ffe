#pragma once
// One file the generator copies into the project or adds to it, from one tab-separated line:
// copy mode, source path, third field, fourth field.
#include "platform/afx/Object.h"
#include "platform/afx/String.h"

class CGenerationFileItem : public CObject {
public:
    enum CopyMode { Copy = 0, CopyAdd = 1, StayAdd = 2, Other = 3 };

    CGenerationFileItem(CString line, int kind, CString folder);

    CString GetTargetPath() const { return m_targetPath; }
    void SetTargetName(CString name);

    int m_kind;
    int m_copyMode = Other;
    CString m_sourcePath;
    CString m_targetPath;
    CString m_thirdField;
    CString m_fourthField;
};
