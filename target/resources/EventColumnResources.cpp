// Each menu holds the "&Column Popup" shown by the column, with one sub-menu per channel, and a
// "Sub Popup" that nothing shows.
#include "target/resources/EventColumnResources.h"

#include <array>
#include <iterator>

namespace extres {
namespace {

constexpr UINT kPopup = MF_POPUP;
constexpr UINT kEnd = MF_END;

// The commands of each channel's sub-menu.
struct ChannelCommands {
    UINT add, edit, remove;
};
constexpr ChannelCommands kChannelCommands[] = {
    {32820, 32840, 32815}, {32841, 32842, 32843}, {32844, 32845, 32846}, {32847, 32848, 32849},
    {32850, 32851, 32852}, {32853, 32854, 32855}, {32856, 32857, 32858}, {32859, 32860, 32861},
};
constexpr const char* kChannelNames[] = {"BC &1", "BC &2", "BC &3", "BC &4",
                                         "BC &5", "BC &6", "BC &7", "BC &8"};

// The menu of a layout of `channels` channels: the column popup with one sub-menu per channel
// (Add, Edit and Remove), then the sub popup.
template <size_t channels>
constexpr std::array<platform::ResMenuItem, 3 + 4 * channels>
ColumnMenu(const char* const* names = kChannelNames) {
    std::array<platform::ResMenuItem, 3 + 4 * channels> items{};
    size_t at = 0;
    items[at++] = {0, "&Column Popup", kPopup};
    for (size_t c = 0; c < channels; ++c) {
        items[at++] = {0, names[c], c + 1 == channels ? kPopup | kEnd : kPopup};
        items[at++] = {kChannelCommands[c].add, "&Add", 0};
        items[at++] = {kChannelCommands[c].edit, "&Edit ...", 0};
        items[at++] = {kChannelCommands[c].remove, "&Remove", kEnd};
    }
    items[at++] = {0, "Sub Popup", kPopup | kEnd};
    items[at++] = {32820, "&Add", kEnd};
    return items;
}

// The two-channel layout marks its channels' names differently.
constexpr const char* kTwoChannelNames[] = {"&BC 1", "B&C 2"};
constexpr auto kMenu3081 = ColumnMenu<2>(kTwoChannelNames);
constexpr auto kMenu3082 = ColumnMenu<4>();
constexpr auto kMenu3083 = ColumnMenu<4>();
constexpr auto kMenu3084 = ColumnMenu<6>();
constexpr auto kMenu3085 = ColumnMenu<8>();
constexpr auto kMenu3086 = ColumnMenu<5>();
constexpr auto kMenu3087 = ColumnMenu<7>();

} // namespace

const platform::ResMenu kEventColumnMenus[] = {
    {3081, kMenu3081}, {3082, kMenu3082}, {3083, kMenu3083}, {3084, kMenu3084},
    {3085, kMenu3085}, {3086, kMenu3086}, {3087, kMenu3087},
};
const size_t kEventColumnMenuCount = std::size(kEventColumnMenus);

// 16 by 16 pixels, 16 colours: the enabled and disabled marks, the unused trace marks, and the mask.
const platform::ResBitmap kEventColumnBitmaps[] = {
    {250, 16, 16, 4}, {251, 16, 16, 4}, {254, 16, 16, 4}, {255, 16, 16, 4}, {256, 16, 16, 4},
    {257, 16, 16, 4}, {258, 16, 16, 4}, {259, 16, 16, 4}, {277, 16, 16, 4},
};
const size_t kEventColumnBitmapCount = std::size(kEventColumnBitmaps);

// The name under which the margin columns attach to the disassembly view.
const platform::ResString kEventColumnTexts[] = {
    {62096, "Disassembly"},
};
const size_t kEventColumnTextCount = std::size(kEventColumnTexts);

} // namespace extres
