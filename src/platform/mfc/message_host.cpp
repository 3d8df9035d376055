/*
 * Answers message boxes without a window: the console host prints the box and agrees at once,
 * while the recording host stores it and replays queued answers.
 */
#include "platform/mfc/message_host.h"

#include "platform/process/message_box.h"

namespace VykPlatform {

namespace {

class ConsoleMessageHost : public MessageHost {
public:
    int MessageBox(const std::string& text, const std::string& caption, unsigned buttons) override {
        showMessageBox(caption, text, MessageBoxIcon::Information);
        return buttons == kMbYesNo || buttons == kMbYesNoCancel ? kIdYes : kIdOk;
    }
    void PumpMessages() override {}
};

} // namespace

MessageHost& MessageHost::Console() {
    static ConsoleMessageHost host;
    return host;
}

int RecordingMessageHost::MessageBox(const std::string& text, const std::string& caption, unsigned buttons) {
    m_Boxes.push_back(Box{text, caption, buttons});
    // An empty queue answers kIdOk even for a Yes/No box, so code that expects kIdYes needs a
    // queued answer.
    if (m_Answers.empty()) {
        return kIdOk;
    }
    int answer = m_Answers.front();
    m_Answers.pop_front();
    return answer;
}

} // namespace VykPlatform
