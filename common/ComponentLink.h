#pragma once
// What the utilities reach of the component that holds them, without knowing its frame: the IDE's
// host object that its target keeps (the host-service evaluations look their services up there at
// every call) and the register table of its run-control handler (register names in masked values).
// The component frame defines both from the component's single target object; the utilities only
// call them, so their headers stay below the frame.
struct IZComponentHost;
class CRegisterTable;

// Null while the target is not connected to a host.
IZComponentHost* ComponentHost();
// Null while the target has no run-control handler or its handler keeps no register table.
CRegisterTable* ComponentRegisterTable();
