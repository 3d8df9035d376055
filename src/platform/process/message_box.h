#pragma once
// Message boxes for programs that may have no window of their own.
//
// [x] one modal box with a caption, a text and an OK button, no owner window, waiting for it
//     to be closed (SDL2's simple message box; SDL is loaded when the first box is shown)
// [x] the error, warning and information icons
// [x] no display (no video driver can show a box): "<caption>: <text>" on standard error instead
// [ ] other button sets and answers, owner windows, the topmost style (SDL2 offers no such
//     choice; its boxes are on top of their parent already)

#include <string>

namespace VykPlatform {

enum class MessageBoxIcon { Error, Warning, Information };

// Shows the box and returns when it is closed; true when a box was shown, false when the text
// went to standard error instead.
bool showMessageBox(const std::string& caption, const std::string& text, MessageBoxIcon icon);

} // namespace VykPlatform
