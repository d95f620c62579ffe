/*
 * Checks the memory handler, the memory map and the breakpoint table on their own, against a test
 * host and with no target around them. Mappings go in through the memory handler and are read back
 * through the map linked to it, so the link has to come first. The breakpoint tests use a table
 * whose target side makes counted entries and can be told to be busy, to refuse or to run out of
 * memory.
 */
#include <gtest/gtest.h>

#include <new>

#include "frame/tests/FrameTestSupport.h"
#include "frame/tests/TestTarget.h"

namespace {

class MemoryTest : public ::testing::Test {
protected:
    host::StandIn ide;
    // Declared before memory and map because their destructors still append to it, and members are
    // destroyed in reverse order.
    frametest::Log log;
    frametest::LogMemory memory{&ide.host, log};
    frametest::LogMap map{&ide.host, log};
};

// LogMemory passes six flags of 1 and a seventh of 0, hence S_FALSE for feature 7. The seven-flag
// form leaves the available flag off, hence E_FAIL.
TEST_F(MemoryTest, FeaturesFollowTheFlags) {
    EXPECT_EQ(S_OK, memory.HasFeature1());
    EXPECT_EQ(S_OK, memory.HasFeature6());
    EXPECT_EQ(S_FALSE, memory.HasFeature7());
    EXPECT_EQ(E_FAIL, memory.IsAvailable());
    LONG size = 0;
    memory.GetMaxTransferSize(&size);
    EXPECT_EQ(256, size);
    // Both ends count and their order does not matter: 0x1000 - 0x0FFF + 1 = 2 either way.
    EXPECT_EQ(2u, memory.GetRangeLength(0x1000, 0x0FFF));
    EXPECT_EQ(2u, memory.GetRangeLength(0x0FFF, 0x1000));
    // One face registered under the three ids, in order.
    auto servers = ide.host.Servers();
    ASSERT_EQ(3u, servers.size());
    EXPECT_EQ(IID_IZTMemoryServer2, servers[0].iid);
    EXPECT_EQ(IID_IZTMemoryServer4, servers[2].iid);
    EXPECT_EQ(servers[0].face, servers[2].face);
    void* p = nullptr;
    EXPECT_EQ(E_NOINTERFACE, static_cast<IZEventReceiver*>(&memory)->QueryInterface(IID_IZEventReceiver, &p));
}

TEST_F(MemoryTest, MappingSlotsNeedALinkedMap) {
    LONG count = 0;
    EXPECT_EQ(E_FAIL, memory.GetMappingCount(&count));
    EXPECT_EQ(E_FAIL, memory.AddMapping(0, 1, 2, 3, 4, 5, 6, 7));
    memory.SetMemoryMap(&map);
    EXPECT_EQ(S_OK, memory.AddMapping(0x0000, 0x0FFF, 1, 0, 0, 0, 1, 1));
    EXPECT_EQ(S_OK, memory.AddMapping(0x0800, 0x1FFF, 2, 0, 0, 0, 1, 0)); // overlaps the first
    EXPECT_EQ(S_OK, memory.AddMapping(0x2000, 0xFFFFFFFF, 3, 0, 0, 0, 1, 1));
    DWORD s, e, a, v;
    WORD w1, w2, w3, w4;
    // 0x0900 lies in both 0x0000-0x0FFF and 0x0800-0x1FFF; the lookup answers with the lower slot.
    ASSERT_EQ(S_OK, memory.GetMappingAt(0x0900, &s, &e, &a, &v, &w1, &w2, &w3, &w4));
    EXPECT_EQ(1u, a); // the one added first
    EXPECT_EQ(1u, map.GetAttributeAt(0x0900));
    EXPECT_EQ(3u, map.GetAttributeAt(0xFFFFFFFF));

    EXPECT_TRUE(map.IsRangeAccessible(0x0000, 0xFFFFFFFF, FALSE));
    EXPECT_FALSE(map.IsRangeAccessible(0x0000, 0x2000, TRUE)); // 0x1000.. is read-only
    EXPECT_TRUE(map.IsRangeAccessible(0x2000, 0xFFFFFFFF, TRUE));

    // Removal moves later mappings down: attribute 2 goes to index 0 and attribute 3 to index 1.
    // Index 2 is then out of range, and SetMapping(1, ...) below replaces the mapping that began
    // at 0x2000.
    EXPECT_EQ(S_OK, memory.RemoveMapping(0));
    memory.GetMappingCount(&count);
    EXPECT_EQ(2, count);
    ASSERT_EQ(S_OK, memory.GetMapping(0, &s, &e, &a, &v, &w1, &w2, &w3, &w4));
    EXPECT_EQ(2u, a);
    EXPECT_EQ(E_FAIL, memory.GetMapping(2, &s, &e, &a, &v, &w1, &w2, &w3, &w4));
    EXPECT_EQ(E_FAIL, memory.RemoveMapping(2));
    EXPECT_EQ(S_OK, memory.SetMapping(1, 0x3000, 0x3FFF, 9, 8, 1, 2, 0, 0));
    EXPECT_EQ(9u, map.GetAttributeAt(0x3000));
    EXPECT_FALSE(map.IsRangeAccessible(0x2000, 0x2FFF, FALSE)); // a gap
    // The map is destroyed before the memory handler, so the link is cleared while both still
    // exist.
    memory.SetMemoryMap(nullptr);
}

TEST(MemoryMap, AvailableFlagFromTheEightValueForm) {
    host::StandIn ide;
    struct Server : frametest::LogMemory {
        using frametest::LogMemory::LogMemory;
    };
    frametest::Log log;
    Server seven(&ide.host, log);
    EXPECT_EQ(E_FAIL, seven.IsAvailable());
    frametest::StubMemory eight(0, 0, 0, 0, 0, 0, 0, 1, &ide.host);
    EXPECT_EQ(S_OK, eight.IsAvailable());
    EXPECT_EQ(S_FALSE, eight.HasFeature1());
    EXPECT_EQ(S_OK, eight.NotifyDownload(VARIANT_TRUE));
    EXPECT_EQ(VARIANT_TRUE, eight.GetDownloadFlag());
}

// Breakpoints

struct Entry : CTargetBreakEntry {
    explicit Entry(DWORD address) {
        m_dwAddress = address;
        ++live;
    }
    ~Entry() override { --live; }
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    // Shared by the whole test program, so a test compares it with a value taken beforehand, not
    // with 0. Copying is deleted to keep constructor and destructor counts paired.
    static inline int live = 0;
    HRESULT Enable() override {
        m_bEnabled = 1;
        return S_OK;
    }
    HRESULT Disable() override {
        m_bEnabled = 0;
        return S_OK;
    }
};

struct Breaks : CTargetBreak {
    using CTargetBreak::CTargetBreak;
    // Counts the call before any failure, so sets tells whether the table reached the target at
    // all. A failure leaves *entry unwritten. On success the table holds the entry and hands it
    // back to RemoveBreakInTarget for deletion.
    HRESULT SetBreakInTarget(DWORD address, GUID, BSTR, CTargetBreakEntry** entry) override {
        ++sets;
        if (refuse) return static_cast<HRESULT>(0x80042001);
        if (outOfMemory) throw std::bad_alloc();
        *entry = new Entry(address);
        return S_OK;
    }
    void RemoveBreakInTarget(CTargetBreakEntry* entry) override { delete entry; }
    BOOL IsBusy() override { return busy; }
    int sets = 0;
    bool refuse = false;
    bool outOfMemory = false;
    BOOL busy = FALSE;
};

TEST(TargetBreak, FreeSlotsAreReusedLowestFirst) {
    host::StandIn ide;
    Breaks b(&ide.host);
    LONG index = -1;
    for (DWORD a : {0x100u, 0x200u, 0x300u})
        ASSERT_EQ(S_OK, b.AddBreakpoint(a, GUID_NULL, nullptr, &index));
    EXPECT_EQ(2, index);
    // Slot 1 is freed and taken by 0x400, so the next add grows the table to slot 3. 0x100 then
    // sits in slots 0 and 3, which the search below relies on.
    EXPECT_EQ(S_OK, b.RemoveBreakpoint(1));
    EXPECT_EQ(S_OK, b.AddBreakpoint(0x400, GUID_NULL, nullptr, &index));
    EXPECT_EQ(1, index);
    EXPECT_EQ(S_OK, b.AddBreakpoint(0x100, GUID_NULL, nullptr, &index));
    EXPECT_EQ(3, index);
    LONG found = -1;
    EXPECT_EQ(S_OK, b.FindBreakpoint(0x100, &found));
    EXPECT_EQ(3, found); // the highest slot of that address
    found = 77;
    EXPECT_EQ(static_cast<HRESULT>(0x80042035), b.FindBreakpoint(0x999, &found));
    EXPECT_EQ(77, found);
    EXPECT_EQ(4, b.GetOccupiedCount());
    b.Exit(); // deletes what is left: LeakSanitizer checks
    EXPECT_EQ(0, b.GetSlotCount());
}

// A target that never called Exit: the table still deletes every entry, the first slot's too.
TEST(TargetBreak, EntriesLeftWithoutExitGoWithTheTable) {
    host::StandIn ide;
    const int before = Entry::live;
    {
        // The inner scope ends the table before the count is read. The base destructor can no
        // longer reach the RemoveBreakInTarget override, so the entries have to go through their
        // own virtual destructor.
        Breaks b(&ide.host);
        LONG index = -1;
        for (DWORD a : {0x100u, 0x200u})
            ASSERT_EQ(S_OK, b.AddBreakpoint(a, GUID_NULL, nullptr, &index));
        EXPECT_EQ(before + 2, Entry::live);
    }
    EXPECT_EQ(before, Entry::live);
}

TEST(TargetBreak, IndexChecksAndRefusals) {
    host::StandIn ide;
    Breaks b(&ide.host);
    LONG index = -1;
    ASSERT_EQ(S_OK, b.AddBreakpoint(0x100, GUID_NULL, nullptr, &index));
    ASSERT_EQ(S_OK, b.AddBreakpoint(0x200, GUID_NULL, nullptr, &index));
    VARIANT_BOOL on = 0;
    EXPECT_EQ(E_INVALIDARG, b.EnableBreakpoint(2, VARIANT_TRUE));
    EXPECT_EQ(E_INVALIDARG, b.IsBreakpointEnabled(-1, &on));
    EXPECT_EQ(E_FAIL, b.RemoveBreakpoint(2));
    // 0x0100 is not VARIANT_TRUE and its low byte is 0, yet it has to count as true; reading back
    // gives the normal VARIANT_TRUE.
    EXPECT_EQ(S_OK, b.EnableBreakpoint(0, static_cast<VARIANT_BOOL>(0x0100)));
    EXPECT_EQ(S_OK, b.IsBreakpointEnabled(0, &on));
    EXPECT_EQ(VARIANT_TRUE, on);
    // A free slot answers a failure instead of reaching through a null entry.
    b.RemoveBreakpoint(0);
    EXPECT_EQ(E_INVALIDARG, b.EnableBreakpoint(0, VARIANT_TRUE));
    EXPECT_EQ(E_INVALIDARG, b.IsBreakpointEnabled(0, &on));
    EXPECT_EQ(E_FAIL, b.RemoveBreakpoint(0));

    // Busy is tested before the setter runs: the add has its own result code and sets does not
    // move.
    b.busy = TRUE;
    int before = b.sets;
    EXPECT_EQ(static_cast<HRESULT>(0x80042023), b.AddBreakpoint(0x300, GUID_NULL, nullptr, &index));
    EXPECT_EQ(before, b.sets);
    b.busy = FALSE;
    b.refuse = true;
    // The setter's own code, 0x80042001, does not come through; the caller gets E_FAIL, as for the
    // failed allocation below.
    EXPECT_EQ(E_FAIL, b.AddBreakpoint(0x300, GUID_NULL, nullptr, &index));
    b.refuse = false;
    b.outOfMemory = true; // a setter whose allocation fails makes no entry
    EXPECT_EQ(E_FAIL, b.AddBreakpoint(0x300, GUID_NULL, nullptr, &index));
    EXPECT_EQ(1, b.GetOccupiedCount());
    EXPECT_EQ(E_NOTIMPL, b.GetBreakpointInfo(0, nullptr, nullptr, nullptr));
    b.Exit();
}

} // namespace
