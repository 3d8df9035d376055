#include "screens/race/drag_race_use_case.h"

#include "cardata/car_descriptor.h"
#include "content/single_player_settings.h"
#include "content/track_info.h"
#include "core/error.h"
#include "core/events/domain_string_event.h"
#include "core/events/domain_value_event.h"
#include "core/events/vornx_message_router.h"
#include "core/time/clock.h"
#include "core/time/timer_factory.h"
#include "core/usecase/use_case_subsystem.h"
#include "dynamics/motion/drag_race_car_factory.h"
#include "dynamics/motion/vehicle_dynamics_simulator.h"
#include "dynamics/vehicle/timing_beam.h"
#include "files/file_subsystem.h"
#include "files/resources/resource_subsystem.h"
#include "files/resources/track_descriptor.h"
#include "game/car/vorn_car.h"
#include "game/race/run_result_history.h"
#include "input/player/camera_director.h"
#include "media/sound_subsystem.h"
#include "screens/race/hud_full_results_use_case.h"
#include "screens/race/hud_manager.h"
#include "screens/race/hud_manager_use_case.h"
#include "screens/race/hud_timeslip_advance_use_case.h"
#include "screens/race/loading_use_case.h"
#include "screens/race/race_keys.h"
#include "screens/race/race_loading_tasks.h"
#include "screens/race/race_screen_ports.h"
#include "screens/race/race_world_view.h"
#include "screens/race/test_run_competitor.h"
#include "screens/race/timer_use_case.h"
#include "track/track.h"
#include "ui/widgets/root_window.h"
#include "ui/widgets/widget.h"

#include <cmath>
#include <cstdio>
#include <list>

namespace VykVORNX {

namespace {

constexpr const char* kClassName = "DragRaceUseCase";
constexpr int kNoKeyClass = 128;  // a class no key of the keyboard map has
constexpr float kAtRest = 1.0f;   // ft/s: a car this slow has come to rest

// The car file of a vehicle class (1 dragster, 2 funny car, 3 pro-stock car, 4 pro-stock truck).
std::string carFileOfClass(int vehicleClass) {
    static const char* const kFolders[] = {"Dragster", "FunnyCar", "ProStockCar", "ProStockTruck"};
    const char* folder = vehicleClass >= 1 && vehicleClass <= 4 ? kFolders[vehicleClass - 1] : "ProStockCar";
    return std::string("cars\\") + folder + "\\" + folder + ".car";
}

// The track the player chose, else the first of the track list.
std::string chosenTrackName() {
    const std::string chosen = SinglePlayerSettings::getSingletonPtr()->getTrack();
    TrackList* tracks = TrackList::getSingletonPtr();
    if (!chosen.empty() && tracks->findByName(chosen) != nullptr)
        return chosen;
    const std::vector<std::string> names = tracks->getTrackNames();
    return names.empty() ? chosen : names.front();
}

} // namespace

DragRaceUseCase* DragRaceUseCase::getInstance() {
    if (s_instance == nullptr)
        new DragRaceUseCase();
    return s_instance;
}

void DragRaceUseCase::destroyInstance() {
    delete s_instance;
}

std::pair<const char*, const char*> DragRaceUseCase::gearTexts(int gearIndex) {
    static const std::pair<const char*, const char*> kTexts[9] = {{"R", "EV"}, {"N", "TR"}, {"1", "ST"},
                                                                  {"2", "ND"}, {"3", "RD"}, {"4", "TH"},
                                                                  {"5", "TH"}, {"6", "TH"}, {"7", "TH"}};
    if (gearIndex < 0 || gearIndex > 8)
        throw VykError::Error("Logic error: unrecognized GearIndex", kClassName, "_sendGearEvent");
    return kTexts[gearIndex];
}

DragRaceUseCase::DragRaceUseCase() : UseCase(kClassName) {
    s_instance = this;
    using D = DragRaceUseCase;
    _stateMachine.setState(Idle);
    _stateMachine.addTransition(StartRace, Idle, &D::loadRace, Loading);
    _stateMachine.addTransition(ChildFinished, Loading, &D::beginRace, Racing);
    _stateMachine.addTransition(NextRace, Racing, &D::loadRace, Loading);
    _stateMachine.addTransition(ExitToMainMenu, Racing, &D::exitToMainMenu, Idle);
    try {
        if (VykUi::Widget* hud = addScreen(kHudScreen, "Data\\Screens\\HUD.sdf")) {
            hud->addBinding(RaceKeys::kEscapeCode, RaceKeys::kEscapeClass, ExitToMainMenu, RaceKeys::kKeyDown);
            hud->addBinding(RaceKeys::kPauseCode, RaceKeys::kPauseClass, TogglePause, RaceKeys::kKeyDown);
            hud->addBinding(0, kNoKeyClass, NoKeyBinding, RaceKeys::kKeyDown);
            _stateMachine.addTransition(TogglePause, Racing, &D::pauseRace, Paused);
            _stateMachine.addTransition(TogglePause, Paused, &D::resumeRace, Racing);
        }
    } catch (const VykError::Error&) {
        setDone(true);
    }
    registerDomainEvent("SET_CURRENT_RPM", kSetCurrentRpm);
    registerDomainEvent("SET_CURRENT_SPEED", kSetCurrentSpeed);
    registerDomainEvent("SET_CURRENT_GEAR", kSetCurrentGear);
    registerDomainEvent("SET_CURRENT_GEAR_UNIT", kSetCurrentGearUnit);
    VORNXMessageRouter* router = VORNXMessageRouter::getSingletonPtr();
    router->subscribe(this, VORNXMessage::kRace, 31);
    router->subscribe(this, VORNXMessage::kApplication, 1);
    _ports = std::make_unique<RaceScreenPorts>();
    RaceScreens::install(_ports.get());
    HUDManager::services().hideDragRaceHud = [] {
        if (s_instance != nullptr)
            s_instance->hideHud();
    };
    HUDManager::services().focusDragRaceHud = [] {
        if (s_instance != nullptr)
            s_instance->focusHud();
    };
}

DragRaceUseCase::~DragRaceUseCase() {
    if (getState() != Idle)
        tearDown();
    RaceWorldView* view = RaceWorldView::findInstance();
    VykTime::Clock* clock = view != nullptr ? view->getRaceClock() : nullptr;
    RaceWorldView::destroyInstance();
    _player.reset();
    _season.reset();
    Track::destroySingleton();
    VykDynamics::TimingBeam::destroyAll();
    if (clock != nullptr)
        VykTime::TimerFactory::destroyClock(clock);
    removeAllScreens();
    RaceScreens::install(nullptr);
    s_instance = nullptr;
}

void DragRaceUseCase::onStart() {
    handleEvent(StartRace);
}

void DragRaceUseCase::handleEvent(int id) {
    _stateMachine.event(static_cast<RaceTriggerEvent>(id), this);
}

void DragRaceUseCase::onResume(UseCase*) {
    if (VykUi::Widget* hud = getScreen(kHudScreen))
        hud->setSensitive(true, false);
    // Only the loading screen's end moves the race on. Escape stops the pages above this screen
    // from inside its own state machine's event, and feeding that machine again there would be
    // a recursive event, an error that ended the game.
    if (getState() == Loading)
        handleEvent(ChildFinished);
}

VykResource::TrackDescriptor* DragRaceUseCase::acquireTrack() const {
    const std::string wanted = chosenTrackName();
    VykFile::FileSubsystem* files = VykFile::FileSubsystem::getSingletonPtr();
    VykResource::ResourceSubsystem* registry = VykResource::ResourceSubsystem::getSingletonPtr();
    std::unique_ptr<std::list<std::string>> names(files->listFiles("Tracks\\", "trk", false));
    VykResource::TrackDescriptor* first = nullptr;
    for (const std::string& path : names ? *names : std::list<std::string>()) {
        // Scenes are read by names below the roots, so the name is taken from "Tracks\" on.
        const std::size_t tracks = path.rfind("\\Tracks\\");
        if (tracks == std::string::npos)
            continue;
        auto* descriptor = dynamic_cast<VykResource::TrackDescriptor*>(registry->acquire(path.substr(tracks + 1)));
        if (descriptor == nullptr)
            continue;
        if (descriptor->getDisplayName() == wanted) {
            if (first != nullptr)
                first->release();
            return descriptor;
        }
        if (first == nullptr)
            first = descriptor;
        else
            descriptor->release();
    }
    return first;
}

void DragRaceUseCase::loadRace() {
    try {
        prepareLoad();
    } catch (const VykError::Error& error) {
        // A race whose car or track cannot be read is not started: the player is told why and
        // comes back to the screen below.
        std::fprintf(stderr, "%s\n", error.getDescription().c_str());
        _loadingScreen.reset();
        clearRaceResources();
        setDone(true);
        return;
    }
    _resultsPosted = false;
    _loadingScreen->start();
}

void DragRaceUseCase::prepareLoad() {
    const std::string trackName = chosenTrackName();
    LoadingUseCase::currentTrackName() = [trackName] { return trackName; };
    _loadingScreen = std::make_unique<LoadingUseCase>();
    if (auto* sound = VykSound::SoundSubsystem::getSingletonPtr())
        sound->getPlaylist().fadeOut(0.0f);

    // The test run's competitor: the player, with the car of the chosen vehicle class.
    clearRaceResources();
    SinglePlayerSettings* settings = SinglePlayerSettings::getSingletonPtr();
    _player = std::make_unique<TestRunCompetitor>(settings->getPlayerName());
    _season = std::make_unique<TestRunSeason>(_player.get());
    const std::string carFile = carFileOfClass(HUDManager::services().vehicleClass());
    _carModel = dynamic_cast<VykResource::CarDescriptor*>(VykResource::ResourceSubsystem::getSingletonPtr()->acquire(carFile));
    if (_carModel == nullptr)
        throw VykError::Error("No car file " + carFile, kClassName, "_loadRace");
    _tunedCarModel = std::make_unique<VykResource::TunableCarDescriptor>(*_carModel);

    RaceCarOrder order;
    order.carModel = _tunedCarModel.get();
    order.local = true;
    order.firstOnGrid = true;
    TestRunCompetitor* player = _player.get();
    order.built = [player](VORNCar* car, VORNCar* tow) { player->setCars(car, tow); };

    VykResource::TrackDescriptor* track = acquireTrack();
    if (track == nullptr)
        throw VykError::Error("No track to race on: " + trackName, kClassName, "_loadRace");
    _basicTask = std::make_unique<RaceUseCaseBasicFactory>();
    _trackTask = std::make_unique<RaceUseCaseTrackFactory>(track);
    if (track != nullptr)
        track->release();  // the task keeps its own reference
    _physicsTask = std::make_unique<RaceUseCasePhysicsFactory>();
    _carTask = std::make_unique<RaceUseCaseCarFactory>(std::vector<RaceCarOrder>{order});
    _loadingScreen->addTask(_basicTask.get());
    _loadingScreen->addTask(_trackTask.get());
    _loadingScreen->addTask(_physicsTask.get());
    _loadingScreen->addTask(_carTask.get());
}

void DragRaceUseCase::beginRace() {
    _loadingScreen.reset();
    _basicTask.reset();
    _trackTask.reset();
    _physicsTask.reset();
    _carTask.reset();
    RaceWorldView* view = RaceWorldView::getInstance();
    // The player's car takes part in the simulation once every car of the race exists.
    if (VORNCar* car = _player ? _player->getRaceCar() : nullptr; car != nullptr && view->getVehicleSimulator() != nullptr) {
        const int model = car->getCarDescriptor()->getCarData().suspensionSet.dynamicsModel;
        view->getVehicleSimulator()->addVehicle(car, model, false, VykDynamics::DragRaceCarFactory::kFullMotion, false, false);
    }
    showScreen(kHudScreen);
    HUDManagerUseCase::notePageStarted(this);
    // The full results of a test run name the player and read its slip.
    HUDFullResultsUseCase::Sources& results = HUDFullResultsUseCase::sources();
    TestRunCompetitor* player = _player.get();
    results.competitorById = [player](int id) -> Competitor* { return id == 0 ? player : nullptr; };
    results.localCompetitorState = [player] { return player != nullptr && player->isRunActive() ? 3 : 2; };
    HUDManager::getInstance()->enable();
    // The test run's car stands on the strip from the start: as the car does when it drives
    // onto the strip, the HUD hears that the local car entered it.
    VORNXMessage strip;
    strip.category = VORNXMessage::kApplication;
    strip.type = 1;
    strip.code = HUDManager::kStrip;
    VORNXMessageRouter::getSingletonPtr()->postMessage(strip, 1);
}

void DragRaceUseCase::exitToMainMenu() {
    // Stops every use case above the screen below this one; this screen's onStop tears the
    // race down on the way.
    VykApplication::UseCaseSubsystem* stack = VykApplication::UseCaseSubsystem::getSingletonPtr();
    while (stack->top() != nullptr && stack->top() != this)
        stack->top()->stop();
    if (stack->top() == this)
        stop();
}

void DragRaceUseCase::pauseRace() {
    if (RaceWorldView* view = RaceWorldView::findInstance(); view != nullptr && view->getRaceClock() != nullptr)
        view->getRaceClock()->stop();
}

void DragRaceUseCase::resumeRace() {
    if (RaceWorldView* view = RaceWorldView::findInstance(); view != nullptr && view->getRaceClock() != nullptr)
        view->getRaceClock()->start();
}

void DragRaceUseCase::hideHud() {
    hideScreen(kHudScreen);
}

void DragRaceUseCase::focusHud() {
    if (VykUi::Widget* hud = getScreen(kHudScreen); hud != nullptr && hud->isVisible())
        hud->focus();
}

void DragRaceUseCase::clearRaceResources() {
    if (_player)
        _player->clearCars();
    if (RaceWorldView* view = RaceWorldView::findInstance()) {
        if (view->isRunning())
            view->stop();
        view->releaseRace();
    }
    _tunedCarModel.reset();
    if (_carModel != nullptr) {
        _carModel->release();
        _carModel = nullptr;
    }
}

void DragRaceUseCase::tick() {
    RaceWorldView* view = RaceWorldView::findInstance();
    VykTime::Clock* clock = view != nullptr ? view->getRaceClock() : nullptr;
    if (clock == nullptr)
        return;
    // A stopped clock is started again, except while the race is paused: the pause would
    // otherwise last one tick.
    if (!clock->isRunning()) {
        if (restartsStoppedClock(getState()))
            clock->start();
        return;
    }
    const float now = clock->getElapsed();
    const bool advanced = now > _lastClockTime;
    _lastClockTime = now;
    if (!advanced || getState() == Loading || getState() == Idle)
        return;
    if (!view->isRunning()) {
        view->start();
        // The test run's player is on the strip from the start: the race cameras follow it.
        if (_player)
            view->leavePitView();
    }
    view->update();
    if (_player) {
        _player->follow(now);
        postRunOver();
        sendReadouts();
    }
}

void DragRaceUseCase::postRunOver() {
    const VORNCar* car = _player->getRaceCar();
    if (_resultsPosted || car == nullptr || !_player->hasFinished() || std::fabs(car->getSpeed()) > kAtRest)
        return;
    // As the race does when both lanes have come to rest: the local run is over.
    _resultsPosted = true;
    VORNXMessage over;
    over.category = VORNXMessage::kApplication;
    over.type = 1;
    over.code = HUDManager::kResults;
    VORNXMessageRouter::getSingletonPtr()->postMessage(over, 1);
    HUDTimeslipAdvanceUseCase::getInstance()->enableAdvance();
}

void DragRaceUseCase::sendReadouts() {
    const VORNCar* car = _player ? _player->getRaceCar() : nullptr;
    sendDomainEvent(kHudScreen, VykUi::DomainValueEvent(kSetCurrentRpm, car != nullptr ? car->getEngineRpm() : 0.0f));
    if (car != nullptr) {
        const auto [gear, unit] = gearTexts(car->getGear());
        sendDomainEvent(kHudScreen, VykUi::DomainStringEvent(kSetCurrentGear, gear));
        sendDomainEvent(kHudScreen, VykUi::DomainStringEvent(kSetCurrentGearUnit, unit));
    }
    sendDomainEvent(kHudScreen, VykUi::DomainValueEvent(kSetCurrentSpeed, car != nullptr ? car->getSpeed() * 0.6818182f : 0.0f));
}

void DragRaceUseCase::handleMessage(const VORNXMessage& message) {
    if ((message.category & VORNXMessage::kApplication) == 0 || (message.type & 1) == 0)
        return;
    if (message.code == 3 && _player && _player->getRaceCar() != nullptr)
        if (RaceWorldView* view = RaceWorldView::findInstance())
            view->getCameraDirector().setHomeCar(_player->getRaceCar());
}

void DragRaceUseCase::onStop() {
    tearDown();
}

void DragRaceUseCase::tearDown() {
    HUDManagerUseCase::notePageStopped(this);
    clearRaceResources();
    HUDManager::destroyInstance();
    clearRunResults();  // the lap times list the runs since the race screen last stopped
    HUDFullResultsUseCase::sources().competitorById = [](int) -> Competitor* { return nullptr; };
    HUDFullResultsUseCase::sources().localCompetitorState = [] { return 0; };
    _season.reset();
    if (RaceWorldView* view = RaceWorldView::findInstance(); view != nullptr && view->isInPitView())
        view->leavePitView();
    hideScreen(kHudScreen);
    // The strip hides the pointer; a race left from the strip must not leave the menus without it.
    if (VykUi::RootWindow* root = VykUi::RootWindow::getInstanceOrNull(); root != nullptr && !root->isPointerVisible())
        root->showPointer();
    _stateMachine.setState(Idle);
    _player.reset();
    Track::destroySingleton();
    _lastClockTime = -99999.9f;
}

} // namespace VykVORNX
