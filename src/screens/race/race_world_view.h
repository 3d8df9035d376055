#pragma once
// The owner of everything a race puts into the world and of the way it is watched: the race
// scene and background roots, the race cars and tow vehicles (the only owner of both: the
// competitors drive them and let go of them before the view releases the race), the camera
// director, the race clock, the vehicle simulator, the collision analyzer and manager, the
// surface-type resolver, the line-crossing manager and the car sound manager. The race loading tasks fill it, the drag-race screen starts, ticks,
// stops and empties it. It is the race car's race view: the running instance answers
// RaceView::getInstance.
//
// Setting the same object again does nothing; setting a different one deletes the old one,
// except the race clock, which is only replaced. Main thread only.

#include "dynamics/vehicle/drafting_coordinator.h"
#include "engine/scene/qm_node.h"
#include "engine/scene/qm_ref_object.h"
#include "game/race/race_view.h"

#include <memory>
#include <vector>

namespace VykCollision {
class S2BCollisionAnalyzer;
}
namespace VykDynamics {
class VehicleDynamicsSimulator;
}
namespace VykTrack {
class SurfaceTypeResolver;
}
namespace VykLineCrossing {
class LineCrossingManager;
}

namespace VykVORNX {

class CameraDirector;
class CameraSet;
class CollisionManager;
class CarSoundManager;

class RaceWorldView : public RaceView, public VykDynamics::DraftingTraffic {
public:
    static constexpr const char* kPitCameraName = "Vyk_PitCamera1";

    static RaceWorldView* getInstance();
    static RaceWorldView* findInstance() { return s_instance; }
    static void destroyInstance();

    // The race car's view.
    void setVehicleHealth(VORNCar&, float) override {}
    void setVehicleWrecked(VORNCar&) override {}
    bool hasCarSoundManager() const override { return _carSoundManager != nullptr; }
    void playCollisionSound(const VykCollision::CollisionMessage& message) override;
    VykTime::Clock* getRaceClock() override { return _raceClock; }

    // The drafting between the race cars: the cars and the track's first course.
    void getCars(std::vector<VykDynamics::BaseCarInterface*>& cars) const override;
    bool getCourseLength(float& length) const override;

    void setRaceClock(VykTime::Clock* clock);
    void setSceneRoot(QmNode* root) { _sceneRoot = root; }
    void setBackgroundRoot(QmNode* root) { _backgroundRoot = root; }
    QmRef<QmNode> getSceneRoot() const { return _sceneRoot; }
    QmRef<QmNode> getBackgroundRoot() const { return _backgroundRoot; }
    void setSurfaceTypeResolver(VykTrack::SurfaceTypeResolver* resolver);
    VykTrack::SurfaceTypeResolver* getSurfaceTypeResolver() const override { return _surfaceTypeResolver.get(); }
    void setCollisionAnalyzer(VykCollision::S2BCollisionAnalyzer* analyzer);
    VykCollision::S2BCollisionAnalyzer* getCollisionAnalyzer() const { return _collisionAnalyzer.get(); }
    void setCollisionManager(CollisionManager* manager);
    void setVehicleSimulator(VykDynamics::VehicleDynamicsSimulator* simulator);
    VykDynamics::VehicleDynamicsSimulator* getVehicleSimulator() const { return _vehicleSimulator.get(); }
    void setCarSoundManager(CarSoundManager* manager);
    void setLineCrossingManager(VykLineCrossing::LineCrossingManager* manager);
    VykLineCrossing::LineCrossingManager* getLineCrossingManager() override { return _lineCrossingManager.get(); }
    // Replaces the car sound manager with a new one, the old one deleted (it would otherwise
    // keep playing the sounds of cars that left).
    void createCarSoundManager();

    // The cars are owned from here on; each is listed once.
    void addRaceCar(VORNCar* car);
    void addTowVehicle(VORNCar* car);
    // Takes the car off the race cars, or off the tow vehicles, and off the camera targets: the
    // view no longer follows nor deletes it (the caller does). A car not listed changes nothing.
    void removeRaceCar(VORNCar* car);
    void removeTowVehicle(VORNCar* car);
    void addCameraTarget(VORNCar* car);
    // Takes the car off the camera targets alone; the view keeps owning it.
    void removeCameraTarget(VORNCar* car);
    const std::vector<CameraSet*>& getCameraTargets() const { return _cameraTargets; }
    const std::vector<VORNCar*>& getRaceCars() const { return _raceCars; }
    const std::vector<VORNCar*>& getTowVehicles() const { return _towVehicles; }
    CameraDirector& getCameraDirector() { return *_cameraDirector; }

    void start() override;
    void stop() override;
    // The cameras alone, the race going on: switched off, the director lets go of its camera and
    // the scene (a replay films the run meanwhile); switched on, it takes the race's scene and
    // background back and starts again on the focus car.
    void switchOffCameras();
    void switchOnCameras();
    void update();
    void enterPitView() override;
    // Shows the track camera of that name while the cameras run (the tow asks for its own);
    // nothing when the track has no camera by that name.
    void selectCamera(const std::string& name) override;
    void leavePitView() override;
    // Deletes the race's cars, physics and line crossings; the race clock stays.
    void releaseRace();
    bool isRunning() const override { return _running; }
    // Race control's view of the race world.
    VykDynamics::VehicleDynamicsSimulator* getSimulator() override { return _vehicleSimulator.get(); }
    void setFocusCar(VORNCar* car) override;
    void rebuildCarSoundManager() override { createCarSoundManager(); }
    bool isInPitView() const { return _inPitView; }
    // The race is part of an on-line session while the multiplayer settings' session flag is
    // set: the light tree then waits for the arena's start, and the local lane's progress goes
    // out through the network race.
    bool isMultiplayerSession() const override;

private:
    RaceWorldView();
    ~RaceWorldView() override;
    void showTrackCameras();

    inline static RaceWorldView* s_instance = nullptr;
    QmRef<QmNode> _sceneRoot;
    QmRef<QmNode> _backgroundRoot;
    std::unique_ptr<VykCollision::S2BCollisionAnalyzer> _collisionAnalyzer;
    std::unique_ptr<VykDynamics::VehicleDynamicsSimulator> _vehicleSimulator;
    std::unique_ptr<VykTrack::SurfaceTypeResolver> _surfaceTypeResolver;
    std::unique_ptr<CollisionManager> _collisionManager;
    std::unique_ptr<VykLineCrossing::LineCrossingManager> _lineCrossingManager;
    VykTime::Clock* _raceClock = nullptr;  // not owned
    std::vector<VORNCar*> _raceCars;       // owned
    std::vector<VORNCar*> _towVehicles;    // owned
    std::vector<CameraSet*> _cameraTargets;
    std::unique_ptr<CarSoundManager> _carSoundManager;
    std::unique_ptr<CameraDirector> _cameraDirector;
    bool _running = false;
    bool _inPitView = false;
};

} // namespace VykVORNX
