#pragma once
// Keyboard accelerators: key messages that become command messages.
//
// [x] entries of a key code with Alt, Control and Shift states, giving a command number
// [x] a matching key-down (or Alt key-down) becomes Command with the command in the low word
//     and 1 (from an accelerator) in the high word of wParam
// [ ] accelerators on key-up or on characters, menu item highlighting

#include "platform/window/window_message.h"

#include <optional>
#include <vector>

namespace VykPlatform {

class AcceleratorTable {
public:
    struct Entry {
        std::uintptr_t key = 0;
        bool alt = false;
        bool control = false;
        bool shift = false;
        unsigned command = 0;
    };

    void add(const Entry& entry) { _entries.push_back(entry); }

    // The command message for a key message that an entry matches; none otherwise.
    std::optional<WindowMessage> translate(const WindowMessage& message) const;

private:
    std::vector<Entry> _entries;
};

} // namespace VykPlatform
