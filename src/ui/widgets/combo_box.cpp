// Combo box (combo_box.h).
#include "ui/widgets/combo_box.h"

#include "ui/widgets/domain_events.h"
#include "ui/widgets/list_box.h"
#include "ui/widgets/push_button.h"
#include "ui/widgets/text_line.h"
#include "core/events/trigger_event.h"
#include "ui/widgets/widget_impl_factory.h"

#include <algorithm>
#include <vector>

namespace VykUi {

ComboBox::ComboBox(const std::string& name, Widget* parent, bool createChildren) : Widget(name, parent) {
    _comboImpl = WidgetImplFactory::getSingletonPtr()->createComboBoxImpl(this);
    setImpl(_comboImpl);
    addPointerMask(PointerInputEvent::kPosition);
    if (createChildren) {
        createListBox();
        createButton();
        createTextLine();
    }
}

ComboBox::~ComboBox() {
    deletePart(_listBox);
    deletePart(_button);
    deletePart(_textLine);
    setImpl(nullptr);
    delete _comboImpl;
}

void ComboBox::setTrigger(int kind, int triggerId) {
    setTriggerEvent(kind, new TriggerValueEvent(triggerId));
}

// Parts -------------------------------------------------------------------------------------------

void ComboBox::setListBox(ListBox* listBox) {
    if (listBox == _listBox)
        return;
    deletePart(_listBox);
    _listBox = listBox;
    if (_listBox == nullptr)
        return;
    _listBox->setActivateTriggerId(kListPickTrigger);
    _listBox->hide();
}

void ComboBox::setButton(PushButton* button) {
    replacePart(_button, button);
    if (_button)
        _button->setTrigger(kTriggerActivate, kButtonTrigger);
}

void ComboBox::setTextLine(TextLine* textLine) {
    replacePart(_textLine, textLine);
}

void ComboBox::createListBox() {
    setListBox(new ListBox(getName() + "listBox", this, true));
}

void ComboBox::createButton() {
    setButton(new PushButton(getName() + "button", this, true));
}

void ComboBox::createTextLine() {
    setTextLine(new TextLine(getName() + "textLine", this));
}

bool ComboBox::isChild(const Widget* widget) const {
    return widget != nullptr && (widget == _listBox || widget == _button || widget == _textLine);
}

// Forwarders --------------------------------------------------------------------------------------

void ComboBox::addItem(const std::string& text) {
    if (_listBox)
        _listBox->addItem(text);
}

void ComboBox::setStringList(const std::list<std::string>& strings) {
    if (_listBox)
        _listBox->setStringList(strings);
}

void ComboBox::setVisibleItemCount(int count) {
    if (_listBox)
        _listBox->setVisibleItemCount(count);
}

void ComboBox::setSelectedItemColors(const ColorRgba& text, const ColorRgba& background) {
    if (_listBox)
        _listBox->setSelectedItemColors(text, background);
}

void ComboBox::setNormalItemColors(const ColorRgba& text, const ColorRgba& background) {
    if (_listBox)
        _listBox->setNormalItemColors(text, background);
}

void ComboBox::setListBoxLayer1(const Pattern& pattern) {
    if (_listBox)
        _listBox->setLayer1(pattern, false);
}

void ComboBox::setListBoxLayer2(const Pattern& pattern) {
    if (_listBox)
        _listBox->setLayer2(pattern, false);
}

void ComboBox::setScrollBarButtonLayer1(const Pattern& pattern) {
    if (_listBox)
        _listBox->setScrollBarButtonLayer1(pattern);
}

void ComboBox::setScrollBarButtonLayer2(const Pattern& pattern) {
    if (_listBox)
        _listBox->setScrollBarButtonLayer2(pattern);
}

void ComboBox::setScrollBarSliderLayer1(const Pattern& pattern) {
    if (_listBox)
        _listBox->setScrollBarSliderLayer1(pattern);
}

void ComboBox::setScrollBarSliderLayer2(const Pattern& pattern) {
    if (_listBox)
        _listBox->setScrollBarSliderLayer2(pattern);
}

void ComboBox::setScrollBarThumbPattern(const Pattern& pattern) {
    if (_listBox)
        _listBox->setScrollBarThumbPattern(pattern);
}

void ComboBox::setButtonLayer1(const Pattern& pattern) {
    if (_button)
        _button->setLayer1(pattern, false);
}

void ComboBox::setButtonLayer2(const Pattern& pattern) {
    if (_button)
        _button->setLayer2(pattern, false);
}

void ComboBox::setButtonText(const std::string& text) {
    if (_button)
        _button->setText(text);
}

void ComboBox::setText(const std::string& text) {
    if (_textLine)
        _textLine->setText(text);
}

// Choosing ----------------------------------------------------------------------------------------

void ComboBox::showSelection() {
    if (_showSelection && _textLine && _listBox)
        _textLine->setText(_listBox->getSelectedText());
}

// Without an activate trigger of its own the pick still closes the list and shows its text.
void ComboBox::chooseFromTrigger(InputEvent& event, const TriggerEvent& trigger) {
    if (TriggerEvent* own = getTriggerEvent(kTriggerActivate)) {
        if (own->_type == TriggerEvent::kValue && trigger._type == TriggerEvent::kValue)
            own->setValue(trigger.getValue());
        event.triggers.push_back(own);
    }
    showSelection();
    if (_listBox)
        _listBox->hide();
}

void ComboBox::toggleList() {
    if (_listBox == nullptr)
        return;
    if (_listBox->isVisible())
        _listBox->hide();
    else
        _listBox->show();
}

bool ComboBox::handleInput(InputEvent& event, bool propagate) {
    if (!isSensitive() || !isVisible())
        return false;
    // The parts.
    if (_listBox)
        _listBox->handleInput(event, propagate);
    if (_button)
        _button->handleInput(event, propagate);
    if (_textLine)
        _textLine->handleInput(event, propagate);
    // The parts' triggers become the combo box's actions. The list is copied first: a pick
    // appends the combo box's own trigger.
    const std::vector<TriggerEvent*> queued(event.triggers.begin(), event.triggers.end());
    std::vector<TriggerEvent*> handled;
    for (TriggerEvent* trigger : queued) {
        if (!isChild(trigger->getWidget()))
            continue;
        handled.push_back(trigger);
        if (trigger->_id == kListPickTrigger)
            chooseFromTrigger(event, *trigger);
        else if (trigger->_id == kButtonTrigger)
            toggleList();
    }
    // No part's trigger reaches the screen: its ids (1, 2) would read as the screen's own
    // events, so every one met is taken out, not only the last.
    event.triggers.remove_if([&](TriggerEvent* t) { return std::find(handled.begin(), handled.end(), t) != handled.end(); });
    return false;
}

// Layout, update, visibility -------------------------------------------------------------------------

void ComboBox::onGeometryChanged() {
    const ActiveRegion& r = getActiveRegion();
    const float w = r.right - r.left;
    const float h = r.top - r.bottom;
    const float stripBottom = r.top - kTopStrip * h;
    if (_textLine)
        _textLine->setBounds(QmPoint2D(r.left, r.top), QmPoint2D(r.left + kTextShare * w, stripBottom));
    if (_button)
        _button->setBounds(QmPoint2D(r.right - kButtonShare * w, r.top), QmPoint2D(r.right, stripBottom));
    if (_listBox)
        _listBox->setBounds(QmPoint2D(r.left, stripBottom), QmPoint2D(r.right, r.bottom));
}

bool ComboBox::moveBy(float dx, float dy) {
    Widget::moveBy(dx, dy);
    if (_listBox)
        _listBox->moveBy(dx, dy);
    if (_button)
        _button->moveBy(dx, dy);
    if (_textLine)
        _textLine->moveBy(dx, dy);
    return false;
}

void ComboBox::update() {
    if (!isVisible())
        return;
    if (_comboImpl)
        _comboImpl->update();
    if (_listBox)
        _listBox->update();
    if (_button)
        _button->update();
    if (_textLine)
        _textLine->update();
}

void ComboBox::onShown() {
    if (_textLine)
        _textLine->show();
    if (_button)
        _button->show();
}

void ComboBox::onHide() {
    if (_listBox)
        _listBox->hide();
    if (_textLine)
        _textLine->hide();
    if (_button)
        _button->hide();
}

void ComboBox::onSensitivityChanged() {
    const bool sensitive = isSensitive();
    if (_listBox)
        _listBox->setSensitive(sensitive, true);
    if (_button)
        _button->setSensitive(sensitive, true);
    if (_textLine)
        _textLine->setSensitive(sensitive, true);
}

bool ComboBox::onUnfocus(InputEvent&) {
    if (_listBox)
        _listBox->hide();
    return false;
}

// Domain events ------------------------------------------------------------------------------------

void ComboBox::_handleDomainStringEvent(const DomainEvent& event) {
    const auto* e = dynamic_cast<const DomainStringEvent*>(&event);
    if (e == nullptr || _listBox == nullptr)
        return;
    _listBox->selectByText(e->getString());
    showSelection();
}

void ComboBox::_handleDomainValueEvent(const DomainEvent& event) {
    const auto* e = dynamic_cast<const DomainValueEvent*>(&event);
    if (e == nullptr || _listBox == nullptr)
        return;
    const float value = e->getValue();
    // Out of the rows (or not a number): nothing is chosen.
    if (value > -2.0f && value < float(_listBox->getItems().size()))
        _listBox->select(int(value));
    showSelection();
}

void ComboBox::_handleDomainStringListEvent(const DomainEvent& event) {
    const auto* e = dynamic_cast<const DomainStringListEvent*>(&event);
    if (e == nullptr || _listBox == nullptr)
        return;
    _listBox->setStringList(e->_strings);
    showSelection();
}

} // namespace VykUi
