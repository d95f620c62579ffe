#pragma once
// The texts of the target's debugger commands: their syntax lines and the argument messages.
#include <cstddef>

#include "platform/afx/Resource.h"

namespace extres {
extern const platform::ResString kCommandTexts[];
extern const size_t kCommandTextCount;
} // namespace extres
