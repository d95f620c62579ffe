// The break-condition channels of the transfer table that the microcontroller's own break hardware
// serves, put into that hardware just before the run command leaves: the address-match registers,
// the address-break unit, or the run command itself, by the device's protocol type.
#include <algorithm>
#include <cstring>

#include "target/link/EventChannels.h"
#include "target/base/TargetMessage.h"
#include "target/link/EmulatorPacket.h"
#include "target/link/RunCommands.h"

namespace {

// Address of the register that ApplyAddressMatchRegisters sets to 3 before it changes the match
// registers of certain devices, and to 0 afterwards.
constexpr DWORD kGroupSwitch = 0x1BF;
constexpr int kSavedCommandBytes = 16;

// Reads the transfer table, so an edit has no effect here before CopyToTransfer. The index must be
// 0 to 7.
const DWORD* Channel(int n) {
    return EmulatorEventTable::transfer[n].field;
}
bool IsPcChannel(int n) {
    return Channel(n)[kChannelEnabled] && Channel(n)[kChannelAddressKind] == 2;
}
// A PC channel whose address-match registers the device file does not name is not programmed: the
// run goes on without it, and the user is told once for the run that the device file is at fault.
bool CannotProgram(int n, bool& told) {
    if (NamesAddressMatchRegisters(n)) return false;
    if (!told) ShowTargetMessage("The setting of the CNF file is wrong.", MB_OK, -1, -1);
    told = true;
    return true;
}
bool NameStarts(const char* prefix) {
    return std::strncmp(TheDevice().deviceName, prefix, std::strlen(prefix)) == 0;
}
// Devices whose address-break registers are 16 bits wide.
bool SmallRegisterGroup() {
    for (const char* prefix : {"PXQ3774", "PXQ3775", "PXQ3776", "PXQ3777", "PXQ3778", "PXQ3779", "PXQ377A", "PXQ377B"})
        if (NameStarts(prefix)) return true;
    return false;
}
bool T472Group() {
    return NameStarts("T472");
}

// Builds the control byte that both the register write and DataBreakMeets use. Mask option 1 with
// a data condition on a read gives 0x01 + 0x10 + 0x04 + 0x40 = 0x55.
BYTE AbrcControl(const DWORD* channel) {
    BYTE control = 0x01;
    switch (channel[kChannelAddressOption]) {
    case 1: control |= 0x10; break;
    case 2: control |= 0x20; break;
    case 3: control |= 0x30; break;
    default: break;
    }
    if (channel[kChannelDataKind]) control |= 0x04;
    switch (channel[kChannelAccess]) {
    case 10: control |= 0x40; break;
    case 11: control |= 0x80; break;
    // No access condition means both directions are watched.
    case 0: control |= 0xC0; break;
    default: break;
    }
    return control;
}

// A 16-bit value of the run command's break block, least significant byte first.
void PutLe16(BYTE* p, DWORD value) {
    p[0] = BYTE(value);
    p[1] = BYTE(value >> 8);
}

} // namespace

DataBreakSetting DataBreakOf(const EventChannelRecord* table) {
    const DeviceDescription& d = TheDevice();
    const DWORD* third = table[2].field;
    DataBreakSetting setting;
    // Set before the armed test, so an unarmed setting carries the device's width too.
    setting.width = SmallRegisterGroup() ? 2 : 3;
    setting.armed = d.protocolType == 1 && d.hwBreak == 1 && third[kChannelEnabled] && third[kChannelAddressKind] == 1 &&
                    !table[3].field[kChannelEnabled];
    if (!setting.armed) return setting;
    setting.control = AbrcControl(third);
    setting.address = third[kChannelAddress];
    setting.data = third[kChannelData];
    return setting;
}

DataBreakSetting DataBreakOfARun(const EventChannelRecord* table) {
    DataBreakSetting setting = DataBreakOf(table);
    // These two tests mirror ApplyEventChannels, which reaches ProgramBreakRegisters only in break
    // mode 0 and without an event controller. Change them together.
    setting.armed = setting.armed && ThePacketNeighbours().BreakMode() == 0 && !IsEventControllerDevice();
    return setting;
}

bool DataBreakMeets(const DataBreakSetting& setting, DWORD address, BYTE value, bool write) {
    if (!setting.armed || !(setting.control & 0x01)) return false;
    if (!(setting.control & (write ? 0x80 : 0x40))) return false;
    // A width of 2 gives 0xFFFF. Widths of 4 and more are handled apart because shifting a 32-bit
    // value by 32 is undefined.
    const DWORD registerBits = setting.width >= 4 ? ~DWORD(0) : (DWORD(1) << (8 * setting.width)) - 1;
    // The option in bits 4 and 5 counts hexadecimal digits: control 0x55 holds option 1, so 0xF is
    // ignored and a setting of 0x1234 meets 0x1230 to 0x123F. Option 3 ignores 0xFFF.
    const DWORD ignored = (DWORD(1) << (4 * ((setting.control & 0x30) >> 4))) - 1;
    // Only the setting is cut to the register width. With a width of 2, an access at 0x11234
    // therefore does not meet a setting of 0x1234.
    if (((address ^ (setting.address & registerBits)) & ~ignored) != 0) return false;
    return !(setting.control & 0x04) || value == BYTE(setting.data);
}

LinkStatusWord CEmulatorPacket::WriteEventRegister(DWORD at, DWORD value, int bytes) {
    // Lowest byte first, and bytes above the count are dropped: 0x012345 in 3 bytes goes out as 45
    // 23 01.
    for (int i = 0; i < bytes; ++i)
        WriteDataBuffer()[i] = BYTE(value >> (8 * i));
    CEmulatorPacket packet;
    return packet.WriteMemory(kSizeByte, at, DWORD(bytes), 0);
}

// Answers 1 when the run may go on, including when there was nothing to program, and 0 when the
// callback refused a channel. The callers turn 0 into 0xFFFF.
int CEmulatorPacket::ApplyEventChannelsViaController() {
    const RunStartState& run = TheRunStartState();
    PacketNeighbours& n = ThePacketNeighbours();
    // In break mode 1 the channels are left alone unless the pending byte flag is 1; in that case
    // the old conditions are dropped first, if a callback for that is set.
    if (n.BreakMode() == 1 && run.pendingByteFlag != 1) return 1;
    if (!n.programEventChannel) return 1;
    if (run.pendingByteFlag == 1 && n.dropEventConditions) n.dropEventConditions(0);
    // The device's own count is capped at the table size, so the loop cannot read past the eight
    // channels.
    const int channels = int(std::min<DWORD>(TheDevice().addrBreak, kEventChannels));
    for (int i = 0; i < channels; ++i)
        if (n.programEventChannel(i, Channel(i)[kChannelAddress], IsPcChannel(i) ? 1 : 0) == 0) return 0;
    return 1;
}

// Must run after the run command is built and before it is sent, since types 0 and 4 carry their
// channels inside it. Types 1 to 3 get register writes instead, and an event controller replaces
// all of these ways.
LinkStatusWord CEmulatorPacket::ApplyEventChannels() {
    if (IsEventControllerDevice()) return ApplyEventChannelsViaController() ? 0 : 0xFFFF;
    const DeviceDescription& d = TheDevice();
    const DWORD type = d.protocolType;
    BYTE* command = request;
    LinkStatusWord result = 0;
    if (ThePacketNeighbours().BreakMode() == 0 && type >= 1 && type <= 3) {
        result = ProgramBreakRegisters();
    } else if (ThePacketNeighbours().BreakMode() == 0 && type == 4 && (command[13] == 0 || command[13] == 1)) {
        // Start from a command without PC channels: the enable register's address in bytes 14 and
        // 15, enable bits 0, and 0xFF in bytes 17 to 31. The cases below overwrite what they need.
        command[13] = 1;
        PutLe16(command + 14, d.aier[0].address);
        command[16] = 0;
        std::memset(command + 17, 0xFF, 15);
        // The command has room for one enable register, so both channels must share it and the
        // device must have exactly two. Otherwise the user is told and the form without channels
        // stays.
        if (d.aier[0].address == d.aier[1].address && d.addrBreak == 2) {
            // Six bytes: a register address with the low address byte, then the next register with
            // the high byte. For 0x1234 the values are 0x34 and 0x12; address bits above 16 are
            // not sent.
            auto describe = [&](int n, BYTE* at) {
                const DWORD channelAddress = Channel(n)[kChannelAddress];
                PutLe16(at, d.rmad[n]);
                at[2] = BYTE(channelAddress);
                PutLe16(at + 3, d.rmad[n] + 1);
                at[5] = BYTE(channelAddress >> 8);
            };
            if (IsPcChannel(0) && IsPcChannel(1)) {
                command[13] = 5;
                // One enable byte serves both channels, so their masks are joined. The
                // descriptions fill bytes 17 to 22 and 23 to 28.
                command[16] = BYTE(d.aier[0].mask | d.aier[1].mask);
                describe(0, command + 17);
                describe(1, command + 23);
            } else if (IsPcChannel(0) || IsPcChannel(1)) {
                const int n = IsPcChannel(0) ? 0 : 1;
                command[13] = 3;
                PutLe16(command + 14, d.aier[n].address);
                command[16] = d.aier[n].mask;
                describe(n, command + 17);
            }
        } else {
            ShowTargetMessage("The setting of the CNF file is wrong.", MB_OK, -1, -1);
        }
    }
    // This part does not look at the break mode. Bits 0 and 1 of byte 6 mark which address is
    // present, and OR keeps the bits already set there.
    if (type == 0) {
        if (IsPcChannel(0)) {
            command[6] |= 0x01;
            PutU32Le(command + 7, Channel(0)[kChannelAddress]);
        }
        if (IsPcChannel(1)) {
            command[6] |= 0x02;
            PutU32Le(command + 11, Channel(1)[kChannelAddress]);
        }
    }
    return result;
}

// Despite its name it writes the break settings. Without an event controller it does so in any
// break mode, and it adds no channel to the run command.
LinkStatusWord CEmulatorPacket::CheckChipSettings() {
    if (IsEventControllerDevice()) return ApplyEventChannelsViaController() ? 0 : 0xFFFF;
    return ProgramBreakRegisters();
}

LinkStatusWord CEmulatorPacket::ProgramBreakRegisters() {
    const DeviceDescription& d = TheDevice();
    BYTE* command = request;
    LinkStatusWord result = 0;
    // The register writes build their packets in the buffer that holds the run command.
    BYTE saved[kSavedCommandBytes];
    std::memcpy(saved, command, sizeof saved);
    if (d.protocolType == 1) {
        bool told = false;
        // Channels n and n + 1 share one enable register: bit 0 for n, bit 1 for n + 1.
        auto pair = [&](int n, int width, bool control) {
            const bool first = IsPcChannel(n) && !CannotProgram(n, told);
            const bool second = IsPcChannel(n + 1) && !CannotProgram(n + 1, told);
            // With only channel n + 1 set on a PC address the value is 2; with both set it is 3.
            const BYTE enable = BYTE((first ? 1 : 0) + (second ? 2 : 0));
            // A pair without PC channels is switched off: an address match that an earlier run set
            // (the go from a breakpoint's one-instruction break, say) would stop this run there.
            if (d.aier[n].address != 0) WriteEventRegister(d.aier[n].address, enable, 1);
            if (enable && control) WriteEventRegister(d.regAbrc, 1, 1);
            if (first) WriteEventRegister(d.rmad[n], Channel(n)[kChannelAddress], width);
            if (second) WriteEventRegister(d.rmad[n + 1], Channel(n + 1)[kChannelAddress], width);
        };
        pair(0, 3, false);
        if (d.hwBreak == 1) {
            pair(2, SmallRegisterGroup() ? 2 : 3, true);
            // Cannot collide with the unit's enable in the pair above: that needs a PC condition
            // on the third or fourth channel, while the data break needs an "A=" condition on the
            // third and the fourth disabled.
            if (const DataBreakSetting data = DataBreakOf(EmulatorEventTable::transfer); data.armed) {
                WriteEventRegister(d.regAbrc, data.control, 1);
                WriteEventRegister(d.regBar, data.address, data.width);
                if (data.control & 0x04) WriteEventRegister(d.regBdr, data.data, data.width);
            }
        }
    } else {
        result = ApplyAddressMatchRegisters();
    }
    // Also reached after a lost link, because ApplyAddressMatchRegisters hands its word back here
    // instead of leaving this method.
    std::memcpy(command, saved, sizeof saved);
    return result;
}

// Adds enable bits to what the registers hold and never clears any, unlike the pairs of type 1.
// Only kLinkReset ends the work early and becomes the answer.
LinkStatusWord CEmulatorPacket::ApplyAddressMatchRegisters() {
    const DeviceDescription& d = TheDevice();
    const bool t472 = T472Group();
    bool anyEnabled = false;
    for (int n = 0; n < kEventChannels; ++n)
        anyEnabled = anyEnabled || Channel(n)[kChannelEnabled] != 0;
    // Any enabled channel counts here, even one without a PC condition that the loop below skips.
    const bool groupSwitch = (t472 || NameStarts("T4762")) && anyEnabled;
    if (groupSwitch)
        if (WriteEventRegister(kGroupSwitch, 3, 1) == kLinkReset) return kLinkReset;
    auto orInto = [&](DWORD at, BYTE bits) -> LinkStatusWord {
        BYTE value = 0;
        // The register's other bits are the user's: a value never read is not written over them.
        if (LinkStatusWord word = ReadByte(at, value)) return word;
        return WriteEventRegister(at, BYTE(value | bits), 1);
    };
    bool told = false;
    for (int n = 0; n < kEventChannels; ++n) {
        if (!IsPcChannel(n) || CannotProgram(n, told)) continue;
        // On this group channels 4 and 5 also need bit 0x80 in the enable register of channel 2,
        // set before their own bits.
        if (t472 && (n == 4 || n == 5))
            if (orInto(d.aier[2].address, 0x80) == kLinkReset) return kLinkReset;
        // Channels 2 and 3 of the group take the same 0x80 along with their own mask: a mask of
        // 0x01 becomes 0x81.
        const BYTE bits = BYTE(d.aier[n].mask | (t472 && (n == 2 || n == 3) ? 0x80 : 0));
        if (orInto(d.aier[n].address, bits) == kLinkReset) return kLinkReset;
        if (WriteEventRegister(d.rmad[n], Channel(n)[kChannelAddress], 3) == kLinkReset) return kLinkReset;
    }
    if (groupSwitch)
        if (WriteEventRegister(kGroupSwitch, 0, 1) == kLinkReset) return kLinkReset;
    return 0;
}
