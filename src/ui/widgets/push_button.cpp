#include "ui/widgets/push_button.h"

#include "core/events/domain_string_event.h"
#include "core/events/domain_value_event.h"
#include "ui/widgets/text_line.h"
#include "ui/widgets/widget_impl_factory.h"

namespace VykUi {

namespace {

constexpr unsigned kButtonKeyMask = 0x2 | 0x2000;

} // namespace

PushButton::PushButton(const std::string& name, Widget* parent, bool withTextLine) : Widget(name, parent) {
    _buttonImpl = WidgetImplFactory::getSingletonPtr()->createPushButtonImpl(this);
    setImpl(_buttonImpl);
    if (withTextLine) {
        auto* caption = new TextLine(name, this);
        caption->setActiveRegion(getActiveRegion());
        setTextLine(caption);
    }
    addPointerMask(PointerInputEvent::kPosition | PointerInputEvent::kLeftPressed | PointerInputEvent::kLeftReleased);
    addKeyMask(kButtonKeyMask);
}

PushButton::~PushButton() {
    setImpl(nullptr);
    delete _buttonImpl;
    deletePart(_textLine);
}

void PushButton::setSensitive(bool sensitive, bool onlyIfInherited) {
    Widget::setSensitive(sensitive, onlyIfInherited);
    if (_textLine)
        _textLine->setSensitive(sensitive, onlyIfInherited);
}

void PushButton::update() {
    if (getImpl())
        getImpl()->update();
    if (_textLine) {
        // The caption takes its colour from the button's state when it is refreshed. A button
        // that loses or gains the focus without an input event (another widget took it, or a
        // screen gave it) tells its caption nothing, so the state is caught up here: a button
        // the focus left never keeps a focused caption on a plain face.
        if (_captionState != getState())
            refresh();
        _textLine->update();
    }
}

void PushButton::refresh() {
    Widget::refresh();
    if (_textLine) {
        _textLine->refresh();
        _captionState = getState();
    }
}

void PushButton::setTextLine(TextLine* caption) {
    replacePart(_textLine, caption);
}

void PushButton::setText(const std::string& text) {
    if (_textLine)
        _textLine->setText(text);
}

void PushButton::onShown() {
    if (_textLine)
        _textLine->show();
}

void PushButton::onHide() {
    if (_textLine)
        _textLine->hide();
}

void PushButton::onGeometryChanged() {
    if (_textLine)
        _textLine->setActiveRegion(getActiveRegion());
    // Once shown, the button's quads follow its new region (before that, the first show builds
    // them from it).
    if (_buttonImpl != nullptr && isVisible()) {
        _buttonImpl->rebuildFrame();
        _buttonImpl->rebuildFace();
    }
}

bool PushButton::onArm(InputEvent& event) {
    if (_textLine)
        _textLine->arm(event);
    return false;
}

bool PushButton::onDisarm(InputEvent& event) {
    if (_textLine)
        _textLine->disarm(event);
    return false;
}

bool PushButton::onActivate(InputEvent&) {
    return false;
}

bool PushButton::onFocus(InputEvent& event) {
    if (_textLine)
        _textLine->focus(event);
    return false;
}

bool PushButton::onUnfocus(InputEvent& event) {
    if (_textLine)
        _textLine->unfocus(event);
    return false;
}

void PushButton::_handleDomainStringEvent(const DomainEvent& event) {
    if (const auto* e = dynamic_cast<const DomainStringEvent*>(&event))
        setText(e->getString());
}

// A value lights the button; writing it as the caption turned "Novice" into "1".
void PushButton::_handleDomainValueEvent(const DomainEvent& event) {
    if (const auto* e = dynamic_cast<const DomainValueEvent*>(&event))
        setLit(e->getValue() != 0.0f);
}

void PushButton::setLit(bool lit) {
    if (lit == _lit)
        return;
    _lit = lit;
    refresh();
}

ColorRgba PushButton::getLayer1Color() const {
    if (!_lit || getState() != kNormal)
        return Widget::getLayer1Color();
    return layer1ColorOf(kActive);
}

ColorRgba PushButton::getFontColor() const {
    if (!_lit || getState() != kNormal)
        return Widget::getFontColor();
    return fontColorOf(kActive);
}

} // namespace VykUi
