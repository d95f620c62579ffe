/*
 * Connects break-list requests to the object that answers for the breakpoints. The constructor
 * registers an embedded list face with the host; calls on that face go straight to the owner's
 * virtual List methods, which a derived store can override. The face also forwards QueryInterface
 * to its owner, so both present one identity.
 */
#include "target/core/EmulatorBreakBase.h"

#include "frame/Target.h"
#include "target/base/TargetAccess.h"

HRESULT CBreakListFace::QueryInterface(REFIID riid, void** ppv) {
    return m_pOwner->QueryInterface(riid, ppv);
}

HRESULT CBreakListFace::Slot3(DWORD value) {
    return m_pOwner->ListSlot3(value);
}
HRESULT CBreakListFace::GetNextItem(int after, BreakListItemInfo** info) {
    return m_pOwner->ListGetNextItem(after, info);
}
HRESULT CBreakListFace::EnableItem(int index, int state) {
    return m_pOwner->ListEnableItem(index, state);
}
HRESULT CBreakListFace::RemoveItem(int index) {
    return m_pOwner->ListRemoveItem(index);
}
HRESULT CBreakListFace::CloseDataFile(int index) {
    return m_pOwner->ListCloseDataFile(index);
}

CEmulatorBreakBase::CEmulatorBreakBase(IZComponentHost* host)
    : CTargetBreak(host), m_listFace(this), m_pErrorReporter(nullptr) {
    if (m_pHost) m_pHost->RegisterServer(IID_IZBreakListClient, &m_listFace);
    m_pErrorReporter = new CErrorReporter(host);
}

CEmulatorBreakBase::~CEmulatorBreakBase() {
    // Unregistered here, while m_listFace still exists: members are destroyed after this body, and
    // the host must not keep a pointer to a dead face.
    if (m_pHost) m_pHost->UnregisterServer(IID_IZBreakListClient, &m_listFace);
    delete m_pErrorReporter;
}

HRESULT CEmulatorBreakBase::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid == IID_IUnknown || riid == IID_IZTPCBreakClient)
        *ppv = static_cast<IZTPCBreakClient*>(this);
    else if (riid == IID_IZBreakListClient)
        *ppv = static_cast<IZBreakListClient*>(&m_listFace);
    else if (riid == IID_IZErrorReporter)
        *ppv = static_cast<IZErrorReporter*>(m_pErrorReporter);
    // No reference is added: the list face and error reporter handed out live only as long as this
    // object.
    return *ppv ? S_OK : E_NOINTERFACE;
}

HRESULT CEmulatorBreakBase::Exit() {
    static_cast<IZTPCBreakClient*>(this)->RemoveBreakpoint(-2);
    return CTargetBreak::Exit();
}

HRESULT CEmulatorBreakBase::SetBreakInTarget(DWORD, GUID, BSTR, CTargetBreakEntry**) {
    return kTargetErrNotNow;
}
