#pragma once
// The stand-in IDE's workspace services: projects, sessions, the data manager, labels and the
// command recorder. Their rules are written down in docs/host-services.md.
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "host/ServiceFace.h"
#include "platform/ide/Services.h"

namespace host {

// The one open workspace with its one project; empty names mean "none open".
struct WorkspaceState {
    std::string hostDirectory;
    std::string tempDirectory;
    std::string workspace, project, configuration;
    std::string workspaceDirectory, projectDirectory, configurationDirectory;
    std::vector<std::string> configurations;
    std::string session;
    bool workspacePlaceholders = true;
};

class ProjectService : public IZProjectService {
public:
    explicit ProjectService(WorkspaceState& ws) : m_ws(ws) {}
    virtual ~ProjectService() = default;
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ZOR_SERVICE_LIFETIME
    HRESULT GetHostDirectory(BSTR* text) override;
    HRESULT GetTempDirectory(BSTR* text) override;
    HRESULT GetCurrentConfiguration(BSTR* text) override;
    HRESULT GetCurrentProject(BSTR* text) override;
    HRESULT GetCurrentWorkspace(BSTR* text) override;
    HRESULT GetConfigurations(BSTR workspace, BSTR project, VARIANT* list) override;
    HRESULT GetConfigurationName(BSTR workspace, BSTR project, BSTR configuration, BSTR* text) override;
    HRESULT GetProjectName(BSTR workspace, BSTR project, BSTR* text) override;
    HRESULT GetWorkspaceName(BSTR workspace, BSTR* text) override;
    HRESULT GetConfigurationDirectory(BSTR workspace, BSTR project, BSTR configuration, BSTR* text) override;
    HRESULT GetProjectDirectory(BSTR workspace, BSTR project, BSTR* text) override;
    HRESULT GetWorkspaceDirectory(BSTR workspace, BSTR* text) override;
    HRESULT Slot27(BSTR workspace, BSTR project, BSTR* text) override;
    HRESULT Slot35(LONG* n) override;

    std::vector<int> calls; // slot numbers, in call order

private:
    HRESULT Answer(int slot, BSTR* out, const std::string& text, bool known);
    WorkspaceState& m_ws;
};

class SessionService : public IZSessionService {
public:
    explicit SessionService(WorkspaceState& ws) : m_ws(ws) {}
    virtual ~SessionService() = default;
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ZOR_SERVICE_LIFETIME
    HRESULT Slot10(BSTR* text) override;
    HRESULT GetCurrentProject(BSTR* text) override;
    HRESULT GetCurrentWorkspace(BSTR* text) override;
    HRESULT Slot23(BSTR workspace, BSTR project, BSTR* folder) override;
    HRESULT Slot39(BSTR* text) override;
    HRESULT Slot40(BSTR* text) override;

private:
    WorkspaceState& m_ws;
};

struct CustomPlaceholder {
    std::string description, name, value;
};

// Named text values (IZDataManager) and the custom placeholders (IZDataManager2).
class DataManager : public IZDataManager, public IZDataManager2 {
public:
    virtual ~DataManager() = default;
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ZOR_SERVICE_LIFETIME
    HRESULT Slot11(BSTR n1, BSTR n2, BSTR n3, BSTR key, BSTR value) override {
        return Write(11, n1, n2, n3, key, value);
    }
    HRESULT Slot17(BSTR n1, BSTR n2, BSTR n3, BSTR key, BSTR* value) override {
        return Read(11, n1, n2, n3, key, value);
    }
    HRESULT Slot23(BSTR n1, BSTR n2, BSTR n3, BSTR key, BSTR value) override {
        return Write(23, n1, n2, n3, key, value);
    }
    HRESULT Slot29(BSTR n1, BSTR n2, BSTR n3, BSTR key, BSTR* value) override {
        return Read(23, n1, n2, n3, key, value);
    }
    HRESULT Slot129(BSTR n1, BSTR n2, BSTR n3, BSTR key, BSTR value) override {
        return Write(129, n1, n2, n3, key, value);
    }
    HRESULT Slot132(BSTR n1, BSTR n2, BSTR n3, BSTR key, BSTR* value) override {
        return Read(129, n1, n2, n3, key, value);
    }
    HRESULT Slot136(BSTR n1, BSTR n2, BSTR n3, BSTR key, BSTR value) override {
        return Write(136, n1, n2, n3, key, value);
    }
    HRESULT Slot138(BSTR n1, BSTR n2, BSTR n3, BSTR key, BSTR* value) override {
        return Read(136, n1, n2, n3, key, value);
    }
    // The columns' remembered values (their shown state).
    HRESULT GetColumnValue(GUID id1, GUID id2, int column, int* value) override;
    HRESULT SetColumnValue(GUID id1, GUID id2, int column, int value) override;
    HRESULT GetGlobalPlaceholders(VARIANT* list) override;
    HRESULT GetWorkspacePlaceholders(BSTR workspace, VARIANT* list) override;

    // The store: (write slot, name 1, name 2, name 3, key) -> value.
    using Key = std::tuple<int, std::string, std::string, std::string, std::string>;
    std::map<Key, std::string> values;
    // The lines of the kept file that are no value: a key one of them names (under the names asked)
    // and the store does not hold is answered with the line, which no reader of the key takes, so
    // that the target names it and applies nothing for it, as for a value it cannot read.
    std::vector<std::string> undelivered;
    std::map<std::tuple<std::string, std::string, int>, int> columnValues;
    std::vector<CustomPlaceholder> globalPlaceholders;
    std::map<std::string, std::vector<CustomPlaceholder>> workspacePlaceholders;

private:
    HRESULT Write(int family, BSTR n1, BSTR n2, BSTR n3, BSTR key, BSTR value);
    HRESULT Read(int family, BSTR n1, BSTR n2, BSTR n3, BSTR key, BSTR* value);
};

class SessionDataService : public IZSessionDataService {
public:
    virtual ~SessionDataService() = default;
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ZOR_SERVICE_LIFETIME
    HRESULT ReadText(BSTR s1, BSTR s2, BSTR s4, BSTR* text) override;
    HRESULT WriteText(BSTR s1, BSTR s2, BSTR s4, BSTR text) override;

    std::map<std::tuple<std::string, std::string, std::string>, std::string> texts;
};

// Hands out the queued labels one by one, as if the user had picked them; refuses when none is left.
class LabelService : public IZLabelService {
public:
    virtual ~LabelService() = default;
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ZOR_SERVICE_LIFETIME
    HRESULT SelectLabel(BSTR* label) override;

    std::vector<std::string> queued;
};

class CommandRecorder : public IZCommandRecorder {
public:
    virtual ~CommandRecorder() = default;
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ZOR_SERVICE_LIFETIME
    HRESULT IsRecording() override { return recording ? S_OK : S_FALSE; }
    HRESULT RecordCommand(BSTR commandLine) override;

    bool recording = false;
    std::vector<std::string> lines;
};

} // namespace host
