// The configuration handler's session options, the memory map with its range face, and the
// host-request handler that refuses every request.
#include <cstdio>
#include <string>
#include <vector>

#include "target/core/EmulatorBreakBase.h"
#include "target/core/EmulatorCfg.h"
#include "target/core/EmulatorMemoryMap.h"
#include "target/core/HostInterfaceHandler.h"
#include "target/core/StatusServers.h"
#include "target/core/StubServer.h"
#include "target/component/TargetConfigComponent.h"
#include "target/core/tests/TargetTestSupport.h"
#include "frame/HostDataStore.h"
#include "target/core/TargetPlatform.h"

namespace {

class TargetHandlersTest : public targettest::TargetTest {
protected:
    CHostSettingsStore Store() { return CHostSettingsStore(&ide.data, "Work", "Proj", "Dir", "S1", CLSID_EmulatorTarget); }
};

TEST_F(TargetHandlersTest, SessionOptionsRoundTrip) {
    // A family whose sheet offers every choice.
    std::snprintf(TheDevice().cpuType, sizeof TheDevice().cpuType, "%s", "B1X");
    CEmulatorCfg cfg("Tarnex Brindle1X", "Brindle1X", &ide.host, 201, 1);
    TheGoOption().Set(1, 2, 7, 1, 1);
    TheStepOption().value = 1;
    SetFlashSyncMode(kFlashSyncBoth);
    CHostSettingsStore store = Store();
    ASSERT_EQ(S_OK, cfg.SaveSession(&store));
    CString text;
    store.ReadString("T_CONFIG_ROUND", "", text);
    EXPECT_EQ("RM_ZERO", text);
    store.ReadString("T_CONFIG_GOOPTION", "", text);
    EXPECT_EQ("1 2 1 1", text);

    ResetRunOptions();
    CEmulatorCfg other("Tarnex Brindle1X", "Brindle1X", &ide.host, 201, 0);
    ASSERT_EQ(S_OK, other.LoadSession(&store));
    EXPECT_EQ(1, other.GetRoundingMode());
    // Mode, NMI and break condition mode come back; the speed and the clock keep their values.
    EXPECT_EQ(1, TheGoOption().mode);
    EXPECT_EQ(1, TheGoOption().nmi);
    EXPECT_EQ(1, TheGoOption().breakMode);
    EXPECT_EQ(1, GetBreakConditionMode());
    EXPECT_EQ(1, TheGoOption().speed);
    EXPECT_EQ(2, TheGoOption().clock);
    EXPECT_EQ(1, TheStepOption().value);
    EXPECT_EQ(kFlashSyncBoth, GetFlashSyncMode());
}

TEST_F(TargetHandlersTest, SessionOptionsThatCannotBeRead) {
    CEmulatorCfg cfg("Tarnex Brindle1X", "Brindle1X", &ide.host, 201, 1);
    CHostSettingsStore store = Store();
    // No key at all: everything stays.
    TheStepOption().value = 9;
    EXPECT_EQ(S_OK, cfg.LoadSession(&store));
    EXPECT_EQ(1, cfg.GetRoundingMode());
    EXPECT_EQ(9, TheStepOption().value);

    // A value that cannot be read is noted and changes nothing; the others are still read.
    using Noted = std::vector<std::pair<CString, CString>>;
    store.WriteString("T_CONFIG_ROUND", "rm_zero");
    store.WriteString("T_CONFIG_FLASH_MODE", "2");
    SetFlashSyncMode(0);
    {
        CHostSettingsStore reading = Store();
        EXPECT_EQ(S_OK, cfg.LoadSession(&reading));
        EXPECT_EQ((Noted{{"T_CONFIG_ROUND", "rm_zero"}}), reading.Unreadable());
    }
    EXPECT_EQ(1, cfg.GetRoundingMode());
    EXPECT_EQ(2, GetFlashSyncMode());
    store.WriteString("T_CONFIG_ROUND", "RM_NEAR");
    store.WriteString("T_CONFIG_FLASH_MODE", "two");
    {
        CHostSettingsStore reading = Store();
        EXPECT_EQ(S_OK, cfg.LoadSession(&reading));
        EXPECT_EQ((Noted{{"T_CONFIG_FLASH_MODE", "two"}}), reading.Unreadable());
    }
    EXPECT_EQ(0, cfg.GetRoundingMode());
    EXPECT_EQ(2, GetFlashSyncMode());
    // Each option's damaged or cut value is noted, changes nothing, and the others still load; a
    // mode or a synchronisation the sheet does not offer is read but not carried.
    const struct {
        const char* key;
        const char* text;
        bool readable;
    } damaged[] = {
        {"T_CONFIG_GOOPTION", "x 8 0 0", false}, {"T_CONFIG_GOOPTION", "garbled", false},
        {"T_CONFIG_GOOPTION", "1 8", false},     {"T_CONFIG_GOOPTION", "1 8 0 0 x", false},
        {"T_CONFIG_GOOPTION", "9 8 0 0", true},  {"T_CONFIG_STEPOPTION", "garbled", false},
        {"T_CONFIG_STEPOPTION", "1x", false},    {"T_CONFIG_STEPOPTION", "", true},
        {"T_CONFIG_FLASH_MODE", "9", true},      {"T_CONFIG_FLASH_MODE", "1 2", false},
        // What the sheet does not offer: a sequential break mode, an NMI or a break condition mode
        // other than its two, a step option other than its two, a synchronisation below Disable.
        {"T_CONFIG_GOOPTION", "2 8 0 0", true},  {"T_CONFIG_GOOPTION", "4 8 0 0", true},
        {"T_CONFIG_GOOPTION", "-1 8 0 0", true}, {"T_CONFIG_GOOPTION", "1 8 2 0", true},
        {"T_CONFIG_GOOPTION", "1 8 0 -1", true}, {"T_CONFIG_STEPOPTION", "2", true},
        {"T_CONFIG_STEPOPTION", "-1", true},     {"T_CONFIG_FLASH_MODE", "-1", true},
    };
    for (const auto& row : damaged) {
        SCOPED_TRACE(std::string(row.key) + " " + row.text);
        CHostSettingsStore fresh(&ide.data, "Work", "Proj", "Dir", "S2", CLSID_EmulatorTarget);
        TheGoOption().Set(1, 1, 2, 1, 1);
        TheStepOption().value = 1;
        SetFlashSyncMode(kFlashSyncPcToFlash);
        const CGoOption go = TheGoOption();
        fresh.WriteString("T_CONFIG_GOOPTION", "0 1 0 0");
        fresh.WriteString("T_CONFIG_STEPOPTION", "0");
        fresh.WriteString("T_CONFIG_FLASH_MODE", "2");
        fresh.WriteString(row.key, row.text);
        CHostSettingsStore reading(&ide.data, "Work", "Proj", "Dir", "S2", CLSID_EmulatorTarget);
        EXPECT_EQ(S_OK, cfg.LoadSession(&reading));
        const bool empty = !*row.text;
        EXPECT_EQ(row.readable || empty ? Noted{} : (Noted{{row.key, row.text}}), reading.Unreadable());
        EXPECT_EQ(row.readable && !empty ? 1u : 0u, reading.NotCarried().size());
        const bool go_ = std::string(row.key) == "T_CONFIG_GOOPTION";
        const bool step = std::string(row.key) == "T_CONFIG_STEPOPTION";
        const bool flash = std::string(row.key) == "T_CONFIG_FLASH_MODE";
        EXPECT_EQ(go_ ? go.mode : 0, TheGoOption().mode);
        EXPECT_EQ(go_ ? go.nmi : 0, TheGoOption().nmi);
        EXPECT_EQ(go_ ? go.breakMode : 0, TheGoOption().breakMode);
        EXPECT_EQ(step ? 1 : 0, TheStepOption().value);
        EXPECT_EQ(flash ? kFlashSyncPcToFlash : 2, GetFlashSyncMode());
    }
    // In the debugging of CPU rewrite mode there is no synchronisation: a kept one is not applied
    // and is named, so that the session keeps it for a connect in another mode; Disable is applied.
    SetEmulatorMode(kModeCpuRewrite);
    for (const char* kept : {"2", "0"}) {
        SCOPED_TRACE(kept);
        store.WriteString("T_CONFIG_FLASH_MODE", kept);
        SetFlashSyncMode(kFlashSyncBoth);
        CHostSettingsStore reading = Store();
        EXPECT_EQ(S_OK, cfg.LoadSession(&reading));
        EXPECT_EQ(kFlashSyncDisable, GetFlashSyncMode());
        EXPECT_EQ(*kept == '0' ? 0u : 1u, reading.NotCarried().size());
        EXPECT_TRUE(reading.Unreadable().empty());
    }
}

// A choice the device's sheet hides and no command of it sets is not carried: on the families whose
// sheet shows only the emulation mode, the user's NMI, the user's break condition mode (unless the
// command window switches it) and interrupts in steps; elsewhere each of them is applied.
TEST_F(TargetHandlersTest, AChoiceTheDeviceDoesNotOfferIsNotCarried) {
    CEmulatorCfg cfg("Tarnex Brindle1X", "Brindle1X", &ide.host, 201, 0);
    const struct {
        const char* family;
        const char* key;
        const char* text;
        bool carried;
    } rows[] = {
        {"Brindle1X", "T_CONFIG_GOOPTION", "1 8 0 0", true},  {"Brindle1X", "T_CONFIG_GOOPTION", "0 8 1 0", false},
        {"Brindle1X", "T_CONFIG_GOOPTION", "0 8 0 1", false}, {"Brindle1X", "T_CONFIG_STEPOPTION", "1", false},
        {"Brindle1X", "T_CONFIG_STEPOPTION", "0", true},      {"Brindle2X", "T_CONFIG_GOOPTION", "0 8 0 1", true},
        {"Brindle2X", "T_CONFIG_GOOPTION", "0 8 1 0", false}, {"Quorra", "T_CONFIG_STEPOPTION", "1", false},
        {"Other", "T_CONFIG_GOOPTION", "0 8 1 1", true},      {"Other", "T_CONFIG_STEPOPTION", "1", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.family) + " " + row.key + " " + row.text);
        std::snprintf(TheDevice().cpuType, sizeof TheDevice().cpuType, "%s", row.family);
        ResetRunOptions();
        CHostSettingsStore fresh(&ide.data, "Work", "Proj", "Dir", "S3", CLSID_EmulatorTarget);
        fresh.WriteString("T_CONFIG_GOOPTION", "0 1 0 0");
        fresh.WriteString("T_CONFIG_STEPOPTION", "0");
        fresh.WriteString(row.key, row.text);
        CHostSettingsStore reading(&ide.data, "Work", "Proj", "Dir", "S3", CLSID_EmulatorTarget);
        EXPECT_EQ(S_OK, cfg.LoadSession(&reading));
        EXPECT_EQ(row.carried ? 0u : 1u, reading.NotCarried().size());
        // The speed is the link's: the kept one is not read.
        CString applied = TheStepOption().Format();
        if (std::string(row.key) == "T_CONFIG_GOOPTION")
            applied.Format("%d 8 %d %d", TheGoOption().mode, TheGoOption().nmi, TheGoOption().breakMode);
        EXPECT_EQ(row.carried, applied == row.text) << applied.GetString();
    }
    TheDevice().cpuType[0] = 0;
}

// The rounding mode a session brings reaches the IDE's floating-point service: toward zero as its
// rounding-control bits, to nearest as none.
TEST_F(TargetHandlersTest, TheSessionsRoundingModeReachesTheFloatService) {
    struct FloatService : IZFloatModeService {
        HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
        ULONG AddRef() override { return 1; }
        ULONG Release() override { return 1; }
        HRESULT SetRounding(DWORD mask, DWORD value) override {
            calls.emplace_back(mask, value);
            return S_OK;
        }
        std::vector<std::pair<DWORD, DWORD>> calls;
    } service;
    ide.host.AddService(IID_IZFloatModeService, &service);
    CEmulatorCfg cfg("Tarnex Brindle1X", "Brindle1X", &ide.host, 201, 0);
    CHostSettingsStore store = Store();
    store.WriteString("T_CONFIG_ROUND", "RM_ZERO");
    EXPECT_EQ(S_OK, cfg.LoadSession(&store));
    store.WriteString("T_CONFIG_ROUND", "RM_NEAR");
    EXPECT_EQ(S_OK, cfg.LoadSession(&store));
    EXPECT_EQ((std::vector<std::pair<DWORD, DWORD>>{{0x300, 0x1000000}, {0, 0}}), service.calls);
    ide.host.AddService(IID_IZFloatModeService, nullptr);
}

TEST_F(TargetHandlersTest, MemoryMapAnswersRangeAndTwoWholeMappings) {
    TheDevice().maxAddr = 0xFFFFF;
    CEmulatorMemoryMap map(&ide.host, 0xFFFFF, 0xFFFFF);
    auto* range = static_cast<IZTMemoryRange*>(ide.host.FindServer(IID_IZTMemoryRange));
    ASSERT_TRUE(range);
    DWORD low = 1, high = 0;
    EXPECT_EQ(S_OK, range->GetRange(&low, &high));
    EXPECT_EQ(0u, low);
    EXPECT_EQ(0xFFFFFu, high);
    void* reporter = nullptr;
    EXPECT_EQ(S_OK, range->QueryInterface(IID_IZErrorReporter, &reporter));
    EXPECT_TRUE(reporter);

    map.Initialise();
    ASSERT_EQ(2, map.GetCount());
    for (int i = 0; i < 2; ++i) {
        CMemoryMapping* m = map.GetMapping(i);
        EXPECT_EQ(0u, m->m_start);
        EXPECT_EQ(0xFFFFFu, m->m_end);
        // The whole space is plain memory that may be read and written.
        EXPECT_EQ((std::vector<DWORD>{1, 1, 1, 1, 1, 1}),
                  (std::vector<DWORD>{m->m_attribute, m->m_value, m->m_s1, m->m_s2, m->m_s3, m->m_s4}));
    }
    map.SetMapText("A B  C");
    EXPECT_EQ("", map.GetMapText());
    CStringArray words;
    CEmulatorMemoryMapBase::SplitWords("  A B  C ", words);
    ASSERT_EQ(3, words.GetSize());
    EXPECT_STREQ("A B C", CEmulatorMemoryMapBase::JoinWords(words));
}

// The session's resource and map texts reach the map as their words, and the map's words go back
// joined; a map text the map already gives is not applied again.
TEST_F(TargetHandlersTest, TheResourceTextTravelsAsWords) {
    struct WordMap : CEmulatorMemoryMap {
        using CEmulatorMemoryMap::CEmulatorMemoryMap;
        void ApplyResourceWords(CStringArray& words) override {
            for (INT_PTR i = 0; i < words.GetSize(); ++i)
                applied.emplace_back(words[i]);
        }
        void FillResourceWords(CStringArray& words) override {
            words.Add("R1");
            words.Add("R2");
        }
        void ApplyMapWords(CStringArray& words) override {
            std::vector<std::string> list;
            for (INT_PTR i = 0; i < words.GetSize(); ++i)
                list.emplace_back(words[i]);
            mapApplied.push_back(list);
        }
        void FillMapWords(CStringArray& words) override {
            words.Add("M1");
            words.Add("M2");
        }
        std::vector<std::string> applied;
        std::vector<std::vector<std::string>> mapApplied;
    } map(&ide.host, 0xFFFFF, 0xFFFFF);
    map.SetResourceText(" A  B ");
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), map.applied);
    EXPECT_EQ("R1 R2", map.GetResourceText());
    map.SetMapText(" X  Y ");
    map.SetMapText("M1 M2");
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"X", "Y"}}), map.mapApplied);
    EXPECT_EQ("M1 M2", map.GetMapText());
}

// The memory map's setting commands open the platform's dialogs once the connection made it, and
// nothing before.
TEST_F(TargetHandlersTest, TheMemoryMapsSettingCommandsOpenThePlatformsDialogs) {
    CEmulatorMemoryMap map(&ide.host, 0xFFFFF, 0xFFFFF);
    using Command = void (CEmulatorMemoryMap::*)();
    const Command commands[] = {&CEmulatorMemoryMap::ShowConfigurationSheet,
                                &CEmulatorMemoryMap::ShowEmulatorSettingSheet,
                                &CEmulatorMemoryMap::ShowStartStopFunctionDialog};
    for (const Command command : commands)
        (map.*command)();
    EXPECT_TRUE(ui.Dialogs().empty());
    auto settings = std::make_unique<CTargetPlatform>();
    TheTargetPlatform() = settings.get();
    std::vector<std::string> captions;
    for (const Command command : commands) {
        ui.OnDialog([](platform::DialogActor& d) { d.Click(IDCANCEL); });
        (map.*command)();
    }
    TheTargetPlatform() = nullptr;
    for (const auto& dialog : ui.Dialogs())
        captions.push_back(dialog.caption);
    EXPECT_EQ((std::vector<std::string>{"Configuration", "Emulator Setting", "Start/Stop Function Setting"}), captions);
}

TEST_F(TargetHandlersTest, HostRequestsAreRefused) {
    {
        CHostInterfaceHandler handler(&ide.host, 0);
        auto* face = static_cast<IZTHostRequest*>(ide.host.FindServer(IID_IZTHostRequest));
        ASSERT_TRUE(face);
        BSTR text = platform::AnsiToBstr("first\nsecond");
        EXPECT_EQ(kTargetErrNotNow, face->Request(text));
        SysFreeString(text);
        EXPECT_EQ(kTargetErrNotNow, face->Slot4(0, 0, 0));
        EXPECT_EQ(kTargetErrNotNow, face->Slot5(0, 0));
        EXPECT_EQ(kTargetErrNotNow, face->Slot6(0, 0, 0));
        void* p = nullptr;
        EXPECT_EQ(E_NOINTERFACE, face->QueryInterface(IID_IZTarget, &p));
        for (const IID& own : {IID_IUnknown, IID_IZTHostRequest}) {
            EXPECT_EQ(S_OK, face->QueryInterface(own, &p));
            EXPECT_EQ(static_cast<void*>(face), p);
        }
        void* reporter = nullptr;
        EXPECT_EQ(S_OK, face->QueryInterface(IID_IZErrorReporter, &reporter));
        EXPECT_TRUE(reporter);
        EXPECT_NE(static_cast<void*>(face), reporter);
        // The component owns the handler: the IDE's references do not count.
        EXPECT_EQ(1u, face->AddRef());
        EXPECT_EQ(0u, face->Release());
    }
    EXPECT_FALSE(ide.host.FindServer(IID_IZTHostRequest));
}

// The component owns its servers and configuration add-in: the IDE's references do not count, and
// each server answers for its own face and IUnknown while it stands.
TEST_F(TargetHandlersTest, TheServersAndTheAddInAreNotCountedByTheIde) {
    auto check = [this](REFIID face, const char* name) {
        SCOPED_TRACE(name);
        IUnknown* server = ide.host.FindServer(face);
        ASSERT_TRUE(server);
        void* p = nullptr;
        EXPECT_EQ(S_OK, server->QueryInterface(IID_IUnknown, &p));
        EXPECT_EQ(1u, server->AddRef());
        EXPECT_EQ(0u, server->Release());
    };
    {
        CStubServer stub(&ide.host);
        CMemoryReadServer reader(&ide.host);
        CStatusTimeServer timer(&ide.host);
        CEmulatorMemoryMap map(&ide.host, 0xFFFFF, 0xFFFFF);
        check(IID_IZTargetStub, "stub");
        check(IID_IZTMemoryRead, "memory read");
        check(IID_IZTStatusTime, "status time");
        check(IID_IZTMemoryRange, "memory range");
    }
    for (REFIID face : {IID_IZTargetStub, IID_IZTMemoryRead, IID_IZTStatusTime, IID_IZTMemoryRange})
        EXPECT_FALSE(ide.host.FindServer(face));
    CTargetConfigComponent* component = TheTargetConfigComponent();
    EXPECT_EQ(1u, component->AddRef());
    EXPECT_EQ(0u, component->Release());
}

TEST_F(TargetHandlersTest, BreakHandlerBaseServesItsThreeFaces) {
    {
        CEmulatorBreakBase breaks(&ide.host);
        IUnknown* list = ide.host.FindServer(IID_IZBreakListClient);
        ASSERT_TRUE(list);
        struct Case {
            IID iid;
            bool answered;
        } cases[] = {{IID_IUnknown, true}, {IID_IZTPCBreakClient, true}, {IID_IZBreakListClient, true},
                     {IID_IZErrorReporter, true}, {IID_IZTarget, false}};
        for (const Case& c : cases) {
            void* p = nullptr;
            EXPECT_EQ(c.answered ? S_OK : E_NOINTERFACE, list->QueryInterface(c.iid, &p));
            EXPECT_EQ(c.answered, p != nullptr);
        }
        // Without a break store the list's operations all fail.
        IZBreakListClient* face = breaks.GetListFace();
        BreakListItemInfo* info = nullptr;
        EXPECT_EQ(10, face->Slot3(0));
        EXPECT_EQ(10, face->GetNextItem(-1, &info));
        EXPECT_EQ(10, face->EnableItem(0, 1));
        EXPECT_EQ(10, face->RemoveItem(0));
        EXPECT_EQ(10, face->CloseDataFile(0));
        // The handler owns its face: the IDE's references do not count.
        EXPECT_EQ(1u, face->AddRef());
        EXPECT_EQ(0u, face->Release());
        LONG index = 0;
        EXPECT_EQ(E_FAIL, breaks.GetBreakFace()->AddBreakpoint(0x1000, GUID{}, 0, &index));
        EXPECT_EQ(S_OK, breaks.Exit());
    }
    EXPECT_FALSE(ide.host.FindServer(IID_IZBreakListClient));
}

TEST_F(TargetHandlersTest, EventsToTheIdeAreSentWithTheirArgument) {
    const GUID id = platform::GuidOf("{2289D11A-1242-11D5-9690-00B0D0167C2F}");
    PostHostEventAndWait(CHostEvent(id, 7));
    auto events = ide.host.Events();
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(id, events[0].id);
    EXPECT_FALSE(events[0].posted);
}

} // namespace
