/*
 * Turns UTF-8 texts and whole resource tables into the active ANSI code page. Convert handles one
 * text by way of UTF-16; Make copies a table through it and keeps the new texts and lists in one
 * Converted object, at which the copy's spans point. TableInActiveCodePage caches these objects
 * and never drops one, so pointers it hands out stay good.
 */
#include "platform/afx/ResourceText.h"

#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/CodePage.h"

namespace {

std::string Convert(const char* utf8) {
    if (!utf8 || !*utf8 || GetACP() == CP_UTF8) return utf8 ? utf8 : "";
    // Counted texts, without their terminators: the string keeps its own.
    const int length = static_cast<int>(std::strlen(utf8));
    // The first call only asks for the size. In code page 1252, "é" goes from 2 UTF-8 bytes to 1
    // wide unit to 1 byte.
    const int wide = MultiByteToWideChar(CP_UTF8, 0, utf8, length, nullptr, 0);
    if (wide == 0) return utf8; // the conversion failed
    std::vector<WCHAR> w(static_cast<size_t>(wide));
    MultiByteToWideChar(CP_UTF8, 0, utf8, length, w.data(), wide);
    const int bytes = WideCharToMultiByte(CP_ACP, 0, w.data(), wide, nullptr, 0, nullptr, nullptr);
    if (bytes == 0) return utf8;
    std::string out(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_ACP, 0, w.data(), wide, out.data(), bytes, nullptr, nullptr);
    return out;
}

// A converted table and the storage its spans and texts point into.
struct Converted {
    platform::ResourceTable table;
    // A deque, because push_back leaves earlier elements in place; in a vector, regrowth would
    // move short strings and break pointers given out by Keep.
    std::deque<std::string> texts;
    std::vector<platform::ResString> strings;
    std::deque<std::vector<platform::ResControl>> controls;
    std::vector<platform::ResDialog> dialogs;
    std::deque<std::vector<platform::ResMenuItem>> menuItems;
    std::vector<platform::ResMenu> menus;
    std::vector<platform::ResVersionValue> version;

    const char* Keep(const char* utf8) {
        // Null stays null, as a null fontFace has its own meaning, the default font.
        if (!utf8) return nullptr;
        texts.push_back(Convert(utf8));
        return texts.back().c_str();
    }
};

std::unique_ptr<Converted> Make(const platform::ResourceTable& src) {
    auto c = std::make_unique<Converted>();
    // A shallow copy: toolbars, accelerators, bitmaps, icons and data still view the source's
    // arrays, so the source must outlive the copy.
    c->table = src;
    for (const auto& s : src.strings)
        c->strings.push_back({s.id, c->Keep(s.text)});
    for (const auto& d : src.dialogs) {
        auto& list = c->controls.emplace_back();
        for (const auto& k : d.controls) {
            platform::ResControl copy = k;
            copy.text = c->Keep(k.text);
            list.push_back(copy);
        }
        platform::ResDialog copy = d;
        copy.caption = c->Keep(d.caption);
        copy.fontFace = c->Keep(d.fontFace);
        copy.controls = list;
        c->dialogs.push_back(copy);
    }
    for (const auto& m : src.menus) {
        auto& items = c->menuItems.emplace_back();
        for (const auto& i : m.items)
            items.push_back({i.id, c->Keep(i.text), i.flags});
        c->menus.push_back({m.id, items});
    }
    for (const auto& v : src.version)
        c->version.push_back({v.key, c->Keep(v.value)});
    // Set last, since a vector may move its elements while it grows and leave an earlier span
    // dangling.
    c->table.strings = c->strings;
    c->table.dialogs = c->dialogs;
    c->table.menus = c->menus;
    c->table.version = c->version;
    return c;
}

} // namespace

namespace platform {

CString AnsiFromUtf8(const char* utf8) {
    return CString(Convert(utf8).c_str());
}

const ResourceTable* TableInActiveCodePage(const ResourceTable& utf8Table) {
    UINT cp = GetACP();
    if (cp == CP_UTF8) return &utf8Table;
    static std::mutex lock;
    static auto* cache = new std::map<std::pair<const ResourceTable*, UINT>, std::unique_ptr<Converted>>;
    std::lock_guard g(lock);
    auto& slot = (*cache)[{&utf8Table, cp}];
    // Made under the lock, so two threads never convert the same table at once.
    if (!slot) slot = Make(utf8Table);
    return &slot->table;
}

} // namespace platform
