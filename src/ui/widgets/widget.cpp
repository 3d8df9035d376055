/*
 * Drives a widget through its states and resolves what it inherits from its parents. handleInput
 * turns pointer, key and navigation events into focus, arm and activate, and that order matters:
 * arm refuses without focus, activate refuses without arming. A transition sets _state, plays the
 * sound stored for it, notifies the optional _impl and may queue a trigger the widget owns on the
 * event. Domain events enter through handleDomainEvent and end in the same setters and
 * transitions. Font, colours, layers and sensitivity are looked up through _parent until a widget
 * with its own value, or the root, is reached.
 */
#include "ui/widgets/widget.h"
#include "core/usecase/hook_table_registry.h"

#include <limits>

#include "ui/widgets/container.h"
#include "ui/widgets/domain_events.h"
#include "core/events/trigger_event.h"
#include "ui/widgets/ui_subsystem.h"
#include "ui/widgets/widget_impl.h"
#include "ui/widgets/window.h"

#include <algorithm>
#include <cctype>

namespace VykUi {

namespace {

constexpr float kSoundThreshold = 0.01f;  // a state sound plays only above this volume

bool equalIgnoringCase(const std::string& a, const std::string& b) {
    // The size test must come first: std::equal reads as many characters of b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values, which a plain char may hold, hence the
               // casts. Bytes are folded one at a time.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

const ActiveRegion& ActiveRegion::empty() {
    // Left and bottom start at the largest float, right and top at its negative, so contains fails
    // for every finite point. Extending a copy by (0.3, 0.4) gives left = right = 0.3 and bottom =
    // top = 0.4. Do not normalize it before the first extend: the swaps would turn it into a box
    // that holds everything.
    static const ActiveRegion region = box(std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                                           -std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
    return region;
}

void ActiveRegion::translate(float dx, float dy) {
    if (isPolygon)
        for (QmPoint2D& p : points) {
            p.x += dx;
            p.y += dy;
        }
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
}

bool ActiveRegion::contains(const QmPoint2D& p) const {
    if (!isPolygon)
        return left <= p.x && p.x <= right && bottom <= p.y && p.y <= top;
    // Crossing number: a horizontal ray from the point crosses the outline an odd number of times.
    bool inside = false;
    const std::size_t n = points.size();
    // j trails i by one and starts at the last point, so the closing edge is tested too. With no
    // points n - 1 wraps round, but the loop body never runs and the answer is false.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const QmPoint2D& a = points[i];
        const QmPoint2D& b = points[j];
        // The first test picks edges whose ends lie on different sides of the point's height,
        // which also keeps b.y - a.y from being zero in the division. In the unit square, (0.5,
        // 0.5) meets the left edge at x = 0, not counted, and the right edge at x = 1, counted:
        // one crossing, so inside.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

void ActiveRegion::extend(const QmPoint2D& point) {
    left = std::min(left, point.x);
    right = std::max(right, point.x);
    bottom = std::min(bottom, point.y);
    top = std::max(top, point.y);
}

void ActiveRegion::normalize() {
    if (left > right)
        std::swap(left, right);
    if (bottom > top)
        std::swap(bottom, top);
}

// The binding keeps ownership of the trigger even after handleInput has put the pointer on an
// event, so it must outlive the use of that event's trigger list.
Binding::Binding(int keyCode_, int keyGroup_, int triggerId, int keyValue_)
    : keyCode(keyCode_), keyGroup(keyGroup_), keyValue(keyValue_), trigger(new TriggerEvent(triggerId)) {}

Binding::~Binding() {
    delete trigger;
}

Widget::SoundHook& Widget::soundHook() {
    // Built on the first call, so other static initialisers can reach the hook whatever order they
    // run in.
    static SoundHook hook;
    return hook;
}

// The start-up check walks this table.
const VykVORNX::HookTableRegistration registeredWidgetsoundHook{"Widget.soundHook", &Widget::soundHook};

// The root node carries two branches, one for the widget's own geometry and one for its children.
// A child hangs its root below the parent's child node, so moving or detaching a root takes the
// whole subtree along.
Widget::Widget(const std::string& name, Widget* parent)
    : _rootNode(new QmNode), _geometryNode(new QmNode), _childNode(new QmNode), _parent(parent), _name(name) {
    _rootNode->AddChild(_geometryNode);
    _rootNode->AddChild(_childNode);
    if (parent == nullptr)
        return;
    parent->getChildNode()->AddChild(_rootNode);
    const FontPattern& inherited = parent->getFontPattern();
    if (inherited.key == _fontPattern.key && inherited.colors == _fontPattern.colors && _fontInherited)
        return;
    // This copy is a snapshot. While _fontInherited is set and there is a parent, getFontPattern
    // and the font colour getters go to the parent instead of reading it.
    _fontPattern = inherited;
    _fontPattern.updateKey();
    _fontChanged = true;
    _fontInherited = true;
}

// The parent must still be alive here, because its child node is asked to let go of this root. A
// root that was already detached has no node parent and skips that step.
Widget::~Widget() {
    if (_parent != nullptr && _rootNode->GetParent() != nullptr)
        _parent->getChildNode()->RemoveChild(_rootNode);
    clearBindings();
    // Stored events may be null, which delete accepts.
    for (auto& [kind, event] : _triggerEvents)
        delete event;
}

bool Widget::isSensitive() const {
    // While sensitivity is inherited the widget's own _sensitive is ignored; a widget without a
    // parent falls back to it.
    if (_sensitivityInherited && _parent != nullptr)
        return _parent->isSensitive();
    return _sensitive;
}

bool Widget::isWindow() const {
    return _impl != nullptr && _impl->isWindow();
}

TriggerEvent* Widget::getTriggerEvent(int kind) const {
    const auto it = _triggerEvents.find(kind);
    return it == _triggerEvents.end() ? nullptr : it->second;
}

const FontPattern& Widget::getFontPattern() const {
    if (_fontInherited && _parent != nullptr)
        return _parent->getFontPattern();
    return _fontPattern;
}

ColorRgba Widget::getLayer1Color() const {
    return layer1ColorOf(getState());
}

// The state asked for travels up with the call, so an inheriting widget gets the ancestor's colour
// for its own state: a focused child reads the focused entry even if the parent is in the normal
// state.
ColorRgba Widget::layer1ColorOf(int state) const {
    if (_hasLayer1Colors || _parent == nullptr)
        return _layer1.colors.getColor(state);
    return _parent->layer1ColorOf(state);
}

ColorRgba Widget::fontColorOf(int state) const {
    if (_fontInherited && _parent != nullptr)
        return _parent->fontColorOf(state);
    return _fontPattern.colors.getColor(state);
}

// When the colours come from the parent, the parent's state picks the entry, unlike layer1ColorOf,
// which keeps the child's state.
ColorRgba Widget::getLayer2Color() const {
    if (_hasLayer2Colors || _parent == nullptr)
        return _layer2.colors.getColor(getState());
    return _parent->getLayer2Color();
}

Window* Widget::getWindow() const {
    // This version supplies no window itself: it asks up the tree and yields null at a widget
    // without a parent, so callers must test the result.
    return _parent ? _parent->getWindow() : nullptr;
}

int Widget::getPixelWidth() const {
    const Window* window = getWindow();
    if (window == nullptr)
        return 0;
    const float w = float(window->getPixelWidth());
    // Region edges are fractions of the window: at 800 pixels, left 0.25 and right 0.75 give 600 -
    // 200 = 400. The cast cuts off any fraction.
    return int(w * _activeRegion.right - w * _activeRegion.left);
}

int Widget::getPixelHeight() const {
    const Window* window = getWindow();
    if (window == nullptr)
        return 0;
    const float h = float(window->getPixelHeight());
    // y runs upwards, so the height is top minus bottom; reversed edges would give a negative
    // number.
    return int(h * _activeRegion.top - h * _activeRegion.bottom);
}

int Widget::getWindowPixelWidth() const {
    const Window* window = getWindow();
    return window ? window->getPixelWidth() : 0;
}

int Widget::getWindowPixelHeight() const {
    const Window* window = getWindow();
    return window ? window->getPixelHeight() : 0;
}

// Goes by the state of the widget that owns the font. fontColorOf takes the state as an argument
// and keeps it on the way up.
ColorRgba Widget::getFontColor() const {
    if (_fontInherited && _parent != nullptr)
        return _parent->getFontColor();
    return _fontPattern.colors.getColor(_state);
}

Widget* Widget::findWidget(const std::string& name, bool ignoreCase) {
    // An empty name matches nothing here, whereas the exact comparison below lets it find an
    // unnamed widget.
    if (ignoreCase)
        return !name.empty() && !_name.empty() && equalIgnoringCase(name, _name) ? this : nullptr;
    return name == _name ? this : nullptr;
}

// Takes ownership of the event and deletes the one it replaces; null clears the entry. One event
// must not be stored under two kinds, or it would be deleted twice.
void Widget::setTriggerEvent(int kind, TriggerEvent* event) {
    const auto it = _triggerEvents.find(kind);
    if (it != _triggerEvents.end()) {
        // Setting the same event again has to stop here, or the delete below would leave a
        // dangling pointer in the map.
        if (it->second == event)
            return;
        delete it->second;
    }
    _triggerEvents[kind] = event;
    if (event)
        event->setWidget(this);
}

void Widget::setTrigger(int kind, int triggerId) {
    // The focus trigger carries a value because changeFocus writes 1 or 0 into it.
    if (kind == kTriggerFocus)
        setTriggerEvent(kind, new TriggerValueEvent(triggerId));
    else
        setTriggerEvent(kind, new TriggerEvent(triggerId));
}

void Widget::setBorderWidth(float width) {
    _borderWidth = width;
    onGeometryChanged();
}

void Widget::setBounds(const QmPoint2D& topLeft, const QmPoint2D& bottomRight) {
    // An exact match is dropped without notice, so repeating a layout costs nothing.
    // setActiveRegion has no such test and notifies every time.
    if (_activeRegion.left == topLeft.x && _activeRegion.top == topLeft.y && _activeRegion.right == bottomRight.x &&
        _activeRegion.bottom == bottomRight.y)
        return;
    _activeRegion.left = topLeft.x;
    _activeRegion.top = topLeft.y;
    _activeRegion.right = bottomRight.x;
    _activeRegion.bottom = bottomRight.y;
    // _impl is told first, so onGeometryChanged runs after it has heard of the new box.
    if (_impl)
        _impl->geometryChanged();
    onGeometryChanged();
}

void Widget::setActiveRegion(const ActiveRegion& region) {
    _activeRegion = region;
    if (_impl)
        _impl->geometryChanged();
    onGeometryChanged();
}

void Widget::setFontPattern(const FontPattern& pattern, bool inherited) {
    // Face, size, weight, slant and style are compared through the key alone. A caller that edits
    // those fields must call updateKey before passing the pattern, or the change goes unnoticed.
    if (_fontPattern.key == pattern.key && _fontPattern.colors == pattern.colors && _fontInherited == inherited)
        return;
    _fontPattern = pattern;
    _fontPattern.updateKey();
    _fontChanged = true;
    _fontInherited = inherited;
    if (_impl)
        _impl->fontChanged();
}

// With onlyIfInherited the value counts as handed down and is ignored by a widget that has its own
// setting. Without it the value becomes the widget's own and ends the inheritance.
void Widget::setSensitive(bool sensitive, bool onlyIfInherited) {
    if (!onlyIfInherited || _sensitivityInherited) {
        _sensitive = sensitive;
        const int before = _state;
        // The look follows the state: a screen greyed behind a dialog shows it, and a button
        // left highlighted when the screen was greyed loses the highlight when it comes back.
        // The focused one comes back focused: drawn plain, the menu a player returned to showed
        // no focus though Return pressed its first button.
        setState(!sensitive ? kInsensitive : hasFocus() ? kFocused : kNormal);
        if (_state != before)
            refresh();
    }
    if (!onlyIfInherited)
        _sensitivityInherited = false;
    // Runs even when the widget ignored a handed-down value.
    onSensitivityChanged();
}

void Widget::setSound(int index, const std::string& sound) {
    // An index outside the set is ignored, not redirected to the normal entry as ColorSet does.
    if (index >= 0 && index < kStateCount)
        _soundSet[std::size_t(index)] = sound;
}

void Widget::show() {
    if (_visible)
        return;
    // Set before the handlers, so a nested show from one of them finds _visible true and returns.
    _visible = true;
    onShow();
    if (_impl)
        _impl->show();
    onShown();
}

void Widget::hide() {
    if (!_visible)
        return;
    _visible = false;
    onHide();
    if (_impl)
        _impl->hide();
}

bool Widget::arm(InputEvent& event) {
    if (!hasFocus() || isArmed())
        return false;
    // The state has to change before playStateSound, which picks the sound by _state. onArm runs
    // in between, so a state it sets decides the sound.
    setState(kArmed);
    const bool result = onArm(event);
    playStateSound();
    if (_impl)
        _impl->armed();
    queueTrigger(kTriggerArmed, event);
    return result;
}

bool Widget::disarm(InputEvent& event) {
    if (!isArmed())
        return false;
    setState(kNormal);
    playStateSound();
    const bool result = onDisarm(event);
    if (_impl)
        _impl->disarmed();
    return result;
}

// Runs through kActive and ends in kFocused within one call, so kActive lasts just long enough for
// the sound, _impl and the trigger. The widget must be focused and armed first.
bool Widget::activate(InputEvent& event) {
    if (!hasFocus() || !isArmed() || isActive())
        return false;
    // A handler that returns true takes the activation over: the state change, sound,
    // notifications and trigger below are all skipped.
    if (onActivate(event))
        return true;
    setState(kActive);
    playStateSound();
    if (_impl)
        _impl->activated();
    queueTrigger(kTriggerActivate, event);
    setState(kFocused);
    const bool result = onActivated(event);
    if (_impl)
        _impl->deactivated();
    return result;
}

bool Widget::focus() { return changeFocus(true, nullptr); }

bool Widget::focus(InputEvent& event) { return changeFocus(true, &event); }

bool Widget::unfocus() { return changeFocus(false, nullptr); }

bool Widget::unfocus(InputEvent& event) { return changeFocus(false, &event); }

// Gains or loses the focus; with an event, the widget's own handler runs and its focus trigger
// (value 1 on gaining, 0 on losing) is queued on the event.
bool Widget::changeFocus(bool gain, InputEvent* event) {
    // Already being in the wanted state counts as success, with no sound, handler or trigger.
    if (hasFocus() == gain)
        return true;
    // The parent keeps track of the focused child, so a widget without one can neither gain nor
    // lose the focus.
    if (_parent == nullptr)
        return false;
    // The parent hears of the change while _hasFocus still holds the old value.
    if (gain)
        _parent->onChildFocus(this);
    else
        _parent->onChildUnfocus(this);
    _hasFocus = gain;
    setState(gain ? kFocused : kNormal);
    if (event != nullptr) {
        if (gain)
            onFocus(*event);
        else
            onUnfocus(*event);
    }
    playStateSound();
    if (_impl) {
        if (gain)
            _impl->focused();
        else
            _impl->unfocused();
    }
    if (event != nullptr) {
        if (TriggerEvent* trigger = getTriggerEvent(kTriggerFocus)) {
            // setTriggerEvent accepts any event type for the focus kind, so the value is written
            // just for one that has it.
            if (trigger->_type == TriggerEvent::kValue)
                trigger->setValue(gain ? 1.0f : 0.0f);
            event->triggers.push_back(trigger);
        }
    }
    return true;
}

bool Widget::drag(InputEvent& event) {
    if (!hasFocus())
        return false;
    setState(kDragging);
    const bool result = onDrag(event);
    playStateSound();
    if (_impl)
        _impl->dragged();
    queueTrigger(kTriggerDrag, event);
    return result;
}

bool Widget::moveBy(float dx, float dy) {
    _activeRegion.translate(dx, dy);
    // _impl gets the distance through moveBy instead of geometryChanged, and onGeometryChanged is
    // not called.
    if (_impl)
        _impl->moveBy(dx, dy);
    return false;
}

// The result is false on every path; whether the widget took the input shows in event.consumed.
bool Widget::handleInput(InputEvent& event, bool /*propagate*/) {
    if (!isSensitive() || !isVisible())
        return false;
    switch (event.kind) {
    case InputEvent::kPointer: {
        auto& pointer = static_cast<PointerInputEvent&>(event);
        const unsigned bits = _pointerMask & unsigned(pointer.flags);
        const bool inside = _activeRegion.boxOnly().contains(QmPoint2D(pointer.x, pointer.y));
        // Position comes before the buttons so that a press in the same event finds the focus arm
        // needs.
        if (bits & PointerInputEvent::kPosition) {
            if (inside) {
                focus(event);
                // An armed widget keeps the focus when the pointer leaves it. Coming back and
                // releasing inside still activates it, while releasing outside disarms it.
                event.consumed = true;
            } else if (hasFocus() && !isArmed()) {
                unfocus(event);
            }
        }
        if ((bits & (PointerInputEvent::kDragX | PointerInputEvent::kDragY)) && hasFocus()) {
            drag(event);
            event.consumed = true;
        }
        if (bits & PointerInputEvent::kLeftPressed) {
            if (inside) {
                arm(event);
                event.consumed = true;
            } else {
                disarm(event);
            }
        }
        if (bits & PointerInputEvent::kLeftReleased) {
            if (isArmed() && inside) {
                activate(event);
                event.consumed = true;
            } else {
                disarm(event);
            }
        }
        break;
    }
    case InputEvent::kKeyboard: {
        const auto& key = static_cast<const KeyboardInputEvent&>(event);
        // A trigger already on the event wins over this widget's bindings. findBinding comes last
        // because it overwrites _pendingTrigger on a match.
        if (event.triggers.empty() && hasFocus() && findBinding(key.keyCode, key.keyGroup, key.value)) {
            event.triggers.push_back(_pendingTrigger);
            event.consumed = true;
        }
        break;
    }
    case InputEvent::kNavigation: {
        const auto& navigation = static_cast<const NavigationInputEvent&>(event);
        if (navigation.direction < 0 || navigation.direction >= int(_navigationEvents.size()))
            break;
        // Button A held on presses nothing more: one press of Return is one press of a button.
        if (navigation.repeat)
            break;
        const int id = _navigationEvents[std::size_t(navigation.direction)];
        Window* window = getWindow();
        // Id 0 means nothing is assigned to that direction.
        if (id == 0 || window == nullptr)
            break;
        // A kind of 0 ends the matter here. Otherwise the event is sent through the window, so the
        // widget that reacts may be a different one. The navigation event is a temporary pointing
        // at the input event; handlers must not keep either.
        if (const int kind = window->getDomainEventKind(id)) {
            window->handleDomainEvent(DomainNavigationEvent(id, kind, &event));
            event.consumed = true;
        }
        break;
    }
    default:
        break;
    }
    return false;
}

void Widget::prepareResolutionChange() {
    if (_impl)
        _impl->prepareResolutionChange();
}

void Widget::finishResolutionChange() {
    if (_impl)
        _impl->finishResolutionChange();
}

void Widget::refresh() {
    if (_impl)
        _impl->refresh();
}

bool Widget::findBinding(int keyCode, int keyGroup, int keyValue) {
    // The first match in order of adding wins, so a later duplicate is never reached. On a miss
    // _pendingTrigger keeps its old value.
    for (Binding* binding : _bindings)
        if (binding->keyCode == keyCode && binding->keyGroup == keyGroup && binding->keyValue == keyValue) {
            _pendingTrigger = binding->trigger;
            return true;
        }
    return false;
}

void Widget::addBinding(int keyCode, int keyGroup, int triggerId, int keyValue) {
    _bindings.push_back(new Binding(keyCode, keyGroup, triggerId, keyValue));
}

void Widget::clearBindings() {
    for (Binding* binding : _bindings)
        delete binding;
    _bindings.clear();
    // It may point at a trigger that was just deleted with its binding.
    _pendingTrigger = nullptr;
}

void Widget::restore() {
    // Brings back what suspend hid and whatever is visible by default. A widget that was hidden
    // before suspend and is not visible by default stays hidden.
    if (_defaultVisible || _hiddenBySuspend) {
        show();
        _hiddenBySuspend = false;
    }
}

void Widget::suspend() {
    if (isVisible()) {
        hide();
        _hiddenBySuspend = true;
    }
}

void Widget::addDomainEvent(int id, int kind) {
    _domainIds.push_back(id);
    // Without a window above it the widget records the id but registers no kind, so attach it to
    // the tree first.
    if (Window* window = getWindow())
        window->registerDomainEvent(id, kind);
}

void Widget::setNavigationEvent(int direction, int domainId) {
    if (direction >= 0 && direction < int(_navigationEvents.size()))
        _navigationEvents[std::size_t(direction)] = domainId;
}

void Widget::setLayer1(const Pattern& pattern, bool onlyIfInherited) {
    if (!onlyIfInherited) {
        _layer1 = pattern;
        _layer1Inherited = false;
        _layer1Changed = true;
    } else if (_layer1Inherited) {
        _layer1 = pattern;
        _layer1Changed = true;
    }
    // From here on layer1ColorOf reads this widget's colours, even while _layer1Inherited still
    // sends getLayer1 to the parent.
    _hasLayer1Colors = true;
}

bool Widget::setLayer2(const Pattern& pattern, bool onlyIfInherited) {
    bool assigned = false;
    if (!onlyIfInherited) {
        _layer2 = pattern;
        _layer2Inherited = false;
        _layer2Changed = assigned = true;
    } else if (_layer2Inherited) {
        _layer2 = pattern;
        _layer2Changed = assigned = true;
    }
    _hasLayer2Colors = true;
    // Tells the caller whether the pattern was taken; it is false when the widget has its own and
    // onlyIfInherited is set.
    return assigned;
}

const Pattern& Widget::getLayer1() const {
    const Widget* w = this;
    // Stops at the nearest widget with its own pattern, or at the root whatever its flag says.
    while (w->_layer1Inherited && w->_parent != nullptr)
        w = w->_parent;
    return w->_layer1;
}

const Pattern& Widget::getLayer2() const {
    const Widget* w = this;
    while (w->_layer2Inherited && w->_parent != nullptr)
        w = w->_parent;
    return w->_layer2;
}

void Widget::handleDomainEvent(const DomainEvent& event) {
    // Widgets react to the ids given to addDomainEvent and ignore the rest.
    if (std::find(_domainIds.begin(), _domainIds.end(), event.getId()) == _domainIds.end())
        return;
    switch (event.getKind()) {
    case DomainEvent::kValue: _handleDomainValueEvent(event); break;
    case 2: _handleDomainEvent2(event); break;
    case DomainEvent::kRange: _handleDomainRangeEvent(event); break;
    case DomainEvent::kString: _handleDomainStringEvent(event); break;
    case DomainEvent::kStringList: _handleDomainStringListEvent(event); break;
    case 7: _handleDomainEvent7(event); break;
    case DomainEvent::kSound: _handleDomainSoundEvent(event); break;
    case DomainEvent::kSoundSet: _handleDomainSoundSetEvent(event); break;
    case DomainEvent::kLayerColor: _handleDomainLayerColorEvent(event); break;
    case DomainEvent::kLayerColorSet: _handleDomainLayerColorSetEvent(event); break;
    case DomainEvent::kBool: _handleDomainBoolEvent(event); break;
    case DomainEvent::kTime: _handleDomainTimeEvent(event); break;
    case DomainEvent::kVisible: _handleDomainVisibleEvent(event); break;
    case DomainEvent::kSensitive: _handleDomainSensitiveEvent(event); break;
    case DomainEvent::kNavActivate:
    case DomainEvent::kNavFocus:
    case DomainEvent::kNavFocusNext:
    case DomainEvent::kNavFocusPrev: _handleDomainNavigationEvent(event); break;
    default: break;
    }
    // Runs for each accepted id, including kinds the switch does not know.
    refresh();
}

void Widget::_handleDomainSensitiveEvent(const DomainEvent& event) {
    if (const auto* e = dynamic_cast<const DomainSensitiveEvent*>(&event)) {
        // Passing false makes this the widget's own setting, so it no longer follows its parent.
        setSensitive(e->_sensitive, false);
        _appearanceChanged = true;
    }
}

void Widget::_handleDomainVisibleEvent(const DomainEvent& event) {
    if (const auto* e = dynamic_cast<const DomainVisibleEvent*>(&event)) {
        if (e->_show != 0)
            show();
        else
            hide();
    }
}

void Widget::_handleDomainSoundEvent(const DomainEvent& event) {
    if (const auto* e = dynamic_cast<const DomainSoundEvent*>(&event))
        setSound(e->_index, e->_sound);
}

void Widget::_handleDomainSoundSetEvent(const DomainEvent& event) {
    if (const auto* e = dynamic_cast<const DomainSoundSetEvent*>(&event))
        setSoundSet(e->_sounds);
}

void Widget::_handleDomainLayerColorEvent(const DomainEvent& event) {
    const auto* e = dynamic_cast<const DomainLayerColorEvent*>(&event);
    if (e == nullptr)
        return;
    // Other layer numbers change no colour. A state outside 0..5 lands in the normal entry through
    // ColorSet.
    if (e->_layer == 1)
        _layer1.setColor(e->_state, e->_color);
    else if (e->_layer == 2)
        _layer2.setColor(e->_state, e->_color);
    _appearanceChanged = true;
}

void Widget::_handleDomainLayerColorSetEvent(const DomainEvent& event) {
    const auto* e = dynamic_cast<const DomainLayerColorSetEvent*>(&event);
    if (e == nullptr)
        return;
    if (e->_layer == 1)
        _layer1.colors = e->_colors;
    else if (e->_layer == 2)
        _layer2.colors = e->_colors;
    _appearanceChanged = true;
}

void Widget::_handleDomainNavigationEvent(const DomainEvent& event) {
    const auto* e = dynamic_cast<const DomainNavigationEvent*>(&event);
    // The input event is required, because the transitions below queue their triggers on it.
    if (e == nullptr || e->_input == nullptr)
        return;
    InputEvent& input = *e->_input;
    if (event.getKind() == DomainEvent::kNavFocus) {
        focus(input);
        return;
    }
    // The next and previous kinds do nothing in this handler.
    if (event.getKind() != DomainEvent::kNavActivate)
        return;
    // Activate this widget, then give the focus back to where it was.
    Window* window = getWindow();
    // Remembered before the focus moves. With A focused and the event meant for B, B gains the
    // focus, arms, activates and loses it, then A is focused again. If B had it already, nothing
    // is handed back.
    Widget* focused = window ? window->getFocusedChild() : nullptr;
    if (focused != this)
        focus(input);
    arm(input);
    activate(input);
    if (focused != this) {
        unfocus(input);
        if (focused != nullptr)
            focused->focus(input);
    }
}

void Widget::playStateSound() {
    const std::string& sound = getSound(_state);
    if (sound.empty())
        return;
    UISubsystem* ui = UISubsystem::getInstanceOrNull();
    // Without a UI subsystem the volume counts as 0, so nothing plays. A volume of exactly 0.01 is
    // silent too.
    const float volume = ui ? ui->getSoundVolume() : 0.0f;
    if (volume > kSoundThreshold)
        soundHook()(sound, volume);
}

void Widget::queueTrigger(int kind, InputEvent& event) {
    // The event receives the pointer while the widget keeps ownership; a kind with no trigger adds
    // nothing.
    if (TriggerEvent* trigger = getTriggerEvent(kind))
        event.triggers.push_back(trigger);
}

} // namespace VykUi
