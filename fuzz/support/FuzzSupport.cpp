#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/afx/UiDriver.h"
#include "platform/win/PathMap.h"

namespace fuzz {
namespace {

namespace fs = std::filesystem;

struct Folder {
    std::string path;
    Folder() {
        // Letters, digits and '_' only: a project made in it passes every toolchain's folder rule.
        std::string pattern = (fs::temp_directory_path() / "zorfuzz_XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

class InstantClock final : public platform::Clock {
public:
    // Each reading moves the time on a little, so that a loop that polls the tick count for a
    // time-out without ever waiting ends too, after the same number of rounds every time.
    platform::Micros Now() override { return now_.fetch_add(kStep) + kStep; }
    ULONGLONG SystemFileTime() override {
        // 2024-01-01 00:00:00 UTC in FILETIME units, moving with the clock.
        return 133485408000000000ull + now_.load() * 10;
    }
    void Block(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, const std::function<bool()>& done,
               platform::Micros deadline) override {
        if (deadline == platform::kNoDeadline) {
            while (!done())
                cv.wait(lock);
            return;
        }
        if (!done() && deadline > now_.load()) now_.store(deadline);
    }

private:
    static constexpr platform::Micros kStep = 1000;
    std::atomic<platform::Micros> now_{0};
};

class QuietUi : public platform::UiDriver {
public:
    void RunModal(HWND, UINT) override {}
    int MessageBox(const platform::BoxRecord& box) override { return platform::BoxDefaultButton(box.type); }
    bool FileDialog(platform::FileDialogRequest&) override { return false; }
    UINT PopupMenu(const std::vector<std::pair<UINT, std::string>>&) override { return 0; }
    SHORT KeyState(int) override { return 0; }
};

} // namespace

const std::string& WorkFolder() {
    static Folder folder;
    return folder.path;
}

std::string WriteWorkFile(const char* name, const uint8_t* data, size_t size) {
    std::string path = WorkFolder() + "/" + name;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return platform::ToWindowsPath(path);
}

void InstallQuietUi() {
    static QuietUi ui;
    platform::SetUiDriver(&ui);
}

void UseOnlyAttachedDevices() {
    static const bool once = [] {
        setenv("ZOR_USB", "none", 1);
        unsetenv("ZOR_SERIAL");
        InstallQuietUi();
        return true;
    }();
    (void)once;
}

ScopedInstantClock::ScopedInstantClock() : previous_(platform::SetClock(std::make_shared<InstantClock>())) {}

ScopedInstantClock::~ScopedInstantClock() {
    platform::SetClock(previous_);
}

void Broken(const char* what) {
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

std::vector<std::vector<uint8_t>> LengthPrefixedPieces(const uint8_t* data, size_t size, size_t limit) {
    std::vector<std::vector<uint8_t>> pieces;
    size_t at = 0;
    while (at + 2 <= size) {
        size_t length = size_t(data[at] | data[at + 1] << 8) % limit;
        at += 2;
        length = std::min(length, size - at);
        pieces.emplace_back(data + at, data + at + length);
        at += length;
    }
    return pieces;
}

std::vector<std::string> FormFeedParts(const uint8_t* data, size_t size, size_t count) {
    std::vector<std::string> parts(count);
    size_t part = 0;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\f' && part + 1 < parts.size())
            ++part;
        else
            parts[part].push_back(static_cast<char>(data[i]));
    }
    return parts;
}

} // namespace fuzz

// The component's target object, which the deliverable defines. The dialog-value readers link the
// host evaluation beside them but never call it; nothing here has a target. Weak, so that the
// target's own definition wins where the entries link the target's libraries.
class CTarget;
__attribute__((weak)) CTarget* TheTarget() {
    return nullptr;
}
