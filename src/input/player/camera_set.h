#pragma once
// The cameras of one car, as the camera director switches among them. The game car implements
// it; the director follows a car through it and never owns the cameras.
//
//   index  camera                                   kind
//   0      near chase
//   1      far chase
//   2      cockpit (view mode 1)                    SpringCamera
//   3      hood                                     SpringCamera
//   4      bumper                                   SpringCamera
//   5      blimp
//   6      look behind
//   7      glance behind from the cockpit
//   8      glance behind from the hood
//   9      glance behind from the bumper
//   10     orbital                                  OrbitalCamera
//
// setActiveCamera(kNoCamera) leaves the car with no active camera.

namespace VykGraphics {
class Camera;
}

namespace VykVORNX {

class CameraSet {
public:
    enum CameraIndex {
        kNearChase = 0,
        kFarChase = 1,
        kCockpit = 2,
        kHood = 3,
        kBumper = 4,
        kBlimp = 5,
        kLookBehind = 6,
        kCockpitGlanceBehind = 7,
        kHoodGlanceBehind = 8,
        kBumperGlanceBehind = 9,
        kOrbital = 10,
        kCameraCount = 11,
        kNoCamera = 14,
    };
    // View modes of setupScene: the exterior scene for every camera but the cockpit's.
    enum ViewMode { kExteriorView = 0, kCockpitView = 1 };

    virtual ~CameraSet() = default;

    // Builds the car's scene for the view mode (the cockpit interior, or the outside body).
    virtual void setupScene(int viewMode) = 0;
    // Makes the camera at index the car's active one (it then follows the car each update);
    // kNoCamera: none.
    virtual void setActiveCamera(int index) = 0;
    // The car's camera at index, or null when the car has none there. Owned by the car.
    virtual VykGraphics::Camera* getCamera(int index) = 0;
};

} // namespace VykVORNX
