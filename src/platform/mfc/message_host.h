#pragma once
// Message boxes and the message pump, as the chart suite's document logic sees them.
//
// [x] a modal box with text, caption and a button set, answering the button pressed
// [x] pumping pending window messages inside long operations
// [x] a recording fake for tests: the boxes shown, scripted answers, the pumps counted
// [x] a console host for programs without windows: the box goes to standard error
//     (platform/process/message_box.h), answering OK
// [ ] owner windows and icons beyond the caption's text: the document logic passes none
//
// Document logic takes a MessageHost& and never includes a toolkit header; the dialogs' Qt
// host implements the same interface.

#include <deque>
#include <string>
#include <vector>

namespace VykPlatform {

// Button sets and answers, with the values the suite's callers compare against.
enum MessageButtons : unsigned { kMbOk = 0, kMbOkCancel = 1, kMbYesNoCancel = 3, kMbYesNo = 4 };
enum MessageAnswer : int { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };

class MessageHost {
public:
    virtual ~MessageHost() = default;
    virtual int MessageBox(const std::string& text, const std::string& caption, unsigned buttons) = 0;
    virtual void PumpMessages() = 0;

    // Standard error, answering OK (or Yes); for programs without a window.
    static MessageHost& Console();
};

class RecordingMessageHost : public MessageHost {
public:
    struct Box {
        std::string text;
        std::string caption;
        unsigned buttons;
    };
    int MessageBox(const std::string& text, const std::string& caption, unsigned buttons) override;
    void PumpMessages() override { ++m_Pumps; }

    std::vector<Box> m_Boxes;
    std::deque<int> m_Answers;  // answers in order; kIdOk once they run out
    int m_Pumps = 0;
};

} // namespace VykPlatform
