/*
 * Reads and writes settings as a run of records in angle brackets, each a key and a value parted
 * by a bar. A key is looked up in the table of the current interface type, and its setter changes
 * a numbered property of the device or a pacing value of CommsInterface; writing walks the same
 * table through the getters. An INTERFACE record can replace both the device and the table in the
 * middle of a parse, so it has to stand before the keys of the new type.
 */
#include "driver/comms/CommsSettingsParser.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/UsbSupport.h"
#include "driver/comms/CommsInterface.h"

namespace {

int Copy(char* out, size_t size, const std::string& text) {
    std::snprintf(out, size, "%s", text.c_str());
    return kSettingsOk;
}

// Reads the leading number and ignores what follows it: "30ms" gives 30, while "ms" gives false
// and leaves value as it was.
bool Decimal(const char* text, uint32_t& value) {
    char* end = nullptr;
    unsigned long v = std::strtoul(text, &end, 10);
    if (end == text) return false;
    value = static_cast<uint32_t>(v);
    return true;
}

int SetInterface(CommsInterface& c, const char* value) {
    uint32_t type;
    if (std::strcmp(value, "NONE") == 0) type = kNoInterface;
    else if (std::strcmp(value, "USB") == 0) type = kUsbInterface;
    else if (std::strcmp(value, "SERIAL") == 0) type = kSerialInterface;
    else return kSettingsBadParameter;
    // Naming the current type again succeeds even while the device is open, and keeps the device
    // with its properties.
    if (c.device->GetInterfaceType() == type) return kSettingsOk;
    // An open device is not replaced, since channels may be working on it.
    if (c.device->IsOpen()) return kSettingsBadParameter;
    // CreateDevice also switches the parser's key table, so the next record of the same text is
    // looked up among the keys of the new type.
    return c.CreateDevice(type) ? kSettingsOk : kSettingsNoDevice;
}

int GetInterface(CommsInterface& c, char* out, size_t size) {
    static const char* const names[] = {"NONE", "USB", "SERIAL"};
    uint32_t type = c.device->GetInterfaceType();
    return Copy(out, size, names[type < 3 ? type : 0]);
}

// The record's value is not read. The USB branch returns early, so the write pause, packet size,
// latency allowance and callback switch go back to their defaults only for other devices.
int SetDefault(CommsInterface& c, const char*) {
    CCommsDevice& d = *c.device;
    if (d.GetInterfaceType() == kUsbInterface) {
        char product[16];
        // The format pads to four hexadecimal digits: 0x1A would give PID_001A.
        std::snprintf(product, sizeof product, "PID_%.4X", kTarnexProductFirst);
        d.SetProperty(0, product);
        d.SetProperty(1, "0");
        d.SetProperty(2, "OFF");
        return kSettingsOk;
    }
    // The index in this array is the property number, so its order has to match the numbers used
    // in kSerialSettingKeys.
    static const char* const serial[] = {"COM1", "9600", "8", "N", "1", "NONE", "0x11", "0x13"};
    for (int i = 0; i < 8; ++i)
        d.SetProperty(i, serial[i]);
    c.writePauseTime = 0;
    c.writePacketSize = 1024;
    c.latencyAllowanceTime = 30;
    c.callbacksEnabled = 0;
    return kSettingsOk;
}

// The property number is a template argument so that each table entry can be a plain function
// pointer with the common setter signature.
template <int N> int SetProperty(CommsInterface& c, const char* value) {
    return c.device->SetProperty(N, value) ? kSettingsOk : kSettingsBadParameter;
}

template <int N> int GetProperty(CommsInterface& c, char* out, size_t size) {
    std::string text;
    c.device->GetProperty(N, text);
    return Copy(out, size, text);
}

int SetPause(CommsInterface& c, const char* value) {
    uint32_t v;
    // Text without a leading number leaves the pause as it was and still counts as success.
    if (Decimal(value, v)) c.writePauseTime = v;
    return kSettingsOk;
}
int GetPause(CommsInterface& c, char* out, size_t size) {
    return Copy(out, size, std::to_string(c.writePauseTime.load()));
}

int SetPacketSize(CommsInterface& c, const char* value) {
    uint32_t v = 0;
    Decimal(value, v);
    // Held to 1024, the size of a channel's write staging buffer: 4096 becomes 1024, while 64
    // stays 64.
    c.writePacketSize = v > 1024 ? 1024 : v;
    return kSettingsOk;
}
int GetPacketSize(CommsInterface& c, char* out, size_t size) {
    uint32_t v = c.writePacketSize;
    return Copy(out, size, v == 1024 ? std::string("NONE") : std::to_string(v));
}

int SetLatency(CommsInterface& c, const char* value) {
    uint32_t v;
    if (Decimal(value, v)) c.latencyAllowanceTime = v;
    return kSettingsOk;
}
int GetLatency(CommsInterface& c, char* out, size_t size) {
    return Copy(out, size, std::to_string(c.latencyAllowanceTime.load()));
}

// Only the exact upper-case words count; "on" is a bad parameter and leaves the switch as it was.
int SetCallbacks(CommsInterface& c, const char* value) {
    if (std::strcmp(value, "ON") == 0) c.callbacksEnabled = 1;
    else if (std::strcmp(value, "OFF") == 0) c.callbacksEnabled = 0;
    else return kSettingsBadParameter;
    return kSettingsOk;
}
int GetCallbacks(CommsInterface& c, char* out, size_t size) {
    return Copy(out, size, c.callbacksEnabled ? "ON" : "OFF");
}

} // namespace

// The entry with a null name ends a table. The parser's loops stop there and know no length, so
// each table needs one.
const CommsSettingKey kBaseSettingKeys[] = {
    {"INTERFACE", SetInterface, GetInterface},
    {nullptr, nullptr, nullptr},
};

// The order here is also the order of the written text. INTERFACE comes first so that reading the
// text back selects the device before its properties. DEFAULT has no getter and is left out when
// writing.
const CommsSettingKey kUsbSettingKeys[] = {
    {"INTERFACE", SetInterface, GetInterface},
    {"DEFAULT", SetDefault, nullptr},
    {"PRODUCT", SetProperty<0>, GetProperty<0>},
    {"BUSID", SetProperty<1>, GetProperty<1>},
    {"SUPPRESS_USB_CONFIG_DIALOG", SetProperty<2>, GetProperty<2>},
    {nullptr, nullptr, nullptr},
};

// The keys with a template number are kept by the device; the last four live in CommsInterface.
const CommsSettingKey kSerialSettingKeys[] = {
    {"INTERFACE", SetInterface, GetInterface},
    {"DEFAULT", SetDefault, nullptr},
    {"PORT_NAME", SetProperty<0>, GetProperty<0>},
    {"BAUD", SetProperty<1>, GetProperty<1>},
    {"DATA_BITS", SetProperty<2>, GetProperty<2>},
    {"PARITY", SetProperty<3>, GetProperty<3>},
    {"STOP_BITS", SetProperty<4>, GetProperty<4>},
    {"FLOW_CONTROL", SetProperty<5>, GetProperty<5>},
    {"XONCHAR", SetProperty<6>, GetProperty<6>},
    {"XOFFCHAR", SetProperty<7>, GetProperty<7>},
    {"WRITE_PAUSE_TIME", SetPause, GetPause},
    {"WRITE_PACKET_SIZE", SetPacketSize, GetPacketSize},
    {"LATENCY_ALLOWANCE_TIME", SetLatency, GetLatency},
    {"CALLBACKS", SetCallbacks, GetCallbacks},
    {nullptr, nullptr, nullptr},
};

// Goes through the text one character at a time and applies each record as soon as it closes, so a
// failure leaves the earlier records in force. Characters outside a record are skipped, an opening
// bracket inside a record starts it afresh, and a record still open at the end has no effect.
int CommsSettingsParser::ParseSettings(const std::string& text) {
    inRecord_ = false;
    recordLength_ = 0;
    for (char c : text) {
        if (c == '<') {
            inRecord_ = true;
            recordLength_ = 0;
            continue;
        }
        if (!inRecord_) {
            if (c == '>') return kSettingsUnknownKey;
            continue;
        }
        if (c != '>') {
            // A record may hold one character less than the buffer; a longer one ends the parse.
            if (recordLength_ >= sizeof recordBuffer_ - 1) {
                inRecord_ = false;
                message_ = "Configuration parameter too long";
                return kSettingsTooLong;
            }
            recordBuffer_[recordLength_++] = c;
            continue;
        }
        inRecord_ = false;
        std::string record(recordBuffer_, recordLength_);
        // Split at the first bar only, so a value may contain bars itself: A|B|C gives the key A
        // and the value B|C.
        size_t bar = record.find('|');
        std::string key = record.substr(0, bar);
        // A record without "|" hands its setter an empty value.
        std::string value = bar == std::string::npos ? std::string() : record.substr(bar + 1);
        const CommsSettingKey* entry = nullptr;
        // Starts from keyTable_ anew for each record, because a setter may have switched the table
        // since the last one.
        for (const CommsSettingKey* k = keyTable_; k->name; ++k)
            if (key == k->name) {
                entry = k;
                break;
            }
        char message[1200];
        if (key.empty() || !entry) {
            std::snprintf(message, sizeof message, "Unknown configuration key word \"%s\"", key.c_str());
            message_ = message;
            return kSettingsUnknownKey;
        }
        int code = entry->set(*context_, value.c_str());
        if (code == kSettingsBadParameter) {
            std::snprintf(message, sizeof message, "Bad configuration parameter for key word \"%s\"", key.c_str());
            message_ = message;
        }
        if (code != kSettingsOk) return code;
    }
    return kSettingsOk;
}

// Entries whose getter fails are left out. When a record would not fit, output keeps the records
// already added and the call returns kSettingsNoRoom.
int CommsSettingsParser::WriteSettings(std::string& output, size_t size) {
    output.clear();
    for (const CommsSettingKey* k = keyTable_; k->name; ++k) {
        if (!k->get) continue;
        char value[1024] = {};
        if (k->get(*context_, value, sizeof value) != kSettingsOk) continue;
        std::string record = std::string("<") + k->name + "|" + value + ">";
        // The extra 1 leaves room for a closing null: with a size of 100, at most 99 characters
        // are written.
        if (output.size() + record.size() + 1 > size) return kSettingsNoRoom;
        output += record;
    }
    return kSettingsOk;
}

// Hands the message out once; after that the text is "No error" until a failure sets a new one.
std::string CommsSettingsParser::TakeMessage() {
    std::string message = message_;
    message_ = "No error";
    return message;
}
