#pragma once
// What the fuzz entries share.
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Unix path of this process's work folder, made on first use and removed at exit.
const std::string& WorkFolder();
// Writes the bytes to a file of the work folder; answers its Windows path.
std::string WriteWorkFile(const char* name, const uint8_t* data, size_t size);
// Answers every message box with its default button and shows nothing, so that fuzzing stays quiet.
void InstallQuietUi();
// Ends the process when an entry finds a result its parser must never give.
[[noreturn]] void Broken(const char* what);

} // namespace fuzz
