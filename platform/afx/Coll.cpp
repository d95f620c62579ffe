#include "platform/afx/Coll.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

UINT HashText(LPCSTR key) {
    UINT hash = 0;
    if (!key) return 0;
    while (*key)
        hash = (hash << 5) + hash + static_cast<UINT>(static_cast<int>(static_cast<signed char>(*key++)));
    return hash;
}

void AfxIndexOutOfRange() {
    std::fputs("collection: position or index out of range\n", stderr);
    std::abort();
}

} // namespace platform
