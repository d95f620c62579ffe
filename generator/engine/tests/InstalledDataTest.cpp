// The installed generator folder: every CPU has its CPU data and simulator template, every CPU data
// file passes the CPU map check, and every CPU definition gives the vector and demonstration
// templates its toolchain profile asks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "generator/engine/GeneratorContext.h"
#include "generator/engine/GeneratorPath.h"
#include "generator/engine/GeneratorText.h"
#include "generator/engine/SimulatorTemplate.h"
#include "generator/engine/VectorFile.h"
#include "generator/resources/ScaffexResources.h"
#include "platform/afx/App.h"
#include "platform/testing/TempRoot.h"
#include "platform/win/PathMap.h"
#include "platform/win/Profile.h"

namespace {

namespace fs = std::filesystem;

std::string Installed() { return platform::testing::BinDir() + "/generator"; }
CString Win(const fs::path& path) { return platform::ToWindowsPath(path.string()).c_str(); }

std::vector<fs::path> InstalledFiles(const std::string& extension) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(Installed()))
        if (entry.is_regular_file() && entry.path().extension() == extension) files.push_back(entry.path());
    return files;
}

CString Profile(const fs::path& file, const char* section, const CString& key) {
    char buffer[512] = {};
    GetPrivateProfileStringA(section, key, "", buffer, sizeof buffer, Win(file));
    return buffer;
}

// CPU series by the folder of its CPU definition files, from PG.ini's "Series Folder".
std::map<std::string, std::string> SeriesByFolder() {
    CStringArray lines;
    ReadProfileSection(Win(Installed() + "/PG.ini"), "Series Folder", lines);
    std::map<std::string, std::string> series;
    for (int i = 0; i < lines.GetSize(); ++i) {
        std::string line = lines[i].GetString();
        size_t equals = line.find('=');
        if (equals != std::string::npos) series[line.substr(equals + 1)] = line.substr(0, equals);
    }
    return series;
}

struct CpuDefinition {
    fs::path file;
    std::string series;
    std::string cpu; // the CPU name its data files are named after
    bool demonstration;
};

// Every CPU definition file but a series-wide one, with the name its CPU goes by.
std::vector<CpuDefinition> InstalledCpuDefinitions() {
    std::map<std::string, std::string> series = SeriesByFolder();
    std::vector<CpuDefinition> cpus;
    for (const fs::path& file : InstalledFiles(".pgd")) {
        std::string folder = file.parent_path().filename().string();
        std::string stem = file.stem().string();
        if (stem == folder) continue;
        auto found = series.find(folder);
        EXPECT_NE(found, series.end()) << file;
        if (found == series.end()) continue;
        CpuDefinition cpu{file, found->second, stem, stem == folder + "d"};
        if (cpu.demonstration)
            cpu.cpu = cpu.series + " Demonstration";
        else if (cpu.series[0] == 'V' && std::string("NAMX").find(stem.back()) != std::string::npos)
            cpu.cpu.pop_back(); // a Vorta CPU has one definition per operating mode
        cpus.push_back(cpu);
    }
    return cpus;
}

TEST(InstalledGeneratorData, EveryCpuHasItsDataFileAndSimulatorTemplate) {
    std::vector<CpuDefinition> cpus = InstalledCpuDefinitions();
    ASSERT_FALSE(cpus.empty());
    for (const CpuDefinition& cpu : cpus) {
        SCOPED_TRACE(cpu.file.string());
        EXPECT_TRUE(fs::is_regular_file(Installed() + "/Hardware/" + cpu.series + "/" + cpu.cpu + ".dat"))
            << cpu.series << "/" << cpu.cpu;
        EXPECT_FALSE(FindSimulatorTemplate(Win(Installed()), cpu.series.c_str(), cpu.cpu.c_str()).IsEmpty());
    }
}

// What the CPU map check of the debugger-option pages asks of a CPU data file.
TEST(InstalledGeneratorData, CpuDataFilesPassTheCpuMapCheck) {
    static const char* const vortaSuffixes[] = {"_NORMAL",      "_ADVANCED",    "_ADVANCED_1M", "_ADVANCED_16M",
                                                "_ADVANCED_256M", "_ADVANCED_4G", "_MIDDLE",      "_MIDDLE_1M",
                                                "_MIDDLE_16M",  "_MAXIMUM",     "_MAXIMUM_256M", "_MAXIMUM_4G"};
    std::vector<fs::path> files = InstalledFiles(".dat");
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        // The I/O-register editor's data files share the extension; they are no CPU data files.
        if (file.string().find("/Regmesh/") != std::string::npos) continue;
        SCOPED_TRACE(file.string());
        CIniFileReader reader;
        CString path = Win(file);
        auto read = [&](const char* section, const CString& key) {
            CString value;
            return reader.ReadValue(path, section, key, value) == 0 ? value : CString();
        };
        // MODE: "<key>_<map lines>" entries, "*" ends the list.
        std::map<std::string, int> modes;
        CStringArray entries;
        SplitString(read("Mode", "MODE"), ",", entries);
        for (int i = 0; i < entries.GetSize() && entries[i] != "*"; ++i) {
            std::string entry = entries[i].GetString();
            size_t underscore = entry.find('_');
            ASSERT_NE(underscore, std::string::npos) << entry;
            modes[entry.substr(0, underscore)] = std::stoi(entry.substr(underscore + 1));
        }
        ASSERT_FALSE(modes.empty());
        EXPECT_EQ(modes.count(read("Mode", "DEFAULT_MODE").GetString()), 1u);
        if (file.parent_path().filename().string()[0] == 'V') {
            for (const char* suffix : vortaSuffixes)
                EXPECT_EQ(modes.count(read("Mode", CString("DEFAULT_MODE") + suffix).GetString()), 1u) << suffix;
        }
        CStringArray romModes;
        SplitString(read("Simulator", "ROM_MODE"), ",", romModes);
        for (int i = 0; i < romModes.GetSize(); ++i) {
            std::string romMode = romModes[i].GetString();
            EXPECT_EQ(modes.count(romMode.substr(romMode.find('|') + 1)), 1u) << romMode;
        }
        EXPECT_FALSE(read("Simulator", "SIMIOADR").IsEmpty());
        for (const auto& [key, lines] : modes) {
            for (int n = 0; n < lines; ++n) {
                CString mapKey;
                mapKey.Format("MAP_%s_%02d", key.c_str(), n);
                EXPECT_FALSE(read("Memory MAP", mapKey).IsEmpty()) << mapKey.GetString();
            }
            CString resource = read("Simulator", CString("RESOURCE_") + key.c_str());
            EXPECT_FALSE(resource.IsEmpty()) << key;
            if (resource.GetLength() > 2 && resource[0] == '"') {
                fs::path named = file.parent_path() / resource.Mid(1, resource.GetLength() - 2).GetString();
                EXPECT_TRUE(fs::is_regular_file(named)) << named;
            }
        }
    }
}

// The template folder PG.ini names for the toolchain whose profile folder this is; several toolchains
// may share one.
fs::path TemplateFolder(const fs::path& profileFolder) {
    const fs::path pg = fs::path(Installed()) / "PG.ini";
    for (int n = 1;; ++n) {
        CString folder = Profile(pg, "Toolchain", CString(("Profile Folder " + std::to_string(n)).c_str()));
        if (folder.IsEmpty()) return profileFolder.parent_path() / "Template";
        folder.Replace("\\", "/");
        if (fs::path(Installed()) / folder.GetString() != profileFolder) continue;
        CString templates = Profile(pg, "Toolchain", CString(("Generate File Folder " + std::to_string(n)).c_str()));
        templates.Replace("\\", "/");
        return fs::path(Installed()) / templates.GetString();
    }
}

// The vector page reads the first "Vector" file's two reset entries; a Demonstration project takes
// its main file from "Demo <id>".
TEST(InstalledGeneratorData, CpuDefinitionsGiveTheVectorAndDemonstrationTemplates) {
    int vectors = 0, demonstrations = 0;
    for (const CpuDefinition& cpu : InstalledCpuDefinitions()) {
        SCOPED_TRACE(cpu.file.string());
        fs::path profileFolder = cpu.file.parent_path().parent_path();
        fs::path profile = profileFolder / (profileFolder.parent_path().filename().string() + ".ini");
        fs::path templates = TemplateFolder(profileFolder);
        CString main = Profile(profile, "Generation Files", "Main");
        if (cpu.demonstration && !main.IsEmpty()) {
            CString demo = Profile(cpu.file, "Files", "Demo " + main);
            EXPECT_TRUE(!demo.IsEmpty() && fs::is_regular_file(templates / demo.GetString())) << demo.GetString();
            ++demonstrations;
        }
        if (profileFolder.parent_path().parent_path().filename() != "Taldrek") continue; // vectors: Kalyx, Vorta
        CStringArray vectorIds;
        SplitString(Profile(profile, "Generation Files", "Vector"), ",", vectorIds);
        ASSERT_FALSE(vectorIds.IsEmpty());
        CString id = vectorIds[0];
        for (const char* key : {"", "Description ", "Type "})
            EXPECT_FALSE(Profile(profile, "Generation Files", key + id).IsEmpty()) << key;
        CString vectorTemplate = Profile(cpu.file, "Files", id);
        ASSERT_FALSE(vectorTemplate.IsEmpty());
        CVectorFileReader reader;
        for (int kind : {0, 1}) {
            CString symbol, description;
            reader.ReadVectorSection(kind, Win(templates / vectorTemplate.GetString()), symbol, description);
            EXPECT_FALSE(symbol.IsEmpty() || description.IsEmpty()) << kind;
        }
        ++vectors;
    }
    EXPECT_GT(vectors, 0);
    EXPECT_GT(demonstrations, 0);
}

// The vector writer steps from line to line by the line's length and two: every line of an
// installed vector template ends in CR LF, and no CR or LF stands alone.
TEST(InstalledGeneratorData, VectorTemplatesHaveCrLfLineEnds) {
    int templates = 0;
    for (const auto& entry : fs::recursive_directory_iterator(Installed())) {
        // A library that writes templates holds their marker too, but is none.
        if (!entry.is_regular_file() || entry.path().extension() == ".dll") continue;
        std::string text = platform::testing::ReadFile(entry.path().string());
        if (text.find(";<<VECTOR DATA START") == std::string::npos) continue;
        SCOPED_TRACE(entry.path().string());
        ++templates;
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
        size_t pairs = 0;
        for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++pairs;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(pairs));
        EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), static_cast<long>(pairs));
    }
    EXPECT_GT(templates, 0);
}

// Every installed simulator template expands fully for a simulator target of its series.
TEST(InstalledGeneratorData, SimulatorTemplatesExpandEveryPlaceholder) {
    platform::RegisterResourceModule(AfxGetResourceHandle(), &sxres::Table());
    std::vector<fs::path> files = InstalledFiles(".sim");
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        CGeneratorContext context;
        context.SetGeneratorFolder(Win(Installed()));
        CTargetSessionModel& model = *context.m_targetModel;
        model.m_chosenTargets.Add("Simulator");
        model.m_cpuSeries = file.parent_path().filename().string().c_str();
        model.m_cpuType = "CPU";
        CStringArray values;
        for (int n = 0; n < 20; ++n)
            values.Add("1");
        model.SetTargetOptions(0, values);
        CString items = model.BuildTargetOptions(0);
        EXPECT_FALSE(items.IsEmpty());
        EXPECT_EQ(items.Find('<'), -1) << items.GetString();
    }
    platform::RegisterResourceModule(AfxGetResourceHandle(), nullptr);
}

} // namespace
