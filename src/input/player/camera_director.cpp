/*
 * Turns camera input into state machine events and carries out the camera changes they ask for.
 * The constructor fills the transition table; tick reads the channels and posts events, and the
 * actions behind them mostly end in showCarCamera. There and in showNamedCamera,
 * takeOffCurrentCamera runs before makeCurrent, and these two are the only places that change
 * _currentCamera. The followed car has to be set before Start, because without one showCarCamera
 * does nothing. _savedOrbit outlives a single orbital camera, so the viewing angle is carried from
 * car to car.
 */
#include "input/player/camera_director.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/qm_bound_sphere.h"
#include "engine/scene/qm_camera.h"
#include "files/resources/profile_descriptor.h"
#include "graphics/graphics_subsystem.h"
#include "graphics/orbital_camera.h"
#include "graphics/spring_camera.h"
#include "input/devices/vid_mapper.h"
#include "input/player/camera_set.h"
#include "input/player/player.h"
#include "media/sound.h"

namespace VykVORNX {

namespace {

using Device = CameraVirtualInputDevice;

// arccos(-1) / 4: 45 degrees.
const float kQuarterPi = float(std::acos(-1.0) * 0.25);

// Gives null for a null camera as well as for one of another type, so callers need a single test.
VykGraphics::OrbitalCamera* asOrbital(VykGraphics::Camera* camera)
{
    return dynamic_cast<VykGraphics::OrbitalCamera*>(camera);
}

std::string engineName(const VykGraphics::Camera* camera)
{
    const QmCamera* engineCamera = camera != nullptr ? camera->getQmCamera() : nullptr;
    const char* name = engineCamera != nullptr ? engineCamera->NameString() : nullptr;
    // NameString may give null, from which a std::string must not be built.
    return name != nullptr ? name : "";
}

} // namespace

CameraDirector::CameraDirector(const std::vector<CameraSet*>* cars)
    : _cars(cars), _savedOrbit{kQuarterPi, kQuarterPi, kStartDistance}
{
    using SM = CameraDirector;
    auto& m = _stateMachine;
    // startCameras posts its next event from inside its own action.
    m.setRecursive(true);
    m.addTransition(Start, Idle, &SM::startCameras, Started);
    // The target state itself is left out, so a selection repeated while its camera is the state
    // does not run the show action again.
    m.addTransitionFromAllStates(Stop, &SM::releaseCamera, Idle);
    m.addTransitionFromAllStates(NearChaseSelected, &SM::showNearChase, NearChase);
    m.addTransitionFromAllStates(FarChaseSelected, &SM::showFarChase, FarChase);
    m.addTransitionFromAllStates(CockpitSelected, &SM::showCockpit, Cockpit);
    m.addTransitionFromAllStates(HoodSelected, &SM::showHood, Hood);
    m.addTransitionFromAllStates(BumperSelected, &SM::showBumper, Bumper);
    m.addTransitionFromAllStates(BlimpSelected, &SM::showBlimp, Blimp);
    m.addTransitionFromAllStates(LookBehindSelected, &SM::showLookBehind, LookBehind);
    m.addTransitionFromAllStates(OrbitalSelected, &SM::showOrbital, Orbital);
    m.addTransition(OrbitMoveIn, Orbital, &SM::orbitMoveIn, Orbital);
    m.addTransition(OrbitMoveOut, Orbital, &SM::orbitMoveOut, Orbital);
    m.addTransition(OrbitPitchUp, Orbital, &SM::orbitPitchUp, Orbital);
    m.addTransition(OrbitPitchDown, Orbital, &SM::orbitPitchDown, Orbital);
    m.addTransition(OrbitYawLeft, Orbital, &SM::orbitYawLeft, Orbital);
    m.addTransition(OrbitYawRight, Orbital, &SM::orbitYawRight, Orbital);
    // The glance keeps the state, so its action runs again in each tick in which the channel is
    // held.
    for (StateType s : {Cockpit, Hood, Bumper}) {
        m.addTransition(GlanceLeft, s, &SM::glanceLeft, s);
        m.addTransition(GlanceRight, s, &SM::glanceRight, s);
    }
    m.addTransition(GlanceBehind, Cockpit, &SM::showCockpitGlanceBehind, CockpitGlanceBehind);
    m.addTransition(GlanceBehind, Hood, &SM::showHoodGlanceBehind, HoodGlanceBehind);
    m.addTransition(GlanceBehind, Bumper, &SM::showBumperGlanceBehind, BumperGlanceBehind);
    m.addTransitionInAllStates(FollowOpponent, &SM::followOpponent);
    m.addTransitionInAllStates(FollowHome, &SM::followHome);
    m.addTransitionInAllStates(NextDriver, &SM::nextDriver);
    m.addTransitionInAllStates(PreviousDriver, &SM::previousDriver);
    struct Step {
        StateType from;
        StateType to;
        void (SM::*show)();
    };
    // LookBehind and the three GlanceBehind states have no row in either table, so stepping
    // through the cameras is ignored there. Orbital is outside the cycle and enters it at
    // NearChase in both directions.
    const Step next[] = {{NearChase, FarChase, &SM::showFarChase}, {FarChase, Cockpit, &SM::showCockpit},
                         {Cockpit, Hood, &SM::showHood},           {Hood, Bumper, &SM::showBumper},
                         {Bumper, Blimp, &SM::showBlimp},          {Blimp, NearChase, &SM::showNearChase},
                         {Orbital, NearChase, &SM::showNearChase}};
    const Step previous[] = {{NearChase, Blimp, &SM::showBlimp},    {FarChase, NearChase, &SM::showNearChase},
                             {Cockpit, FarChase, &SM::showFarChase}, {Hood, Cockpit, &SM::showCockpit},
                             {Bumper, Hood, &SM::showHood},          {Blimp, Bumper, &SM::showBumper},
                             {Orbital, NearChase, &SM::showNearChase}};
    for (const Step& s : next) m.addTransition(NextCamera, s.from, s.show, s.to);
    for (const Step& s : previous) m.addTransition(PreviousCamera, s.from, s.show, s.to);
    rebindCameraMapping();
}

CameraDirector::~CameraDirector()
{
    // Calls the action directly instead of posting Stop. In Idle after a Stop, releaseCamera has
    // already run.
    if (getState() != Idle) releaseCamera();
}

// ----------------------------------------------------------------------------- owner's calls

void CameraDirector::setScene(QmNode* root)
{
    _sceneRoot = root;
    // Only the current camera is updated here; any other camera gets the scene from makeCurrent
    // when it is shown.
    if (_currentCamera != nullptr && _currentCamera->getQmCamera() != nullptr)
        _currentCamera->getQmCamera()->SetScene(root);
}

void CameraDirector::setSky(QmAVObject* sky)
{
    _sky = sky;
    if (_currentCamera != nullptr) _currentCamera->setBackgroundNode(sky);
}

// Switching off takes scene and sky from the camera but keeps both references, so switching on
// again needs no new setScene or setSky.
void CameraDirector::attachScene(bool on)
{
    if (_currentCamera == nullptr) return;
    if (_currentCamera->getQmCamera() != nullptr) _currentCamera->getQmCamera()->SetScene(on ? _sceneRoot.Get() : nullptr);
    _currentCamera->setBackgroundNode(on ? _sky.Get() : nullptr);
}

void CameraDirector::rebindCameraMapping()
{
    // The old mappings go first, so that a binding the player has changed does not stay active
    // beside its replacement.
    _cameraDevice.resetMappings();
    const Player* player = Player::getSingletonPtr();
    const VykInput::VIDMapping mapping =
        player != nullptr ? Player::getSingletonPtr()->getCameraVIDMapping() : Player::getDefaultCameraVIDMapping();
    VykInput::VIDMapper().createMapping(_cameraDevice, mapping);
}

void CameraDirector::clearCameraInput()
{
    // Once its mapping is gone, nothing would bring a held channel back down, so every raw value
    // is set to 0 by hand. rebindCameraMapping is needed before the player can steer again.
    _cameraDevice.resetMappings();
    for (VykInput::VirtualInputChannel& channel : _cameraDevice.getChannels()) channel.setRawValue(0.0f);
}

// Calls showCarCamera directly because a Selected event for the state already reached is ignored.
// In Idle and Started there is no camera to show and nothing happens.
void CameraDirector::applyStateCamera()
{
    switch (getState()) {
    case NearChase: showCarCamera(CameraSet::kExteriorView, CameraSet::kNearChase); break;
    case FarChase: showCarCamera(CameraSet::kExteriorView, CameraSet::kFarChase); break;
    case Cockpit: showCarCamera(CameraSet::kCockpitView, CameraSet::kCockpit); break;
    case Hood: showCarCamera(CameraSet::kExteriorView, CameraSet::kHood); break;
    case Bumper: showCarCamera(CameraSet::kExteriorView, CameraSet::kBumper); break;
    case Blimp: showCarCamera(CameraSet::kExteriorView, CameraSet::kBlimp); break;
    case LookBehind: showCarCamera(CameraSet::kExteriorView, CameraSet::kLookBehind); break;
    case CockpitGlanceBehind: showCarCamera(CameraSet::kExteriorView, CameraSet::kCockpitGlanceBehind); break;
    case HoodGlanceBehind: showCarCamera(CameraSet::kExteriorView, CameraSet::kHoodGlanceBehind); break;
    case BumperGlanceBehind: showCarCamera(CameraSet::kExteriorView, CameraSet::kBumperGlanceBehind); break;
    case Orbital: showCarCamera(CameraSet::kExteriorView, CameraSet::kOrbital); break;
    default: break;
    }
}

// The state is kept, so applyStateCamera can show its camera again later.
void CameraDirector::dropCamera() { takeOffCurrentCamera(); }

void CameraDirector::setTrackCameras(const std::vector<VykGraphics::Camera*>& cameras)
{
    // The current camera may come from the old list, so it is taken off before that list is
    // replaced. Afterwards there is no current camera until one is shown.
    dropCamera();
    _trackCameras = cameras;
}

void CameraDirector::showNamedCamera(const std::string& name)
{
    const auto found = std::find_if(_trackCameras.begin(), _trackCameras.end(), [&](VykGraphics::Camera* c) {
        // Cameras without an engine camera are passed over, which is why the match can be used
        // below without another null check.
        return c != nullptr && c->getQmCamera() != nullptr && engineName(c) == name;
    });
    // An unknown name leaves the current camera as it is.
    if (found == _trackCameras.end()) return;
    takeOffCurrentCamera();
    // The followed car may still be set up for its cockpit view, while a track camera sees it from
    // outside.
    if (_followedCar != nullptr) _followedCar->setupScene(CameraSet::kExteriorView);
    // No transition is registered for this event, so the state stays that of the last car camera.
    event(NamedCameraShown);
    VykGraphics::Camera* camera = *found;
    makeCurrent(camera);
    if (auto* graphics = VykGraphics::GraphicsSubsystem::getSingletonPtr())
        camera->getQmCamera()->SetRenderer(graphics->getRenderer());
}

std::string CameraDirector::getActiveCameraName() const
{
    return _currentCamera == nullptr ? "BUG: no active cam!" : engineName(_currentCamera);
}

float CameraDirector::getScreenExtent(const QmBoundSphere& bound) const
{
    const QmCamera* engineCamera = _currentCamera != nullptr ? _currentCamera->getQmCamera() : nullptr;
    if (engineCamera == nullptr) return 0.0f;
    QmPoint3 low, high;
    engineCamera->BoundToScreenBox(bound, low, high);
    // The box has to overlap the view in depth (0 to 1) and on both screen axes; merely touching
    // an edge counts as outside. The size is not clipped here: x from -1.5 to -0.5 is in view with
    // the full width of 1.0. With a height of 0.4, the result is 1.0.
    const bool inView = high.z > 0.0f && low.z < 1.0f && high.x > -1.0f && low.x < 1.0f && high.y > -1.0f && low.y < 1.0f;
    return inView ? std::max(high.x - low.x, high.y - low.y) : 0.0f;
}

// ----------------------------------------------------------------------------- tick

bool CameraDirector::channelIs(int channel, int value) const { return _cameraDevice.getChannelValue(channel) == value; }

// The order matters: selections come first, then held controls. If the cockpit is selected while
// glance behind is held, the same tick goes through Cockpit to CockpitGlanceBehind. If several
// selections are on at once, the last one in the table wins.
void CameraDirector::tick()
{
    struct Select {
        int channel;
        EventType event;
    };
    static constexpr Select kSelects[] = {
        {Device::kNearChaseSelect, NearChaseSelected}, {Device::kFarChaseSelect, FarChaseSelected},
        {Device::kCockpitSelect, CockpitSelected},     {Device::kHoodSelect, HoodSelected},
        {Device::kBumperSelect, BumperSelected},       {Device::kBlimpSelect, BlimpSelected},
        {Device::kLookBehindSelect, LookBehindSelected}, {Device::kOrbitalSelect, OrbitalSelected},
    };
    // Telephoto and broadcast are read and do nothing.
    for (const Select& s : kSelects) {
        // The comparison is exact, so a value between 0 and 1 counts as neither on nor off.
        if (!channelIs(s.channel, 1)) continue;
        storeCameraChoice(s.event);
        event(s.event);
    }
    static constexpr Select kHeld[] = {
        {Device::kOrbitMoveIn, OrbitMoveIn},       {Device::kOrbitMoveOut, OrbitMoveOut},
        {Device::kOrbitPitchUp, OrbitPitchUp},     {Device::kOrbitPitchDown, OrbitPitchDown},
        {Device::kOrbitYawLeft, OrbitYawLeft},     {Device::kOrbitYawRight, OrbitYawRight},
        {Device::kGlanceLeft, GlanceLeft},         {Device::kGlanceRight, GlanceRight},
        {Device::kGlanceBehind, GlanceBehind},
    };
    // Posted in every tick while held. Events that do not fit the state, such as an orbit step in
    // Cockpit, are ignored by the table.
    for (const Select& s : kHeld)
        if (channelIs(s.channel, 1)) event(s.event);

    // _followingOpponent makes this fire once per press. Without it, followCar would leave the car
    // and set its camera up again in every tick.
    if (channelIs(Device::kGlanceNextDriver, 1) && !_followingOpponent && _opponentCar != nullptr) {
        event(FollowOpponent);
        _followingOpponent = true;
    }
    if (_followingOpponent && (channelIs(Device::kGlanceNextDriver, 0) || _opponentCar == nullptr)) {
        event(FollowHome);
        _followingOpponent = false;
    }

    // Releasing the control ends a rear view by selecting the camera it started from. The choice
    // is not stored, since the player did not pick a new camera.
    if (channelIs(Device::kGlanceBehind, 0)) {
        switch (getState()) {
        case CockpitGlanceBehind: event(CockpitSelected); break;
        case HoodGlanceBehind: event(HoodSelected); break;
        case BumperGlanceBehind: event(BumperSelected); break;
        default: break;
        }
    }
    if (channelIs(Device::kNextDriver, 1)) event(NextDriver);
    if (channelIs(Device::kPreviousDriver, 1)) event(PreviousDriver);
    // Any value of 1 or more gives a single step per tick, not one step per unit.
    if (_cameraDevice.getChannelValue(Device::kNextCameraSelect) >= 1) {
        event(NextCamera);
        // Read after the event, so the new camera is stored: from NearChase (2) the state is now
        // FarChase (3), and 3 is saved. In LookBehind the event does nothing and the range check
        // keeps that state from being stored.
        if (getState() >= NearChase && getState() <= Blimp) storeCameraChoice(getState());
    }
    _stateMachine.runStateAction(this);
}

// The code may be a Selected event or a state. Both enums give the same numbers from near chase
// (2) to look behind (8), so CockpitSelected and Cockpit both store 4. Inserting a value in one
// enum alone would break this. The orbital selection is stored as its event number, 9, while the
// state Orbital is 12. Without a player or profile the choice is dropped.
void CameraDirector::storeCameraChoice(int code)
{
    // Kept for the option screens; the director itself never reads it back.
    Player* player = Player::getSingletonPtr();
    if (player != nullptr && player->getProfile() != nullptr)
        player->getProfile()->getProfileData().game.cameraChoice = std::uint32_t(code);
}

// ----------------------------------------------------------------------------- actions

void CameraDirector::startCameras()
{
    if (_cars != nullptr)
        for (CameraSet* car : *_cars)
            if (car != nullptr) car->setupScene(CameraSet::kExteriorView);
    // NoCarsToFollow has no transition, so with an empty or null list no camera is shown.
    event(_cars != nullptr && !_cars->empty() ? NearChaseSelected : NoCarsToFollow);
}

// The camera is taken off before the scene and sky references are dropped. The followed car is
// forgotten too, so the owner has to set it again before another Start.
void CameraDirector::releaseCamera()
{
    if (_followedCar != nullptr) {
        _followedCar->setActiveCamera(CameraSet::kNoCamera);
        _followedCar = nullptr;
    }
    takeOffCurrentCamera();
    _sceneRoot = nullptr;
    _sky = nullptr;
}

void CameraDirector::saveOrbit()
{
    // Does nothing for other camera types, so the last orbit survives a change to a chase or
    // cockpit camera.
    if (VykGraphics::OrbitalCamera* orbital = asOrbital(_currentCamera))
        _savedOrbit = {orbital->_yaw.position, orbital->_pitch.position, orbital->_distance.position};
}

void CameraDirector::takeOffCurrentCamera()
{
    if (_currentCamera == nullptr) return;
    // Has to run while _currentCamera is still set, since it reads the orbit from that camera.
    saveOrbit();
    if (_currentCamera->getQmCamera() != nullptr) _currentCamera->getQmCamera()->SetScene(nullptr);
    _currentCamera->setBackgroundNode(nullptr);
    if (auto* graphics = VykGraphics::GraphicsSubsystem::getSingletonPtr()) graphics->activeCameras.remove(_currentCamera);
    _currentCamera = nullptr;
}

// Needs a camera that is not null, and the previous one already taken off, or that one would stay
// among the active cameras with its scene attached.
void CameraDirector::makeCurrent(VykGraphics::Camera* camera)
{
    _currentCamera = camera;
    if (camera->getQmCamera() != nullptr) camera->getQmCamera()->SetScene(_sceneRoot);
    camera->setBackgroundNode(_sky);
    camera->reset();
    if (auto* graphics = VykGraphics::GraphicsSubsystem::getSingletonPtr()) graphics->activeCameras.push_front(camera);
    attachListener();
}

void CameraDirector::attachListener()
{
    VykSound::Listener* listener = VykSound::Listener::getSingletonPtr();
    if (listener != nullptr && _currentCamera != nullptr) listener->attachTo(_currentCamera->getMovableNode());
}

// Sets up the car's scene and active camera even if the camera is already current or the car has
// none at this index; the current camera changes only for a different, existing one. A car camera
// hidden behind a named track camera is therefore put back by the same call.
void CameraDirector::showCarCamera(int viewMode, int index)
{
    if (_followedCar == nullptr) return;
    _followedCar->setupScene(viewMode);
    _followedCar->setActiveCamera(index);
    VykGraphics::Camera* camera = _followedCar->getCamera(index);
    if (camera != nullptr && camera != _currentCamera) {
        takeOffCurrentCamera();
        makeCurrent(camera);
    }
    if (index == CameraSet::kOrbital) {
        // Comes after makeCurrent, so its reset() cannot overwrite these values. On a change
        // between two cars' orbital cameras, takeOffCurrentCamera has just saved the old orbit and
        // the new camera continues from it. The first use starts at 45 degrees yaw and pitch and
        // 20 ft.
        if (VykGraphics::OrbitalCamera* orbital = asOrbital(_currentCamera)) {
            orbital->_yaw.position = _savedOrbit.yaw;
            orbital->_pitch.position = _savedOrbit.pitch;
            orbital->_distance.position = _savedOrbit.distance;
            orbital->stopMotion();
        }
    }
    // Repeated for a camera that was already current, so a listener created since then is attached
    // as well.
    attachListener();
}

void CameraDirector::showNearChase() { showCarCamera(CameraSet::kExteriorView, CameraSet::kNearChase); }
void CameraDirector::showFarChase() { showCarCamera(CameraSet::kExteriorView, CameraSet::kFarChase); }
void CameraDirector::showCockpit() { showCarCamera(CameraSet::kCockpitView, CameraSet::kCockpit); }
void CameraDirector::showHood() { showCarCamera(CameraSet::kExteriorView, CameraSet::kHood); }
void CameraDirector::showBumper() { showCarCamera(CameraSet::kExteriorView, CameraSet::kBumper); }
void CameraDirector::showBlimp() { showCarCamera(CameraSet::kExteriorView, CameraSet::kBlimp); }
void CameraDirector::showLookBehind() { showCarCamera(CameraSet::kExteriorView, CameraSet::kLookBehind); }
void CameraDirector::showOrbital() { showCarCamera(CameraSet::kExteriorView, CameraSet::kOrbital); }
// Uses the exterior view, unlike showCockpit; returning through CockpitSelected sets the cockpit
// view up again.
void CameraDirector::showCockpitGlanceBehind()
{
    showCarCamera(CameraSet::kExteriorView, CameraSet::kCockpitGlanceBehind);
}
void CameraDirector::showHoodGlanceBehind() { showCarCamera(CameraSet::kExteriorView, CameraSet::kHoodGlanceBehind); }
void CameraDirector::showBumperGlanceBehind()
{
    showCarCamera(CameraSet::kExteriorView, CameraSet::kBumperGlanceBehind);
}

// In all six orbit actions the cast fails when a named track camera is shown during the Orbital
// state, so the input then has no effect.
void CameraDirector::orbitMoveIn()
{
    if (auto* o = asOrbital(_currentCamera)) o->decreaseDistance();
}
void CameraDirector::orbitMoveOut()
{
    if (auto* o = asOrbital(_currentCamera)) o->increaseDistance();
}
void CameraDirector::orbitPitchUp()
{
    if (auto* o = asOrbital(_currentCamera)) o->increasePitch();
}
void CameraDirector::orbitPitchDown()
{
    if (auto* o = asOrbital(_currentCamera)) o->decreasePitch();
}
void CameraDirector::orbitYawLeft()
{
    if (auto* o = asOrbital(_currentCamera)) o->increaseYaw();
}
void CameraDirector::orbitYawRight()
{
    if (auto* o = asOrbital(_currentCamera)) o->decreaseYaw();
}

void CameraDirector::glanceLeft()
{
    // Converts the state to a car camera index, which relies on Cockpit, Hood and Bumper following
    // one another in both enums. Hood is state 5 and Cockpit 4, so with camera 2 for the cockpit
    // the result is 5 - 4 + 2 = 3.
    const int index = getState() - Cockpit + CameraSet::kCockpit;
    if (_followedCar == nullptr) return;
    if (auto* spring = dynamic_cast<VykGraphics::SpringCamera*>(_followedCar->getCamera(index))) spring->glanceIncrease();
}

void CameraDirector::glanceRight()
{
    const int index = getState() - Cockpit + CameraSet::kCockpit;
    if (_followedCar == nullptr) return;
    if (auto* spring = dynamic_cast<VykGraphics::SpringCamera*>(_followedCar->getCamera(index))) spring->glanceDecrease();
}

// Leaves _followedCar set, because stepDriver still has to find it in the list. The current camera
// also stays until showCarCamera replaces it.
void CameraDirector::leaveFollowedCar()
{
    if (_followedCar == nullptr) return;
    _followedCar->setupScene(CameraSet::kExteriorView);
    _followedCar->setActiveCamera(CameraSet::kNoCamera);
}

void CameraDirector::followCar(CameraSet* car)
{
    // The car changes only while both a home and an opponent car are set; the state's camera is
    // applied either way.
    if (_homeCar != nullptr && _opponentCar != nullptr) {
        leaveFollowedCar();
        _followedCar = car;
    }
    applyStateCamera();
}

void CameraDirector::followOpponent() { followCar(_opponentCar); }
void CameraDirector::followHome() { followCar(_homeCar); }

void CameraDirector::stepDriver(int direction)
{
    if (_cars == nullptr || _cars->size() <= 1 || _followedCar == nullptr) return;
    leaveFollowedCar();
    const auto at = std::find(_cars->begin(), _cars->end(), _followedCar);
    // A followed car that is no longer in the list stays followed, and its camera is set up again
    // below.
    if (at != _cars->end()) {
        const std::size_t count = _cars->size();
        const std::size_t index = std::size_t(at - _cars->begin());
        // Adding count keeps a step back from going below zero. With 4 cars, index 0 and direction
        // -1, the unsigned sum wraps to 0 + 4 - 1 = 3, the last car; index 3 and direction 1 give
        // 8 % 4 = 0, the first.
        _followedCar = (*_cars)[(index + count + std::size_t(direction)) % count];
    }
    applyStateCamera();
}

void CameraDirector::nextDriver() { stepDriver(1); }
void CameraDirector::previousDriver() { stepDriver(-1); }

} // namespace VykVORNX
