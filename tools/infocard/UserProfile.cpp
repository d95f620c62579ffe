/*
 * Holds the single user profile and moves it between memory and its stores. Loading takes the
 * installer ini first, then the registry and host facts for slots still empty; saving writes the
 * slots out to each store by a separate function. SetSlot keeps the present bits in step with the
 * texts, which the dialogs compare with the optional bits. The product key has to be set before
 * loading, because it selects the section that holds the serial.
 */
#include "tools/infocard/UserProfile.h"

#include <memory>
#include <vector>

#include "platform/win/Profile.h"
#include "tools/infocard/HostInfo.h"

namespace {

// Created on first use. The owner is returned by reference so that ResetUserProfile can replace
// the object, which leaves references taken earlier dangling.
std::unique_ptr<CUserProfile>& ProfileInstance() {
    static std::unique_ptr<CUserProfile> profile = std::make_unique<CUserProfile>();
    return profile;
}

// The installer-ini keys of slots 0 to 10.
const char* const kIniKeys[] = {"Company name", "Address", "Country", "Department", "User name",  "TEL",
                                "FAX",          "Email",   "PC name", "OS name",    "Memory size"};
// The registry values: read for slots 0 to 7, written for slots 0 to 10.
const char* const kRegistryValues[] = {"Company", "Address", "Country", "Section", "User",   "TEL",
                                       "FAX",     "Email",   "Machine", "Os",      "Memsize"};
constexpr char kSerialKey[] = "EmulatorSerialNo";

// "first (second)", or the first alone without a second; nothing without a first.
CString WithDetail(const CString& first, const CString& second) {
    if (first.IsEmpty()) return "";
    return second.IsEmpty() ? first : first + " (" + second + ")";
}

} // namespace

// Empty text clears the present bit, so emptying a field counts as missing. An index outside 0 to
// 19, such as the dialog's -1 for no slot, is ignored.
void CUserProfile::SetSlot(int index, const CString& text) {
    if (index < 0 || index >= kProfileSlots) return;
    m_slots[index] = text;
    if (text.IsEmpty())
        presentMask &= ~(1u << index);
    else
        presentMask |= 1u << index;
}

CString CUserProfile::GetSlot(int index) const {
    if (index < 0 || index >= kProfileSlots) return "";
    return m_slots[index];
}

void CUserProfile::LoadFromIni() {
    presentMask = 0;
    for (int i = 0; i <= kSlotMemory; ++i)
        SetSlot(i, ReadInstallerIni(kInstallerIni, kCommonSection, kIniKeys[i]));
    // Without a product key there is no section to ask, so the serial flags and its optional bit
    // stay as the caller set them.
    if (m_productKey.IsEmpty()) return;
    CString serial = ReadInstallerIni(kInstallerIni, ProductSection(), kSerialKey);
    // No entry means that the product has no serial to ask for: it becomes optional and the
    // profile dialog hides its row.
    if (serial.IsEmpty()) {
        serialKnown = false;
        optionalMask |= 1u << kSlotSerial;
    } else if (serial == "???") {
        serialKnown = true;
        serialValid = false;
        SetSlot(kSlotSerial, "");
        optionalMask &= ~(1u << kSlotSerial);
    } else {
        serialKnown = true;
        serialValid = true;
        SetSlot(kSlotSerial, serial);
        optionalMask &= ~(1u << kSlotSerial);
    }
}

// Slots that already have text are left alone. The PC, OS and memory slots come from the host
// description instead of the registry values that SaveProfileToRegistry writes for them.
void CUserProfile::FillFromRegistry() {
    for (int i = 0; i <= kSlotEmail; ++i)
        if (m_slots[i].IsEmpty()) SetSlot(i, ReadUserInfoValue(kRegistryValues[i]));
    CHostInfo& host = TheHostInfo();
    if (m_slots[kSlotPc].IsEmpty()) {
        // For example, \"IBM PC\" and \"Pentium 4 CPU 2.40GHz\" give \"IBM PC (Pentium 4 CPU
        // 2.40GHz)\".
        CString pc = WithDetail(host.GetMachineType(), host.GetCpuName());
        if (!pc.IsEmpty()) SetSlot(kSlotPc, pc);
    }
    if (m_slots[kSlotOs].IsEmpty()) {
        CString os = WithDetail(host.GetOsName(), host.GetOsVersion());
        if (!os.IsEmpty()) SetSlot(kSlotOs, os);
    }
    if (m_slots[kSlotMemory].IsEmpty()) {
        CString memory = host.GetMemorySize();
        if (!memory.IsEmpty()) SetSlot(kSlotMemory, memory);
    }
}

CUserProfile& TheUserProfile() {
    return *ProfileInstance();
}

void ResetUserProfile() {
    ProfileInstance() = std::make_unique<CUserProfile>();
}

CString ReadInstallerIni(const char* file, const char* section, const char* key) {
    // Read whole, however long: saving the profile writes every value back as it was read.
    for (size_t size = 4088;; size *= 2) {
        std::vector<char> buffer(size);
        DWORD got = GetPrivateProfileStringA(section, key, "", buffer.data(), static_cast<DWORD>(size), file);
        // A value that was cut answers size - 1 (size - 2 when cut before a double-byte character).
        if (got + 2 < size) return buffer.data();
    }
}

void WriteInstallerIni(const char* file, const char* section, const char* key, const char* text) {
    // A bare file name, such as the two constants in the header, is looked up in the Windows
    // directory.
    WritePrivateProfileStringA(section, key, text, file);
}

CString ReadUserInfoValue(const char* name) {
    CString text;
    ReadHklmString(kUserInfoKey, name, text);
    return text;
}

void WriteUserInfoValue(const char* name, const char* text) {
    WriteHklmString(kUserInfoKey, name, text);
}

void SaveProfileToIni() {
    CUserProfile& p = TheUserProfile();
    for (int i = 0; i <= kSlotMemory; ++i)
        WriteInstallerIni(kInstallerIni, kCommonSection, kIniKeys[i], p.GetSlot(i));
    if (p.serialKnown && !p.GetProductKey().IsEmpty() && !p.GetSlot(kSlotSerial).IsEmpty())
        WriteInstallerIni(kInstallerIni, p.ProductSection(), kSerialKey, p.GetSlot(kSlotSerial));
}

void SaveProfileToRegistry() {
    CUserProfile& p = TheUserProfile();
    for (int i = 0; i <= kSlotMemory; ++i)
        WriteUserInfoValue(kRegistryValues[i], p.GetSlot(i));
}

// This file has its own key spellings and takes seven fields; the country, host facts and serial
// are not among them.
void SaveProfileToInstallManagerIni() {
    static const struct {
        int slot;
        const char* key;
    } kKeys[] = {{kSlotCompany, "Company"}, {kSlotAddress, "Address"}, {kSlotDepartment, "Department"},
                 {kSlotUser, "User name"},  {kSlotTel, "Tel"},         {kSlotFax, "Fax"},
                 {kSlotEmail, "Email"}};
    CUserProfile& p = TheUserProfile();
    for (const auto& k : kKeys)
        WriteInstallerIni(kInstallManagerIni, "UserInfo", k.key, p.GetSlot(k.slot));
}
