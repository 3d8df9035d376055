/*
 * Keeps created controls in a list so that their state can be inspected until DestroyControls.
 */
#include "chart/tagpages/recording_page_window.h"

namespace Pellam {

int RecordingControl::AddString(const std::string& text) {
    m_Strings.push_back(text);
    return static_cast<int>(m_Strings.size()) - 1;
}

std::string RecordingControl::GetString(int index) const {
    return index >= 0 && index < GetCount() ? m_Strings[static_cast<std::size_t>(index)] : std::string();
}

PageControl* RecordingPageWindow::CreateControl(const ControlSpec& spec) {
    // Each control has its own allocation, so pointers handed out earlier stay valid when the
    // vector grows.
    m_Controls.push_back(std::make_unique<RecordingControl>(spec));
    return m_Controls.back().get();
}

PageControl* RecordingPageWindow::Control(int id) {
    // With duplicate ids the control created first is found.
    for (const auto& c : m_Controls) {
        if (c->Id() == id) {
            return c.get();
        }
    }
    return nullptr;
}

void RecordingPageWindow::DestroyControls() {
    // The count adds up over rebuilds; clearing then invalidates all pointers handed out.
    m_Destroyed += static_cast<int>(m_Controls.size());
    m_Controls.clear();
}

} // namespace Pellam
