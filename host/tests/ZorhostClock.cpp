// Every zorhost these tests start runs on the test clock (ZOR_FAKE_CLOCK): its connects, polls and
// stop waits take no real time, and a loaded machine cannot make the simulated board look silent.
// A console on a pseudo-terminal runs on it too: a thread blocked reading the terminal waits on no
// clock.
#include <cstdlib>

namespace {

__attribute__((constructor)) void StartedZorhostsRunOnTheTestClock() {
    setenv("ZOR_FAKE_CLOCK", "1", 1);
}

} // namespace
