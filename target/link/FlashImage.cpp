// The write-back of the host-side flash image: the dirty E2 data-flash blocks through the monitor
// protocol, the dirty program-flash blocks through the firmware's programming request.
#include <algorithm>
#include <cstring>

#include "target/core/TargetMessage.h"
#include "target/link/EmulatorPacket.h"
#include "target/settings/MemoryExtension.h"

LinkStatusWord CEmulatorPacket::FlushE2Blocks() {
    const DataFlashBlockTable& e2 = TheDataFlashBlockTable();
    FlashImage& image = TheFlashImage();
    const DWORD blocks = std::min<DWORD>(e2.count, kMaxE2Blocks);
    bool any = false;
    for (DWORD i = 0; i < blocks; ++i)
        any = any || image.e2Dirty[i];
    if (!any) return 0;
    const bool ecc = e2.ecc == 1;
    const char mode = ecc ? '1' : '0';
    const int unit = ecc ? 1 : 2;
    PacketNeighbours& n = ThePacketNeighbours();
    auto fail = [&](UINT message) {
        ShowTargetMessageId(message, MB_OK | MB_ICONWARNING, -1, -1);
        std::memset(image.e2Dirty, 0, sizeof image.e2Dirty);
        return kImageFailure;
    };
    for (DWORD i = 0; i < blocks; ++i)
        if (image.e2Dirty[i] && (!n.monitorErase || !n.monitorErase(e2.blockEnd[i] - 1, e2.size, mode)))
            return fail(51661);
    for (DWORD i = 0; i < blocks; ++i) {
        if (!image.e2Dirty[i]) continue;
        if (!n.monitorWrite || e2.blockStart[i] >= kFlashImageSize || e2.size > kFlashImageSize - e2.blockStart[i] ||
            !n.monitorWrite(e2.blockStart[i], e2.size, unit, image.bytes + e2.blockStart[i], mode))
            return fail(51662);
        image.e2Dirty[i] = 0;
    }
    return 0;
}

LinkStatusWord CEmulatorPacket::FlushFlashImage() {
    LinkStatusWord word = 0;
    if (TheDevice().e2Present == 1) word = FlushE2Blocks();
    TheFlashImage().writeBack = 0;
    return word;
}
