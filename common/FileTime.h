#pragma once
// A 64-bit time stamp (a FILETIME: 100-nanosecond intervals since 1601) held as two 32-bit words.
// Times taken from the clock are local time. The host exchanges single times as text (ToText) and
// lists of times as arrays of word pairs, low word first.
#include "platform/afx/Coll.h"
#include "platform/afx/Object.h"
#include "platform/afx/String.h"
#include "platform/com/Variant.h"
#include "platform/win/WinTypes.h"

class CFileTime : public CObject {
public:
    CFileTime() = default;
    CFileTime(DWORD high, DWORD low) : m_low(low), m_high(high) {}
    CFileTime(const CFileTime& other) : CObject(), m_low(other.m_low), m_high(other.m_high) {}
    CFileTime(const FILETIME& time) : m_low(time.dwLowDateTime), m_high(time.dwHighDateTime) {}
    // The first 8 characters are the high word, the rest the low word, both hexadecimal.
    explicit CFileTime(LPCSTR text);
    static CFileTime CFileTimeFromText(LPCSTR text) { return CFileTime(text); }
    ~CFileTime() override = default;

    CFileTime& operator=(const CFileTime& other);
    bool operator<(const CFileTime& other) const;
    bool operator>(const CFileTime& other) const;
    bool operator==(const CFileTime& other) const { return m_low == other.m_low && m_high == other.m_high; }
    bool operator!=(const CFileTime& other) const { return !(*this == other); }
    CFileTime operator-(const CFileTime& other) const;

    static CFileTime Now();
    CFileTime& SetNow();
    CFileTime& SetZero();
    CFileTime& SetMax();
    // "year:month:day:hour:minute:second:millisecond"; the local clock when the text names no time.
    CFileTime& SetFromDateText(LPCSTR text);

    // "%08x%08x" of the high and low word, reversed: the form exchanged with the host.
    CString ToText() const;
    CString ToPlainText() const;
    CString ToInvertedText() const;
    CString ToShortInvertedText() const;

    // The low word, then the high word, as two 32-bit values.
    void Serialize(CArchive& ar) override;

    DWORD GetLowWord() const { return m_low; }
    DWORD GetHighWord() const { return m_high; }
    FILETIME ToFileTime() const { return FILETIME{m_low, m_high}; }

private:
    DWORD m_low = 0;
    DWORD m_high = 0;
};

using CFileTimeList = CList<CFileTime, CFileTime&>;

// "%H:%M:%S, %A, %B %d, %Y"; empty for a time the system cannot convert.
CString FormatFileTime(const CFileTime& time);

// A host array (VT_ARRAY | VT_UINT) of two elements per time, low word then high word.
void FileTimeListToVariant(const CFileTimeList& list, VARIANT* target);
// Appends one time per pair of elements; an odd last element is ignored.
void VariantToFileTimeList(const VARIANT* source, CFileTimeList* target);
