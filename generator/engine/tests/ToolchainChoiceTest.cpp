#include <gtest/gtest.h>

#include <vector>

#include "generator/engine/ToolchainChoice.h"

namespace {

struct Records {
    explicit Records(std::initializer_list<const char*> versions) {
        for (const char* v : versions)
            rows.push_back(ToolchainRecord{0, "", "Tessel Standard", v, "", "", 0});
        for (ToolchainRecord& r : rows)
            pointers.push_back(&r);
        pointers.push_back(nullptr);
    }
    ToolchainRecord** get() { return pointers.data(); }
    std::vector<ToolchainRecord> rows;
    std::vector<ToolchainRecord*> pointers;
};

TEST(ToolchainChoice, DefaultToolchainByVersion) {
    struct Case {
        std::initializer_list<const char*> versions;
        int wizardKind;
        int position;
        int aVersion;
    } cases[] = {
        {{"1.0", "A2", "1.2"}, 0, 3, 0}, // pass two: 0x100, 0xA2, 0x102
        {{"A1", "1.0"}, 0, 2, 0},        // no A position after the plain one: pass two decides
        {{"A1", "A3"}, 2, 1, 1},         // only A versions: library-like kinds take the A one
        {{"A1", "A3"}, 3, 1, 1},          {{"A1", "A3"}, 0, 0, 0}, // every other kind has no toolchain
        {{"1.0", "1.g", "9.9"}, 0, 2, 0}, // a malformed version beats every well-formed one
        {{"2.0", "2.0"}, 0, 1, 0},        // the first of the greatest
        {{"", "1.0"}, 0, 0, 0},           // the first version must not be empty
        {{"1.0", "", "1.1"}, 0, 3, 0},
    };
    for (const Case& c : cases) {
        Records records(c.versions);
        int aVersion = -1;
        EXPECT_EQ(ChooseDefaultToolchain(records.get(), c.wizardKind, aVersion), c.position)
            << *c.versions.begin() << " kind " << c.wizardKind;
        EXPECT_EQ(aVersion, c.aVersion);
    }
    int aVersion = -1;
    EXPECT_EQ(ChooseDefaultToolchain(nullptr, 0, aVersion), 0);
}

TEST(ToolchainChoice, PositionOfTheChosenVersion) {
    Records records({"1.0", "2.0", "2.0"});
    EXPECT_EQ(FindToolchainPosition(records.get(), "2.0"), 2);
    EXPECT_EQ(FindToolchainPosition(records.get(), "3.0"), 4);
}

} // namespace
