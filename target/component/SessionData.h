#pragma once
// The memory-map settings that travel with the IDE's session: one line of typed records
// "[type|key|value]" that the host keeps per session through its session-data service.
#include "platform/afx/Coll.h"
#include "platform/afx/String.h"
#include "platform/ide/Services.h"
#include "frame/TargetHandler.h"

class CEmulatorMemoryMapBase;

// The host event on which the target reads the session's records.
inline constexpr GUID HostEventSessionDataLoad = platform::GuidOf("{7DD2C2C4-7B1A-46B9-82A9-96432064299A}");

// The keys a record can carry, in the order of the key table.
enum SessionDataKey {
    SessionKeyNone = -1,
    SessionKeyVersion,
    SessionKeyMap,
    SessionKeyResource,
    SessionKeyRomMode,
    SessionKeyBusMode,
    SessionKeyCpuMode,
    SessionKeySimIoFlag,
    SessionKeySimIoAddress,
};

// One record of the line. The type letter read need not agree with the key; writing takes the
// letter from the key table.
class CSessionDataRecord {
public:
    CSessionDataRecord() = default;
    explicit CSessionDataRecord(LPCSTR text);
    CSessionDataRecord(SessionDataKey key, LPCSTR value);
    virtual ~CSessionDataRecord() = default;

    // Reads m_strText into type, key and value; an invalid record keeps none of them.
    BOOL Parse();
    // Forms m_strText from key and value; without a key the text is emptied and the answer is 0.
    BOOL Format();
    // The current value of the key, from the memory map (none: the empty text).
    void Get(CEmulatorMemoryMapBase* map);
    // Hands the value to the memory map.
    void Set(CEmulatorMemoryMapBase* map) const;

    static char TypeOf(SessionDataKey key);
    static LPCSTR NameOf(SessionDataKey key);

    CString m_strText;
    char m_cType = 0;
    SessionDataKey m_key = SessionKeyNone;
    CString m_strValue;
    BOOL m_bValid = FALSE;
    // A whole record whose key this version does not know (one a later version writes): it is kept
    // as it was read, where it stood.
    BOOL m_bForeign = FALSE;
};

// Lives for one load or one save: Initialise, then Load or Save, then Exit.
class CSessionDataHandler : public CTargetHandler {
public:
    // The records carry the settings of the given memory map (none: the target's).
    explicit CSessionDataHandler(IZComponentHost* host, CEmulatorMemoryMapBase* map = nullptr);
    ~CSessionDataHandler() override;

    HRESULT Initialise() override;
    HRESULT Exit() override;
    // Applies the stored records to the memory map.
    void Load();
    // Stores the current values of the keys (none: the default list) with the records already stored.
    void Save(const SessionDataKey* keys = nullptr, int count = 0);

    // The records held, in line order (for the tests and the callers that look at them).
    int GetRecordCount() const { return static_cast<int>(m_records.GetSize()); }
    CSessionDataRecord* GetRecord(int index) const { return static_cast<CSessionDataRecord*>(m_records[index]); }

    // The records of a line: each "[" with the first "]" after it; text between records is skipped.
    void Split(const CString& line);
    // The line of the records that have a key, and of those of keys this version does not know as they
    // were read, separated by single blanks.
    CString Join();

private:
    CEmulatorMemoryMapBase* GetMemoryMap() const;
    CString ReadLine();
    void DeleteRecords();
    CSessionDataRecord* FirstValid(SessionDataKey key) const;

    CEmulatorMemoryMapBase* m_pMap;
    IZSessionService* m_pSessionService = nullptr;
    IZSessionDataService* m_pSessionDataService = nullptr;
    BSTR m_bstrSession[4] = {nullptr, nullptr, nullptr, nullptr};
    CPtrArray m_records;
};
