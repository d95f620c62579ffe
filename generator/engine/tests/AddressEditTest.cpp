// Keystrokes on the address and decimal edit boxes, sent as the window messages a person's typing
// produces.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "generator/engine/AddressEdit.h"
#include "platform/afx/UiDriver.h"

namespace {
constexpr UINT kDelete = 0x1000; // stands for a press of the Delete key in a key list
constexpr UINT kBack = 8;

class EditKeys : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent.CreateEx(0, "#32770", "", WS_POPUP, RECT{0, 0, 200, 100}, nullptr, 0));
    }
    void TearDown() override { parent.DestroyWindow(); }

    // Creates the edit with a text and a selection, presses the keys and answers the text.
    template <class Edit> std::string Press(Edit& edit, const std::string& text, int start, int end,
                                            const std::vector<UINT>& keys) {
        if (!edit.m_hWnd) edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, RECT{0, 0, 100, 20}, &parent, 100);
        edit.SetWindowText(text.c_str());
        edit.SetSel(start, end);
        for (UINT key : keys) {
            if (key == kDelete) {
                edit.SendMessage(WM_KEYDOWN, VK_DELETE);
                edit.SendMessage(WM_KEYUP, VK_DELETE);
            } else {
                edit.SendMessage(WM_CHAR, key);
            }
        }
        CString now;
        edit.GetWindowText(now);
        return now.GetString();
    }
    static int Caret(CEdit& edit) {
        int start = 0, end = 0;
        edit.GetSel(start, end);
        return start;
    }

    CWnd parent;
};

TEST_F(EditKeys, AddressEditKeepsPrefixesAndHexLettersTogether) {
    struct Case {
        const char* name;
        std::string text;
        int start, end;
        std::vector<UINT> keys;
        std::string expected;
        int caret;
        int beeps;
    } cases[] = {
        {"H starts a prefix", "", 0, 0, {'H'}, "H'", 2, 0},
        {"lower-case hex letters are shown in upper case", "", 0, 0, {'h', '1', 'f'}, "H'1F", 4, 0},
        {"0 then x", "", 0, 0, {'0', 'x'}, "0x", 2, 0},
        {"x first is refused", "", 0, 0, {'x'}, "", 0, 1},
        {"backspace behind the prefix of hex letters", "H'1F", 2, 2, {kBack}, "H'1F", 2, 1},
        {"backspace behind the prefix of digits", "H'12", 2, 2, {kBack}, "12", 0, 0},
        {"Delete at 0 takes the whole prefix", "H'12", 0, 0, {kDelete}, "12", 0, 0},
        {"Delete at 0 before hex letters", "H'1A", 0, 0, {kDelete}, "H'1A", 4, 1},
        {"Delete inside the prefix", "H'12", 1, 1, {kDelete}, "H'12", 4, 1},
        {"Delete behind the prefix", "H'12", 2, 2, {kDelete}, "H'2", 2, 0},
        {"Delete of a selection from 0 over the prefix", "H'12", 0, 3, {kDelete}, "2", 0, 0},
        {"Delete of a selection from 0 before hex letters", "H'1A", 0, 3, {kDelete}, "H'1A", 4, 1},
        {"Delete in a plain number", "123", 0, 0, {kDelete}, "23", 0, 0},
        {"a tenth character", "H'1234567", 9, 9, {'8'}, "H'12345678", 10, 0},
        {"an eleventh character", "H'12345678", 10, 10, {'9'}, "H'12345678", 10, 1},
        {"an eleventh replacing a selection", "H'12345678", 9, 10, {'9'}, "H'12345679", 10, 0},
        {"a hex letter in a plain number", "12", 2, 2, {'A'}, "12", 2, 1},
        {"a hex letter at position 1 of a plain number", "1", 1, 1, {'a'}, "1", 1, 1},
        {"a digit in front of the prefix", "H'12", 0, 0, {'5'}, "H'12", 4, 1},
        {"H over a selected number", "12", 0, 1, {'H'}, "H'2", 2, 0},
        {"a digit in front of hex letters", "1A", 0, 0, {'5'}, "1A", 2, 1},
        {"backspace over the whole text", "H'1F", 0, 4, {kBack}, "", 0, 0},
        {"x after another first digit", "1", 1, 1, {'x'}, "1", 1, 1},
        {"a letter beyond f", "H'1", 3, 3, {'g'}, "H'1", 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAddressEdit edit;
        int before = platform::MessageBeepCount();
        EXPECT_EQ(Press(edit, c.text, c.start, c.end, c.keys), c.expected);
        EXPECT_EQ(Caret(edit), c.caret);
        EXPECT_EQ(platform::MessageBeepCount() - before, c.beeps);
        edit.DestroyWindow();
    }
}

TEST_F(EditKeys, AddressEditStartsWithTheCaretAtTheEnd) {
    CAddressEdit edit;
    ASSERT_TRUE(edit.CreateEx(0, "Edit", "H'12", WS_CHILD, RECT{0, 0, 100, 20}, &parent, 101));
    EXPECT_EQ(Caret(edit), 4);
    // Text set by the program is not filtered.
    edit.SetWindowText("xyz-");
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, "xyz-");
}

TEST_F(EditKeys, DecimalEditTakesDigitsOnly) {
    CDecimalEdit edit;
    int before = platform::MessageBeepCount();
    EXPECT_EQ(Press(edit, "", 0, 0, {'1', '-', 'a', 'Z', '2', kBack, '7'}), "17");
    EXPECT_EQ(platform::MessageBeepCount() - before, 3);
    EXPECT_EQ(Caret(edit), 2);
}

} // namespace
