/*
 * Frees blocks held by the list: one found by its pointer, or all on null.
 */
#include "target/breaks/OwnedPtrList.h"

#include <new>

void COwnedPtrList::Remove(void* item) {
    if (!item) {
        while (!m_list.IsEmpty())
            ::operator delete(m_list.RemoveHead());
        return;
    }
    POSITION pos = m_list.Find(item);
    if (!pos) return;
    ::operator delete(item);
    m_list.RemoveAt(pos);
}
