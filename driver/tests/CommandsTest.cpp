#include <cstring>
#include <numeric>

#include "driver/UsbFrame.h"
#include "driver/tests/WirelaneFixture.h"
#include "platform/win/Clock.h"

namespace {

using Commands = WirelaneTest;
using sim::Bytes;

Bytes Pattern(size_t n, uint8_t seed = 1) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = uint8_t(seed + i * 7);
    return b;
}

TEST_F(Commands, SequenceNumbersRunFrom1To200) {
    Connect();
    uint8_t buffer[4];
    Usb().frame.sequence = 199;
    ASSERT_EQ(wl::ULE_ReadMemory(4, buffer, 0x400000, 4), 0);
    ASSERT_EQ(wl::ULE_ReadMemory(4, buffer, 0x400000, 4), 0);
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(Header16(sent[0], 0), 200u);
    EXPECT_EQ(Header16(sent[1], 0), 1u);

    // The firmware-update commands count on past 200 once.
    device->ClearLog();
    Usb().frame.sequence = 200;
    uint16_t result;
    ASSERT_EQ(wl::SumCheck(&result), 0);
    ASSERT_EQ(wl::SumCheck(&result), 0);
    sent = Sent();
    EXPECT_EQ(Header16(sent[0], 0), 201u);
    EXPECT_EQ(Header16(sent[1], 0), 1u);
}

TEST_F(Commands, ReadMemoryFrameAndStatus) {
    Connect();
    {
        auto g = device->Lock();
        const uint8_t regs[4] = {0xDE, 0xAD, 0xBE, 0xEF};
        device->Firmware().Registers().Write(0x400008, regs, 4);
    }
    uint8_t buffer[4] = {};
    ASSERT_EQ(wl::ULE_ReadMemory(4, buffer, 0x400008, 4), 0);
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].size(), 64u);
    EXPECT_EQ(Header16(sent[0], 2), 64u);
    const uint8_t block[] = {0xA5, 0xF0, 0x5A, 0x0F, 0x00, 0x00, 0x00, 0x18, 0x80, 0x07, 0x00, 0x00,
                             0x00, 0x40, 0x00, 0x08, 0x00, 0x04, 0x00, 0x04, 0xF0, 0xA5, 0x0F, 0x5A};
    EXPECT_EQ(std::memcmp(&sent[0][4], block, sizeof block), 0);
    EXPECT_EQ(buffer[0], 0xDE);
    EXPECT_EQ(buffer[3], 0xEF);

    {
        auto g = device->Lock();
        device->Firmware().SetStatus(0x8007, 0x0001);
    }
    EXPECT_EQ(wl::ULE_ReadMemory(4, buffer, 0x400008, 4), -1);
    EXPECT_EQ(Usb().frame.memoryFailed, 0); // a judged status is no failed transfer
    EXPECT_EQ(Usb().frame.lengthWord, 8);
}

TEST_F(Commands, WriteThenReadRoundTripsSizesAndWidths) {
    Connect();
    const size_t sizes[] = {1, 2, 4, 36, 37, 64, 100, 2048, 3000, 4144};
    const uint8_t widths[] = {1, 2, 4};
    uint32_t address = 0x10000;
    for (size_t n : sizes) {
        for (uint8_t width : widths) {
            Bytes data = Pattern(n, uint8_t(n + width)), back(n, 0);
            ASSERT_EQ(wl::ULE_WriteMemory(uint32_t(n), data.data(), address, width), 0) << n;
            uint32_t done = 0;
            while (done < n) {
                uint16_t chunk = uint16_t(std::min<size_t>(n - done, 4144));
                ASSERT_EQ(wl::ULE_ReadMemory(chunk, back.data() + done, address + done, width), 0) << n;
                done += chunk;
            }
            EXPECT_EQ(back, data) << n << " bytes, width " << int(width);
            address += 0x2000;
        }
    }
    EXPECT_EQ(Usb().frame.lengthWord, 8);
}

TEST_F(Commands, WriteFramesOnTheWire) {
    Connect();
    Bytes data = Pattern(37);
    ASSERT_EQ(wl::ULE_WriteMemory(36, data.data(), 0x100, 1), 0);
    auto sent = Sent();
    ASSERT_EQ(SentSizes(), (std::vector<size_t>{64}));
    EXPECT_EQ(Header16(sent[0], 2), 64u);

    device->ClearLog();
    ASSERT_EQ(wl::ULE_WriteMemory(37, data.data(), 0x100, 1), 0);
    sent = Sent();
    ASSERT_EQ(SentSizes(), (std::vector<size_t>{64, 64}));
    EXPECT_EQ(Header16(sent[0], 2), 69u);
    EXPECT_EQ(Header16(sent[1], 0), Header16(sent[0], 0) + 1); // the continuation's own header
    EXPECT_EQ(Header16(sent[1], 2), 64u);

    device->ClearLog();
    Bytes big = Pattern(3000);
    ASSERT_EQ(wl::ULE_WriteMemory(3000, big.data(), 0x2000, 1), 0);
    sent = Sent();
    ASSERT_EQ(sent.size(), 4u); // two frames of head and continuation
    EXPECT_EQ(GetBigEndian32(&sent[0][16]), 0x2000u);
    EXPECT_EQ(GetBigEndian32(&sent[2][16]), 0x2000u + 2048);
    EXPECT_EQ(sent[2][20] << 8 | sent[2][21], 952);

    // 6200 bytes: the second frame would be too long; the first 2048 bytes went out.
    device->ClearLog();
    Bytes huge = Pattern(6200);
    EXPECT_EQ(wl::ULE_WriteMemory(6200, huge.data(), 0x8000, 1), -1);
    EXPECT_EQ(Sent().size(), 2u);
    uint8_t back[2048];
    ASSERT_EQ(wl::ULE_ReadMemory(2048, back, 0x8000, 1), 0);
    EXPECT_EQ(std::memcmp(back, huge.data(), 2048), 0);
    EXPECT_EQ(Usb().frame.lengthWord, 8);
}

TEST_F(Commands, WriteMemoryBlockFields) {
    platform::ScopedFakeClock clock; // a frame the emulator refuses fails at once
    Connect();
    const uint8_t data[3] = {0xD0, 0xD1, 0xD2};
    ASSERT_EQ(wl::ULE_WriteMemory(3, data, 0x400010, 1), 0);
    auto sent = Sent();
    ASSERT_EQ(SentSizes(), (std::vector<size_t>{64}));
    EXPECT_EQ(Header16(sent[0], 2), 31u);
    const uint8_t block[] = {0xA5, 0xF0, 0x5A, 0x0F, 0x00, 0x00, 0x00, 0x1B, 0x80, 0x08, 0x00, 0x00, 0x00, 0x40,
                             0x00, 0x10, 0x00, 0x03, 0x00, 0x01, 0xD0, 0xD1, 0xD2, 0xF0, 0xA5, 0x0F, 0x5A};
    EXPECT_EQ(std::memcmp(&sent[0][4], block, sizeof block), 0);

    // In a long frame the trailer follows the data in the continuation.
    device->ClearLog();
    Bytes many = Pattern(100);
    ASSERT_EQ(wl::ULE_WriteMemory(100, many.data(), 0x400100, 1), 0);
    sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(GetBigEndian32(&sent[0][8]), 124u);
    EXPECT_EQ(GetBigEndian32(&sent[1][124 - 60]), kBlockTrailer); // frame offset 124; the continuation starts at 60
    uint8_t back[3] = {};
    ASSERT_EQ(wl::ULE_ReadMemory(3, back, 0x400010, 1), 0);
    EXPECT_EQ(std::memcmp(back, data, 3), 0);
}

// Frames longer than 64 bytes, by form: head and continuation, single transfer, head and rest.
TEST_F(Commands, LongFramesGoOutInTheirForm) {
    platform::ScopedFakeClock clock;
    Connect();
    struct Case {
        const char* command;
        uint32_t count;
        unsigned frameLength;
        std::vector<size_t> transfers;
    } cases[] = {
        {"ULE_WriteMemory", 36, 64, {64}},          {"ULE_WriteMemory", 37, 69, {64, 64}},
        {"ULE_WriteMemory", 100, 132, {64, 128}},   {"Quenta_WriteMemory", 100, 132, {192}},
        {"QLINK_SINGLEWRITE", 100, 128, {128}},     {"QLINK_SINGLEREAD", 40, 64, {64}},
        {"QLINK_SINGLEREAD", 76, 104, {64, 64}},    {"QLINK_SINGLEREAD", 100, 128, {64, 128}},
        {"QLINK_SINGLEREAD", 200, 228, {64, 192}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " of " + std::to_string(c.count));
        device->ClearLog();
        Bytes data = Pattern(c.count);
        const std::string command = c.command;
        int result = command == "ULE_WriteMemory"      ? wl::ULE_WriteMemory(c.count, data.data(), 0x400000, 1)
                     : command == "Quenta_WriteMemory" ? wl::Quenta_WriteMemory(c.count, data.data(), 0x8000, 1, 0)
                     : command == "QLINK_SINGLEWRITE"  ? wl::QLINK_SINGLEWRITE(c.count, data.data(), nullptr, 1)
                                                       : wl::QLINK_SINGLEREAD(c.count, data.data(), nullptr, 1);
        EXPECT_EQ(result, 0);
        auto sent = Sent();
        EXPECT_EQ(SentSizes(), c.transfers);
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(Header16(sent[0], 2), c.frameLength);
    }
}

TEST_F(Commands, OverlongReadIsRefusedBeforeAnyTraffic) {
    Connect();
    Bytes buffer(5000, 0xCC);
    EXPECT_EQ(wl::ULE_ReadMemory(4145, buffer.data(), 0, 1), -1);
    EXPECT_EQ(wl::Quenta_ReadMemory(4145, buffer.data(), 0, 1), -1);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(buffer[0], 0xCC);
}

TEST_F(Commands, QuentaPairFillAndCpuStatus) {
    Connect();
    const uint8_t supply[1] = {0x5A};
    ASSERT_EQ(wl::Quenta_WriteMemory(1, supply, 0xFFFE14, 1, 1), 0);
    auto sent = Sent();
    EXPECT_EQ(GetBigEndian32(&sent[0][12]), 0x80060001u);
    uint8_t back[16] = {};
    ASSERT_EQ(wl::Quenta_ReadMemory(1, back, 0xFFFE14, 1), 0);
    EXPECT_EQ(back[0], 0x5A);
    ASSERT_EQ(wl::Quenta_ReadMemory(16, back, 0x1000, 1), 0);
    EXPECT_EQ(std::memcmp(back, "TnxEMULATOR", 11), 0);

    device->ClearLog();
    ASSERT_EQ(wl::ULE_FillMemory(6, 0x1234, 0x400100, 2), 0);
    sent = Sent();
    ASSERT_EQ(SentSizes(), (std::vector<size_t>{64}));
    EXPECT_EQ(Header16(sent[0], 2), 8u);
    ASSERT_EQ(wl::ULE_ReadMemory(6, back, 0x400100, 2), 0);
    const uint8_t filled[6] = {0x12, 0x34, 0x12, 0x34, 0x12, 0x34};
    EXPECT_EQ(std::memcmp(back, filled, 6), 0);

    {
        auto g = device->Lock();
        const uint32_t words[3] = {1, 2, 3};
        device->Firmware().SetCpuStatus(words);
    }
    uint32_t status[6] = {};
    ASSERT_EQ(wl::CPU_StatusRead(status), 0);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(status);
    EXPECT_EQ(GetBigEndian32(bytes), 0xA5F05A0Fu);
    EXPECT_EQ(GetBigEndian32(bytes + 8), 0x80040000u);
    EXPECT_EQ(GetBigEndian32(bytes + 20), 3u);
}

TEST_F(Commands, LinkPacketsRoundTrip) {
    Connect();
    // A 16-byte link packet: length 14, then 14 bytes.
    Bytes packet = Pattern(16, 3);
    packet[0] = 0;
    packet[1] = 14;
    packet[7] = 0x20;
    ASSERT_EQ(wl::Q_LINK_TX(16, packet.data(), 0, 1), 0);
    auto sent = Sent();
    ASSERT_EQ(SentSizes(), (std::vector<size_t>{64}));
    EXPECT_EQ(Header16(sent[0], 2), 20u);
    Bytes reply(64, 0);
    ASSERT_EQ(wl::Q_SCI_RX(0, reply.data(), uint16_t(reply.size()), 1), 0);
    EXPECT_TRUE(std::equal(packet.begin(), packet.end(), reply.begin()));
    EXPECT_EQ(reply[16], 0); // exactly L + 2 bytes delivered

    // Two partial takes of one reply; a new packet discards the rest.
    ASSERT_EQ(wl::Q_LINK_TX(16, packet.data(), 0, 1), 0);
    uint8_t part[8];
    ASSERT_EQ(wl::Q_SCI_RX(8, part, 0, 1), 0);
    EXPECT_EQ(std::memcmp(part, packet.data(), 8), 0);
    ASSERT_EQ(wl::Q_SCI_RX(8, part, 0, 1), 0);
    EXPECT_EQ(std::memcmp(part, packet.data() + 8, 8), 0);
    ASSERT_EQ(wl::Q_LINK_TX(16, packet.data(), 0, 1), 0);
    EXPECT_FALSE(Wirelane().reply.pending);

    // Q_LINK_RX turns every group of four.
    uint8_t swapped[8];
    ASSERT_EQ(wl::Q_LINK_RX(8, swapped), 0);
    const uint8_t expect[8] = {packet[3], packet[2], packet[1], packet[0],
                               packet[7], packet[6], packet[5], packet[4]};
    EXPECT_EQ(std::memcmp(swapped, expect, 8), 0);
    // A count short of a whole group turns the part it copied and writes nothing beyond it.
    uint8_t partial[8];
    std::memset(partial, 0xCC, sizeof partial);
    ASSERT_EQ(wl::Q_LINK_RX(6, partial), 0);
    const uint8_t expectPartial[8] = {packet[11], packet[10], packet[9], packet[8],
                                      packet[13], packet[12], 0xCC,      0xCC};
    EXPECT_EQ(std::memcmp(partial, expectPartial, 8), 0);
}

TEST_F(Commands, LinkPacketLengthRule) {
    Connect();
    Bytes packet(20, 0);
    packet[1] = 8;
    packet[7] = 0x14; // bytes 8 and 9 both 0: four more bytes go with it
    ASSERT_EQ(wl::Q_LINK_TX(10, packet.data(), 0, 1), 0);
    EXPECT_EQ(Header16(Sent()[0], 2), 18u);
    Bytes big(4200, 0);
    EXPECT_EQ(wl::Q_LINK_TX(4157, big.data(), 0, 1), -1); // a frame beyond 4160
}

// A frame of exactly 4160 bytes goes out; one a byte longer is refused before it is sent (the two
// writes send 2048 bytes in their first frame and all the rest in the second).
TEST_F(Commands, TheLargestFrameGoesOutAndOneByteMoreIsRefused) {
    platform::ScopedFakeClock clock;
    Connect();
    const struct {
        const char* command;
        uint32_t largest;
    } cases[] = {
        {"Q_LINK_TX", 4156},
        {"QLINK_SINGLEREAD", 4132},
        {"QLINK_SINGLEWRITE", 2048 + 4132},
        {"ULE_WriteMemory", 2048 + 4128},
        {"ULE_SendData", 4160}, // raw bytes, the frame as given
    };
    Bytes data = Pattern(8192);
    for (const auto& c : cases) {
        for (uint32_t count : {c.largest, c.largest + 1}) {
            SCOPED_TRACE(std::string(c.command) + " of " + std::to_string(count));
            device->ClearLog();
            const std::string command = c.command;
            int result = command == "Q_LINK_TX"           ? wl::Q_LINK_TX(uint16_t(count), data.data(), 0, 1)
                         : command == "QLINK_SINGLEREAD"  ? wl::QLINK_SINGLEREAD(count, data.data(), nullptr, 1)
                         : command == "QLINK_SINGLEWRITE" ? wl::QLINK_SINGLEWRITE(count, data.data(), nullptr, 1)
                         : command == "ULE_WriteMemory"   ? wl::ULE_WriteMemory(count, data.data(), 0x400000, 1)
                                                          : wl::ULE_SendData(uint16_t(count), data.data());
            const std::vector<size_t> sizes = SentSizes();
            const size_t sent = std::accumulate(sizes.begin(), sizes.end(), size_t(0));
            if (count == c.largest) {
                EXPECT_GE(sent, 4160u);
            } else {
                EXPECT_EQ(result, -1);
                EXPECT_LT(sent, 4160u); // at most the first frame of a write
            }
        }
    }
}

TEST_F(Commands, ReplyPacketClaimingMoreThanItHoldsIsRefused) {
    Connect();
    {
        auto g = device->Lock();
        device->Firmware().SetLinkHandler([](const Bytes&) {
            return std::optional<Bytes>(Bytes{0x0F, 0xFF, 1, 2});
        });
    }
    uint8_t packet[4] = {0, 2, 0, 0};
    ASSERT_EQ(wl::Q_LINK_TX(4, packet, 0, 1), 0);
    Bytes reply(8, 0xCC);
    EXPECT_EQ(wl::Q_SCI_RX(0, reply.data(), uint16_t(reply.size()), 1), -1);
    EXPECT_EQ(reply[0], 0xCC);
}

// Every reply length the store can hold, up to the largest frame: a buffer of exactly that size
// takes the packet (even lengths); one a byte short takes nothing and hears that the reply did not
// fit (odd lengths). The buffers are sized exactly, so a copy past them stops the sanitizer.
TEST_F(Commands, AReplyIsCopiedOnlyIntoABufferThatHoldsItWhole) {
    Connect();
    for (size_t length = 4; length <= 4156; ++length) {
        Bytes packet = Pattern(length, uint8_t(length));
        packet[0] = uint8_t((length - 2) >> 8);
        packet[1] = uint8_t(length - 2);
        if (length > 7) packet[7] = 0x20; // not the command whose packet carries four more bytes
        const size_t capacity = length - length % 2;
        ASSERT_EQ(wl::Q_LINK_TX(uint16_t(length), packet.data(), 0, 1), 0) << length;
        Bytes reply(capacity, 0xCC);
        const int answer = wl::Q_SCI_RX(0, reply.data(), uint16_t(capacity), 1);
        if (capacity < length) {
            ASSERT_EQ(answer, wl::ULE_READ_FAILED) << length;
            ASSERT_EQ(reply, Bytes(capacity, 0xCC)) << length;
            ASSERT_FALSE(Wirelane().reply.pending) << "the dropped reply is not handed out later";
        } else {
            ASSERT_EQ(answer, 0) << length;
            ASSERT_EQ(reply, packet) << length;
        }
    }
}

TEST_F(Commands, LinkChannelBlocks) {
    Connect();
    uint8_t record[16 + 8] = {};
    PutBigEndian(record, 0x1000, 4);
    PutBigEndian(record + 4, 0x100F, 4);
    Bytes data = Pattern(16);
    std::memcpy(record + 8, data.data(), 16);
    ASSERT_EQ(wl::QLINK_SERIALWRITE(16, record, nullptr, 2), 0);
    uint8_t readBack[24] = {};
    PutBigEndian(readBack, 0x1000, 4);
    PutBigEndian(readBack + 4, 0x100F, 4);
    device->ClearLog();
    ASSERT_EQ(wl::QLINK_SERIALREAD(0, readBack, nullptr, 2), 0);
    EXPECT_EQ(Header16(Sent()[0], 2), 32u);
    EXPECT_EQ(std::memcmp(readBack, data.data(), 16), 0); // 17 bytes copied: the range plus one unit
    EXPECT_EQ(readBack[16], 0);

    uint8_t wide[8];
    PutBigEndian(wide, 0, 4);
    PutBigEndian(wide + 4, 0x2000, 4);
    EXPECT_EQ(wl::QLINK_SERIALREAD(0, wide, nullptr, 1), -1);

    const uint8_t bytes[5] = {9, 8, 7, 6, 5};
    ASSERT_EQ(wl::QLINK_SINGLEWRITE(5, bytes, nullptr, 1), 0);
    uint8_t echo[5] = {};
    ASSERT_EQ(wl::QLINK_SINGLEREAD(5, echo, nullptr, 1), 0);
    EXPECT_EQ(std::memcmp(echo, bytes, 5), 0);
    Bytes big(5000);
    EXPECT_EQ(wl::QLINK_SINGLEREAD(4133, big.data(), nullptr, 1), -1);
}

TEST_F(Commands, RawDataTransfers) {
    Connect();
    Bytes data = Pattern(100);
    ASSERT_EQ(wl::ULE_SendData(100, data.data()), 0);
    EXPECT_EQ(SentSizes(), (std::vector<size_t>{64, 36}));
    Bytes buffer(5000);
    EXPECT_EQ(wl::ULE_ReciveData(4161, buffer.data()), -1);
}

TEST_F(Commands, MaintenanceFrames) {
    Connect();
    uint16_t status = 0xFFFF;
    ASSERT_EQ(wl::MonpOpen(&status), 0);
    EXPECT_EQ(status, 0);
    device->ClearLog();
    ASSERT_EQ(wl::PreEraseWrite_Erase(1, &status), 0);
    ASSERT_EQ(wl::PreEraseWrite_Erase(0, &status), 0);
    auto sent = Sent();
    EXPECT_EQ(sent[0][4], 0x48);
    EXPECT_EQ(sent[1][4], 0x58);
    EXPECT_TRUE(std::all_of(sent[0].begin() + 5, sent[0].end(), [](uint8_t b) { return b == 0; }));

    struct Case {
        uint32_t count;
        size_t packets;
    } programs[] = {{56, 2}, {100, 2}, {120, 3}};
    for (const Case& c : programs) {
        device->ClearLog();
        Bytes program = Pattern(c.count);
        uint8_t sum = uint8_t(std::accumulate(program.begin(), program.end(), 0));
        ASSERT_EQ(wl::ProgDownload(c.count, program.data(), uint8_t(-sum)), 0);
        EXPECT_EQ(Sent().size(), c.packets) << c.count;
        EXPECT_EQ(program[0], 0);
        EXPECT_EQ(program[1], 0);
    }
    Bytes program = Pattern(40);
    ASSERT_EQ(wl::ProgDownload(40, program.data(), 0x11), 0);
    EXPECT_EQ(std::memcmp(program.data(), "SM", 2), 0); // the emulator's checksum complaint

    device->ClearLog();
    Bytes page = Pattern(1024);
    uint8_t pageSum = uint8_t(std::accumulate(page.begin(), page.end(), 0));
    ASSERT_EQ(wl::AdapterProgramDownload(0x20000, page.data(), uint16_t(uint8_t(-pageSum))), 0);
    EXPECT_EQ(Sent().size(), 17u);
    EXPECT_EQ(page[0], 0);
    device->ClearLog();
    uint8_t result[2] = {0xFF, 0xFF};
    ASSERT_EQ(wl::AdapterProgramDownload(0xFFFFFFFF, result, 0), 0);
    EXPECT_EQ(Sent().size(), 1u);
    EXPECT_EQ(result[0], 0);

    {
        auto g = device->Lock();
        device->Firmware().SetStatus(0x8009, 0x0102);
    }
    ASSERT_EQ(wl::SumCheck(&status), 0);
    EXPECT_EQ(status, 0x0201);
}

TEST_F(Commands, ImageDownloadWithItsSum) {
    Connect();
    Bytes image = Pattern(10000, 5);
    Bytes buffer(12292, 0);
    std::copy(image.begin(), image.end(), buffer.begin());
    ASSERT_EQ(wl::FPGA_Download(10000, buffer.data(), 0, 0, 7), 0);
    EXPECT_EQ(SentSizes(), (std::vector<size_t>{64, 4096, 4096, 1856}));
    uint32_t sum = std::accumulate(image.begin(), image.end(), 0u);
    EXPECT_EQ(GetBigEndian32(&buffer[12276]), 0xA5F05A0Fu);
    EXPECT_EQ(GetBigEndian32(&buffer[12288]), sum);
    {
        auto g = device->Lock();
        EXPECT_EQ(device->Firmware().LastImage(), image);
    }

    // A short last chunk is sent whole.
    Bytes small = Pattern(62);
    Bytes smallBuffer(4092 + 16, 0);
    std::copy(small.begin(), small.end(), smallBuffer.begin());
    ASSERT_EQ(wl::FIRM_Download(62, smallBuffer.data()), 0);
    auto g = device->Lock();
    EXPECT_EQ(device->Firmware().LastImage(), small);
}

TEST_F(Commands, TraceAndEvents) {
    Connect();
    {
        auto g = device->Lock();
        Bytes trace(4096, 0);
        trace[0] = 0x11;
        trace[1] = 0x22;
        trace[2] = 0x33;
        trace[3] = 0x44;
        device->Firmware().SetTrace(trace);
    }
    std::vector<uint32_t> words(1024);
    ASSERT_EQ(wl::STRAND_TraceRead(0, words.data()), 0);
    EXPECT_EQ(words[0], 0x33441122u);

    // An announcement beyond the incoming buffer is refused.
    {
        auto g = device->Lock();
        device->Firmware().SetTrace(Bytes(5000, 0x77));
    }
    EXPECT_EQ(wl::STRAND_TraceRead(0, words.data()), -1);
    EXPECT_EQ(words[0], 0x33441122u);

    device->ClearLog();
    const uint8_t settings[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(wl::STRAND_EventSetCh(8, settings, 0x00010203), 0);
    auto sent = Sent();
    const uint8_t value[4] = {0x03, 0x02, 0x01, 0x00};
    EXPECT_EQ(std::memcmp(&sent[0][4 + 12], value, 4), 0);
    {
        auto g = device->Lock();
        uint8_t stored[8] = {};
        device->Firmware().EventSettings().Read(0x00010203, stored, 8);
        EXPECT_EQ(std::memcmp(stored, settings, 8), 0);
    }

    // Above 2048 bytes: the rest follows in a second frame, placed 2048 further on.
    device->ClearLog();
    Bytes many(3000);
    for (size_t i = 0; i < many.size(); ++i)
        many[i] = uint8_t(i * 7 + i / 256); // no run of 2048 bytes repeats
    ASSERT_EQ(wl::STRAND_EventSetCh(3000, many.data(), 0x100), 0);
    EXPECT_EQ(SentSizes(), (std::vector<size_t>{64, 2048, 64, 960}));
    {
        auto g = device->Lock();
        Bytes stored(3000, 0);
        device->Firmware().EventSettings().Read(0x100, stored.data(), stored.size());
        EXPECT_EQ(stored, many);
    }
    EXPECT_EQ(wl::STRAND_EventSetCtl(), 0);
}

TEST_F(Commands, BufferedReadKeepsTheSurplus) {
    Connect();
    // A reply of 64 bytes read 10 at a time: the rest comes from the leftover ring.
    uint8_t packet[4] = {0, 2, 0xAB, 0xCD};
    ASSERT_EQ(wl::Q_LINK_TX(4, packet, 0, 1), 0);
    uint8_t first[10];
    ASSERT_EQ(Usb().Read(first, 10, kBuffered), 10);
    EXPECT_EQ(LeftoverCount(), 54u);
    uint8_t rest[54];
    EXPECT_EQ(device->PendingReplies(), 0u);
    ASSERT_EQ(Usb().Read(rest, 54, kBuffered), 54); // served without the device
    EXPECT_EQ(LeftoverCount(), 0u);
    EXPECT_EQ(first[5], 2);
    EXPECT_EQ(first[7], 0xCD);
    EXPECT_EQ(rest[0], 0);
}

} // namespace
