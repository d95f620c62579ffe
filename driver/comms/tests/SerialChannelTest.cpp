// A host loads Wirelane.dll, takes the communications interface through the library's
// QueryInterface export and works a serial port: COM3 over a pseudo-terminal whose master side the
// test holds.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "driver/comms/CommsApi.h"
#include "driver/comms/tests/CommsTestSupport.h"
#include "platform/afx/Resource.h"
#include "platform/testing/ScriptedUiDriver.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/Clock.h"
#include "platform/win/Module.h"
#include "platform/win/SerialPort.h"
#include "platform/win/Thread.h"

using commstest::Bstr;
using commstest::Take;

namespace {

std::atomic<uint32_t> g_readBytes{0};
std::atomic<uint32_t> g_largestWrite{0};
std::atomic<uint32_t> g_writes{0};
std::atomic<uint32_t> g_errors{0};

void CountRead(uint32_t count, uint32_t) {
    g_readBytes += count;
}
void NoteWrite(uint32_t count, uint32_t) {
    ++g_writes;
    uint32_t seen = g_largestWrite;
    while (count > seen && !g_largestWrite.compare_exchange_weak(seen, count)) {
    }
}
uint32_t PaceTo16(HANDLE, HANDLE, uint32_t* count) {
    if (*count > 16) *count = 16;
    return 0;
}
void CountError(uint32_t, uint32_t) {
    ++g_errors;
}

const char kOpenCom3[] = "[I|VERSION|1] [S|INTERFACE|SERIAL] [S|BAUD|19200] [S|PORTNAME|COM3] ";

class SerialComms : public ::testing::Test {
protected:
    void SetUp() override {
        g_readBytes = g_largestWrite = g_writes = g_errors = 0;
        ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
        termios raw{};
        tcgetattr(master_, &raw);
        cfmakeraw(&raw);
        tcsetattr(master_, TCSANOW, &raw);
        platform::ConfigureSerialPort(3, ttyname(slave_));
        std::string path = platform::testing::BinDir() + "/Wirelane.dll";
        module_ = LoadLibraryA(path.c_str());
        ASSERT_NE(module_, nullptr);
        auto query = reinterpret_cast<HRESULT (*)(REFIID, void**)>(GetProcAddress(module_, "QueryInterface"));
        ASSERT_NE(query, nullptr);
        void* object = nullptr;
        ASSERT_EQ(query(CLSID_CommsInterface, &object), S_OK);
        comms_ = static_cast<ICommsInterface*>(object);
    }

    void TearDown() override {
        if (comms_) {
            comms_->Close();
            comms_->SetSettings(Bstr("<INTERFACE|NONE>"));
        }
        if (module_) FreeLibrary(module_);
        close(master_);
        close(slave_);
        platform::ResetSerialPorts();
    }

    // Opens COM3 with the given settings and takes its one channel.
    ICommsChannel* OpenChannel(const std::string& settings) {
        EXPECT_EQ(comms_->Open(Bstr(kOpenCom3)), S_OK);
        EXPECT_EQ(comms_->SetSettings(Bstr(settings)), S_OK);
        uint32_t count = 0;
        CommsChannelSummary* table = nullptr;
        EXPECT_EQ(comms_->GetChannels(&count, &table, CountError), S_OK);
        EXPECT_EQ(count, 1u);
        IUnknown* object = nullptr;
        EXPECT_EQ(comms_->GetChannel(0, &object), S_OK);
        void* channel = nullptr;
        EXPECT_EQ(object ? object->QueryInterface(kCommsChannelIds[0], &channel) : E_FAIL, S_OK);
        return static_cast<ICommsChannel*>(channel);
    }

    std::string Settings() {
        BSTR b = nullptr;
        EXPECT_EQ(comms_->GetSettings(&b), S_OK);
        return Take(b);
    }

    // The master side's bytes until `count` have come.
    std::vector<uint8_t> ReadMaster(size_t count) {
        std::vector<uint8_t> got(count);
        size_t have = 0;
        while (have < count) {
            ssize_t n = read(master_, got.data() + have, count - have);
            if (n <= 0) break;
            have += size_t(n);
        }
        got.resize(have);
        return got;
    }

    // Waits in real time (no platform wait, so a fake clock stands still) until the channel holds n bytes.
    void AwaitReadCount(ICommsChannel* channel, uint32_t n) {
        uint32_t held = 0;
        for (int i = 0; i < 5000 && held < n; ++i) {
            channel->GetReadCount(&held);
            if (held < n) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_GE(held, n);
    }

    int master_ = -1, slave_ = -1;
    HMODULE module_ = nullptr;
    ICommsInterface* comms_ = nullptr;
};

TEST_F(SerialComms, OpenStringSettingsAndTermiosFollowTheKeys) {
    ASSERT_EQ(comms_->Open(Bstr(kOpenCom3)), S_OK);
    BSTR b = nullptr;
    comms_->GetConfiguration(&b);
    EXPECT_EQ(Take(b), kOpenCom3);
    ASSERT_EQ(comms_->SetSettings(Bstr("<DEFAULT|>")), S_OK);
    EXPECT_EQ(Settings(), "<INTERFACE|SERIAL><PORT_NAME|COM1><BAUD|9600><DATA_BITS|8><PARITY|N><STOP_BITS|1>"
                          "<FLOW_CONTROL|NONE><XONCHAR|0x11><XOFFCHAR|0x13><WRITE_PAUSE_TIME|0>"
                          "<WRITE_PACKET_SIZE|NONE><LATENCY_ALLOWANCE_TIME|30><CALLBACKS|OFF>");
    ASSERT_EQ(comms_->SetSettings(Bstr("<PORT_NAME|COM3><FLOW_CONTROL|SOFTWARE>")), S_OK);
    uint32_t count = 0;
    CommsChannelSummary* table = nullptr;
    ASSERT_EQ(comms_->GetChannels(&count, &table, nullptr), S_OK);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(table[0].kind, 1u);
    EXPECT_EQ(table[0].inPacketSize, 1u);
    termios t{};
    ASSERT_EQ(tcgetattr(slave_, &t), 0);
    EXPECT_TRUE(t.c_iflag & IXON);
    EXPECT_TRUE(t.c_iflag & IXOFF);
    EXPECT_EQ(t.c_cc[VSTART], 0x11);
    EXPECT_EQ(t.c_cc[VSTOP], 0x13);
    EXPECT_FALSE(t.c_cflag & CSTOPB);
    EXPECT_FALSE(t.c_cflag & CRTSCTS);

    // Settings of an open port apply at once; the interface cannot change while open.
    EXPECT_EQ(comms_->SetSettings(Bstr("<PARITY|E>")), S_OK);
    EXPECT_EQ(comms_->SetSettings(Bstr("<STOP_BITS|2>")), S_OK);
    ASSERT_EQ(comms_->SetSettings(Bstr("<XOFFCHAR|0x14>")), S_OK);
    EXPECT_NE(Settings().find("<PARITY|E><STOP_BITS|2>"), std::string::npos);
    tcgetattr(slave_, &t);
    EXPECT_TRUE(t.c_cflag & CSTOPB);
    EXPECT_EQ(t.c_cc[VSTOP], 0x14);
    EXPECT_EQ(comms_->SetSettings(Bstr("<INTERFACE|USB>")), E_FAIL);
    comms_->GetLastErrorText(&b);
    EXPECT_EQ(Take(b), "Bad configuration parameter for key word \"INTERFACE\"");
    EXPECT_EQ(comms_->SetSettings(Bstr("<INTERFACE|SERIAL>")), S_OK);
    comms_->GetStatusText(&b);
    EXPECT_EQ(Take(b), "Serial device \"COM3\" open at baud rate 9600");

    // A second call while open gives the same table.
    CommsChannelSummary* again = nullptr;
    ASSERT_EQ(comms_->GetChannels(&count, &again, nullptr), S_OK);
    EXPECT_EQ(again, table);
    EXPECT_EQ(comms_->Close(), S_OK);
    IUnknown* object = nullptr;
    EXPECT_EQ(comms_->GetChannel(0, &object), E_FAIL);
    comms_->GetStatusText(&b);
    EXPECT_EQ(Take(b), "Serial device \"COM3\" closed");
}

TEST_F(SerialComms, ChannelCarriesTwoMegabytesInOrderAndReadsBack) {
    platform::ScopedFakeClock clock;
    clock->SetAutoAdvance(false);
    std::atomic<bool> done{false};
    // The line time of a megabyte at 9600 baud passes in a moment of real time.
    std::thread advancer([&] {
        while (!done) {
            clock->Advance(10000);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // A thread an earlier test started may still be ending; let it go before counting.
    platform::JoinAllThreads();
    size_t threadsBefore = platform::RunningThreadCount();
    ICommsChannel* channel = OpenChannel("<PORT_NAME|COM3>");
    ASSERT_NE(channel, nullptr);
    ASSERT_EQ(channel->SetReadCallback(CountRead), S_OK);
    ASSERT_EQ(channel->Start(), S_OK);

    std::vector<uint8_t> data(2u << 20);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 7 + i / 251);
    std::vector<uint8_t> got;
    std::thread reader([&] { got = ReadMaster(data.size()); });
    uint32_t written = 0;
    EXPECT_EQ(channel->Write(data.data(), uint32_t(data.size()), &written, 3600000), S_OK);
    reader.join();
    EXPECT_EQ(written, data.size());
    EXPECT_TRUE(got == data);

    ASSERT_EQ(write(master_, "abcdefgh", 8), 8);
    AwaitReadCount(channel, 8);
    char buffer[8] = {};
    uint32_t n = 0;
    EXPECT_EQ(channel->Read(buffer, 3, &n, 1000), S_OK);
    EXPECT_EQ(std::string(buffer, n), "abc");
    EXPECT_EQ(channel->ReadAvailable(buffer, sizeof buffer, &n), S_OK);
    EXPECT_EQ(std::string(buffer, n), "defgh");
    // The pump tells the callback of bytes once they can be read: its last call may come a moment
    // after the reads above. It tells of each byte once.
    for (int i = 0; i < 5000 && g_readBytes < 8u; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(g_readBytes, 8u);
    n = 99;
    EXPECT_EQ(channel->Read(buffer, 0, &n, 1000), S_OK);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(g_errors, 0u);

    done = true;
    advancer.join();
    EXPECT_EQ(comms_->Close(), S_OK);
    // No pump runs once the channels are closed.
    EXPECT_EQ(platform::RunningThreadCount(), threadsBefore);
    IUnknown* object = nullptr;
    EXPECT_EQ(comms_->GetChannel(0, &object), E_FAIL);
}

TEST_F(SerialComms, ReadTimeOutsHoldOnTheReplaceableClock) {
    platform::ScopedFakeClock clock;
    ICommsChannel* channel = OpenChannel("<PORT_NAME|COM3><LATENCY_ALLOWANCE_TIME|30>");
    ASSERT_NE(channel, nullptr);
    channel->Start();
    char buffer[16];
    uint32_t n = 99;
    DWORD start = GetTickCount();
    EXPECT_EQ(channel->Read(buffer, 10, &n, 2000), E_FAIL);
    // Nothing came: the time-out and the latency allowance.
    EXPECT_EQ(GetTickCount() - start, 2030u);
    EXPECT_EQ(n, 0u); // nothing was taken, and the count says so

    ASSERT_EQ(write(master_, "wxyz", 4), 4);
    AwaitReadCount(channel, 4);
    start = GetTickCount();
    n = 0;
    EXPECT_EQ(channel->Read(buffer, 10, &n, 2000), E_FAIL);
    EXPECT_EQ(n, 4u);
    // Bytes were taken: no latency allowance.
    EXPECT_EQ(GetTickCount() - start, 2000u);
    EXPECT_EQ(std::string(buffer, 4), "wxyz");
}

TEST_F(SerialComms, StopDuringTheWritePauseReturnsThePumpToIdle) {
    platform::ScopedFakeClock clock;
    ICommsChannel* channel = OpenChannel("<PORT_NAME|COM3><WRITE_PACKET_SIZE|1><WRITE_PAUSE_TIME|100000>");
    ASSERT_NE(channel, nullptr);
    // The kernel hands the byte from the terminal's side to ours on a worker of its own: while it
    // does, every thread here sleeps and the clock would end the pause early. Time stands still
    // until the byte is in.
    clock->SetAutoAdvance(false);
    uint32_t n = 0;
    ASSERT_EQ(channel->WriteAvailable("xy", 2, &n), S_OK);
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(ReadMaster(1), std::vector<uint8_t>{'x'});
    clock->SetAutoAdvance(true);
    DWORD start = GetTickCount();
    ASSERT_EQ(channel->Stop(), S_OK);
    EXPECT_LT(GetTickCount() - start, 2500u); // acknowledged, not abandoned
    pollfd peer = {master_, POLLIN, 0};
    EXPECT_EQ(poll(&peer, 1, 50), 0); // the second byte stays in the ring
}

// The library carries its dialogs' templates; a host's ShowConfiguration runs them.
TEST_F(SerialComms, LibraryShowsItsOwnDialogs) {
    const platform::ResDialog* t = platform::FindDialogTemplate(reinterpret_cast<HINSTANCE>(module_), 2005);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->caption, "Select Interface Type");
    platform::ScriptedUiDriver ui;
    ui.OnDialog(2005, [](platform::DialogActor& act) { act.Click(2010); act.Click(IDOK); });
    ui.OnDialog(2003, [](platform::DialogActor& act) {
        EXPECT_EQ(act.Text(2008), "9600");
        act.Click(IDCANCEL);
    });
    EXPECT_EQ(comms_->ShowConfiguration(), S_FALSE);
    EXPECT_EQ(Settings().rfind("<INTERFACE|SERIAL>", 0), 0u);
    EXPECT_TRUE(ui.Errors().empty());
}

TEST_F(SerialComms, PacingCallbackCapsEveryTransfer) {
    ICommsChannel* channel = OpenChannel("<PORT_NAME|COM3><BAUD|115200><CALLBACKS|ON>");
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->SetPacingCallback(PaceTo16), S_OK);
    EXPECT_EQ(channel->SetWriteCallback(NoteWrite), S_OK);
    std::vector<uint8_t> data(200);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i);
    std::vector<uint8_t> got;
    std::thread reader([&] { got = ReadMaster(data.size()); });
    uint32_t written = 0;
    EXPECT_EQ(channel->Write(data.data(), uint32_t(data.size()), &written, 2000), S_OK);
    reader.join();
    EXPECT_TRUE(got == data);
    // Write returns once the ring is empty; the pump reports its last transfer just after.
    for (int i = 0; i < 200 && g_writes < 13u; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_LE(g_largestWrite, 16u);
    EXPECT_GE(g_writes, 13u);

    // Without CALLBACKS the packet size alone limits a transfer.
    g_largestWrite = 0;
    ASSERT_EQ(comms_->SetSettings(Bstr("<CALLBACKS|OFF><WRITE_PACKET_SIZE|64>")), S_OK);
    std::thread reader2([&] { got = ReadMaster(data.size()); });
    EXPECT_EQ(channel->Write(data.data(), uint32_t(data.size()), &written, 2000), S_OK);
    reader2.join();
    EXPECT_TRUE(got == data);
    EXPECT_EQ(g_largestWrite, 64u);
}

// A port whose peer hangs up while nobody reads: the read pump meets the device error first, and
// the next Read fails at once with what came before, not after its whole time-out.
TEST_F(SerialComms, AReadAfterTheLineHungUpFailsAtOnce) {
    platform::ScopedFakeClock clock;
    ICommsChannel* channel = OpenChannel("<PORT_NAME|COM3><LATENCY_ALLOWANCE_TIME|30>");
    ASSERT_NE(channel, nullptr);
    channel->Start();
    ASSERT_EQ(write(master_, "ab", 2), 2);
    AwaitReadCount(channel, 2);
    close(master_);
    master_ = -1;
    for (int i = 0; i < 5000 && g_errors == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GT(g_errors.load(), 0u) << "the hang-up was not seen";
    char buffer[8] = {};
    uint32_t n = 0;
    const DWORD start = GetTickCount();
    EXPECT_EQ(channel->Read(buffer, 8, &n, 100000), E_FAIL);
    EXPECT_LT(GetTickCount() - start, 1000u);
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(std::string(buffer, 2), "ab");
}

} // namespace
