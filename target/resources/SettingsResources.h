#pragma once
// The dialogs and texts of the Emulator Setting sheet.
#include <cstddef>

#include "platform/afx/Resource.h"

namespace extres {
extern const platform::ResString kSettingsTexts[];
extern const size_t kSettingsTextCount;
extern const platform::ResDialog kSettingsDialogs[];
extern const size_t kSettingsDialogCount;
} // namespace extres
