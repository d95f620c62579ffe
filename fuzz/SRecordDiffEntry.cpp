// Differential fuzz entry of the S-record reader: the input lays out blocks of program bytes, the
// srecord package's srec_cat writes them as an S-record file in the layout the input picks
// (address length, bytes a record, header, start address), and the reader must hand back exactly
// those bytes at exactly those addresses, also when the file's lines end with CR LF or CR alone.
#include <cerrno>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/ModuleDirectory.h"
#include "common/MotFileReader.h"
#include "fuzz/FuzzEntries.h"
#include "fuzz/FuzzSupport.h"
#include "platform/win/PathMap.h"

extern char** environ;

namespace fuzz {
namespace {

CString g_folder;
CString Folder() {
    return g_folder;
}

// Runs the program with its arguments, its output into a file of the work folder that nobody reads;
// its exit status, or -1.
int Run(const std::vector<std::string>& arguments) {
    const std::string output = WorkFolder() + "/program-output.txt";
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HaveSrecCat() {
    static const bool have = Run({"srec_cat", "-VERSion"}) == 0;
    return have;
}

} // namespace

int SRecordAgainstSrecCat(const uint8_t* data, size_t size) {
    if (size < 2 || !HaveSrecCat()) return 0;
    // The first byte: the address length (2 to 4 bytes), a header or none, a start address or none;
    // the second the bytes a record (1 to 64, or srec_cat's own choice).
    const int addressLength = 2 + data[0] % 3;
    const bool header = data[0] & 0x04;
    const bool start = data[0] & 0x08;
    const int perRecord = data[1] % 65;
    const uint64_t limit = uint64_t(1) << (8 * addressLength);
    size_t at = 2;
    auto take = [&](int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v |= uint32_t(at < size ? data[at++] : 0) << (8 * i);
        return v;
    };
    // Blocks: a gap after the last one (the first: its address), a length up to 4,096, then the
    // bytes (the input's, then a pattern where it has run out).
    std::vector<std::string> arguments{"srec_cat"};
    std::map<DWORD, BYTE> expected;
    uint64_t address = take(addressLength);
    for (int block = 0; block < 6 && at < size; ++block) {
        if (block > 0) address += take(2);
        const uint32_t length = 1 + take(2) % 4096;
        if (address + length > limit) break;
        std::string bytes;
        for (uint32_t i = 0; i < length; ++i) {
            const BYTE b = at < size ? data[at++] : BYTE(i * 7);
            bytes += char(b);
            expected[DWORD(address + i)] = b;
        }
        const std::string name = "block" + std::to_string(block) + ".bin";
        WriteWorkFile(name.c_str(), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        arguments.insert(arguments.end(), {WorkFolder() + "/" + name, "-binary", "-offset", std::to_string(address)});
        address += length;
    }
    if (expected.empty()) return 0;
    const std::string out = WorkFolder() + "/srec_cat.mot";
    // Without the record count (S5), which the reader takes for a damaged record.
    arguments.insert(arguments.end(), {"-o", out, "-motorola", "-Address_Length=" + std::to_string(addressLength),
                                       "-disable=data-count"});
    if (perRecord) arguments.insert(arguments.end(), {"-Output_Block_Size", std::to_string(perRecord)});
    if (header) arguments.insert(arguments.end(), {"-HEAder", "fuzz header"});
    else arguments.push_back("-disable=header");
    if (start) arguments.insert(arguments.end(), {"-execution-start-address", std::to_string(expected.begin()->first)});
    std::remove(out.c_str());
    if (Run(arguments) != 0) return 0; // srec_cat refuses the layout: nothing to compare

    g_folder = (platform::ToWindowsPath(WorkFolder()) + "\\").c_str();
    SetModuleDirectorySource(&Folder);
    // The reader's bytes of a file of the work folder.
    auto read = [&](const char* name) {
        std::map<DWORD, BYTE> bytes;
        CMotFileReader reader;
        if (reader.Open(name) != 0) Broken("the reader cannot open what srec_cat wrote");
        for (size_t blocks = 0; !reader.IsEnd(); ++blocks) {
            if (blocks > expected.size() + 1) Broken("the reader does not reach the end of srec_cat's file");
            WORD length = 0;
            BYTE* block = nullptr;
            DWORD blockAddress = 0;
            if (reader.ReadBlock(&length, &block, &blockAddress) != 0) Broken("the reader refuses srec_cat's file");
            if (length == 0) break;
            for (WORD i = 0; i < length; ++i)
                if (!bytes.emplace(DWORD(blockAddress + i), block[i]).second) Broken("the reader gives a byte twice");
        }
        return bytes;
    };
    if (read("srec_cat.mot") != expected) Broken("the reader's bytes differ from those srec_cat wrote");
    // The same file with CR LF and with CR alone ending its lines. srec_cat refuses the second (it
    // takes a line up to LF): what it wrote with LF is what the reader must read from both.
    std::string text;
    {
        FILE* file = std::fopen(out.c_str(), "rb");
        if (!file) Broken("srec_cat's file cannot be read back");
        for (int c; (c = std::getc(file)) != EOF;)
            text += char(c);
        std::fclose(file);
    }
    for (const char* end : {"\r\n", "\r"}) {
        std::string other;
        for (char c : text)
            if (c != '\r') other += c == '\n' ? std::string(end) : std::string(1, c);
        WriteWorkFile("srec_cat_ends.mot", reinterpret_cast<const uint8_t*>(other.data()), other.size());
        if (read("srec_cat_ends.mot") != expected)
            Broken("the reader's bytes differ once the lines of srec_cat's file end otherwise");
    }
    SetModuleDirectorySource(nullptr);
    return 0;
}

} // namespace fuzz
