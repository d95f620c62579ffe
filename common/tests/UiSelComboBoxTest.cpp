#include <gtest/gtest.h>

#include "common/UiSelectLabelButton.h"
#include "host/StandIn.h"
#include "platform/testing/ParentWindow.h"
#include "platform/testing/ScriptedUiDriver.h"

namespace {

class LabelComboTest : public ::testing::Test {
protected:
    void SetUp() override {
        ide.workspace.workspace = "ws";
        ide.workspace.project = "p";
        ide.workspace.session = "s";
    }
    std::string Stored() {
        host::DataManager::Key key{129, "ws", "p", "s", "MRULABELS_DATAMANAGER_KEY"};
        auto it = ide.data.values.find(key);
        return it == ide.data.values.end() ? "<none>" : it->second;
    }
    void Store(const std::string& value) {
        ide.data.values[host::DataManager::Key{129, "ws", "p", "s", "MRULABELS_DATAMANAGER_KEY"}] = value;
    }
    host::StandIn ide;
    platform::ScriptedUiDriver ui;
    platform::ParentWindow parent;
    RECT r{0, 0, 200, 100};
};

TEST_F(LabelComboTest, RecentLabelsMoveToTheFrontAndStayTwenty) {
    CUiSelComboBox combo(&ide.host);
    ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWN, r, &parent, 10));
    combo.AddToMru(); // an empty text: nothing is read or written
    EXPECT_EQ("<none>", Stored());

    Store("A|B|C");
    combo.SetWindowText("B");
    combo.AddToMru();
    EXPECT_EQ("B|A|C", Stored());

    std::string twenty;
    for (int i = 0; i < 20; ++i)
        twenty += (i ? "|L" : "L") + std::to_string(i);
    Store(twenty);
    combo.SetWindowText("X");
    combo.AddToMru();
    CStringList labels;
    combo.LoadMru(labels);
    EXPECT_EQ(20, labels.GetCount());
    EXPECT_EQ(CString("X"), labels.GetHead());
    EXPECT_EQ(CString("L18"), labels.GetTail());

    combo.FillFromMru(TRUE);
    EXPECT_EQ(20, combo.GetCount());
    EXPECT_EQ(0, combo.GetCurSel());
    combo.DestroyWindow();
}

// A data manager that holds the list but fails to give it back.
class UnreadableData : public host::DataManager {
public:
    HRESULT Slot132(BSTR, BSTR, BSTR, BSTR, BSTR*) override { return E_FAIL; }
};

TEST_F(LabelComboTest, AListThatCannotBeReadIsNotWrittenOver) {
    UnreadableData data;
    data.values[host::DataManager::Key{129, "ws", "p", "s", "MRULABELS_DATAMANAGER_KEY"}] = "A|B|C";
    ide.host.AddService(IID_IZDataManager, static_cast<IZDataManager*>(&data));
    CUiSelComboBox combo(&ide.host);
    ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWN, r, &parent, 10));
    combo.SetWindowText("X");
    combo.AddToMru();
    EXPECT_EQ((data.values[host::DataManager::Key{129, "ws", "p", "s", "MRULABELS_DATAMANAGER_KEY"}]),
              "A|B|C");
    combo.DestroyWindow();
    ide.host.AddService(IID_IZDataManager, static_cast<IZDataManager*>(&ide.data));
}

TEST_F(LabelComboTest, WithoutASessionServiceNothingIsStored) {
    ide.host.RemoveService(IID_IZSessionService);
    CUiSelComboBox combo(&ide.host);
    ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWN, r, &parent, 10));
    combo.SetWindowText("B");
    combo.AddToMru();
    EXPECT_EQ("<none>", Stored());
    combo.DestroyWindow();
}

TEST_F(LabelComboTest, TheChosenLabelGoesAtTheRememberedSelection) {
    CUiSelComboBox combo(&ide.host);
    CUiSelectLabelButton button(&ide.host, &combo);
    ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWN, r, &parent, 10));
    ASSERT_TRUE(button.Create("...", WS_VISIBLE | BS_PUSHBUTTON, r, &parent, 11));
    platform::DialogActor act(parent.m_hWnd);

    // Text set by the program: the whole text is selected, so the label replaces it.
    combo.SetWindowText("main");
    int start = -1, end = -1;
    combo.GetSavedSelection(start, end);
    EXPECT_EQ(0, start);
    EXPECT_EQ(4, end);
    ide.labels.queued = {"L"};
    act.Click(11);
    CString text;
    combo.GetWindowText(text);
    EXPECT_EQ(CString("L"), text);

    // Caret after f in foo: the label is inserted there and the caret follows it.
    combo.SetWindowText("foo");
    combo.SetEditSel(1, 1);
    combo.SendMessage(WM_KEYUP, 0, 0);
    ide.labels.queued = {"L"};
    act.Click(11);
    combo.GetWindowText(text);
    EXPECT_EQ(CString("fLoo"), text);
    DWORD sel = combo.GetEditSel();
    EXPECT_EQ(2, LOWORD(sel));
    EXPECT_EQ(2, HIWORD(sel));

    // No label chosen: the text stays.
    act.Click(11);
    combo.GetWindowText(text);
    EXPECT_EQ(CString("fLoo"), text);
    button.DestroyWindow();
    combo.DestroyWindow();
}

TEST_F(LabelComboTest, ForbiddenCharactersAreRefused) {
    CUiSelComboBox combo(&ide.host);
    ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWN, r, &parent, 10));
    combo.SetForbiddenChars(";");
    combo.SetWindowText("ok");
    combo.SendMessage(WM_KEYUP, 0, 0);
    combo.SetWindowText("ok;");
    combo.SendMessage(WM_KEYUP, 0, 0);
    CString text;
    combo.GetWindowText(text);
    EXPECT_EQ(CString("ok"), text);
    combo.DestroyWindow();
}

} // namespace
