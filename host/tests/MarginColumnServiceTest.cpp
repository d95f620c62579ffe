// The stand-in's margin-column service: the registry face reached from the face the host hands
// out, columns attached to the open views of their kind, marks that are mark kinds, and the
// console's column command on the margin columns.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "host/Console.h"

namespace {

// A margin column that attaches itself to the views the IDE opens, as a component's column does,
// with a mark of kind 2 on line 7 and on address 0x8012 and one of kind 3 on line 9; it notes its
// clicks.
class MarginClient : public IZColumnClient {
public:
    MarginClient(host::MarginColumnService& service, const char* key, const char* title, int views)
        : m_service(service) {
        void* p = nullptr;
        EXPECT_EQ(S_OK, service.QueryInterface(IID_IZMarginColumnService, &p));
        // The registry face is the second face of the object the host hands out.
        auto* registry = static_cast<IZMarginColumnService*>(static_cast<IZMarginColumnFace*>(p));
        BSTR k = platform::AnsiToBstr(key), t = platform::AnsiToBstr(title);
        EXPECT_EQ(S_OK, registry->AddColumn(k, this, &id, 0, 1, t, 3, -1, 20, 16, 16, views, &IID_IZColumnClient));
        SysFreeString(k);
        SysFreeString(t);
    }
    virtual ~MarginClient() = default;
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    HRESULT OnViewOpened(BSTR view, int) override {
        opened += "[" + platform::BstrToAnsi(view) + "]";
        return m_service.AttachToView(view, id, 1, 1);
    }
    HRESULT OnViewClosed(BSTR view, int) override { return m_service.DetachFromView(view, id); }
    HRESULT RefreshView(BSTR, int, int, int) override { return S_OK; }
    HRESULT Reserved1(int, int, int, int, int) override { return S_OK; }
    HRESULT Reserved2(int, int, int, int, int) override { return S_OK; }
    HRESULT OnClick(BSTR view, int, int flags, DWORD line, int, int, int) override {
        clicks += platform::BstrToAnsi(view) + " " + std::to_string(flags) + " " + std::to_string(line) + ";";
        return line == 99 ? S_FALSE : S_OK;
    }
    HRESULT SetVisible(int, int flag) override { return visible = flag, S_OK; }
    HRESULT SetVisibleInView(BSTR, int, int) override { return S_OK; }
    HRESULT SetEnabled(int, int) override { return S_OK; }
    HRESULT SetEnabledInView(BSTR, int, int) override { return S_OK; }
    HRESULT GetMarkImage(int kind, int, int, VARIANT*, VARIANT*, int* count) override {
        *count = 128;
        return kind <= 3 ? S_OK : E_FAIL;
    }
    HRESULT GetLineMarks(DWORD* mark, BSTR, int, DWORD line) override {
        *mark = line == 7 || line == 0x8012 ? 2 : line == 9 ? 3 : 0;
        return *mark ? S_OK : S_FALSE;
    }
    HRESULT QueryPairA(int, int*, int*, int, int, int) override { return S_FALSE; }
    HRESULT QueryPairB(int, int*, int*, int, int, int) override { return S_FALSE; }
    HRESULT GetColumnName(int*, BSTR*) override { return S_OK; }

    int id = 0;
    std::string opened;
    std::string clicks;
    int visible = 1;

private:
    host::MarginColumnService& m_service;
};

class MarginColumnServiceTest : public ::testing::Test {
protected:
    std::string Run(const std::string& line, host::Outcome expected = host::Outcome::Done) {
        out.str("");
        EXPECT_EQ(expected, console.RunLine(line)) << line;
        return out.str();
    }

    host::StandIn ide;
    std::ostringstream out;
    host::Console console{ide, out};
};

TEST_F(MarginColumnServiceTest, ColumnsAttachToTheOpenViewsOfTheirKind) {
    void* face = nullptr;
    ASSERT_EQ(S_OK, ide.host.GetService(IID_IZMarginColumnService, &face));
    EXPECT_EQ(static_cast<IZMarginColumnFace*>(&ide.marginColumns), face);

    // A view open before the column is activated, and one opened after.
    ide.marginColumns.OpenView(host::kMarginDisassemblyView);
    MarginClient source(ide.marginColumns, "K", "Event", kMarginSourceViews);
    MarginClient assembly(ide.marginColumns, "KDis", "Event - ASM", kMarginDisassemblyViews);
    EXPECT_GE(source.id, host::MarginColumnService::kFirstMarginColumnId) << "apart from the other services' ids";
    EXPECT_NE(source.id, assembly.id);
    ide.marginColumns.ActivateColumn(source.id);
    ide.marginColumns.ActivateColumn(assembly.id);
    ide.marginColumns.OpenView("Main.c");
    EXPECT_EQ("[Main.c]", source.opened);
    EXPECT_EQ("[]", assembly.opened);
    EXPECT_EQ(std::set<std::string>{"main.c"}, ide.marginColumns.table.At(source.id)->views);

    int found = 0;
    BSTR key = platform::AnsiToBstr("KDis");
    EXPECT_EQ(S_OK, ide.marginColumns.FindColumn(key, &found));
    SysFreeString(key);
    EXPECT_EQ(assembly.id, found);

    // The marks a column answers are mark kinds.
    EXPECT_EQ(std::vector<int>{2}, ide.marginColumns.table.Marks("Event - ASM", "", 0x8012));
    EXPECT_EQ(std::vector<int>{3}, ide.marginColumns.table.Marks("Event", "main.c", 9));
    EXPECT_EQ(std::vector<int>{}, ide.marginColumns.table.Marks("Event - ASM", "", 0x8013));

    ide.marginColumns.CloseView("Main.c");
    EXPECT_TRUE(ide.marginColumns.table.At(source.id)->views.empty());
}

TEST_F(MarginColumnServiceTest, TheColumnCommandActsOnTheMarginColumns) {
    MarginClient source(ide.marginColumns, "K", "Event", kMarginSourceViews);
    MarginClient assembly(ide.marginColumns, "KDis", "Event - ASM", kMarginDisassemblyViews);
    ide.marginColumns.ActivateColumn(source.id);
    ide.marginColumns.ActivateColumn(assembly.id);

    EXPECT_EQ("marks: disabled\n", Run("column marks RunDemo.c 7"));
    EXPECT_EQ("[RunDemo.c]", source.opened) << "the view opens before it is shown";
    EXPECT_EQ("marks: none\n", Run("column marks disassembly 0x8013"));
    EXPECT_EQ("marks: disabled\n", Run("column marks disassembly 0x8012"));
    EXPECT_EQ("[]", assembly.opened);
    EXPECT_EQ("", Run("column click RunDemo.c 8"));
    Run("column menu disassembly 0x8030");
    EXPECT_EQ("RunDemo.c 2 8;", source.clicks);
    EXPECT_EQ(" 4 32816;", assembly.clicks);
    // A click the column does not take is said to be so, and fails.
    EXPECT_NE(std::string::npos,
              Run("column click RunDemo.c 99", host::Outcome::Failed).find("column click: 0x00000001"));
    // Shown is 1, the flag a new column starts with.
    for (const int visible : {0, 1}) {
        Run("column visible " + std::to_string(visible));
        EXPECT_EQ(visible, source.visible);
        EXPECT_EQ(visible, assembly.visible);
    }
}

} // namespace

namespace {

TEST_F(MarginColumnServiceTest, AClickOnAColumnThatIsRegisteredButNotActivatedFails) {
    MarginClient source(ide.marginColumns, "K", "Event", kMarginSourceViews);
    EXPECT_EQ(E_FAIL, ide.marginColumns.table.Click("Event", "RunDemo.c", 2, 8));
    EXPECT_EQ("", source.clicks);
    EXPECT_EQ(S_OK, ide.marginColumns.ActivateColumn(source.id));
    EXPECT_EQ(E_INVALIDARG, ide.marginColumns.ActivateColumn(source.id + 1));
    EXPECT_EQ(S_OK, ide.marginColumns.table.Click("Event", "RunDemo.c", 2, 8));
    EXPECT_EQ("RunDemo.c 2 8;", source.clicks);
    // What the column command is given that it cannot act on is said.
    EXPECT_EQ("column: visible 0 (hide) or 1 (show)\n", Run("column visible 2", host::Outcome::Failed));
}

// A column's client is replaced by its id, and its enabled and shown states are set by id; an id no
// column has is refused.
TEST_F(MarginColumnServiceTest, AColumnIsReattachedAndSwitchedByItsId) {
    MarginClient first(ide.marginColumns, "K", "Event", kMarginSourceViews);
    MarginClient second(ide.marginColumns, "K2", "Other", kMarginSourceViews);
    ide.marginColumns.ActivateColumn(first.id);
    EXPECT_EQ(S_OK, ide.marginColumns.ReattachColumn(first.id, &second));
    EXPECT_EQ(S_OK, ide.marginColumns.table.Click("Event", "Main.c", 2, 8));
    EXPECT_EQ("", first.clicks);
    EXPECT_EQ("Main.c 2 8;", second.clicks);
    EXPECT_EQ(E_INVALIDARG, ide.marginColumns.ReattachColumn(12345, &second));

    int id = 0;
    BSTR key = platform::AnsiToBstr("E"), title = platform::AnsiToBstr("Event");
    ASSERT_EQ(S_OK, ide.columns.AddColumn(key, &first, &id, 0, 0, title, 0, 0, 20, 0, 0, 0, nullptr));
    SysFreeString(key);
    SysFreeString(title);
    EXPECT_EQ(1, id) << "the editor views' columns are numbered from 1";
    EXPECT_EQ(1, ide.columns.table.At(id)->enabled) << "a new column is enabled and shown";
    EXPECT_EQ(1, ide.columns.table.At(id)->visible);
    EXPECT_EQ(S_OK, ide.columns.SetColumnEnabled(nullptr, id, 0));
    EXPECT_EQ(S_OK, ide.columns.SetColumnVisible(nullptr, id, 0));
    EXPECT_EQ(0, ide.columns.table.At(id)->enabled);
    EXPECT_EQ(0, ide.columns.table.At(id)->visible);
    EXPECT_EQ(E_INVALIDARG, ide.columns.SetColumnEnabled(nullptr, id + 1, 0));
    EXPECT_EQ(E_INVALIDARG, ide.columns.SetColumnVisible(nullptr, id + 1, 0));
}

} // namespace
