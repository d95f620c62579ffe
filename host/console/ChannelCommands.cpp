// The IDE's road to the generic communications component of Wirelane.dll: a channel opened from
// an open string, written and read, the interface and port dialogs; a loop-back peer on a serial
// port for a session without a device of its own. And the simulated emulator's USB device leaving
// and coming back.
#include "host/Console.h"

#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <cerrno>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>

#include "driver/comms/CommsApi.h"
#include "host/HostText.h"
#include "host/ServiceFace.h"
#include "host/console/ConsoleShared.h"
#include "platform/usb/QiroUsb.h"
#include "platform/win/Module.h"
#include "platform/win/SerialPort.h"

namespace host {

namespace {

// The last device error the component reported from its pumps, for the next line that fails by it.
std::atomic<uint32_t> g_deviceError{0};
// The component gets this through GetChannels and calls it from its pump threads while the console
// reads the value on its own thread, so the store is atomic. Only the newest code is kept; the
// second argument is ignored.
void NoteDeviceError(uint32_t code, uint32_t) {
    g_deviceError = code;
}

// Bounds the buffer that read allocates. The usage text of read spells the same limit out as 4096,
// so the two change together.
constexpr uint32_t kChannelMostRead = 4096;
constexpr DWORD kChannelWriteWaitMs = 2000;
constexpr DWORD kChannelReadWaitMs = 1000;

// Takes ownership of the BSTR: it is freed here, so a caller passes each string once and must not
// touch it afterwards.
std::string ChannelText(BSTR text) {
    std::string s = platform::BstrToAnsi(text);
    SysFreeString(text);
    return s;
}

// What the component answers to a BSTR text argument.
HRESULT WithBstr(const std::string& text, const std::function<HRESULT(BSTR)>& call) {
    // The BSTR lives only for the length of the call and is freed whatever the result, so the
    // callee must not keep the pointer.
    BSTR b = platform::AnsiToBstr(text.c_str());
    const HRESULT hr = call(b);
    SysFreeString(b);
    return hr;
}

} // namespace

// A peer on a pseudo-terminal that sends back every byte it gets, configured as a COM port.
class ChannelLoopbackPeer {
public:
    // Destroying a std::thread that is still joinable terminates the process, so the peer always
    // hangs up first.
    ~ChannelLoopbackPeer() { HangUp(); }
    bool Start(int port) {
        if (openpty(&m_master, &m_slave, nullptr, nullptr, nullptr) != 0) return false;
        // Raw mode stops the terminal from echoing, translating line ends or waiting for whole
        // lines. With terminal echo left on, every byte the peer sends back would return to it and
        // circle without end.
        termios raw{};
        tcgetattr(m_master, &raw);
        cfmakeraw(&raw);
        tcsetattr(m_master, TCSANOW, &raw);
        platform::ConfigureSerialPort(port, ttyname(m_slave));
        m_port = port;
        // Started last, because Echo reads m_master as soon as it runs.
        m_echo = std::thread([this] { Echo(); });
        return true;
    }
    void HangUp() {
        // m_master is -1 before a successful Start and after a hang-up, so a second call, such as
        // the destructor's after an explicit one, does nothing.
        if (m_master < 0) return;
        // The thread is told to stop and joined before the descriptors close; otherwise Echo could
        // poll or read a descriptor that is closed or already reused.
        m_stop = true;
        m_echo.join();
        close(m_master);
        close(m_slave);
        m_master = m_slave = -1;
    }
    int Port() const { return m_port; }

private:
    void Echo() {
        char bytes[512];
        while (!m_stop) {
            pollfd peer = {m_master, POLLIN, 0};
            // The 20 ms limit lets the loop look at m_stop even when no byte arrives, which keeps
            // the join in HangUp short.
            if (poll(&peer, 1, 20) <= 0 || !(peer.revents & POLLIN)) continue;
            const ssize_t n = read(m_master, bytes, sizeof bytes);
            // A write may take only part of the bytes: of 512 read, if 200 go out, the next write
            // starts at byte 200 with 312 left. EAGAIN and EINTR are tried again; another error
            // drops the remainder of this block.
            for (ssize_t sent = 0; n > 0 && sent < n;) {
                const ssize_t w = write(m_master, bytes + sent, size_t(n - sent));
                if (w <= 0 && errno != EAGAIN && errno != EINTR) break;
                if (w > 0) sent += w;
            }
        }
    }
    // The peer keeps the slave side open itself, so the master sees no hang-up when the component
    // closes the port, and the same peer can serve a later open.
    int m_master = -1, m_slave = -1, m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_echo;
};

// The component's interface, the channel open on it and the loop-back peer. Closing it closes the
// channels, hangs the peer up and lets the library go.
struct ChannelRoad {
    HMODULE module = nullptr;
    ICommsInterface* comms = nullptr;
    // Non-null exactly while a data channel is open; the commands test this pointer to accept or
    // refuse. It becomes invalid with comms->Close(), so Close clears it in the same step.
    ICommsChannel* channel = nullptr;
    uint32_t number = 0;
    std::unique_ptr<ChannelLoopbackPeer> peer;

    ~ChannelRoad() {
        // The order matters: the channel closes while its peer still answers, and the library goes
        // last because the code behind comms lies in it.
        Close();
        peer.reset();
        if (module) FreeLibrary(module);
    }
    // comms and module stay as they are, so a later open goes on with the loaded component.
    void Close() {
        if (comms) comms->Close();
        channel = nullptr;
    }
    // The component, loaded on first use; an error text, empty on success.
    std::string Reach() {
        if (comms) return "";
        module = LoadLibraryA(InstalledPath("Wirelane.dll").c_str());
        if (!module) return "cannot load Wirelane.dll";
        auto query = reinterpret_cast<HRESULT (*)(REFIID, void**)>(GetProcAddress(module, "QueryInterface"));
        void* object = nullptr;
        if (!query || query(CLSID_CommsInterface, &object) != S_OK || !object)
            return "Wirelane.dll answers no communications interface";
        comms = static_cast<ICommsInterface*>(object);
        return "";
    }
    // Needs a successful Reach first, as comms is used without a test.
    std::string LastError() {
        BSTR text = nullptr;
        comms->GetLastErrorText(&text);
        return ChannelText(text);
    }
    std::string Configuration() {
        BSTR text = nullptr;
        return comms->GetConfiguration(&text) == S_OK ? ChannelText(text) : std::string();
    }
};

Outcome Console::Channel(const Args& args) {
    std::istringstream line(args[0]);
    std::string verb, rest;
    line >> verb;
    // Only the blanks before the text are skipped; blanks inside it are kept, so "write a  b"
    // sends both spaces. A verb alone leaves rest empty.
    std::getline(line >> std::ws, rest);
    verb = Lower(verb);
    // The two helpers differ in outcome: refuse reports a well-formed command that could not be
    // done, usage one that was written wrongly.
    auto refuse = [this, &verb](const std::string& why) {
        m_out << "channel " << verb << ": " << why << "\n";
        return Outcome::Failed;
    };
    auto usage = [this](const char* text) { return Misused(std::string("usage: channel ") + text); };
    // Made by the first channel command and kept between commands. EndSession drops it before it
    // disconnects the component.
    if (!m_channelRoad) m_channelRoad = std::make_shared<ChannelRoad>();
    ChannelRoad& road = *m_channelRoad;

    if (verb == "loopback") {
        int port = 0;
        // Turning the number back into text rejects what atoi lets through: "COM3x" and "COM03"
        // both give 3, but "3" equals neither "3x" nor "03".
        if (rest.size() < 4 || Lower(rest.substr(0, 3)) != "com" || (port = std::atoi(rest.c_str() + 3)) < 1 ||
            port > 255 || std::to_string(port) != rest.substr(3))
            return usage("loopback COMn");
        if (road.peer) return refuse("a peer is on COM" + std::to_string(road.peer->Port()) + " already");
        auto peer = std::make_unique<ChannelLoopbackPeer>();
        if (!peer->Start(port)) return refuse("no pseudo-terminal for the peer");
        // Stored only once it has started, so a failed attempt leaves no peer behind and loopback
        // can be tried again.
        road.peer = std::move(peer);
        m_out << "channel: a loop-back peer is on COM" << port << "\n";
        return Outcome::Done;
    }
    if (verb == "hangup") {
        if (!rest.empty()) return usage("hangup");
        if (!road.peer) return refuse("no loop-back peer");
        const int port = road.peer->Port();
        road.peer.reset();
        m_out << "channel: the peer on COM" << port << " hung up\n";
        return Outcome::Done;
    }
    // The verbs above need no library; everything below uses road.comms and relies on this having
    // succeeded.
    if (const std::string error = road.Reach(); !error.empty()) return refuse(error);

    if (verb == "open") {
        if (rest.empty()) return usage("open TEXT");
        if (road.channel) return refuse("a channel is open: close it first");
        HRESULT hr = WithBstr(rest, [&road](BSTR text) { return road.comms->Open(text); });
        if (FAILED(hr)) return refuse(road.LastError());
        uint32_t count = 0;
        CommsChannelSummary* table = nullptr;
        // Cleared before the callback is handed over, so a code left by an earlier device is not
        // blamed on this one.
        g_deviceError = 0;
        hr = road.comms->GetChannels(&count, &table, NoteDeviceError);
        if (FAILED(hr) || !table) {
            road.Close();
            return refuse("the device did not open: " + road.Configuration());
        }
        // Stops at the first entry that has kind 1, yields an object and offers the channel
        // interface. With kinds 2, 1, 1 the second entry is taken, or the third if the second
        // fails one of those steps.
        for (uint32_t i = 0; i < count && !road.channel; ++i) {
            IUnknown* object = nullptr;
            void* face = nullptr;
            if (table[i].kind == 1 && road.comms->GetChannel(table[i].number, &object) == S_OK && object &&
                object->QueryInterface(kCommsChannelIds[0], &face) == S_OK) {
                road.channel = static_cast<ICommsChannel*>(face);
                road.number = table[i].number;
            }
        }
        if (!road.channel) {
            road.Close();
            return refuse("the device has no data channel");
        }
        road.channel->Start();
        m_out << "channel: " << road.Configuration() << "\n";
        m_out << "channel: " << count << (count == 1 ? " channel" : " channels") << " on the device; channel "
              << road.number << " carries the data\n";
        return Outcome::Done;
    }
    if (verb == "settings") {
        if (rest.empty()) return usage("settings TEXT");
        if (FAILED(WithBstr(rest, [&road](BSTR text) { return road.comms->SetSettings(text); })))
            return refuse(road.LastError());
        BSTR text = nullptr;
        // Read back from the component, so the line shows the settings it holds and not the text
        // as typed.
        if (road.comms->GetSettings(&text) == S_OK) m_out << "channel: " << ChannelText(text) << "\n";
        return Outcome::Done;
    }
    if (verb == "dialog") {
        if (!rest.empty()) return usage("dialog");
        if (road.channel) return refuse("a channel is open: close it first");
        const HRESULT hr = road.comms->ConfigurationDialog(nullptr);
        if (FAILED(hr)) return refuse(ResultText(hr));
        // S_FALSE is a success code that FAILED lets pass, so a dialog left without a choice needs
        // its own test.
        if (hr == S_FALSE)
            m_out << "channel: no device chosen\n";
        else
            m_out << "channel: chosen: " << road.Configuration() << "\n";
        return Outcome::Done;
    }
    if (verb == "close") {
        if (!rest.empty()) return usage("close");
        if (!road.channel) return refuse("no channel is open");
        road.Close();
        m_out << "channel: closed\n";
        return Outcome::Done;
    }
    if (verb == "write") {
        if (rest.empty()) return usage("write TEXT");
        if (!road.channel) return refuse("no channel is open");
        uint32_t n = 0;
        const HRESULT hr = road.channel->Write(rest.data(), uint32_t(rest.size()), &n, kChannelWriteWaitMs);
        if (FAILED(hr)) {
            // Taking the code also clears it, so one device error is told with one failing command
            // and not again with the next.
            const uint32_t error = g_deviceError.exchange(0);
            return refuse(Formatted("%u of %u bytes went out", n, unsigned(rest.size())) +
                          (error ? Formatted("; the device reported error 0x%04X", error) : std::string()));
        }
        m_out << "channel: wrote " << n << " bytes\n";
        return Outcome::Done;
    }
    if (verb == "read") {
        std::istringstream words(rest);
        std::string countText, waitText, extra;
        words >> countText >> waitText >> extra;
        DWORD count = 0, waitMs = kChannelReadWaitMs;
        // "read 16" waits 1000 ms, "read 16 50" waits 50 ms, and a third word or a count of 0 is a
        // usage error.
        if (!extra.empty() || !ParseNumber(countText, kChannelMostRead, count) || count == 0 ||
            (!waitText.empty() && !ParseNumber(waitText, 0xFFFFFFFFull, waitMs)))
            return usage("read COUNT [MS] (COUNT 1 to 4096)");
        if (!road.channel) return refuse("no channel is open");
        std::string bytes(count, '\0');
        uint32_t n = 0;
        const HRESULT hr = road.channel->Read(bytes.data(), count, &n, waitMs);
        // Cut to what arrived before the result is tested, because a failed read shows its partial
        // data too: 3 of 10 bytes give "3 of 10 bytes came: abc".
        bytes.resize(n);
        if (FAILED(hr)) {
            const uint32_t error = g_deviceError.exchange(0);
            return refuse(Formatted("%u of %u bytes came", n, unsigned(count)) + (n ? ": " + bytes : std::string()) +
                          (error ? Formatted("; the device reported error 0x%04X", error) : std::string()));
        }
        m_out << "channel: read " << n << " bytes: " << bytes << "\n";
        return Outcome::Done;
    }
    return usage("open TEXT|settings TEXT|dialog|write TEXT|read COUNT [MS]|close|loopback COMn|hangup");
}

Outcome Console::Unplug(const Args& args) {
    DWORD after = 0;
    // Without an argument the count stays 0 and the emulator leaves at once. The upper limit keeps
    // the value within a 32-bit long for the cast below.
    if (!args.empty() && !ParseNumber(args[0], 0x7FFFFFFF, after)) return Misused("usage: unplug [AFTER]");
    if (!platform::usb::UnplugAfter(0, long(after))) {
        m_out << "unplug: no emulator is plugged in\n";
        return Outcome::Failed;
    }
    if (after == 0)
        m_out << "unplug: the emulator is unplugged\n";
    else
        m_out << "unplug: the emulator leaves after " << after << " more transfers from the host\n";
    return Outcome::Done;
}

Outcome Console::Plug(const Args&) {
    // Passes the same first argument as UnplugAfter in Unplug, so the two calls change together.
    if (!platform::usb::PlugBack(0)) {
        m_out << "plug: no unplugged emulator to plug back in\n";
        return Outcome::Failed;
    }
    m_out << "plug: the emulator is plugged back in\n";
    return Outcome::Done;
}

} // namespace host
