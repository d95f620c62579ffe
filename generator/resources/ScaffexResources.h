#pragma once
// The generator's resources: one string table, the project-type bitmaps and the dialog templates,
// shared by Scaffex.dll (its own resources) and the resource library ScaffexUi.dll.
#include "platform/afx/Resource.h"

namespace sxres {
const platform::ResourceTable& Table();
} // namespace sxres
