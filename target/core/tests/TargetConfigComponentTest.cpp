// The "Target Configuration" add-in: its registration and faces, the workspace window's menu,
// toolbar and command states as the stand-in IDE's menu bar sees them, and the help command.
#include "host/MenuBar.h"
#include "platform/afx/UiDriver.h"
#include "target/component/TargetConfigComponent.h"
#include "target/core/tests/TargetTestSupport.h"
#include "frame/UiAddinHelper.h"
#include "target/core/TargetPlatform.h"

namespace {

// The fixture adds a cleared help log and a view of the menu to the shared target test. The tests
// register the component and query its interfaces, then create its workspace window and change the
// global device and platform settings, reading the menu again after each change to see which
// commands are enabled.
class TargetConfigComponentTest : public targettest::TargetTest {
protected:
    void SetUp() override {
        TargetTest::SetUp();
        // The help test expects exactly one record, so anything left by an earlier test has to go
        // first.
        platform::ClearHelpRecords();
    }
    // A new menu bar is built on each call, so the map shows the states under the globals as they
    // are now. Keys are full paths such as "Help > Emulator Help".
    std::map<std::string, bool> States() {
        std::map<std::string, bool> states;
        for (const host::MenuBar::Item& item : host::MenuBar(ide.scripted.ui).Items()) states[item.path] = item.enabled;
        return states;
    }
    CTargetConfigComponent* component = TheTargetConfigComponent();
};

TEST_F(TargetConfigComponentTest, RegistersItselfAndAnswersItsFaces) {
    ASSERT_EQ(S_OK, component->Register(&ide.registrar));
    // This has to stop the test on failure, because the lines below index the first entry.
    ASSERT_EQ(1u, ide.registrar.components.size());
    EXPECT_EQ("Target Configuration", ide.registrar.components[0].name);
    EXPECT_EQ(2, ide.registrar.components[0].kind);
    EXPECT_EQ(CLSID_TargetConfigComponent, ide.registrar.components[0].clsid);

    void* p = nullptr;
    EXPECT_EQ(S_OK, component->QueryInterface(CLSID_TargetConfigComponent, &p));
    // The casts matter: a class with several interface bases can have a different address for
    // each, so the pointer returned must be that of the exact base asked for.
    EXPECT_EQ(static_cast<IZComponent*>(component), p);
    EXPECT_EQ(S_OK, component->QueryInterface(IID_IZComponent, &p));
    EXPECT_EQ(static_cast<IZComponent*>(component), p);
    EXPECT_EQ(S_OK, component->QueryInterface(IID_IUnknown, &p));
    EXPECT_EQ(static_cast<IZRegistryClient*>(component), p);
    EXPECT_EQ(S_OK, component->QueryInterface(IID_IZErrorReporter, &p));
    EXPECT_EQ(static_cast<IZErrorReporter*>(component), p);
    EXPECT_EQ(E_NOINTERFACE, component->QueryInterface(IID_IZTarget, &p));
    // The pointer still held the error reporter from the query before, so null here shows that a
    // refused query clears it.
    EXPECT_EQ(nullptr, p);
}

TEST_F(TargetConfigComponentTest, WorkspaceWindowOffersSetupMenuDebugToolbarAndHelp) {
    // The window as the component makes it when connected, with the registrar of the component's
    // application object.
    CUiAddinHelper registrar(&ide.host);
    auto window = std::make_unique<CEmulatorWorkspaceClient>(&ide.host, &registrar);
    ASSERT_TRUE(window->CreateHidden());
    void* face = nullptr;
    EXPECT_EQ(S_OK, window->QueryInterface(IID_IZWorkSpaceClient, &face));
    EXPECT_EQ(static_cast<IZWorkSpaceClient*>(window.get()), face);
    EXPECT_EQ(S_OK, window->QueryInterface(IID_IUnknown, &face));
    EXPECT_EQ(static_cast<IZWorkSpaceClient*>(window.get()), face);
    EXPECT_EQ(E_NOINTERFACE, window->QueryInterface(IID_IZComponent, &face));
    EXPECT_EQ(nullptr, face);

    host::MenuBar bar(ide.scripted.ui);
    EXPECT_EQ(std::vector<std::string>{"Debug {WK_TB00000007_DEBUG}"}, bar.Toolbars());
    // Before the first connection there are no settings to show: only the help is offered.
    TheDevice().supportStartStopFunc = 1;
    // The device already supports start/stop here, so that item is disabled only because no
    // platform is set.
    const std::map<std::string, bool> unconnected = {
        {"Setup > Emulator > System...", false},
        {"Setup > Emulator > Emulator Setting...", false},
        {"Setup > Emulator > Start/Stop Function Setting...", false},
        {"Help > Emulator Help", true},
    };
    EXPECT_EQ(unconnected, States());

    // Idle connected target on a device with start/stop functions.
    auto settings = std::make_unique<CTargetPlatform>();
    // The global only borrows the object that the local pointer owns, so it must be cleared before
    // the test returns. The checks up to that point are all EXPECTs, which do not leave the test
    // early.
    TheTargetPlatform() = settings.get();
    const std::map<std::string, bool> idle = {
        {"Setup > Emulator > System...", true},
        {"Setup > Emulator > Emulator Setting...", true},
        {"Setup > Emulator > Start/Stop Function Setting...", true},
        {"Help > Emulator Help", true},
    };
    EXPECT_EQ(idle, States());
    // Each setting item opens its dialog.
    std::vector<std::string> captions;
    for (const char* item : {"System...", "Emulator Setting...", "Start/Stop Function Setting..."}) {
        SCOPED_TRACE(item);
        std::optional<host::MenuBar::Item> setting = bar.Find(item);
        // The answer is set up before the item is chosen, because the dialog opens and closes
        // within that call.
        ui.OnDialog([](platform::DialogActor& d) { d.Click(IDCANCEL); });
        const size_t dialogs = ui.Dialogs().size();
        // An item that is not found fails here without the empty optional being dereferenced.
        EXPECT_TRUE(setting && bar.Choose(*setting));
        // A caption is noted only if exactly one dialog opened, so an item that opens none leaves
        // the list short and the comparison below fails.
        if (ui.Dialogs().size() == dialogs + 1) captions.push_back(ui.Dialogs().back().caption);
    }
    EXPECT_EQ((std::vector<std::string>{"Configuration", "Emulator Setting", "Start/Stop Function Setting"}), captions);
    // Without start/stop function support the item stays disabled.
    TheDevice().supportStartStopFunc = 0;
    EXPECT_FALSE(States()["Setup > Emulator > Start/Stop Function Setting..."]);
    EXPECT_TRUE(States()["Setup > Emulator > System..."]);
    TheTargetPlatform() = nullptr;

    std::optional<host::MenuBar::Item> help = bar.Find("emulator help");
    ASSERT_TRUE(help);
    EXPECT_EQ(ID_HELP_EMULATOR, help->id);
    ASSERT_TRUE(bar.Choose(*help));
    ASSERT_EQ(1u, platform::HelpRecords().size());
    const platform::HelpRecord& record = platform::HelpRecords()[0];
    EXPECT_EQ("HtmlHelp", record.kind);
    // Only the file name after a backslash is looked for, so the folder in front of it may vary.
    EXPECT_NE(std::string::npos, record.file.rfind("\\Emulator.chm")) << record.file;
    EXPECT_EQ(0u, record.command);

    // Destroying the window takes its registrations away.
    window->DestroyAll();
    // An empty map means the help item has gone too, although the window object itself lives until
    // the test ends.
    EXPECT_TRUE(States().empty());
}

} // namespace
