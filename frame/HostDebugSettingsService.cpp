/*
 * Passes each operation on to one method of the IDE's debug settings service. The constructor
 * looks the service up once, and the methods then hand the pointer, a pointer to member and their
 * wrapped arguments to Forward. Its template argument sets how the HRESULT becomes the answer, and
 * the wrappers mark which arguments go in and which come back. Two local wrappers cover the lists
 * that travel as a single text.
 */
#include "frame/HostDebugSettingsService.h"

#include "common/StringLists.h"
#include "frame/HostForward.h"

using namespace frame::fwd;

namespace {
using SettingsSlots = IZDebugSettingsService;

// A list that goes as one text, its items joined by "|" (a null BSTR when no memory is left), and
// one that comes back so and is split into the caller's list.
struct JoinedIn {
    // Only the address of the caller's list is kept. That is enough because the wrapper is a
    // temporary that lives no longer than the call it is written in.
    const CStringList* items;
    struct Held {
        // The joined text is built when Held is constructed, before Arg is asked for it: items "a"
        // and "b" go out as "a|b".
        explicit Held(const JoinedIn& k) : b(JoinStrings(*k.items, '|'), std::nothrow) {}
        BSTR Arg() { return b; }
        // Empty because an input has nothing to bring back; it is here so that both wrappers offer
        // the same three operations.
        void Keep() {}
        frame::BstrIn b;
    };
};
struct SplitOut {
    CStringList* items;
    struct Held {
        // Copies the list pointer out of the wrapper, so Keep does not need the wrapper itself.
        explicit Held(const SplitOut& k) : items(k.items) {}
        BSTR* Arg() { return &b; }
        // The splitting waits for Keep because b holds no text until the slot has filled it
        // through Arg; "a|b" then gives the items "a" and "b".
        void Keep() { SplitStringToList(b.Text(), *items, '|'); }
        CStringList* items;
        frame::BstrOut b;
    };
};
} // namespace

// With a null host or a failed lookup m_pService keeps its null initialiser. p is looked at only
// after success, so a value left by a failed call is never used.
CHostDebugSettingsService::CHostDebugSettingsService(IZComponentHost* host) {
    void* p = nullptr;
    if (host && SUCCEEDED(host->GetService(IID_IZDebugSettingsService, &p)))
        m_pService = static_cast<IZDebugSettingsService*>(p);
}

// clang-format off
HRESULT CHostDebugSettingsService::GetDownloadModules(const char* k1, const char* k2, const char* k3, CDownloadModuleList& modules) {
    // Hands the HRESULT back, unlike the methods below that reduce it to 0 or 1.
    return Forward<Hr<>>(m_pService, &SettingsSlots::GetDownloadModules, In(k1), In(k2), In(k3), Out(modules));
}
HRESULT CHostDebugSettingsService::SetDownloadModules(const char* k1, const char* k2, const char* k3, const CDownloadModuleList& modules) {
    return Forward<Hr<>>(m_pService, &SettingsSlots::SetDownloadModules, In(k1), In(k2), In(k3), In(modules));
}
// OneIfFailed makes 1 the failure, so a caller tests for 0 to know that text was read. Slot7
// answers the same way.
int CHostDebugSettingsService::Slot5(const char* k1, const char* k2, const char* k3, CString& text) { return Forward<OneIfFailed>(m_pService, &SettingsSlots::Slot5, In(k1), In(k2), In(k3), Out(text)); }
HRESULT CHostDebugSettingsService::Slot6(const char* k1, const char* k2, const char* k3, const char* text) { return Forward<Hr<>>(m_pService, &SettingsSlots::Slot6, In(k1), In(k2), In(k3), In(text)); }
int CHostDebugSettingsService::Slot7(const char* k1, const char* k2, const char* k3, CString& text) { return Forward<OneIfFailed>(m_pService, &SettingsSlots::Slot7, In(k1), In(k2), In(k3), Out(text)); }
HRESULT CHostDebugSettingsService::Slot8(const char* k1, const char* k2, const char* k3, const char* text) { return Forward<Hr<>>(m_pService, &SettingsSlots::Slot8, In(k1), In(k2), In(k3), In(text)); }
// The flag is read whatever the slot answered, and is the answer.
BOOL CHostDebugSettingsService::Slot9(const CString& k1, const CString& k2, const CString& k3, BOOL& flag) {
    // The answer is the flag itself: a zero flag is the failure, and the caller's flag keeps its value.
    BOOL answered = FALSE;
    // The host's flag lands in the local, not in the caller's variable, and the HRESULT is not
    // looked at.
    Forward<Nothing>(m_pService, &SettingsSlots::Slot9, InOrNull(k1), InOrNull(k2), InOrNull(k3), NonZeroOut<VARIANT_BOOL>(answered));
    // The caller's flag can only be raised here: if it was TRUE and the host gives zero, it stays
    // TRUE while the method returns FALSE. Callers must go by the return value.
    if (answered) flag = TRUE;
    return answered;
}
// The comparison narrows the BOOL: a flag of 2 or -1 is nonzero, yet goes out as false.
HRESULT CHostDebugSettingsService::Slot10(const char* k1, const char* k2, const char* k3, BOOL flag) { return Forward<Hr<>>(m_pService, &SettingsSlots::Slot10, In(k1), In(k2), In(k3), Flag(flag == 1)); }
// No result is given, so the caller cannot tell a failed call from one that found no files.
void CHostDebugSettingsService::GetCommandFiles(const CString& k1, const CString& k2, const CString& k3, CCommandFileList& files) {
    Forward<Nothing>(m_pService, &SettingsSlots::GetCommandFiles, InOrNull(k1), InOrNull(k2), InOrNull(k3), Out(files));
}
// The sense is the reverse of Slot5: here 1 means the text was read.
BOOL CHostDebugSettingsService::Slot13(const char* k1, const char* k2, const char* k3, CString& text) { return Forward<OneIfSucceeded>(m_pService, &SettingsSlots::Slot13, In(k1), In(k2), In(k3), Out(text)); }
void CHostDebugSettingsService::Slot14(const CString& t1, const CString& t2, const CString& t3, const CString& t4) { Forward<Nothing>(m_pService, &SettingsSlots::Slot14, InOrNull(t1), InOrNull(t2), InOrNull(t3), InOrNull(t4)); }
// Back to 1 for failure, as in Slot5; Slot20 does the same for its five input texts.
int CHostDebugSettingsService::Slot19(const char* t1, const char* t2, const char* t3, const char* t4, CString& text) { return Forward<OneIfFailed>(m_pService, &SettingsSlots::Slot19, In(t1), In(t2), In(t3), In(t4), Out(text)); }
int CHostDebugSettingsService::Slot20(const char* t1, const char* t2, const char* t3, const char* t4, const char* t5) { return Forward<OneIfFailed>(m_pService, &SettingsSlots::Slot20, In(t1), In(t2), In(t3), In(t4), In(t5)); }
// VARIANT_BOOL is 16 bits wide and BOOL is 32, so the slot cannot write straight into flag; the
// wrapper receives the narrow value and converts it.
BOOL CHostDebugSettingsService::Slot23(const char* k1, const char* k2, const char* k3, BOOL& flag) { return Forward<OneIfSucceeded>(m_pService, &SettingsSlots::Slot23, In(k1), In(k2), In(k3), NonZeroOut<VARIANT_BOOL>(flag)); }
// VARIANT_TRUE is -1 while TRUE is 1, which is why the flag is wrapped and not passed as it is.
BOOL CHostDebugSettingsService::Slot24(const char* k1, const char* k2, const char* k3, BOOL flag) { return Forward<OneIfSucceeded>(m_pService, &SettingsSlots::Slot24, In(k1), In(k2), In(k3), Flag(flag)); }
// The host returns one text, and items is filled from it by SplitOut. Slot26 is the way in, using
// the same separator, so the two must change together.
BOOL CHostDebugSettingsService::Slot25(const char* t1, const char* t2, CStringList& items) { return Forward<OneIfSucceeded>(m_pService, &SettingsSlots::Slot25, In(t1), In(t2), SplitOut{&items}); }
BOOL CHostDebugSettingsService::Slot26(const char* t1, const char* t2, const CStringList& items) { return Forward<OneIfSucceeded>(m_pService, &SettingsSlots::Slot26, In(t1), In(t2), JoinedIn{&items}); }
BOOL CHostDebugSettingsService::Slot27(const char* t1, const char* t2, int value) { return Forward<OneIfSucceeded>(m_pService, &SettingsSlots::Slot27, In(t1), In(t2), value); }
// OneIfSOk is stricter than OneIfSucceeded: S_FALSE is a success code, but it is not S_OK and so
// answers 0 here.
BOOL CHostDebugSettingsService::Slot28(const char* t1, const char* t2, const char* t3) { return Forward<OneIfSOk>(m_pService, &SettingsSlots::Slot28, In(t1), In(t2), In(t3)); }
BOOL CHostDebugSettingsService::Slot29(const char* t1, CString& text) { return Forward<OneIfSucceeded>(m_pService, &SettingsSlots::Slot29, In(t1), Out(text)); }
// The only method here that mixes In and InOrNull among its texts; keep the choice for each
// argument when editing.
BOOL CHostDebugSettingsService::Slot30(const char* t1, const char* t2) { return Forward<OneIfSucceeded>(m_pService, &SettingsSlots::Slot30, In(t1), InOrNull(t2)); }
BOOL CHostDebugSettingsService::Slot31(const char* t1, BOOL& flag) { return Forward<OneIfSucceeded>(m_pService, &SettingsSlots::Slot31, In(t1), NonZeroOut<VARIANT_BOOL>(flag)); }
BOOL CHostDebugSettingsService::Slot32(const char* t1, BOOL flag) { return Forward<OneIfSucceeded>(m_pService, &SettingsSlots::Slot32, In(t1), Flag(flag)); }
BOOL CHostDebugSettingsService::Slot33(const char* t1, const char* t2) { return Forward<OneIfSOk>(m_pService, &SettingsSlots::Slot33, In(t1), In(t2)); }
BOOL CHostDebugSettingsService::Slot38(const char* t1) { return Forward<OneIfSucceeded>(m_pService, &SettingsSlots::Slot38, InOrNull(t1)); }
// OneIfNotSOk gives 0 for S_OK alone and 1 for the rest, S_FALSE included. Slots 40 to 43 share
// this sense.
int CHostDebugSettingsService::Slot39(const char* k1, const char* k2, const char* k3, int value, int& out) { return Forward<OneIfNotSOk>(m_pService, &SettingsSlots::Slot39, In(k1), In(k2), In(k3), value, Out(out)); }
int CHostDebugSettingsService::Slot40(const char* k1, const char* k2, const char* k3, int v1, const char* t1, const char* t2, int v2, int v3, int v4, const char* t3, int w1, int w2, int w3, int w4, int w5, int w6) {
    // The ints are all of one type, so a swapped pair would still compile; the order here must
    // match the slot's parameters exactly.
    return Forward<OneIfNotSOk>(m_pService, &SettingsSlots::Slot40, In(k1), In(k2), In(k3), v1, In(t1), In(t2), v2, v3, v4, In(t3), w1, w2, w3, w4, w5, w6);
}
// Has the shape of Slot40 with the values coming back: n1 to n3 stand where v2 to v4 do, o2 where
// t3 does and m1 to m6 where w1 to w6 do. The text o1, placed before n1, has no counterpart there.
int CHostDebugSettingsService::Slot41(const char* k1, const char* k2, const char* k3, int v1, const char* t1, const char* t2, CString& o1, int& n1, int& n2, int& n3, CString& o2, int& m1, int& m2, int& m3, int& m4, int& m5, int& m6) {
    return Forward<OneIfNotSOk>(m_pService, &SettingsSlots::Slot41, In(k1), In(k2), In(k3), v1, In(t1), In(t2), Out(o1), Out(n1), Out(n2), Out(n3), Out(o2), Out(m1), Out(m2), Out(m3), Out(m4), Out(m5), Out(m6));
}
// The list goes through In directly and not through JoinedIn, so it is not sent as one "|" text as
// in Slot26. Slot43 likewise reads it with Out.
int CHostDebugSettingsService::Slot42(const char* k1, const char* k2, const char* k3, const CStringList& list) { return Forward<OneIfNotSOk>(m_pService, &SettingsSlots::Slot42, In(k1), In(k2), In(k3), In(list)); }
int CHostDebugSettingsService::Slot43(const char* k1, const char* k2, const char* k3, CStringList& list) { return Forward<OneIfNotSOk>(m_pService, &SettingsSlots::Slot43, In(k1), In(k2), In(k3), Out(list)); }
// Follows the argument order of Slot40, then adds w7, list and t4. The answer is reversed, though:
// 1 means S_OK here and 0 means it there.
BOOL CHostDebugSettingsService::Slot44(const CString& k1, const CString& k2, const CString& k3, int v1, const CString& t1, const CString& t2, int v2, int v3, int v4, const CString& t3, int w1, int w2, int w3, int w4, int w5, int w6, int w7, const CStringList& list, const CString& t4) {
    return Forward<OneIfSOk>(m_pService, &SettingsSlots::Slot44, InOrNull(k1), InOrNull(k2), InOrNull(k3), v1, InOrNull(t1), InOrNull(t2), v2, v3, v4, InOrNull(t3), w1, w2, w3, w4, w5, w6, w7, In(list), InOrNull(t4));
}
// The arguments match the stretch of Slot44 that runs from its t2 to its list, without keys.
BOOL CHostDebugSettingsService::Slot45(const CString& t1, int v1, int v2, int v3, const CString& t2, int w1, int w2, int w3, int w4, int w5, int w6, int w7, const CStringList& list) {
    return Forward<OneIfSOk>(m_pService, &SettingsSlots::Slot45, InOrNull(t1), v1, v2, v3, InOrNull(t2), w1, w2, w3, w4, w5, w6, w7, In(list));
}
// Directions are mixed: o1, o2, list and o3 are filled from the call, while the ints are inputs
// passed by value.
BOOL CHostDebugSettingsService::Slot46(const CString& k1, const CString& k2, const CString& k3, int v1, const CString& t1, const CString& t2, CString& o1, int v2, int v3, int v4, CString& o2, int w1, int w2, int w3, int w4, int w5, int w6, int w7, CStringList& list, CString& o3) {
    return Forward<OneIfSOk>(m_pService, &SettingsSlots::Slot46, InOrNull(k1), InOrNull(k2), InOrNull(k3), v1, InOrNull(t1), InOrNull(t2), Out(o1), v2, v3, v4, Out(o2), w1, w2, w3, w4, w5, w6, w7, Out(list), Out(o3));
}
// The shape of Slot45, with the second text and the list coming back instead of going in.
BOOL CHostDebugSettingsService::Slot47(const CString& t1, int v1, int v2, int v3, CString& o1, int w1, int w2, int w3, int w4, int w5, int w6, int w7, CStringList& list) {
    return Forward<OneIfSOk>(m_pService, &SettingsSlots::Slot47, InOrNull(t1), v1, v2, v3, Out(o1), w1, w2, w3, w4, w5, w6, w7, Out(list));
}
// Slot48 and Slot49 have the same signature and differ only in the slot named, so the compiler
// will not notice if they are confused.
BOOL CHostDebugSettingsService::Slot48(const CString& k1, const CString& k2, const CString& k3, int value, const CString& text) { return Forward<OneIfSOk>(m_pService, &SettingsSlots::Slot48, InOrNull(k1), InOrNull(k2), InOrNull(k3), value, InOrNull(text)); }
BOOL CHostDebugSettingsService::Slot49(const CString& k1, const CString& k2, const CString& k3, int value, const CString& text) { return Forward<OneIfSOk>(m_pService, &SettingsSlots::Slot49, InOrNull(k1), InOrNull(k2), InOrNull(k3), value, InOrNull(text)); }
BOOL CHostDebugSettingsService::Slot50(const CString& k1, const CString& k2, const CString& k3, BOOL& flag) { return Forward<OneIfSOk>(m_pService, &SettingsSlots::Slot50, InOrNull(k1), InOrNull(k2), InOrNull(k3), NonZeroOut<VARIANT_BOOL>(flag)); }
BOOL CHostDebugSettingsService::Slot51(const CString& k1, const CString& k2, const CString& k3, BOOL flag) { return Forward<OneIfSOk>(m_pService, &SettingsSlots::Slot51, InOrNull(k1), InOrNull(k2), InOrNull(k3), Flag(flag)); }
// This slot takes an int and not a VARIANT_BOOL, so Flag is not used; any nonzero value is reduced
// to 1, for example 5 goes out as 1.
BOOL CHostDebugSettingsService::Slot52(const char* k1, const char* k2, const char* k3, BOOL on) { return Forward<OneIfSOk>(m_pService, &SettingsSlots::Slot52, InOrNull(k1), InOrNull(k2), InOrNull(k3), on ? 1 : 0); }
// The wrapper is typed int to match the slot's parameter; the VARIANT_BOOL form used by Slot50
// would have the wrong width here.
BOOL CHostDebugSettingsService::Slot53(const char* k1, const char* k2, const char* k3, BOOL& on) { return Forward<OneIfSOk>(m_pService, &SettingsSlots::Slot53, InOrNull(k1), InOrNull(k2), InOrNull(k3), NonZeroOut<int>(on)); }
// Slot54 and Slot55 repeat the pattern of Slot52 and Slot53 on another pair of slots.
BOOL CHostDebugSettingsService::Slot54(const char* k1, const char* k2, const char* k3, BOOL on) { return Forward<OneIfSOk>(m_pService, &SettingsSlots::Slot54, InOrNull(k1), InOrNull(k2), InOrNull(k3), on ? 1 : 0); }
BOOL CHostDebugSettingsService::Slot55(const char* k1, const char* k2, const char* k3, BOOL& on) { return Forward<OneIfSOk>(m_pService, &SettingsSlots::Slot55, InOrNull(k1), InOrNull(k2), InOrNull(k3), NonZeroOut<int>(on)); }
// clang-format on
