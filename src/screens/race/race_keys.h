#pragma once
// Key bindings of the race screens: key class and code as the UI's key translator gives them,
// and the key value of a key going down.

namespace VykVORNX::RaceKeys {

constexpr int kEscapeClass = 64;  // code 1: Escape, the back input
constexpr int kEscapeCode = 1;
constexpr int kConfirmClass = 2;  // code 0: Enter
constexpr int kConfirmCode = 0;
constexpr int kPauseClass = 4096;  // code 6: Pause
constexpr int kPauseCode = 6;
constexpr int kKeyDown = 1;

} // namespace VykVORNX::RaceKeys
