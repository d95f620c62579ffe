#include "platform/testing/ScriptedUiDriver.h"

#include <algorithm>
#include <stdexcept>

namespace platform {

ScriptedUiDriver::ScriptedUiDriver() : m_previous(SetUiDriver(this)) {}

ScriptedUiDriver::~ScriptedUiDriver() {
    SetUiDriver(m_previous);
}

ScriptedUiDriver& ScriptedUiDriver::OnDialog(Script script) {
    std::lock_guard<std::mutex> g(m_lock);
    m_scripts.emplace_back(0, std::move(script));
    return *this;
}

ScriptedUiDriver& ScriptedUiDriver::OnDialog(UINT templateId, Script script) {
    std::lock_guard<std::mutex> g(m_lock);
    m_scripts.emplace_back(templateId, std::move(script));
    return *this;
}

ScriptedUiDriver& ScriptedUiDriver::AnswerBox(int id) {
    std::lock_guard<std::mutex> g(m_lock);
    m_boxAnswers.push_back(id);
    return *this;
}

ScriptedUiDriver& ScriptedUiDriver::AnswerFile(const std::string& path) {
    return AnswerFiles({path});
}

ScriptedUiDriver& ScriptedUiDriver::AnswerFiles(const std::vector<std::string>& paths) {
    std::lock_guard<std::mutex> g(m_lock);
    m_fileAnswers.push_back(paths);
    return *this;
}

ScriptedUiDriver& ScriptedUiDriver::CancelFile() {
    std::lock_guard<std::mutex> g(m_lock);
    m_fileAnswers.push_back({});
    return *this;
}

ScriptedUiDriver& ScriptedUiDriver::AnswerMenu(UINT command) {
    std::lock_guard<std::mutex> g(m_lock);
    m_menuAnswers.push_back(command);
    return *this;
}

void ScriptedUiDriver::SetKeyDown(int key, bool down) {
    std::lock_guard<std::mutex> g(m_lock);
    if (down)
        m_keysDown.insert(key);
    else
        m_keysDown.erase(key);
}

void ScriptedUiDriver::RunModal(HWND dialog, UINT templateId) {
    char caption[256] = {0};
    GetWindowTextA(dialog, caption, sizeof caption);
    Script script;
    {
        // Dialogs may open on worker threads, in any order: each takes the first script that names
        // its template id, else the first script for any dialog, never one that names another.
        std::lock_guard<std::mutex> g(m_lock);
        m_dialogs.push_back(DialogRecord{templateId, caption});
        auto named = std::find_if(m_scripts.begin(), m_scripts.end(),
                                  [&](const auto& s) { return s.first == templateId; });
        if (named == m_scripts.end())
            named = std::find_if(m_scripts.begin(), m_scripts.end(), [](const auto& s) { return s.first == 0; });
        if (named == m_scripts.end()) {
            std::string waiting;
            for (const auto& s : m_scripts) waiting += " " + std::to_string(s.first);
            m_errors.push_back("no script for dialog " + std::to_string(templateId) + " \"" + caption + "\"" +
                               (waiting.empty() ? std::string() : " (scripts wait for dialogs" + waiting + ")"));
            return;
        }
        script = std::move(named->second);
        m_scripts.erase(named);
    }
    DialogActor actor(dialog);
    std::string failed;
    try {
        script(actor);
    } catch (const std::exception& e) {
        failed = std::string("script of dialog \"") + caption + "\": " + e.what();
    }
    PumpPostedMessages();
    if (IsWindow(dialog) && IsWindowVisible(dialog)) {
        if (!failed.empty()) failed += "; ";
        failed += std::string("script left dialog \"") + caption + "\" open";
    }
    if (!failed.empty()) {
        std::lock_guard<std::mutex> g(m_lock);
        m_errors.push_back(failed);
    }
}

int ScriptedUiDriver::MessageBox(const BoxRecord& box) {
    std::lock_guard<std::mutex> g(m_lock);
    BoxRecord r = box;
    auto buttons = BoxButtons(box.type);
    r.answer = BoxDefaultButton(box.type);
    if (!m_boxAnswers.empty()) {
        int a = m_boxAnswers.front();
        m_boxAnswers.pop_front();
        if (std::find(buttons.begin(), buttons.end(), a) != buttons.end())
            r.answer = a;
        else
            m_errors.push_back("answer " + std::to_string(a) + " is not a button of box \"" + box.text +
                               "\"");
    }
    m_boxes.push_back(r);
    return r.answer;
}

bool ScriptedUiDriver::FileDialog(FileDialogRequest& request) {
    std::lock_guard<std::mutex> g(m_lock);
    if (m_fileAnswers.empty()) {
        m_errors.push_back("no answer for file dialog \"" + request.title + "\"");
        m_files.push_back(request);
        return false;
    }
    request.chosen = m_fileAnswers.front();
    m_fileAnswers.pop_front();
    m_files.push_back(request);
    return !request.chosen.empty();
}

UINT ScriptedUiDriver::PopupMenu(const std::vector<std::pair<UINT, std::string>>& commands) {
    std::lock_guard<std::mutex> g(m_lock);
    m_menus.push_back(commands);
    if (m_menuAnswers.empty()) return 0;
    UINT c = m_menuAnswers.front();
    m_menuAnswers.pop_front();
    // 0 closes the menu; a command the menu does not offer cannot be picked.
    if (c == 0) return 0;
    for (auto& offered : commands)
        if (offered.first == c) return c;
    m_errors.push_back("menu command " + std::to_string(c) + " is not offered");
    return 0;
}

SHORT ScriptedUiDriver::KeyState(int key) {
    std::lock_guard<std::mutex> g(m_lock);
    return m_keysDown.count(key) ? static_cast<SHORT>(0x8000) : 0;
}

} // namespace platform
