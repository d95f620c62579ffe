// Loads the built Wirelane.dll as its callers do and runs the driver road against the simulator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/Registrar.h"
#include "platform/ide/Host.h"
#include "platform/testing/TempRoot.h"
#include "platform/usb/QiroUsb.h"
#include "platform/win/Module.h"
#include "platform/win/Thread.h"
#include "sim/EmulatorDevice.h"

namespace {

class WirelaneDll : public ::testing::Test {
protected:
    void SetUp() override {
        platform::usb::ResetDevices();
        std::string path = platform::testing::BinDir() + "/Wirelane.dll";
        module = LoadLibraryA(path.c_str());
        ASSERT_NE(module, nullptr) << path;
    }

    void TearDown() override {
        if (module) FreeLibrary(module);
        unsetenv("ZOR_USB");
        platform::usb::ResetDevices();
    }

    template <class F> F* Bind(const char* name) {
        auto* f = reinterpret_cast<F*>(GetProcAddress(module, name));
        EXPECT_NE(f, nullptr) << name;
        return f;
    }

    HMODULE module = nullptr;
};

TEST_F(WirelaneDll, DriverRoadAgainstTheSimulator) {
    auto identify = Bind<const char*()>("ULE_Identify");
    auto initialise = Bind<int(const char*, char***)>("ULE_Initialise");
    auto select = Bind<int(int)>("ULE_Select");
    auto connectCheck = Bind<int()>("ULE_ConnectCheck");
    auto setTimeout = Bind<int(int)>("Set_Timeout");
    auto writeMemory = Bind<int(uint32_t, const void*, uint32_t, uint8_t)>("ULE_WriteMemory");
    auto readMemory = Bind<int(uint16_t, void*, uint32_t, uint8_t)>("ULE_ReadMemory");
    auto linkTx = Bind<int(uint16_t, const void*, uint16_t, uint8_t)>("Q_LINK_TX");
    auto sciRx = Bind<int(uint16_t, void*, uint16_t, uint8_t)>("Q_SCI_RX");
    auto firmDownload = Bind<int(uint32_t, void*)>("FIRM_Download");
    auto terminate = Bind<int()>("ULE_Terminate");
    auto libraryType = Bind<int(const char**)>("LibraryType");
    ASSERT_FALSE(HasFailure());

    const char* type = nullptr;
    EXPECT_EQ(libraryType(&type), 0);
    EXPECT_STREQ(type, "Driver");
    EXPECT_STREQ(identify(), "USB interface");
    char** list = nullptr;
    EXPECT_EQ(initialise("USB", &list), 11);
    ASSERT_EQ(initialise(identify(), &list), 0);
    ASSERT_NE(list, nullptr);
    EXPECT_NE(list[0], nullptr);
    EXPECT_EQ(list[1], nullptr);
    ASSERT_EQ(select(0), 0);
    ASSERT_EQ(connectCheck(), 0);
    EXPECT_EQ(setTimeout(30), 0);

    for (uint8_t width : {uint8_t(1), uint8_t(2), uint8_t(4)}) {
        for (uint32_t n : {2u, 4u, 37u, 1000u, 4144u}) {
            std::vector<uint8_t> data(n), back(n);
            for (uint32_t i = 0; i < n; ++i)
                data[i] = uint8_t(i * 13 + width);
            ASSERT_EQ(writeMemory(n, data.data(), 0x400000 + 0x2000 * width, width), 0);
            ASSERT_EQ(readMemory(uint16_t(n), back.data(), 0x400000 + 0x2000 * width, width), 0);
            EXPECT_EQ(back, data) << n << " bytes, width " << int(width);
        }
    }

    // The link's exchange as a component built to the driver's contract makes it: Q_SCI_RX is not
    // told the buffer's capacity (0) and takes the whole reply packet, long ones too. A capacity
    // given bounds the copy: a packet longer than it is dropped with "Read operation failed.".
    std::vector<uint8_t> packet(600), reply(4160);
    for (size_t i = 0; i < packet.size(); ++i)
        packet[i] = uint8_t(i * 3 + 1);
    packet[0] = uint8_t((packet.size() - 2) >> 8);
    packet[1] = uint8_t(packet.size() - 2);
    packet[7] = 0x20; // not the command whose packet carries four more bytes
    for (uint16_t capacity : {uint16_t(0), uint16_t(600), uint16_t(599)}) {
        SCOPED_TRACE(capacity);
        std::fill(reply.begin(), reply.end(), 0);
        ASSERT_EQ(linkTx(uint16_t(packet.size()), packet.data(), 0, 1), 0);
        if (capacity == 599) {
            EXPECT_EQ(sciRx(0, reply.data(), capacity, 1), 1);
            EXPECT_EQ(reply, std::vector<uint8_t>(reply.size(), 0));
            continue;
        }
        ASSERT_EQ(sciRx(0, reply.data(), capacity, 1), 0);
        EXPECT_TRUE(std::equal(packet.begin(), packet.end(), reply.begin()));
    }

    std::vector<uint8_t> image(5000);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = uint8_t(i);
    std::vector<uint8_t> buffer(2 * 4092 + 16);
    std::copy(image.begin(), image.end(), buffer.begin());
    ASSERT_EQ(firmDownload(uint32_t(image.size()), buffer.data()), 0);
    uint32_t sum = std::accumulate(image.begin(), image.end(), 0u);
    const uint8_t* answer = &buffer[2 * 4092 + 12];
    EXPECT_EQ(uint32_t(answer[0] << 24 | answer[1] << 16 | answer[2] << 8 | answer[3]), sum);

    EXPECT_EQ(terminate(), 0);
    auto device = sim::DefaultEmulator();
    ASSERT_TRUE(device);
    auto log = device->Log();
    ASSERT_FALSE(log.empty());
    EXPECT_STREQ(reinterpret_cast<const char*>(&log.back().bytes[16]), "USB END");
}

// The expected texts are kept as data beside the test, one "code|text" a line.
TEST_F(WirelaneDll, ErrorTexts) {
    auto error = Bind<const char*(int)>("ULE_DLLError");
    ASSERT_NE(error, nullptr);
    std::istringstream lines(
        platform::testing::ReadFile(platform::testing::TestDataDir() + "/ErrorTexts.txt"));
    std::string line;
    std::set<int> codes;
    while (std::getline(lines, line)) {
        size_t bar = line.find('|');
        ASSERT_NE(bar, std::string::npos) << line;
        int code = std::stoi(line.substr(0, bar));
        codes.insert(code);
        EXPECT_STREQ(error(code), line.substr(bar + 1).c_str()) << code;
    }
    for (int code = 0; code <= 22; ++code)
        EXPECT_TRUE(codes.count(code)) << code;
}

TEST_F(WirelaneDll, NoDeviceWithUsbNone) {
    setenv("ZOR_USB", "none", 1);
    platform::usb::ResetDevices();
    auto initialise = Bind<int(const char*, char***)>("ULE_Initialise");
    auto terminate = Bind<int()>("ULE_Terminate");
    ASSERT_FALSE(HasFailure());
    char** list = reinterpret_cast<char**>(1);
    EXPECT_EQ(initialise("USB interface", &list), 16);
    EXPECT_EQ(list, nullptr);
    // No device takes the end frame, which the answer says; the object goes all the same.
    EXPECT_EQ(terminate(), 11);
    EXPECT_EQ(terminate(), 0) << "no device object left to end";
}

// The component frame's exports reach the one communications object of the component table.
TEST_F(WirelaneDll, QueryInterfaceReachesTheCommunicationsObject) {
    auto query = Bind<HRESULT(REFIID, void**)>("QueryInterface");
    ASSERT_NE(query, nullptr);

    void* p = nullptr;
    ASSERT_EQ(query(IID_IUnknown, &p), S_OK);
    ASSERT_NE(p, nullptr);
    auto* object = static_cast<IUnknown*>(p);
    void* again = nullptr;
    EXPECT_EQ(object->QueryInterface(IID_IUnknown, &again), S_OK);
    EXPECT_EQ(again, p);
    EXPECT_EQ(object->AddRef(), 1u); // the host never owns it
    EXPECT_EQ(object->Release(), 0u);
    void* second = nullptr;
    EXPECT_EQ(query(IID_IUnknown, &second), S_OK);
    EXPECT_EQ(second, p);

    const IID unknownIds[] = {IID_IZRegistryClient, IID_IZComponent,
                              platform::GuidOf("{00000000-0000-0000-0000-000000000046}")};
    for (const IID& id : unknownIds) {
        p = reinterpret_cast<void*>(1);
        EXPECT_EQ(query(id, &p), E_NOINTERFACE);
        EXPECT_EQ(p, nullptr);
    }
}

TEST_F(WirelaneDll, LibraryRegisterRegistersNothing) {
    auto libraryRegister = Bind<HRESULT(IZRegistrar*)>("LibraryRegister");
    ASSERT_NE(libraryRegister, nullptr);
    host::Registrar registrar;
    EXPECT_EQ(libraryRegister(&registrar), E_NOINTERFACE);
    EXPECT_TRUE(registrar.targets.empty());
    EXPECT_TRUE(registrar.components.empty());
}

// Unloading with a connected device stops its pump and frees it (else its thread would run on in
// unmapped code, or the sanitizers would see the leak); the library then loads afresh.
TEST_F(WirelaneDll, UnloadWithAConnectedDeviceAndLoadAgain) {
    for (int round = 0; round < 2; ++round) {
        auto initialise = Bind<int(const char*, char***)>("ULE_Initialise");
        auto select = Bind<int(int)>("ULE_Select");
        auto query = Bind<HRESULT(REFIID, void**)>("QueryInterface");
        ASSERT_FALSE(HasFailure());
        char** list = nullptr;
        ASSERT_EQ(initialise("USB interface", &list), 0);
        ASSERT_EQ(select(0), 0);
        void* p = nullptr;
        EXPECT_EQ(query(IID_IUnknown, &p), S_OK);
        EXPECT_NE(p, nullptr);

        ASSERT_TRUE(FreeLibrary(module));
        module = LoadLibraryA((platform::testing::BinDir() + "/Wirelane.dll").c_str());
        ASSERT_NE(module, nullptr);
    }
}

// The device object starts its pump thread; an unload straight after must still find the pump
// ended, never running in the unmapped library.
TEST_F(WirelaneDll, UnloadRightAfterThePumpStarts) {
    for (int round = 0; round < 20; ++round) {
        auto select = Bind<int(int)>("ULE_Select");
        ASSERT_NE(select, nullptr);
        EXPECT_EQ(select(0), 5); // no device object yet: made now, with its pump
        ASSERT_TRUE(FreeLibrary(module));
        module = LoadLibraryA((platform::testing::BinDir() + "/Wirelane.dll").c_str());
        ASSERT_NE(module, nullptr);
    }
    EXPECT_TRUE(platform::JoinAllThreads(5000));
}

} // namespace
