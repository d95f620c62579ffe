/*
 * Works out which addresses beside the chip the memory expansion opens and how the E2 data flash
 * divides into blocks. LoadMemoryExtensionTables reads the MCU settings, builds a section name
 * from them, takes the ranges from the group file or else from the built-in rows, then lays out
 * the blocks for the ECC setting. The results stay in two file-level objects that the accessors
 * hand out by reference. The device description has to be filled first, since its name and flags
 * steer these steps.
 */
#include "target/settings/MemoryExtension.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "common/ModuleDirectory.h"
#include "platform/win/File.h"
#include "platform/win/Profile.h"
#include "target/base/ProfileReader.h"
#include "target/base/TargetAccess.h"
#include "target/settings/DeviceDescription.h"
#include "target/settings/EmulatorSettings.h"
#include "target/settings/McuSettingPage.h"
#include "target/settings/SessionSettings.h"

namespace {

McuModeRecord g_mcuMode;
DataFlashBlockTable g_dataFlash;

struct BuiltInRow {
    const char* prefix;
    int pm13, pm10, prg2; // -1: any
    std::vector<std::pair<DWORD, DWORD>> ranges;
};

// Ranges include both ends. The rows of one prefix exclude each other and no prefix begins
// another, so at most one row fits a device and its settings: T4762 with pm13 1 and pm10 0 gets
// 8000-26FFF and 28000-7FFFF whatever prg2 is.
const BuiltInRow kBuiltInRows[] = {
    {"T4762", 0, 0, -1, {{0x4000, 0x26FFF}, {0x28000, 0xCFFFF}}},
    {"T4762", 0, 1, -1, {{0x4000, 0x7FFF}, {0x10000, 0x26FFF}, {0x28000, 0xCFFFF}}},
    {"T4762", 1, 0, -1, {{0x8000, 0x26FFF}, {0x28000, 0x7FFFF}}},
    {"T4762", 1, 1, -1, {{0x10000, 0x26FFF}, {0x28000, 0x7FFFF}}},
    {"T4730", -1, 0, -1, {{0x4000, 0x26FFF}, {0x28000, 0xCFFFF}}},
    {"T4730", -1, 1, -1, {{0x4000, 0x7FFF}, {0x10000, 0x26FFF}, {0x28000, 0xCFFFF}}},
    {"T476N", 0, 0, -1, {{0x4000, 0x26FFF}, {0x28000, 0x7FFFF}}},
    {"T476N", 0, 1, -1, {{0x4000, 0x7FFF}, {0x10000, 0x26FFF}, {0x28000, 0x7FFFF}}},
    {"T476N", 1, 0, -1, {{0x8000, 0x26FFF}, {0x28000, 0x7FFFF}}},
    {"T476N", 1, 1, -1, {{0x10000, 0x26FFF}, {0x28000, 0x7FFFF}}},
    {"PXQ518", 0, 0, 0, {{0x4000, 0xCFFF}, {0xD800, 0xFFFF}, {0x14000, 0x26FFF}, {0x28000, 0xCFFFF}}},
    {"PXQ518", 0, 0, 1, {{0x4000, 0xCFFF}, {0xD800, 0x26FFF}, {0x28000, 0xCFFFF}}},
    {"PXQ518", 0, 1, 0, {{0x4000, 0xCFFF}, {0xD800, 0xDFFF}, {0x14000, 0x26FFF}, {0x28000, 0xCFFFF}}},
    {"PXQ518", 0, 1, 1, {{0x4000, 0xCFFF}, {0xD800, 0xDFFF}, {0x10000, 0x26FFF}, {0x28000, 0xCFFFF}}},
    {"PXQ518", 1, 0, 0, {{0xD800, 0xFFFF}, {0x14000, 0x26FFF}, {0x28000, 0x7FFFF}}},
    {"PXQ518", 1, 0, 1, {{0xD800, 0x26FFF}, {0x28000, 0x7FFFF}}},
    {"PXQ518", 1, 1, 0, {{0xD800, 0xDFFF}, {0x14000, 0x26FFF}, {0x28000, 0x7FFFF}}},
    {"PXQ518", 1, 1, 1, {{0xD800, 0xDFFF}, {0x10000, 0x26FFF}, {0x28000, 0x7FFFF}}},
    {"T4784", -1, -1, -1, {{0x10000, 0xEFFFFF}}},
    {"T4785", -1, -1, -1, {{0x10000, 0xEFFFFF}}},
    {"T4786", -1, -1, -1, {{0x10000, 0xEFFFFF}}},
    {"T4787", -1, -1, -1, {{0x10000, 0xEFFFFF}}},
};

bool SettingMatches(int rowValue, int setting) {
    return rowValue == -1 || rowValue == setting;
}

} // namespace

McuModeRecord& TheMcuModeRecord() {
    return g_mcuMode;
}

bool FourMbSpaceInForce() {
    return g_mcuMode.processorMode == 1 && g_mcuMode.fourMbSpace == 1;
}

DataFlashBlockTable& TheDataFlashBlockTable() {
    return g_dataFlash;
}

void ResetMemoryExtensionTables() {
    g_mcuMode = McuModeRecord{};
    std::memset(&g_dataFlash, 0, sizeof g_dataFlash);
}

devicefile::KeyReader GroupFileKeys(const char* path) {
    // The lambda keeps its own copy of the path, so the reader stays usable after the caller's
    // string is gone. A missing key and an empty one both come back as an empty text.
    return [file = std::string(path)](const char* section, const char* key) {
        char text[256] = {0};
        ReadIniString(section, key, "", text, sizeof text, file.c_str());
        return std::string(text);
    };
}

// Writes count and the arrays just when the section was read; with no group chosen, no group file
// or no such section they stay as they were, and the caller can try the built-in ranges.
bool ReadMemExtSection(LPCSTR section, int& count, DWORD* starts, DWORD* ends) {
    const CString group = ReadSessionText("CPU_SELECT", "MCU_GROUP");
    if (group.IsEmpty()) return false;
    CString path = GetComponentModuleDirectory() + group + ".cnf";
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) return false;
    devicefile::AddressRanges ranges;
    if (!devicefile::ReadMemExtSection(GroupFileKeys(path), section, ranges)) return false;
    count = int(ranges.size());
    for (size_t i = 0; i < ranges.size(); ++i) {
        starts[i] = ranges[i].first;
        ends[i] = ranges[i].second;
    }
    return true;
}

bool GetBuiltInMemExtRanges(int pm13, int pm10, int prg2, int& count, DWORD* starts, DWORD* ends) {
    const char* name = TheDevice().deviceName;
    for (const BuiltInRow& row : kBuiltInRows) {
        // Compares the row's prefix alone, so a device name with more characters behind it still
        // matches.
        if (std::strncmp(name, row.prefix, std::strlen(row.prefix)) != 0) continue;
        if (!SettingMatches(row.pm13, pm13) || !SettingMatches(row.pm10, pm10) || !SettingMatches(row.prg2, prg2))
            continue;
        count = static_cast<int>(row.ranges.size());
        for (int i = 0; i < count; ++i) {
            starts[i] = row.ranges[size_t(i)].first;
            ends[i] = row.ranges[size_t(i)].second;
        }
        return true;
    }
    return false;
}

void CEmulatorSettings::LoadMemoryExtensionTables() {
    DeviceDescription& d = TheDevice();
    int processorMode, expansion, pm13, pm10, prg2, iron, useEcc; // each set by the read
    // The last argument asks for the start-up's values, which can be single-chip although the page
    // chose the expansion; that is why PROCESSOR_MODE is read again below for expansionChosen.
    ReadMcuSettings(processorMode, expansion, pm13, pm10, prg2, iron, useEcc, true);
    // Clears the ranges of an earlier load too; the test of rangeCount further down relies on it.
    g_mcuMode = McuModeRecord{};
    g_mcuMode.processorMode = static_cast<DWORD>(processorMode);
    g_mcuMode.expansionChosen = ReadSessionInt("MCU_SETTING", "PROCESSOR_MODE", 0) == 1 ? 1 : 0;
    if (d.protocolType == 2) {
        // The page keeps the memory space it showed last when single-chip mode is chosen after it:
        // only the expansion has a memory space, and a 4MB space kept from before acts on nothing.
        g_mcuMode.fourMbSpace = processorMode == 1 ? static_cast<DWORD>(expansion) : 0;
        g_mcuMode.pm13 = static_cast<DWORD>(pm13);
        g_mcuMode.pm10 = static_cast<DWORD>(pm10);
        g_mcuMode.prg2 = static_cast<DWORD>(prg2);
        g_mcuMode.iron = static_cast<DWORD>(iron);
        g_mcuMode.dataBank = 7;
        g_mcuMode.dataBankOffset = 255;
    }
    if (processorMode == 1) {
        // Grows by one part for each mode bit the device has, in this fixed order. With
        // internalRsv and cs2 at 1, the other two flags not 1, pm13 1 and pm10 0, it becomes
        // MemExtMode_PM13_1_PM10_0.
        CString section = "MemExtMode";
        if (d.protocolType == 2) {
            if (d.internalRsv == 1) section += pm13 ? "_PM13_1" : "_PM13_0";
            if (d.cs2 == 1) section += pm10 ? "_PM10_1" : "_PM10_0";
            if (d.prg2Rom == 1) section += prg2 ? "_PRG2_1" : "_PRG2_0";
            if (d.iron == 1) section += iron ? "_IRON_1" : "_IRON_0";
        }
        int count = 0;
        DWORD starts[kMaxMemExtRanges] = {0}, ends[kMaxMemExtRanges] = {0};
        // The group file wins: the built-in rows are searched only when it gives no section. They
        // do not take iron into account.
        if (ReadMemExtSection(section, count, starts, ends) ||
            GetBuiltInMemExtRanges(pm13, pm10, prg2, count, starts, ends)) {
            g_mcuMode.rangeCount = static_cast<DWORD>(count);
            for (int i = 0; i < count; ++i) {
                g_mcuMode.rangeStart[i] = starts[i];
                g_mcuMode.rangeEnd[i] = ends[i];
            }
        }
        // A setting the page offers whose memory the files do not describe opens nothing: said at
        // the connect, not found out address by address.
        if (g_mcuMode.rangeCount == 0 && d.memExtMode == 1) {
            CString line;
            line.Format("\"Memory Expansion Mode\" opens no memory beside the chip on the %s in this MCU setting: "
                        "its group file has no section %s and no built-in ranges; only the chip's own memory is in use",
                        GetSelectedDeviceName(), section.GetString());
            WriteTargetOutput(line);
        }
    }
    if (d.e2Present != 1) {
        // Zeroed so that no blocks of an earlier load remain.
        std::memset(&g_dataFlash, 0, sizeof g_dataFlash);
        return;
    }
    g_dataFlash.ecc = static_cast<DWORD>(useEcc);
    int size = useEcc == 1 ? d.e2EccSize : d.e2EccNoneSize;
    // Kept within the fixed size of blockStart and blockEnd; a negative count becomes 0.
    const int count = std::clamp(useEcc == 1 ? d.e2EccCount : d.e2EccNoneCount, 0, kMaxDataFlashBlocks);
    g_dataFlash.size = static_cast<DWORD>(size);
    g_dataFlash.count = static_cast<DWORD>(count);
    g_dataFlash.start = d.e2Start;
    // The end is inclusive: a start of F1000h with 4 blocks of 400h ends at F1FFFh, and the second
    // block is F1400h-F17FFh.
    g_dataFlash.end = d.e2Start + static_cast<DWORD>(count) * static_cast<DWORD>(size) - 1;
    // Written back, so the device description's end follows the ECC setting as well.
    d.e2End = g_dataFlash.end;
    // Entries from count on are not cleared, so readers have to stop at count.
    for (int i = 0; i < count; ++i) {
        g_dataFlash.blockStart[i] = d.e2Start + static_cast<DWORD>(i) * static_cast<DWORD>(size);
        g_dataFlash.blockEnd[i] = g_dataFlash.blockStart[i] + static_cast<DWORD>(size) - 1;
    }
}
