// Check box, state button and radio box (check_box.h).
#include "ui/widgets/check_box.h"

#include "ui/widgets/domain_events.h"
#include "ui/widgets/text_line.h"
#include "core/events/trigger_event.h"
#include "ui/widgets/widget_impl_factory.h"

#include <algorithm>
#include <cmath>

namespace VykUi {

namespace {

const ColorRgba kCheckRed{1.0f, 0.0f, 0.0f, 1.0f};
const ColorRgba kCheckGreen{0.0f, 1.0f, 0.0f, 1.0f};

} // namespace

// Check box -------------------------------------------------------------------------------------

CheckBox::CheckBox(const std::string& name, Widget* parent) : Widget(name, parent) {
    _checkImpl = WidgetImplFactory::getSingletonPtr()->createCheckBoxImpl(this);
    setImpl(_checkImpl);
    resetColors();
    addPointerMask(PointerInputEvent::kPosition | PointerInputEvent::kLeftPressed | PointerInputEvent::kLeftReleased);
    _textLine = new TextLine(name + "textLine", this);
}

CheckBox::~CheckBox() {
    setImpl(nullptr);
    delete _checkImpl;
    deletePart(_textLine);
}

void CheckBox::resetColors() {
    setLayer1(Pattern(ColorSet(kCheckRed)), false);
    _layer3 = Pattern(ColorSet(kCheckGreen));
}

void CheckBox::setBounds(const QmPoint2D& topLeft, const QmPoint2D& bottomRight) {
    Widget::setBounds(topLeft, bottomRight);
    _markRegion = getActiveRegion();
    if (_textLine)
        _textLine->setBounds(topLeft, bottomRight);
}

void CheckBox::setActiveRegion(const ActiveRegion& region) {
    Widget::setActiveRegion(region);
    _markRegion = region;
    if (_textLine)
        _textLine->setActiveRegion(region);
}

void CheckBox::update() {
    if (_checkImpl)
        _checkImpl->update();
    if (_textLine)
        _textLine->update();
}

void CheckBox::tellChecked() {
    if (isVisible() && _checkImpl)
        _checkImpl->setChecked(_checked);
}

void CheckBox::setChecked(bool checked) {
    _checked = checked;
    tellChecked();
}

void CheckBox::setText(const std::string& text) {
    if (_textLine)
        _textLine->setText(text);
}

void CheckBox::setAlignment(int alignment) {
    if (_textLine)
        _textLine->setAlignment(alignment);
}

void CheckBox::setAliasing(int value) {
    if (_textLine)
        _textLine->setAliasing(value);
}

void CheckBox::setTextLine(TextLine* line) {
    replacePart(_textLine, line);
}

const ActiveRegion* CheckBox::getTextLineGeometry() const {
    return _textLine ? &_textLine->getActiveRegion() : nullptr;
}

void CheckBox::setTextLineGeometry(const ActiveRegion& region) {
    if (_textLine)
        _textLine->setActiveRegion(region);
}

void CheckBox::onShown() {
    if (_textLine)
        _textLine->show();
    tellChecked();
}

void CheckBox::onHide() {
    if (_textLine)
        _textLine->hide();
}

void CheckBox::onGeometryChanged() {
    if (_textLine)
        _textLine->setActiveRegion(_textLine->getActiveRegion());
}

bool CheckBox::onArm(InputEvent& event) {
    if (_textLine)
        _textLine->arm(event);
    return false;
}

bool CheckBox::onDisarm(InputEvent& event) {
    if (_textLine)
        _textLine->disarm(event);
    return false;
}

// The toggle happens as an activation gets under way; it never vetoes it.
bool CheckBox::onActivate(InputEvent&) {
    setChecked(!_checked);
    return false;
}

bool CheckBox::onFocus(InputEvent& event) {
    if (_textLine)
        _textLine->focus(event);
    return false;
}

bool CheckBox::onUnfocus(InputEvent& event) {
    if (_textLine)
        _textLine->unfocus(event);
    return false;
}

void CheckBox::_handleDomainStringEvent(const DomainEvent& event) {
    if (const auto* e = dynamic_cast<const DomainStringEvent*>(&event))
        setText(e->getString());
}

void CheckBox::_handleDomainValueEvent(const DomainEvent& event) {
    if (const auto* e = dynamic_cast<const DomainValueEvent*>(&event))
        setChecked(e->getValue() != 0.0f);
}

void CheckBox::_handleDomainBoolEvent(const DomainEvent& event) {
    if (const auto* e = dynamic_cast<const DomainBoolEvent*>(&event))
        setChecked(e->_flag);
}

// State button -----------------------------------------------------------------------------------

StateButton::StateButton(const std::string& name, Widget* parent) : Widget(name, parent) {
    _stateImpl = WidgetImplFactory::getSingletonPtr()->createStateButtonImpl(this);
    setImpl(_stateImpl);
    createTextLine();
    createCheckBox();
}

StateButton::~StateButton() {
    setImpl(nullptr);
    delete _stateImpl;
    deletePart(_textLine);
    deletePart(_checkBox);
}

void StateButton::createTextLine() {
    setTextLine(new TextLine(getName() + "TextLine", this));
}

void StateButton::createCheckBox() {
    setCheckBox(new CheckBox(getName() + "CheckBox", this));
}

CheckBox* StateButton::requireCheckBox(const char* operation) const {
    if (_checkBox == nullptr)
        throw std::string("VykUi::StateButton::") + operation + "() -- Error: No CheckBox";
    return _checkBox;
}

bool StateButton::isChecked() const {
    return requireCheckBox("isChecked")->isChecked();
}

const Pattern& StateButton::getLayer3() const {
    return requireCheckBox("getLayer3")->getLayer3();
}

ColorRgba StateButton::getLayer3Color() const {
    return requireCheckBox("getLayer3Color")->getLayer3Color();
}

void StateButton::setText(const std::string& text) {
    requireCheckBox("setText")->setText(text);
}

void StateButton::setAlignment(int alignment) {
    requireCheckBox("setAlignment")->setAlignment(alignment);
}

void StateButton::setAliasing(int value) {
    requireCheckBox("setAliasing")->setAliasing(value);
}

void StateButton::setTextLine(TextLine* line) {
    if (line == _textLine)
        return;
    deletePart(_textLine);
    _textLine = line;
    onGeometryChanged();
}

void StateButton::setCheckBox(CheckBox* box) {
    if (box == _checkBox)
        return;
    deletePart(_checkBox);
    _checkBox = box;
    onGeometryChanged();
}

void StateButton::setActivateTriggerId(int id) {
    if (_checkBox)
        _checkBox->setTrigger(kTriggerActivate, id);
    setTrigger(kTriggerActivate, id);
}

void StateButton::onGeometryChanged() {
    const ActiveRegion& r = getActiveRegion();
    const float split = kTextShare * r.right;
    if (_textLine)
        _textLine->setActiveRegion(ActiveRegion::box(r.left, r.top, split, r.bottom));
    if (_checkBox) {
        const ActiveRegion box = ActiveRegion::box(split, r.top, r.right, r.bottom);
        _checkBox->setActiveRegion(box);
        _checkBox->setMarkRegion(box);
    }
}

bool StateButton::handleInput(InputEvent& event, bool propagate) {
    if (!isSensitive() || !isVisible())
        return false;
    if (_textLine)
        _textLine->handleInput(event, propagate);
    if (_checkBox)
        _checkBox->handleInput(event, propagate);
    // The box's triggers become the button's activation.
    int taken = 0;
    for (auto it = event.triggers.begin(); it != event.triggers.end();) {
        if (_checkBox != nullptr && (*it)->getWidget() == _checkBox) {
            it = event.triggers.erase(it);
            ++taken;
        } else {
            ++it;
        }
    }
    if (TriggerEvent* own = getTriggerEvent(kTriggerActivate))
        for (int i = 0; i < taken; ++i)
            event.triggers.push_back(own);
    return Widget::handleInput(event, propagate);
}

void StateButton::update() {
    if (_stateImpl)
        _stateImpl->update();
    if (_textLine)
        _textLine->update();
    if (_checkBox)
        _checkBox->update();
}

void StateButton::onShown() {
    if (_textLine)
        _textLine->show();
    if (_checkBox)
        _checkBox->show();
}

void StateButton::onHide() {
    if (_textLine)
        _textLine->hide();
    if (_checkBox)
        _checkBox->hide();
}

void StateButton::_handleDomainStringEvent(const DomainEvent& event) {
    if (const auto* e = dynamic_cast<const DomainStringEvent*>(&event))
        if (_textLine)
            _textLine->setText(e->getString());
}

// Radio box --------------------------------------------------------------------------------------

RadioBox::RadioBox(const std::string& name, Widget* parent) : Container(name, parent) {
    _radioImpl = WidgetImplFactory::getSingletonPtr()->createRadioBoxImpl(this);
    setImpl(_radioImpl);
    addPointerMask(PointerInputEvent::kPosition | PointerInputEvent::kLeftPressed | PointerInputEvent::kLeftReleased);
}

RadioBox::~RadioBox() {
    setImpl(nullptr);
    delete _radioImpl;
}

int RadioBox::activateId(Widget* button) {
    TriggerEvent* trigger = button ? button->getTriggerEvent(kTriggerActivate) : nullptr;
    return trigger ? trigger->_id : 0;
}

void RadioBox::setTrigger(int kind, int triggerId) {
    auto* trigger = new TriggerValueEvent(triggerId);
    trigger->setValue(float(activateId(_activeStateButton)));
    setTriggerEvent(kind, trigger);
}

void RadioBox::setActivateValue(int id) {
    if (TriggerEvent* trigger = getTriggerEvent(kTriggerActivate); trigger && trigger->_type == TriggerEvent::kValue)
        trigger->setValue(float(id));
}

void RadioBox::update() {
    if (_radioImpl)
        _radioImpl->update();
}

void RadioBox::chooseFromQueue(InputEvent& event) {
    auto found = std::find_if(event.triggers.begin(), event.triggers.end(),
                              [this](TriggerEvent* t) { return t->getWidget() && hasChild(t->getWidget()); });
    if (found == event.triggers.end())
        return;
    TriggerEvent* chosenTrigger = *found;
    auto* chosen = dynamic_cast<StateButton*>(chosenTrigger->getWidget());
    if (chosen != nullptr) {
        if (chosen == _activeStateButton) {
            // The click has just toggled the active option's box off: it stays the choice.
            if (chosen->getCheckBox())
                chosen->getCheckBox()->setChecked(true);
        } else {
            if (_activeStateButton && _activeStateButton->getCheckBox())
                _activeStateButton->getCheckBox()->setChecked(false);
            _activeStateButton = chosen;
        }
        setActivateValue(chosenTrigger->_id);
    }
    event.triggers.remove(chosenTrigger);
    if (TriggerEvent* own = getTriggerEvent(kTriggerActivate))
        event.triggers.push_back(own);
}

bool RadioBox::handleInput(InputEvent& event, bool propagate) {
    const bool result = Container::handleInput(event, propagate);
    chooseFromQueue(event);
    return result;
}

// A value event chooses by position; a negative one chooses the first option.
void RadioBox::_handleDomainValueEvent(const DomainEvent& event) {
    const auto* e = dynamic_cast<const DomainValueEvent*>(&event);
    if (e == nullptr)
        return;
    const std::vector<Widget*>& children = getChildren();
    long position = std::isfinite(e->getValue()) ? long(e->getValue()) : -1;
    if (position < 0)
        position = 0;
    if (children.empty() && _activeStateButton == nullptr)
        throw std::string("VykUi::RadioBox::_handleDomainValueEvent -- _activeStateButton is invalid");
    // A position past the options is ignored: the choice stays as it was.
    if (position >= long(children.size()))
        return;
    if (auto* button = dynamic_cast<StateButton*>(children[std::size_t(position)])) {
        _activeStateButton = button;
        setActivateValue(activateId(button));
        if (button->getCheckBox())
            button->getCheckBox()->setChecked(true);
    }
}

} // namespace VykUi
