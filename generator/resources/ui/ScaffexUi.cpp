// ScaffexUi: the generator's resource library, loaded while an export runs dialogs.
#include "generator/resources/ScaffexResources.h"

ZOR_EXPORT const platform::ResourceTable* ZorResourceTable() {
    return &sxres::Table();
}
