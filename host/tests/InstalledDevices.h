#pragma once
// The installed devices as the Emulator Setting sheet offers them (each device file of the
// installation with its description format and a device list), what a test needs of a device's
// description (where its program goes, which memories it has), and the small loop program that
// runs on every device from the start of its program flash: a call of a routine, a no-operation
// after it and a jump back.
#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/TempRoot.h"
#include "platform/win/Profile.h"

namespace hosttest {

inline std::string Hex(unsigned value, int digits = 0) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

// ---- what the installed device files say of a device

inline std::string Key(const std::string& file, const std::string& section, const std::string& key) {
    char value[512] = {};
    GetPrivateProfileStringA(section.c_str(), key.c_str(), "", value, sizeof value, file.c_str());
    return value;
}

inline unsigned HexKey(const std::string& file, const std::string& section, const std::string& key, unsigned fallback = 0) {
    const std::string text = Key(file, section, key);
    return text.empty() ? fallback : unsigned(std::strtoul(text.c_str(), nullptr, 16));
}

struct Area {
    bool present = false;
    unsigned start = 0, end = 0;
};

inline Area AreaKey(const std::string& file, const std::string& section, const std::string& key, const char* format) {
    Area area;
    int flag = 0;
    if (std::sscanf(Key(file, section, key).c_str(), format, &flag, &area.start, &area.end) == 3) area.present = flag == 1;
    return area;
}

struct Device {
    std::string group, name;
};
inline void PrintTo(const Device& d, std::ostream* out) {
    *out << d.group << "/" << d.name;
}

// The group as the Emulator Setting sheet lists it: its file's name keeps a "/" as "__".
inline std::string SheetGroup(const Device& d) {
    std::string group = d.group;
    for (size_t at = group.find("__"); at != std::string::npos; at = group.find("__", at + 1))
        group.replace(at, 2, "/");
    return group;
}

// The devices of each device file of the installation that the Emulator Setting sheet offers (its
// description format, and a device list).
inline std::vector<Device> InstalledDevices() {
    std::vector<std::string> files;
    if (DIR* dir = opendir(platform::testing::BinDir().c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".cnf") == 0) files.push_back(name);
        }
        closedir(dir);
    }
    std::sort(files.begin(), files.end());
    std::vector<Device> devices;
    for (const std::string& file : files) {
        const std::string path = platform::testing::BinDir() + "/" + file;
        if (Key(path, "Tarnex ZOR4 TARGET", "FILE VERSION") != "2.00") continue;
        std::istringstream names(Key(path, "Tarnex ZOR4 TARGET", "CPU NAME"));
        for (std::string name; names >> name;)
            devices.push_back({file.substr(0, file.size() - 4), name});
    }
    return devices;
}

// What the row needs of a device's description: where its program goes and which memories it has.
struct Facts {
    std::string file;
    int protocol = 0;
    bool eventController = false;
    unsigned base = 0;     // the program's first byte: the first program-flash block
    unsigned vector = 0;   // the reset vector (SET ADDR7)
    bool firmwareVector = false; // the vector lies in the firmware's own area (protocol type 0)
    int pcDigits = 6;
    Area dataFlash, e2, flash;

    explicit Facts(const Device& device) : file(platform::testing::BinDir() + "/" + device.group + ".cnf") {
        const std::string& s = device.name;
        protocol = int(HexKey(file, s, "PROTOCOL TYPE"));
        const std::string fif = platform::testing::BinDir() + "/" + Key(file, s, "FIRM NAME");
        const std::string fifPath = fif.substr(0, fif.size() - 4) + ".fif";
        eventController = HexKey(fifPath, "FirmInf", "SWTI") != 0 || HexKey(fifPath, "FirmInf", "MINI_SWTI") != 0;
        dataFlash = AreaKey(file, s, "DATF INF", "%x %x %x");
        e2 = AreaKey(file, s, "E2FLASH INF", "%d %x %x");
        if (e2.present) {
            // The block layout without ECC gives the end.
            unsigned size = 0, count = 0;
            if (std::sscanf(Key(file, s, "E2FlashEccNone").c_str(), "%u %u", &size, &count) == 2)
                e2.end = e2.start + size * count - 1;
        }
        flash = AreaKey(file, s, "FLAS INF", "%x %x %x");
        base = ~0u;
        for (unsigned i = 0; i < HexKey(file, s, "FLASHBLOCK"); ++i) {
            const unsigned top = HexKey(file, s, "TOP TABLE" + std::to_string(i), ~0u);
            const bool inDataFlash = dataFlash.present && top >= dataFlash.start && top <= dataFlash.end;
            if (top >= flash.start && !inDataFlash) base = std::min(base, top);
        }
        vector = HexKey(file, s, "SET ADDR7", 0xFFFC);
        const Area firmware = AreaKey(file, s, "ASE1 INF", "%x %x %x");
        firmwareVector = protocol == 0 && firmware.present && vector >= firmware.start && vector <= firmware.end;
    }
    std::string Pc(unsigned offset) const { return "PC=" + Hex(base + offset, pcDigits); }
    std::string At(unsigned offset) const { return "0x" + Hex(base + offset); }
};

// The program: at the base a no-operation, a call of the routine at base + 0x10, a no-operation
// (base + 5) and a jump back to the base; the routine is two no-operations and a return.
constexpr unsigned kCall = 1, kAfterCall = 5, kRoutine = 0x10;
inline std::vector<unsigned char> LoopBytes(unsigned base) {
    const unsigned routine = base + kRoutine;
    return {0x04, 0xFD, (unsigned char)(routine), (unsigned char)(routine >> 8), (unsigned char)(routine >> 16),
            0x04, 0xFE, 0xF8};
}
inline const std::vector<unsigned char> kRoutineBytes = {0x04, 0x04, 0xF3};

inline std::string S2(unsigned address, const std::vector<unsigned char>& bytes) {
    unsigned sum = unsigned(bytes.size() + 4) + (address >> 16 & 0xFF) + (address >> 8 & 0xFF) + (address & 0xFF);
    std::string line = "S2" + Hex(unsigned(bytes.size() + 4), 2) + Hex(address, 6);
    for (unsigned char b : bytes) {
        line += Hex(b, 2);
        sum += b;
    }
    return line + Hex(~sum & 0xFF, 2) + "\r\n";
}

inline std::vector<unsigned char> VectorBytes(const Facts& f) {
    return {(unsigned char)(f.base), (unsigned char)(f.base >> 8), (unsigned char)(f.base >> 16)};
}

inline std::string Program(const Facts& f) {
    return S2(f.base, LoopBytes(f.base)) + S2(f.base + kRoutine, kRoutineBytes) +
           (f.firmwareVector ? "" : S2(f.vector, VectorBytes(f))) + "S804000000FB\r\n";
}

inline std::string MemoryLine(unsigned address, const std::vector<unsigned char>& bytes) {
    std::string line = Hex(address, 8) + " ";
    for (unsigned char b : bytes)
        line += " " + Hex(b, 2);
    return line + "\n";
}

} // namespace hosttest
