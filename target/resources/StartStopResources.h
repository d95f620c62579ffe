#pragma once
// The Start/Stop Function Setting dialog and its texts.
#include <cstddef>

#include "platform/afx/Resource.h"

namespace extres {
extern const platform::ResDialog kStartStopDialogs[];
extern const size_t kStartStopDialogCount;
extern const platform::ResString kStartStopTexts[];
extern const size_t kStartStopTextCount;
} // namespace extres
