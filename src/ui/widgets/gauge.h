#pragma once
// A dial with a needle: the value turns into an angle between the start angle (value 0) and the
// end angle (the maximum value), degrees anticlockwise from +x; the widget keeps the needle's
// tip and two base corners for its implementation, which draws them as a triangle. Values above
// the maximum are held at it; there is no lower bound. A maximum of 0 leaves the needle at the
// start angle.

#include "ui/widgets/widget.h"

namespace VykUi {

class GaugeImpl;

class Gauge : public Widget {
public:
    Gauge(const std::string& name, Widget* parent);
    ~Gauge() override;

    bool moveBy(float dx, float dy) override;
    void update() override;

    void setValue(float value);
    float getValue() const { return _value; }
    float getAngle() const;  // degrees
    void computeNeedle();

    QmPoint2D _centre{0.0f, 0.0f};
    QmPoint2D _needleTip{0.0f, 0.0f};
    QmPoint2D _needleBaseLeft{0.0f, 0.0f};
    QmPoint2D _needleBaseRight{0.0f, 0.0f};
    float _radius = 0.1f;        // window units
    float _needleWidth = 0.005f; // window units
    float _maxValue = 100.0f;
    float _startAngle = 180.0f;  // degrees
    float _endAngle = 0.0f;      // degrees

protected:
    void onShow() override { computeNeedle(); }
    void onGeometryChanged() override;
    void _handleDomainValueEvent(const DomainEvent& event) override;

private:
    GaugeImpl* _gaugeImpl;  // owned
    float _value = 0.0f;
};

} // namespace VykUi
