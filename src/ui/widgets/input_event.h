#pragma once
// One tick's input as the widgets see it: the UI subsystem's input pump builds these events and
// hands each to the root window, which routes it to the pointer, the key translator and the
// windows. A widget that uses an event marks it consumed, appends the trigger events it raises
// (not owned: the widgets keep them) or asks the root window to show or hide the pointer.
//
// [x] pointer events (at most one a tick), keyboard events (one per key with a value this tick)
//     and navigation events (UiControler)

#include <list>

namespace VykUi {

class TriggerEvent;

class InputEvent {
public:
    enum Kind { kPointer = 0, kKeyboard = 1, kNavigation = 2 };
    enum PointerRequest { kPointerUnchanged = 0, kShowPointer = 1, kHidePointer = 2 };

    InputEvent(int kind_, int source_) : kind(kind_), source(source_) {}
    virtual ~InputEvent() = default;
    InputEvent(const InputEvent&) = delete;
    InputEvent& operator=(const InputEvent&) = delete;

    void clearTriggers() { triggers.clear(); }

    int kind;
    int source;                         // 0 for every event of the pump
    std::list<TriggerEvent*> triggers;  // raised while the event was dispatched; not owned
    bool consumed = false;
    int pointerRequest = kPointerUnchanged;
};

// The pointer device's activity this tick.
class PointerInputEvent : public InputEvent {
public:
    // flags bits
    static constexpr int kLeftPressed = 0x1;
    static constexpr int kLeftReleased = 0x2;
    static constexpr int kRightPressed = 0x4;
    static constexpr int kRightReleased = 0x8;
    static constexpr int kMiddlePressed = 0x10;
    static constexpr int kMiddleReleased = 0x20;
    static constexpr int kPosition = 0x40;  // x, y hold an absolute position
    static constexpr int kMotion = 0x80;    // dx, dy hold relative motion
    static constexpr int kWheel = 0x200;
    static constexpr int kDragX = 0x400;
    static constexpr int kDragY = 0x800;

    explicit PointerInputEvent(int source_) : InputEvent(kPointer, source_) {}

    float x = 0.0f;  // screen fraction from the left
    float y = 0.0f;  // screen fraction from the bottom
    float dx = 0.0f;
    float dy = 0.0f;
    float wheel = 0.0f;  // +0.1 or -0.1
    float dragDx = 0.0f;
    float dragDy = 0.0f;
    bool leftDown = false;
    bool rightDown = false;
    bool middleDown = false;
    int flags = 0;
};

// One key of the default keyboard device with a value this tick.
class KeyboardInputEvent : public InputEvent {
public:
    explicit KeyboardInputEvent(int source_) : InputEvent(kKeyboard, source_) {}

    int keyIndex = 0;      // channel 0..110 of "Default Keyboard VID"
    int value = 0;         // that channel's raw value: 1 went down, -1 came up
    char character = 0;    // filled by the root window's key translator
    int keyCode = 0;
    int keyGroup = 0;
};

// A direction or button of the UI's navigation device "UiControler".
class NavigationInputEvent : public InputEvent {
public:
    enum Direction { kUp = 0, kDown = 1, kLeft = 2, kRight = 3, kButtonA = 4, kButtonB = 5 };

    NavigationInputEvent(int source_, int direction_) : InputEvent(kNavigation, source_), direction(direction_) {}

    int direction;
    bool repeat = false;  // Button A held since an earlier tick: a widget is pressed once a press
};

} // namespace VykUi
