/*
 * Keeps the breakpoints of the target as lists of items, each item with an action that says what
 * happens on a hit. Lists order their items by key and own them, while PC items pass their address
 * to the command engine when activated or deactivated. The PC list also works with the host's
 * break service: stop items are known there by cookie, so their removal and enabling go through
 * the service, whereas items with other actions are changed directly in the list. Changes that the
 * session must save are marked along the way.
 */
#include "target/breaks/BreakContents.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/ValueEvaluation.h"
#include "platform/com/BStr.h"
#include "target/core/CommandEngine.h"
#include "frame/Target.h"
#include "target/base/TargetAccess.h"

namespace {

// Cuts the text to kActionTextSize including the terminator, so each caller's buffer must have
// that size.
void CopyText(char* buffer, const CString& text) {
    std::snprintf(buffer, kActionTextSize, "%s", static_cast<LPCSTR>(text));
}

} // namespace

// Mode 0 sets the break and mode 1 takes it away, as the PC items use it. Without an engine the
// request is dropped silently.
void SendPcBreakCommand(int mode, DWORD address) {
    if (CCommandEngine* engine = TheCommandEngine()) engine->PcBreakCommand(mode, address, 0, 0);
}

// ---- Actions

std::unique_ptr<CTBreakAction> CTBreakAction::Make(const BreakActionParams* p) {
    // No parameters means a plain stop, as does an unknown kind below, so the caller always gets
    // an action.
    if (!p) return std::make_unique<CTBreakStopAction>();
    switch (p->kind) {
    case kBreakActionFileInput:
        return std::make_unique<CTBreakFileInputAction>(*p);
    case kBreakActionFileOutput:
        return std::make_unique<CTBreakFileOutputAction>(*p);
    case kBreakActionInterrupt:
        return std::make_unique<CTBreakInterruptAction>(*p);
    default:
        return std::make_unique<CTBreakStopAction>();
    }
}

void CTBreakStopAction::GetDescription(char* buffer) const {
    CopyText(buffer, "Stop");
}

CTBreakFileAction::CTBreakFileAction(int kind, const BreakActionParams& p)
    : CTBreakAction(kind), m_strFileName(p.fileName), m_dwAddress(p.address), m_dwSize(p.size), m_dwCount(p.count) {}

// Only the closing parenthesis is added here; the opening one has to come with the title.
void CTBreakFileAction::Describe(const char* title, char* buffer) const {
    CopyText(buffer, CString(title) + m_strFileName + ")" + (BreakDataFileTable::IsOpen(this) ? " [open]" : " [close]"));
}

void CTBreakInterruptAction::GetDescription(char* buffer) const {
    // Both numbers are hexadecimal without a prefix: type 16 and priority 2 give
    // "Interrupt(10/2)".
    std::snprintf(buffer, kActionTextSize, "Interrupt(%x/%x)", static_cast<unsigned>(m_dwType1),
                  static_cast<unsigned>(m_dwPriority));
}

namespace {
// The table holds bare pointers and owns nothing. An entry must leave it before its action is
// destroyed, or a new action at the same address would pass for open.
std::vector<const CTBreakAction*>& OpenDataFiles() {
    static std::vector<const CTBreakAction*> files;
    return files;
}
} // namespace

bool BreakDataFileTable::IsOpen(const CTBreakAction* action) {
    const auto& files = OpenDataFiles();
    return std::find(files.begin(), files.end(), action) != files.end();
}

void BreakDataFileTable::Close(const CTBreakAction* action) {
    auto& files = OpenDataFiles();
    files.erase(std::remove(files.begin(), files.end(), action), files.end());
}

void BreakDataFileTable::CloseAll() {
    OpenDataFiles().clear();
}

// ---- Items

void CTBreakPcContents::Activate() {
    SendPcBreakCommand(0, m_dwAddress);
}

// The engine's break stays when the first sequence also uses this address, since removing it would
// break the sequence. Only entry 0 of the sequence list is consulted.
void CTBreakPcContents::Deactivate() {
    if (m_pSequence && m_pSequence->GetCount() > 0) {
        const auto* s = static_cast<const CTBreakSequenceContents*>(m_pSequence->GetAt(0));
        for (int i = 0; i < s->UsedCount(); ++i)
            if (s->m_dwAddresses[i] == m_dwAddress) return;
    }
    SendPcBreakCommand(1, m_dwAddress);
}

CTBreakSequenceContents::CTBreakSequenceContents(WORD count, const DWORD* addresses, const BreakActionParams* p)
    : CTBreakContents(p), m_dwAddresses{}, m_wCount(count) {
    // The caller's array must hold at least UsedCount() addresses; the remaining slots stay zero
    // from the initializer.
    std::copy(addresses, addresses + UsedCount(), m_dwAddresses);
}

// ---- Lists

WORD CTBreakContentsList::Insert(std::unique_ptr<CTBreakContents> item, DWORD key, bool markModified) {
    // Finds the place that keeps keys ascending: with keys 10 and 30, key 20 stops at index 1 and
    // goes between them. An equal key replaces the old item in place.
    size_t i = 0;
    for (; i < m_items.size(); ++i) {
        const DWORD k = m_items[i]->GetKey();
        if (k == key) {
            m_items[i] = std::move(item);
            if (markModified) MarkSessionModified();
            return 1;
        }
        if (k > key) break;
    }
    // Tested after the search, so a full list still accepts a replacement. A refused item is
    // destroyed with its pointer.
    if (GetCount() >= m_nLimit) return 0;
    m_items.insert(m_items.begin() + std::ptrdiff_t(i), std::move(item));
    if (markModified) MarkSessionModified();
    return 1;
}

void CTBreakContentsList::RemoveAt(int index) {
    if (index == -1)
        m_items.clear();
    else if (index >= 0 && index < GetCount())
        m_items.erase(m_items.begin() + index);
    MarkSessionModified();
}

// Index -1 means every item. The answer is 1 only if some item really changed, and only then is
// the session marked. The engine is not told here.
WORD CTBreakContentsList::SetEnabled(WORD state, int index) {
    WORD changed = 0;
    for (int i = 0; i < GetCount(); ++i) {
        if (index != -1 && i != index) continue;
        if (m_items[size_t(i)]->m_wEnabled != state) changed = 1;
        m_items[size_t(i)]->m_wEnabled = state;
    }
    if (changed) MarkSessionModified();
    return changed;
}

// Hands ownership to the caller without marking the session. The index must be valid, as it is not
// checked.
std::unique_ptr<CTBreakContents> CTBreakContentsList::Detach(int index) {
    std::unique_ptr<CTBreakContents> item = std::move(m_items[size_t(index)]);
    m_items.erase(m_items.begin() + index);
    return item;
}

// Skips the key order and the limit, so the item must return to the index it was detached from.
void CTBreakContentsList::PutBack(int index, std::unique_ptr<CTBreakContents> item) {
    m_items.insert(m_items.begin() + index, std::move(item));
}

int CTBreakContentsList::FindKey(DWORD key) const {
    for (int i = 0; i < GetCount(); ++i)
        if (m_items[size_t(i)]->GetKey() == key) return i;
    return -1;
}

WORD CTBreakPcList::FindByAddress(DWORD address, int* index) const {
    for (int i = 0; i < GetCount(); ++i) {
        const CTBreakPcContents* item = GetPcAt(i);
        // Addresses ascend, so the first larger one ends the search.
        if (item->m_dwAddress > address) return 0;
        if (item->m_dwAddress == address && item->IsStop()) {
            if (index) *index = i;
            return 1;
        }
    }
    return 0;
}

int CTBreakPcList::FindByCookie(LONG cookie) const {
    for (int i = 0; i < GetCount(); ++i)
        if (GetPcAt(i)->IsStop() && GetPcAt(i)->m_nCookie == cookie) return i;
    return -1;
}

WORD CTBreakPcList::AddFromHost(DWORD address, const GUID& owner, BSTR name, LONG* cookie) {
    const std::string nameText = platform::BstrToAnsi(name);
    DWORD count = 1;
    // Only for the target's own class id is the name evaluated, giving the count; a name that
    // cannot be evaluated refuses the breakpoint before a cookie is used. Other owners get a count
    // of 1.
    if (owner == CLSID_EmulatorTarget && !TryEvaluateValue(CString(nameText.c_str()), count, 16)) return 0;
    const LONG newCookie = ++m_nLastCookie;
    auto item = std::make_unique<CTBreakPcContents>(address, count, owner, nameText.c_str(), newCookie, m_pSequence);
    // Insert takes the ownership away, so the plain pointer is kept for the activation below.
    CTBreakPcContents* added = item.get();
    if (!Insert(std::move(item), address, false)) return 0;
    // Activated only once the list has accepted it, so a full list leaves no break in the engine
    // without an item.
    added->Activate();
    if (cookie) *cookie = newCookie;
    // Only breakpoints of the IDE's own list count as a change of the session here.
    if (owner == CLSID_IdeBreakpointOwner) MarkSessionModified();
    return 1;
}

void CTBreakPcList::RemoveAt(int index, WORD hostFlag) {
    if (index == -1) {
        // Without the host flag, removing everything spares the stop items, which the host also
        // knows. Walking backwards keeps the remaining indexes valid during erasure.
        if (!hostFlag) {
            for (int i = GetCount() - 1; i >= 0; --i)
                if (!GetPcAt(i)->IsStop()) {
                    m_items.erase(m_items.begin() + i);
                    MarkSessionModified();
                }
            return;
        }
        // The cookies first: each request may change the list.
        std::vector<LONG> cookies;
        for (int i = 0; i < GetCount(); ++i)
            cookies.push_back(GetPcAt(i)->m_nCookie);
        // Stays empty when there is no break service, and then every item is removed below.
        std::vector<LONG> refused;
        for (LONG cookie : cookies)
            if (m_pBreakService && FAILED(m_pBreakService->RemoveBreakpoint(cookie))) refused.push_back(cookie);
        // What the host took but left (an answer that comes later) goes here, out of the engine's
        // table as well. One the host refused stays, as it stays in the host's list.
        for (int i = GetCount() - 1; i >= 0; --i) {
            const CTBreakPcContents* item = GetPcAt(i);
            if (item->IsStop() && std::find(refused.begin(), refused.end(), item->m_nCookie) != refused.end())
                continue;
            // The item leaves the list first, then withdraws its break, and is destroyed at the
            // end of the statement.
            Detach(i)->Deactivate();
            MarkSessionModified();
        }
        return;
    }
    if (index < 0 || index >= GetCount()) return;
    CTBreakPcContents* item = GetPcAt(index);
    if (!item->IsStop()) {
        m_items.erase(m_items.begin() + index);
        MarkSessionModified();
    } else if (hostFlag && m_pBreakService) {
        // Only asks the host; the item itself is not erased here.
        m_pBreakService->RemoveBreakpoint(item->m_nCookie);
    }
}

WORD CTBreakPcList::SetEnabledAt(WORD state, int index) {
    // Copied before any request, because a call to the host could change the list while it is
    // being walked.
    std::vector<std::pair<bool, LONG>> targets; // (stop, cookie) of every item asked for
    for (int i = 0; i < GetCount(); ++i)
        if (index == -1 || i == index) targets.emplace_back(GetPcAt(i)->IsStop(), GetPcAt(i)->m_nCookie);
    WORD handled = 0;
    // Here i counts targets, not list items. They match for index -1, but index 3 alone yields one
    // target at i = 0, so the index itself is passed on. A stop item counts as handled when the
    // host accepts the request, another item only when its state changes.
    for (int i = 0, n = int(targets.size()); i < n; ++i) {
        if (targets[size_t(i)].first) {
            if (m_pBreakService && !FAILED(m_pBreakService->EnableBreakpoint(targets[size_t(i)].second, state)))
                handled = 1;
        } else if (CTBreakContentsList::SetEnabled(state, index == -1 ? i : index)) {
            handled = 1;
        }
    }
    return handled;
}
