// The target folders' view of the target object (target/base/TargetAccess.h), answered from it.
#include "target/base/TargetAccess.h"

#include "target/component/ConnectionDialog.h"
#include "target/component/EmulatorTarget.h"
#include "target/events/EventTraceController.h"

// Passes 1, so this view can raise the session's modified mark but offers no way to clear it.
void MarkSessionModified() {
    TheEmulatorTarget()->SetSessionModified(1);
}

void MarkKeptValueSet(LPCSTR key) {
    TheEmulatorTarget()->KeptValueSet(key);
}

int TargetObjectBusy() {
    return TheEmulatorTarget()->IsBusy();
}

void SetTargetObjectBusy(int value) {
    TheEmulatorTarget()->SetBusy(value);
}

int RecoverTargetLink() {
    return TheEmulatorTarget()->RecoverLink();
}

const GUID& TargetClassId() {
    return TheEmulatorTarget()->GetClassId();
}

const CString& TheTargetName() {
    return TheEmulatorTarget()->GetTargetName();
}

void SetTargetDriverName(LPCSTR name) {
    TheEmulatorTarget()->SetDriverName(name);
}

// The reference is not const, so a caller can change the image in place.
CProfileImage& TheTargetProfileImage() {
    return TheEmulatorTarget()->GetProfileImage();
}

CDlgConnection* TheTargetConnectDialog() {
    // The Connecting dialog that is open, from the moment it is shown, whichever target object shows it.
    if (CDlgConnectionProgress* open = TheConnectingDialog()) return open;
    // Reached only when no Connecting dialog is open. An open one goes first because another
    // target object may be showing it, and this target's own pointer would miss it.
    return TheEmulatorTarget()->GetConnectDialog();
}

IZComponentHost* TheTargetHost() {
    return TheEmulatorTarget()->GetHost();
}

CTargetExec* TheTargetExec() {
    return TheEmulatorTarget()->GetExec();
}

CTargetCfg* TheTargetConfig() {
    return TheEmulatorTarget()->GetConfig();
}

CTargetBreak* TheTargetBreak() {
    return TheEmulatorTarget()->GetBreak();
}

CTargetMemoryMap* TheTargetMemoryMap() {
    return TheEmulatorTarget()->GetMemoryMap();
}

CTargetMemory* TheTargetMemory() {
    return TheEmulatorTarget()->GetMemory();
}

CTargetStatus* TheTargetStatus() {
    return TheEmulatorTarget()->GetStatus();
}

// Answered as the base handler: a caller that needs the store's own methods has to cast down to
// the class it expects.
CTargetHandler* TheTargetEventPointStore() {
    return TheEmulatorTarget()->GetEventPointStore();
}

CObject* TheTargetEventColumn() {
    return TheEmulatorTarget()->GetEventColumn();
}

CObject* TheTargetBreakConditions() {
    return TheEmulatorTarget()->GetBreakConditions();
}

CEventTraceController* TheTargetEventTraceController() {
    return TheEmulatorTarget()->GetEventTraceController();
}

// The same object that TheTargetEventTraceController answers, seen through its IRunEventUnit base.
// The pointer conversion needs the full class definition, hence the include of
// EventTraceController.h; a null controller stays null.
IRunEventUnit* TheRunEventUnit() {
    return TheEmulatorTarget()->GetEventTraceController();
}
