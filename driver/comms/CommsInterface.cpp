/*
 * Turns a host's calls into work on one replaceable device and on the channel and command port
 * objects built over its pipes. Open, SetSettings or the dialogs choose the device and its
 * properties, GetChannels opens it and creates the objects, GetChannel hands them out, and Close
 * discards them. The objects reach the device through their owner, so it is replaced only while no
 * channels are open. A failed Open or SetSettings leaves an error code that GetLastErrorText turns
 * into text once.
 */
#include "driver/comms/CommsInterface.h"

#include <algorithm>
#include <cstdio>

#include "driver/UsbSupport.h"
#include "driver/comms/CommsChannel.h"
#include "driver/comms/CommsCommandPort.h"
#include "driver/comms/ConfigRecord.h"
#include "driver/comms/SelectionDialogs.h"
#include "driver/comms/SerialCommsDevice.h"
#include "driver/comms/UsbCommsDevice.h"
#include "platform/afx/Wnd.h"

CommsInterface g_commsInterface;

namespace {

// Types other than USB and serial get the base table, where INTERFACE is the only key.
const CommsSettingKey* KeyTableOf(uint32_t type) {
    return type == kUsbInterface ? kUsbSettingKeys : type == kSerialInterface ? kSerialSettingKeys : kBaseSettingKeys;
}

std::string Printf(const char* format, const std::string& value) {
    // Longer text is cut to 1199 characters plus the closing null.
    char text[1200];
    std::snprintf(text, sizeof text, format, value.c_str());
    return text;
}

// The value of a record: its string value, or its name for a record that is not a string.
std::string ValueOf(const ConfigRecord& r) {
    std::string value;
    return r.GetString(value) ? value : r.Name();
}

// The name has to match at index n itself, which is what fixes the order of the records in an open
// string.
bool RecordNamed(const ConfigRecordList& list, unsigned n, const char* name, ConfigRecord& r) {
    return list.GetRecord(n, r) && r.Name() == name;
}

void AppendString(ConfigRecordList& list, const char* name, const std::string& value) {
    ConfigRecord r;
    r.SetName(name);
    r.SetString(value, false);
    list.Append(r);
}

} // namespace

// The device pointer is set from construction on and is only swapped for another object here, so
// the methods use it without a null test.
CommsInterface::CommsInterface() : device(std::make_unique<CCommsDevice>()) {
    settingsParser_.SetContext(this);
    settingsParser_.SetKeyTable(kBaseSettingKeys);
}

CommsInterface::~CommsInterface() {
    Close();
}

void CommsInterface::ResetForTests() {
    // Has to come first: channel objects still use the device that the next line destroys.
    Close();
    device = std::make_unique<CCommsDevice>();
    settingsParser_ = CommsSettingsParser();
    settingsParser_.SetContext(this);
    settingsParser_.SetKeyTable(kBaseSettingKeys);
    errorCallback = nullptr;
    writePauseTime = 0;
    writePacketSize = 1024;
    latencyAllowanceTime = 30;
    callbacksEnabled = 0;
    readerDemand = 0;
    lastError_ = 0;
    lastErrorText_.clear();
}

HRESULT CommsInterface::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    bool known = riid == IID_IUnknown || std::any_of(std::begin(kCommsInterfaceIds), std::end(kCommsInterfaceIds),
                                                     [&](const IID& id) { return riid == id; });
    *ppv = known ? static_cast<ICommsInterface*>(this) : nullptr;
    return known ? S_OK : E_NOINTERFACE;
}

bool CommsInterface::CreateDevice(uint32_t type) {
    std::unique_ptr<CCommsDevice> made;
    switch (type) {
    case kNoInterface:
        made = std::make_unique<CCommsDevice>();
        break;
    case kUsbInterface:
        made = std::make_unique<CUsbCommsDevice>();
        break;
    case kSerialInterface:
        made = std::make_unique<CSerialCommsDevice>();
        break;
    default:
        return false;
    }
    // The new object is already built at this point. Assigning it destroys the old device, whose
    // destructor closes a handle that is still open.
    device = std::move(made);
    settingsParser_.SetKeyTable(KeyTableOf(type));
    return true;
}

// Records the text and the code together, so a caller can note the failure and return in one
// statement.
HRESULT CommsInterface::OpenFailed(const std::string& message) {
    lastErrorText_ = message;
    lastError_ = kCommsOpenFailed;
    return E_FAIL;
}

// Expects the records in a fixed order: VERSION, INTERFACE, then PRODUCT and BUSID for USB, or
// BAUD and PORTNAME for SERIAL. No device is opened here; the chosen one only receives its
// properties. Steps take effect as they are reached, so when the last record fails, a newly
// created device and the property set before it stay in place.
HRESULT CommsInterface::Open(BSTR openString) {
    ConfigRecordList list;
    list.SetText(platform::BstrToAnsi(openString));
    ConfigRecord r;
    if (!RecordNamed(list, 0, "VERSION", r)) return OpenFailed("Expecting \"VERSION\"");
    if (!RecordNamed(list, 1, "INTERFACE", r)) return OpenFailed("Expecting \"INTERFACE\"");
    std::string type = ValueOf(r);
    struct Step {
        const char* record;
        int property;
        const char* failure;
    };
    const Step* steps;
    if (type == "USB") {
        static const Step usb[] = {{"PRODUCT", 0, "Failed to set USB PID or name to \"%s\""},
                                   {"BUSID", 1, "Failed to set USB instance or serial number to \"%s\""}};
        // The device is replaced only while the channels are closed.
        if (device->GetInterfaceType() != kUsbInterface && (ChannelsOpen() || !CreateDevice(kUsbInterface)))
            return OpenFailed("Failed to create USB device interface");
        steps = usb;
    } else if (type == "SERIAL") {
        // The baud rate comes first in the string although the serial device numbers it 1 and the
        // port name 0.
        static const Step serial[] = {{"BAUD", 1, "Failed to set baudrate to \"%s\""},
                                      {"PORTNAME", 0, "Failed to set port name to \"%s\""}};
        if (device->GetInterfaceType() != kSerialInterface && (ChannelsOpen() || !CreateDevice(kSerialInterface)))
            return OpenFailed("Failed to create Serial device interface");
        steps = serial;
    } else {
        return OpenFailed(Printf("Interface type \"%s\" is not supported by this DLL", type));
    }
    // i = 0 reads record 2 and i = 1 reads record 3, the two that follow VERSION and INTERFACE.
    for (unsigned i = 0; i < 2; ++i) {
        if (!RecordNamed(list, 2 + i, steps[i].record, r))
            return OpenFailed(std::string("Expecting \"") + steps[i].record + "\"");
        std::string value = ValueOf(r);
        if (!device->SetProperty(steps[i].property, value)) return OpenFailed(Printf(steps[i].failure, value));
    }
    return S_OK;
}

// For a USB or serial device, writes the four records in the order that Open expects. A change to
// the names or the order has to be made in both methods.
HRESULT CommsInterface::GetConfiguration(BSTR* text) {
    if (!text) return E_POINTER;
    ConfigRecordList list;
    ConfigRecord version;
    version.SetName("VERSION");
    version.SetInteger(1);
    list.Append(version);
    bool usb = device->GetInterfaceType() == kUsbInterface;
    std::string first, second;
    // The first value is property 0 (product) for USB but property 1 (baud rate) for serial,
    // following the step tables in Open.
    device->GetProperty(usb ? 0 : 1, first);
    device->GetProperty(usb ? 1 : 0, second);
    AppendString(list, "INTERFACE", usb ? "USB" : "SERIAL");
    AppendString(list, usb ? "PRODUCT" : "BAUD", first);
    AppendString(list, usb ? "BUSID" : "PORTNAME", second);
    *text = platform::AnsiToBstr(list.Text().c_str());
    return S_OK;
}

// The product id is read from an open device, so the current object opens it first. If the id
// belongs to a variant, that handle is closed, an object of the variant's class takes over with
// the name and serial number just read, and the device is opened again through it. The third class
// covers three ids in a row: kCommsVariantC, that value plus 1 and plus 2. Other products keep the
// first handle.
HANDLE CommsInterface::CreateUsbDevice() {
    HANDLE h = device->Open();
    if (device->GetInterfaceType() != kUsbInterface || h == INVALID_HANDLE_VALUE) return h;
    CommsDeviceInfo info;
    device->GetDeviceInfo(info);
    std::unique_ptr<CCommsDevice> variant;
    if (info.productId == kCommsVariantA) variant = std::make_unique<CUsbCommsDeviceA>();
    else if (info.productId == kCommsVariantB) variant = std::make_unique<CUsbCommsDeviceB>();
    else if (info.productId >= kCommsVariantC && info.productId < kCommsVariantC + 3)
        variant = std::make_unique<CUsbCommsDeviceC>();
    if (!variant) return h;
    device->Close();
    device = std::move(variant);
    device->SetProperty(0, info.name);
    device->SetProperty(1, info.serial);
    return device->Open();
}

// The first call opens the device and builds the table. Further calls before Close return the same
// table and ignore the callback they bring. The table is a member array: it stays the property of
// this object and is rewritten at the next open.
HRESULT CommsInterface::GetChannels(uint32_t* count, CommsChannelSummary** table, CommsErrorCallback callback) {
    if (!count || !table) return E_POINTER;
    *count = 0;
    *table = nullptr;
    if (!ChannelsOpen()) {
        errorCallback = callback;
        // With a valid handle here ChannelsOpen becomes true. If the pipe list then fails, Close
        // takes its full path with channelCount_ still 0 and so discards nothing.
        deviceHandle = CreateUsbDevice();
        if (deviceHandle == INVALID_HANDLE_VALUE) return E_FAIL;
        device->GetDeviceInfo(deviceInfo_);
        DWORD n = 0;
        // Cleared before GetPipes fills them, so no field of an earlier device remains in a
        // record.
        for (auto& c : channels_)
            c = CommsPipeRecord{};
        if (!device->GetPipes(channels_, &n) || n == 0) {
            Close();
            return E_FAIL;
        }
        channelCount_ = std::min<DWORD>(n, kMaxCommsPipes);
        for (uint32_t i = 0; i < channelCount_; ++i) {
            CommsPipeRecord& r = channels_[i];
            // Stays null for a kind other than 1 or 2: the summary still lists that pipe pair, but
            // GetChannel answers E_FAIL for it.
            IUnknown* object = nullptr;
            if (r.kind == 1) object = new CCommsChannel(this, &r);
            else if (r.kind == 2) object = new CCommsCommandPort(this, &r);
            // This is the owner's reference. A command port's Release does not count below it,
            // however often the host calls it.
            if (object) object->AddRef();
            r.channel = object;
            channelSummary_[i] = {i, r.kind, r.inTransferSize, r.inPacketSize, r.outTransferSize, r.outPacketSize};
        }
    }
    *count = channelCount_;
    *table = channelSummary_;
    return S_OK;
}

// The objects go first because a channel stops its transfers while it is discarded and needs the
// device for that; the device is closed after them. With no channels open, only the device's own
// Close runs.
HRESULT CommsInterface::Close() {
    if (ChannelsOpen()) {
        for (uint32_t i = 0; i < channelCount_; ++i) {
            // The void pointer was stored from an IUnknown pointer, so it is turned back into
            // exactly that type before the cast down to the class that the kind names.
            if (auto* object = static_cast<IUnknown*>(channels_[i].channel)) {
                if (channels_[i].kind == 2)
                    static_cast<CCommsCommandPort*>(object)->Discard();
                else
                    static_cast<CCommsChannel*>(object)->Discard();
            }
            channels_[i].channel = nullptr;
        }
        channelCount_ = 0;
        deviceHandle = INVALID_HANDLE_VALUE;
    }
    device->Close();
    return S_OK;
}

// No reference is added for the host, and the object lasts until Close in either case. After Close
// the count is 0, so every number fails.
HRESULT CommsInterface::GetChannel(uint32_t number, IUnknown** object) {
    if (!object) return E_POINTER;
    *object = number < channelCount_ ? static_cast<IUnknown*>(channels_[number].channel) : nullptr;
    return *object ? S_OK : E_FAIL;
}

HRESULT CommsInterface::GetStatusText(BSTR* text) {
    if (text) *text = device->GetStatusText();
    return S_OK;
}

// Reading clears the error, so a second call in a row gives "No error". Only one failure is
// remembered, the latest.
HRESULT CommsInterface::GetLastErrorText(BSTR* text) {
    std::string message = "No error";
    if (lastError_ == kCommsOpenFailed) message = lastErrorText_;
    else if (lastError_ == kCommsSettingsFailed) message = settingsParser_.TakeMessage();
    lastError_ = 0;
    if (text) *text = platform::AnsiToBstr(message.c_str());
    return S_OK;
}

HRESULT CommsInterface::ShowConfiguration() {
    return ConfigurationDialog(nullptr);
}

// With the base device two dialogs follow each other: one picks the interface type, and then the
// new device shows its own. Cancelling either gives S_FALSE, but after the second one the newly
// created device stays chosen.
HRESULT CommsInterface::ConfigurationDialog(HWND parent) {
    CWnd* window = parent ? CWnd::FromHandle(parent) : nullptr;
    if (device->GetInterfaceType() == kNoInterface) {
        if (!device->ConfigurationDialog(window)) return S_FALSE;
        // The choice is read from the base device before CreateDevice destroys it. Anything but
        // serial becomes USB.
        if (!CreateDevice(device->GetRequestedType() == kSerialInterface ? kSerialInterface : kUsbInterface))
            return E_FAIL;
    }
    return device->ConfigurationDialog(window) ? S_OK : S_FALSE;
}

HRESULT CommsInterface::SetSettings(BSTR text) {
    if (settingsParser_.ParseSettings(platform::BstrToAnsi(text)) == kSettingsOk) return S_OK;
    // Only the code is kept here; the message waits in the parser until GetLastErrorText takes it.
    lastError_ = kCommsSettingsFailed;
    return E_FAIL;
}

HRESULT CommsInterface::GetSettings(BSTR* text) {
    if (!text) return E_POINTER;
    std::string out;
    // The limit includes a closing null, so at most 8191 characters come back; longer settings
    // make the call fail without a text.
    if (settingsParser_.WriteSettings(out, 8192) != kSettingsOk) return E_FAIL;
    *text = platform::AnsiToBstr(out.c_str());
    return S_OK;
}

HRESULT CommsInterface::GetVersion(BSTR* text, uint32_t* major, uint32_t* minor, uint32_t* build) {
    if (text) {
        char version[256];
        std::snprintf(version, sizeof version, "Corvane Technology Communications DLL V%lu.%lu.%lu %s %s", 3ul, 240ul,
                      185ul, __DATE__, __TIME__);
        *text = platform::AnsiToBstr(version);
    }
    if (major) *major = 3;
    if (minor) *minor = 240;
    if (build) *build = 185;
    return S_OK;
}
