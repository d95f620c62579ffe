// A resource library for the tests of the export calls that run dialogs: just the texts they show.
#include "platform/afx/Resource.h"

namespace {
const platform::ResString kStrings[] = {
    {10026, "This dialog box cannot be opened.\nInstall Microsoft(R) Internet Explorer 4 or later."},
};
platform::ResourceTable MakeTable() {
    platform::ResourceTable table;
    table.strings = kStrings;
    return table;
}
const platform::ResourceTable kTable = MakeTable();
} // namespace

ZOR_DEFINE_RESOURCE_TABLE(kTable)
