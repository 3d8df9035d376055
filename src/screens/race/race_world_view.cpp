/*
 * Owns what a race is made of and runs it frame by frame. The loading tasks fill it through the
 * setters and add methods, start() sets cameras, clock and simulator going, update() advances one
 * frame, and stop() and releaseRace() take the race down. The camera director works on the view's
 * own list of camera targets. Teardown follows the pointers between the parts: whatever refers to
 * an object is cleared or deleted before the object itself.
 */
#include "screens/race/race_world_view.h"

#include "collision/collision_subsystem.h"
#include "collision/s2b_collision_analyzer.h"
#include "collision/surface_type.h"
#include "content/multiplayer_settings.h"
#include "core/error.h"
#include "core/time/clock.h"
#include "dynamics/core/collision_manager.h"
#include "dynamics/core/dynamics_subsystem.h"
#include "dynamics/core/proximity_advisor.h"
#include "dynamics/motion/vehicle_dynamics_simulator.h"
#include "game/car/car_sound_manager.h"
#include "game/car/vorn_car.h"
#include "game/race/competitor.h"
#include "game/race/line_crossing_manager.h"
#include "graphics/graphics_subsystem.h"
#include "files/resources/profile_descriptor.h"
#include "input/player/camera_director.h"
#include "input/player/player.h"
#include "media/engine_sound_synthesizer.h"
#include "track/course.h"
#include "track/track.h"

#include <algorithm>
#include <cstdio>

namespace VykVORNX {

namespace {

// Compares addresses, not contents: two cars built from the same model are different items.
template <class T>
bool contains(const std::vector<T*>& list, const T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The filter mode of the player's video settings; without a player profile, none (mode 0).
int playerTextureFilterMode() {
    Player* player = Player::getSingletonPtr();
    VykResource::ProfileDescriptor* profile = player != nullptr ? player->getProfile() : nullptr;
    return profile != nullptr ? profile->getProfileData().video.textureFilterMode() : 0;
}

} // namespace

// Creates the view on first use. s_instance is set only after the constructor returns, so nothing
// called from the constructor may come back here: it would start a second view.
RaceWorldView* RaceWorldView::getInstance() {
    if (s_instance == nullptr)
        s_instance = new RaceWorldView();
    return s_instance;
}

void RaceWorldView::destroyInstance() {
    // The destructor clears s_instance itself, so the next getInstance builds a fresh view;
    // deleting null does nothing.
    delete s_instance;
}

// The director gets the address of the target list, not a copy, so cars added or removed later
// reach it without further calls. The view also installs itself as the source of cars and course
// length for drafting.
RaceWorldView::RaceWorldView() : _cameraDirector(std::make_unique<CameraDirector>(&_cameraTargets)) {
    VykDynamics::DraftingTraffic::install(this);
}

void RaceWorldView::getCars(std::vector<VykDynamics::BaseCarInterface*>& cars) const {
    // Replaces what the caller's list held; tow vehicles are left out.
    cars.assign(_raceCars.begin(), _raceCars.end());
}

bool RaceWorldView::getCourseLength(float& length) const {
    const Track* track = Track::getSingletonPtr();
    const VykTrack::Course* course = track != nullptr ? track->getFirstCourse() : nullptr;
    // On false the caller's length is left untouched.
    if (course == nullptr)
        return false;
    length = course->getTrackLength();
    return true;
}

RaceWorldView::~RaceWorldView() {
    if (_running)
        stop();
    // Runs while s_instance is still set, so a getInstance call made during the teardown finds
    // this view and does not build a new one. It also needs the camera director, which is
    // therefore reset further down.
    releaseRace();
    _raceClock = nullptr;
    // Another object may have been installed since; only the view's own entry is taken out.
    if (VykDynamics::DraftingTraffic::getInstalled() == this)
        VykDynamics::DraftingTraffic::install(nullptr);
    s_instance = nullptr;
    _cameraDirector.reset();
    _carSoundManager.reset();
}

void RaceWorldView::playCollisionSound(const VykCollision::CollisionMessage& message) {
    if (_carSoundManager)
        _carSoundManager->onCollision(message);
}

void RaceWorldView::setRaceClock(VykTime::Clock* clock) {
    _raceClock = clock;
}

void RaceWorldView::setSurfaceTypeResolver(VykTrack::SurfaceTypeResolver* resolver) {
    // Resetting a unique_ptr to the pointer it already holds would delete the object and keep a
    // dangling pointer, hence the comparison here and in the setters below.
    if (resolver != _surfaceTypeResolver.get())
        _surfaceTypeResolver.reset(resolver);
}

void RaceWorldView::setCollisionAnalyzer(VykCollision::S2BCollisionAnalyzer* analyzer) {
    if (analyzer == _collisionAnalyzer.get())
        return;
    // The subsystem holds a plain pointer to the analyzer, so the old one is taken out before it
    // is deleted. The exists() test covers a subsystem that has already gone. Registering the new
    // analyzer is left to the caller.
    if (_collisionAnalyzer && VykCollision::CollisionSubsystem::exists())
        VykCollision::CollisionSubsystem::getSingletonPtr()->removeAnalyzer(_collisionAnalyzer.get());
    _collisionAnalyzer.reset(analyzer);
}

void RaceWorldView::setCollisionManager(VykVORNX::CollisionManager* manager) {
    if (manager != _collisionManager.get())
        _collisionManager.reset(manager);
}

void RaceWorldView::setVehicleSimulator(VykDynamics::VehicleDynamicsSimulator* simulator) {
    if (simulator == _vehicleSimulator.get())
        return;
    // As with the analyzer, the old simulator leaves its subsystem before it is deleted, and the
    // caller registers the new one.
    if (_vehicleSimulator && VykDynamics::DynamicsSubsystem::exists())
        VykDynamics::DynamicsSubsystem::getSingletonPtr()->removeSimulator(_vehicleSimulator.get());
    _vehicleSimulator.reset(simulator);
}

void RaceWorldView::setCarSoundManager(CarSoundManager* manager) {
    if (manager != _carSoundManager.get())
        _carSoundManager.reset(manager);
}

void RaceWorldView::createCarSoundManager() {
    // Deletes the old manager before the new one is built; the assignment alone would have both
    // alive for a moment.
    _carSoundManager.reset();
    _carSoundManager = std::make_unique<CarSoundManager>();
}

void RaceWorldView::addRaceCar(VORNCar* car) {
    // The view owns the car from here on and deletes it in releaseRace; a car listed twice would
    // be deleted twice, so duplicates are refused.
    if (car != nullptr && !contains(_raceCars, car))
        _raceCars.push_back(car);
}

void RaceWorldView::addTowVehicle(VORNCar* car) {
    if (car != nullptr && !contains(_towVehicles, car))
        _towVehicles.push_back(car);
}

void RaceWorldView::removeRaceCar(VORNCar* car) {
    // Takes the car off the lists without deleting it, so ownership goes back to the caller.
    _raceCars.erase(std::remove(_raceCars.begin(), _raceCars.end(), car), _raceCars.end());
    removeCameraTarget(car);
}

void RaceWorldView::removeTowVehicle(VORNCar* car) {
    _towVehicles.erase(std::remove(_towVehicles.begin(), _towVehicles.end(), car), _towVehicles.end());
    removeCameraTarget(car);
}

void RaceWorldView::removeCameraTarget(VORNCar* car) {
    if (car == nullptr)
        return;
    // The list holds CameraSet pointers, so the car is converted first; a base class pointer can
    // differ in address from the car's own.
    _cameraTargets.erase(std::remove(_cameraTargets.begin(), _cameraTargets.end(), static_cast<CameraSet*>(car)),
                         _cameraTargets.end());
}

void RaceWorldView::setLineCrossingManager(VykLineCrossing::LineCrossingManager* manager) {
    if (manager != _lineCrossingManager.get())
        _lineCrossingManager.reset(manager);
}

bool RaceWorldView::isMultiplayerSession() const {
    return MultiplayerSettings::getSingletonPtr()->sessionActive;
}

void RaceWorldView::setFocusCar(VORNCar* car) {
    _cameraDirector->setFollowedCar(car);
}

void RaceWorldView::addCameraTarget(VORNCar* car) {
    // Order counts: start() follows the first target in the list.
    if (car != nullptr && !contains(_cameraTargets, static_cast<const CameraSet*>(car)))
        _cameraTargets.push_back(car);
}

// Sets the race going once the loading tasks are done. The director gets scene, sky and followed
// car before its Start event, and the clock starts before the simulator that was built on it.
// Scene, clock and simulator may each be missing.
void RaceWorldView::start() {
    if (_sceneRoot) {
        // The scene's textures filtered as the player's video settings choose.
        if (auto* graphics = VykGraphics::GraphicsSubsystem::getSingletonPtr())
            graphics->applyTextureFilter(_sceneRoot.Get(), playerTextureFilterMode());
        _sceneRoot->RebuildPropertyState();
        _sceneRoot->RebuildEffectState();
    }
    _running = true;
    CameraDirector& director = *_cameraDirector;
    director.setScene(_sceneRoot.Get());
    director.setSky(_backgroundRoot.Get());
    director.clearCameraInput();
    director.rebindCameraMapping();
    if (!_cameraTargets.empty())
        director.setFollowedCar(_cameraTargets.front());
    director.event(CameraDirector::Start);
    director.attachScene(true);
    director.applyStateCamera();
    showTrackCameras();
    director.clearCameraInput();
    director.showNamedCamera(kPitCameraName);
    if (_raceClock != nullptr)
        _raceClock->start();
    if (_vehicleSimulator)
        _vehicleSimulator->start();
}

// Halts the clock and the cameras but keeps the cars and the scene, which releaseRace frees. The
// destructor calls this too, and an error leaving a destructor would end the program, so the
// director's error is caught here.
void RaceWorldView::stop() {
    _running = false;
    if (_raceClock != nullptr)
        _raceClock->stop();
    if (_cameraDirector->getState() != CameraDirector::Idle) {
        _cameraDirector->attachScene(false);
        try {
            _cameraDirector->event(CameraDirector::Stop);
        } catch (const VykError::Error&) {
            // The director stays where its processing stopped; the race is going down anyway.
        }
    }
}

// Takes just the cameras down: the clock and the running flag stay as they are. Unlike in stop(),
// an error from the director reaches the caller.
void RaceWorldView::switchOffCameras() {
    if (_cameraDirector->getState() == CameraDirector::Idle)
        return;
    _cameraDirector->attachScene(false);
    _cameraDirector->event(CameraDirector::Stop);
}

// Gives the director scene and sky again, as releaseRace or a new load may have changed them. The
// followed car and the camera mapping are not touched.
void RaceWorldView::switchOnCameras() {
    CameraDirector& director = *_cameraDirector;
    director.setScene(_sceneRoot.Get());
    director.setSky(_backgroundRoot.Get());
    director.event(CameraDirector::Start);
    director.attachScene(true);
    director.applyStateCamera();
}

// Advances one frame in a fixed order: cameras, race cars, tow vehicles, track, and then the
// parachutes in a second pass, when every vehicle and the track have moved. The scene takes these
// changes over after that, and the sounds come last.
void RaceWorldView::update() {
    _cameraDirector->tick();
    for (VORNCar* car : _raceCars)
        car->update();
    for (VORNCar* car : _towVehicles)
        car->update();
    if (Track* track = Track::getSingletonPtr())
        track->update(_raceClock);
    for (VORNCar* car : _raceCars)
        car->updateParachuteAnimation();
    // The moved cars and cameras take their world places before the frame is drawn.
    if (_sceneRoot)
        _sceneRoot->UpdateBranch(_raceClock != nullptr ? _raceClock->getElapsed() : 0.0f, true);
    if (_carSoundManager)
        _carSoundManager->update();
}

void RaceWorldView::showTrackCameras() {
    if (Track* track = Track::getSingletonPtr())
        _cameraDirector->setTrackCameras(track->getCameras());
}

void RaceWorldView::enterPitView() {
    // The scene is swapped and the flag set even while the director is idle; only the camera work
    // needs it active.
    if (Track* track = Track::getSingletonPtr())
        track->showPitScene();
    _inPitView = true;
    if (_cameraDirector->getState() != CameraDirector::Idle) {
        showTrackCameras();
        _cameraDirector->clearCameraInput();
        _cameraDirector->showNamedCamera(kPitCameraName);
    }
}

void RaceWorldView::selectCamera(const std::string& name) {
    if (_cameraDirector->getState() != CameraDirector::Idle)
        _cameraDirector->showNamedCamera(name);
}

void RaceWorldView::leavePitView() {
    // The pit camera is dropped before the track scene comes back, and the state's camera is
    // applied last, when the director has the track's cameras again.
    _cameraDirector->rebindCameraMapping();
    _cameraDirector->dropCamera();
    if (Track* track = Track::getSingletonPtr())
        track->showTrackScene();
    _inPitView = false;
    showTrackCameras();
    _cameraDirector->applyStateCamera();
}

// Frees everything belonging to one race but keeps the clock, the sound manager and the camera
// director for the next. It may run with nothing loaded, since empty lists and null members are
// simply passed over.
void RaceWorldView::releaseRace() {
    // The engines of the race fall silent with it: the synthesizer would otherwise go on
    // sounding the last note each car gave (part 0 the player's, part 1 the other car's).
    if (!_raceCars.empty())
        if (auto* synth = VykSound::EngineSoundSynthesizer::getSingletonPtr(); synth != nullptr && synth->isInitialised()) {
            synth->setPartVolume(0, 0.0f);
            synth->setPartVolume(1, 0.0f);
        }
    _sceneRoot = nullptr;
    _backgroundRoot = nullptr;
    // The director must let go of the cars, both as targets and as the followed car, before they
    // are deleted below.
    _cameraTargets.clear();
    _cameraDirector->setFollowedCar(nullptr);
    // The tow vehicles joined the simulation as vehicles, the race cars as cars.
    for (VORNCar* tow : _towVehicles) {
        // A vehicle has to leave the simulator before it is deleted, or the simulator would keep a
        // dangling pointer. One that never joined is just deleted.
        if (tow != nullptr && _vehicleSimulator && _vehicleSimulator->findVehicle(tow) != nullptr)
            _vehicleSimulator->removeNonCarVehicle(tow);
        delete tow;
    }
    _towVehicles.clear();
    for (VORNCar* car : _raceCars) {
        if (_vehicleSimulator && _vehicleSimulator->findVehicle(car) != nullptr)
            _vehicleSimulator->removeVehicle(car);
        delete car;
    }
    _raceCars.clear();
    // Tokens held or waited for by the deleted vehicles would keep the next race's tow vehicles
    // waiting at their first guarded point.
    if (Track* track = Track::getSingletonPtr())
        track->releaseTokens();
    _lineCrossingManager.reset();
    VykTrack::ProximityAdvisor::destroySingleton();
    // The simulator was given the analyzer, so it goes first. The surface resolver was given to
    // the cars and outlives them.
    setVehicleSimulator(nullptr);
    setCollisionAnalyzer(nullptr);
    _surfaceTypeResolver.reset();
    _collisionManager.reset();
}

} // namespace VykVORNX
