#include "host/ProjectFile.h"

#include <algorithm>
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
    std::string section;
    std::map<std::string, std::map<std::string, std::string>> options;
    ProjectConfiguration* configuration = nullptr;
    auto take = [&](const std::string& line) -> std::string {
        if (line[0] == ';') return "";
        if (line[0] == '[') {
            const size_t close = line.find(']');
            if (close == std::string::npos) return "a section without its closing bracket; nothing is read from it";
            section = line.substr(1, close - 1);
            configuration = nullptr;
            if (section.rfind(kConfigurationPrefix, 0) == 0) {
                configurations.emplace_back();
                configuration = &configurations.back();
            }
            return "";
        }
        size_t equals = line.find('=');
        if (equals == std::string::npos) return "neither a section, a key and its value nor a note; nothing is read from it";
        std::string key = line.substr(0, equals), value = line.substr(equals + 1);
        if (section == "Project") {
            if (key == "Setup File") setupFile = value;
            if (key.rfind("Session ", 0) == 0) sessions.push_back(value);
        } else if (configuration) {
            if (key == "Name") configuration->name = value;
            if (key == "Target") configuration->target = value;
            if (key == "Core") configuration->core = value;
            if (key == "Target Options") configuration->targetOptions = value;
        } else if (section.rfind(kOptionsPrefix, 0) == 0) {
            options[section.substr(sizeof kOptionsPrefix - 1)][key] = value;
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
    for (ProjectConfiguration& c : configurations)
        c.phaseOptions = options[c.name];
    return ReadResult::Read;
}

bool ProjectFile::Write(const std::string& path) const {
    std::ostringstream text;
    text << "; The IDE's project file: the setup file the generator named, the sessions, each\n"
            "; configuration's debugger target and the options of its build phases.\n"
            "[Project]\n";
    if (!setupFile.empty()) text << "Setup File=" << setupFile << "\n";
    for (size_t i = 0; i < sessions.size(); ++i)
        text << "Session " << i + 1 << "=" << sessions[i] << "\n";
    for (size_t i = 0; i < configurations.size(); ++i) {
        const ProjectConfiguration& c = configurations[i];
        text << "\n[" << kConfigurationPrefix << i + 1 << "]\nName=" << c.name << "\n";
        if (!c.target.empty()) text << "Target=" << c.target << "\n";
        if (!c.core.empty()) text << "Core=" << c.core << "\n";
        if (!c.targetOptions.empty()) text << "Target Options=" << c.targetOptions << "\n";
    }
    for (const ProjectConfiguration& c : configurations) {
        if (c.phaseOptions.empty()) continue;
        text << "\n[" << kOptionsPrefix << c.name << "]\n";
        for (const auto& [phase, options] : c.phaseOptions)
            text << phase << "=" << options << "\n";
    }
    // The project file is replaced whole or not at all: a write that fails leaves the old one.
    return WriteSavedFile(platform::ToUnixPath(path.c_str()), text.str(), unreadable);
}

ProjectConfiguration* ProjectFile::Find(const std::string& configuration) {
    for (ProjectConfiguration& c : configurations)
        if (c.name == configuration) return &c;
    return nullptr;
}

} // namespace host
