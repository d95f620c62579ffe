#pragma once
// The files the host keeps from one run of zorhost to the next (its breakpoint list, the target's
// session, a project's file) are all read and written here, so that each keeps the same promises:
// - a file that is not there reads as empty;
// - anything but a plain file in its place (a folder, a named pipe, a device) is neither read nor
//   written, and that is said: opening a pipe to read would wait for a writer that never comes;
// - a line the file's reader cannot take is named with its number and kept as it stands: it is
//   written back after what the reader saves, so that no line the user saved is lost;
// - a file that is there but was not read whole is not to be written over (its reader says so);
// - a save goes to a file of this writer's own beside the kept one, which then takes its place: a
//   save that fails leaves the old file whole, and two runs on one folder never share a file.
#include <functional>
#include <string>
#include <vector>

namespace host {

enum class SavedFile { Absent, Open, Unreadable };

// The whole text of the file. Unreadable, with the cause in `problems`, when it is there but is no
// plain file or cannot be read to its end.
SavedFile ReadSavedText(const std::string& path, std::string& text, std::vector<std::string>* problems);

// The file line by line (line ends LF or CR LF; blank lines are passed over). `take` answers an
// empty text for a line it took, or why it could not; such a line is named in `problems` ("<file
// name> line <n>: <why>, and the file keeps it as it stands") and goes to `unreadable` (emptied
// first) as it stood.
SavedFile ReadSavedLines(const std::string& path, const std::function<std::string(const std::string& line)>& take,
                         std::vector<std::string>& unreadable, std::vector<std::string>* problems);

// Writes `text`, then each of `unreadable` on a line of its own, in the file's place; false, with
// the old file whole and the cause in `problem`, when any of it cannot be written or the place
// holds anything but a plain file (and the system's error number in `errorNumber`, 0 for the
// latter). A link keeps leading to its file, which takes the new text.
bool WriteSavedFile(const std::string& path, const std::string& text, const std::vector<std::string>& unreadable = {},
                    std::string* problem = nullptr, int* errorNumber = nullptr);

} // namespace host
