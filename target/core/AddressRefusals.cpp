#include "target/core/AddressRefusals.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>

#include "platform/ide/Host.h"
#include "frame/HostForward.h"
#include "platform/com/BStr.h"
#include "platform/ide/Services.h"
#include "target/base/TargetAccess.h"
#include "target/core/EmulatorMemory.h"
#include "target/settings/DeviceDescription.h"
#include "target/settings/FirmwareLocationPage.h"

namespace {

std::string RangeText(DWORD first, DWORD last) {
    char text[32];
    if (first == last)
        std::snprintf(text, sizeof text, "0x%08X", unsigned(first));
    else
        std::snprintf(text, sizeof text, "0x%08X-0x%08X", unsigned(first), unsigned(last));
    return text;
}

// The firmware's place on the Firmware Location page: the whole area the firmware would take must
// be memory the device has (the page stands below the judge and asks it through this hook).
const bool kFirmwarePlaceJudged = [] {
    FirmwarePlaceJudge() = [](DWORD start, DWORD end) {
        return OutsideDeviceRangeText(start, end);
    };
    return true;
}();

} // namespace

std::vector<std::pair<DWORD, DWORD>> OutsideDeviceParts(DWORD first, DWORD last) {
    std::vector<std::pair<DWORD, DWORD>> parts;
    if (last < first) return parts;
    const DWORD end = DeviceLastAddress();
    // The range is walked stretch by stretch. A stretch with memory is found whole by halving (every
    // part of memory has memory); where a stretch without memory starts, the next memory is looked
    // for at each 256-byte page start up to the device's last address (its areas start and end on
    // whole pages, and no area is shorter than one), and its first byte found by halving again.
    for (uint64_t p = first; p <= last;) {
        if (DeviceHasMemory(DWORD(p), DWORD(p))) {
            uint64_t good = p, step = 1;
            while (good < last && DeviceHasMemory(DWORD(p), DWORD(std::min<uint64_t>(good + step, last)))) {
                good = std::min<uint64_t>(good + step, last);
                step *= 2;
            }
            for (uint64_t bad = std::min<uint64_t>(good + step, last); bad > good + 1;) {
                const uint64_t middle = good + (bad - good) / 2;
                (DeviceHasMemory(DWORD(p), DWORD(middle)) ? good : bad) = middle;
            }
            p = good + 1;
            continue;
        }
        const uint64_t top = std::min<uint64_t>(last, end);
        uint64_t before = p, found = 0;
        for (uint64_t x = (p | 0xFF) + 1;; x += 0x100) {
            const uint64_t at = std::min(x, top);
            if (at <= before) break;
            if (DeviceHasMemory(DWORD(at), DWORD(at))) {
                // The first byte with memory in (before, at].
                uint64_t low = before, high = at;
                while (high - low > 1) {
                    const uint64_t middle = low + (high - low) / 2;
                    (DeviceHasMemory(DWORD(middle), DWORD(at)) ? high : low) = middle;
                }
                found = high;
                break;
            }
            before = at;
        }
        const uint64_t stop = found ? found - 1 : last;
        // Past the device's last address the reason differs from a gap's: a stretch running on past
        // it is told as two.
        if (p <= end && stop > end) {
            parts.emplace_back(DWORD(p), end);
            parts.emplace_back(end + 1, DWORD(stop));
        } else {
            parts.emplace_back(DWORD(p), DWORD(stop));
        }
        p = stop + 1;
    }
    return parts;
}

std::string OutsideDeviceRangeText(DWORD first, DWORD last) {
    const std::vector<std::pair<DWORD, DWORD>> parts = OutsideDeviceParts(first, last);
    if (parts.empty()) return {};
    const DWORD end = DeviceLastAddress();
    auto reason = [end](const std::pair<DWORD, DWORD>& part) {
        char text[48];
        if (part.second <= end) return std::string(" (none of its memory areas holds it)");
        std::snprintf(text, sizeof text, " (its addresses end at 0x%08X)", unsigned(end));
        return std::string(text);
    };
    std::string text = RangeText(first, last);
    if (parts.size() == 1 && parts[0] == std::make_pair(first, last))
        return text + " is outside the device's memory" + reason(parts[0]);
    text += " runs outside the device's memory at";
    // Said once when every part has the same reason, else after each run of parts that share one.
    const bool oneReason = reason(parts.front()) == reason(parts.back());
    for (size_t i = 0; i < parts.size(); ++i) {
        text += (i ? ", " : " ") + RangeText(parts[i].first, parts[i].second);
        if (!oneReason && (i + 1 == parts.size() || reason(parts[i]) != reason(parts[i + 1]))) text += reason(parts[i]);
    }
    return oneReason ? text + reason(parts.back()) : text;
}

HRESULT FailureSaying(const std::string& text, HRESULT otherwise) {
    HRESULT hr = E_FAIL;
    if (auto* memory = dynamic_cast<CEmulatorMemoryBase*>(TheTargetMemory())) {
        // The memory server keeps the codes it was given, one a text.
        hr = memory->FailureWithText(text.c_str());
    } else if (auto* texts = frame::fwd::ServiceOf<IZErrorTextService>(TheTargetHost(), IID_IZErrorTextService)) {
        BSTR added = platform::AnsiToBstr(text.c_str());
        if (FAILED(texts->AddErrorText(added, &hr))) hr = E_FAIL;
        SysFreeString(added);
    }
    return FAILED(hr) && hr != E_FAIL ? hr : otherwise;
}
