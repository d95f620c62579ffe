// The single target object: its faces, its registration, the factories and releases in their
// order, the start-up that decides whether a configuration exists, and the workspace calls.
#include <atomic>
#include <thread>
#include <utility>

#include "common/ModuleDirectory.h"
#include "target/base/EmulatorApp.h"
#include "target/core/EmulatorCfg.h"
#include "target/core/EmulatorMemoryMap.h"
#include "target/settings/DeviceDescription.h"
#include "target/settings/RunOptions.h"
#include "target/component/SessionData.h"
#include "target/core/tests/TargetTestSupport.h"
#include "target/core/tests/StandInProducts.h"
#include "frame/tests/TestTarget.h"

namespace {

using frametest::Log;
using targettest::LogHandler;
using targettest::LogObject;
using targettest::LogPage;

const char kHiddenSession[] = "[CPU_SELECT]\r\nMCU_GROUP=B1X-100\r\nDEVICE=B1X-104\r\nEMUSEL=1\r\n"
                              "[EMULATOR_SETTING]\r\nHIDE_DIALOG=1\r\n";

// The target with the products of the later parts of the component made by logging stand-ins.
class RecordingTarget : public CEmulatorTarget {
public:
    CTargetExec* CreateExec() override { return new frametest::LogExec(m_pHost, log); }
    CTargetMemory* CreateMemory() override { return new frametest::LogMemory(m_pHost, log); }
    CTargetHandler* CreateEventPointStore() override { return Make("store"); }
    CObject* CreateBreakConditions() override { return withConditions ? new LogObject("conditions", log) : nullptr; }
    CTargetHandler* CreateCommandClients() override { return Make("commands"); }
    CTargetHandler* CreateMemoryReadServer() override { return Make("reader"); }
    CTargetHandler* CreateStatusTimeServer() override { return Make("timer"); }
    CTargetStatus* CreateBreakStatusPage() override { return new LogPage("break page", m_pHost, log); }
    CTargetStatus* CreateMemoryStatusPage() override { return new LogPage("memory page", m_pHost, log); }
    CObject* CreateEventColumn() override { return new LogObject("column", log); }
    BOOL ShowConnectDialog() override {
        log.push_back("connect dialog");
        return connects;
    }
    CTargetHandler* Make(const char* name) {
        log.push_back(std::string("make ") + name);
        return refusing == name ? new RefusingHandler(name, log) : new LogHandler(name, log);
    }
    // A handler whose start-up fails.
    class RefusingHandler : public LogHandler {
    public:
        using LogHandler::LogHandler;
        HRESULT Initialise() override {
            LogHandler::Initialise();
            return E_ABORT;
        }
    };
    Log log;
    std::string refusing;
    BOOL connects = TRUE;
    bool withConditions = true;
};

class TargetObjectTest : public targettest::TargetTest {
protected:
    HRESULT Initialize(CEmulatorTarget& target, const char* name) {
        BSTR b = platform::AnsiToBstr(name);
        HRESULT hr = target.Initialize(b);
        SysFreeString(b);
        return hr;
    }
};

TEST_F(TargetObjectTest, FacesOfTheTarget) {
    CEmulatorTarget* target = TheEmulatorTarget();
    struct Case {
        IID iid;
        IUnknown* face;
    } cases[] = {
        {IID_IUnknown, static_cast<IZRegistryClient*>(target)},
        {IID_IZRegistryClient, static_cast<IZRegistryClient*>(target)},
        {IID_IZComponent, static_cast<IZComponent*>(target)},
        {IID_IZTarget, static_cast<IZTarget*>(target)},
        {CLSID_EmulatorTarget, static_cast<IZTarget*>(target)},
        {IID_IZWorkSpaceClient, static_cast<IZWorkSpaceClient2*>(target)},
        {IID_IZWorkSpaceClient2, static_cast<IZWorkSpaceClient2*>(target)},
        {IID_IZTargetExtension, static_cast<IZTargetExtension*>(target)},
        {IID_IZErrorReporter, nullptr},
    };
    for (const Case& c : cases) {
        void* p = reinterpret_cast<void*>(1);
        EXPECT_EQ(c.face ? S_OK : E_NOINTERFACE, static_cast<IZTarget*>(target)->QueryInterface(c.iid, &p));
        EXPECT_EQ(static_cast<void*>(c.face), p);
    }
    EXPECT_EQ(1u, static_cast<IZTarget*>(target)->AddRef());
    EXPECT_EQ(0u, static_cast<IZComponent*>(target)->Release());
}

// Connecting advises the target's workspace faces with the IDE; disconnecting withdraws them. A
// component without its resource library beside it says so and is not connected.
TEST_F(TargetObjectTest, ConnectingAdvisesTheWorkspaceFacesAndDisconnectingWithdrawsThem) {
    RecordingTarget target;
    IUnknown* const face = static_cast<IZWorkSpaceClient2*>(&target);
    auto advised = [&](const IID& iid) {
        for (const host::InterfaceRecord& c : ide.host.Clients())
            if (c.iid == iid && c.face == face && c.active) return true;
        return false;
    };
    EXPECT_EQ(E_FAIL, target.Connect(&ide.host, VARIANT_TRUE)) << "the test program's folder has no resources";
    ASSERT_EQ(1u, ui.Boxes().size());
    const std::string& said = ui.Boxes()[0].text;
    EXPECT_EQ(0u, said.find("Error loading resource DLL ")) << said;
    EXPECT_TRUE(said.ends_with("\\TarnexTesselExtRes.dll")) << said;
    EXPECT_FALSE(advised(IID_IZWorkSpaceClient));
    // The component's module lies in the installation's folder, beside its resource library.
    AFX_MODULE_STATE* const state = AfxGetStaticModuleState();
    const HINSTANCE instance = state->m_hCurrentInstanceHandle;
    state->m_hCurrentInstanceHandle = targettest::ResourceLibrary();
    const HRESULT connected = target.Connect(&ide.host, VARIANT_TRUE);
    state->m_hCurrentInstanceHandle = instance;
    ASSERT_EQ(S_OK, connected);
    EXPECT_TRUE(advised(IID_IZWorkSpaceClient));
    EXPECT_TRUE(advised(IID_IZWorkSpaceClient2));
    EXPECT_EQ(S_OK, target.Disconnect(VARIANT_TRUE));
    EXPECT_FALSE(advised(IID_IZWorkSpaceClient));
    EXPECT_FALSE(advised(IID_IZWorkSpaceClient2));
}

// The flash status lines write through the host: the target letting it go waits for a line being
// written before Disconnect answers (and drops the ones still waiting), whoever else ends them.
TEST_F(TargetObjectTest, DisconnectWaitsForTheStatusLineBeingWritten) {
    targettest::HeldStatusLine line(ide.host);
    ASSERT_TRUE(line.Writing());
    std::atomic<bool> answered{false};
    std::thread disconnect([&] {
        TheEmulatorTarget()->Disconnect(VARIANT_TRUE);
        answered = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const bool early = answered;
    line.Release();
    disconnect.join();
    EXPECT_FALSE(early) << "Disconnect answered while a line was being written to its host";
    EXPECT_TRUE(WaitForFlashStatusLines(kFlashStatusLineWaitMs));
}

TEST_F(TargetObjectTest, RegistersTheLibraryOfItsDeviceDescription) {
    EXPECT_EQ(S_OK, TheEmulatorTarget()->Register(&ide.registrar));
    ASSERT_EQ(1u, ide.registrar.targets.size());
    const auto& t = ide.registrar.targets[0];
    EXPECT_EQ("Tarnex Brindle1X", t.library);
    EXPECT_EQ("Tessel", t.family);
    ASSERT_EQ(13u, t.ids.size());
    EXPECT_EQ(CLSID_TargetConfigComponent, t.ids[0]);
    EXPECT_EQ(4, t.kind);
    EXPECT_STREQ("Brindle1X", GetFamilyName());
}

TEST_F(TargetObjectTest, AnUnreadableDescriptionKeepsTheNames) {
    targettest::UseComponentFolder(platform::testing::MakeTempDir("empty"));
    ui.AnswerBox(IDOK);
    TheEmulatorTarget()->Register(&ide.registrar);
    ASSERT_EQ(1u, ide.registrar.targets.size());
    EXPECT_EQ("Tessel Tarnex SYSTEM", ide.registrar.targets[0].library);
    EXPECT_STREQ("Tessel", GetFamilyName());
}

TEST_F(TargetObjectTest, HandlersAreMadeInitialisedAndReleasedInOrder) {
    WriteSession(kHiddenSession);
    RecordingTarget target;
    target.CTarget::Connect(&ide.host, VARIANT_TRUE);
    EXPECT_EQ(S_OK, Initialize(target, "Tarnex Brindle1X"));
    EXPECT_TRUE(ui.Dialogs().empty()); // the session hides the sheet
    EXPECT_EQ(4, GetDeviceCount()) << "the group's whole list";
    EXPECT_EQ(Log({"make commands", "make reader", "make timer", "make store", "connect dialog", "init memory (map linked)",
                   "init exec", "init commands", "init reader", "init timer", "init store"}),
              target.log);
    ASSERT_TRUE(target.GetConfig());
    BSTR description = nullptr;
    target.GetDescription(&description);
    EXPECT_EQ("Tarnex Brindle1X\nEmulator\n1.05.00.003", platform::BstrToAnsi(description));
    SysFreeString(description);
    EXPECT_STREQ("Brindle1X", GetConfigCpuText()) << "the device's CPU type";
    EXPECT_TRUE(ide.host.FindServer(IID_IZTHostRequest));
    EXPECT_TRUE(ide.host.FindServer(IID_IZTMemoryRange));
    EXPECT_TRUE(ide.host.FindServer(IID_IZTargetStub));

    target.log.clear();
    EXPECT_EQ(S_OK, target.Exit());
    EXPECT_EQ(Log({"exit commands", "delete commands", "exit reader", "delete reader", "exit timer", "delete timer",
                   "delete break page", "delete memory page", "exit store", "delete store", "delete column",
                   "exit exec", "delete exec", "exit memory", "delete memory", "delete conditions"}),
              target.log);
    EXPECT_FALSE(ide.host.FindServer(IID_IZTHostRequest));
    EXPECT_FALSE(ide.host.FindServer(IID_IZTMemoryRange));
    EXPECT_FALSE(ide.host.FindServer(IID_IZTargetStub));
    target.CTarget::Disconnect(VARIANT_TRUE);
    // The next target of the process starts from the built-in names again.
    ResetTargetIdentity();
    EXPECT_STREQ("Tessel Tarnex SYSTEM", GetLibraryName());
    EXPECT_STREQ("Tessel", GetFamilyName());
    EXPECT_STREQ("Tessel", GetConfigCpuText());
}

TEST_F(TargetObjectTest, AMissingProductOrConnectionFailsAndReleasesEverything) {
    WriteSession(kHiddenSession);
    RecordingTarget target;
    target.CTarget::Connect(&ide.host, VARIANT_TRUE);
    target.withConditions = false;
    EXPECT_EQ(kTargetErrMissingHandler, Initialize(target, "Tarnex Brindle1X"));
    EXPECT_FALSE(target.GetConfig());
    EXPECT_EQ(target.log.end(), std::find(target.log.begin(), target.log.end(), "connect dialog"));
    EXPECT_FALSE(ide.host.FindServer(IID_IZTHostRequest));

    target.withConditions = true;
    target.connects = FALSE;
    target.log.clear();
    EXPECT_EQ(E_FAIL, Initialize(target, "Tarnex Brindle1X"));
    EXPECT_EQ("delete conditions", target.log.back());
    EXPECT_FALSE(target.GetConfig());
    // Reinitialize after the failure exits the released target without harm.
    EXPECT_EQ(E_FAIL, target.Reinitialize());
    target.CTarget::Disconnect(VARIANT_TRUE);
}

// A handler that cannot start fails the target with its own result: the handlers after it are not
// started, and everything made is released.
TEST_F(TargetObjectTest, AHandlerThatCannotStartFailsTheTargetWithItsResult) {
    WriteSession(kHiddenSession);
    const struct {
        const char* refusing;
        Log started;
    } cases[] = {
        {"commands", {"init commands"}},
        {"reader", {"init commands", "init reader"}},
        {"timer", {"init commands", "init reader", "init timer"}},
        {"store", {"init commands", "init reader", "init timer", "init store"}},
    };
    for (const auto& c : cases) {
        RecordingTarget target;
        target.CTarget::Connect(&ide.host, VARIANT_TRUE);
        target.refusing = c.refusing;
        EXPECT_EQ(E_ABORT, Initialize(target, "Tarnex Brindle1X")) << c.refusing;
        Log started;
        for (const std::string& line : target.log)
            if (line.rfind("init ", 0) == 0 && line.rfind("init memory", 0) != 0 && line != "init exec")
                started.push_back(line);
        EXPECT_EQ(c.started, started) << c.refusing;
        EXPECT_EQ("delete conditions", target.log.back()) << c.refusing;
        EXPECT_FALSE(ide.host.FindServer(IID_IZTHostRequest)) << c.refusing;
        target.CTarget::Disconnect(VARIANT_TRUE);
    }
}

TEST_F(TargetObjectTest, NoConfigurationForAnotherTargetName) {
    WriteSession(kHiddenSession);
    RecordingTarget target;
    target.CTarget::Connect(&ide.host, VARIANT_TRUE);
    EXPECT_EQ(E_FAIL, Initialize(target, "Some Other Target"));
    EXPECT_FALSE(target.GetConfig());
    // The start-up ran and selected the session's device; only the configuration is refused.
    EXPECT_EQ(0, GetSelectedDeviceIndex());
    // Under another name the devices are those of the alternative list, not the group's whole list.
    ASSERT_EQ(1, GetDeviceCount());
    EXPECT_STREQ("B1X-104", GetDeviceListName(0));
    target.CTarget::Disconnect(VARIANT_TRUE);
}

// The library name of the component's description is read into a buffer of 128 characters: a name
// of 127 is kept whole, a longer one gives its tail.
TEST_F(TargetObjectTest, TheLibraryNameKeeps127Characters) {
    const std::string description = platform::testing::ReadFile(platform::testing::BinDir() + "/TARNEXTESSEL.CNF");
    const std::string line = "LIBRARY NAME=Tarnex Brindle1X";
    ASSERT_NE(std::string::npos, description.find(line));
    for (const size_t length : {size_t(127), size_t(128)}) {
        std::string name;
        for (size_t i = 0; i < length; ++i)
            name += char('A' + i % 26);
        std::string text = description;
        text.replace(text.find(line), line.size(), "LIBRARY NAME=" + name);
        targettest::UseComponentFolder(targettest::ComponentWith("TARNEXTESSEL.CNF", text.c_str()));
        WriteSession(kHiddenSession);
        RecordingTarget target;
        target.CTarget::Connect(&ide.host, VARIANT_TRUE);
        Initialize(target, "Tarnex Brindle1X");
        EXPECT_EQ(length == 127 ? name : name.substr(2), GetLibraryName()) << length;
        target.Exit();
        target.CTarget::Disconnect(VARIANT_TRUE);
    }
}

TEST_F(TargetObjectTest, WorkspaceVetoesFollowTheBusyFlag) {
    CEmulatorTarget* target = TheEmulatorTarget();
    for (const int busy : {0, 1}) {
        target->SetBusy(busy);
        EXPECT_EQ(busy, target->CanChange27(0, 0, 0));
        EXPECT_EQ(busy, target->CanChange28(0, 0, 0));
        EXPECT_EQ(busy, target->CanChange41(0, 0, 0, 0));
        EXPECT_EQ(busy, target->CanChange42(0, 0, 0, 0));
    }
    target->SetBusy(0);
    target->SetSessionModified(1);
    LONG state = 0;
    EXPECT_EQ(S_OK, target->GetConnectionState(0, 0, 0, &state));
    EXPECT_EQ(1, state);
}

TEST_F(TargetObjectTest, ASessionNotMarkedSavedIsSavedAgainAtOnce) {
    WriteSession(kHiddenSession);
    RecordingTarget target;
    target.CTarget::Connect(&ide.host, VARIANT_TRUE);
    ASSERT_EQ(S_OK, Initialize(target, "Tarnex Brindle1X"));
    TheGoOption().mode = 3;
    BSTR w = platform::AnsiToBstr("Work"), p = platform::AnsiToBstr("Proj"), s = platform::AnsiToBstr("S1");
    target.SetSessionModified(1);
    EXPECT_EQ(S_OK, target.LoadSession(w, p, s, s));
    EXPECT_EQ(0, target.GetSessionModified());
    bool saved = false, goOption = false;
    for (const auto& [key, value] : ide.data.values) {
        if (std::get<4>(key).find("T_SESSION_IS_SAVED") != std::string::npos) saved = value == "YES";
        if (std::get<4>(key).find("T_CONFIG_GOOPTION") != std::string::npos) goOption = value == "3 1 0 0";
    }
    EXPECT_TRUE(saved);
    EXPECT_TRUE(goOption);
    SysFreeString(w);
    SysFreeString(p);
    SysFreeString(s);
    target.Exit();
    target.CTarget::Disconnect(VARIANT_TRUE);
}

// The IDE's data manager refusing every write.
class RefusingData : public host::DataManager {
public:
    HRESULT Slot11(BSTR, BSTR, BSTR, BSTR, BSTR) override { return E_FAIL; }
    HRESULT Slot23(BSTR, BSTR, BSTR, BSTR, BSTR) override { return E_FAIL; }
    HRESULT Slot129(BSTR, BSTR, BSTR, BSTR, BSTR) override { return E_FAIL; }
    HRESULT Slot136(BSTR, BSTR, BSTR, BSTR, BSTR) override { return E_FAIL; }
};

// A session whose keys cannot be read is not written over with what the target holds, and a save
// the IDE refuses leaves the session modified; both say so.
TEST_F(TargetObjectTest, ASessionThatCannotBeReadOrSavedSaysSo) {
    WriteSession(kHiddenSession);
    RecordingTarget target;
    target.CTarget::Connect(&ide.host, VARIANT_TRUE);
    ASSERT_EQ(S_OK, Initialize(target, "Tarnex Brindle1X"));
    BSTR w = platform::AnsiToBstr("Work"), p = platform::AnsiToBstr("Proj"), s = platform::AnsiToBstr("S1");
    // The target keeps a session for the device it was set on.
    const std::string kept = std::string("S1:") + GetSelectedDeviceName();
    {
        CHostSettingsStore stored(&ide.data, "Work", "Proj", "S1", kept.c_str(), CLSID_EmulatorTarget);
        stored.WriteString("T_CONFIG_ROUND", "rm_zero");
        stored.WriteString("T_CONFIG_FLASH_MODE", "x");
    }
    // What the IDE shows for an answer: the read and the write each say which failed.
    auto shown = [this](HRESULT hr) {
        BSTR text = nullptr;
        const std::string said = SUCCEEDED(ide.errors.GetErrorText(hr, &text)) ? platform::BstrToAnsi(text) : "?";
        SysFreeString(text);
        return said;
    };
    const auto before = ide.data.values;
    EXPECT_EQ(kTargetErrSessionLoad, target.LoadSession(w, p, s, s));
    EXPECT_EQ("File Read error", shown(target.LoadSession(w, p, s, s)));
    EXPECT_EQ(kTargetErrSessionLoad, target.OpenSession(w, p, s, s));
    EXPECT_EQ("File Read error", shown(target.OpenSession(w, p, s, s)));
    EXPECT_EQ(before, ide.data.values);

    RefusingData refusing;
    ide.host.AddService(IID_IZDataManager, static_cast<IZDataManager*>(&refusing));
    target.SetSessionModified(1);
    EXPECT_EQ(kTargetErrSessionSave, target.SaveSession(w, p, s));
    EXPECT_EQ("File Write error", shown(target.SaveSession(w, p, s)));
    EXPECT_EQ(1, target.GetSessionModified());
    ide.host.AddService(IID_IZDataManager, static_cast<IZDataManager*>(&ide.data));
    EXPECT_EQ(S_OK, target.SaveSession(w, p, s));
    EXPECT_EQ(0, target.GetSessionModified());
    // The value that could not be read is kept as it stands while the others are saved; set anew,
    // it is saved as set.
    CHostSettingsStore stored(&ide.data, "Work", "Proj", "S1", kept.c_str(), CLSID_EmulatorTarget);
    CString text;
    stored.ReadString("T_CONFIG_ROUND", "", text);
    EXPECT_EQ("rm_zero", std::string(text));
    stored.ReadString("T_CONFIG_GOOPTION", "", text);
    EXPECT_FALSE(text.IsEmpty());
    const int flashMode = GetFlashSyncMode();
    SetFlashSyncMode(flashMode + 1);
    EXPECT_EQ(S_OK, target.SaveSession(w, p, s));
    SetFlashSyncMode(flashMode);
    stored.ReadString("T_CONFIG_FLASH_MODE", "", text);
    EXPECT_EQ(std::to_string(flashMode + 1), std::string(text));
    stored.ReadString("T_CONFIG_ROUND", "", text);
    EXPECT_EQ("rm_zero", std::string(text));
    // Set back to what the target held after the load, it is saved as set too: the unread text
    // stood for the value only until the user set it.
    EXPECT_EQ(S_OK, target.SaveSession(w, p, s));
    stored.ReadString("T_CONFIG_FLASH_MODE", "", text);
    EXPECT_EQ(std::to_string(flashMode), std::string(text));
    SysFreeString(w);
    SysFreeString(p);
    SysFreeString(s);
    target.Exit();
    target.CTarget::Disconnect(VARIANT_TRUE);
}

// A memory map that keeps the map and resource texts it is given.
class TextMap : public CEmulatorMemoryMap {
public:
    using CEmulatorMemoryMap::CEmulatorMemoryMap;
    CString GetMapText() override { return map; }
    void SetMapText(LPCSTR text) override { map = text; }
    CString GetResourceText() override { return resource; }
    void SetResourceText(LPCSTR text) override { resource = text; }
    CString map, resource;
};

class SessionDataTarget : public RecordingTarget {
public:
    CTargetMemoryMap* CreateMemoryMap() override { return map = new TextMap(m_pHost, 0xFFFF, 0xFFFF); }
    TextMap* map = nullptr;
};

TEST_F(TargetObjectTest, TheMemoryMapTravelsWithTheSession) {
    WriteSession(kHiddenSession);
    SessionDataTarget target;
    target.CTarget::Connect(&ide.host, VARIANT_TRUE);
    ASSERT_EQ(S_OK, Initialize(target, "Tarnex Brindle1X"));
    ASSERT_TRUE(target.map);
    std::string& stored = ide.sessionData.texts[{"Work", "Proj", "DefaultSession"}];
    BSTR w = platform::AnsiToBstr("Work"), p = platform::AnsiToBstr("Proj"), s = platform::AnsiToBstr("S1");

    // Saving writes the map's texts.
    target.map->map = "m1";
    EXPECT_EQ(S_OK, target.SaveSession(w, p, s));
    EXPECT_EQ("[S|ROM_MODE|\"\"] [S|MAP|\"m1\"] [S|RESOURCE|\"\"] [B|SIMIOF|1] [I|SIMIOADR|0x00000000]", stored);

    // The host's session-load event applies the stored line.
    stored = "[S|MAP|\"m2\"] [S|RESOURCE|\"r2\"]";
    EXPECT_EQ(S_OK, static_cast<IZComponent*>(&target)->OnEvent(&HostEventSessionDataLoad));
    EXPECT_EQ("m2", std::string(target.map->map.GetString()));
    EXPECT_EQ("r2", std::string(target.map->resource.GetString()));

    // Opening a session not marked saved applies the line, saves the session and writes the line
    // again (twice: the empty ROM_MODE of the first write reads as invalid and is appended anew). A
    // record of a key this version does not know stays where it stood.
    ide.data.values.clear();
    stored = "[V|VERSION|2] [S|MAP|\"m3\"] [X|FOO|1]";
    EXPECT_EQ(S_OK, target.OpenSession(w, p, s, s));
    EXPECT_EQ("m3", std::string(target.map->map.GetString()));
    EXPECT_EQ("[V|VERSION|2] [S|MAP|\"m3\"] [X|FOO|1] [S|RESOURCE|\"r2\"] [B|SIMIOF|1] [I|SIMIOADR|0x00000000] "
              "[S|ROM_MODE|\"\"]",
              stored);

    // A session that counts as saved keeps the map as it is.
    stored = "[S|MAP|\"m4\"]";
    EXPECT_EQ(S_OK, target.LoadSession(w, p, s, s));
    EXPECT_EQ("m3", std::string(target.map->map.GetString()));
    EXPECT_EQ("[S|MAP|\"m4\"]", stored);

    SysFreeString(w);
    SysFreeString(p);
    SysFreeString(s);
    target.Exit();
    target.CTarget::Disconnect(VARIANT_TRUE);
}

TEST_F(TargetObjectTest, DriverNameKeepsACopy) {
    CEmulatorTarget* target = TheEmulatorTarget();
    char name[] = "Wirelane";
    target->SetDriverName(name);
    name[0] = 'X';
    EXPECT_STREQ("Wirelane", target->GetDriverName());
    target->SetDriverName(nullptr);
    EXPECT_STREQ("", target->GetDriverName());
}

// The component's application object answers the component's folder while it lives; once it is
// gone the folder is no longer asked of it.
TEST_F(TargetObjectTest, TheApplicationObjectAnswersTheFolderWhileItLives) {
    // The test program's own application stays the current one afterwards.
    const AFX_MODULE_STATE program = *AfxGetAppModuleState(), module = *AfxGetStaticModuleState();
    {
        CEmulatorApp app(nullptr);
        EXPECT_EQ(app.GetModuleDirectory(), GetComponentModuleDirectory());
        EXPECT_NE(CString(), GetComponentModuleDirectory());
    }
    EXPECT_EQ(CString(), GetComponentModuleDirectory());
    *AfxGetAppModuleState() = program;
    *AfxGetStaticModuleState() = module;
}

// The run control is made for a configuration of the types 200 to 203, and only with a device
// selected.
TEST_F(TargetObjectTest, TheRunControlIsMadeForConfigurationTypes200To203) {
    class ExecFactory : public CEmulatorTarget {
    public:
        bool MakesRunControl(int type) {
            m_pConfig = type ? new CEmulatorCfg("Tessel Tarnex SYSTEM", "B1X", m_pHost, type, 0) : nullptr;
            CTargetExec* exec = CEmulatorTarget::CreateExec();
            const bool made = exec != nullptr;
            delete exec;
            delete m_pConfig;
            m_pConfig = nullptr;
            return made;
        }
    };
    ExecFactory target;
    target.CTarget::Connect(&ide.host, VARIANT_TRUE);
    const int selected = GetSelectedDeviceIndex();
    SetSelectedDeviceIndex(0);
    const std::pair<int, bool> cases[] = {{0, false}, {199, false}, {200, true}, {201, true}, {203, true}, {204, false}};
    for (const auto& [type, made] : cases)
        EXPECT_EQ(made, target.MakesRunControl(type)) << type;
    SetSelectedDeviceIndex(-1);
    EXPECT_FALSE(target.MakesRunControl(201)) << "no device selected";
    SetSelectedDeviceIndex(selected);
    target.CTarget::Disconnect(VARIANT_TRUE);
}

// The target's error texts are the IDE's: asked of the IDE's service while connected, refused
// without the IDE.
TEST_F(TargetObjectTest, ErrorTextsComeFromTheIdesService) {
    BSTR text = nullptr;
    EXPECT_EQ(S_OK, TheEmulatorTarget()->GetErrorText(0x80040201, &text));
    EXPECT_EQ("DLL error", platform::BstrToAnsi(text));
    SysFreeString(text);
    CEmulatorTarget unconnected;
    text = nullptr;
    EXPECT_EQ(E_FAIL, unconnected.GetErrorText(0x80040201, &text));
    EXPECT_EQ(nullptr, text);
}

} // namespace
