/*
 * Declares a handler that is at once a target handler and the host-request server it registers,
 * with its lifetime in its owner's hands.
 */
#pragma once
// The handler that registers the IDE's host-request interface; the component offers none of its
// operations.
#include "platform/ide/TargetServers.h"
#include "frame/ErrorReporter.h"
#include "frame/TargetHandler.h"

class CHostInterfaceHandler : public CTargetHandler, public IZTHostRequest {
public:
    CHostInterfaceHandler(IZComponentHost* host, int mode);
    ~CHostInterfaceHandler() override;

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    // The count is fixed and Release deletes nothing, so a client's reference does not keep the
    // handler alive.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    HRESULT Request(BSTR text) override;
    HRESULT Slot4(DWORD_PTR, DWORD_PTR, DWORD_PTR) override;
    HRESULT Slot5(DWORD_PTR, DWORD_PTR) override;
    HRESULT Slot6(DWORD_PTR, DWORD_PTR, DWORD_PTR) override;

private:
    [[maybe_unused]] int m_nMode;
    // Owned: made in the constructor, deleted in the destructor.
    CErrorReporter* m_pErrorReporter;
};
