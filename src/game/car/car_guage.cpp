/*
 * Finds gauge nodes in a model by name, builds gauges from them and drives the needle type.
 * collectGauges walks the tree depth first and lets the first matching factory build from a node.
 * The text helpers turn node names into limits and are shared with the other gauge kinds. For a
 * needle, the factory checks the limits and geometry before constructing, and the gauge then
 * relies on those checks: update() maps a value to an angle and turns the geometry towards it at a
 * limited speed.
 */
#include "game/car/car_guage.h"

#include "engine/scene/qm_zbuffer_property.h"
#include "game/car/bar_car_guage.h"
#include "game/car/numeric_car_guage.h"
#include "game/car/switch_car_indicator.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace VykVORNX {

namespace GaugeText {

// Null text becomes an empty string. The cast to unsigned char is needed because toupper is
// undefined for negative char values.
std::string upper(const char* text) {
    std::string out = text != nullptr ? text : "";
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool startsWithNoCase(const char* text, const char* prefix) {
    if (text == nullptr)
        return false;
    for (; *prefix != '\0'; ++prefix, ++text) {
        if (*text == '\0' || std::toupper(static_cast<unsigned char>(*text)) != std::toupper(static_cast<unsigned char>(*prefix)))
            return false;
    }
    return true;
}

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }
} // namespace

// Measures the number by hand and gives strtof only that part, so leading spaces, hexadecimal,
// "inf" and "nan" read as strtof would take them are not accepted. "12.5RPM" gives 12.5 and "-.5"
// gives -0.5.
float readNumber(const std::string& text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i]))
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return 0.0f;
    // The exponent counts only when a digit follows it, so "3E+" reads as 3.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j]))
                ++j;
            i = j;
        }
    }
    return std::strtof(text.substr(0, i).c_str(), nullptr);
}

int readInteger(const std::string& text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    const std::size_t first = i;
    // Nine digits at most keep the result within a 32-bit int; "1234567890" reads as 123456789.
    while (i < text.size() && isDigit(text[i]) && i - first < 9)
        ++i;
    if (i == first)
        return 0;
    return static_cast<int>(std::strtol(text.substr(0, i).c_str(), nullptr, 10));
}

} // namespace GaugeText

void CarGuage::setValueText(const std::string& value, float time) { update(GaugeText::readNumber(value), time); }

GaugeFactories makeGaugeFactories() {
    GaugeFactories factories;
    factories.push_back(std::make_unique<AnalogCarGuageFactoryImpl>());
    factories.push_back(std::make_unique<NumericCarGuageFactoryImpl>());
    factories.push_back(std::make_unique<BarCarGuageFactoryImpl>());
    factories.push_back(std::make_unique<SwitchCarIndicatorFactoryImpl>());
    return factories;
}

void collectGauges(const GaugeFactories& factories, QmNode* node, std::vector<CarGuage*>& gauges) {
    if (node == nullptr)
        return;
    const char* name = node->NameString();
    if (name != nullptr && std::strlen(name) >= 3 && GaugeText::startsWithNoCase(name, "VYK")) {
        for (const auto& factory : factories) {
            if (factory->matches(node)) {
                // The list holds raw pointers that the caller owns, and it must expect null
                // entries from incomplete nodes.
                gauges.push_back(factory->create(node));
                return;
            }
        }
    }
    // Also reached by a "VYK" node that no factory accepted, so gauges nested below it are still
    // found.
    for (std::uint32_t i = 0; i < node->GetArrayCount(); ++i) {
        QmNode* child = QmDynamicCast<QmNode>(node->GetAt(i));
        if (child != nullptr)
            collectGauges(factories, child, gauges);
    }
}

// ---- needle gauge

namespace {
constexpr const char* kAnalogPrefix = "VYK_ANALOG_";
// Must equal the length of kAnalogPrefix, since create() cuts this many characters off the name. A
// bare prefix leaves an empty gauge name.
constexpr std::size_t kAnalogPrefixLength = 11;

// The first QmNode child whose name begins with the pattern and is at least two characters
// longer; its value is the text after the pattern and one separator.
QmNode* findLimitNode(QmNode* gauge, const std::string& pattern, float& value, bool& found) {
    found = false;
    for (std::uint32_t i = 0; i < gauge->GetArrayCount(); ++i) {
        QmNode* child = QmDynamicCast<QmNode>(gauge->GetAt(i));
        if (child == nullptr || !GaugeText::startsWithNoCase(child->NameString(), pattern.c_str()))
            continue;
        const std::string name = GaugeText::upper(child->NameString());
        // The name has no room for a separator and a value. The search stops at this child with
        // found still false, which makes create() give up.
        if (name.size() < pattern.size() + 2)
            return child;
        value = GaugeText::readNumber(name.substr(pattern.size() + 1));
        found = true;
        return child;
    }
    return nullptr;
}

float yAngleOf(const QmAVObject* node) {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    node->GetRotate().ToEulerAnglesXYZ(x, y, z);
    return y;
}
} // namespace

bool AnalogCarGuageFactoryImpl::matches(QmNode* node) const {
    return node != nullptr && GaugeText::startsWithNoCase(node->NameString(), kAnalogPrefix);
}

CarGuage* AnalogCarGuageFactoryImpl::create(QmNode* node) const {
    const std::string name = GaugeText::upper(node->NameString()).substr(kAnalogPrefixLength);
    const std::string base = std::string(kAnalogPrefix) + name;
    float minValue = 0.0f, maxValue = 0.0f;
    bool hasMin = false, hasMax = false;
    QmNode* needle = findLimitNode(node, base + "_NEEDLE", minValue, hasMin);
    QmNode* maximum = findLimitNode(node, base + "_max", maxValue, hasMax);
    // The negated comparison rejects equal limits and NaN as well, so _valueSpan is positive when
    // valueToAngle divides by it.
    if (needle == nullptr || maximum == nullptr || !hasMin || !hasMax || !(maxValue > minValue))
        return nullptr;
    // A needle without geometry has nothing to turn: no gauge.
    bool hasGeometry = false;
    for (std::uint32_t i = 0; i < needle->GetArrayCount() && !hasGeometry; ++i)
        hasGeometry = QmDynamicCast<QmGeometry>(needle->GetAt(i)) != nullptr;
    if (!hasGeometry)
        return nullptr;
    const float minAngle = yAngleOf(needle);
    // The maximum marker is read half a turn further on: a needle at 0.5 and a marker at -0.5 give
    // 0.5 to 2.641592, a span of 2.141592.
    const float maxAngle = yAngleOf(maximum) + 3.141592f;
    return new AnalogCarGuage(name, minAngle, maxAngle, minValue, maxValue, needle);
}

AnalogCarGuage::AnalogCarGuage(std::string name, float minAngle, float maxAngle, float minValue, float maxValue,
                               QmNode* needleNode)
    : CarGuage(std::move(name)), _restAngle(minAngle), _minAngle(minAngle), _maxAngle(maxAngle),
      _angleSpan(maxAngle - minAngle), _minValue(minValue), _maxValue(maxValue), _valueSpan(maxValue - minValue),
      _needleNode(needleNode), _currentAngle(minAngle) {
    // The first geometry child is the part that turns; the node itself keeps its rotation, from
    // which the minimum angle was read.
    for (std::uint32_t i = 0; i < needleNode->GetArrayCount() && _needleGeometry == nullptr; ++i)
        _needleGeometry = QmDynamicCast<QmGeometry>(needleNode->GetAt(i));
    if (_needleGeometry == nullptr)
        return;
    QmPoint3 t = _needleGeometry->GetTranslate();
    t.y -= 0.05f;
    _needleGeometry->SetTranslate(t);
    // Depth test off: the needle is drawn over whatever the dial already holds.
    auto* zbuffer = new QmZBufferProperty();
    zbuffer->SetZBufferTest(false);
    zbuffer->SetZBufferWrite(true);
    zbuffer->SetTestFunction(QmZBufferProperty::TEST_LESSEQUAL);
    _needleGeometry->AddProperty(zbuffer);
}

// Undoes the constructor's shift, because the geometry belongs to the model and can outlive the
// gauge. Otherwise each new gauge on the same node would move it another 0.05.
AnalogCarGuage::~AnalogCarGuage() {
    if (_needleGeometry != nullptr) {
        QmPoint3 t = _needleGeometry->GetTranslate();
        t.y += 0.05f;
        _needleGeometry->SetTranslate(t);
    }
}

// Straight-line mapping: with values 0 to 100 and angles 0 to 2, 50 gives 1. Below the minimum the
// needle rests; above the maximum the line simply continues, so 150 gives 3.
float AnalogCarGuage::valueToAngle(float value) const {
    if (value < _minValue)
        return _restAngle;
    return (value - _minValue) / _valueSpan * _angleSpan + _minAngle;
}

void AnalogCarGuage::update(float value, float time) {
    const float target = valueToAngle(value);
    // A new race clock starts below the last update time: the needle waits for one update
    // instead of being sent backwards by a negative step.
    const float step = std::max(0.0f, time - _lastUpdateTime) * _maxNeedleSpeed;
    // Moves by at most one step and lands exactly on the target once it is within reach, so the
    // needle does not swing around it. An update 0.016 s after the last allows 0.2016 rad.
    if (std::fabs(target - _currentAngle) > step)
        _currentAngle += target > _currentAngle ? step : -step;
    else
        _currentAngle = target;
    if (_needleGeometry != nullptr) {
        QmMatrix3x3 rotation;
        // The angle is negated only when applied; _currentAngle and the limits keep the sign read
        // from the model.
        rotation.FromEulerAnglesXYZ(0.0f, -_currentAngle, 0.0f);
        _needleGeometry->SetRotate(rotation);
    }
    _needleNode->UpdateBranch(0.0f, true);
    // Stored even when the clock went back: after 90, an update at 0.5 gives no movement, and the
    // next at 0.52 already allows 0.252 rad.
    _lastUpdateTime = time;
}

} // namespace VykVORNX
