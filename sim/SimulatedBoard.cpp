#include "sim/SimulatedBoard.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/devicefile/MemExtSections.h"
#include "platform/win/Profile.h"

#include <unistd.h>

namespace sim {

ChipLayout LayoutFromDescription(const std::string& cnfPath, const std::string& section) {
    ChipLayout layout;
    auto hex = [&](const std::string& key, uint32_t fallback) {
        char text[64] = {};
        GetPrivateProfileStringA(section.c_str(), key.c_str(), "", text, sizeof text, cnfPath.c_str());
        return text[0] ? uint32_t(std::strtoul(text, nullptr, 16)) : fallback;
    };
    const uint32_t blocks = hex("FLASHBLOCK", 1);
    for (uint32_t i = 0; i < blocks && i < 22; ++i) {
        const uint32_t first = hex("TOP TABLE" + std::to_string(i), i == 0 ? 0xC000 : 0xFFFFFFFF);
        const uint32_t last = hex("END TABLE" + std::to_string(i), i == 0 ? 0xFFFF : 0xFFFFFFFF);
        if (first != 0xFFFFFFFF && last != 0xFFFFFFFF) layout.flashBlocks.push_back({first, last});
    }
    // The RAM spans the device's firmware and user RAM areas ("flag start end"), where it names them.
    uint32_t ramStart = 0xFFFFFFFF, ramEnd = 0;
    for (const char* key : {"FIRM INF", "FIR2 INF"}) {
        char text[64] = {};
        GetPrivateProfileStringA(section.c_str(), key, "", text, sizeof text, cnfPath.c_str());
        unsigned flag = 0, start = 0, end = 0;
        if (std::sscanf(text, "%x %x %x", &flag, &start, &end) != 3 || flag != 1 || end < start) continue;
        ramStart = std::min<uint32_t>(ramStart, start);
        ramEnd = std::max<uint32_t>(ramEnd, end);
    }
    if (ramStart <= ramEnd) {
        layout.ramStart = ramStart;
        layout.ramEnd = ramEnd;
    }
    // A device with memory-extension ranges sits on a board with memory behind them, where they
    // leave the chip's program flash: a data-flash block gives way to the board's memory.
    if (GetPrivateProfileIntA(section.c_str(), "MEM EXT MODE", 0, cnfPath.c_str()) == 1) {
        char text[64] = {};
        GetPrivateProfileStringA(section.c_str(), "DATF INF", "", text, sizeof text, cnfPath.c_str());
        unsigned dataFlash = 0, dataStart = 0, dataEnd = 0;
        std::sscanf(text, "%x %x %x", &dataFlash, &dataStart, &dataEnd);
        std::vector<std::pair<uint32_t, uint32_t>> flash;
        for (const auto& [first, last] : layout.flashBlocks)
            if (!(dataFlash && dataStart <= first && last <= dataEnd)) flash.emplace_back(first, last);
        std::sort(flash.begin(), flash.end());
        for (auto [first, last] : devicefile::EveryMemExtRange(cnfPath, devicefile::ProfileKeys(cnfPath))) {
            uint64_t from = first;
            for (const auto& [low, high] : flash) {
                if (high < from || low > last) continue;
                if (low > from) layout.extraAreas.push_back({uint32_t(from), low - 1});
                from = uint64_t(high) + 1;
            }
            if (from <= last) layout.extraAreas.push_back({uint32_t(from), last});
        }
    }
    return layout;
}

std::vector<std::pair<uint32_t, uint32_t>> KeepByteAreas(const ChipLayout& layout) {
    std::vector<std::pair<uint32_t, uint32_t>> pieces = layout.extraAreas;
    std::sort(pieces.begin(), pieces.end());
    std::vector<std::pair<uint32_t, uint32_t>> merged;
    for (const auto& [first, last] : pieces) {
        if (!merged.empty() && uint64_t(merged.back().second) + 1 >= first)
            merged.back().second = std::max(merged.back().second, last);
        else
            merged.emplace_back(first, last);
    }
    std::vector<std::pair<uint32_t, uint32_t>> areas;
    for (const auto& [first, last] : merged)
        areas.emplace_back(last - std::min<uint32_t>(last - first, 0xFF), last);
    return areas;
}

SimulatedBoard::SimulatedBoard(std::shared_ptr<EmulatorDevice> device, const std::string& cnfPath,
                               const std::string& section)
    : device_(std::move(device)) {
    // The firmware the board runs is the installation's firmware of the device: its information
    // file names the identity, else the device section does.
    char firmId[64] = {}, chipId[16] = {}, firmName[260] = {};
    GetPrivateProfileStringA(section.c_str(), "FIRM NAME", "", firmName, sizeof firmName, cnfPath.c_str());
    std::string info = firmName;
    if (size_t dot = info.rfind('.'); dot != std::string::npos) info.erase(dot);
    size_t slash = cnfPath.find_last_of("/\\");
    info = (slash == std::string::npos ? std::string() : cnfPath.substr(0, slash + 1)) + info + ".fif";
    GetPrivateProfileStringA("FirmInf", "FIRM ID", "", firmId, sizeof firmId, info.c_str());
    if (!firmId[0])
        GetPrivateProfileStringA(section.c_str(), "FIRM ID", "", firmId, sizeof firmId, cnfPath.c_str());
    GetPrivateProfileStringA(section.c_str(), "CHIP ID", "", chipId, sizeof chipId, cnfPath.c_str());
    auto hold = device_->Lock();
    Emulator& emulator = device_->Firmware();
    // Each part takes the link packets in front of the parts made before it.
    const ChipLayout layout = LayoutFromDescription(cnfPath, section);
    chip_ = std::make_unique<TargetChip>(emulator, layout);
    relay_ = std::make_unique<BootRelay>(emulator, chip_.get());
    if (chipId[0]) relay_->SetChipId(uint16_t(std::strtoul(chipId, nullptr, 16)));
    registers_ = std::make_unique<EmulatorRegisters>(emulator);
    // The user's board has its own supply.
    EmulatorRegisters::Settings settings;
    settings.userPower = true;
    registers_->Set(settings);
    firmware_ = std::make_unique<FirmwareCommands>(emulator, *chip_);
    if (firmId[0]) firmware_->SetIdentity(firmId, uint16_t(std::strtoul(chipId, nullptr, 16)));
    maskedWrites_ = std::make_unique<MaskedRegisterWrite>(emulator, *chip_);
    // A device with memory-space expansion has banks behind its extension ranges, selected by the
    // data-bank register.
    if (!layout.extraAreas.empty() && GetPrivateProfileIntA(section.c_str(), "MEM AREA EXT", 0, cnfPath.c_str()) == 1) {
        auto hex = [&](const char* key, const char* fallback) {
            char text[32] = {};
            GetPrivateProfileStringA(section.c_str(), key, fallback, text, sizeof text, cnfPath.c_str());
            return uint32_t(std::strtoul(text, nullptr, 16));
        };
        expansion_ = std::make_unique<MemoryExpansion>(emulator, chip_->Memory(), hex("DATA BANK REG", "FFFFFFFF"),
                                                       uint8_t(hex("DATA BANK BIT", "38")),
                                                       uint8_t(hex("DATA BANK OFFSET BIT", "4")), layout.extraAreas);
        // Its firmware learns from its image, where the boot patched them, which bank bits to hold
        // (the two offsets from its start that the description names); it starts where its reset
        // entry points, less the entry's offset its information file names.
        char neg[32] = {}, bit[32] = {}, vector[32] = {}, entry[32] = {};
        GetPrivateProfileStringA(section.c_str(), "FW ADDR BANK REG BIT NEG", "", neg, sizeof neg,
                                 cnfPath.c_str());
        GetPrivateProfileStringA(section.c_str(), "FW ADDR BANK REG BIT", "", bit, sizeof bit,
                                 cnfPath.c_str());
        GetPrivateProfileStringA(section.c_str(), "SET ADDR7", "FFFFC", vector, sizeof vector,
                                 cnfPath.c_str());
        GetPrivateProfileStringA("FirmInf", "FIRM RESET ADDR", "0", entry, sizeof entry, info.c_str());
        if (neg[0] && bit[0])
            expansion_->SetFirmwareBankBits(
                {uint32_t(std::strtoul(vector, nullptr, 16)), uint32_t(std::strtoul(entry, nullptr, 16)),
                 uint32_t(std::strtoul(neg, nullptr, 16)), uint32_t(std::strtoul(bit, nullptr, 16))});
    }
    // The memory behind the extension ranges ends in memory that keeps its byte (external ROM, say):
    // a break code written there reads back as the byte that was there.
    // The pieces are those of the ranges together: where one range's end lies inside another's
    // memory, the memory runs on.
    if (!layout.extraAreas.empty()) {
        breaks_ = std::make_unique<BreakHardware>(emulator, *firmware_);
        for (const auto& [first, last] : KeepByteAreas(layout))
            breaks_->AddKeepByteArea(first, last, chip_->Memory());
    }
    writer_ = std::make_unique<FlashWriteProgram>(emulator, *chip_);
    // A device with an E2 data flash has the monitor that serves it (the block size and count
    // without the error-correcting code, in the description's order).
    char e2[64] = {}, e2Blocks[64] = {};
    GetPrivateProfileStringA(section.c_str(), "E2FLASH INF", "", e2, sizeof e2, cnfPath.c_str());
    GetPrivateProfileStringA(section.c_str(), "E2FlashEccNone", "", e2Blocks, sizeof e2Blocks, cnfPath.c_str());
    unsigned present = 0, first = 0, last = 0, count = 0, size = 0;
    if (std::sscanf(e2, "%u %x %x", &present, &first, &last) == 3 && present == 1 &&
        std::sscanf(e2Blocks, "%u %u", &size, &count) == 2 && count > 0 && size > 0)
    {
        dataFlash_ = Monitor::DataFlash{first, size, int(count)};
        monitor_ = std::make_unique<Monitor>(emulator, dataFlash_);
    }
    runner_ = std::make_unique<RunModel>(emulator, *chip_, RunSettingsFromDescription(cnfPath, section));
    const bool swti = GetPrivateProfileIntA("FirmInf", "SWTI", 0, info.c_str()) != 0;
    const bool miniSwti = GetPrivateProfileIntA("FirmInf", "MINI_SWTI", 0, info.c_str()) != 0;
    if (swti || miniSwti) events_ = std::make_unique<EventTraceUnit>(emulator, *runner_, !swti);
    // A run starts with the memory of the bank the data-bank register selects in front of the
    // processor, whichever bank a memory command showed last.
    if (expansion_) {
        emulator.SetLinkHandler([this, next = emulator.GetLinkHandler()](const Bytes& packet) -> std::optional<Bytes> {
            if (packet.size() >= 4 && packet[2] == 0x5A && packet[3] == 0x21) expansion_->ShowRegisterSelection();
            return next ? next(packet) : std::nullopt;
        });
    }
    // The flash-write program of a protocol type 0 device reads half pages, addressed by a 16-bit
    // address whose bit 7 picks the half.
    if (!swti && !miniSwti && GetPrivateProfileIntA(section.c_str(), "PROTOCOL TYPE", -1, cnfPath.c_str()) == 0)
        writer_->SetLowPageForm(true);
}

SimulatedBoard::~SimulatedBoard() {
    auto hold = device_->Lock();
    events_.reset();
    runner_.reset();
    monitor_.reset();
    writer_.reset();
    breaks_.reset();
    expansion_.reset();
    maskedWrites_.reset();
    firmware_.reset();
    registers_.reset();
    relay_.reset();
    chip_.reset();
}

std::string SimulatedBoard::FlashBytes() {
    std::string bytes;
    for (const auto& [first, last] : chip_->Layout().flashBlocks) {
        if (last < first) continue;
        std::string block(size_t(last - first) + 1, '\xFF');
        chip_->Memory().Read(first, reinterpret_cast<uint8_t*>(block.data()), block.size());
        bytes += block;
    }
    if (monitor_) {
        const Bytes data = monitor_->ReadFlash(dataFlash_.first, size_t(dataFlash_.blockSize) * size_t(dataFlash_.blocks));
        bytes.append(data.begin(), data.end());
    }
    return bytes;
}

void SimulatedBoard::SetFlashBytes(const std::string& bytes) {
    size_t at = 0;
    for (const auto& [first, last] : chip_->Layout().flashBlocks) {
        if (last < first) continue;
        const size_t n = size_t(last - first) + 1;
        chip_->Memory().Write(first, reinterpret_cast<const uint8_t*>(bytes.data() + at), n);
        at += n;
    }
    if (monitor_) monitor_->WriteFlash(dataFlash_.first, Bytes(bytes.begin() + std::ptrdiff_t(at), bytes.end()));
}

std::string SimulatedBoard::KeepFlashIn(const std::string& file) {
    auto hold = device_->Lock();
    flashFile_.clear();
    std::error_code error;
    if (std::filesystem::exists(file, error)) {
        std::ifstream in(file, std::ios::binary);
        const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t size = FlashBytes().size();
        if (!in.is_open() || kept.size() != size)
            return file + " does not hold the board's flash (" + std::to_string(kept.size()) + " bytes, not " +
                   std::to_string(size) + "): it is kept as it stands and the board's flash is not kept";
        SetFlashBytes(kept);
    }
    flashFile_ = file;
    // After every packet the chip took: an erase or a programming that ended (of the program flash or
    // the E2 data flash) is kept at once. The programs in front of the flash-write program are done
    // with the packet by then.
    Emulator& emulator = device_->Firmware();
    emulator.SetLinkHandler([this, next = emulator.GetLinkHandler()](const Bytes& packet) -> std::optional<Bytes> {
        std::optional<Bytes> reply = next ? next(packet) : std::nullopt;
        // Both are asked: the program flash's writer and the E2 data flash's monitor.
        const bool program = writer_ && writer_->TakeFlashChanged();
        const bool data = monitor_ && monitor_->TakeFlashChanged();
        if (program || data) WriteFlashFile(FlashBytes(), nullptr);
        return reply;
    });
    return "";
}

bool SimulatedBoard::SaveFlash(std::string* cause) {
    if (flashFile_.empty()) return true;
    std::string bytes;
    {
        auto hold = device_->Lock();
        bytes = FlashBytes();
    }
    return WriteFlashFile(bytes, cause);
}

bool SimulatedBoard::WriteFlashFile(const std::string& bytes, std::string* cause) {
    // Written beside the file, then put in its place: a write cut short leaves the old file whole,
    // and two runs on one folder never write into one another's copy.
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(flashFile_).parent_path(), error);
    std::string beside = flashFile_ + ".XXXXXX";
    const int fd = mkstemp(beside.data());
    if (fd < 0) {
        if (cause) *cause = std::strerror(errno);
        return false;
    }
    close(fd);
    {
        std::ofstream out(beside, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out.flush()) {
            if (cause) *cause = "the file could not be written whole";
            std::filesystem::remove(beside, error);
            return false;
        }
    }
    std::filesystem::rename(beside, flashFile_, error);
    if (error) {
        if (cause) *cause = error.message();
        std::filesystem::remove(beside, error);
        return false;
    }
    return true;
}

} // namespace sim
