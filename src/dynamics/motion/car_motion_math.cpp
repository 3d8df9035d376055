#include "dynamics/motion/car_motion_math.h"

#include "core/error.h"
#include "dynamics/motion/body.h"
#include "engine/scene/qm_quat.h"

#include <cmath>

namespace VykDynamics::MotionModels::CarMotionMath {

namespace {

constexpr float kRotationEpsilon = 0.00001f;  // rad
constexpr float kTravelSpeedSquared = 1.0f;   // (ft/s)², below: the heading gives the direction
constexpr float kScaleThreshold = 0.001f;
constexpr float kTurnRateSpeed = 0.1f;        // ft/s

bool finite3(const float* v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

float rowError(const VykMath::Matrix3x3& r) {
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i)
        sum += std::fabs(r.m[i][0] * r.m[i][0] + r.m[i][1] * r.m[i][1] + r.m[i][2] * r.m[i][2] - 1.0f);
    return sum;
}

void cross(const float* a, const float* b, float* out) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// R = Q(phi)·start for a rotation vector of the given length, tested for orthonormality
// unless midStage.
void turnByRotationVector(const VykMath::Matrix3x3& start, const float* phi, float length, bool midStage,
                          VykMath::Matrix3x3& r) {
    r.assign(start);
    if (!(length > kRotationEpsilon))
        return;
    const float s = std::sin(0.5f * length) / length;
    VykMath::Matrix3x3 q;
    q.setQuaternion(QmQuat(std::cos(0.5f * length), s * phi[0], s * phi[1], s * phi[2]));
    VykMath::Matrix3x3 turned;
    q.multiply(r, turned);
    r.assign(turned);
    if (!midStage && rowError(r) >= kOrthonormalTolerance)
        r.orthonormalize();
}

void scaleToLength(float* v, float limit) {
    const float length = BodyMath::length3(v);
    if (length > limit)
        for (int i = 0; i < 3; ++i)
            v[i] *= limit / length;
}

} // namespace

bool orientationWithLimits(const VykMath::Matrix3x3& start, float* phi, float* worldVelocity, float* angularVelocity,
                           const float* previousBodyVelocity, VykMath::Matrix4x3& pose,
                           VykMath::Matrix3x3& worldToBody, float* bodyVelocity) {
    constexpr float kMaxTrapezoidalRate = 10.0f;  // rad/s, once the rotation vector was limited
    constexpr float kSpeedMargin = 10.72f;        // ft/s over the previous body speed
    bool limited = false;
    float length = BodyMath::length3(phi);
    if (!std::isfinite(length) || !finite3(angularVelocity)) {
        for (int i = 0; i < 3; ++i)
            phi[i] = angularVelocity[i] = 0.0f;
        length = 0.0f;
        limited = true;
    } else if (length > kMaxRotationVector) {
        scaleToLength(phi, kMaxRotationVector);
        scaleToLength(angularVelocity, kMaxTrapezoidalRate);
        length = kMaxRotationVector;
        limited = true;
    }
    VykMath::Matrix3x3 r;
    turnByRotationVector(start, phi, length, false, r);
    pose.assign(r);
    if (!finite3(worldVelocity)) {
        worldVelocity[0] = worldVelocity[1] = worldVelocity[2] = 0.0f;
    } else {
        scaleToLength(worldVelocity, BodyMath::length3(previousBodyVelocity) + kSpeedMargin);
        scaleToLength(worldVelocity, kMaxWorldSpeed);
    }
    worldToBody.assign(r);
    worldToBody.transpose();
    BodyMath::rowTimes(worldVelocity, worldToBody, bodyVelocity);
    return limited;
}

bool orientationFromRotationVector(const VykMath::Matrix3x3& start, float* phi, bool midStage, float* worldVelocity,
                                   float* angularVelocity, VykMath::Matrix4x3& pose,
                                   VykMath::Matrix3x3& worldToBody, float* bodyVelocity) {
    VykMath::Matrix3x3 r;
    r.assign(start);
    const float length = std::sqrt(phi[0] * phi[0] + phi[1] * phi[1] + phi[2] * phi[2]);
    bool reset = false;
    if (length > kMaxRotationVector || !std::isfinite(length)) {
        // A runaway rotation: start the sub-step's rotation again from rest.
        for (int i = 0; i < 3; ++i)
            phi[i] = angularVelocity[i] = 0.0f;
        reset = true;
    } else if (length > kRotationEpsilon) {
        turnByRotationVector(start, phi, length, midStage, r);
        pose.assign(r);
    }
    // A velocity that is not a number is no velocity. A fast one is the car's: reset to zero at
    // a runaway speed, a nitro car held at full throttle past the finish line stopped dead from
    // 349 mph within one step, and held at it, it ran on at that speed while its engine pulled.
    // A true runaway is left to the anomaly check, which resets the car.
    if (!finite3(worldVelocity))
        worldVelocity[0] = worldVelocity[1] = worldVelocity[2] = 0.0f;
    worldToBody.assign(r);
    worldToBody.transpose();
    BodyMath::rowTimes(worldVelocity, worldToBody, bodyVelocity);
    return reset;
}

void checkAnomaly(const float* worldVelocity, const float* position, const float* angularVelocity, const float* phi) {
    bool anomalous = !finite3(worldVelocity) || !finite3(position);
    for (int i = 0; i < 3 && !anomalous; ++i)
        anomalous = std::fabs(position[i]) > kMaxPosition || std::fabs(worldVelocity[i]) > kMaxRate ||
                    std::fabs(angularVelocity[i]) > kMaxRate || std::fabs(phi[i]) > kMaxRate;
    if (anomalous)
        throw VykError::ErrorMotionAbort("Anomalous state detected", "CarMotion", "_updateRKDerivatives");
}

PlanarAccelerations planarAccelerations(const VykMath::Matrix3x3& rotation, const float* worldVelocity,
                                        const float* worldAcceleration) {
    static const float up[3] = {0.0f, 0.0f, 1.0f};
    // The direction of travel, or the heading when the car barely moves.
    float h[3] = {rotation.m[1][0], rotation.m[1][1], rotation.m[1][2]};
    const float hLength = BodyMath::length3(h);
    for (float& c : h)
        c = hLength > 0.0f ? c / hLength : c;
    float d[3] = {h[0], h[1], h[2]};
    const float* w = worldVelocity;
    if (w[0] * w[0] + w[1] * w[1] >= kTravelSpeedSquared) {
        const float speed = BodyMath::length3(w);
        const float sign = BodyMath::dot3(w, h) < 0.0f ? -1.0f : 1.0f;
        for (int i = 0; i < 3; ++i)
            d[i] = sign * w[i] / speed;
    }
    // Unit directions across and along it. (Scaling them by their own length instead made
    // the accelerations of a climbing or pitched car shrink with the square of the horizontal
    // part of its direction.)
    float l[3];
    cross(d, up, l);
    const float lLength = BodyMath::length3(l);
    if (lLength > kScaleThreshold)
        for (float& c : l)
            c /= lLength;
    float f[3];
    cross(up, l, f);
    const float fLength = BodyMath::length3(f);
    if (fLength > kScaleThreshold)
        for (float& c : f)
            c /= fLength;
    // 3.
    PlanarAccelerations out;
    out.lateral = BodyMath::dot3(worldAcceleration, l);
    out.longitudinal = BodyMath::dot3(worldAcceleration, f);
    const float speed = BodyMath::length3(w);
    out.turnRate = speed >= kTurnRateSpeed ? out.lateral / speed : 0.0f;
    return out;
}

float kineticEnergy(float mass, const float* inertia, const float* bodyVelocity, const float* angularVelocity,
                    const float* wheelSpinInertia, const float* wheelSpinSquared, int wheels) {
    float energy = 0.5f * mass * BodyMath::dot3(bodyVelocity, bodyVelocity);
    energy += 0.5f * (inertia[0] * angularVelocity[0] * angularVelocity[0] +
                      inertia[1] * angularVelocity[1] * angularVelocity[1] +
                      inertia[2] * angularVelocity[2] * angularVelocity[2]);
    float spin = 0.0f;
    for (int i = 0; i < wheels; ++i)
        spin += wheelSpinInertia[i] * wheelSpinSquared[i];
    return energy + 0.25f * spin;
}

bool limitGroundPlaneAcceleration(const float* n, float d, const float* worldVelocity, float* worldAcceleration) {
    if (!(d > 0.0f))
        return false;
    const float t = BodyMath::dot3(n, worldAcceleration);
    const float s = BodyMath::dot3(n, worldVelocity);
    const float u = -s * s / d;
    if (!(t > u && s > 0.0f))
        return false;
    for (int i = 0; i < 3; ++i)
        worldAcceleration[i] -= (t - u) * n[i];
    return true;
}

float subStepLength(int i, int n, float h, float dt, float& accumulated) {
    accumulated += h;
    if (i != n - 1)
        return h;
    const float last = h - (accumulated - dt);
    accumulated = dt;
    return last;
}

} // namespace VykDynamics::MotionModels::CarMotionMath
