// Target memory through the memory server the connected target registered: memory, write, fill,
// compare, copy and search, and what the console says of a range the target refuses.
#include "host/Console.h"

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "host/HostText.h"
#include "host/console/ConsoleShared.h"
#include "platform/ide/TargetServers.h"

namespace host {

namespace {

// The memory server's answers for ranges that differ and patterns that are not there.
constexpr HRESULT kMemoryDiffers = static_cast<HRESULT>(0x80042020);
// Both codes have the top bit set, so FAILED() is true for them. A caller has to test for them
// before its general failure check, or an ordinary answer is reported as an error.
constexpr HRESULT kNotFound = static_cast<HRESULT>(0x80042021);

} // namespace

// Writes the text that RunMemoryRequest left in m_boxPreface, so that it stands above the box's
// own lines. Clearing it means a second box of the same request does not repeat it, and
// m_prefaceShown tells RunMemoryRequest afterwards that it was written.
void Console::BeforeBox() {
    if (m_boxPreface.empty()) return;
    m_out << m_boxPreface << std::flush;
    m_boxPreface.clear();
    m_prefaceShown = true;
}

// The request runs between setting and clearing m_boxPreface, and BeforeBox writes that text if it
// is called meanwhile. The text is set only while a target is connected and the program runs;
// otherwise it stays empty and BeforeBox does nothing. The request's HRESULT is returned
// unchanged, already reported, so callers only turn it into an Outcome.
HRESULT Console::RunMemoryRequest(const char* command, const char* call, const std::function<HRESULT()>& request) {
    m_prefaceShown = false;
    if (m_targetConnected && m_ide.runState.Running())
        m_boxPreface = std::string(command) + ": the program is running: halt first (halt, or Ctrl-C at the console)\n";
    const HRESULT hr = request();
    // A request that opened no box leaves its text behind; without this, it would come out before
    // a later box that has nothing to do with it.
    m_boxPreface.clear();
    if (std::exchange(m_prefaceShown, false))
        m_out << (std::string(call) + ": " + ResultText(hr) + "\n");
    else
        Report(call, hr);
    return hr;
}

// Says itself that there is no server, so a caller that gets null just returns Failed.
IZTMemoryServer2* Console::MemoryServer() {
    // A server that the target this console disconnected left registered serves no more.
    IUnknown* server = m_targetExited ? nullptr : m_ide.host.FindServer(IID_IZTMemoryServer2);
    void* face = nullptr;
    if (!server || FAILED(server->QueryInterface(IID_IZTMemoryServer2, &face)) || !face) {
        m_out << "no memory server: connect a target first\n";
        return nullptr;
    }
    return static_cast<IZTMemoryServer2*>(face);
}

// Returns the refusal's text, or an empty string when the range is accepted or nobody can be asked
// (no server, a disconnected target, last below first). Empty therefore does not prove that the
// device has memory there.
std::string Console::TargetRangeRefusal(DWORD first, DWORD last) {
    // The target's memory-read server tests a range as every host asks it: where the device has no
    // memory it answers a refusal whose text says which stretches are outside and why.
    IUnknown* server = m_targetExited ? nullptr : m_ide.host.FindServer(IID_IZTMemoryRead);
    void* face = nullptr;
    if (last < first || !server || FAILED(server->QueryInterface(IID_IZTMemoryRead, &face)) || !face) return {};
    // The verdict is read from this flag and not from the HRESULT, which only selects the text.
    // Starting at 1, a call that fails without setting it counts as no refusal.
    BOOL valid = 1;
    const HRESULT hr = static_cast<IZTMemoryRead*>(face)->CheckRange(first, last - first + 1, &valid);
    if (valid) return {};
    BSTR text = nullptr;
    const std::string said = SUCCEEDED(m_ide.errors.GetErrorText(hr, &text)) ? platform::BstrToAnsi(text) : "";
    SysFreeString(text);
    // A code without a text of its own in the IDE's error texts still gives a non-empty answer
    // here, since callers read an empty string as "not refused".
    return said.empty() ? ResultText(hr) : said;
}

// True means the range was refused and the refusal has been written, so the caller adds no
// message.
bool Console::SayOutside(const std::string& command, DWORD first, DWORD last) {
    const std::string refused = TargetRangeRefusal(first, last);
    if (!refused.empty()) m_out << command << ": " << refused << "\n";
    return !refused.empty();
}

// Parses ADDRESS and LENGTH (at least 1, inside the 32-bit address space).
bool Console::ParseRange(const std::string& addressText, const std::string& lengthText, DWORD& start, DWORD& end) {
    DWORD length = 0;
    // Zero is ruled out before length - 1 is used: from start 0 it would wrap to 0xFFFFFFFF and
    // pass as the whole address space. Comparing length - 1 with the room left avoids overflow:
    // start 0xFFFFFFF0 takes length 0x10 (0xF is not above 0xF) and refuses 0x11.
    if (!ParseNumber(addressText, 0xFFFFFFFFull, start) || !ParseNumber(lengthText, 0xFFFFFFFFull, length) ||
        length == 0 || length - 1 > 0xFFFFFFFFu - start) {
        const std::string said = "invalid address or length: " + addressText + " " + lengthText;
        if (IsNumberText(addressText) && IsNumberText(lengthText))
            m_out << said << "\n";
        else
            Misused(said);
        return false;
    }
    // The end is inclusive, as the server's calls take it: 0x1000 with length 0x10 gives 0x100F.
    end = start + (length - 1);
    return true;
}

Outcome Console::Memory(const Args& args) {
    DWORD start = 0, end = 0;
    if (!ParseRange(args[0], args[1], start, end)) return Outcome::Failed;
    IZTMemoryServer2* server = MemoryServer();
    if (!server) return Outcome::Failed;
    if (!InsideAddressSpace("memory", args[0] + " " + args[1], start, end)) return Outcome::Failed;
    // Widened before the 1 is added, so that with a 64-bit size_t the range 0 to 0xFFFFFFFF does
    // not come out as size 0.
    std::vector<BYTE> bytes(size_t(end - start) + 1);
    const HRESULT hr = server->ReadMemory(start, end, 1, bytes.data());
    if (FAILED(hr)) {
        Report("ReadMemory", hr);
        return Outcome::Failed;
    }
    // Sixteen bytes a line, the last one shorter if need be: 20 bytes from 0x1000 show 16 at
    // 00001000 and 4 at 00001010.
    for (size_t line = 0; line < bytes.size(); line += 16) {
        m_out << Formatted("%08X", static_cast<unsigned>(start + line)) << " ";
        for (size_t i = line; i < bytes.size() && i < line + 16; ++i)
            m_out << Formatted(" %02X", bytes[i]);
        m_out << "\n";
    }
    return Outcome::Done;
}

// The bounds are 64 bits wide so that a range running past 0xFFFFFFFF still compares as too high.
// When the limits cannot be read the range passes, and the server's own answer decides.
bool Console::InsideAddressSpace(const char* command, const std::string& shown, uint64_t first, uint64_t last) {
    // The memory window reaches only inside the memory service's address space; the target would
    // answer bytes it does not have as FF.
    DWORD low = 0, high = 0;
    if (FAILED(m_ide.memory.GetAddressLimits(-1, &low, &high)) || (first >= low && last <= high)) return true;
    // With a device, said as the target says every refusal where it has no memory.
    if (first >= low && last <= 0xFFFFFFFFu && SayOutside(command, DWORD(first), DWORD(last))) return false;
    // Reached when the target names no refusal for the range, or when the range does not fit the
    // 32-bit addresses it could be asked with.
    m_out << command << ": " << shown << " is outside the address space "
          << Formatted("0x%08X-0x%08X", static_cast<unsigned>(low), static_cast<unsigned>(high)) << "\n";
    return false;
}

bool Console::ParseBytes(const char* command, const Args& args, size_t first, size_t most,
                         std::vector<BYTE>& bytes) {
    // The arguments before index first must be present, or this unsigned difference wraps. Fill
    // passes first 2 and most 1, so it accepts a single pattern byte.
    if (args.size() - first > most) {
        m_out << command << ": at most " << most << " bytes at once (" << args.size() - first << " given)\n";
        return false;
    }
    for (size_t i = first; i < args.size(); ++i) {
        DWORD value = 0;
        if (!ParseNumber(args[i], 0xFF, value)) {
            const std::string said = std::string(command) + ": invalid byte " + args[i] + " (a byte is 0 to 0xFF)";
            if (IsNumberText(args[i]))
                m_out << said << "\n";
            else
                Misused(said);
            return false;
        }
        bytes.push_back(static_cast<BYTE>(value));
    }
    return true;
}

Outcome Console::Write(const Args& args) {
    DWORD start = 0;
    if (!ParseNumber(args[0], 0xFFFFFFFFull, start)) {
        if (!IsNumberText(args[0])) return Misused("write: invalid address " + args[0]);
        m_out << "write: invalid address " << args[0] << "\n";
        return Outcome::Failed;
    }
    std::vector<BYTE> bytes;
    if (!ParseBytes("write", args, 1, kMostWritten, bytes)) return Outcome::Failed;
    // Tested before the end address is formed in 32 bits below, where it would wrap: from
    // 0xFFFFFFFE two bytes fit (1 is not above 1) and three are refused.
    if (bytes.size() - 1 > 0xFFFFFFFFull - start) {
        m_out << "write: the bytes run past the end of the address space (0xFFFFFFFF)\n";
        return Outcome::Failed;
    }
    IZTMemoryServer2* server = MemoryServer();
    if (!server) return Outcome::Failed;
    const HRESULT hr = RunMemoryRequest("write", "WriteMemory", [&] {
        return server->WriteMemory(start, start + DWORD(bytes.size() - 1), 1, bytes.data());
    });
    return FAILED(hr) ? Outcome::Failed : Outcome::Done;
}

Outcome Console::Fill(const Args& args) {
    DWORD start = 0, end = 0;
    if (!ParseRange(args[0], args[1], start, end)) return Outcome::Failed;
    std::vector<BYTE> pattern;
    if (!ParseBytes("fill", args, 2, 1, pattern)) return Outcome::Failed;
    IZTMemoryServer2* server = MemoryServer();
    if (!server) return Outcome::Failed;
    const HRESULT hr =
        RunMemoryRequest("fill", "FillMemory", [&] { return server->FillMemory(start, end, 1, pattern.data()); });
    return FAILED(hr) ? Outcome::Failed : Outcome::Done;
}

// The first two addresses are START and END, inclusive, and END may equal START. A third one is a
// destination and is not compared with them.
bool Console::ParseAddresses(const Args& args, size_t count, std::vector<DWORD>& addresses) {
    addresses.assign(count, 0);
    for (size_t i = 0; i < count; ++i)
        if (!ParseNumber(args[i], 0xFFFFFFFFull, addresses[i])) {
            if (IsNumberText(args[i]))
                m_out << "invalid address: " << args[i] << "\n";
            else
                Misused("invalid address: " + args[i]);
            return false;
        } else if (i == 1 && addresses[1] < addresses[0]) {
            m_out << "invalid range: END " << args[1] << " is below START " << args[0] << "\n";
            return false;
        }
    return true;
}

// Both ranges of a compare or a copy: [START, END] and as many bytes from the third address.
bool Console::InsideAddressSpace(const char* command, const Args& args, const std::vector<DWORD>& a) {
    // The second range's end is summed in 64 bits: 0x1000-0x10FF against 0xFFFFFF80 ends at
    // 0x10000007F, which is refused, where a 32-bit sum would wrap to 0x7F. The second range is
    // checked only if the first passes, so one refusal is said at most.
    return InsideAddressSpace(command, args[0] + "-" + args[1], a[0], a[1]) &&
           InsideAddressSpace(command, Formatted("0x%X-0x%llX", static_cast<unsigned>(a[2]),
                                                 static_cast<unsigned long long>(uint64_t(a[2]) + (a[1] - a[0]))),
                              a[2], uint64_t(a[2]) + (a[1] - a[0]));
}

Outcome Console::Compare(const Args& args) {
    std::vector<DWORD> a;
    // The server is looked up only once the arguments have passed. Whichever step fails has
    // written its own message, so null needs none here.
    IZTMemoryServer2* server =
        ParseAddresses(args, 3, a) && InsideAddressSpace("compare", args, a) ? MemoryServer() : nullptr;
    if (!server) return Outcome::Failed;
    BYTE first = 0, second = 0;
    DWORD at = 0;
    const HRESULT hr = server->CompareMemory(a[0], a[1], a[2], 1, &first, &second, &at);
    // A difference is a result and ends in Done; other answers go through Report, and only
    // failures among them make the command fail.
    if (hr != kMemoryDiffers) {
        Report("CompareMemory", hr);
        return FAILED(hr) ? Outcome::Failed : Outcome::Done;
    }
    // The server gives the address in the first range; the same offset leads to its partner.
    // Comparing 0x1000 onwards with 0x3000, a difference at 0x1010 is shown beside 0x3010.
    m_out << "first difference: "
          << Formatted("%08X  %02X, %08X  %02X", static_cast<unsigned>(at), first,
                       static_cast<unsigned>(at - a[0] + a[2]), second)
          << "\n";
    return Outcome::Done;
}

Outcome Console::Copy(const Args& args) {
    std::vector<DWORD> a;
    IZTMemoryServer2* server =
        ParseAddresses(args, 3, a) && InsideAddressSpace("copy", args, a) ? MemoryServer() : nullptr;
    if (!server) return Outcome::Failed;
    const HRESULT hr =
        RunMemoryRequest("copy", "CopyMemory", [&] { return server->CopyMemory(a[0], a[1], a[2], 1, 0, 0, 0, 0); });
    return FAILED(hr) ? Outcome::Failed : Outcome::Done;
}

Outcome Console::Search(const Args& args) {
    std::vector<DWORD> a;
    if (!ParseAddresses(args, 2, a) || !InsideAddressSpace("search", args[0] + "-" + args[1], a[0], a[1]))
        return Outcome::Failed;
    // The server takes the pattern last byte first.
    std::vector<BYTE> pattern;
    if (!ParseBytes("search", args, 2, kMostSearched, pattern)) return Outcome::Failed;
    // Bytes typed as 12 34 are handed over as 34 12.
    std::reverse(pattern.begin(), pattern.end());
    IZTMemoryServer2* server = MemoryServer();
    if (!server) return Outcome::Failed;
    // As long as the pattern, because the call passes one length for both buffers.
    const std::vector<BYTE> mask(pattern.size(), 0xFF);
    DWORD at = 0;
    const HRESULT hr = server->SearchMemory(a[0], a[1], -1, -1, LONG(pattern.size()), pattern.data(), mask.data(), &at);
    // A pattern that is not there is an answer to the search, so the command still succeeds.
    if (hr == kNotFound) {
        m_out << "not found\n";
        return Outcome::Done;
    }
    if (FAILED(hr)) {
        Report("SearchMemory", hr);
        return Outcome::Failed;
    }
    m_out << "found at " << Formatted("%08X", static_cast<unsigned>(at)) << "\n";
    return Outcome::Done;
}

} // namespace host
