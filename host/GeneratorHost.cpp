#include "host/GeneratorHost.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <ostream>
#include <stdexcept>

#include "host/ProjectFile.h"
#include "platform/afx/Controls.h"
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

// The person at the IDE while the generator runs: whatever drove the UI before (the console's
// dialog lines, a test's script) answers, and this notes the boxes the generator showed. For a new
// project it first chooses the command's CPU on the wizard's CPU page, as one picks it there.
class GeneratorUi : public platform::UiDriver {
public:
    explicit GeneratorUi(std::string cpu = {})
        : m_cpu(std::move(cpu)), m_inner(platform::CurrentUiDriver()), m_restore(platform::SetUiDriver(this)) {}
    ~GeneratorUi() override { platform::SetUiDriver(m_restore); }
    GeneratorUi(const GeneratorUi&) = delete;
    GeneratorUi& operator=(const GeneratorUi&) = delete;

    int Boxes() const { return m_boxes; }
    bool CpuMissing() const { return m_cpuMissing; }

    void RunModal(HWND dialog, UINT templateId) override {
        if (!m_cpu.empty() && !m_firstSeen) {
            m_firstSeen = true;
            // A CPU the page does not offer ends the wizard as cancelled.
            if (!ChooseCpu(dialog)) {
                m_cpuMissing = true;
                return;
            }
        }
        Inner().RunModal(dialog, templateId);
    }
    int MessageBox(const platform::BoxRecord& box) override {
        ++m_boxes;
        return Inner().MessageBox(box);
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
    // and offers neither.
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
        int count = static_cast<int>(
            std::max(SendMessageA(series, CB_GETCOUNT, 0, 0), SendMessageA(series, LB_GETCOUNT, 0, 0)));
        for (int i = 0; i < count; ++i)
            if (pick(kSeriesList, i, nullptr) && pick(kCpuList, 0, &m_cpu)) return true;
        return pick(kSeriesList, 0, &m_cpu);
    }

    static constexpr int kSeriesList = 1060;
    static constexpr int kCpuList = 1056;
    std::string m_cpu;
    platform::UiDriver& m_inner;   // whoever answered before, the default driver too
    platform::UiDriver* m_restore; // what to put back (null: the default)
    bool m_firstSeen = false;
    bool m_cpuMissing = false;
    int m_boxes = 0;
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

int GeneratorHost::NewProject(const ProjectRequest& request, std::ostream& out) {
    size_t chosen = m_toolchains.size();
    for (size_t i = 0; i < m_toolchains.size(); ++i)
        if (request.toolchain == m_toolchains[i].name) chosen = i;
    if (chosen == m_toolchains.size()) {
        out << "project: no toolchain named \"" << request.toolchain << "\"\n";
        return 1;
    }

    // The new-project dialog: the project types of the family's standard toolchain.
    auto types = reinterpret_cast<SupportedTypesFn>(Entry("GetSupportedProjectTypes"));
    // A debugger-only project type is one of the family's debugger-only types.
    bool debuggerOnlyType = request.projectType.rfind("Debugger only", 0) == 0;
    int standard = debuggerOnlyType ? 0 : 1, debuggerOnly = debuggerOnlyType ? 1 : 0;
    int result = 0;
    const std::vector<std::string> offered = AskList(
        [&](char* buffer, int* size) {
            return types("", request.family.c_str(), m_toolchainLabels[chosen].c_str(), m_generatorFolder.c_str(),
                         &standard, &debuggerOnly, 0, buffer, size);
        },
        result);
    if (result != 0) {
        out << "project: the generator offers no project types for " << request.family << "\n";
        return result;
    }
    bool known = false;
    for (const std::string& type : offered)
        known = known || type == request.projectType;
    if (!known) {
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
    // The IDE makes the project's folder before the generator writes into it.
    std::error_code made;
    std::string unixFolder = platform::ToUnixPath(folder.c_str());
    std::filesystem::create_directories(unixFolder, made);
    std::error_code asked;
    if (!std::filesystem::is_directory(unixFolder, asked)) {
        out << "project: cannot make the folder " << folder << (made ? ": " + made.message() : std::string()) << "\n";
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
    bool cpuMissing = false;
    {
        GeneratorUi ui(request.cpu);
        result = reinterpret_cast<RunGeneratorFn>(Entry("RunGenerator"))(
            0, request.family.c_str(), request.toolchain.c_str(), request.projectType.c_str(), name.c_str(),
            folder.c_str(), m_generatorFolder.c_str(), help.c_str(), nullptr, versions.data(), targets.data(),
            m_sourceGeneratorPointers.data(), &position);
        cpuMissing = ui.CpuMissing();
    }
    if (cpuMissing) {
        out << "project: the CPU page offers no CPU named \"" << request.cpu << "\"\n";
        reinterpret_cast<VoidFn>(Entry("ResetGenerator"))();
        return 1;
    }
    if (result != 0) {
        out << "project: the generator " << (result == -1 ? "was cancelled" : "failed") << "\n";
        return result;
    }
    result = reinterpret_cast<VoidFn>(Entry("Generate"))();
    out << "generate: " << (result == 0 ? "done" : "failed") << "\n";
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
    std::vector<std::string> files = list("files", "GetFiles");
    project.sessions = list("sessions", "GetSessions");
    for (const std::string& configuration : configurationNames)
        project.configurations.push_back({configuration, "", "", "", {}});
    ReportDebuggerTargets(project, out);
    list("cpu", "GetCpuInformation");
    std::vector<PhaseRecord> phases(m_phaseNames.size());
    std::vector<void*> phasePointers;
    for (size_t i = 0; i < phases.size(); ++i) {
        phases[i].name = m_phaseNames[i].c_str();
        phasePointers.push_back(&phases[i]);
    }
    phasePointers.push_back(nullptr);
    if (reinterpret_cast<PhasesFn>(Entry("GetPhases"))(&m_toolchains[chosen], phasePointers.data()) == 0) {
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
                    int answer = 0;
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
                        int answer = 0;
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
    // The IDE keeps what it learnt of the project.
    if (!project.Write(ProjectFilePath(folder))) {
        out << "project: cannot write " << ProjectFilePath(folder) << "\n";
        return 1;
    }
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
    for (const ToolchainRecord& r : m_toolchains)
        if (name == r.name) return &r;
    out << "project: no toolchain named \"" << name << "\"\n";
    return nullptr;
}

int GeneratorHost::EditProject(const ProjectRequest& request, std::ostream& out) {
    const ToolchainRecord* toolchain = FindToolchain(request.toolchain, out);
    if (!toolchain) return 1;
    std::string folder = WindowsForm(request.folder);
    std::string name = folder.substr(folder.find_last_of('\\') + 1);
    // The IDE's configurations with their current debugger targets, and each phase's options.
    ProjectFile project;
    bool known = project.Read(ProjectFilePath(folder));
    // The generator named no setup file for a project it cannot edit again.
    if (known && project.setupFile.empty()) {
        out << "edit: the project has no setup file: the generator cannot edit it\n";
        return 1;
    }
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
    std::string help = m_generatorFolder + "\\Scaffex.hlp";
    std::vector<char> path(1024);
    out << "edit: " << setup << "\n";
    int result = 0, boxes = 0;
    {
        GeneratorUi ui;
        result = reinterpret_cast<RunReGeneratorFn>(Entry("RunReGenerator"))(
            setup.c_str(), path.data(), request.cpu.c_str(), request.family.c_str(), request.toolchain.c_str(),
            request.projectType.c_str(), name.c_str(), folder.c_str(), m_generatorFolder.c_str(), help.c_str(), nullptr,
            const_cast<ToolchainRecord*>(toolchain), configurationPointers.data(), 0);
        boxes = ui.Boxes();
    }
    if (result != 0) {
        reinterpret_cast<VoidFn>(Entry("ResetReGenerator"))();
        // The generator tells each refusal in a box; a sheet closed without a change shows none.
        if (result == -1 && boxes == 0) {
            out << "edit: nothing changed\n";
            return 0;
        }
        out << "edit: " << (result == -1 ? "refused" : "failed") << " (" << result << ")\n";
        return result;
    }
    out << "setup file: " << path.data() << "\n";
    int answer = 0;
    std::string text = AskText([&](char* b, int* n) { return reinterpret_cast<TextFn>(Entry("GetSetupFile"))(b, n); },
                               answer);
    out << "GetSetupFile: " << answer << " " << text << "\n";
    if (answer == 0) project.setupFile = text;
    for (ProjectConfiguration& configuration : project.configurations)
        for (auto& [phase, options] : configuration.phaseOptions) {
            std::string current = options;
            text = AskText(
                [&, &phase = phase](char* b, int* n) {
                    return reinterpret_cast<ReDefaultOptionsFn>(Entry("GetReDefaultOptions"))(phase.c_str(), "",
                                                                                               current.c_str(), b, n);
                },
                answer);
            out << "GetReDefaultOptions " << phase << " " << configuration.name << ": " << answer
                << (answer == 0 ? " " + text : "") << "\n";
            if (answer == 0) options = text;
        }
    for (ProjectConfiguration& configuration : project.configurations) {
        int index = -2;
        int changed =
            reinterpret_cast<ReTargetFn>(Entry("GetReDebuggerTarget"))(configuration.name.c_str(), Targets(), &index);
        out << configuration.name << ": target " << changed << " index " << index;
        text = AskText(
            [&](char* b, int* n) {
                return reinterpret_cast<ReTargetTextFn>(Entry("GetReDebuggerTargetOptions"))(
                    configuration.name.c_str(), "", b, n);
            },
            answer);
        out << "; options " << answer << " " << text;
        // A configuration whose target the sheet changed takes the new one (index 0: none).
        if (changed == 0 && index >= 0 && index <= static_cast<int>(m_targets.size())) {
            const TargetRecord* target = index > 0 ? &m_targets[static_cast<size_t>(index - 1)] : nullptr;
            configuration.target = target ? target->name : "";
            configuration.core = target && target->kind == 1 && target->core ? target->core : "";
            configuration.targetOptions = answer == 0 ? text : "";
        }
        text = AskText(
            [&](char* b, int* n) {
                return reinterpret_cast<ReTargetTextFn>(Entry("GetReDebuggerDownloadModule"))(
                    configuration.name.c_str(), "", b, n);
            },
            answer);
        out << "; download " << answer << " " << text;
        text = AskText(
            [&](char* b, int* n) {
                return reinterpret_cast<ReMappingFn>(Entry("GetReMemoryMapping"))("", configuration.name.c_str(), "",
                                                                                  b, n);
            },
            answer);
        out << "; mapping " << answer << "\n";
    }
    result = reinterpret_cast<VoidFn>(Entry("ReGenerate"))();
    out << "ReGenerate: " << result << "\n";
    out << "ResetReGenerator: " << reinterpret_cast<VoidFn>(Entry("ResetReGenerator"))() << "\n";
    if (result == 0 && !project.Write(ProjectFilePath(folder))) {
        out << "project: cannot write " << ProjectFilePath(folder) << "\n";
        return 1;
    }
    return result;
}

int GeneratorHost::AddSession(const ProjectRequest& request, const std::string& session, const std::string& target,
                              std::ostream& out) {
    const ToolchainRecord* toolchain = FindToolchain(request.toolchain, out);
    if (!toolchain) return 1;
    TargetRecord* chosen = nullptr;
    for (TargetRecord& r : m_targets)
        if (target == r.name) chosen = &r;
    if (!chosen) {
        out << "project: no debugger target named \"" << target << "\"\n";
        return 1;
    }
    std::string folder = WindowsForm(request.folder);
    std::string name = folder.substr(folder.find_last_of('\\') + 1);
    std::string help = m_generatorFolder + "\\Scaffex.hlp";
    SourceGeneratorRecord* noGenerators[] = {nullptr};
    int result = 0;
    bool cpuMissing = false;
    {
        GeneratorUi ui(request.cpu);
        result = reinterpret_cast<RunSessionFn>(Entry("RunSessionGenerator"))(
            request.family.c_str(), session.c_str(), name.c_str(), folder.c_str(), m_generatorFolder.c_str(),
            help.c_str(), nullptr, chosen, noGenerators, 0, const_cast<ToolchainRecord*>(toolchain));
        cpuMissing = ui.CpuMissing();
    }
    out << "RunSessionGenerator: " << result << "\n";
    if (cpuMissing) {
        out << "project: the CPU page offers no CPU named \"" << request.cpu << "\"\n";
        reinterpret_cast<VoidFn>(Entry("ResetSessionGenerator"))();
        return 1;
    }
    ProjectFile project;
    project.Read(ProjectFilePath(folder));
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
        for (const std::string& configuration : configurations) {
            if (project.Find(configuration)) continue;
            ProjectConfiguration added;
            if (!project.configurations.empty()) added.phaseOptions = project.configurations.front().phaseOptions;
            added.name = configuration;
            added.target = chosen->name;
            added.core = chosen->kind == 1 && chosen->core ? chosen->core : "";
            if (answer == 0) added.targetOptions = text;
            project.configurations.push_back(added);
        }
    }
    out << "ResetSessionGenerator: " << reinterpret_cast<VoidFn>(Entry("ResetSessionGenerator"))() << "\n";
    if (result == 0 && !project.Write(ProjectFilePath(folder))) {
        out << "project: cannot write " << ProjectFilePath(folder) << "\n";
        return 1;
    }
    return result;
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
                 (words.size() == 8 && words[0] == "session");
    if (!known) {
        out << "usage: project new|edit <family> <toolchain> <project type> <cpu> <folder>\n"
               "       project session <family> <toolchain> <project type> <cpu> <folder> <session> <target>\n";
        return 2;
    }
    std::string error;
    std::unique_ptr<GeneratorHost> generator = GeneratorHost::Load(programFolder, error);
    if (!generator) {
        out << "project: " << error << "\n";
        return 1;
    }
    // A relative folder lies under the folder zorhost runs in, as a shell user expects.
    std::string& folder = words[5];
    if (!folder.empty() && folder[0] != '/' && folder[0] != '\\' && folder.find(':') == std::string::npos)
        folder = std::filesystem::current_path().string() + "/" + folder;
    ProjectRequest request{words[1], words[2], words[3], words[4], words[5]};
    if (words[0] == "edit") return generator->EditProject(request, out);
    if (words[0] == "session") return generator->AddSession(request, words[6], words[7], out);
    return generator->NewProject(request, out);
}

} // namespace host
