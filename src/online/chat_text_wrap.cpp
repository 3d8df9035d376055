#include "online/chat_text_wrap.h"

#include <algorithm>

namespace VykUi {

std::vector<std::string> wrapChatLine(const std::string& text, const FitCount& fits) {
    std::vector<std::string> shown;
    std::size_t start = 0;
    do {
        const std::string rest = text.substr(start);
        const int n = std::max(0, fits(rest, 0));
        if (static_cast<std::size_t>(n) >= rest.size()) {
            shown.push_back(rest);
            break;
        }
        // The last blank at or before position n; without one the line is cut hard.
        const std::size_t blank = rest.rfind(' ', static_cast<std::size_t>(n));
        std::size_t take;
        std::size_t skip = 0;
        if (blank != std::string::npos && blank > 0) {
            take = blank;
            skip = 1;
        } else {
            take = n > 1 ? static_cast<std::size_t>(n - 1) : 1;  // at least one character
        }
        shown.push_back(rest.substr(0, take));
        start += take + skip;
    } while (start < text.size());
    return shown;
}

std::vector<std::string> ChatLineHistory::append(const std::string& text, const FitCount& fits) {
    std::vector<std::string> shown = wrapChatLine(text, fits);
    for (const std::string& line : shown) {
        _lines.push_back(line);
        while (static_cast<int>(_lines.size()) > kMaxLines)
            _lines.pop_front();
    }
    return shown;
}

void ChatLineHistory::assign(const std::deque<std::string>& channelLines) {
    for (std::string& line : _lines)
        line.clear();
    const std::size_t count = std::min(_lines.size(), channelLines.size());
    // The channel's last lines, oldest first, at the end of the history.
    std::copy(channelLines.end() - static_cast<std::ptrdiff_t>(count), channelLines.end(),
              _lines.end() - static_cast<std::ptrdiff_t>(count));
}

} // namespace VykUi
