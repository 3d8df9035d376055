#pragma once
// The chat box's line wrapping and history: a long chat line is shown over several display
// lines, broken at the last blank that fits (the blank itself is dropped), or cut hard when no
// blank fits. Every display line takes at least one character, so a line too narrow for any
// text still ends. The history keeps the last 50 display lines.

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace VykUi {

// How many characters of `text` from `start` fit the line's width.
using FitCount = std::function<int(const std::string& text, int start)>;

// The display lines of one chat line.
std::vector<std::string> wrapChatLine(const std::string& text, const FitCount& fits);

class ChatLineHistory {
public:
    static constexpr int kMaxLines = 50;

    ChatLineHistory() : _lines(kMaxLines) {}
    // Appends the display lines of a chat line; the oldest go past kMaxLines.
    std::vector<std::string> append(const std::string& text, const FitCount& fits);
    const std::deque<std::string>& lines() const { return _lines; }
    void assign(const std::deque<std::string>& channelLines);

private:
    std::deque<std::string> _lines;
};

} // namespace VykUi
