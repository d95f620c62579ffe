#pragma once
// The workspace window's "Setup" and "Help" menu, its "Debug" toolbar with the toolbar's bitmap.
#include <cstddef>

#include "platform/afx/Resource.h"

namespace extres {
extern const platform::ResMenu kWorkspaceMenus[];
extern const size_t kWorkspaceMenuCount;
extern const platform::ResToolbar kWorkspaceToolbars[];
extern const size_t kWorkspaceToolbarCount;
extern const platform::ResBitmap kWorkspaceBitmaps[];
extern const size_t kWorkspaceBitmapCount;
} // namespace extres
