#pragma once
// Error texts. CErrorReporter is the error reporter that handlers answer for IZErrorReporter: it
// forwards every request to the IDE's error-text service. CErrorTextProvider is an implementation
// of that service itself, with the fixed table of codes and the texts added at run time.
#include <memory>
#include <vector>

#include "platform/afx/String.h"
#include "platform/ide/Services.h"

class CErrorReporter : public IZErrorReporter {
public:
    explicit CErrorReporter(IZComponentHost* host) : m_pHost(host) {}
    virtual ~CErrorReporter() {}

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    HRESULT GetErrorText(HRESULT code, BSTR* text) override;

protected:
    IZComponentHost* m_pHost;
};

class CErrorTextProvider : public IZErrorTextService {
public:
    struct FixedEntry {
        HRESULT code;
        UINT stringId;
    };

    explicit CErrorTextProvider(IZComponentHost* host);
    virtual ~CErrorTextProvider();

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    HRESULT GetErrorText(HRESULT code, BSTR* text) override;
    HRESULT AddErrorText(BSTR text, HRESULT* code) override;
    HRESULT RemoveErrorText(HRESULT code) override;

    static const FixedEntry* GetFixedTable(int* count);

protected:
    struct Added {
        HRESULT code;
        CString text;
    };
    bool IsTaken(HRESULT code) const;

    IZComponentHost* m_pHost;
    std::vector<std::unique_ptr<Added>> m_added;
    const FixedEntry* m_pFixed;
    int m_nFixed;
};
