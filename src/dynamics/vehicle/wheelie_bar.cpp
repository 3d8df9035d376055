#include "dynamics/vehicle/wheelie_bar.h"

#include "core/error.h"
#include "dynamics/vehicle/spring_damper.h"
#include "dynamics/vehicle/suspension_system.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace VykDynamics::VehicleSubSystems {

namespace {

constexpr float kMinFrameLength = 1e-6f;  // below it the normal is (nearly) along the body x axis

void cross(const float a[3], const float b[3], float out[3]) {
    const float x = a[1] * b[2] - a[2] * b[1];
    const float y = a[2] * b[0] - a[0] * b[2];
    const float z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

float dot(const float a[3], const float b[3]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

bool normalise(float v[3]) {
    const float length = std::sqrt(dot(v, v));
    if (length < kMinFrameLength)
        return false;
    for (int i = 0; i < 3; ++i)
        v[i] /= length;
    return true;
}

void copy3(const float from[3], float to[3]) {
    for (int i = 0; i < 3; ++i)
        to[i] = from[i];
}

// 1/s: how fast a bar wheel below the ground is brought back onto it. The force rows hold a
// touching wheel's acceleration only, so the drift of each step stays in its depth and speed;
// the rows ask for the acceleration that takes a depth and a sinking speed back to 0, critically
// damped at this rate (a few of the game's ticks), and never for one into the ground.
constexpr float kGroundReturnRate = 20.0f;

} // namespace

float WheelieBar::groundReturn(const BarWheel& w) const {
    const float depth = std::max(w.penetration, 0.0f);
    const float sinking = std::min(dot(w.velocity, w.n), 0.0f);
    return kGroundReturnRate * kGroundReturnRate * depth - 2.0f * kGroundReturnRate * sinking;
}

void WheelieBar::setProp(std::int32_t kind, float value) {
    _placementKeyValid = false;
    switch (kind) {
    case kPosition: _position = value; break;
    case kFirstLength: _lengths[0] = value; break;
    case kSecondLength: _lengths[1] = value; break;
    case kWheelCount: _wheelCount = value != 0.0f ? 2 : 1; break;
    case kWheelDistance: _wheelDistance = value; break;
    default: throw VykError::Error("Unknown property", "WheelieBar", "setProp");
    }
    // The car attaches the bar before its set-up writes these: derive the wheels again, or they
    // would keep the defaults' positions while the bar length assumes the car's own.
    if (_attached && (kind == kPosition || kind == kWheelCount || kind == kWheelDistance))
        derivePositions();
}

float WheelieBar::getProp(std::int32_t kind) const {
    switch (kind) {
    case kPosition: return _position;
    case kFirstLength: return _lengths[0];
    case kSecondLength: return _lengths[1];
    case kWheelCount: return static_cast<float>(_wheelCount);
    case kWheelDistance: return _wheelDistance;
    default: return 0.0f;
    }
}

void WheelieBar::attach(SuspensionSystem* suspension, MotionModels::CarMotionState* motion, bool independent) {
    _placementKeyValid = false;
    _suspension = suspension;
    _motion = motion;
    _independent = independent;
    _attached = true;
    derivePositions();
    reset();
}

void WheelieBar::derivePositions() {
    const float axleY = _suspension != nullptr ? _suspension->getProp(SuspensionSystem::kAxlePosition) : 0.0f;
    for (BarWheel& w : _wheels) {
        w.r[0] = 0.0f;
        w.r[1] = axleY + _position;
    }
    if (_wheelCount == 2) {
        _wheels[0].r[0] = _wheelDistance / 2.0f;
        _wheels[1].r[0] = -_wheelDistance / 2.0f;
    }
    updateHeights();
}

float WheelieBar::axleTravelMean() const {
    const SpringDamper* right = _suspension != nullptr ? _suspension->getRightSpringDamper() : nullptr;
    const SpringDamper* left = _suspension != nullptr ? _suspension->getLeftSpringDamper() : nullptr;
    if (right == nullptr || left == nullptr)
        return 0.0f;
    return (right->getLength() + left->getLength()) / 2.0f;
}

void WheelieBar::updateHeights() {
    const float h = _suspension != nullptr ? _suspension->getProp(SuspensionSystem::kAxleHeight) : 0.0f;
    const float travel = axleTravelMean();
    for (int i = 0; i < 2; ++i)
        _wheels[i].r[2] = h + _lengths[i] - travel;
}

void WheelieBar::reset() {
    _placementKeyValid = false;
    updateHeights();
    _touchdownPending = false;
    for (BarWheel& w : _wheels) {
        const float up[3] = {0.0f, 0.0f, 1.0f};
        const float across[3] = {1.0f, 0.0f, 0.0f};
        copy3(up, w.n);
        copy3(across, w.t);
        copy3(up, w.rowN);
        copy3(across, w.rowT);
        copy3(w.r, w.rowR);
        for (float& v : w.velocity)
            v = 0.0f;
        w.u = 0.0f;
        w.normalForce = w.tangentialForce = 0.0f;
        w.normalRow = w.tangentialRow = -1;
        w.state = 0;
        w.awaitingSolve = false;
    }
    updatePosition();
}

bool WheelieBar::placementKeyMatches() const {
    const auto same = [](const float* a, const float* b, int n) {
        for (int i = 0; i < n; ++i)
            if (std::bit_cast<std::uint32_t>(a[i]) != std::bit_cast<std::uint32_t>(b[i]))
                return false;
        return true;
    };
    const PlacementKey& k = _placementKey;
    if (!_placementKeyValid || _motion == nullptr || k.wheelCount != _wheelCount ||
        !same(_motion->position, k.position, 3))
        return false;
    for (int r = 0; r < 3; ++r)
        if (!same(_motion->bodyToWorld[r], k.bodyToWorld[r], 3))
            return false;
    for (std::int32_t i = 0; i < _wheelCount; ++i)
        if (!same(_wheels[i].r, k.r[i], 3))
            return false;
    return true;
}

void WheelieBar::storePlacementKey() {
    _placementKeyValid = _motion != nullptr;
    if (_motion == nullptr)
        return;
    PlacementKey& k = _placementKey;
    std::memcpy(k.position, _motion->position, sizeof k.position);
    std::memcpy(k.bodyToWorld, _motion->bodyToWorld, sizeof k.bodyToWorld);
    for (int i = 0; i < 2; ++i)
        std::memcpy(k.r[i], _wheels[i].r, sizeof k.r[i]);
    k.wheelCount = _wheelCount;
}

void WheelieBar::updatePosition() {
    updateHeights();
    if (placementKeyMatches())
        return;
    for (std::int32_t i = 0; i < _wheelCount; ++i) {
        BarWheel& w = _wheels[i];
        // World position: the body transform applied to the body position.
        for (int c = 0; c < 3; ++c) {
            w.world[c] = _motion != nullptr ? _motion->position[c] : 0.0f;
            for (int k = 0; k < 3; ++k)
                w.world[c] += w.r[k] * (_motion != nullptr ? _motion->bodyToWorld[k][c] : (k == c ? 1.0f : 0.0f));
        }
        // The world vertical in body axes: the third column of the body-to-world rotation.
        for (int c = 0; c < 3; ++c)
            w.n[c] = _motion != nullptr ? _motion->bodyToWorld[c][2] : (c == 2 ? 1.0f : 0.0f);
        w.penetration = -w.world[2];
        // Sideways direction: the body's x axis with its part along the normal removed. With the
        // car on its side the normal lies along x; the body's y axis takes its place there.
        float t1[3];
        const float xAxis[3] = {1.0f, 0.0f, 0.0f};
        const float yAxis[3] = {0.0f, 1.0f, 0.0f};
        cross(w.n, xAxis, t1);
        if (!normalise(t1)) {
            cross(w.n, yAxis, t1);
            normalise(t1);
        }
        cross(t1, w.n, w.t);
        normalise(w.t);
        if (w.penetration >= 0.0f) {
            copy3(w.r, w.rowR);
            copy3(w.n, w.rowN);
            copy3(w.t, w.rowT);
        }
    }
    storePlacementKey();
}

void WheelieBar::updateVelocity() {
    float u = 0.0f;
    if (_independent && _suspension != nullptr) {
        // Only a free corner moves the axle against the body.
        for (const SpringDamper* sd : {_suspension->getRightSpringDamper(), _suspension->getLeftSpringDamper()})
            if (sd != nullptr && sd->getStopState() == 0)
                u += sd->getRate();
        u *= -0.5f;
    }
    for (std::int32_t i = 0; i < _wheelCount; ++i) {
        BarWheel& w = _wheels[i];
        w.u = u;
        float spin[3] = {};
        if (_motion != nullptr)
            cross(_motion->angularVelocity, w.r, spin);
        for (int c = 0; c < 3; ++c)
            w.velocity[c] = (_motion != nullptr ? _motion->linearVelocity[c] : 0.0f) + spin[c];
        w.velocity[2] += u;
    }
}

void WheelieBar::readSolution() {
    if (_motion == nullptr)
        return;
    const std::int32_t down = contactCount();
    for (std::int32_t i = 0; i < _wheelCount; ++i) {
        BarWheel& w = _wheels[i];
        if (w.state != 1 || w.normalRow < 0)
            continue;
        w.awaitingSolve = false;
        w.normalForce = _motion->eom.multiplier(w.normalRow);
        // The bar's one sideways force, shared by the wheels that carry it.
        w.tangentialForce = w.tangentialRow >= 0 ? _motion->eom.multiplier(w.tangentialRow) / float(down) : 0.0f;
    }
}

std::int32_t WheelieBar::contactCount() const {
    std::int32_t down = 0;
    for (std::int32_t i = 0; i < _wheelCount; ++i)
        if (_wheels[i].state == 1)
            ++down;
    return down;
}

bool WheelieBar::stopTouchdowns(float inverseMass, const float inverseInertia[3], float v[3], float w[3]) {
    if (!_touchdownPending)
        return false;
    _touchdownPending = false;
    // The touching wheels that move into the ground: their normal speeds b, normals and levers.
    struct Contact {
        float n[3], lever[3], b;
    } contacts[2];
    int count = 0;
    for (std::int32_t i = 0; i < _wheelCount; ++i) {
        const BarWheel& bw = _wheels[i];
        if (bw.state != 1)
            continue;
        float spin[3];
        cross(w, bw.rowR, spin);
        float point[3];
        for (int c = 0; c < 3; ++c)
            point[c] = v[c] + spin[c];
        point[2] += bw.u;
        const float b = dot(point, bw.rowN);
        if (!(b < 0.0f))
            continue;
        Contact& k = contacts[count++];
        copy3(bw.rowN, k.n);
        cross(bw.rowR, bw.rowN, k.lever);
        k.b = b;
    }
    if (count == 0)
        return false;
    // Coupling of two contacts' impulses: m⁻¹ n_k·n_l + lever_k·I⁻¹ lever_l.
    const auto coupling = [&](const Contact& k, const Contact& l) {
        float weighted[3];
        for (int c = 0; c < 3; ++c)
            weighted[c] = inverseInertia[c] * l.lever[c];
        return inverseMass * dot(k.n, l.n) + dot(k.lever, weighted);
    };
    const auto apply = [&](const Contact& k, float impulse) {
        for (int c = 0; c < 3; ++c) {
            v[c] += impulse * inverseMass * k.n[c];
            w[c] += impulse * inverseInertia[c] * k.lever[c];
        }
    };
    if (count == 2) {
        const float a00 = coupling(contacts[0], contacts[0]);
        const float a01 = coupling(contacts[0], contacts[1]);
        const float a11 = coupling(contacts[1], contacts[1]);
        const float det = a00 * a11 - a01 * a01;
        if (std::fabs(det) > kMinFrameLength * a00 * a11) {
            const float l0 = (-contacts[0].b * a11 + contacts[1].b * a01) / det;
            const float l1 = (-contacts[1].b * a00 + contacts[0].b * a01) / det;
            if (l0 >= 0.0f && l1 >= 0.0f) {
                apply(contacts[0], l0);
                apply(contacts[1], l1);
                return true;
            }
        }
        // Nearly one contact, or one that would pull: stop the faster one alone.
        if (contacts[1].b < contacts[0].b)
            contacts[0] = contacts[1];
    }
    const float a = coupling(contacts[0], contacts[0]);
    if (!(a > 0.0f))
        return false;
    apply(contacts[0], -contacts[0].b / a);
    return true;
}

bool WheelieBar::addConstraints() {
    bool changed = false;
    for (std::int32_t i = 0; i < _wheelCount; ++i) {
        BarWheel& w = _wheels[i];
        // A wheel already leaving the ground (a car placed with its bar in the ground) is not
        // caught: held at its upward speed it would push the car up for as long as it fell.
        if (w.state == 0 && w.penetration > 0.0f && dot(w.velocity, w.n) <= 0.0f) {
            w.state = 1;
            w.awaitingSolve = true;
            _touchdownPending = true;
            changed = true;
        }
    }
    return changed;
}

bool WheelieBar::removeConstraints() {
    bool changed = false;
    for (std::int32_t i = 0; i < _wheelCount; ++i) {
        BarWheel& w = _wheels[i];
        if (w.state == 0) {
            w.normalForce = w.tangentialForce = 0.0f;
        } else if (w.awaitingSolve) {
            // Touched down in this same pass: its force of 0 is not yet a solution's, and
            // releasing on it would drop every contact before it could push.
            continue;
        } else if (w.normalForce <= 0.0f || (w.penetration < 0.0f && dot(w.velocity, w.n) > 0.0f)) {
            // Only the normal force decides while the wheel is down; one above the ground and
            // still rising has left it, whatever the last solve's force.
            // The sideways force never decides: it may have any size and sign.
            w.state = 0;
            w.normalForce = w.tangentialForce = 0.0f;
            changed = true;
        }
    }
    return changed;
}

bool WheelieBar::releasePulling() {
    bool released = false;
    for (std::int32_t i = 0; i < _wheelCount; ++i) {
        BarWheel& w = _wheels[i];
        if (w.state == 1 && !w.awaitingSolve && w.normalForce < 0.0f) {
            w.state = 0;
            w.normalForce = w.tangentialForce = 0.0f;
            released = true;
        }
    }
    return released;
}

void WheelieBar::addRow(const float r[3], const float d[3], float forceRhs, float velocityRhs, bool forcePass,
                        std::int32_t& rowOut) {
    MotionModels::EomStorage& eom = _motion->eom;
    const std::int32_t row = eom.appendRow(MotionModels::RowKind::Lateral, forcePass ? forceRhs : 0.0f,
                                           forcePass ? 0.0f : velocityRhs);
    const float x = _wheelCount == 2 ? r[0] : 0.0f;
    const float y = r[1];
    const float z = r[2];
    float c[6] = {-d[0], -d[1], 0.0f, 0.0f, -(z * d[0]), y * d[0]};
    MotionModels::EomRowRecord& record = eom.rowRecord(row);
    if (_independent) {
        c[3] = z * d[1] - _position * d[2];
    } else {
        c[2] = -d[2];
        c[3] = z * d[1] - y * d[2];
    }
    c[4] += x * d[2];
    c[5] -= x * d[1];
    for (int k = 0; k < 6; ++k)
        eom.setCoefficient(row, k, c[k]);
    copy3(d, record.direction);
    record.momentArm[0] = y * d[2] - z * d[1];
    record.momentArm[1] = z * d[0] - x * d[2];
    record.momentArm[2] = -y * d[0] + x * d[1];
    if (_independent && _suspension != nullptr) {
        const SpringDamper* corners[2] = {_suspension->getRightSpringDamper(), _suspension->getLeftSpringDamper()};
        for (int s = 0; s < 2; ++s) {
            if (corners[s] == nullptr || corners[s]->getCoordinate() < 0)
                continue;
            // The bar hangs from the middle of the axle: it moves with the mean of the two
            // corners' travel, the half share its force column puts on each. A full share counted
            // the axle's own sinking twice, so a bar the rows held still sank with the tyres.
            eom.setCoefficient(row, corners[s]->getCoordinate(), 0.5f * d[2]);
            // A corner on its stop does not couple with the bar's rows.
            record.suspensionComponents[s] = forcePass && corners[s]->getStopState() == 0 ? -0.5f * d[2] : 0.0f;
        }
    }
    rowOut = row;
}

bool WheelieBar::sidewaysRowPoint(float r[3], float t[3]) const {
    // The car motion holding the whole car across already keeps the bar from sliding, as it
    // does the tires: a row of the bar's on top would only pin the body's roll.
    if (_motion == nullptr || _motion->lateralHeld)
        return false;
    std::int32_t down = 0;
    for (int c = 0; c < 3; ++c)
        r[c] = 0.0f;
    for (std::int32_t i = 0; i < _wheelCount; ++i) {
        const BarWheel& w = _wheels[i];
        if (w.state != 1)
            continue;
        if (down == 0)
            copy3(w.rowT, t);
        for (int c = 0; c < 3; ++c)
            r[c] += w.rowR[c];
        ++down;
    }
    if (down == 0)
        return false;
    for (int c = 0; c < 3; ++c)
        r[c] /= float(down);
    return true;
}

void WheelieBar::forcePassRhs(const float r[3], float u, float a[3]) const {
    // a = -(w x (w x r)) - coupling, and on an independent axle - 2 w x (0, 0, u).
    const float* w = _motion->angularVelocity;
    float at[3] = {r[0], r[1], r[2]};
    if (_wheelCount == 1)
        at[0] = 0.0f;
    float wr[3], wwr[3];
    cross(w, at, wr);
    cross(w, wr, wwr);
    for (int c = 0; c < 3; ++c)
        a[c] = -wwr[c] - _motion->velocityCoupling[c];
    if (_independent) {
        const float up[3] = {0.0f, 0.0f, u};
        float wu[3];
        cross(w, up, wu);
        for (int c = 0; c < 3; ++c)
            a[c] -= 2.0f * wu[c];
    }
}

void WheelieBar::addForceRows() {
    for (std::int32_t i = 0; i < _wheelCount; ++i)
        _wheels[i].normalRow = _wheels[i].tangentialRow = -1;
    if (_motion == nullptr)
        return;
    for (std::int32_t i = 0; i < _wheelCount; ++i) {
        BarWheel& bw = _wheels[i];
        if (bw.state != 1)
            continue;
        float a[3];
        forcePassRhs(bw.rowR, bw.u, a);
        addRow(bw.rowR, bw.rowN, dot(a, bw.rowN) + groundReturn(bw), 0.0f, true, bw.normalRow);
    }
    // One sideways row for the whole bar: the sideways velocities of the two bar wheels, a
    // rigid bar's points on one line across the car, are the same, and a row for each made the
    // equations singular.
    float r[3], t[3];
    if (!sidewaysRowPoint(r, t))
        return;
    float a[3];
    forcePassRhs(r, _wheels[0].u, a);
    std::int32_t row = -1;
    addRow(r, t, dot(a, t), 0.0f, true, row);
    for (std::int32_t i = 0; i < _wheelCount; ++i)
        if (_wheels[i].state == 1)
            _wheels[i].tangentialRow = row;
}

void WheelieBar::addVelocityRows() {
    if (_motion == nullptr)
        return;
    for (std::int32_t i = 0; i < _wheelCount; ++i) {
        const BarWheel& bw = _wheels[i];
        // The impact stops a bar wheel that moves into the ground; one that already leaves it
        // is not pulled back.
        if (bw.state != 1 || dot(bw.velocity, bw.rowN) > 0.0f)
            continue;
        std::int32_t ignored = -1;
        addRow(bw.rowR, bw.rowN, 0.0f, -dot(bw.velocity, bw.rowN), false, ignored);
    }
    float r[3], t[3];
    if (!sidewaysRowPoint(r, t))
        return;
    // The velocity of the bar's midpoint across the car.
    float spin[3];
    cross(_motion->angularVelocity, r, spin);
    float v[3];
    for (int c = 0; c < 3; ++c)
        v[c] = _motion->linearVelocity[c] + spin[c];
    std::int32_t ignored = -1;
    addRow(r, t, 0.0f, -dot(v, t), false, ignored);
}

} // namespace VykDynamics::VehicleSubSystems
