#include "host/ProjectFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>

#include "host/SavedFile.h"
#include "platform/win/PathMap.h"

namespace host {

namespace {
const char kOptionsPrefix[] = "Options ";
const char kConfigurationPrefix[] = "Configuration ";
} // namespace

// The file is read as plain lines: option texts keep their quotes and may be of any length, where
// the profile functions would strip a quoted value and cut a long one.
ProjectFile::ReadResult ProjectFile::Read(const std::string& path, std::string& error,
                                          std::vector<std::string>* problems) {
    *this = ProjectFile();
    // The section a line belongs to: where its lines that the IDE does not read are kept.
    enum class In { Preamble, Project, Configuration, Options, Other } in = In::Preamble;
    struct OptionsSection {
        std::string name, tail;
        std::vector<std::string> lines; // every line after the header, as it stands
        size_t place;                   // its place in `otherSections`
    };
    std::vector<OptionsSection> optionSections;
    ProjectConfiguration* configuration = nullptr;
    auto take = [&](const std::string& line) -> std::string {
        if (line[0] == '[') {
            const size_t close = line.find(']');
            if (close == std::string::npos) return "a section without its closing bracket; nothing is read from it";
            const std::string section = line.substr(1, close - 1), tail = line.substr(close + 1);
            configuration = nullptr;
            if (section == "Project") {
                in = In::Project;
                projectTail = tail;
            } else if (section.rfind(kConfigurationPrefix, 0) == 0) {
                in = In::Configuration;
                configurations.emplace_back();
                configuration = &configurations.back();
                configuration->tail = tail;
            } else if (section.rfind(kOptionsPrefix, 0) == 0) {
                in = In::Options;
                // Its place among the other sections, should it name no configuration of the file.
                optionSections.push_back({section.substr(sizeof kOptionsPrefix - 1), tail, {}, otherSections.size()});
                otherSections.emplace_back();
            } else {
                in = In::Other;
                otherSections.push_back({line});
            }
            return "";
        }
        const size_t equals = line[0] == ';' ? std::string::npos : line.find('=');
        if (line[0] != ';' && equals == std::string::npos && in != In::Other)
            return "neither a section, a key and its value nor a note; nothing is read from it";
        const std::string key = line.substr(0, equals), value = equals == std::string::npos ? "" : line.substr(equals + 1);
        bool read = false;
        if (in == In::Project && equals != std::string::npos) {
            if (key == "Setup File") setupFile = value;
            if (key.rfind("Session ", 0) == 0) sessions.push_back(value);
            read = key == "Setup File" || key.rfind("Session ", 0) == 0;
        } else if (in == In::Configuration && equals != std::string::npos) {
            read = key == "Name" || key == "Target" || key == "Core" || key == "Target Options";
            if (key == "Name") configuration->name = value;
            if (key == "Target") configuration->target = value;
            if (key == "Core") configuration->core = value;
            if (key == "Target Options") configuration->targetOptions = value;
        }
        if (read) return "";
        switch (in) {
        case In::Preamble: preamble.push_back(line); break;
        case In::Project: projectKept.push_back(line); break;
        case In::Configuration: configuration->kept.push_back(line); break;
        case In::Options: optionSections.back().lines.push_back(line); break;
        case In::Other: otherSections.back().push_back(line); break;
        }
        return "";
    };
    std::vector<std::string> said;
    const std::string file = platform::ToUnixPath(path.c_str());
    const SavedFile read = ReadSavedLines(file, take, unreadable, &said);
    if (read == SavedFile::Absent) return ReadResult::Missing;
    if (read == SavedFile::Unreadable) {
        *this = ProjectFile();
        // The cause, without the file's name that the caller says with it.
        error = said.empty() ? "it cannot be read" : said.back().substr(std::min(said.back().size(), file.size() + 2));
        return ReadResult::Unreadable;
    }
    if (problems) problems->insert(problems->end(), said.begin(), said.end());
    std::string raw;
    crlf = ReadSavedText(file, raw, nullptr) == SavedFile::Open && raw.find("\r\n") != std::string::npos;
    // An options section belongs to the configuration it names; one of a configuration the file does
    // not list is kept whole.
    for (const OptionsSection& options : optionSections) {
        ProjectConfiguration* owner = Find(options.name);
        if (!owner) {
            std::vector<std::string>& kept = otherSections[options.place];
            kept.push_back("[" + std::string(kOptionsPrefix) + options.name + "]" + options.tail);
            kept.insert(kept.end(), options.lines.begin(), options.lines.end());
            continue;
        }
        owner->optionsTail += options.tail;
        for (const std::string& line : options.lines) {
            const size_t equals = line[0] == ';' ? std::string::npos : line.find('=');
            if (equals == std::string::npos)
                owner->optionsKept.push_back(line);
            else
                owner->phaseOptions[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    otherSections.erase(std::remove_if(otherSections.begin(), otherSections.end(),
                                       [](const std::vector<std::string>& section) { return section.empty(); }),
                        otherSections.end());
    return ReadResult::Read;
}

bool ProjectFile::Write(const std::string& path, std::string* cause) const {
    std::ostringstream text;
    if (preamble.empty())
        text << "; The IDE's project file: the setup file the generator named, the sessions, each\n"
                "; configuration's debugger target and the options of its build phases.\n";
    auto lines = [&text](const std::vector<std::string>& kept) {
        for (const std::string& line : kept)
            text << line << "\n";
    };
    lines(preamble);
    text << "[Project]" << projectTail << "\n";
    if (!setupFile.empty()) text << "Setup File=" << setupFile << "\n";
    for (size_t i = 0; i < sessions.size(); ++i)
        text << "Session " << i + 1 << "=" << sessions[i] << "\n";
    lines(projectKept);
    for (size_t i = 0; i < configurations.size(); ++i) {
        const ProjectConfiguration& c = configurations[i];
        text << "\n[" << kConfigurationPrefix << i + 1 << "]" << c.tail << "\nName=" << c.name << "\n";
        if (!c.target.empty()) text << "Target=" << c.target << "\n";
        if (!c.core.empty()) text << "Core=" << c.core << "\n";
        if (!c.targetOptions.empty()) text << "Target Options=" << c.targetOptions << "\n";
        lines(c.kept);
    }
    for (const ProjectConfiguration& c : configurations) {
        if (c.phaseOptions.empty() && c.optionsKept.empty() && c.optionsTail.empty()) continue;
        text << "\n[" << kOptionsPrefix << c.name << "]" << c.optionsTail << "\n";
        for (const auto& [phase, options] : c.phaseOptions)
            text << phase << "=" << options << "\n";
        lines(c.optionsKept);
    }
    for (const std::vector<std::string>& section : otherSections) {
        text << "\n";
        lines(section);
    }
    // The project file is replaced whole or not at all: a write that fails leaves the old one.
    std::string problem;
    int error = 0;
    bool written;
    if (crlf) {
        // The lines it could not read go back at its end, as the saved-file writer puts them.
        lines(unreadable);
        std::string ended;
        for (char c : text.str())
            ended += c == '\n' ? std::string("\r\n") : std::string(1, c);
        written = WriteSavedFile(platform::ToUnixPath(path.c_str()), ended, {}, &problem, &error);
    } else {
        written = WriteSavedFile(platform::ToUnixPath(path.c_str()), text.str(), unreadable, &problem, &error);
    }
    if (written) return true;
    if (cause) {
        // A write cut short by the room left (or the largest file allowed) is a full disk to the user.
        const bool full = error == ENOSPC || error == EDQUOT || error == EFBIG;
        *cause = full ? "the disk is full (" + std::string(std::strerror(error)) + ")"
                      : error ? std::string(std::strerror(error)) : problem;
    }
    return false;
}

ProjectConfiguration* ProjectFile::Find(const std::string& configuration) {
    for (ProjectConfiguration& c : configurations)
        if (c.name == configuration) return &c;
    return nullptr;
}

} // namespace host
