/*
 * Keeps a thumb's region and a value in step along one axis of the widget's region. computeScale
 * turns the range into window units per value unit, setValue shifts the thumb by the missing
 * distance, and updateValueFromThumb reads the value back from where the thumb ended up. Presses,
 * drags, keys and value events all finish with that reading. The scale has to be current before a
 * value is set.
 */
#include "ui/widgets/slider.h"

#include "core/events/domain_value_event.h"
#include "core/events/trigger_event.h"
#include "ui/widgets/widget_impl_factory.h"

#include <algorithm>
#include <cmath>

namespace VykUi {

Slider::Slider(const std::string& name, Widget* parent) : Widget(name, parent) {
    _sliderImpl = WidgetImplFactory::getSingletonPtr()->createSliderImpl(this);
    setImpl(_sliderImpl);
    computeScale();
    setValue(0.0f);
    addPointerMask(PointerInputEvent::kPosition | PointerInputEvent::kLeftPressed | PointerInputEvent::kLeftReleased |
                   PointerInputEvent::kDragX | PointerInputEvent::kDragY);
}

Slider::~Slider() {
    setImpl(nullptr);
    delete _sliderImpl;
}

void Slider::setTrigger(int kind, int triggerId) {
    setTriggerEvent(kind, new TriggerValueEvent(triggerId));
}

void Slider::update() {
    if (_sliderImpl)
        _sliderImpl->update();
}

float Slider::getTrackLength() const {
    const ActiveRegion& r = getActiveRegion();
    return isHorizontal() ? r.right - r.left : r.top - r.bottom;
}

float Slider::getCrossLength() const {
    const ActiveRegion& r = getActiveRegion();
    return isHorizontal() ? r.top - r.bottom : r.right - r.left;
}

void Slider::computeScale() {
    // The span keeps its sign, so a range given backwards still maps onto the track: lower 10 and
    // upper 0 on a track 0.5 long give -0.05 per unit, and the value 4 lies (4 - 10) * -0.05 = 0.3
    // from the start. Nearly equal bounds would divide by almost zero, so the track length stands
    // in.
    const float span = _upper - _lower;
    _unitsPerValue = std::fabs(span) >= kEmptyRange ? getTrackLength() / span : getTrackLength();
    _halfUnit = 0.5f * _unitsPerValue;
}

void Slider::setRange(float upper, float lower) {
    _upper = upper;
    _lower = lower;
    computeScale();
    setValue(_value);
}

void Slider::setValue(float value) {
    float v = std::clamp(value, std::min(_lower, _upper), std::max(_lower, _upper));
    // Position along the track in value units from the lower bound.
    float position = _inverted ? _upper - v : v - _lower;
    const ActiveRegion& r = getActiveRegion();
    // With a range of 0 to 10 on a track 0.5 long, the value 4 lies 0.2 from the left or bottom
    // end, or 0.3 when inverted.
    const float target = (isHorizontal() ? r.left : r.bottom) + position * _unitsPerValue;
    moveThumbBy(target - thumbAnchor());
    updateValueFromThumb();
}

float Slider::thumbAnchor() const {
    const ActiveRegion& t = _thumbRegion;
    if (isHorizontal()) {
        if (_anchor == 1)
            return t.right;
        if (_anchor == 2)
            return t.left;
        return t.left + (t.right - t.left) * 0.5f;
    }
    if (_anchor == 1)
        return t.top;
    if (_anchor == 2)
        return t.bottom;
    return t.bottom + _thumbSize * 0.5f;
}

bool Slider::moveThumbBy(float d) {
    const ActiveRegion& r = getActiveRegion();
    if (isHorizontal()) {
        const float half = (_thumbRegion.right - _thumbRegion.left) / 2.0f;
        // The limit is on the centre, so half the thumb may stand out past either end. The value
        // is left alone; callers follow with updateValueFromThumb.
        const float centre = std::clamp(_thumbRegion.left + half + d, std::min(r.left, r.right), std::max(r.left, r.right));
        _thumbRegion.left = centre - half;
        _thumbRegion.right = centre + half;
    } else {
        const float half = (_thumbRegion.top - _thumbRegion.bottom) / 2.0f;
        const float centre = std::clamp(_thumbRegion.bottom + half + d, std::min(r.bottom, r.top), std::max(r.bottom, r.top));
        _thumbRegion.bottom = centre - half;
        _thumbRegion.top = centre + half;
    }
    if (isVisible() && _sliderImpl)
        _sliderImpl->placeThumb();
    return true;
}

void Slider::updateValueFromThumb() {
    const ActiveRegion& r = getActiveRegion();
    float position = (thumbAnchor() - (isHorizontal() ? r.left : r.bottom)) / _unitsPerValue;
    float v = _inverted ? _upper - position : _lower + position;
    // A zero-length track gives no number: the value is the lower bound.
    if (std::isnan(v) || !std::isfinite(v))
        v = _lower;
    v = std::clamp(v, std::min(_lower, _upper), std::max(_lower, _upper));
    if (_integral)
        v = std::trunc(v + 0.5f);
    _value = v;
}

void Slider::setThumbSize(float fraction) {
    _thumbSize = getTrackLength() * fraction;
    layoutThumb();
}

void Slider::layoutThumb() {
    _thumbRegion = getActiveRegion().boxOnly();
    const ActiveRegion& r = getActiveRegion();
    if (isHorizontal()) {
        _thumbRegion.left = r.left - _thumbSize / 2.0f;
        _thumbRegion.right = r.left + _thumbSize / 2.0f;
    } else if (!_inverted) {
        // A vertical thumb starts wholly inside the track, at the end of the lower bound: the
        // bottom, or the top when inverted.
        _thumbRegion.top = r.bottom + _thumbSize;
    } else {
        _thumbRegion.bottom = r.top - _thumbSize;
    }
    if (isVisible() && _sliderImpl)
        _sliderImpl->placeThumb();
}

void Slider::onGeometryChanged() {
    computeScale();
    setValue(_value);
    layoutThumb();
}

void Slider::stepTowardPointer(InputEvent& event, int triggerKind) {
    if (event.kind == InputEvent::kPointer && _unitsPerValue != 0.0f) {
        const auto& pointer = static_cast<const PointerInputEvent&>(event);
        const float p = isHorizontal() ? pointer.x : pointer.y;
        const float d = p - thumbAnchor();
        // Within half a unit the thumb stays put; the scale may be negative, hence the absolute
        // value. At 0.05 per unit, a pointer 0.03 away is 0.6 units and moves the thumb one unit,
        // and 0.06 away is 1.2 units and moves it two.
        if (d > std::fabs(_halfUnit) || d < -std::fabs(_halfUnit)) {
            const float units = d / _unitsPerValue;
            const float steps = units > 0.0f ? std::ceil(units) : std::floor(units);
            moveThumbBy(steps * _unitsPerValue);
        }
    }
    // Done even when the thumb has not moved, so the trigger carries the present value.
    updateValueFromThumb();
    if (TriggerEvent* trigger = getTriggerEvent(triggerKind); trigger && trigger->_type == TriggerEvent::kValue)
        trigger->setValue(_value);
}

bool Slider::stepByKey(int direction, InputEvent& event) {
    if (direction == 0)
        return false;
    constexpr float kKeySteps = 20.0f;  // presses from one end of the range to the other
    float step = std::fabs(_upper - _lower) / kKeySteps;
    // A range of 0 to 100 steps by 5. A range of 0 to 7 gives 0.35, which rounds to 0 and would
    // never move the value, so the step is at least 1.
    if (_integral)
        step = std::max(1.0f, std::round(step));
    setValue(_value + (direction > 0 ? step : -step));
    // Reached at the end of the range too, so a press that changes nothing still queues its
    // trigger and returns true.
    for (int kind : {kTriggerActivate, kTriggerArmed, kTriggerDrag})
        if (TriggerEvent* trigger = getTriggerEvent(kind)) {
            if (trigger->_type == TriggerEvent::kValue)
                trigger->setValue(_value);
            event.triggers.push_back(trigger);
            break;
        }
    return true;
}

bool Slider::onArm(InputEvent& event) {
    stepTowardPointer(event, kTriggerArmed);
    return false;
}

bool Slider::onDrag(InputEvent& event) {
    stepTowardPointer(event, kTriggerDrag);
    return false;
}

void Slider::_handleDomainValueEvent(const DomainEvent& event) {
    // Events of another type are ignored, and a value taken this way queues no trigger.
    if (const auto* e = dynamic_cast<const DomainValueEvent*>(&event))
        setValue(e->getValue());
}

} // namespace VykUi
