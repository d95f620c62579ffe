#include "host/GeneratorHost.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <stdexcept>

#include <sys/stat.h>

#include "host/HostText.h"
#include "host/ProjectFile.h"
#include "host/SavedFile.h"
#include "platform/afx/Controls.h"
#include "platform/afx/PropertySheet.h"
#include "platform/afx/UiDriver.h"
#include "platform/win/Module.h"
#include "platform/win/PathMap.h"
#include "platform/win/Profile.h"
#include "platform/win/Registry.h"

namespace host {

namespace {

using TextFn = int (*)(char*, int*);
using SupportedTypesFn = int (*)(const char*, const char*, const char*, const char*, int*, int*, int, char*, int*);
using SupportedTargetsFn = int (*)(TargetRecord**, const char*, int*);
using RunGeneratorFn = int (*)(int, const char*, const char*, const char*, const char*, const char*, const char*,
                               const char*, HWND, ToolchainRecord**, TargetRecord**, SourceGeneratorRecord**, int*);
using VoidFn = int (*)();
using PhasesFn = int (*)(ToolchainRecord*, void**);
using RunReGeneratorFn = int (*)(const char*, char*, const char*, const char*, const char*, const char*, const char*,
                                 const char*, const char*, const char*, HWND, ToolchainRecord*, ConfigurationRecord**,
                                 int);
using ReDefaultOptionsFn = int (*)(const char*, const char*, const char*, char*, int*);
using DefaultOptionsFn = ReDefaultOptionsFn; // phase, configuration, unused, buffer, size
using ReTargetFn = int (*)(const char*, TargetRecord**, int*);
using ReTargetTextFn = int (*)(const char*, const char*, char*, int*);
using ReMappingFn = int (*)(const char*, const char*, const char*, char*, int*);
using RunSessionFn = int (*)(const char*, const char*, const char*, const char*, const char*, const char*, HWND,
                             TargetRecord*, SourceGeneratorRecord**, int, ToolchainRecord*);
using TargetIndexFn = int (*)(const char*, TargetRecord**, int*, int*);
using TargetOptionsFn = int (*)(TargetRecord*, const char*, char*, int*);
using FileOptionsFn = int (*)(const char*, const char*, const char*, char*, int*);

// A value is read whole: a target's option text lists every CPU it serves and may be long. A value cut
// to fit fills the buffer but for its NUL, or one byte less where a double-byte character would not fit.
std::string Profile(const std::string& file, const std::string& section, const char* key) {
    std::vector<char> buffer(1024);
    for (;;) {
        const DWORD length = GetPrivateProfileStringA(section.c_str(), key, "", buffer.data(),
                                                      static_cast<DWORD>(buffer.size()), file.c_str());
        if (length + 2 < buffer.size()) return buffer.data();
        buffer.resize(buffer.size() * 2);
    }
}

// An answer as the console shows it: NULs and line feeds as "|".
std::string Shown(const std::vector<char>& buffer, int size) {
    std::string text;
    for (int i = 0; i < size && i < static_cast<int>(buffer.size()); ++i)
        text += buffer[static_cast<size_t>(i)] == '\0' || buffer[static_cast<size_t>(i)] == '\n'
                    ? '|'
                    : buffer[static_cast<size_t>(i)];
    while (!text.empty() && text.back() == '|')
        text.pop_back();
    return text;
}

} // namespace

int ListRowCount(HWND list) {
    return static_cast<int>(std::max(SendMessageA(list, CB_GETCOUNT, 0, 0), SendMessageA(list, LB_GETCOUNT, 0, 0)));
}

std::string ListRowText(HWND list, int index) {
    CWnd* control = CWnd::FromHandle(list);
    CString text;
    if (auto* box = dynamic_cast<CListBox*>(control))
        box->GetText(index, text);
    else if (auto* combo = dynamic_cast<CComboBox*>(control))
        combo->GetLBText(index, text);
    return text.GetString();
}

std::vector<char> AskGrowing(const std::function<int(char*, int*)>& ask, int& result, int& size) {
    std::vector<char> buffer(kFirstAnswerSize);
    size = static_cast<int>(buffer.size());
    result = ask(buffer.data(), &size);
    if (result == 1 && size > static_cast<int>(buffer.size())) {
        buffer.assign(static_cast<size_t>(size), '\0');
        result = ask(buffer.data(), &size);
    }
    return buffer;
}

namespace {

template <class Ask> std::string AskText(Ask ask, int& result) {
    int size = 0;
    std::vector<char> buffer = AskGrowing(ask, result, size);
    return result == 0 ? Shown(buffer, size) : std::string();
}

// A generator answer in form A: NUL-separated strings.
std::vector<std::string> AskList(const std::function<int(char*, int*)>& ask, int& result) {
    int size = 0;
    std::vector<char> buffer = AskGrowing(ask, result, size);
    std::vector<std::string> items;
    if (result != 0) return items;
    for (size_t at = 0; at < static_cast<size_t>(size) && at < buffer.size() && buffer[at];) {
        std::string item(&buffer[at]);
        items.push_back(item);
        at += item.size() + 1;
    }
    return items;
}

// A folder as the generator takes it: a path with a drive keeps it, with its separators made
// backslashes as Windows reads either; any other is a path of this system.
std::string WindowsForm(std::string path) {
    if (path.find(':') == 1) {
        std::replace(path.begin(), path.end(), '/', '\\');
        return path;
    }
    return path.find('\\') != std::string::npos ? path : platform::ToWindowsPath(path);
}

// A generator message as one line: its line breaks as blanks.
std::string OneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// Names as a list the user can copy: each in double quotes.
std::string Quoted(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "\"" : " \"") + name + "\"";
    return text.empty() ? "none" : text;
}

// The code a property sheet was ended with (IDOK, IDCANCEL), read while its window is still there
// after the end; 0 for any other window and for a sheet that was not ended.
struct SheetEndCode : CPropertySheet {
    static int Of(HWND window) {
        auto* sheet = dynamic_cast<CPropertySheet*>(CWnd::FromHandlePermanent(window));
        return sheet ? sheet->*(&SheetEndCode::m_nModalResult) : 0;
    }
};

// The person at the IDE while the generator runs: whatever drove the UI before (the console's
// dialog lines, a test's script) answers, and this notes the dialogs and boxes the generator showed
// and how they ended. For a new project it first chooses the command's CPU on the wizard's CPU page,
// as one picks it there.
class GeneratorUi : public platform::UiDriver {
public:
    explicit GeneratorUi(std::string cpu = {})
        : m_cpu(std::move(cpu)), m_inner(platform::CurrentUiDriver()), m_restore(platform::SetUiDriver(this)) {}
    ~GeneratorUi() override { platform::SetUiDriver(m_restore); }
    GeneratorUi(const GeneratorUi&) = delete;
    GeneratorUi& operator=(const GeneratorUi&) = delete;

    int Boxes() const { return m_boxes; }
    // The boxes from the `from`-th on that told something (no question), each as one line.
    std::vector<std::string> ToldSince(int from) const {
        std::vector<std::string> told;
        for (size_t i = static_cast<size_t>(from); i < m_shown.size(); ++i)
            if (m_shown[i].second) told.push_back(OneLine(m_shown[i].first));
        return told;
    }
    // The text of the last box the generator showed; empty when none.
    const std::string& LastBox() const { return m_lastBox; }
    bool CpuMissing() const { return m_cpuMissing; }
    // The CPU the wizard's later CPU page was left at, when it is not the command's; empty otherwise.
    const std::string& OtherCpu() const { return m_otherCpu; }
    // The CPUs the CPU page offered, when it did not offer the command's.
    const std::vector<std::string>& OfferedCpus() const { return m_offered; }
    // How many dialogs the generator showed, and the code the last one ended with.
    int Dialogs() const { return m_dialogs; }
    int LastEndCode() const { return m_lastEndCode; }
    // The files the user would not have replaced (their names as the replace question gave them).
    const std::vector<std::string>& KeptFiles() const { return m_kept; }

    void RunModal(HWND dialog, UINT templateId) override {
        ++m_dialogs;
        // A wizard whose CPU page comes later (an import's, after its makefile page) is left to the
        // user to choose there; what was chosen is then compared with the command's CPU.
        bool later = false;
        if (!m_cpu.empty() && !m_firstSeen) {
            m_firstSeen = true;
            later = !platform::DialogActor(dialog).Find(kSeriesList);
            // A CPU the page does not offer ends the wizard as cancelled.
            if (!later && !ChooseCpu(dialog)) {
                m_cpuMissing = true;
                return;
            }
        }
        Inner().RunModal(dialog, templateId);
        m_lastEndCode = EndCode(dialog);
        if (later && (m_lastEndCode == IDOK || m_lastEndCode == ID_WIZFINISH)) NoteOtherCpu(dialog);
    }
    int MessageBox(const platform::BoxRecord& box) override {
        ++m_boxes;
        m_lastBox = box.text;
        const std::vector<int> buttons = platform::BoxButtons(box.type);
        m_shown.push_back({box.text, buttons.size() == 1});
        int answer = Inner().MessageBox(box);
        if (box.caption == kReplaceCaption && answer == IDNO) {
            size_t open = box.text.find('\''), close = box.text.rfind('\'');
            if (open != std::string::npos && close > open) m_kept.push_back(box.text.substr(open + 1, close - open - 1));
        }
        return answer;
    }
    bool FileDialog(platform::FileDialogRequest& request) override { return Inner().FileDialog(request); }
    UINT PopupMenu(const std::vector<std::pair<UINT, std::string>>& commands) override {
        return Inner().PopupMenu(commands);
    }
    SHORT KeyState(int key) override { return Inner().KeyState(key); }

private:
    platform::UiDriver& Inner() { return m_inner; }

    // The CPU page lists the series (1060) and the CPU types of the series picked (1056); the
    // command names a CPU type, or a series for its first type. False only when the page is shown
    // and offers neither; then the page's offer is noted.
    bool ChooseCpu(HWND dialog) {
        platform::DialogActor page(dialog);
        HWND series = page.Find(kSeriesList);
        if (!series || !page.Find(kCpuList)) return true;
        auto pick = [&page](int id, int index, const std::string* text) {
            try {
                if (text)
                    page.Pick(id, *text);
                else
                    page.PickIndex(id, index);
                return true;
            } catch (const std::runtime_error&) {
                return false; // not offered
            }
        };
        int count = ItemCount(series);
        // Where the page lets no type be chosen (a library, a demonstration, an empty application), the
        // series that lists the CPU is the choice.
        auto listed = [&page, this] {
            HWND types = page.Find(kCpuList);
            if (!types || IsWindowEnabled(types)) return false;
            for (int t = 0; t < ItemCount(types); ++t)
                if (ItemText(types, t) == m_cpu) return true;
            return false;
        };
        for (int i = 0; i < count; ++i)
            if (pick(kSeriesList, i, nullptr) && (listed() || pick(kCpuList, 0, &m_cpu))) return true;
        if (pick(kSeriesList, 0, &m_cpu)) return true;
        for (int i = 0; i < count; ++i) {
            if (!pick(kSeriesList, i, nullptr)) continue;
            std::string line = ItemText(series, i) + ":";
            HWND types = page.Find(kCpuList);
            // Appended in place: " " + a temporary trips a false overflow warning of the optimised build.
            for (int t = 0; types && t < ItemCount(types); ++t) {
                line += ' ';
                line += ItemText(types, t);
            }
            m_offered.push_back(line);
        }
        return false;
    }
    // The page is still there when the wizard has ended: its type (or, naming a series, its series)
    // must be the command's.
    void NoteOtherCpu(HWND dialog) {
        platform::DialogActor page(dialog);
        HWND series = page.Find(kSeriesList), types = page.Find(kCpuList);
        if (!series || !types) return;
        auto chosen = [](HWND list) {
            const int at = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
            return at < 0 ? std::string() : ItemText(list, at);
        };
        // A series entry may carry its family and an operating mode ("Vorta/V2 Normal"): its series is
        // the word between them.
        std::string group = chosen(series);
        group = group.substr(0, group.find(' '));
        group = group.substr(group.find_last_of('/') + 1);
        const std::string type = chosen(types);
        if (type != m_cpu && group != m_cpu) m_otherCpu = type.empty() ? group : type;
        if (m_otherCpu.empty() && type.empty() && group.empty()) m_otherCpu = "none";
    }
    static int EndCode(HWND dialog) { return SheetEndCode::Of(dialog); }
    static int ItemCount(HWND list) { return ListRowCount(list); }
    static std::string ItemText(HWND list, int index) { return ListRowText(list, index); }

    static constexpr int kSeriesList = 1060;
    static constexpr int kCpuList = 1056;
    static constexpr const char* kReplaceCaption = "Confirm File Replace";
    std::string m_cpu;
    platform::UiDriver& m_inner;   // whoever answered before, the default driver too
    platform::UiDriver* m_restore; // what to put back (null: the default)
    bool m_firstSeen = false;
    bool m_cpuMissing = false;
    std::string m_otherCpu;
    int m_boxes = 0;
    std::string m_lastBox;
    std::vector<std::pair<std::string, bool>> m_shown; // each box's text, and whether it only told
    std::vector<std::string> m_offered;
    int m_dialogs = 0;
    int m_lastEndCode = 0;
    std::vector<std::string> m_kept;
};

std::vector<std::string> SplitShown(const std::string& text) {
    std::vector<std::string> items;
    size_t at = 0;
    while (at < text.size()) {
        size_t bar = text.find('|', at);
        items.push_back(text.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
        at = bar == std::string::npos ? text.size() : bar + 1;
    }
    return items;
}

std::string ProjectFilePath(const std::string& folder) {
    return folder + "\\Project.ini";
}

// Why the IDE's project file (Windows path) cannot be written: "it is read-only", "it is a folder",
// or, where it must be there, "it is gone"; empty when it can be written.
std::string ProjectFileUnwritable(const std::string& path, bool mustBeThere) {
    struct stat st;
    if (stat(platform::ToUnixPath(path.c_str()).c_str(), &st) != 0) return mustBeThere ? "it is gone" : "";
    if (S_ISDIR(st.st_mode)) return "it is a folder";
    return (st.st_mode & S_IWUSR) ? "" : "it is read-only";
}

} // namespace

std::unique_ptr<GeneratorHost> GeneratorHost::Load(const std::string& programFolder, std::string& error) {
    std::unique_ptr<GeneratorHost> host(new GeneratorHost);
    std::string dll = platform::ToWindowsPath(programFolder + "/Scaffex.dll");
    host->m_module = LoadLibraryA(dll.c_str());
    if (!host->m_module) {
        error = "cannot load " + dll + ": " + platform::LastLoadError();
        return nullptr;
    }
    host->m_programFolder = platform::ToWindowsPath(programFolder);
    host->m_generatorFolder = platform::ToWindowsPath(programFolder + "/generator");
    std::string fixture = platform::ToWindowsPath(programFolder + "/host/Generator.ini");
    if (!host->ReadFixture(fixture)) {
        error = "no toolchain in " + fixture;
        return nullptr;
    }
    return host;
}

GeneratorHost::~GeneratorHost() {
    // Texts the generator wrote into the source-generator records go back through its own release.
    auto release = m_module ? reinterpret_cast<void (*)(void*)>(Entry("FreeSimpleType")) : nullptr;
    for (SourceGeneratorRecord& record : m_sourceGenerators)
        if (record.text && release) release(record.text);
    if (m_module) FreeLibrary(static_cast<HMODULE>(m_module));
}

void* GeneratorHost::Entry(const char* name) const {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(m_module), name));
}

bool GeneratorHost::ReadFixture(const std::string& path) {
    auto keep = [this](const std::string& text) {
        m_texts.push_back(std::make_unique<std::string>(text));
        return m_texts.back()->c_str();
    };
    for (int n = 1;; ++n) {
        std::string section = "Toolchain " + std::to_string(n);
        std::string name = Profile(path, section, "Name");
        if (name.empty()) break;
        ToolchainRecord record{};
        record.text1 = keep("");
        record.name = keep(name);
        record.version = keep(Profile(path, section, "Version"));
        // A toolchain folder written without a drive lies under the program's folder.
        std::string folder = Profile(path, section, "Folder");
        if (!folder.empty() && folder.find(':') == std::string::npos) folder = m_programFolder + "\\" + folder;
        record.folder = keep(folder);
        record.text5 = keep("");
        record.number = n;
        m_toolchains.push_back(record);
        m_toolchainLabels.push_back(Profile(path, section, "Label"));
        m_toolchainFamilies.push_back(Profile(path, section, "Family"));
    }
    for (int n = 1;; ++n) {
        std::string section = "Target " + std::to_string(n);
        std::string name = Profile(path, section, "Name");
        if (name.empty()) break;
        TargetRecord record{};
        record.kind = std::atoi(Profile(path, section, "Kind").c_str());
        record.name = keep(name);
        record.core = keep(Profile(path, section, "Core"));
        // The fixture writes the line breaks of the option text as "\n".
        std::string raw = Profile(path, section, "Options"), options;
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == 'n') {
                options += '\n';
                ++i;
            } else {
                options += raw[i];
            }
        }
        record.options = keep(options);
        m_targets.push_back(record);
    }
    for (int n = 1;; ++n) {
        std::string phase = Profile(path, "Phases", std::to_string(n).c_str());
        if (phase.empty()) break;
        m_phaseNames.push_back(phase);
    }
    for (ToolchainRecord& r : m_toolchains)
        m_toolchainPointers.push_back(&r);
    m_toolchainPointers.push_back(nullptr);
    for (TargetRecord& r : m_targets)
        m_targetPointers.push_back(&r);
    m_targetPointers.push_back(nullptr);
    for (int n = 1;; ++n) {
        std::string name = Profile(path, "Source Generators", std::to_string(n).c_str());
        if (name.empty()) break;
        // Offered, not yet enabled, without a setting file: the wizard's generator page writes the
        // user's choice back, the setting file as a text of its own allocation.
        SourceGeneratorRecord record{};
        record.name = keep(name);
        m_sourceGenerators.push_back(record);
    }
    for (SourceGeneratorRecord& r : m_sourceGenerators)
        m_sourceGeneratorPointers.push_back(&r);
    m_sourceGeneratorPointers.push_back(nullptr);
    InstallToolRegistry(path);
    return !m_toolchains.empty();
}

// The outside tools (RTOS and debugger products) the IDE's installation registered, where
// ScaffexAddon reads them: "key|value name|sz or binary|value", the key under the tools' registry key,
// a binary value in hexadecimal pairs.
void GeneratorHost::InstallToolRegistry(const std::string& path) {
    for (int n = 1;; ++n) {
        std::string line = Profile(path, "Tool Registry", std::to_string(n).c_str());
        if (line.empty()) break;
        std::string fields[4];
        size_t at = 0;
        for (int f = 0; f < 4; ++f) {
            size_t bar = f < 3 ? line.find('|', at) : std::string::npos;
            fields[f] = line.substr(at, bar == std::string::npos ? std::string::npos : bar - at);
            at = bar == std::string::npos ? line.size() : bar + 1;
        }
        std::string data = fields[3];
        DWORD type = REG_SZ;
        if (fields[2] == "binary") {
            type = REG_BINARY;
            data.clear();
            for (size_t i = 0; i + 1 < fields[3].size(); i += 2)
                data += static_cast<char>(std::strtoul(fields[3].substr(i, 2).c_str(), nullptr, 16));
        } else {
            data += '\0';
        }
        HKEY key = nullptr;
        std::string full = "SOFTWARE\\PELLMOR SEMICONDUCTOR SYSTEMS\\" + fields[0];
        if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, full.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
            ERROR_SUCCESS)
            continue;
        RegSetValueExA(key, fields[1].c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                       static_cast<DWORD>(data.size()));
        RegCloseKey(key);
    }
}

namespace {

// The files of a project already in the folder: the IDE's project file and generators' setup files;
// none when there is no project (or the folder cannot be listed, which making it then says).
std::vector<std::string> ProjectIn(const std::string& unixFolder) {
    std::vector<std::string> names;
    std::error_code code;
    std::filesystem::directory_iterator entries(unixFolder, code), end;
    for (; !code && entries != end; entries.increment(code)) {
        const std::string name = entries->path().filename().string();
        const std::string lower = Lower(name);
        if (lower == "project.ini" || (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".pgs") == 0))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Every file of the folder with its text; none when the folder is not there.
std::map<std::string, std::string> FolderTexts(const std::string& unixFolder) {
    std::map<std::string, std::string> texts;
    std::error_code code;
    std::filesystem::directory_iterator entries(unixFolder, code), end;
    for (; !code && entries != end; entries.increment(code)) {
        if (!entries->is_regular_file(code)) continue;
        std::ifstream in(entries->path(), std::ios::binary);
        texts[entries->path().filename().string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return texts;
}

// What a folder held before the generator wrote into it. A project the IDE cannot keep (its project
// file cannot be written after the generator wrote) is no project: Restore gives the folder back
// what it held, so that no generator's files are left without the IDE's file, or beside one that
// describes another project.
class FolderBefore {
public:
    explicit FolderBefore(const std::string& unixFolder) : m_folder(unixFolder), m_texts(FolderTexts(unixFolder)) {
        std::error_code code;
        std::filesystem::directory_iterator entries(unixFolder, code), end;
        for (; !code && entries != end; entries.increment(code))
            m_entries.insert(entries->path().filename().string());
    }
    const std::map<std::string, std::string>& Texts() const { return m_texts; }
    // False when an entry could not be put back.
    bool Restore() const {
        bool whole = true;
        std::error_code code;
        std::vector<std::filesystem::path> made;
        std::filesystem::directory_iterator entries(m_folder, code), end;
        for (; !code && entries != end; entries.increment(code))
            if (!m_entries.count(entries->path().filename().string())) made.push_back(entries->path());
        for (const std::filesystem::path& path : made) {
            std::error_code removed;
            std::filesystem::remove_all(path, removed);
            whole = whole && !removed;
        }
        const std::map<std::string, std::string> now = FolderTexts(m_folder);
        for (const auto& [name, text] : m_texts) {
            const auto after = now.find(name);
            if (after == now.end() || after->second != text)
                whole = WriteSavedFile(m_folder + "/" + name, text) && whole;
        }
        return whole && !code;
    }

private:
    std::string m_folder;
    std::map<std::string, std::string> m_texts;
    std::set<std::string> m_entries;
};

// A value of an INI text ("key=value" in [section]); empty when there is none.
std::string IniValue(const std::string& text, const std::string& section, const std::string& key) {
    size_t at = text.find("[" + section + "]");
    if (at == std::string::npos) return {};
    const size_t next = text.find("\n[", at + 1);
    at = text.find("\n" + key + "=", at);
    if (at == std::string::npos || at > next) return {};
    at += key.size() + 2;
    return text.substr(at, text.find_first_of("\r\n", at) - at);
}

// What the files the user kept mean for the new project: they hold what the folder had, not what the
// generator made for this one; a kept stack file that does not hold the stack line the new setup file
// records keeps the stack from being edited; a file the project neither lists nor wrote is left
// beside it.
void ReportKeptFiles(const std::string& folder, const std::string& name, const std::map<std::string, std::string>& held,
                     const std::vector<std::string>& files, const std::vector<std::string>& kept, std::ostream& out) {
    if (held.empty()) return;
    if (!kept.empty())
        out << "kept, not replaced: " << Quoted(kept)
            << ": each holds what the folder had, not what the generator made for this project\n";
    const std::string unixFolder = platform::ToUnixPath(folder.c_str());
    const std::map<std::string, std::string> now = FolderTexts(unixFolder);
    const auto setup = now.find(name + ".pgs");
    if (setup != now.end()) {
        const std::string stackFile = IniValue(setup->second, "Stack Settings", "Source File Name");
        const std::string line = IniValue(setup->second, "Stack Settings", "Description");
        const auto stack = now.find(stackFile);
        if (!stackFile.empty() && std::find(kept.begin(), kept.end(), stackFile) != kept.end() &&
            stack != now.end() && stack->second.find(line) == std::string::npos)
            out << "project: the kept " << stackFile << " does not hold the stack line the new setup file records (\""
                << line << "\", stack size " << IniValue(setup->second, "Stack Settings", "Stack Size")
                << "): the project builds with the kept file's stack, and \"project edit\" cannot edit the stack"
                   " until the file holds that line\n";
    }
    std::vector<std::string> listed;
    for (const std::string& file : files) {
        const std::string path = file.substr(0, file.find('|'));
        listed.push_back(Lower(path.substr(path.find_last_of('\\') + 1)));
    }
    std::vector<std::string> left;
    for (const auto& [file, text] : held) {
        const auto after = now.find(file);
        if (Lower(file) == "project.ini" || after == now.end() || after->second != text) continue;
        if (std::find(listed.begin(), listed.end(), Lower(file)) == listed.end() &&
            std::find(kept.begin(), kept.end(), file) == kept.end())
            left.push_back(file);
    }
    if (!left.empty())
        out << "left in the folder, not part of the project: " << Quoted(left) << "\n";
}

// The project's folder and those above it that the command makes; Undo removes what it made, so a
// command that fails leaves nothing behind.
class MadeFolder {
public:
    // Makes the folder; false with the cause in `error` when it cannot be made.
    bool Make(const std::string& unixFolder, std::string& error) {
        std::error_code code;
        std::filesystem::path path(unixFolder);
        // The first folder on the way that is not there yet is the one to remove again.
        for (std::filesystem::path at = path; !at.empty() && at != at.root_path(); at = at.parent_path()) {
            if (std::filesystem::exists(at, code)) break;
            if (code) break;
            m_made = at;
        }
        std::filesystem::create_directories(path, code);
        if (std::filesystem::is_directory(path, code)) return true;
        error = Cause(path, code);
        Undo();
        return false;
    }
    void Undo() {
        if (m_made.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(m_made, ignored);
        m_made.clear();
    }
    void Keep() { m_made.clear(); }

private:
    // Why the folder could not be made, as the user can act on it: the folder above that exists and
    // does not take it, a file in the way, a name too long.
    static std::string Cause(const std::filesystem::path& path, std::error_code code) {
        std::error_code ignored;
        std::filesystem::path above = path.parent_path();
        while (!above.empty() && above != above.root_path() && !std::filesystem::exists(above, ignored))
            above = above.parent_path();
        if (code == std::errc::filename_too_long) return "a name in the path is too long (" + code.message() + ")";
        if (!std::filesystem::is_directory(above, ignored))
            return above.string() + " is a file, not a folder";
        if (code == std::errc::permission_denied || code == std::errc::read_only_file_system)
            return above.string() + " does not let a folder be made in it (" + code.message() + ")";
        if (code == std::errc::no_such_file_or_directory)
            return above.string() + " takes no new folders (" + code.message() + ")";
        return code ? code.message() : "it is not a folder";
    }
    std::filesystem::path m_made;
};

} // namespace

bool GeneratorHost::ProjectTypes(const std::string& family, size_t index, bool debuggerOnly,
                                 std::vector<std::string>& types, int& result) {
    auto ask = reinterpret_cast<SupportedTypesFn>(Entry("GetSupportedProjectTypes"));
    int standard = debuggerOnly ? 0 : 1, debuggerTypes = debuggerOnly ? 1 : 0;
    types = AskList(
        [&](char* buffer, int* size) {
            return ask("", family.c_str(), m_toolchainLabels[index].c_str(), m_generatorFolder.c_str(), &standard,
                       &debuggerTypes, 0, buffer, size);
        },
        result);
    return result == 0;
}

int GeneratorHost::NewProject(const ProjectRequest& request, std::ostream& out) {
    size_t chosen = m_toolchains.size();
    for (size_t i = 0; i < m_toolchains.size(); ++i)
        if (request.toolchain == m_toolchains[i].name) chosen = i;
    if (chosen == m_toolchains.size()) {
        FindToolchain(request.toolchain, out);
        return 1;
    }

    // The new-project dialog: the project types of the family's standard toolchain. A debugger-only
    // project type is one of the family's debugger-only types.
    bool debuggerOnlyType = request.projectType.rfind("Debugger only", 0) == 0;
    int result = 0;
    std::vector<std::string> offered;
    if (!ProjectTypes(request.family, chosen, debuggerOnlyType, offered, result)) {
        std::vector<std::string> families;
        for (const std::string& family : m_toolchainFamilies)
            if (!family.empty() && std::find(families.begin(), families.end(), family) == families.end())
                families.push_back(family);
        out << "project: the generator offers no project types for " << request.family
            << "; the families of the installed toolchains: " << Quoted(families) << "\n";
        return result;
    }
    if (std::find(offered.begin(), offered.end(), request.projectType) == offered.end()) {
        out << "project: \"" << request.projectType << "\" is not offered; offered:";
        for (const std::string& type : offered)
            out << " \"" << type << "\"";
        out << "\n";
        return 1;
    }

    // The debugger targets that suit the generator.
    std::vector<int> selected(m_targets.size(), 1);
    reinterpret_cast<SupportedTargetsFn>(Entry("GetSupportedTargets"))(Targets(), m_generatorFolder.c_str(),
                                                                         selected.data());
    std::vector<TargetRecord*> targets;
    for (size_t i = 0; i < m_targets.size(); ++i)
        if (selected[i]) targets.push_back(&m_targets[i]);
    targets.push_back(nullptr);

    std::string folder = WindowsForm(request.folder);
    std::string name = folder.substr(folder.find_last_of('\\') + 1);
    std::string help = m_generatorFolder + "\\Scaffex.hlp";
    const std::string& shown = request.typed.empty() ? request.folder : request.typed;
    std::string unixFolder = platform::ToUnixPath(folder.c_str());
    // A new project in a folder that holds one replaces its files and its settings: the user is asked
    // as for each file the generator replaces, and "No" keeps the project as it is. "No" is the
    // default: a batch run that leaves the question unanswered keeps the project.
    // The debug sessions of the project replaced go with it: the question names them, and the command
    // says which of them the new project does not have.
    std::vector<std::string> replacedSessions;
    if (std::vector<std::string> held = ProjectIn(unixFolder); !held.empty()) {
        std::string files;
        for (const std::string& file : held)
            files += (files.empty() ? "'" : ", '") + file + "'";
        ProjectFile replaced;
        std::string unread;
        if (replaced.Read(ProjectFilePath(folder), unread) == ProjectFile::ReadResult::Read)
            replacedSessions = replaced.sessions;
        std::string sessions;
        for (const std::string& session : replacedSessions)
            sessions += (sessions.empty() ? "" : ", ") + session;
        const std::string question = "This folder already contains a project (" + files +
                                     "). Would you like to replace it with the new project?" +
                                     (sessions.empty() ? "" : " Its debug sessions (" + sessions + ") go with it.");
        if (MessageBoxA(nullptr, question.c_str(), "Confirm File Replace",
                        MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) {
            out << "project: " << shown << " keeps its project (" << files
                << "): edit it with \"project edit\", or choose another folder\n";
            return 1;
        }
    }
    // The IDE's file is written after the generator's: one that cannot be written is said before
    // anything is asked, and again before the generator writes, so that no project is left without it.
    auto projectRefused = [&] {
        const std::string cause = ProjectFileUnwritable(ProjectFilePath(folder), false);
        if (cause.empty()) return false;
        out << "project: cannot write " << ProjectFilePath(folder) << ": " << cause << "; nothing was made\n";
        return true;
    };
    if (projectRefused()) return 1;
    // What the folder held: a file the new project neither lists nor writes is left beside it.
    const FolderBefore before(unixFolder);
    const std::map<std::string, std::string>& held = before.Texts();
    // The IDE makes the project's folder before the generator writes into it.
    MadeFolder made;
    std::string error;
    if (!made.Make(unixFolder, error)) {
        out << "project: cannot make the folder " << shown << ": " << error << "\n";
        return 1;
    }
    int position = 0;
    out << "project: " << request.projectType << " \"" << name << "\" for " << request.cpu << " with "
        << request.toolchain << "\n";
    // The installed versions of the chosen toolchain, among which the wizard lets the user choose.
    std::vector<ToolchainRecord*> versions;
    for (ToolchainRecord& record : m_toolchains)
        if (request.toolchain == record.name) versions.push_back(&record);
    versions.push_back(nullptr);
    GeneratorUi ui(request.cpu);
    result = reinterpret_cast<RunGeneratorFn>(Entry("RunGenerator"))(
        0, request.family.c_str(), request.toolchain.c_str(), request.projectType.c_str(), name.c_str(),
        folder.c_str(), m_generatorFolder.c_str(), help.c_str(), nullptr, versions.data(), targets.data(),
        m_sourceGeneratorPointers.data(), &position);
    if (ui.CpuMissing() || result != 0) {
        reinterpret_cast<VoidFn>(Entry("ResetGenerator"))();
        made.Undo();
        // A message the generator showed before it stopped names the cause; the CPU page then offers
        // nothing to choose from.
        if ((ui.CpuMissing() || result == 1) && !ui.LastBox().empty())
            out << "project: the generator stopped: " << OneLine(ui.LastBox()) << "\n";
        else if (ui.CpuMissing())
            out << "project: the CPU page offers no CPU named \"" << request.cpu << "\"; it offers: "
                << Quoted(ui.OfferedCpus()) << "\n";
        else
            out << "project: the generator " << (result == -1 ? "was cancelled" : "failed") << "\n";
        return ui.CpuMissing() ? 1 : result;
    }
    if (!ui.OtherCpu().empty()) {
        reinterpret_cast<VoidFn>(Entry("ResetGenerator"))();
        made.Undo();
        out << "project: the CPU page was left at " << ui.OtherCpu() << ", not " << request.cpu
            << ": choose it there (dialog pick 1056 " << request.cpu << "); nothing was made\n";
        return 1;
    }
    if (projectRefused()) {
        reinterpret_cast<VoidFn>(Entry("ResetGenerator"))();
        made.Undo();
        return 1;
    }
    int boxesBefore = ui.Boxes();
    result = reinterpret_cast<VoidFn>(Entry("Generate"))();
    out << "generate: " << (result == 0 ? "done" : "failed") << "\n";
    if (result != 0) {
        reinterpret_cast<VoidFn>(Entry("ResetGenerator"))();
        made.Undo();
        // Each file the generator could not write it named in a box of its own.
        for (const std::string& told : ui.ToldSince(boxesBefore))
            out << "project: " << told << "\n";
        return result;
    }
    ProjectFile project;

    // What the IDE then asks of the new project.
    auto list = [&](const char* title, const char* entry) {
        int answer = 0;
        std::vector<std::string> items = AskList(reinterpret_cast<TextFn>(Entry(entry)), answer);
        out << title << ":";
        for (const std::string& item : items)
            out << " " << item;
        out << "\n";
        return items;
    };
    std::vector<std::string> configurationNames = list("configurations", "GetConfigurations");
    // The generator lists every file of the project, the IDE builds from each; those the user would
    // not have replaced keep what the folder had, and the command says so.
    int answer = 0;
    std::vector<std::string> files = AskList(reinterpret_cast<TextFn>(Entry("GetFiles")), answer);
    out << "files:";
    for (const std::string& file : files)
        out << " " << file;
    out << "\n";
    ReportKeptFiles(folder, name, held, files, ui.KeptFiles(), out);
    project.sessions = list("sessions", "GetSessions");
    std::vector<std::string> gone;
    for (const std::string& session : replacedSessions)
        if (std::find(project.sessions.begin(), project.sessions.end(), session) == project.sessions.end())
            gone.push_back(session);
    if (!gone.empty()) out << "sessions of the replaced project, gone: " << Quoted(gone) << "\n";
    for (const std::string& configuration : configurationNames)
        project.configurations.emplace_back().name = configuration;
    ReportDebuggerTargets(project, out);
    list("cpu", "GetCpuInformation");
    std::vector<PhaseRecord> phases(m_phaseNames.size());
    std::vector<void*> phasePointers;
    for (size_t i = 0; i < phases.size(); ++i) {
        phases[i].name = m_phaseNames[i].c_str();
        phasePointers.push_back(&phases[i]);
    }
    phasePointers.push_back(nullptr);
    const int placed = reinterpret_cast<PhasesFn>(Entry("GetPhases"))(&m_toolchains[chosen], phasePointers.data());
    // A project that builds with no phase is said (a debugger-only one builds nothing by its nature), as
    // is a phase list the IDE cannot follow.
    if (placed != 0)
        out << "phases: refused: the generator names a build phase the IDE does not have, or does not know "
            << request.toolchain << "\n";
    else if (!debuggerOnlyType && std::none_of(phases.begin(), phases.end(), [](const PhaseRecord& p) { return p.enabled != 0; }))
        out << "phases: none switched on: the project builds nothing\n";
    if (placed == 0) {
        out << "phases:";
        for (size_t order = 1; order <= phases.size(); ++order)
            for (const PhaseRecord& p : phases)
                if (p.order == static_cast<int>(order)) out << " " << order << "." << p.name << (p.enabled ? "" : "(off)");
        out << "\n";
        // The options the IDE gives each phase it builds with, per configuration.
        std::map<std::string, std::string> defaults;
        for (size_t order = 1; order <= phases.size(); ++order)
            for (const PhaseRecord& p : phases) {
                if (p.order != static_cast<int>(order) || !p.enabled) continue;
                for (const std::string& configuration : configurationNames) {
                    std::string text = AskText(
                        [&](char* b, int* n) {
                            return reinterpret_cast<DefaultOptionsFn>(Entry("GetDefaultOptions"))(
                                p.name, configuration.c_str(), "", b, n);
                        },
                        answer);
                    out << "options " << p.name << " " << configuration << ": " << answer
                        << (answer == 0 ? " " + text : "") << "\n";
                    defaults[std::string(p.name) + "\n" + configuration] = text;
                    if (answer == 0 && !text.empty()) project.Find(configuration)->phaseOptions[p.name] = text;
                }
            }
        // An imported project's files carry the options their makefile gave them: those that differ
        // from their phase's defaults.
        if (request.projectType == "Import Makefile")
            for (std::string file : files) {
                file = file.substr(0, file.find('|'));
                for (const PhaseRecord& p : phases) {
                    if (!p.enabled) continue;
                    for (const std::string& configuration : configurationNames) {
                        std::string text = AskText(
                            [&](char* b, int* n) {
                                return reinterpret_cast<FileOptionsFn>(Entry("GetFileOptions"))(
                                    file.c_str(), p.name, configuration.c_str(), b, n);
                            },
                            answer);
                        if (answer == 0 && !text.empty() && text != defaults[std::string(p.name) + "\n" + configuration])
                            out << "file options " << file << " " << p.name << " " << configuration << ": " << text
                                << "\n";
                    }
                }
            }
    }
    int setupAnswer = 0;
    std::string setup =
        AskText([&](char* b, int* n) { return reinterpret_cast<TextFn>(Entry("GetSetupFile"))(b, n); }, setupAnswer);
    if (setupAnswer == 0) project.setupFile = setup;
    reinterpret_cast<VoidFn>(Entry("ResetGenerator"))();
    // The IDE keeps what it learnt of the project: the project is the generator's files and this
    // file, all of them or none.
    if (std::string cause; !project.Write(ProjectFilePath(folder), &cause)) {
        const bool restored = before.Restore();
        made.Undo();
        out << "project: cannot write " << ProjectFilePath(folder) << ": " << cause
            << (restored ? "; nothing was made\n" : "; the folder could not be given back what it held\n");
        return 1;
    }
    made.Keep();
    return result;
}

// What the IDE asks for each configuration: its debugger target and that target's options.
void GeneratorHost::ReportDebuggerTargets(ProjectFile& project, std::ostream& out) {
    for (ProjectConfiguration& configuration : project.configurations) {
        int index = 0, flag = 0;
        reinterpret_cast<TargetIndexFn>(Entry("GetDebuggerTarget"))(configuration.name.c_str(), Targets(), &index,
                                                                     &flag);
        if (index <= 0 || index > static_cast<int>(m_targets.size())) continue;
        TargetRecord* target = &m_targets[static_cast<size_t>(index - 1)];
        int answer = 0;
        std::string text = AskText(
            [&](char* b, int* n) {
                return reinterpret_cast<TargetOptionsFn>(Entry("GetDebuggerTargetOptions"))(
                    target, configuration.name.c_str(), b, n);
            },
            answer);
        out << "target " << configuration.name << ": " << target->name << (target->kind == 1 ? " " : "")
            << (target->kind == 1 ? target->core : "") << " options " << answer << " " << text << "\n";
        configuration.target = target->name;
        configuration.core = target->kind == 1 && target->core ? target->core : "";
        if (answer == 0) configuration.targetOptions = text;
    }
}

const ToolchainRecord* GeneratorHost::FindToolchain(const std::string& name, std::ostream& out) const {
    std::vector<std::string> names;
    for (const ToolchainRecord& r : m_toolchains) {
        if (name == r.name) return &r;
        if (std::find(names.begin(), names.end(), r.name) == names.end()) names.push_back(r.name);
    }
    out << "project: no toolchain named \"" << name << "\"; installed: " << Quoted(names) << "\n";
    return nullptr;
}

namespace {
// Reads the IDE's project file; false, with what went wrong said, when it is there but cannot be
// read: such a file is never written over.
bool ReadProject(ProjectFile& project, const std::string& path, std::ostream& out, bool& known) {
    std::string error;
    std::vector<std::string> problems;
    ProjectFile::ReadResult read = project.Read(path, error, &problems);
    for (const std::string& problem : problems)
        out << "project: " << problem << "\n";
    known = read == ProjectFile::ReadResult::Read;
    if (read != ProjectFile::ReadResult::Unreadable) return true;
    out << "project: cannot read " << path << ": " << error << "\n";
    return false;
}
} // namespace

int GeneratorHost::EditProject(const ProjectRequest& request, std::ostream& out) {
    const ToolchainRecord* toolchain = FindToolchain(request.toolchain, out);
    if (!toolchain) return 1;
    std::string folder = WindowsForm(request.folder);
    std::string name = folder.substr(folder.find_last_of('\\') + 1);
    // The IDE's configurations with their current debugger targets, and each phase's options.
    ProjectFile project;
    bool known = false;
    if (!ReadProject(project, ProjectFilePath(folder), out, known)) return 1;
    // The generator named no setup file for a project it cannot edit again.
    if (known && project.setupFile.empty()) {
        out << "edit: the project has no setup file: the generator cannot edit it\n";
        return 1;
    }
    // The edit changes the IDE's file with the generator's: one the user keeps from being written is
    // said before anything is asked, and again before anything is written.
    auto projectRefused = [&] {
        const std::string cause = known ? ProjectFileUnwritable(ProjectFilePath(folder), true) : "";
        if (cause.empty()) return false;
        out << "project: cannot write " << ProjectFilePath(folder) << ": " << cause << "; nothing was changed\n";
        return true;
    };
    if (projectRefused()) return 1;
    const std::string projectPath = platform::ToUnixPath(ProjectFilePath(folder).c_str());
    std::vector<std::string> targetOptions;
    for (const ProjectConfiguration& c : project.configurations)
        targetOptions.push_back(c.target.empty() ? "" : c.target + "=" + c.targetOptions);
    std::vector<ConfigurationRecord> configurations(project.configurations.size());
    std::vector<ConfigurationRecord*> configurationPointers;
    for (size_t i = 0; i < configurations.size(); ++i) {
        const ProjectConfiguration& c = project.configurations[i];
        configurations[i].configuration = c.name.c_str();
        configurations[i].target = c.target.empty() ? nullptr : c.target.c_str();
        configurations[i].core = c.core.c_str();
        configurations[i].kind = c.core.empty() ? 0 : 1;
        configurations[i].options = targetOptions[i].c_str();
        configurationPointers.push_back(&configurations[i]);
    }
    configurationPointers.push_back(nullptr);

    // The setup file the generator named when it made the project.
    std::string setup = project.setupFile.empty() ? "$(PROJDIR)\\" + name + ".pgs" : project.setupFile;
    if (setup.rfind("$(PROJDIR)", 0) == 0) setup = folder + setup.substr(10);
    // Without a project there is nothing to edit: say so, not what the generator makes of a setup file
    // that is not there.
    if (!known) {
        const std::string& shown = request.typed.empty() ? request.folder : request.typed;
        std::error_code code;
        if (!std::filesystem::is_directory(platform::ToUnixPath(folder.c_str()), code)) {
            out << "project: no project in " << shown << ": there is no such folder\n";
            return 1;
        }
        if (!std::filesystem::exists(platform::ToUnixPath(setup.c_str()), code)) {
            out << "project: no project in " << shown << " (no Project.ini, no " << name
                << ".pgs): make one with \"project new\" first\n";
            return 1;
        }
        // The generator's setup file alone is half a project: the IDE's file, gone, held its
        // configurations, targets and options, which an edit would write back empty.
        out << "project: no project in " << shown << " (no Project.ini beside " << setup.substr(setup.rfind('\\') + 1)
            << "): the IDE's project file is gone, with the configurations and options it held; make the project"
               " again with \"project new\"\n";
        return 1;
    }
    std::string help = m_generatorFolder + "\\Scaffex.hlp";
    std::vector<char> path(1024);
    out << "edit: " << setup << "\n";
    int result = 0;
    {
        GeneratorUi ui;
        result = reinterpret_cast<RunReGeneratorFn>(Entry("RunReGenerator"))(
            setup.c_str(), path.data(), request.cpu.c_str(), request.family.c_str(), request.toolchain.c_str(),
            request.projectType.c_str(), name.c_str(), folder.c_str(), m_generatorFolder.c_str(), help.c_str(), nullptr,
            const_cast<ToolchainRecord*>(toolchain), configurationPointers.data(), 0);
        // What the generator told while the sheet was open, or before it (why a page is left out),
        // the user reads here.
        if (ui.Dialogs() > 0)
            for (const std::string& told : ui.ToldSince(0))
                out << "edit: " << told << "\n";
        if (result != 0) {
            reinterpret_cast<VoidFn>(Entry("ResetReGenerator"))();
            // The sheet closed by OK without a change and by Cancel both end the run with -1; what
            // the generator refused before any sheet it says in a box; a -1 with neither sheet nor
            // box is a refusal it does not explain.
            if (result == -1 && ui.Dialogs() > 0) {
                bool ok = ui.LastEndCode() == IDOK;
                out << (ok ? "edit: nothing changed\n" : "edit: cancelled\n");
                return ok ? 0 : -1;
            }
            if (ui.Boxes() > 0)
                out << "edit: refused: " << OneLine(ui.LastBox()) << "\n";
            else
                out << "edit: the generator refused without a message; its toolchain list may not name "
                    << request.toolchain << " " << toolchain->version << " (" << m_generatorFolder
                    << "\\PG.ini)\n";
            return result;
        }
    }
    out << "setup file: " << path.data() << "\n";
    // A setup file the re-generation did not rename keeps its name (the generator answers -1).
    int answer = 0;
    std::string text = AskText([&](char* b, int* n) { return reinterpret_cast<TextFn>(Entry("GetSetupFile"))(b, n); },
                               answer);
    if (answer == 0) project.setupFile = text;
    // The options of a phase the re-generation changed (the generator answers -1 for the others).
    // The stack's new start goes into every configuration's linker options or into none: one that
    // cannot take it (the generator says why in a box) refuses the whole edit, naming it, before
    // anything is written.
    {
        GeneratorUi asking;
        for (ProjectConfiguration& configuration : project.configurations)
            for (auto& [phase, options] : configuration.phaseOptions) {
                std::string current = options;
                const int boxes = asking.Boxes();
                text = AskText(
                    [&, &phase = phase](char* b, int* n) {
                        return reinterpret_cast<ReDefaultOptionsFn>(Entry("GetReDefaultOptions"))(
                            phase.c_str(), "", current.c_str(), b, n);
                    },
                    answer);
                if (asking.Boxes() > boxes) {
                    reinterpret_cast<VoidFn>(Entry("ResetReGenerator"))();
                    out << "edit: refused: the configuration \"" << configuration.name << "\" cannot take the change ("
                        << phase << "): " << OneLine(asking.LastBox()) << "; nothing was changed\n";
                    return 1;
                }
                if (answer != 0) continue;
                out << "options " << phase << " " << configuration.name << ": " << text << "\n";
                options = text;
            }
    }
    // A configuration whose target the sheet changed takes the new one (index 0: none); the others
    // (-1) keep theirs.
    for (ProjectConfiguration& configuration : project.configurations) {
        int index = -2;
        int changed =
            reinterpret_cast<ReTargetFn>(Entry("GetReDebuggerTarget"))(configuration.name.c_str(), Targets(), &index);
        // A target the IDE no longer has installed cannot be the configuration's: nothing is written.
        if (changed == 1) {
            reinterpret_cast<VoidFn>(Entry("ResetReGenerator"))();
            out << "edit: refused: the target chosen for the configuration \"" << configuration.name
                << "\" is not installed; nothing was changed\n";
            return 1;
        }
        text = AskText(
            [&](char* b, int* n) {
                return reinterpret_cast<ReTargetTextFn>(Entry("GetReDebuggerTargetOptions"))(
                    configuration.name.c_str(), "", b, n);
            },
            answer);
        if (changed != 0 || index < 0 || index > static_cast<int>(m_targets.size())) continue;
        const TargetRecord* target = index > 0 ? &m_targets[static_cast<size_t>(index - 1)] : nullptr;
        configuration.target = target ? target->name : "";
        configuration.core = target && target->kind == 1 && target->core ? target->core : "";
        configuration.targetOptions = answer == 0 ? text : "";
        out << "target " << configuration.name << ": " << (target ? target->name : "none")
            << (configuration.core.empty() ? "" : " " + configuration.core) << " options "
            << configuration.targetOptions << "\n";
    }
    // The IDE's file first, then the generator's files: a rewrite the generator refuses puts the
    // IDE's file back as it was, so that the linker's options and the stack never disagree.
    std::string before;
    const bool had = known && ReadSavedText(projectPath, before, nullptr) == SavedFile::Open;
    if (projectRefused()) {
        reinterpret_cast<VoidFn>(Entry("ResetReGenerator"))();
        return 1;
    }
    if (std::string cause; !project.Write(ProjectFilePath(folder), &cause)) {
        reinterpret_cast<VoidFn>(Entry("ResetReGenerator"))();
        out << "project: cannot write " << ProjectFilePath(folder) << ": " << cause << "; nothing was changed\n";
        return 1;
    }
    GeneratorUi rewriting;
    result = reinterpret_cast<VoidFn>(Entry("ReGenerate"))();
    reinterpret_cast<VoidFn>(Entry("ResetReGenerator"))();
    if (result != 0) {
        std::error_code ignored;
        const bool restored =
            had ? WriteSavedFile(projectPath, before) : !known && std::filesystem::remove(projectPath, ignored);
        out << "edit: the generator could not rewrite the project's files"
            << (restored ? "; nothing was changed\n" : "; " + ProjectFilePath(folder) + " could not be put back\n");
        for (const std::string& told : rewriting.ToldSince(0))
            out << "edit: " << told << "\n";
        return result;
    }
    out << "edit: done\n";
    return 0;
}

int GeneratorHost::AddSession(const ProjectRequest& request, const std::string& session, const std::string& target,
                              std::ostream& out) {
    const ToolchainRecord* toolchain = FindToolchain(request.toolchain, out);
    if (!toolchain) return 1;
    // A target of several cores is several records of one name: "<name> (core <core>)", as `project
    // names` lists them, chooses one; the name alone takes the first, as the session sheet does.
    TargetRecord* chosen = nullptr;
    std::vector<std::string> names, cores;
    for (TargetRecord& r : m_targets) {
        const std::string core = r.kind == 1 && r.core ? r.core : "";
        const bool named = target == r.name || (!core.empty() && target == std::string(r.name) + " (core " + core + ")");
        if (target == r.name && !core.empty()) cores.push_back(core);
        if (named && !chosen) chosen = &r;
        if (std::find(names.begin(), names.end(), r.name) == names.end()) names.push_back(r.name);
    }
    if (!chosen) {
        out << "project: no debugger target named \"" << target << "\"; offered: " << Quoted(names) << "\n";
        return 1;
    }
    if (cores.size() > 1)
        out << "project: \"" << target << "\" has the cores " << Quoted(cores) << "; the session takes core "
            << chosen->core << " (name another as \"" << target << " (core " << cores.back() << ")\")\n";
    std::string folder = WindowsForm(request.folder);
    std::string name = folder.substr(folder.find_last_of('\\') + 1);
    // A session belongs to a project the IDE keeps: none there, or one that cannot be read, is refused
    // before the wizard runs; so is a second session of a name the project has.
    ProjectFile project;
    bool known = false;
    if (!ReadProject(project, ProjectFilePath(folder), out, known)) return 1;
    const std::string& shown = request.typed.empty() ? request.folder : request.typed;
    if (!known) {
        out << "project: no project in " << shown << " (no Project.ini): make one with \"project new\" first\n";
        return 1;
    }
    if (std::find(project.sessions.begin(), project.sessions.end(), session) != project.sessions.end()) {
        out << "project: the project already has a session named \"" << session << "\"\n";
        return 1;
    }
    // The session lives in the IDE's file: one that cannot be written is said before the wizard runs.
    if (const std::string cause = ProjectFileUnwritable(ProjectFilePath(folder), true); !cause.empty()) {
        out << "project: cannot write " << ProjectFilePath(folder) << ": " << cause << "; nothing was changed\n";
        return 1;
    }
    // The session's CPU page lists the command's family: a project of another family (its setup file
    // names the family) would get a session for a CPU it is not built for.
    if (const size_t dir = project.setupFile.find("$(PROJDIR)\\"); dir == 0) {
        std::ifstream in(platform::ToUnixPath((folder + "\\" + project.setupFile.substr(11)).c_str()), std::ios::binary);
        const std::string setup((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string family = IniValue(setup, "CPU", "CPU Family");
        if (!family.empty() && family != request.family) {
            out << "project: the project is built for the family \"" << family << "\" (its setup file says so), not \""
                << request.family << "\": a session takes a CPU of the project's family\n";
            return 1;
        }
    }
    std::string help = m_generatorFolder + "\\Scaffex.hlp";
    SourceGeneratorRecord* noGenerators[] = {nullptr};
    int result = 0;
    GeneratorUi ui(request.cpu);
    result = reinterpret_cast<RunSessionFn>(Entry("RunSessionGenerator"))(
        request.family.c_str(), session.c_str(), name.c_str(), folder.c_str(), m_generatorFolder.c_str(), help.c_str(),
        nullptr, chosen, noGenerators, 0, const_cast<ToolchainRecord*>(toolchain));
    out << "RunSessionGenerator: " << result << "\n";
    if (ui.CpuMissing()) {
        if (!ui.LastBox().empty())
            out << "project: the generator stopped: " << OneLine(ui.LastBox()) << "\n";
        else
            out << "project: the CPU page offers no CPU named \"" << request.cpu << "\"; it offers: "
                << Quoted(ui.OfferedCpus()) << "\n";
        reinterpret_cast<VoidFn>(Entry("ResetSessionGenerator"))();
        return 1;
    }
    if (result == 0) {
        int answer = 0;
        std::string text = AskText(
            [&](char* b, int* n) { return reinterpret_cast<TextFn>(Entry("GetSessions"))(b, n); }, answer);
        out << "GetSessions: " << answer << " " << text << "\n";
        if (answer == 0)
            for (const std::string& added : SplitShown(text))
                if (std::find(project.sessions.begin(), project.sessions.end(), added) == project.sessions.end())
                    project.sessions.push_back(added);
        text = AskText([&](char* b, int* n) { return reinterpret_cast<TextFn>(Entry("GetInitialSession"))(b, n); },
                       answer);
        out << "GetInitialSession: " << answer << " " << text << "\n";
        text = AskText([&](char* b, int* n) { return reinterpret_cast<TextFn>(Entry("GetConfigurations"))(b, n); },
                       answer);
        out << "GetConfigurations: " << answer << " " << text << "\n";
        std::vector<std::string> configurations = answer == 0 ? SplitShown(text) : std::vector<std::string>();
        int index = 0, flag = 0;
        answer =
            reinterpret_cast<TargetIndexFn>(Entry("GetDebuggerTarget"))(session.c_str(), Targets(), &index, &flag);
        out << "GetDebuggerTarget: " << answer << " index " << index << "\n";
        text = AskText(
            [&](char* b, int* n) {
                return reinterpret_cast<TargetOptionsFn>(Entry("GetDebuggerTargetOptions"))(chosen, session.c_str(),
                                                                                         b, n);
            },
            answer);
        out << "GetDebuggerTargetOptions: " << answer << " " << text << "\n";
        // A configuration the session brings starts from the project's first one, with the session's
        // target.
        const std::string core = chosen->kind == 1 && chosen->core ? chosen->core : "";
        for (const std::string& configuration : configurations) {
            // A configuration the project has is kept as it is: one of the session's target (an earlier
            // session's on it) is shared, and the user is told when this session's choices differ.
            if (const ProjectConfiguration* had = project.Find(configuration)) {
                const std::string options = answer == 0 ? text : "";
                if (had->target == chosen->name && (had->core != core || had->targetOptions != options))
                    out << "project: the configuration \"" << configuration
                        << "\" is the project's already and keeps its target " << had->target
                        << (had->core.empty() ? "" : " " + had->core) << " with options "
                        << (had->targetOptions.empty() ? "(none)" : had->targetOptions)
                        << "; the options chosen for session \"" << session << "\" were not kept\n";
                continue;
            }
            ProjectConfiguration added;
            if (!project.configurations.empty()) added.phaseOptions = project.configurations.front().phaseOptions;
            added.name = configuration;
            added.target = chosen->name;
            added.core = core;
            if (answer == 0) added.targetOptions = text;
            project.configurations.push_back(added);
        }
    } else if (result == 1 && !ui.LastBox().empty()) {
        out << "project: the generator stopped: " << OneLine(ui.LastBox()) << "\n";
    }
    out << "ResetSessionGenerator: " << reinterpret_cast<VoidFn>(Entry("ResetSessionGenerator"))() << "\n";
    if (std::string cause; result == 0 && !project.Write(ProjectFilePath(folder), &cause)) {
        out << "project: cannot write " << ProjectFilePath(folder) << ": " << cause << "; nothing was changed\n";
        return 1;
    }
    return result;
}

std::vector<std::string> GeneratorHost::OfferedCpus(const std::string& family, const std::string& toolchain,
                                                    const std::string& projectType) {
    std::vector<ToolchainRecord*> versions;
    for (ToolchainRecord& record : m_toolchains)
        if (toolchain == record.name) versions.push_back(&record);
    versions.push_back(nullptr);
    TargetRecord* noTargets[] = {nullptr};
    // A CPU no page offers: the wizard stops on its CPU page and notes what the page lists. The
    // folder is never made; its name passes every family's folder rule.
    const std::string folder = "Z:\\names", help = m_generatorFolder + "\\Scaffex.hlp";
    int position = 0;
    GeneratorUi ui(std::string(1, '\x01'));
    reinterpret_cast<RunGeneratorFn>(Entry("RunGenerator"))(
        0, family.c_str(), toolchain.c_str(), projectType.c_str(), "names", folder.c_str(), m_generatorFolder.c_str(),
        help.c_str(), nullptr, versions.data(), noTargets, m_sourceGeneratorPointers.data(), &position);
    reinterpret_cast<VoidFn>(Entry("ResetGenerator"))();
    return ui.OfferedCpus();
}

int GeneratorHost::ListNames(std::ostream& out) {
    for (size_t i = 0; i < m_toolchains.size(); ++i) {
        const ToolchainRecord& toolchain = m_toolchains[i];
        const std::string& family = m_toolchainFamilies[i];
        out << "toolchain \"" << toolchain.name << "\" " << toolchain.version << ", family \"" << family << "\"\n";
        std::vector<std::string> types, debuggerTypes;
        int result = 0;
        ProjectTypes(family, i, false, types, result);
        ProjectTypes(family, i, true, debuggerTypes, result);
        types.insert(types.end(), debuggerTypes.begin(), debuggerTypes.end());
        out << "  project types: " << Quoted(types) << "\n";
        // The CPU page lists the same CPUs for every project type that shows it.
        for (const std::string& type : types) {
            if (type == "C/C++ Application" || type.rfind("Debugger only", 0) == 0) continue;
            out << "  CPUs (series: types):\n";
            for (const std::string& line : OfferedCpus(family, toolchain.name, type))
                out << "    " << line << "\n";
            break;
        }
    }
    out << "debugger targets:";
    for (const TargetRecord& target : m_targets)
        out << " \"" << target.name << "\"" << (target.kind == 1 && target.core ? std::string(" (core ") + target.core + ")" : "");
    out << "\n";
    return 0;
}

namespace {
std::vector<std::string> SplitArguments(const std::string& text) {
    std::vector<std::string> words;
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
            ++at;
        if (at >= text.size()) break;
        std::string word;
        if (text[at] == '"') {
            size_t close = text.find('"', at + 1);
            word = text.substr(at + 1, close == std::string::npos ? std::string::npos : close - at - 1);
            at = close == std::string::npos ? text.size() : close + 1;
        } else {
            size_t end = text.find_first_of(" \t", at);
            word = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
            at = end == std::string::npos ? text.size() : end;
        }
        words.push_back(word);
    }
    return words;
}
} // namespace

int RunProjectCommand(const std::string& programFolder, const std::string& arguments, std::ostream& out) {
    std::vector<std::string> words = SplitArguments(arguments);
    bool known = (words.size() == 6 && (words[0] == "new" || words[0] == "edit")) ||
                 (words.size() == 8 && words[0] == "session") || (words.size() == 1 && words[0] == "names");
    if (!known) {
        out << "usage: project new|edit <family> <toolchain> <project type> <cpu> <folder>\n"
               "       project session <family> <toolchain> <project type> <cpu> <folder> <session> <target>\n"
               "       project names\n";
        return 2;
    }
    std::string error;
    std::unique_ptr<GeneratorHost> generator = GeneratorHost::Load(programFolder, error);
    if (!generator) {
        out << "project: " << error << "\n";
        return 1;
    }
    if (words[0] == "names") return generator->ListNames(out);
    // A relative folder lies under the folder zorhost runs in, as a shell user expects.
    std::string& folder = words[5];
    const std::string typed = folder;
    // An empty folder (an unset variable in a script) would name the folder zorhost runs in; a name
    // of blanks names no folder either (Windows drops trailing blanks from a name).
    const size_t lastPart = folder.find_last_of("/\\");
    const std::string folderName = lastPart == std::string::npos ? folder : folder.substr(lastPart + 1);
    if (folder.empty() || (!folderName.empty() && folderName.find_first_not_of(" \t") == std::string::npos)) {
        out << "project: no folder given: name the project's folder\n";
        return 1;
    }
    // A session needs a name: an empty one would add its configuration and no session.
    if (words[0] == "session" && words[6].find_first_not_of(" \t") == std::string::npos) {
        out << "project: no session name given: name the session\n";
        return 1;
    }
    // Project.ini keeps no blank at either end of a value: "S3 " would be read back as "S3", a second
    // session of a name the project has.
    if (words[0] == "session" && (std::isspace(static_cast<unsigned char>(words[6].front())) ||
                                  std::isspace(static_cast<unsigned char>(words[6].back())))) {
        out << "project: the session name \"" << words[6]
            << "\" begins or ends with a blank, which the project file does not keep: name it without\n";
        return 1;
    }
    if (!folder.empty() && folder[0] != '/' && folder[0] != '\\' && folder.find(':') == std::string::npos) {
        std::error_code code;
        std::string here = std::filesystem::current_path(code).string();
        if (code) {
            out << "project: cannot tell the folder zorhost runs in: " << code.message() << "\n";
            return 1;
        }
        folder = here + "/" + folder;
    }
    ProjectRequest request{words[1], words[2], words[3], words[4], words[5], typed};
    if (words[0] == "edit") return generator->EditProject(request, out);
    if (words[0] == "session") return generator->AddSession(request, words[6], words[7], out);
    return generator->NewProject(request, out);
}

} // namespace host
