// The management entry points: identification, device list, selection, the connect handshake,
// termination, configuration and error texts.
#include <cstring>

#include "driver/DriverState.h"
#include "driver/TarnexUsb.h"
#include "driver/UsbFrame.h"
#include "driver/Wirelane.h"
#include "platform/win/Clock.h"

namespace wl {
namespace {

const char kInterfaceName[] = "USB interface";
const char kConfiguration[] = "";
const char kGreeting[] = "USB START BY Y29"; // sent without its terminating zero

const char* const kErrorTexts[19] = {
    "NO ERROR.",
    "Read operation failed.",
    "Write operation failed.",
    "Communication Interface is busy.",
    "Error occurred when scanning communication devices.",
    "Communication Link Down.",
    "Unknown Driver error.",
    "Communication DLL error.",
    "Communication DLL function is not available.",
    "ASPI: no SCSI manager found in the system.",
    "ASPI: cannot initialize ASPI manager.",
    "Illegal driver interface selected.",
    "SCSI: cannot allocation memory in dos low memory region.",
    "SCSI: cannot release memory in dos low memory region.",
    "ASPI: no ASPI found in the system.",
    "ASPI: current system loaded ASPI manager do not support ASPI for Windows.",
    "No available communication devices found.",
    "ASPI: ASPI in window 3.x need to run in real mode.",
    "UNKNOWN DLL ERROR CODE.",
};

char g_libraryName[64];
char g_libraryType[16];
uint16_t g_libraryVersion;

TARNEX_USB& Device() {
    auto& s = Wirelane();
    if (!s.device) s.device = std::make_unique<TARNEX_USB>(0);
    return *s.device;
}

// The start handshake's exchange: the rebuilt-frame cycle, then the 64-byte reply read while the
// units left after the write allow.
bool StartExchange(TARNEX_USB& usb, uint8_t* reply, bool setTimeout) {
    FrameExchange x(usb);
    uint8_t frame[64];
    int units = x.SendRebuilt(frame, [&](uint8_t* f) {
        if (setTimeout) usb.SetSkorraTimeout(3);
        uint8_t* p = FrameExchange::BeginBlock(f, 32, 0x80000000u);
        std::memcpy(p, kGreeting, 16);
        PutBigEndian(p + 16, kBlockTrailer, 4);
    });
    return units > 0 && x.Transfer(false, reply, 64, units);
}

// The end frame: up to five attempts, each built again; no reply.
bool SendEndFrame(TARNEX_USB& usb) {
    FrameExchange x(usb);
    uint8_t frame[64];
    return x.SendRebuilt(frame, [](uint8_t* f) {
        uint8_t* p = FrameExchange::BeginBlock(f, 24, 0x80010000u);
        std::memcpy(p, "USB END", 8);
        PutBigEndian(p + 8, kBlockTrailer, 4);
    }) >= 0;
}

} // namespace

const char* ULE_Identify() {
    return kInterfaceName;
}

int ULE_Initialise(const char* name, char*** list) {
    auto& s = Wirelane();
    if (!name || std::strcmp(name, kInterfaceName) != 0) {
        if (list) *list = nullptr;
        return ULE_ILLEGAL_INTERFACE;
    }
    if (!s.device)
        Device();
    else
        s.device->Connect(-1);
    ResetNameList();
    short found = s.device->ScanBus(s.names, s.instances, 10, 64);
    s.listed = found;
    if (found <= 0) {
        if (list) *list = nullptr;
        return ULE_NO_DEVICES;
    }
    s.names[found] = nullptr;
    if (list) *list = s.names;
    return ULE_OK;
}

int ULE_ConnectDevice(const char* name, const char* port) {
    auto& s = Wirelane();
    if (!name || !port || std::strcmp(name, kInterfaceName) != 0) return ULE_ILLEGAL_INTERFACE;
    ResetNameList();
    if (s.device)
        s.device->Release();
    else
        Device();
    return s.device->ConnectToPort(port) ? ULE_OK : ULE_ILLEGAL_INTERFACE;
}

int ULE_Select(int position) {
    auto& s = Wirelane();
    if (!s.device) {
        Device();
        return ULE_LINK_DOWN;
    }
    // Only positions of the last scan name a device.
    if (position < 0 || position >= s.listed || position > 9) return ULE_LINK_DOWN;
    return s.device->Connect(s.instances[position]) ? ULE_OK : ULE_LINK_DOWN;
}

int ULE_Terminate() {
    auto& s = Wirelane();
    if (!s.device) return ULE_OK;
    // A device that has gone (unplugged) takes no end frame, which the answer says; the object goes
    // all the same, so that the next initialisation starts without the latched link failures.
    int answer = ULE_OK;
    if (!s.noTerminate) {
        const bool connected = s.device->GetDeviceId() != 0;
        if (!connected || !SendEndFrame(*s.device)) answer = ULE_ILLEGAL_INTERFACE;
        if (connected && answer != ULE_OK) {
            // An unplugged device fails the end frame before its read pump has noticed that it
            // went: give the pump its moment. A device still there keeps the object.
            for (int waited = 0; s.device->GetDeviceId() != 0 && waited < 2500; waited += 10)
                Sleep(10);
            if (s.device->GetDeviceId() != 0) return answer;
        }
    }
    s.device.reset();
    s.listed = 0;
    return answer;
}

int ULE_TestConfiguration() {
    return 0;
}

const char* ULE_ConfigurationDialog(uint32_t, const char*) {
    return kConfiguration;
}

const char* ULE_GetConfiguration() {
    return kConfiguration;
}

int ULE_SetDriverConfiguration(const char* text) {
    auto& s = Wirelane();
    if (!text) return 0;
    if (std::strcmp(text, "NoTimeoutCheck") == 0) s.noTimeoutCheck = true;
    if (std::strcmp(text, "NoOverCurrent") == 0) {
        s.noOverCurrent = true;
        s.noTerminate = false;
    }
    if (std::strcmp(text, "NoTerminate") == 0) {
        s.noTerminate = true;
        s.noOverCurrent = false;
    }
    if (std::strcmp(text, "NoOverCurrent NoTerminate") == 0) s.noOverCurrent = s.noTerminate = true;
    if (std::strcmp(text, kConfiguration) == 0) s.noTimeoutCheck = s.noOverCurrent = s.noTerminate = false;
    return 0;
}

uint16_t ULE_SetControllerConfiguration(const char*) {
    return 0;
}

int ULE_Poll() {
    return 0;
}

const char* ULE_DLLError(int code) {
    if (code >= 0 && code <= 18) return kErrorTexts[code];
    switch (code) {
    case 19:
        return "Cannot locate USB Driver";
    case 20:
        return "Emulator is switched off or not connected";
    case 21:
        return "Emulator is overcurrent condition";
    case 22:
        return "USB Driver interface not supported on Windows 3.x";
    default:
        return "USB Driver internal software error";
    }
}

int ULE_ConnectCheck() {
    auto& s = Wirelane();
    if (!s.device) return ULE_ILLEGAL_INTERFACE;
    TARNEX_USB& usb = *s.device;
    uint8_t reply[64] = {};
    if (!StartExchange(usb, reply, true)) return ULE_ILLEGAL_INTERFACE;
    usb.SetSkorraTimeout(30);
    if (std::memcmp(reply + 16, "ERROR OVERCURRENT", 18) == 0) return ULE_OVERCURRENT;
    if (std::memcmp(reply + 16, "USB CONNECTION OK", 18) == 0) return ULE_OK;
    return ULE_SWITCHED_OFF;
}

int Version_Check(uint32_t* out) {
    auto& s = Wirelane();
    if (!s.device || !out) return -1;
    uint8_t reply[64] = {};
    if (!StartExchange(*s.device, reply, false)) return -1;
    std::memcpy(out, reply + 4, 40);
    return 0;
}

int Set_Timeout(int seconds) {
    auto& s = Wirelane();
    if (s.device) s.device->SetSkorraTimeout(seconds);
    return 0;
}

int LibraryName(const char** text) {
    std::memcpy(g_libraryName, "Corvane Communications", sizeof "Corvane Communications");
    if (text) *text = g_libraryName;
    return 0;
}

int LibraryType(const char** text) {
    std::memcpy(g_libraryType, "Driver", sizeof "Driver");
    if (text) *text = g_libraryType;
    return 0;
}

int LibraryVersion(uint16_t* version) {
    g_libraryVersion = 1008;
    if (version) *version = g_libraryVersion;
    return 0;
}

int STRAND_EventSetCtl() {
    return 0;
}

} // namespace wl
