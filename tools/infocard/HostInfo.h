#pragma once
// The facts about the PC that the support text shows, collected once, on the first request.
#include "platform/afx/String.h"

// HKEY_LOCAL_MACHINE texts: the key is opened (and created when missing) with full access; the
// value is stored in `text` only when it can be read.
void ReadHklmString(const char* keyPath, const char* valueName, CString& text);
void WriteHklmString(const char* keyPath, const char* valueName, const char* text);

class CHostInfo {
public:
    void Collect();
    CString GetMachineType();
    CString GetCpuName();
    CString GetOsName();
    CString GetOsVersion();
    CString GetMemorySize();

private:
    bool m_collected = false;
    int m_platform = 0;
    CString m_machineType = "IBM PC";
    CString m_cpuName;
    CString m_osName;
    CString m_osVersion;
    CString m_memorySize;
};

// The one object of the program.
CHostInfo& TheHostInfo();
// For tests: forgets what was collected.
void ResetHostInfo();
