#pragma once
// The manager of the break-condition channels; one per target, whatever the device.
#include "platform/afx/Object.h"

class CBreakConditionManager : public CObject {
public:
    CBreakConditionManager() = default;
};
