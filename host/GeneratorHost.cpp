#include "host/GeneratorHost.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <ostream>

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

std::string Profile(const std::string& file, const std::string& section, const char* key) {
    char buffer[1024] = {};
    GetPrivateProfileStringA(section.c_str(), key, "", buffer, sizeof buffer, file.c_str());
    return buffer;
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
std::vector<std::string> AskList(TextFn fn, int& result) {
    int size = 0;
    std::vector<char> buffer = AskGrowing(fn, result, size);
    std::vector<std::string> items;
    if (result != 0) return items;
    for (size_t at = 0; at < static_cast<size_t>(size) && at < buffer.size() && buffer[at];) {
        std::string item(&buffer[at]);
        items.push_back(item);
        at += item.size() + 1;
    }
    return items;
}

std::string WindowsForm(const std::string& path) {
    return path.find('\\') != std::string::npos || path.find(':') == 1 ? path : platform::ToWindowsPath(path);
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
        record.enable = 0;
        record.text = nullptr;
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
    std::vector<std::string> offered;
    {
        std::vector<char> buffer(1024);
        int size = static_cast<int>(buffer.size());
        result = types("", request.family.c_str(), m_toolchainLabels[chosen].c_str(), m_generatorFolder.c_str(),
                       &standard, &debuggerOnly, 0, buffer.data(), &size);
        if (result != 0) {
            out << "project: the generator offers no project types for " << request.family << "\n";
            return result;
        }
        for (size_t at = 0; at < buffer.size() && buffer[at];) {
            offered.emplace_back(&buffer[at]);
            at += offered.back().size() + 1;
        }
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
    std::error_code ignored;
    std::filesystem::create_directories(platform::ToUnixPath(folder.c_str()), ignored);
    int position = 0;
    out << "project: " << request.projectType << " \"" << name << "\" for " << request.cpu << " with "
        << request.toolchain << "\n";
    // The installed versions of the chosen toolchain, among which the wizard lets the user choose.
    std::vector<ToolchainRecord*> versions;
    for (ToolchainRecord& record : m_toolchains)
        if (request.toolchain == record.name) versions.push_back(&record);
    versions.push_back(nullptr);
    result = reinterpret_cast<RunGeneratorFn>(Entry("RunGenerator"))(
        0, request.family.c_str(), request.toolchain.c_str(), request.projectType.c_str(), name.c_str(),
        folder.c_str(), m_generatorFolder.c_str(), help.c_str(), nullptr, versions.data(), targets.data(),
        m_sourceGeneratorPointers.data(), &position);
    if (result != 0) {
        out << "project: the generator " << (result == -1 ? "was cancelled" : "failed") << "\n";
        return result;
    }
    result = reinterpret_cast<VoidFn>(Entry("Generate"))();
    out << "generate: " << (result == 0 ? "done" : "failed") << "\n";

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
    list("sessions", "GetSessions");
    ReportDebuggerTargets(configurationNames, out);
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
    reinterpret_cast<VoidFn>(Entry("ResetGenerator"))();
    return result;
}

// What the IDE asks for each configuration: its debugger target and that target's options.
void GeneratorHost::ReportDebuggerTargets(const std::vector<std::string>& configurations, std::ostream& out) {
    for (const std::string& configuration : configurations) {
        int index = 0, flag = 0;
        reinterpret_cast<TargetIndexFn>(Entry("GetDebuggerTarget"))(configuration.c_str(), Targets(), &index, &flag);
        if (index <= 0 || index > static_cast<int>(m_targets.size())) continue;
        TargetRecord* target = &m_targets[static_cast<size_t>(index - 1)];
        int answer = 0;
        std::string text = AskText(
            [&](char* b, int* n) {
                return reinterpret_cast<TargetOptionsFn>(Entry("GetDebuggerTargetOptions"))(target, configuration.c_str(),
                                                                                         b, n);
            },
            answer);
        out << "target " << configuration << ": " << target->name << (target->kind == 1 ? " " : "")
            << (target->kind == 1 ? target->core : "") << " options " << answer << " " << text << "\n";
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
    std::string projectFile = folder + "\\Project.ini";
    // The IDE's configurations with their current debugger targets, and each phase's options.
    std::vector<std::string> configurationNames, targetNames, coreNames;
    for (int n = 1;; ++n) {
        std::string section = "Configuration " + std::to_string(n);
        std::string configuration = Profile(projectFile, section, "Name");
        if (configuration.empty()) break;
        configurationNames.push_back(configuration);
        targetNames.push_back(Profile(projectFile, section, "Target"));
        coreNames.push_back(Profile(projectFile, section, "Core"));
    }
    std::vector<ConfigurationRecord> configurations(configurationNames.size());
    std::vector<ConfigurationRecord*> configurationPointers;
    for (size_t i = 0; i < configurations.size(); ++i) {
        configurations[i].configuration = configurationNames[i].c_str();
        configurations[i].target = targetNames[i].empty() ? nullptr : targetNames[i].c_str();
        configurations[i].core = coreNames[i].c_str();
        configurations[i].kind = coreNames[i].empty() ? 0 : 1;
        configurations[i].options = "";
        configurationPointers.push_back(&configurations[i]);
    }
    configurationPointers.push_back(nullptr);

    std::string setup = folder + "\\" + name + ".pgs";
    std::string help = m_generatorFolder + "\\Scaffex.hlp";
    std::vector<char> path(1024);
    out << "edit: " << setup << "\n";
    int result = reinterpret_cast<RunReGeneratorFn>(Entry("RunReGenerator"))(
        setup.c_str(), path.data(), request.cpu.c_str(), request.family.c_str(), request.toolchain.c_str(),
        request.projectType.c_str(), name.c_str(), folder.c_str(), m_generatorFolder.c_str(), help.c_str(), nullptr,
        const_cast<ToolchainRecord*>(toolchain), configurationPointers.data(), 0);
    if (result != 0) {
        out << "edit: " << (result == -1 ? "nothing to edit or cancelled" : "failed") << " (" << result << ")\n";
        reinterpret_cast<VoidFn>(Entry("ResetReGenerator"))();
        return result;
    }
    out << "setup file: " << path.data() << "\n";
    int answer = 0;
    std::string text = AskText([&](char* b, int* n) { return reinterpret_cast<TextFn>(Entry("GetSetupFile"))(b, n); },
                               answer);
    out << "GetSetupFile: " << answer << " " << text << "\n";
    for (const std::string& phase : m_phaseNames) {
        std::string options = Profile(projectFile, "Options", phase.c_str());
        if (options.empty()) continue;
        text = AskText(
            [&](char* b, int* n) {
                return reinterpret_cast<ReDefaultOptionsFn>(Entry("GetReDefaultOptions"))(phase.c_str(), "",
                                                                                           options.c_str(), b, n);
            },
            answer);
        out << "GetReDefaultOptions " << phase << ": " << answer << (answer == 0 ? " " + text : "") << "\n";
    }
    for (const std::string& configuration : configurationNames) {
        int index = -2;
        answer = reinterpret_cast<ReTargetFn>(Entry("GetReDebuggerTarget"))(configuration.c_str(), Targets(), &index);
        out << configuration << ": target " << answer << " index " << index;
        text = AskText(
            [&](char* b, int* n) {
                return reinterpret_cast<ReTargetTextFn>(Entry("GetReDebuggerTargetOptions"))(configuration.c_str(), "",
                                                                                          b, n);
            },
            answer);
        out << "; options " << answer << " " << text;
        text = AskText(
            [&](char* b, int* n) {
                return reinterpret_cast<ReTargetTextFn>(Entry("GetReDebuggerDownloadModule"))(configuration.c_str(),
                                                                                           "", b, n);
            },
            answer);
        out << "; download " << answer << " " << text;
        text = AskText(
            [&](char* b, int* n) {
                return reinterpret_cast<ReMappingFn>(Entry("GetReMemoryMapping"))("", configuration.c_str(), "", b, n);
            },
            answer);
        out << "; mapping " << answer << "\n";
    }
    result = reinterpret_cast<VoidFn>(Entry("ReGenerate"))();
    out << "ReGenerate: " << result << "\n";
    out << "ResetReGenerator: " << reinterpret_cast<VoidFn>(Entry("ResetReGenerator"))() << "\n";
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
    int result = reinterpret_cast<RunSessionFn>(Entry("RunSessionGenerator"))(
        request.family.c_str(), session.c_str(), name.c_str(), folder.c_str(), m_generatorFolder.c_str(),
        help.c_str(), nullptr, chosen, noGenerators, 0, const_cast<ToolchainRecord*>(toolchain));
    out << "RunSessionGenerator: " << result << "\n";
    if (result == 0) {
        int answer = 0;
        std::string text = AskText(
            [&](char* b, int* n) { return reinterpret_cast<TextFn>(Entry("GetSessions"))(b, n); }, answer);
        out << "GetSessions: " << answer << " " << text << "\n";
        text = AskText([&](char* b, int* n) { return reinterpret_cast<TextFn>(Entry("GetInitialSession"))(b, n); },
                       answer);
        out << "GetInitialSession: " << answer << " " << text << "\n";
        text = AskText([&](char* b, int* n) { return reinterpret_cast<TextFn>(Entry("GetConfigurations"))(b, n); },
                       answer);
        out << "GetConfigurations: " << answer << " " << text << "\n";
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
    }
    out << "ResetSessionGenerator: " << reinterpret_cast<VoidFn>(Entry("ResetSessionGenerator"))() << "\n";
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
    ProjectRequest request{words[1], words[2], words[3], words[4], words[5]};
    if (words[0] == "edit") return generator->EditProject(request, out);
    if (words[0] == "session") return generator->AddSession(request, words[6], words[7], out);
    return generator->NewProject(request, out);
}

} // namespace host
