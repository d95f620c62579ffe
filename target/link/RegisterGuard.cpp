/*
 * Reads the device's DMA control registers, keeps their values, writes controlled ones and later
 * puts the kept ones back. The methods without a packet make one and pass it on to the two that do
 * the work. The list of kept values and the saved flag link a save to its restore.
 */
#include "target/link/RegisterGuard.h"

#include "target/link/EmulatorPacket.h"

CRegisterGuard& TheRegisterGuard() {
    static CRegisterGuard guard;
    return guard;
}

namespace {

bool Guarded() {
    const DeviceDescription& d = TheDevice();
    return d.protocolType == 2 && !IsEventControllerDevice();
}

// The controlled value of a DMA control register from the user's value and the device's data.
BYTE ControlledValue(BYTE value, BYTE setBit, BYTE disable) {
    // With disable 0 the result is 1 when setBit is not 0xFF and the user's value is nonzero.
    if (disable == 0) return BYTE((BYTE(~setBit) != 0 && value != 0) ? 1 : 0);
    return BYTE((setBit != 0 || value != 0) ? 1 : 0);
}

} // namespace

LinkStatusWord CRegisterGuard::SaveAndSet() {
    saved = 1;
    CEmulatorPacket packet;
    return SaveAndSetRegisters(packet);
}

LinkStatusWord CRegisterGuard::Restore() {
    if (!saved) return 0;
    CEmulatorPacket packet;
    return RestoreRegisters(packet);
}

LinkStatusWord CRegisterGuard::SaveAndSetRegisters(CEmulatorPacket& packet) {
    saved = 0;
    ClearSavedRegisters();
    if (!Guarded()) return 0;
    const DeviceDescription& d = TheDevice();
    // The table holds up to five addresses and ends early at the first 0.
    for (int n = 0; n < 5 && d.dmaCon[n] != 0; ++n) {
        BYTE value = 0;
        if (LinkStatusWord word = packet.ReadByte(d.dmaCon[n], value)) return word;
        // The value is kept before the register is overwritten, so a failing write can still be
        // undone by a restore.
        m_saved.push_back({d.dmaCon[n], value});
        saved = 1;
        if (LinkStatusWord word =
                packet.WriteByte(d.dmaCon[n], ControlledValue(value, d.dmaSetBitData[n], d.dmaDisableData[n])))
            return word;
    }
    return 0;
}

LinkStatusWord CRegisterGuard::RestoreRegisters(CEmulatorPacket& packet) {
    if (!saved || !Guarded()) return 0;
    LinkStatusWord last = 0;
    // The loop goes on after a failed write, so the remaining registers still get their values
    // back.
    for (const SavedRegister& r : m_saved)
        last = packet.WriteByte(r.address, r.value);
    ClearSavedRegisters();
    return last;
}

BYTE* CRegisterGuard::GetWorkBuffer(DWORD length) {
    // A changed length gives a zeroed buffer and may invalidate the pointer handed out before; the
    // same length returns the buffer with its earlier contents.
    if (m_workBuffer.size() != length) m_workBuffer.assign(length, 0);
    return m_workBuffer.data();
}

void CRegisterGuard::ClearSavedRegisters() {
    m_saved.clear();
}
