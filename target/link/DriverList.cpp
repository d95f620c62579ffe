/*
 * Finds the driver libraries in a folder, creates the interface of the one selected and brings it
 * to its saved interface, device and configuration. ScanDrivers must come first, since
 * SelectDriver takes an index into its entries. SelectDriver replaces the process-wide interface
 * and then runs ApplySavedSettings, which falls back to the first interface and device 0 when
 * nothing usable is stored. A refusal there releases the new interface again, so callers find
 * either a configured driver or none.
 */
#include "target/link/DriverList.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/afx/UiDriver.h"
#include "platform/win/Crt.h"
#include "platform/win/Mbstring.h"
#include "platform/win/File.h"
#include "platform/win/Module.h"
#include "frame/Target.h"
#include "target/base/TargetAccess.h"
#include "target/base/TargetMessage.h"
#include "target/link/UleDriverDll.h"
#include "target/settings/SessionSettings.h"

namespace {
const char kConfigSection[] = "Driver Configuration";
} // namespace

// These accessors return references to the pointers themselves, so callers install or clear the
// object by assigning to the result.
CUleDrvInterface*& TheDriverInterface() {
    static CUleDrvInterface* driver = nullptr;
    return driver;
}

CDriverFactory*& TheDriverFactory() {
    static CDriverFactory* factory = nullptr;
    return factory;
}

CDriverList*& TheDriverList() {
    static CDriverList* list = nullptr;
    return list;
}

CDriverList::~CDriverList() {
    ReleaseDriver();
}

BOOL CDriverList::ScanDrivers(HMODULE module) {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(module, path, sizeof path);
    std::string folder = path;
    // For "C:\A\B.DLL" the last separator is at 4, so erasing from 5 leaves "C:\A\". Without a
    // separator the search gives npos, npos + 1 wraps to 0 and the folder becomes empty.
    folder.erase(folder.find_last_of("\\/") + 1); // the module's folder with its closing separator
    return ScanDrivers(folder.c_str());
}

BOOL CDriverList::ScanDrivers(LPCSTR folder) {
    // Clearing the entries ends the life of the names that GetDriverName handed out before.
    m_entries.clear();
    const std::string base = folder;
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA((base + "*.DLL").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            AddIfDriver((base + found.cFileName).c_str());
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    return !m_entries.empty();
}

void CDriverList::AddIfDriver(LPCSTR path) {
    CUleDriverDll dll(path);
    if (!dll.IsLoaded() || !dll.IsBound()) return;
    const char* type = nullptr;
    const char* name = nullptr;
    // Other DLLs in the folder are expected: one that does not load, lacks the needed functions or
    // reports another type is passed over silently.
    if (dll.LibraryType(&type) != 0 || !type || _stricmp(type, "Driver") != 0) return;
    dll.LibraryName(&name);
    // Entries are held by pointer, so a name from GetDriverName stays where it is while the vector
    // grows.
    m_entries.push_back(std::make_unique<DriverEntry>(DriverEntry{path, name ? name : ""}));
}

void CDriverList::GetDriverName(int index, LPCSTR* name) const {
    *name = (index >= 0 && size_t(index) < m_entries.size()) ? m_entries[size_t(index)]->name.c_str() : "";
}

void CDriverList::ReleaseDriver() {
    delete TheDriverInterface();
    TheDriverInterface() = nullptr;
    m_nSelected = -1;
}

HRESULT CDriverList::SelectDriver(int index) {
    // The interface being replaced is shut down and its library freed.
    delete TheDriverInterface();
    TheDriverInterface() = nullptr;
    if (index >= 0 && size_t(index) < m_entries.size()) {
        // Set before the settings are applied, because ApplySavedSettings and SaveSelection both
        // refuse to work without a selected index.
        m_nSelected = index;
        const DriverEntry& entry = *m_entries[size_t(index)];
        if (TheDriverFactory()) TheDriverInterface() = TheDriverFactory()->CreateDriver(entry.path.c_str());
        if (TheDriverInterface()) {
            SetTargetDriverName(entry.name.c_str());
            // A driver that refused its settings is not selected: nothing of it is kept.
            if (HRESULT hr = ApplySavedSettings(entry.name.c_str())) {
                ReleaseDriver();
                return hr;
            }
        }
    }
    return TheDriverInterface() ? S_OK : kNoDriverSelected;
}

HRESULT CDriverList::NotConnected() {
    ShowTargetMessageId(62105, MB_OK | MB_ICONWARNING);
    return kNoDriverSelected;
}

// A saved value reads "interface,device,configuration". Just the first two commas split it, so the
// configuration may hold commas itself: "USB,1,A=2,B=3" gives "USB", "1" and "A=2,B=3".
HRESULT CDriverList::ApplySavedSettings(LPCSTR name) {
    CUleDrvInterface* driver = TheDriverInterface();
    if (!driver || m_nSelected < 0) return kNoDriverSelected;
    const CString value = m_bPassOverSaved ? CString("none") : ReadSessionText(kConfigSection, name, "none");
    if (value != "none") {
        std::string text = value.GetString();
        size_t first = text.find(',');
        std::string interfaceName = text.substr(0, first);
        if (!interfaceName.empty()) {
            char** devices = nullptr;
            if (driver->Initialise(interfaceName.c_str(), &devices) != 0) return NotConnected();
            // This is an indication and not a count: 2 stands for two or more devices, 1 for one
            // or none.
            m_nDeviceCount = (devices && devices[0] && devices[1]) ? 2 : 1;
            std::string rest = first == std::string::npos ? "" : text.substr(first + 1);
            size_t second = rest.find(',');
            std::string device = rest.substr(0, second);
            if (!device.empty()) {
                if (driver->Select(std::atoi(device.c_str())) != 0) return NotConnected();
                std::string configuration = second == std::string::npos ? "" : rest.substr(second + 1);
                // A saved value without a configuration is complete: interface and device are set
                // and the driver's own configuration stays.
                if (configuration.empty()) return S_OK;
                if (driver->SetControllerConfiguration(configuration.c_str()) != 0) return NotConnected();
                driver->SetDriverConfiguration(configuration.c_str());
                return S_OK;
            }
        }
    }
    // Reached when nothing is saved, the saved value is passed over, or its interface or device
    // part is empty. The first interface the driver names is then used with device 0.
    std::string interfaces = driver->Identify();
    if (interfaces.empty()) return kNoDriverSelected;
    size_t comma = interfaces.find(',');
    std::string first = interfaces.substr(0, comma);
    if (first.empty()) return kNoDriverSelected;
    char** devices = nullptr;
    if (driver->Initialise(first.c_str(), &devices) != 0) return NotConnected();
    driver->Select(0);
    // The fallback becomes the saved choice, except while the saved channel is being passed over
    // and must survive.
    if (!m_bPassOverSaved) SaveSelection();
    return S_OK;
}

BOOL CDriverList::SaveSelection() {
    CUleDrvInterface* driver = TheDriverInterface();
    if (!driver || m_nSelected < 0 || size_t(m_nSelected) >= m_entries.size()) return FALSE;
    const char* name = m_entries[size_t(m_nSelected)]->name.c_str();
    if (!name[0]) return FALSE;
    CString value;
    value.Format("%s,%d,%s", driver->InterfaceName(), driver->SelectedDevice(), driver->GetConfiguration());
    // Two records are written: the driver's settings under the driver's name, and the driver's
    // name under the target's name.
    WriteSessionString(kConfigSection, name, value);
    WriteSessionString("Target", TheTargetName(), name);
    return TRUE;
}
