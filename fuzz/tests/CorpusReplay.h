#pragma once
// Every corpus file goes through its fuzz entry, as in the fuzz build: a valid input keeps working
// and an input that once failed does not fail again. Included by the replay test of each fuzz
// library: the corpora lie beside that library's tests folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <set>
#include <string>

#include "fuzz/FuzzEntries.h"
#include "platform/testing/TempRoot.h"

namespace fuzz {
void PrintTo(const Entry& entry, std::ostream* out) {
    *out << entry.name;
}
} // namespace fuzz

namespace {

namespace fs = std::filesystem;

fs::path CorpusFolder() {
    return fs::path(platform::testing::TestDataDir()).parent_path() / "corpus";
}

class CorpusReplay : public ::testing::TestWithParam<fuzz::Entry> {};

TEST_P(CorpusReplay, EveryFileRunsThroughItsEntry) {
    fs::path folder = CorpusFolder() / GetParam().name;
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    std::set<fs::path> files; // in a fixed order, so a failure is found again
    for (const auto& item : fs::directory_iterator(folder))
        files.insert(item.path());
    EXPECT_FALSE(files.empty()) << folder;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        std::string bytes = platform::testing::ReadFile(file.string());
        EXPECT_EQ(0, GetParam().run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(Fuzz, CorpusReplay,
                         ::testing::ValuesIn(fuzz::kEntries, fuzz::kEntries + fuzz::kEntryCount),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Corpus, EachFolderBelongsToAnEntry) {
    for (const auto& item : fs::directory_iterator(CorpusFolder()))
        EXPECT_NE(nullptr, fuzz::FindEntry(item.path().filename().c_str())) << item.path();
}

} // namespace
