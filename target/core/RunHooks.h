#pragma once
// What the run control has the parts above it do around a run. Declared here, where the run control
// calls them, and defined above it: the start and stop functions in their own file
// (target/events/StartStopFunctions.cpp), the event unit by the target object that made it.

// The on-chip event and trace unit of the event-controller devices as the run control sees it:
// written before a run that starts the program and after the run ended.
class IRunEventUnit {
public:
    virtual ~IRunEventUnit() = default;
    virtual void BeginRun(int withBreaks) = 0;
    virtual void EndRun() = 0;
    // A data access the unit never saw (an instruction the debugger carried out itself), bytes
    // from `address` up, least significant first: true when its break fires on it. A sequence
    // whose first event it met breaks on the second alone for the rest of the run.
    virtual bool MeetsCarriedAccess(DWORD address, int size, DWORD value, bool write) {
        (void)address, (void)size, (void)value, (void)write;
        return false;
    }
};

// The target's event unit, or null on a device without one.
IRunEventUnit* TheRunEventUnit();

// Before every run or step request, and after the setting dialog's OK. Asks the user (and may show
// the setting dialog) while an enabled routine's symbol does not evaluate; always answers 1.
int PrepareStartStopFunctions();
