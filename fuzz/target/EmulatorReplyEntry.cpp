// Fuzz entries over the target's reading of what the emulator answers: the component binds a driver
// library of the fuzz entries' own (fuzz/target/driver), whose every reply, memory read, status word
// and download acknowledgement is the next piece of the input, and the link and session commands
// read those answers. The split entry runs the same sequences through the communications driver's
// own code, with the input as what the emulator sends over USB, cut into transfers as it says.
#include <algorithm>
#include <map>
#include <memory>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/ModuleDirectory.h"
#include "fuzz/FuzzEntries.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/target/WorkFolderSource.h"
#include "platform/afx/App.h"
#include "platform/win/Module.h"
#include "platform/win/PathMap.h"
#include "target/core/CommandEngine.h"
#include "target/base/TargetMessage.h"
#include "target/events/EventPackets.h"
#include "target/events/EventTraceController.h"
#include "target/link/MonitorResponseReader.h"
#include "target/link/EmulatorLink.h"
#include "target/link/EmulatorSession.h"
#include "target/link/UleDriverDll.h"
#include "target/link/Vostra_AdaptorRewrite.h"
#include "target/settings/DeviceDescription.h"

namespace fuzz {
namespace {

using SetRepliesFn = void(const uint8_t* data, size_t size);
using UseUsbFn = bool(bool on);

std::string WindowsBinPath(const char* name) {
    return platform::ToWindowsPath(std::string(ZOR_FUZZ_BIN_DIR) + "/" + name);
}

std::string DriverPath() {
    return platform::ToWindowsPath(std::string(ZOR_FUZZ_DRIVER_DIR) + "/FuzzDriver.dll");
}

CString BinFolder() {
    return CString((platform::ToWindowsPath(ZOR_FUZZ_BIN_DIR) + "\\").c_str());
}

// The component as its host loads it, once for the process: its application object, its resource
// library and the installation as its folder.
struct Component {
    Component() {
        static char name[] = "TarnexTessel"; // registration upper-cases it in place
        new CWinApp(name);
        // Without its resource library the component's texts and dialogs are not there: the road
        // would stop at each of them.
        HMODULE resources = LoadLibraryA(WindowsBinPath("TarnexTesselExtRes.dll").c_str());
        if (!resources) Broken("the component's resource library is missing");
        AfxSetResourceHandle(resources);
        SetModuleDirectorySource(&BinFolder);
        InstallQuietUi();
        HMODULE driver = LoadLibraryA(DriverPath().c_str());
        setReplies = driver ? reinterpret_cast<SetRepliesFn*>(GetProcAddress(driver, "FuzzDriver_SetReplies")) : nullptr;
        useUsb = driver ? reinterpret_cast<UseUsbFn*>(GetProcAddress(driver, "FuzzDriver_UseUsb")) : nullptr;
        if (!setReplies || !useUsb) Broken("the fuzz driver library is missing");
    }
    SetRepliesFn* setReplies = nullptr;
    UseUsbFn* useUsb = nullptr;
};

Component& TheComponent() {
    static Component component;
    return component;
}

// The adapter program's rewrite as the link's open runs it, on the device selected.
CVostra_AdaptorRewrite AdapterRewrite(CUleDrvMemory* memory, BYTE* versionRecord) {
    const DeviceDescription& d = TheDevice();
    CVostra_AdaptorRewrite updater(d.monpMainName, d.monpEraseName, d.monpWriteName, d.adpName, d.adpv.start,
                                   d.adp0.start, d.adp0.end, d.adp1.start, d.adp1.end, d.adptSum);
    updater.SetDriverMemory(memory);
    updater.SetVersionRecord(versionRecord);
    return updater;
}

// The group and device that the first two bytes pick, and the link's every sequence, from the one
// the third byte picks on, each starting on a link that is up, whatever the one before left. The
// rest of the input is the script of the fuzz driver, whose mode the caller has set.
void RunLinkSequences(Component& component, const uint8_t* data, size_t size) {
    static const char* const kGroups[] = {"B1X-100", "B1X-300", "B1X__L"};
    // Reading a device's section out of its group's file took most of an input's time: each device's
    // description is read once and taken from here afterwards.
    static_assert(std::is_trivially_copyable_v<DeviceDescription>);
    static std::map<std::pair<int, int>, DeviceDescription> read;
    ResetDeviceDescription();
    const int group = data[0] % 3;
    // The installed device files are the road's start.
    if (!FindCnfFile(kGroups[group]) || GetDeviceCount() <= 0) Broken("an installed device file is missing");
    {
        const std::pair<int, int> key(group, data[1] % GetDeviceCount());
        SetSelectedDeviceIndex(key.second);
        if (auto found = read.find(key); found != read.end()) {
            TheDevice() = found->second;
        } else {
            ReadDeviceSection();
            read.emplace(key, TheDevice());
        }
    }
    component.setReplies(data + 3, size - 3);
    LinkStopMark = 0;
    ResetConnectorTestPeriod();
    ResetFirmwareDownloadLatch();
    CUleDrvInterface driver(DriverPath().c_str());
    if (!driver.IsBound()) Broken("the fuzz driver does not bind");
    char** list = nullptr;
    if (driver.Initialise(driver.Identify(), &list) != 0 || driver.Select(0) != 0) return;
    CEmulatorSession* session = TheEmulatorSession();
    if (!session) return;
    static CUleDrvMemory* memory;
    memory = driver.Memory();
    static const BYTE kStatusRead[] = {0x00, 0x06, 0x00, 0x01, 0x00, 0x02, 0x70, 0x81};
    static BYTE reply[kLargestLinkReply];
    static BYTE page[256];
    static BYTE version[16];
    using Sequence = void (*)(CEmulatorSession&);
    static const Sequence kSequences[] = {
        [](CEmulatorSession& s) { s.Open(); },
        [](CEmulatorSession& s) { s.Reconnect(); },
        [](CEmulatorSession& s) { s.BootEraseAndConnect(); },
        [](CEmulatorSession& s) { s.BootKeepFlash(); },
        [](CEmulatorSession& s) { s.BootForProgramFlash(); },
        [](CEmulatorSession& s) { s.BootDownloadProgram(); },
        [](CEmulatorSession& s) { s.DownloadFirmware(0); },
        [](CEmulatorSession& s) { s.DownloadFirmware(1); },
        [](CEmulatorSession& s) { s.DownloadFlashWriteProgram(); },
        [](CEmulatorSession& s) { s.EraseFlash(); },
        [](CEmulatorSession& s) { s.ProgramAllBlocks(); },
        [](CEmulatorSession& s) { s.WriterStartProgram(); s.WriterFinish(); },
        [](CEmulatorSession& s) { s.CheckPowerSupply(); },
        [](CEmulatorSession& s) { s.WaitPowerOff(); },
        [](CEmulatorSession& s) { s.CheckResetPin(); },
        [](CEmulatorSession& s) { s.ResetCpu(); },
        [](CEmulatorSession& s) { s.ResetCpuByEmulator(1); },
        [](CEmulatorSession& s) { s.BreakTarget(1); },
        [](CEmulatorSession& s) {
            // The stop record is read once the target says it has stopped.
            if (s.GetBreakStatus() != 0) s.ReadStopStatus();
        },
        [](CEmulatorSession& s) { s.CheckLink(); },
        [](CEmulatorSession& s) { s.TransactPacket(kStatusRead, reply); },
        [](CEmulatorSession& s) { s.Link()->ReceiveReply(reply, 5); },
        [](CEmulatorSession& s) { s.BootReadPage(0x1000, page); },
        [](CEmulatorSession& s) { s.WriterReadPage(0x1000, reply, 256); },
        [](CEmulatorSession& s) { s.GetWriteMethod(); },
        // The event and trace unit's commands.
        [](CEmulatorSession& s) {
            const EventComparatorIndexes indexes{0x10, 0x12, 0x13, 0x14, 0x16, 0x17};
            const EventCondition condition{0, 0, 1, 2, 0x12345, 0xAB, 4, 0xFFFF, {}};
            CDebugUnitPacket(&s, 0xD078, 0xD07A).Transact();
            CAddressMatchPacket(&s, 0, 0xD064, 0xD066, 0xD067, 0x0ABCDE, 1).Transact();
            CEventConditionPacket(&s, indexes, condition).Transact();
            CCombinationPacket(&s, 0x0F, 7).Transact();
            CTraceConditionPacket(&s, 0x20, 0x22, 0x23, 0x1F396, TraceCondition{2, 4, 2, 1, 0, 1}, 64).Transact();
        },
        [](CEmulatorSession& s) {
            CTracePointerPacket pointer(&s, 0x21);
            if (pointer.Transact() && (pointer.m_wrap || pointer.m_pointer)) CTraceReadPacket(&s, 0x22, 0x23, 64).Transact();
        },
        // The emulator's own firmware: its check, and a forced rewrite whose monitor programs and
        // adapter blocks the emulator acknowledges.
        [](CEmulatorSession&) { AdapterRewrite(memory, version).CheckFirmware(); },
        [](CEmulatorSession&) {
            ResetFirmwareDownloadLatch();
            AdapterRewrite(memory, version).DownloadFirmware();
        },
    };
    constexpr size_t kCount = sizeof kSequences / sizeof kSequences[0];
    for (size_t i = 0; i < kCount; ++i) {
        LinkStopMark = 0;
        session->Status().SetConnected(TRUE);
        kSequences[(data[2] + i) % kCount](*session);
    }
    session->Status().SetConnected(FALSE);
}

} // namespace

int EmulatorReplies(const uint8_t* data, size_t size) {
    Component& component = TheComponent();
    if (size < 3) return 0;
    // The commands run on this thread alone: each wait and pause ends at once at its deadline, so the
    // time-outs cost nothing and an input replays the same way every time.
    ScopedInstantClock clock;
    component.useUsb(false);
    RunLinkSequences(component, data, size);
    ResetDeviceDescription();
    return 0;
}

int SplitReplies(const uint8_t* data, size_t size) {
    Component& component = TheComponent();
    if (size < 3) return 0;
    // The connection is made once, on the real clock; then the exchanges run on this thread alone.
    if (!component.useUsb(true)) Broken("the fuzz driver does not connect to the scripted emulator");
    {
        ScopedInstantClock clock;
        RunLinkSequences(component, data, size);
        component.setReplies(nullptr, 0);
    }
    component.useUsb(false);
    ResetDeviceDescription();
    return 0;
}

int MonitorResponses(const uint8_t* data, size_t size) {
    TheComponent();
    if (size < 1 + 6 * 4) return 0;
    // The first byte picks the response kind and whether the text length is the input's; six
    // little-endian words give the length, count, value, blank length, address and status fields.
    static const DWORD kKinds[] = {kResponseText, kResponseRead, kResponseWrite, kResponseEmpty};
    const DWORD kind = kKinds[data[0] & 3];
    DWORD words[6];
    std::memcpy(words, data + 1, sizeof words);
    const uint8_t* text = data + 1 + sizeof words;
    const size_t textSize = std::min<size_t>(size - 1 - sizeof words, kResponseDataSize);
    if (data[0] & 4) words[0] = DWORD(textSize);
    // A blank record of every length the field can give costs time and memory, not coverage.
    words[3] %= 0x10000;
    SetResponseField(kResponseKindOffset, kind);
    SetResponseField(kResponseLengthOffset, words[0]);
    SetResponseField(kResponseCountOffset, words[1]);
    SetResponseField(kResponseValueOffset, words[2]);
    SetResponseField(kResponseBlankLengthOffset, words[3]);
    SetResponseField(kResponseAddressOffset, words[4]);
    SetResponseField(kResponseStatusOffset, words[5]);
    std::memcpy(EngineResponseBuffer + kResponseHeaderSize, text, textSize);
    EngineCommandState = kEngineDone;

    // Each reader is handed a buffer of exactly the length the reader before it asked for.
    CMonitorResponseReader reader;
    if (data[0] & 8) reader.m_promptState = CMonitorResponseReader::kPromptRunning;
    MonitorResponse* record = nullptr;
    reader.PollResponse(&record);
    if (!record) Broken("a finished response gave no record");
    int length = 0;
    if (reader.GetMessageLength(record, &length) == 0) {
        std::vector<char> message(size_t(std::max(length, 0)));
        if (message.empty()) Broken("a message length without room for its terminator");
        reader.GetMessageText(record, message.data());
    }
    int number = 0;
    reader.GetErrorNumber(record, &number);
    if (reader.GetErrorTextLength(record, &length) == 0) {
        std::vector<char> error(size_t(std::max(length, 0)));
        if (error.empty()) Broken("an error text length without room for its terminator");
        reader.GetErrorText(record, error.data());
    }
    std::memset(EngineResponseBuffer + kResponseHeaderSize, 0, textSize);
    delete[] record->data;
    delete record;
    return 0;
}

int EventUnitFiles(const uint8_t* data, size_t size) {
    TheComponent();
    if (size < 1) return 0;
    // The input is the device file whose SWTI section and device section "DEV" give the event unit's
    // registers and trace size, and the component's FAQ.lst, whose entry the first byte picks.
    const std::string file = WriteWorkFile("swti.cnf", data + 1, size - 1);
    std::unique_ptr<CEventTraceController> controller;
    if (data[0] & 0x80)
        controller = std::make_unique<CEventTraceControllerEx>(file.c_str(), "DEV", 0x1F000);
    else
        controller = std::make_unique<CEventTraceController>(file.c_str(), "DEV", 0x1F000);
    controller->InitDefaults();
    controller->SetEvent(0, 0, 1, 2, 0x12345, 0xAB, 4, 0xFFFF, "sym");
    controller->SetTraceCondition(2, 4, 2, 1, 1, 1);
    CString condition, access;
    controller->GetEventText(0, &condition, &access);
    controller->GetBreakText();
    controller->GetTraceConditionText(&condition);
    // Detached, the trace reads fail at once; the packets are laid out for the sizes the file gave.
    controller->ReadTrace();
    const int traceSize = controller->GetTraceSize();
    CTraceReadPacket read(nullptr, controller->RegisterMap().tracepo, controller->RegisterMap().traced, traceSize);
    if (read.ReplyLength() > kLargestLinkReply) Broken("a trace read asks for more than a link reply carries");
    CTraceConditionPacket(nullptr, 0x20, 0x22, 0x23, controller->TraceBufferAddress(),
                          controller->StoredTraceCondition(), traceSize);
    // Every condition packet laid out for the file's registers, its conditions the input's last
    // twelve bytes (as the sheets could give them); the exchanges fail at once.
    auto back = [&](size_t k) { return k < size ? data[size - 1 - k] : uint8_t(0); };
    const unsigned address = unsigned(back(0) | back(1) << 8 | back(2) << 16 | back(3) << 24);
    const int event = back(4) & 1;
    controller->InitDebugUnit();
    for (int channel = -1; channel <= 8; ++channel)
        controller->SetAddressMatch(channel, address, back(5) & 3);
    controller->SetEvent(event, back(5) >> 2 & 1, int8_t(back(6)), int8_t(back(7)), address,
                         uint16_t(back(8) | back(9) << 8), int8_t(back(10)), uint16_t(back(9) << 8 | back(8)), "s");
    controller->SetCombination(int8_t(back(11)));
    controller->SetTraceCondition(int8_t(back(6)), back(11) & 7, back(10) & 7, back(5) >> 3 & 1, back(5) >> 4 & 1,
                                  back(5) >> 5 & 1);
    controller->BeginRun(back(5) >> 6 & 1);
    controller->EndRun();
    controller->GetEventText(unsigned(event), &condition, &access);
    unsigned low = 0, high = 0;
    controller->GetEventRange(unsigned(event), &low, &high);
    controller->GetBreakText();
    controller->GetTraceConditionText(&condition);

    const std::string faq = WriteWorkFile("FAQ.lst", data + 1, size - 1);
    (void)faq;
    SetModuleDirectorySource(&WorkFolderWindows);
    ShowTargetMessage("*** 31:Communication timeout error", MB_OK, data[0] & 0x7F, 0);
    SetModuleDirectorySource(&BinFolder);
    return 0;
}

} // namespace fuzz
