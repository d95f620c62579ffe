#pragma once
// Host events: the record the host receives (a 16-byte event id followed by the argument word,
// pointer-sized here so that it can carry an address), the identifiers the component sends and
// receives, the default event receiver and the send-and-wait protocol.
#include "platform/ide/Host.h"

// {2289Dxxx-1242-11D5-9690-00B0D0167C2F}
inline constexpr GUID HostEventRunStatusTick = platform::GuidOf("{2289D0F8-1242-11D5-9690-00B0D0167C2F}");
inline constexpr GUID HostEventRunStopped = platform::GuidOf("{2289D0F9-1242-11D5-9690-00B0D0167C2F}");
inline constexpr GUID HostEventRunStarting = platform::GuidOf("{2289D0FA-1242-11D5-9690-00B0D0167C2F}");
inline constexpr GUID HostEventMemoryChanged = platform::GuidOf("{2289D0FB-1242-11D5-9690-00B0D0167C2F}");
inline constexpr GUID HostEventRegistersChanged = platform::GuidOf("{2289D0FD-1242-11D5-9690-00B0D0167C2F}");
inline constexpr GUID HostEventStatusPageChanged = platform::GuidOf("{2289D117-1242-11D5-9690-00B0D0167C2F}");
inline constexpr GUID HostEventBreakpointsChanged =
    platform::GuidOf("{2289D11A-1242-11D5-9690-00B0D0167C2F}");

struct HostEventRecord {
    GUID id;
    DWORD_PTR argument;
};

class CHostEvent {
public:
    // The identifier as four 32-bit words in memory order.
    CHostEvent(DWORD w1, DWORD w2, DWORD w3, DWORD w4, DWORD_PTR argument);
    CHostEvent(const GUID& id, DWORD_PTR argument = 0) : m_record{id, argument} {}
    virtual ~CHostEvent() {}
    // What the host is given.
    const HostEventRecord* GetRecord() const { return &m_record; }

private:
    HostEventRecord m_record;
};

// A GUID argument of a host event: the event's argument is the address of the GUID held here.
class CGuidRecord {
public:
    CGuidRecord(DWORD w1, DWORD w2, DWORD w3, DWORD w4);
    explicit CGuidRecord(const GUID& guid) : m_guid(guid) {}
    virtual ~CGuidRecord() {}
    const GUID* GetGuid() const { return &m_guid; }
    DWORD_PTR GetArgument() const { return reinterpret_cast<DWORD_PTR>(&m_guid); }

private:
    GUID m_guid;
};

class CEventReceiver : public IZEventReceiver {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    virtual ~CEventReceiver() {}
};

// Send-and-wait: sends the event (a record, or a bare 16-byte id) and, when the host answers
// S_OK (any success with anySuccess), opens the event the host named and waits on it for at most
// 1000 ms. Failures are not reported.
void SendHostEventAndWait(IZComponentHost* host, const void* eventRecord, bool anySuccess = false);
// Opens the named Win32 event and waits on it for at most 1000 ms; nothing when it does not open.
void WaitForHostEventName(BSTR name);
