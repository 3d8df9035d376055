/*
 * Moves a camera over a sphere around its attach node. Commands set an axis's acceleration, and
 * update() passes the clock's step to step(), which integrates pitch, yaw and distance, places the
 * parent node on the sphere and then lets aimPivot() turn the pivot. World transforms are
 * refreshed between placing and aiming, because the aim is computed from them.
 */
#include "graphics/orbital_camera.h"

#include <algorithm>
#include <cmath>

#include "graphics/camera_local.h"

namespace VykGraphics {

namespace {
// Damping only shrinks a speed by a fraction each update, so a threshold is needed to bring it to
// exactly 0.
constexpr float kDistanceStop = 0.1f;  // ft/s: slower coasting stops
constexpr float kAngleStop = 0.02f;    // rad/s
} // namespace

OrbitalCamera::OrbitalCamera() {
    _swivelNodeSPtr = new QmNode();
    _pivotNodeSPtr = new QmNode();
    QmRef<QmAVObject> camera = _parentNodeSPtr->RemoveChild(_qmCameraSPtr);
    _pivotNodeSPtr->AddChild(_qmCameraSPtr);
    _swivelNodeSPtr->AddChild(_pivotNodeSPtr);
    _parentNodeSPtr->AddChild(_swivelNodeSPtr);
    // The pivot's offset is set once from the starting distance; later distance changes move only
    // the parent node.
    _pivotNodeSPtr->SetTranslate(QmPoint3(0.0f, 0.0f, _distance.position));
    applyOrientation();
    _parentNodeSPtr->UpdateBranch(0.0f, true);
}

OrbitalCamera::~OrbitalCamera() {
    _swivelNodeSPtr = nullptr;
    _pivotNodeSPtr = nullptr;
}

void OrbitalCamera::command(Axis& axis, float sign) {
    // Repeated commands in one update count as one, and opposite commands cancel out.
    axis.acceleration = std::clamp(axis.acceleration + sign * axis.commandStep, -axis.commandStep, axis.commandStep);
}

void OrbitalCamera::stopMotion() {
    for (Axis* axis : {&_distance, &_pitch, &_yaw})
        axis->velocity = axis->acceleration = 0.0f;
}

void OrbitalCamera::integrate(Axis& axis, float dt, float stopThreshold, bool clamp) {
    // Uses the speed from before this step: from rest, 150 ft/s² over 0.02 s moves 0.03 ft and
    // leaves a speed of 3 ft/s.
    axis.position += (axis.acceleration * dt / 2.0f + axis.velocity) * dt;
    axis.velocity = std::clamp(axis.velocity + axis.acceleration * dt, -axis.largestSpeed, axis.largestSpeed);
    if (axis.acceleration == 0.0f) {
        // Damping acts only without a command: at 4 per second and a step of 0.02 s, 10 ft/s drops
        // to 9.2.
        axis.velocity -= dt * axis.velocity * axis.damping;
        if (std::fabs(axis.velocity) < stopThreshold)
            axis.velocity = 0.0f;
    }
    // Cleared after the damping test, so a command lasts exactly one update.
    axis.acceleration = 0.0f;
    if (clamp)
        axis.position = std::clamp(axis.position, axis.minimum, axis.maximum);
}

void OrbitalCamera::applyOrientation() {
    QmMatrix3x3 pitch, yaw, roll;
    pitch.MakeYRotation(_pitch.position);
    yaw.MakeZRotation(_yaw.position);
    roll.MakeXRotation(0.0f);
    // The engine's axis rotations turn a point the other way round (its matrices are laid out
    // for a row vector), so the product taken pitch, yaw, roll is transposed: the pivot's
    // (0, 0, 8) then lies out along the orbit's own direction, and the camera looks through its
    // point on the sphere at the car rather than past it at the ground beside it.
    _orientation.FromRotation((pitch * yaw * roll).Transpose());
    QmMatrix3x3 rotation;
    _orientation.MakeRotationMatrix(rotation);
    _parentNodeSPtr->SetRotate(rotation);
}

void OrbitalCamera::update(float time) {
    const float dt = runningClockStep();
    // With a step of 0 the axes hold still and pending commands are dropped, but the camera is
    // still placed and aimed.
    step(time, dt > 0.0f ? dt : 0.0f);
}

void OrbitalCamera::step(float time, float dt) {
    integrate(_pitch, dt, kAngleStop, true);
    integrate(_yaw, dt, kAngleStop, false);
    applyOrientation();
    integrate(_distance, dt, kDistanceStop, true);
    const float d = _distance.position;
    const float p = _pitch.position, y = _yaw.position;
    // Pitch is measured from the vertical: at 45 degrees for both angles and 8 ft, the offset is
    // about (4, 4, 5.66).
    _parentNodeSPtr->SetTranslate(
        QmPoint3(std::sin(p) * std::cos(y) * d, std::sin(p) * std::sin(y) * d, std::fabs(std::cos(p)) * d));
    _parentNodeSPtr->UpdateBranch(0.0f, true);
    if (aimPivot())
        _parentNodeSPtr->UpdateBranch(time, true);
}

bool OrbitalCamera::aimPivot() {
    QmPoint3 d = _parentNodeSPtr->GetWorldTranslate() - _pivotNodeSPtr->GetWorldTranslate();
    if (d.SqrLength() < 1e-10f)
        return false;
    const float length = d.Length();
    d = length > kTinyLength ? d * (1.0f / length) : QmPoint3(0, 0, 0);
    // s is horizontal and square to d. When d is vertical s is zero, and the pivot keeps its
    // previous rotation.
    QmPoint3 s(d.y, -d.x, 0.0f);
    if (s.Length() > kTinyLength)
        s = s * (1.0f / s.Length());
    // A normalised vector has squared length 1 and a skipped one nearly 0, so 0.5 tells them
    // apart.
    if (s.SqrLength() < 0.5f)
        return false;
    QmPoint3 u = s.Cross(d);
    if (u.Length() > kTinyLength)
        u = u * (1.0f / u.Length());
    if (u.SqrLength() < 0.5f)
        return false;
    const QmMatrix3x3& r = _parentNodeSPtr->GetWorldRotate();
    QmMatrix3x3 aim;
    // The axes are found in world space and brought into the parent's frame, since SetRotate takes
    // a local rotation.
    aim.SetColumns(r.TransposeTimes(s), r.TransposeTimes(d), r.TransposeTimes(u));
    _pivotNodeSPtr->SetRotate(aim);
    return true;
}

} // namespace VykGraphics
