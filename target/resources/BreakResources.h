#pragma once
// The dialog of the Set Break sheet's Address page.
#include <cstddef>

#include "platform/afx/Resource.h"

namespace extres {
extern const platform::ResDialog kBreakDialogs[];
extern const size_t kBreakDialogCount;
} // namespace extres
