#pragma once
// The project's debugger targets and sessions.
class CTargetSessionModel {
public:
    CTargetSessionModel() = default;
    CTargetSessionModel(const CTargetSessionModel&) = delete;
    CTargetSessionModel& operator=(const CTargetSessionModel&) = delete;
    virtual ~CTargetSessionModel() = default;
};
