#pragma once
// What ScaffexAddon reads of the registry: the installed RTOS and debugger products of a toolchain's
// family, and whether the matrix-core generator expansion of a toolchain version is installed.
#include <string>
#include <vector>

#include "platform/win/Registry.h"

// The product-name prefix of the maker's RTOS products.
extern const char kRtosProductPrefix[];

class CToolRegistryReader {
public:
    CToolRegistryReader() = default;
    virtual ~CToolRegistryReader() = default;

    // The kind a toolchain name belongs to; -1 when none.
    static int FindFamilyIdInText(const char* text);
    std::string CollectRtosProducts(const char* toolchainName);
    std::string CollectDebuggerProducts(const char* toolchainName);
    bool IsOrviGenExpansionInstalled(const char* version);

    // -1 unless the value is REG_BINARY of at most 4 bytes (little-endian).
    static long ReadSmallNumber(HKEY key, const char* name);
    static std::string ReadStringValue(HKEY key, const char* name);
    static bool EnumSubKeyNames(HKEY key, std::vector<std::string>& names);

private:
    std::string Collect(const char* toolchainName, bool rtos);
    bool ProductSupportsTarget(HKEY product, const char* toolchainName, std::string& familyName);
    HKEY OpenMatchingProductKey(const std::string& productName, HKEY root, const char* prefix, long wantedType,
                                const char* toolchainName, std::string& familyName);
    std::string ReadProductFiles(HKEY product, const std::string& version);
    std::string ReadDebuggerPath(HKEY product, const std::string& version);
};
