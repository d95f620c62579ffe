/*
 * Puts a plain C++ face on the host's project service: C strings go in, and CString, CStringList,
 * CFileTime or BOOL values come out. The constructor asks the host for the interface once, and
 * later calls go through that stored pointer after a null test. A typical call converts its
 * inputs, lets the service fill local holders, and copies them to the caller's references only
 * after success, so a failed call leaves those references as they were. Most int results are 0 for
 * success and 1 for failure, but Slot45 answers the other way round. The directory getters and
 * FindConfiguration are built from the simpler calls and make no service call directly.
 */
#include "target/frame/HostProjectService.h"

#include <vector>

#include "target/frame/ComUtils.h"
#include "target/frame/HostArgs.h"

namespace {

using frame::VariantHolder;
// A caller's text for one call, and a text the service hands back.
using In = platform::Bstr;
using Out = platform::Bstr;

// Callers reach this only after the service call has succeeded, so a failure leaves the caller's
// list as it was.
void ToList(const VariantHolder& v, CStringList& list) {
    CComUtils::VariantToStringListEx(v.Get(), &list);
}

// Every success code maps to 0, so S_FALSE counts the same as S_OK; only a failing HRESULT gives
// 1.
int Result(HRESULT hr) {
    return FAILED(hr) ? 1 : 0;
}

} // namespace

// The host must not be null, since it is called at once. If the lookup fails, m_pService stays
// null and later calls return their failure value instead of reaching the service.
CHostProjectService::CHostProjectService(IZComponentHost* host) : m_pService(nullptr) {
    void* p = nullptr;
    if (SUCCEEDED(host->GetService(IID_IZProjectService, &p))) m_pService = static_cast<IZProjectService*>(p);
}

// The argument is whatever the method's own caller reads as failure: 1 for most int slots, FALSE
// for the BOOL slots, 0 for Slot45. It returns from the enclosing method, so it has to stand
// before the first use of m_pService.
#define ZOR_NEED_SERVICE(failure)                                                                            \
    if (!m_pService) return failure

int CHostProjectService::Slot3(const char* a) {
    ZOR_NEED_SERVICE(1);
    // The converted text is a named local so that it outlives the service call it is passed to.
    In ia(a);
    return Result(m_pService->Slot3(ia));
}

int CHostProjectService::Slot4(const char* a) {
    ZOR_NEED_SERVICE(1);
    In ia(a);
    return Result(m_pService->Slot4(ia));
}

// The slots that only hand out one text.
#define ZOR_TEXT_SLOT(Name)                                                                                  \
    int CHostProjectService::Name(CString& text) {                                                           \
        ZOR_NEED_SERVICE(1);                                                                                 \
        Out o;                                                                                               \
        HRESULT hr = m_pService->Name(&o);                                                                   \
        if (FAILED(hr)) return 1;                                                                            \
        text = o.Text().c_str();                                                                             \
        return 0;                                                                                            \
    }
// Each line below becomes a whole method, and the macro uses the one name for both the class
// method and the service method, so the two have to match. The text is assigned only after a
// successful call.
ZOR_TEXT_SLOT(GetHostDirectory)
ZOR_TEXT_SLOT(GetTempDirectory)
ZOR_TEXT_SLOT(Slot7)
ZOR_TEXT_SLOT(Slot8)
ZOR_TEXT_SLOT(Slot9)
ZOR_TEXT_SLOT(GetCurrentProject)
ZOR_TEXT_SLOT(GetCurrentWorkspace)
ZOR_TEXT_SLOT(Slot14)
ZOR_TEXT_SLOT(Slot15)
ZOR_TEXT_SLOT(Slot39)
ZOR_TEXT_SLOT(Slot40)
ZOR_TEXT_SLOT(Slot44)
#undef ZOR_TEXT_SLOT

int CHostProjectService::GetCurrentConfiguration(CString& configuration) {
    CString project;
    // Acts as a guard as well as a query: with no readable current project the service is not
    // asked for a configuration. It also covers the null test, because GetCurrentProject returns 1
    // when m_pService is null, so the direct use of the pointer below relies on this line coming
    // first. The project text itself is not used.
    if (GetCurrentProject(project)) return 1;
    Out o;
    if (FAILED(m_pService->GetCurrentConfiguration(&o))) return 1;
    configuration = o.Text().c_str();
    return 0;
}

int CHostProjectService::Slot13(CString& text) {
    CString scratch;
    // Slot14 has to succeed before Slot13 is asked. Its text is thrown away, but its return code
    // also stands in for the null test on m_pService, so removing this line would leave the call
    // below unguarded.
    if (Slot14(scratch)) return 1;
    Out o;
    if (FAILED(m_pService->Slot13(&o))) return 1;
    text = o.Text().c_str();
    return 0;
}

int CHostProjectService::GetConfigurations(const char* workspace, const char* project, CStringList& list) {
    ZOR_NEED_SERVICE(1);
    In w(workspace), p(project);
    VariantHolder l;
    // The configuration list arrives as one variant and is unpacked after the check, so a return
    // of 1 means the list still holds what the caller put there.
    if (FAILED(m_pService->GetConfigurations(w, p, &l))) return 1;
    ToList(l, list);
    return 0;
}

int CHostProjectService::Slot17(const char* a, CStringList& list) {
    ZOR_NEED_SERVICE(1);
    In ia(a);
    VariantHolder l;
    if (FAILED(m_pService->Slot17(ia, &l))) return 1;
    ToList(l, list);
    return 0;
}

int CHostProjectService::Slot18(CStringList& list) {
    ZOR_NEED_SERVICE(1);
    VariantHolder l;
    if (FAILED(m_pService->Slot18(&l))) return 1;
    ToList(l, list);
    return 0;
}

// Slots of one, two or three input texts and one output text.
#define ZOR_IN1_SLOT(Name)                                                                                   \
    int CHostProjectService::Name(const char* a, CString& text) {                                            \
        ZOR_NEED_SERVICE(1);                                                                                 \
        In ia(a);                                                                                            \
        Out o;                                                                                               \
        if (FAILED(m_pService->Name(ia, &o))) return 1;                                                      \
        text = o.Text().c_str();                                                                             \
        return 0;                                                                                            \
    }
#define ZOR_IN2_SLOT(Name)                                                                                   \
    int CHostProjectService::Name(const char* a, const char* b, CString& text) {                             \
        ZOR_NEED_SERVICE(1);                                                                                 \
        In ia(a), ib(b);                                                                                     \
        Out o;                                                                                               \
        if (FAILED(m_pService->Name(ia, ib, &o))) return 1;                                                  \
        text = o.Text().c_str();                                                                             \
        return 0;                                                                                            \
    }
// As an example, GetConfigurationDirectory(w, p, c, dir) converts w, p and c, calls the service
// method of the same name with them in that order plus the address of o, and sets dir only if that
// did not fail.
#define ZOR_IN3_SLOT(Name)                                                                                   \
    int CHostProjectService::Name(const char* a, const char* b, const char* c, CString& text) {              \
        ZOR_NEED_SERVICE(1);                                                                                 \
        In ia(a), ib(b), ic(c);                                                                              \
        Out o;                                                                                               \
        if (FAILED(m_pService->Name(ia, ib, ic, &o))) return 1;                                              \
        text = o.Text().c_str();                                                                             \
        return 0;                                                                                            \
    }
// The macro chosen fixes the number of input texts and must agree with the service method's
// signature. The callers further down show the order for the directory slots: workspace, then
// project, then configuration.
ZOR_IN3_SLOT(GetConfigurationName)
ZOR_IN2_SLOT(GetProjectName)
ZOR_IN1_SLOT(GetWorkspaceName)
ZOR_IN3_SLOT(GetConfigurationDirectory)
ZOR_IN2_SLOT(GetProjectDirectory)
ZOR_IN1_SLOT(GetWorkspaceDirectory)
ZOR_IN2_SLOT(Slot25)
ZOR_IN1_SLOT(Slot26)
ZOR_IN2_SLOT(Slot27)
ZOR_IN1_SLOT(Slot28)
ZOR_IN3_SLOT(Slot42)
ZOR_IN2_SLOT(Slot43)
#undef ZOR_IN1_SLOT
#undef ZOR_IN2_SLOT
#undef ZOR_IN3_SLOT

int CHostProjectService::Slot29(const char* a, const char* b, CString& o1, CString& o2, CString& o3,
                                CString& o4, CString& o5, CString& o6, CString& o7) {
    ZOR_NEED_SERVICE(1);
    In ia(a), ib(b);
    // The seven results land here first, so a failed call cannot leave the caller with some
    // outputs changed and others not.
    Out r[7];
    if (FAILED(m_pService->Slot29(ia, ib, &r[0], &r[1], &r[2], &r[3], &r[4], &r[5], &r[6]))) return 1;
    // The order of this table pairs results with parameters: r[0] goes to o1, r[1] to o2, and so
    // on up to r[6] for o7.
    CString* outs[] = {&o1, &o2, &o3, &o4, &o5, &o6, &o7};
    for (int i = 0; i < 7; ++i)
        *outs[i] = r[i].Text().c_str();
    return 0;
}

int CHostProjectService::Slot30(const char* a, const char* b, CString& o1, CString& o2, CString& o3,
                                CString& o4, CString& o5, CString& o6, CString& o7, CString& o8, BOOL* flag1,
                                BOOL* flag2) {
    ZOR_NEED_SERVICE(1);
    In ia(a), ib(b);
    Out r[8];
    // Both start at 0, so a service that succeeds without writing them yields FALSE. The
    // comparison at the end accepts exactly 1: a value of 2 or -1 also gives FALSE. The flag
    // pointers are written without a test and must not be null.
    LONG n1 = 0, n2 = 0;
    if (FAILED(m_pService->Slot30(ia, ib, &r[0], &r[1], &r[2], &r[3], &r[4], &r[5], &r[6], &r[7], &n1, &n2)))
        return 1;
    CString* outs[] = {&o1, &o2, &o3, &o4, &o5, &o6, &o7, &o8};
    for (int i = 0; i < 8; ++i)
        *outs[i] = r[i].Text().c_str();
    *flag1 = n1 == 1;
    *flag2 = n2 == 1;
    return 0;
}

int CHostProjectService::Slot31(const char* a, CString& o1, CString& o2, CString& o3, CString& o4) {
    ZOR_NEED_SERVICE(1);
    In ia(a);
    Out r[4];
    if (FAILED(m_pService->Slot31(ia, &r[0], &r[1], &r[2], &r[3]))) return 1;
    o1 = r[0].Text().c_str();
    o2 = r[1].Text().c_str();
    o3 = r[2].Text().c_str();
    o4 = r[3].Text().c_str();
    return 0;
}

// A missing service, a failed call and an answer other than 1 all come back as FALSE, so the
// caller cannot tell an error from a no.
BOOL CHostProjectService::Slot32(const char* a) {
    ZOR_NEED_SERVICE(FALSE);
    In ia(a);
    LONG n = 0;
    return SUCCEEDED(m_pService->Slot32(ia, &n)) && n == 1;
}

BOOL CHostProjectService::Slot33() {
    ZOR_NEED_SERVICE(FALSE);
    // The zero start matters if the call succeeds but writes nothing: the answer is then FALSE
    // rather than an undefined value.
    LONG n = 0;
    return SUCCEEDED(m_pService->Slot33(&n)) && n == 1;
}

BOOL CHostProjectService::Slot35() {
    ZOR_NEED_SERVICE(FALSE);
    LONG n = 0;
    return SUCCEEDED(m_pService->Slot35(&n)) && n == 1;
}

int CHostProjectService::Slot36(const char* a, const char* b, CStringList& list) {
    ZOR_NEED_SERVICE(1);
    In ia(a), ib(b);
    VariantHolder l;
    if (FAILED(m_pService->Slot36(ia, ib, &l))) return 1;
    ToList(l, list);
    return 0;
}

int CHostProjectService::Slot41(const char* a, const char* b, CStringList& list) {
    ZOR_NEED_SERVICE(1);
    In ia(a), ib(b);
    VariantHolder l;
    if (FAILED(m_pService->Slot41(ia, ib, &l))) return 1;
    ToList(l, list);
    return 0;
}

int CHostProjectService::Slot37(const char* a, CFileTime& time) {
    ZOR_NEED_SERVICE(1);
    In ia(a);
    DWORD high = 0, low = 0;
    // The two 32-bit halves are passed high first, then low, and the CFileTime below is built in
    // the same order. Swapping them in one place only would produce a different time.
    if (FAILED(m_pService->Slot37(ia, &high, &low))) return 1;
    time = CFileTime(high, low);
    return 0;
}

int CHostProjectService::Slot38(const char* a, const char* b, CFileTime& time) {
    ZOR_NEED_SERVICE(1);
    In ia(a), ib(b);
    DWORD high = 0, low = 0;
    if (FAILED(m_pService->Slot38(ia, ib, &high, &low))) return 1;
    time = CFileTime(high, low);
    return 0;
}

// The return value is inverted against the other int slots: 1 means the text was fetched, 0 means
// a missing service or a failed call. Testing it the way GetCurrentProject is tested would take
// success for failure.
int CHostProjectService::Slot45(const char* a, CString& text) {
    ZOR_NEED_SERVICE(0);
    In ia(a, std::nothrow);
    Out o;
    if (FAILED(m_pService->Slot45(ia, &o))) return 0;
    text = o.Text().c_str();
    return 1;
}

int CHostProjectService::Slot46(const char* a, const char* b, CString& o1, CString& o2) {
    ZOR_NEED_SERVICE(1);
    In ia(a), ib(b);
    Out r1, r2;
    // Both results wait in r1 and r2 until the call is known to have succeeded, so o1 and o2
    // change together or not at all.
    if (FAILED(m_pService->Slot46(ia, ib, &r1, &r2))) return 1;
    o1 = r1.Text().c_str();
    o2 = r2.Text().c_str();
    return 0;
}

int CHostProjectService::Slot47(CString a, CString& text, LONG v1, LONG v2, CStringList& l1, CStringList& l2,
                                CStringList& l3) {
    ZOR_NEED_SERVICE(1);
    In ia(a);
    Out o;
    VariantHolder r1, r2, r3;
    // The output text sits between the input text and the two numbers in the service's argument
    // order, while the three lists come last. All four outputs are copied only after this check.
    if (FAILED(m_pService->Slot47(ia, &o, v1, v2, &r1, &r2, &r3))) return 1;
    text = o.Text().c_str();
    ToList(r1, l1);
    ToList(r2, l2);
    ToList(r3, l3);
    return 0;
}

int CHostProjectService::Slot48(CString a, LONG v1, LONG v2, const CStringList& l1, const CStringList& l2,
                                const CStringList& l3) {
    ZOR_NEED_SERVICE(1);
    In ia(a);
    // These carry the lists in the opposite direction from Slot47: they are filled from the
    // caller's lists before the call and must stay alive until it returns, because the service
    // receives their addresses.
    VariantHolder i1, i2, i3;
    CComUtils::StringListToVariantEx(&l1, &i1);
    CComUtils::StringListToVariantEx(&l2, &i2);
    CComUtils::StringListToVariantEx(&l3, &i3);
    return Result(m_pService->Slot48(ia, v1, v2, &i1, &i2, &i3));
}

CString CHostProjectService::GetCurrentWorkspaceDirectory() {
    CString workspace, dir;
    // The emptiness test is needed beside the return code, because the service may succeed and
    // still hand back an empty text. Callers get an empty string for every kind of failure.
    if (GetCurrentWorkspace(workspace) || workspace.IsEmpty()) return CString();
    if (GetWorkspaceDirectory(workspace, dir)) return CString();
    return dir;
}

CString CHostProjectService::GetCurrentProjectDirectory() {
    CString workspace, project, dir;
    // The return codes can be ignored here. The strings start empty and the getters write only on
    // success, so a failed getter is caught by the emptiness test below.
    GetCurrentWorkspace(workspace);
    GetCurrentProject(project);
    if (workspace.IsEmpty() || project.IsEmpty()) return CString();
    if (GetProjectDirectory(workspace, project, dir)) return CString();
    return dir;
}

CString CHostProjectService::GetCurrentConfigurationDirectory() {
    CString workspace, project, configuration, dir;
    GetCurrentWorkspace(workspace);
    GetCurrentProject(project);
    // This asks for the current project once more internally, so without a project the
    // configuration also stays empty and the combined test below returns an empty string.
    GetCurrentConfiguration(configuration);
    if (workspace.IsEmpty() || project.IsEmpty() || configuration.IsEmpty()) return CString();
    if (GetConfigurationDirectory(workspace, project, configuration, dir)) return CString();
    return dir;
}

// Returns 1 only when the configuration list cannot be read. A search without a match still
// returns 0, so callers must look at *found, which is set to FALSE first and is therefore defined
// on each path.
int CHostProjectService::FindConfiguration(const char* workspace, const char* project, const char* name,
                                           CString& configuration, BOOL* found) {
    *found = FALSE;
    CStringList list;
    if (GetConfigurations(workspace, project, list)) return 1;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        // GetNext moves pos on before the body runs, and a null pos ends the loop. An empty list
        // gives a null head position and skips it entirely.
        const CString& entry = list.GetNext(pos);
        // Declared inside the loop so that a failed name lookup leaves it empty instead of keeping
        // the previous entry's name, which could otherwise match wrongly.
        CString entryName;
        GetConfigurationName(workspace, project, entry, entryName);
        // The comparison is on the name derived from the entry, but the entry itself is what the
        // caller receives. A null name is treated as empty text.
        if (entryName == CString(name ? name : "")) {
            configuration = entry;
            *found = TRUE;
            break;
        }
    }
    // With no match, Slot27 supplies the text for this workspace and project while *found stays
    // FALSE. The test reads the caller's own string, so it has to be empty on entry for this step
    // to run. The result code is ignored, so the string may still be empty on return.
    if (configuration.IsEmpty()) Slot27(workspace, project, configuration);
    return 0;
}
