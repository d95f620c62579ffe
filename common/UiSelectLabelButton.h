#pragma once
// A button beside a recently-used label combo box: asks the IDE's label service to let the user
// pick a label and puts it into the combo box at the selection the combo box remembered.
#include "common/UiSelComboBox.h"

class CUiSelectLabelButton : public CButton {
public:
    CUiSelectLabelButton(IZComponentHost* host = nullptr, CUiSelComboBox* target = nullptr)
        : m_pHost(host), m_pTarget(target) {}

    void SetHost(IZComponentHost* host) { m_pHost = host; }
    void SetTarget(CUiSelComboBox* target) { m_pTarget = target; }

protected:
    void PreSubclassWindow() override;
    afx_msg void OnClicked();

    IZComponentHost* m_pHost;
    CUiSelComboBox* m_pTarget;

    DECLARE_MESSAGE_MAP()
};
