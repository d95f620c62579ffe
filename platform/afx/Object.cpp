#include "platform/afx/Object.h"

#include <cstring>

namespace {
BOOL CopyMessage(LPCSTR text, LPSTR error, UINT maxError, UINT* helpContext) {
    if (helpContext) *helpContext = 0;
    if (!error || maxError == 0) return FALSE;
    std::strncpy(error, text, maxError - 1);
    error[maxError - 1] = '\0';
    return TRUE;
}
} // namespace

void CObject::Serialize(CArchive&) {}

void CException::Delete() {
    if (m_bAutoDelete) delete this;
}

BOOL CException::GetErrorMessage(LPSTR error, UINT maxError, UINT* helpContext) {
    if (helpContext) *helpContext = 0;
    if (error && maxError) *error = '\0';
    return FALSE;
}

BOOL CMemoryException::GetErrorMessage(LPSTR error, UINT maxError, UINT* helpContext) {
    return CopyMessage("Out of memory.", error, maxError, helpContext);
}

BOOL CResourceException::GetErrorMessage(LPSTR error, UINT maxError, UINT* helpContext) {
    return CopyMessage("A required resource was unavailable.", error, maxError, helpContext);
}

void AfxThrowMemoryException() {
    throw new CMemoryException();
}
void AfxThrowResourceException() {
    throw new CResourceException();
}
