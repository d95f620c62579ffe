/*
 * Feeds arbitrary bytes to the file, text, path and option parsers and holds some of their results
 * against fixed rules, calling Broken when one is violated; many other calls are made just to see
 * that they survive the input. Parsers that read files get the bytes through WriteWorkFile first.
 * The table at the end pairs a name with each entry, those defined elsewhere included, and
 * FindEntry searches it. Runs share a process, so state set for one, such as the module directory
 * source, is cleared or set anew.
 */
#include "fuzz/FuzzEntries.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/DialogValue.h"
#include "common/ModuleDirectory.h"
#include "common/MotFileReader.h"
#include "common/PathText.h"
#include "common/PathTools.h"
#include "common/ScanFormatted.h"
#include "fuzz/FuzzSupport.h"
#include "generator/engine/OptionText.h"
#include "platform/afx/Controls.h"
#include "platform/afx/DataExchange.h"
#include "platform/win/CodePage.h"
#include "platform/win/PathMap.h"
#include "platform/win/Profile.h"

namespace fuzz {
namespace {

// The input up to its first zero byte.
std::string Text(const uint8_t* data, size_t size) {
    const char* p = reinterpret_cast<const char*>(data);
    // The input need not end in a zero byte, so strnlen keeps the search within size.
    return std::string(p, strnlen(p, size));
}

// Zero-separated names as the profile functions list them, within the `length` they reported.
std::vector<std::string> Names(const char* buffer, DWORD length) {
    std::vector<std::string> names;
    // For "ab", zero, "c", zero with a length of 5, the names start at 0 and 3 and the walk stops
    // at 5. An empty name ends the list early.
    for (DWORD at = 0; at < length && buffer[at];) {
        names.emplace_back(buffer + at);
        at += static_cast<DWORD>(names.back().size()) + 1;
    }
    return names;
}

// The directory source is a plain function without arguments, so the folder reaches it through
// this variable.
CString g_moduleFolder;
CString ModuleFolder() {
    return g_moduleFolder;
}

} // namespace

int SRecordFile(const uint8_t* data, size_t size) {
    g_moduleFolder = WriteWorkFile("program.mot", data, size).c_str();
    // Keeps the path up to and including its last backslash, because the reader below is given a
    // bare file name.
    g_moduleFolder = g_moduleFolder.Left(g_moduleFolder.ReverseFind('\\') + 1);
    SetModuleDirectorySource(&ModuleFolder);
    {
        CMotFileReader reader;
        if (reader.Open("program.mot") == 0) {
            // Every block holds at least one line of the file: more blocks than lines never end.
            for (size_t blocks = 0; !reader.IsEnd(); ++blocks) {
                if (blocks > size + 1) Broken("the reader does not reach the end of the file");
                WORD length = 0;
                BYTE* block = nullptr;
                DWORD address = 0;
                DWORD status = reader.ReadBlock(&length, &block, &address);
                if (length >= MOTFILE_BLOCK_SIZE) Broken("a block reached the block size");
                // Summing touches each byte the reader claims to have delivered, so a length
                // beyond the real block shows under a sanitizer. Being volatile, the sum cannot be
                // optimised away along with its reads.
                volatile BYTE sum = 0;
                for (WORD i = 0; i < length; ++i)
                    sum = static_cast<BYTE>(sum + block[i]);
                int percent = reader.ProgressPercent();
                if (percent < 0 || percent > 100) Broken("progress outside 0 to 100");
                // Line numbers count from 1, and a file of size bytes cannot have a refused record
                // on a line beyond that number.
                if (status != 0 && (reader.BadLine() < 1 || size_t(reader.BadLine()) > size))
                    Broken("a refused record names no line of the file");
                if (status != 0) break;
            }
        }
    }
    // The reader's scope has closed by now, so it never outlives the source it was opened with.
    SetModuleDirectorySource(nullptr);

    std::string text(reinterpret_cast<const char*>(data), size);
    // The bound includes text.size(), so empty input still gives one empty line, and "S1\n" gives
    // "S1" and then an empty line. The last pass sets start to size + 1, which ends the loop.
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start); // the parser stops at a zero byte too
        BYTE record[256];
        DWORD address = 0;
        WORD length = 0;
        int kind = ParseSRecordLine(line.c_str(), record, &address, &length);
        // The count byte is at most 255 and covers address, data and checksum; with the shortest
        // address of two bytes, 255 - 2 - 1 leaves 252.
        if (kind == SRECORD_DATA && length > 252) Broken("a data record longer than its count allows");
        start = end + 1;
    }
    return 0;
}

int ProfileFile(const uint8_t* data, size_t size) {
    std::string path = WriteWorkFile("profile.ini", data, size);
    const char* file = path.c_str();
    static char big[8192];
    DWORD n = GetPrivateProfileSectionNamesA(big, sizeof big, file);
    std::vector<std::string> sections = Names(big, n);
    // The caps of eight sections and eight keys bound the file reads a single input can cause.
    if (sections.size() > 8) sections.resize(8);
    for (const std::string& section : sections) {
        GetPrivateProfileSectionA(section.c_str(), big, sizeof big, file);
        // A null key name asks for the list of the section's keys instead of a value.
        n = GetPrivateProfileStringA(section.c_str(), nullptr, "", big, sizeof big, file);
        std::vector<std::string> keys = Names(big, n);
        if (keys.size() > 8) keys.resize(8);
        for (const std::string& key : keys) {
            for (DWORD bufferSize : {1u, 2u, 5u, static_cast<DWORD>(sizeof big)}) {
                // The filler is not zero, so a terminator the function failed to write cannot go
                // unnoticed. With a size of 1 the check leaves one valid outcome: length 0 and a
                // lone zero byte.
                std::vector<char> buffer(bufferSize, '\x7f');
                DWORD got = GetPrivateProfileStringA(section.c_str(), key.c_str(), "default", buffer.data(),
                                                     bufferSize, file);
                if (got >= bufferSize || buffer[got] != '\0') Broken("a profile text beyond its buffer");
            }
            GetPrivateProfileIntA(section.c_str(), key.c_str(), -7, file);
            // Names as a caller may give them, with blanks around.
            GetPrivateProfileStringA((" " + section + "\t").c_str(), (" " + key + " ").c_str(), "", big,
                                     sizeof big, file);
        }
        for (DWORD bufferSize : {1u, 2u, 5u}) {
            std::vector<char> buffer(bufferSize, '\x7f');
            GetPrivateProfileSectionA(section.c_str(), buffer.data(), bufferSize, file);
            GetPrivateProfileStringA(section.c_str(), nullptr, "", buffer.data(), bufferSize, file);
        }
    }
    // Writing into what was read: a new key, a changed one, a removed key and a removed section.
    const char* first = sections.empty() ? "fuzz" : sections.front().c_str();
    // A write the profile refuses (a file of bytes no text holds) leaves the file as it was; one it
    // answers with success reads back.
    if (WritePrivateProfileStringA(first, "fuzz key", " a value ", file)) {
        GetPrivateProfileStringA(first, "fuzz key", "", big, sizeof big, file);
        // The value was written with blanks around it and has to come back without them. A section
        // name holding ']' is exempt, as that character also closes a section header.
        if (std::strcmp(big, "a value") != 0 && std::strchr(first, ']') == nullptr)
            Broken("a written value does not read back");
    } else if (std::ifstream in(platform::ToUnixPath(file), std::ios::binary);
               std::string(std::istreambuf_iterator<char>(in), {}) !=
               std::string(reinterpret_cast<const char*>(data), size)) {
        Broken("a refused write changed the file");
    }
    // A null value removes the key, and a null key in the next call removes the whole section.
    // That call needs two sections, so the one just written to is not the one removed.
    WritePrivateProfileStringA(first, "fuzz key", nullptr, file);
    if (sections.size() > 1) WritePrivateProfileStringA(sections.back().c_str(), nullptr, nullptr, file);
    // Listing the names once more makes the profile functions parse the file their own writes left
    // behind.
    GetPrivateProfileSectionNamesA(big, sizeof big, file);
    return 0;
}

int ScanFormattedText(const uint8_t* data, size_t size) {
    std::string all = Text(data, size);
    size_t cut = all.find('\n');
    std::string format = all.substr(0, cut);
    std::string input = cut == std::string::npos ? std::string() : all.substr(cut + 1);
    // Each conversion stores into its own destination, no more than the input holds, so
    // destinations as long as the input (and a number's four bytes) are always enough.
    constexpr int kDestinations = 16;
    // Counts each '%', even one that converts nothing, so this is an upper limit on the
    // conversions. Beyond 16 the input is skipped, because the call below passes just 16
    // destinations.
    size_t percents = 0;
    for (char c : format)
        percents += c == '%';
    if (percents > kDestinations) return 0;
    std::vector<std::vector<char>> out(kDestinations, std::vector<char>(input.size() + 8, '\x7f'));
    int count = ScanFormatted(input.c_str(), format.c_str(), out[0].data(), out[1].data(), out[2].data(),
                              out[3].data(), out[4].data(), out[5].data(), out[6].data(), out[7].data(),
                              out[8].data(), out[9].data(), out[10].data(), out[11].data(), out[12].data(),
                              out[13].data(), out[14].data(), out[15].data());
    // Unlike sscanf, which may answer EOF, the reader must not return a negative count even for
    // empty input.
    if (count < 0 || static_cast<size_t>(count) > percents) Broken("more conversions than the format has");
    return 0;
}

int DialogValueAndPath(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // Bit 0 picks the code page, bits 1 and 2 the radix, bit 3 the sign rule. A mode of 0x0D gives
    // code page 932, radixes[2], which is 10, and a signed value.
    const uint8_t mode = data[0];
    std::string text = Text(data + 1, size - 1);
    const char* t = text.c_str();
    platform::SetCodePage(mode & 1 ? 932 : 65001);
    InstallQuietUi();

    // The value readers, in a saving exchange of a dialog with one edit field.
    static CWnd* parent = [] {
        // Built on the first run and kept for later ones, so a run does not pay for new windows.
        // The field's id 1000 is the one both value readers are given.
        auto* w = new CWnd;
        w->CreateEx(0, "#32770", "fuzz", WS_POPUP, RECT{0, 0, 200, 100}, nullptr, 0);
        auto* field = new CEdit;
        field->Create(WS_VISIBLE | WS_TABSTOP, RECT{0, 0, 100, 20}, w, 1000);
        return w;
    }();
    const WORD radixes[] = {2, 8, 10, 16};
    const WORD radix = radixes[(mode >> 1) & 3];
    const bool isSigned = mode & 8;
    DWORD value = 0x5A5A5A5A;
    DWORD high = 0, low = 0;
    CDataExchange dx(parent, TRUE);
    try {
        // The limits travel as unsigned words: 0x80000000 to 0x7FFFFFFF is the signed 32-bit range
        // from its lowest to its highest value.
        ParseValueOrSymbol(&dx, 1000, t, value, isSigned ? 0x80000000u : 0u,
                           isSigned ? 0x7FFFFFFFu : 0xFFFFFFFFu, isSigned ? 1 : 0, radix);
    } catch (CUserException* e) {
        // A refused value arrives as an MFC exception, which the catcher must release with Delete.
        // Each reader has its own try block, so a refusal by the first does not skip the second.
        e->Delete();
    }
    try {
        ParseHex56Value(&dx, 1000, t, high, low);
    } catch (CUserException* e) {
        e->Delete();
    }

    // The path functions, on the text and against a fixed folder.
    const char* base = "C:\\a\\b";
    // These outputs are reused from call to call and never checked; the path functions are run for
    // faults alone.
    CString s1, s2, s3;
    CStringArray parts;
    CStringList list;
    IsLongPathName(t);
    IsValidFullPath(t);
    IsValidFolderPath(t);
    IsUsableFolderPath(t);
    IsRootPath(t);
    HasExtension(t);
    GetPathDirectory(t);
    GetPathFileName(t);
    GetFileBaseName(t);
    GetFileExtension(t);
    RemoveFileExtension(t);
    NormalizePath(t);
    RemoveQuotes(t);
    ToBackslashes(t);
    WithoutTrailingBackslash(t);
    AppendPath(base, t);
    SplitPath(t, s1, s2);
    SplitFolderAndName(t, s1, s2);
    SplitFullPathParts(t, &s1, &s2, &s3, &s1);
    SplitPathComponents(t, s1, parts);
    SplitPathReversed(t, s1, parts, s2);
    SplitPathToList(t, list);
    FindPathRoot(t, s1);
    ResolveRelativePath(t, base, s1);
    // The text is tried on both sides, first as the path to convert and then as the folder it is
    // made relative to.
    MakeRelativePath(t, base, s1, 2);
    MakeRelativePath(base, t, s1, 2);
    RebasePath(t, base, "C:\\x", s1);
    ReplaceFolderInPath(t, base, "C:\\x", s1);
    PathContainsFolder(t, base);
    GetPathBelowFolder(t, base, s1);
    AddDefaultExtension(t, "ext", s1);
    // The budgets start at 0, where a path has no room at all.
    for (int budget : {0, 3, 4, 12, 40}) {
        CompactPathToWidth(t, s1, budget);
        CompactPathAlternating(t, s2, budget);
    }
    CompactPathByFolders(t, 1, 1, s3);
    return 0;
}

int OptionText(const uint8_t* data, size_t size) {
    CString text = Text(data, size).c_str();
    CStringArray items;
    SplitOptionItems(text, items);
    for (int i = 0; i < items.GetSize(); ++i) {
        CString match = OptionItemMatchText(items[i]);
        // Zeroed afresh for each item, so a match does not carry over to the next one.
        int libraries[12] = {};
        MatchRuntimeLibraryItem(match, libraries);
    }
    CParsedOptionList parsed(text);
    CDWordArray kinds;
    CStringArray keys, values;
    int n = parsed.GetItems(kinds, keys, values);
    // The three arrays run in parallel, one index for one item, so a differing size would pair a
    // key with another item's value.
    if (n != kinds.GetSize() || n != keys.GetSize() || n != values.GetSize())
        Broken("the item arrays differ");
    // Starts with an item already in place, so the append has to join the text to existing
    // content.
    CString appended = "[B|PACK|0]";
    AppendOptionItem(appended, text, ' ');
    return 0;
}

const Entry kEntries[] = {
    {"srecord", SRecordFile},
    {"profile", ProfileFile},
    {"scan_formatted", ScanFormattedText},
    {"dialog_path", DialogValueAndPath},
    {"option_text", OptionText},
    {"comms_settings", CommsSettingsText},
    {"installer_record", InstallerRecord},
    {"generator_setup", GeneratorSetupFiles},
    {"device_replies", DeviceReplies},
    {"srecord_srec_cat", SRecordAgainstSrecCat},
    {"usb_descriptors", UsbDescriptors},
    {"serial_bytes", SerialBytes},
    {"command_port", CommandPort},
    {"wizard_data", WizardData},
    {"tool_plugins", ToolPlugins},
    {"version_resource", VersionResource},
    {"registry_hive", RegistryHive},
    {"infocard_profile", InfocardProfile},
};
// The header's extern declarations give this constant and the table external linkage; without that
// include they would be private to this source file.
const size_t kEntryCount = sizeof kEntries / sizeof kEntries[0];

const Entry* FindEntry(const char* name) {
    // The comparison is exact and case-sensitive, and the first match wins, so names in the table
    // have to be unique. The result points into the static table and is not the caller's to free.
    for (const Entry& e : kEntries)
        if (std::strcmp(e.name, name) == 0) return &e;
    return nullptr;
}

} // namespace fuzz
