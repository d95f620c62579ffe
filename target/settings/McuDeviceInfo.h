#pragma once
// The project's device, for a session that has no settings file yet: the debugger target's option
// text from the IDE, translated into an MCU group and device through "PgDef.ini" and the group file.
#include "platform/afx/String.h"

struct McuDeviceRecord {
    CString group;
    CString device;
    DWORD firmwareAddress;
    DWORD workRamAddress;
};

class CMcuDeviceInfo {
public:
    // 1 when the project names a usable device.
    int GetDeviceRecord(McuDeviceRecord& record);
    // The option text of the current session's debugger target, or false.
    bool GetTargetOptionText(CString& text);
    void ParseOptionText(LPCSTR text);
    void LookUpDevice();
    // The next token of the text from `position` (null at the end), in one buffer.
    LPCSTR NextToken(LPCSTR text, size_t& position);

    CString m_strCpuType, m_strRomSize, m_strGroup, m_strDevice, m_strEmulator;
    CString m_strFirmwareAddress, m_strWorkRamAddress;
    DWORD m_dwFirmwareAddress = 0;
    DWORD m_dwWorkRamAddress = 0;

private:
    char m_token[1024] = {0};
};
