#pragma once
// Switches to the component's own module state for the life of the object, so that resources load
// from the component's resource source and dialogs belong to the component.
#include "platform/afx/App.h"

class CFrameModuleScope {
public:
    CFrameModuleScope() : m_state(AfxGetStaticModuleState()) {}
    CFrameModuleScope(const CFrameModuleScope&) = delete;
    CFrameModuleScope& operator=(const CFrameModuleScope&) = delete;

private:
    AFX_MAINTAIN_STATE m_state;
};
