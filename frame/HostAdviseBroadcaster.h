#pragma once
// Sends notifications and questions to the sinks of the advise registry, to one entry (by id) or
// to every entry, passing each sink the entry's client cookie, and folds the answers into one
// result.
#include "frame/HostAdviseRegistry.h"

class CHostAdviseBroadcaster {
public:
    explicit CHostAdviseBroadcaster(CHostAdviseRegistry* registry) : m_pRegistry(registry) {}
    ~CHostAdviseBroadcaster() = default;

    // To the sinks of one entry: 0, or E_FAIL when a sink failed (0 without registry or entry).
    HRESULT NotifySlot3(CString text, int id);
    HRESULT NotifyEntrySlot3(CString text, int id) { return NotifySlot3(text, id); }
    HRESULT NotifySlot4(CString text, int id);
    HRESULT NotifyEntrySlot4(CString text, int id) { return NotifySlot4(text, id); }
    HRESULT NotifySlot8(CString text, int id, int v1, int v2, int v3, int v4, int v5);
    HRESULT NotifySlot9(int id, int value);
    HRESULT NotifySlot10(CString text, int id, int value);
    HRESULT NotifySlot11(int id, int value);
    HRESULT NotifySlot12(CString text, int id, int value);
    HRESULT NotifySlot14(int value1, CString text, int value2, int id);

    // To every entry: the result of the last entry; slots 5 to 7 fail when any sink failed.
    HRESULT BroadcastSlot3(CString text);
    HRESULT BroadcastSlot4(CString text);
    HRESULT BroadcastSlot5(CString text, int value1, int value2);
    HRESULT BroadcastSlot6(CString text, int value1, int value2);
    HRESULT BroadcastSlot7(CString text, int value1, int value2);

    // Questions to one entry.
    HRESULT QuerySlot13(int a, int b, BYTE** first, BYTE** second, int* count, int id);
    HRESULT QuerySlot15(CString& answer, int value1, CString text, int value2, int id);
    HRESULT QuerySlot16(int* first, int* second, CString text, int value, int id);
    HRESULT QuerySlot17(int id, CString& answer, int value);
    BOOL IsAdvised(IZAdviseSink* sink);

private:
    template <class Call> HRESULT EachSink(int id, Call call);
    template <class Call> HRESULT EverySink(Call call);
    template <class Notify> HRESULT EveryEntry(Notify notify);
    CHostAdviseRegistry* m_pRegistry;
};
