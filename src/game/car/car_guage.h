#pragma once
// The cockpit gauges. The dash model marks each instrument with a node whose name gives its kind
// and limits; collectGauges walks the model and the four factories turn every such node into a
// live gauge. A gauge never reads the car: the dash panel pushes a value and the car clock's time
// into it (update) and the gauge shows or hides, turns or lights nodes of the dash model.
//
//   factory                           accepts a node whose name (any case)
//   AnalogCarGuageFactoryImpl         begins with "VYK_ANALOG_" (the bare prefix too)
//   NumericCarGuageFactoryImpl        is longer than "VYK_COUNTER_" and begins with it
//   BarCarGuageFactoryImpl            is longer than "VYK_BAR_" and begins with it
//   SwitchCarIndicatorFactoryImpl     is longer than "VYK_TEXT_" and begins with it

#include "engine/scene/qm_geometry.h"
#include "engine/scene/qm_node.h"

#include <memory>
#include <string>
#include <vector>

namespace VykVORNX {

class CarGuage {
public:
    explicit CarGuage(std::string name) : _name(std::move(name)) {}
    virtual ~CarGuage() = default;
    CarGuage(const CarGuage&) = delete;
    CarGuage& operator=(const CarGuage&) = delete;

    // Reads the text's longest leading decimal number (0 when none) and shows it.
    virtual void setValueText(const std::string& value, float time);
    virtual void update(float value, float time) = 0;

    const std::string& getName() const { return _name; }

protected:
    std::string _name;
};

class CarGuageFactoryImpl {
public:
    virtual ~CarGuageFactoryImpl() = default;
    virtual bool matches(QmNode* node) const = 0;
    // A new gauge owned by the caller, or null when the node is incomplete.
    virtual CarGuage* create(QmNode* node) const = 0;
};

using GaugeFactories = std::vector<std::unique_ptr<CarGuageFactoryImpl>>;

// One of each factory, in the order analog, numeric, bar, switch indicator.
GaugeFactories makeGaugeFactories();

// Appends a gauge for every gauge node at or below `node`: a node named "VYK..." is offered to
// the factories in order and the first that accepts it makes the gauge (a null result is
// appended too); the children of an accepted node are not searched.
void collectGauges(const GaugeFactories& factories, QmNode* node, std::vector<CarGuage*>& gauges);

// A needle that turns about its y axis, at most 12.6 rad/s.
class AnalogCarGuage : public CarGuage {
public:
    static constexpr float kMaxNeedleSpeed = 12.6f;  // rad/s

    AnalogCarGuage(std::string name, float minAngle, float maxAngle, float minValue, float maxValue, QmNode* needleNode);
    ~AnalogCarGuage() override;

    void update(float value, float time) override;
    float valueToAngle(float value) const;

    float getCurrentAngle() const { return _currentAngle; }
    float getMaxAngle() const { return _maxAngle; }
    float getMaxValue() const { return _maxValue; }
    QmGeometry* getNeedleGeometry() const { return _needleGeometry.Get(); }

private:
    float _restAngle;
    float _minAngle, _maxAngle, _angleSpan;
    float _maxNeedleSpeed = kMaxNeedleSpeed;
    float _minValue, _maxValue, _valueSpan;
    QmRef<QmNode> _needleNode;
    QmRef<QmGeometry> _needleGeometry;
    float _lastUpdateTime = 0.0f;
    float _currentAngle;
};

class AnalogCarGuageFactoryImpl : public CarGuageFactoryImpl {
public:
    bool matches(QmNode* node) const override;
    CarGuage* create(QmNode* node) const override;
};

// Helpers shared by the gauges.
namespace GaugeText {
std::string upper(const char* text);
bool startsWithNoCase(const char* text, const char* prefix);
// The longest leading decimal number (sign, digits, point, exponent); 0 when none.
float readNumber(const std::string& text);
// The longest leading decimal integer (optional sign); 0 when none.
int readInteger(const std::string& text);
} // namespace GaugeText

} // namespace VykVORNX
