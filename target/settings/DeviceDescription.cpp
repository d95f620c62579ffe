/*
 * Turns INI-style device files into one process-wide record of the selected microcontroller, which
 * the rest of the program reads through a reference. The path is a chain: a group file becomes
 * current, its list of device names is split out, and a load by list index makes that name the
 * section to read. A load puts the built-in defaults in the record first, overlays the device's
 * section, then overlays the firmware's own information file, and derives a few values from the
 * result. Later steps use fields set by earlier ones, so the order of the reads matters. The
 * record, current path, list and selection are plain globals with no locking.
 */
#include "target/settings/DeviceDescription.h"

#include "target/settings/DeviceMemory.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <cstring>

#include "platform/win/CodePage.h"
#include "common/ModuleDirectory.h"
#include "common/ScanFormatted.h"
#include "platform/win/File.h"
#include "target/base/ProfileReader.h"
#include "platform/afx/UiDriver.h"
#include "target/settings/MemoryAreaMap.h"
#include "target/settings/EmulatorSettings.h"

// Copies of the record's block tables, refreshed by LoadDeviceDescription. They are zero until the
// first load, and ResetDeviceDescription leaves them as they were.
DWORD g_flashAreaTop[kFlashTableSize];
DWORD g_flashAreaEnd[kFlashTableSize];

namespace {

DeviceDescription g_device;
char g_deviceFilePath[MAX_PATH];
// A device name of the list keeps 19 characters.
constexpr size_t kDeviceNameSize = 20;
// Names stand in fixed slots and only the first g_deviceCount are valid. Pointers handed out by
// GetDeviceListName point in here, so the next SetDeviceList changes the text under them.
char g_deviceList[kMaxDevices][kDeviceNameSize];
int g_deviceCount = 0;
// Kept for callers only: LoadDeviceDescription takes its own index and does not update this one.
int g_selectedIndex = -1;
char g_selectedName[kDeviceNameSize];

// Copied whole into DeviceDescription::idCode, so it must not grow past that field's ten bytes.
const BYTE kDefaultIdCode[] = {0x76, 0x65, 0x71, 0x69, 0x33, 0x69, 0x91, 0x74, 0xE0, 0x72};

// The record is cleared bytewise, which is valid only while DeviceDescription holds plain data; a
// CString or other class member with its own storage would be corrupted. Whatever is not assigned
// below starts as zero.
void SetDefaults(DeviceDescription& d) {
    std::memset(&d, 0, sizeof d);
    std::strcpy(d.cpuType, "Tessel");
    std::memcpy(d.idCode, kDefaultIdCode, sizeof kDefaultIdCode);
    d.idCodeLength = sizeof kDefaultIdCode;
    std::strcpy(d.firmName, "frm_k605.sys");
    std::strcpy(d.flibName, "WTR_K605.mot");
    std::strcpy(d.ioName, "Brindle14");
    std::strcpy(d.monpMainName, "MonpMain.mot");
    std::strcpy(d.monpEraseName, "AdpErase.mot");
    std::strcpy(d.monpWriteName, "AdpWrite.mot");
    // Every table entry is first marked unused with 0xFFFFFFFF, then entry 0 gets the single
    // default block 0xC000 to 0xFFFF. The loop has to run first or it would wipe that block.
    for (int i = 0; i < kFlashTableSize; ++i)
        d.topTable[i] = d.endTable[i] = 0xFFFFFFFF;
    d.topTable[0] = 0xC000;
    d.endTable[0] = 0xFFFF;
    d.setAddr[6] = 0xFFFC;
    d.regTrc = 0x1B8;
    d.firmDataFlashSelect = 1;
    d.firmRomSelect = 1;
    d.firmRamSelect = 1;
    // The pair must agree: bit value 4 is bit number 2, the same relation ReadDeviceSection
    // computes when it reads the key.
    d.dataBankOffsetBit = 4;
    d.dataBankOffsetShift = 2;
    d.wdtStartBit.address = 0xFFFFF;
    d.wdtCheckBoxHide = 1;
    d.firmDefaultTopAddr = 0xC000;
}

// The value of one hexadecimal digit.
DWORD HexDigit(char c) {
    // The character must already be known to be a hexadecimal digit; callers test it with
    // isxdigit. The cast to unsigned char keeps toupper defined for characters above 0x7F.
    const int u = std::toupper(static_cast<unsigned char>(c));
    return static_cast<DWORD>(std::isdigit(u) ? u - '0' : u - 'A' + 10);
}

// A value as the sections' readers take it: its first 255 characters.
using ValueText = char[256];

// A numbered key's name.
CString KeyName(LPCSTR format, int n) {
    CString key;
    key.Format(format, n);
    return key;
}

// Reads of one section of the current file through the component's own reader.
class SectionReader {
public:
    // Only the two pointers are kept, so the section and path texts must outlive the reader. A
    // path held in g_deviceFilePath must also stay unchanged while a reader uses it.
    SectionReader(LPCSTR section, LPCSTR path) : m_section(section), m_path(path) {}

    // The key's text as far as 2047 characters; empty when the key is missing.
    CString Value(LPCSTR key) const {
        char text[2048] = {0};
        ReadIniString(m_section, key, "", text, sizeof text, m_path);
        return text;
    }
    // The key's text, or the default text when it is missing or empty; false when both are empty.
    bool Text(LPCSTR key, char* out, int size, LPCSTR defaultText = "") const {
        // A false return leaves out untouched, which is how a missing key keeps the value already
        // in the record. With a non-empty default text the result is always true.
        CString text = Value(key);
        if (text.IsEmpty()) text = defaultText;
        if (text.IsEmpty()) return false;
        lstrcpynA(out, text, size);
        return true;
    }
    // The text cut to the field, which keeps its closing zero.
    template <size_t N> void String(LPCSTR key, char (&field)[N]) const { Text(key, field, N); }
    // Hexadecimal digits into 32 bits; a longer text keeps its last eight digits.
    static DWORD ParseHex(LPCSTR text) {
        DWORD value = 0;
        // Leading blanks and tabs are skipped, then digits are taken up to the first other
        // character. "C000 x" gives 0xC000, while "0x10" gives 0 because the scan stops at the x.
        // Text without any digit also gives 0.
        for (const char* p = text; *p == ' ' || *p == '\t'; ++p)
            text = p + 1;
        for (const char* p = text; std::isxdigit(static_cast<unsigned char>(*p)); ++p)
            value = (value << 4) | HexDigit(*p);
        return value;
    }
    // The return value says only that some text was there, not that it held digits. Without a
    // default text, a missing key leaves field alone; with one, field is always assigned.
    bool Hex(LPCSTR key, DWORD& field, LPCSTR defaultText = "") const {
        ValueText text;
        if (!Text(key, text, sizeof text, defaultText)) return false;
        field = ParseHex(text);
        return true;
    }
    bool Triple(LPCSTR key, AddressTriple& field, LPCSTR defaultText = "") const {
        ValueText text;
        if (!Text(key, text, sizeof text, defaultText)) return false;
        // The scan starts from the present values, so a text with fewer than three numbers changes
        // only the parts it gives. The unsigned temporaries match the type that %x writes to.
        unsigned f = field.flag, s = field.start, e = field.end;
        ScanFormatted(text, "%x %8x %8x", &f, &s, &e);
        field = {f, s, e};
        return true;
    }
    bool Decimal(LPCSTR key, int& field, LPCSTR defaultText = "") const {
        ValueText text;
        if (!Text(key, text, sizeof text, defaultText)) return false;
        ScanFormatted(text, "%d", &field);
        return true;
    }
    LPCSTR Section() const { return m_section; }
    LPCSTR Path() const { return m_path; }

private:
    LPCSTR m_section;
    LPCSTR m_path;
};

// Text order: each pair of digits one byte.
int HexBytes(LPCSTR text, BYTE* out, int count) {
    // The first digit of a pair is tested before the second, so the closing zero ends the loop
    // without a read beyond it. An odd last digit is dropped: "12345" gives the two bytes 12 34.
    // The result is the number of whole bytes stored, at most count.
    int n = 0;
    for (; n < count && std::isxdigit(static_cast<unsigned char>(text[2 * n])) &&
           std::isxdigit(static_cast<unsigned char>(text[2 * n + 1]));
         ++n)
        out[n] = static_cast<BYTE>(HexDigit(text[2 * n]) << 4 | HexDigit(text[2 * n + 1]));
    return n;
}

// Shifts make the order independent of the host: 0xC134 becomes 34 C1 00 00.
void StoreLittleEndian(BYTE* out, DWORD value) {
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<BYTE>(value >> (8 * i));
}

// Inverse of StoreLittleEndian, built from the highest byte down. With bytes set to 3, the fourth
// byte is ignored: 34 C1 00 gives 0xC134.
DWORD LittleEndianValue(const BYTE* in, int bytes) {
    DWORD value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | in[i];
    return value;
}

void ReadXinSettings(const SectionReader& r, DeviceDescription& d) {
    ValueText text;
    if (r.Text("USE XIN WHILE DOWNLOAD", text, sizeof text, "0")) {
        int value = 0;
        ScanFormatted(text, "%d", &value);
        d.useXinWhileDownload = value;
    }
    d.xinCount = 0;
    for (int i = 0; i < kMaxXinSettings; ++i) {
        // The entries must be numbered without a gap from 0. With keys 0, 1 and 3 present, the
        // loop ends at 2 and xinCount is 2. Entries beyond the count are not cleared here.
        if (!r.Text(KeyName("SET XIN INFO%d", i), text, sizeof text)) break;
        unsigned address = 0, value = 0;
        int count = 0;
        ScanFormatted(text, "%x %x %d", &address, &value, &count);
        XinSetting& x = d.xin[d.xinCount++];
        x.address = address;
        StoreLittleEndian(x.value, value);
        x.count = count;
    }
}

void ReadE2FlashInfo(const SectionReader& r, DeviceDescription& d) {
    ValueText text;
    r.Text("E2FLASH INF", text, sizeof text, "0 0 0");
    int present = 0;
    unsigned start = 0, end = 0;
    ScanFormatted(text, "%d %x %x", &present, &start, &end);
    d.e2Present = present;
    // Without E2 flash the addresses and block pairs are not read and keep what the record held,
    // which is zero after SetDefaults. Test e2Present before using them.
    if (present == 0) return;
    d.e2Start = start;
    d.e2End = end;
    r.Text("E2FlashEccNone", text, sizeof text, "0 0");
    ScanFormatted(text, "%d %d", &d.e2EccNoneSize, &d.e2EccNoneCount);
    r.Text("E2FlashEcc", text, sizeof text, "0 0");
    ScanFormatted(text, "%d %d", &d.e2EccSize, &d.e2EccCount);
}

void ReadUserClockList(const SectionReader& r, LPCSTR keyFormat, CAddressRangeList& list) {
    // These lists live outside the device record, so SetDefaults does not empty them; without
    // this, ranges of the previous device would stay. Reading then stops at the first missing
    // number, or after 1000 entries.
    list.RemoveAll();
    for (int n = 0; n < 1000; ++n) {
        ValueText text;
        if (!r.Text(KeyName(keyFormat, n), text, sizeof text)) break;
        unsigned low = 0, high = 0;
        ScanFormatted(text, "%x  %x", &low, &high);
        list.Add(low, high);
    }
}

} // namespace

DeviceDescription& TheDevice() {
    return g_device;
}

// Restores the record and forgets file, list and selection together, so that no name or index
// refers to a list that is gone.
void ResetDeviceDescription() {
    SetDefaults(g_device);
    g_deviceFilePath[0] = 0;
    g_deviceCount = 0;
    g_selectedIndex = -1;
    g_selectedName[0] = 0;
}

namespace {
// A static object whose constructor fills the record during start-up, so TheDevice() gives the
// default device before any file has been read. Static objects in other source files may be
// constructed earlier and would then see a zeroed record.
struct DefaultDevice {
    DefaultDevice() { SetDefaults(g_device); }
} g_defaultDevice;
} // namespace

LPCSTR GetDeviceFilePath() {
    return g_deviceFilePath;
}

void SetDeviceFilePath(LPCSTR path) {
    // A null path is stored as an empty one, and a longer path is cut to MAX_PATH - 1 characters
    // plus the closing zero.
    lstrcpynA(g_deviceFilePath, path ? path : "", sizeof g_deviceFilePath);
}

int GetDeviceCount() {
    return g_deviceCount;
}

LPCSTR GetDeviceListName(int index) {
    return index >= 0 && index < g_deviceCount ? g_deviceList[index] : "";
}

void SetDeviceList(LPCSTR names) {
    g_deviceCount = 0;
    const char* p = names ? names : "";
    // Only the blank separates names; a tab would become part of one. The second test for the end,
    // after the blanks are skipped, keeps trailing blanks from adding an empty name.
    while (*p && g_deviceCount < kMaxDevices) {
        while (*p == ' ')
            ++p;
        if (!*p) break;
        const char* start = p;
        while (*p && *p != ' ')
            ++p;
        // Longer names are cut to 19 characters. The cut name is later used as the section name,
        // so a device whose section name is longer would not be found under it.
        const size_t length = std::min(static_cast<size_t>(p - start), kDeviceNameSize - 1);
        std::memcpy(g_deviceList[g_deviceCount], start, length);
        g_deviceList[g_deviceCount][length] = 0;
        ++g_deviceCount;
    }
}

int GetSelectedDeviceIndex() {
    return g_selectedIndex;
}

void SetSelectedDeviceIndex(int index) {
    // Stored without a range check; -1 is the state for no selection.
    g_selectedIndex = index;
}

LPCSTR GetSelectedDeviceName() {
    return g_selectedName;
}

int FindCnfFile(LPCSTR group) {
    // A null group counts as empty text. When the file does not exist, the current path and device
    // list both stay as they were and the result is 0.
    CString path = GetComponentModuleDirectory() + (group ? group : "") + ".cnf";
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) return 0;
    SetDeviceFilePath(path);
    ReadCnfDeviceList();
    return 1;
}

void ReadCnfDeviceList() {
    // The path must be set first. A file without CPU NAME gives an empty text and so an empty
    // list. The temporary string lives until SetDeviceList has returned, which copies the names
    // out of it.
    SetDeviceList(SectionReader(kMainSection, g_deviceFilePath).Value("CPU NAME"));
}

bool IsFileVersionSupported(LPCSTR path) {
    // Compared as text, not as a number: "2.0" is refused, and so is a file that lacks the key.
    return SectionReader(kMainSection, path).Value("FILE VERSION") == "2.00";
}

bool IsCurrentFileVersionSupported() {
    return IsFileVersionSupported(g_deviceFilePath);
}

int LoadDeviceDescription(int index) {
    if (index < 0 || index >= g_deviceCount) return 0;
    // The name must be stored before the read because ReadDeviceSection uses it as its section. It
    // also changes when the settings object does not exist, in which case the result is 0 and the
    // record still describes the earlier device.
    lstrcpynA(g_selectedName, g_deviceList[index], sizeof g_selectedName);
    if (!CEmulatorSettings::Exists()) return 0;
    // Each device starts from the defaults: what the device read before set (its data flash, say)
    // must not stand for a key this one leaves out.
    SetDefaults(g_device);
    ReadDeviceSection();
    // Taken after the section is read, so these copies hold the new device's blocks. Later changes
    // to the record's tables do not reach them.
    std::memcpy(g_flashAreaTop, g_device.topTable, sizeof g_flashAreaTop);
    std::memcpy(g_flashAreaEnd, g_device.endTable, sizeof g_flashAreaEnd);
    // The board's memory beside the chip is read again from the device's group file.
    ForgetBoardMemory();
    return 1;
}

int FindFirstProgramBlock() {
    const DeviceDescription& d = g_device;
    // -1 means the device has no flash blocks. If every block is skipped, the result is flashBlock
    // itself, one past the last block, so a caller must check it before using it as a table index.
    if (d.flashBlock == 0) return -1;
    DWORD i = 0;
    for (; i < d.flashBlock; ++i) {
        // Only a block's start address decides. With PRG2 INF "1 10000 13FFF", a block starting at
        // 0x10000 is passed over and one starting at 0xC000 is taken. The data flash range comes
        // from DATF INF but is applied only when the flag of FLAS INF is set.
        DWORD top = d.topTable[i];
        if (d.flas.flag && top >= d.datf.start && top <= d.datf.end) continue;
        if (d.prg2Inf.flag == 0 || top < d.prg2Inf.start || top > d.prg2Inf.end) break;
    }
    return static_cast<int>(i);
}

void FindFirmwareBlock() {
    DeviceDescription& d = g_device;
    // 15 is set first and stays when no single block holds both ends of the area, for instance
    // when it spans two blocks. A value read from FIRMBLOCKNO is overwritten in either case.
    d.firmBlockNo = 15;
    for (DWORD i = 0; i < d.flashBlock; ++i)
        if (d.topTable[i] <= d.ase1.start && d.endTable[i] >= d.ase1.start && d.topTable[i] <= d.ase1.end &&
            d.endTable[i] >= d.ase1.end) {
            d.firmBlockNo = i;
            return;
        }
}

// Reads the selected device's section over the current record. Keys read without a default leave
// the field alone when missing, so call it after SetDefaults, as LoadDeviceDescription does, or
// values of the previous device show through.
void ReadDeviceSection() {
    DeviceDescription& d = g_device;
    SectionReader r(g_selectedName, g_deviceFilePath);
    ValueText text;

    r.String("CPU TYPE", d.cpuType);
    DWORD value = 0;
    // The number is split high byte first: 0x1234 gives 12 then 34. Digits above the low 16 bits
    // are dropped.
    if (r.Hex("CHIP ID", value)) {
        d.chipId[0] = static_cast<BYTE>(value >> 8);
        d.chipId[1] = static_cast<BYTE>(value);
    }
    r.Hex("CHIP ID ADDRESS", d.chipIdAddress);
    r.Hex("PROTOCOL TYPE", d.protocolType);
    if (r.Text("ID CODE", text, sizeof text)) {
        // PROTOCOL TYPE has to be read before this: type 0 uses four ID bytes, the others all ten.
        // The bytes go through a local buffer, so a text that is too short or malformed leaves the
        // former ID code and its length whole.
        const int wanted = d.protocolType != 0 ? int(sizeof d.idCode) : 4;
        BYTE bytes[sizeof d.idCode] = {0};
        if (HexBytes(text, bytes, wanted) == wanted) {
            std::memcpy(d.idCode, bytes, static_cast<size_t>(wanted));
            d.idCodeLength = wanted;
        }
    }
    r.String("FIRM NAME", d.firmName);
    r.String("FIRM ID", d.firmId);
    r.Hex("FIRM ID ADDRESS", d.firmIdAddress);
    if (r.Text("ENDIAN", text, sizeof text)) d.endian = text[0];
    r.String("DEVICE NAME", d.deviceName);
    r.String("FLIB NAME", d.flibName);
    r.String("IO NAME", d.ioName);
    r.String("MONPMAIN NAME", d.monpMainName);
    r.String("MONPERASE NAME", d.monpEraseName);
    r.String("MONPWRITE NAME", d.monpWriteName);
    r.String("ADP NAME", d.adpName);
    for (int i = 0; i < kFlashTableSize; ++i) {
        // Missing entries are set to the unused mark explicitly, so the default block at 0xC000
        // does not survive in a section that has no TOP TABLE0 and END TABLE0.
        if (!r.Hex(KeyName("TOP TABLE%d", i), d.topTable[i])) d.topTable[i] = 0xFFFFFFFF;
        if (!r.Hex(KeyName("END TABLE%d", i), d.endTable[i])) d.endTable[i] = 0xFFFFFFFF;
    }
    r.Hex("FLPRO TOP", d.flproTop);
    r.Hex("REGINI STACK", d.reginiStack);
    r.Hex("REGINI CCR", d.reginiCcr);
    // The keys count from 1 while the array counts from 0. The text is bytes in memory order, so
    // "34C100" means address 0xC134, unlike FIRM RESET ADDR below, which is an ordinary number
    // turned into bytes.
    for (int i = 0; i < int(std::size(d.vect)); ++i)
        if (r.Text(KeyName("VECT%d", i + 1), text, sizeof text)) HexBytes(text, d.vect[i], sizeof d.vect[i]);
    for (int i = 0; i < int(std::size(d.setAddr)); ++i)
        r.Hex(KeyName("SET ADDR%d", i + 1), d.setAddr[i]);
    r.Hex("MAX ADDR", d.maxAddr);
    if (r.Hex("FIRM RESET ADDR", value)) StoreLittleEndian(d.firmResetAddr, value);
    if (r.Hex("FIRM JUMP ADDR", value)) StoreLittleEndian(d.firmJumpAddr, value);
    r.Triple("BSC1 INF", d.bsc1);
    r.Triple("BSC2 INF", d.bsc2);
    r.Triple("ASE1 INF", d.ase1);
    r.Triple("ASE2 INF", d.ase2);
    r.Triple("IIO1 INF", d.iio1);
    r.Triple("IIO2 INF", d.iio2);
    if (r.Triple("FIRM INF", d.firm)) d.firmRamTopAsRead = d.firm.start;
    r.Triple("FIR2 INF", d.fir2);
    if (!r.Triple("FIR3 INF", d.fir3)) d.fir3 = {0, 0, 0};
    r.Triple("FLAS INF", d.flas);
    r.Triple("DATF INF", d.datf);
    r.Triple("ADP0 INF", d.adp0);
    r.Triple("ADP1 INF", d.adp1);
    r.Triple("ADPV INF", d.adpv);
    r.Hex("ADPTSUM", d.adptSum);
    r.Hex("FIRM RAM SET", d.firmRamSet);
    r.Hex("WRITE RAM SET", d.writeRamSet);
    r.Hex("WDT INFO SET", d.wdtInfoSet);
    for (int i = 0; i < int(std::size(d.dmaCon)); ++i) {
        r.Hex(KeyName("DMA%d CON", i), d.dmaCon[i]);
        if (r.Hex(KeyName("DMA%d SETBIT DATA", i), value)) d.dmaSetBitData[i] = static_cast<BYTE>(value);
        if (r.Hex(KeyName("DMA%d DISABLE DATA", i), value)) d.dmaDisableData[i] = static_cast<BYTE>(value);
    }
    r.Hex("PRCR ADDR", d.prcrAddr);
    r.Hex("PRCR SET DATA", d.prcrSetData);
    r.Hex("CM0 ADDR", d.cm0Addr);
    r.Hex("CM0 SET DATA", d.cm0SetData);
    // The counts index tables of 22 entries: a larger count is cut to the table.
    if (r.Hex("FLASHBLOCK", d.flashBlock)) d.flashBlock = std::min<DWORD>(d.flashBlock, kFlashTableSize);
    if (r.Hex("ERASEBLOCK", d.eraseBlock)) d.eraseBlock = std::min<DWORD>(d.eraseBlock, kFlashTableSize);
    for (int i = 0; i < kFlashTableSize; ++i)
        if (!r.Hex(KeyName("ERASE TABLE%d", i), d.eraseTable[i])) d.eraseTable[i] = 0;
    r.Hex("FIRM SELECT", d.firmSelect);
    d.firmDataFlashSelect = ReadIniInt(r.Section(), "FIRM DATAFLASH SELECT", 1, r.Path());
    r.Hex("FIRMBLOCKNO", d.firmBlockNo);
    d.firmRomSelect = ReadIniInt(r.Section(), "FIRM ROM SELECT", 1, r.Path());
    // The default depends on CPU TYPE, read at the top: 0 for types beginning with "Brindle", 1
    // for others. An explicit key overrides either.
    d.firmRamSelect =
        ReadIniInt(r.Section(), "FIRM RAM SELECT", std::strncmp(d.cpuType, "Brindle", 7) == 0 ? 0 : 1, r.Path());
    r.Hex("HWBREAK", d.hwBreak);
    if (r.Hex("ADDRBREAK", d.addrBreak)) d.addrBreak = std::min<DWORD>(d.addrBreak, kBreakChannelCount);
    for (int i = 0; i < kBreakChannelCount; ++i) {
        if (r.Text(KeyName("AIER%d", i), text, sizeof text)) {
            // The mask is one byte but %x writes a whole unsigned, so the scan goes through
            // temporaries. They start from the present values, which stay when the text gives only
            // an address.
            unsigned address = d.aier[i].address, mask = d.aier[i].mask;
            ScanFormatted(text, "%8x %x", &address, &mask);
            d.aier[i].address = address;
            d.aier[i].mask = static_cast<BYTE>(mask);
        }
    }
    for (int i = 0; i < kBreakChannelCount; ++i)
        r.Hex(KeyName("RMAD%d", i), d.rmad[i]);
    r.Hex("REG ABRC", d.regAbrc);
    r.Hex("REG BAR", d.regBar);
    r.Hex("REG BDR", d.regBdr);
    r.Hex("TRACE", d.trace);
    r.Hex("TRACE BUFSIZE", d.traceBufSize);
    r.Hex("TRCBR DEFAULT", d.trcbrDefault);
    r.Hex("REG TRC", d.regTrc);
    for (int i = 0; i < int(std::size(d.regTrcbr)); ++i)
        r.Hex(KeyName("REG TRCBR%d", i), d.regTrcbr[i]);
    r.Hex("POWERSUPPLY", d.powerSupply);
    r.Hex("LOCKBIT", d.lockBit);
    r.Hex("INTR REG START ADDR", d.intrRegStartAddr);
    r.Hex("INTR REG END ADDR", d.intrRegEndAddr);
    // From here on many reads carry a default text, so a missing key assigns that value instead of
    // keeping what the record had.
    r.Hex("MEM EXT MODE", d.memExtMode, "0");
    r.Hex("PROTECT REG", d.protectReg, "FFFFFFFF");
    r.Hex("PROTECT BIT", d.protectBit, "FF");
    r.Hex("PROCESSOR MODE 0 REG", d.processorMode0Reg, "FFFFFFFF");
    r.Hex("PROCESSOR MODE 1 REG", d.processorMode1Reg, "FFFFFFFF");
    r.Hex("PROCESSOR MODE BIT", d.processorModeBit, "FF");
    r.Hex("INTERNAL RSV", d.internalRsv, "0");
    r.Hex("INTERNAL RSV BIT", d.internalRsvBit, "FF");
    r.Hex("CS2", d.cs2, "0");
    r.Hex("CS2 BIT", d.cs2Bit, "FF");
    r.Hex("MEM AREA EXT", d.memAreaExt, "0");
    r.Hex("MEM AREA EXT BIT", d.memAreaExtBit, "FF");
    r.Hex("DATA BANK REG", d.dataBankReg, "FFFFFFFF");
    r.Hex("DATA BANK BIT", d.dataBankBit, "FF");
    d.dataBankOffsetBit = static_cast<DWORD>(ReadIniHex(r.Section(), "DATA BANK OFFSET BIT", 4, r.Path()));
    // Finds the number of the highest set bit: 4 >> 2 is 1, so 4 gives shift 2, and 0x0C gives 3.
    // Zero, or a value with a bit above bit 15 set, leaves the shift at 0.
    d.dataBankOffsetShift = 0;
    for (int n = 0; n < 16; ++n)
        if ((d.dataBankOffsetBit >> n) == 1) {
            d.dataBankOffsetShift = n;
            break;
        }
    r.Hex("FW ADDR MEM AREA EXT1", d.fwAddrMemAreaExt1);
    r.Hex("FW ADDR MEM AREA EXT2", d.fwAddrMemAreaExt2);
    for (int i = 0; i < int(std::size(d.fwAddrBankRegL)); ++i)
        r.Hex(KeyName("FW ADDR BANK REG L%d", i + 1), d.fwAddrBankRegL[i]);
    for (int i = 0; i < int(std::size(d.fwAddrBankRegH)); ++i)
        r.Hex(KeyName("FW ADDR BANK REG H%d", i + 1), d.fwAddrBankRegH[i]);
    r.Hex("FW ADDR BANK REG BIT NEG", d.fwAddrBankRegBitNeg);
    r.Hex("FW ADDR BANK REG BIT", d.fwAddrBankRegBit);
    r.Hex("FW DATA BANK REG L", d.fwDataBankRegL);
    r.Hex("FW DATA BANK REG H", d.fwDataBankRegH);
    r.Hex("FW DATA BANK REG BIT NEG", d.fwDataBankRegBitNeg);
    r.Hex("FW DATA BANK REG BIT", d.fwDataBankRegBit);
    r.Hex("PRG2 ROM", d.prg2Rom, "0");
    r.Decimal("SUPPORT START STOP FUNC", d.supportStartStopFunc, "0");
    r.Decimal("SUPPORT SELECT RESET PA0", d.supportSelectResetPa0, "0");
    // Both keys are read into variables before the test, so the second is read even when the first
    // is missing. Start and stop support needs both vectors; with only one it is turned off,
    // whatever its own key says. A firmware information file read further down decides the setting
    // anew.
    bool start = r.Hex("START FUNC VECT", d.startFuncVect);
    bool stop = r.Hex("STOP FUNC VECT", d.stopFuncVect);
    if (!start || !stop) d.supportStartStopFunc = 0;
    ReadXinSettings(r, d);
    // The default area follows PRG2 ROM, which must therefore be read first: 0x10000 to 0x13FFF
    // when it is 1, otherwise an area with flag 0.
    r.Triple("PRG2 INF", d.prg2Inf, d.prg2Rom == 1 ? "1 10000 13FFF" : "0 00000 00000");
    r.Hex("PRG2 PROTECT REG", d.prg2ProtectReg, "0000A");
    r.Hex("PRG2 PROTECT BIT", d.prg2ProtectBit, "40");
    r.Hex("PRG2 REG", d.prg2Reg, "00010");
    r.Hex("PRG2 BIT", d.prg2Bit, "01");
    r.Hex("IRON", d.iron, "0");
    r.Triple("IRON INF", d.ironInf, d.iron == 1 ? "1 40000 7FFFF" : "0 00000 00000");
    r.Hex("IRON PROTECT REG", d.ironProtectReg, "0000A");
    r.Hex("IRON PROTECT BIT", d.ironProtectBit, "40");
    r.Hex("IRON REG", d.ironReg, "00010");
    r.Hex("IRON BIT", d.ironBit, "02");
    r.Text("FIRM LINKED BLOCK INF", text, sizeof text, "0 0");
    ScanFormatted(text, "%d %d", &d.firmLinkedBlock[0], &d.firmLinkedBlock[1]);
    // Needs the block count, the block tables and the FLAS, DATF and PRG2 areas in the record, so
    // it cannot move above their reads.
    d.firmLinkedBlock[2] = FindFirstProgramBlock();

    TheProtectedRegisterList().Load(r.Section(), r.Path());
    ReadE2FlashInfo(r, d);
    // Must come after PROTOCOL TYPE, ASE1 INF and the vectors, which it uses, and before the MCU
    // ID choice, which asks whether the firmware marks an event controller.
    ReadFirmwareInfo(d.firmName);

    // An explicit key wins, then the event controller's 0x11, then the table by protocol type:
    // types 2 and 3 both give 4, and type 4 gives 8. A type above 4 leaves the ID as it was, zero
    // after SetDefaults.
    if (r.Hex("MCU ID", value)) {
        d.mcuId = value;
    } else if (IsEventControllerDevice()) {
        d.mcuId = 0x11;
    } else {
        static const DWORD byProtocol[] = {1, 2, 4, 4, 8};
        if (d.protocolType <= 4) d.mcuId = byProtocol[d.protocolType];
    }
    d.defaultFirmwareTop = d.ase1.start;
    r.Decimal("POWERSUPPLY DISABLE 5V", d.powerSupplyDisable5V, "0");
    r.Text("WDT START BIT", text, sizeof text, "0 FFFFF 0");
    unsigned flag = 0, address = 0, bit = 0;
    ScanFormatted(text, "%x  %8x  %1x", &flag, &address, &bit);
    d.wdtStartBit = {flag, address, bit};

    ReadUserClockList(r, "READ USER CLOCK%d", TheReadClockList());
    ReadUserClockList(r, "WRITE USER CLOCK%d", TheWriteClockList());
}

namespace {

// The keys of the ".fif" over what the device section and the defaults gave.
void ReadFirmInfSection(const CString& path) {
    // The vector, reset and jump values in this file are offsets from the firmware's start,
    // whereas the device section gives them as addresses. Each is therefore added to ASE1's start:
    // offset 0x134 with a start of 0xC000 is stored as 0xC134.
    DeviceDescription& d = g_device;
    SectionReader r("FirmInf", path);
    r.String("FIRM ID", d.firmId);
    DWORD offset = 0;
    for (int i = 0; i < int(std::size(d.vect)); ++i)
        if (r.Hex(KeyName("VECT%d", i + 1), offset)) StoreLittleEndian(d.vect[i], d.ase1.start + offset);
    if (r.Hex("FIRM RESET ADDR", offset)) StoreLittleEndian(d.firmResetAddr, d.ase1.start + offset);
    if (r.Hex("FIRM JUMP ADDR", offset)) StoreLittleEndian(d.firmJumpAddr, d.ase1.start + offset);
    // Unlike the vectors after it, this setting is not inherited: a file without the key switches
    // the support off even if the device section had it on.
    if (!r.Decimal("SUPPORT START STOP FUNC", d.supportStartStopFunc)) d.supportStartStopFunc = 0;
    r.Hex("START FUNC VECT", d.startFuncVect);
    r.Hex("STOP FUNC VECT", d.stopFuncVect);
    r.Hex("FIRM RAM SET", d.firmRamSet);
    r.Hex("WRITE RAM SET", d.writeRamSet);
    r.Hex("WDT INFO SET", d.wdtInfoSet);
    r.Hex("FIRM DEFAULT TOP ADDR", d.firmDefaultTopAddr);
    d.wdtCheckBoxHide = ReadIniInt("FirmInf", "WdtCheckBoxHide", d.wdtCheckBoxHide, path);
    d.swti = ReadIniInt("FirmInf", "SWTI", 0, path) != 0;
    d.miniSwti = ReadIniInt("FirmInf", "MINI_SWTI", 0, path) != 0;
    // The two flags exclude each other. The message only reports the conflict: after it is closed
    // the load goes on with both set.
    if (d.swti && d.miniSwti) MessageBoxA(nullptr, "fif file error.", "ERROR", MB_OK | MB_ICONWARNING);
}

} // namespace

void ReadFirmwareInfo(LPCSTR firmName) {
    DeviceDescription& d = g_device;
    CString name = firmName ? firmName : "";
    // The information file has the firmware's name with its extension exchanged. The match is
    // case-sensitive, and a name without ".sys" is used unchanged.
    name.Replace(".sys", ".fif");
    CString path = GetComponentModuleDirectory() + name;
    // What only the ".fif" gives is this device's own: without one the device has no event controller
    // (which chooses its MCU ID, break window and speeds), the defaults of its protocol type and the
    // vector offsets of its own vectors, whatever the device read before it had.
    d.swti = 0;
    d.miniSwti = 0;
    d.firmDefaultTopAddr = d.protocolType == 2 ? 0xFF000 : d.protocolType == 3 ? 0xFF0000
                           : d.protocolType == 4                                  ? 0x8000
                                                                                  : 0xC000;
    d.wdtCheckBoxHide = d.protocolType == 2 || d.protocolType == 3 ? 0 : 1;
    if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) ReadFirmInfSection(path);
    // Done with or without an information file, so the offsets always match the vectors now in the
    // record. For a vector of 0xC134 and ASE1 at 0xC000 the offset is 0x134. Vectors count as
    // 24-bit values, and the mask keeps the difference to 24 bits if it wraps below zero.
    for (int i = 0; i < int(std::size(d.vect)); ++i)
        d.firmwareVectorOffset[i] = (LittleEndianValue(d.vect[i], 3) - d.ase1.start) & 0xFFFFFF;
    // Reset and jump addresses use all four bytes and no mask; they take slots 5 and 6, after the
    // five vectors.
    d.firmwareVectorOffset[5] = LittleEndianValue(d.firmResetAddr, 4) - d.ase1.start;
    d.firmwareVectorOffset[6] = LittleEndianValue(d.firmJumpAddr, 4) - d.ase1.start;
}
