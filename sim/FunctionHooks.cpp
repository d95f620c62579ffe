// The firmware's start and stop functions: before it starts the user's program and after the
// program stopped, the firmware looks at its two hooks; a hook holding 0xFD and a three-byte
// address (least significant first) is a call of that routine, any other bytes are skipped.
#include <cstdio>
#include <cstdlib>

#include "platform/win/Profile.h"
#include "sim/RunModel.h"

namespace sim {
namespace {

constexpr uint8_t kCallCode = 0xFD;
// The return address the firmware pushes for the routine: reaching it ends the call.
constexpr uint32_t kFirmwareReturn = 0xFFFFF;
// A routine that runs longer is cut off, as a firmware watchdog would.
constexpr size_t kRoutineLimit = 10000;

} // namespace

void RunModel::CallHook(const std::optional<uint32_t>& slot) {
    if (!slot || inHook_) return;
    uint8_t hook[4] = {};
    chip_.Memory().Read(*slot, hook, sizeof hook);
    if (hook[0] != kCallCode) return;
    const uint32_t routine = uint32_t(hook[1] | hook[2] << 8 | hook[3] << 16);

    const State state = state_;
    const auto registers = chip_.Registers();
    const uint32_t flags = flags_, usp = usp_, isp = isp_;
    const uint16_t nextCause = nextCause_;
    const bool accessHit = accessHit_;
    inHook_ = true;
    Push(kFirmwareReturn, 3);
    state_.pc = routine;
    for (size_t i = 0; i < kRoutineLimit && state_.pc != kFirmwareReturn; ++i)
        if (!Step()) break;
    inHook_ = false;
    state_ = state;
    chip_.Registers() = registers;
    flags_ = flags;
    usp_ = usp;
    isp_ = isp;
    nextCause_ = nextCause;
    accessHit_ = accessHit;
    state_.hookCalls.push_back(routine);
}

void ReadFunctionHooks(const std::string& cnfPath, const std::string& section, RunModel::Settings& settings) {
    auto text = [&](const char* key) {
        char value[64] = {};
        GetPrivateProfileStringA(section.c_str(), key, "", value, sizeof value, cnfPath.c_str());
        return std::string(value);
    };
    const std::string start = text("START FUNC VECT"), stop = text("STOP FUNC VECT");
    unsigned flag = 0, firmware = 0, end = 0;
    if (std::atoi(text("SUPPORT START STOP FUNC").c_str()) != 1 || start.empty() || stop.empty() ||
        std::sscanf(text("ASE1 INF").c_str(), "%x %x %x", &flag, &firmware, &end) != 3)
        return;
    settings.startHook = firmware + uint32_t(std::strtoul(start.c_str(), nullptr, 16));
    settings.stopHook = firmware + uint32_t(std::strtoul(stop.c_str(), nullptr, 16));
}

} // namespace sim
