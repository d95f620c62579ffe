/*
 * Puts a run model and an event trace unit in front of the simulated device's firmware, and lets
 * tests inspect that unit or disturb its answers. SetUp builds the two after the base fixture and
 * asks Mini() which kind of unit to make; TearDown destroys them before the base fixture goes. The
 * helpers hold the device lock while they touch the unit, and Unit() returns a snapshot by value,
 * so a test can compare it without the lock.
 */
#pragma once
// The event unit's tests: the built driver against a simulated emulator whose firmware carries the
// on-chip debug unit of either kind in front of a run model.
#include <memory>
#include <string>

#include "platform/testing/TempRoot.h"
#include "platform/win/PathMap.h"
#include "sim/EventTraceUnit.h"
#include "sim/RunModel.h"
#include "target/events/EventTraceController.h"
#include "target/link/tests/LinkTestSupport.h"

namespace eventtest {

inline std::string Fixture(const char* name) {
    return platform::ToWindowsPath(platform::testing::TestDataDir() + "/fixture/" + name);
}

class EventUnitTest : public linktest::SimulatorTest {
protected:
    void SetUp() override {
        SimulatorTest::SetUp();
        auto hold = device->Lock();
        runner = std::make_unique<sim::RunModel>(device->Firmware(), *chip, sim::RunModel::Settings{});
        unit = std::make_unique<sim::EventTraceUnit>(device->Firmware(), *runner, Mini());
    }
    void TearDown() override {
        {
            auto hold = device->Lock();
            // The unit was built on the runner, so it goes first; the inner block ends the lock
            // before the base tears down.
            unit.reset();
            runner.reset();
        }
        SimulatorTest::TearDown();
    }
    virtual bool Mini() const { return false; }

    sim::EventTraceUnit::State Unit() {
        auto hold = device->Lock();
        return unit->Snapshot();
    }
    void ForceStatus(uint8_t code, uint16_t status, int packets = 1) {
        auto hold = device->Lock();
        unit->ForceStatus(code, status, packets);
    }
    void DropReplies(int packets) {
        auto hold = device->Lock();
        unit->DropReplies(packets);
    }
    void LoadTrace(const std::vector<uint32_t>& records, int pointer, bool wrapped) {
        auto hold = device->Lock();
        unit->LoadTrace(records, pointer, wrapped);
    }
    size_t Commands() { return Unit().commands.size(); }

    std::unique_ptr<sim::RunModel> runner;
    std::unique_ptr<sim::EventTraceUnit> unit;
};

} // namespace eventtest
