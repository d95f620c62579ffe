#pragma once
// Small clients of host services: progress, the paired service with the breakpoint list, the item
// collection, the query service and the GUID-keyed service. Each looks its services up once and
// reduces the host's answer to a simple result: ok (1 when not negative), S_OK (1 when exactly
// S_OK), not S_OK (1 when anything else), failed (1 when negative) or the HRESULT itself.
#include "platform/afx/Coll.h"
#include "platform/afx/String.h"
#include "platform/ide/HostServices.h"

// A service that a client did not find answers as a failed call, without calling.
class CHostProgress : public CObject {
public:
    explicit CHostProgress(IZComponentHost* host);
    ~CHostProgress() override = default;
    int Slot3(int value);
    int Slot4(int value);
    int Begin(const char* caption, int v1, int v2, int v3);
    int End();
    int Slot7(int value);
    int Slot8(int value);
    int Slot9();
    int SetPosition(int position);
    int Slot11(int v1, int v2);
    int Slot12(int value);
    int Slot13(const char* text);
    int Slot14();

private:
    IZProgressService* m_pService = nullptr;
};

class CHostPairedClient {
public:
    explicit CHostPairedClient(IZComponentHost* host);
    int Slot13(const char* t1, const char* t2, const char* t3, int v1, int v2);
    void Slot14();
    void Slot15();
    void Slot16();
    int BreakpointListSlot9();

private:
    IZBreakpointList* m_pBreakpoints = nullptr;
    IZPairedService* m_pPaired = nullptr;
};

class CHostItemCollection {
public:
    explicit CHostItemCollection(IZComponentHost* host);
    int IsAvailable() const { return m_pService ? 1 : 0; }
    int Slot8(int* count);
    // 0 with the item's two texts and number when the item and its three slots answer S_OK.
    int Slot9(int number, CString& first, CString& second, int& value);
    int Slot10(int value);
    int Slot11(int value);
    int Slot33();
    int Slot35();
    int Slot44();
    int Slot45();
    HRESULT Slot46();
    HRESULT Slot47();
    int Slot43(const CString& t1, const CString& t2, const int* v1, const int* v2, const int* v3, const int* v4,
               const int* v5);
    HRESULT Slot48(const CStringList& list);
    int Slot49(const CString& t1, int value, const CString& t2, CString& out);
    int Slot50(const CString& text, const CDWordArray& numbers, CStringList& list);

private:
    IZItemCollectionService* m_pService = nullptr;
};

class CHostQueryClient {
public:
    explicit CHostQueryClient(IZComponentHost* host);
    int Slot3();
    int Slot37(int value);

private:
    IZQueryService* m_pService = nullptr;
};

class CHostGuidKeyedClient {
public:
    explicit CHostGuidKeyedClient(IZComponentHost* host);
    int Slot3(int v1, const char* text, int flag, int v2);
    int Slot4(GUID id);
    int Slot5(GUID id);
    int Slot6(GUID id, const char* text, int& flag);
    HRESULT Slot7(GUID id, VARIANT_BOOL flag);
    int Slot8(GUID id, const char* text, int& flag);

private:
    IZGuidKeyedService* m_pService = nullptr;
};
