#pragma once
// Entry points of the fuzz targets: each takes one input of bytes and feeds it to one parser of the
// system. libFuzzer calls them in the fuzz build; the test build replays every corpus file through
// them. A fault shows as a sanitizer report or an abort; a hang as a time-out.
#include <cstddef>
#include <cstdint>

namespace fuzz {

// The input is an S-record program file, opened and read block by block; each of its lines also
// goes through the line parser.
int SRecordFile(const uint8_t* data, size_t size);
// The input is a profile (.ini) file: every section and key found is read back with the profile
// functions at several buffer sizes, then written.
int ProfileFile(const uint8_t* data, size_t size);
// The first line is a format, the rest the input of the formatted-input reader.
int ScanFormattedText(const uint8_t* data, size_t size);
// The first byte picks the code page (65001 or 932), the radix and the sign rule; the rest is a
// dialog value and a path text, handed to the value readers and the path functions.
int DialogValueAndPath(const uint8_t* data, size_t size);
// The input is option text: cut into items, matched, parsed as debugger-target options, appended.
int OptionText(const uint8_t* data, size_t size);

struct Entry {
    const char* name; // also the folder of its corpus and the suffix of its fuzz target
    int (*run)(const uint8_t* data, size_t size);
};
extern const Entry kEntries[];
extern const size_t kEntryCount;
// The entry of that name, or null.
const Entry* FindEntry(const char* name);

} // namespace fuzz
