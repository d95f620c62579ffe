// The fuzz program of one library of entries: libFuzzer's entry points over the entry its name
// picks. Each entry's fuzz target fuzz_<entry> is a link to the program of its library, so that
// every entry of a library shares one object and one link.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzz/FuzzEntries.h"
#include "fuzz/FuzzSupport.h"

namespace {
const fuzz::Entry* g_entry = nullptr;
constexpr char kPrefix[] = "fuzz_";

// Keeps the platform root (and anything named on C:) inside the work folder. The root is fixed at
// its first use, and some libraries' static objects use it while they are made, before libFuzzer
// calls in: so it is set before every other static object of the program is made. Libraries stay
// mapped after their unload (the platform reads that wish once, at the first load): libFuzzer reads
// the coverage counters of every library it has seen after each input, and an entry that loads and
// frees one (the generator, the component, the driver) would leave it reading unmapped memory.
__attribute__((constructor(101))) void PrepareTheProcess() {
    setenv("ZOR_ROOT", (fuzz::WorkFolder() + "/root").c_str(), 1);
    setenv("ZOR_KEEP_LIBRARIES", "1", 1);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    const char* program = *argc > 0 && (*argv)[0] ? (*argv)[0] : "";
    const char* name = std::strrchr(program, '/');
    name = name ? name + 1 : program;
    if (std::strncmp(name, kPrefix, sizeof kPrefix - 1) == 0) g_entry = fuzz::FindEntry(name + sizeof kPrefix - 1);
    if (!g_entry) {
        std::fprintf(stderr, "%s: no fuzz entry of that name; run it as fuzz_<entry>\n", name);
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return g_entry->run(data, size);
}
