#pragma once
// The syntax texts of the target's breakpoint, option, state and memory-extension commands.
#include <cstddef>

#include "platform/afx/Resource.h"

namespace extres {
extern const platform::ResString kTargetCommandTexts[];
extern const size_t kTargetCommandTextCount;
} // namespace extres
