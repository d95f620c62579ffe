/*
 * Works out which MCU group and device the IDE project stands for, from the option text of its
 * debugger target. GetDeviceRecord drives the steps: fetch the text from the host's session
 * services, keep the values of the known keys, then look the CPU type and ROM size up in two
 * profile files. The steps hand their results on in member strings, so the lookup works on
 * whatever was parsed last. Tokens share one member buffer, so a token must be copied before the
 * next is asked for.
 */
#include "target/settings/McuDeviceInfo.h"

#include <algorithm>
#include <cstring>

#include "common/ModuleDirectory.h"
#include "common/ScanFormatted.h"
#include "platform/com/BStr.h"
#include "platform/ide/Services.h"
#include "platform/win/Profile.h"
#include "frame/Target.h"
#include "target/base/TargetAccess.h"
#include "target/settings/SessionSettings.h"

namespace {

// Each of these is a token by itself when it comes first. Inside an unquoted run a comma is kept
// as the last character, while the others are left for the next call.
bool IsSingleToken(char c) {
    return c == ',' || c == '[' || c == ']' || c == '|';
}

} // namespace

LPCSTR CMcuDeviceInfo::NextToken(LPCSTR text, size_t& position) {
    const size_t length = std::strlen(text);
    while (position < length && (text[position] == ' ' || text[position] == '\t'))
        ++position;
    if (position >= length) return nullptr;
    size_t n = 0;
    char c = text[position];
    // A quoted token may hold blanks and separators, and an empty one still returns the buffer,
    // not null. What exceeds 1023 characters is dropped by reading on to the closing quote.
    if (c == '"') {
        ++position;
        while (position < length && text[position] != '"' && n < sizeof m_token - 1)
            m_token[n++] = text[position++];
        while (position < length && text[position] != '"')
            ++position;
        position = std::min(position + 2, length); // past the closing quote and the character after it
    } else if (IsSingleToken(c)) {
        m_token[n++] = c;
        ++position;
    } else {
        // Blanks inside an unquoted run stay in it. A run that fills the buffer is split, and its
        // rest comes back as the next token.
        while (position < length && n < sizeof m_token - 1) {
            char d = text[position];
            if (d == '"' || d == '[' || d == ']' || d == '|') break;
            m_token[n++] = d;
            ++position;
            if (d == ',') break;
        }
    }
    m_token[n] = 0;
    return m_token;
}

bool CMcuDeviceInfo::GetTargetOptionText(CString& text) {
    IZComponentHost* host = TheTargetHost();
    if (!host) return false;
    void* p = nullptr;
    if (FAILED(host->GetService(IID_IZSessionService, &p)) || !p) return false;
    auto* session = static_cast<IZSessionService*>(p);
    HostText workspace, project, name, option;
    session->GetCurrentWorkspace(&workspace.text);
    session->GetCurrentProject(&project.text);
    session->Slot39(&name.text);
    p = nullptr;
    if (FAILED(host->GetService(IID_IZSessionDataService, &p)) || !p) return false;
    auto* options = static_cast<IZSessionDataService*>(p);
    // A text the service cannot give stays empty, which names no device.
    options->ReadText(workspace.text, project.text, name.text, &option.text);
    std::string ansi = platform::BstrToAnsi(option.text);
    ansi.resize(std::min<size_t>(ansi.size(), 1023));
    text = ansi.c_str();
    return true;
}

// Clears the earlier results first, so a key absent from this text leaves its field empty. Where a
// key is repeated, the later value wins.
void CMcuDeviceInfo::ParseOptionText(LPCSTR text) {
    m_strCpuType.Empty();
    m_strRomSize.Empty();
    m_strGroup.Empty();
    m_strDevice.Empty();
    m_strEmulator.Empty();
    m_strFirmwareAddress.Empty();
    m_strWorkRamAddress.Empty();
    m_dwFirmwareAddress = m_dwWorkRamAddress = 0;
    size_t position = 0;
    for (LPCSTR token = NextToken(text, position); token; token = NextToken(text, position)) {
        CString key = token;
        CString* target = key == "CPUTYPE" ? &m_strCpuType : key == "ROM_SIZE" ? &m_strRomSize
                                                         : key == "EMULATOR"   ? &m_strEmulator
                                                                               : nullptr;
        bool firmware = key == "FIRMWARE", workRam = key == "WORK_RAM";
        if (!target && !firmware && !workRam) continue;
        if (!NextToken(text, position)) break; // the separator
        LPCSTR value = NextToken(text, position);
        if (!value) break;
        if (target) {
            *target = value;
            continue;
        }
        // An unquoted number still carries its comma: FIRMWARE|C0000, gives the tokens "FIRMWARE",
        // "|" and "C0000,", which is cut to "C0000" and read as 0xC0000.
        CString digits = value;
        int comma = digits.Find(',');
        if (comma >= 0) digits = digits.Left(comma);
        unsigned number = 0;
        if (!digits.IsEmpty()) ScanFormatted(digits, "%x", &number);
        CString formatted;
        // The text stays empty where no digits were given, which tells a missing address from an
        // address of 0.
        if (!digits.IsEmpty()) formatted.Format("%X", number);
        (firmware ? m_dwFirmwareAddress : m_dwWorkRamAddress) = number;
        (firmware ? m_strFirmwareAddress : m_strWorkRamAddress) = formatted;
    }
}

// The group must be found first, because it names the .cnf file that maps the ROM size to the
// device. A missing entry reads as an empty string.
void CMcuDeviceInfo::LookUpDevice() {
    char text[1024] = {0};
    CString directory = GetComponentModuleDirectory();
    GetPrivateProfileStringA("MCU_GROUP_TABLE", m_strCpuType, "", text, sizeof text, directory + "PgDef.ini");
    m_strGroup = text;
    text[0] = 0;
    GetPrivateProfileStringA("PG", CString("ROM_") + m_strRomSize, "", text, sizeof text,
                             directory + m_strGroup + ".cnf");
    m_strDevice = text;
}

// Leaves the record untouched when the option text cannot be had; otherwise fills it even where
// the result is 0, so callers must go by the result.
int CMcuDeviceInfo::GetDeviceRecord(McuDeviceRecord& record) {
    CString text;
    if (!GetTargetOptionText(text)) return 0;
    ParseOptionText(text);
    LookUpDevice();
    record.group = m_strGroup;
    record.device = m_strDevice;
    record.firmwareAddress = m_dwFirmwareAddress;
    record.workRamAddress = m_dwWorkRamAddress;
    return m_strEmulator.CompareNoCase("Vostra") == 0 && !m_strCpuType.IsEmpty() && !m_strRomSize.IsEmpty() &&
           !m_strDevice.IsEmpty();
}
