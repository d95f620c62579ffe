#pragma once
// The component table behind the two exports of a component library, and the manager that walks
// it. The table and its objects belong to the library that defines them.
#include "platform/ide/Host.h"

// An object that derives from several interfaces has as many IUnknown bases, so its entry names one
// of its faces explicitly (static_cast<IZRegistryClient*>(&object)). Any face will do: every face
// of one object shares its QueryInterface, which is the only slot the manager calls, and an entry
// need not answer IZRegistryClient at all.
struct ComponentTableEntry {
    const CLSID* clsid; // null ends the table
    IUnknown* object;
};

class CComponentManager {
public:
    explicit CComponentManager(const ComponentTableEntry* table) : m_pTable(table), m_dwReserved(0) {}
    virtual ~CComponentManager() {}

    // Registers every entry that answers IZRegistryClient; E_NOINTERFACE when some entry did not.
    HRESULT RegisterAll(IZRegistrar* registrar);
    // The first interface that an entry yields, in table order.
    HRESULT QueryInterface(REFIID riid, void** ppv);

    const ComponentTableEntry* GetTable() const { return m_pTable; }

private:
    const ComponentTableEntry* m_pTable;
    [[maybe_unused]] DWORD m_dwReserved;
};
