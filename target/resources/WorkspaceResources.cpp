/*
 * Defines the workspace window's menu, toolbar and toolbar bitmap as constant tables, which
 * ExtResTable.cpp adds to the module's resources.
 */
#include "target/resources/WorkspaceResources.h"

#include <iterator>

namespace extres {
namespace {

// The tree is stored flat: the items after an MF_POPUP row are its children, and MF_END marks the
// last item of a level. The inner "&Emulator" is thus the last child of "&Setup", and 32870 closes
// both levels.
const platform::ResMenuItem kSetupMenu[] = {
    {0, "&Setup", MF_POPUP},
    {0, "&Emulator", MF_POPUP | MF_END},
    {32773, "&System...", 0},
    {32869, "&Emulator Setting...", 0},
    {32870, "Start/Stop &Function Setting...", MF_END},
    {0, "&Help", MF_POPUP | MF_END},
    {32778, "&Emulator Help", MF_END},
};

const UINT kDebugButtons[] = {32772, 32773};

} // namespace

const platform::ResMenu kWorkspaceMenus[] = {{3088, kSetupMenu}};
const size_t kWorkspaceMenuCount = std::size(kWorkspaceMenus);
const platform::ResToolbar kWorkspaceToolbars[] = {{205, 16, 15, kDebugButtons}};
const size_t kWorkspaceToolbarCount = std::size(kWorkspaceToolbars);
// Two buttons of width 16 make the bitmap 32 wide, so a new button means a wider bitmap.
const platform::ResBitmap kWorkspaceBitmaps[] = {{205, 32, 15, 4}};
const size_t kWorkspaceBitmapCount = std::size(kWorkspaceBitmaps);

} // namespace extres
