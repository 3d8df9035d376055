#pragma once
// The window messages our shell handles, in the Windows shape: an id and two words. The SDL2
// message pump (message_pump.h) makes them from SDL events; tests make them directly.
//
// [x] the ids, size and activation kinds, system commands, power events and key flags the
//     shell's window procedure reads, with the Windows values
// [x] message 1025 (the first user message plus one) for socket notifications
// [ ] every other Windows message

#include <cstdint>

namespace VykPlatform {

struct WindowMessage {
    unsigned id = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
};

// Message ids (the Windows values, so that logs and tests read the same).
namespace WindowMessageId {
constexpr unsigned Create = 0x0001;
constexpr unsigned Move = 0x0003;
constexpr unsigned Size = 0x0005;           // wParam: a SizeKind; lParam: width | height << 16
constexpr unsigned Activate = 0x0006;       // wParam: ActivateKind | minimised << 16
constexpr unsigned Paint = 0x000F;
constexpr unsigned Close = 0x0010;
constexpr unsigned Quit = 0x0012;           // wParam: the exit code
constexpr unsigned ActivateApp = 0x001C;    // wParam: 1 activated, 0 deactivated
constexpr unsigned SetCursor = 0x0020;
constexpr unsigned KeyDown = 0x0100;        // wParam: key code; lParam: KeyFlags
constexpr unsigned KeyUp = 0x0101;
constexpr unsigned SysKeyDown = 0x0104;     // a key pressed with Alt held
constexpr unsigned SysKeyUp = 0x0105;
constexpr unsigned Command = 0x0111;        // wParam: command | source << 16 (1 = accelerator)
constexpr unsigned SysCommand = 0x0112;     // wParam: a SystemCommand
constexpr unsigned EnterMenuLoop = 0x0211;
constexpr unsigned ExitMenuLoop = 0x0212;
constexpr unsigned PowerBroadcast = 0x0218; // wParam: a PowerEvent
constexpr unsigned EnterSizeMove = 0x0231;
constexpr unsigned ExitSizeMove = 0x0232;
constexpr unsigned User = 0x0400;
constexpr unsigned Socket = User + 1;       // 1025: wParam socket; lParam event | error << 16
} // namespace WindowMessageId

namespace SizeKind {
constexpr unsigned Restored = 0;
constexpr unsigned Minimised = 1;
constexpr unsigned Maximised = 2;
constexpr unsigned MaxShow = 3;
constexpr unsigned MaxHide = 4;  // hidden by another window's maximising
} // namespace SizeKind

namespace ActivateKind {
constexpr unsigned Inactive = 0;
constexpr unsigned Active = 1;
constexpr unsigned ClickActive = 2;
} // namespace ActivateKind

namespace SystemCommand {
constexpr unsigned SizeWindow = 0xF000;
constexpr unsigned MoveWindow = 0xF010;
constexpr unsigned Maximise = 0xF030;
constexpr unsigned KeyMenu = 0xF100;
constexpr unsigned ScreenSave = 0xF140;
constexpr unsigned MonitorPower = 0xF170;
} // namespace SystemCommand

namespace PowerEvent {
constexpr unsigned QuerySuspend = 0x0000;
constexpr std::intptr_t QueryDeny = 0x424D5144;  // the answer that refuses a suspension
} // namespace PowerEvent

// lParam bits of the key messages.
namespace KeyFlags {
constexpr std::intptr_t Shift = 1 << 26;
constexpr std::intptr_t Control = 1 << 27;
constexpr std::intptr_t Alt = 1 << 29;
constexpr std::intptr_t Repeat = 1 << 30;
} // namespace KeyFlags

// Key codes of the key messages are SDL's key codes; the ones our tables name:
namespace KeyCode {
constexpr std::uintptr_t Return = 13;
} // namespace KeyCode

inline unsigned lowWord(std::intptr_t value) { return static_cast<unsigned>(value) & 0xFFFFu; }
inline unsigned highWord(std::intptr_t value) { return (static_cast<unsigned>(value) >> 16) & 0xFFFFu; }
inline std::intptr_t makeLong(unsigned low, unsigned high) {
    return static_cast<std::intptr_t>((low & 0xFFFFu) | ((high & 0xFFFFu) << 16));
}

} // namespace VykPlatform
