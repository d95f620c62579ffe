#pragma once
// The event and break point store's tests: the target's handlers made by its factories on the
// stand-in IDE (the break store, the break-condition manager, the store and the Event column), the
// command engine whose edit table the channels fill, and a device of the test's choice.
#include <string>
#include <vector>

#include "target/breaks/BreakManager.h"
#include "target/events/EventPointStore.h"
#include "target/core/BreakpointTable.h"
#include "target/core/CommandEngine.h"
#include "target/core/tests/TargetTestSupport.h"
#include "target/events/BreakConditionManager.h"
#include "target/events/BreakConditionSheet.h"
#include "target/link/EmulatorPacket.h"
#include "target/settings/MemoryExtension.h"
#include "target/core/TargetPlatform.h"

namespace eventtest {

class EventStoreTest : public targettest::TargetTest {
protected:
    void SetUp() override {
        TargetTest::SetUp();
        ResetMemoryExtensionTables();
        ResetPcBreakTable();
        EmulatorEventTable::Reset();
        ThePacketNeighbours() = PacketNeighbours{};
        TheRunState().Reset();
        TheDevice().maxAddr = 0xFFFFF;
        targettest::GiveMemoryEverywhere(TheDevice());
        UseDevice(1, 0, 0);
        TheCommandEngine() = new CCommandEngine();
        ASSERT_EQ(S_OK, TheEmulatorTarget()->CreateBreakHandlers());
        store = TheEventPointStore();
        manager = TheBreakConditionManager();
        breaks = TheBreakManager();
        ASSERT_TRUE(store && manager && breaks);
        TheEmulatorTarget()->SetSessionModified(0);
    }
    void TearDown() override {
        TheEmulatorTarget()->ReleaseHandlers();
        ResetPcBreakTable();
        EmulatorEventTable::Reset();
        ThePacketNeighbours() = PacketNeighbours{};
        TheRunState().Reset();
        TargetTest::TearDown();
    }
    static void UseDevice(DWORD hwBreak, DWORD protocolType, DWORD addrBreak) {
        TheDevice().hwBreak = hwBreak;
        TheDevice().protocolType = protocolType;
        TheDevice().addrBreak = addrBreak;
    }
    void SetRunning(bool running) {
        running ? TheRunState().BeginRequest() : TheRunState().EndRequest();
    }
    // The fifth go option: 0 lets event points change, anything else blocks them.
    void SetBreakConditionMode(int mode) {
        if (!TheTargetPlatform()) TheTargetPlatform() = new CTargetPlatform();
        TheTargetPlatform()->SetGoOption(0, 0, 0, 0, mode);
    }
    // A condition set from the Event column at the address, in the lowest free channel.
    void Toggle(DWORD address) { ASSERT_EQ(S_OK, store->ToggleEventPoint(-1, address, address)); }
    // The condition address of each usable channel (-1: none).
    std::vector<long> ChannelAddresses() {
        std::vector<long> addresses;
        for (int i = 0; i < store->GetItemCount(1); ++i) {
            DWORD a = 0;
            addresses.push_back(manager->GetSheet(i)->GetConditionAddress(&a) ? long(a) : -1L);
        }
        return addresses;
    }
    std::vector<int> ChannelStates() {
        std::vector<int> states;
        for (int i = 0; i < store->GetItemCount(1); ++i)
            states.push_back(manager->IsChannelEnabled(i));
        return states;
    }
    size_t EventCount(const GUID& id) const {
        size_t n = 0;
        for (const auto& e : ide.host.Events())
            if (e.id == id) ++n;
        return n;
    }
    std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (size_t i = m_boxesSeen; i < ui.Boxes().size(); ++i)
            texts.push_back(ui.Boxes()[i].text);
        m_boxesSeen = ui.Boxes().size();
        return texts;
    }

    CEventPointStore* store = nullptr;
    CBreakConditionManager* manager = nullptr;
    CTBreakManager* breaks = nullptr;
    size_t m_boxesSeen = 0;
};

} // namespace eventtest
