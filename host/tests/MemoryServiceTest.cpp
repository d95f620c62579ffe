// The IDE's memory service as a component uses it: each operation goes to the memory server the
// target registered, in the unit asked for (1, 2, 4 or 8 bytes; any other is bytes), and what the
// server gives back reaches the caller in memory order.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/Console.h"
#include "host/StandIn.h"
#include "platform/com/BStr.h"
#include "platform/ide/Target.h"

namespace {

// A memory server that answers each call with values the test knows and notes the unit it was given.
class Server : public IZTMemoryServer2, public IZErrorReporter {
public:
    virtual ~Server() = default;
    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        *ppv = riid == IID_IZTMemoryServer2 ? static_cast<void*>(static_cast<IZTMemoryServer2*>(this))
               : riid == IID_IZErrorReporter && reports
                   ? static_cast<void*>(static_cast<IZErrorReporter*>(this))
                   : nullptr;
        return *ppv ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    HRESULT HasFeature1() override { return S_OK; }
    HRESULT HasFeature2() override { return S_OK; }
    HRESULT HasFeature3() override { return S_OK; }
    HRESULT HasFeature4() override { return S_OK; }
    HRESULT HasFeature5() override { return S_OK; }
    HRESULT HasFeature6() override { return S_OK; }
    HRESULT HasFeature7() override { return S_OK; }
    HRESULT GetMappingCount(LONG*) override { return E_NOTIMPL; }
    HRESULT GetMapping(LONG, DWORD*, DWORD*, DWORD*, DWORD*, WORD*, WORD*, WORD*, WORD*) override {
        return E_NOTIMPL;
    }
    HRESULT GetMappingAt(DWORD, DWORD*, DWORD*, DWORD*, DWORD*, WORD*, WORD*, WORD*, WORD*) override {
        return E_NOTIMPL;
    }
    HRESULT Slot13(DWORD, DWORD, DWORD) override { return E_NOTIMPL; }
    HRESULT Slot14(DWORD, DWORD, DWORD) override { return E_NOTIMPL; }
    // The bytes 1, 2, 3 ... as the server gives them.
    HRESULT ReadMemory(DWORD start, DWORD end, LONG unit, BYTE* buffer) override {
        units.push_back(unit);
        for (DWORD i = 0; i <= end - start; ++i)
            buffer[i] = BYTE(i + 1);
        return S_OK;
    }
    HRESULT WriteMemory(DWORD, DWORD, LONG, const BYTE*) override { return E_NOTIMPL; }
    HRESULT CompareMemory(DWORD, DWORD, DWORD, LONG unit, BYTE* first, BYTE* second,
                          DWORD* address) override {
        units.push_back(unit);
        first[0] = 0xA1;
        second[0] = 0xB2;
        *address = 0x1234;
        return kDiffers;
    }
    HRESULT CopyMemory(DWORD, DWORD, DWORD, LONG unit, DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR) override {
        units.push_back(unit);
        return S_OK;
    }
    HRESULT FillMemory(DWORD start, DWORD end, LONG unit, const BYTE* pattern) override {
        units.push_back(unit);
        filled = {start, end, pattern[0]};
        return S_OK;
    }
    HRESULT SearchMemory(DWORD, DWORD, LONG, LONG, LONG length, const BYTE*, const BYTE*,
                         DWORD* address) override {
        units.push_back(length);
        *address = 0x4321;
        return searchAnswer;
    }
    HRESULT Slot21(DWORD, DWORD, DWORD) override { return E_NOTIMPL; }
    HRESULT Slot22(DWORD, DWORD) override { return E_NOTIMPL; }
    HRESULT Slot23() override { return E_NOTIMPL; }
    HRESULT NotifyDownload(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT GetMaxTransferSize(LONG*) override { return E_NOTIMPL; }
    HRESULT GetErrorText(HRESULT, BSTR* text) override {
        *text = platform::AnsiToBstr("said by the target");
        return S_OK;
    }

    static constexpr HRESULT kDiffers = static_cast<HRESULT>(0x80042020);
    bool reports = true;
    std::vector<LONG> units;
    std::vector<DWORD> filled; // the range and the byte of the last fill
    HRESULT searchAnswer = S_OK;
};

TEST(MemoryService, WithoutAServerEveryOperationFails) {
    host::StandIn ide;
    host::MemoryService& memory = ide.memory;
    BYTE bytes[4] = {};
    DWORD value = 0;
    BSTR text = nullptr;
    EXPECT_EQ(E_FAIL, memory.CanCompare());
    EXPECT_EQ(E_FAIL, memory.CanSearchEx());
    EXPECT_EQ(E_FAIL, memory.ReadMemory(0, 3, 1, bytes));
    EXPECT_EQ(E_FAIL, memory.FillMemory(0, 3, 0, 1, bytes));
    EXPECT_EQ(E_FAIL, memory.CompareMemory(0, 3, 8, 1, &value, &value, &value));
    EXPECT_EQ(E_FAIL, memory.MoveMemory(0, 3, 8, 0, 1, &value, &value, &value));
    EXPECT_EQ(E_FAIL, memory.SearchMemory(0, 3, 0, 0, 1, bytes, bytes, &value));
    EXPECT_EQ(E_FAIL, memory.GetErrorText(E_FAIL, &text));
    DWORD low = 1, high = 0;
    EXPECT_EQ(S_OK, memory.GetAddressLimits(0, &low, &high));
    EXPECT_EQ(0u, low);
    EXPECT_EQ(0xFFFFFFu, high);
    EXPECT_EQ(E_POINTER, memory.GetAddressLimits(0, nullptr, &high));
    EXPECT_EQ(E_POINTER, memory.GetAddressLimits(0, &low, nullptr));
}

// Each unit of a read comes from the server most significant byte first and reaches the caller in
// memory order; a unit the service does not know reads as bytes.
TEST(MemoryService, AReadTurnsEachUnitIntoMemoryOrder) {
    host::StandIn ide;
    Server server;
    ASSERT_EQ(S_OK, ide.host.RegisterServer(IID_IZTMemoryServer2, static_cast<IZTMemoryServer2*>(&server)));
    host::MemoryService& memory = ide.memory;
    EXPECT_EQ(S_OK, memory.CanFill());
    const struct {
        SHORT unit;
        std::vector<BYTE> bytes; // eight bytes read and the ninth, after the last whole unit
    } cases[] = {
        {1, {1, 2, 3, 4, 5, 6, 7, 8, 9}}, {2, {2, 1, 4, 3, 6, 5, 8, 7, 9}}, {3, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {4, {4, 3, 2, 1, 8, 7, 6, 5, 9}}, {8, {8, 7, 6, 5, 4, 3, 2, 1, 9}},
    };
    for (const auto& c : cases) {
        std::vector<BYTE> bytes(9);
        EXPECT_EQ(S_OK, memory.ReadMemory(0x100, 0x108, c.unit, bytes.data())) << c.unit;
        EXPECT_EQ(c.bytes, bytes) << c.unit;
    }
    EXPECT_EQ((std::vector<LONG>{1, 2, 1, 4, 8}), server.units);
    // A read of whole units turns its last unit too.
    std::vector<BYTE> whole(8);
    EXPECT_EQ(S_OK, memory.ReadMemory(0x100, 0x107, 4, whole.data()));
    EXPECT_EQ((std::vector<BYTE>{4, 3, 2, 1, 8, 7, 6, 5}), whole);
    // A range that ends before it starts is refused; one of a single byte is read.
    BYTE bytes[2] = {};
    EXPECT_EQ(E_INVALIDARG, memory.ReadMemory(0x101, 0x100, 1, bytes));
    EXPECT_EQ(S_OK, memory.ReadMemory(0x100, 0x100, 1, bytes));
    EXPECT_EQ(1, bytes[0]);
}

// Compare, move, fill and search pass their unit on and hand back what the server answered.
TEST(MemoryService, EachOperationPassesItsUnitOnAndAnswersWhatTheServerFound) {
    host::StandIn ide;
    Server server;
    ASSERT_EQ(S_OK, ide.host.RegisterServer(IID_IZTMemoryServer2, static_cast<IZTMemoryServer2*>(&server)));
    host::MemoryService& memory = ide.memory;
    DWORD first = 0, second = 0, at = 0;
    EXPECT_EQ(Server::kDiffers, memory.CompareMemory(0x100, 0x10F, 0x200, 4, &first, &second, &at));
    EXPECT_EQ(0xA1u, first);
    EXPECT_EQ(0xB2u, second);
    EXPECT_EQ(0x1234u, at);
    DWORD outs[3] = {7, 7, 7};
    EXPECT_EQ(S_OK, memory.MoveMemory(0x100, 0x10F, 0x200, 0, 2, &outs[0], &outs[1], &outs[2]));
    EXPECT_EQ((std::vector<DWORD>{0, 0, 0}), std::vector<DWORD>(outs, outs + 3));
    const BYTE pattern[2] = {1, 2};
    EXPECT_EQ(S_OK, memory.FillMemory(0x100, 0x10F, 0, 8, pattern));
    EXPECT_EQ(S_OK, memory.FillMemory(0x100, 0x10F, 0, 5, pattern));
    DWORD found = 0;
    EXPECT_EQ(S_OK, memory.SearchMemory(0x100, 0x10F, 0, 0, 2, pattern, pattern, &found));
    EXPECT_EQ(0x4321u, found);
    EXPECT_EQ((std::vector<LONG>{4, 2, 8, 1, 2}), server.units);
}

// The service's texts of codes are the server's; a server without texts gives none.
TEST(MemoryService, TheTextOfACodeIsTheServers) {
    host::StandIn ide;
    Server server;
    ASSERT_EQ(S_OK, ide.host.RegisterServer(IID_IZTMemoryServer2, static_cast<IZTMemoryServer2*>(&server)));
    host::MemoryService& memory = ide.memory;
    void* face = nullptr;
    ASSERT_EQ(S_OK, memory.QueryInterface(IID_IZErrorReporter, &face));
    BSTR text = nullptr;
    EXPECT_EQ(S_OK, static_cast<IZErrorReporter*>(face)->GetErrorText(Server::kDiffers, &text));
    EXPECT_EQ("said by the target", platform::BstrToAnsi(text));
    SysFreeString(text);
    server.reports = false;
    text = nullptr;
    EXPECT_EQ(E_FAIL, memory.GetErrorText(Server::kDiffers, &text));
    EXPECT_EQ(nullptr, text);
}

// The console's fill gives the server its range and byte in bytes; a search the server refuses
// is said with the server's code.
TEST(MemoryService, TheConsolesFillAndSearchReachTheServer) {
    host::StandIn ide;
    Server server;
    ASSERT_EQ(S_OK, ide.host.RegisterServer(IID_IZTMemoryServer2, static_cast<IZTMemoryServer2*>(&server)));
    std::ostringstream out;
    host::Console console(ide, out);
    EXPECT_EQ(host::Outcome::Done, console.RunLine("fill 0x100 0x10 0xA5"));
    EXPECT_EQ("FillMemory: 0x00000000 (No error)\n", out.str());
    EXPECT_EQ((std::vector<DWORD>{0x100, 0x10F, 0xA5}), server.filled);
    EXPECT_EQ((std::vector<LONG>{1}), server.units);
    out.str("");
    server.searchAnswer = static_cast<HRESULT>(0x80042010);
    EXPECT_EQ(host::Outcome::Failed, console.RunLine("search 0x100 0x10F 1 2"));
    EXPECT_EQ("SearchMemory: 0x80042010 (Invalid address value)\n", out.str());
}

// The console reads only inside the memory service's address space, from its first address to its
// last.
TEST(MemoryService, TheConsoleReadsOnlyInsideTheAddressSpace) {
    host::StandIn ide;
    Server server;
    ASSERT_EQ(S_OK, ide.host.RegisterServer(IID_IZTMemoryServer2, static_cast<IZTMemoryServer2*>(&server)));
    ide.memory.lowLimit = 0x100;
    ide.memory.highLimit = 0x1FF;
    std::ostringstream out;
    host::Console console(ide, out);
    const struct {
        const char* line;
        host::Outcome outcome;
        const char* said;
    } cases[] = {
        {"memory 0x100 2", host::Outcome::Done, "00000100  01 02\n"},
        {"memory 0xFF 2", host::Outcome::Failed, "memory: 0xFF 2 is outside the address space 0x00000100-0x000001FF\n"},
        {"memory 0x1FF 1", host::Outcome::Done, "000001FF  01\n"},
        {"memory 0x1FF 2", host::Outcome::Failed, "memory: 0x1FF 2 is outside the address space 0x00000100-0x000001FF\n"},
    };
    for (const auto& c : cases) {
        out.str("");
        EXPECT_EQ(c.outcome, console.RunLine(c.line)) << c.line;
        EXPECT_EQ(c.said, out.str()) << c.line;
    }
}

} // namespace
