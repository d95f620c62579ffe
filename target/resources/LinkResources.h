#pragma once
// The dialogs and texts of the emulator link.
#include <cstddef>

#include "platform/afx/Resource.h"

namespace extres {
extern const platform::ResString kLinkTexts[];
extern const size_t kLinkTextCount;
extern const platform::ResDialog kLinkDialogs[];
extern const size_t kLinkDialogCount;
extern const platform::ResData kLinkData[];
extern const size_t kLinkDataCount;
} // namespace extres
