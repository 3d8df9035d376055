#pragma once
// The root window's key translator: one record per key of the keyboard device "Default
// Keyboard VID" (keys 0..110), holding the value of the last keyboard event seen for that key.
// Every input event passes through it before a window sees it; other kinds pass unchanged.
//
// [x] the recorded state of every key, the shift test (Left Shift, Right Shift, Caps Lock)
// [ ] each key's class, code and characters: keyboard events keep 0 in those fields until the
//     text widgets that read them exist

#include "ui/widgets/input_event.h"

#include <vector>

namespace VykUi {

class KeyCharacterMap {
public:
    static constexpr int kKeyCount = 111;
    static constexpr int kLeftShift = 55;
    static constexpr int kRightShift = 67;
    static constexpr int kCapsLock = 69;

    KeyCharacterMap() : _states(kKeyCount, 0) {}

    // A keyboard event's value becomes its key's state; a key number outside 0..110 is ignored.
    void decorate(InputEvent& event) {
        if (event.kind != InputEvent::kKeyboard)
            return;
        if (const auto* key = dynamic_cast<const KeyboardInputEvent*>(&event))
            setKeyState(key->keyIndex, key->value);
    }

    bool isShiftActive() const {
        return getKeyState(kRightShift) > 0 || getKeyState(kLeftShift) > 0 || getKeyState(kCapsLock) > 0;
    }
    bool isKeyDown(int key) const { return getKeyState(key) > 0; }
    int getKeyState(int key) const { return valid(key) ? _states[std::size_t(key)] : 0; }
    void setKeyState(int key, int value) {
        if (valid(key))
            _states[std::size_t(key)] = value;
    }

private:
    static bool valid(int key) { return key >= 0 && key < kKeyCount; }

    std::vector<int> _states;  // by key number
};

} // namespace VykUi
