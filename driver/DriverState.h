#pragma once
// The library's module state: the one device object, the device name list handed to the caller,
// the configuration flags and the pending reply store of the link channel.
#include <cstdint>
#include <memory>

#include "driver/ByteRing.h"

class TARNEX_USB;

struct WirelaneState {
    std::unique_ptr<TARNEX_USB> device;
    char* names[11] = {};
    char nameBuffers[10][64] = {};
    int instances[10] = {};
    int listed = 0; // devices the last scan listed
    bool noTimeoutCheck = false;
    bool noOverCurrent = false;
    bool noTerminate = false;

    // The payload of one reply frame of the link channel.
    struct ReplyStore {
        bool pending = false;
        uint32_t remaining = 0;
        uint32_t position = 0;
        uint8_t data[4156];
    } reply;

    // The surplus of over-long device reads; one device object at a time uses it.
    ByteRing* leftover = nullptr;
};

WirelaneState& Wirelane();
namespace wl {
// The open device object; null before one is opened.
inline TARNEX_USB* Usb() {
    return Wirelane().device.get();
}
// The most data bytes one read gives: the largest reply less its first 16 bytes.
constexpr uint32_t kMaxReadCount = 4144;
} // namespace wl
// Points the name list at its buffers and clears them; the eleventh entry stays null.
void ResetNameList();
// Tests: terminates nothing, forgets everything (the device object is destroyed).
void ResetWirelaneState();
// When the library unloads: the device object and the state go.
void FreeWirelaneState();
