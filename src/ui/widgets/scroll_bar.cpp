/*
 * Keeps the bar's value in its slider: getValue and setValue pass straight through to it, and
 * button and key steps take the same way. A part may be absent, so the methods test the pointers
 * before using them. Giving the bar a new part leads to onGeometryChanged, which lays out the
 * parts from the bar's own region. onShown tags the parts' triggers with ids, and handleInput
 * later finds those triggers in the event, turns the button ones into steps and removes them.
 */
#include "ui/widgets/scroll_bar.h"

#include "ui/widgets/push_button.h"
#include "ui/widgets/slider.h"
#include "core/events/trigger_event.h"
#include "ui/widgets/widget_impl_factory.h"

#include <algorithm>

namespace VykUi {

ScrollBar::ScrollBar(const std::string& name, Widget* parent, bool withParts) : Widget(name, parent) {
    _scrollImpl = WidgetImplFactory::getSingletonPtr()->createScrollBarImpl(this);
    setImpl(_scrollImpl);
    // Parts made here are vertical; for a horizontal bar createParts is called with a non-zero
    // orientation.
    if (withParts)
        createParts(0);
    addPointerMask(PointerInputEvent::kPosition | PointerInputEvent::kLeftPressed | PointerInputEvent::kLeftReleased |
                   PointerInputEvent::kDragX | PointerInputEvent::kDragY);
}

ScrollBar::~ScrollBar() {
    // The impl is detached before it is deleted, because the Widget destructor still runs after
    // this body and must not be left with a dangling pointer.
    setImpl(nullptr);
    delete _scrollImpl;
    deletePart(_button1);
    deletePart(_button2);
    deletePart(_slider);
}

void ScrollBar::createParts(int orientation) {
    // Stored first, since onGeometryChanged and setSlider both read it.
    _orientation = orientation;
    onGeometryChanged();
    auto* first = new PushButton(getName() + " Button1", this, true);
    auto* second = new PushButton(getName() + " Button2", this, true);
    // The widget names follow position and the members follow function: the widget named Button1
    // sits at the top or the left, but on a horizontal bar it fills the button 2 place and so
    // steps the value up.
    if (orientation == 0) {
        setButton1(first);
        setButton2(second);
    } else {
        setButton2(first);
        setButton1(second);
    }
    setSlider(new Slider(getName() + " Slider", this));
}

void ScrollBar::setSlider(Slider* slider) {
    // Without this test, setting the current slider again would delete the very object being kept.
    if (slider == _slider)
        return;
    deletePart(_slider);
    _slider = slider;
    if (_slider == nullptr)
        return;
    _slider->_orientation = _orientation != 0 ? 1 : 0;
    onGeometryChanged();
    _slider->_anchor = 0;
    _slider->_inverted = true;
    _slider->_integral = true;
    // onShown reaches only the parts present when the bar is shown, so a slider given to a visible
    // bar has to be shown here.
    if (isVisible())
        _slider->show();
}

// The place is a reference to the member itself, so one body serves both buttons. The layout runs
// after the swap because the new button needs its region.
void ScrollBar::replaceButton(PushButton*& place, PushButton* button) {
    if (button == place)
        return;
    replacePart(place, button);
    onGeometryChanged();
}

void ScrollBar::setButton1(PushButton* button) {
    replaceButton(_button1, button);
}

void ScrollBar::setButton2(PushButton* button) {
    replaceButton(_button2, button);
}

void ScrollBar::applyItemCounts() {
    if (_slider == nullptr)
        return;
    // Both counts must be at least 1, which also keeps the division below from meeting zero. With
    // 20 items and 5 visible the thumb takes 5 / 20 = 0.25 of the track; with 3 items and 5
    // visible the minimum caps it at 3 / 3 = 1.
    if (_itemCount >= 1 && _visibleCount >= 1) {
        _slider->setRange(float(_itemCount), 0.0f);
        _slider->setThumbSize(float(std::min(_itemCount, _visibleCount)) / float(_itemCount));
    } else {
        _slider->setRange(1.0f, 0.0f);
        _slider->setThumbSize(0.0f);
    }
}

void ScrollBar::setItemCount(int count) {
    // The count is stored even without a slider, and the two counts may be set in either order, as
    // each call works from both.
    _itemCount = count;
    applyItemCounts();
}

void ScrollBar::setVisibleItemCount(int count) {
    _visibleCount = count;
    applyItemCounts();
}

void ScrollBar::setButtonLayer1(const Pattern& pattern) {
    // The pattern goes to both buttons or to neither, so a bar with a single button keeps that
    // button's look.
    if (_button1 && _button2) {
        _button1->setLayer1(pattern, false);
        _button2->setLayer1(pattern, false);
    }
}

void ScrollBar::setButtonLayer2(const Pattern& pattern) {
    if (_button1 && _button2) {
        _button1->setLayer2(pattern, false);
        _button2->setLayer2(pattern, false);
    }
}

void ScrollBar::setSliderLayer1(const Pattern& pattern) {
    if (_slider)
        _slider->setLayer1(pattern, false);
}

void ScrollBar::setSliderLayer2(const Pattern& pattern) {
    if (_slider)
        _slider->setLayer2(pattern, false);
}

void ScrollBar::setSliderThumbPattern(const Pattern& pattern) {
    if (_slider)
        _slider->setThumbPattern(pattern);
}

float ScrollBar::getValue() const {
    return _slider ? _slider->getValue() : 0.0f;
}

void ScrollBar::setValue(float value) {
    if (_slider)
        _slider->setValue(value);
}

void ScrollBar::update() {
    if (!isVisible())
        return;
    if (_slider)
        _slider->update();
    if (_scrollImpl)
        _scrollImpl->update();
    if (_button1)
        _button1->update();
    if (_button2)
        _button2->update();
}

void ScrollBar::onGeometryChanged() {
    const ActiveRegion& r = getActiveRegion();
    // A bar shorter than four buttons (a message's three reason lines) keeps half its length
    // for the track: at full length the two buttons left the thumb a few pixels to move in.
    const float length = _orientation == 0 ? r.top - r.bottom : r.right - r.left;
    // A length of 0.5 gives buttons of 0.04 and a track of 0.42; a length of 0.08 gives 0.02 each
    // and a track of 0.04. A region with its edges reversed counts as length 0, so the buttons
    // shrink to nothing instead of getting a negative size.
    const float g = std::min(kButtonLength, std::max(length, 0.0f) / 4.0f);
    if (_orientation == 0) {
        if (_button1)
            _button1->setActiveRegion(ActiveRegion::box(r.left, r.top, r.right, r.top - g));
        if (_button2)
            _button2->setActiveRegion(ActiveRegion::box(r.left, r.bottom + g, r.right, r.bottom));
        if (_slider)
            _slider->setActiveRegion(ActiveRegion::box(r.left, r.top - g, r.right, r.bottom + g));
    } else {
        if (_button1)
            _button1->setActiveRegion(ActiveRegion::box(r.right - g, r.top, r.right, r.bottom));
        if (_button2)
            _button2->setActiveRegion(ActiveRegion::box(r.left, r.top, r.left + g, r.bottom));
        if (_slider)
            _slider->setActiveRegion(ActiveRegion::box(r.left + g, r.top, r.right - g, r.bottom));
    }
}

// The parts' triggers are set again on every show, replacing the older ones.
void ScrollBar::onShown() {
    if (_button1) {
        _button1->show();
        // handleInput tells the two buttons apart by these ids.
        _button1->setTrigger(kTriggerArmed, kButton1Armed);
        _button1->setTrigger(kTriggerActivate, kButton1Activate);
    }
    if (_button2) {
        _button2->show();
        _button2->setTrigger(kTriggerArmed, kButton2Armed);
        _button2->setTrigger(kTriggerActivate, kButton2Activate);
    }
    if (_slider) {
        _slider->show();
        _slider->setTrigger(kTriggerArmed, kSliderArmed);
        _slider->setTrigger(kTriggerDrag, kSliderDrag);
    }
}

void ScrollBar::onHide() {
    if (_button1)
        _button1->hide();
    if (_button2)
        _button2->hide();
    if (_slider)
        _slider->hide();
}

bool ScrollBar::isPart(const Widget* widget) const {
    // An empty place holds null, so without the null test a trigger that has no widget would pass
    // for a part's.
    return widget != nullptr && (widget == _slider || widget == _button1 || widget == _button2);
}

bool ScrollBar::handleInput(InputEvent& event, bool propagate) {
    if (!isSensitive() || !isVisible())
        return false;
    // The parts, slider first.
    if (_slider)
        _slider->handleInput(event, propagate);
    if (_button1)
        _button1->handleInput(event, propagate);
    if (_button2)
        _button2->handleInput(event, propagate);
    // The parts' triggers become steps and leave the list.
    const float value = getValue();
    // The value is read once, after the slider has handled the event, so a step starts from where
    // a drag left it. Steps within one event do not add up: from 7, button 2 gives 8 however many
    // of its armed triggers are listed.
    for (auto it = event.triggers.begin(); it != event.triggers.end();) {
        TriggerEvent* trigger = *it;
        if (!isPart(trigger->getWidget())) {
            ++it;
            continue;
        }
        // Only the armed ids move the value; the parts' activate and slider triggers are just
        // dropped.
        if (trigger->_id == kButton1Armed)
            setValue(value - 1.0f);
        else if (trigger->_id == kButton2Armed)
            setValue(value + 1.0f);
        it = event.triggers.erase(it);
    }
    // The bar itself.
    Widget::handleInput(event, propagate);
    return false;
}

bool ScrollBar::stepByKey(int direction, InputEvent& event) {
    if (_slider == nullptr || direction == 0)
        return false;
    // The sign alone counts, so a direction of 5 still moves one item.
    setValue(getValue() + (direction > 0 ? 1.0f : -1.0f));
    if (TriggerEvent* trigger = getTriggerEvent(kTriggerActivate)) {
        // The value is read back from the slider, not computed, so the trigger reports what the
        // slider actually holds after the step.
        if (trigger->_type == TriggerEvent::kValue)
            trigger->setValue(getValue());
        event.triggers.push_back(trigger);
    }
    return true;
}

bool ScrollBar::onArm(InputEvent&) {
    // Only a trigger of the value type is filled in; other types go out unchanged.
    if (TriggerEvent* trigger = getTriggerEvent(kTriggerArmed); trigger && trigger->_type == TriggerEvent::kValue)
        trigger->setValue(getValue());
    return false;
}

bool ScrollBar::onDrag(InputEvent&) {
    if (TriggerEvent* trigger = getTriggerEvent(kTriggerDrag); trigger && trigger->_type == TriggerEvent::kValue)
        trigger->setValue(getValue());
    return false;
}

} // namespace VykUi
