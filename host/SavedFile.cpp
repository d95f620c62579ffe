#include "host/SavedFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win/File.h"

namespace host {
namespace {

constexpr char kNotPlain[] = ": not a plain file; it is neither read nor written";

void Say(std::vector<std::string>* problems, const std::string& text) {
    if (problems) problems->push_back(text);
}

} // namespace

SavedFile ReadSavedText(const std::string& path, std::string& text, std::vector<std::string>* problems) {
    text.clear();
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return SavedFile::Absent;
        Say(problems, path + ": cannot be read (" + std::strerror(errno) + ")");
        return SavedFile::Unreadable;
    }
    if (!S_ISREG(st.st_mode)) {
        Say(problems, path + kNotPlain);
        return SavedFile::Unreadable;
    }
    // Opened without waiting, and looked at again once open: what took the file's place in between
    // is no more read than what stood there before.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        Say(problems, path + ": cannot be read (" + std::strerror(errno) + ")");
        return SavedFile::Unreadable;
    }
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        Say(problems, path + kNotPlain);
        return SavedFile::Unreadable;
    }
    char buffer[16384];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            close(fd);
            text.clear();
            Say(problems, path + ": cannot be read whole (" + std::strerror(error) + ")");
            return SavedFile::Unreadable;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return SavedFile::Open;
}

SavedFile ReadSavedLines(const std::string& path, const std::function<std::string(const std::string& line)>& take,
                         std::vector<std::string>& unreadable, std::vector<std::string>* problems) {
    unreadable.clear();
    std::string text;
    const SavedFile read = ReadSavedText(path, text, problems);
    if (read != SavedFile::Open) return read;
    const std::string file = std::filesystem::path(path).filename().string();
    size_t number = 0;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        // Every CR before the LF goes: a line kept with one of them left would lose it at the next
        // save and read back as another line than the one kept.
        while (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        const std::string why = take(line);
        if (why.empty()) continue;
        Say(problems, file + " line " + std::to_string(number) + ": " + why + ", and the file keeps it as it stands");
        unreadable.push_back(line);
    }
    return SavedFile::Open;
}

bool WriteSavedFile(const std::string& path, const std::string& text, const std::vector<std::string>& unreadable,
                    std::string* problem, int* errorNumber) {
    auto fail = [problem, errorNumber](const std::string& why, int error = 0) {
        if (problem) *problem = why;
        if (errorNumber) *errorNumber = error;
        return false;
    };
    std::string place = path;
    struct stat st;
    const bool exists = stat(path.c_str(), &st) == 0;
    if (exists) {
        if (!S_ISREG(st.st_mode)) return fail(path + kNotPlain);
        if (char* real = realpath(path.c_str(), nullptr)) {
            place = real;
            std::free(real);
        }
    }
    std::string whole = text;
    for (const std::string& line : unreadable)
        whole += line + "\n";
    // A name of this writer's own: two runs on one folder never write into each other's file.
    static std::atomic<unsigned> serial{0};
    const std::string beside = place + ".~" + std::to_string(getpid()) + "." + std::to_string(serial++);
    const int fd = open(beside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        return fail(beside + ": " + std::strerror(error), error);
    }
    if (exists) fchmod(fd, st.st_mode & 07777);
    bool ok = platform::WriteAll(fd, whole.data(), whole.size());
    int error = ok ? 0 : errno;
    // What is still on its way may fail to reach the disk only as the file closes.
    if (close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && std::rename(beside.c_str(), place.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        unlink(beside.c_str());
        return fail(path + ": " + std::strerror(error), error);
    }
    return true;
}

} // namespace host
