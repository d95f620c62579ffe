/*
 * Reads and writes keyed text through slots of the IDE's data manager, each slot chosen by a
 * pointer to member. The string methods pick a slot and three names, then hand over to Write or
 * Read, which build the BSTR arguments, make the call and free them again. The number methods
 * convert to and from decimal text and go through the virtual string methods, so the derived store
 * redirects numbers just by overriding those. Read is built on Find and turns a missing key into
 * the caller's default.
 */
#include "frame/HostDataStore.h"

#include <cstdio>

#include "frame/FrameUtil.h"

namespace {

// A null text becomes an empty BSTR. The caller owns the result and must free it with
// SysFreeString.
BSTR Make(LPCSTR text) {
    return _com_util::ConvertStringToBSTR(text ? text : "");
}

CString NumberText(LONG value) {
    CString s;
    s.Format("%1ld", static_cast<long>(value));
    return s;
}

// sscanf takes a leading number and ignores what follows it: "12abc" gives 12, while "abc" or an
// empty text gives defaultValue.
LONG ScanNumber(const CString& text, LONG defaultValue) {
    long v = 0;
    if (std::sscanf(text, "%ld", &v) != 1) return defaultValue;
    return static_cast<LONG>(v);
}

} // namespace

// The names are copied into BSTRs this object owns; the data manager is only pointed at, so it
// must outlive the store.
CHostDataStore::CHostDataStore(IZDataManager* dataManager, LPCSTR name1, LPCSTR name2, LPCSTR name3,
                               GUID guid)
    : m_pDataManager(dataManager), m_bstrName1(Make(name1)), m_bstrName2(Make(name2)),
      m_bstrName3(Make(name3)), m_strKeyPrefix(GuidToString(&guid)) {}

CHostDataStore::~CHostDataStore() {
    SysFreeString(m_bstrName1);
    SysFreeString(m_bstrName2);
    SysFreeString(m_bstrName3);
}

HRESULT CHostDataStore::Write(WriteSlot slot, BSTR n1, BSTR n2, BSTR n3, const CString& prefix, LPCSTR key,
                              LPCSTR value) {
    BSTR v = Make(value);
    BSTR k = nullptr;
    try {
        // The concatenation and the conversion can throw, and v is a raw BSTR that no destructor
        // frees, so it is released before the exception goes on.
        k = Make(prefix + (key ? key : ""));
    } catch (...) {
        SysFreeString(v);
        throw;
    }
    HRESULT hr = (m_pDataManager->*slot)(n1, n2, n3, k, v);
    SysFreeString(k);
    SysFreeString(v);
    return hr;
}

bool CHostDataStore::Find(ReadSlot slot, BSTR n1, BSTR n2, BSTR n3, const CString& prefix, LPCSTR key,
                          CString& value) {
    BSTR k = Make(prefix + (key ? key : ""));
    BSTR out = nullptr;
    HRESULT hr = (m_pDataManager->*slot)(n1, n2, n3, k, &out);
    SysFreeString(k);
    // Only S_OK counts as found; S_FALSE, though a success code, is treated as a missing key.
    const bool found = hr == S_OK;
    CString result = found ? CString(platform::BstrToAnsi(out)) : CString();
    SysFreeString(out);
    if (found) value = result;
    return found;
}

HRESULT CHostDataStore::Read(ReadSlot slot, BSTR n1, BSTR n2, BSTR n3, const CString& prefix, LPCSTR key,
                             LPCSTR defaultValue, CString& value) {
    // The slot's HRESULT is dropped here: a failed call gives the default just as a missing key
    // does.
    if (!Find(slot, n1, n2, n3, prefix, key, value)) value = CString(defaultValue);
    return S_OK;
}

HRESULT CHostDataStore::WriteString(LPCSTR key, LPCSTR value) {
    return Write(&IZDataManager::Slot23, m_bstrName1, m_bstrName2, m_bstrName3, m_strKeyPrefix, key, value);
}
HRESULT CHostDataStore::ReadString(LPCSTR key, LPCSTR defaultValue, CString& value) {
    return Read(&IZDataManager::Slot29, m_bstrName1, m_bstrName2, m_bstrName3, m_strKeyPrefix, key,
                defaultValue, value);
}
HRESULT CHostDataStore::WriteStringEx(LPCSTR key, LPCSTR value) {
    return Write(&IZDataManager::Slot11, m_bstrName1, m_bstrName2, m_bstrName3, m_strKeyPrefix, key, value);
}
HRESULT CHostDataStore::ReadStringEx(LPCSTR key, LPCSTR defaultValue, CString& value) {
    return Read(&IZDataManager::Slot17, m_bstrName1, m_bstrName2, m_bstrName3, m_strKeyPrefix, key,
                defaultValue, value);
}

bool CHostDataStore::ReadKept(LPCSTR key, bool ex,
                              const std::function<Kept(const CString& text, CString& named)>& take) {
    CString text;
    if (ex)
        ReadStringEx(key, "", text);
    else
        ReadString(key, "", text);
    // With the empty default, a missing key and a stored empty text look the same, and take runs
    // for neither.
    if (text.IsEmpty()) return false;
    // Key "Speed" with text "42" gives "Speed (42)"; take may overwrite it before it is noted.
    CString named = CString(key) + " (" + text + ")";
    switch (take(text, named)) {
    case Kept::Applied: break;
    case Kept::Unreadable: NoteUnreadable(key, text); break;
    case Kept::NotCarried: NoteNotCarried(key, named); break;
    }
    return true;
}

HRESULT CHostDataStore::WriteInt(LPCSTR key, LONG value) {
    return WriteString(key, NumberText(value));
}
HRESULT CHostDataStore::WriteIntEx(LPCSTR key, LONG value) {
    return WriteStringEx(key, NumberText(value));
}

HRESULT CHostDataStore::ReadInt(LPCSTR key, LONG defaultValue, LONG* value) {
    CString text;
    // With default 5, a missing key comes back as "5" and scans to 5; a stored "12" gives 12 and a
    // stored "x" falls back to 5.
    ReadString(key, NumberText(defaultValue), text);
    *value = ScanNumber(text, defaultValue);
    return S_OK;
}

HRESULT CHostDataStore::ReadIntEx(LPCSTR key, LONG defaultValue, LONG* value) {
    CString text;
    ReadStringEx(key, NumberText(defaultValue), text);
    *value = ScanNumber(text, defaultValue);
    return S_OK;
}

// Base and derived class each hold their own copies of the names, so each destructor frees only
// its own set.
CHostSettingsStore::CHostSettingsStore(IZDataManager* dataManager, LPCSTR name1, LPCSTR name2, LPCSTR name3,
                                       LPCSTR name4, GUID guid)
    : CHostDataStore(dataManager, name1, name2, name3, guid), m_pSettingsManager(dataManager),
      m_bstrSettings1(Make(name1)), m_bstrSettings2(Make(name2)), m_bstrSettings3(Make(name3)),
      m_bstrSettings4(Make(name4)), m_strSettingsPrefix(GuidToString(&guid)) {}

CHostSettingsStore::~CHostSettingsStore() {
    SysFreeString(m_bstrSettings1);
    SysFreeString(m_bstrSettings2);
    SysFreeString(m_bstrSettings3);
    SysFreeString(m_bstrSettings4);
}

HRESULT CHostSettingsStore::WriteString(LPCSTR key, LPCSTR value) {
    return Write(&IZDataManager::Slot136, m_bstrSettings1, m_bstrSettings2, m_bstrSettings4,
                 m_strSettingsPrefix, key, value);
}
HRESULT CHostSettingsStore::ReadString(LPCSTR key, LPCSTR defaultValue, CString& value) {
    return Read(&IZDataManager::Slot138, m_bstrSettings1, m_bstrSettings2, m_bstrSettings4,
                m_strSettingsPrefix, key, defaultValue, value);
}
HRESULT CHostSettingsStore::WriteStringEx(LPCSTR key, LPCSTR value) {
    return Write(&IZDataManager::Slot129, m_bstrSettings1, m_bstrSettings2, m_bstrSettings4,
                 m_strSettingsPrefix, key, value);
}
HRESULT CHostSettingsStore::ReadStringEx(LPCSTR key, LPCSTR defaultValue, CString& value) {
    return Read(&IZDataManager::Slot132, m_bstrSettings1, m_bstrSettings2, m_bstrSettings4,
                m_strSettingsPrefix, key, defaultValue, value);
}
