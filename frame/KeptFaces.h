#pragma once
// The faces the IDE may keep of the run control and the memory server. A peer may hold such a
// reference past the target's Exit (AddRef and Release count nothing, so it cannot tell): the face
// forwards every call to its handler while the handler lives and answers E_UNEXPECTED once it is
// gone, without touching it. A face outlives its handler and lives until the component is unloaded.
// The memory face also refuses, with E_POINTER, a transfer whose data, pattern or answer pointer a
// peer left NULL (a NULL source is only a download's end).
#include "platform/ide/Target.h"

class CTargetExec;
class CTargetMemory;

class CKeptExecFace final : public IZTExec2 {
public:
    static CKeptExecFace* Make(CTargetExec* handler);
    void Retire() { m_pHandler = nullptr, m_pSecond = nullptr; }
    // The handler serves the second run face too.
    void ServeSecond(IZTExec2* second) { m_pSecond = second, m_bSecond = true; }

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    HRESULT Reset() override;
    HRESULT Go() override;
    HRESULT StepInCount(LONG count, LONG mode) override;
    HRESULT StepOverCount(LONG count, LONG mode) override;
    HRESULT StepOutCount(LONG count, LONG mode) override;
    HRESULT StepIn() override;
    HRESULT StepOver() override;
    HRESULT StepOut() override;
    HRESULT Halt() override;
    HRESULT CanGo() override;
    HRESULT CanStep() override;
    HRESULT CanGoEx() override;
    HRESULT GetStatusText(BSTR* text) override;
    HRESULT ResetGo() override;
    HRESULT GoToAddresses(LONG flags, VARIANT* addresses, LONG count, LONG mode) override;

private:
    explicit CKeptExecFace(IZTExec* handler) : m_pHandler(handler) {}
    IZTExec* m_pHandler;
    IZTExec2* m_pSecond = nullptr;
    bool m_bSecond = false;
};

class CKeptMemoryFace final : public IZTMemoryServer4 {
public:
    static CKeptMemoryFace* Make(CTargetMemory* handler);
    void Retire() { m_pHandler = nullptr, m_pObject = nullptr; }

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    HRESULT HasFeature1() override;
    HRESULT HasFeature2() override;
    HRESULT HasFeature3() override;
    HRESULT HasFeature4() override;
    HRESULT HasFeature5() override;
    HRESULT HasFeature6() override;
    HRESULT HasFeature7() override;
    HRESULT GetMappingCount(LONG* count) override;
    HRESULT GetMapping(LONG index, DWORD* start, DWORD* end, DWORD* attribute, DWORD* value, WORD* s1, WORD* s2,
                       WORD* s3, WORD* s4) override;
    HRESULT GetMappingAt(DWORD address, DWORD* start, DWORD* end, DWORD* attribute, DWORD* value, WORD* s1,
                         WORD* s2, WORD* s3, WORD* s4) override;
    HRESULT Slot13(DWORD a, DWORD b, DWORD c) override;
    HRESULT Slot14(DWORD a, DWORD b, DWORD c) override;
    HRESULT ReadMemory(DWORD start, DWORD end, LONG accessSize, BYTE* buffer) override;
    HRESULT WriteMemory(DWORD start, DWORD end, LONG accessSize, const BYTE* data) override;
    HRESULT CompareMemory(DWORD start, DWORD end, DWORD secondStart, LONG accessSize, BYTE* firstUnit,
                          BYTE* secondUnit, DWORD* address) override;
    HRESULT CopyMemory(DWORD start, DWORD end, DWORD destination, LONG accessSize, DWORD_PTR unused1,
                       DWORD_PTR unused2, DWORD_PTR unused3, DWORD_PTR unused4) override;
    HRESULT FillMemory(DWORD start, DWORD end, LONG accessSize, const BYTE* pattern) override;
    HRESULT SearchMemory(DWORD start, DWORD end, LONG matchMode, LONG direction, LONG length, const BYTE* pattern,
                         const BYTE* mask, DWORD* address) override;
    HRESULT Slot21(DWORD a, DWORD b, DWORD c) override;
    HRESULT Slot22(DWORD a, DWORD b) override;
    HRESULT Slot23() override;
    HRESULT NotifyDownload(VARIANT_BOOL downloading) override;
    HRESULT GetMaxTransferSize(LONG* size) override;
    HRESULT AddMapping(DWORD start, DWORD end, DWORD attribute, DWORD value, DWORD s1, DWORD s2, DWORD s3,
                       DWORD s4) override;
    HRESULT RemoveMapping(LONG index) override;
    HRESULT SetMapping(LONG index, DWORD start, DWORD end, DWORD attribute, DWORD value, DWORD s1, DWORD s2,
                       DWORD s3, DWORD s4) override;
    HRESULT SearchMemoryEx(DWORD start, DWORD end, LONG matchMode, LONG direction, LONG extended, LONG length,
                           const BYTE* pattern, const BYTE* mask, DWORD* address) override;
    HRESULT Slot30(DWORD a, DWORD b, DWORD c, DWORD d) override;
    HRESULT Slot31(DWORD a, DWORD b, DWORD c, DWORD d, DWORD e) override;
    HRESULT Slot32(DWORD a, DWORD b, DWORD c, DWORD d, DWORD e) override;
    HRESULT IsAvailable() override;

private:
    CKeptMemoryFace(IZTMemoryServer4* handler, CTargetMemory* object) : m_pHandler(handler), m_pObject(object) {}
    IZTMemoryServer4* m_pHandler;
    CTargetMemory* m_pObject;
};
