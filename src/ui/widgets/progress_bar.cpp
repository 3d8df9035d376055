#include "ui/widgets/progress_bar.h"

#include "core/events/domain_string_event.h"
#include "core/events/domain_value_event.h"
#include "ui/widgets/text_line.h"
#include "ui/widgets/widget_impl_factory.h"

#include <algorithm>
#include <cmath>

namespace VykUi {

ProgressBar::ProgressBar(const std::string& name, Widget* parent) : Widget(name, parent) {
    _progressImpl = WidgetImplFactory::getSingletonPtr()->createProgressBarImpl(this);
    setImpl(_progressImpl);
    setProgress(_minimum);
}

ProgressBar::~ProgressBar() {
    if (_textLine && _textLine->isVisible())
        _textLine->hide();
    setImpl(nullptr);
    delete _progressImpl;
    deletePart(_textLine);
}

void ProgressBar::update() {
    if (_progressImpl)
        _progressImpl->update();
    if (_textLine)
        _textLine->update();
}

void ProgressBar::setProgress(float value) {
    // A value that is not a number (a meter fed by a failing reading) shows an empty bar: it
    // would pass the clamp as it is, and its percentage, turned to an integer, is undefined.
    if (std::isnan(value))
        value = _minimum;
    _value = std::clamp(value, std::min(_minimum, _maximum), std::max(_minimum, _maximum));
    const float span = _maximum - _minimum;
    // Equal bounds have no proportion: the fill stays empty; nor have bounds that are not finite.
    _fraction = span != 0.0f ? (_value - _minimum) / span : 0.0f;
    if (!std::isfinite(_fraction))
        _fraction = 0.0f;
    placeFill();
    _percent = int(_fraction * 100.0f);
}

// The edge follows the box: a value set while the bar had no box yet (the constructor's) put
// the edge at the window's left border, and the fill was drawn from there to the bar.
float ProgressBar::getFillEdge() const {
    const ActiveRegion& r = getActiveRegion();
    return _direction == 1 ? r.bottom + _fraction * (r.top - r.bottom) : r.left + _fraction * (r.right - r.left);
}

void ProgressBar::placeFill() {
    if (isVisible() && _progressImpl)
        _progressImpl->setFillEdge(getFillEdge(), _direction == 1);
}

bool ProgressBar::moveBy(float dx, float dy) {
    const bool moved = Widget::moveBy(dx, dy);
    placeFill();
    return moved;
}

void ProgressBar::setInverted(bool inverted) {
    if (_progressImpl)
        _progressImpl->setInverted(inverted);
}

void ProgressBar::setText(const std::string& text) {
    if (_textLine == nullptr)
        createTextLine();
    _textLine->setText(text);
}

void ProgressBar::setTextLine(TextLine* line) {
    replacePart(_textLine, line);
}

void ProgressBar::setTextAliasing(int value) {
    if (_textLine)
        _textLine->setAliasing(value);
}

void ProgressBar::createTextLine() {
    auto* line = new TextLine(getName() + "TextLine", this);
    line->setActiveRegion(getActiveRegion());
    setTextLine(line);
}

void ProgressBar::onShown() {
    placeFill();
    if (_textLine)
        _textLine->show();
}

void ProgressBar::onHide() {
    if (_textLine)
        _textLine->hide();
}

void ProgressBar::onGeometryChanged() {
    placeFill();
    if (_textLine)
        _textLine->setActiveRegion(getActiveRegion());
}

void ProgressBar::_handleDomainStringEvent(const DomainEvent& event) {
    if (const auto* e = dynamic_cast<const DomainStringEvent*>(&event))
        setText(e->getString());
}

void ProgressBar::_handleDomainValueEvent(const DomainEvent& event) {
    if (const auto* e = dynamic_cast<const DomainValueEvent*>(&event))
        setProgress(e->getValue());
}

} // namespace VykUi
