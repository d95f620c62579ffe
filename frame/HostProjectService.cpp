/*
 * Puts the project service's slots behind methods with simple results, and builds lookups for the
 * current workspace, project and configuration on top of them. Most methods answer 0 for success
 * and 1 for failure or a missing service, so a true result means trouble. Slot45 is the reverse,
 * answering 1 for success, and Slot32, Slot33 and Slot35 answer a yes or no. The directory helpers
 * at the end first fetch the current names, then pass them to the matching directory slot, and
 * report a failure as an empty string.
 */
#include "frame/HostProjectService.h"

#include <vector>

#include "frame/HostForward.h"

using namespace frame::fwd;

namespace {
using ProjectSlots = IZProjectService;
} // namespace

// The host must not be null. When the lookup fails the pointer stays null and Forward answers for
// each method without calling anything.
CHostProjectService::CHostProjectService(IZComponentHost* host) : m_pService(nullptr) {
    void* p = nullptr;
    if (SUCCEEDED(host->GetService(IID_IZProjectService, &p))) m_pService = static_cast<IZProjectService*>(p);
}

// clang-format off
int CHostProjectService::Slot3(const char* a) { return Forward<OneIfFailed>(m_pService, &ProjectSlots::Slot3, In(a)); }
int CHostProjectService::Slot4(const char* a) { return Forward<OneIfFailed>(m_pService, &ProjectSlots::Slot4, In(a)); }
// Success here means any success code, so S_FALSE also gives 0 and replaces the text. On a failure
// code the caller's string keeps its old content, which holds for the other text getters of this
// kind too.
int CHostProjectService::GetHostDirectory(CString& text) { return Forward<OneIfFailed>(m_pService, &ProjectSlots::GetHostDirectory, Out(text)); }
int CHostProjectService::GetTempDirectory(CString& text) { return Forward<OneIfFailed>(m_pService, &ProjectSlots::GetTempDirectory, Out(text)); }
int CHostProjectService::Slot7(CString& text) { return Forward<OneIfFailed>(m_pService, &ProjectSlots::Slot7, Out(text)); }
int CHostProjectService::Slot8(CString& text) { return Forward<OneIfFailed>(m_pService, &ProjectSlots::Slot8, Out(text)); }
int CHostProjectService::Slot9(CString& text) { return Forward<OneIfFailed>(m_pService, &ProjectSlots::Slot9, Out(text)); }
// A 0 says only that the slot succeeded, not that a project name came back; the helpers below
// therefore test for an empty text as well.
int CHostProjectService::GetCurrentProject(CString& text) { return Forward<OneIfFailed>(m_pService, &ProjectSlots::GetCurrentProject, Out(text)); }
int CHostProjectService::GetCurrentWorkspace(CString& text) { return Forward<OneIfFailed>(m_pService, &ProjectSlots::GetCurrentWorkspace, Out(text)); }
int CHostProjectService::Slot14(CString& text) { return Forward<OneIfFailed>(m_pService, &ProjectSlots::Slot14, Out(text)); }
int CHostProjectService::Slot15(CString& text) { return Forward<OneIfFailed>(m_pService, &ProjectSlots::Slot15, Out(text)); }
int CHostProjectService::Slot39(CString& text) { return Forward<OneIfFailed>(m_pService, &ProjectSlots::Slot39, Out(text)); }
int CHostProjectService::Slot40(CString& text) { return Forward<OneIfFailed>(m_pService, &ProjectSlots::Slot40, Out(text)); }
int CHostProjectService::Slot44(CString& text) { return Forward<OneIfFailed>(m_pService, &ProjectSlots::Slot44, Out(text)); }
// clang-format on

// Asked only once there is a current project.
int CHostProjectService::GetCurrentConfiguration(CString& configuration) {
    CString project;
    // Only the result is tested and the name is dropped, so a success with an empty name still
    // goes on to the configuration slot.
    if (GetCurrentProject(project)) return 1;
    return Forward<OneIfFailed>(m_pService, &ProjectSlots::GetCurrentConfiguration, Out(configuration));
}

// Asked only once slot 14 answers.
int CHostProjectService::Slot13(CString& text) {
    CString scratch;
    // The text of Slot14 is not used; the call serves only as a gate, and its failure leaves the
    // caller's text unchanged.
    if (Slot14(scratch)) return 1;
    return Forward<OneIfFailed>(m_pService, &ProjectSlots::Slot13, Out(text));
}

// clang-format off
int CHostProjectService::GetConfigurations(const char* workspace, const char* project, CStringList& list) { return Forward<OneIfFailed>(m_pService, &ProjectSlots::GetConfigurations, In(workspace), In(project), Out(list)); }
int CHostProjectService::Slot17(const char* a, CStringList& list) { return Forward<OneIfFailed>(m_pService, &ProjectSlots::Slot17, In(a), Out(list)); }
int CHostProjectService::Slot18(CStringList& list) { return Forward<OneIfFailed>(m_pService, &ProjectSlots::Slot18, Out(list)); }
// The callers in this class pass workspace, project and a list entry, in that order. All three are
// plain text, so the compiler does not notice a swap.
int CHostProjectService::GetConfigurationName(const char* a, const char* b, const char* c, CString& text) { return Forward<OneIfFailed>(m_pService, &ProjectSlots::GetConfigurationName, In(a), In(b), In(c), Out(text)); }
int CHostProjectService::GetProjectName(const char* a, const char* b, CString& text) { return Forward<OneIfFailed>(m_pService, &ProjectSlots::GetProjectName, In(a), In(b), Out(text)); }
int CHostProjectService::GetWorkspaceName(const char* a, CString& text) { return Forward<OneIfFailed>(m_pService, &ProjectSlots::GetWorkspaceName, In(a), Out(text)); }
int CHostProjectService::GetConfigurationDirectory(const char* a, const char* b, const char* c, CString& text) { return Forward<OneIfFailed>(m_pService, &ProjectSlots::GetConfigurationDirectory, In(a), In(b), In(c), Out(text)); }
int CHostProjectService::GetProjectDirectory(const char* a, const char* b, CString& text) { return Forward<OneIfFailed>(m_pService, &ProjectSlots::GetProjectDirectory, In(a), In(b), Out(text)); }
int CHostProjectService::GetWorkspaceDirectory(const char* a, CString& text) { return Forward<OneIfFailed>(m_pService, &ProjectSlots::GetWorkspaceDirectory, In(a), Out(text)); }
int CHostProjectService::Slot25(const char* a, const char* b, CString& text) { return Forward<OneIfFailed>(m_pService, &ProjectSlots::Slot25, In(a), In(b), Out(text)); }
int CHostProjectService::Slot26(const char* a, CString& text) { return Forward<OneIfFailed>(m_pService, &ProjectSlots::Slot26, In(a), Out(text)); }
int CHostProjectService::Slot27(const char* a, const char* b, CString& text) { return Forward<OneIfFailed>(m_pService, &ProjectSlots::Slot27, In(a), In(b), Out(text)); }
int CHostProjectService::Slot28(const char* a, CString& text) { return Forward<OneIfFailed>(m_pService, &ProjectSlots::Slot28, In(a), Out(text)); }
int CHostProjectService::Slot42(const char* a, const char* b, const char* c, CString& text) { return Forward<OneIfFailed>(m_pService, &ProjectSlots::Slot42, In(a), In(b), In(c), Out(text)); }
int CHostProjectService::Slot43(const char* a, const char* b, CString& text) { return Forward<OneIfFailed>(m_pService, &ProjectSlots::Slot43, In(a), In(b), Out(text)); }
// The seven texts are replaced together on success and left alone together on failure, so the
// caller never sees a partly updated set.
int CHostProjectService::Slot29(const char* a, const char* b, CString& o1, CString& o2, CString& o3, CString& o4, CString& o5, CString& o6, CString& o7) {
    return Forward<OneIfFailed>(m_pService, &ProjectSlots::Slot29, In(a), In(b), Out(o1), Out(o2), Out(o3), Out(o4), Out(o5), Out(o6), Out(o7));
}
// Both flag pointers must be set, because they are written without a null check on success. The
// slot fills a LONG for each, and only 1 counts: a 2 or a -1 gives the caller 0. On failure the
// flags keep their old values.
int CHostProjectService::Slot30(const char* a, const char* b, CString& o1, CString& o2, CString& o3, CString& o4, CString& o5, CString& o6, CString& o7, CString& o8, BOOL* flag1, BOOL* flag2) {
    return Forward<OneIfFailed>(m_pService, &ProjectSlots::Slot30, In(a), In(b), Out(o1), Out(o2), Out(o3), Out(o4), Out(o5), Out(o6), Out(o7), Out(o8), IsOneOut<LONG>(flag1), IsOneOut<LONG>(flag2));
}
int CHostProjectService::Slot31(const char* a, CString& o1, CString& o2, CString& o3, CString& o4) { return Forward<OneIfFailed>(m_pService, &ProjectSlots::Slot31, In(a), Out(o1), Out(o2), Out(o3), Out(o4)); }
// clang-format on

// Yes only when the call succeeded and the number it hands out is 1.
BOOL CHostProjectService::Slot32(const char* a) {
    BOOL one = FALSE;
    // Forward runs before the right side of && is read, so the flag is already filled in by then.
    // If the slot succeeds and hands out 1 the answer is TRUE; if it hands out 2, Forward gives 1
    // but the flag is 0, so the answer is FALSE.
    return Forward<OneIfSucceeded>(m_pService, &ProjectSlots::Slot32, In(a), IsOneOut<LONG>(one)) && one;
}
BOOL CHostProjectService::Slot33() {
    BOOL one = FALSE;
    // The local starts as FALSE and is written only on success; without the service Forward gives
    // 0 and the answer is FALSE.
    return Forward<OneIfSucceeded>(m_pService, &ProjectSlots::Slot33, IsOneOut<LONG>(one)) && one;
}
BOOL CHostProjectService::Slot35() {
    BOOL one = FALSE;
    return Forward<OneIfSucceeded>(m_pService, &ProjectSlots::Slot35, IsOneOut<LONG>(one)) && one;
}

// clang-format off
int CHostProjectService::Slot36(const char* a, const char* b, CStringList& list) { return Forward<OneIfFailed>(m_pService, &ProjectSlots::Slot36, In(a), In(b), Out(list)); }
int CHostProjectService::Slot41(const char* a, const char* b, CStringList& list) { return Forward<OneIfFailed>(m_pService, &ProjectSlots::Slot41, In(a), In(b), Out(list)); }
// clang-format on

// The time comes as its high and low halves.
int CHostProjectService::Slot37(const char* a, CFileTime& time) {
    // The halves are collected in locals so that the caller's time changes only after a successful
    // call. Both are DWORDs, so the order high, then low must be kept by hand in the slot's
    // arguments and in the constructor.
    DWORD high = 0, low = 0;
    if (Forward<OneIfFailed>(m_pService, &ProjectSlots::Slot37, In(a), Out(high), Out(low))) return 1;
    time = CFileTime(high, low);
    return 0;
}
int CHostProjectService::Slot38(const char* a, const char* b, CFileTime& time) {
    DWORD high = 0, low = 0;
    // Same order of halves as in Slot37; a failure returns before the assignment and leaves the
    // caller's time as it was.
    if (Forward<OneIfFailed>(m_pService, &ProjectSlots::Slot38, In(a), In(b), Out(high), Out(low))) return 1;
    time = CFileTime(high, low);
    return 0;
}

// clang-format off
int CHostProjectService::Slot45(const char* a, CString& text) { return Forward<OneIfSucceeded>(m_pService, &ProjectSlots::Slot45, InOrNull(a), Out(text)); }
// Back to 0 for success, unlike Slot45 just above.
int CHostProjectService::Slot46(const char* a, const char* b, CString& o1, CString& o2) { return Forward<OneIfFailed>(m_pService, &ProjectSlots::Slot46, In(a), In(b), Out(o1), Out(o2)); }
// The two numbers go in as plain values between the text and the lists. The text and the three
// lists are handed over only when the slot succeeds.
int CHostProjectService::Slot47(CString a, CString& text, LONG v1, LONG v2, CStringList& l1, CStringList& l2, CStringList& l3) {
    return Forward<OneIfFailed>(m_pService, &ProjectSlots::Slot47, In(a), Out(text), v1, v2, Out(l1), Out(l2), Out(l3));
}
// Here the lists travel inward: each is packed into its own VARIANT before the call and cleared
// after it, and the caller's lists are not changed.
int CHostProjectService::Slot48(CString a, LONG v1, LONG v2, const CStringList& l1, const CStringList& l2, const CStringList& l3) {
    return Forward<OneIfFailed>(m_pService, &ProjectSlots::Slot48, In(a), v1, v2, In(l1), In(l2), In(l3));
}
// clang-format on

CString CHostProjectService::GetCurrentWorkspaceDirectory() {
    CString workspace, dir;
    // Both tests are needed, since the slot can succeed and still hand back an empty name. No
    // current workspace and a failed lookup then look the same to the caller: an empty string.
    if (GetCurrentWorkspace(workspace) || workspace.IsEmpty()) return CString();
    if (GetWorkspaceDirectory(workspace, dir)) return CString();
    return dir;
}

CString CHostProjectService::GetCurrentProjectDirectory() {
    CString workspace, project, dir;
    // The results can be ignored because the locals start empty and a failed call does not write
    // them; the IsEmpty test below catches both a failure and an empty name.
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
    // This asks for the current project again by itself before it asks for the configuration, so a
    // failure there also leaves the text empty and ends in the test below.
    GetCurrentConfiguration(configuration);
    if (workspace.IsEmpty() || project.IsEmpty() || configuration.IsEmpty()) return CString();
    if (GetConfigurationDirectory(workspace, project, configuration, dir)) return CString();
    return dir;
}

// Looks through the project's configuration entries for the one whose name, as
// GetConfigurationName gives it, equals the wanted name, and hands back the entry rather than the
// name. The return value tells only whether the list could be read; whether there was a match is
// in found, which must not be null.
int CHostProjectService::FindConfiguration(const char* workspace, const char* project, const char* name,
                                           CString& configuration, BOOL* found) {
    *found = FALSE;
    CStringList list;
    // By now found is already FALSE, and configuration keeps whatever the caller put in it.
    if (GetConfigurations(workspace, project, list)) return 1;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        const CString& entry = list.GetNext(pos);
        // Made anew for each entry, so when the name lookup fails the comparison sees an empty
        // text and not the name of the entry before.
        CString entryName;
        GetConfigurationName(workspace, project, entry, entryName);
        // A null name is treated as an empty one. The first match ends the search, so a later
        // entry with the same name is not reached.
        if (entryName == CString(name ? name : "")) {
            configuration = entry;
            *found = TRUE;
            break;
        }
    }
    // Without a match the text falls back to what Slot27 gives for this project, while found stays
    // FALSE and the result is still 0. This happens only if the caller passed an empty string in;
    // a non-empty one is kept. For example, with entries named A and B and a wanted name C, an
    // empty configuration ends up holding Slot27's text, or stays empty if that call fails.
    if (configuration.IsEmpty()) Slot27(workspace, project, configuration);
    return 0;
}
