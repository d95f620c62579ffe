#pragma once
// The configurations' debugger targets while a project is regenerated.
class CReGenTargetMap {
public:
    CReGenTargetMap() = default;
    CReGenTargetMap(const CReGenTargetMap&) = delete;
    CReGenTargetMap& operator=(const CReGenTargetMap&) = delete;
    virtual ~CReGenTargetMap() = default;
};
