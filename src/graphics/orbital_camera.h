#pragma once
// OrbitalCamera: circles its attach node (a car) on a sphere. Distance, pitch and yaw each move
// with inertia: a command gives the axis an acceleration for one update, the speed is limited,
// and the axis coasts to a stop with damping. Chain: attach node -> parent node -> swivel node
// ("getMovableNode") -> pivot node -> engine camera.

#include "engine/scene/qm_quat.h"
#include "graphics/camera.h"

namespace VykGraphics {

class OrbitalCamera : public Camera {
public:
    // One axis of motion; units ft or rad.
    struct Axis {
        float position;
        float velocity;
        float acceleration;
        float largestSpeed;
        float commandStep;
        float minimum;
        float maximum;
        float damping;  // 1/s
    };

    OrbitalCamera();
    ~OrbitalCamera() override;

    QmNode* getMovableNode() override { return _swivelNodeSPtr; }
    void update(float time) override;
    // One update's motion for a step of dt seconds (update() runs it with the master clock's step).
    void step(float time, float dt);

    void decreaseDistance() { command(_distance, -1.0f); }
    void decreasePitch() { command(_pitch, -1.0f); }
    void decreaseYaw() { command(_yaw, -1.0f); }
    void increaseDistance() { command(_distance, 1.0f); }
    void increasePitch() { command(_pitch, 1.0f); }
    void increaseYaw() { command(_yaw, 1.0f); }
    void stopMotion();

    QmNode* getPivotNode() const { return _pivotNodeSPtr; }

    QmRef<QmNode> _pivotNodeSPtr;
    QmRef<QmNode> _swivelNodeSPtr;
    QmQuat _orientation;
    Axis _distance{8.0f, 0, 0, 10.0f, 150.0f, 2.0f, 10.0f, 4.0f};
    Axis _pitch{0.78539816f, 0, 0, 3.14159265f, 3.14159265f, 0.19634954f, 1.37444679f, 4.0f};
    Axis _yaw{0.78539816f, 0, 0, 3.14159265f, 3.14159265f, 0.19634954f, 1.37444679f, 4.0f};  // never clamped

private:
    static void command(Axis& axis, float sign);
    static void integrate(Axis& axis, float dt, float stopThreshold, bool clamp);
    void applyOrientation();
    // Turns the pivot to look at the parent node; false when the geometry gives no direction.
    bool aimPivot();
};

} // namespace VykGraphics
