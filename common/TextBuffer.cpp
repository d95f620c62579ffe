#include "common/TextBuffer.h"

#include <cstring>
#include <string>

CTextBuffer::CTextBuffer(LPCSTR initial, int size)
    : m_buffer(nullptr), m_capacity(size < 1 ? 1 : size), m_growthStep(m_capacity), m_length(0) {
    m_buffer = new char[static_cast<size_t>(m_capacity)];
    m_buffer[0] = '\0';
    Append(initial);
}

CTextBuffer::CTextBuffer(const CTextBuffer& other)
    : m_buffer(new char[static_cast<size_t>(other.m_capacity)]), m_capacity(other.m_capacity),
      m_growthStep(other.m_growthStep), m_length(other.m_length) {
    std::memcpy(m_buffer, other.m_buffer, static_cast<size_t>(m_length) + 1);
}

CTextBuffer::~CTextBuffer() {
    delete[] m_buffer;
}

void CTextBuffer::Append(LPCSTR text) {
    if (!text || !*text) return;
    if (text >= m_buffer && text < m_buffer + m_capacity) { // a piece of this buffer's own text
        const std::string copy(text);
        Append(copy.c_str());
        return;
    }
    const int n = static_cast<int>(std::strlen(text));
    if (m_capacity - 1 < m_length + n) {
        const int capacity = (n / m_growthStep + 1) * m_growthStep + m_capacity;
        char* block = new char[static_cast<size_t>(capacity)];
        std::memcpy(block, m_buffer, static_cast<size_t>(m_length) + 1);
        delete[] m_buffer;
        m_buffer = block;
        m_capacity = capacity;
    }
    std::memcpy(m_buffer + m_length, text, static_cast<size_t>(n) + 1);
    m_length += n;
}

void CTextBuffer::Append(char ch) {
    const char text[2] = {ch, '\0'};
    Append(text);
}

void CTextBuffer::Append(const CTextBuffer& other) {
    Append(other.m_buffer);
}

void CTextBuffer::Empty() {
    m_buffer[0] = '\0';
    m_length = 0;
}
