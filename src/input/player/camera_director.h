#pragma once
// Decides which camera the player looks through during a race or a replay, and steers the
// orbital and glance cameras. It owns the camera virtual input device bound to the player's
// camera mapping, turns its channels into events of a table-driven state machine, and in the
// actions switches among the cameras of the followed car (a CameraSet) and the named cameras of
// the track. A camera made current gets the race scene and the sky, goes to the front of the
// graphics subsystem's active cameras, and carries the sound listener.
//
// Transitions (cells not listed keep the state and do nothing; actions run in the old state):
//
//   event                 from                     to                    action
//   Start                 Idle                     Started               startCameras
//   Stop                  any but Idle             Idle                  releaseCamera
//   <camera>Selected      any but <camera>         <camera>              show its car camera
//   Orbit*                Orbital                  Orbital               steer the orbital camera
//   GlanceLeft/Right      Cockpit, Hood, Bumper    same                  glance car camera 2/3/4
//   GlanceBehind          Cockpit, Hood, Bumper    *GlanceBehind         show car camera 7/8/9
//   FollowOpponent/Home   any                      same                  follow that car
//   Next/PreviousDriver   any                      same                  follow the next/previous car
//   NextCamera            NearChase > FarChase > Cockpit > Hood > Bumper > Blimp > NearChase;
//                         Orbital > NearChase
//   PreviousCamera        the reverse cycle; Orbital > NearChase
//
// Named track cameras are shown without a state change, so applyStateCamera brings back the
// state's car camera. The car list is the owner's and is read only when starting and when
// changing driver. Main thread only.

#include <string>
#include <vector>

#include "core/usecase/state_machine.h"
#include "engine/scene/qm_node.h"
#include "engine/scene/qm_ref_object.h"
#include "input/player/camera_virtual_input_device.h"

class QmBoundSphere;

namespace VykGraphics {
class Camera;
}

namespace VykVORNX {

class CameraSet;

class CameraDirector {
public:
    enum EventType {
        Start, Stop, NearChaseSelected, FarChaseSelected, CockpitSelected, HoodSelected, BumperSelected,
        BlimpSelected, LookBehindSelected, OrbitalSelected, OrbitMoveIn, OrbitMoveOut, OrbitPitchUp,
        OrbitPitchDown, OrbitYawLeft, OrbitYawRight, GlanceLeft, GlanceRight, GlanceBehind, FollowOpponent,
        FollowHome, NamedCameraShown, NextDriver, PreviousDriver, NextCamera, PreviousCamera, NoCarsToFollow,
        kEventCount = 29
    };
    enum StateType {
        Idle, Started, NearChase, FarChase, Cockpit, Hood, Bumper, Blimp, LookBehind, CockpitGlanceBehind,
        HoodGlanceBehind, BumperGlanceBehind, Orbital, kStateCount = 17
    };
    static constexpr float kStartDistance = 20.0f;  // ft

    // cars: the owner's list, kept by pointer. Binds the player's camera mapping.
    explicit CameraDirector(const std::vector<CameraSet*>* cars);
    // Releases the current camera when the director was not stopped, so no camera it showed is
    // left drawing a scene it no longer holds.
    virtual ~CameraDirector();
    CameraDirector(const CameraDirector&) = delete;
    CameraDirector& operator=(const CameraDirector&) = delete;

    void event(EventType e) { _stateMachine.event(e, this); }
    StateType getState() const { return _stateMachine.getState(); }
    // Reads the camera device and posts the events of its channels.
    void tick();

    void setScene(QmNode* root);
    void setSky(QmAVObject* sky);
    void attachScene(bool on);
    void rebindCameraMapping();
    void clearCameraInput();
    void applyStateCamera();
    void dropCamera();
    void setTrackCameras(const std::vector<VykGraphics::Camera*>& cameras);
    void showNamedCamera(const std::string& name);
    // The current camera's engine camera name; "BUG: no active cam!" without a current camera.
    std::string getActiveCameraName() const;
    // The larger of the on-screen width and height of the bound (the screen spans -1 to 1);
    // 0 without a camera or when the bound is outside the view.
    float getScreenExtent(const QmBoundSphere& bound) const;

    void setFollowedCar(CameraSet* car) { _followedCar = car; }
    void setHomeCar(CameraSet* car) { _homeCar = car; }
    void setOpponentCar(CameraSet* car) { _opponentCar = car; }
    CameraSet* getFollowedCar() const { return _followedCar; }
    VykGraphics::Camera* getCurrentCamera() const { return _currentCamera; }
    CameraVirtualInputDevice& getCameraDevice() { return _cameraDevice; }
    struct Orbit {
        float yaw;       // rad
        float pitch;     // rad
        float distance;  // ft
    };
    const Orbit& getSavedOrbit() const { return _savedOrbit; }

private:
    void startCameras();
    void releaseCamera();
    void showCarCamera(int viewMode, int index);
    void takeOffCurrentCamera();
    void makeCurrent(VykGraphics::Camera* camera);
    void attachListener();
    void saveOrbit();
    void storeCameraChoice(int code);
    void leaveFollowedCar();
    void followCar(CameraSet* car);
    void stepDriver(int direction);
    bool channelIs(int channel, int value) const;

    void showNearChase();
    void showFarChase();
    void showCockpit();
    void showHood();
    void showBumper();
    void showBlimp();
    void showLookBehind();
    void showOrbital();
    void showCockpitGlanceBehind();
    void showHoodGlanceBehind();
    void showBumperGlanceBehind();
    void orbitMoveIn();
    void orbitMoveOut();
    void orbitPitchUp();
    void orbitPitchDown();
    void orbitYawLeft();
    void orbitYawRight();
    void glanceLeft();
    void glanceRight();
    void followOpponent();
    void followHome();
    void nextDriver();
    void previousDriver();

    VykApplication::StateMachine<EventType, kEventCount, StateType, kStateCount, CameraDirector> _stateMachine;
    const std::vector<CameraSet*>* _cars;  // not owned
    std::vector<VykGraphics::Camera*> _trackCameras;
    CameraSet* _followedCar = nullptr;
    VykGraphics::Camera* _currentCamera = nullptr;
    QmRef<QmNode> _sceneRoot;
    QmRef<QmAVObject> _sky;
    Orbit _savedOrbit;
    CameraVirtualInputDevice _cameraDevice;
    CameraSet* _homeCar = nullptr;
    CameraSet* _opponentCar = nullptr;
    bool _followingOpponent = false;
};

} // namespace VykVORNX
