/*
 * Builds a race's world piece by piece, each step() call doing one part and returning the fraction
 * done. The tasks hand their results on through RaceWorldView and the Track singleton, not to each
 * other, so their order matters. The clock comes first, because the simulator and the cars are
 * given it. The track follows, because the surface resolver and the collision analyzer attach to
 * its node. The physics comes next, because each car's constructor takes the surface resolver, and
 * the cars come last.
 */
#include "screens/race/race_loading_tasks.h"

#include "cardata/car_descriptor.h"
#include "collision/collision_subsystem.h"
#include "collision/s2b_collision_analyzer.h"
#include "collision/surface_type.h"
#include "content/multiplayer_settings.h"
#include "content/video_settings.h"
#include "core/error.h"
#include "core/time/clock.h"
#include "core/time/master_clock.h"
#include "core/time/timer_factory.h"
#include "dynamics/core/collision_manager.h"
#include "dynamics/core/dynamics_subsystem.h"
#include "dynamics/motion/drag_race_car_factory.h"
#include "dynamics/motion/vehicle_dynamics_simulator.h"
#include "dynamics/motion/vehicle_factory.h"
#include "dynamics/vehicle/timing_beam.h"
#include "engine/scene/qm_zbuffer_property.h"
#include "files/resources/track_descriptor.h"
#include "game/car/car_sound_manager.h"
#include "game/car/vorn_car.h"
#include "game/race/line_crossing_manager.h"
#include "game/race/track_placement.h"
#include "graphics/camera.h"
#include "graphics/graphics_subsystem.h"
#include "graphics/particle_subsystem.h"
#include "screens/race/race_world_view.h"
#include "track/authority_to_proceed_token.h"
#include "track/course_proximity_advisor.h"
#include "track/path.h"
#include "track/track.h"
#include "track/traffic_control.h"

namespace VykVORNX {

namespace {

constexpr const char* kErrorClass = "RaceUseCaseLoadingTasks";

// Brings a scene up to date after nodes or properties were attached: the world places first, at
// time 0, then the property and effect state. buildRaceScene calls it for the scene without cars,
// and the car task calls it again once the last car has joined. A null root is ignored.
void refreshScene(QmNode* root) {
    if (root == nullptr)
        return;
    root->UpdateBranch(0.0f, true);
    root->RebuildPropertyState();
    root->RebuildEffectState();
}

// The near and far planes of every camera of the car: 0.2 ft, and the track's clipping distance.
void setCameraPlanes(VORNCar& car) {
    const Track* track = Track::getSingletonPtr();
    // With no track, or a track without a descriptor, the far plane falls back to 5200.
    const float farPlane = track != nullptr && track->getTrackDescriptorPtr() != nullptr
                               ? track->getTrackDescriptorPtr()->getTrackData().clippingPlaneDistance
                               : 5200.0f;
    // A car need not have a camera for every view; the missing ones are skipped.
    for (int view = 0; view < VORNCar::kCameraViews; ++view)
        if (VykGraphics::Camera* camera = car.getCamera(view))
            camera->setNearFar(0.2f, farPlane);
}

// A race car or tow vehicle's scene, clock and cameras, in the order the car needs them.
VORNCar* buildCar(VykResource::TunableCarDescriptor* model, const std::string& skin, int gridSlot, bool raceCar,
                  const std::string& chuteModel, const std::string& chuteSkin) {
    RaceWorldView* view = RaceWorldView::getInstance();
    // The unique_ptr owns the car until release() at the end, so an error thrown by a step in
    // between deletes the half-built car. The surface resolver has to be in the view by now; the
    // first physics step puts it there.
    auto car = std::make_unique<VORNCar>(model, skin, gridSlot, view->getSurfaceTypeResolver());
    // A race car finds its nodes and loads its model before it gets its clock and kind code; a tow
    // vehicle gets those two first. The chute names are used for a race car only, so
    // createTowTruck passes empty ones.
    if (raceCar) {
        car->findSceneNodes();
        car->loadCarModel();
        car->setClock(view->getRaceClock());
        car->setKindCode(3);
        car->setChuteNames(chuteModel, chuteSkin);
    } else {
        car->setClock(view->getRaceClock());
        car->setKindCode(3);
        car->findSceneNodes();
        car->loadCarModel();
    }
    car->setupScene(VORNCar::kBoth);
    // The skin goes on once the scene is set up; an empty name leaves the car as its model was
    // loaded.
    if (!skin.empty())
        car->applySkin(skin);
    setCameraPlanes(*car);
    // The car takes its grid slot before it is activated, so it is already in place when it joins
    // the race clock.
    placeOnStartingGrid(*car, gridSlot);
    car->activate(view->getRaceClock());
    VideoSettings::getSingletonPtr();
    return car.release();
}

} // namespace

bool RaceUseCaseBasicFactory::multiplayerSession() {
    return MultiplayerSettings::getSingletonPtr()->sessionActive;
}

float RaceUseCaseBasicFactory::step() {
    // The particle subsystem lets go of the previous scene's root before its types are released;
    // buildRaceScene gives it a new root. Without a particle subsystem there is nothing to clear.
    if (auto* particles = VykParticle::ParticleSubsystem::findSingletonPtr()) {
        particles->setRootNode(nullptr);
        particles->releaseTypes();
    }
    RaceWorldView* view = RaceWorldView::getInstance();
    makeRaceClock();
    // A loaded game made the clock before its season was read; its race still needs the sounds.
    if (!view->hasCarSoundManager())
        view->setCarSoundManager(new CarSoundManager());
    return 1.0f;
}

void RaceUseCaseBasicFactory::makeRaceClock() {
    RaceWorldView* view = RaceWorldView::getInstance();
    // releaseRace leaves the clock in the view, so a later race finds the existing one here and
    // goes on with it.
    if (view->getRaceClock() != nullptr)
        return;
    VykTime::Clock* clock = VykTime::TimerFactory::createClock(VykTime::MasterClock::getSingletonPtr());
    // The limit keeps one long frame from throwing the race forward: a step of 0.5 counts as
    // 0.066. In a multiplayer session 999.99 is no limit in practice, and the same step counts in
    // full.
    clock->maximumStep = multiplayerSession() ? 999.99f : 0.066f;
    view->setRaceClock(clock);
}

RaceUseCaseTrackFactory::RaceUseCaseTrackFactory(VykResource::TrackDescriptor* descriptor) : _descriptor(descriptor) {
    // The reference keeps the descriptor alive from one step to the next, whatever the giver does
    // with its own. Null is accepted here and only refused by the first step.
    if (_descriptor != nullptr)
        _descriptor->addRef();
}

RaceUseCaseTrackFactory::~RaceUseCaseTrackFactory() {
    if (_descriptor != nullptr)
        _descriptor->release();
}

float RaceUseCaseTrackFactory::step() {
    // The counter moves on as it is read, so successive calls create the track, load its scene and
    // build the race scene.
    switch (_counter++) {
    case 0:
        if (_descriptor == nullptr)
            throw VykError::Error("No track to load", kErrorClass, "RaceUseCaseTrackFactory::step");
        // The previous track goes before the new one is created, as both would fill the same
        // singleton.
        Track::destroySingleton();
        Track::createSingleton(_descriptor);
        return 0.25f;
    case 1:
        Track::getSingletonPtr()->loadScene();
        return 0.75f;
    default:
        buildRaceScene();
        // Back to zero, so the same task object can load its track again from the first step.
        _counter = 0;
        return 1.0f;
    }
}

// Joins three branches under one scene root: the background with sky and vista, the track, and the
// particles. The local references keep the new nodes alive until the view is given the scene and
// background roots at the end.
void RaceUseCaseTrackFactory::buildRaceScene() {
    Track* track = Track::getSingletonPtr();
    QmRef<QmNode> sceneRoot = new QmNode();
    QmRef<QmNode> backgroundRoot = new QmNode();
    QmRef<QmNode> particleRoot = new QmNode();
    particleRoot->AssignName("particle root");
    if (auto* particles = VykParticle::ParticleSubsystem::findSingletonPtr())
        particles->setRootNode(particleRoot.Get());
    sceneRoot->AddChild(backgroundRoot.Get());
    // The track's root holds the scene shown (the track or the pits, swapped under it), the
    // cars attached as its dynamic objects, and the decals: the race scene holds that root, so
    // the track stays in the scene when the pit view swaps the scenes.
    QmRef<QmNode> trackRoot = track->getRootNode();
    // A track without a root node is shown through its track node instead; with neither, the scene
    // holds just background and particles.
    if (trackRoot)
        sceneRoot->AddChild(trackRoot.Get());
    else if (track->getTrackNode())
        sceneRoot->AddChild(track->getTrackNode().Get());
    sceneRoot->AddChild(particleRoot.Get());
    // The depth property goes on the same node that was attached above, so the track tests and
    // writes depth whichever of the two it is.
    if (trackRoot) {
        auto* depth = new QmZBufferProperty();
        depth->SetZBufferTest(true);
        depth->SetZBufferWrite(true);
        depth->SetTestFunction(QmZBufferProperty::TEST_LESSEQUAL);
        trackRoot->AddProperty(depth);
    } else if (track->getTrackNode()) {
        auto* depth = new QmZBufferProperty();
        depth->SetZBufferTest(true);
        depth->SetZBufferWrite(true);
        depth->SetTestFunction(QmZBufferProperty::TEST_LESSEQUAL);
        track->getTrackNode()->AddProperty(depth);
    }
    // The background neither tests nor writes depth. Sky and vista therefore leave no depth values
    // behind, and whatever is drawn after them covers them, however near their geometry lies.
    auto* background = new QmZBufferProperty();
    background->SetZBufferTest(false);
    background->SetZBufferWrite(false);
    background->SetTestFunction(QmZBufferProperty::TEST_LESSEQUAL);
    backgroundRoot->AddProperty(background);
    if (track->getSkyNode())
        backgroundRoot->AddChild(track->getSkyNode().Get());
    if (track->getVistaNode())
        backgroundRoot->AddChild(track->getVistaNode().Get());
    RaceWorldView* view = RaceWorldView::getInstance();
    view->setSceneRoot(sceneRoot.Get());
    view->setBackgroundRoot(backgroundRoot.Get());
    // Comes last, so that the update takes in the nodes and properties attached above.
    refreshScene(sceneRoot.Get());
}

// Sets up one part of the physics a call, each resting on the one before: surface lookup,
// collision, the vehicle simulator, then beams, course and drive paths. A missing track is
// tolerated; the parts that need its node or course are then left out.
float RaceUseCasePhysicsFactory::step() {
    RaceWorldView* view = RaceWorldView::getInstance();
    Track* track = Track::getSingletonPtr();
    switch (_counter++) {
    case 0: {
        auto* resolver = new VykTrack::SurfaceTypeResolver();
        resolver->clear();
        resolver->load(std::string());
        if (track != nullptr && track->getTrackNode())
            resolver->attachToScene(track->getTrackNode().Get());
        view->setSurfaceTypeResolver(resolver);
        return 0.33f;
    }
    case 1: {
        auto* analyzer = new VykCollision::S2BCollisionAnalyzer();
        if (track != nullptr && track->getTrackNode())
            analyzer->setStaticScene(track->getTrackNode().Get());
        // The view is set first because setCollisionAnalyzer takes the previous analyzer out of
        // the collision subsystem and deletes it. The view does not register the new one, so that
        // is done here.
        view->setCollisionAnalyzer(analyzer);
        VykCollision::CollisionSubsystem::getSingletonPtr()->addAnalyzer(analyzer);
        view->setCollisionManager(new VykVORNX::CollisionManager());
        return 0.5f;
    }
    case 2: {
        // A vehicle factory that is already selected is kept; the drag race kind is just the
        // default.
        if (VykDynamics::VehicleFactory::getInstance() == nullptr)
            VykDynamics::VehicleFactory::select(VykDynamics::DragRaceCarFactory::kKind);
        // Needs the clock from RaceUseCaseBasicFactory and the analyzer from the previous step.
        auto* simulator = new VykDynamics::VehicleDynamicsSimulator(view->getRaceClock());
        simulator->setCollisionAnalyzer(view->getCollisionAnalyzer());
        // It steps from the race view's start on, when every car of the race exists.
        simulator->stop();
        view->setVehicleSimulator(simulator);
        VykDynamics::DynamicsSubsystem::getSingletonPtr()->addSimulator(simulator);
        return 0.75f;
    }
    case 3:
        // Beams are made only while none exist, so a second race does not double them. The last
        // argument depends on the type: types 0 to 3 get 0.208333, 4 and 5 get 0.16667, and any
        // higher type 0.875.
        if (VykDynamics::TimingBeam::getBeamCount() == 0)
            for (int type = 0; type < VykDynamics::TimingBeam::kTypeCount; ++type)
                new VykDynamics::TimingBeam(type, VykDynamics::TimingBeam::kRaceWidth,
                                            type < 4 ? 0.208333f : type < 6 ? 0.16667f : 0.875f);
        // The beams' crossings become the race's line-crossing messages.
        if (view->getLineCrossingManager() == nullptr)
            view->setLineCrossingManager(new VykLineCrossing::LineCrossingManager());
        if (track != nullptr) {
            // Stands outside the try, so an error in the course model ends the loading, while one
            // in the drive paths is swallowed. A tow vehicle does need a path: createTowTruck
            // throws if the track has no first one.
            track->buildCourseModel();
            try {
                track->buildDrivePaths();
            } catch (const VykError::Error&) {
                // A track without usable drive paths races on its course alone.
            }
        }
        // Car resets put the cars where the track's traffic control places them; without this
        // a reset would leave a car wherever it stood.
        installTrackPlacement();
        _counter = 0;
        return 1.0f;
    default: return 0.0f;
    }
}

RaceUseCaseCarFactory::RaceUseCaseCarFactory(std::vector<RaceCarOrder> competitors) : _competitors(std::move(competitors)) {}

float RaceUseCaseCarFactory::step() {
    // Without competitors the task is done at once. This also skips the closing work below and
    // keeps the progress division away from zero.
    if (_competitors.empty())
        return 1.0f;
    RaceWorldView* view = RaceWorldView::getInstance();
    if (_index < _competitors.size()) {
        const RaceCarOrder& order = _competitors[_index];
        if (!(order.firstOnGrid && _gridCounter == 0) || _gridCounter == 0)
            ++_gridCounter;
        // Slots count from 1, and a competitor's two vehicles share one: the second competitor's
        // race car and tow vehicle both get slot 2.
        const int slot = _gridCounter;
        VORNCar* car = createRaceCar(order, slot);
        VORNCar* tow = order.towModel != nullptr ? createTowTruck(order, slot) : nullptr;
        if (tow != nullptr)
            car->setTowVehicle(tow);
        view->addRaceCar(car);
        // The view ignores a null tow vehicle, so its tow list can be shorter than its race car
        // list; the two must not be matched by index.
        view->addTowVehicle(tow);

        if (order.local)
            view->addCameraTarget(car);
        // Runs after the view has taken both vehicles, so the callback can already find them
        // there.
        if (order.built)
            order.built(car, tow);
    }
    ++_index;
    // The closing work waits for the last competitor, because the proximity advisor, the scene
    // refresh and the texture precache need the complete set of cars.
    if (_index == _competitors.size()) {
        // The flag is static and would carry its value over from an earlier race.
        VykTrack::AuthorityToProceedToken::s_allClosed = false;
        // Asks for the holders 100 to 103, both ends included, so four calls.
        if (Track* track = Track::getSingletonPtr(); track != nullptr && track->getTrafficControl() != nullptr)
            for (int holder = 100; holder <= 103; ++holder)
                track->getTrafficControl()->accessATP(2, holder, 0);
        // Holds the race cars only; tow vehicles are not given to the advisor.
        VykTrack::ProximityAdvisor::CarList cars(view->getRaceCars().begin(), view->getRaceCars().end());
        VykTrack::CourseProximityAdvisor::createSingleton(cars);
        refreshScene(view->getSceneRoot().Get());
        if (auto* graphics = VykGraphics::GraphicsSubsystem::getSingletonPtr(); graphics != nullptr && view->getSceneRoot())
            graphics->precacheTextures(view->getSceneRoot().Get(), false, false);
    }
    // The index has already moved on, so with two competitors the steps return 0.5 and 1.
    return static_cast<float>(_index) / static_cast<float>(_competitors.size());
}

VORNCar* RaceUseCaseCarFactory::createRaceCar(const RaceCarOrder& order, int gridSlot) {
    return buildCar(order.carModel, order.skin, gridSlot, true, order.chuteModel, order.chuteSkin);
}

VORNCar* RaceUseCaseCarFactory::createTowTruck(const RaceCarOrder& order, int gridSlot) {
    VORNCar* tow = buildCar(order.towModel, order.towSkin, gridSlot, false, std::string(), std::string());
    // The tow vehicle drives along the first drive path from its second point: its spline motion
    // starts from the current drive-line point and refuses a vehicle without one.
    VykTrack::DriveLinePoint* start = nullptr;
    if (Track* track = Track::getSingletonPtr()) {
        VykTrack::Path* path = track->getFirstPath();
        if (path == nullptr) {
            // buildCar has given up ownership and the view does not have the vehicle yet, so it
            // must be deleted here before the throw.
            delete tow;
            throw VykError::Error("No first path, but required for init", kErrorClass, "_createTowTruck");
        }
        // The second point is index 1, so the path needs at least two. With a shorter path, or no
        // track at all, the start stays null.
        if (path->getPoints().size() >= 2)
            start = path->getPoints()[1];
    }
    tow->setCurrentPathPoint(start);
    tow->setPathParameter(-10.0f);
    return tow;
}

} // namespace VykVORNX
