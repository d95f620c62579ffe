#pragma once
// The memory commands and the memory server against the simulated emulator: the command engine
// and the response reader of the connected driver, with the memory-area map of the installation's
// B1X-104 (special function registers to 0x3FF, the firmware's work RAM 0x400 to 0x47F, RAM to
// 0xBFF, data flash 0x2000 to 0x2FFF, program flash in the host-side image from 0x4000 with the
// firmware area 0xF000 to 0xF7FF).
#include <memory>
#include <string>

#include "target/core/CommandEngine.h"
#include "target/core/EmulatorMemory.h"
#include "target/core/MemoryCommandSet.h"
#include "target/link/EmulatorLink.h"
#include "target/link/MonitorResponseReader.h"
#include "target/link/tests/PacketTestSupport.h"
#include "target/link/DriverList.h"

namespace linktest {

class MemoryTest : public PacketTest {
protected:
    void SetUp() override {
        PacketTest::SetUp();
        ResetCommandEngineState();
        ResetMemoryCommandState();
        ResetMemoryServerState();
        TheMemoryAreaMap().Reset();
        TheMemoryAreaMap().Build();
        engine = std::make_unique<CCommandEngine>();
        TheCommandEngine() = engine.get();
        TheDriverInterface() = driver.get();
        firmware->ClearLog();
    }
    void TearDown() override {
        TheDriverInterface() = nullptr;
        TheCommandEngine() = nullptr;
        engine.reset();
        TheMemoryAreaMap().Reset();
        ResetMemoryCommandState();
        ResetMemoryServerState();
        ShutDownDriver();
        PacketTest::TearDown();
    }

    static std::string ResponseText() {
        return std::string(reinterpret_cast<const char*>(EngineResponseBuffer + kResponseHeaderSize),
                           AppendPosition());
    }
    static std::vector<BYTE> ResponseData(size_t n) {
        const BYTE* data = EngineResponseBuffer + kResponseHeaderSize;
        return std::vector<BYTE>(data, data + n);
    }
    static WORD ResponseStatus() { return WORD(GetResponseField(kResponseStatusOffset)); }
    static std::vector<BYTE> ImageBytes(DWORD address, size_t n) {
        return std::vector<BYTE>(TheFlashImage().bytes + address, TheFlashImage().bytes + address + n);
    }
    size_t PacketsOf(uint16_t code) {
        size_t n = 0;
        for (const auto& c : Commands())
            n += c.code == code;
        return n;
    }

    std::unique_ptr<CCommandEngine> engine;
};

} // namespace linktest
