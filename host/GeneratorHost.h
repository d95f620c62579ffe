#pragma once
// The IDE's side of the project generator: zorhost loads Scaffex.dll beside the target component,
// hands it the installed toolchains and debugger targets of its fixture, and drives a new project
// through the generator's exports in the order the IDE calls them.
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "platform/ide/GeneratorRecords.h"
#include "platform/win/WinTypes.h"

namespace host {

struct ProjectFile;

// Asks a text query of the generator with a buffer of kFirstAnswerSize bytes, and once more with one
// of the size it reports when the answer does not fit (result 1). Answers the buffer; `result` and
// `size` are the last answer's.
constexpr int kFirstAnswerSize = 1024;
std::vector<char> AskGrowing(const std::function<int(char*, int*)>& ask, int& result, int& size);

// The rows of a list on a wizard page (a list box's or a combo box's): how many, and each one's text.
int ListRowCount(HWND list);
std::string ListRowText(HWND list, int index);

// What `project new` asks for.
struct ProjectRequest {
    std::string family;      // CPU family name, as the IDE names it ("KALYX RISC ENGINE")
    std::string toolchain;   // toolchain name of the fixture
    std::string projectType; // "C/C++ Application", "Application", ...
    std::string cpu;         // the CPU the wizard's CPU page is to choose
    std::string folder;      // project folder (Unix or Windows form); its last part names the project
    std::string typed;       // the folder as the user typed it, for messages; empty: `folder`
};

class GeneratorHost {
public:
    // Loads "Scaffex.dll" and the fixture "host\Generator.ini" from the program's folder (Unix
    // path); null with a message when either is missing.
    static std::unique_ptr<GeneratorHost> Load(const std::string& programFolder, std::string& error);
    ~GeneratorHost();
    GeneratorHost(const GeneratorHost&) = delete;
    GeneratorHost& operator=(const GeneratorHost&) = delete;

    // Creates the project: 0 when it was generated; the generator's result otherwise. Reports every
    // answer of the generator on out.
    int NewProject(const ProjectRequest& request, std::ostream& out);
    // Edits the project in the request's folder from its setup file "<name>.pgs": runs the
    // re-generation with the configurations and options of the IDE's project file "Project.ini" in
    // that folder, asks what changed and rewrites the files.
    int EditProject(const ProjectRequest& request, std::ostream& out);
    // Adds the debug session `session` for the fixture's debugger target `target` to the project.
    int AddSession(const ProjectRequest& request, const std::string& session, const std::string& target,
                   std::ostream& out);

    // Lists what the generator and the fixture offer: each toolchain with its family, the project
    // types the generator offers for it and the CPUs its wizard's CPU page lists; the debugger targets.
    int ListNames(std::ostream& out);

    // The records handed to the generator (null-terminated arrays).
    ToolchainRecord** Toolchains() { return m_toolchainPointers.data(); }
    TargetRecord** Targets() { return m_targetPointers.data(); }

private:
    GeneratorHost() = default;
    bool ReadFixture(const std::string& path);
    void InstallToolRegistry(const std::string& path);
    void* Entry(const char* name) const;
    const ToolchainRecord* FindToolchain(const std::string& name, std::ostream& out) const;
    // The project types the generator offers for a family with the toolchain at `index`; false with
    // the generator's answer in `result` when it offers none.
    bool ProjectTypes(const std::string& family, size_t index, bool debuggerOnly, std::vector<std::string>& types,
                      int& result);
    // The CPUs the wizard's CPU page offers for the family, toolchain and project type, as
    // "series: type type ..." lines; the wizard is left at once.
    std::vector<std::string> OfferedCpus(const std::string& family, const std::string& toolchain,
                                         const std::string& projectType);
    // Asks each configuration's debugger target and notes it in the project.
    void ReportDebuggerTargets(ProjectFile& project, std::ostream& out);

    void* m_module = nullptr;
    std::string m_generatorFolder; // Windows form
    std::string m_programFolder;   // Windows form
    // Owned texts of the records.
    std::vector<std::unique_ptr<std::string>> m_texts;
    std::vector<ToolchainRecord> m_toolchains;
    std::vector<std::string> m_toolchainLabels;
    std::vector<std::string> m_toolchainFamilies; // the CPU family each toolchain builds for
    std::vector<ToolchainRecord*> m_toolchainPointers;
    std::vector<TargetRecord> m_targets;
    std::vector<TargetRecord*> m_targetPointers;
    std::vector<std::string> m_phaseNames;
    // The IDE's source-file generators.
    std::vector<SourceGeneratorRecord> m_sourceGenerators;
    std::vector<SourceGeneratorRecord*> m_sourceGeneratorPointers;
};

// The console command: "project new|edit <family> <toolchain> <project type> <cpu> <folder>",
// "project session <family> <toolchain> <project type> <cpu> <folder> <session> <target>" and
// "project names", each argument in double quotes when it holds blanks; a relative folder lies under
// the folder zorhost runs in. 0 on success.
int RunProjectCommand(const std::string& programFolder, const std::string& arguments, std::ostream& out);

} // namespace host
