#pragma once
// The class library's root object and its exception family. Exceptions are thrown as heap
// pointers (throw new CMemoryException) and released by the catcher with Delete().
#include "platform/win/WinTypes.h"

class CArchive;

class CObject {
public:
    virtual ~CObject() = default;
    virtual void Serialize(CArchive& ar);
    virtual void AssertValid() const {}
    BOOL IsSerializable() const { return FALSE; }

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

class CException : public CObject {
public:
    explicit CException(BOOL autoDelete = TRUE) : m_bAutoDelete(autoDelete) {}
    // Frees a caught exception; one that is not on the heap stays.
    void Delete();
    virtual BOOL GetErrorMessage(LPSTR error, UINT maxError, UINT* helpContext = nullptr);

protected:
    BOOL m_bAutoDelete;
};

class CMemoryException : public CException {
public:
    using CException::CException;
    BOOL GetErrorMessage(LPSTR error, UINT maxError, UINT* helpContext = nullptr) override;
};

class CResourceException : public CException {
public:
    using CException::CException;
    BOOL GetErrorMessage(LPSTR error, UINT maxError, UINT* helpContext = nullptr) override;
};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowResourceException();
