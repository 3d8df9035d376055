#pragma once
// The keys of the keyboard data format: DirectInput key code (the key's offset in the 256-byte
// keyboard state) and the object name a mapping file refers to it by. The list is in the order
// the game tries the key codes; keys outside it are not reported.

#include <cstdint>

namespace VykDInput {

struct KeyboardKey {
    uint8_t code;       // DIK code
    const char* name;
    bool media;         // a multimedia key, missing on plain keyboards
};

constexpr int kKeyboardKeyCount = 111;
extern const KeyboardKey kKeyboardKeys[kKeyboardKeyCount];

// The key with this code, or null.
const KeyboardKey* findKeyboardKey(uint32_t code);

} // namespace VykDInput
