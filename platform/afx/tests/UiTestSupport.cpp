/*
 * Supplies the dialogs, strings, menu and bitmap for the UI tests, and ends a run that hangs. The
 * constant tables are joined in one resource table, which RegisterTestResources ties to the
 * program's own module. Separately, a listener added during static initialisation gives each test
 * its own Watchdog thread, started with the test and joined at its end.
 */
#include "platform/afx/tests/UiTestSupport.h"

#include "platform/win/Module.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace uitest {
namespace {
using namespace platform;

const ResControl kPageControls[] = {
    {"Static", "Name", 0xFFFF, SS_LEFT, 7, 7, 40, 8},
    {"Edit", "", kEditName, WS_TABSTOP | WS_BORDER, 50, 7, 100, 12},
};

// WS_GROUP on the first radio button opens a group and the one on the combo box after the third
// ends it, so the three buttons exclude each other. Keep them adjacent and in this order.
const ResControl kFormControls[] = {
    {"Edit", "", kEditName, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 7, 7, 100, 12},
    {"Edit", "", kEditCount, WS_TABSTOP | WS_BORDER, 7, 23, 100, 12},
    {"Button", "Flag", kCheckFlag, WS_TABSTOP | BS_AUTOCHECKBOX, 7, 39, 60, 10},
    {"Button", "One", kRadioFirst, WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 7, 52, 40, 10},
    {"Button", "Two", kRadioSecond, BS_AUTORADIOBUTTON, 50, 52, 40, 10},
    {"Button", "Three", kRadioThird, BS_AUTORADIOBUTTON, 93, 52, 40, 10},
    {"ComboBox", "", kComboKind, WS_TABSTOP | WS_GROUP | CBS_DROPDOWNLIST | CBS_SORT, 7, 66, 100, 60},
    {"ListBox", "", kListItems, WS_TABSTOP | LBS_NOTIFY, 7, 82, 100, 40},
    {"Button", "Action", kButtonAction, WS_TABSTOP, 110, 7, 50, 14},
    {"ComboBox", "Small\nMedium\nLarge", kComboListed, WS_TABSTOP | CBS_DROPDOWNLIST, 110, 23, 100, 60},
    {"ListBox", "only", kListListed, WS_TABSTOP, 110, 39, 100, 40},
    {"Button", "OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 110, 100, 50, 14},
    {"Button", "Cancel", IDCANCEL, WS_TABSTOP, 164, 100, 50, 14},
};

constexpr DWORD kPageStyle = WS_CHILD | WS_CAPTION;
const ResDialog kDialogs[] = {
    {kPageA, "Page A", kPageStyle, 0, 0, 200, 100, "MS Sans Serif", 8, kPageControls},
    {kPageB, "Page B", kPageStyle, 0, 0, 200, 100, "MS Sans Serif", 8, kPageControls},
    {kPageC, "Page C", kPageStyle, 0, 0, 200, 100, "MS Sans Serif", 8, kPageControls},
    {kPageWide, "Wide", kPageStyle, 0, 0, 260, 120, "MS Sans Serif", 11, kPageControls},
    {kFormDialog, "Form", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 220, 120, "MS Sans Serif",
     8, kFormControls},
};

const ResString kStrings[] = {{7, "Seven"}};
const ResMenuItem kMenuItems[] = {{51, "&Open", 0}, {52, "&Close", MF_END}};
const ResMenu kMenus[] = {{kMenuMain, kMenuItems}};
const ResBitmap kBitmaps[] = {{kBitmapStrip, 48, 16, 24}};

const platform::ResourceTable kTable{.strings = kStrings, .dialogs = kDialogs, .menus = kMenus, .bitmaps = kBitmaps};
} // namespace

Watchdog::Watchdog(std::chrono::seconds limit) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "a test";
    m_thread = std::thread([this, limit, name] {
        std::unique_lock<std::mutex> lock(m_lock);
        // The predicate makes the wait ignore spurious wakeups and return at once if m_done was
        // set before it began.
        if (m_finished.wait_for(lock, limit, [this] { return m_done; })) return;
        std::fprintf(stderr, "%s ran for more than %lld s: ending the run\n", name.c_str(),
                     static_cast<long long>(limit.count()));
        // _Exit runs no destructors or exit handlers, which could block on the stuck test, and
        // need not flush the streams, so they are flushed here.
        std::fflush(nullptr);
        std::_Exit(1);
    });
}

Watchdog::~Watchdog() {
    {
        // m_done changes under the lock so that the notification can't fall between the thread's
        // check and its wait. The lock is released before the join, as the thread must retake it
        // to return.
        std::lock_guard<std::mutex> lock(m_lock);
        m_done = true;
    }
    m_finished.notify_all();
    m_thread.join();
}

namespace {
class WatchEveryTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        m_watchdog = std::make_unique<Watchdog>(std::chrono::seconds(120));
    }
    void OnTestEnd(const ::testing::TestInfo&) override { m_watchdog.reset(); }
    std::unique_ptr<Watchdog> m_watchdog;
};

const bool g_watching = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new WatchEveryTest);
    return true;
}();
} // namespace

void RegisterTestResources() {
    (void)g_watching;
    RegisterResourceModule(GetModuleHandleA(nullptr), &kTable);
}

// The sheet is given pointers, so the caller's pages must stay alive until DoModal returns.
INT_PTR RunSheet(const char* title, std::initializer_list<CPropertyPage*> pages, bool wizard) {
    CPropertySheet sheet(title);
    for (CPropertyPage* page : pages)
        sheet.AddPage(page);
    if (wizard) sheet.SetWizardMode();
    return sheet.DoModal();
}

} // namespace uitest
