#include "host/ProjectFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/win/PathMap.h"

namespace host {

namespace {
const char kOptionsPrefix[] = "Options ";
const char kConfigurationPrefix[] = "Configuration ";
} // namespace

// The file is read as plain lines: option texts keep their quotes and may be of any length, where
// the profile functions would strip a quoted value and cut a long one.
ProjectFile::ReadResult ProjectFile::Read(const std::string& path, std::string& error) {
    *this = ProjectFile();
    const std::string file = platform::ToUnixPath(path.c_str());
    std::error_code code;
    const std::filesystem::file_status status = std::filesystem::status(file, code);
    if (status.type() == std::filesystem::file_type::not_found) return ReadResult::Missing;
    if (code || !std::filesystem::is_regular_file(status)) {
        error = code ? code.message() : "it is not a file";
        return ReadResult::Unreadable;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = std::strerror(errno);
        return ReadResult::Unreadable;
    }
    std::string line, section;
    std::map<std::string, std::map<std::string, std::string>> options;
    ProjectConfiguration* configuration = nullptr;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            section = line.substr(1, line.find(']') - 1);
            configuration = nullptr;
            if (section.rfind(kConfigurationPrefix, 0) == 0) {
                configurations.emplace_back();
                configuration = &configurations.back();
            }
            continue;
        }
        size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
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
    }
    if (in.bad()) {
        error = "a read error";
        *this = ProjectFile();
        return ReadResult::Unreadable;
    }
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
    const std::string file = platform::ToUnixPath(path.c_str());
    const std::string written = file + ".new";
    std::ofstream out(written, std::ios::binary | std::ios::trunc);
    out << text.str();
    out.close();
    if (!out) {
        std::remove(written.c_str());
        return false;
    }
    return std::rename(written.c_str(), file.c_str()) == 0;
}

ProjectConfiguration* ProjectFile::Find(const std::string& configuration) {
    for (ProjectConfiguration& c : configurations)
        if (c.name == configuration) return &c;
    return nullptr;
}

} // namespace host
