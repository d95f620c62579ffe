#pragma once
// Whether the target runs: one state for the whole component, owned by the run control. Its base
// begins and ends a request; the run start and the break processor mark the program's own run inside
// it, and the link whether the target moves or stands within that run. Every "is it running" question
// of the component reads this state, and no part keeps a flag of its own beside it.
#include <atomic>

class RunState {
public:
    // A request of the run control (a go, a step of the engine) from its begin until it ended.
    void BeginRequest() { Set(kRequest); }
    void EndRequest() { Clear(kRequest); }
    bool RequestActive() const { return Has(kRequest); }
    // A user's step (into, over, out, a range of them): one step to the user however many requests
    // of the engine it takes, and whatever the state between them.
    void BeginUserStep() { Set(kUserStep); }
    void EndUserStep() { Clear(kUserStep); }
    bool UserStep() const { return Has(kUserStep); }
    // The program runs on the target: from the run command until the break processor took its stop.
    void ProgramStarted() { Set(kProgram); }
    void ProgramStopped() { Clear(kProgram | kMoving); }
    bool ProgramRunning() const { return Has(kProgram); }
    // Within a run, whether the target moves: it stands while its stop is taken or an access pauses it.
    void Moving() { Set(kMoving); }
    void Standing() { Clear(kMoving); }
    bool Moves() const { return Has(kMoving); }
    // Nothing runs (a connect, a recovered link, tests).
    void Reset() { m_bits = 0; }

private:
    enum : unsigned { kRequest = 1, kUserStep = 2, kProgram = 4, kMoving = 8 };
    void Set(unsigned bits) { m_bits.fetch_or(bits); }
    void Clear(unsigned bits) { m_bits.fetch_and(~bits); }
    bool Has(unsigned bits) const { return (m_bits.load() & bits) != 0; }
    std::atomic<unsigned> m_bits{0};
};

RunState& TheRunState();
