#pragma once
// The UI driver of the tests: acts on dialogs by control id from queued scripts, answers message
// boxes, file dialogs and menus from queues, and logs every box and dialog it was shown.
#include "platform/afx/UiDriver.h"

#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace platform {

class ScriptedUiDriver : public UiDriver {
public:
    using Script = std::function<void(DialogActor&)>;
    struct DialogRecord {
        UINT templateId;
        std::string caption;
    };

    // Installs itself; the destructor puts the previous driver back.
    ScriptedUiDriver();
    ~ScriptedUiDriver() override;
    ScriptedUiDriver(const ScriptedUiDriver&) = delete;
    ScriptedUiDriver& operator=(const ScriptedUiDriver&) = delete;

    // A script for a modal dialog: one that names a template id is kept for a dialog of that id (the
    // first of them waiting); one without for the next dialog that no waiting script names. Dialogs
    // of worker threads take theirs under the lock, the script runs outside it.
    ScriptedUiDriver& OnDialog(Script script);
    ScriptedUiDriver& OnDialog(UINT templateId, Script script);
    // The answer to the next message box; without one a box gets its default button.
    ScriptedUiDriver& AnswerBox(int id);
    ScriptedUiDriver& AnswerFile(const std::string& path);
    ScriptedUiDriver& AnswerFiles(const std::vector<std::string>& paths);
    ScriptedUiDriver& CancelFile();
    // The command the next popup menu answers (0 closes it); one it does not offer is an error.
    ScriptedUiDriver& AnswerMenu(UINT command);
    void SetKeyDown(int key, bool down);

    const std::vector<BoxRecord>& Boxes() const { return m_boxes; }
    const std::vector<DialogRecord>& Dialogs() const { return m_dialogs; }
    const std::vector<FileDialogRequest>& FileDialogs() const { return m_files; }
    // The commands each popup menu offered (id and text), in order.
    const std::vector<std::vector<std::pair<UINT, std::string>>>& Menus() const { return m_menus; }
    // What went wrong: a dialog without a script, a script that left its dialog open, a wrong answer.
    const std::vector<std::string>& Errors() const { return m_errors; }
    size_t PendingScripts() const { return m_scripts.size(); }
    size_t PendingBoxAnswers() const { return m_boxAnswers.size(); }

    void RunModal(HWND dialog, UINT templateId) override;
    int MessageBox(const BoxRecord& box) override;
    bool FileDialog(FileDialogRequest& request) override;
    UINT PopupMenu(const std::vector<std::pair<UINT, std::string>>& commands) override;
    SHORT KeyState(int key) override;

private:
    // Boxes and dialogs may come from worker threads.
    std::mutex m_lock;
    UiDriver* m_previous;
    std::deque<std::pair<UINT, Script>> m_scripts; // template id 0: any dialog
    std::deque<int> m_boxAnswers;
    std::deque<std::vector<std::string>> m_fileAnswers; // empty: cancel
    std::deque<UINT> m_menuAnswers;
    std::set<int> m_keysDown;
    std::vector<BoxRecord> m_boxes;
    std::vector<DialogRecord> m_dialogs;
    std::vector<FileDialogRequest> m_files;
    std::vector<std::vector<std::pair<UINT, std::string>>> m_menus;
    std::vector<std::string> m_errors;
};

} // namespace platform
