// A library with an application object for the tests of a library's start-up: its InitInstance
// refuses while ZOR_TEST_APP_REFUSE is set.
#include <cstdlib>

#include "platform/afx/App.h"

namespace {

class CTestApp : public CWinApp {
public:
    int started = 0;
    bool underOwnState = false;
    BOOL InitInstance() override {
        ++started;
        underOwnState = AfxGetApp() == this;
        if (std::getenv("ZOR_TEST_APP_REFUSE")) return FALSE;
        return CWinApp::InitInstance();
    }
};

CTestApp theApp;

} // namespace

// How often InitInstance ran, or -1 when it ran under another module's state.
ZOR_EXPORT int TestAppStarted() {
    return theApp.underOwnState ? theApp.started : -1;
}
