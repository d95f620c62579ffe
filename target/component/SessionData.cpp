/*
 * Turns the session's one line of bracketed records into objects and back, and moves some of their
 * values to and from the memory map. Initialise must come first: it fetches the session names and
 * the data service that reading and writing the line depend on. Load reads the line, splits it
 * into records and hands chosen values to the map. Save reads the line again, refreshes or adds
 * its own records and writes the whole line back, so records it does not own survive. The handler
 * owns the record objects, and each Split replaces them.
 */
#include "target/component/SessionData.h"

#include <iterator>

#include "platform/com/BStr.h"
#include "target/core/EmulatorMemoryMap.h"
#include "frame/HostForward.h"
#include "frame/Target.h"

namespace {

struct KeyEntry {
    SessionDataKey key;
    LPCSTR name;
    char type;
};

// The one table that ties a key to its written name and type letter. Parse also takes from it the
// accepted letters and the names that count as known, so a key added here is no longer carried
// through as foreign text but rebuilt by Format.
const KeyEntry kKeys[] = {
    {SessionKeyVersion, "VERSION", 'V'},   {SessionKeyMap, "MAP", 'S'},
    {SessionKeyResource, "RESOURCE", 'S'}, {SessionKeyRomMode, "ROM_MODE", 'S'},
    {SessionKeyBusMode, "BUS_MODE", 'I'},  {SessionKeyCpuMode, "CPU_MODE", 'I'},
    {SessionKeySimIoFlag, "SIMIOF", 'B'},  {SessionKeySimIoAddress, "SIMIOADR", 'I'},
};

const SessionDataKey kDefaultSaveKeys[] = {SessionKeyRomMode, SessionKeyMap, SessionKeyResource, SessionKeySimIoFlag,
                                           SessionKeySimIoAddress};
// Load applies values in this order, whatever the order of the records on the line.
const SessionDataKey kLoadKeys[] = {SessionKeyRomMode, SessionKeyMap, SessionKeyResource, SessionKeySimIoAddress,
                                    SessionKeySimIoFlag};

// The text strictly between two positions, blanks around it removed; false when nothing lies between
// (also when `end` is a search's -1 for a character not found).
bool Field(const CString& text, int first, int end, CString& field) {
    // `end` is exclusive. A field of blanks only still returns true, with an empty result, so
    // callers have to test for that themselves.
    if (end - first < 1) return false;
    field = text.Mid(first, end - first);
    field.Trim();
    return true;
}

} // namespace

CSessionDataRecord::CSessionDataRecord(LPCSTR text) : m_strText(text ? text : "") {
    Parse();
}

CSessionDataRecord::CSessionDataRecord(SessionDataKey key, LPCSTR value) : m_key(key), m_strValue(value ? value : "") {
    m_cType = TypeOf(key);
    Format();
}

char CSessionDataRecord::TypeOf(SessionDataKey key) {
    for (const KeyEntry& entry : kKeys)
        if (entry.key == key) return entry.type;
    return 0;
}

LPCSTR CSessionDataRecord::NameOf(SessionDataKey key) {
    for (const KeyEntry& entry : kKeys)
        if (entry.key == key) return entry.name;
    return "";
}

// Takes a record apart as type, key and value: [I|BUS_MODE|2] gives 'I', BUS_MODE and "2". The
// letter only has to be one of the table's; it is not compared with the key's own type, and Format
// later writes the letter that belongs to the key.
BOOL CSessionDataRecord::Parse() {
    m_cType = 0;
    m_key = SessionKeyNone;
    m_bValid = FALSE;
    const CString& text = m_strText;
    // The type starts after the "[", or at the start of a record without one.
    const int typeStart = text.Find('[') + 1;
    int bar1 = text.Find('|');
    CString field;
    if (Field(text, typeStart, bar1, field) && field.GetLength() == 1) {
        for (const KeyEntry& entry : kKeys)
            if (field[0] == entry.type) m_cType = entry.type;
    }
    if (m_cType) {
        int bar2 = text.Find('|', bar1 + 1);
        if (Field(text, bar1 + 1, bar2, field)) {
            for (const KeyEntry& entry : kKeys)
                if (field == entry.name) m_key = entry.key;
        }
        if (m_key != SessionKeyNone) {
            // The value runs to the first closing bracket after the second bar; without one the
            // record is not valid.
            int close = text.Find(']', bar2 + 1);
            if (Field(text, bar2 + 1, close, field)) {
                // Only a text key's value is written between quotes: another key's value is taken as
                // it stands, so a value a save writes back (one holding a record's remains, say) reads
                // back the same and does not lose a character at every save.
                if (TypeOf(m_key) == 'S') {
                    // One quote at most goes from each end. Blanks were trimmed before this, so
                    // those inside the quotes stay part of the value. A lone quote is used up by
                    // the first test, which is why the second checks for empty again.
                    if (!field.IsEmpty() && field[0] == '"') field = field.Mid(1);
                    if (!field.IsEmpty() && field[field.GetLength() - 1] == '"') field = field.Left(field.GetLength() - 1);
                }
                m_strValue = field;
                m_bValid = !m_strValue.IsEmpty();
            }
        }
    }
    if (!m_bValid && m_key == SessionKeyNone) {
        // Three fields, and a key none of this version's: a record of another version's.
        const int bar2 = bar1 < 0 ? -1 : text.Find('|', bar1 + 1);
        const int close = bar2 < 0 ? -1 : text.Find(']', bar2 + 1);
        CString key, value;
        m_bForeign = Field(text, typeStart, bar1, field) && Field(text, bar1 + 1, bar2, key) &&
                     Field(text, bar2 + 1, close, value) && !field.IsEmpty() && !key.IsEmpty() && !value.IsEmpty();
        // A known key with an unknown type letter, such as [X|MAP|1], also gets here without a
        // key. It is not foreign, so Join drops it.
        for (const KeyEntry& entry : kKeys)
            if (key == entry.name) m_bForeign = FALSE;
    }
    // Only the parsed fields are cleared. m_strText stays, because Join writes a foreign record
    // from it unchanged.
    if (!m_bValid) {
        m_cType = 0;
        m_key = SessionKeyNone;
        m_strValue.Empty();
    }
    return m_bValid;
}

// Rebuilds the text from key and value: MAP with the value a becomes [S|MAP|"a"]. Without a key
// the text is emptied, so this must not be called on a foreign record.
BOOL CSessionDataRecord::Format() {
    if (m_key == SessionKeyNone) {
        m_strText.Empty();
        return FALSE;
    }
    m_cType = TypeOf(m_key);
    CString value = m_cType == 'S' ? "\"" + m_strValue + "\"" : m_strValue;
    m_strText.Format("[%c|%s|%s]", m_cType, NameOf(m_key), value.GetString());
    return TRUE;
}

void CSessionDataRecord::Get(CEmulatorMemoryMapBase* map) {
    // A memory map without a text of its own for the key (this component keeps none) leaves the text
    // the session held: another tool's map is not wiped by a save.
    const auto take = [this](const CString& text) {
        if (!text.IsEmpty()) m_strValue = text;
    };
    switch (m_key) {
    case SessionKeyMap:
        take(map ? map->GetMapText() : CString());
        break;
    case SessionKeyResource:
        take(map ? map->GetResourceText() : CString());
        break;
    case SessionKeyRomMode:
        take(map ? map->GetVersionText() : CString());
        break;
    case SessionKeySimIoFlag:
        m_strValue = "1";
        break;
    case SessionKeySimIoAddress:
        m_strValue.Format("0x%08X", 0u);
        break;
    default: // VERSION, BUS_MODE and CPU_MODE keep what was read
        break;
    }
}

// Only the three text keys reach the map; the two SIMIO keys that Load also passes fall through to
// the default and change nothing.
void CSessionDataRecord::Set(CEmulatorMemoryMapBase* map) const {
    if (!map) return;
    switch (m_key) {
    case SessionKeyMap:
        map->SetMapText(m_strValue);
        break;
    case SessionKeyResource:
        map->SetResourceText(m_strValue);
        break;
    case SessionKeyRomMode:
        map->SetVersionText(m_strValue);
        break;
    default:
        break;
    }
}

CSessionDataHandler::CSessionDataHandler(IZComponentHost* host, CEmulatorMemoryMapBase* map)
    : CTargetHandler(host), m_pMap(map) {}

CSessionDataHandler::~CSessionDataHandler() {
    DeleteRecords();
    for (BSTR& text : m_bstrSession) {
        SysFreeString(text);
        text = nullptr;
    }
}

// The four names are owned here until the destructor frees them. A missing data service does not
// fail the call: ReadLine then returns an empty line and Save stops before writing.
HRESULT CSessionDataHandler::Initialise() {
    HRESULT result = CTargetHandler::Initialise();
    if (FAILED(result)) return result;
    m_pSessionService = frame::fwd::ServiceOf<IZSessionService>(m_pHost, IID_IZSessionService);
    if (!m_pSessionService) return E_FAIL;
    result = m_pSessionService->GetCurrentWorkspace(&m_bstrSession[0]);
    if (SUCCEEDED(result)) result = m_pSessionService->GetCurrentProject(&m_bstrSession[1]);
    if (SUCCEEDED(result)) result = m_pSessionService->Slot10(&m_bstrSession[2]);
    if (SUCCEEDED(result)) result = m_pSessionService->Slot39(&m_bstrSession[3]);
    m_pSessionDataService = frame::fwd::ServiceOf<IZSessionDataService>(m_pHost, IID_IZSessionDataService);
    return result;
}

HRESULT CSessionDataHandler::Exit() {
    DeleteRecords();
    return CTargetHandler::Exit();
}

// A map given to the constructor wins; otherwise the target's current map is looked up at each
// call, and the result can be null.
CEmulatorMemoryMapBase* CSessionDataHandler::GetMemoryMap() const {
    if (m_pMap) return m_pMap;
    CTarget* target = TheTarget();
    return target ? dynamic_cast<CEmulatorMemoryMapBase*>(target->GetMemoryMap()) : nullptr;
}

CString CSessionDataHandler::ReadLine() {
    if (!m_pSessionDataService) return CString();
    BSTR text = nullptr;
    // `text` starts as null so that it can be freed whether or not the read succeeded.
    HRESULT result = m_pSessionDataService->ReadText(m_bstrSession[0], m_bstrSession[1], m_bstrSession[3], &text);
    CString line = SUCCEEDED(result) ? CString(platform::BstrToAnsi(text).c_str()) : CString();
    SysFreeString(text);
    return line;
}

void CSessionDataHandler::DeleteRecords() {
    for (int i = 0; i < m_records.GetSize(); ++i) delete GetRecord(i);
    m_records.RemoveAll();
}

// Cuts the line into records, brackets included, and drops whatever stands between them. In
// "[I|BUS_MODE|2] [S|MAP|"a"]" the first record spans positions 0 to 13, and the search goes on
// from 14.
void CSessionDataHandler::Split(const CString& line) {
    DeleteRecords();
    int position = 0;
    for (;;) {
        int open = line.Find('[', position);
        if (open < 0) break;
        // The closing bracket comes after the opening one, or there is none (-1).
        int close = line.Find(']', open);
        if (close == -1) break;
        m_records.Add(new CSessionDataRecord(line.Mid(open, close - open + 1)));
        position = close + 1;
    }
}

// Goes by the key and not by m_bValid, so records that Save has just built are written too. Known
// records come out in normal form, foreign ones as they were read.
CString CSessionDataHandler::Join() {
    CString line;
    for (int i = 0; i < GetRecordCount(); ++i) {
        CSessionDataRecord* record = GetRecord(i);
        if (record->m_bForeign) {
            line += record->m_strText + " ";
            continue;
        }
        if (record->m_key == SessionKeyNone) continue;
        record->Format();
        line += record->m_strText + " ";
    }
    line.TrimRight(' ');
    return line;
}

// With duplicates the first valid record counts; later ones are neither loaded nor refreshed, but
// Join still writes them.
CSessionDataRecord* CSessionDataHandler::FirstValid(SessionDataKey key) const {
    for (int i = 0; i < GetRecordCount(); ++i) {
        CSessionDataRecord* record = GetRecord(i);
        if (record->m_bValid && record->m_key == key) return record;
    }
    return nullptr;
}

void CSessionDataHandler::Load() {
    CString line = ReadLine();
    if (line.IsEmpty()) return;
    Split(line);
    CEmulatorMemoryMapBase* map = GetMemoryMap();
    for (SessionDataKey key : kLoadKeys)
        if (CSessionDataRecord* record = FirstValid(key)) record->Set(map);
}

// With null `keys` the default list is used and `count` is ignored.
void CSessionDataHandler::Save(const SessionDataKey* keys, int count) {
    if (!keys) {
        keys = kDefaultSaveKeys;
        count = static_cast<int>(std::size(kDefaultSaveKeys));
    }
    CString line = ReadLine();
    if (line.IsEmpty())
        DeleteRecords();
    else
        Split(line);
    CEmulatorMemoryMapBase* map = GetMemoryMap();
    for (int i = 0; i < count; ++i) {
        CSessionDataRecord* record = FirstValid(keys[i]);
        if (!record) {
            // A new text record whose map has no text is written as [S|MAP|""]. That reads back as
            // empty and so not valid, and the next save builds it afresh instead of piling up
            // copies.
            record = new CSessionDataRecord(keys[i], "");
            m_records.Add(record);
        }
        record->Get(map);
    }
    if (!m_pSessionDataService) return;
    line = Join();
    BSTR text = platform::AnsiToBstr(line);
    m_pSessionDataService->WriteText(m_bstrSession[0], m_bstrSession[1], m_bstrSession[3], text);
    SysFreeString(text);
}
