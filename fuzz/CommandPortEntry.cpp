// The fuzz entry over a command port of the communications component: the commands a client sends
// through it, the reply sizes it asks for, and the replies the device answers them with.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "driver/comms/CommsApi.h"
#include "driver/comms/CommsInterface.h"
#include "fuzz/FuzzEntries.h"
#include "fuzz/FuzzSupport.h"
#include "platform/com/BStr.h"
#include "platform/usb/QiroUsb.h"
#include "platform/win/Clock.h"
#include "sim/GenericDevice.h"

namespace fuzz {
namespace {

// The products of the device variants with a command port.
constexpr uint16_t kProducts[] = {sim::kGenericVariantA, sim::kGenericVariantB, sim::kGenericVariantC,
                                  sim::kGenericVariantC + 2};
constexpr size_t kMostTransactions = 16;

// The first command port of the open interface, through one of its interface ids, and its IN packet
// size; null when there is none.
ICommsCommandPort* FirstCommandPort(CommsInterface& comms, const IID& id, uint32_t& packet) {
    uint32_t count = 0;
    CommsChannelSummary* table = nullptr;
    if (comms.GetChannels(&count, &table, nullptr) != S_OK) return nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        if (table[i].kind != 2) continue;
        IUnknown* object = nullptr;
        void* face = nullptr;
        if (comms.GetChannel(table[i].number, &object) != S_OK || !object ||
            object->QueryInterface(id, &face) != S_OK)
            return nullptr;
        packet = table[i].inPacketSize;
        return static_cast<ICommsCommandPort*>(face);
    }
    return nullptr;
}

} // namespace

int CommandPort(const uint8_t* data, size_t size) {
    UseOnlyAttachedDevices();
    if (size < 1) return 0;
    // Waits for answers that never come end at their time-outs at once.
    platform::ScopedFakeClock clock;
    const uint16_t product = kProducts[data[0] & 3];
    const bool enabledFirst = data[0] & 4;
    platform::usb::ResetDevices();
    auto device = std::make_shared<sim::GenericDevice>(product, "FZ01");
    platform::usb::AttachDevice(2, device, "FZ01");
    {
        CommsInterface comms;
        char open[96];
        std::snprintf(open, sizeof open, "[I|VERSION|1] [S|INTERFACE|USB] [S|PRODUCT|PID_%04X] [S|BUSID|0] ",
                      product);
        BSTR text = platform::AnsiToBstr(open);
        const HRESULT opened = comms.Open(text);
        SysFreeString(text);
        uint32_t packet = 0;
        ICommsCommandPort* port =
            opened == S_OK ? FirstCommandPort(comms, kCommsCommandPortIds[(data[0] >> 3) % 3], packet) : nullptr;
        if (port && packet) {
            bool enabled = enabledFirst && port->Enable() == S_OK;
            // Each transaction is three pieces: its control (the reply size, 16-bit little-endian,
            // and a byte: 1 no reply buffer, 2 enable or disable first, 4 reset first), the command
            // and the device's reply.
            const std::vector<std::vector<uint8_t>> pieces = LengthPrefixedPieces(data + 1, size - 1, 4400);
            for (size_t at = 0; at + 3 <= pieces.size() && at / 3 < kMostTransactions; at += 3) {
                std::vector<uint8_t> control = pieces[at];
                control.resize(3);
                const std::vector<uint8_t>& command = pieces[at + 1];
                const uint32_t replySize = uint32_t(control[0] | control[1] << 8) % 4200;
                if (control[2] & 2) enabled = enabled ? (port->Disable(), false) : port->Enable() == S_OK;
                if (control[2] & 4) port->Reset();
                device->SetReply(pieces[at + 2]);
                // The reply buffer holds exactly what the contract asks: the reply size rounded up
                // to whole IN packets.
                const uint32_t held = (replySize + packet - 1) / packet * packet;
                std::vector<uint8_t> reply(held);
                uint8_t* buffer = control[2] & 1 ? nullptr : reply.data();
                uint32_t length = 0xA5A5A5A5;
                const HRESULT hr =
                    port->Transact(command.data(), uint32_t(command.size()), buffer, replySize, &length);
                if (hr != S_OK && length != 0) Broken("a failed transaction gave a reply length");
                if (hr == S_OK && !enabled) Broken("a transaction on a disabled port succeeded");
                if (hr == S_OK && buffer && length > held) Broken("a reply longer than its buffer");
            }
            port->ModemControl(kCommsGetModemStatus, 0);
        }
        comms.Close();
    }
    platform::usb::ResetDevices();
    return 0;
}

} // namespace fuzz
