// The component's own connection to the IDE: it first finds its folder through its module and loads
// the resource library beside it; either failing is said and fails the connection.
#include "platform/afx/App.h"
#include "target/component/EmulatorTarget.h"
#include "target/core/tests/TargetTestSupport.h"

namespace {

class EmulatorTargetConnectTest : public targettest::TargetTest {
protected:
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& box : ui.Boxes())
            texts.push_back(box.text);
        return texts;
    }
};

TEST_F(EmulatorTargetConnectTest, AModuleWithoutAFileNameFailsTheConnection) {
    AFX_MODULE_STATE* state = AfxGetStaticModuleState();
    HINSTANCE own = state->m_hCurrentInstanceHandle;
    state->m_hCurrentInstanceHandle = reinterpret_cast<HINSTANCE>(0x1234);
    CEmulatorTarget target;
    const HRESULT hr = target.Connect(&ide.host, VARIANT_TRUE);
    state->m_hCurrentInstanceHandle = own;
    EXPECT_EQ(E_FAIL, hr);
    EXPECT_EQ((std::vector<std::string>{"Cannot obtain module. File name missing.\nPlease read User Guide to "
                                        "create/install a new version.",
                                        "Application will now exit."}),
              Texts());
}

// Any truth the IDE gives connects, not only its own VARIANT_TRUE; here the library is missing.
TEST_F(EmulatorTargetConnectTest, AMissingResourceLibraryIsSaidAndFailsTheConnection) {
    for (const VARIANT_BOOL connect : {VARIANT_TRUE, VARIANT_BOOL(1)}) {
        SCOPED_TRACE(connect);
        CEmulatorTarget target;
        const size_t shown = ui.Boxes().size();
        EXPECT_EQ(E_FAIL, target.Connect(&ide.host, connect));
        ASSERT_EQ(shown + 1, ui.Boxes().size());
        const std::string text = ui.Boxes().back().text;
        EXPECT_EQ(0u, text.rfind("Error loading resource DLL ", 0)) << text;
        EXPECT_NE(std::string::npos, text.find("\\TarnexTesselExtRes.dll")) << text;
    }
    CEmulatorTarget target;
    EXPECT_EQ(S_OK, target.Connect(&ide.host, VARIANT_FALSE));
    EXPECT_EQ(2u, ui.Boxes().size()) << "a false connect loads nothing";
}

} // namespace
