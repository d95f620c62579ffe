#pragma once
// The dialogs of a break-condition channel's sheet: the condition, bus-state, count, general and
// ASID pages.
#include <cstddef>

#include "platform/afx/Resource.h"

namespace extres {
extern const platform::ResDialog kBreakConditionDialogs[];
extern const size_t kBreakConditionDialogCount;
} // namespace extres
