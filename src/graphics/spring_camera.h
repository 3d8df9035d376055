#pragma once
// SpringCamera: the race cars' chase and on-board camera. Below the attach node (a car's camera
// node) the chain is parent node -> movable node ("SpringCamera::_movableNodeSPtr") -> engine
// camera. Each update, while the master clock runs:
//   heading follow      places the parent node at _offset behind the target's smoothed horizontal
//                       direction of travel (pitch and roll ignored), turning the movable node;
//   orientation follow  turns with the target, the lag decaying at _orientationFollowRate;
//   position spring     moves the movable node by a damped spring driven by the rate of change of
//                       _driveVector (the car's velocity: the spring answers its acceleration),
//                       integrated in sub-steps of at most _integrator.largestStep;
//   glance              turns the engine camera about its vertical axis up to _glanceLimit.
// reset() holds the spring for five updates. Units: ft, s, rad; the vectors are in the attach
// node's frame.

#include "core/math/multirate_low_pass_filter.h"
#include "engine/scene/qm_quat.h"
#include "graphics/camera.h"

namespace VykGraphics {

class SpringCamera : public Camera {
public:
    // The spring integration state.
    struct Integrator {
        SpringCamera* camera = nullptr;
        QmPoint3 velocity{0, 0, 0};          // ft/s
        QmPoint3 displacement{0, 0, 0};      // ft
        QmPoint3 lastAcceleration{0, 0, 0};  // ft/s²
        float largestStep = 1.0f / 30.0f;    // s
    };

    SpringCamera();
    ~SpringCamera() override;

    void reset() override;
    QmNode* getMovableNode() override { return _movableNodeSPtr; }
    void update(float time) override;
    virtual void glanceIncrease() { _glanceRate = 4.0f * _glanceLimit; }
    virtual void glanceDecrease() { _glanceRate = -4.0f * _glanceLimit; }

    // Also bounds the integration step by a fortieth of the stiffest axis's natural period.
    void setStiffness(const QmPoint3& k);
    const QmPoint3& getStiffness() const { return _stiffness; }
    void setEulerLevelling(bool flag) {
        if (_orientationFollow && flag != _eulerLevelling)
            _eulerLevelling = flag;
    }
    const Integrator& getIntegrator() const { return *_integrator; }
    // One update's motion for a step of dt seconds (update() runs it with the master clock's
    // step while the clock runs).
    void step(float dt);

    int _settleCount = 0;          // updates left in which the spring is held
    bool _limitsEnabled = false;
    bool _headingFollow = false;   // takes precedence over orientation follow
    bool _orientationFollow = false;
    bool _eulerLevelling = false;
    bool _positionSpring = false;
    QmRef<QmNode> _movableNodeSPtr;
    QmPoint3 _damping{1, 1, 1};         // 1/s per axis
    QmPoint3 _driveVector{0, 0, 0};     // written by the owner each tick (car velocity, ft/s)
    QmPoint3 _driveRate{0, 0, 0};       // filtered rate of the drive vector
    QmPoint3 _previousDriveVector{0, 0, 0};
    QmPoint3 _previousDriveRate{0, 0, 0};
    QmPoint3 _previousParentPosition{0, 0, 0};  // ft, world
    QmPoint3 _upperLimit{1000, 1000, 1000};     // ft, displacement bound per axis
    // A lower bound of +1000 would pin every displacement at +1000 ft once the limits are
    // enabled: the bound is the upper one's mirror.
    QmPoint3 _lowerLimit{-1000, -1000, -1000};
    QmPoint3 _offset{0, 0, 0};                  // ft, target frame
    float _yawOffset = 0.0f;                    // rad
    QmPoint3 _lastAttachPosition{0, 0, 0};      // ft, world
    VykMath::MultirateLowPassFilter<QmPoint3> _headingFilter{1.0f, QmPoint3(0, -1, 0)};
    VykMath::MultirateLowPassFilter<QmPoint3> _driveRateFilter{0.5f, QmPoint3(0, 0, 0)};
    float _glanceAngle = 0.0f;                  // rad
    float _glanceRate = 0.0f;                   // rad/s, cleared after every update
    float _glanceLimit = 0.78539816f;           // rad (π/4)
    QmQuat _restOrientation;
    QmQuat _currentOrientation;
    QmMatrix3x3 _laggingOrientation;            // world
    float _orientationFollowRate = 2.0f;        // 1/s
    QmMatrix3x3 _flipRotation;                  // identity, or a half turn about z
    // The flip state its owner gives it when its target turns over or leaves the ground; only a
    // camera that allows flipping takes it. It is kept for the owner's views, the motion above
    // does not read it.
    bool _allowsFlip = false;
    bool _flipped = false;
    void setFlipped(bool flipped) {
        if (_allowsFlip)
            _flipped = flipped;
    }

private:
    void followHeading(float dt);
    void followOrientation(float dt);
    void stepSpring(float dt);
    void stepGlance(float dt);

    QmPoint3 _stiffness{5, 5, 5};  // 1/s² per axis
    Integrator* _integrator;       // owned
};

} // namespace VykGraphics
