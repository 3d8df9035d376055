#pragma once
// The root window's key translator: one record per key of the keyboard device "Default
// Keyboard VID" (keys 0..110) with its class, code and characters, and the value of the last
// keyboard event seen for the key. Every input event passes through it before a window sees it:
// a keyboard event comes out with its character, key class (keyGroup) and code (keyCode), the
// shifted forms while Left Shift, Right Shift or Caps Lock holds a positive state. Other kinds
// pass unchanged.
//
// Key classes: 0 none, 1 character, 2 enter, 4 shift, 8 alt, 16 control, 32 caps lock,
// 64 escape, 1024 arrow, 2048 function key, 4096 editing and system key, 8192 space.

#include "ui/widgets/input_event.h"

#include <vector>

namespace VykUi {

class KeyCharacterMap {
public:
    static constexpr int kKeyCount = 111;
    static constexpr int kLeftShift = 55;
    static constexpr int kRightShift = 67;
    static constexpr int kCapsLock = 69;

    struct Key {
        int state = 0;
        int keyClass = 0;
        int shiftedKeyClass = 0;
        int code = 0;
        char character = 0;
        char shiftedCharacter = 0;
    };

    KeyCharacterMap();

    void decorate(InputEvent& event);

    bool isShiftActive() const {
        return getKeyState(kRightShift) > 0 || getKeyState(kLeftShift) > 0 || getKeyState(kCapsLock) > 0;
    }
    bool isKeyDown(int key) const { return getKeyState(key) > 0; }
    int getKeyState(int key) const { return valid(key) ? _keys[std::size_t(key)].state : 0; }
    void setKeyState(int key, int value) {
        if (valid(key))
            _keys[std::size_t(key)].state = value;
    }
    int getKeyClass(int key) const;
    char getCharacter(int key) const;
    int getCode(int key) const { return valid(key) ? _keys[std::size_t(key)].code : 0; }

private:
    static bool valid(int key) { return key >= 0 && key < kKeyCount; }

    std::vector<Key> _keys;  // by key number
};

} // namespace VykUi
