#pragma once
// A growable zero-terminated character buffer that grows by a fixed step.
#include "platform/win/WinTypes.h"

class CTextBuffer {
public:
    explicit CTextBuffer(LPCSTR initial = "", int size = 256);
    CTextBuffer(const CTextBuffer& other);
    CTextBuffer& operator=(const CTextBuffer&) = delete;
    virtual ~CTextBuffer();

    void Append(LPCSTR text);
    void Append(char ch);
    void Append(const CTextBuffer& other);
    void Empty();

    LPCSTR GetText() const { return m_buffer; }
    int GetLength() const { return m_length; }
    int GetCapacity() const { return m_capacity; }
    int GetGrowthStep() const { return m_growthStep; }

private:
    char* m_buffer;
    int m_capacity;
    int m_growthStep;
    int m_length;
};
