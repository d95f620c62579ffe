#pragma once
// A top-level window for the controls a test creates; it goes with the test.
#include "platform/afx/Wnd.h"

namespace platform {

class ParentWindow : public CWnd {
public:
    explicit ParentWindow(DWORD style = WS_POPUP | WS_VISIBLE) {
        CreateEx(0, "ZorTestParent", "parent", style, RECT{0, 0, 400, 300}, nullptr, 0);
    }
    ~ParentWindow() override { DestroyWindow(); }
};

} // namespace platform
