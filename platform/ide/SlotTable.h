#pragma once
// Slot tables: an interface whose slots are listed once, as X(interface, slot, name, (parameters),
// (argument names)), is declared from its table, and a stand-in can implement every slot from the
// same table. The slots are declared in table order, which is their order on the interface.

#define ZOR_DECLARE_SLOT(iface, slot, name, params, args) virtual HRESULT name params = 0;
