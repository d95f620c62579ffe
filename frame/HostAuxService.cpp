/*
 * The slot methods pass their arguments to one numbered slot of a host service and reduce the
 * HRESULT to the answer their callers expect. The auxiliary service is found once, in the
 * constructor, and the host pointer is kept for the two column methods. Slots that hand out a
 * number go through NumberSlot; the others go straight to Forward, whose template argument picks
 * the kind of answer. Zero is success in some methods and failure in others, so read that argument
 * before testing a result.
 */
#include "frame/HostAuxService.h"

#include "frame/HostForward.h"

using namespace frame::fwd;

namespace {
using AuxSlots = IZAuxService;
} // namespace

CHostAuxService::CHostAuxService(IZComponentHost* host) : m_pHost(host) {
    void* p = nullptr;
    // The pointer comes out as void*, so the cast is right only because the IID in the same call
    // asks for this interface. A null host or a failed lookup leaves m_pService at its null
    // initializer.
    if (host && SUCCEEDED(host->GetService(IID_IZAuxService, &p))) m_pService = static_cast<IZAuxService*>(p);
}

// clang-format off
int CHostAuxService::ColumnSlot38(const CString& t1, const CString& t2, int v1, const CString& t3, int v2) {
    // The member pointer belongs to IZColumnService, so it needs an object fetched under that
    // interface; m_pService can't serve here.
    return Forward<OneIfNotSOk>(ServiceOf<IZColumnService>(m_pHost, IID_IZColumnService), &IZColumnService::Slot38, InOrNull(t1), InOrNull(t2), v1, InOrNull(t3), v2);
}
int CHostAuxService::ColumnSlot39(const CString& t1, const CString& t2, int value) {
    return Forward<OneIfNotSOk>(ServiceOf<IZColumnService>(m_pHost, IID_IZColumnService), &IZColumnService::Slot39, InOrNull(t1), InOrNull(t2), value);
}
// clang-format on

namespace {
// The slots that hand out a number: the caller's `out`, when given, gets it whatever the slot
// answered, and the answer is made of both; without the service, `missing`.
template <class R, class Answer, class Slot, class... Args>
R NumberSlot(IZAuxService* service, R missing, int* out, Answer answer, Slot slot, const Args&... args) {
    // Returns before `out` is touched, so without the service the caller's number keeps its old
    // value.
    if (!service) return missing;
    int got = 0;
    // Out(got) is passed first, so this helper fits only slots whose number pointer leads the
    // arguments.
    const HRESULT hr = Forward<Hr<>>(service, slot, Out(got), args...);
    if (out) *out = got;
    return answer(hr, got);
}
// S_OK and a number of 0 is success (0), anything else failure (1).
int ZeroIsSuccess(HRESULT hr, int got) {
    // S_FALSE with a number of 0 is still a failure, since the test is for S_OK and not for
    // SUCCEEDED.
    return hr == S_OK && got == 0 ? 0 : 1;
}
// The number itself after S_OK, else 1.
int TheNumber(HRESULT hr, int got) {
    // A number of 1 and a failed call both answer 1, so the answer alone can't tell them apart.
    return hr == S_OK ? got : 1;
}
} // namespace

// clang-format off
int CHostAuxService::Slot17(int* out, const char* text, int value) { return NumberSlot(m_pService, 1, out, ZeroIsSuccess, &AuxSlots::Slot17, TextAddress(text), value); }
int CHostAuxService::Slot19(int* out) { return NumberSlot(m_pService, 1, out, TheNumber, &AuxSlots::Slot19); }
int CHostAuxService::Slot20(int* out) { return NumberSlot(m_pService, 1, out, TheNumber, &AuxSlots::Slot20); }
// The trailing 1 is a fixed input of the slot, placed after the number pointer.
int CHostAuxService::Slot22(int* out) { return NumberSlot(m_pService, 1, out, ZeroIsSuccess, &AuxSlots::Slot22, 1); }
int CHostAuxService::Slot25(int* out) { return NumberSlot(m_pService, 1, out, [](HRESULT hr, int got) { return hr == S_OK && got == 1 ? 0 : 1; }, &AuxSlots::Slot25); }
// Here the good answer is TRUE: S_OK with 3 gives TRUE and S_OK with 0 gives FALSE, whereas Slot22
// answers 0 for success.
BOOL CHostAuxService::Slot27(int* out) { return NumberSlot<BOOL>(m_pService, FALSE, out, [](HRESULT hr, int got) { return hr == S_OK && got != 0; }, &AuxSlots::Slot27); }
// clang-format on

// clang-format off
int CHostAuxService::Slot23() { return Forward<OneIfNotSOk>(m_pService, &AuxSlots::Slot23); }
int CHostAuxService::Slot24() { return Forward<OneIfNotSOk>(m_pService, &AuxSlots::Slot24); }
BOOL CHostAuxService::Slot26() { return Forward<OneIfSOk>(m_pService, &AuxSlots::Slot26); }
int CHostAuxService::Slot29(CStringList& list) { return Forward<Zero>(m_pService, &AuxSlots::Slot29, Out(list)); }
HRESULT CHostAuxService::Slot40() { return Forward<Hr<>>(m_pService, &AuxSlots::Slot40); }
HRESULT CHostAuxService::Slot41() { return Forward<Hr<>>(m_pService, &AuxSlots::Slot41); }
void CHostAuxService::Slot79(const CStringList& list) { Forward<Nothing>(m_pService, &AuxSlots::Slot79, In(list)); }
HRESULT CHostAuxService::Slot83() { return Forward<Hr<>>(m_pService, &AuxSlots::Slot83); }
HRESULT CHostAuxService::Slot84(int value, short shortValue) { return Forward<Hr<>>(m_pService, &AuxSlots::Slot84, value, shortValue); }
HRESULT CHostAuxService::Slot85(int value) { return Forward<Hr<>>(m_pService, &AuxSlots::Slot85, value); }
BOOL CHostAuxService::Slot86() { return Forward<OneIfSOk>(m_pService, &AuxSlots::Slot86); }
void CHostAuxService::Slot89(int v1, int v2, const char* text) { Forward<Nothing>(m_pService, &AuxSlots::Slot89, v1, v2, TextAddress(text)); }
void CHostAuxService::Slot90(int v1, int v2, int v3, const char* text) { Forward<Nothing>(m_pService, &AuxSlots::Slot90, v1, v2, v3, TextAddress(text)); }
int CHostAuxService::Slot91(const CString& t1, const CString& t2, int v1, int v2, const CString& t3, int v3) { return Forward<OneIfNotSOk>(m_pService, &AuxSlots::Slot91, InOrNull(t1), InOrNull(t2), v1, v2, InOrNull(t3), v3); }
HRESULT CHostAuxService::Slot92() { return Forward<Hr<>>(m_pService, &AuxSlots::Slot92); }
void CHostAuxService::Slot93(const CStringList& list) { Forward<Nothing>(m_pService, &AuxSlots::Slot93, In(list)); }
BOOL CHostAuxService::Slot94(const CString& text, int value) { return Forward<OneIfSOk>(m_pService, &AuxSlots::Slot94, InOrNull(text), value); }
HRESULT CHostAuxService::Slot95() { return Forward<Hr<>>(m_pService, &AuxSlots::Slot95); }
void CHostAuxService::Slot96(const char* text, int v1, int v2, BOOL f1, BOOL f2) { Forward<Nothing>(m_pService, &AuxSlots::Slot96, InOrNull(text), v1, v2, Flag(f1), Flag(f2)); }
// clang-format on
