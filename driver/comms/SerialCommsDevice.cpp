/*
 * Drives a serial port as a communications device: it finds ports, opens one, configures it and
 * exposes its settings as numbered text properties. Open scans if no port is known yet, opens the
 * port by number and then calls ApplySettings, which builds the whole port state from the member
 * fields. SetProperty changes one of those fields and, for an open port, calls ApplySettings
 * again. portNumber_ decides which port is opened, while portName_ is the text shown to the user,
 * and SetPortName updates both.
 */
#include "driver/comms/SerialCommsDevice.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/comms/SelectionDialogs.h"
#include "platform/win/SerialPort.h"

namespace {

// The position in each table is the value stored in parity_ or flowControl_, so the order must
// match the cases in ApplySettings.
const char* const kParityTexts[] = {"N", "O", "E"};
const char* const kFlowTexts[] = {"NONE", "HARDWARE", "SOFTWARE"};

std::string PortPath(unsigned long n) {
    char path[32];
    // The device prefix is needed for port numbers above 9: for 12 the path is "\\.\COM12", as
    // plain "COM12" would not open.
    std::snprintf(path, sizeof path, "\\\\.\\%s%lu", "COM", n);
    return path;
}

HANDLE OpenPort(unsigned long n) {
    // Sharing is 0, so opening fails while anyone else holds the port; the overlapped flag means
    // reads and writes on the handle need an OVERLAPPED structure.
    return CreateFileA(PortPath(n).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                       FILE_FLAG_OVERLAPPED, nullptr);
}

// A decimal number at the start of the text; false when there is none.
bool DecimalOf(const char* text, unsigned long& value) {
    char* end = nullptr;
    unsigned long v = std::strtoul(text, &end, 10);
    // No digits were consumed, so the caller's value stays as it was; trailing text is accepted,
    // and "8x" gives 8.
    if (end == text) return false;
    value = v;
    return true;
}

int IndexOf(const char* const* texts, int count, const std::string& text) {
    for (int i = 0; i < count; ++i)
        if (text == texts[i]) return i;
    return -1;
}

} // namespace

CSerialCommsDevice::CSerialCommsDevice() : deviceList_(std::make_unique<CommsDeviceList>(this)) {
    // EnumerateDevices compares with this exact text to skip empty slots, as Scan writes it too.
    for (auto& p : ports_)
        p = "No Device";
}

CSerialCommsDevice::~CSerialCommsDevice() = default;

bool CSerialCommsDevice::Scan() {
    portCount_ = 0;
    for (unsigned long n = 0; n < 32; ++n) {
        ports_[n] = "No Device";
        HANDLE h = OpenPort(n);
        // A port already open, even through this object, cannot be opened again and is therefore
        // listed as "No Device".
        if (h == INVALID_HANDLE_VALUE) continue;
        // The buffer is larger than COMMCONFIG because provider data may follow the structure, and
        // it is aligned for the cast below.
        alignas(COMMCONFIG) uint8_t buffer[1024] = {};
        auto* config = reinterpret_cast<COMMCONFIG*>(buffer);
        DWORD size = sizeof buffer;
        // Modems are left out; a port whose configuration cannot be read counts as an ordinary
        // port.
        bool modem = GetCommConfig(h, config, &size) && config->dwProviderSubType == PST_MODEM;
        if (!modem) {
            // Dropping the four prefix characters turns "\\.\COM3" into "COM3".
            ports_[n] = PortPath(n).substr(4);
            ++portCount_;
        }
        CloseHandle(h);
    }
    return portCount_ != 0;
}

HANDLE CSerialCommsDevice::Open() {
    if (IsOpen()) return handle_;
    // The result is not a condition: the configured port is tried even when the scan finds
    // nothing. Scanning has to come before the open, since it would otherwise meet our own handle.
    if (portCount_ == 0) Scan();
    handle_ = OpenPort(portNumber_);
    if (handle_ != INVALID_HANDLE_VALUE && !ApplySettings()) Close();
    return handle_;
}

bool CSerialCommsDevice::ApplySettings() {
    // Only the read interval is set: once a first byte has come, a gap of more than 1 ms ends a
    // read. With the totals at 0, neither reads nor writes have an overall time limit.
    COMMTIMEOUTS timeouts = {1, 0, 0, 0, 0};
    SetCommTimeouts(handle_, &timeouts);
    DCB dcb;
    // The state is built from zero and not from the port's current one, so options not set below
    // are switched off.
    std::memset(&dcb, 0, sizeof dcb);
    dcb.DCBlength = 28;
    dcb.BaudRate = baudRate_;
    dcb.ByteSize = sevenDataBits_ ? 7 : 8;
    dcb.Parity = parity_ == 1 ? ODDPARITY : parity_ == 2 ? EVENPARITY : NOPARITY;
    dcb.StopBits = twoStopBits_ ? TWOSTOPBITS : ONESTOPBIT;
    dcb.fBinary = 1;
    dcb.fParity = 1;
    switch (flowControl_) {
    case 1:
        dcb.fOutxCtsFlow = 1;
        dcb.fOutxDsrFlow = 1;
        dcb.fDtrControl = DTR_CONTROL_HANDSHAKE;
        dcb.fRtsControl = RTS_CONTROL_HANDSHAKE;
        break;
    case 2:
        dcb.fDtrControl = DTR_CONTROL_ENABLE;
        dcb.fRtsControl = RTS_CONTROL_ENABLE;
        dcb.fOutX = 1;
        dcb.fInX = 1;
        dcb.XonChar = static_cast<char>(xonChar_);
        dcb.XoffChar = static_cast<char>(xoffChar_);
        break;
    default:
        dcb.fDtrControl = DTR_CONTROL_DISABLE;
        dcb.fRtsControl = RTS_CONTROL_DISABLE;
        break;
    }
    return SetCommState(handle_, &dcb) != FALSE;
}

bool CSerialCommsDevice::ResetPipes(CommsPipeRecord*, OVERLAPPED*) {
    if (!IsOpen()) return false;
    // Pending reads and writes are aborted and both buffers emptied; the port has a single
    // channel, so the arguments are not needed.
    return PurgeComm(handle_, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR) != FALSE;
}

DWORD CSerialCommsDevice::GetTransmitTime(DWORD bytes) {
    // 0.1 as its single-precision value, so exact multiples come out one below.
    double perMs = static_cast<double>(baudRate_) * static_cast<double>(0.1f);
    // A tenth of the baud rate is taken as bytes per second: 960 bytes at 9600 baud give 999 ms
    // after truncation, not 1000.
    return static_cast<DWORD>(static_cast<double>(bytes) * 1000.0 / perMs);
}

bool CSerialCommsDevice::EnumerateDevices(std::vector<std::string>* list, DWORD* count) {
    // Both outputs are optional and are reset first, so a failed scan leaves an empty list and a
    // count of 0.
    if (list) list->clear();
    if (count) *count = 0;
    if (!Scan()) return false;
    for (const auto& p : ports_)
        if (p != "No Device" && list) list->push_back(p);
    if (count) *count = portCount_;
    return true;
}

bool CSerialCommsDevice::GetDeviceInfo(CommsDeviceInfo& info) {
    if (!IsOpen()) return CCommsDevice::GetDeviceInfo(info);
    info.vendorId = 0;
    info.productId = 0;
    info.name = portName_;
    info.serial = "NO_SERIAL_NUMBER";
    return true;
}

bool CSerialCommsDevice::GetPipes(CommsPipeRecord* records, DWORD* count) {
    if (!IsOpen()) return CCommsDevice::GetPipes(records, count);
    if (count) *count = 1;
    if (records) {
        // The caller's channel is saved across the reset of the record and put back; the other
        // fields start from their defaults.
        void* channel = records[0].channel;
        records[0] = CommsPipeRecord{};
        records[0].channel = channel;
        records[0].kind = 1;
        records[0].state = 3;
        records[0].inPacketSize = records[0].outPacketSize = 1;
        records[0].inTransferSize = records[0].outTransferSize = 1;
    }
    return true;
}

BSTR CSerialCommsDevice::GetStatusText() {
    char text[512];
    if (IsOpen())
        std::snprintf(text, sizeof text, "Serial device \"%s\" open at baud rate %lu", portName_.c_str(),
                      static_cast<unsigned long>(baudRate_));
    else
        std::snprintf(text, sizeof text, "Serial device \"%s\" closed", portName_.c_str());
    return platform::AnsiToBstr(text);
}

bool CSerialCommsDevice::ConfigurationDialog(CWnd* parent) {
    std::string chosen;
    // The dialog works on a copy, so cancelling leaves baudRate_ unchanged.
    uint32_t rate = baudRate_;
    if (!RunSelectComPortDialog(deviceList_.get(), portName_, &rate, parent, &chosen)) return false;
    // An empty choice holds no number, so the port number stays and the name is rebuilt from it.
    SetPortName(chosen);
    baudRate_ = rate;
    return true;
}

void CSerialCommsDevice::SetPortName(const std::string& text) {
    unsigned long n = 0;
    size_t com = text.find("COM");
    if (com != std::string::npos) {
        // The whole text becomes the name and the digits after "COM" the number; without digits
        // the old number stays.
        portName_ = text;
        if (DecimalOf(text.c_str() + com + 3, n)) portNumber_ = static_cast<uint32_t>(n);
        return;
    }
    if (DecimalOf(text.c_str(), n)) portNumber_ = static_cast<uint32_t>(n);
    // "5" selects port 5 and becomes "COM5"; text without a leading number, including lower-case
    // "com3", keeps the current port.
    portName_ = "COM" + std::to_string(portNumber_);
}

bool CSerialCommsDevice::SetProperty(int number, const std::string& text) {
    unsigned long n = 0;
    // A port setting changed while open is applied at once; a refused one is taken back.
    auto reapply = [this](uint32_t& field, uint32_t value) {
        uint32_t old = field;
        field = value;
        if (!IsOpen() || ApplySettings()) return true;
        field = old;
        return false;
    };
    switch (number) {
    case 0:
        SetPortName(text);
        return true;
    case 1:
        // Text that is not a number keeps the current rate, which is still applied again if the
        // port is open.
        return reapply(baudRate_, DecimalOf(text.c_str(), n) ? static_cast<uint32_t>(n) : baudRate_);
    case 2:
        // Only 7 selects seven data bits; anything else means eight.
        return reapply(sevenDataBits_, DecimalOf(text.c_str(), n) && n == 7 ? 1 : 0);
    case 3: {
        int p = IndexOf(kParityTexts, 3, text);
        // An unknown text gives -1 and is refused before it could be stored as a huge unsigned
        // value.
        return p >= 0 && reapply(parity_, static_cast<uint32_t>(p));
    }
    case 4:
        if (text != "1" && text != "2") return false;
        return reapply(twoStopBits_, text == "2" ? 1 : 0);
    case 5: {
        int f = IndexOf(kFlowTexts, 3, text);
        return f >= 0 && reapply(flowControl_, static_cast<uint32_t>(f));
    }
    case 6:
    case 7: {
        // Base 16 accepts an optional prefix, so "11" and "0x11" both give 17, and the form
        // GetProperty writes can be read back.
        uint8_t value = static_cast<uint8_t>(std::strtoul(text.c_str(), nullptr, 16));
        (number == 6 ? xonChar_ : xoffChar_) = value;
        // The new character stays even when the port refuses it.
        return !IsOpen() || ApplySettings();
    }
    default:
        return false;
    }
}

bool CSerialCommsDevice::GetProperty(int number, std::string& text) {
    char buffer[32];
    switch (number) {
    case 0:
        text = portName_;
        return true;
    case 1:
        std::snprintf(buffer, sizeof buffer, "%lu", static_cast<unsigned long>(baudRate_));
        text = buffer;
        return true;
    case 2:
        text.assign(1, sevenDataBits_ ? '7' : '8');
        return true;
    case 3:
        // A stored value outside the table falls back to the first text, so the array is not read
        // past its end.
        text = kParityTexts[parity_ < 3 ? parity_ : 0];
        return true;
    case 4:
        text.assign(1, twoStopBits_ ? '2' : '1');
        return true;
    case 5:
        text = kFlowTexts[flowControl_ < 3 ? flowControl_ : 0];
        return true;
    case 6:
    case 7:
        std::snprintf(buffer, sizeof buffer, "0x%.2X", number == 6 ? xonChar_ : xoffChar_);
        text = buffer;
        return true;
    default:
        return false;
    }
}
