#pragma once
// The stand-in IDE's host object. It serves IZComponentHost to the components it connects, hands
// out the services registered with it, records everything a component does, and delivers the
// events it is sent back to the components as the IDE does.
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/ServiceFace.h"
#include "platform/ide/Host.h"

namespace host {

struct EventRecord {
    GUID id;
    bool posted;                 // PostEvent rather than SendEvent
    std::optional<GUID> guidArg; // what the argument pointed at, for events known to carry a GUID
    DWORD_PTR stopReason = 0;    // the run-stopped event's argument: why the run stopped
    bool delivered = false;      // every component and receiver has handled it
};

struct InterfaceRecord {
    IID iid;
    IUnknown* face;
    bool active; // false once withdrawn
};

// How SendEvent answers; the normal mode delivers the event and signals the named wait event.
enum class SendMode {
    Deliver,     // deliver, then answer S_OK with the name of a signalled event
    Fail,        // answer E_FAIL with no name, deliver nothing
    UnknownName, // deliver, answer S_OK with the name of an event that does not exist
    NeverSignal, // deliver, answer S_OK with the name of an event that is never signalled
    FailNamed,   // answer E_FAIL, deliver nothing, yet name the event that is never signalled
};

class ComponentHost : public IZComponentHost, public IZHostRunNotify {
public:
    ComponentHost();
    ComponentHost(const ComponentHost&) = delete;
    ComponentHost& operator=(const ComponentHost&) = delete;
    virtual ~ComponentHost();

    // IUnknown (both faces): the host object answers IZHostRunNotify besides the base id.
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ZOR_SERVICE_LIFETIME

    // IZComponentHost
    HRESULT SendEvent(const void* eventRecord, BSTR* waitEventName) override;
    HRESULT PostEvent(const void* eventRecord) override;
    HRESULT Slot5() override { return E_NOTIMPL; }
    HRESULT Slot6() override { return E_NOTIMPL; }
    HRESULT OutputText(BSTR text) override;
    HRESULT Slot8() override { return E_NOTIMPL; }
    HRESULT GetService(REFIID riid, void** service) override;
    HRESULT AdviseClient(REFIID riid, IUnknown* client) override;
    HRESULT RegisterServer(REFIID riid, IUnknown* server) override;
    HRESULT UnadviseClient(REFIID riid, IUnknown* client) override;
    HRESULT UnregisterServer(REFIID riid, IUnknown* server) override;
    HRESULT AdviseEventReceiver(IZEventReceiver* receiver) override;
    HRESULT UnadviseEventReceiver(IZEventReceiver* receiver) override;

    // IZHostRunNotify
    HRESULT NotifyRunEvent(const GUID* eventId, DWORD programCounter, BSTR* waitEventName) override;

    // Set-up by the stand-in and by tests.
    void AddService(REFIID riid, IUnknown* service); // not owned
    void RemoveService(REFIID riid);
    void AddComponent(IZComponent* component); // receives every delivered event
    void RemoveComponent(IZComponent* component);
    void SetSendMode(SendMode mode) { m_sendMode = mode; }
    // Registrations of servers under this id are refused with E_FAIL (GUID_NULL: none are).
    void RefuseServer(REFIID riid) { m_refusedServer = riid; }
    void SetRunNotifyOffered(bool offered) { m_runNotifyOffered = offered; }
    // Where each output line is shown as it comes (from any thread); none: it is only kept.
    // Once it returns, the echo it replaced is neither running nor called again (a line a status
    // thread posts late never reaches a hearer that has gone).
    void SetOutputEcho(std::function<void(const std::string&)> echo) {
        std::lock_guard<std::mutex> hold(m_echoLock);
        m_echo = std::move(echo);
    }
    // Called with every event sent or posted, after it is recorded and before it is delivered
    // (the IDE's own windows, such as the status window, watch the events this way).
    void AddEventObserver(std::function<void(const EventRecord&)> observer);
    // A further interface of the host object, answered by QueryInterface (null withholds it).
    void OfferInterface(REFIID riid, IUnknown* face);
    // Names of the wait events SendEvent hands out in the normal and the never-signalled modes.
    static const char* DeliveredEventName();
    static const char* SilentEventName();
    static const char* MissingEventName();

    // The record.
    std::vector<EventRecord> Events() const;
    std::vector<IID> ServiceRequests() const;
    std::vector<std::string> Output() const;
    std::vector<InterfaceRecord> Servers() const;
    std::vector<InterfaceRecord> Clients() const;
    std::vector<std::pair<GUID, DWORD>> RunNotifications() const;
    // The face last registered (and not withdrawn) under riid, or null.
    IUnknown* FindServer(REFIID riid) const;
    IUnknown* FindClient(REFIID riid) const;
    void ClearRecord();
    // Gives the IDE's own event (a register its window changed) to every component and receiver, as
    // the IDE does: it is no event of a component, so it is not recorded.
    void Deliver(const GUID& id);

private:
    HRESULT Accept(const void* eventRecord, bool posted);
    BSTR WaitNameFor(SendMode mode);

    mutable std::recursive_mutex m_lock;
    std::map<std::string, IUnknown*> m_services; // by braced id text
    std::vector<IZComponent*> m_components;
    std::vector<IZEventReceiver*> m_receivers;
    std::vector<std::function<void(const EventRecord&)>> m_observers;
    std::vector<EventRecord> m_events;
    std::vector<IID> m_serviceRequests;
    std::vector<std::string> m_output;
    std::vector<InterfaceRecord> m_servers;
    std::vector<InterfaceRecord> m_clients;
    std::vector<std::pair<GUID, DWORD>> m_runNotifications;
    SendMode m_sendMode = SendMode::Deliver;
    IID m_refusedServer = GUID_NULL;
    bool m_runNotifyOffered = true;
    std::mutex m_echoLock;
    std::function<void(const std::string&)> m_echo;
    std::map<std::string, IUnknown*> m_offered; // further interfaces of the host object, by id text
    HANDLE m_delivered = nullptr;
    HANDLE m_silent = nullptr;
};

} // namespace host
