#include "input/devices/virtual_input_channel.h"

#include <algorithm>
#include <cmath>

#include "core/math/control_mapping.h"

namespace VykInput {

namespace {

constexpr int kCurveSteps = 256;          // 257 mirrored pairs after the dead-zone point
constexpr float kFullDeadZone = 0.99f;    // a dead zone of 1 would leave no span
constexpr float kLinearGainRange = 10.0f; // linear curves reach 10 - 9h at the axis end

// Inserted before the first point whose x is strictly greater, so equal x keep their order.
void insertPoint(std::vector<std::pair<float, float>>& curve, float x, float y)
{
    const auto at = std::find_if(curve.begin(), curve.end(), [x](const auto& p) { return p.first > x; });
    curve.insert(at, {x, y});
}

} // namespace

VirtualInputChannel::VirtualInputChannel() = default;

VirtualInputChannel::VirtualInputChannel(std::string name_, int32_t index_, int32_t kind_)
    : name(std::move(name_)), index(index_), kind(kind_)
{}

VirtualInputChannel::VirtualInputChannel(std::string name_, int32_t index_, int32_t kind_, float minimum_,
                                         float maximum_)
    : name(std::move(name_)), index(index_), kind(kind_), minimum(minimum_), maximum(maximum_)
{}

VirtualInputChannel::VirtualInputChannel(const VirtualInputChannel& other)
{
    *this = other;
    deadZone = 0.0f;
    threshold = 1.0f;
}

VirtualInputChannel& VirtualInputChannel::operator=(const VirtualInputChannel& other) = default;

VirtualInputChannel::~VirtualInputChannel() = default;

void VirtualInputChannel::setRawValue(float x)
{
    rawValue = x;
    floatValue = responseCurve.empty() ? x : lookupResponseCurve(x);
}

float VirtualInputChannel::lookupResponseCurve(float x) const
{
    if (!enabled || responseCurve.empty()) return 0.0f;
    for (size_t i = 0; i + 1 < responseCurve.size(); ++i) {
        const auto [x0, y0] = responseCurve[i];
        const auto [x1, y1] = responseCurve[i + 1];
        if (x0 <= x && x <= x1) {
            const float t = (x1 - x) / (x1 - x0);
            return (1.0f - t) * y1 + t * y0;
        }
    }
    // Outside the curve each end holds its own value: below the first point the first y
    // (the mirrored end of the curve), not the last point's y of the opposite sign.
    if (x < responseCurve.front().first) return responseCurve.front().second;
    return responseCurve.back().second;
}

float VirtualInputChannel::getLinkedValue() const
{
    const float v = ownValue();
    if (linkedChannel == nullptr) return v;
    const float w = linkedChannel->getLinkedValue();
    return std::fabs(w) >= std::fabs(v) ? w : v;
}

float VirtualInputChannel::getValue() const
{
    if (!enabled) return 0.0f;
    float v = ownValue();
    if (linkedChannel != nullptr) {
        const float a = linkedChannel->getLinkedValue();
        if (std::fabs(v) < std::fabs(a)) v = a;
    }
    return std::clamp(v, -1.0f, 1.0f);
}

void VirtualInputChannel::buildResponseCurve(float d, float h, bool linear)
{
    responseCurve.clear();
    responseCurve.reserve(2 * (kCurveSteps + 1) + 1);
    responseCurve.emplace_back(d, 0.0f);
    if (d == 1.0f) d = kFullDeadZone;
    const float span = 1.0f - d;
    VykDynamics::VehicleSubSystems::ControlMapping quadratic;
    if (!linear) quadratic.initBySlope(0.0f, 0.0f, 0.0f, 2.0f * (1.0f - h), 1.0f, 1.0f);
    for (int i = 0; i <= kCurveSteps; ++i) {
        const float t = float(i) / float(kCurveSteps);
        const float x = d + float(i) * span / float(kCurveSteps);
        const float y = linear ? t * h + t * (1.0f - h) * kLinearGainRange : quadratic.map(t);
        insertPoint(responseCurve, x, y);
        insertPoint(responseCurve, -x, -y);
    }
    deadZone = d;
    threshold = h;
}

} // namespace VykInput
