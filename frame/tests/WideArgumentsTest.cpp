// Texts, buffers and out pointers reach the frame's handlers whole: a test target's handlers are
// called through the faces the stand-in IDE holds, with texts and buffers that lie above 4 GB, so a
// slot that carried them in 32 bits would lose their upper half.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "frame/tests/FrameTestSupport.h"
#include "frame/tests/TestTarget.h"

namespace {

// The tests assert this before they rely on a pointer. A buffer below 4 GB would survive being cut
// to 32 bits, and the test would then pass without proving anything.
bool AboveFourGigabytes(const void* p) {
    return reinterpret_cast<std::uintptr_t>(p) > 0xFFFFFFFFu;
}

// Enable and Disable do nothing, because the tests look only at what arrived with the breakpoint.
struct NamedEntry : CTargetBreakEntry {
    HRESULT Enable() override { return S_OK; }
    HRESULT Disable() override { return S_OK; }
    GUID owner{};
    BSTR nameArrived = nullptr; // the pointer as it came, compared only
    // A copy of the text, since the BSTR belongs to the caller and may be gone when the name is
    // asked for.
    std::string name;
};

// Keeps what the base hands to the setter and answers it back through slot 7.
class NamingBreak : public frametest::LogBreak {
public:
    using LogBreak::LogBreak;
    // The new entry passes to the caller through the out pointer and lives until
    // RemoveBreakInTarget deletes it.
    HRESULT SetBreakInTarget(DWORD address, GUID owner, BSTR name, CTargetBreakEntry** entry) override {
        auto* e = new NamedEntry;
        e->m_dwAddress = address;
        e->owner = owner;
        e->nameArrived = name;
        e->name = platform::BstrToAnsi(name);
        *entry = e;
        return S_OK;
    }
    void RemoveBreakInTarget(CTargetBreakEntry* entry) override { delete entry; }
    // Finds the entry by address among the base's slots and gives the slot index as the cookie.
    // The name is a newly allocated BSTR that the caller must free. If no address matches, the
    // outputs stay untouched.
    HRESULT GetBreakpointInfo(DWORD address, GUID* owner, BSTR* name, LONG* cookie) override {
        for (int i = 0; i < GetSlotCount(); ++i) {
            // The cast holds because SetBreakInTarget above creates only NamedEntry objects. Free
            // slots are null and are skipped on the next line.
            auto* e = static_cast<NamedEntry*>(GetBreakpoint(i));
            if (!e || e->m_dwAddress != address) continue;
            *owner = e->owner;
            *name = platform::AnsiToBstr(e->name.c_str());
            *cookie = i;
            return S_OK;
        }
        return E_FAIL;
    }
};

// Reads its inputs from the IDE's buffers and writes its answers into them.
class BufferMemory : public frametest::LogMemory {
public:
    using LogMemory::LogMemory;
    // Fills the two buffers with different bytes, from 0x10 and from 0x20, so that swapped
    // pointers would show. Each buffer must hold at least unit bytes.
    HRESULT CompareMemory(DWORD start, DWORD, DWORD, LONG unit, BYTE* firstUnit, BYTE* secondUnit,
                          DWORD* address) override {
        for (LONG i = 0; i < unit; ++i) {
            firstUnit[i] = static_cast<BYTE>(0x10 + i);
            secondUnit[i] = static_cast<BYTE>(0x20 + i);
        }
        *address = start + 8;
        // A failure code on purpose: the code must reach the caller unchanged, and the buffers and
        // address must come back in spite of it.
        return static_cast<HRESULT>(0x80042020);
    }
    HRESULT CopyMemory(DWORD, DWORD, DWORD, LONG, DWORD_PTR w1, DWORD_PTR w2, DWORD_PTR w3,
                       DWORD_PTR w4) override {
        // The words are kept at full pointer width, so a lost upper half shows in the comparison.
        copyWords = {w1, w2, w3, w4};
        return S_OK;
    }
    HRESULT FillMemory(DWORD, DWORD, LONG unit, const BYTE* pattern) override {
        fillPattern.assign(pattern, pattern + unit);
        return S_OK;
    }
    // The answer is start plus 3 here and plus 5 in SearchMemoryEx, so the address tells which of
    // the two handlers ran.
    HRESULT SearchMemory(DWORD start, DWORD, LONG, LONG, LONG length, const BYTE* pattern, const BYTE* mask,
                         DWORD* address) override {
        Keep(length, pattern, mask);
        *address = start + 3;
        return S_OK;
    }
    HRESULT SearchMemoryEx(DWORD start, DWORD, LONG, LONG, LONG, LONG length, const BYTE* pattern,
                           const BYTE* mask, DWORD* address) override {
        Keep(length, pattern, mask);
        *address = start + 5;
        return S_OK;
    }

    std::vector<DWORD_PTR> copyWords;
    std::vector<BYTE> fillPattern, searchPattern, searchMask;

private:
    // Copies the bytes, because the buffers are the caller's. Both pattern and mask must be at
    // least length bytes long. Each call replaces what the last one left.
    void Keep(LONG length, const BYTE* pattern, const BYTE* mask) {
        searchPattern.assign(pattern, pattern + length);
        searchMask.assign(mask, mask + length);
    }
};

// The tests cast the target's memory handler and breakpoint entries back to the types in this
// file, so these factories must go on creating exactly these classes.
class WideTarget : public frametest::TestTarget {
public:
    CTargetBreak* CreateBreak() override { return new NamingBreak(m_pHost, log); }
    CTargetMemory* CreateMemory() override { return new BufferMemory(m_pHost, log); }
};

// Goes the way a caller in the IDE would: finds the server registered for the interface, then asks
// it for that face. Face must be the type that riid names, as the pointer passes through void.
// Null means not registered or not supported.
template <class Face> Face* Served(host::StandIn& ide, REFIID riid) {
    IUnknown* registered = ide.host.FindServer(riid);
    void* face = nullptr;
    if (!registered || registered->QueryInterface(riid, &face) != S_OK) return nullptr;
    return static_cast<Face*>(face);
}

class WideArguments : public ::testing::Test {
protected:
    // A failed assertion here skips the test body, but TearDown still runs.
    void SetUp() override {
        target.Connect(&ide.host, VARIANT_TRUE);
        platform::Bstr name("T1");
        ASSERT_EQ(S_OK, target.Initialize(name));
    }
    void TearDown() override { target.Exit(); }
    // Declared before target, so it is destroyed after it; target was given the address of this
    // host.
    host::StandIn ide;
    WideTarget target;
};

TEST_F(WideArguments, BreakpointOwnerAndNameTravelBothWays) {
    auto* breaks = Served<IZTPCBreakClient>(ide, IID_IZTPCBreakClient);
    ASSERT_NE(nullptr, breaks);
    const GUID owner = platform::GuidOf("{3036C43D-0ABB-4519-9DED-85CEA66FF0A4}");
    platform::Bstr name("1F");
    ASSERT_TRUE(AboveFourGigabytes(name));
    // Starts at -1 because the expected cookie is 0, the first slot. A zero start would hide a
    // cookie that was never written.
    LONG cookie = -1;
    // The address has its top bit set, so a sign extension on the way would change it.
    ASSERT_EQ(S_OK, breaks->AddBreakpoint(0xFFFF1234, owner, name, &cookie));
    EXPECT_EQ(0, cookie);
    auto* entry = static_cast<NamedEntry*>(target.GetBreak()->GetBreakpoint(0));
    ASSERT_NE(nullptr, entry);
    // Compares the pointers, not the texts: the handler must get the very BSTR that was passed.
    EXPECT_EQ(static_cast<BSTR>(name), entry->nameArrived);
    EXPECT_EQ("1F", entry->name);
    EXPECT_EQ(owner, entry->owner);
    EXPECT_EQ(0xFFFF1234u, entry->m_dwAddress);

    GUID ownerOut{};
    platform::Bstr nameOut;
    LONG cookieOut = -1;
    ASSERT_TRUE(AboveFourGigabytes(&ownerOut));
    ASSERT_EQ(S_OK, breaks->GetBreakpointInfo(0xFFFF1234, &ownerOut, &nameOut, &cookieOut));
    EXPECT_EQ(owner, ownerOut);
    EXPECT_EQ("1F", nameOut.Text());
    EXPECT_EQ(cookie, cookieOut);
}

TEST_F(WideArguments, MemoryBuffersArriveAndAnswersComeBack) {
    auto* server = Served<IZTMemoryServer4>(ide, IID_IZTMemoryServer4);
    ASSERT_NE(nullptr, server);
    BufferMemory& memory = *static_cast<BufferMemory*>(target.GetMemory());

    std::vector<BYTE> first(4, 0), second(4, 0);
    DWORD address = 0;
    // Checks one heap buffer and one local variable, as both kinds of address are passed below.
    ASSERT_TRUE(AboveFourGigabytes(first.data()) && AboveFourGigabytes(&address));
    EXPECT_EQ(static_cast<HRESULT>(0x80042020),
              server->CompareMemory(0x1000, 0x10FF, 0x2000, 4, first.data(), second.data(), &address));
    EXPECT_EQ((std::vector<BYTE>{0x10, 0x11, 0x12, 0x13}), first);
    EXPECT_EQ((std::vector<BYTE>{0x20, 0x21, 0x22, 0x23}), second);
    EXPECT_EQ(0x1008u, address);

    const std::vector<BYTE> unit = {0xDE, 0xAD, 0xBE, 0xEF};
    EXPECT_EQ(S_OK, server->FillMemory(0x1000, 0x10FF, 4, unit.data()));
    EXPECT_EQ(unit, memory.fillPattern);

    // The mask differs from the pattern and is not all ones, so exchanged or ignored arguments
    // would be noticed.
    const std::vector<BYTE> pattern = {0x34, 0x12}, mask = {0xFF, 0x0F};
    EXPECT_EQ(S_OK, server->SearchMemory(0x4000, 0x4FFF, -1, -1, 2, pattern.data(), mask.data(), &address));
    EXPECT_EQ(pattern, memory.searchPattern);
    EXPECT_EQ(mask, memory.searchMask);
    EXPECT_EQ(0x4003u, address);
    // Three bytes instead of two, so what the earlier search left behind cannot satisfy the
    // comparison.
    const std::vector<BYTE> exact = {0x01, 0x02, 0x03}, noMask = {0xFF, 0xFF, 0xFF};
    EXPECT_EQ(S_OK,
              server->SearchMemoryEx(0x5000, 0x5FFF, -1, -1, 1, 3, exact.data(), noMask.data(), &address));
    EXPECT_EQ(exact, memory.searchPattern);
    EXPECT_EQ(noMask, memory.searchMask);
    EXPECT_EQ(0x5005u, address);

    // Three real pointers test the upper half. The fourth word, 0xFFFFFFFF, must arrive with its
    // upper half zero and not sign-extended.
    std::vector<DWORD_PTR> words = {reinterpret_cast<DWORD_PTR>(first.data()),
                                    reinterpret_cast<DWORD_PTR>(second.data()),
                                    reinterpret_cast<DWORD_PTR>(&address), 0xFFFFFFFFu};
    EXPECT_EQ(S_OK, server->CopyMemory(0x1000, 0x10FF, 0x3000, 1, words[0], words[1], words[2], words[3]));
    EXPECT_EQ(words, memory.copyWords);
}

} // namespace
