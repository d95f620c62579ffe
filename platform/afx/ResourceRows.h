#pragma once
// Dialog templates made of rows: where a run of controls repeats with other texts, ids and
// places, one builder lays the run out and the table names only what differs. Everything is made
// at compile time, so a template is the same constant table it would be written out control by
// control.
#include <array>
#include <cstddef>

#include "platform/afx/Resource.h"

namespace platform::rows {

// What differs between the controls of a line.
struct Entry {
    const char* text;
    UINT id;
    DWORD style;
};

// `N` controls of one class and size, the first at (x, y), each next one (dx, dy) further on.
template <size_t N>
constexpr std::array<ResControl, N> Line(const char* className, short x, short y, short dx, short dy,
                                         short cx, short cy, const Entry (&entries)[N]) {
    std::array<ResControl, N> line{};
    for (size_t i = 0; i < N; ++i) {
        const short at = static_cast<short>(i);
        line[i] = {className,
                   entries[i].text,
                   entries[i].id,
                   entries[i].style,
                   static_cast<short>(x + at * dx),
                   static_cast<short>(y + at * dy),
                   cx,
                   cy};
    }
    return line;
}

// A label and the field it names on one line: the label starts at `labelX`, two units below the
// field's top, 8 high, as the text lines up with the field's.
constexpr std::array<ResControl, 2> Labelled(const char* label, UINT labelId, DWORD labelStyle, short labelX,
                                             short labelWidth, const ResControl& field) {
    return {ResControl{"Static", label, labelId, labelStyle, labelX, static_cast<short>(field.y + 2),
                       labelWidth, 8},
            field};
}

template <class Part> struct PartSize;
template <> struct PartSize<ResControl> { static constexpr size_t value = 1; };
template <size_t N> struct PartSize<std::array<ResControl, N>> { static constexpr size_t value = N; };

constexpr void Append(ResControl* out, size_t& at, const ResControl& control) {
    out[at++] = control;
}
template <size_t N>
constexpr void Append(ResControl* out, size_t& at, const std::array<ResControl, N>& part) {
    for (const ResControl& control : part)
        out[at++] = control;
}

// The controls of a template, in order: single controls and the rows made above.
template <class... Parts> constexpr auto Controls(const Parts&... parts) {
    std::array<ResControl, (PartSize<Parts>::value + ... + 0)> all{};
    size_t at = 0;
    (Append(all.data(), at, parts), ...);
    return all;
}

} // namespace platform::rows
