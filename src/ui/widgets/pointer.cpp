/*
 * Keeps the cursor's position and the state of three buttons, and rewrites each pointer event on
 * its way through. Relative motion is added to the stored position, while an absolute position
 * replaces it; either one becomes a drag while the primary button is held. The event leaves with
 * the resulting position and the position flag set, so whoever handles it next need not know which
 * form it arrived in.
 */
#include "ui/widgets/pointer.h"

#include "ui/widgets/widget_impl_factory.h"

#include <algorithm>

namespace VykUi {

namespace {

constexpr float kTexelInset = 0.00390625f;  // one texel of a 256-texel image
constexpr float kMinX = 0.001f;
constexpr float kMaxX = 0.995f;
constexpr float kMinY = 0.005f;
constexpr float kMaxY = 0.999f;
constexpr const char* kCursorImage = "screens\\Cursor.tga";

} // namespace

Pointer::Pointer(const std::string& name, Widget* parent) : Widget(name, parent), _cursor(kCursorImage) {
    const float a = kTexelInset;
    const float b = 1.0f - kTexelInset;
    // The corners are drawn in by the inset on each side, from 0.00390625 to 0.99609375, so
    // sampling stays off the outermost edge of the image.
    _cursor.setCoordinates(QmPoint2D(a, a), QmPoint2D(a, b), QmPoint2D(b, a), QmPoint2D(b, b));
    const ColorSet white(ColorRgba{1.0f, 1.0f, 1.0f, 1.0f});
    Pattern image(_cursor, white);
    image.tint = false;
    setLayer2(image, false);
    setLayer1(Pattern(white), false);
    _pointerImpl = WidgetImplFactory::getSingletonPtr()->createPointerImpl(this);
    setImpl(_pointerImpl);
}

Pointer::~Pointer() {
    setImpl(nullptr);
    delete _pointerImpl;
}

// Calls nest: after two shows it takes two hides to remove the cursor. The base class is called
// only when the count goes from 0 to 1, and in hide() from 1 to 0.
void Pointer::show() {
    if (_showCount++ == 0)
        Widget::show();
}

void Pointer::hide() {
    if (_showCount-- == 1)
        Widget::hide();
}

void Pointer::update() {
    if (_pointerImpl)
        _pointerImpl->update();
}

void Pointer::setPosition(const QmPoint2D& position) {
    _accumulated = position;
    placeAt(position);
}

void Pointer::placeAt(const QmPoint2D& position) {
    _position = position;
    if (_pointerImpl)
        _pointerImpl->moveTo(position);
}

bool Pointer::handleInput(InputEvent& event, bool) {
    if (event.kind != InputEvent::kPointer || !isVisible() || !isSensitive())
        return false;
    auto& pointer = static_cast<PointerInputEvent&>(event);
    // Saved before placeAt overwrites it, as the drag distance further down is measured from here.
    const QmPoint2D from = _position;
    if (pointer.flags & (PointerInputEvent::kMotion | 0x100)) {
        // The button state still dates from earlier events here, so the press itself is no drag,
        // while motion arriving together with the release still is.
        if (_primaryDown) {
            pointer.dragDx = pointer.dx;
            pointer.dragDy = pointer.dy;
            pointer.flags |= PointerInputEvent::kDragX | PointerInputEvent::kDragY;
        }
        if (pointer.dx != 0.0f || pointer.dy != 0.0f) {
            // From x = 0.99, a dx of 0.02 stops at 0.995. The drag distance above is the unclamped
            // 0.02.
            _accumulated.x = std::clamp(_accumulated.x + pointer.dx, kMinX, kMaxX);
            _accumulated.y = std::clamp(_accumulated.y + pointer.dy, kMinY, kMaxY);
            placeAt(_accumulated);
        }
    } else if (pointer.flags & PointerInputEvent::kPosition) {
        _accumulated = QmPoint2D(pointer.x, pointer.y);
        placeAt(_accumulated);
        // A new position with the primary button held is a drag as relative motion is: drags
        // were felt in full screen alone, so every slider, scroll bar and list in a window
        // ignored them.
        if (_primaryDown && (_position.x != from.x || _position.y != from.y)) {
            pointer.dragDx = _position.x - from.x;
            pointer.dragDy = _position.y - from.y;
            pointer.flags |= PointerInputEvent::kDragX | PointerInputEvent::kDragY;
        }
    }
    if (pointer.flags & PointerInputEvent::kLeftPressed)
        _primaryDown = true;
    if (pointer.flags & PointerInputEvent::kLeftReleased)
        _primaryDown = false;
    if (pointer.flags & PointerInputEvent::kRightPressed)
        _secondaryDown = true;
    if (pointer.flags & PointerInputEvent::kRightReleased)
        _secondaryDown = false;
    if (pointer.flags & PointerInputEvent::kMiddlePressed)
        _thirdDown = true;
    if (pointer.flags & PointerInputEvent::kMiddleReleased)
        _thirdDown = false;
    pointer.x = _position.x;
    pointer.y = _position.y;
    pointer.flags |= PointerInputEvent::kPosition;
    return false;
}

} // namespace VykUi
