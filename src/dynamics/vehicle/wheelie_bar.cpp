#include "dynamics/vehicle/wheelie_bar.h"

#include "core/error.h"
#include "dynamics/vehicle/spring_damper.h"
#include "dynamics/vehicle/suspension_system.h"

#include <cmath>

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

} // namespace

void WheelieBar::setProp(std::int32_t kind, float value) {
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
    updateHeights();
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

void WheelieBar::updatePosition() {
    updateHeights();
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
    for (std::int32_t i = 0; i < _wheelCount; ++i) {
        BarWheel& w = _wheels[i];
        if (w.state != 1 || w.normalRow < 0)
            continue;
        w.awaitingSolve = false;
        w.normalForce = _motion->eom.multiplier(w.normalRow);
        w.tangentialForce = _motion->eom.multiplier(w.tangentialRow);
    }
}

bool WheelieBar::addConstraints() {
    bool changed = false;
    for (std::int32_t i = 0; i < _wheelCount; ++i) {
        BarWheel& w = _wheels[i];
        if (w.state == 0 && w.penetration > 0.0f) {
            w.state = 1;
            w.awaitingSolve = true;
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
        } else if (w.normalForce <= 0.0f) {
            // Only the normal force decides: the sideways force may have any size and sign.
            w.state = 0;
            w.normalForce = w.tangentialForce = 0.0f;
            changed = true;
        }
    }
    return changed;
}

void WheelieBar::addRow(const BarWheel& w, const float d[3], float forceRhs, float velocityRhs, bool forcePass,
                        std::int32_t& rowOut) {
    MotionModels::EomStorage& eom = _motion->eom;
    const std::int32_t row = eom.appendRow(MotionModels::RowKind::Lateral, forcePass ? forceRhs : 0.0f,
                                           forcePass ? 0.0f : velocityRhs);
    const float x = _wheelCount == 2 ? w.rowR[0] : 0.0f;
    const float y = w.rowR[1];
    const float z = w.rowR[2];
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
            eom.setCoefficient(row, corners[s]->getCoordinate(), d[2]);
            // A corner on its stop does not couple with the bar's rows.
            record.suspensionComponents[s] = forcePass && corners[s]->getStopState() == 0 ? -0.5f * d[2] : 0.0f;
        }
    }
    rowOut = row;
}

void WheelieBar::addForceRows() {
    for (std::int32_t i = 0; i < _wheelCount; ++i)
        _wheels[i].normalRow = _wheels[i].tangentialRow = -1;
    if (_motion == nullptr)
        return;
    const float* w = _motion->angularVelocity;
    for (std::int32_t i = 0; i < _wheelCount; ++i) {
        BarWheel& bw = _wheels[i];
        if (bw.state != 1)
            continue;
        // a = -(w x (w x r)) - coupling, and on an independent axle - 2 w x (0, 0, u).
        float r[3] = {bw.rowR[0], bw.rowR[1], bw.rowR[2]};
        if (_wheelCount == 1)
            r[0] = 0.0f;
        float wr[3], wwr[3];
        cross(w, r, wr);
        cross(w, wr, wwr);
        float a[3];
        for (int c = 0; c < 3; ++c)
            a[c] = -wwr[c] - _motion->velocityCoupling[c];
        if (_independent) {
            const float up[3] = {0.0f, 0.0f, bw.u};
            float wu[3];
            cross(w, up, wu);
            for (int c = 0; c < 3; ++c)
                a[c] -= 2.0f * wu[c];
        }
        addRow(bw, bw.rowN, dot(a, bw.rowN), 0.0f, true, bw.normalRow);
        addRow(bw, bw.rowT, dot(a, bw.rowT), 0.0f, true, bw.tangentialRow);
    }
}

void WheelieBar::addVelocityRows() {
    if (_motion == nullptr)
        return;
    for (std::int32_t i = 0; i < _wheelCount; ++i) {
        const BarWheel& bw = _wheels[i];
        if (bw.state != 1)
            continue;
        std::int32_t ignored = -1;
        addRow(bw, bw.rowN, 0.0f, -dot(bw.velocity, bw.rowN), false, ignored);
        addRow(bw, bw.rowT, 0.0f, -dot(bw.velocity, bw.rowT), false, ignored);
    }
}

} // namespace VykDynamics::VehicleSubSystems
