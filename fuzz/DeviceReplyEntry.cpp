// The fuzz entry over what the emulator sends the driver: the driver is connected to the scripted
// emulator, which answers each transfer the driver writes with the next reply of the input,
// whatever it holds, cut into transfers as the input says.
#include <vector>

#include "driver/Wirelane.h"
#include "fuzz/FuzzEntries.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/UsbDriverSession.h"

namespace fuzz {

int DeviceReplies(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static UsbDriverSession session;
    if (!session.Connect()) Broken("the driver does not connect to the scripted emulator");
    // The commands run on this thread alone: a reply that never comes times out at once.
    ScopedInstantClock clock;
    // Each reply a little more than the largest frame at most.
    session.Start(CutReplies(data + 1, size - 1, 4300));
    // The commands that read what the emulator sends, from the one the first byte picks on; the
    // downloads with the emulator's acknowledgements of their blocks.
    static std::vector<uint8_t> buffer(0x10000);
    // An image download's acknowledgement lands just past its last 4092-byte slot.
    static std::vector<uint8_t> image(3 * 4092 + 16);
    uint8_t packet[64] = {0, 2, 1, 2};
    uint8_t block[1024] = {0x11, 0x22};
    uint32_t words[1024] = {};
    uint16_t status = 0;
    uint8_t record[4096] = {0, 0, 0x10, 0, 0, 0, 0x10, 0x3F};
    constexpr int kCommands = 15;
    const int first = data[0] % kCommands;
    for (int i = 0; i < kCommands; ++i) {
        switch ((first + i) % kCommands) {
        case 0: wl::ULE_ReadMemory(4, buffer.data(), 0x400000, 1); break;
        case 1: wl::Quenta_ReadMemory(4096, buffer.data(), 0x1000, 1); break;
        case 2: wl::ULE_WriteMemory(300, buffer.data(), 0x1000, 1); break;
        case 3: wl::Q_LINK_TX(4, packet, 0, 1); wl::Q_SCI_RX(16, buffer.data(), 0, 1); break;
        case 4: wl::Q_LINK_RX(64, buffer.data()); break;
        case 5: wl::QLINK_SINGLEREAD(64, buffer.data(), nullptr, 1); break;
        case 6: wl::QLINK_SERIALREAD(64, record, nullptr, 1); break;
        case 7: wl::CPU_StatusRead(words); break;
        case 8: wl::Version_Check(words); break;
        case 9: wl::SumCheck(&status); wl::MonpOpen(&status); break;
        case 10: wl::STRAND_TraceRead(0, words); break;
        case 11: wl::ULE_ReciveData(64, buffer.data()); wl::ULE_Poll(); break;
        case 12: wl::PreEraseWrite_Erase(1, &status); wl::ProgDownload(100, buffer.data(), 0); break;
        case 13: wl::AdapterProgramDownload(0x20000, block, 0xEE); wl::AdapterProgramDownload(0xFFFFFFFF, block, 0); break;
        case 14:
            wl::FPGA_Download(2 * 4092 + 100, image.data(), 0, 0, 7);
            wl::FIRM_Download(62, image.data());
            break;
        }
    }
    session.Start({});
    return 0;
}

} // namespace fuzz
