// The firmware's vectors, reset entry and blank ID code kept in the flash image, and the brackets
// that set the processor-mode, PRG2 and IRON registers around an access and put them back after.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "target/base/TargetAccess.h"
#include "target/link/EmulatorPacket.h"
#include "target/link/MonitorControl.h"
#include "target/settings/EmulatorSettings.h"
#include "target/settings/MemoryExtension.h"
#include "target/settings/RunOptions.h"
#include "target/settings/SessionSettings.h"

namespace {

bool Running() {
    return ThePacketNeighbours().Running();
}
bool Downloading() {
    return ThePacketNeighbours().Downloading();
}
int BreakConditionMode() {
    auto& f = ThePacketNeighbours().breakConditionMode;
    return f ? f() : 0;
}
bool Overlaps(DWORD first, DWORD last, const AddressTriple& t) {
    return first <= t.end && t.start <= last;
}

struct VectorBytes {
    DWORD address;
    std::vector<BYTE> bytes;
};

// The bytes of item 1 to 7 for the device's protocol type; empty when the item is not used. A
// device file that names no place for an item (its SET ADDR at 0, the first byte of the I/O area)
// has none of the firmware's bytes there to write or compare.
std::vector<VectorBytes> ItemBytes(int item) {
    const DeviceDescription& d = TheDevice();
    const DWORD type = d.protocolType;
    const int place = item <= 5 ? item - 1 : item == 6 ? 6 : 5;
    if (item >= 1 && item <= 7 && d.setAddr[place] == 0) return {};
    auto range = [](const BYTE* source, int from, int to) {
        return std::vector<BYTE>(source + from - 1, source + to);
    };
    if (item >= 1 && item <= 5) {
        const BYTE* v = d.vect[item - 1];
        const DWORD at = d.setAddr[item - 1];
        if (type == 4) return item == 1 || item == 4 ? std::vector<VectorBytes>{{at, range(v, 3, 4)}} : std::vector<VectorBytes>{};
        if (item == 5 && type >= 2) return {};
        if (item == 1 && type <= 2) return {{at, range(v, 1, 4)}};
        return {{at, range(v, 1, 3)}};
    }
    if (item == 6) {
        if (type == 0) return {};
        return {{d.setAddr[6], range(d.firmResetAddr, 1, type == 4 ? 2 : 3)}};
    }
    if (type == 0) return {};
    const DWORD id = d.setAddr[5];
    if (type == 4) return {{id, std::vector<BYTE>(7, 0xFF)}};
    std::vector<VectorBytes> bytes;
    for (DWORD offset : {0u, 4u, 12u, 16u, 20u, 24u, 28u})
        bytes.push_back({id + offset, {0xFF}});
    return bytes;
}

bool ItemCompared(int item) {
    switch (TheDevice().protocolType) {
    case 0: return item <= 5;
    case 1: return true;
    case 2:
    case 3: return item != 5;
    default: return item == 1 || item == 4 || item == 6 || item == 7;
    }
}

bool ItemSkipped(int item, bool write) {
    if (item == 2 && BreakConditionMode() == 1) return true;
    if (item == 5 && (write ? TheGoOption().nmi != 0 : TheGoOption().nmi == 1)) return true;
    return item == 7 && GetEmulatorMode() == kModeProgramFlash;
}

constexpr char kUserBytesKey[] = "VECTOR BYTES";
std::vector<EmulatorByte> g_emulatorBytes;
bool g_seeded = false;
// This connect's chip holds no program the session's kept user bytes belong to.
bool g_keptRefused = false;

// From the connect on, the emulator's bytes stand where the run needs them (its boot put them there),
// so that no request can put the user's bytes into the flash in their place before the next run
// start writes them again. The user's bytes under them: after an erase, the erased flash's; after
// a Keep Flash connect the flash holds only the emulator's: the user's are the ones the session kept
// (the erased flash's where it keeps none: the emulator's entry is never the user's), and the
// user's reset vector is the one it kept. Program Flash mode programs the user's bytes as they
// stand: none is kept there.
void SeedAtTheConnect() {
    g_seeded = true;
    const int mode = GetEmulatorMode();
    if (mode == kModeProgramFlash) return;
    for (int item = 1; item <= 7; ++item) {
        if (ItemSkipped(item, true)) continue;
        for (const VectorBytes& v : ItemBytes(item))
            for (DWORD i = 0; i < v.bytes.size(); ++i) {
                const BYTE user = 0xFF;
                // Of two items at one place, the later one's byte is the one written last.
                auto same = std::find_if(g_emulatorBytes.begin(), g_emulatorBytes.end(),
                                         [&](const EmulatorByte& b) { return b.address == v.address + i; });
                if (same != g_emulatorBytes.end())
                    *same = {v.address + i, v.bytes[i], user};
                else
                    g_emulatorBytes.push_back({v.address + i, v.bytes[i], user});
            }
    }
    if (mode != kModeKeepFlashAndConnect || g_keptRefused) return;
    // The session keeps the user's bytes under the emulator's other than the erased flash's
    // (address:byte, blank-separated).
    char text[1024] = {};
    ReadSessionString("USER_DATA", kUserBytesKey, "", text, sizeof text);
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        unsigned address = 0, value = 0;
        if (std::sscanf(word.c_str(), "%8x:%2x", &address, &value) != 2) continue;
        for (EmulatorByte& b : g_emulatorBytes)
            if (b.address == address) b.user = BYTE(value);
    }
    const std::vector<VectorBytes> reset = ItemBytes(6);
    unsigned value = 0;
    ReadSessionString("USER_DATA", "RESET", "", text, sizeof text);
    if (reset.empty() || !text[0] || std::sscanf(text, "%8x", &value) != 1) return;
    for (EmulatorByte& b : g_emulatorBytes)
        if (b.address - reset[0].address < reset[0].bytes.size())
            b.user = BYTE(value >> (8 * (b.address - reset[0].address)));
}

EmulatorByte* FindEmulatorByte(DWORD address) {
    for (EmulatorByte& b : TheEmulatorBytes())
        if (b.address == address) return &b;
    return nullptr;
}

// The emulator's bytes `own` go to `at` over `before`: where no entry stands yet, the user's bytes
// are what stood there; a standing entry keeps the user's byte it holds (what stands in memory
// there is the emulator's, or what its boot left).
void NoteEmulatorBytes(DWORD at, const std::vector<BYTE>& own, const std::vector<BYTE>& before) {
    for (DWORD i = 0; i < own.size(); ++i) {
        if (EmulatorByte* b = FindEmulatorByte(at + i)) {
            b->own = own[i];
        } else {
            g_emulatorBytes.push_back({at + i, own[i], before[i]});
        }
    }
}

} // namespace

std::vector<EmulatorByte>& TheEmulatorBytes() {
    if (!g_seeded) SeedAtTheConnect();
    return g_emulatorBytes;
}

void KeepUserBytes() {
    // The reset vector has a key of its own.
    const DeviceDescription& d = TheDevice();
    const std::vector<VectorBytes> reset = ItemBytes(6);
    std::string text;
    char word[24];
    for (const EmulatorByte& b : TheEmulatorBytes()) {
        if (b.user == 0xFF || (!reset.empty() && b.address - d.setAddr[6] < reset[0].bytes.size())) continue;
        std::snprintf(word, sizeof word, "%s%X:%02X", text.empty() ? "" : " ", unsigned(b.address), b.user);
        text += word;
    }
    char kept[1024] = {};
    ReadSessionString("USER_DATA", kUserBytesKey, "", kept, sizeof kept);
    if (text != kept) WriteSessionString("USER_DATA", kUserBytesKey, text.c_str());
    KeepUserResetVector();
}

void ForgetKeptUserBytes() {
    // Keys that are not there are left so: a session file that never held them gains no line.
    char kept[1024] = {};
    for (const char* key : {kUserBytesKey, "RESET"}) {
        kept[0] = 0;
        ReadSessionString("USER_DATA", key, "", kept, sizeof kept);
        if (kept[0]) WriteSessionString("USER_DATA", key, "");
    }
    TheUserResetAddress() = 0;
    // Nor does a CPU reset start from the vector a Keep Flash connect before took: as in a new run.
    std::memset(TheResetVectorHolder(), 0, 4);
}

void ForgetEmulatorBytes() {
    g_emulatorBytes.clear();
    g_seeded = false;
    g_keptRefused = false;
}

void RefuseKeptUserBytesOverAnErasedChip() {
    const std::vector<VectorBytes> reset = ItemBytes(6);
    if (reset.empty()) return;
    for (DWORD i = 0; i < reset[0].bytes.size(); ++i)
        if (reset[0].address + i >= kFlashImageSize || TheFlashImage().bytes[reset[0].address + i] != 0xFF) return;
    char vector[1024] = {}, bytes[1024] = {};
    ReadSessionString("USER_DATA", "RESET", "", vector, sizeof vector);
    ReadSessionString("USER_DATA", kUserBytesKey, "", bytes, sizeof bytes);
    if (!vector[0] && !bytes[0]) return;
    WriteTargetOutput("The chip's flash holds no program (its reset vector is erased): the session's kept reset vector "
                      "and vector bytes are not this chip's and are not applied; the session keeps them as they stand.");
    ForgetEmulatorBytes();
    g_keptRefused = true;
    TheUserResetAddress() = 0;
    std::memset(TheResetVectorHolder(), 0, 4);
}

BYTE UserImageByte(DWORD address) {
    const EmulatorByte* b = FindEmulatorByte(address);
    return b ? b->user : CEmulatorPacket::ImageByte(address);
}

bool EmulatorBytesKeptOver(DWORD first, DWORD last) {
    bool any = false, over = false;
    for (const EmulatorByte& b : TheEmulatorBytes())
        if (b.address >= first && b.address <= last) {
            any = true;
            over = over || CEmulatorPacket::ImageByte(b.address) != b.own;
        }
    if (!over) return any;
    // Written straight into the image, past the layer: the user's bytes, until the next run start
    // puts the emulator's back.
    for (EmulatorByte& b : TheEmulatorBytes())
        if (b.address >= first && b.address <= last) b.user = CEmulatorPacket::ImageByte(b.address);
    return false;
}

void PlaceFirmwareVectors(std::span<BYTE> image, const std::function<void()>& place) {
    // The user's vector table: from the first to the last place any entry of the emulator's may take.
    DWORD first = 0xFFFFFFFF, last = 0;
    for (int item = 1; item <= 7; ++item)
        for (const VectorBytes& v : ItemBytes(item))
            if (!v.bytes.empty()) {
                first = std::min(first, v.address);
                last = std::max(last, DWORD(v.address + v.bytes.size() - 1));
            }
    if (first > last || last >= image.size()) {
        place();
        return;
    }
    const std::vector<BYTE> before(image.begin() + first, image.begin() + last + 1);
    place();
    // The firmware's records write its vectors whole; beside the emulator's own entry bytes stand
    // the user's, which are no record's to replace.
    for (DWORD at = first; at <= last; ++at)
        if (!FindEmulatorByte(at)) image[at] = before[at - first];
}

LinkStatusWord CEmulatorPacket::TakeOutUnneededEmulatorBytes() {
    std::vector<DWORD> needed;
    for (int item = 1; item <= 7; ++item)
        if (!ItemSkipped(item, true))
            for (const VectorBytes& v : ItemBytes(item))
                for (DWORD i = 0; i < v.bytes.size(); ++i)
                    needed.push_back(v.address + i);
    std::vector<EmulatorByte>& bytes = TheEmulatorBytes();
    for (size_t i = 0; i < bytes.size();) {
        if (std::find(needed.begin(), needed.end(), bytes[i].address) != needed.end()) {
            ++i;
            continue;
        }
        const EmulatorByte b = bytes[i];
        bytes.erase(bytes.begin() + std::ptrdiff_t(i));
        // A byte other than the emulator's stands there already: the user's, written past this layer.
        if (ImageByte(b.address) != b.own) continue;
        if (LinkStatusWord word = WriteByte(b.address, b.user)) {
            bytes.insert(bytes.begin() + std::ptrdiff_t(i), b);
            return word;
        }
    }
    return 0;
}

LinkStatusWord CEmulatorPacket::VectorItem(int item, bool write, bool& differs) {
    differs = false;
    if (ItemSkipped(item, write)) return 0;
    for (const VectorBytes& v : ItemBytes(item)) {
        if (write) {
            // What stands there is the user's only where no entry is noted yet.
            std::vector<BYTE> standing(v.bytes.size(), 0xFF);
            bool unnoted = false;
            for (DWORD i = 0; i < v.bytes.size(); ++i)
                unnoted = unnoted || !FindEmulatorByte(v.address + i);
            // At a run start in CPU rewrite mode the flash is read as the program left it; elsewhere,
            // where every byte has its entry (from the connect on), the write needs no read, and a
            // download no exchange.
            const bool rewrite = GetEmulatorMode() == kModeCpuRewrite && !Downloading();
            CEmulatorPacket reader;
            if (LinkStatusWord word = unnoted || rewrite ? reader.ReadMemory(kSizeByte, v.address,
                                                                             DWORD(standing.size()), standing.data())
                                                         : 0)
                return word;
            const std::vector<BYTE> before = unnoted ? standing : std::vector<BYTE>(v.bytes.size(), 0xFF);
            // Noted before the write, which takes the user's reset vector from the user's bytes.
            const std::vector<EmulatorByte> kept = TheEmulatorBytes();
            NoteEmulatorBytes(v.address, v.bytes, before);
            if (TheEmulatorBytes() != kept) KeepUserBytes();
            // Bytes that stand there already are not written: a write would mark their flash block
            // for a write-back at every run start where nothing changed.
            if (rewrite && standing == v.bytes) continue;
            std::copy(v.bytes.begin(), v.bytes.end(), WriteDataBuffer());
            CEmulatorPacket packet;
            if (LinkStatusWord word = packet.WriteMemory(kSizeByte, v.address, DWORD(v.bytes.size()), 0)) {
                TheEmulatorBytes() = kept;
                return word;
            }
            continue;
        }
        // Items 1 to 6 compare at most their first three bytes.
        const size_t n = item <= 6 ? std::min<size_t>(v.bytes.size(), 3) : v.bytes.size();
        std::vector<BYTE> found(n);
        CEmulatorPacket packet;
        if (LinkStatusWord word = packet.ReadMemory(kSizeByte, v.address, DWORD(n), found.data())) return word;
        if (!std::equal(found.begin(), found.end(), v.bytes.begin())) differs = true;
    }
    return 0;
}

LinkStatusWord CEmulatorPacket::WriteFirmwareVectors() {
    if (LinkStatusWord word = TakeOutUnneededEmulatorBytes()) return word;
    bool unused = false;
    for (int item = 1; item <= 7; ++item)
        if (LinkStatusWord word = VectorItem(item, true, unused)) return word;
    return 0;
}

LinkStatusWord CEmulatorPacket::CheckFirmwareVectors() {
    if (GetEmulatorMode() == kModeCpuRewrite) return WriteFirmwareVectors();
    if (LinkStatusWord word = TakeOutUnneededEmulatorBytes()) return word;
    for (int item = 1; item <= 7; ++item) {
        if (!ItemCompared(item)) continue;
        bool differs = false;
        if (LinkStatusWord word = VectorItem(item, false, differs)) return word;
        if (differs) return WriteFirmwareVectors();
    }
    return 0;
}

LinkStatusWord CEmulatorPacket::SetResetVector(DWORD entry) {
    const DeviceDescription& d = TheDevice();
    const DWORD at = d.setAddr[6];
    FlashImage& image = TheFlashImage();
    const DWORD now = DWORD(ImageByte(at)) | DWORD(ImageByte(at + 1)) << 8 | DWORD(ImageByte(at + 2)) << 16;
    if (now == (entry & 0xFFFFFF)) return 0;
    for (DWORD i = 0; i < 3; ++i)
        if (at + i < kFlashImageSize) image.bytes[at + i] = BYTE(entry >> (8 * i));
    for (int i = 0; i < kFlashTableSize; ++i) {
        if (at >= d.topTable[i] && at <= d.endTable[i]) {
            image.dirty[i] = 1;
            break;
        }
    }
    return 0;
}

// ---- Processor-mode bracket

namespace {
bool g_dataBankMoved = false;
} // namespace

bool DataBankMoved() {
    return g_dataBankMoved;
}

LinkStatusWord CEmulatorPacket::BeginProtectRegisterAccess() {
    const DeviceDescription& d = TheDevice();
    for (ModeRegisterRecord& r : m_protect)
        r = {};
    // Reads the register into its record and writes `value(old)` when that differs.
    auto change = [&](ModeRegisterRecord& r, DWORD reg, auto value) -> LinkStatusWord {
        BYTE old = 0;
        if (LinkStatusWord word = ReadByte(reg, old)) return word;
        r.address = reg;
        r.value = old;
        const BYTE next = value(old);
        if (next == old) return 0;
        if (LinkStatusWord word = WriteByte(reg, next)) return word;
        r.changed = 1;
        return 0;
    };
    {
        BYTE old = 0;
        if (LinkStatusWord word = ReadByte(d.protectReg, old)) return word;
        m_protect[0] = {d.protectReg, old, 0};
        if ((old & d.protectBit) != 2) {
            if (LinkStatusWord word = WriteByte(d.protectReg, BYTE(old | d.protectBit))) return word;
            m_protect[0].changed = 1;
        }
    }
    if (TheMcuModeRecord().processorMode == 1) {
        BYTE old = 0;
        if (LinkStatusWord word = ReadByte(d.processorMode0Reg, old)) return word;
        m_protect[1] = {d.processorMode0Reg, old, 0};
        if ((old & d.processorModeBit) != 1) {
            if (LinkStatusWord word = WriteByte(d.processorMode0Reg, BYTE((old & ~d.processorModeBit) | 1))) return word;
            m_protect[1].changed = 1;
        }
    }
    if (d.processorMode1Reg != 0xFFFFFFFF) {
        LinkStatusWord word = change(m_protect[2], d.processorMode1Reg, [&](BYTE v) {
            DWORD n = v;
            if (d.memAreaExt == 1) {
                n &= ~d.memAreaExtBit;
                if (TheMcuModeRecord().fourMbSpace != 0) n |= 0x30;
            }
            if (d.cs2 == 1) n = (n & ~d.cs2Bit) | TheMcuModeRecord().pm10;
            if (d.internalRsv == 1) n = (n & ~d.internalRsvBit) | TheMcuModeRecord().pm13 << 3;
            return BYTE(n);
        });
        if (word) return word;
    }
    if (!Running() && TheMcuModeRecord().fourMbSpace == 1) {
        // The bank and the offset bit go into their own bits only: what falls outside them (a bank
        // shifted past a field that starts lower) would change the register's other bits, the
        // offset bit among them, and a request would reach memory no bank names.
        LinkStatusWord word = change(m_protect[3], d.dataBankReg, [&](BYTE v) {
            DWORD n = (v & ~d.dataBankBit) | (TheMcuModeRecord().dataBank << 3 & d.dataBankBit);
            if (TheMcuModeRecord().dataBankOffset != 0xFF)
                n = (n & ~d.dataBankOffsetBit) | (TheMcuModeRecord().dataBankOffset << d.dataBankOffsetShift & d.dataBankOffsetBit);
            return BYTE(n);
        });
        // A bracket opened inside another finds the register already moved and changes nothing: the
        // outer bracket's move stands until the outer bracket puts the register back.
        if (m_protect[3].changed) g_dataBankMoved = true;
        if (word) return word;
    }
    return 0;
}

LinkStatusWord CEmulatorPacket::EndProtectRegisterAccess() {
    const DeviceDescription& d = TheDevice();
    // The move this bracket made ends with its close, also a close that fails part-way: a mark left
    // standing would send every later request to the bank no bracket selects.
    struct MoveEnds {
        bool moved;
        ~MoveEnds() {
            if (moved) g_dataBankMoved = false;
        }
    } moveEnds{m_protect[3].changed != 0};
    BYTE now = 0;
    if (LinkStatusWord word = ReadByte(d.protectReg, now)) return word;
    if ((now & d.protectBit) != 2) {
        if (LinkStatusWord word = WriteByte(d.protectReg, BYTE(now | d.protectBit))) return word;
        if (!m_protect[0].address) m_protect[0] = {d.protectReg, now, 0};
        m_protect[0].changed = 1;
    }
    for (int i : {2, 1, 3}) {
        ModeRegisterRecord& r = m_protect[i];
        if (!r.changed) continue;
        if (LinkStatusWord word = WriteByte(r.address, r.value)) return word;
        r.changed = 0;
    }
    TheMcuModeRecord().dataBank = 7;
    TheMcuModeRecord().dataBankOffset = 0xFF;
    if (m_protect[0].changed) {
        if (LinkStatusWord word = WriteByte(m_protect[0].address, m_protect[0].value)) return word;
        m_protect[0].changed = 0;
    }
    return 0;
}

// ---- PRG2 and IRON bracket

bool CEmulatorPacket::IsInModeRegisterRange(DWORD first, DWORD last) {
    return TheDevice().prg2Rom == 1 && Overlaps(first, last, TheDevice().prg2Inf);
}

bool CEmulatorPacket::IsInIronRange(DWORD first, DWORD last) {
    return TheDevice().iron == 1 && Overlaps(first, last, TheDevice().ironInf);
}

LinkStatusWord CEmulatorPacket::ApplyOneModeRegister(DWORD protectReg, DWORD protectBit, DWORD reg, DWORD bit,
                                                     int setting, ModeRegisterRecord& protect,
                                                     ModeRegisterRecord& value) {
    BYTE old = 0;
    if (LinkStatusWord word = ReadByte(protectReg, old)) return word;
    protect = {protectReg, old, 0};
    if ((old & protectBit) != protectBit) {
        if (LinkStatusWord word = WriteByte(protectReg, BYTE(old | protectBit))) return word;
        protect.changed = 1;
    }
    if (LinkStatusWord word = ReadByte(reg, old)) return word;
    value = {reg, old, 0};
    const BYTE next = setting == 0 ? BYTE(old & ~bit) : BYTE(old | bit);
    if (next != old) {
        if (LinkStatusWord word = WriteByte(reg, next)) return word;
        value.changed = 1;
    }
    return 0;
}

LinkStatusWord CEmulatorPacket::ApplyModeRegisters(DWORD first, DWORD last) {
    if (Downloading() || Running()) return 0;
    const DeviceDescription& d = TheDevice();
    const DWORD processorMode = TheMcuModeRecord().processorMode;
    if ((processorMode != 0 || TheMcuModeRecord().prg2 != 1) && IsInModeRegisterRange(first, last)) {
        if (LinkStatusWord word = ApplyOneModeRegister(d.prg2ProtectReg, d.prg2ProtectBit, d.prg2Reg, d.prg2Bit,
                                                       int(TheMcuModeRecord().prg2), m_modeRegisters[0], m_modeRegisters[1]))
            return word;
    }
    if ((processorMode != 0 || TheMcuModeRecord().iron != 0) && IsInIronRange(first, last)) {
        if (LinkStatusWord word = ApplyOneModeRegister(d.ironProtectReg, d.ironProtectBit, d.ironReg, d.ironBit,
                                                       int(TheMcuModeRecord().iron), m_modeRegisters[2], m_modeRegisters[3]))
            return word;
    }
    return 0;
}

LinkStatusWord CEmulatorPacket::RestoreOneModeRegister(ModeRegisterRecord& protect, ModeRegisterRecord& value,
                                                       DWORD protectBit) {
    if (value.changed) {
        BYTE now = 0;
        if (LinkStatusWord word = ReadByte(protect.address, now)) return word;
        if ((now & protectBit) != protectBit) {
            if (LinkStatusWord word = WriteByte(protect.address, BYTE(now | protectBit))) return word;
            protect.changed = 1;
        }
        if (LinkStatusWord word = WriteByte(value.address, value.value)) return word;
        value.changed = 0;
    }
    if (protect.changed) {
        if (LinkStatusWord word = WriteByte(protect.address, protect.value)) return word;
        protect.changed = 0;
    }
    return 0;
}

LinkStatusWord CEmulatorPacket::RestoreModeRegisters() {
    if (Downloading() || Running()) return 0;
    const DeviceDescription& d = TheDevice();
    if (LinkStatusWord word = RestoreOneModeRegister(m_modeRegisters[2], m_modeRegisters[3], d.ironProtectBit))
        return word;
    return RestoreOneModeRegister(m_modeRegisters[0], m_modeRegisters[1], d.prg2ProtectBit);
}

LinkStatusWord CEmulatorPacket::ApplyModeRegistersSaved(DWORD first, DWORD last, ModeRegisterRecord out[4]) {
    LinkStatusWord word = ApplyModeRegisters(first, last);
    std::copy(m_modeRegisters, m_modeRegisters + 4, out);
    return word;
}

LinkStatusWord CEmulatorPacket::RestoreModeRegistersFrom(const ModeRegisterRecord in[4]) {
    std::copy(in, in + 4, m_modeRegisters);
    return RestoreModeRegisters();
}
