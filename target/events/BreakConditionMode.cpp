/*
 * Switches the break condition mode and does nothing if it is unchanged; a non-zero mode clears
 * stored conditions before the switch and control registers after it.
 */
#include "target/core/BreakpointTable.h"
#include "target/core/TargetPlatform.h"
#include "target/events/EventPointStore.h"

void ChangeBreakConditionMode(int mode) {
    const int before = GetBreakConditionMode();
    if (mode == before) return;
    if (mode != 0) {
        if (CEventPointStore* store = TheEventPointStore()) store->ClearConditionsOnModeChange(1);
    }
    SetBreakConditionMode(mode);
    if (mode != 0) ClearControlRegisters();
}
