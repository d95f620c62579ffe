#pragma once
// What the IDE keeps of a project in "Project.ini" of the project's folder: the setup file the
// generator named, the sessions, and per configuration its debugger target with that target's options
// and the options of each build phase. `project new` and `project session` write it from the
// generator's answers, `project edit` reads it and writes back what the re-generation changed.
#include <map>
#include <string>
#include <vector>

namespace host {

struct ProjectConfiguration {
    std::string name;
    std::string target; // empty: no debugger target
    std::string core;
    std::string targetOptions;
    std::map<std::string, std::string> phaseOptions; // build phase name to its option text
    // What the file held in this configuration's two sections that the IDE does not read (the text
    // after a section's bracket, notes, keys of the user's own), written back in the same sections.
    std::string tail, optionsTail;
    std::vector<std::string> kept, optionsKept;
};

struct ProjectFile {
    std::string setupFile; // as the generator named it ("$(PROJDIR)\name.pgs"); empty when none
    std::vector<std::string> sessions;
    std::vector<ProjectConfiguration> configurations;

    // The lines of the file read last that say nothing the IDE reads, as they stand: written back
    // at the end of the file.
    std::vector<std::string> unreadable;
    // The rest of what the file read last holds beside what the IDE reads, written back as it stood:
    // the lines before the first section (none: the file's own heading), the text after the bracket of
    // "[Project]" and that section's other lines, and each other section whole (its header line
    // first), an "[Options X]" of a configuration the file does not list among them.
    std::vector<std::string> preamble;
    std::string projectTail;
    std::vector<std::string> projectKept;
    std::vector<std::vector<std::string>> otherSections;
    // The file read last ended its lines with CR LF: they are written back so.
    bool crlf = false;

    // How a read ended: the file was read, there is none (an empty project), or it is there but
    // cannot be read (or is no plain file), which `error` then says; such a file must not be written
    // over.
    enum class ReadResult { Read, Missing, Unreadable };
    // Reads the file (Windows path); each line that says nothing is named in `problems`.
    ReadResult Read(const std::string& path, std::string& error, std::vector<std::string>* problems = nullptr);
    // As above, where only a file that was read counts.
    bool Read(const std::string& path) {
        std::string error;
        return Read(path, error) == ReadResult::Read;
    }
    // Writes the whole file (Windows path) in one replacement; false, with the old file left as it
    // was and why in `cause` ("the disk is full", "permission denied"), when it cannot be written.
    bool Write(const std::string& path, std::string* cause = nullptr) const;
    ProjectConfiguration* Find(const std::string& configuration);
};

} // namespace host
