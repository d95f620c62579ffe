#include <gtest/gtest.h>

#include <cstring>

#include "common/MaskedValue.h"

namespace {

// The emulator's register table as its run control answers it.
class EmulatorRegisters : public CRegisterTable {
public:
    EmulatorRegisters() {
        const char* names[] = {"0R0", "0R1", "0R2", "0R3", "0A0", "0A1",  "0FB", "1R0", "1R1", "1R2",
                               "1R3", "1A0", "1A1", "1FB", "PC",  "INTB", "USP", "ISP", "SB",  "FLG"};
        for (DWORD i = 0; i < 20; ++i) {
            std::strcpy(m_entries[i].name, names[i]);
            m_entries[i].number = i;
        }
    }
    const REGISTER_ENTRY* FindRegisterByNumber(DWORD number) override {
        for (const auto& e : m_entries)
            if (e.number == number) return &e;
        return nullptr;
    }
    int FindRegisterNumber(LPCSTR name) override {
        for (const auto& e : m_entries)
            if (CString(e.name).CompareNoCase(name) == 0) return static_cast<int>(e.number);
        return -1;
    }
    static CRegisterTable* Instance() {
        static EmulatorRegisters table;
        return &table;
    }

private:
    REGISTER_ENTRY m_entries[20];
};

class MaskedValueRegistersTest : public ::testing::Test {
protected:
    void TearDown() override { SetRegisterTableSource(nullptr); }
};

TEST_F(MaskedValueRegistersTest, NamesAndNumbersComeFromTheRunControlTable) {
    SetRegisterTableSource(&EmulatorRegisters::Instance);
    DWORD number = 99;
    EXPECT_TRUE(GetRegisterNumber("pc", number));
    EXPECT_EQ(number, 14u);
    EXPECT_TRUE(GetRegisterNumber("1fb", number));
    EXPECT_EQ(number, 13u);
    number = 99;
    EXPECT_FALSE(GetRegisterNumber("R9", number));
    EXPECT_EQ(number, 99u);
    char name[20] = "untouched";
    EXPECT_TRUE(GetRegisterName(19, name));
    EXPECT_STREQ(name, "FLG");
    std::strcpy(name, "untouched");
    EXPECT_FALSE(GetRegisterName(20, name));
    EXPECT_STREQ(name, "untouched");
}

TEST_F(MaskedValueRegistersTest, WithoutRunControlNothingIsFound) {
    SetRegisterTableSource([]() -> CRegisterTable* { return nullptr; });
    DWORD number = 0;
    char name[20];
    EXPECT_FALSE(GetRegisterNumber("PC", number));
    EXPECT_FALSE(GetRegisterName(14, name));
}

} // namespace
