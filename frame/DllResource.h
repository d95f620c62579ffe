#pragma once
// One loaded plug-in library and its identification (GetDLLInterfaceVersion, GetDLLOrdinalVersion,
// GetDLLProductVersion, GetDLLType). LoadAndCheck accepts a resource library of interface version
// 1.0, ordinal 1 and product version "1.0", and makes it the current resource source.
#include "platform/afx/App.h"
#include "platform/afx/Object.h"
#include "platform/afx/String.h"

class CDllResource : public CObject {
public:
    CDllResource();
    explicit CDllResource(LPCSTR fileName);
    ~CDllResource() override;
    CDllResource(const CDllResource&) = delete;
    CDllResource& operator=(const CDllResource&) = delete;

    virtual void Assign(const CDllResource& other);
    virtual int ReadInterfaceVersion(CString& error);
    virtual int ReadOrdinalVersion(CString& error);
    virtual int ReadProductVersion(CString& error);
    virtual int ReadType(CString& error);

    // 0 when loaded (and identified), 1 with "Error loading resource DLL <name>" when not.
    int Load(CString& error);
    int LoadFromHandle(HMODULE module, CString& error);
    int GetVersionTexts(CString& type, CString& interfaceText, CString& ordinalText) const;
    // True when the library lacks the function or it answered non-zero.
    static BOOL GetInterfaceVersion(HMODULE module, int* major, int* minor);
    BOOL IsInterfaceAtLeast(int major, int minor) const;
    BOOL IsInterfaceEqual(int major, int minor) const;
    AFX_MODULE_STATE* SetResourceHandle(HMODULE module);

    // The checked library, or null with the error text set; the caller owns the object.
    static CDllResource* LoadAndCheck(LPCSTR fileName, CString& error);

    HMODULE GetModuleHandle() const { return m_hModule; }
    const CString& GetFileName() const { return m_strFileName; }
    const CString& GetProductVersion() const { return m_strProductVersion; }
    const CString& GetType() const { return m_strType; }
    int GetInterfaceMajor() const { return m_nInterfaceMajor; }
    int GetInterfaceMinor() const { return m_nInterfaceMinor; }
    int GetOrdinalVersion() const { return m_nOrdinalVersion; }

protected:
    int ReadText(LPCSTR function, CString& field, CString& error, bool noteMissing);
    void ReadAll(CString& error);

    HMODULE m_hModule;
    CString m_strFileName;
    CString m_strProductVersion;
    CString m_strType;
    int m_nInterfaceMajor;
    int m_nInterfaceMinor;
    int m_nOrdinalVersion;
};
