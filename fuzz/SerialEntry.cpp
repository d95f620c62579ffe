// The fuzz entry over what a serial device sends a channel of the communications component: COM3 is
// a pseudo-terminal whose other side the entry holds; the device's bytes arrive while the channel
// runs with the flow control the input picks, and the host reads them and writes its own.
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "driver/comms/CommsApi.h"
#include "driver/comms/CommsInterface.h"
#include "fuzz/FuzzEntries.h"
#include "fuzz/FuzzSupport.h"
#include "platform/com/BStr.h"
#include "platform/win/Clock.h"
#include "platform/win/SerialPort.h"

namespace fuzz {
namespace {

// The pseudo-terminal of COM3, made once for the process. The entry's side does not block.
struct Terminal {
    int device = -1, port = -1;
    Terminal() {
        setenv("ZOR_USB", "none", 1);
        InstallQuietUi();
        if (openpty(&device, &port, nullptr, nullptr, nullptr) != 0) Broken("no pseudo-terminal");
        termios raw{};
        tcgetattr(device, &raw);
        cfmakeraw(&raw);
        tcsetattr(device, TCSANOW, &raw);
        fcntl(device, F_SETFL, fcntl(device, F_GETFL) | O_NONBLOCK);
        platform::ConfigureSerialPort(3, ttyname(port));
    }
    // Whatever the host wrote, taken away so that the next input starts on an empty line.
    void Drain() const {
        char buffer[4096];
        while (read(device, buffer, sizeof buffer) > 0) {
        }
    }
};

BSTR Text(const std::string& text) {
    return platform::AnsiToBstr(text.c_str());
}

} // namespace

int SerialBytes(const uint8_t* data, size_t size) {
    static Terminal terminal;
    if (size < 3) return 0;
    // The channel's waits end at their time-outs as soon as every thread waits.
    platform::ScopedFakeClock clock;
    static const char* const kFlow[] = {"NONE", "HARDWARE", "SOFTWARE"};
    char settings[160];
    std::snprintf(settings, sizeof settings,
                  "<PORT_NAME|COM3><FLOW_CONTROL|%s><XONCHAR|0x%02X><XOFFCHAR|0x%02X><LATENCY_ALLOWANCE_TIME|%d>",
                  kFlow[data[0] % 3], data[1], data[2], data[0] / 3 % 64);
    CommsInterface comms;
    BSTR open = Text("[I|VERSION|1] [S|INTERFACE|SERIAL] [S|BAUD|115200] [S|PORTNAME|COM3] ");
    BSTR text = Text(settings);
    uint32_t count = 0;
    CommsChannelSummary* table = nullptr;
    IUnknown* object = nullptr;
    void* face = nullptr;
    if (comms.Open(open) == S_OK && comms.SetSettings(text) == S_OK &&
        comms.GetChannels(&count, &table, nullptr) == S_OK && count > 0 && comms.GetChannel(0, &object) == S_OK &&
        object && object->QueryInterface(kCommsChannelIds[0], &face) == S_OK && face) {
        auto* channel = static_cast<ICommsChannel*>(face);
        channel->Start();
        // The device's bytes, then the host's reads: a counted one, one of what is there, and a
        // write of its own that flow control may hold.
        const uint8_t* bytes = data + 3;
        const size_t length = size - 3;
        // libFuzzer's timer signal may interrupt the write before it takes a byte: it is made again.
        ssize_t written = 0;
        if (length) {
            do
                written = write(terminal.device, bytes, length);
            while (written < 0 && errno == EINTR);
        }
        if (written < 0) {
            const std::string why = std::string("the terminal takes no bytes: ") + std::strerror(errno);
            Broken(why.c_str());
        }
        std::vector<uint8_t> buffer(length + 16);
        uint32_t n = 0;
        channel->Read(buffer.data(), uint32_t(length), &n, 50);
        if (n > length) Broken("a read gave more than it was asked for");
        channel->ReadAvailable(buffer.data(), uint32_t(buffer.size()), &n);
        if (n > buffer.size()) Broken("a read gave more than its buffer holds");
        channel->Write(bytes, uint32_t(length), &n, 50);
        channel->Stop();
    }
    comms.Close();
    SysFreeString(open);
    SysFreeString(text);
    // Output stopped by the device's stop character goes on for the next input.
    tcflow(terminal.port, TCOON);
    tcflush(terminal.port, TCIOFLUSH);
    terminal.Drain();
    return 0;
}

} // namespace fuzz
