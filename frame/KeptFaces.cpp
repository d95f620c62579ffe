/*
 * Makes and keeps the COM objects through which clients reach the execution and memory handlers. A
 * face passes each call to its handler while it holds a handler pointer, and answers E_UNEXPECTED
 * once that pointer is null. Faces are owned by two static stores and not by the clients'
 * references, so an interface pointer kept after its handler has gone still leads to a live
 * object. Argument checks made here come before the handler test, so a bad pointer is reported
 * even when no handler is left.
 */
#include "frame/KeptFaces.h"

#include <memory>
#include <mutex>
#include <vector>

#include "frame/TargetExec.h"
#include "frame/TargetMemory.h"

namespace {

// Every face made while the component is loaded.
template <class Face> struct FaceStore {
    // Guards faces, since Make may be called from more than one thread.
    std::mutex lock;
    // Entries are only added, never removed, so the list grows by one with each Make. Growth moves
    // the unique_ptrs and not the faces themselves, so addresses already handed out stay valid.
    std::vector<std::unique_ptr<Face>> faces;
    // Takes ownership of the face. The returned pointer is borrowed: deleting it elsewhere would
    // destroy the face a second time when the store goes.
    Face* Keep(Face* face) {
        std::lock_guard<std::mutex> hold(lock);
        faces.emplace_back(face);
        return face;
    }
};
// The local static is built on first use, once even when threads race for it, and is destroyed at
// exit or unload together with all its faces. No face pointer may be used after that.
FaceStore<CKeptExecFace>& ExecFaces() {
    static FaceStore<CKeptExecFace> store;
    return store;
}
FaceStore<CKeptMemoryFace>& MemoryFaces() {
    static FaceStore<CKeptMemoryFace> store;
    return store;
}

// A face whose handler is gone still answers what it is.
HRESULT AnswerSelf(void* self, bool matches, void** ppv) {
    *ppv = matches ? self : nullptr;
    // No AddRef is made on success, because the store decides how long the face lives. On a
    // mismatch the output has been set to null, as COM callers expect.
    return matches ? S_OK : E_NOINTERFACE;
}

} // namespace

// Contains the return itself, so checks must stand before it and nothing after it runs. The
// handler is evaluated twice and should be a plain member. The call's arguments are evaluated only
// when the handler is not null.
#define KEPT_FORWARD(handler, call) return (handler) ? (handler)->call : E_UNEXPECTED

// Each call makes a new face, even for a handler that already has one.
CKeptExecFace* CKeptExecFace::Make(CTargetExec* handler) {
    return ExecFaces().Keep(new CKeptExecFace(static_cast<IZTExec*>(handler)));
}

HRESULT CKeptExecFace::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    // While the handler is there it alone decides, so the pointer handed out is its choice and
    // need not be this face.
    if (m_pHandler) return m_pHandler->QueryInterface(riid, ppv);
    // The cast picks the interface address before it becomes a void pointer. One address serves
    // all three IIDs, so IZTExec2 must begin with the methods of IZTExec. With m_bSecond false, a
    // request for IID_IZTExec2 gets E_NOINTERFACE and a null pointer, while IID_IZTExec still
    // succeeds.
    return AnswerSelf(static_cast<IZTExec2*>(this),
                      riid == IID_IUnknown || riid == IID_IZTExec || (m_bSecond && riid == IID_IZTExec2), ppv);
}

HRESULT CKeptExecFace::Reset() { KEPT_FORWARD(m_pHandler, Reset()); }
HRESULT CKeptExecFace::Go() { KEPT_FORWARD(m_pHandler, Go()); }
HRESULT CKeptExecFace::StepInCount(LONG count, LONG mode) { KEPT_FORWARD(m_pHandler, StepInCount(count, mode)); }
HRESULT CKeptExecFace::StepOverCount(LONG count, LONG mode) { KEPT_FORWARD(m_pHandler, StepOverCount(count, mode)); }
HRESULT CKeptExecFace::StepOutCount(LONG count, LONG mode) { KEPT_FORWARD(m_pHandler, StepOutCount(count, mode)); }
HRESULT CKeptExecFace::StepIn() { KEPT_FORWARD(m_pHandler, StepIn()); }
HRESULT CKeptExecFace::StepOver() { KEPT_FORWARD(m_pHandler, StepOver()); }
HRESULT CKeptExecFace::StepOut() { KEPT_FORWARD(m_pHandler, StepOut()); }
HRESULT CKeptExecFace::Halt() { KEPT_FORWARD(m_pHandler, Halt()); }
HRESULT CKeptExecFace::CanGo() { KEPT_FORWARD(m_pHandler, CanGo()); }
HRESULT CKeptExecFace::CanStep() { KEPT_FORWARD(m_pHandler, CanStep()); }
HRESULT CKeptExecFace::CanGoEx() { KEPT_FORWARD(m_pHandler, CanGoEx()); }
HRESULT CKeptExecFace::GetStatusText(BSTR* text) {
    // Without a handler, *text is not written, so the caller must not read or free it after
    // E_UNEXPECTED.
    if (!text) return E_POINTER;
    KEPT_FORWARD(m_pHandler, GetStatusText(text));
}
// ResetGo and GoToAddresses go through m_pSecond. If that is null they answer E_UNEXPECTED even
// while m_pHandler still serves the other calls.
HRESULT CKeptExecFace::ResetGo() { KEPT_FORWARD(m_pSecond, ResetGo()); }
HRESULT CKeptExecFace::GoToAddresses(LONG flags, VARIANT* addresses, LONG count, LONG mode) {
    KEPT_FORWARD(m_pSecond, GoToAddresses(flags, addresses, count, mode));
}

// The handler is passed twice: as the interface that calls are forwarded to, and as the object
// itself, which WriteMemory asks for its download flag.
CKeptMemoryFace* CKeptMemoryFace::Make(CTargetMemory* handler) {
    return MemoryFaces().Keep(new CKeptMemoryFace(static_cast<IZTMemoryServer4*>(handler), handler));
}

HRESULT CKeptMemoryFace::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (m_pHandler) return m_pHandler->QueryInterface(riid, ppv);
    // Unlike the execution face, this one has no condition on the newer interfaces: a face without
    // a handler claims all three versions with the same address.
    return AnswerSelf(static_cast<IZTMemoryServer4*>(this),
                      riid == IID_IUnknown || riid == IID_IZTMemoryServer2 || riid == IID_IZTMemoryServer3 ||
                          riid == IID_IZTMemoryServer4,
                      ppv);
}

// Without a handler the feature queries answer E_UNEXPECTED, a failure code, and not a plain no
// such as S_FALSE.
HRESULT CKeptMemoryFace::HasFeature1() { KEPT_FORWARD(m_pHandler, HasFeature1()); }
HRESULT CKeptMemoryFace::HasFeature2() { KEPT_FORWARD(m_pHandler, HasFeature2()); }
HRESULT CKeptMemoryFace::HasFeature3() { KEPT_FORWARD(m_pHandler, HasFeature3()); }
HRESULT CKeptMemoryFace::HasFeature4() { KEPT_FORWARD(m_pHandler, HasFeature4()); }
HRESULT CKeptMemoryFace::HasFeature5() { KEPT_FORWARD(m_pHandler, HasFeature5()); }
HRESULT CKeptMemoryFace::HasFeature6() { KEPT_FORWARD(m_pHandler, HasFeature6()); }
HRESULT CKeptMemoryFace::HasFeature7() { KEPT_FORWARD(m_pHandler, HasFeature7()); }
// Output pointers of the mapping queries are passed on unchecked, so how a null one is treated is
// up to the handler.
HRESULT CKeptMemoryFace::GetMappingCount(LONG* count) { KEPT_FORWARD(m_pHandler, GetMappingCount(count)); }
HRESULT CKeptMemoryFace::GetMapping(LONG index, DWORD* start, DWORD* end, DWORD* attribute, DWORD* value, WORD* s1,
                                    WORD* s2, WORD* s3, WORD* s4) {
    KEPT_FORWARD(m_pHandler, GetMapping(index, start, end, attribute, value, s1, s2, s3, s4));
}
HRESULT CKeptMemoryFace::GetMappingAt(DWORD address, DWORD* start, DWORD* end, DWORD* attribute, DWORD* value,
                                      WORD* s1, WORD* s2, WORD* s3, WORD* s4) {
    KEPT_FORWARD(m_pHandler, GetMappingAt(address, start, end, attribute, value, s1, s2, s3, s4));
}
HRESULT CKeptMemoryFace::Slot13(DWORD a, DWORD b, DWORD c) { KEPT_FORWARD(m_pHandler, Slot13(a, b, c)); }
HRESULT CKeptMemoryFace::Slot14(DWORD a, DWORD b, DWORD c) { KEPT_FORWARD(m_pHandler, Slot14(a, b, c)); }
HRESULT CKeptMemoryFace::ReadMemory(DWORD start, DWORD end, LONG accessSize, BYTE* buffer) {
    KEPT_FORWARD(m_pHandler, ReadMemory(start, end, accessSize, buffer));
}
HRESULT CKeptMemoryFace::WriteMemory(DWORD start, DWORD end, LONG accessSize, const BYTE* data) {
    // Null data is refused only while the download flag is clear; with the flag set, the null goes
    // on to the handler. m_pObject is tested before it is used, and when it is null the decision
    // falls to the forward below.
    if (!data && m_pObject && !m_pObject->GetDownloadFlag()) return E_POINTER;
    KEPT_FORWARD(m_pHandler, WriteMemory(start, end, accessSize, data));
}
HRESULT CKeptMemoryFace::CompareMemory(DWORD start, DWORD end, DWORD secondStart, LONG accessSize, BYTE* firstUnit,
                                       BYTE* secondUnit, DWORD* address) {
    // All three outputs are required, even from a caller interested only in whether the ranges
    // differ.
    if (!firstUnit || !secondUnit || !address) return E_POINTER;
    KEPT_FORWARD(m_pHandler, CompareMemory(start, end, secondStart, accessSize, firstUnit, secondUnit, address));
}
HRESULT CKeptMemoryFace::CopyMemory(DWORD start, DWORD end, DWORD destination, LONG accessSize, DWORD_PTR unused1,
                                    DWORD_PTR unused2, DWORD_PTR unused3, DWORD_PTR unused4) {
    KEPT_FORWARD(m_pHandler, CopyMemory(start, end, destination, accessSize, unused1, unused2, unused3, unused4));
}
HRESULT CKeptMemoryFace::FillMemory(DWORD start, DWORD end, LONG accessSize, const BYTE* pattern) {
    // The pattern is required in every case; the download exception of WriteMemory does not apply
    // here.
    if (!pattern) return E_POINTER;
    KEPT_FORWARD(m_pHandler, FillMemory(start, end, accessSize, pattern));
}
HRESULT CKeptMemoryFace::SearchMemory(DWORD start, DWORD end, LONG matchMode, LONG direction, LONG length,
                                      const BYTE* pattern, const BYTE* mask, DWORD* address) {
    // A null mask is not taken to mean that every bit counts; the caller has to supply one.
    if (!pattern || !mask || !address) return E_POINTER;
    KEPT_FORWARD(m_pHandler, SearchMemory(start, end, matchMode, direction, length, pattern, mask, address));
}
HRESULT CKeptMemoryFace::Slot21(DWORD a, DWORD b, DWORD c) { KEPT_FORWARD(m_pHandler, Slot21(a, b, c)); }
HRESULT CKeptMemoryFace::Slot22(DWORD a, DWORD b) { KEPT_FORWARD(m_pHandler, Slot22(a, b)); }
HRESULT CKeptMemoryFace::Slot23() { KEPT_FORWARD(m_pHandler, Slot23()); }
HRESULT CKeptMemoryFace::NotifyDownload(VARIANT_BOOL downloading) {
    KEPT_FORWARD(m_pHandler, NotifyDownload(downloading));
}
HRESULT CKeptMemoryFace::GetMaxTransferSize(LONG* size) { KEPT_FORWARD(m_pHandler, GetMaxTransferSize(size)); }
// Here s1 to s4 are DWORDs, while GetMapping hands out s1 to s4 as WORDs, so only values up to
// 65535 could come back whole.
HRESULT CKeptMemoryFace::AddMapping(DWORD start, DWORD end, DWORD attribute, DWORD value, DWORD s1, DWORD s2,
                                    DWORD s3, DWORD s4) {
    KEPT_FORWARD(m_pHandler, AddMapping(start, end, attribute, value, s1, s2, s3, s4));
}
HRESULT CKeptMemoryFace::RemoveMapping(LONG index) { KEPT_FORWARD(m_pHandler, RemoveMapping(index)); }
HRESULT CKeptMemoryFace::SetMapping(LONG index, DWORD start, DWORD end, DWORD attribute, DWORD value, DWORD s1,
                                    DWORD s2, DWORD s3, DWORD s4) {
    KEPT_FORWARD(m_pHandler, SetMapping(index, start, end, attribute, value, s1, s2, s3, s4));
}
HRESULT CKeptMemoryFace::SearchMemoryEx(DWORD start, DWORD end, LONG matchMode, LONG direction, LONG extended,
                                        LONG length, const BYTE* pattern, const BYTE* mask, DWORD* address) {
    if (!pattern || !mask || !address) return E_POINTER;
    // The argument extended sits between direction and length, and all three are LONG, so a
    // swapped order would compile without complaint.
    KEPT_FORWARD(m_pHandler,
                 SearchMemoryEx(start, end, matchMode, direction, extended, length, pattern, mask, address));
}
HRESULT CKeptMemoryFace::Slot30(DWORD a, DWORD b, DWORD c, DWORD d) { KEPT_FORWARD(m_pHandler, Slot30(a, b, c, d)); }
HRESULT CKeptMemoryFace::Slot31(DWORD a, DWORD b, DWORD c, DWORD d, DWORD e) {
    KEPT_FORWARD(m_pHandler, Slot31(a, b, c, d, e));
}
HRESULT CKeptMemoryFace::Slot32(DWORD a, DWORD b, DWORD c, DWORD d, DWORD e) {
    KEPT_FORWARD(m_pHandler, Slot32(a, b, c, d, e));
}
// A face without a handler answers E_UNEXPECTED, so a caller comparing with S_OK sees it as not
// available.
HRESULT CKeptMemoryFace::IsAvailable() { KEPT_FORWARD(m_pHandler, IsAvailable()); }
