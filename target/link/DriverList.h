#pragma once
// The communications driver libraries beside the component's module, the one selected, and the
// driver settings kept per driver and per target in the session settings file.
#include <memory>
#include <string>
#include <vector>

#include "platform/com/HResult.h"
#include "platform/win/WinTypes.h"

class CUleDrvInterface;
class CDriverFactory;

inline constexpr HRESULT kNoDriverSelected = static_cast<HRESULT>(0x80040201);

struct DriverEntry {
    std::string path;
    std::string name;
};

class CDriverList {
public:
    CDriverList() = default;
    ~CDriverList();
    CDriverList(const CDriverList&) = delete;
    CDriverList& operator=(const CDriverList&) = delete;

    // Rebuilds the list from the folder of `module`; whether it holds an entry.
    BOOL ScanDrivers(HMODULE module);
    // The same for a folder given in the Windows form with its closing backslash.
    BOOL ScanDrivers(LPCSTR folder);
    WORD GetCount() const { return WORD(m_entries.size()); }
    void GetDriverName(int index, LPCSTR* name) const;
    HRESULT SelectDriver(int index);
    int GetSelectedIndex() const { return m_nSelected; }
    int GetDeviceCountIndication() const { return m_nDeviceCount; }
    BOOL SaveSelection();
    void ReleaseDriver();
    // While set, a driver selected here takes its first interface and device as when nothing was
    // saved, and writes nothing: the saved channel is not there, and it stays saved until the user
    // chooses another one.
    void PassOverSavedChannel(bool pass) { m_bPassOverSaved = pass; }

private:
    void AddIfDriver(LPCSTR path);
    HRESULT ApplySavedSettings(LPCSTR name);
    HRESULT NotConnected();

    int m_nDeviceCount = 0;
    int m_nSelected = -1;
    bool m_bPassOverSaved = false;
    std::vector<std::unique_ptr<DriverEntry>> m_entries;
};

// The process-wide objects: the selected driver interface, the factory that makes it, the list.
CUleDrvInterface*& TheDriverInterface();
CDriverFactory*& TheDriverFactory();
CDriverList*& TheDriverList();
