// Every zorhost these tests start runs on the test clock (ZOR_FAKE_CLOCK): its connects, polls and
// stop waits take no real time, and a loaded machine cannot make the simulated board look silent.
// A console on a pseudo-terminal runs on it too: a thread blocked reading the terminal waits on no
// clock.
#include <cstdlib>

namespace {

__attribute__((constructor)) void StartedZorhostsRunOnTheTestClock() {
    setenv("ZOR_FAKE_CLOCK", "1", 1);
}

// The component, the driver and the generator stay mapped once a test has loaded them, as they do for
// a whole zorhost session: each test of a console on a board would otherwise map and relocate every
// library again and fault in their static images, which took about half of these tests' time. The
// platform's own tests check that a library is unloaded.
__attribute__((constructor)) void LoadedLibrariesStayMapped() {
    setenv("ZOR_KEEP_LIBRARIES", "1", 0);
}

} // namespace
