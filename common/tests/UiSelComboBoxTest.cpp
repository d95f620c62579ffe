#include <gtest/gtest.h>

#include "common/UiSelectLabelButton.h"
#include "host/StandIn.h"
#include "platform/testing/ParentWindow.h"
#include "platform/testing/ScriptedUiDriver.h"
#include "platform/win/Error.h"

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

// A data manager whose reads answer `failure` once it is set (the list kept all the same).
class FailingReads : public host::DataManager {
public:
    HRESULT failure = S_OK;
    HRESULT Slot132(BSTR n1, BSTR n2, BSTR n3, BSTR key, BSTR* value) override {
        return failure == S_OK ? host::DataManager::Slot132(n1, n2, n3, key, value) : failure;
    }
};

// A list that cannot be read is not written over with the new label alone, whether the read that
// fails is the control's first or the dialog was filled from it before; only a host that says it
// holds no list (S_FALSE, a file not found) has the first label stored.
TEST_F(LabelComboTest, OnlyAListThatWasThereAndCannotBeReadIsNotWrittenOver) {
    const host::DataManager::Key key{129, "ws", "p", "s", "MRULABELS_DATAMANAGER_KEY"};
    struct Case {
        const char* stored; // nullptr: no list
        HRESULT failure;
        bool fromTheFirstRead; // the fill's read fails as well
        const char* expected;  // nullptr: nothing stored
    } cases[] = {
        {"A|B|C", E_FAIL, false, "A|B|C"},
        {"A|B|C", E_FAIL, true, "A|B|C"},
        {nullptr, E_FAIL, true, nullptr},
        {nullptr, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), true, "X"},
        {nullptr, S_FALSE, false, "X"},
        {nullptr, S_FALSE, true, "X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.stored ? c.stored : "none") << " " << std::hex << c.failure << " "
                                        << c.fromTheFirstRead);
        FailingReads data;
        if (c.stored) data.values[key] = c.stored;
        ide.host.AddService(IID_IZDataManager, static_cast<IZDataManager*>(&data));
        CUiSelComboBox combo(&ide.host);
        ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWN, r, &parent, 10));
        if (c.fromTheFirstRead) data.failure = c.failure;
        combo.FillFromMru(FALSE);
        data.failure = c.failure;
        combo.SetWindowText("X");
        combo.AddToMru();
        if (c.expected)
            EXPECT_EQ(data.values[key], c.expected);
        else
            EXPECT_EQ(0u, data.values.count(key));
        combo.DestroyWindow();
        ide.host.AddService(IID_IZDataManager, static_cast<IZDataManager*>(&ide.data));
    }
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
