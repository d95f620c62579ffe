#pragma once
// The user profile and its three stores: the IDE installer's ini file, the UserInfo registry key
// and the install manager's ini file. The program sends nothing anywhere.
#include <cstdint>

#include "platform/afx/String.h"

inline constexpr int kProfileSlots = 20;
inline constexpr int kUsedSlots = 12;
inline constexpr uint32_t kAllSlotsMask = 0xFFF;
enum ProfileSlot {
    kSlotCompany = 0,
    kSlotAddress = 1,
    kSlotCountry = 2,
    kSlotDepartment = 3,
    kSlotUser = 4,
    kSlotTel = 5,
    kSlotFax = 6,
    kSlotEmail = 7,
    kSlotPc = 8,
    kSlotOs = 9,
    kSlotMemory = 10,
    kSlotSerial = 11,
};

inline constexpr char kInstallerIni[] = "Zor2Inst.ini";
inline constexpr char kInstallManagerIni[] = "ZorInstMan.ini";
inline constexpr char kCommonSection[] = "UserInformation_Common";
inline constexpr char kUserInfoKey[] = "SOFTWARE\\PELLMOR SEMICONDUCTOR SYSTEMS\\UserInfo";

class CUserProfile {
public:
    void SetSlot(int index, const CString& text);
    CString GetSlot(int index) const;
    void SetProductKey(const CString& key) { m_productKey = key; }
    CString GetProductKey() const { return m_productKey; }
    // The product's section of the installer ini ("UserInformation_" + product key).
    CString ProductSection() const { return "UserInformation_" + m_productKey; }

    void LoadFromIni();
    void FillFromRegistry();

    uint32_t presentMask = 0;
    uint32_t optionalMask = 0;
    bool serialKnown = false;
    bool serialValid = false;

private:
    CString m_slots[kProfileSlots];
    CString m_productKey;
};

// The one profile of the program.
CUserProfile& TheUserProfile();
// For tests: a fresh, empty profile.
void ResetUserProfile();

CString ReadInstallerIni(const char* file, const char* section, const char* key);
void WriteInstallerIni(const char* file, const char* section, const char* key, const char* text);
CString ReadUserInfoValue(const char* name);
void WriteUserInfoValue(const char* name, const char* text);

void SaveProfileToIni();
void SaveProfileToRegistry();
void SaveProfileToInstallManagerIni();
