// The session's line of typed records: reading one record, writing it back, what each key takes
// from and gives to the memory map, and the handler's load and save through the host's store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/StandIn.h"
#include "platform/com/BStr.h"
#include "target/core/EmulatorMemoryMap.h"
#include "target/component/SessionData.h"

namespace {

// A memory map whose texts are set by the test and whose writes are logged.
class RecordingMap : public CEmulatorMemoryMap {
public:
    explicit RecordingMap(IZComponentHost* host) : CEmulatorMemoryMap(host, 0xFFFFF, 0xFFFFF) {}
    CString GetMapText() override { return map; }
    CString GetResourceText() override { return resource; }
    CString GetVersionText() override { return romMode; }
    void SetMapText(LPCSTR text) override { log.push_back(std::string("MAP=") + text); }
    void SetResourceText(LPCSTR text) override { log.push_back(std::string("RESOURCE=") + text); }
    void SetVersionText(LPCSTR text) override { log.push_back(std::string("ROM_MODE=") + text); }

    CString map, resource, romMode;
    std::vector<std::string> log;
};

TEST(SessionDataRecord, ReadsTypeKeyAndValue) {
    struct Case {
        const char* text;
        char type;
        SessionDataKey key;
        const char* value; // null: invalid
    } cases[] = {
        {"[S|MAP|\"x\"]", 'S', SessionKeyMap, "x"},
        {"[ S | MAP | x ]", 'S', SessionKeyMap, "x"},
        {"[ S | MAP | \" x y \" ]", 'S', SessionKeyMap, " x y "},
        {"[B|MAP|x]", 'B', SessionKeyMap, "x"}, // the letter need not agree with the key
        {"[V|VERSION|2]", 'V', SessionKeyVersion, "2"},
        {"[I|SIMIOADR|0x00000010]", 'I', SessionKeySimIoAddress, "0x00000010"},
        {"[S|MAP|\"x]", 'S', SessionKeyMap, "x"}, // one quote is dropped on its own
        {"S|MAP|x]", 'S', SessionKeyMap, "x"},    // without "[" the type starts the text
        {"[S|MAP|a|b]", 'S', SessionKeyMap, "a|b"},
        {"[s|MAP|x]", 0, SessionKeyNone, nullptr},  // type letters are case-sensitive
        {"[S|map|x]", 0, SessionKeyNone, nullptr},  // so are keys
        {"[X|MAP|x]", 0, SessionKeyNone, nullptr},  // unknown letter
        {"[SS|MAP|x]", 0, SessionKeyNone, nullptr}, // a letter, not a word
        {"[S|FOO|x]", 0, SessionKeyNone, nullptr},  // unknown key
        {"[S|MAP|]", 0, SessionKeyNone, nullptr},   // empty value
        {"[S|MAP|\"\"]", 0, SessionKeyNone, nullptr},
        {"[S|MAP|   ]", 0, SessionKeyNone, nullptr},
        {"[S||x]", 0, SessionKeyNone, nullptr},
        {"[|MAP|x]", 0, SessionKeyNone, nullptr},
        {"|S|MAP|x]", 0, SessionKeyNone, nullptr},
        // Unterminated texts end inside the text.
        {"[S|MAP|x", 0, SessionKeyNone, nullptr},
        {"[S|MAP", 0, SessionKeyNone, nullptr},
        {"[S|", 0, SessionKeyNone, nullptr},
        {"[S", 0, SessionKeyNone, nullptr},
        {"", 0, SessionKeyNone, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A record read afresh, and one that held a valid record before: nothing of that stays.
        CSessionDataRecord fresh(c.text), again("[V|VERSION|2]");
        again.m_strText = c.text;
        EXPECT_EQ(c.value != nullptr, again.Parse() != FALSE);
        for (const CSessionDataRecord* record : {&fresh, &again}) {
            EXPECT_EQ(c.value != nullptr, record->m_bValid != FALSE);
            EXPECT_EQ(c.type, record->m_cType);
            EXPECT_EQ(c.key, record->m_key);
            EXPECT_EQ(std::string(c.value ? c.value : ""), record->m_strValue.GetString());
        }
    }
}

TEST(SessionDataRecord, WritesTheLetterOfItsKey) {
    struct Case {
        SessionDataKey key;
        const char* value;
        const char* text;
    } cases[] = {
        {SessionKeyMap, "x", "[S|MAP|\"x\"]"},
        {SessionKeyRomMode, "", "[S|ROM_MODE|\"\"]"},
        {SessionKeySimIoFlag, "1", "[B|SIMIOF|1]"},
        {SessionKeySimIoAddress, "0x00000000", "[I|SIMIOADR|0x00000000]"},
        {SessionKeyVersion, "2", "[V|VERSION|2]"},
        {SessionKeyCpuMode, "3", "[I|CPU_MODE|3]"},
    };
    for (const Case& c : cases) {
        CSessionDataRecord record(c.key, c.value);
        EXPECT_EQ(std::string(c.text), record.m_strText.GetString());
    }
    CSessionDataRecord read("[B|MAP|x]");
    EXPECT_TRUE(read.Format());
    EXPECT_EQ(std::string("[S|MAP|\"x\"]"), read.m_strText.GetString());
    CSessionDataRecord unknown("[X|FOO|1]");
    EXPECT_FALSE(unknown.Format());
    EXPECT_TRUE(unknown.m_strText.IsEmpty());
}

TEST(SessionDataRecord, EachKeyGetsAndSetsItsOwnValue) {
    host::StandIn ide;
    RecordingMap map(&ide.host);
    map.map = "m";
    map.resource = "r";
    map.romMode = "rom";
    struct Case {
        SessionDataKey key;
        const char* got;    // the value after Get, from a record holding "old"
        const char* setLog; // what Set hands the map, or ""
    } cases[] = {
        {SessionKeyVersion, "old", ""},
        {SessionKeyMap, "m", "MAP=old"},
        {SessionKeyResource, "r", "RESOURCE=old"},
        {SessionKeyRomMode, "rom", "ROM_MODE=old"},
        {SessionKeyBusMode, "old", ""},
        {SessionKeyCpuMode, "old", ""},
        {SessionKeySimIoFlag, "1", ""},
        {SessionKeySimIoAddress, "0x00000000", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CSessionDataRecord::NameOf(c.key));
        map.log.clear();
        CSessionDataRecord record(c.key, "old");
        record.Set(&map);
        EXPECT_EQ(*c.setLog ? std::vector<std::string>{c.setLog} : std::vector<std::string>{}, map.log);
        record.Get(&map);
        EXPECT_EQ(std::string(c.got), record.m_strValue.GetString());
        CSessionDataRecord(c.key, "old").Set(nullptr); // no map: nothing to hand it to
    }
    // A map without a text of its own for a key leaves the record's.
    map.map = map.resource = map.romMode = "";
    for (SessionDataKey key : {SessionKeyMap, SessionKeyResource, SessionKeyRomMode}) {
        CSessionDataRecord record(key, "old");
        record.Get(&map);
        EXPECT_EQ(std::string("old"), record.m_strValue.GetString()) << CSessionDataRecord::NameOf(key);
    }
}

// A session service that has no third session text.
class FailingSession : public IZSessionService {
public:
    virtual ~FailingSession() = default;
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    HRESULT GetCurrentWorkspace(BSTR* text) override { return Give(12, text); }
    HRESULT GetCurrentProject(BSTR* text) override { return Give(11, text); }
    HRESULT Slot10(BSTR*) override {
        asked.push_back(10);
        return E_ACCESSDENIED;
    }
    HRESULT Slot39(BSTR* text) override { return Give(39, text); }
    HRESULT Give(int slot, BSTR* text) {
        asked.push_back(slot);
        *text = platform::AnsiToBstr("x");
        return S_OK;
    }
    std::vector<int> asked;
};

class SessionDataHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ide.workspace.workspace = "Work";
        ide.workspace.project = "Proj";
        ide.workspace.configuration = "Debug";
        ide.workspace.session = "S1";
    }
    std::string& Stored() { return ide.sessionData.texts[{"Work", "Proj", "S1"}]; }
    // One load or save as the target runs it; false when Initialise failed.
    bool Run(bool save, RecordingMap& map) {
        CSessionDataHandler handler(&ide.host, &map);
        bool ready = SUCCEEDED(handler.Initialise());
        if (ready) save ? handler.Save() : handler.Load();
        handler.Exit();
        return ready;
    }

    host::StandIn ide;
};

TEST_F(SessionDataHandlerTest, SavingWithNothingStoredWritesTheFiveDefaultRecords) {
    RecordingMap map(&ide.host);
    map.map = "m";
    map.resource = "r";
    ASSERT_TRUE(Run(true, map));
    EXPECT_EQ("[S|ROM_MODE|\"\"] [S|MAP|\"m\"] [S|RESOURCE|\"r\"] [B|SIMIOF|1] [I|SIMIOADR|0x00000000]", Stored());
    // A long text is written and read back whole.
    const std::string word(5000, 'w');
    map.map = word.c_str();
    ASSERT_TRUE(Run(true, map));
    ASSERT_TRUE(Run(false, map));
    EXPECT_EQ((std::vector<std::string>{"MAP=" + word, "RESOURCE=r"}), map.log);
}

// A record of a key this version does not know (a later version's) is kept as it was read, where it
// stood; one that is not a whole record is dropped. A text the memory map has none of its own for
// stays as stored.
TEST_F(SessionDataHandlerTest, SavingKeepsStoredRecordsAndThoseOfKeysItDoesNotKnow) {
    RecordingMap map(&ide.host);
    map.map = "new";
    struct Case {
        const char* stored;
        const char* saved;
    } cases[] = {
        {"[V|VERSION|2] [X|FOO|1]",
         "[V|VERSION|2] [X|FOO|1] [S|ROM_MODE|\"\"] [S|MAP|\"new\"] [S|RESOURCE|\"\"] [B|SIMIOF|1] [I|SIMIOADR|0x00000000]"},
        {"[S|FUTURE| \"a b\" ] [S|RESOURCE|\"r1 r2\"] [X|FOO|] [|BAR|1] [S|MAP|]",
         "[S|FUTURE| \"a b\" ] [S|RESOURCE|\"r1 r2\"] [S|ROM_MODE|\"\"] [S|MAP|\"new\"] [B|SIMIOF|1] "
         "[I|SIMIOADR|0x00000000]"},
        // A record read with another letter is written with its key's; the first valid one is updated.
        {" [B|MAP|old]  [S|MAP|\"second\"] [S|MAP|] ",
         "[S|MAP|\"new\"] [S|MAP|\"second\"] [S|ROM_MODE|\"\"] [S|RESOURCE|\"\"] [B|SIMIOF|1] [I|SIMIOADR|0x00000000]"},
        {"[I|CPU_MODE| 3 ]junk[I|SIMIOADR|0x10][B|SIMIOF|0]",
         "[I|CPU_MODE|3] [I|SIMIOADR|0x00000000] [B|SIMIOF|1] [S|ROM_MODE|\"\"] [S|MAP|\"new\"] [S|RESOURCE|\"\"]"},
        // Only a text's value is written between quotes: another key's quotes are its own and stay.
        {"[V|VERSION|\"2] [I|CPU_MODE|3\"]",
         "[V|VERSION|\"2] [I|CPU_MODE|3\"] [S|ROM_MODE|\"\"] [S|MAP|\"new\"] [S|RESOURCE|\"\"] [B|SIMIOF|1] "
         "[I|SIMIOADR|0x00000000]"},
        // Bytes that are no UTF-8 (a text kept in another code page) are saved as they were read.
        {"[V|VERSION|2\xE9] [S|RESOURCE|\"r\x95\x5C\"]",
         "[V|VERSION|2\xE9] [S|RESOURCE|\"r\x95\x5C\"] [S|ROM_MODE|\"\"] [S|MAP|\"new\"] [B|SIMIOF|1] "
         "[I|SIMIOADR|0x00000000]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Stored() = c.stored;
        ASSERT_TRUE(Run(true, map));
        EXPECT_EQ(c.saved, Stored());
    }
}

TEST_F(SessionDataHandlerTest, LoadingAppliesTheFirstValidRecordOfEachKeyInOrder) {
    RecordingMap map(&ide.host);
    struct Case {
        const char* stored;
        std::vector<std::string> applied;
    } cases[] = {
        // The empty ROM_MODE a save writes is not applied again.
        {"[S|RESOURCE|\"r\"] [S|ROM_MODE|\"\"] [S|MAP|\"m\"] [S|MAP|\"later\"] [B|SIMIOF|1]", {"MAP=m", "RESOURCE=r"}},
        {"[S|ROM_MODE|\"rom\"] [B|MAP|x]", {"ROM_MODE=rom", "MAP=x"}},
        // A value ends at the first "]"; what follows up to the next "[" is skipped.
        {"[S|MAP|a]b] [S|RESOURCE|r]", {"MAP=a", "RESOURCE=r"}},
        // An opening bracket without a closing one ends the line.
        {"[S|MAP|a] [S|RESOURCE|r", {"MAP=a"}},
        {"[s|MAP|x] [S|map|y]", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        map.log.clear();
        Stored() = c.stored;
        ASSERT_TRUE(Run(false, map));
        EXPECT_EQ(c.applied, map.log);
        EXPECT_EQ(c.stored, Stored()); // loading writes nothing
    }
}

TEST_F(SessionDataHandlerTest, WithoutTheHostsServices) {
    RecordingMap map(&ide.host);
    map.map = "m";
    // No session-data service: the line reads as empty and nothing is written.
    ide.host.RemoveService(IID_IZSessionDataService);
    EXPECT_TRUE(Run(true, map));
    EXPECT_TRUE(ide.sessionData.texts.empty());
    ide.sessionData.texts[{"Work", "Proj", "S1"}] = "[S|MAP|x]";
    EXPECT_TRUE(Run(false, map));
    EXPECT_TRUE(map.log.empty());
    // A session text the host cannot give stops the requests with its failure.
    FailingSession failing;
    ide.host.AddService(IID_IZSessionService, &failing);
    CSessionDataHandler refused(&ide.host, &map);
    EXPECT_EQ(E_ACCESSDENIED, refused.Initialise());
    refused.Exit();
    EXPECT_EQ((std::vector<int>{12, 11, 10}), failing.asked);
    // No session service: the handler refuses, and the target skips the load or save.
    ide.host.RemoveService(IID_IZSessionService);
    CSessionDataHandler handler(&ide.host, &map);
    EXPECT_EQ(E_FAIL, handler.Initialise());
    handler.Exit();
}

} // namespace
