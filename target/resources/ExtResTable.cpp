// The one resource table that TarnexTesselExtRes exports, and its identification: a resource
// library of interface version 1.0, ordinal version 1 and product version "1.0".
#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "common/LinkMessageBoxTemplate.h"
#include "common/PlaceholderDescriptions.h"
#include "target/resources/BreakConditionResources.h"
#include "target/resources/BreakResources.h"
#include "target/resources/CommandResources.h"
#include "target/resources/EventColumnResources.h"
#include "target/resources/ExtResStrings.h"
#include "target/resources/LinkResources.h"
#include "target/resources/SettingsResources.h"
#include "target/resources/StartStopResources.h"
#include "target/resources/TargetCommandResources.h"
#include "target/resources/WorkspaceResources.h"

namespace {

// The utility library's dialogs that load their templates from the component's resource module,
// and the component's own.
const std::vector<platform::ResDialog>& Dialogs() {
    // The lambda runs once, on the first call, and later calls return the same vector. Building on
    // demand means the family arrays of the other source files are not read while this module's
    // globals are still being set up.
    static const std::vector<platform::ResDialog> dialogs = [] {
        std::vector<platform::ResDialog> all{kLinkMessageBoxTemplate};
        all.insert(all.end(), extres::kSettingsDialogs, extres::kSettingsDialogs + extres::kSettingsDialogCount);
        all.insert(all.end(), extres::kLinkDialogs, extres::kLinkDialogs + extres::kLinkDialogCount);
        all.insert(all.end(), extres::kBreakDialogs, extres::kBreakDialogs + extres::kBreakDialogCount);
        all.insert(all.end(), extres::kStartStopDialogs, extres::kStartStopDialogs + extres::kStartStopDialogCount);
        // The dialogs keep the order of these inserts; unlike the strings they are not sorted by
        // id.
        all.insert(all.end(), extres::kBreakConditionDialogs,
                   extres::kBreakConditionDialogs + extres::kBreakConditionDialogCount);
        return all;
    }();
    return dialogs;
}

// One table sorted by id, made from the families at first use.
const std::vector<platform::ResString>& Strings() {
    // Table() keeps a span into this vector, so it must stay const and static: a later insert
    // could move the elements and leave the span pointing at freed storage.
    static const std::vector<platform::ResString> strings = [] {
        // The placeholder strings are copied with std::begin and std::end because their array
        // bound is visible here. The families below are declared in their headers without a bound,
        // so each brings a count of its own.
        std::vector<platform::ResString> all(std::begin(kPlaceholderDescriptionStrings),
                                             std::end(kPlaceholderDescriptionStrings));
        all.insert(all.end(), extres::kErrorTexts, extres::kErrorTexts + extres::kErrorTextCount);
        all.insert(all.end(), extres::kSettingsTexts, extres::kSettingsTexts + extres::kSettingsTextCount);
        all.insert(all.end(), extres::kLinkTexts, extres::kLinkTexts + extres::kLinkTextCount);
        all.insert(all.end(), extres::kCommandTexts, extres::kCommandTexts + extres::kCommandTextCount);
        all.insert(all.end(), extres::kStartStopTexts, extres::kStartStopTexts + extres::kStartStopTextCount);
        all.insert(all.end(), extres::kTargetCommandTexts, extres::kTargetCommandTexts + extres::kTargetCommandTextCount);
        all.insert(all.end(), extres::kEventColumnTexts, extres::kEventColumnTexts + extres::kEventColumnTextCount);
        // Sorting has to follow the last insert, since ids of different families interleave: 62092
        // comes from the Start/Stop texts, 62094 from the link texts and 62095 from the settings
        // texts. An id must belong to one family alone; std::sort would keep both rows of a
        // duplicate, in no fixed order.
        std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
        return all;
    }();
    return strings;
}

const std::vector<platform::ResMenu>& Menus() {
    static const std::vector<platform::ResMenu> menus = [] {
        std::vector<platform::ResMenu> all(extres::kEventColumnMenus, extres::kEventColumnMenus + extres::kEventColumnMenuCount);
        all.insert(all.end(), extres::kWorkspaceMenus, extres::kWorkspaceMenus + extres::kWorkspaceMenuCount);
        return all;
    }();
    return menus;
}

const std::vector<platform::ResBitmap>& Bitmaps() {
    static const std::vector<platform::ResBitmap> bitmaps = [] {
        std::vector<platform::ResBitmap> all(extres::kEventColumnBitmaps,
                                             extres::kEventColumnBitmaps + extres::kEventColumnBitmapCount);
        all.insert(all.end(), extres::kWorkspaceBitmaps, extres::kWorkspaceBitmaps + extres::kWorkspaceBitmapCount);
        return all;
    }();
    return bitmaps;
}

const platform::ResourceTable& Table() {
    // The spans own nothing. Calling Strings(), Dialogs(), Menus() and Bitmaps() in here completes
    // their static vectors before the table itself, so at exit they are destroyed after it.
    static platform::ResourceTable table = [] {
        platform::ResourceTable t;
        t.strings = std::span<const platform::ResString>(Strings());
        t.dialogs = std::span<const platform::ResDialog>(Dialogs());
        // Data and toolbars come from a single family each, so their spans cover the family's
        // array directly, without a merged vector.
        t.data = std::span<const platform::ResData>(extres::kLinkData, extres::kLinkDataCount);
        // The Event column's menus and mark pictures, the workspace window's menu and toolbar.
        t.menus = std::span<const platform::ResMenu>(Menus());
        t.toolbars = std::span<const platform::ResToolbar>(extres::kWorkspaceToolbars, extres::kWorkspaceToolbarCount);
        t.bitmaps = std::span<const platform::ResBitmap>(Bitmaps());
        return t;
    }();
    return table;
}

// The text protocol of the identification functions: *size is the buffer's capacity; when the
// text does not fit, *size becomes the size needed and the answer is positive.
int GiveText(const char* text, char* buffer, int* size) {
    // Both the capacity and the needed size travel through size, so without it nothing can be
    // answered.
    if (!size) return -1;
    // The terminator counts: "1.0" needs 4 bytes and "Resource" needs 9.
    int needed = static_cast<int>(std::strlen(text)) + 1;
    // A null buffer is a pure size query, whatever the capacity says. With a capacity of 8,
    // "Resource" is not cut short: the buffer stays as it was, *size becomes 9 and the answer is
    // 1.
    if (!buffer || *size < needed) {
        *size = needed;
        return 1;
    }
    // The copy includes the terminator. *size keeps the caller's capacity here, even where that is
    // larger than the text.
    std::memcpy(buffer, text, static_cast<size_t>(needed));
    return 0;
}

} // namespace

// The table belongs to this module and must not be freed by the caller. The first call builds it,
// and each call returns the same address.
ZOR_EXPORT const platform::ResourceTable* ZorResourceTable() {
    return &Table();
}

ZOR_EXPORT int GetDLLInterfaceVersion(int* major, int* minor) {
    // Both places are checked before either is written, so a refused call changes neither.
    if (!major || !minor) return -1;
    *major = 1;
    *minor = 0;
    return 0;
}

ZOR_EXPORT int GetDLLOrdinalVersion(int* ordinal) {
    if (!ordinal) return -1;
    *ordinal = 1;
    return 0;
}

ZOR_EXPORT int GetDLLProductVersion(char* buffer, int* size) {
    return GiveText("1.0", buffer, size);
}

ZOR_EXPORT int GetDLLType(char* buffer, int* size) {
    return GiveText("Resource", buffer, size);
}
