#pragma once
// The driver's USB side for the entries that feed it what the emulator sends: the scripted
// emulator as the only device, the driver connected to it once for the process (its read pump's
// thread and the connection's exchange run then, on the real clock) and connected again only when
// the connection was lost. Each input then starts from the same exchange state, and its commands
// run on the calling thread alone, so that an instant clock serves them: every input replays
// exactly and no time-out waits in real time.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "driver/ByteRing.h"
#include "driver/DriverState.h"
#include "driver/TarnexUsb.h"
#include "driver/Wirelane.h"
#include "fuzz/ScriptedEmulator.h"
#include "platform/usb/QiroUsb.h"

namespace fuzz {

class UsbDriverSession {
public:
    // The device with the driver connected to it, or null when the driver cannot connect.
    ScriptedEmulator* Connect() {
        if (device_ && Connected() && platform::usb::DeviceAt(0) == device_) return device_.get();
        // The scripted emulator is the only device: no default simulator is made beside it.
        setenv("ZOR_USB", "none", 1);
        // The simulator answers the end frame of a connection that is still there.
        if (device_) device_->GiveBack();
        wl::ULE_Terminate();
        ResetWirelaneState();
        platform::usb::ResetDevices();
        device_ = std::make_shared<ScriptedEmulator>();
        device_->SetLogging(false);
        platform::usb::AttachDevice(0, device_, "TX0001");
        char** list = nullptr;
        if (wl::ULE_Initialise("USB interface", &list) != wl::ULE_OK || wl::ULE_Select(0) != wl::ULE_OK ||
            wl::ULE_ConnectCheck() != wl::ULE_OK)
            return nullptr;
        return device_.get();
    }

    // The exchange state of a driver just connected (sequence numbers, link-failed flags, the
    // leftover bytes and the link channel's reply) and the script as the device's answers.
    void Start(std::deque<ScriptedReply> script) {
        WirelaneState& s = Wirelane();
        if (!s.device || !device_) return;
        TARNEX_USB::FrameState& frame = s.device->frame;
        std::memset(frame.out, 0, sizeof frame.out);
        std::memset(frame.download, 0, sizeof frame.download);
        std::memset(frame.in, 0, sizeof frame.in);
        frame.scratch = 0;
        frame.lengthWord = 8;
        frame.sequence = 0;
        frame.linkFailed = 0;
        frame.memoryFailed = 0;
        if (s.leftover) RingReset(s.leftover);
        s.reply.pending = false;
        s.reply.remaining = s.reply.position = 0;
        std::memset(s.reply.data, 0, sizeof s.reply.data);
        device_->TakeOver(std::move(script));
        wl::Set_Timeout(1);
    }

private:
    static bool Connected() {
        const WirelaneState& s = Wirelane();
        return s.device && s.device->GetDeviceId() != 0 && !s.device->PumpErrorFlag();
    }

    std::shared_ptr<ScriptedEmulator> device_;
};

} // namespace fuzz
