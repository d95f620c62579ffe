/*
 * Delivers a call to the sinks held by the registry, for one entry or for all listed entries, and
 * reduces their answers to one HRESULT. Single-entry notifications go through EachSink, and
 * EverySink repeats that for the whole list, while slots 3 and 4 broadcast by way of their own
 * single-entry methods. The questions for slots 15, 16 and 17 walk the sinks themselves because
 * they stop at the first usable answer. The registry is borrowed, may be null and is not deleted
 * here.
 */
#include "frame/HostAdviseBroadcaster.h"

#include "common/ComUtils.h"
#include "frame/HostArgs.h"

using frame::BstrIn;
using frame::BstrOut;

// A failing sink does not end the round: the remaining sinks are still called, and the failure is
// reported at the end as E_FAIL in place of the sink's own code.
template <class Call> HRESULT CHostAdviseBroadcaster::EachSink(int id, Call call) {
    if (!m_pRegistry) return 0;
    CPtrList* sinks = m_pRegistry->GetSinks(id);
    if (!sinks) return 0;
    // Read after the sinks were found, because GetClientCookie dereferences the entry without a
    // check.
    DWORD cookie = m_pRegistry->GetClientCookie(id);
    HRESULT result = 0;
    // GetNext moves p on before the sink runs, so the following list node has to survive whatever
    // the sink does during its call.
    for (POSITION p = sinks->GetHeadPosition(); p;)
        if (FAILED(call(static_cast<IZAdviseSink*>(sinks->GetNext(p)), cookie))) result = E_FAIL;
    return result;
}

template <class Call> HRESULT CHostAdviseBroadcaster::EverySink(Call call) {
    if (!m_pRegistry) return 0;
    HRESULT result = 0;
    for (POSITION p = m_pRegistry->GetFirstPosition(); p;) {
        CHostAdviseEntry* entry = m_pRegistry->GetNextEntry(p);
        if (entry && FAILED(EachSink(entry->m_id, call))) result = E_FAIL;
    }
    return result;
}

HRESULT CHostAdviseBroadcaster::NotifySlot3(CString text, int id) {
    // One BSTR serves all sinks of this call and ends with the method, so a sink that keeps the
    // text needs its own copy.
    BstrIn t(text, std::nothrow);
    return EachSink(id, [&](IZAdviseSink* s, DWORD c) { return s->Slot3(t, c); });
}
HRESULT CHostAdviseBroadcaster::NotifySlot4(CString text, int id) {
    BstrIn t(text, std::nothrow);
    return EachSink(id, [&](IZAdviseSink* s, DWORD c) { return s->Slot4(t, c); });
}
HRESULT CHostAdviseBroadcaster::NotifySlot8(CString text, int id, int v1, int v2, int v3, int v4, int v5) {
    BstrIn t(text, std::nothrow);
    return EachSink(id, [&](IZAdviseSink* s, DWORD c) { return s->Slot8(t, c, v1, v2, v3, v4, v5); });
}
HRESULT CHostAdviseBroadcaster::NotifySlot9(int id, int value) {
    return EachSink(id, [&](IZAdviseSink* s, DWORD c) { return s->Slot9(c, value); });
}
HRESULT CHostAdviseBroadcaster::NotifySlot10(CString text, int id, int value) {
    BstrIn t(text, std::nothrow);
    return EachSink(id, [&](IZAdviseSink* s, DWORD c) { return s->Slot10(t, c, value); });
}
HRESULT CHostAdviseBroadcaster::NotifySlot11(int id, int value) {
    return EachSink(id, [&](IZAdviseSink* s, DWORD c) { return s->Slot11(c, value); });
}
HRESULT CHostAdviseBroadcaster::NotifySlot12(CString text, int id, int value) {
    BstrIn t(text, std::nothrow);
    return EachSink(id, [&](IZAdviseSink* s, DWORD c) { return s->Slot12(t, c, value); });
}
HRESULT CHostAdviseBroadcaster::NotifySlot14(int value1, CString text, int value2, int id) {
    BstrIn t(text, std::nothrow);
    return EachSink(id, [&](IZAdviseSink* s, DWORD c) { return s->Slot14(value1, t, c, value2); });
}

// Works through the single-entry methods. Two entries that answer E_FAIL and then 0 give 0 here,
// whereas EverySink would give E_FAIL.
template <class Notify> HRESULT CHostAdviseBroadcaster::EveryEntry(Notify notify) {
    HRESULT result = 0; // the last entry's: an earlier failure is not reported
    if (!m_pRegistry) return result;
    for (POSITION p = m_pRegistry->GetFirstPosition(); p;)
        if (CHostAdviseEntry* e = m_pRegistry->GetNextEntry(p)) result = notify(e->m_id);
    return result;
}

HRESULT CHostAdviseBroadcaster::BroadcastSlot3(CString text) {
    return EveryEntry([&](int id) { return NotifySlot3(text, id); });
}
HRESULT CHostAdviseBroadcaster::BroadcastSlot4(CString text) {
    return EveryEntry([&](int id) { return NotifySlot4(text, id); });
}
HRESULT CHostAdviseBroadcaster::BroadcastSlot5(CString text, int value1, int value2) {
    // Made once outside the walk; the lambda captures it by reference, so the sinks of all entries
    // receive the same BSTR.
    BstrIn t(text, std::nothrow);
    return EverySink([&](IZAdviseSink* s, DWORD c) { return s->Slot5(t, c, value1, value2); });
}
HRESULT CHostAdviseBroadcaster::BroadcastSlot6(CString text, int value1, int value2) {
    BstrIn t(text, std::nothrow);
    return EverySink([&](IZAdviseSink* s, DWORD c) { return s->Slot6(t, c, value1, value2); });
}
HRESULT CHostAdviseBroadcaster::BroadcastSlot7(CString text, int value1, int value2) {
    BstrIn t(text, std::nothrow);
    return EverySink([&](IZAdviseSink* s, DWORD c) { return s->Slot7(t, c, value1, value2); });
}

// All sinks of the entry are asked, and the last one that answers S_OK supplies the output. The
// byte arrays then belong to the caller, who frees them with delete[]. The count is the number the
// sink reported, not the byte length of either array.
HRESULT CHostAdviseBroadcaster::QuerySlot13(int a, int b, BYTE** first, BYTE** second, int* count, int id) {
    if (!m_pRegistry || !m_pRegistry->GetSinks(id)) return 0;
    frame::VariantHolder v1, v2;
    HRESULT result = 0;
    BYTE* storedFirst = nullptr; // what this call stored, freed when a later sink replaces it
    BYTE* storedSecond = nullptr;
    EachSink(id, [&](IZAdviseSink* s, DWORD c) {
        int local = 0;
        HRESULT hr = s->Slot13(a, b, c, &v1, &v2, &local);
        // S_FALSE counts as a failure here although FAILED would let it pass, so the outcome is
        // kept in result and the return value of EachSink is ignored.
        if (hr != S_OK) {
            result = E_FAIL;
            return hr;
        }
        BYTE* one = nullptr;
        BYTE* two = nullptr;
        int length = 0;
        CComUtils::VariantToByteBuffer(v1.Get(), &one, &length);
        CComUtils::VariantToByteBuffer(v2.Get(), &two, &length);
        delete[] storedFirst;
        delete[] storedSecond;
        storedFirst = one;
        storedSecond = two;
        if (first) *first = one;
        if (second) *second = two;
        if (count) *count = local;
        return hr;
    });
    // Without an out pointer nobody takes over the array, so it is freed here.
    if (!first) delete[] storedFirst;
    if (!second) delete[] storedSecond;
    return result;
}

// The first sink that succeeds ends the search, and S_FALSE counts as success. When none does,
// answer keeps its old value.
HRESULT CHostAdviseBroadcaster::QuerySlot15(CString& answer, int value1, CString text, int value2, int id) {
    if (!m_pRegistry) return E_FAIL;
    CPtrList* sinks = m_pRegistry->GetSinks(id);
    if (!sinks) return E_FAIL;
    DWORD cookie = m_pRegistry->GetClientCookie(id);
    BstrIn t(text, std::nothrow);
    for (POSITION p = sinks->GetHeadPosition(); p;) {
        // Declared inside the loop so that a failed sink's leftover text is released before the
        // next sink is asked.
        BstrOut out;
        if (SUCCEEDED(static_cast<IZAdviseSink*>(sinks->GetNext(p))->Slot15(&out, value1, t, cookie, value2))) {
            answer = out.Text();
            return 0;
        }
    }
    return E_FAIL;
}

HRESULT CHostAdviseBroadcaster::QuerySlot17(int id, CString& answer, int value) {
    if (!m_pRegistry) return E_FAIL;
    CPtrList* sinks = m_pRegistry->GetSinks(id);
    if (!sinks) return E_FAIL;
    for (POSITION p = sinks->GetHeadPosition(); p;) {
        // The sink gets the cookie by address and could change it, so it is read afresh for each
        // sink.
        DWORD cookie = m_pRegistry->GetClientCookie(id);
        BstrOut out;
        if (SUCCEEDED(static_cast<IZAdviseSink*>(sinks->GetNext(p))->Slot17(&cookie, &out, value))) {
            answer = out.Text();
            return 0;
        }
    }
    return E_FAIL;
}

// S_OK delivers the values, S_FALSE ends the search with 0 and both outputs still at -1, and other
// results pass the question on. A sink that returns S_OK and sets just its first value to 5 yields
// 5 and -1.
HRESULT CHostAdviseBroadcaster::QuerySlot16(int* first, int* second, CString text, int value, int id) {
    if (first) *first = -1;
    if (second) *second = -1;
    if (!m_pRegistry) return E_FAIL;
    CPtrList* sinks = m_pRegistry->GetSinks(id);
    if (!sinks) return E_FAIL;
    DWORD cookie = m_pRegistry->GetClientCookie(id);
    BstrIn t(text, std::nothrow);
    for (POSITION p = sinks->GetHeadPosition(); p;) {
        int a = -1, b = -1;
        HRESULT hr = static_cast<IZAdviseSink*>(sinks->GetNext(p))->Slot16(&a, &b, t, cookie, value);
        if (hr == S_OK) {
            if (first && a != -1) *first = a;
            if (second && b != -1) *second = b;
            return 0;
        }
        if (hr == S_FALSE) return 0;
    }
    return E_FAIL;
}

// Compares interface pointers as they were registered, without asking the objects for their
// identity.
BOOL CHostAdviseBroadcaster::IsAdvised(IZAdviseSink* sink) {
    if (!m_pRegistry) return FALSE;
    CPtrArray sinks;
    m_pRegistry->CollectSinks(sinks);
    for (int i = 0; i < sinks.GetSize(); ++i)
        if (sinks[i] == sink) return TRUE;
    return FALSE;
}
