#pragma once
// The break store's tests: the store made with the stand-in IDE, whose break service calls the
// store's PC-break face back, and the command engine whose PC breakpoint table the store fills.
#include <memory>
#include <string>
#include <vector>

#include "platform/com/BStr.h"
#include "target/breaks/BreakManager.h"
#include "target/core/BreakpointTable.h"
#include "target/core/CommandEngine.h"
#include "target/core/tests/TargetTestSupport.h"
#include "target/link/EmulatorPacket.h"
#include "target/settings/MemoryExtension.h"

namespace breaktest {

class BreakTest : public targettest::TargetTest {
protected:
    void SetUp() override {
        TargetTest::SetUp();
        ResetMemoryExtensionTables();
        ResetPcBreakTable();
        ThePacketNeighbours() = PacketNeighbours{};
        TheRunState().Reset();
        TheDevice().maxAddr = 0xFFFFF;
        engine = std::make_unique<CCommandEngine>();
        TheCommandEngine() = engine.get();
        store = std::make_unique<CTBreakManager>(&ide.host);
        TheEmulatorTarget()->SetSessionModified(0);
    }
    void TearDown() override {
        if (store) store->Exit();
        store.reset();
        TheCommandEngine() = nullptr;
        engine.reset();
        ResetPcBreakTable();
        ThePacketNeighbours() = PacketNeighbours{};
        TheRunState().Reset();
        TargetTest::TearDown();
    }
    // The addresses in the command engine's PC breakpoint table.
    static std::vector<DWORD> EngineTable() {
        std::vector<DWORD> addresses;
        const PcBreakTable& table = ThePcBreakTable();
        for (int i = 0; i < table.count; ++i)
            addresses.push_back(table.entries[i].address);
        return addresses;
    }
    // The PC list as (address, cookie, enabled) triples.
    std::vector<std::vector<DWORD>> PcItems() const {
        std::vector<std::vector<DWORD>> items;
        for (int i = 0; i < store->PcList().GetCount(); ++i) {
            const CTBreakPcContents* item = store->PcList().GetPcAt(i);
            items.push_back({item->m_dwAddress, DWORD(item->m_nCookie), item->m_wEnabled});
        }
        return items;
    }
    static int Modified() { return TheEmulatorTarget()->GetSessionModified(); }
    // Whether the refusal's text (through the IDE's error texts) says the device has no memory there.
    bool Outside(HRESULT hr) {
        BSTR text = nullptr;
        const std::string said = FAILED(hr) && SUCCEEDED(ide.errors.GetErrorText(hr, &text)) ? platform::BstrToAnsi(text) : "";
        SysFreeString(text);
        return said.find("is outside the device's memory") != std::string::npos;
    }
    void SetRunning(bool running) {
        running ? TheRunState().BeginRequest() : TheRunState().EndRequest();
    }
    // What the message boxes said since the last call.
    std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (size_t i = m_boxesSeen; i < ui.Boxes().size(); ++i)
            texts.push_back(ui.Boxes()[i].caption + "|" + ui.Boxes()[i].text);
        m_boxesSeen = ui.Boxes().size();
        return texts;
    }

    std::unique_ptr<CCommandEngine> engine;
    std::unique_ptr<CTBreakManager> store;
    size_t m_boxesSeen = 0;
};

} // namespace breaktest
