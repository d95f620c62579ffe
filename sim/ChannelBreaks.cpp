#include "sim/ChannelBreaks.h"

#include <cstdlib>

#include "platform/win/Profile.h"
#include "sim/ByteOrder.h"

namespace sim {

void ChannelBreaks::Arm(const MemorySpace& memory) {
    uint8_t control = 0, address[4] = {}, data[4] = {};
    memory.Read(registers_.control, &control, 1);
    memory.Read(registers_.address, address, size_t(registers_.width));
    memory.Read(registers_.data, data, size_t(registers_.width));
    enabled_ = false;
    control_ = 0;
    if (control & kReserved) {
        ++refused_;
        return;
    }
    enabled_ = control & kEnable;
    control_ = control;
    address_ = Le(address, registers_.width);
    data_ = data[0];
}

bool ChannelBreaks::Access(uint32_t address, uint8_t value, bool write) const {
    if (!enabled_) return false;
    if (!(control_ & (write ? kWrite : kRead))) return false;
    const int maskOption = (control_ & kMaskBits) >> 4;
    const uint32_t ignored = maskOption ? (1u << (4 * maskOption)) - 1 : 0;
    if ((address & ~ignored) != (address_ & ~ignored)) return false;
    return !(control_ & kCompareData) || value == data_;
}

std::optional<ChannelBreaks::Registers> AddressBreakFromDescription(const std::string& cnfPath,
                                                                   const std::string& section) {
    auto number = [&](const char* key) {
        char value[64] = {};
        GetPrivateProfileStringA(section.c_str(), key, "", value, sizeof value, cnfPath.c_str());
        return value[0] ? std::optional<uint32_t>(uint32_t(std::strtoul(value, nullptr, 16))) : std::nullopt;
    };
    const auto hwBreak = number("HWBREAK");
    const auto control = number("REG ABRC"), address = number("REG BAR"), data = number("REG BDR");
    if (!hwBreak || *hwBreak != 1 || !control || !address || !data) return std::nullopt;
    return ChannelBreaks::Registers{*control, *address, *data, 3};
}

} // namespace sim
