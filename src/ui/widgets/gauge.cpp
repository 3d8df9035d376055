/*
 * Turns a value into the three corner points of a needle. setValue caps the value, recomputes the
 * points and, while the gauge is visible, tells the implementation. A geometry change derives
 * centre and radius from the region and recomputes too. The public limits and angles are read only
 * during a computation, so changing one shows after the next.
 */
#include "ui/widgets/gauge.h"

#include "core/events/domain_value_event.h"
#include "ui/widgets/widget_impl_factory.h"

#include <cmath>
#include <numbers>

namespace VykUi {

Gauge::Gauge(const std::string& name, Widget* parent) : Widget(name, parent) {
    _gaugeImpl = WidgetImplFactory::getSingletonPtr()->createGaugeImpl(this);
    setImpl(_gaugeImpl);
}

Gauge::~Gauge() {
    setImpl(nullptr);
    delete _gaugeImpl;
}

// With the default limits, a value of 25 gives 180 - 0.25 * 180 = 135 degrees. The zero check
// avoids dividing by zero.
float Gauge::getAngle() const {
    if (_maxValue == 0.0f)
        return _startAngle;
    return _startAngle - _value / _maxValue * (_startAngle - _endAngle);
}

void Gauge::computeNeedle() {
    const double a = double(getAngle()) * std::numbers::pi / 180.0;
    const double half = double(_needleWidth) / 2.0;
    const double quarter = std::numbers::pi / 2.0;
    _needleTip = QmPoint2D(_centre.x + float(_radius * std::cos(a)), _centre.y + float(_radius * std::sin(a)));
    // The base corners lie half the needle's width from the centre, at right angles to it: at 90
    // degrees and width 0.005, this one is 0.0025 to the left.
    _needleBaseLeft = QmPoint2D(_centre.x + float(half * std::cos(a + quarter)), _centre.y + float(half * std::sin(a + quarter)));
    _needleBaseRight = QmPoint2D(_centre.x + float(half * std::cos(a - quarter)), _centre.y + float(half * std::sin(a - quarter)));
}

void Gauge::setValue(float value) {
    _value = value > _maxValue ? _maxValue : value;
    computeNeedle();
    if (isVisible() && _gaugeImpl)
        _gaugeImpl->updateNeedle();
}

bool Gauge::moveBy(float dx, float dy) {
    const bool result = Widget::moveBy(dx, dy);
    _centre.x += dx;
    _centre.y += dy;
    return result;
}

void Gauge::update() {
    if (_gaugeImpl)
        _gaugeImpl->update();
}

void Gauge::onGeometryChanged() {
    const ActiveRegion& r = getActiveRegion();
    _radius = (r.right - r.left) / 2.0f;
    _centre = QmPoint2D(r.left + (r.right - r.left) / 2.0f, r.top - (r.top - r.bottom) / 2.0f);
    computeNeedle();
}

void Gauge::_handleDomainValueEvent(const DomainEvent& event) {
    if (const auto* e = dynamic_cast<const DomainValueEvent*>(&event))
        setValue(e->getValue());
}

} // namespace VykUi
