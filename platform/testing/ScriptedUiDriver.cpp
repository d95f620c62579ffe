#include "platform/testing/ScriptedUiDriver.h"

#include <algorithm>
#include <stdexcept>

namespace platform {

ScriptedUiDriver::ScriptedUiDriver() : m_previous(SetUiDriver(this)) {}

ScriptedUiDriver::~ScriptedUiDriver() {
    SetUiDriver(m_previous);
}

ScriptedUiDriver& ScriptedUiDriver::OnDialog(Script script) {
    m_scripts.emplace_back(0, std::move(script));
    return *this;
}

ScriptedUiDriver& ScriptedUiDriver::OnDialog(UINT templateId, Script script) {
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
    m_fileAnswers.push_back(paths);
    return *this;
}

ScriptedUiDriver& ScriptedUiDriver::CancelFile() {
    m_fileAnswers.push_back({});
    return *this;
}

ScriptedUiDriver& ScriptedUiDriver::AnswerMenu(UINT command) {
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
    m_dialogs.push_back(DialogRecord{templateId, caption});
    if (m_scripts.empty()) {
        m_errors.push_back("no script for dialog " + std::to_string(templateId) + " \"" + caption + "\"");
        return;
    }
    auto [expected, script] = std::move(m_scripts.front());
    m_scripts.pop_front();
    if (expected && expected != templateId)
        m_errors.push_back("expected dialog " + std::to_string(expected) + ", got " +
                           std::to_string(templateId));
    DialogActor actor(dialog);
    try {
        script(actor);
    } catch (const std::exception& e) {
        m_errors.push_back(std::string("script of dialog \"") + caption + "\": " + e.what());
    }
    PumpPostedMessages();
    if (IsWindow(dialog) && IsWindowVisible(dialog))
        m_errors.push_back(std::string("script left dialog \"") + caption + "\" open");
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
