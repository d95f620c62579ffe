/*
 * Lets the program call five host COM services through plain C++ methods. Each constructor looks
 * up its service pointers once, and most methods then pass the pointer, the interface method and
 * wrapped arguments to Forward, whose template argument decides how the HRESULT is reduced. That
 * choice differs between methods, even within one class, so 1 means success in some and failure in
 * others. The item lookup in CHostItemCollection::Slot9 is written by hand, because it has to call
 * a second object that the service hands out.
 */
#include "frame/HostSmallClients.h"

#include "frame/HostForward.h"

using namespace frame::fwd;

// clang-format off

// ---- progress: every slot answers "not S_OK"; without the service, 1 ----

CHostProgress::CHostProgress(IZComponentHost* host) : m_pService(frame::fwd::ServiceOf<IZProgressService>(host, IID_IZProgressService)) {}

// Zero is the good answer for this whole class. A success code other than S_OK also counts as not
// done: S_FALSE comes back as 1, just like E_FAIL.
int CHostProgress::Slot3(int value) { return Forward<OneIfNotSOk>(m_pService, &IZProgressService::Slot3, value); }
int CHostProgress::Slot4(int value) { return Forward<OneIfNotSOk>(m_pService, &IZProgressService::Slot4, value); }
int CHostProgress::Begin(const char* caption, int v1, int v2, int v3) { return Forward<OneIfNotSOk>(m_pService, &IZProgressService::Begin, In(caption), v1, v2, v3); }
int CHostProgress::End() { return Forward<OneIfNotSOk>(m_pService, &IZProgressService::End); }
int CHostProgress::Slot7(int value) { return Forward<OneIfNotSOk>(m_pService, &IZProgressService::Slot7, value); }
int CHostProgress::Slot8(int value) { return Forward<OneIfNotSOk>(m_pService, &IZProgressService::Slot8, value); }
int CHostProgress::Slot9() { return Forward<OneIfNotSOk>(m_pService, &IZProgressService::Slot9); }
int CHostProgress::SetPosition(int position) { return Forward<OneIfNotSOk>(m_pService, &IZProgressService::SetPosition, position); }
int CHostProgress::Slot11(int v1, int v2) { return Forward<OneIfNotSOk>(m_pService, &IZProgressService::Slot11, v1, v2); }
int CHostProgress::Slot12(int value) { return Forward<OneIfNotSOk>(m_pService, &IZProgressService::Slot12, value); }
int CHostProgress::Slot13(const char* text) { return Forward<OneIfNotSOk>(m_pService, &IZProgressService::Slot13, In(text)); }
int CHostProgress::Slot14() { return Forward<OneIfNotSOk>(m_pService, &IZProgressService::Slot14); }

// ---- paired service and breakpoint list ----

CHostPairedClient::CHostPairedClient(IZComponentHost* host) {
    // The two lookups are independent, so one service may be found without the other. Each method
    // hands Forward only the pointer it uses, and a missing breakpoint list does not stop the
    // paired calls.
    m_pPaired = frame::fwd::ServiceOf<IZPairedService>(host, IID_IZPairedService);
    m_pBreakpoints = frame::fwd::ServiceOf<IZBreakpointList>(host, IID_IZBreakpointList);
}

// The sense is the reverse of CHostProgress: any HRESULT that is not negative gives 1, so S_FALSE
// gives 1 and E_FAIL gives 0.
int CHostPairedClient::Slot13(const char* t1, const char* t2, const char* t3, int v1, int v2) {
    return Forward<OneIfSucceeded>(m_pPaired, &IZPairedService::Slot13, InOrNull(t1), InOrNull(t2), InOrNull(t3), v1, v2);
}
// The HRESULT is dropped here and in the next two methods, so a caller cannot tell a failed call
// from one that worked.
void CHostPairedClient::Slot14() { Forward<Nothing>(m_pPaired, &IZPairedService::Slot14); }
void CHostPairedClient::Slot15() { Forward<Nothing>(m_pPaired, &IZPairedService::Slot15); }
void CHostPairedClient::Slot16() { Forward<Nothing>(m_pPaired, &IZPairedService::Slot16); }
// The host may write nothing: the flag starts cleared.
int CHostPairedClient::BreakpointListSlot9() {
    int set = 0;
    // The HRESULT is dropped, so an answer of 0 can mean a missing service, a failed call or a
    // flag that is really clear.
    Forward<Nothing>(m_pBreakpoints, &IZBreakpointList::Slot9, FlagOut(set));
    return set;
}

// ---- item collection ----

CHostItemCollection::CHostItemCollection(IZComponentHost* host)
    : m_pService(frame::fwd::ServiceOf<IZItemCollectionService>(host, IID_IZItemCollectionService)) {}

int CHostItemCollection::Slot8(int* count) { return Forward<OneIfNotSOk>(m_pService, &IZItemCollectionService::Slot8, Out(count)); }
// clang-format on

// The item's two texts and number, all three read before any is handed over.
int CHostItemCollection::Slot9(int number, CString& first, CString& second, int& value) {
    if (!m_pService) return 1;
    IZCollectionItem* item = nullptr;
    // S_OK with a null item is treated as a failure too, so the getters below can use the item
    // without another test.
    if (m_pService->GetItem(number, &item) != S_OK || !item) return 1;
    frame::BstrOut t1, t2;
    int n = 0;
    // The tests stop at the first getter that does not answer S_OK, and later getters are then not
    // called. The answers sit in locals until here, so a failure leaves the caller's first, second
    // and value untouched.
    if (item->GetFirstText(&t1) != S_OK || item->GetSecondText(&t2) != S_OK || item->GetNumber(&n) != S_OK) return 1;
    first = t1.Text();
    second = t2.Text();
    value = n;
    return 0;
}

// clang-format off
int CHostItemCollection::Slot10(int value) { return Forward<OneIfNotSOk>(m_pService, &IZItemCollectionService::Slot10, value); }
int CHostItemCollection::Slot11(int value) { return Forward<OneIfNotSOk>(m_pService, &IZItemCollectionService::Slot11, value); }
// Only a negative HRESULT gives 1 here. S_FALSE therefore gives 0, while Slot10 and Slot11 turn
// the same code into 1.
int CHostItemCollection::Slot33() { return Forward<OneIfFailed>(m_pService, &IZItemCollectionService::Slot33); }
// These three answer 1 for exactly S_OK. S_FALSE gives 0, which suits a host that says yes with
// S_OK and no with S_FALSE.
int CHostItemCollection::Slot35() { return Forward<OneIfSOk>(m_pService, &IZItemCollectionService::Slot35); }
int CHostItemCollection::Slot44() { return Forward<OneIfSOk>(m_pService, &IZItemCollectionService::Slot44); }
int CHostItemCollection::Slot45() { return Forward<OneIfSOk>(m_pService, &IZItemCollectionService::Slot45); }
// The result is an HRESULT and not a 0 or 1 answer: S_OK is 0, so test it with SUCCEEDED or FAILED
// and not as a truth value.
HRESULT CHostItemCollection::Slot46() { return Forward<Hr<Keep::Always, 0>>(m_pService, &IZItemCollectionService::Slot46); }
HRESULT CHostItemCollection::Slot47() { return Forward<Hr<Keep::Always, 0>>(m_pService, &IZItemCollectionService::Slot47); }
int CHostItemCollection::Slot43(const CString& t1, const CString& t2, const int* v1, const int* v2, const int* v3, const int* v4, const int* v5) {
    if (!m_pService) return 0; // before the numbers are read
    // The five pointers are dereferenced while the arguments are built, before Forward can look at
    // the service pointer, hence the separate test above. Once the service exists, all five must
    // be non-null.
    return Forward<OneIfSOk>(m_pService, &IZItemCollectionService::Slot43, InOrNull(t1), InOrNull(t2), *v1, *v2, *v3, *v4, *v5);
}
HRESULT CHostItemCollection::Slot48(const CStringList& list) { return Forward<Hr<Keep::Always, 0>>(m_pService, &IZItemCollectionService::Slot48, In(list)); }
// Here and in Slot50, 1 means success, whereas Slot8 to Slot11 of the same class answer 0 for it.
int CHostItemCollection::Slot49(const CString& t1, int value, const CString& t2, CString& out) {
    return Forward<OneIfSucceeded>(m_pService, &IZItemCollectionService::Slot49, InOrNull(t1), value, InOrNull(t2), Out(out));
}
int CHostItemCollection::Slot50(const CString& text, const CDWordArray& numbers, CStringList& list) {
    return Forward<OneIfSucceeded>(m_pService, &IZItemCollectionService::Slot50, In(text), In(numbers), Out(list));
}

// ---- query service ----

CHostQueryClient::CHostQueryClient(IZComponentHost* host) : m_pService(frame::fwd::ServiceOf<IZQueryService>(host, IID_IZQueryService)) {}

int CHostQueryClient::Slot3() { return Forward<OneIfSOk>(m_pService, &IZQueryService::Slot3); }
int CHostQueryClient::Slot37(int value) { return Forward<OneIfSOk>(m_pService, &IZQueryService::Slot37, value); }

// ---- GUID-keyed service: without it, every operation answers as a failed call ----

CHostGuidKeyedClient::CHostGuidKeyedClient(IZComponentHost* host)
    : m_pService(frame::fwd::ServiceOf<IZGuidKeyedService>(host, IID_IZGuidKeyedService)) {}

// Any nonzero flag is sent as -1, the value of VARIANT_TRUE. A flag of 1 becomes -1, so a host
// that compares with VARIANT_TRUE still sees it as set.
int CHostGuidKeyedClient::Slot3(int v1, const char* text, int flag, int v2) { return Forward<OneIfSucceeded>(m_pService, &IZGuidKeyedService::Slot3, v1, InOrNull(text), flag ? -1 : 0, v2); }
int CHostGuidKeyedClient::Slot4(GUID id) { return Forward<OneIfSucceeded>(m_pService, &IZGuidKeyedService::Slot4, id); }
// Yes only when the call succeeded and the flag it hands out is set.
int CHostGuidKeyedClient::Slot5(GUID id) {
    int set = 0;
    // The flag is read only after Forward has returned, and only when the call succeeded. Success
    // with a set flag gives 1; success with a clear flag, or a failure whatever was written, gives
    // 0.
    return Forward<OneIfSucceeded>(m_pService, &IZGuidKeyedService::Slot5, id, NonZeroOut<VARIANT_BOOL>(set)) && set ? 1 : 0;
}
// Unlike Slot5, success and flag stay apart: the result tells whether the call succeeded, and flag
// carries the host's answer. Read flag only when the result is 1. Slot8 works the same way.
int CHostGuidKeyedClient::Slot6(GUID id, const char* text, int& flag) { return Forward<OneIfSucceeded>(m_pService, &IZGuidKeyedService::Slot6, id, InOrNull(text), NonZeroOut<VARIANT_BOOL>(flag)); }
// The flag goes on as given, without the conversion done in Slot3, so the caller passes
// VARIANT_TRUE or VARIANT_FALSE itself.
HRESULT CHostGuidKeyedClient::Slot7(GUID id, VARIANT_BOOL flag) { return Forward<Hr<>>(m_pService, &IZGuidKeyedService::Slot7, id, flag); }
int CHostGuidKeyedClient::Slot8(GUID id, const char* text, int& flag) { return Forward<OneIfSucceeded>(m_pService, &IZGuidKeyedService::Slot8, id, InOrNull(text), NonZeroOut<VARIANT_BOOL>(flag)); }
// clang-format on
