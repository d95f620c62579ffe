/*
 * Loads a plug-in library, or takes over a module handle, and identifies it through functions
 * looked up by name in its exports. The reading steps do not stop each other: each one adds a line
 * to a shared error text and leaves the judgement to the caller. LoadAndCheck is that judgement
 * for resource libraries, comparing the values read with fixed ones before the module becomes the
 * resource source. The object holds one load count on its module and gives it back when destroyed.
 */
#include "frame/DllResource.h"

#include <cstring>
#include <vector>

#include "platform/win/Module.h"

namespace {
using InterfaceVersionFn = int (*)(int*, int*);
using OrdinalVersionFn = int (*)(int*);
using TextFn = int (*)(char*, int*);

// A null module gives a null function, so the readers report it as missing instead of looking it
// up.
template <class Fn> Fn Find(HMODULE module, LPCSTR name) {
    return module ? reinterpret_cast<Fn>(GetProcAddress(module, name)) : nullptr;
}
} // namespace

CDllResource::CDllResource()
    : m_hModule(nullptr), m_nInterfaceMajor(0), m_nInterfaceMinor(0), m_nOrdinalVersion(0) {}

CDllResource::CDllResource(LPCSTR fileName) : CDllResource() {
    m_strFileName = fileName;
}

CDllResource::~CDllResource() {
    if (m_hModule) FreeLibrary(m_hModule);
}

void CDllResource::Assign(const CDllResource& other) {
    // Going on with the same object would raise the load count a second time with only one
    // destructor to lower it.
    if (this == &other) return;
    m_strFileName = other.m_strFileName;
    m_strProductVersion = other.m_strProductVersion;
    m_strType = other.m_strType;
    m_nInterfaceMajor = other.m_nInterfaceMajor;
    m_nInterfaceMinor = other.m_nInterfaceMinor;
    m_nOrdinalVersion = other.m_nOrdinalVersion;
    m_hModule = other.m_hModule;
    // Raises the library's load count so that both objects can free it.
    if (m_hModule) LoadLibraryA(m_strFileName);
}

// The return value is 0 even when the export is missing or fails; the caller learns of that from
// the error text.
int CDllResource::ReadInterfaceVersion(CString& error) {
    m_nInterfaceMajor = 0;
    m_nInterfaceMinor = 0;
    auto fn = Find<InterfaceVersionFn>(m_hModule, "GetDLLInterfaceVersion");
    if (!fn)
        error += "GetDLLInterfaceVersion missing\n";
    else if (fn(&m_nInterfaceMajor, &m_nInterfaceMinor) != 0)
        error += "GetDLLInterfaceVersion failed\n";
    return 0;
}

int CDllResource::ReadOrdinalVersion(CString& error) {
    m_nOrdinalVersion = 0;
    auto fn = Find<OrdinalVersionFn>(m_hModule, "GetDLLOrdinalVersion");
    if (!fn)
        error += "GetDLLOrdinalVersion missing\n";
    else if (fn(&m_nOrdinalVersion) != 0)
        error += "GetDLLOrdinalVersion failed\n";
    return 0;
}

// Fetches a text in at most two calls. The export returns 0 for success and a positive value when
// the buffer is too small, with the needed size written back. For example, an answer of 1 with
// size 3000 leads to a second call with 3000 bytes. Any other non-zero answer, or a second
// refusal, counts as failure and leaves the field as it was.
int CDllResource::ReadText(LPCSTR function, CString& field, CString& error, bool noteMissing) {
    auto fn = Find<TextFn>(m_hModule, function);
    if (!fn) {
        if (noteMissing) error += CString(function) + " missing\n";
        return 0;
    }
    int size = 1024;
    std::vector<char> buffer(static_cast<size_t>(size), 0);
    int answer = fn(buffer.data(), &size);
    if (answer > 0 && size > 0) {
        // Too small: the size now holds what is needed.
        buffer.assign(static_cast<size_t>(size), 0);
        answer = fn(buffer.data(), &size);
    }
    if (answer == 0) {
        buffer.push_back('\0'); // a text that fills the buffer still ends
        field = buffer.data();
    } else {
        error += CString(function) + " failed\n";
    }
    return 0;
}

int CDllResource::ReadProductVersion(CString& error) {
    return ReadText("GetDLLProductVersion", m_strProductVersion, error, true);
}

// The type is optional at this stage, so a library without GetDLLType adds nothing to the error
// text.
int CDllResource::ReadType(CString& error) {
    return ReadText("GetDLLType", m_strType, error, false);
}

void CDllResource::ReadAll(CString& error) {
    ReadInterfaceVersion(error);
    ReadProductVersion(error);
    ReadOrdinalVersion(error);
    ReadType(error);
}

int CDllResource::Load(CString& error) {
    HMODULE module = LoadLibraryA(m_strFileName);
    if (!module) {
        error = "Error loading resource DLL %1";
        error.Replace("%1", m_strFileName);
        return 1;
    }
    // The handle is stored first because the readers look up their functions in it.
    m_hModule = module;
    ReadAll(error);
    return 0;
}

int CDllResource::LoadFromHandle(HMODULE module, CString& error) {
    // The object takes the handle over: its destructor frees it just as if Load had obtained it.
    m_hModule = module;
    ReadAll(error);
    return 0;
}

int CDllResource::GetVersionTexts(CString& type, CString& interfaceText, CString& ordinalText) const {
    type = m_strType;
    interfaceText.Format("%d.%d", m_nInterfaceMajor, m_nInterfaceMinor);
    ordinalText.Format("%d", m_nOrdinalVersion);
    return 0;
}

BOOL CDllResource::GetInterfaceVersion(HMODULE module, int* major, int* minor) {
    *major = 0;
    *minor = 0;
    auto fn = Find<InterfaceVersionFn>(module, "GetDLLInterfaceVersion");
    return !fn || fn(major, minor) != 0;
}

// The minor number counts only when the major numbers are equal: 2.0 satisfies 1.5, but 1.4 does
// not.
BOOL CDllResource::IsInterfaceAtLeast(int major, int minor) const {
    return m_nInterfaceMajor > major || (m_nInterfaceMajor == major && m_nInterfaceMinor >= minor);
}

BOOL CDllResource::IsInterfaceEqual(int major, int minor) const {
    return m_nInterfaceMajor == major && m_nInterfaceMinor == minor;
}

AFX_MODULE_STATE* CDllResource::SetResourceHandle(HMODULE module) {
    AfxSetResourceHandle(module);
    return AfxGetModuleState();
}

CDllResource* CDllResource::LoadAndCheck(LPCSTR fileName, CString& error) {
    auto* dll = new CDllResource(fileName);
    if (dll->Load(error) != 0) {
        delete dll;
        return nullptr;
    }
    // A successful Load says nothing about the type. If GetDLLType was missing, the text is still
    // empty and the library is refused here.
    if (std::strcmp(dll->m_strType, "Resource") != 0) {
        error.Format("Dll %s is not a resources Dll", fileName);
        delete dll; // a refused library is freed at once
        return nullptr;
    }
    if (!dll->IsInterfaceEqual(1, 0) || dll->m_nOrdinalVersion != 1 ||
        std::strcmp(dll->m_strProductVersion, "1.0") != 0) {
        error = "Incorrect version of Resources - exiting";
        delete dll;
        return nullptr;
    }
    // This comes after all checks, so a refused library is never made the resource source. The
    // caller must keep the object for as long as the resources are used.
    dll->SetResourceHandle(dll->m_hModule);
    return dll;
}
