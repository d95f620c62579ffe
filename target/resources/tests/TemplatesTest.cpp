// The dialog templates and menus of the families built from rows: each one, written out field by
// field, hashes to the value recorded from the tables as they were written control by control, so a
// change to how the rows are made cannot change what a dialog or menu holds.
#include <gtest/gtest.h>

#include "platform/testing/ResourceTemplateHash.h"
#include "target/resources/BreakConditionResources.h"
#include "target/resources/EventColumnResources.h"
#include "target/resources/SettingsResources.h"

namespace {

using platform::testing::ExpectRecorded;

TEST(ResourceTemplates, BreakConditionDialogsAreUnchanged) {
    ExpectRecorded(std::span(extres::kBreakConditionDialogs, extres::kBreakConditionDialogCount),
                   {
                       {447, 0x233f2373451b8bfaull},
                       {226, 0x88f6971a00c2e4cdull},
                       {224, 0xcae4baa3cc2bd262ull},
                       {258, 0x81c0b9f1d802e42aull},
                       {257, 0x803bc9fcf830f6f5ull},
                       {300, 0xebe06ca230020230ull},
                       {6018, 0xced6a7481f9d55ccull},
                   });
}

TEST(ResourceTemplates, SettingsDialogsAreUnchanged) {
    ExpectRecorded(std::span(extres::kSettingsDialogs, extres::kSettingsDialogCount),
                   {
                       {292, 0x672fd324d5ab893bull},
                       {295, 0x26cf033671a78886ull},
                       {297, 0x651b820dca7630ecull},
                       {6013, 0xc053318b53e578f3ull},
                       {217, 0xe019f3b4407f0f34ull},
                   });
}

TEST(ResourceTemplates, EventColumnMenusAreUnchanged) {
    ExpectRecorded(std::span(extres::kEventColumnMenus, extres::kEventColumnMenuCount),
                   {
                       {3081, 0xc8c2ab673f1df04dull},
                       {3082, 0x15051e481cf0cb2eull},
                       {3083, 0xe9606b6b811d2807ull},
                       {3084, 0x050d8d5ce5e856b2ull},
                       {3085, 0x26bca8b32714cb95ull},
                       {3086, 0x6515c02606642b02ull},
                       {3087, 0x9a2c0af206b8a327ull},
                   });
}

} // namespace
