// The error texts a memory server adds to the IDE's service live as long as the server: once it is
// gone, their codes name nothing.
#include <memory>
#include <vector>

#include "host/ErrorTextService.h"
#include "target/link/tests/MemoryTestSupport.h"

namespace {

// The IDE's error-text service, keeping the codes it hands out.
struct RecordingTexts : host::ErrorTextService {
    HRESULT AddErrorText(BSTR text, HRESULT* code) override {
        const HRESULT hr = ErrorTextService::AddErrorText(text, code);
        if (SUCCEEDED(hr)) added.push_back(*code);
        return hr;
    }
    std::vector<HRESULT> added;
};

class MemoryServerTextsTest : public linktest::MemoryTest {
protected:
    void TearDown() override {
        ide.host.AddService(IID_IZErrorTextService, &ide.errors);
        MemoryTest::TearDown();
    }
    RecordingTexts texts;
};

TEST_F(MemoryServerTextsTest, TheServersTextsGoWithIt) {
    ide.host.AddService(IID_IZErrorTextService, &texts);
    auto server = std::make_unique<CEmulatorMemory>(&ide.host);
    ASSERT_EQ(1u, texts.added.size());
    const HRESULT resource = texts.added[0];
    EXPECT_EQ("Memory resource not allocated", texts.TextOf(resource));

    // A failure's text is added once, under the code the failure answers.
    const BYTE data[4] = {1, 2, 3, 4};
    TheEmulatorSession()->Status().SetConnected(FALSE);
    const HRESULT timeout = server->WriteMemory(0x600, 0x603, 1, data);
    TheEmulatorSession()->Status().SetConnected(TRUE);
    ASSERT_EQ(2u, texts.added.size());
    EXPECT_EQ(texts.added[1], timeout);
    EXPECT_EQ("*** 05:Communication timeout error", texts.TextOf(timeout));

    server.reset();
    for (const HRESULT code : {resource, timeout})
        EXPECT_EQ("Unknown Error", texts.TextOf(code)) << std::hex << code;
}

} // namespace
