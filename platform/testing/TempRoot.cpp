#include "platform/testing/TempRoot.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/win/Module.h"

namespace fs = std::filesystem;

namespace platform::testing {

const std::string& TempRoot() {
    static const std::string root = [] {
        // The name holds a blank, as many a user's folder does: a test that puts a path into a
        // command line without quoting it fails on every machine, not only on such a user's.
        std::string tmpl = (fs::temp_directory_path() / "zor test XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        return tmpl;
    }();
    return root;
}

namespace {
int g_tempDirs = 0;

std::string FreshDir(const fs::path& p) {
    fs::remove_all(p);
    fs::create_directories(p);
    return p.string();
}
} // namespace

std::string MakeTempDir(const std::string& hint) {
    return FreshDir(fs::path(TempRoot()) / "work" / (hint + "-" + std::to_string(++g_tempDirs)));
}

std::string MakePlainTempDir(const std::string& hint) {
    return FreshDir(fs::path(TempRoot()) / "plain" / (hint + std::to_string(++g_tempDirs)));
}

const std::string& EmptyFile() {
    static const std::string path = [] {
        const std::string made = TempRoot() + "/empty";
        std::ofstream(made, std::ios::binary | std::ios::trunc);
        return made;
    }();
    return path;
}

void WriteFile(const std::string& unixPath, const std::string& bytes) {
    fs::create_directories(fs::path(unixPath).parent_path());
    std::ofstream f(unixPath, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& unixPath) {
    std::ifstream f(unixPath, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string RunCommand(const std::string& commandLine, int& status, bool joinErrors) {
    std::string out;
    FILE* pipe = popen((joinErrors ? commandLine + " 2>&1" : commandLine).c_str(), "r");
    if (!pipe) {
        status = -1;
        return out;
    }
    char buf[256];
    while (size_t n = fread(buf, 1, sizeof buf, pipe))
        out.append(buf, n);
    int raw = pclose(pipe);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

std::string ShellWord(const std::string& text) {
    std::string word = "'";
    for (const char c : text)
        word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

ProgramUnderRoot::ProgramUnderRoot() {
    char own[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", own, sizeof own - 1);
    const std::string name = n > 0 ? fs::path(std::string(own, size_t(n))).filename().string() : "program";
    platform::SetProgramPath(MakeTempDir("program") + "/" + name);
}

ProgramUnderRoot::~ProgramUnderRoot() {
    platform::SetProgramPath("");
}

} // namespace platform::testing
