#pragma once
// Keyed text values in the IDE's data manager. Every key that reaches the data manager is the
// braced text form of the store's GUID directly followed by the caller's key; numbers are stored
// as decimal text.
#include <functional>
#include <utility>
#include <vector>

#include "platform/afx/String.h"
#include "platform/ide/Services.h"

class CHostDataStore {
public:
    CHostDataStore(IZDataManager* dataManager, LPCSTR name1, LPCSTR name2, LPCSTR name3, GUID guid);
    virtual ~CHostDataStore();
    CHostDataStore(const CHostDataStore&) = delete;
    CHostDataStore& operator=(const CHostDataStore&) = delete;

    virtual HRESULT WriteString(LPCSTR key, LPCSTR value);
    virtual HRESULT ReadString(LPCSTR key, LPCSTR defaultValue, CString& value);
    virtual HRESULT WriteInt(LPCSTR key, LONG value);
    virtual HRESULT ReadInt(LPCSTR key, LONG defaultValue, LONG* value);
    virtual HRESULT WriteStringEx(LPCSTR key, LPCSTR value);
    virtual HRESULT ReadStringEx(LPCSTR key, LPCSTR defaultValue, CString& value);
    virtual HRESULT WriteIntEx(LPCSTR key, LONG value);
    virtual HRESULT ReadIntEx(LPCSTR key, LONG defaultValue, LONG* value);

    // What a reader made of a kept value's text: applied, not read (it applies nothing), or read
    // but not something the connected device can carry (it applies nothing either).
    enum class Kept { Applied, Unreadable, NotCarried };
    // The one road of a kept value: the key's text (the Ex slots when `ex`) goes to `take` when the
    // key holds one, and what `take` does not apply is noted, so that the session names it and keeps
    // it as it stands; `named` (the key and the text unless `take` says better) names a value the
    // device cannot carry. False when the key holds nothing.
    bool ReadKept(LPCSTR key, bool ex, const std::function<Kept(const CString& text, CString& named)>& take);
    // A value its reader could not take (it applies nothing of it): the key and the text, in order.
    void NoteUnreadable(LPCSTR key, const CString& value) { m_unreadable.emplace_back(key, value); }
    const std::vector<std::pair<CString, CString>>& Unreadable() const { return m_unreadable; }
    // A value read whole that the device cannot carry: its key and what names it to the user.
    void NoteNotCarried(LPCSTR key, const CString& named) { m_notCarried.emplace_back(key, named); }
    const std::vector<std::pair<CString, CString>>& NotCarried() const { return m_notCarried; }

protected:
    using WriteSlot = HRESULT (IZDataManager::*)(BSTR, BSTR, BSTR, BSTR, BSTR);
    using ReadSlot = HRESULT (IZDataManager::*)(BSTR, BSTR, BSTR, BSTR, BSTR*);
    // One write or read through a data-manager slot with the given names.
    HRESULT Write(WriteSlot slot, BSTR n1, BSTR n2, BSTR n3, const CString& prefix, LPCSTR key, LPCSTR value);
    HRESULT Read(ReadSlot slot, BSTR n1, BSTR n2, BSTR n3, const CString& prefix, LPCSTR key,
                 LPCSTR defaultValue, CString& value);
    // The same read, false (the value left alone) when the names hold no such key.
    bool Find(ReadSlot slot, BSTR n1, BSTR n2, BSTR n3, const CString& prefix, LPCSTR key, CString& value);

    IZDataManager* m_pDataManager;
    BSTR m_bstrName1;
    BSTR m_bstrName2;
    BSTR m_bstrName3;
    CString m_strKeyPrefix;
    std::vector<std::pair<CString, CString>> m_unreadable;
    std::vector<std::pair<CString, CString>> m_notCarried;
};

// The store the target builds for one session load or save; passes its names 1, 2 and 4.
class CHostSettingsStore : public CHostDataStore {
public:
    CHostSettingsStore(IZDataManager* dataManager, LPCSTR name1, LPCSTR name2, LPCSTR name3, LPCSTR name4,
                       GUID guid);
    ~CHostSettingsStore() override;

    HRESULT WriteString(LPCSTR key, LPCSTR value) override;
    HRESULT ReadString(LPCSTR key, LPCSTR defaultValue, CString& value) override;
    HRESULT WriteStringEx(LPCSTR key, LPCSTR value) override;
    HRESULT ReadStringEx(LPCSTR key, LPCSTR defaultValue, CString& value) override;
    // Numbers: the base's, which write and read their text through the overrides above.

protected:
    IZDataManager* m_pSettingsManager;
    BSTR m_bstrSettings1;
    BSTR m_bstrSettings2;
    BSTR m_bstrSettings3;
    BSTR m_bstrSettings4;
    CString m_strSettingsPrefix;
};
