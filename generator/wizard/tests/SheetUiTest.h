#pragma once
// Tests of a wizard sheet made in the test: the generator's resources registered and a context in
// the library's slot; the sheet goes before the generator's state is reset.
#include <gtest/gtest.h>

#include <memory>

#include "generator/engine/GeneratorContext.h"
#include "generator/resources/ScaffexResources.h"
#include "generator/wizard/GeneratorSheet.h"
#include "platform/afx/App.h"

namespace sxtest {

// A page with nothing to do, placed around a page under test so that Next and Back can leave it.
class BlankPage : public CWizardPage {
public:
    BlankPage() : CWizardPage(140) {}
};

class SheetUiTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::RegisterResourceModule(AfxGetResourceHandle(), &sxres::Table());
        GeneratorContextSlot() = new CGeneratorContext;
        GetGeneratorApp().SetGeneratorContext(&GeneratorContextSlot());
    }
    void TearDown() override {
        sheet.reset();
        ResetGeneratorState();
        platform::RegisterResourceModule(AfxGetResourceHandle(), nullptr);
    }
    CProjectSettings& Settings() { return *GetGeneratorContext()->m_projectSettings; }

    std::unique_ptr<CGeneratorSheet> sheet;
};

} // namespace sxtest
