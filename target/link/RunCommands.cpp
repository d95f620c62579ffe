// The register cache's accesses and its two firmware commands, the start of a run (write-back of
// the flash image, the register set and the break hardware before the run command), the CPU reset,
// and the corrections of the program counter and the flash image after a break.
#include "target/link/RunCommands.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/win/Clock.h"
#include "target/link/EventChannelTable.h"
#include "target/link/EmulatorLink.h"
#include "target/link/EmulatorPacket.h"
#include "target/link/EmulatorSession.h"
#include "target/link/RegisterCache.h"
#include "target/link/RegisterGuard.h"
#include "target/settings/MemoryExtension.h"

volatile uint16_t EngineSteppingWord = 0;
volatile BYTE EngineSteppingByte = 0;
volatile BYTE EnginePendingBreak = 0;
// Nonzero makes RunBody execute one instruction between two calls of the stepThroughReturn hook
// instead of a normal start.
volatile uint16_t EngineReturnStep = 0;

namespace {

RunStartState g_run = {};

constexpr DWORD kResetRefused = 0x80042001;
// The RAM range that ResetPreservingRam carries across a reset, at most 80 bytes.
constexpr DWORD kPreservedFirst = 0x400;
constexpr DWORD kPreservedLast = 0x44F;

// The slot a register number names, or -1.
int SlotOf(DWORD number) {
    switch (number) {
    case 31: return 15;
    case 34: return 16;
    case 36: return 17;
    case 38: return 18;
    case 40: return 19;
    // Even numbers are byte offsets of 16-bit words, so 6 gives slot 3, and 28 gives slot 14, the
    // PC.
    default: return number % 2 == 0 && number <= 32 ? int(number / 2) : -1;
    }
}

// The width that GetRegister and SetRegister keep of a slot: 20 or 24 bits for the PC by protocol
// type, 24 for the slot after it and 16 for the others.
DWORD MaskOf(int slot) {
    if (slot == kSlotPc) return ProgramCounterMask();
    return slot == kSlotPc + 1 ? 0xFFFFFF : 0xFFFF;
}

// Address kind 2 is the kind that FixRegistersAfterBreak compares with the PC after the stop.
void SetBreakBefore(EventChannelRecord& channel, DWORD address) {
    channel.field[kChannelEnabled] = 1;
    channel.field[kChannelAddressKind] = 2;
    channel.field[kChannelAddress] = address;
    channel.field[kChannelBreakBefore] = 1;
}

// A step over is one instruction only while the first channel holds a break before execution;
// otherwise it runs on like a go.
bool OneInstruction(BYTE state) {
    return state == kRunStepInto ||
           (state == kRunStepOver && EmulatorEventTable::transfer[0].field[kChannelBreakBefore] == 1);
}

} // namespace

DWORD ProgramCounterMask() {
    return TheDevice().protocolType == 3 ? 0xFFFFFF : 0xFFFFF;
}

RunStartState& TheRunStartState() {
    return g_run;
}

bool RunTakesBreakConditions() {
    const RunState& state = TheRunState();
    if (!state.ProgramRunning() || state.UserStep()) return false;
    // With a pending byte RunBody has replaced the channel records by a single break of its own,
    // so such a run is excluded like the two steps.
    return g_run.runState != kRunStepInto && g_run.runState != kRunStepOver && g_run.pendingByteFlag != 1;
}

void ResetRunStartState() {
    g_run = RunStartState{};
    EngineSteppingWord = 0;
    EngineSteppingByte = 0;
    EnginePendingBreak = 0;
    EngineReturnStep = 0;
}

// ---- The register cache

LinkStatusWord CEmulatorPacket::GetRegister(DWORD number, DWORD* out) {
    const DWORD* cache = TheRegisterCache();
    // For kAllRegisters, out must have room for 20 values. A number that names no slot leaves out
    // untouched, and the answer is still 0.
    if (number == kAllRegisters) {
        for (int slot = 0; slot < kRegisterSlots; ++slot)
            out[slot] = cache[slot] & MaskOf(slot);
    } else if (const int slot = SlotOf(number); slot >= 0) {
        *out = cache[slot] & MaskOf(slot);
    }
    return 0;
}

// Changes just the cache; the target gets the values when RunBody writes the registers before a
// run.
LinkStatusWord CEmulatorPacket::SetRegister(DWORD number, const DWORD* in) {
    DWORD* cache = TheRegisterCache();
    if (number == kAllRegisters) {
        for (int slot = 0; slot < kRegisterSlots; ++slot)
            cache[slot] = in[slot] & MaskOf(slot);
    } else if (const int slot = SlotOf(number); slot >= 0) {
        cache[slot] = *in & MaskOf(slot);
    }
    return 0;
}

LinkStatusWord CEmulatorPacket::ReadRegisters(DWORD* cache) {
    BYTE block[kRegisterBlockBytes];
    const LinkStatusWord word = ReadRegisterBlock(block);
    // After a failed read the caller's cache keeps its former contents.
    if (word == 0) UnpackRegisterBlock(block, cache);
    return word;
}

LinkStatusWord CEmulatorPacket::WriteRegisters(const DWORD* cache) {
    BYTE block[kRegisterBlockBytes];
    PackRegisterBlock(cache, block);
    return WriteRegisterBlock(block);
}

// ---- Pending byte

void CEmulatorPacket::SetPendingByteFlag(uint16_t value) {
    g_run.pendingByteFlag = value;
}

LinkStatusWord CEmulatorPacket::RememberTargetByte(DWORD at) {
    BYTE value = 0;
    // The byte read is dropped: the read shows that the address can be reached, and only then is
    // it remembered for the next run start.
    const LinkStatusWord word = ReadMemory(kSizeByte, at, 1, &value);
    if (word == 0) {
        g_run.pendingByteFlag = 1;
        g_run.pendingAddress = at;
    }
    return word;
}

LinkStatusWord CEmulatorPacket::TakePendingByteFlag() {
    if (g_run.pendingByteFlag == 1) g_run.pendingByteFlag = 0;
    return 0;
}

// ---- Run start

LinkStatusWord CEmulatorPacket::StopAddressFor(DWORD, DWORD& stop) {
    stop = 0;
    return 0;
}

LinkStatusWord CEmulatorPacket::StartRun(BYTE runState) {
    // RunBody and OneInstruction choose their path by this state, so it must be set before RunBody
    // is called.
    g_run.runState = runState;
    ClearRunTimeTotal();
    PacketNeighbours& n = ThePacketNeighbours();
    if (n.clearStopRecords) n.clearStopRecords();
    TraceHook(0);
    const GoAddress* pair = nullptr;
    if (runState == kRunGo)
        pair = &g_run.goAddress;
    else if (runState == kRunStepInto || runState == kRunStepOver)
        pair = &g_run.stepAddress;
    // The start address goes into the cache alone; RunBody takes it from there as the start PC and
    // writes it to the target with the other registers.
    if (pair && pair->flag) TheRegisterCache()[kSlotPc] = pair->address;
    if (LinkStatusWord word = RunBody()) return word;
    // The run command gets no reply: the buffer still holds that of the last exchange before it.
    return ReadReply(kCmdRun);
}

// Sets up the break records, then checks the firmware vectors, writes back the flash image and
// writes the registers, and sends the run command last. An error in one of these steps ends the
// start with its status, so the program does not run on a half-prepared target.
LinkStatusWord CEmulatorPacket::RunBody() {
    DWORD* cache = TheRegisterCache();
    const DWORD pc = cache[kSlotPc];
    // The exchange comes first in the condition, so the request is used up by this start even when
    // it is not a go.
    const bool firstAlone = std::exchange(g_run.firstInstructionAlone, BYTE(0)) != 0 && g_run.runState == kRunGo;
    g_run.startPc = pc;
    if (g_run.runState != kRunGo) {
        BYTE bytes[4] = {};
        if (LinkStatusWord word = ReadMemory(kSizeByte, pc, 4, bytes)) return word;
        // The first byte becomes the high one: bytes 12 34 give 0x1234.
        g_run.startWord = WORD(bytes[0] << 8 | bytes[1]);
    }
    g_run.runStarted = 1;

    EventChannelRecord& first = EmulatorEventTable::transfer[0];
    if (g_run.pendingByteFlag == 1) {
        // The other channel records are wiped, which leaves the pending address as the one break
        // of this run.
        std::memset(EmulatorEventTable::transfer, 0, sizeof EmulatorEventTable::transfer);
        SetBreakBefore(first, g_run.pendingAddress);
        // The record just set would make OneInstruction take a step over for a single instruction;
        // as a go the program runs on to the pending address.
        if (g_run.runState == kRunStepOver) g_run.runState = kRunGo;
    } else if (TheDevice().protocolType == 4 && (OneInstruction(g_run.runState) || EngineReturnStep)) {
        DWORD stop = 0;
        if (LinkStatusWord word = StopAddressFor(pc, stop)) return word;
        SetBreakBefore(first, stop);
    }
    // This mark ends the start with status 0 before the flash, the registers or the run command
    // are sent.
    if (LinkStopMark == 0x80) return 0;

    if (LinkStatusWord word = CheckFirmwareVectors()) return word;
    if (LinkStatusWord word = FlushFlashImage()) return word;
    // Changes to cached registers, the PC included, must be made before this line to take effect
    // in the run.
    if (LinkStatusWord word = WriteRegisters(cache)) return word;

    PacketNeighbours& n = ThePacketNeighbours();
    // A return step leaves from this branch: it neither applies the event channels nor calls
    // ProgramStarted. The hook is called with 1 before the instruction and with 0 after it, both
    // times with the start PC.
    if (EngineReturnStep) {
        if (n.stepThroughReturn)
            if (LinkStatusWord word = n.stepThroughReturn(1, pc)) return word;
        const BYTE previous = g_run.runState;
        g_run.runState = kRunStepInto;
        parameter = kRunOneInstruction;
        BuildPacket(kCmdRun);
        if (SendCommand(kCmdRun) == 0) g_run.runState = previous;
        Sleep(100);
        return n.stepThroughReturn ? n.stepThroughReturn(0, pc) : LinkStatusWord(0);
    }

    // The first instruction of a go from a stop runs alone, watched by the break hardware as a go
    // is: the record at its start would otherwise hold the first channel's place for the whole run.
    const bool one = OneInstruction(g_run.runState) || firstAlone;
    parameter = one ? kRunOneInstruction : 0;
    BuildPacket(kCmdRun);
    // A plain single step goes without the event channels; a go, or the first instruction of one
    // run alone, needs them. A kLinkReset while they are applied stops the start before the
    // command is sent.
    if ((!one || firstAlone) && ApplyEventChannels() == kLinkReset) return kLinkReset;
    TheRunState().ProgramStarted();
    return SendCommand(kCmdRun);
}

// Sends the run command with the event channels alone: unlike RunBody it writes no registers or
// flash image and leaves the run state as it is.
LinkStatusWord CEmulatorPacket::RunWithChecks() {
    parameter = 0;
    BuildPacket(kCmdRun);
    if (ApplyEventChannels() == kLinkReset) return kLinkReset;
    return SendCommand(kCmdRun);
}

// ---- CPU reset

LinkStatusWord CEmulatorPacket::ReadRaw(DWORD first, DWORD length, BYTE* out) {
    // Each round sets the packet's fields anew for at most kReadChunk bytes, and the last round
    // takes the remainder. Length 0 sends nothing. After an error, the chunks read before it are
    // already in out.
    for (DWORD done = 0; done < length;) {
        const DWORD n = std::min(length - done, kReadChunk);
        sizeCode = kSizeByte;
        address = first + done;
        count = n;
        data = out + done;
        if (LinkStatusWord word = Exchange(kCmdRead)) return word;
        done += n;
    }
    return 0;
}

LinkStatusWord CEmulatorPacket::ResetPreservingRam() {
    const DeviceDescription& d = TheDevice();
    DWORD first = kPreservedFirst, last = kPreservedLast;
    // The firmware's own area is left out of the kept range. Firmware from 0x380 to 0x40F leaves
    // 0x410 to 0x44F; firmware that starts at 0x420 leaves 0x400 to 0x41F. If it starts at 0x400,
    // last becomes 0x3FF, below first, and nothing is kept.
    if (d.firm.start < kPreservedFirst)
        first = std::max(d.firm.end + 1, kPreservedFirst);
    else
        last = std::min(d.firm.start - 1, kPreservedLast);
    const bool keep = first <= last;
    BYTE saved[kPreservedLast - kPreservedFirst + 1];
    const DWORD length = keep ? last - first + 1 : 0;
    // The bytes must be read before the reset, and a failed read returns with the CPU not yet
    // reset.
    if (keep)
        if (LinkStatusWord word = ReadRaw(first, length, saved)) return word;
    if (LinkStatusWord word = ResetCpuCommand()) return word;
    // With nothing kept the length is 0 and the loop writes nothing.
    for (DWORD done = 0; done < length;) {
        const DWORD n = std::min(length - done, kWriteChunk);
        sizeCode = kSizeByte;
        address = first + done;
        count = n;
        verifyFlag = 0;
        data = saved + done;
        if (LinkStatusWord word = Exchange(kCmdWrite)) return word;
        done += n;
    }
    return 0;
}

DWORD CEmulatorPacket::ResetCpu() {
    const DWORD type = TheDevice().protocolType;
    LinkStatusWord word = 0;
    // Event controller devices are reset by the direct command, and type 2 among them also keeps
    // its RAM range. Of the others, type 0 takes the direct command and the rest go through the
    // emulator session.
    if (!IsEventControllerDevice()) {
        if (type == 0) {
            if ((word = ResetCpuCommand()) != 0) return word;
        } else {
            // A failed reset request still sets the controlled registers.
            CEmulatorSession* session = TheEmulatorSession();
            // Type 1 asks for mode 3 and the other types for mode 4; without a session the result
            // is kLinkTimeout.
            word = session ? session->ResetCpuByEmulator(type == 1 ? 3 : 4) : kLinkTimeout;
        }
    } else if (type != 2) {
        if ((word = ResetCpuCommand()) != 0) return word;
    } else if ((word = ResetPreservingRam()) != 0) {
        return word;
    }
    // A failure to set the controlled registers replaces the reset's own status; otherwise that
    // status is returned, and it may be the error of a failed emulator request.
    return TheRegisterGuard().SaveAndSet() != 0 ? kResetRefused : word;
}

// ---- After a break

void CEmulatorPacket::FixRegistersAfterBreak() {
    DWORD pc = 0;
    GetRegister(28, &pc);
    // The stop may leave the PC one or two bytes past the address of the break. With a channel at
    // 0x1000, a PC of 0x1001 matches as before and a PC of 0x1002 as before - 1; both go back to
    // 0x1000. The nearer address is tried first, and without a match the PC stays.
    const DWORD before = pc - 1;
    auto isChannel = [](DWORD at) {
        for (const EventChannelRecord& channel : EmulatorEventTable::transfer)
            if (channel.field[kChannelAddressKind] == 2 && channel.field[kChannelAddress] == at) return true;
        return false;
    };
    // With an access condition armed the stop may be its data break, which stops at the next
    // instruction: a PC condition two bytes before it is no address match.
    bool dataArmed = false;
    for (const EventChannelRecord& channel : EmulatorEventTable::transfer)
        dataArmed = dataArmed || (channel.field[kChannelEnabled] && channel.field[kChannelAddressKind] == 1);
    if (isChannel(before))
        pc = before;
    else if (!dataArmed && isChannel(before - 1))
        pc = before - 1;
    SetRegister(28, &pc);
}

LinkStatusWord CEmulatorPacket::ReloadFlashImage() {
    const DeviceDescription& d = TheDevice();
    FlashImage& image = TheFlashImage();
    // Registers the device file does not name (address 0) are not there to set.
    const bool bracket = d.protocolType == 2 && !g_run.runStarted && d.prcrAddr != 0 && d.cm0Addr != 0;
    BYTE prcr = 0, cm0 = 0;
    bool prcrRead = false, cm0Read = false;
    LinkStatusWord word = 0;
    // What the bracket read goes back however the reload ends.
    auto end = [&] {
        // The registers go back in reverse order: cm0 is written while prcr still holds
        // prcrSetData, as it did when cm0 was changed. Each is written only if its old value was
        // read.
        if (cm0Read) WriteByte(d.cm0Addr, cm0);
        if (prcrRead) WriteByte(d.prcrAddr, prcr);
        // The lambda holds word by reference, so it answers the status at the time of the call;
        // the results of the restoring writes do not change it.
        return word;
    };
    if (bracket) {
        if ((word = ReadByte(d.prcrAddr, prcr)) != 0) return word;
        // Only the low four bits are kept for the write-back: 0xC7 goes back as 0x07.
        prcr &= 0x0F;
        prcrRead = true;
        if ((word = WriteByte(d.prcrAddr, BYTE(d.prcrSetData))) != 0) return end();
        if ((word = ReadByte(d.cm0Addr, cm0)) != 0) return end();
        cm0Read = true;
        if ((word = WriteByte(d.cm0Addr, BYTE(d.cm0SetData))) != 0) return end();
    }
    // A failing reply ends the reload at once; a failing send only ends the reading.
    auto readRange = [&](DWORD first, DWORD last) {
        // An empty range, or one that starts beyond the image, counts as read. A range that runs
        // over the end is cut, so the read stays inside image.bytes.
        if (last < first || first >= kFlashImageSize) return true;
        last = std::min(last, kFlashImageSize - 1);
        word = ReadRaw(first, last - first + 1, image.bytes + first);
        return word == 0;
    };
    const DWORD blocks = std::min<DWORD>(d.flashBlock, kFlashTableSize);
    for (DWORD i = 0; i < blocks && word == 0; ++i) {
        DWORD first = image.blockFirst[i], last = image.blockLast[i];
        // A block written while the program ran holds the user's bytes that the flash does not
        // have yet: they stay, and go into the flash at the next write-back.
        if (image.dirty[i]) {
            // In a dirty firmware block the ase1 range is still read afresh, while the rest of the
            // block keeps the image's bytes.
            if (i == d.firmBlockNo && !readRange(d.ase1.start, d.ase1.end) && m_replied) return end();
            continue;
        }
        if (i == d.firmBlockNo) {
            // The read is widened to cover the ase1 range as well: a block from 0x4000 to 0x5FFF
            // with ase1 from 0x3F00 to 0x40FF is read from 0x3F00 to 0x5FFF.
            first = std::min(first, d.ase1.start);
            last = std::max(last, d.ase1.end);
        }
        if (!readRange(first, last) && m_replied) return end();
    }
    // For firmware block 15 the ase1 range is read here too, so it does not depend on the loop
    // having reached that block.
    if (word == 0 && d.firmBlockNo == 15 && !readRange(d.ase1.start, d.ase1.end) && m_replied) return end();

    const DataFlashBlockTable& e2 = TheDataFlashBlockTable();
    for (DWORD i = 0; i < e2.count && i < DWORD(kMaxE2Blocks); ++i) {
        // Both ends belong to the block, hence the + 1: 0x400 to 0x7FF makes 0x400 bytes. The
        // buffer is dropped after each round. This loop also runs when a failed send has ended the
        // flash reading.
        std::vector<BYTE> scratch(e2.blockEnd[i] - e2.blockStart[i] + 1);
        LoadE2Image(e2.blockStart[i], DWORD(scratch.size()), scratch.data());
    }
    // The marks stay when the flash reading failed.
    if (word == 0) std::memset(image.e2Dirty, 0, sizeof image.e2Dirty);
    return end();
}
