#pragma once
// The string tables of the target component's resource library, by family.
#include <cstddef>

#include "platform/afx/Resource.h"

namespace extres {
extern const platform::ResString kErrorTexts[];
extern const size_t kErrorTextCount;
} // namespace extres
