#pragma once
// The Event column's popup menus (one per channel layout) and its mark pictures.
#include <cstddef>

#include "platform/afx/Resource.h"

namespace extres {
extern const platform::ResMenu kEventColumnMenus[];
extern const size_t kEventColumnMenuCount;
extern const platform::ResBitmap kEventColumnBitmaps[];
extern const size_t kEventColumnBitmapCount;
// The event margin columns' texts.
extern const platform::ResString kEventColumnTexts[];
extern const size_t kEventColumnTextCount;
} // namespace extres
