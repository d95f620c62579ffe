#pragma once
// What the fuzz entries share.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/Clock.h"

namespace fuzz {

// Unix path of this process's work folder, made on first use and removed at exit.
const std::string& WorkFolder();
// Writes the bytes to a file of the work folder; answers its Windows path.
std::string WriteWorkFile(const char* name, const uint8_t* data, size_t size);
// Answers every message box with its default button and shows nothing, so that fuzzing stays quiet.
void InstallQuietUi();
// Once for the process: no USB device but those the entry attaches (no simulated emulator), no
// serial port configured, and the quiet user interface.
void UseOnlyAttachedDevices();
// The input as pieces: each a 16-bit little-endian length (taken modulo `limit`) and that many
// bytes, the last one cut at the input's end.
std::vector<std::vector<uint8_t>> LengthPrefixedPieces(const uint8_t* data, size_t size, size_t limit);
// The input cut at its form feeds into `count` parts (the last keeps any further form feeds); a part
// the input does not reach is empty.
std::vector<std::string> FormFeedParts(const uint8_t* data, size_t size, size_t count);
// Ends the process when an entry finds a result its parser must never give.
[[noreturn]] void Broken(const char* what);

// The platform's clock for an entry whose code runs on the calling thread alone, for the life of
// the object: time starts at 0 and moves 1 ms each time it is read, and a timed wait or pause
// whose condition does not hold moves it to the deadline at once. Time-outs and pauses cost no real time, and an input
// replays the same way every time. (Where another thread would satisfy a wait, the platform's
// FakeClock is the clock to use: it moves time only once every thread waits.)
class ScopedInstantClock {
public:
    ScopedInstantClock();
    ~ScopedInstantClock();
    ScopedInstantClock(const ScopedInstantClock&) = delete;
    ScopedInstantClock& operator=(const ScopedInstantClock&) = delete;

private:
    std::shared_ptr<platform::Clock> previous_;
};

} // namespace fuzz
