#pragma once
// A pointer list that owns plain memory blocks (allocated with the global operator new, no
// constructor run) and frees them when they are removed or when the list goes.
#include "platform/afx/Coll.h"

class COwnedPtrList {
public:
    COwnedPtrList() : m_list(10) {}
    virtual ~COwnedPtrList() { Remove(nullptr); }
    COwnedPtrList(const COwnedPtrList&) = delete;
    COwnedPtrList& operator=(const COwnedPtrList&) = delete;

    // Frees the block and takes it off the list (nothing when it is not there); null frees every block.
    void Remove(void* item);

    CPtrList& List() { return m_list; }

protected:
    LONG m_nOwner = 1;
    CPtrList m_list;
};
