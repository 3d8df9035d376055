/*
 * Turns a key-down message into a Command message by searching the entries in the order they were
 * added; the first match wins.
 */
#include "platform/window/accelerator_table.h"

namespace VykPlatform {

std::optional<WindowMessage> AcceleratorTable::translate(const WindowMessage& message) const {
    if (message.id != WindowMessageId::KeyDown && message.id != WindowMessageId::SysKeyDown)
        return std::nullopt;
    const bool alt = (message.lParam & KeyFlags::Alt) != 0;
    const bool control = (message.lParam & KeyFlags::Control) != 0;
    const bool shift = (message.lParam & KeyFlags::Shift) != 0;
    for (const Entry& entry : _entries) {
        // The modifiers must match exactly, so an entry with Control alone ignores Control+Shift.
        if (entry.key == message.wParam && entry.alt == alt && entry.control == control && entry.shift == shift) {
            WindowMessage command;
            command.id = WindowMessageId::Command;
            // Command 40001 (0x9C41) gives 0x19C41.
            command.wParam = (entry.command & 0xFFFFu) | (1u << 16);
            return command;
        }
    }
    return std::nullopt;
}

} // namespace VykPlatform
