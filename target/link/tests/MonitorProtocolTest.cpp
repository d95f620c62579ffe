// The monitor protocol and the flash-write program's commands against the built driver and the
// simulated emulator, whose monitor serves the E2 data flash and whose target runs the flash-write
// program: packet bytes, transaction statuses, the link-down latch, the shared buffers and the
// operations built on them.
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "sim/MaskedRegisterWrite.h"
#include "sim/TargetChip.h"
#include "target/link/MonitorOperations.h"
#include "target/link/tests/MonitorTestSupport.h"

namespace {

using linktest::kE2BlockSize;
using linktest::kE2First;
using linktest::MonitorTest;

using linktest::Hex;
using linktest::Pattern;

// A request of any size, answered by the emulator's echo: the reply is the request itself.
class EchoedPacket : public CMonitorCommandPacket {
public:
    EchoedPacket(int32_t requestLength, int32_t replyLength, BYTE fill)
        : CMonitorCommandPacket(TheEmulatorSession(), 0x70, requestLength, replyLength) {
        m_body.assign(size_t(requestLength - 7), fill);
        m_body[0] = m_body[1] = 0; // the status word of the echo
    }
};

TEST_F(MonitorTest, MonitorPacketsAreFramedByteForByte) {
    const BYTE six[6] = {1, 2, 3, 4, 5, 6};
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CMonitorPacket>()> make;
        const char* sent;
    } cases[] = {
        {"read 200 bytes by 1",
         [&] { return std::make_unique<CMonitorReadPacket>(Session(), 0x3000, 200, 1, 0x31); },
         "000E5A11000E00300000800031 42A581"},
        {"read 1 byte by 2",
         [&] { return std::make_unique<CMonitorReadPacket>(Session(), 0x3000, 1, 2, 0x30); },
         "000E5A11000E00300000020030 57A581"},
        {"read 5 bytes by 1",
         [&] { return std::make_unique<CMonitorReadPacket>(Session(), 0x3000, 5, 1, 0x31); },
         "000E5A11000E00300000060031 42A581"},
        {"read 7 bytes by 4",
         [&] { return std::make_unique<CMonitorReadPacket>(Session(), 0x123456, 7, 4, 0x20); },
         "000E5A11000E56341200040020 4CA581"},
        {"write 6 bytes by 1",
         [&] { return std::make_unique<CMonitorWritePacket>(Session(), 0x3010, 6, 1, six, 0x01, 0x31); },
         "00165A120016103000003142 0600 0001 010203040506A581"},
        {"block command",
         [&] { return std::make_unique<CDataFlashBlockPacket>(Session(), 0x33FE, 0x33FE, 0x400, 0x31); },
         "00115A600011 01 0004 FE330000 FE330000 A581"},
        {"E2 mode", [&] { return std::make_unique<CDataFlashModePacket>(Session(), 0x85); },
         "0008 0002 0000 C0 85 A581"},
        {"E2 program", [&] { return std::make_unique<CDataFlashProgramPacket>(Session(), 0x3402, 0xBEEF); },
         "000A 0005 0000 C1 0234 EFBE 81"},
        {"E2 erase", [&] { return std::make_unique<CDataFlashEraseBlockPacket>(Session(), 0x3400); },
         "000A 0004 0000 C2 0034 D0 A581"},
        {"E2 read", [&] { return std::make_unique<CDataFlashReadPacket>(Session(), 0x3402); },
         "0008 0003 0002 C3 0234 81"},
        {"E2 status", [&] { return std::make_unique<CDataFlashStatusPacket>(Session()); },
         "0006 0001 0002 C4 81"},
        {"E2 clear status", [&] { return std::make_unique<CDataFlashClearStatusPacket>(Session()); },
         "0006 0001 0000 C5 81"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CMonitorPacket> packet = c.make();
        packet->RunTransaction();
        std::string expected = c.sent;
        std::erase(expected, ' ');
        EXPECT_EQ(expected, packet->DumpSent()) << c.name;
        EXPECT_EQ(int32_t(expected.size() / 2), packet->RequestLength()) << c.name;
    }
    EXPECT_EQ(0u, monitor->Snapshot().rejected);
}

TEST_F(MonitorTest, ReadsDecodeTheRequestedBytesOnly) {
    monitor->WriteFlash(kE2First, Pattern(8, 0x10));
    CMonitorReadPacket packet(Session(), kE2First, 5, 1, 0x31);
    ASSERT_EQ(1, packet.RunTransaction());
    EXPECT_EQ(kMonitorComplete, packet.Status());
    EXPECT_EQ(6, packet.TransferredCount());
    EXPECT_EQ(kE2First, packet.AddressEcho());
    const sim::Bytes expected = Pattern(5, 0x10);
    EXPECT_EQ(0, std::memcmp(expected.data(), MonitorReadDataBuffer().Data(), 5));
    // The sixth byte came but is not taken: the buffer keeps the zero it was prepared with.
    EXPECT_NE(0, Pattern(6, 0x10)[5]);
    EXPECT_EQ(0, MonitorReadDataBuffer().Data()[5]);
}

TEST_F(MonitorTest, TheReplyDecidesTheTransactionStatus) {
    struct Case {
        const char* name;
        std::function<void()> fault;
        bool relay;
        MonitorTransactionStatus status;
    } cases[] = {
        {"good", [] {}, false, kMonitorComplete},
        {"status BI", [&] { monitor->ForceStatusWord(0x4249); }, false, kMonitorBreak},
        {"status 0001", [&] { monitor->ForceStatusWord(0x0001); }, false, kMonitorStatusError},
        {"last byte 80", [&] { monitor->ForceBadEnd(); }, false, kMonitorBadEnd},
        {"relay last byte 80", [&] { monitor->ForceBadEnd(); }, true, kMonitorBadEnd},
        {"relay good", [] {}, true, kMonitorComplete},
    };
    for (const Case& c : cases) {
        c.fault();
        if (c.relay) {
            CDataFlashStatusPacket packet(Session());
            EXPECT_EQ(c.status == kMonitorComplete, packet.RunTransaction() == 1) << c.name;
            EXPECT_EQ(c.status, packet.Status()) << c.name;
            EXPECT_EQ(c.status == kMonitorComplete ? 0x80 : 0, packet.First()) << c.name;
        } else {
            CMonitorReadPacket packet(Session(), kE2First + 0x10, 4, 1, 0x31);
            EXPECT_EQ(c.status == kMonitorComplete, packet.RunTransaction() == 1) << c.name;
            EXPECT_EQ(c.status, packet.Status()) << c.name;
            // A refused reply is not decoded.
            EXPECT_EQ(c.status == kMonitorComplete ? kE2First + 0x10 : 0u, packet.AddressEcho()) << c.name;
        }
    }
    EXPECT_FALSE(MonitorLinkIsDown());
}

TEST_F(MonitorTest, AFailedExchangeKeepsTheLinkDownWithoutSendingOrLocking) {
    platform::ScopedFakeClock clock;
    monitor->DropReplies(1);
    CMonitorReadPacket lost(Session(), kE2First, 2, 2, 0x30);
    EXPECT_EQ(0, lost.RunTransaction());
    EXPECT_EQ(kMonitorLinkDown, lost.Status());
    EXPECT_TRUE(MonitorLinkIsDown());
    EXPECT_TRUE(Session()->Status().IsLinkDown());

    // A new connection does not bring the monitor back, though the emulator answers again; the
    // failing transaction neither sends nor waits for the lock another thread holds.
    Session()->Status().SetConnected(TRUE);
    std::atomic<bool> held{false}, release{false}, gaveUp{false};
    std::thread holder([&] {
        EnterCriticalSection(&MonitorTransactionLock());
        held = true;
        // Held until the transaction is over, or a while in real time should it wait for the lock.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!release && !(gaveUp = std::chrono::steady_clock::now() >= until))
            std::this_thread::yield();
        LeaveCriticalSection(&MonitorTransactionLock());
    });
    while (!held)
        std::this_thread::yield();
    const size_t traffic = Traffic();
    CMonitorReadPacket later(Session(), kE2First, 2, 2, 0x30);
    EXPECT_EQ(0, later.RunTransaction());
    EXPECT_FALSE(gaveUp); // it did not wait for the lock
    release = true;
    holder.join();
    EXPECT_EQ(kMonitorLinkDown, later.Status());
    EXPECT_EQ(traffic, Traffic());
    EXPECT_TRUE(Session()->Status().IsLinkDown()); // "SF" recorded again

    // A new session starts with the monitor's exchanges no longer held down (the driver's own
    // failed link goes when the connection initialises it again).
    CEmulatorSession fresh(driver->Memory());
    EXPECT_FALSE(MonitorLinkIsDown());
}

TEST_F(MonitorTest, WithoutASessionNothingIsSentAndTheLinkStaysUp) {
    const size_t traffic = Traffic();
    CMonitorReadPacket orphan(nullptr, kE2First, 2, 2, 0x30);
    EXPECT_EQ(0, orphan.RunTransaction());
    EXPECT_EQ(kMonitorLinkDown, orphan.Status());
    EXPECT_FALSE(MonitorLinkIsDown());
    EXPECT_EQ(traffic, Traffic());
    CMonitorReadPacket next(Session(), kE2First, 2, 2, 0x30);
    EXPECT_EQ(1, next.RunTransaction());
}

TEST_F(MonitorTest, SharedBuffersGrowOnlyAndAreZeroFilledForEveryTransaction) {
    EXPECT_EQ(256, MonitorSendBuffer().Capacity());
    EchoedPacket big(300, 300, 0x77);
    EXPECT_EQ(1, big.RunTransaction());
    EXPECT_EQ(300, MonitorSendBuffer().Capacity());
    EXPECT_EQ(0x77, MonitorSendBuffer().Data()[299 - 2]);

    CMonitorReadPacket small(Session(), kE2First, 2, 2, 0x30);
    EXPECT_EQ(1, small.RunTransaction());
    EXPECT_EQ(300, MonitorSendBuffer().Capacity());
    for (int i = 16; i < 300; ++i)
        ASSERT_EQ(0, MonitorSendBuffer().Data()[i]) << i;
}

TEST_F(MonitorTest, AReplyLongerThanExpectedStaysInsideTheReceiveBuffer) {
    // The emulator echoes 300 bytes where the packet expects 4.
    EchoedPacket packet(300, 4, 0x55);
    packet.RunTransaction();
    EXPECT_GE(MonitorReceiveBuffer().Capacity(), 300);
    EXPECT_EQ(0x55, MonitorReceiveBuffer().Data()[200]);
}

TEST_F(MonitorTest, MemoryOperationsSplitIntoPacketsAndUnits) {
    const sim::Bytes flash = Pattern(kE2BlockSize, 0x21);
    monitor->WriteFlash(kE2First, flash);

    BYTE buffer[300];
    ASSERT_EQ(1, MonitorReadMemory(kE2First, 300, 4, buffer, 0x31));
    EXPECT_EQ(0, std::memcmp(flash.data(), buffer, 300));
    auto served = monitor->Snapshot().served;
    ASSERT_EQ(3u, served.size());
    const int counts[3] = {128, 128, 44};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(counts[i], served[i][10]) << i;

    // Word access: four bytes, then one whole word of which the first byte is kept.
    std::memset(buffer, 0, sizeof buffer);
    ASSERT_EQ(1, MonitorReadMemory(kE2First + 2, 5, 1, buffer, 0x30));
    EXPECT_EQ(0, std::memcmp(flash.data() + 2, buffer, 5));
    EXPECT_EQ(0, buffer[5]);
    served = monitor->Snapshot().served;
    ASSERT_EQ(5u, served.size());
    EXPECT_EQ("000E5A11000E02300000040030 57A581", Hex(served[3]).insert(26, " "));
    EXPECT_EQ("000E5A11000E06300000020030 57A581", Hex(served[4]).insert(26, " "));

    // A read that fails part-way leaves the bytes not yet read erased.
    monitor->ForceStatusWord(0x0001, 1, 1);
    std::memset(buffer, 0, sizeof buffer);
    EXPECT_EQ(0, MonitorReadMemory(kE2First, 300, 1, buffer, 0x31));
    EXPECT_EQ(0, std::memcmp(flash.data(), buffer, 128));
    for (int i = 128; i < 300; ++i)
        ASSERT_EQ(0xFF, buffer[i]) << i;
}

TEST_F(MonitorTest, AccessCodesOutsideTheirOperationSendNothing) {
    BYTE buffer[8] = {};
    struct Case {
        const char* name;
        std::function<int()> call;
        int answer;
        bool sends;
    } cases[] = {
        {"write 0x00", [&] { return MonitorWriteMemory(kE2First, 4, 1, buffer, 0, 0x00); }, 0, false},
        {"write 0x02", [&] { return MonitorWriteMemory(kE2First, 4, 1, buffer, 0, 0x02); }, 0, false},
        {"read 0x02", [&] { return MonitorReadMemory(kE2First, 4, 1, buffer, 0x02); }, 0, false},
        {"block 0x20", [&] { return SendDataFlashBlockCommand(0x33FE, 0x33FE, 0x400, 0x20); }, 0, false},
        // Taken and sent to the firmware (whose echo here is not a good reply).
        {"read 0x00", [&] { return MonitorReadMemory(0x400, 4, 1, buffer, 0x00); }, 0, true},
    };
    for (const Case& c : cases) {
        const size_t traffic = Traffic();
        EXPECT_EQ(c.answer, c.call()) << c.name;
        EXPECT_EQ(c.sends, Traffic() != traffic) << c.name;
    }
}

TEST_F(MonitorTest, WritesLandInTheBlockThatTheBlockCommandErased) {
    monitor->WriteFlash(kE2First + kE2BlockSize, sim::Bytes(kE2BlockSize, 0x00));
    const uint32_t block = kE2First + kE2BlockSize;
    const uint32_t last = block + kE2BlockSize - 1;
    // Flash bits cannot be set again by a write: not erased, the write is refused.
    const BYTE data[5] = {0x11, 0x22, 0x33, 0x44, 0x55};
    EXPECT_EQ(0, MonitorWriteMemory(block, 5, 2, data, 0, 0x30));
    ASSERT_EQ(1, SendDataFlashBlockCommand(last - 1, last - 1, uint16_t(kE2BlockSize), 0x30));
    EXPECT_EQ(sim::Bytes(kE2BlockSize, 0xFF), monitor->ReadFlash(block, kE2BlockSize));

    ASSERT_EQ(1, MonitorWriteMemory(block, 5, 2, data, 0x01, 0x30));
    // The odd last byte is written as the whole word read back with its first byte replaced.
    EXPECT_EQ((sim::Bytes{0x11, 0x22, 0x33, 0x44, 0x55, 0xFF, 0xFF}), monitor->ReadFlash(block, 7));
    auto served = monitor->Snapshot().served;
    ASSERT_GE(served.size(), 3u);
    EXPECT_EQ(0x11, served[served.size() - 2][3]); // the word read
    EXPECT_EQ((std::vector<BYTE>{0x55, 0xFF}),
              std::vector<BYTE>(served.back().begin() + 16, served.back().end() - 2));

    // Byte access moves whole bytes whatever unit the caller names.
    ASSERT_EQ(1, MonitorWriteMemory(block + 0x10, 3, 4, data, 0, 0x31));
    EXPECT_EQ((sim::Bytes{0x11, 0x22, 0x33, 0xFF}), monitor->ReadFlash(block + 0x10, 4));
}

TEST_F(MonitorTest, DataFlashModeAnswersOnlyWhenTheDeviceReportsTheBitsAsked) {
    struct Case {
        int flag, ecc;
        bool deviceEcc;
        BYTE mode;
        int answer;
    } cases[] = {{1, 0, true, 0x05, 1}, {0, 0, true, 0x01, 1}, {1, 1, true, 0x85, 1}, {0, 1, false, 0x81, 0}};
    for (const Case& c : cases) {
        monitor->SetEccSupported(c.deviceEcc);
        EXPECT_EQ(c.answer, SetDataFlashMode(c.flag, c.ecc)) << int(c.mode);
        EXPECT_EQ(c.mode, monitor->Snapshot().mode);
    }
}

TEST_F(MonitorTest, DataFlashIsErasedProgrammedAndReadByUnits) {
    monitor->WriteFlash(0x3400, sim::Bytes(16, 0x00));
    ASSERT_EQ(1, EraseDataFlashBlock(0x3400));
    EXPECT_EQ(sim::Bytes(kE2BlockSize, 0xFF), monitor->ReadFlash(0x3400, kE2BlockSize));

    const BYTE data[7] = {0x01, 0x02, 0xFF, 0xFF, 0x05, 0xFF, 0x07};
    ASSERT_EQ(1, ProgramDataFlash(0x3400, data, 7, 0));
    EXPECT_EQ(3, monitor->Snapshot().programs); // the blank word is skipped; the odd byte keeps 0xFF above it
    EXPECT_EQ((sim::Bytes{0x01, 0x02, 0xFF, 0xFF, 0x05, 0xFF, 0x07, 0xFF}), monitor->ReadFlash(0x3400, 8));
    BYTE back[8];
    std::memset(back, 0xEE, sizeof back);
    ASSERT_EQ(1, ReadDataFlash(0x3400, back, 7, 0));
    EXPECT_EQ(0, std::memcmp(data, back, 6));
    EXPECT_EQ(0xEE, back[6]); // an odd last byte is not read by words

    // With ECC the unit is one byte.
    ASSERT_EQ(1, SetDataFlashMode(0, 1));
    const BYTE bytes[3] = {0xA1, 0xFF, 0xA3};
    ASSERT_EQ(1, ProgramDataFlash(0x3410, bytes, 3, 1));
    ASSERT_EQ(1, ReadDataFlash(0x3410, back, 3, 1));
    EXPECT_EQ(0, std::memcmp(bytes, back, 3));

    // Blank data sends nothing.
    const size_t traffic = Traffic();
    const BYTE blank[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(1, ProgramDataFlash(0x3420, blank, 6, 0));
    EXPECT_EQ(traffic, Traffic());
}

TEST_F(MonitorTest, DataFlashErrorsFailAtOnceOrByTheTimeLimit) {
    platform::ScopedFakeClock clock;
    monitor->OnStatusPoll([&clock] { clock->Advance(10000); });

    monitor->FailErase(true);
    EXPECT_EQ(0, EraseDataFlashBlock(0x3000));
    EXPECT_EQ(1, monitor->Snapshot().statusPolls); // an erase error answers at once
    monitor->FailErase(false);

    // A program error is not answered at once: the unit fails when the time limit has passed.
    monitor->FailProgram(true);
    const int polls = monitor->Snapshot().statusPolls;
    DWORD start = GetTickCount();
    const BYTE data[2] = {0x12, 0x34};
    EXPECT_EQ(0, ProgramDataFlash(0x3000, data, 2, 0));
    EXPECT_GT(GetTickCount() - start, kDataFlashPollMs);
    EXPECT_GT(monitor->Snapshot().statusPolls - polls, 5);
    monitor->FailProgram(false);

    // A device that never gets ready fails the erase by the time limit too.
    monitor->StayBusy(true);
    start = GetTickCount();
    EXPECT_EQ(0, EraseDataFlashBlock(0x3000));
    EXPECT_GT(GetTickCount() - start, kDataFlashPollMs);
    EXPECT_FALSE(MonitorLinkIsDown());
}

// The packet carries the mode and every item in order; the board's registers take each item.
TEST_F(MonitorTest, MaskedRegisterWriteCarriesEveryItem) {
    sim::Bytes sent;
    std::unique_ptr<sim::TargetChip> chip;
    std::unique_ptr<sim::MaskedRegisterWrite> registers;
    sim::Emulator::LinkHandler before;
    {
        auto hold = device->Lock();
        sim::Emulator& emulator = device->Firmware();
        before = emulator.GetLinkHandler();
        chip = std::make_unique<sim::TargetChip>(emulator, sim::ChipLayout{});
        registers = std::make_unique<sim::MaskedRegisterWrite>(emulator, *chip);
        emulator.SetLinkHandler([&sent, next = emulator.GetLinkHandler()](const sim::Bytes& packet) {
            sent = packet;
            return next(packet);
        });
        const uint8_t old[2] = {0x5A, 0xF4};
        chip->Memory().Write(0x04, &old[0], 1);
        chip->Memory().Write(0x0A, &old[1], 1);
    }
    const MaskedRegisterItem items[2] = {{0x0004, 'B', 0x0012, 0x00A1}, {0x000A, 'B', 0x0001, 0x0003}};
    EXPECT_EQ(1, WriteMaskedRegisters(0x01, 2, items));
    auto hold = device->Lock();
    device->Firmware().SetLinkHandler(before);
    EXPECT_EQ("001A5A23001A"
              "01"
              "0400000020421200A100"
              "0A000000204201000300"
              "81",
              Hex(sent));
    uint8_t now[2] = {};
    chip->Memory().Read(0x04, &now[0], 1);
    chip->Memory().Read(0x0A, &now[1], 1);
    EXPECT_EQ(0xB3, now[0]);
    EXPECT_EQ(0x03, now[1]);
}

TEST_F(MonitorTest, TheFlashWriteProgramErasesProgramsReadsAndJumps) {
    writer->WriteFlash(0xC000, sim::Bytes(256, 0x00));
    ASSERT_EQ(1, WriterEraseBlock(0xC000));
    ASSERT_EQ(1, WriterBegin());
    const sim::Bytes record = Pattern(128, 0x40);
    ASSERT_EQ(1, WriterWrite128(0xC080, record.data()));
    ASSERT_EQ(1, WriterEnd());
    BYTE page[256];
    ASSERT_EQ(1, WriterRead256(0xC000, page));
    EXPECT_EQ(sim::Bytes(128, 0xFF), sim::Bytes(page, page + 128));
    EXPECT_EQ(record, sim::Bytes(page + 128, page + 256));
    ASSERT_EQ(1, WriterJump(0x00012345));
    EXPECT_EQ(6, GetLastWriterStatus());

    const auto state = writer->Snapshot();
    EXPECT_EQ(std::vector<uint32_t>{0xC000}, state.erased);
    EXPECT_EQ(std::vector<uint32_t>{0xC080}, state.records);
    EXPECT_EQ(0x00012345u, state.jump);
    ASSERT_EQ(6u, state.served.size());
    EXPECT_EQ("000645"
              "00C00000"
              "81",
              Hex(state.served[0]));
    EXPECT_EQ("00025781", Hex(state.served[1]));
    uint8_t sum = uint8_t(0x80 + 0xC0);
    for (uint8_t b : record)
        sum = uint8_t(sum + b);
    EXPECT_EQ(136u, state.served[2].size());
    EXPECT_EQ("008680C00000", Hex(state.served[2]).substr(0, 12));
    EXPECT_EQ(sum, state.served[2][134]);
    EXPECT_EQ("00021181", Hex(state.served[3]));
    EXPECT_EQ("000652"
              "C00000"
              "A581",
              Hex(state.served[4]));
    EXPECT_EQ("000646"
              "45230100"
              "81",
              Hex(state.served[5]));
}

TEST_F(MonitorTest, FlashWriteProgramRefusalsAndNegativeAnswersSetTheLastStatus) {
    BYTE data[128] = {};
    BYTE page[256];
    struct Case {
        const char* name;
        std::function<void()> fault;
        std::function<int()> call;
        int status;
        bool sends;
    } cases[] = {
        {"odd record address", [] {}, [&] { return WriterWrite128(0xC001, data); }, 255, false},
        {"no record data", [] {}, [&] { return WriterWrite128(0xC000, nullptr); }, 255, false},
        {"odd erase address", [] {}, [&] { return WriterEraseBlock(0xC001); }, 255, false},
        {"page not on 256", [] {}, [&] { return WriterRead256(0xC080, page); }, 255, false},
        {"no page buffer", [] {}, [&] { return WriterRead256(0xC000, nullptr); }, 255, false},
        {"sum error", [&] { writer->SumErrors(1); },
         [&] {
             WriterBegin();
             return WriterWrite128(0xC000, data);
         },
         0x91, true},
        {"write error", [&] { writer->WriteErrors(1); }, [&] { return WriterWrite128(0xC000, data); }, 0xA3,
         true},
        {"erase error", [&] { writer->EraseErrors(1); }, [&] { return WriterEraseBlock(0xE000); }, 0xA1,
         true},
        // A page whose pad is wrong fails the check: no negative answer, so 255.
        {"page pad", [&] { writer->BadPagePads(1); }, [&] { return WriterRead256(0xC000, page); }, 255, true},
    };
    for (const Case& c : cases) {
        c.fault();
        const size_t traffic = Traffic();
        EXPECT_EQ(0, c.call()) << c.name;
        EXPECT_EQ(c.status, GetLastWriterStatus()) << c.name;
        EXPECT_EQ(c.sends, Traffic() != traffic) << c.name;
        EXPECT_EQ(1, WriterEnd()) << c.name; // a good exchange puts the status back
        EXPECT_EQ(6, GetLastWriterStatus()) << c.name;
    }

    // No answer at all is not a negative answer.
    platform::ScopedFakeClock clock;
    writer->DropReplies(1);
    EXPECT_EQ(0, WriterBegin());
    EXPECT_EQ(255, GetLastWriterStatus());
}

} // namespace
