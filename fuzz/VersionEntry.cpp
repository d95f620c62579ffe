// The fuzz entry over a module's version resource, which is read from the file's bytes: the input
// itself as a file, and the values the input gives written into a small ELF file of their own, are
// each read as an installer reads them and queried by every road of VerQueryValue.
#include <elf.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/FuzzEntries.h"
#include "fuzz/FuzzSupport.h"
#include "platform/installer/CallRecord.h"
#include "platform/win/PathMap.h"
#include "platform/win/Version.h"
#include "tools/install/InstallerFunctions.h"

namespace fuzz {
namespace {

std::vector<std::string> Lines(const uint8_t* data, size_t size) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n')
            lines.emplace_back();
        else if (data[i] != '\r')
            lines.back().push_back(static_cast<char>(data[i]));
    }
    for (std::string& line : lines)
        line.resize(strnlen(line.c_str(), line.size()));
    return lines;
}

// The value and its length as a reader sees them; a value that reaches past the block fails.
void Query(const std::vector<char>& block, const std::string& path) {
    LPVOID value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block.data(), path.c_str(), &value, &length)) return;
    const char* at = static_cast<const char*>(value);
    if (at < block.data() || at + length > block.data() + block.size()) Broken("a version value outside its block");
}

// An ELF file of a header, the section names, the version section and the section table.
std::string ElfWithVersion(const std::string& section) {
    static constexpr char kNames[] = "\0.shstrtab\0" ZOR_VERSION_SECTION; // with its own terminator
    const std::string names(kNames, sizeof kNames);
    Elf64_Ehdr header{};
    std::memcpy(header.e_ident, ELFMAG, SELFMAG);
    header.e_ident[EI_CLASS] = ELFCLASS64;
    header.e_ident[EI_DATA] = ELFDATA2LSB;
    header.e_ident[EI_VERSION] = EV_CURRENT;
    header.e_type = ET_DYN;
    header.e_ehsize = sizeof header;
    header.e_shentsize = sizeof(Elf64_Shdr);
    header.e_shnum = 3;
    header.e_shstrndx = 1;
    Elf64_Shdr table[3] = {};
    table[1].sh_name = 1;
    table[1].sh_type = SHT_STRTAB;
    table[1].sh_offset = sizeof header;
    table[1].sh_size = names.size();
    table[2].sh_name = 11;
    table[2].sh_type = SHT_PROGBITS;
    table[2].sh_offset = sizeof header + names.size();
    table[2].sh_size = section.size();
    header.e_shoff = sizeof header + names.size() + section.size();
    std::string file(reinterpret_cast<const char*>(&header), sizeof header);
    file += names + section;
    file.append(reinterpret_cast<const char*>(table), sizeof table);
    return file;
}

// Reads the file's block as an installer does; its size, or 0 when it has none.
DWORD ReadAndQuery(const std::string& path, const std::vector<std::string>& keys,
                   const std::vector<std::string>& queries) {
    const std::string file = platform::ToWindowsPath(path);
    DWORD handle = 0;
    const DWORD blockSize = GetFileVersionInfoSizeA(file.c_str(), &handle);
    if (blockSize > 0) {
        // One byte short is refused and leaves the buffer as it was.
        std::vector<char> shortBlock(blockSize - 1, '\x7f');
        if (GetFileVersionInfoA(file.c_str(), handle, blockSize - 1, shortBlock.data()))
            Broken("a version block written into a buffer too small for it");
        std::vector<char> block(blockSize);
        if (!GetFileVersionInfoA(file.c_str(), handle, blockSize, block.data())) Broken("the sized block fails");
        Query(block, "\\");
        Query(block, "\\VarFileInfo\\Translation");
        for (const std::string& key : keys)
            Query(block, "\\StringFileInfo\\040904B0\\" + key);
        for (const std::string& query : queries)
            Query(block, query);
    }
    for (const std::string& query : queries) {
        if (query.empty() || query[0] != '?') continue;
        InstallerCallRecord record{};
        std::string parameter = file + query;
        record.parameter = parameter.c_str();
        deployix::CheckFileVer(&record);
    }
    return blockSize;
}

} // namespace

int VersionResource(const uint8_t* data, size_t size) {
    static const bool quiet = (InstallQuietUi(), true);
    (void)quiet;
    const std::string folder = platform::RootDir() + "/fuzz-version";
    std::filesystem::create_directories(folder);

    // "key=value" lines are the values (at most 32); the other lines are queries of the block, and
    // one that starts with '?' the condition and version of an installer's version check.
    std::vector<std::string> keys, queries;
    std::string section(kVersionResourceSignature, sizeof kVersionResourceSignature);
    for (const std::string& line : Lines(data, size)) {
        const size_t equals = line.find('=');
        if (equals != std::string::npos && equals > 0 && keys.size() < 32) {
            keys.push_back(line.substr(0, equals));
            section += line.substr(0, equals) + '\0' + line.substr(equals + 1) + '\0';
        } else {
            queries.push_back(line);
        }
    }
    section += '\0';

    // The input's own bytes as a file: whatever they hold, the read ends and stays within them.
    const std::string raw = folder + "/raw.dll";
    std::ofstream(raw, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                 static_cast<std::streamsize>(size));
    ReadAndQuery(raw, keys, queries);

    const std::string built = folder + "/built.dll";
    std::ofstream(built, std::ios::binary | std::ios::trunc) << ElfWithVersion(section);
    if ((ReadAndQuery(built, keys, queries) == 0) != keys.empty()) Broken("a version block that does not follow its values");
    return 0;
}

} // namespace fuzz
