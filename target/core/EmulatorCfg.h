#pragma once
// The configuration handler: names the target library and its CPU for the IDE, keeps the
// configuration type that selects the run control, and saves the target's own session options
// under keys that begin with "T_CONFIG_".
#include "frame/HostDataStore.h"
#include "frame/TargetHandler.h"

class CEmulatorCfgBase : public CTargetCfg {
public:
    CEmulatorCfgBase(LPCSTR name, LPCSTR cpuText, IZComponentHost* host, int type, int roundingMode);
    virtual HRESULT Slot8(DWORD_PTR) { return 0; }
    virtual HRESULT Slot9() { return 0; }
    virtual HRESULT Slot10(DWORD_PTR, DWORD_PTR) { return 0; }
    virtual HRESULT SaveSession(CHostDataStore* store);
    virtual HRESULT LoadSession(CHostDataStore* store);

    int GetType() const { return m_nType; }
    int GetRoundingMode() const { return m_nRoundingMode; }

protected:
    int m_nType;
    int m_nRoundingMode;
};

class CEmulatorCfgFamily : public CEmulatorCfgBase {
public:
    using CEmulatorCfgBase::CEmulatorCfgBase;
};

class CEmulatorCfg : public CEmulatorCfgFamily {
public:
    using CEmulatorCfgFamily::CEmulatorCfgFamily;
};
