#pragma once
// What the target's folders reach of the component's single target object (target/component), which
// stands above them all: its identity and error codes, the flags and names it keeps, the handlers and
// objects its factories made, and its roads to the IDE. The target object defines every function;
// the folders below it only call them, so that their headers never include it.
#include "platform/com/Guid.h"
#include "platform/com/HResult.h"
#include "platform/win/WinTypes.h"

class CDlgConnection;
class CEmulatorSettings;
class CEventTraceController;
class CHostEvent;
class CObject;
class CProfileImage;
class CString;
class CTargetBreak;
class CTargetCfg;
class CTargetExec;
class CTargetHandler;
class CTargetMemory;
class CTargetMemoryMap;
class CTargetStatus;
struct IZComponentHost;

inline constexpr CLSID CLSID_EmulatorTarget = platform::GuidOf("{3036C43D-0ABB-4519-9DED-85CEA66FF0A4}");
inline constexpr CLSID CLSID_TargetConfigComponent = platform::GuidOf("{7CD18B11-9125-4488-9173-944AE11F85D1}");
inline constexpr HRESULT kTargetErrNotNow = static_cast<HRESULT>(0x80042001);
inline constexpr HRESULT kTargetErrMissingHandler = static_cast<HRESULT>(0x80040201);
inline constexpr HRESULT kTargetErrSessionLoad = static_cast<HRESULT>(0x80040216);
inline constexpr HRESULT kTargetErrSessionSave = static_cast<HRESULT>(0x80040217);

// The start-up settings object the target made in its constructor.
CEmulatorSettings* TheEmulatorSettings();

// The library name (128 characters, "Tessel Tarnex SYSTEM" at load), the family name (20, "Tessel")
// and the CPU text of the configuration (20, "Tessel").
LPCSTR GetLibraryName();
LPCSTR GetFamilyName();
LPCSTR GetConfigCpuText();
// Builds the module's own device description path (module directory, upper-case name, ".CNF").
void BuildModuleDeviceFilePath();
// Whether the system was Windows 9x when the target was constructed.
bool RecordedWindows9x();
// Hands the event to the IDE and waits at most 1000 ms on the Win32 event whose name it answers.
void PostHostEventAndWait(const CHostEvent& event);
// One line to the IDE's output window.
void WriteTargetOutput(LPCSTR text);
// Process-wide names and the target's handlers back to their load-time state, for tests.
void ResetTargetIdentity();

// The session has changes to save.
void MarkSessionModified();
// The user set the value the session keeps under the key: the next save writes it, even where it is
// what a load left that could not apply the kept value.
void MarkKeptValueSet(LPCSTR key);
// The target's busy flag, which the run control holds while a request starts.
int TargetObjectBusy();
void SetTargetObjectBusy(int value);
// Link recovery through the target: 1 when the target answers again.
int RecoverTargetLink();
const GUID& TargetClassId();
const CString& TheTargetName();
void SetTargetDriverName(LPCSTR name);
// The component's profile, read once and kept by the target.
CProfileImage& TheTargetProfileImage();
// The target's Connecting dialog, or null.
CDlgConnection* TheTargetConnectDialog();

// The IDE's host object (null while the target is not connected) and the target's handlers (null
// while they are not made).
IZComponentHost* TheTargetHost();
CTargetExec* TheTargetExec();
CTargetCfg* TheTargetConfig();
CTargetBreak* TheTargetBreak();
CTargetMemoryMap* TheTargetMemoryMap();
CTargetMemory* TheTargetMemory();
CTargetStatus* TheTargetStatus();
// The objects of the target's own factories (null while they are not made).
CTargetHandler* TheTargetEventPointStore();
CObject* TheTargetEventColumn();
CObject* TheTargetBreakConditions();
CEventTraceController* TheTargetEventTraceController();
