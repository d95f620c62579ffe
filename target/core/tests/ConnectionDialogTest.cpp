// The Connecting dialog's status text: each line the boot appends ends with one line end.
#include <string>

#include "target/component/ConnectionDialog.h"
#include "target/component/EmulatorTarget.h"
#include "target/core/tests/TargetTestSupport.h"

namespace {

class StatusOfDialog : public CDlgConnectionProgress {
public:
    using CDlgConnectionProgress::CDlgConnectionProgress;
    std::string Status() const { return std::string(m_strStatus); }
};

using ConnectionDialogTest = targettest::TargetTest;

TEST_F(ConnectionDialogTest, EachStatusLineEndsWithOneLineEnd) {
    StatusOfDialog dialog(TheEmulatorTarget());
    for (const char* line : {" Flash memory erasing ... ", "OK\r\n", "\n", "", static_cast<const char*>(nullptr)})
        dialog.AppendStatusLine(line);
    EXPECT_EQ(" Flash memory erasing ... \r\nOK\r\n\n\r\n\r\n", dialog.Status());
}

} // namespace
