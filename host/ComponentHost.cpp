/*
 * Plays the IDE towards its components: it hands out services, keeps the lists of components,
 * clients, servers and event receivers, and passes events on to them. SendEvent and PostEvent go
 * through Accept, which records the event, calls the observers and then Deliver; NotifyRunEvent
 * keeps a record of its own and goes to Deliver directly. One recursive lock guards the lists and
 * records, and observers and OnEvent handlers are called from copies after this code has let go of
 * it. Components and receivers are held as plain pointers, so they must be removed before they are
 * destroyed.
 */
#include "host/ComponentHost.h"
#include "host/RunStateService.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/win/Sync.h"

namespace host {
namespace {

// GUID has no ordering of its own, so the maps are keyed by its text.
std::string Key(REFIID riid) {
    return GuidText(riid);
}

// Events whose argument word is the address of a GUID; the host reads the argument of no other
// event, since a sender may pass the bare 16-byte id.
constexpr GUID kGuidArgumentEvents[] = {
    platform::GuidOf("{2289D117-1242-11D5-9690-00B0D0167C2F}"), // a status page to redraw
};

bool CarriesGuid(const GUID& id) {
    return std::any_of(std::begin(kGuidArgumentEvents), std::end(kGuidArgumentEvents),
                       [&](const GUID& g) { return g == id; });
}

} // namespace

const char* ComponentHost::DeliveredEventName() {
    return "zorhost.event.delivered";
}
const char* ComponentHost::SilentEventName() {
    return "zorhost.event.silent";
}
// The constructor creates no event of this name, so it serves as the name that a waiter cannot
// open.
const char* ComponentHost::MissingEventName() {
    return "zorhost.event.missing";
}

ComponentHost::ComponentHost() {
    // Manual reset: set once, every wait on the delivered event ends at once; the silent one never.
    m_delivered = CreateEventA(nullptr, TRUE, TRUE, DeliveredEventName());
    m_silent = CreateEventA(nullptr, TRUE, FALSE, SilentEventName());
}

ComponentHost::~ComponentHost() {
    if (m_delivered) CloseHandle(m_delivered);
    if (m_silent) CloseHandle(m_silent);
}

HRESULT ComponentHost::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // The cast settles on one base, so that each query for IUnknown gives the same pointer, as COM
    // identity demands.
    if (riid == IID_IUnknown) {
        *ppv = static_cast<IZComponentHost*>(this);
        return S_OK;
    }
    if (riid == IID_IZHostRunNotify && m_runNotifyOffered) {
        *ppv = static_cast<IZHostRunNotify*>(this);
        return S_OK;
    }
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (auto it = m_offered.find(Key(riid)); it != m_offered.end() && it->second) {
        *ppv = it->second;
        return S_OK;
    }
    return E_NOINTERFACE;
}

// The record is read as a 16-byte GUID with its argument straight after it, at offset 16; memcpy
// spares the sender any alignment rule. The argument is read as a stop reason for kRunStoppedEvent
// and as a pointer for the ids in kGuidArgumentEvents, where null leaves guidArg as it was
// initialised. For other ids only the 16 bytes are touched.
HRESULT ComponentHost::Accept(const void* eventRecord, bool posted) {
    if (!eventRecord) return E_POINTER;
    EventRecord rec{};
    std::memcpy(&rec.id, eventRecord, sizeof(GUID));
    rec.posted = posted;
    if (rec.id == kRunStoppedEvent)
        std::memcpy(&rec.stopReason, static_cast<const char*>(eventRecord) + sizeof(GUID), sizeof rec.stopReason);
    if (CarriesGuid(rec.id)) {
        DWORD_PTR arg;
        std::memcpy(&arg, static_cast<const char*>(eventRecord) + sizeof(GUID), sizeof arg);
        if (arg) {
            GUID g;
            std::memcpy(&g, reinterpret_cast<const void*>(arg), sizeof g);
            rec.guidArg = g;
        }
    }
    std::vector<std::function<void(const EventRecord&)>> observers;
    // An index, because a handler may send further events while this one is delivered, and the
    // growing vector would invalidate a pointer or reference.
    size_t at = 0;
    {
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        at = m_events.size();
        m_events.push_back(rec);
        observers = m_observers;
    }
    for (const auto& observe : observers)
        observe(rec);
    Deliver(rec.id);
    // Whoever waits for an event (the console's wait for a stop) goes on only once the components
    // have handled it, so what they print for it comes first.
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (at < m_events.size()) m_events[at].delivered = true; // unless the record was cleared meanwhile
    return S_OK;
}

// Each call allocates a new BSTR, which passes to the caller of SendEvent or NotifyRunEvent.
BSTR ComponentHost::WaitNameFor(SendMode mode) {
    switch (mode) {
    case SendMode::UnknownName:
        return platform::AnsiToBstr(MissingEventName());
    case SendMode::NeverSignal:
    case SendMode::FailNamed:
        return platform::AnsiToBstr(SilentEventName());
    default:
        return platform::AnsiToBstr(DeliveredEventName());
    }
}

// The mode is read once, so a handler that changes it affects only later calls. Fail and FailNamed
// return before Accept: nothing is recorded or delivered, and only FailNamed sets the name.
// UnknownName and NeverSignal deliver the event as usual and differ just in the name they give
// back.
HRESULT ComponentHost::SendEvent(const void* eventRecord, BSTR* waitEventName) {
    SendMode mode = m_sendMode;
    if (mode == SendMode::Fail) return E_FAIL;
    if (mode == SendMode::FailNamed) {
        if (waitEventName) *waitEventName = WaitNameFor(mode);
        return E_FAIL;
    }
    HRESULT hr = Accept(eventRecord, false);
    if (FAILED(hr)) return hr;
    if (waitEventName) *waitEventName = WaitNameFor(mode);
    return S_OK;
}

// Delivery is synchronous here too: the components have handled the event when this returns.
// Unlike SendEvent it ignores the send mode, and the record is marked as posted.
HRESULT ComponentHost::PostEvent(const void* eventRecord) {
    return Accept(eventRecord, true);
}

// The notification is recorded before the mode is looked at, so failing modes leave a trace here,
// unlike in SendEvent. It does not appear in Events(), the observers are not told, and the
// components receive the id without the program counter.
HRESULT ComponentHost::NotifyRunEvent(const GUID* eventId, DWORD programCounter, BSTR* waitEventName) {
    if (!eventId) return E_POINTER;
    {
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        m_runNotifications.emplace_back(*eventId, programCounter);
    }
    SendMode mode = m_sendMode;
    if (mode == SendMode::Fail) return E_FAIL;
    if (mode == SendMode::FailNamed) {
        if (waitEventName) *waitEventName = WaitNameFor(mode);
        return E_FAIL;
    }
    Deliver(*eventId);
    if (waitEventName) *waitEventName = WaitNameFor(mode);
    return S_OK;
}

// Calls the components first, then the advised receivers, then active clients that answer for
// IZEventReceiver. A client advised under two ids that yields the same receiver both times is
// called once. The lists are copied under the lock, so whoever is removed by a handler during the
// round still gets this event and must live until the round ends.
void ComponentHost::Deliver(const GUID& id) {
    std::vector<IZComponent*> components;
    std::vector<IZEventReceiver*> receivers;
    {
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        components = m_components;
        receivers = m_receivers;
        for (const InterfaceRecord& c : m_clients) {
            if (!c.active) continue;
            void* p = nullptr;
            if (c.iid == IID_IZEventReceiver)
                p = c.face;
            else if (c.face->QueryInterface(IID_IZEventReceiver, &p) != S_OK)
                p = nullptr;
            auto* r = static_cast<IZEventReceiver*>(p);
            if (r && std::find(receivers.begin(), receivers.end(), r) == receivers.end())
                receivers.push_back(r);
        }
    }
    for (IZComponent* c : components)
        c->OnEvent(&id);
    for (IZEventReceiver* r : receivers)
        r->OnEvent(&id);
}

HRESULT ComponentHost::OutputText(BSTR text) {
    std::string line = platform::BstrToAnsi(text);
    {
        // The echo has its own lock, released before m_lock is taken, so echoed lines do not mix.
        // That lock is not recursive: the echo function must not call OutputText itself.
        std::lock_guard<std::mutex> hold(m_echoLock);
        if (m_echo) m_echo(line);
    }
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    m_output.push_back(line);
    return S_OK;
}

HRESULT ComponentHost::GetService(REFIID riid, void** service) {
    if (!service) return E_POINTER;
    // FindServer takes this lock again further down, which works because the mutex is recursive.
    // Each request is recorded, whether or not it is met.
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    m_serviceRequests.push_back(riid);
    auto it = m_services.find(Key(riid));
    if (it != m_services.end()) {
        *service = it->second;
        return S_OK;
    }
    // A server a component registered is handed back as the IDE's service of that id.
    if (IUnknown* server = FindServer(riid)) {
        *service = server;
        return S_OK;
    }
    *service = nullptr;
    return E_NOINTERFACE;
}

HRESULT ComponentHost::AdviseClient(REFIID riid, IUnknown* client) {
    if (!client) return E_POINTER;
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    m_clients.push_back({riid, client, true});
    return S_OK;
}

HRESULT ComponentHost::RegisterServer(REFIID riid, IUnknown* server) {
    if (!server) return E_POINTER;
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (riid == m_refusedServer) return E_FAIL;
    m_servers.push_back({riid, server, true});
    return S_OK;
}

namespace {
// Searches from the newest record and marks it inactive instead of erasing it, so Clients() and
// Servers() still list what was withdrawn. A client advised twice under one id needs two
// withdrawals: the first ends the later record, the second the earlier one, and a third gets
// E_FAIL.
HRESULT Withdraw(std::vector<InterfaceRecord>& list, REFIID riid, IUnknown* face) {
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (it->active && it->face == face && it->iid == riid) {
            it->active = false;
            return S_OK;
        }
    }
    return E_FAIL;
}
} // namespace

HRESULT ComponentHost::UnadviseClient(REFIID riid, IUnknown* client) {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return Withdraw(m_clients, riid, client);
}

HRESULT ComponentHost::UnregisterServer(REFIID riid, IUnknown* server) {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return Withdraw(m_servers, riid, server);
}

HRESULT ComponentHost::AdviseEventReceiver(IZEventReceiver* receiver) {
    if (!receiver) return E_POINTER;
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    m_receivers.push_back(receiver);
    return S_OK;
}

// Receivers are erased, with no history kept. One call removes one entry, so a receiver advised
// twice goes on being called once per event.
HRESULT ComponentHost::UnadviseEventReceiver(IZEventReceiver* receiver) {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    auto it = std::find(m_receivers.begin(), m_receivers.end(), receiver);
    if (it == m_receivers.end()) return E_FAIL;
    m_receivers.erase(it);
    return S_OK;
}

void ComponentHost::AddService(REFIID riid, IUnknown* service) {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    m_services[Key(riid)] = service;
}

void ComponentHost::AddEventObserver(std::function<void(const EventRecord&)> observer) {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    m_observers.push_back(std::move(observer));
}

// A null face withdraws the offer, since QueryInterface treats a null entry as absent.
void ComponentHost::OfferInterface(REFIID riid, IUnknown* face) {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    m_offered[Key(riid)] = face;
}

void ComponentHost::RemoveService(REFIID riid) {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    m_services.erase(Key(riid));
}

void ComponentHost::AddComponent(IZComponent* component) {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    m_components.push_back(component);
}

void ComponentHost::RemoveComponent(IZComponent* component) {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    // Removes every entry of the component; one that was not added is no error.
    m_components.erase(std::remove(m_components.begin(), m_components.end(), component), m_components.end());
}

// The getters return copies taken under the lock. A caller that waits for the delivered flag has
// to fetch the list again, as its copy does not change.
std::vector<EventRecord> ComponentHost::Events() const {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return m_events;
}
std::vector<IID> ComponentHost::ServiceRequests() const {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return m_serviceRequests;
}
std::vector<std::string> ComponentHost::Output() const {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return m_output;
}
std::vector<InterfaceRecord> ComponentHost::Servers() const {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return m_servers;
}
std::vector<InterfaceRecord> ComponentHost::Clients() const {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return m_clients;
}
std::vector<std::pair<GUID, DWORD>> ComponentHost::RunNotifications() const {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return m_runNotifications;
}

namespace {
// The newest active record wins; once it is withdrawn, an older active one of the same id answers
// again.
IUnknown* FindActive(const std::vector<InterfaceRecord>& list, REFIID riid) {
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (it->active && it->iid == riid) return it->face;
    return nullptr;
}
} // namespace

IUnknown* ComponentHost::FindServer(REFIID riid) const {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return FindActive(m_servers, riid);
}

IUnknown* ComponentHost::FindClient(REFIID riid) const {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return FindActive(m_clients, riid);
}

// Clears only what was observed. Components, clients, servers and services stay registered.
void ComponentHost::ClearRecord() {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    m_events.clear();
    m_serviceRequests.clear();
    m_output.clear();
    m_runNotifications.clear();
}

} // namespace host
