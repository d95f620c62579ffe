// The new-session CPU page's type list: what it shows chosen as the page opens.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorKinds.h"
#include "generator/resources/ScaffexResources.h"
#include "generator/wizard/SessionSheet.h"
#include "generator/wizard/tests/SheetFixture.h"
#include "platform/afx/App.h"
#include "platform/testing/ScriptedUiDriver.h"

namespace {
using platform::DialogActor;
using Texts = std::vector<std::string>;
using sxtest::Win;

enum : int { IDC_SERIES = 1060, IDC_TYPES = 1056 };

class SessionCpuSelection : public sxtest::SheetFixture {
protected:
    void SetUp() override {
        SheetFixture::SetUp();
        platform::RegisterResourceModule(AfxGetResourceHandle(), &sxres::Table());
    }
    void TearDown() override {
        EXPECT_EQ(ui.Errors(), std::vector<std::string>{});
        session.reset();
        SheetFixture::TearDown();
    }
    // Opens the session's CPU page, runs the script on it and cancels.
    void Run(const std::function<void(DialogActor&)>& script) {
        session = std::make_unique<CSessionSheet>(Settings().m_familyKind, "Session1", Win(root), "Tarnex", "",
                                                  CStringArray(), nullptr);
        ui.OnDialog([&](DialogActor& d) {
            script(d);
            if (d.IsOpen() && IsWindowVisible(d.Window())) d.Click(IDCANCEL);
        });
        session->DoModal();
    }
    static int Chosen(DialogActor& d, int id) {
        return static_cast<int>(SendMessageA(d.Find(id), LB_GETCURSEL, 0, 0));
    }

    std::unique_ptr<CSessionSheet> session;
    platform::ScriptedUiDriver ui;
};

// With CPU data the first type of the series is chosen; without any the type list's "none" stands in
// for no type and is not shown chosen, in either family.
TEST_F(SessionCpuSelection, OnlyARealTypeIsShownChosen) {
    const struct {
        int family;
        bool data;
        Texts types;
        int chosen;
    } cases[] = {
        {FamilyKalyx, true, {"KX3A", "KX3B", "Other"}, 0},
        {FamilyKalyx, false, {"none"}, -1},
        {FamilyVorta, false, {"none"}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.family) + (c.data ? " with data" : " without data"));
        // A type list that names fewer types than it counts leaves the toolchain without CPU data.
        std::string count = c.data ? "2" : "3";
        UseToolchain(c.family, c.family == FamilyVorta ? "[V1]\r\nNumber=" + count + "\r\n1=V1-20\r\n2=V1-30\r\n"
                                                       : "[KX-3]\r\nNumber=" + count + "\r\n1=KX3A\r\n2=KX3B\r\n");
        for (const char* type : {"KX3A", "KX3B", "KX-3"})
            Write(std::string("Profile/") + type + ".pgd", "[CPU Type Data]\r\n");
        Run([&](DialogActor& d) {
            EXPECT_EQ(sxtest::ListItems(d.Find(IDC_TYPES), false), c.types);
            EXPECT_EQ(Chosen(d, IDC_TYPES), c.chosen);
        });
        session.reset();
    }
}

} // namespace
