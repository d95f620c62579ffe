// Fuzz entries over what the target component reads from outside: its device files (with the
// firmware information file and the generator's device table), the emulator's own programs, and the
// lines of the IDE's command window. They link the target's libraries, so they live apart from the
// entries of the generator, whose engine has its own copies of some utility functions.
#include <algorithm>
#include <cstring>
#include <string>

#include "common/ModuleDirectory.h"
#include "common/MotFileReader.h"
#include "fuzz/FuzzEntries.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/target/WorkFolderSource.h"
#include "platform/win/PathMap.h"
#include "target/link/AdapterImage.h"
#include "target/settings/DeviceDescription.h"
#include "target/settings/McuDeviceInfo.h"

namespace fuzz {
namespace {

// The input cut at its first line feed: the head up to a zero byte.
std::string FirstLine(const uint8_t* data, size_t size) {
    std::string all(reinterpret_cast<const char*>(data), size);
    std::string head = all.substr(0, all.find('\n'));
    return head.substr(0, strnlen(head.c_str(), head.size()));
}

// The work folder as the components' own folder, so that files they find by name come from there.
class ComponentFolder {
public:
    ComponentFolder() { SetModuleDirectorySource(&WorkFolderWindows); }
    ~ComponentFolder() { SetModuleDirectorySource(nullptr); }
};

} // namespace

int DeviceFiles(const uint8_t* data, size_t size) {
    InstallQuietUi();
    ComponentFolder folder;
    // The same text is the group's device file, the firmware information file it may name, and the
    // project generator's device table.
    WriteWorkFile("FUZZ.cnf", data, size);
    WriteWorkFile("PgDef.ini", data, size);
    ResetDeviceDescription();
    if (FindCnfFile("FUZZ")) {
        IsCurrentFileVersionSupported();
        int devices = std::min(GetDeviceCount(), 3);
        for (int i = 0; i < devices; ++i) {
            // Selects the device; its section is read here, as no settings object exists.
            if (!LoadDeviceDescription(i)) ReadDeviceSection();
            FindFirstProgramBlock();
            FindFirmwareBlock();
        }
    }
    ResetDeviceDescription();

    std::string option = FirstLine(data, size);
    CMcuDeviceInfo info;
    info.ParseOptionText(option.c_str());
    info.LookUpDevice();
    return 0;
}

int FirmwareImages(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    ComponentFolder folder;
    WriteWorkFile("program.mot", data + 1, size - 1);
    const bool lower = data[0] & 1;
    FirmwareFileFault fault = FirmwareFileFault::None;
    {
        CMotFileReader reader;
        MonitorImage image;
        LoadMonitorImage(reader, "program.mot", image, fault);
    }
    // The ranges of the installation's adapter program, and ones at the ends of the address space.
    const AdapterRanges ranges[] = {
        {0xF0000, 0xFFFFF, 0x100000, 0x12FFFF, 0x12FFFF},
        {0, 0x3FFFF, 0x40000, 0x7FFFF, 0x7FFFF},
        {0xFFFC0000, 0xFFFDFFFF, 0xFFFE0000, 0xFFFFFFFF, 0xFFFFFFFF},
    };
    const AdapterRanges& r = ranges[(data[0] >> 1) % 3];
    {
        CMotFileReader reader;
        AdapterImage image;
        LoadAdapterImage(reader, "program.mot", r, lower, data[0], image, fault);
        if (!image.bytes.empty()) WrittenAdapterBytes(image);
    }
    {
        CMotFileReader reader;
        FirmwareBlock low{}, high{};
        ReadAdapterVersionBlocks(reader, "program.mot", r.upperEnd & ~0xFu, lower, low, high, fault);
        IsAcceptedIdentity(high);
        CompareVersionBlocks(low, high);
    }
    {
        CMotFileReader reader;
        AdapterHasLowerRange(reader, "program.mot", r.lowerStart, r.lowerEnd, fault);
    }
    return 0;
}

// The replay runs the entries in this order in one process. The zorhost entries end a session only
// once every thread of the component has ended, which a driver session that the emulator-reply
// entries keep for their next input would never let happen: they come first.
const Entry kEntries[] = {
    // Before the other zorhost entries, which end their kept connection as they start.
    {"target_session", TargetSessionFile},
    {"target_session_four_channels", TargetSessionFourChannels},
    {"target_session_events", TargetSessionEvents},
    {"zorhost_session", ZorhostSession},
    {"zorhost_download", ZorhostDownload},
    {"device_files", DeviceFiles},
    {"firmware_images", FirmwareImages},
    {"command_lines", CommandLines},
    {"emulator_replies", EmulatorReplies},
    {"split_replies", SplitReplies},
    {"host_files", HostFiles},
    {"zorhost_lines", ZorhostLines},
    {"console_lines", ConsoleLines},
    {"generator_fixture", GeneratorFixture},
    {"generator_dialogs", GeneratorDialogs},
    {"host_arrays", HostArrays},
    {"monitor_responses", MonitorResponses},
    {"event_unit_files", EventUnitFiles},
};
const size_t kEntryCount = sizeof kEntries / sizeof kEntries[0];

const Entry* FindEntry(const char* name) {
    for (const Entry& e : kEntries)
        if (std::strcmp(e.name, name) == 0) return &e;
    return nullptr;
}

} // namespace fuzz
