/*
 * Checks the Win32 serial port functions on a pseudo-terminal instead of real hardware. The
 * fixture registers the slave end as COM3 and opens it with CreateFileA; the tests then act as the
 * device at the other end by reading and writing the master, and look at the slave's termios to
 * see what a DCB turned into. Overlapped reads and writes share one OVERLAPPED and one event, so
 * an operation has to finish before the next one starts. The port must be configured before it is
 * opened and closed before it is opened again.
 */
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/win/File.h"
#include "platform/win/SerialPort.h"
#include "platform/win/Sync.h"

namespace {

// COM3 over a pseudo-terminal; the test holds the master side.
class SerialPortTest : public ::testing::Test {
protected:
    // The order matters: the terminal must exist before its name is registered, and the name must
    // be registered before COM3 can be opened. A failed ASSERT in here keeps the test body from
    // running.
    void SetUp() override {
        ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
        platform::ConfigureSerialPort(3, ttyname(slave_));
        port_ = CreateFileA("\\\\.\\COM3", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_FLAG_OVERLAPPED, nullptr);
        ASSERT_NE(port_, INVALID_HANDLE_VALUE);
        // A manual-reset event stays signalled after a wait, so the result can still be collected
        // after WaitForSingleObject has returned.
        event_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        ov_.hEvent = event_;
    }
    void TearDown() override {
        CloseHandle(port_);
        CloseHandle(event_);
        close(master_);
        close(slave_);
        platform::ResetSerialPorts();
    }
    // Terminal settings belong to the terminal and not to a descriptor, so slave_ shows what was
    // set through port_.
    termios SlaveTermios() {
        termios t{};
        tcgetattr(slave_, &t);
        return t;
    }
    int master_ = -1, slave_ = -1;
    HANDLE port_ = INVALID_HANDLE_VALUE;
    HANDLE event_ = nullptr;
    OVERLAPPED ov_{};
};

TEST_F(SerialPortTest, CommStateFollowsTermios) {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    dcb.BaudRate = 38400;
    dcb.ByteSize = 7;
    dcb.Parity = ODDPARITY;
    dcb.StopBits = TWOSTOPBITS;
    // The two directions map to separate flags: fOutX to IXON, which pauses our output, and fInX
    // to IXOFF, which pauses the peer.
    dcb.fOutX = 1;
    dcb.fInX = 1;
    dcb.XonChar = 0x11;
    dcb.XoffChar = 0x13;
    ASSERT_TRUE(SetCommState(port_, &dcb));
    termios t = SlaveTermios();
    EXPECT_TRUE(t.c_cflag & CSTOPB);
    EXPECT_FALSE(t.c_cflag & CRTSCTS);
    EXPECT_TRUE(t.c_iflag & IXON);
    EXPECT_TRUE(t.c_iflag & IXOFF);
    EXPECT_EQ(t.c_cc[VSTART], 0x11);
    EXPECT_EQ(t.c_cc[VSTOP], 0x13);
    DCB back{};
    ASSERT_TRUE(GetCommState(port_, &back));
    EXPECT_EQ(back.BaudRate, 38400u);
    EXPECT_EQ(back.ByteSize, 7);
    EXPECT_EQ(back.Parity, ODDPARITY);

    // Switches from software to hardware flow control on the same port, so flags set by the first
    // call must be cleared and not just added to.
    dcb.fOutX = dcb.fInX = 0;
    dcb.fOutxCtsFlow = 1;
    dcb.fRtsControl = RTS_CONTROL_HANDSHAKE;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.BaudRate = 14400; // not one of the classic rates: kept as given
    ASSERT_TRUE(SetCommState(port_, &dcb));
    t = SlaveTermios();
    EXPECT_TRUE(t.c_cflag & CRTSCTS);
    EXPECT_FALSE(t.c_iflag & IXON);
    ASSERT_TRUE(GetCommState(port_, &back));
    EXPECT_EQ(back.BaudRate, 14400u);

    // Zero is not a speed; in termios it stands for hanging up. The call must refuse it.
    dcb.BaudRate = 0;
    EXPECT_FALSE(SetCommState(port_, &dcb));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(SerialPortTest, OverlappedReadEndsOneMillisecondAfterTheLastByte) {
    // Sets a gap of 1 ms between bytes and no total timeout. The gap is counted from a received
    // byte, so with no data the read has no time limit.
    COMMTIMEOUTS to{1, 0, 0, 0, 0};
    SetCommTimeouts(port_, &to);
    char buffer[16] = {};
    ASSERT_FALSE(ReadFile(port_, buffer, sizeof buffer, nullptr, &ov_));
    ASSERT_EQ(GetLastError(), DWORD(ERROR_IO_PENDING));
    // Nothing arrives: the read stays pending.
    EXPECT_EQ(WaitForSingleObject(event_, 50), WAIT_TIMEOUT);
    // Three bytes do not fill the buffer of 16, so only the gap can end the read. There is no
    // newline either, so a terminal that collected whole lines would hold them back.
    ASSERT_EQ(write(master_, "abc", 3), 3);
    ASSERT_EQ(WaitForSingleObject(event_, 5000), WAIT_OBJECT_0);
    DWORD n = 0;
    ASSERT_TRUE(GetOverlappedResult(port_, &ov_, &n, FALSE));
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(std::string(buffer, 3), "abc");
}

TEST_F(SerialPortTest, WritesReachThePeerAndCancelEndsAPendingRead) {
    const char text[] = "hello";
    DWORD n = 0;
    // An overlapped write may finish at once or stay pending, and both are accepted; the waiting
    // call below collects the result either way.
    if (!WriteFile(port_, text, 5, nullptr, &ov_)) {
        ASSERT_EQ(GetLastError(), DWORD(ERROR_IO_PENDING));
    }
    ASSERT_TRUE(GetOverlappedResult(port_, &ov_, &n, TRUE));
    EXPECT_EQ(n, 5u);
    char got[8] = {};
    ASSERT_EQ(read(master_, got, sizeof got), 5);
    EXPECT_STREQ(got, "hello");

    char buffer[4];
    ASSERT_FALSE(ReadFile(port_, buffer, sizeof buffer, nullptr, &ov_));
    EXPECT_TRUE(CancelIo(port_));
    // A cancelled read still completes, with an error, so this wait returns. It also makes sure
    // that the read is over before buffer and ov_ are used again.
    EXPECT_FALSE(GetOverlappedResult(port_, &ov_, &n, TRUE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_OPERATION_ABORTED));

    ASSERT_FALSE(ReadFile(port_, buffer, sizeof buffer, nullptr, &ov_));
    // PURGE_RXABORT ends a pending read as CancelIo does.
    EXPECT_TRUE(PurgeComm(port_, PURGE_RXABORT | PURGE_RXCLEAR | PURGE_TXABORT | PURGE_TXCLEAR));
    EXPECT_FALSE(GetOverlappedResult(port_, &ov_, &n, TRUE));
}

TEST_F(SerialPortTest, OneHandleAtATimeModemLinesKeptAndModemsNamed) {
    // The fixture still holds COM3, so a second open is denied. COM9 fails for another reason: it
    // was never configured.
    EXPECT_EQ(CreateFileA("\\\\.\\COM3", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                          FILE_FLAG_OVERLAPPED, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(CreateFileA("\\\\.\\COM9", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);

    ASSERT_TRUE(EscapeCommFunction(port_, SETDTR));
    // The output lines are reported as the other end would see them, so raising DTR shows up as
    // DSR.
    EXPECT_EQ(platform::SerialOutputLines(3), DWORD(MS_DSR_ON));
    ASSERT_TRUE(EscapeCommFunction(port_, CLRDTR));
    EXPECT_EQ(platform::SerialOutputLines(3), 0u);
    // The test supplies the input lines itself, as a pseudo-terminal has no modem lines.
    platform::SetSerialModemStatus(3, MS_CTS_ON | MS_RING_ON);
    DWORD status = 0;
    ASSERT_TRUE(GetCommModemStatus(port_, &status));
    EXPECT_EQ(status, DWORD(MS_CTS_ON | MS_RING_ON));

    COMMCONFIG config{};
    DWORD size = sizeof config;
    ASSERT_TRUE(GetCommConfig(port_, &config, &size));
    EXPECT_EQ(config.dwProviderSubType, DWORD(PST_RS232));
    // The port must be closed first, as one handle at a time is allowed. The new handle goes back
    // into port_, so TearDown closes it.
    CloseHandle(port_);
    platform::ConfigureSerialPort(3, ttyname(slave_), PST_MODEM);
    // The plain name COM3 opens the same port as the form with the device prefix.
    port_ = CreateFileA("COM3", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED,
                        nullptr);
    ASSERT_NE(port_, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(GetCommConfig(port_, &config, &size));
    EXPECT_EQ(config.dwProviderSubType, DWORD(PST_MODEM));
}

} // namespace
