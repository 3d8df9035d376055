#include "screens/devtools/test_use_case.h"

#include "cardata/car_descriptor.h"
#include "content/player_records.h"
#include "core/developer_mode.h"
#include "core/error.h"
#include "core/events/domain_string_event.h"
#include "core/events/domain_value_event.h"
#include "core/time/clock.h"
#include "core/time/timer_factory.h"
#include "core/usecase/use_case_subsystem.h"
#include "dynamics/motion/vehicle_dynamics_simulator.h"
#include "dynamics/vehicle/timing_beam.h"
#include "files/file_subsystem.h"
#include "files/resources/resource_subsystem.h"
#include "files/resources/track_descriptor.h"
#include "game/car/vorn_car.h"
#include "game/race/competitor.h"
#include "game/race/race.h"
#include "game/race/race_event.h"
#include "game/race/race_schedule.h"
#include "game/race/race_view.h"
#include "game/race/resource_list.h"
#include "game/race/season.h"
#include "media/sound_subsystem.h"
#include "screens/race/loading_use_case.h"
#include "screens/race/race_loading_tasks.h"
#include "screens/race/race_world_view.h"
#include "track/track.h"
#include "ui/widgets/input_event.h"
#include "ui/widgets/widget.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <list>

namespace VykVORNX {

namespace {

constexpr const char* kTestScreenName = "TestUseCase";
constexpr int kHudKeyDown = 1;
constexpr int kHudLetterGroup = 1;    // index 0 for A up to 25 for Z
constexpr int kHudEscapeGroup = 64;   // index 1: Escape
constexpr int kSpecialGroup = 4096;
constexpr std::uint32_t kDragsterClass = 1;

struct Binding {
    int index, group;
    TestUseCase::RaceTriggerEvent event;
};
// The developer keys: W, C, P, S, V, G, two codes no key produces, and I.
constexpr Binding kDeveloperKeys[] = {
    {22, kHudLetterGroup, TestUseCase::ToggleWireframe}, {2, kHudLetterGroup, TestUseCase::ToggleVertexColours},
    {15, kHudLetterGroup, TestUseCase::CarToPits},       {18, kHudLetterGroup, TestUseCase::ToggleCourse},
    {21, kHudLetterGroup, TestUseCase::ToggleDrivePath}, {6, kHudLetterGroup, TestUseCase::ToggleGates},
    {15, kSpecialGroup, TestUseCase::Nothing11},      {16, kSpecialGroup, TestUseCase::Nothing12},
    {8, kHudLetterGroup, TestUseCase::Event13}};

// The track of the event's name, else the first; one reference, null when there is none.
VykResource::TrackDescriptor* acquireTrackOf(const std::string& eventName) {
    return ResourceList::acquireTrack(eventName, true);
}

} // namespace

TestUseCase* TestUseCase::getInstance() {
    if (s_instance == nullptr) {
        new TestUseCase();
        // The use-case subsystem deletes it at program end, so that a race it loaded does not
        // outlive the program's shutdown.
        VykApplication::UseCaseSubsystem::getSingletonPtr()->registerUseCase(s_instance);
    }
    return s_instance;
}

void TestUseCase::destroyInstance() {
    delete s_instance;
}

std::pair<const char*, const char*> TestUseCase::gearTexts(int gearIndex) {
    static const std::pair<const char*, const char*> kTexts[9] = {{"R", "EV"}, {"N", "TR"}, {"1", "ST"},
                                                                  {"2", "ND"}, {"3", "RD"}, {"4", "TH"},
                                                                  {"5", "TH"}, {"6", "TH"}, {"7", "TH"}};
    if (gearIndex < 0 || gearIndex > 8)
        throw VykError::Error("Logic error: unrecognized GearIndex", kTestScreenName, "_sendGearEvent");
    return kTexts[gearIndex];
}

TestUseCase::TestUseCase() : UseCase(kTestScreenName) {
    s_instance = this;
    using T = TestUseCase;
    _machine.setState(Idle);
    _machine.addTransition(LoadRace, Idle, &T::loadRace, Loading);
    _machine.addTransition(RaceLoaded, Loading, &T::raceLoaded, Racing);
    _machine.addTransition(ReloadRace, Racing, &T::loadRace, Loading);
    _machine.addTransition(StopRace, Racing, &T::stopRace, Idle);
    _machine.setEntryAction(Idle, &T::enterIdle);
    // Registered before the HUD layout is built, which subscribes its readouts to the ids their
    // names have at that moment: registered after, the readouts never changed.
    registerDomainEvent("SET_CURRENT_RPM", kSetCurrentRpm);
    registerDomainEvent("SET_CURRENT_GEAR", kSetCurrentGear);
    registerDomainEvent("SET_CURRENT_GEAR_UNIT", kSetCurrentGearUnit);
    registerDomainEvent("SET_CURRENT_SPEED", kSetCurrentSpeed);
    try {
        bindKeys();
    } catch (const VykError::Error&) {
        setDone(true);
    }
}

void TestUseCase::bindKeys() {
    VykUi::Widget* hud = addScreen(kHudScreen, kHudLayout);
    if (hud == nullptr)
        throw VykError::Error(std::string("Screen layout not found: ") + kHudLayout, kTestScreenName, kTestScreenName);
    // The HUD only shows readouts and holds the keys: it leaves the pointer to other screens.
    hud->removePointerMask(VykUi::PointerInputEvent::kPosition);
    hud->addBinding(1, kHudEscapeGroup, StopRace, kHudKeyDown);
    if (!VykApplication::isDeveloperModeEnabled())
        return;
    for (const Binding& key : kDeveloperKeys)
        hud->addBinding(key.index, key.group, key.event, kHudKeyDown);
    using T = TestUseCase;
    _machine.addTransition(ToggleWireframe, Racing, &T::toggleWireframe, Racing);
    _machine.addTransition(ToggleVertexColours, Racing, &T::toggleVertexColours, Racing);
    _machine.addTransition(CarToPits, Racing, &T::carToPits, Racing);
    _machine.addTransition(ToggleCourse, Racing, &T::toggleCourse, Racing);
    _machine.addTransition(ToggleDrivePath, Racing, &T::toggleDrivePath, Racing);
    _machine.addTransition(ToggleGates, Racing, &T::toggleGates, Racing);
    _machine.addTransition(Nothing11, Racing, &T::nothing, Racing);
    _machine.addTransition(Nothing12, Racing, &T::nothing, Racing);
}

TestUseCase::~TestUseCase() {
    if (VykApplication::UseCaseSubsystem* subsystem = VykApplication::UseCaseSubsystem::findSingletonPtr())
        subsystem->unregisterUseCase(this);
    removeAllScreens();
    releaseRace();
    _loading.reset();
    _basicTask.reset();
    _trackTask.reset();
    _carTask.reset();
    _physicsTask.reset();
    // The race view with what the loading gave it beside the view: the track, the timing beams
    // and the race clock.
    RaceWorldView* view = RaceWorldView::findInstance();
    VykTime::Clock* clock = view != nullptr ? view->getRaceClock() : nullptr;
    RaceWorldView::destroyInstance();
    Track::destroySingleton();
    VykDynamics::TimingBeam::destroyAll();
    if (clock != nullptr)
        VykTime::TimerFactory::destroyClock(clock);
    PlayerRecords::destroyInstance();  // saves the records
    _ownEvent.reset();
    _ownCompetitors.clear();
    s_instance = nullptr;
}

void TestUseCase::handleEvent(int id) {
    _machine.event(static_cast<RaceTriggerEvent>(id), this);
}

void TestUseCase::onResume(UseCase*) {
    handleEvent(RaceLoaded);
}

// ---- loading

void TestUseCase::loadRace() {
    try {
        startLoading();
    } catch (const VykError::Error& error) {
        // A race without a track or car file cannot run: say why and leave the screen.
        std::fprintf(stderr, "%s\n", error.getDescription().c_str());
        _loading.reset();
        releaseRace();
        _machine.setState(Idle);
        setDone(true);
    }
}

void TestUseCase::makeOwnRaceEvent() {
    VykResource::TrackDescriptor* first = acquireTrackOf("");
    if (first == nullptr)
        throw VykError::Error("No track in the track folder", kTestScreenName, "_loadRace");
    _ownEvent = std::make_unique<RaceEvent>(first, false, false);
    first->release();  // the event keeps its own reference
    // Dragsters in both lanes: the local driver and a computer driver.
    _ownCompetitors.push_back(std::make_unique<Competitor>(kDragsterClass, nullptr, "Developer", "Dragster", 0, true, false,
                                                           std::nullopt));
    _ownCompetitors.push_back(std::make_unique<Competitor>(kDragsterClass, nullptr, "Computer", "Dragster", 1, true, true,
                                                           std::nullopt));
    for (auto& competitor : _ownCompetitors) {
        competitor->setActive(true);
        _ownEvent->addCompetitor(competitor.get());
    }
    _raceEvent = _ownEvent.get();
}

void TestUseCase::startLoading() {
    // 1. The race event: the caller's, or one on the first track.
    if (_raceEvent == nullptr)
        makeOwnRaceEvent();
    VykResource::TrackDescriptor* track = acquireTrackOf(_raceEvent->getName());
    if (track == nullptr)
        throw VykError::Error("No track to race on: " + _raceEvent->getName(), kTestScreenName, "_loadRace");
    const std::string trackName = track->getDisplayName();
    _trackTask = std::make_unique<RaceUseCaseTrackFactory>(track);
    track->release();  // the task keeps its own reference

    // 2. The loading screen, the music stopped at once.
    LoadingUseCase::currentTrackName() = [trackName] { return trackName; };
    _loading = std::make_unique<LoadingUseCase>();
    if (auto* sound = VykSound::SoundSubsystem::getSingletonPtr())
        sound->getPlaylist().fadeOut(0.0f);

    // 3. A dragster for every competitor slot.
    std::vector<RaceCarOrder> orders;
    VykResource::ResourceSubsystem* resources = VykResource::ResourceSubsystem::getSingletonPtr();
    for (Competitor* competitor : _raceEvent->getCompetitors()) {
        auto* car = resources != nullptr ? dynamic_cast<VykResource::CarDescriptor*>(resources->acquire(kCarFile)) : nullptr;
        if (car == nullptr)
            throw VykError::Error(std::string("No car file ") + kCarFile, kTestScreenName, "_loadRace");
        _carResources.push_back(car);
        _carModels.push_back(std::make_unique<VykResource::TunableCarDescriptor>(*car));
        if (competitor == nullptr)
            continue;
        RaceCarOrder order;
        order.carModel = _carModels.back().get();
        order.local = competitor->isLocalHuman();
        order.firstOnGrid = orders.empty();
        order.built = [competitor](VORNCar* raceCar, VORNCar* tow) {
            competitor->setCar(raceCar);
            competitor->setTowVehicle(tow);
        };
        orders.push_back(std::move(order));
    }

    // 4-5. The tasks, run by the loading screen above this one.
    _basicTask = std::make_unique<RaceUseCaseBasicFactory>();
    _physicsTask = std::make_unique<RaceUseCasePhysicsFactory>();
    _carTask = std::make_unique<RaceUseCaseCarFactory>(std::move(orders));
    _loading->addTask(_basicTask.get());
    _loading->addTask(_trackTask.get());
    _loading->addTask(_physicsTask.get());
    _loading->addTask(_carTask.get());
    _loading->start();
}

void TestUseCase::raceLoaded() {
    startRace();
}

void TestUseCase::startRace() {
    RaceWorldView* view = RaceWorldView::getInstance();
    // 1. A wireframe switch on the scene root, off, for the developer key.
    if (VykApplication::isDeveloperModeEnabled() && view->getSceneRoot() != nullptr) {
        _wireframe = new QmWireframeProperty();
        _wireframe->SetWireframe(false);
        view->getSceneRoot()->AddProperty(_wireframe);
        view->getSceneRoot()->RebuildPropertyState();
    }
    // 2. The loading is over; the basic task stays until the next load replaces it.
    _trackTask.reset();
    _carTask.reset();
    _physicsTask.reset();
    _loading.reset();
    // 3-4. The HUD, and the race event begins.
    showScreen(kHudScreen);
    if (_raceEvent != nullptr)
        _raceEvent->begin();
    // 5. The race world runs from here on, on the race clock the loading made: race control
    // only reads whether it runs.
    if (VykTime::Clock* clock = view->getRaceClock(); clock != nullptr && !clock->isRunning())
        clock->start();
    if (!view->isRunning()) {
        view->start();
        view->leavePitView();
    }
}

void TestUseCase::onStart() {
    // Opened, the screen loads its race at once. Left waiting for a load request that nothing
    // sends, it stood over the hidden main menu showing nothing, with no key bound (Escape
    // belongs to the HUD, which is shown only once the race is loaded), and the game could only
    // be closed.
    if (getState() == Idle)
        handleEvent(LoadRace);
}

// ---- stopping

void TestUseCase::stopRace() {
    stop();
}

void TestUseCase::onStop() {
    hideScreen(kHudScreen);
    releaseRace();
}

void TestUseCase::releaseRace() {
    // The competitors let go of their cars before the view deletes them.
    if (_raceEvent != nullptr)
        for (Competitor* competitor : _raceEvent->getCompetitors())
            if (competitor != nullptr)
                competitor->releaseCars();
    if (RaceWorldView* view = RaceWorldView::findInstance()) {
        if (view->isRunning())
            view->stop();
        view->releaseRace();
    }
    _wireframe = nullptr;
    _carModels.clear();
    for (VykResource::CarDescriptor* car : _carResources)
        car->release();
    _carResources.clear();
}

void TestUseCase::enterIdle() {
    // Each stop lets the race clock of the race just stopped take a larger step.
    _maxStep += kMaxStepIncrease;
    RaceView* view = RaceView::getInstance();
    if (VykTime::Clock* clock = view != nullptr ? view->getRaceClock() : nullptr)
        clock->maximumStep = _maxStep;
}

// ---- per frame

void TestUseCase::tick() {
    if (_raceEvent == nullptr)
        return;
    // 1. The season, or the event alone, moves on; a finished event stops the screen.
    if (Season* season = Season::getCurrent())
        season->advanceEvent();
    else if (_raceEvent->isRunning())
        _raceEvent->advance();  // as the season does: an event not begun has no schedule to run
    if (_raceEvent->isFinished()) {
        handleEvent(StopRace);
        return;
    }
    // 2. The race world.
    if (RaceWorldView* view = RaceWorldView::findInstance(); view != nullptr && view->isRunning())
        view->update();
    // 3. The HUD of the local car.
    if (Competitor* local = Competitor::findLocalCompetitor())
        sendHud(*local);
    // 4. The saved-game round trip, once per program run.
    if (runSavedGameCheck())
        handleEvent(ReloadRace);
}

void TestUseCase::sendHud(const Competitor& local) {
    const VORNCar* car = local.getRaceCar();
    if (car == nullptr)
        return;
    sendDomainEvent(kHudScreen, VykUi::DomainValueEvent(kSetCurrentRpm, car->getEngineRpm()));
    const auto [gear, unit] = gearTexts(car->getGear());
    sendDomainEvent(kHudScreen, VykUi::DomainStringEvent(kSetCurrentGear, gear));
    sendDomainEvent(kHudScreen, VykUi::DomainStringEvent(kSetCurrentGearUnit, unit));
    sendDomainEvent(kHudScreen, VykUi::DomainValueEvent(kSetCurrentSpeed, milesPerHour(car->getSpeed())));
}

bool TestUseCase::runSavedGameCheck() {
    Season* season = Season::getCurrent();
    if (s_savedGameChecked || season == nullptr || _raceEvent == nullptr || _raceEvent->getSchedule() == nullptr)
        return false;
    Race* race = _raceEvent->getSchedule()->getCurrentRace();
    if (race == nullptr || race->getRight() == nullptr || race->getRight()->getNumber() != kSavedGameCheckNumber)
        return false;
    s_savedGameChecked = true;
    std::vector<std::uint8_t> buffer(kSavedGameBuffer);
    std::string magic, version;
    const std::size_t length = season->writeSavedGame(buffer.data(), buffer.size(), magic, version);
    season->readSavedGame(buffer.data(), length);
    _raceEvent = season->getCurrentEvent();
    onStop();  // the race goes, the screen stays on the stack
    return true;
}

// ---- developer keys

void TestUseCase::toggleWireframe() {
    RaceWorldView* view = RaceWorldView::findInstance();
    if (_wireframe == nullptr || view == nullptr || view->getSceneRoot() == nullptr)
        return;
    _wireframe->SetWireframe(!_wireframe->GetWireframe());
    view->getSceneRoot()->RebuildPropertyState();
}

void TestUseCase::toggleVertexColours() {
    _vertexColours = !_vertexColours;
    if (Track* track = Track::getSingletonPtr())
        track->setVertexColorLighting(_vertexColours);
}

void TestUseCase::carToPits() {
    Competitor* local = Competitor::findLocalCompetitor();
    if (local == nullptr)
        return;
    local->postEvent(Competitor::GO_TO_PIT_LANE);
    RaceWorldView* view = RaceWorldView::findInstance();
    if (VykDynamics::VehicleDynamicsSimulator* sim = view != nullptr ? view->getVehicleSimulator() : nullptr;
        sim != nullptr && local->getRaceCar() != nullptr)
        sim->resetVehicle(local->getRaceCar());
}

void TestUseCase::toggleCourse() {
    if (Track* track = Track::getSingletonPtr())
        track->showCourseGeometry(!track->isCourseGeometryShown());
}

void TestUseCase::toggleDrivePath() {
    if (Track* track = Track::getSingletonPtr())
        track->togglePathGeometry();
}

void TestUseCase::toggleGates() {
    if (Track* track = Track::getSingletonPtr())
        track->toggleGatesGeometry();
}

} // namespace VykVORNX
