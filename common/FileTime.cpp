#include "common/FileTime.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "common/StringLists.h"
#include "common/TextUtil.h"
#include "platform/afx/Archive.h"
#include "platform/win/Time.h"

namespace {

bool LocalNow(FILETIME& out) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return SystemTimeToFileTime(&now, &out) != 0;
}

CString Hex16(DWORD high, DWORD low) {
    CString text;
    text.Format("%08x%08x", static_cast<unsigned>(high), static_cast<unsigned>(low));
    return text;
}

} // namespace

CFileTime::CFileTime(LPCSTR text) {
    const CString s(text);
    m_high = HexTextToInt(s.Left(8));
    m_low = HexTextToInt(s.GetLength() > 8 ? s.Mid(8) : CString());
}

CFileTime& CFileTime::operator=(const CFileTime& other) {
    m_low = other.m_low;
    m_high = other.m_high;
    return *this;
}

bool CFileTime::operator<(const CFileTime& other) const {
    return m_high < other.m_high || (m_high == other.m_high && m_low < other.m_low);
}

bool CFileTime::operator>(const CFileTime& other) const {
    return m_high > other.m_high || (m_high == other.m_high && m_low > other.m_low);
}

CFileTime CFileTime::operator-(const CFileTime& other) const {
    const DWORD low = m_low - other.m_low;
    const DWORD high = m_high - other.m_high - (other.m_low > m_low ? 1u : 0u);
    return CFileTime(high, low);
}

CFileTime CFileTime::Now() {
    FILETIME now{};
    LocalNow(now);
    return CFileTime(now);
}

CFileTime& CFileTime::SetNow() {
    FILETIME now;
    if (!LocalNow(now)) return SetMax();
    return *this = CFileTime(now);
}

CFileTime& CFileTime::SetZero() {
    m_low = m_high = 0;
    return *this;
}

CFileTime& CFileTime::SetMax() {
    m_low = m_high = 0x7FFFFFFF;
    return *this;
}

CFileTime& CFileTime::SetFromDateText(LPCSTR text) {
    CStringList parts;
    SplitStringToList(text, parts, ':');
    if (parts.GetCount() == 7) {
        int v[7];
        int i = 0;
        for (POSITION pos = parts.GetHeadPosition(); pos;)
            v[i++] = std::atoi(parts.GetNext(pos));
        const bool valid = v[0] >= 1999 && v[1] >= 0 && v[1] <= 12 && v[2] >= 0 && v[2] <= 31 && v[3] >= 0 &&
                           v[3] <= 24 && v[4] >= 0 && v[4] <= 59 && v[5] >= 0 && v[5] <= 59 && v[6] >= 0 &&
                           v[6] <= 999;
        if (valid && v[0] <= 0xFFFF) {
            SYSTEMTIME st{};
            st.wYear = static_cast<WORD>(v[0]);
            st.wMonth = static_cast<WORD>(v[1]);
            st.wDay = static_cast<WORD>(v[2]);
            st.wHour = static_cast<WORD>(v[3]);
            st.wMinute = static_cast<WORD>(v[4]);
            st.wSecond = static_cast<WORD>(v[5]);
            st.wMilliseconds = static_cast<WORD>(v[6]);
            FILETIME ft;
            if (SystemTimeToFileTime(&st, &ft)) return *this = CFileTime(ft);
        }
    }
    FILETIME now;
    if (LocalNow(now)) return *this = CFileTime(now);
    return SetZero();
}

void CFileTime::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        ar << m_low << m_high;
    else
        ar >> m_low >> m_high;
}

CString CFileTime::ToText() const {
    CString text = ToPlainText();
    text.MakeReverse();
    return text;
}

CString CFileTime::ToPlainText() const {
    return Hex16(m_high, m_low);
}

CString CFileTime::ToInvertedText() const {
    return Hex16(~m_high, ~m_low);
}

CString CFileTime::ToShortInvertedText() const {
    CString high, low;
    high.Format("%08x", static_cast<unsigned>(~m_high));
    low.Format("%08x", static_cast<unsigned>(~m_low >> 23));
    return high + low.Right(3);
}

CString FormatFileTime(const CFileTime& time) {
    const FILETIME ft = time.ToFileTime();
    SYSTEMTIME st;
    if (!FileTimeToSystemTime(&ft, &st)) return CString();
    std::tm tm{};
    tm.tm_year = st.wYear - 1900;
    tm.tm_mon = st.wMonth - 1;
    tm.tm_mday = st.wDay;
    tm.tm_hour = st.wHour;
    tm.tm_min = st.wMinute;
    tm.tm_sec = st.wSecond;
    tm.tm_wday = st.wDayOfWeek;
    char text[128];
    if (std::strftime(text, sizeof text, "%H:%M:%S, %A, %B %d, %Y", &tm) == 0) return CString();
    return CString(text);
}

void FileTimeListToVariant(const CFileTimeList& list, VARIANT* target) {
    if (!target) return;
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(list.GetCount()) * 2);
    if (!array) return;
    LONG index = 0;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        const CFileTime& t = list.GetNext(pos);
        for (DWORD word : {t.GetLowWord(), t.GetHighWord()}) {
            VARIANT element;
            VariantInit(&element);
            element.vt = VT_UINT;
            element.uintVal = word;
            SafeArrayPutElement(array, &index, &element);
            ++index;
        }
    }
    target->vt = VT_ARRAY | VT_UINT;
    target->parray = array;
}

void VariantToFileTimeList(const VARIANT* source, CFileTimeList* target) {
    if (!source || !target || source->vt != (VT_ARRAY | VT_UINT) || !source->parray) return;
    const SAFEARRAY* array = source->parray;
    const ULONG count = array->rgsabound[0].cElements;
    const VARIANT* elements = static_cast<const VARIANT*>(array->pvData);
    for (ULONG i = 0; i + 1 < count; i += 2) {
        CFileTime t(elements[i + 1].uintVal, elements[i].uintVal);
        target->AddTail(t);
    }
}
