#pragma once
// The files the host keeps from one run of zorhost to the next (its breakpoint list, the target's
// session): a file that is not there is read as empty; one that is there and cannot be opened is
// said and is never written over.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace host {

enum class SavedFile { Absent, Open, Unreadable };

inline SavedFile OpenSavedFile(const std::string& path, std::ifstream& in, std::vector<std::string>* problems) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec) && !ec) return SavedFile::Absent;
    in.open(path);
    if (!in || std::filesystem::is_directory(path, ec)) {
        if (problems) problems->push_back(path + ": cannot be read");
        return SavedFile::Unreadable;
    }
    return SavedFile::Open;
}

} // namespace host
