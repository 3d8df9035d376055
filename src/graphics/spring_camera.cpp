/*
 * Turns one clock step into the poses of three nested nodes: a follow mode places the parent node
 * and turns the movable one, the spring shifts the movable node, and the glance turns the engine
 * camera. The follow modes read the attach node's world pose and carry the smoothed heading or the
 * lagging orientation from step to step; the spring carries its state in the Integrator and the
 * previous drive values. reset() seeds this memory, and reads the offset and follow flags to do
 * so, so it belongs after they are set and the node is attached.
 */
#include "graphics/spring_camera.h"

#include <algorithm>
#include <cmath>

#include "core/error.h"
#include "core/math/matrix3x3.h"
#include "core/time/master_clock.h"
#include "graphics/camera_local.h"

namespace VykGraphics {

namespace {
constexpr int kSettleUpdates = 5;
constexpr float kStillSpeedSquared = 0.1f;  // ft²/s: |d|² / dt below this counts as standing
constexpr float kTinyAngle = 0.00001f;      // rad
constexpr float kStepsPerPeriod = 40.0f;
constexpr float kTwoPi = 6.28318531f;

QmPoint3 perAxis(const QmPoint3& a, const QmPoint3& b) { return QmPoint3(a.x * b.x, a.y * b.y, a.z * b.z); }

QmMatrix3x3 zRotation(float angle) {
    QmMatrix3x3 m;
    m.MakeZRotation(angle);
    return m;
}

QmMatrix3x3 identity() {
    QmMatrix3x3 m;
    m.MakeIdentity();
    return m;
}

// Copies between the engine's matrix and the game's (same rows, stored row by row).
VykMath::Matrix3x3 toGame(const QmMatrix3x3& m) {
    VykMath::Matrix3x3 out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.row(r)[c] = m(r, c);
    return out;
}
QmMatrix3x3 toEngine(const VykMath::Matrix3x3& m) {
    QmMatrix3x3 out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out(r, c) = m.row(r)[c];
    return out;
}

} // namespace

// Returns -1 for a stopped or absent clock, so that a step of 0 from a running clock remains a
// valid step.
float runningClockStep() {
    try {
        VykTime::MasterClock* clock = VykTime::MasterClock::getSingletonPtr();
        return clock->isRunning() ? clock->getStep() : -1.0f;
    } catch (const VykError::Error&) {
        return -1.0f;  // no master clock: the cameras stand still
    }
}

SpringCamera::SpringCamera() : _integrator(new Integrator()) {
    _integrator->camera = this;
    _flipRotation.MakeIdentity();
    _laggingOrientation.MakeIdentity();
    _movableNodeSPtr = new QmNode();
    _movableNodeSPtr->AssignName("SpringCamera::_movableNodeSPtr");
    // parent -> movable -> engine camera
    QmRef<QmAVObject> camera = _parentNodeSPtr->RemoveChild(_qmCameraSPtr);
    _movableNodeSPtr->AddChild(_qmCameraSPtr);
    _parentNodeSPtr->AddChild(_movableNodeSPtr);
    // The rest orientation is kept as a quaternion because stepGlance() multiplies the glance onto
    // it. Setting the camera's rotation here gives it the rest pose before the first step.
    _restOrientation.FromRotation(defaultOrientation());
    _currentOrientation = _restOrientation;
    QmMatrix3x3 rest;
    _restOrientation.MakeRotationMatrix(rest);
    _qmCameraSPtr->SetRotate(rest);
}

SpringCamera::~SpringCamera() {
    _movableNodeSPtr = nullptr;
    delete _integrator;
}

// With unit mass the natural period is 2π/√k, so the stiffest axis sets the bound. A stiffness of
// 5 would allow 0.070 s and the 1/30 s cap holds; 100 gives 2π/(40·10), about 0.0157 s. All-zero
// stiffness skips the division and keeps the cap.
void SpringCamera::setStiffness(const QmPoint3& k) {
    _stiffness = k;
    const float s = std::max({k.x, k.y, k.z});
    _integrator->largestStep = 1.0f / 30.0f;
    if (s > 0.0f)
        _integrator->largestStep = std::min(1.0f / 30.0f, kTwoPi / (kStepsPerPeriod * std::sqrt(s)));
}

void SpringCamera::reset() {
    _settleCount = kSettleUpdates;
    _driveRate = _previousDriveVector = _previousDriveRate = QmPoint3(0, 0, 0);
    _previousParentPosition = _parentNodeSPtr->GetWorldTranslate();
    _movableNodeSPtr->SetTranslate(QmPoint3(0, 0, 0));
    _integrator->velocity = _integrator->displacement = _integrator->lastAcceleration = QmPoint3(0, 0, 0);
    if (_attachNodeSPtr) {
        _lastAttachPosition = _attachNodeSPtr->GetWorldTranslate();
        // The same nose direction followHeading() uses while settling, so the smoothed heading
        // does not swing round from an old one.
        _headingFilter.setValue(_attachNodeSPtr->GetWorldRotate() * QmPoint3(0, 1, 0));
    }
    _driveRateFilter.setValue(QmPoint3(0, 0, 0));
    if (_orientationFollow && !_eulerLevelling && _attachNodeSPtr) {
        _laggingOrientation = _attachNodeSPtr->GetWorldRotate();
        if (_offset.y > 0.0f) {
            // followOrientation() applies this half turn whenever the offset's y is positive, but
            // it is set here, so that mode relies on a reset() after the offset is chosen. Turning
            // the lagging orientation by it as well makes the lag start at zero.
            _flipRotation = zRotation(kPi);
            _laggingOrientation = _laggingOrientation * _flipRotation;
        }
    }
}

void SpringCamera::update(float time) {
    const float dt = runningClockStep();
    // A step of 0 passes and still counts down the settling; a stopped clock skips the motion but
    // not the base class's update.
    if (dt >= 0.0f)
        step(dt);
    Camera::update(time);
}

void SpringCamera::step(float dt) {
    if (_headingFollow && _attachNodeSPtr)
        followHeading(dt);
    else if (_orientationFollow && _attachNodeSPtr)
        followOrientation(dt);
    if (_positionSpring)
        stepSpring(dt);
    // Counted down after the stages above have read it: from 5, the steps that see 5, 4, 3, 2 and
    // 1 are held and the sixth is free.
    if (_settleCount > 0)
        --_settleCount;
    stepGlance(dt);
}

void SpringCamera::followHeading(float dt) {
    const QmMatrix3x3& world = _attachNodeSPtr->GetWorldRotate();
    QmPoint3 d = _attachNodeSPtr->GetWorldTranslate() - _lastAttachPosition;
    // Testing dt first keeps a zero step from dividing. As the distance is squared and dt is not,
    // the threshold speed depends on the step: at 1/30 s it is about 0.058 ft per step, or 1.7
    // ft/s.
    if (!(dt > 0.0f && d.SqrLength() / dt >= kStillSpeedSquared) || _settleCount != 0)
        d = world * QmPoint3(0, 1, 0);  // standing (or settling): the target's nose
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    const QmPoint3 flat = length > kTinyLength ? QmPoint3(d.x / length, d.y / length, 0) : QmPoint3(0, 0, 0);
    // The filter blends unit vectors, which shortens them when the direction changes, so the
    // result is brought back to unit length before its angle is taken.
    QmPoint3 h = _headingFilter.update(flat, dt);
    const float hLength = h.Length();
    h = hLength > kTinyLength ? h * (1.0f / hLength) : QmPoint3(0, 0, 0);
    // Rounding can push h.y just past 1, where acos gives no number. The cross product's z equals
    // h.x, so headings towards negative x get a negative angle.
    float a = std::acos(std::clamp(h.y, -1.0f, 1.0f));
    if (h.Cross(QmPoint3(0, 1, 0)).z < 0.0f)
        a = -a;
    // The nodes hang below the attach node; the transpose cancels its whole rotation, pitch and
    // roll included, and leaves only the turn about z by the heading.
    const QmMatrix3x3 m = world.Transpose() * zRotation(a);
    _parentNodeSPtr->SetTranslate(m * _offset);
    _movableNodeSPtr->SetRotate(m * zRotation(_yawOffset));
    _lastAttachPosition = _attachNodeSPtr->GetWorldTranslate();
}

void SpringCamera::followOrientation(float dt) {
    QmMatrix3x3 w = _attachNodeSPtr->GetWorldRotate();
    if (_offset.y > 0.0f)
        w = w * _flipRotation;
    // The lag as seen from the target: w * d gives back the lagging orientation, so shrinking d's
    // angle brings the camera round to w.
    QmMatrix3x3 d = w.Transpose() * _laggingOrientation;
    float a = 0.0f;
    if (!_eulerLevelling) {
        float axisX = 0, axisY = 0, axisZ = 0;
        d.ExtractAngleAndAxis(a, axisX, axisY, axisZ);
        // The angle loses a fixed share per step: at a rate of 2 and 1/30 s that is 1/15, so 0.3
        // rad becomes 0.28. Once rate times dt passes 1, next changes sign and the branch below
        // lands on the target instead.
        const float u = a * _orientationFollowRate * dt;
        const float next = a - u;
        if (std::fabs(a) < kTinyAngle || u * next < 0.0f) {
            a = 0.0f;  // caught up, or the step would overshoot: exactly on the target
            d = identity();
            _laggingOrientation = w;
        } else {
            a = next;
            d.MakeAxisRotation(a, axisX, axisY, axisZ);
            _laggingOrientation = w * d;
        }
    } else {
        // Only theta decays to zero here; phi and psi keep their values, so the camera holds its
        // own world orientation and d is whatever turns the target's frame into it.
        VykMath::Matrix3x3 lag = toGame(_laggingOrientation.Transpose());
        float phi = 0, theta = 0, psi = 0;
        lag.getEulerAngles(phi, theta, psi);
        if (std::fabs(theta) > kTinyAngle) {
            const float u = theta * _orientationFollowRate * dt;
            float next = theta - u;
            if (u * next < 0.0f)
                next = 0.0f;
            lag.setEulerAngles(phi, next, psi);
            _laggingOrientation = toEngine(lag).Transpose();
            d = w.Transpose() * _laggingOrientation;
        }
    }
    // a stays 0 all through the levelling branch, hence the second test: without it the offset
    // would not be turned by d.
    _parentNodeSPtr->SetTranslate(a == 0.0f && !_eulerLevelling ? _offset : d * _offset);
    // d was measured from the flipped frame, so the flip has to come first for the chain to end in
    // the lagging orientation.
    _movableNodeSPtr->SetRotate(_offset.y > 0.0f ? _flipRotation * d : d);
}

void SpringCamera::stepSpring(float dt) {
    Integrator& s = *_integrator;
    const QmPoint3 p = _driveVector;
    if (_settleCount != 0)
        _previousDriveVector = p;  // no change is seen while settling
    if (dt > 0.0f)
        _driveRate = _driveRateFilter.update((p - _previousDriveVector) * (1.0f / dt), dt);
    // A step longer than the bound is cut into equal parts: 0.05 s against 1/30 s gives 1.5, hence
    // 2 sub-steps of 0.025 s.
    const int n = dt <= s.largestStep ? 1 : static_cast<int>(dt / s.largestStep) + 1;
    const float h = dt / static_cast<float>(n);
    for (int i = 1; i <= n; ++i) {
        // Limits are applied before each sub-step, and the velocity on a limited axis is zeroed so
        // that the spring does not keep pushing against its stop.
        if (_limitsEnabled) {
            float* x[3] = {&s.displacement.x, &s.displacement.y, &s.displacement.z};
            float* v[3] = {&s.velocity.x, &s.velocity.y, &s.velocity.z};
            const float upper[3] = {_upperLimit.x, _upperLimit.y, _upperLimit.z};
            const float lower[3] = {_lowerLimit.x, _lowerLimit.y, _lowerLimit.z};
            for (int axis = 0; axis < 3; ++axis) {
                if (*x[axis] > upper[axis] || *x[axis] < lower[axis]) {
                    *x[axis] = *x[axis] > upper[axis] ? upper[axis] : lower[axis];
                    *v[axis] = 0.0f;
                }
            }
        }
        // The drive rate is ramped from the last step's value to the new one; two sub-steps use
        // one half and then all of the change.
        const float fraction = static_cast<float>(i) / static_cast<float>(n);
        const QmPoint3 a = _previousDriveRate + (_driveRate - _previousDriveRate) * fraction -
                           perAxis(_stiffness, s.displacement) - perAxis(_damping, s.velocity);
        // Second-order Adams-Bashforth for the velocity, then the mean of old and new velocity for
        // the displacement. The stored velocity and acceleration may be replaced only after both
        // lines have used them.
        const QmPoint3 v = s.velocity + (a * 3.0f - s.lastAcceleration) * (h / 2.0f);
        s.displacement = s.displacement + (v + s.velocity) * (h / 2.0f);
        s.velocity = v;
        s.lastAcceleration = a;
    }
    // While settling the node keeps the zero translation reset() gave it.
    if (_settleCount == 0)
        _movableNodeSPtr->SetTranslate(s.displacement);
    _previousDriveVector = p;
    _previousDriveRate = _driveRate;
    _previousParentPosition = _parentNodeSPtr->GetWorldTranslate();
}

void SpringCamera::stepGlance(float dt) {
    if (_glanceRate != 0.0f) {
        _glanceAngle = std::clamp(_glanceAngle + _glanceRate * dt, -_glanceLimit, _glanceLimit);
    } else {
        // Without a request the angle returns from the full limit to zero in a quarter of a
        // second, and max or min stops it exactly at zero.
        const float back = 4.0f * _glanceLimit * dt;
        _glanceAngle = _glanceAngle > 0.0f ? std::max(0.0f, _glanceAngle - back) : std::min(0.0f, _glanceAngle + back);
    }
    // A request lasts one step, so a held glance has to be asked for again before each one.
    _glanceRate = 0.0f;
    QmQuat glance;
    glance.FromAngleAxis(_glanceAngle, QmPoint3(0, 1, 0));
    // Built from the rest orientation each time, so rounding does not pile up over many steps.
    _currentOrientation = _restOrientation * glance;
    QmMatrix3x3 rotation;
    _currentOrientation.MakeRotationMatrix(rotation);
    _qmCameraSPtr->SetRotate(rotation);
}

} // namespace VykGraphics
