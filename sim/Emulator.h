#pragma once
// The simulated emulator's firmware: it assembles the frames that arrive on its write endpoint,
// checks each as the hardware does (transfer sizes of its wire form, frame length, magic, block
// length, trailer, the counts against the frame), carries out the commands of the well-formed ones
// on its memories and answers with reply transfers. A malformed frame is dropped unanswered. What
// the USB side does with the transfers (queues, faults, the frame log) is EmulatorDevice's job.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "sim/AdapterFlash.h"

namespace sim {

using Bytes = std::vector<uint8_t>;

// A sparse byte-addressed memory; bytes never written read as the fill value.
class MemorySpace {
public:
    explicit MemorySpace(uint8_t fill) : fill_(fill) {}
    void Read(uint32_t address, uint8_t* out, size_t n) const;
    void Write(uint32_t address, const uint8_t* in, size_t n);
    void Fill(uint32_t address, size_t n, uint8_t value);
    void Clear() { pages_.clear(); }

private:
    static constexpr uint32_t kPage = 4096;
    uint8_t fill_;
    std::map<uint32_t, Bytes> pages_;
};

// Vendor and product ids of the emulator hardware.
inline constexpr uint16_t kVendorId = 0x1D5A;
inline constexpr uint16_t kProductFirst = 0x0301;
inline constexpr uint16_t kProductSecond = 0x0302;

class Emulator {
public:
    // Answers the reply packet for one link packet (big-endian length, body) from the host, or
    // nothing. The default echoes the packet; the target's monitor replaces it.
    using LinkHandler = std::function<std::optional<Bytes>(const Bytes& packet)>;

    Emulator();

    // One transfer from the host; the transfers to send back are appended to `replies`.
    void Receive(const uint8_t* data, size_t size, std::vector<Bytes>& replies);
    // A transfer from the host broke off part-way and was dropped. Frames sent as 64-byte packets
    // start again from their first packet, so the packets gathered so far go with it.
    void TransferBroken();
    // Frames dropped unanswered because they were malformed.
    size_t RejectedFrames() const { return rejected_; }

    MemorySpace& Registers() { return registers_; } // ULE_ memory commands (emulator registers)
    MemorySpace& Memory() { return memory_; }       // Quenta_ commands (emulator's own memory, flash)
    MemorySpace& TargetMemory() { return target_; } // the link channel's serial reads and writes
    void SetLinkHandler(LinkHandler handler);
    const LinkHandler& GetLinkHandler() const { return link_; }
    // Runs after every write to the registers or the emulator's memory (the register model
    // derives its status bits there).
    void SetWriteObserver(std::function<void()> observer) { writeObserver_ = std::move(observer); }
    void SetOvercurrent(bool on) { overcurrent_ = on; }
    void SetTrace(const Bytes& data) { trace_ = data; }
    void SetCpuStatus(const uint32_t words[3]);
    // The emulator's own flash and its firmware-write side.
    AdapterFlash& Adapter() { return adapter_; }
    // The image of the last finished FPGA or firmware download.
    const Bytes& LastImage() const { return lastImage_; }
    const Bytes& LastMonitorProgram() const { return lastProgram_; }
    // The event channel settings, each frame's bytes stored at the value it carries.
    MemorySpace& EventSettings() { return events_; }
    bool Connected() const { return connected_; }
    // Every reply to the command (the code's high half) carries this status from now on.
    void SetStatus(uint16_t command, uint16_t status) { statusOverride_[command] = status; }
    void ClearStatus(uint16_t command) { statusOverride_.erase(command); }
    // A latch for a test: the link handler asks for the replies of the frame it answers to be held
    // by the device until the test lets them go (EmulatorDevice::ReleaseHeldReply).
    void HoldReply() { holdReply_ = true; }
    bool TakeHoldReply() { return std::exchange(holdReply_, false); }

private:
    enum class Mode { Normal, MonitorWrite };
    // How the frame that starts with a transfer comes over the wire.
    enum class Form {
        Single,       // one transfer
        Continuation, // 64 bytes, then a continuation with its own header from frame offset 60
        Rest,         // 64 bytes, then the rest from frame offset 64
        Packets,      // 64-byte packets
    };

    bool StartFrame(const uint8_t* data, size_t size);
    void Reject();
    void FinishFrame(std::vector<Bytes>& replies);
    bool WellFormedBlock() const;
    void Command(uint32_t code, const uint8_t* block, size_t blockSize, std::vector<Bytes>& replies);
    void NonBlockFrame(std::vector<Bytes>& replies);
    void ImageChunk(std::vector<Bytes>& replies);
    Bytes Reply(uint32_t code, uint16_t status, const uint8_t* data, size_t n);
    Bytes RawReply(const uint8_t* payload, size_t n, size_t minimum = 64);
    void FinishImage(std::vector<Bytes>& replies);

    MemorySpace registers_{0x00};
    MemorySpace memory_{0xFF};
    MemorySpace target_{0x00};
    AdapterFlash adapter_{memory_};
    LinkHandler link_;
    std::function<void()> writeObserver_;
    bool overcurrent_ = false;
    bool connected_ = false;
    Mode mode_ = Mode::Normal;
    uint16_t sequence_ = 0;
    uint32_t cpuStatus_[3] = {0, 0, 0};
    Bytes trace_;
    Bytes linkFifo_;
    MemorySpace events_{0x00};
    Bytes lastImage_, lastProgram_;
    std::map<uint16_t, uint16_t> statusOverride_;
    bool holdReply_ = false;

    // The frame being assembled, and the sizes of the transfers still to come for it.
    Bytes frame_;
    Form form_ = Form::Single;
    std::vector<size_t> transfers_;
    size_t nextTransfer_ = 0;
    size_t rejected_ = 0;

    // An image download in progress (FPGA or firmware).
    bool imageActive_ = false;
    uint32_t imageCode_ = 0;
    uint32_t imageTotal_ = 0;
    Bytes image_;
};

} // namespace sim
