// The generator's dialog templates and menus: each one, written out field by field, hashes to the
// value recorded from the tables as they were written control by control, so a change to how the
// rows are made cannot change what a dialog or menu holds.
#include <gtest/gtest.h>

#include "generator/resources/ScaffexResources.h"
#include "platform/testing/ResourceTemplateHash.h"

namespace {

using platform::testing::ExpectRecorded;

TEST(ScaffexTemplates, DialogsAreUnchanged) {
    ExpectRecorded(
        sxres::Table().dialogs,
        {
            {135, 0x9ea903140b6ffd4full},  {652, 0xfdcf3f557b1a4278ull},  {107, 0x41679970a47ea958ull},
            {136, 0x6c5635dc558e0c9cull},  {137, 0x82abc65014633240ull},  {138, 0x6ccd34f630065fa8ull},
            {140, 0xa517a20d0a6c74f7ull},  {141, 0xb68bb78a5647e362ull},  {142, 0x59a0d509dcb4a530ull},
            {656, 0x50a52010b2590b89ull},  {658, 0xdf4313c11d7eddbdull},  {662, 0x267ae0ba228d37c1ull},
            {663, 0xfdc6bfdb62092194ull},  {664, 0xddf4283d7f0f9895ull},  {665, 0x44e120441addd351ull},
            {666, 0x67098b3a8dbdc85dull},  {659, 0x7a5d20c5da0c8767ull},  {660, 0xbc5cf3371851df1eull},
            {667, 0x620e80b94e2a78b7ull},  {668, 0x74acc2c1e5dbc3d1ull},  {8005, 0x33c2e0112e1d8558ull},
            {8006, 0x63c14954035f2a3dull}, {653, 0xb2b5f2bf5782f824ull},  {654, 0x8d866c6020d6017aull},
            {661, 0x529bd023f526f95bull},  {8001, 0xac5507e8cb3fa2fdull}, {8002, 0x9b81717d38506c11ull},
            {157, 0x0757310b63066366ull},  {130, 0xdb9b5dbde8b5c817ull},
        });
}

TEST(ScaffexTemplates, MenusAreUnchanged) {
    ExpectRecorded(sxres::Table().menus, {
                                             {144, 0x1917c0157d7200dcull},
                                         });
}

} // namespace
