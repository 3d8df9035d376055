#pragma once
// Key bindings of the front-end screens: key class and code as the UI's key translator gives
// them, and the key value of a key going down.

namespace VykVORNX::FrontEndKeys {

constexpr int kEscapeClass = 64;
constexpr int kEscapeCode = 1;
constexpr int kEnterClass = 2;
constexpr int kEnterCode = 0;
constexpr int kLetterClass = 1;  // codes 0..25 for A..Z
constexpr int kLetterN = 13;
constexpr int kLetterQ = 16;
constexpr int kLetterY = 24;
constexpr int kArrowClass = 1024;  // codes 0 Up, 1 Down, 2 Left, 3 Right
constexpr int kArrowUp = 0;
constexpr int kArrowDown = 1;
constexpr int kEditingClass = 4096;  // editing and system keys
constexpr int kHomeCode = 7;
constexpr int kPageUpCode = 8;
constexpr int kPageDownCode = 9;
constexpr int kEndCode = 10;
constexpr int kSpaceClass = 8192;
constexpr int kSpaceCode = 0;
constexpr int kKeyDown = 1;

} // namespace VykVORNX::FrontEndKeys
