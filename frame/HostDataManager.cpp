/*
 * Wraps the IDE's data manager: the slot methods convert plain C++ arguments through small
 * adapters, call one numbered slot by way of Forward, and turn the HRESULT into the answer named
 * by the policy in angle brackets. Most calls go to the IZDataManager4 pointer found once in the
 * constructor; a few need another data manager interface and ask the host for it at call time.
 * Local helpers cover the repeated shapes: a read with a fallback, a lone number and a lone text.
 * Nonzero means failure under some policies and success under others, so the policy is part of a
 * method's contract.
 */
#include "frame/HostDataManager.h"

#include "platform/ide/DataManagerBase.h"
#include "platform/ide/Services.h"
#include "frame/HostForward.h"

using namespace frame::fwd;

namespace {
using I4 = IZDataManager4;

// A failed read gives the caller's default, when there is one.
int OrDefault(int failed, int& out, const int* def) {
    // Must run after the slot call, so that the default replaces whatever the failed call left in
    // `out`. The failure is still returned: with `failed` 1 and *def 5, the caller gets 5 in `out`
    // and 1 as the answer. With a null `def`, `out` is left alone.
    if (failed && def) out = *def;
    return failed;
}
int OrDefault(int failed, CString& out, const char* def) {
    // The test is for a null pointer, not for an empty text: an empty string is a valid default
    // and clears `out`.
    if (failed && def) out = def;
    return failed;
}

// The slots that only hand out one number: 0 without the service or when the slot writes none.
int NumberOf(I4* service, HRESULT (I4::*slot)(int*)) {
    // Zeroed first because the HRESULT is not looked at, so x must hold a usable answer even when
    // nothing is written. The parameter type admits only slots that take a single int pointer; one
    // with further arguments does not compile.
    int x = 0;
    Forward<Nothing>(service, slot, Out(x));
    return x;
}

// The slots that only hand out one text, to the caller's string and as the answer.
CString TextOf(I4* service, HRESULT (I4::*slot)(BSTR*), CString& text) {
    // Checked here although Forward copes with a missing service too, because the last line would
    // otherwise answer with the caller's old text. With "abc" in `text` and no service, the answer
    // is empty and `text` still holds "abc".
    if (!service) return CString();
    // The answer returned below is a copy of `text` as it stands after the call, so both carry the
    // same characters, and a failure is not reported separately.
    Forward<Nothing>(service, slot, Out(text));
    return text;
}
} // namespace

// The host pointer is kept because the methods on the other interfaces look their service up
// through it at each call, so the host must still be alive then.
CHostDataManager::CHostDataManager(IZComponentHost* host) : m_pHost(host) {
    // The result may be null: a few methods below test it themselves, and the rest leave that to
    // Forward.
    m_pService = ServiceOf<IZDataManager4>(host, IID_IZDataManager4);
}

// clang-format off
void CHostDataManager::Slot3(const char* t0, const char* t1, int n2) { Forward<Nothing>(m_pService, &I4::Slot3, In(t0), In(t1), n2); }
void CHostDataManager::Slot4(const char* t0, const char* t1, const char* t2) { Forward<Nothing>(m_pService, &I4::Slot4, In(t0), In(t1), In(t2)); }
void CHostDataManager::Slot5(const char* t0, int n1) { Forward<Nothing>(m_pService, &I4::Slot5, In(t0), n1); }
void CHostDataManager::Slot6(const char* t0, const char* t1) { Forward<Nothing>(m_pService, &I4::Slot6, In(t0), In(t1)); }
// `out` goes to OrDefault by reference, so the order in which the arguments are evaluated doesn't
// matter: the default is written inside OrDefault, after Forward has returned.
int CHostDataManager::Slot7(const char* t0, const char* t1, int& out, const int* def) {
    return OrDefault(Forward<OneIfFailed>(m_pService, &I4::Slot7, In(t0), In(t1), Out(out)), out, def);
}
int CHostDataManager::Slot8(const char* t0, const char* t1, CString& o2, const char* def) {
    return OrDefault(Forward<OneIfFailed>(m_pService, &I4::Slot8, In(t0), In(t1), Out(o2)), o2, def);
}
int CHostDataManager::Slot9(const char* t0, int& out, const int* def) {
    return OrDefault(Forward<OneIfFailed>(m_pService, &I4::Slot9, In(t0), Out(out)), out, def);
}
int CHostDataManager::Slot10(const char* t0, CString& o1, const char* def) {
    return OrDefault(Forward<OneIfFailed>(m_pService, &I4::Slot10, In(t0), Out(o1)), o1, def);
}
// From here to Slot31 a nonzero answer means failure. The policy asks about failure, not about
// S_OK, so S_FALSE counts as success, unlike in the methods with OneIfNotSOk.
int CHostDataManager::Slot11(const char* t0, const char* t1, const char* t2, const char* t3, const char* t4) { return Forward<OneIfFailed>(m_pService, &I4::Slot11, In(t0), In(t1), In(t2), In(t3), In(t4)); }
int CHostDataManager::Slot12(const char* t0, const char* t1, const char* t2, const char* t3) { return Forward<OneIfFailed>(m_pService, &I4::Slot12, In(t0), In(t1), In(t2), In(t3)); }
int CHostDataManager::Slot13(const char* t0, const char* t1, const char* t2) { return Forward<OneIfFailed>(m_pService, &I4::Slot13, In(t0), In(t1), In(t2)); }
int CHostDataManager::Slot17(const char* t0, const char* t1, const char* t2, const char* t3, CString& o4) { return Forward<OneIfFailed>(m_pService, &I4::Slot17, In(t0), In(t1), In(t2), In(t3), Out(o4)); }
int CHostDataManager::Slot18(const char* t0, const char* t1, const char* t2, CString& o3) { return Forward<OneIfFailed>(m_pService, &I4::Slot18, In(t0), In(t1), In(t2), Out(o3)); }
int CHostDataManager::Slot19(const char* t0, const char* t1, CString& o2) { return Forward<OneIfFailed>(m_pService, &I4::Slot19, In(t0), In(t1), Out(o2)); }
// InOrNull is used for the text inputs from here to Slot31, where Slot11 with the same five texts
// uses In. The choice decides what the slot is handed, so keep the adapters as they are when
// copying a line.
int CHostDataManager::Slot23(const char* t0, const char* t1, const char* t2, const char* t3, const char* t4) { return Forward<OneIfFailed>(m_pService, &I4::Slot23, InOrNull(t0), InOrNull(t1), InOrNull(t2), InOrNull(t3), InOrNull(t4)); }
int CHostDataManager::Slot25(const char* t0, const char* t1, const char* t2) { return Forward<OneIfFailed>(m_pService, &I4::Slot25, InOrNull(t0), InOrNull(t1), InOrNull(t2)); }
int CHostDataManager::Slot29(const char* t0, const char* t1, const char* t2, const char* t3, CString& o4) { return Forward<OneIfFailed>(m_pService, &I4::Slot29, InOrNull(t0), InOrNull(t1), InOrNull(t2), InOrNull(t3), Out(o4)); }
int CHostDataManager::Slot31(const char* t0, const char* t1, CString& o2) { return Forward<OneIfFailed>(m_pService, &I4::Slot31, InOrNull(t0), InOrNull(t1), Out(o2)); }
// The direction of a list is told by its adapter and its constness: Slot35 and Slot36 fill the
// caller's list through Out, Slot37 and Slot38 take a const list through In. The methods are void,
// so a failed read is not reported.
void CHostDataManager::Slot35(CDoubleStringList& l0) { Forward<Nothing>(m_pService, &I4::Slot35, Out(l0)); }
void CHostDataManager::Slot36(CDoubleStringList& l0) { Forward<Nothing>(m_pService, &I4::Slot36, Out(l0)); }
void CHostDataManager::Slot37(const CDoubleStringList& l0) { Forward<Nothing>(m_pService, &I4::Slot37, In(l0)); }
void CHostDataManager::Slot38(const CDoubleStringList& l0) { Forward<Nothing>(m_pService, &I4::Slot38, In(l0)); }
void CHostDataManager::Slot39(CQuadStringPtrList& l0) { Forward<Nothing>(m_pService, &I4::Slot39, Out(l0)); }
void CHostDataManager::Slot40(CQuadStringPtrList& l0) { Forward<Nothing>(m_pService, &I4::Slot40, Out(l0)); }
void CHostDataManager::Slot41(const CQuadStringPtrList& l0) { Forward<Nothing>(m_pService, &I4::Slot41, In(l0)); }
void CHostDataManager::Slot42(const CQuadStringPtrList& l0) { Forward<Nothing>(m_pService, &I4::Slot42, In(l0)); }
void CHostDataManager::Slot43(CCustomPlaceholderMap& l0) { Forward<Nothing>(m_pService, &I4::Slot43, Out(l0)); }
void CHostDataManager::Slot44(CCustomPlaceholderMap& l0) { Forward<Nothing>(m_pService, &I4::Slot44, Out(l0)); }
void CHostDataManager::Slot45(const CCustomPlaceholderMap& l0) { Forward<Nothing>(m_pService, &I4::Slot45, In(l0)); }
void CHostDataManager::Slot46(const CCustomPlaceholderMap& l0) { Forward<Nothing>(m_pService, &I4::Slot46, In(l0)); }
void CHostDataManager::Slot47(int n0, CString& o1) { Forward<Nothing>(m_pService, &I4::Slot47, n0, Out(o1)); }
void CHostDataManager::Slot48(int n0, const char* t1) { Forward<Nothing>(m_pService, &I4::Slot48, n0, In(t1)); }
// The policy is Zero here and in Slot50, not OneIfFailed as in Slot19, which has the same
// arguments; an answer of 0 from these two is no proof that the call worked.
int CHostDataManager::Slot49(const char* t0, const char* t1, CString& o2) { return Forward<Zero>(m_pService, &I4::Slot49, In(t0), In(t1), Out(o2)); }
int CHostDataManager::Slot50(const char* t0, const char* t1, const char* t2) { return Forward<Zero>(m_pService, &I4::Slot50, In(t0), In(t1), In(t2)); }
// The argument is a pointer to the slot, not a call: NumberOf makes the call. An answer of 0 is
// ambiguous, since a slot that hands out 0 looks the same as a missing service.
int CHostDataManager::Slot51() { return NumberOf(m_pService, &I4::Slot51); }
int CHostDataManager::Slot52() { return NumberOf(m_pService, &I4::Slot52); }
// The text arrives twice, in o0 and as the returned copy. They can differ when there is no
// service: the returned text is empty and o0 keeps its content.
CString CHostDataManager::Slot53(CString& o0) { return TextOf(m_pService, &I4::Slot53, o0); }
CString CHostDataManager::Slot54(CString& o0) { return TextOf(m_pService, &I4::Slot54, o0); }
CString CHostDataManager::Slot55(CString& o0) { return TextOf(m_pService, &I4::Slot55, o0); }
// Hr<> gives the caller an HRESULT, so compare it with S_OK or use SUCCEEDED: S_OK is 0, and a
// plain truth test would read success as false.
HRESULT CHostDataManager::Slot56(int n0) { return Forward<Hr<>>(m_pService, &I4::Slot56, n0); }
void CHostDataManager::Slot57(const char* t0) { Forward<Nothing>(m_pService, &I4::Slot57, In(t0)); }
void CHostDataManager::Slot58(const char* t0) { Forward<Nothing>(m_pService, &I4::Slot58, In(t0)); }
void CHostDataManager::Slot59(const char* t0) { Forward<Nothing>(m_pService, &I4::Slot59, In(t0)); }
void CHostDataManager::Slot60(CStringPairNumberPtrList& l0) { Forward<Nothing>(m_pService, &I4::Slot60, Out(l0)); }
void CHostDataManager::Slot61(const CStringPairNumberPtrList& l0) { Forward<Nothing>(m_pService, &I4::Slot61, In(l0)); }
void CHostDataManager::Slot62(CString& o0, CString& o1) { Forward<Nothing>(m_pService, &I4::Slot62, Out(o0), Out(o1)); }
// The sense turns round here: nonzero is success in Slot63 to Slot65, where Slot11 to Slot31
// answer nonzero for failure.
int CHostDataManager::Slot63(const char* t0, const char* t1) { return Forward<OneIfSucceeded>(m_pService, &I4::Slot63, InOrNull(t0), InOrNull(t1)); }
int CHostDataManager::Slot64(const char* t0) { return Forward<OneIfSucceeded>(m_pService, &I4::Slot64, InOrNull(t0)); }
int CHostDataManager::Slot65(const char* t0) { return Forward<OneIfSucceeded>(m_pService, &I4::Slot65, InOrNull(t0)); }
int CHostDataManager::Slot66() { return NumberOf(m_pService, &I4::Slot66); }
int CHostDataManager::Slot67() { return NumberOf(m_pService, &I4::Slot67); }
int CHostDataManager::Slot68() { return NumberOf(m_pService, &I4::Slot68); }
int CHostDataManager::Slot69() { return NumberOf(m_pService, &I4::Slot69); }
int CHostDataManager::Slot70() { return NumberOf(m_pService, &I4::Slot70); }
int CHostDataManager::Slot71() { return NumberOf(m_pService, &I4::Slot71); }
int CHostDataManager::Slot72() { return NumberOf(m_pService, &I4::Slot72); }
void CHostDataManager::Slot74(CString& o0, CString& o1, CString& o2) { Forward<Nothing>(m_pService, &I4::Slot74, Out(o0), Out(o1), Out(o2)); }
int CHostDataManager::Slot75() { return NumberOf(m_pService, &I4::Slot75); }
void CHostDataManager::Slot76(int n0, int n1, int n2, int n3, int n4, int n5, int n6, int n7, CString& o8, CString& o9, CString& o10) {
    // Not m_pService: the member pointer belongs to IZDataManagerBase, so the object is fetched
    // under that interface for each call. The type and the IID are written separately and must
    // name the same interface.
    Forward<Nothing>(ServiceOf<IZDataManagerBase>(m_pHost, IID_IZDataManagerBase), &IZDataManagerBase::Slot76, n0, n1, n2, n3, n4, n5, n6, n7, Out(o8), Out(o9), Out(o10));
}
void CHostDataManager::Slot77(int n0, int n1, int n2, int n3, int n4, int n5, int n6, int n7, const char* t8, const char* t9, const char* t10) {
    // Mirrors Slot76 argument for argument, with the three texts turned from Out to In. The eight
    // ints share one type, so two swapped ones still compile; keep them in the order n0 to n7.
    Forward<Nothing>(ServiceOf<IZDataManagerBase>(m_pHost, IID_IZDataManagerBase), &IZDataManagerBase::Slot77, n0, n1, n2, n3, n4, n5, n6, n7, In(t8), In(t9), In(t10));
}
int CHostDataManager::Slot78() { return NumberOf(m_pService, &I4::Slot78); }
int CHostDataManager::Slot79() { return NumberOf(m_pService, &I4::Slot79); }
int CHostDataManager::Slot80() { return NumberOf(m_pService, &I4::Slot80); }
int CHostDataManager::Slot81() { return NumberOf(m_pService, &I4::Slot81); }
int CHostDataManager::Slot82() { return NumberOf(m_pService, &I4::Slot82); }
int CHostDataManager::Slot83() { return NumberOf(m_pService, &I4::Slot83); }
int CHostDataManager::Slot84() { return NumberOf(m_pService, &I4::Slot84); }
HRESULT CHostDataManager::Slot85(int n0, int n1, int n2, int n3, int n4, int n5, int n6) { return Forward<Hr<>>(m_pService, &I4::Slot85, n0, n1, n2, n3, n4, n5, n6); }
HRESULT CHostDataManager::Slot86(int n0, int n1, int n2, int n3, int n4, int n5, int n6) { return Forward<Hr<>>(m_pService, &I4::Slot86, n0, n1, n2, n3, n4, n5, n6); }
int CHostDataManager::Slot87() { return NumberOf(m_pService, &I4::Slot87); }
int CHostDataManager::Slot88() { return NumberOf(m_pService, &I4::Slot88); }
int CHostDataManager::Slot89() { return NumberOf(m_pService, &I4::Slot89); }
HRESULT CHostDataManager::Slot90(int n0) { return Forward<Hr<>>(m_pService, &I4::Slot90, n0); }
int CHostDataManager::Slot91() { return NumberOf(m_pService, &I4::Slot91); }
int CHostDataManager::Slot92() { return NumberOf(m_pService, &I4::Slot92); }
CString CHostDataManager::Slot93(CString& o0) { return TextOf(m_pService, &I4::Slot93, o0); }
void CHostDataManager::Slot95(int n0, int n1, int n2, int n3, int n4, CString& o5, int n6) {
    Forward<Nothing>(ServiceOf<IZDataManagerBase>(m_pHost, IID_IZDataManagerBase), &IZDataManagerBase::Slot95, n0, n1, n2, n3, n4, Out(o5), n6);
}
void CHostDataManager::Slot96(int n0, int n1, int n2, int n3, int n4, const char* t5, int n6) {
    Forward<Nothing>(ServiceOf<IZDataManagerBase>(m_pHost, IID_IZDataManagerBase), &IZDataManagerBase::Slot96, n0, n1, n2, n3, n4, In(t5), n6);
}
void CHostDataManager::Slot97(const char* t0, CStringList& l1) { Forward<Nothing>(m_pService, &I4::Slot97, In(t0), Out(l1)); }
void CHostDataManager::Slot98(const char* t0, const CStringList& l1) { Forward<Nothing>(m_pService, &I4::Slot98, In(t0), In(l1)); }
void CHostDataManager::Slot99(CStringList& l0) { Forward<Nothing>(m_pService, &I4::Slot99, Out(l0)); }
void CHostDataManager::Slot100(const CStringList& l0) { Forward<Nothing>(m_pService, &I4::Slot100, In(l0)); }
int CHostDataManager::Slot129(const char* t0, const char* t1, const char* t2, const char* t3, const char* t4) { return Forward<OneIfSucceeded>(m_pService, &I4::Slot129, InOrNull(t0), InOrNull(t1), InOrNull(t2), InOrNull(t3), InOrNull(t4)); }
// A failed call empties the text.
int CHostDataManager::Slot132(const char* t0, const char* t1, const char* t2, const char* t3, CString& o4) {
    // The answer is kept in a variable because o4 may still have to be corrected: the text must be
    // emptied after Forward has finished with it, not before.
    int ok = Forward<OneIfSucceeded>(m_pService, &I4::Slot132, InOrNull(t0), InOrNull(t1), InOrNull(t2), InOrNull(t3), Out(o4));
    // The service is tested again so that only a call that was really made can clear the text;
    // without a service o4 is not emptied here.
    if (m_pService && !ok) o4.Empty();
    return ok;
}
// From here to Slot151 nonzero is success and the text inputs use In. Unlike Slot132, these
// methods do not empty the out text themselves after a failure, so use it only when the answer is
// nonzero.
int CHostDataManager::Slot141(const char* t0, const char* t1, CString& o2) { return Forward<OneIfSucceeded>(m_pService, &I4::Slot141, In(t0), In(t1), Out(o2)); }
int CHostDataManager::Slot142(const char* t0, const char* t1, const char* t2) { return Forward<OneIfSucceeded>(m_pService, &I4::Slot142, In(t0), In(t1), In(t2)); }
int CHostDataManager::Slot143(const char* t0, const char* t1, const char* t2, const char* t3, CString& o4) { return Forward<OneIfSucceeded>(m_pService, &I4::Slot143, In(t0), In(t1), In(t2), In(t3), Out(o4)); }
int CHostDataManager::Slot144(const char* t0, const char* t1, const char* t2, const char* t3, const char* t4) { return Forward<OneIfSucceeded>(m_pService, &I4::Slot144, In(t0), In(t1), In(t2), In(t3), In(t4)); }
int CHostDataManager::Slot145(const char* t0, const char* t1, const char* t2, const char* t3, const char* t4, CString& o5) { return Forward<OneIfSucceeded>(m_pService, &I4::Slot145, In(t0), In(t1), In(t2), In(t3), In(t4), Out(o5)); }
int CHostDataManager::Slot146(const char* t0, const char* t1, const char* t2, const char* t3, const char* t4, const char* t5) { return Forward<OneIfSucceeded>(m_pService, &I4::Slot146, In(t0), In(t1), In(t2), In(t3), In(t4), In(t5)); }
// Slot147 and Slot148 have the argument lists of Slot145 and Slot146, so nothing but the slot
// number tells each pair apart, and the compiler accepts one for the other.
int CHostDataManager::Slot147(const char* t0, const char* t1, const char* t2, const char* t3, const char* t4, CString& o5) { return Forward<OneIfSucceeded>(m_pService, &I4::Slot147, In(t0), In(t1), In(t2), In(t3), In(t4), Out(o5)); }
int CHostDataManager::Slot148(const char* t0, const char* t1, const char* t2, const char* t3, const char* t4, const char* t5) { return Forward<OneIfSucceeded>(m_pService, &I4::Slot148, In(t0), In(t1), In(t2), In(t3), In(t4), In(t5)); }
int CHostDataManager::Slot149(const char* t0, const char* t1, const char* t2, const char* t3, const char* t4, const char* t5, CString& o6) { return Forward<OneIfSucceeded>(m_pService, &I4::Slot149, In(t0), In(t1), In(t2), In(t3), In(t4), In(t5), Out(o6)); }
int CHostDataManager::Slot150(const char* t0, const char* t1, const char* t2, const char* t3, const char* t4, const char* t5, const char* t6) { return Forward<OneIfSucceeded>(m_pService, &I4::Slot150, In(t0), In(t1), In(t2), In(t3), In(t4), In(t5), In(t6)); }
int CHostDataManager::Slot151(const char* t0, const char* t1, const char* t2) { return Forward<OneIfSucceeded>(m_pService, &I4::Slot151, In(t0), In(t1), In(t2)); }
void CHostDataManager::Slot152(const char* t0, const char* t1, const char* t2) { Forward<Nothing>(m_pService, &I4::Slot152, In(t0), In(t1), In(t2)); }
void CHostDataManager::Slot153(const char* t0, const char* t1, const char* t2) { Forward<Nothing>(m_pService, &I4::Slot153, In(t0), In(t1), In(t2)); }
void CHostDataManager::Slot154(const char* t0, const char* t1, CStringList& l2) { Forward<Nothing>(m_pService, &I4::Slot154, In(t0), In(t1), Out(l2)); }
void CHostDataManager::Slot162(int n0, int n1, int n2, int n3, int n4, CString& o5, int n6, int n7) {
    // Served by IZDataManager2, fetched for this call. Compared with Slot95 the slot takes one
    // more int at the end, n7, while n0 to n6 and the text keep their places.
    Forward<Nothing>(ServiceOf<IZDataManager2>(m_pHost, IID_IZDataManager2), &IZDataManager2::Slot162, n0, n1, n2, n3, n4, Out(o5), n6, n7);
}
void CHostDataManager::Slot163(int n0, int n1, int n2, int n3, int n4, const char* t5, int n6, int n7) {
    Forward<Nothing>(ServiceOf<IZDataManager2>(m_pHost, IID_IZDataManager2), &IZDataManager2::Slot163, n0, n1, n2, n3, n4, In(t5), n6, n7);
}
int CHostDataManager::Slot164() { return NumberOf(m_pService, &I4::Slot164); }
void CHostDataManager::Slot165(int n0, int n1, int n2, int n3, int n4, int n5, int n6, int n7, CString& o8, CString& o9, CString& o10, int n11) {
    // Same head as Slot76, eight ints and three texts, plus one trailing int. The tail grows
    // through the series: none in Slot76, one here, two in Slot207 and eight in Slot218.
    Forward<Nothing>(ServiceOf<IZDataManager2>(m_pHost, IID_IZDataManager2), &IZDataManager2::Slot165, n0, n1, n2, n3, n4, n5, n6, n7, Out(o8), Out(o9), Out(o10), n11);
}
void CHostDataManager::Slot166(int n0, int n1, int n2, int n3, int n4, int n5, int n6, int n7, const char* t8, const char* t9, const char* t10, int n11) {
    Forward<Nothing>(ServiceOf<IZDataManager2>(m_pHost, IID_IZDataManager2), &IZDataManager2::Slot166, n0, n1, n2, n3, n4, n5, n6, n7, In(t8), In(t9), In(t10), n11);
}
int CHostDataManager::Slot168(const char* t0, int& flag) {
    Forward<Nothing>(m_pService, &I4::Slot168, In(t0), IsOneOut<int>(flag));
    // Without a service the answer is a fixed 0, whatever `flag` holds on entry; the HRESULT is
    // not reported in either case.
    return m_pService ? flag : 0;
}
void CHostDataManager::Slot169(const char* t0, int n1) { Forward<Nothing>(m_pService, &I4::Slot169, In(t0), n1); }
int CHostDataManager::Slot170(const char* t0, int& flag) {
    // Like Slot168 in all but the slot: the flag is both the out argument and the answer, and it
    // is read in a later statement, once the adapter has finished with it.
    Forward<Nothing>(m_pService, &I4::Slot170, In(t0), IsOneOut<int>(flag));
    return m_pService ? flag : 0;
}
void CHostDataManager::Slot171(const char* t0, int n1) { Forward<Nothing>(m_pService, &I4::Slot171, In(t0), n1); }
// From here to Slot189 nonzero stands for anything other than S_OK, so S_FALSE, which Slot19 would
// count as success, is a failure here.
int CHostDataManager::Slot172(const char* t0, const char* t1, CString& o2) { return Forward<OneIfNotSOk>(m_pService, &I4::Slot172, InOrNull(t0), InOrNull(t1), Out(o2)); }
int CHostDataManager::Slot173(const char* t0, const char* t1, CString& o2) { return Forward<OneIfNotSOk>(m_pService, &I4::Slot173, InOrNull(t0), InOrNull(t1), Out(o2)); }
int CHostDataManager::Slot174(const char* t0, const char* t1, const char* t2) { return Forward<OneIfNotSOk>(m_pService, &I4::Slot174, InOrNull(t0), InOrNull(t1), In(t2)); }
int CHostDataManager::Slot175(const char* t0, const char* t1, const char* t2) { return Forward<OneIfNotSOk>(m_pService, &I4::Slot175, InOrNull(t0), InOrNull(t1), In(t2)); }
int CHostDataManager::Slot176(const char* t0, CStringPairNumberPtrList& l1) { return Forward<OneIfNotSOk>(m_pService, &I4::Slot176, InOrNull(t0), Out(l1)); }
int CHostDataManager::Slot177(const char* t0, const CStringPairNumberPtrList& l1) { return Forward<OneIfNotSOk>(m_pService, &I4::Slot177, InOrNull(t0), In(l1)); }
int CHostDataManager::Slot178(const char* t0, CString& o1, CString& o2) { return Forward<OneIfNotSOk>(m_pService, &I4::Slot178, InOrNull(t0), Out(o1), Out(o2)); }
int CHostDataManager::Slot179(const char* t0, const char* t1, const char* t2) { return Forward<OneIfNotSOk>(m_pService, &I4::Slot179, InOrNull(t0), InOrNull(t1), InOrNull(t2)); }
int CHostDataManager::Slot180(const char* t0, const char* t1) { return Forward<OneIfNotSOk>(m_pService, &I4::Slot180, InOrNull(t0), InOrNull(t1)); }
int CHostDataManager::Slot181(const char* t0, const char* t1) { return Forward<OneIfNotSOk>(m_pService, &I4::Slot181, InOrNull(t0), InOrNull(t1)); }
// The collection types of Slot35 to Slot46 return here up to Slot187, each with one fill and one
// const input, now with a text in front and a reported outcome.
int CHostDataManager::Slot182(const char* t0, CDoubleStringList& l1) { return Forward<OneIfNotSOk>(m_pService, &I4::Slot182, InOrNull(t0), Out(l1)); }
int CHostDataManager::Slot183(const char* t0, const CDoubleStringList& l1) { return Forward<OneIfNotSOk>(m_pService, &I4::Slot183, InOrNull(t0), In(l1)); }
int CHostDataManager::Slot184(const char* t0, CQuadStringPtrList& l1) { return Forward<OneIfNotSOk>(m_pService, &I4::Slot184, InOrNull(t0), Out(l1)); }
int CHostDataManager::Slot185(const char* t0, const CQuadStringPtrList& l1) { return Forward<OneIfNotSOk>(m_pService, &I4::Slot185, InOrNull(t0), In(l1)); }
int CHostDataManager::Slot186(const char* t0, CCustomPlaceholderMap& l1) { return Forward<OneIfNotSOk>(m_pService, &I4::Slot186, InOrNull(t0), Out(l1)); }
int CHostDataManager::Slot187(const char* t0, const CCustomPlaceholderMap& l1) { return Forward<OneIfNotSOk>(m_pService, &I4::Slot187, InOrNull(t0), In(l1)); }
// The answer here is the outcome of the call and the flag comes back only by reference, unlike
// Slot168, which returns the flag itself. Check the answer before using the flag or o2.
int CHostDataManager::Slot188(const char* t0, int& flag, CString& o2) { return Forward<OneIfNotSOk>(m_pService, &I4::Slot188, InOrNull(t0), IsOneOut<int>(flag), Out(o2)); }
int CHostDataManager::Slot189(const char* t0, int n1, const char* t2) { return Forward<OneIfNotSOk>(m_pService, &I4::Slot189, InOrNull(t0), n1, In(t2)); }
// Back to OneIfFailed up to Slot193, so S_FALSE counts as success again. Four texts come out of
// one call, and each needs a string of its own.
int CHostDataManager::Slot190(const char* t0, const char* t1, int n2, CString& o3, CString& o4, CString& o5, CString& o6) { return Forward<OneIfFailed>(m_pService, &I4::Slot190, InOrNull(t0), InOrNull(t1), n2, Out(o3), Out(o4), Out(o5), Out(o6)); }
int CHostDataManager::Slot191(const char* t0, const char* t1, CString& o2) { return Forward<OneIfFailed>(m_pService, &I4::Slot191, InOrNull(t0), InOrNull(t1), Out(o2)); }
int CHostDataManager::Slot192(const char* t0, const char* t1, int n2, const char* t3, const char* t4, const char* t5, const char* t6) { return Forward<OneIfFailed>(m_pService, &I4::Slot192, InOrNull(t0), InOrNull(t1), n2, InOrNull(t3), InOrNull(t4), InOrNull(t5), InOrNull(t6)); }
int CHostDataManager::Slot193(const char* t0, const char* t1, int n2, const char* t3, const char* t4, const char* t5, const char* t6) { return Forward<OneIfFailed>(m_pService, &I4::Slot193, InOrNull(t0), InOrNull(t1), n2, InOrNull(t3), InOrNull(t4), InOrNull(t5), InOrNull(t6)); }
void CHostDataManager::Slot194(int n0, int n1, int n2, int n3, int n4, CString& o5, int n6, int n7, int n8, CString& o9) {
    // The slot belongs to IZDataManager3, so that service is fetched for the call. After the eight
    // arguments of Slot162 come n8 and a second text, o9.
    Forward<Nothing>(ServiceOf<IZDataManager3>(m_pHost, IID_IZDataManager3), &IZDataManager3::Slot194, n0, n1, n2, n3, n4, Out(o5), n6, n7, n8, Out(o9));
}
void CHostDataManager::Slot195(int n0, int n1, int n2, int n3, int n4, const char* t5, int n6, int n7, int n8, const char* t9) {
    Forward<Nothing>(ServiceOf<IZDataManager3>(m_pHost, IID_IZDataManager3), &IZDataManager3::Slot195, n0, n1, n2, n3, n4, In(t5), n6, n7, n8, In(t9));
}
void CHostDataManager::Slot198(CString& o0) { Forward<Nothing>(m_pService, &I4::Slot198, Out(o0)); }
void CHostDataManager::Slot199(const char* t0) { Forward<Nothing>(m_pService, &I4::Slot199, In(t0)); }
int CHostDataManager::Slot201(const char* t0, int n1, const CString& t2, int n3) { return Forward<OneIfNotSOk>(m_pService, &I4::Slot201, In(t0), n1, In(t2), n3); }
int CHostDataManager::Slot202(const char* t0, const int* n1, CString& o2, int& number) {
    // Forward would cope with a missing service, but *n1 is one of its arguments and would be read
    // before Forward starts. The early return lets a caller without a service pass a null n1.
    if (!m_pService) return 0; // before the number is read
    // With a service n1 must point to a number, as it is dereferenced unchecked. Both o2 and
    // `number` come out of the call, and an answer of 1 means S_OK.
    return Forward<OneIfSOk>(m_pService, &I4::Slot202, In(t0), *n1, Out(o2), Out(number));
}
int CHostDataManager::Slot203(const char* t0, const CString& t1, const CString& t2) { return Forward<OneIfNotSOk>(m_pService, &I4::Slot203, In(t0), In(t1), In(t2)); }
int CHostDataManager::Slot204(const char* t0, const CString& t1, CString& o2) { return Forward<OneIfSOk>(m_pService, &I4::Slot204, In(t0), In(t1), Out(o2)); }
// Slot205 and Slot206 take the same arguments and answer the opposite way: after S_OK the first
// gives 0 and the second 1.
int CHostDataManager::Slot205(const char* t0, const char* t1, const char* t2, int n3, int n4) { return Forward<OneIfNotSOk>(m_pService, &I4::Slot205, In(t0), In(t1), In(t2), n3, n4); }
int CHostDataManager::Slot206(const char* t0, const char* t1, const char* t2, int n3, int n4) { return Forward<OneIfSOk>(m_pService, &I4::Slot206, In(t0), In(t1), In(t2), n3, n4); }
void CHostDataManager::Slot207(int n0, int n1, int n2, int n3, int n4, int n5, int n6, int n7, CString& o8, CString& o9, CString& o10, int n11, int n12) {
    Forward<Nothing>(m_pService, &I4::Slot207, n0, n1, n2, n3, n4, n5, n6, n7, Out(o8), Out(o9), Out(o10), n11, n12);
}
void CHostDataManager::Slot208(int n0, int n1, int n2, int n3, int n4, int n5, int n6, int n7, const char* t8, const char* t9, const char* t10, int n11, int n12) {
    Forward<Nothing>(m_pService, &I4::Slot208, n0, n1, n2, n3, n4, n5, n6, n7, In(t8), In(t9), In(t10), n11, n12);
}
HRESULT CHostDataManager::Slot209() { return Forward<Hr<>>(m_pService, &I4::Slot209); }
// The number the slot hands out, when it succeeded; else 0.
int CHostDataManager::Slot210(const CString& t0, const CString& t1, const CString& t2) {
    int number = 0;
    // The policy's own answer is dropped; what the caller gets is `number`. A success that hands
    // out 7 gives 7, not 1.
    Forward<OneIfSucceeded>(m_pService, &I4::Slot210, In(t0), In(t1), In(t2), Out(number));
    return number;
}
int CHostDataManager::Slot211() { return NumberOf(m_pService, &I4::Slot211); }
HRESULT CHostDataManager::Slot212(int n0) { return Forward<Hr<>>(m_pService, &I4::Slot212, n0); }
void CHostDataManager::Slot214(const char* t0) { Forward<Nothing>(m_pService, &I4::Slot214, In(t0)); }
void CHostDataManager::Slot215(int n0, CString& o1, CString& o2, CString& o3, CString& o4) { Forward<Nothing>(m_pService, &I4::Slot215, n0, Out(o1), Out(o2), Out(o3), Out(o4)); }
// The slot has a third argument that callers of this method never see; Unused<int>() fills its
// place.
void CHostDataManager::Slot216(const CString& t0, CString& o1) { Forward<Nothing>(m_pService, &I4::Slot216, InOrNull(t0), Out(o1), Unused<int>()); }
void CHostDataManager::Slot217(const CString& t0, const CString& t1, int n2) { Forward<Nothing>(m_pService, &I4::Slot217, InOrNull(t0), InOrNull(t1), n2); }
void CHostDataManager::Slot218(int n0, int n1, int n2, int n3, int n4, int n5, int n6, int n7, CString& o8, CString& o9, CString& o10, int n11, int n12, int n13, int n14, int n15, int n16, int n17, int n18) {
    // The first thirteen arguments match Slot207, and n13 to n18 are the additional six. The eight
    // ints after the texts share one type, so a mix-up among them still compiles.
    Forward<Nothing>(m_pService, &I4::Slot218, n0, n1, n2, n3, n4, n5, n6, n7, Out(o8), Out(o9), Out(o10), n11, n12, n13, n14, n15, n16, n17, n18);
}
void CHostDataManager::Slot219(int n0, int n1, int n2, int n3, int n4, int n5, int n6, int n7, const char* t8, const char* t9, const char* t10, int n11, int n12, int n13, int n14, int n15, int n16, int n17, int n18) {
    Forward<Nothing>(m_pService, &I4::Slot219, n0, n1, n2, n3, n4, n5, n6, n7, In(t8), In(t9), In(t10), n11, n12, n13, n14, n15, n16, n17, n18);
}
int CHostDataManager::Slot220(const char* t0, int& flag1, CString& o2, CString& o3, int& flag2, CString& o5) {
    // Two of the results are flags, which go through FlagOut instead of Out. The order is text,
    // flag, two texts, flag, text, and Slot221 repeats it for the inputs, with Flag in place of
    // FlagOut.
    return Forward<OneIfSucceeded>(m_pService, &I4::Slot220, In(t0), FlagOut(flag1), Out(o2), Out(o3), FlagOut(flag2), Out(o5));
}
int CHostDataManager::Slot221(const char* t0, int f1, const char* t2, const char* t3, int f4, const char* t5) {
    return Forward<OneIfSucceeded>(m_pService, &I4::Slot221, In(t0), Flag(f1), In(t2), In(t3), Flag(f4), In(t5));
}
void CHostDataManager::Slot222(CString& o0, CString& o1) { Forward<Nothing>(m_pService, &I4::Slot222, Out(o0), Out(o1)); }
void CHostDataManager::Slot223(const char* t0, const char* t1) { Forward<Nothing>(m_pService, &I4::Slot223, InOrNull(t0), InOrNull(t1)); }
void CHostDataManager::Slot224(CStringList& l0) { Forward<Nothing>(m_pService, &I4::Slot224, Out(l0)); }
// This list goes in through InByValue, while Slot100 gives the same list type through In; the
// adapter has to fit the parameter type of the slot.
void CHostDataManager::Slot225(const CStringList& l0) { Forward<Nothing>(m_pService, &I4::Slot225, InByValue(l0)); }
int CHostDataManager::Slot228(const char* t0) { return Forward<OneIfSOk>(m_pService, &I4::Slot228, InOrNull(t0)); }
int CHostDataManager::Slot229(const char* t0) { return Forward<OneIfSOk>(m_pService, &I4::Slot229, InOrNull(t0)); }
int CHostDataManager::Slot230(const char* t0) { return Forward<OneIfSOk>(m_pService, &I4::Slot230, InOrNull(t0)); }
// The flags start cleared, also without the service.
void CHostDataManager::Slot231(int& flag1, int& flag2, int& flag3) {
    flag1 = 0, flag2 = 0, flag3 = 0;
    // VARIANT_BOOL is 16 bits wide and its true value is -1, while the caller's flags are ints, so
    // the slot can't be given their addresses directly; the adapter is told which type the slot
    // writes.
    Forward<Nothing>(m_pService, &I4::Slot231, NonZeroOut<VARIANT_BOOL>(flag1), NonZeroOut<VARIANT_BOOL>(flag2), NonZeroOut<VARIANT_BOOL>(flag3));
}
HRESULT CHostDataManager::Slot232(int f0, int f1, int f2) { return Forward<Hr<>>(m_pService, &I4::Slot232, Flag(f0), Flag(f1), Flag(f2)); }
HRESULT CHostDataManager::Slot233() { return Forward<Hr<>>(m_pService, &I4::Slot233); }
HRESULT CHostDataManager::Slot234(int f0) { return Forward<Hr<>>(m_pService, &I4::Slot234, Flag(f0)); }
void CHostDataManager::Slot235(const char* t0, int n1) { Forward<Nothing>(m_pService, &I4::Slot235, InOrNull(t0), n1); }
int CHostDataManager::Slot236(const char* t0) { return Forward<OneIfSOk>(m_pService, &I4::Slot236, InOrNull(t0)); }
void CHostDataManager::Slot237(const char* t0, int n1) { Forward<Nothing>(m_pService, &I4::Slot237, InOrNull(t0), n1); }
// The flags start cleared, also without the service, and stay so when the call fails.
void CHostDataManager::Slot238(const char* t0, int& flag1, int& flag2, int& flag3, int& flag4) {
    flag1 = 0, flag2 = 0, flag3 = 0, flag4 = 0;
    // The policy differs from the Nothing of Slot231: what a failing slot wrote is not passed on,
    // so the zeros set above remain. If the caller's flags were 1, 1, 1, 1 and the call fails,
    // they end as four zeros, and the caller is not told of the failure.
    Forward<Silent<Keep::IfSucceeded>>(m_pService, &I4::Slot238, InOrNull(t0), FlagOut(flag1), FlagOut(flag2), FlagOut(flag3), FlagOut(flag4));
}
// Takes the four flags of Slot238 in the same order, after the same text, and reports nothing
// about failure.
void CHostDataManager::Slot239(const char* t0, int f1, int f2, int f3, int f4) { Forward<Nothing>(m_pService, &I4::Slot239, InOrNull(t0), Flag(f1), Flag(f2), Flag(f3), Flag(f4)); }
// clang-format on
