#pragma once
// What the console's command families share: the reading of numbers as the console's commands take
// them, the texts of words the console could not take, the waits and the memory server's answer for
// an address outside the device. Internal to the console (host/Console.cpp and host/console/).
#include <cstddef>
#include <string>

#include "host/StandIn.h"

namespace host {

// A name without a folder is looked for in the program's folder, as the installation holds it.
std::string InstalledPath(const std::string& name);

// How long a step, a halt or the run worker's end may take before the console gives up waiting.
inline constexpr DWORD kRunWaitMs = 10000;
// How often the console looks again while it waits for a line, an event or the run worker.
inline constexpr int kPollMs = 10;

// A number as a C literal (decimal, 0x hexadecimal, 0 octal) that fits in 32 bits.
bool ParseNumber(const std::string& text, unsigned long long limit, DWORD& value);
// Whether the text is a whole number as a C literal, whatever its size: one that is not is a line not
// written as the command takes it; one too big for its place is a value the command refuses.
bool IsNumberText(const std::string& text);

// A word the console could not take as a command is no text of the system's: each byte outside
// printable ASCII is shown as its code, as the output shows control bytes.
std::string Unknown(const std::string& word);
// A script line as it is echoed: the bytes above ASCII by their codes, as the line that says a word of
// it is unknown shows them (the output escapes the control bytes).
std::string EchoedLine(const std::string& line);

// How many events of the id the host has delivered.
size_t CountEvents(const ComponentHost& host, const GUID& id);

} // namespace host
