// One fuzz target: libFuzzer's entry points over the entry named by ZOR_FUZZ_ENTRY.
#include <cstdio>
#include <cstdlib>

#include "fuzz/FuzzEntries.h"
#include "fuzz/FuzzSupport.h"
#include "platform/win/PathMap.h"

namespace {
const fuzz::Entry* g_entry = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Keep the platform root (and anything named on C:) inside the work folder.
    setenv("ZOR_ROOT", (fuzz::WorkFolder() + "/root").c_str(), 1);
    // The platform may have read its root before this: it reads it again, so that no fuzz target
    // shares the user's root (and its registry and profiles) with another process.
    platform::ResetPathState();
    g_entry = fuzz::FindEntry(ZOR_FUZZ_ENTRY);
    if (!g_entry) {
        std::fprintf(stderr, "no fuzz entry %s\n", ZOR_FUZZ_ENTRY);
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return g_entry->run(data, size);
}
