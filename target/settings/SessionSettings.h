#pragma once
// The per-session settings file: an ini file named after the IDE's current session, in the
// folder the IDE gives for it. Every read gives its default and every write does nothing when the
// IDE has no session.
#include "platform/afx/String.h"
#include "platform/com/BStr.h"
#include "platform/win/WinTypes.h"

// A text the host handed out, freed when the holder goes.
struct HostText {
    BSTR text = nullptr;
    HostText() = default;
    HostText(const HostText&) = delete;
    HostText& operator=(const HostText&) = delete;
    ~HostText() { SysFreeString(text); }
};

// The path (in one buffer of the component, overwritten by the next call), or null.
LPCSTR GetSessionIniPath();
DWORD ReadSessionString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, DWORD size);
// The value as far as 1023 characters, or the default.
CString ReadSessionText(LPCSTR section, LPCSTR key, LPCSTR defaultText = "");
int ReadSessionInt(LPCSTR section, LPCSTR key, int defaultValue);
// The session's value when present and not empty (decimal), else the key of the second file.
int ReadSessionIntOrFile(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR file);
// USER_DATA, FW_LOCATE and MCU_SETTING are kept for each device apart: their values are read and
// written for the device loaded (the one connected, or picked in the Emulator Setting sheet), else
// for the device the settings name. The sections themselves hold the named device's values (those
// of a file written before, or by hand, included); writing CPU_SELECT DEVICE moves them into that
// device's own sections ("MCU_SETTING B1X-L64") and the new device's into the sections themselves.
BOOL WriteSessionString(LPCSTR section, LPCSTR key, LPCSTR value);
// The same for `device` (empty: as WriteSessionString), where no device is loaded yet.
BOOL WriteDeviceSessionString(LPCSTR device, LPCSTR section, LPCSTR key, LPCSTR value);
BOOL WriteSessionHex(LPCSTR section, LPCSTR key, int value);
// Whether a write into the settings file failed (a read-only file, a full disk) since the last
// call: what the user set there is not kept. The first such write of a session is said on the
// target's output at once, with the file and the system's cause; the end of the component's session
// asks this, so that the ending says it failed.
bool TakeSessionWriteFailure();
// Whether the session settings file exists (no session, and a file that holds no settings text,
// count as no file).
BOOL SessionIniExists();
