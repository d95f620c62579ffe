// The deliverables as a second IDE calls them: TarnexTessel.dll through the host's loading road and
// Wirelane.dll through its exports. Every face is called before the connection, after the exit,
// twice, out of order, with NULL and with lengths at and past their limits (the test build runs
// under the sanitizers): each call answers its failure and changes nothing, or does its work.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/StandIn.h"
#include "platform/afx/PropertySheet.h"
#include "platform/ide/Target.h"
#include "platform/ide/WorkSpace.h"
#include "platform/testing/ScriptedUiDriver.h"
#include "platform/testing/TempRoot.h"
#include "platform/usb/QiroUsb.h"
#include "platform/win/Module.h"
#include "platform/win/PathMap.h"
#include "platform/win/Thread.h"
#include "sim/SimulatedBoard.h"

namespace {

using Bytes = std::vector<BYTE>;

constexpr UINT kConnecting = 6005; // the Connecting dialog
const char kTargetName[] = "Tarnex Brindle1X";

class PeerCensus : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        library = host::ComponentLibrary::Load(platform::testing::BinDir() + "/TarnexTessel.dll", error);
        ASSERT_TRUE(library) << error;
        ASSERT_EQ(S_OK, library->LibraryRegister(&ide.registrar));
        target = Face<IZTarget>(IID_IZTarget);
        component = Face<IZComponent>(IID_IZComponent);
        ASSERT_TRUE(target && component);
        const std::string folder = platform::testing::MakeTempDir("session");
        ide.workspace.workspace = "Work";
        ide.workspace.project = "Proj";
        ide.workspace.projectDirectory = platform::ToWindowsPath(folder);
        ide.workspace.session = "DefaultSession";
        platform::testing::WriteFile(folder + "/DefaultSession.ini",
                                     "[CPU_SELECT]\r\nMCU_GROUP=B1X-100\r\nDEVICE=B1X-104\r\nEMUSEL=1\r\n"
                                     "[EMULATOR_SETTING]\r\nHIDE_DIALOG=1\r\n");
        platform::usb::ResetDevices();
        device = sim::DefaultEmulator();
        ASSERT_TRUE(device);
        board = std::make_unique<sim::SimulatedBoard>(device, platform::testing::BinDir() + "/B1X-100.cnf", "B1X-104");
    }
    void TearDown() override {
        if (library) {
            target->Exit();
            library->Disconnect(ide.host);
        }
        EXPECT_TRUE(platform::JoinAllThreads());
        library.reset();
        board.reset();
        device.reset();
        platform::usb::ResetDevices();
    }
    template <class I> I* Face(const IID& iid) {
        void* face = nullptr;
        return library->QueryInterface(iid, &face) == S_OK ? static_cast<I*>(face) : nullptr;
    }
    HRESULT Initialize() {
        ui.OnDialog(kConnecting, [](platform::DialogActor& d) {
            d.PumpUntil([&] { return !IsWindowVisible(d.Window()); }, 50000);
        });
        BSTR name = platform::AnsiToBstr(kTargetName);
        const HRESULT hr = target->Initialize(name);
        SysFreeString(name);
        return hr;
    }
    template <class I> I* Server(const IID& iid) {
        IUnknown* server = ide.host.FindServer(iid);
        void* face = nullptr;
        return server && server->QueryInterface(iid, &face) == S_OK ? static_cast<I*>(face) : nullptr;
    }

    host::StandIn ide;
    platform::ScriptedUiDriver ui;
    std::unique_ptr<host::ComponentLibrary> library;
    IZTarget* target = nullptr;
    IZComponent* component = nullptr;
    std::shared_ptr<sim::EmulatorDevice> device;
    std::unique_ptr<sim::SimulatedBoard> board;
};

// Before the host connects the component, every call of its faces answers without a sheet or a
// message, and nothing it answers stops the connection that follows.
TEST_F(PeerCensus, BeforeTheConnectionNothingOpensAndTheConnectionStillWorks) {
    BSTR name = platform::AnsiToBstr(kTargetName);
    EXPECT_EQ(E_UNEXPECTED, target->Initialize(name));
    SysFreeString(name);
    EXPECT_EQ(E_UNEXPECTED, target->Reinitialize());
    EXPECT_EQ(E_POINTER, target->GetDescription(nullptr));
    BSTR description = nullptr;
    EXPECT_EQ(E_FAIL, target->GetDescription(&description));
    EXPECT_EQ(nullptr, description);
    ULONGLONG registers[20] = {};
    EXPECT_EQ(E_FAIL, target->SetRegisterBuffer(20, registers));
    EXPECT_EQ(S_OK, target->Exit());
    EXPECT_EQ(S_OK, target->Exit());
    EXPECT_EQ(E_POINTER, component->Connect(nullptr, VARIANT_TRUE));
    EXPECT_EQ(S_OK, component->OnEvent(nullptr));
    EXPECT_EQ(S_OK, component->OnEvent(&IID_IZTarget));
    EXPECT_EQ(S_OK, component->Disconnect(VARIANT_TRUE));
    auto* workspace = Face<IZWorkSpaceClient2>(IID_IZWorkSpaceClient2);
    ASSERT_TRUE(workspace);
    EXPECT_EQ(S_OK, workspace->GetConnectionState(0, 0, 0, nullptr));
    BSTR text = nullptr;
    EXPECT_TRUE(FAILED(workspace->GetErrorText(E_FAIL, &text)));
    EXPECT_EQ(E_POINTER, workspace->GetErrorText(E_FAIL, nullptr));
    EXPECT_EQ(0, workspace->CanChange27(0, 0, 0));
    EXPECT_EQ(0, workspace->CanChange42(0, 0, 0, 0));
    // The session calls find no host to keep a session with: they answer, and write nothing.
    workspace->LoadSession(nullptr, nullptr, nullptr, nullptr);
    workspace->OpenSession(nullptr, nullptr, nullptr, nullptr);
    workspace->SaveSession(nullptr, nullptr, nullptr);
    EXPECT_TRUE(ui.Dialogs().empty());
    EXPECT_TRUE(ui.Boxes().empty());

    ASSERT_EQ(S_OK, library->Connect(ide.host));
    EXPECT_EQ(S_OK, Initialize());
    EXPECT_TRUE(Server<IZTMemoryServer4>(IID_IZTMemoryServer4));
    EXPECT_TRUE(ui.Errors().empty()) << ui.Errors().front();
}

// A second connection or start while the first stands is refused and the first keeps working; a
// disconnection while started ends the target before it answers, and an exit after it is harmless.
// The faces a peer kept then answer a failure, never the freed handlers.
TEST_F(PeerCensus, TwiceAndOutOfOrderKeepTheWorkingConnection) {
    ASSERT_EQ(S_OK, library->Connect(ide.host));
    EXPECT_EQ(E_UNEXPECTED, component->Connect(&ide.host, VARIANT_TRUE));
    ASSERT_EQ(S_OK, Initialize());
    const size_t shown = ui.Dialogs().size();
    BSTR name = platform::AnsiToBstr(kTargetName);
    EXPECT_EQ(E_UNEXPECTED, target->Initialize(name));
    SysFreeString(name);
    EXPECT_EQ(shown, ui.Dialogs().size()) << "a second start opened a dialog";
    auto* memory = Server<IZTMemoryServer4>(IID_IZTMemoryServer4);
    auto* exec = Server<IZTExec2>(IID_IZTExec2);
    ASSERT_TRUE(memory && exec);
    Bytes bytes(4, 0xAA);
    EXPECT_EQ(S_OK, memory->ReadMemory(0x400, 0x403, 1, bytes.data())) << "the first connection stands";

    EXPECT_EQ(S_OK, library->Disconnect(ide.host));
    EXPECT_FALSE(ide.host.FindServer(IID_IZTMemoryServer2)) << "the target was not ended";
    EXPECT_FALSE(ide.host.FindServer(IID_IZTExec2));
    EXPECT_EQ(S_OK, target->Exit());
    EXPECT_EQ(S_OK, target->Exit());
    EXPECT_EQ(E_UNEXPECTED, target->Reinitialize()) << "no host to start with";
    ULONGLONG registers[20] = {};
    EXPECT_EQ(E_FAIL, target->SetRegisterBuffer(20, registers));
    std::fill(bytes.begin(), bytes.end(), 0xAA);
    EXPECT_EQ(E_UNEXPECTED, memory->ReadMemory(0x400, 0x403, 1, bytes.data()));
    EXPECT_EQ(Bytes(4, 0xAA), bytes);
    LONG size = 0;
    EXPECT_EQ(E_UNEXPECTED, memory->GetMaxTransferSize(&size));
    EXPECT_EQ(E_UNEXPECTED, exec->Go());
    EXPECT_EQ(E_UNEXPECTED, exec->ResetGo());
    BSTR status = nullptr;
    EXPECT_EQ(E_UNEXPECTED, exec->GetStatusText(&status));
    EXPECT_EQ(1u, memory->AddRef()); // the counting stays as it was
    EXPECT_EQ(0u, exec->Release());
    void* again = nullptr;
    EXPECT_EQ(S_OK, memory->QueryInterface(IID_IZTMemoryServer2, &again));
    EXPECT_EQ(static_cast<void*>(static_cast<IZTMemoryServer2*>(memory)), again);
    EXPECT_EQ(E_NOINTERFACE, exec->QueryInterface(IID_IZTMemoryServer2, &again));
}

// A disconnection while the program runs ends the run and its threads before it answers: the
// library can go at once.
TEST_F(PeerCensus, ADisconnectionWhileRunningEndsTheRunBeforeItAnswers) {
    ASSERT_EQ(S_OK, library->Connect(ide.host));
    ASSERT_EQ(S_OK, Initialize());
    ULONGLONG registers[20] = {};
    ASSERT_EQ(S_OK, target->SetRegisterBuffer(20, registers));
    auto* exec = Server<IZTExec2>(IID_IZTExec2);
    ASSERT_TRUE(exec);
    ASSERT_EQ(S_OK, exec->Go());
    EXPECT_EQ(E_FAIL, exec->CanGo()) << "the program runs";
    EXPECT_EQ(S_OK, library->Disconnect(ide.host));
    EXPECT_TRUE(platform::JoinAllThreads(1000)) << "a thread of the run outlived the disconnection";
    library.reset();
    platform::PumpPostedMessages();
}

// Where the memory server and the run control write, a NULL pointer is refused; so is a unit size
// the server does not have, and a range that ends before it starts. Nothing is written.
TEST_F(PeerCensus, NullPointersAndBadSizesAreRefused) {
    ASSERT_EQ(S_OK, library->Connect(ide.host));
    ASSERT_EQ(S_OK, Initialize());
    auto* memory = Server<IZTMemoryServer4>(IID_IZTMemoryServer4);
    auto* exec = Server<IZTExec2>(IID_IZTExec2);
    ASSERT_TRUE(memory && exec);
    EXPECT_EQ(E_POINTER, memory->ReadMemory(0x400, 0x403, 1, nullptr));
    for (LONG unit : {0, 3, 5, -1, 16}) {
        SCOPED_TRACE(unit);
        Bytes bytes(8, 0xAA);
        EXPECT_EQ(E_INVALIDARG, memory->ReadMemory(0x400, 0x407, unit, bytes.data()));
        EXPECT_EQ(Bytes(8, 0xAA), bytes);
    }
    for (LONG unit : {1, 2, 4, 8}) {
        Bytes bytes(8, 0xAA);
        EXPECT_EQ(S_OK, memory->ReadMemory(0x400, 0x407, unit, bytes.data())) << unit;
    }
    Bytes one(1, 0xAA);
    EXPECT_EQ(E_INVALIDARG, memory->ReadMemory(0x401, 0x400, 1, one.data()));
    EXPECT_EQ(Bytes(1, 0xAA), one);

    DWORD d[4] = {};
    WORD w[4] = {};
    LONG count = 0;
    ASSERT_EQ(S_OK, memory->GetMappingCount(&count));
    ASSERT_GT(count, 0);
    EXPECT_EQ(S_OK, memory->GetMapping(0, &d[0], &d[1], &d[2], &d[3], &w[0], &w[1], &w[2], &w[3]));
    EXPECT_EQ(E_POINTER, memory->GetMapping(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(E_POINTER, memory->GetMapping(0, &d[0], &d[1], &d[2], &d[3], &w[0], &w[1], &w[2], nullptr));
    EXPECT_EQ(E_POINTER, memory->GetMappingAt(d[0], &d[0], nullptr, &d[2], &d[3], &w[0], &w[1], &w[2], &w[3]));
    EXPECT_EQ(E_POINTER, memory->GetMappingCount(nullptr));
    EXPECT_EQ(E_POINTER, memory->GetMaxTransferSize(nullptr));
    const BYTE pattern[4] = {1, 2, 3, 4};
    DWORD at = 0;
    EXPECT_EQ(E_POINTER, memory->WriteMemory(0x400, 0x403, 1, nullptr));
    EXPECT_EQ(E_POINTER, memory->FillMemory(0x400, 0x403, 1, nullptr));
    EXPECT_EQ(E_POINTER, memory->CompareMemory(0x400, 0x403, 0x500, 1, nullptr, nullptr, nullptr));
    EXPECT_EQ(E_POINTER, memory->SearchMemory(0x400, 0x4FF, -1, -1, 4, pattern, nullptr, &at));
    EXPECT_EQ(E_POINTER, memory->SearchMemoryEx(0x400, 0x4FF, -1, -1, 1, 4, nullptr, pattern, &at));
    EXPECT_EQ(E_POINTER, exec->GetStatusText(nullptr));
    EXPECT_EQ(E_POINTER, target->GetDescription(nullptr));
    BSTR description = nullptr;
    EXPECT_EQ(S_OK, target->GetDescription(&description));
    SysFreeString(description);
}

// Wirelane.dll's entry points, as another program binds them: without a device object, after the
// end, twice, with NULL where they write or read, and with counts at and past the limits the
// header gives (buffers of exactly the size asked for, so the sanitizers see any byte past it).
TEST_F(PeerCensus, TheDriverEntriesRefuseWhatTheyCannotServe) {
    HMODULE wirelane = LoadLibraryA((platform::testing::BinDir() + "/Wirelane.dll").c_str());
    ASSERT_TRUE(wirelane);
    auto bind = [wirelane](const char* name) {
        void* entry = reinterpret_cast<void*>(GetProcAddress(wirelane, name));
        EXPECT_TRUE(entry) << name;
        return entry;
    };
    using Counted = int (*)(uint16_t, void*, uint32_t, uint8_t);
    using Written = int (*)(uint32_t, const void*, uint32_t, uint8_t);
    using Out32 = int (*)(uint32_t*);
    using Out16 = int (*)(uint16_t*);
    auto initialise = reinterpret_cast<int (*)(const char*, char***)>(bind("ULE_Initialise"));
    auto select = reinterpret_cast<int (*)(int)>(bind("ULE_Select"));
    auto terminate = reinterpret_cast<int (*)()>(bind("ULE_Terminate"));
    auto readMemory = reinterpret_cast<Counted>(bind("ULE_ReadMemory"));
    auto writeMemory = reinterpret_cast<Written>(bind("ULE_WriteMemory"));
    auto linkTx = reinterpret_cast<int (*)(uint16_t, const void*, uint16_t, uint8_t)>(bind("Q_LINK_TX"));
    auto sciRx = reinterpret_cast<int (*)(uint16_t, void*, uint16_t, uint8_t)>(bind("Q_SCI_RX"));
    auto linkRx = reinterpret_cast<int (*)(uint16_t, void*)>(bind("Q_LINK_RX"));
    auto sendData = reinterpret_cast<int (*)(uint16_t, const void*)>(bind("ULE_SendData"));
    auto receiveData = reinterpret_cast<int (*)(uint16_t, void*)>(bind("ULE_ReciveData"));
    auto versionCheck = reinterpret_cast<Out32>(bind("Version_Check"));
    auto statusRead = reinterpret_cast<Out32>(bind("CPU_StatusRead"));
    auto sumCheck = reinterpret_cast<Out16>(bind("SumCheck"));
    auto monpOpen = reinterpret_cast<Out16>(bind("MonpOpen"));
    auto serialRead = reinterpret_cast<int (*)(uint16_t, void*, void*, uint8_t)>(bind("QLINK_SERIALREAD"));
    ASSERT_FALSE(HasFailure());

    // Every entry that needs the device, and every NULL where one writes or reads: a failure.
    auto refusesAll = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_NE(0, readMemory(4, nullptr, 0x400, 1));
        EXPECT_NE(0, writeMemory(4, nullptr, 0x400, 1));
        EXPECT_NE(0, linkTx(4, nullptr, 0, 1));
        EXPECT_NE(0, sciRx(0, nullptr, 0, 1));
        EXPECT_NE(0, linkRx(4, nullptr));
        EXPECT_NE(0, sendData(4, nullptr));
        EXPECT_NE(0, receiveData(4, nullptr));
        EXPECT_NE(0, versionCheck(nullptr));
        EXPECT_NE(0, statusRead(nullptr));
        EXPECT_NE(0, sumCheck(nullptr));
        EXPECT_NE(0, monpOpen(nullptr));
        EXPECT_NE(0, serialRead(0, nullptr, nullptr, 1));
        EXPECT_NE(0, select(-1));
        EXPECT_NE(0, initialise(nullptr, nullptr));
    };
    ASSERT_EQ(0, terminate()) << "no device object yet";
    refusesAll("before the device");
    char** list = nullptr;
    ASSERT_EQ(0, initialise("USB interface", &list));
    ASSERT_EQ(0, select(0));
    refusesAll("connected");

    // Counts at the limits the header gives, and one past: the one past is refused and its buffer
    // untouched.
    Bytes at(4144), past(4145, 0x5A);
    EXPECT_EQ(0, readMemory(uint16_t(at.size()), at.data(), 0x400000, 1));
    EXPECT_NE(0, readMemory(uint16_t(past.size()), past.data(), 0x400000, 1));
    EXPECT_EQ(Bytes(4145, 0x5A), past);
    Bytes longer(4161);
    EXPECT_NE(0, sendData(uint16_t(longer.size()), longer.data()));
    EXPECT_NE(0, receiveData(uint16_t(longer.size()), longer.data()));
    // The packet whose tail the driver reads past `length` (byte 7 0x14, bytes 8 and 9 equal, 00 or
    // FF): a buffer of `length` + 4 bytes as the header says.
    Bytes tailed(16 + 4, 0);
    tailed[7] = 0x14;
    EXPECT_EQ(0, linkTx(16, tailed.data(), 0, 1));
    EXPECT_NE(0, linkTx(4157, Bytes(4157).data(), 0, 1));
    uint32_t version[10] = {};
    EXPECT_EQ(0, versionCheck(version));

    EXPECT_EQ(0, terminate());
    refusesAll("after the end");
    terminate();
    EXPECT_EQ(0, terminate()) << "a second end finds nothing to end";
    refusesAll("after the second end");
    terminate();
    FreeLibrary(wirelane);
}

} // namespace
