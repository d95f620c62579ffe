#pragma once
// The build options of one tool of the 32-bit family: one index per known option, the rest kept.
#include "platform/afx/Coll.h"
#include "platform/afx/String.h"

class COptionList {
public:
    enum Pair { Denormalise, Pic, DoubleAsFloat, BitOrder, Packing, Exceptions, Rtti, PairCount };

    COptionList() { Reset(); }
    virtual ~COptionList() = default;

    void Reset();
    void SetOptionText(CString text);
    CString FormatWithSpeed() const;
    CString FormatFullWithItems() const;
    CString FormatFull() const;
    CString FormatAssemblerWithItems() const;
    CString FormatShort() const;
    CString FormatItemsOnly() const { return m_otherItems; }

    static CString GetCpuEntry(int index);

    CString m_otherItems;
    int m_kind = 0;
    CStringArray m_files;
    int m_cpu = 0;
    int m_division = 0;
    int m_endian = 0;
    int m_fpu = 0;
    int m_rounding = 0;
    int m_pairs[PairCount] = {};
    int m_speed = 0;
    int m_libraries[12] = {};

private:
    void AppendHead(CString& text, bool withDivision) const;
    void AppendPairs(CString& text) const;
};
