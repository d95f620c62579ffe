#include "generator/engine/ToolchainChoice.h"

#include <cstdint>
#include <cstring>

#include "generator/engine/GeneratorText.h"
#include "generator/engine/Number.h"

namespace {
bool IsAVersion(const char* version) {
    return version[0] == 'A' || version[0] == 'a';
}
} // namespace

int ChooseDefaultToolchain(ToolchainRecord** records, int wizardProjectKind, int& aVersion) {
    aVersion = 0;
    if (!records || !records[0]) return 0;
    const char* first = records[0]->version ? records[0]->version : "";
    if (!*first) return 0;

    // Pass one: the last plain version, or an "A" version whose number beats the running value.
    int running = sx::AtoI(first);
    int lastPlain = 0;
    int bestA = 0;
    (IsAVersion(first) ? bestA : lastPlain) = 1;
    int count = 1;
    for (; records[count]; ++count) {
        const char* version = records[count]->version ? records[count]->version : "";
        if (!*version) continue;
        int number = sx::AtoI(version);
        if (!IsAVersion(version)) {
            running = number;
            lastPlain = count + 1;
        } else if (number > running) {
            running = number;
            bestA = count + 1;
        }
    }
    if (lastPlain < bestA) {
        if (wizardProjectKind == 2 || wizardProjectKind == 3) {
            aVersion = 1;
            return bestA;
        }
        return lastPlain;
    }

    // Pass two: the greatest dotted hexadecimal value; a malformed one counts as all bits set.
    int chosen = 0;
    uint32_t best = 0;
    for (int i = 0; i < count; ++i) {
        const char* version = records[i]->version ? records[i]->version : "";
        uint32_t value = static_cast<uint32_t>(ParseDottedVersion(version));
        if (chosen == 0 || value > best) {
            best = value;
            chosen = i + 1;
        }
    }
    return chosen;
}

int FindToolchainPosition(ToolchainRecord** records, const char* version) {
    int count = 0;
    for (; records && records[count]; ++count) {
        const char* own = records[count]->version ? records[count]->version : "";
        if (version && std::strcmp(own, version) == 0) return count + 1;
    }
    return count + 1;
}
