#pragma once
// The target memory map: the address range the IDE asks for, and the mapping list the memory
// server reports, with the text-valued settings that travel with the session.
#include "platform/afx/Coll.h"
#include "platform/ide/TargetServers.h"
#include "frame/ErrorReporter.h"
#include "frame/TargetMemory.h"

class CEmulatorMemoryMapBase;

// The range face, registered with the IDE.
class CMemoryRangeFace : public IZTMemoryRange {
public:
    explicit CMemoryRangeFace(CEmulatorMemoryMapBase* owner) : m_pOwner(owner) {}
    virtual ~CMemoryRangeFace() = default;
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    HRESULT GetRange(DWORD* low, DWORD* high) override;

private:
    CEmulatorMemoryMapBase* m_pOwner;
};

class CEmulatorMemoryMapBase : public CTargetMemoryMap {
public:
    CEmulatorMemoryMapBase(IZComponentHost* host, DWORD rangeStart, DWORD rangeEnd);
    ~CEmulatorMemoryMapBase() override;

    HRESULT Initialise() override;
    HRESULT Exit() override;
    virtual WORD GetFirstValue() const { return m_wFirst; }
    virtual void SetFirstValue(WORD value) { m_wFirst = value; }
    virtual void LoadDefaultMapping() { AddDefaultMapping(); }
    virtual CString GetVersionText() { return CString(); }
    virtual void SetVersionText(LPCSTR) {}
    virtual void SetMapText(LPCSTR text);
    virtual CString GetMapText();
    virtual void SetResourceText(LPCSTR text);
    virtual CString GetResourceText();
    virtual WORD GetSecondValue() const { return m_wSecond; }
    virtual void SetSecondValue(WORD value) { m_wSecond = value; }
    virtual int LoadMappings();
    virtual void PrepareMappings() {}
    virtual void AddDefaultMapping();
    virtual void ApplyMapWords(CStringArray&) {}
    virtual void FillMapWords(CStringArray&) {}
    virtual void ApplyResourceWords(CStringArray&) {}
    virtual void FillResourceWords(CStringArray&) {}
    virtual void ShowConfigurationSheet() = 0;
    virtual void ShowEmulatorSettingSheet() = 0;
    virtual void ShowStartStopFunctionDialog() = 0;

    static void SplitWords(LPCSTR text, CStringArray& words);
    // The words joined by single spaces in one process-wide text, valid until the next call.
    static LPCSTR JoinWords(const CStringArray& words);

    DWORD GetRangeStart() const { return m_dwRangeStart; }
    DWORD GetRangeEnd() const { return m_dwRangeEnd; }
    CErrorReporter* GetErrorReporter() const { return m_pErrorReporter; }

protected:
    CMemoryRangeFace m_rangeFace;
    DWORD m_dwRangeStart;
    DWORD m_dwRangeEnd;
    CStringArray m_strings;
    CErrorReporter* m_pErrorReporter;
    WORD m_wFirst = 0;
    WORD m_wSecond = 0;
};

class CEmulatorMemoryMapFamily : public CEmulatorMemoryMapBase {
public:
    using CEmulatorMemoryMapBase::CEmulatorMemoryMapBase;
    ~CEmulatorMemoryMapFamily() override;

protected:
    CPtrList m_owned;
};

class CEmulatorMemoryMap : public CEmulatorMemoryMapFamily {
public:
    using CEmulatorMemoryMapFamily::CEmulatorMemoryMapFamily;
    // The workspace window's menu commands; the target platform's sheets serve them once it exists.
    void ShowConfigurationSheet() override;
    void ShowEmulatorSettingSheet() override;
    void ShowStartStopFunctionDialog() override;
};
