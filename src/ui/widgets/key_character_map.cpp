/*
 * Fills one record per key when the map is built, then uses those records to complete keyboard
 * events as they pass. Regular runs of keys are computed in loops and the irregular ones come from
 * a table of rows. An event's value is stored as the key's state before anything is looked up, so
 * the states of the two Shift keys and Caps Lock, kept from one event to the next, decide which
 * character a key gives.
 */
#include "ui/widgets/key_character_map.h"

namespace VykUi {

namespace {

enum KeyClass {
    kNoClass = 0, kCharacterKey = 1, kEnterKey = 2, kShiftKey = 4, kAltKey = 8, kControlKey = 16,
    kCapsKey = 32, kEscapeKey = 64, kArrowKey = 1024, kFunctionKey = 2048, kSystemKey = 4096, kSpaceKey = 8192
};

// key number, class, code, character, shifted character
struct KeyRow {
    int key;
    int keyClass;
    int code;
    char character;
    char shifted;
};

// The constructor indexes the records with these key numbers unchecked, so each must lie in
// 0..110. Code 0 occurs in several classes, so read a code together with its class; keys 61 and 82
// share both and come out as the same Enter.
constexpr KeyRow kRows[] = {
    {0, kEscapeKey, 1, 0, 0},
    {49, kSpaceKey, 0, ' ', ' '},
    {50, kCharacterKey, 46, '\'', '"'},
    {51, kCharacterKey, 36, '[', '{'},
    {52, kCharacterKey, 37, ']', '}'},
    {53, kCharacterKey, 38, ';', ':'},
    {54, kCharacterKey, 39, '`', '~'},
    {55, kShiftKey, 0, 0, 0},
    {56, kCharacterKey, 40, '\\', '|'},
    {57, kCharacterKey, 41, '-', '_'},
    {58, kCharacterKey, 42, '=', '+'},
    {59, kSystemKey, 0, 0, 0},
    {60, kSystemKey, 1, 0, 0},
    {61, kEnterKey, 0, 0, 0},
    {62, kControlKey, 0, 0, 0},
    {63, kControlKey, 1, 0, 0},
    {64, kCharacterKey, 43, ',', '<'},
    {65, kCharacterKey, 44, '.', '>'},
    {66, kCharacterKey, 45, '/', '?'},
    {67, kShiftKey, 1, 0, 0},
    {68, kCharacterKey, 2, '*', '*'},
    {69, kCapsKey, 2, 0, 0},
    {80, kCharacterKey, 15, '-', '-'},
    {81, kCharacterKey, 16, '+', '+'},
    {82, kEnterKey, 0, 0, 0},
    {83, kCharacterKey, 17, '.', '.'},
    {84, kSystemKey, 3, 0, 0},
    {85, kCharacterKey, 57, '/', '/'},
    {86, kSystemKey, 4, 0, 0},
    {87, kSystemKey, 5, 0, 0},
    {88, kAltKey, 1, 0, 0},
    {89, kAltKey, 0, 0, 0},
    {98, kSystemKey, 6, 0, 0},
    {99, kSystemKey, 7, 0, 0},
    {100, kArrowKey, 0, 0, 0},
    {101, kSystemKey, 8, 0, 0},
    {102, kArrowKey, 2, 0, 0},
    {103, kArrowKey, 3, 0, 0},
    {104, kSystemKey, 10, 0, 0},
    {105, kArrowKey, 1, 0, 0},
    {106, kSystemKey, 9, 0, 0},
    {107, kSystemKey, 11, 0, 0},
    {108, kSystemKey, 12, 0, 0},
    {109, kSystemKey, 13, 0, 0},
    {110, kSystemKey, 14, 0, 0},
};

constexpr char kShiftedDigits[] = "!@#$%^&*(";  // over keys 1..9

} // namespace

KeyCharacterMap::KeyCharacterMap() : _keys(kKeyCount) {
    const auto set = [this](int key, int keyClass, int code, char c, char shifted) {
        Key& k = _keys[std::size_t(key)];
        // Both class fields get one value, so Shift changes a key's character but not its class.
        k.keyClass = k.shiftedKeyClass = keyClass;
        k.code = code;
        k.character = c;
        k.shiftedCharacter = shifted;
    };
    // For i = 2 this writes key 3 with code 28, '3' and '#'.
    for (int i = 0; i < 9; ++i)  // "1" to "9"
        set(1 + i, kCharacterKey, 26 + i, char('1' + i), kShiftedDigits[i]);
    set(10, kCharacterKey, 35, '0', ')');
    for (int i = 0; i < 26; ++i)  // "A" to "Z"
        set(11 + i, kCharacterKey, i, char('a' + i), char('A' + i));
    for (int i = 0; i < 12; ++i)  // "F1" to "F12"
        set(37 + i, kFunctionKey, i, 0, 0);
    for (int i = 0; i < 10; ++i)  // numeric pad digits
        set(70 + i, kCharacterKey, 47 + i, char('0' + i), char('0' + i));
    // Runs last, so a row naming a key filled by a loop above would replace that record.
    for (const KeyRow& row : kRows)
        set(row.key, row.keyClass, row.code, row.character, row.shifted);
    // Keys 90..97 (media keys and the menu key) keep class 0, code 0 and no character.
    (void)kNoClass;
}

void KeyCharacterMap::decorate(InputEvent& event) {
    if (event.kind != InputEvent::kKeyboard)
        return;
    auto& key = static_cast<KeyboardInputEvent&>(event);
    // An event with a key number outside the table keeps the character, group and code it came
    // with.
    if (!valid(key.keyIndex))
        return;
    setKeyState(key.keyIndex, key.value);
    key.character = getCharacter(key.keyIndex);
    key.keyGroup = getKeyClass(key.keyIndex);
    key.keyCode = getCode(key.keyIndex);
}

int KeyCharacterMap::getKeyClass(int key) const {
    if (!valid(key))
        return 0;
    const Key& k = _keys[std::size_t(key)];
    return isShiftActive() ? k.shiftedKeyClass : k.keyClass;
}

char KeyCharacterMap::getCharacter(int key) const {
    if (!valid(key))
        return 0;
    // With key 55 at state 1, key 11 gives 'A'; once that state is 0 again it gives 'a'.
    const Key& k = _keys[std::size_t(key)];
    return isShiftActive() ? k.shiftedCharacter : k.character;
}

} // namespace VykUi
