/*
 * Supplies the exception messages and the functions that throw those exceptions. Exceptions are
 * created on the heap and thrown as pointers, so a handler catches a pointer and releases it
 * through Delete.
 */
#include "platform/afx/Object.h"

#include "platform/win/CodePage.h"

namespace {
BOOL CopyMessage(LPCSTR text, LPSTR error, UINT maxError, UINT* helpContext) {
    if (helpContext) *helpContext = 0;
    if (!error || maxError == 0) return FALSE;
    // Cuts the text to fit, terminator included: a buffer of 4 receives "Out".
    lstrcpynA(error, text, static_cast<int>(maxError));
    return TRUE;
}
} // namespace

void CObject::Serialize(CArchive&) {}

void CException::Delete() {
    if (m_bAutoDelete) delete this;
}

BOOL CException::GetErrorMessage(LPSTR error, UINT maxError, UINT* helpContext) {
    // Both outputs are cleared even though there is no message.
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
