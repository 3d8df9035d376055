#include "screens/race/drag_race_use_case.h"
#include "core/usecase/hook_table_registry.h"

#include "cardata/car_descriptor.h"
#include "content/driver_info.h"
#include "content/multiplayer_settings.h"
#include "content/season_file.h"
#include "content/single_player_settings.h"
#include "content/vehicle_list.h"
#include "content/track_info.h"
#include "core/error.h"
#include "core/exception_log.h"
#include "core/events/domain_string_event.h"
#include "core/events/domain_value_event.h"
#include "core/events/vornx_message_router.h"
#include "core/time/clock.h"
#include "core/time/timer_factory.h"
#include "core/usecase/use_case_subsystem.h"
#include "dynamics/motion/drag_race_car.h"
#include "dynamics/motion/drag_race_car_factory.h"
#include "dynamics/motion/vehicle_dynamics_simulator.h"
#include "dynamics/vehicle/timing_beam.h"
#include "files/file_subsystem.h"
#include "files/resources/resource_subsystem.h"
#include "files/resources/track_descriptor.h"
#include "game/car/vorn_car.h"
#include "game/race/competitor.h"
#include "game/race/environmental_audio.h"
#include "game/race/race.h"
#include "game/race/race_event.h"
#include "game/race/race_messages.h"
#include "game/race/resource_list.h"
#include "game/race/race_schedule.h"
#include "game/race/season.h"
#include "game/race/run_result_history.h"
#include "graphics/texture_check.h"
#include "input/player/camera_director.h"
#include "media/engine_sound_synthesizer.h"
#include "media/sound_subsystem.h"
#include "online/lobby_tables.h"
#include "screens/race/hud_button_row_use_case.h"
#include "screens/race/hud_full_results_use_case.h"
#include "screens/race/hud_manager.h"
#include "screens/race/hud_manager_use_case.h"
#include "screens/race/hud_page.h"
#include "screens/race/hud_readouts.h"
#include "screens/race/hud_timeslip_advance_use_case.h"
#include "screens/race/loading_use_case.h"
#include "screens/race/local_car.h"
#include "screens/race/race_keys.h"
#include "screens/race/race_loading_tasks.h"
#include "screens/race/race_screen_ports.h"
#include "screens/race/race_world_view.h"
#include "screens/race/test_run_competitor.h"
#include "screens/race/timer_use_case.h"
#include "telemetry/korvex_hand_off.h"
#include "track/track.h"
#include "track/weather_manager.h"
#include "ui/widgets/input_event.h"
#include "ui/widgets/root_window.h"
#include "ui/widgets/widget.h"
#include "ui/widgets/window.h"

#include <cmath>
#include <cstdio>
#include <list>
#include <strings.h>

namespace VykVORNX {

namespace {

constexpr const char* kClassName = "DragRaceUseCase";
constexpr const char* kLoadErrorTitle = "LOAD ERROR";  // the game's title for a file it cannot use
constexpr int kNoKeyClass = 128;  // a class no key of the keyboard map has
constexpr float kAtRest = 1.0f;   // ft/s: a car this slow has come to rest
constexpr std::size_t kStackFromMainMenu = 2;  // the main menu and the race
const ScreenName& kStandingsScreen = screenName<"StandingsUseCase">;

// The car file of a vehicle class (1 dragster, 2 funny car, 3 pro-stock car, 4 pro-stock truck).
std::string carFileOfClass(int vehicleClass) {
    static const char* const kFolders[] = {"Dragster", "FunnyCar", "ProStockCar", "ProStockTruck"};
    const char* folder = vehicleClass >= 1 && vehicleClass <= 4 ? kFolders[vehicleClass - 1] : "ProStockCar";
    return std::string("cars\\") + folder + "\\" + folder + ".car";
}

// The vehicle whose car a test run drives, named in the run's replay so the replay can build the
// car again: the player's vehicle when it has that car, else the first of the class that has.
// "" when no vehicle has it (the replay then holds no car).
std::string vehicleOfTestRun(int vehicleClass) {
    VehicleList* vehicles = VehicleList::getSingletonPtr();
    const std::string carFile = carFileOfClass(vehicleClass);
    const auto drives = [&](const VehicleInfo* vehicle) {
        return vehicle != nullptr &&
               strcasecmp(carFile.c_str(), ("cars\\" + vehicle->model + "\\" + vehicle->model + ".car").c_str()) == 0;
    };
    if (drives(vehicles->playerVehicle))
        return vehicles->playerVehicle->getGuidText();
    for (const VehicleInfo* vehicle : vehicles->vehiclesOfClass(vehicleClass))
        if (drives(vehicle))
            return vehicle->getGuidText();
    return {};
}

// The default car model of a vehicle class (1 dragster, 2 funny car, 3 pro-stock car, 4
// pro-stock truck; any other value the dragster's).
const char* defaultCarName(int vehicleClass) {
    static const char* const kNames[] = {"Dragster", "FunnyCar", "ProStockCar", "ProStockTruck"};
    return vehicleClass >= 1 && vehicleClass <= 4 ? kNames[vehicleClass - 1] : kNames[0];
}

// A copy of the driver list of a class (class 1's for any value but 2, 3 and 4).
std::list<DriverInfo*> driversOfClass(int vehicleClass) {
    DriverList* drivers = DriverList::getSingletonPtr();
    switch (vehicleClass) {
    case 2: return drivers->getFunnyCarDrivers();
    case 3: return drivers->getProStockCarDrivers();
    case 4: return drivers->getProStockTruckDrivers();
    default: return drivers->getRailDrivers();
    }
}

// A car's name: its file's name without folder and extension.
std::string carName(const VykResource::CarDescriptor& car) {
    const std::string& base = car.getBaseName();
    const std::size_t slash = base.find_last_of("\\/");
    return slash == std::string::npos ? base : base.substr(slash + 1);
}

// The player's chosen vehicle of the class: the settings' identifier, else the class's first.
VehicleInfo* playerVehicle(int vehicleClass) {
    VehicleList* vehicles = VehicleList::getSingletonPtr();
    if (VehicleInfo* chosen = vehicles->findByGuidText(SinglePlayerSettings::getSingletonPtr()->getPlayerVehicleGuid()))
        return chosen;
    std::list<VehicleInfo*>& list = vehicles->vehiclesOfClass(vehicleClass);
    return list.empty() ? nullptr : list.front();
}

// The competitor's vehicle identifier, skins and chute from its vehicle; it races.
void dressCompetitor(Competitor& competitor, const VehicleInfo* vehicle) {
    if (vehicle != nullptr) {
        competitor._vehicleGuid = vehicle->getGuidText();
        competitor._skin = vehicle->skin;
        competitor._towSkin = vehicle->towSkin;
        competitor._chuteModel = vehicle->chuteModel;
        competitor._chuteSkin = vehicle->chuteSkin;
    }
    competitor.setActive(true);
}

// What the message box shows of a refusal: its one line holds about sixty characters, so the
// file and what is wrong with it (the last part, without the loader's reason); the log keeps all.
std::string shownRefusal(const std::string& message) {
    const std::size_t lastPart = message.rfind("; ");
    std::string shown = lastPart == std::string::npos ? message : message.substr(lastPart + 2);
    if (const std::size_t damaged = shown.find(" is damaged: "); damaged != std::string::npos)
        shown.resize(damaged + std::string(" is damaged").size());
    return shown;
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


// The drag race builds its cars on the two drag-car models alone: a car file naming another kind
// of vehicle (a road car's, the tow vehicle's) ended the game as its car was made.
void requireDragCarModel(const VykResource::CarDescriptor& car) {
    const int model = car.getCarData().suspensionSet.dynamicsModel;
    if (model != VykDynamics::DRNoSpringDampersCar::kDynamicsModel && model != VykDynamics::DRProStockCar::kDynamicsModel)
        throw VykError::Error("Car file " + car.getFileName() + " is damaged: suspension/dynamicsModel is " +
                                  std::to_string(model) + ", no drag car's (2 or 3)",
                              kClassName, "_loadRace");
}

// A texture file that exists but cannot be read would leave the car unpainted (or without its
// shadow) for the whole race: the car's scenes and its shadow picture are read now, and the
// first damaged file refuses the race by name, as a damaged model does.
void requireReadableTextures(VykResource::CarDescriptor& car) {
    const auto refuse = [](const std::string& file) {
        throw VykError::Error("Texture file " + file + " is damaged: it does not hold the picture it describes", kClassName,
                              "_loadRace");
    };
    std::vector<QmRef<QmObject>> scenes = {car.getChassisModel(), car.getCockpitModel(), car.getDriverModel(),
                                           car.getGaugesModel()};
    for (const VykResource::TiresDescriptor* tire :
         {car.getTiresDescriptorLF(), car.getTiresDescriptorRF(), car.getTiresDescriptorLR(), car.getTiresDescriptorRR()})
        if (tire != nullptr)
            scenes.push_back(tire->getModel());
    for (const QmRef<QmObject>& scene : scenes)
        if (std::string file = VykQm::firstUnreadableTexture(QmDynamicCast<QmAVObject>(scene.Get())); !file.empty())
            refuse(file);
    if (std::string file = VykQm::unreadableImage(car.getPath() + "shadow.bmp"); !file.empty())
        refuse(file);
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
    _stateMachine.addTransition(ViewReplay, Racing, &D::viewReplay, ViewingReplay);
    _stateMachine.addTransition(ReplayFinished, ViewingReplay, &D::returnFromReplay, Racing);
    _stateMachine.addTransition(ExitToMainMenu, Racing, &D::askToExit, Racing);
    _stateMachine.addTransition(ExitConfirmed, Racing, &D::exitToMainMenu, Idle);
    // The readout names are known before the HUD layout is built: the builder subscribes each
    // widget to the id its name has then, and a name registered later left the readouts dead.
    registerDomainEvent("SET_CURRENT_RPM", kSetCurrentRpm);
    registerDomainEvent("SET_CURRENT_SPEED", kSetCurrentSpeed);
    registerDomainEvent("SET_CURRENT_GEAR", kSetCurrentGear);
    registerDomainEvent("SET_CURRENT_GEAR_UNIT", kSetCurrentGearUnit);
    try {
        if (VykUi::Widget* hud = addScreen(kHudScreen, "Data\\Screens\\HUD.sdf")) {
            // The HUD only shows readouts and holds the race's keys. Taking the pointer, it would
            // catch it over its readouts and keep it from the buttons of every screen made after
            // it there (the standings' dialogs), and lose the keys whenever the mouse moved.
            hud->removePointerMask(VykUi::PointerInputEvent::kPosition);
            hud->addBinding(RaceKeys::kEscapeCode, RaceKeys::kEscapeClass, ExitToMainMenu, RaceKeys::kKeyDown);
            hud->addBinding(RaceKeys::kPauseCode, RaceKeys::kPauseClass, TogglePause, RaceKeys::kKeyDown);
            hud->addBinding(0, kNoKeyClass, NoKeyBinding, RaceKeys::kKeyDown);
            _stateMachine.addTransition(TogglePause, Racing, &D::pauseRace, Paused);
            _stateMachine.addTransition(TogglePause, Paused, &D::resumeRace, Racing);
        }
        if (VykUi::Widget* keys = addScreen(kOnlineKeysScreen, "Data\\Screens\\RaceKeys.sdf")) {
            keys->removePointerMask(VykUi::PointerInputEvent::kPosition);
            keys->addBinding(RaceKeys::kEscapeCode, RaceKeys::kEscapeClass, ExitToMainMenu, RaceKeys::kKeyDown);
        }
        if (VykUi::Widget* paused = addScreen(kPausedScreen, "Data\\Screens\\Paused.sdf")) {
            paused->removePointerMask(VykUi::PointerInputEvent::kPosition);
            // Shown over the HUD, the notice takes the keys: without the key of its own, a
            // second Pause never reached the HUD and the race stayed paused for good.
            paused->addBinding(RaceKeys::kPauseCode, RaceKeys::kPauseClass, TogglePause, RaceKeys::kKeyDown);
        }
    } catch (const VykError::Error&) {
        setDone(true);
    }
    VORNXMessageRouter* router = VORNXMessageRouter::getSingletonPtr();
    router->subscribe(this, VORNXMessage::kRace, 31);
    router->subscribe(this, VORNXMessage::kApplication, 1);
    HUDManager::services().hideDragRaceHud = [] {
        if (s_instance != nullptr)
            s_instance->hideHudOnLine();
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
    // The competitors let go of their cars before the view deletes them.
    std::vector<Competitor*> all;
    Competitor::collectAll(all);
    for (Competitor* competitor : all)
        competitor->releaseCars();
    RaceWorldView::destroyInstance();
    _season.reset();
    _player.reset();
    Competitor::deleteAll();
    Track::destroySingleton();
    VykDynamics::TimingBeam::destroyAll();
    if (clock != nullptr)
        VykTime::TimerFactory::destroyClock(clock);
    removeAllScreens();
    s_instance = nullptr;
}

void DragRaceUseCase::onStart() {
    // Opened straight from the main menu (a script's start: the menu alone below it), the race
    // is the player's test run; reached through the single-player screens, race control's event.
    auto* useCases = VykApplication::UseCaseSubsystem::findSingletonPtr();
    _testRun = useCases != nullptr && useCases->getStackSize() <= kStackFromMainMenu;
    handleEvent(StartRace);
}

void DragRaceUseCase::handleEvent(int id) {
    // VIEW_REPLAY with no run to play changes nothing: the race would otherwise wait in
    // ViewingReplay for a viewer that never opens.
    if (id == ViewReplay && !hasReplayableRun())
        return;
    _stateMachine.event(static_cast<RaceTriggerEvent>(id), this);
}

void DragRaceUseCase::onResume(UseCase* popped) {
    if (VykUi::Widget* hud = getScreen(kHudScreen))
        hud->setSensitive(true, false);
    // Only the loading screen's end moves the race on. Escape stops the pages above this screen
    // from inside its own state machine's event, and feeding that machine again there would be
    // a recursive event, an error that ended the game. The same holds while the race begins:
    // the HUD pages of the last race, started again and stopped as the player's car reaches the
    // line, uncover this screen while it is still loading.
    if (getState() == Loading && popped != nullptr && popped == _loadingScreen.get())
        handleEvent(ChildFinished);
    // The standings closed after an event: the season's next event is loaded by the next tick,
    // or, after the last event, the race is over and the main menu comes back.
    else if (popped != nullptr && popped->getName() == kStandingsScreen.str() && !isEventRunning()) {
        if (seasonGoesOn(Season::getCurrent())) {
            clearRaceResources();
            _continueSeason = true;
        } else {
            exitToMainMenu();
        }
    }
}

void DragRaceUseCase::listFilesWithEndings(std::vector<VykResource::Resource*>& list, std::string folder, const std::string& extension,
                                           const std::vector<std::string>& excludedEndings, std::vector<std::string>* damaged,
                                           const std::string& kind) {
    ResourceList found;
    found.loadFolder(folder, extension, excludedEndings, damaged, kind);
    list.insert(list.end(), found.begin(), found.end());
}

VykResource::CarDescriptor* DragRaceUseCase::findCarDescriptor(const std::string& name) {
    std::vector<VykResource::Resource*> cars;
    // The content keeps its car folders under "cars"; the file layer matches folder names with case.
    listFilesWithEndings(cars, "cars\\", "car", {});
    VykResource::CarDescriptor* found = nullptr;
    for (VykResource::Resource* resource : cars) {
        auto* car = dynamic_cast<VykResource::CarDescriptor*>(resource);
        // The resource registry keeps names in lower case: the car name is compared without it.
        if (found == nullptr && car != nullptr && strcasecmp(carName(*car).c_str(), name.c_str()) == 0) {
            found = car;
            found->addRef();
        }
    }
    for (VykResource::Resource* resource : cars)
        resource->release();
    return found;
}

VykResource::TrackDescriptor* DragRaceUseCase::acquireTrack() const { return acquireTrackNamed(chosenTrackName()); }

VykResource::TrackDescriptor* DragRaceUseCase::acquireTrackNamed(const std::string& displayName, bool firstWhenNone) {
    ResourceList tracks;
    std::vector<std::string> damaged;
    tracks.loadFolder("Tracks\\", "trk", {}, &damaged, "track file");
    VykResource::TrackDescriptor* result = tracks.findTrack(displayName, true);
    const bool taken = result != nullptr && (firstWhenNone || displayName.empty() || result->getDisplayName() == displayName);
    if (taken)
        result->addRef();
    tracks.releaseAll();
    if (taken || (result == nullptr && damaged.empty() && !firstWhenNone))
        return taken ? result : nullptr;
    std::string text = "No track file for " + displayName;
    for (const std::string& why : damaged)
        text += "; " + why;
    throw VykError::Error(text, kClassName, "_loadRace");
}

void DragRaceUseCase::requireCarFiles(VykResource::CarDescriptor* car, const std::string& owner) {
    if (car == nullptr) {
        std::vector<VykResource::Resource*> cars;
        std::vector<std::string> damaged;
        listFilesWithEndings(cars, "cars\\", "car", {}, &damaged, "car file");
        for (VykResource::Resource* resource : cars)
            resource->release();
        std::string text = "No car file for " + owner;
        for (const std::string& why : damaged)
            text += "; " + why;
        throw VykError::Error(text, kClassName, "_loadRace");
    }
    requireDragCarModel(*car);
    car->requireRaceFiles();
    requireReadableTextures(*car);
}

bool DragRaceUseCase::isQualifyingRound() const {
    Season* season = Season::getCurrent();
    RaceEvent* event = season != nullptr ? season->getCurrentEvent() : nullptr;
    return event != nullptr && event->getSchedule() != nullptr && event->getSchedule()->getElimination() == 0;
}

bool DragRaceUseCase::isPlayerCarReady() const {
    Season* season = Season::getCurrent();
    Race* race = season != nullptr ? season->getCurrentRace() : nullptr;
    if (race == nullptr)
        return false;
    for (int lane : {0, 1}) {
        const Competitor* competitor = race->getCompetitor(lane);
        if (competitor != nullptr && competitor->isLocalHuman()) {
            const VORNCar* car = competitor->getRaceCar();
            return car != nullptr && !car->isSettling();
        }
    }
    return false;
}

void DragRaceUseCase::loadRace() {
    try {
        if (_testRun)
            prepareTestRun();
        else
            prepareLoad();
    } catch (const VykError::Error& error) {
        // A race whose car or track cannot be read is not started: the reason, naming the file,
        // is logged and shown, and the player comes back to the screen below once it is read. The
        // box names the file; the whole reason, with the field, is kept in logs/errors.txt as
        // every failure told to the player is.
        std::fprintf(stderr, "%s\n", error.getDescription().c_str());
        VykApplication::appendFailureLogEntry(kLoadErrorTitle, error.getMessage());
        _loadingScreen.reset();
        clearRaceResources();
        setDone(true);
        HUDButtonRowUseCase::services().showConfirmDialog(kLoadErrorTitle, shownRefusal(error.getMessage()), "", "OK",
                                                          nullptr, 0, 0);
        return;
    }
    _loadingScreen->start();
}

void DragRaceUseCase::setUpCompetitors() {
    SinglePlayerSettings* settings = SinglePlayerSettings::getSingletonPtr();
    const int vehicleClass = settings->getVehicleClass();
    const std::string fallback = defaultCarName(vehicleClass);
    VehicleList* vehicles = VehicleList::getSingletonPtr();
    auto addModels = [this, &fallback](const VehicleInfo* vehicle) {
        VykResource::CarDescriptor* car = vehicle != nullptr && !vehicle->model.empty() ? findCarDescriptor(vehicle->model) : nullptr;
        VykResource::CarDescriptor* tow = vehicle != nullptr && !vehicle->towVehicle.empty() ? findCarDescriptor(vehicle->towVehicle) : nullptr;
        _carModels.push_back(car != nullptr ? car : findCarDescriptor(fallback));
        _towVehicles.push_back(tow != nullptr ? tow : findCarDescriptor("TowTruck"));
    };
    _competitors.clear();
    if (_continueSeason || _seasonAdopted) {
        Competitor::collectAll(_competitors);
        for (Competitor* competitor : _competitors)
            addModels(vehicles->findByGuidText(competitor->_vehicleGuid));
        return;
    }
    std::list<DriverInfo*> drivers = driversOfClass(vehicleClass);
    VehicleInfo* mine = playerVehicle(vehicleClass);
    Competitor* player = Competitor::findRegistered(0);
    if (player == nullptr) {
        player = new Competitor(std::uint32_t(vehicleClass), nullptr, settings->getPlayerName(), "", 0, true, false, std::nullopt);
        dressCompetitor(*player, mine);
        const GameMode mode = settings->getMode();
        if (mode == GameMode::MatchRace) {
            const std::string opponent = settings->getOpponentVehicleGuid();
            DriverInfo* owner = nullptr;
            for (DriverInfo* driver : drivers)
                for (const auto& [carName, vehicle] : driver->cars)
                    if (owner == nullptr && vehicle != nullptr && vehicle->getGuidText() == opponent)
                        owner = driver;
            if (owner == nullptr && drivers.size() > 1)
                owner = drivers.back();
            if (owner != nullptr)
                drivers = {owner};
        } else if (mode == GameMode::TestRun) {
            drivers.clear();
        }
    }
    _competitors.push_back(player);
    addModels(mine);
    std::int32_t number = 1;
    for (DriverInfo* driver : drivers) {
        const VehicleInfo* vehicle = driver->cars.empty() ? nullptr : driver->cars.front().second;
        if (vehicle == nullptr)
            continue;
        if (settings->getMode() != GameMode::MatchRace && mine != nullptr && vehicle->guid == mine->guid)
            continue;
        const CrewChiefNumbers chief{driver->efficiency, driver->tireSmokeFraction, true};
        std::string name = driver->nickname.empty() ? driver->name : driver->nickname;
        std::int32_t id = number;
        // On line the opponent is the remote player: named and numbered by the session the event
        // lobby stored, neither local nor computer driven, found by its arena slot from then on
        // (slot 0 keeps the driver's number, the player's competitor being number 0).
        const bool online = MultiplayerSettings::getSingletonPtr()->sessionActive;
        if (online) {
            name = settings->getOpponentName();
            if (settings->opponentSlot > 0)
                id = settings->opponentSlot;
        }
        delete Competitor::findRegistered(id);
        auto* opponent = new Competitor(std::uint32_t(vehicleClass), nullptr, name, vehicle->name, id, !online, !online, chief);
        if (online)
            opponent->setSlot(settings->opponentSlot);
        addModels(vehicle);
        dressCompetitor(*opponent, vehicle);
        _competitors.push_back(opponent);
        ++number;
    }
}

void DragRaceUseCase::adoptSeason(std::unique_ptr<Season> season) {
    if (!season)
        return;
    _season = std::move(season);
    _seasonAdopted = true;
    _begunEvent = nullptr;
}

std::function<void(const Season&)>& DragRaceUseCase::seasonLeft() {
    static std::function<void(const Season&)> hook;
    return hook;
}

// The start-up check walks this table.
const VykVORNX::HookTableRegistration registeredDragRaceUseCaseseasonLeft{"DragRaceUseCase.seasonLeft", &DragRaceUseCase::seasonLeft};

void DragRaceUseCase::setUpSeason() {
    if (_season && _season->getCurrentEventIndex() >= std::uint32_t(_season->getEventCount())) {
        _season.reset();
        _seasonAdopted = false;
    }
    if (_season)
        return;
    _season = std::make_unique<Season>();
    for (Competitor* competitor : _competitors)
        _season->addCompetitor(competitor);
    if (SinglePlayerSettings::getSingletonPtr()->getMode() != GameMode::Season) {
        VykResource::TrackDescriptor* track = acquireTrack();
        if (track == nullptr)
            throw VykError::Error("No track to race on: " + SinglePlayerSettings::getSingletonPtr()->getTrack(), kClassName, "_loadRace");
        _season->addEvent(track, false);
        track->release();  // the event keeps its own reference
    } else {
        const SeasonFile file(SeasonFile::kDefaultPath);
        if (file.events.empty())
            return;
        ResourceList tracks;
        tracks.loadFolder("Tracks\\", "trk", {});
        for (const std::string& name : file.events)
            if (VykResource::TrackDescriptor* track = tracks.findTrack(name, false))
                _season->addEvent(track, false);
        tracks.releaseAll();  // each event keeps its own reference
    }
}

void DragRaceUseCase::prepareTestRun() {
    SinglePlayerSettings* settings = SinglePlayerSettings::getSingletonPtr();
    _loadingScreen = std::make_unique<LoadingUseCase>();
    if (auto* sound = VykSound::SoundSubsystem::getSingletonPtr())
        sound->getPlaylist().fadeOut(0.0f);
    clearRaceResources();
    _resultsPosted = false;
    VykResource::TrackDescriptor* track = acquireTrack();
    if (track == nullptr)
        throw VykError::Error("No track to race on: " + settings->getTrack(), kClassName, "_loadRace");
    try {
        Track::requireSceneFiles(*track);
    } catch (const VykError::Error&) {
        track->release();
        throw;
    }
    const std::string trackName = track->getDisplayName();
    LoadingUseCase::currentTrackName() = [trackName] { return trackName; };
    // The test run's competitor: the player, with the car of the chosen vehicle class.
    const int vehicleClass = HUDManager::services().vehicleClass();
    _player = std::make_unique<TestRunCompetitor>(settings->getPlayerName());
    _player->_vehicleGuid = vehicleOfTestRun(vehicleClass);
    _seasonAdopted = false;
    _season = std::make_unique<TestRunSeason>(_player.get());
    const std::string carFile = carFileOfClass(vehicleClass);
    VykResource::ResourceSubsystem* registry = VykResource::ResourceSubsystem::getSingletonPtr();
    _testRunModel = dynamic_cast<VykResource::CarDescriptor*>(registry->acquire(carFile));
    try {
        if (_testRunModel == nullptr)
            throw VykError::Error(registry->describeFailure("car file", carFile), kClassName, "_loadRace");
        requireDragCarModel(*_testRunModel);
        _testRunModel->requireRaceFiles();
        requireReadableTextures(*_testRunModel);
    } catch (const VykError::Error&) {
        track->release();
        throw;
    }
    RaceCarOrder order;
    order.carModel = _tunedModels.emplace_back(std::make_unique<VykResource::TunableCarDescriptor>(*_testRunModel)).get();
    order.local = true;
    order.firstOnGrid = true;
    TestRunCompetitor* player = _player.get();
    order.built = [player](VORNCar* car, VORNCar* tow) { player->setCars(car, tow); };
    _basicTask = std::make_unique<RaceUseCaseBasicFactory>();
    _trackTask = std::make_unique<RaceUseCaseTrackFactory>(track);
    track->release();  // the task keeps its own reference
    _physicsTask = std::make_unique<RaceUseCasePhysicsFactory>();
    _carTask = std::make_unique<RaceUseCaseCarFactory>(std::vector<RaceCarOrder>{order});
    _loadingScreen->addTask(_basicTask.get());
    _loadingScreen->addTask(_trackTask.get());
    _loadingScreen->addTask(_physicsTask.get());
    _loadingScreen->addTask(_carTask.get());
}

void DragRaceUseCase::beginTestRun() {
    RaceWorldView* view = RaceWorldView::getInstance();
    // The player's car takes part in the simulation once every car of the race exists.
    if (VORNCar* car = _player ? _player->getRaceCar() : nullptr; car != nullptr && view->getVehicleSimulator() != nullptr) {
        const int model = car->getCarDescriptor()->getCarData().suspensionSet.dynamicsModel;
        view->getVehicleSimulator()->addVehicle(car, model, false, VykDynamics::DragRaceCarFactory::kFullMotion, false, false);
        // The car stands on the strip without going through the ignition point, where a race's
        // cars start recording: without this the run's replay, played or saved, held no car.
        car->startRunRecording();
        // A nitro car standing behind the line takes its first throttle for a burnout, on the
        // slicks' wet grip: the test run is a timed pass from where the car stands, so its
        // clutch starts ready to launch, as the quick run's does.
        if (car->isNitroCar())
            view->getVehicleSimulator()->clutchRequest(car);
    }
    _hudAwaitsFirstFrame = true;  // the HUD screen comes up with the run's first drawn frame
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

void DragRaceUseCase::prepareLoad() {
    _loadingScreen = std::make_unique<LoadingUseCase>();
    if (auto* sound = VykSound::SoundSubsystem::getSingletonPtr())
        sound->getPlaylist().fadeOut(0.0f);
    clearRaceResources();
    setUpCompetitors();
    setUpSeason();
    RaceEvent* event = _season->getCurrentEvent();
    if (event == nullptr)
        throw VykError::Error("No race event to load", kClassName, "_loadRace");
    const std::string trackName = event->getName();
    LoadingUseCase::currentTrackName() = [trackName] { return trackName; };

    std::vector<RaceCarOrder> orders;
    for (std::size_t i = 0; i < _competitors.size(); ++i) {
        requireCarFiles(_carModels[i], _competitors[i]->getName());
        if (_towVehicles[i] != nullptr) {
            _towVehicles[i]->requireRaceFiles();
            requireReadableTextures(*_towVehicles[i]);
        }
        Competitor* competitor = _competitors[i];
        RaceCarOrder order;
        order.carModel = _tunedModels.emplace_back(std::make_unique<VykResource::TunableCarDescriptor>(*_carModels[i])).get();
        // The tow vehicle brings the race car from the pits to the line.
        if (_towVehicles[i] != nullptr)
            order.towModel = _tunedModels.emplace_back(std::make_unique<VykResource::TunableCarDescriptor>(*_towVehicles[i])).get();
        order.skin = competitor->_skin;
        order.towSkin = competitor->_towSkin;
        order.chuteModel = competitor->_chuteModel;
        order.chuteSkin = competitor->_chuteSkin;
        order.local = competitor->isLocalHuman();
        order.firstOnGrid = i == 0;
        order.built = [competitor](VORNCar* car, VORNCar* tow) {
            competitor->setCar(car);
            competitor->setTowVehicle(tow);
        };
        orders.push_back(std::move(order));
    }

    // The track of the event: the one it holds, or, for an event begun before (which gave its
    // track back) or loaded when no track was installed, the descriptor whose display name the
    // event carries, the first track standing in as when the event was loaded.
    VykResource::TrackDescriptor* track = event->getTrackResource();
    if (track != nullptr)
        track->addRef();
    else if (!trackName.empty())
        track = acquireTrackNamed(trackName, true);
    if (track == nullptr)
        throw VykError::Error("No track to race on: " + trackName, kClassName, "_loadRace");
    try {
        Track::requireSceneFiles(*track);
    } catch (const VykError::Error&) {
        track->release();
        throw;
    }
    _basicTask = std::make_unique<RaceUseCaseBasicFactory>();
    _trackTask = std::make_unique<RaceUseCaseTrackFactory>(track);
    track->release();  // the task keeps its own reference
    _physicsTask = std::make_unique<RaceUseCasePhysicsFactory>();
    _carTask = std::make_unique<RaceUseCaseCarFactory>(std::move(orders));
    _loadingScreen->addTask(_basicTask.get());
    _loadingScreen->addTask(_trackTask.get());
    _loadingScreen->addTask(_physicsTask.get());
    _loadingScreen->addTask(_carTask.get());
}

void DragRaceUseCase::beginRace() {
    RaceEvent* event = _season && !_testRun ? _season->getCurrentEvent() : nullptr;
    _loadingScreen.reset();
    _basicTask.reset();
    _trackTask.reset();
    _physicsTask.reset();
    _carTask.reset();
    if (_testRun) {
        beginTestRun();
        return;
    }
    RaceWorldView::getInstance();
    // The HUD screen comes up with the race's first drawn frame (see showHudWithFirstFrame).
    _hudAwaitsFirstFrame = true;
    HUDManagerUseCase::notePageStarted(this);
    EnvironmentalAudio::getInstance();
    // The session's weather: the track's nominal weather, fixed for a test run, drawn otherwise.
    if (WeatherManager* weather = WeatherManager::getSingletonPtr()) {
        VykResource::TDFNominalWeather nominal;
        std::string name = "Default";
        if (Track* track = Track::getSingletonPtr()) {
            name = track->getName();
            if (track->getTrackDescriptorPtr() != nullptr)
                nominal = track->getTrackDescriptorPtr()->getTrackData().nominalWeather;
        }
        const GameMode mode = SinglePlayerSettings::getSingletonPtr()->getMode();
        const bool random = mode != GameMode::TestRun;
        const bool second = mode != GameMode::Season;
        weather->setSessionWeather(WeatherManager::facilityCodeByName(name), random, second, true, false, nominal.airTemp,
                                   nominal.corrAlt, nominal.relHumid, nominal.pSun, nominal.trackSurfaceFacilityID);
    }
    HUDFullResultsUseCase::Sources& results = HUDFullResultsUseCase::sources();
    results.competitorById = [](int id) { return Competitor::findRegistered(id); };
    results.localCompetitorState = [] {
        Competitor* local = Competitor::findLocalCompetitor();
        return local != nullptr ? int(local->getState()) : 0;
    };
    if (event != nullptr)
        event->begin();
    _begunEvent = event;
    HUDManager::getInstance()->enable();
    // Off line no pit page sends the player to the line yet: the player's car goes to its lane
    // at once, let go by its tow vehicle where it stands. (Towed from where it was left, it would
    // be dragged onto the tow vehicle's drive line between the lanes and race from there.) On
    // line the player waits in the pits on the tuning hub, which announces the player to the
    // arena; its staging enters the track, and the arena's ignition tows the car to the line.
    if (Competitor* local = Competitor::findLocalCompetitor();
        local != nullptr && event != nullptr && event->currentRaceNeedsPlayer() && !MultiplayerSettings::getSingletonPtr()->sessionActive) {
        local->postEvent(Competitor::GO_TO_RACING_LANE);
    }
}

DragRaceUseCase::ReplayViewer& DragRaceUseCase::replayViewer() {
    static ReplayViewer installed;
    return installed;
}

// The start-up check walks this table.
const VykVORNX::HookTableRegistration registeredDragRaceUseCasereplayViewer{"DragRaceUseCase.replayViewer", &DragRaceUseCase::replayViewer};

bool DragRaceUseCase::hasReplayableRun() const {
    const ReplayViewer& viewer = replayViewer();
    return viewer.hasRun && viewer.play && viewer.hasRun();
}

bool DragRaceUseCase::startReplay() {
    if (!hasReplayableRun())
        return false;
    // A replay asked for again while the viewer plays keeps what the first one found.
    if (getState() != ViewingReplay) {
        VykUi::Widget* hud = getScreen(kHudScreen);
        _hudShownBeforeReplay = hud != nullptr && hud->isVisible();
    }
    hideAllScreens();
    if (!replayViewer().play()) {
        if (_hudShownBeforeReplay && getState() != ViewingReplay)
            showScreen(kHudScreen);
        return false;
    }
    _stateMachine.setState(ViewingReplay);
    return true;
}

void DragRaceUseCase::viewReplay() {
    startReplay();
}

void DragRaceUseCase::returnFromReplay() {
    if (_hudShownBeforeReplay)
        showScreen(kHudScreen);
    _hudShownBeforeReplay = false;
    restoreAfterReplay();
}

void DragRaceUseCase::restoreAfterReplay() {
    if (RaceWorldView* view = RaceWorldView::findInstance()) {
        if (VORNCar* car = findLocalCar())
            view->setFocusCar(car);
        // The cameras switched off for the replay take the race scene back.
        view->switchOnCameras();
        if (view->isInPitView())
            view->leavePitView();
    }
    // The results come back as they were: the names and times on screen stay.
    HUDFullResultsUseCase::getInstance()->setKeepTimes(true);
    HUDManager* hud = HUDManager::getInstance();
    hud->enable();
    // REPLAY made the timer and the results insensitive: they come back as they were.
    hud->setTuningScreensEnabled(true);
    HUDTimeslipAdvanceUseCase::getInstance()->enableAdvance();
}

void DragRaceUseCase::holdRaceForQuestion() {
    DragRaceUseCase* screen = s_instance;
    if (screen == nullptr || screen->getState() != Racing || MultiplayerSettings::getSingletonPtr()->sessionActive)
        return;
    RaceWorldView* view = RaceWorldView::findInstance();
    VykTime::Clock* clock = view != nullptr ? view->getRaceClock() : nullptr;
    if (clock == nullptr || !clock->isRunning())
        return;
    clock->stop();
    screen->_heldForQuestion = true;
    // No car is updated while the clock stands, so none would tell the synthesizer.
    if (auto* synth = VykSound::EngineSoundSynthesizer::getSingletonPtr())
        synth->setGamePaused(true);
}

void DragRaceUseCase::askToExit() {
    holdRaceForQuestion();
    // Leaving abandons the event, so the player is asked first; the question opens on No.
    HUDButtonRowUseCase::services().showConfirmDialog("exit", "Are you sure you want to exit?", "No", "Yes", this,
                                                      ExitConfirmed, 0);
}

void DragRaceUseCase::exitToMainMenu() {
    // On line the player's car gives its lane up first (once: the results may have said so).
    HUDFullResultsUseCase::sendExitTrackOnLeaving();
    // Stops every use case above this screen (the question that asked, when it did, among them)
    // and then this one, whose onStop tears the race down; then the selection screens that led
    // here, down to the main menu (on line the event selection). Left on the stack, they put the
    // player on the track screen of a race that was over.
    VykApplication::UseCaseSubsystem* stack = VykApplication::UseCaseSubsystem::getSingletonPtr();
    while (stack->top() != nullptr && stack->top() != this)
        stack->top()->stop();
    if (stack->top() == this)
        stop();
    if (VykApplication::UseCase* menu = HUDTimeslipAdvanceUseCase::services().mainMenu(); menu != nullptr && menu->isActive())
        VykApplication::UseCase::stopUntil(menu);
}

void DragRaceUseCase::pauseRace() {
    if (RaceWorldView* view = RaceWorldView::findInstance(); view != nullptr && view->getRaceClock() != nullptr)
        view->getRaceClock()->stop();
    // The frozen race says so, and its engines fall silent: no car is updated while the clock
    // stands, so none would tell the synthesizer the game is paused.
    showScreen(kPausedScreen);
    if (auto* synth = VykSound::EngineSoundSynthesizer::getSingletonPtr())
        synth->setGamePaused(true);
}

void DragRaceUseCase::resumeRace() {
    if (RaceWorldView* view = RaceWorldView::findInstance(); view != nullptr && view->getRaceClock() != nullptr)
        view->getRaceClock()->start();
    hideScreen(kPausedScreen);
    if (auto* synth = VykSound::EngineSoundSynthesizer::getSingletonPtr())
        synth->setGamePaused(false);
}

void DragRaceUseCase::hideHud() {
    _hudAwaitsFirstFrame = false;  // hidden before the race was first drawn, it stays hidden
    hideScreen(kHudScreen);
}

void DragRaceUseCase::hideHudOnLine() {
    hideHud();
    // Shown once, it keeps its place under the pages each mode starts: a page that takes keys
    // (the tuning hub, the results' buttons) keeps them, and Escape reaches this screen where no
    // page takes any (the strip's instruments).
    if (VykUi::Widget* keys = getScreen(kOnlineKeysScreen); keys != nullptr && !keys->isVisible())
        showScreen(kOnlineKeysScreen);
}

void DragRaceUseCase::focusHud() {
    if (VykUi::Widget* hud = getScreen(kHudScreen); hud != nullptr && hud->isVisible())
        hud->focus();
}

void DragRaceUseCase::clearRaceResources() {
    // The player's telemetry file is written now, while its car's competitor and that
    // competitor's slip are still known: written when the view deletes the car, its run details
    // would name no driver and hold no times.
    VykTelemetry::writeUserRun();
    // An event left running is abandoned while its competitors still drive their cars: the
    // close of an on-line race saves the replay those cars recorded.
    if (_season) {
        if (RaceEvent* event = _season->getCurrentEvent(); event != nullptr && event == _begunEvent && event->isRunning())
            event->abandon();
    }
    _begunEvent = nullptr;
    if (_player)
        _player->clearCars();
    if (_testRunModel != nullptr) {
        _testRunModel->release();
        _testRunModel = nullptr;
    }
    for (VykResource::CarDescriptor* model : _carModels)
        if (model != nullptr)
            model->release();
    for (VykResource::CarDescriptor* model : _towVehicles)
        if (model != nullptr)
            model->release();
    _carModels.clear();
    _towVehicles.clear();
    // The competitors let go of the cars the view is about to delete.
    std::vector<Competitor*> all;
    Competitor::collectAll(all);
    for (Competitor* competitor : all)
        competitor->releaseCars();
    if (RaceWorldView* view = RaceWorldView::findInstance()) {
        if (view->isRunning())
            view->stop();
        view->releaseRace();
    }
    _tunedModels.clear();
}

void DragRaceUseCase::applyLaneList() {
    Season* season = Season::getCurrent();
    applyLaneList(season != nullptr ? season->getCurrentRace() : nullptr);
}

void DragRaceUseCase::applyLaneList(Race* race) {
    std::vector<Competitor*> all;
    Competitor::collectAll(all);
    VykOnline::LaneListTable* lanes = VykOnline::LaneListTable::getSingletonPtr();
    for (VykOnline::LobbyRow* row = lanes->first(); row != nullptr; row = lanes->next()) {
        const char* customer = row->getString("CUSTID");
        const char* location = row->getString("LOCATION");
        if (customer == nullptr || location == nullptr)
            continue;
        Competitor* competitor = nullptr;
        for (Competitor* candidate : all)
            if (competitor == nullptr && candidate->getName() == customer)
                competitor = candidate;
        if (competitor == nullptr)
            continue;
        const std::string where = location;
        if (where == "PITLANE") {
            if (competitor->getState() != Competitor::IN_PIT_LANE)
                competitor->postEvent(Competitor::GO_TO_PIT_LANE);
            continue;
        }
        const bool staging = where == "LEFTSTAGINGLANE" || where == "RIGHTSTAGINGLANE";
        const bool racing = where == "LEFTRACINGLANE" || where == "RIGHTRACINGLANE";
        if (!staging && !racing)
            continue;
        const int side = where.compare(0, 4, "LEFT") == 0 ? 0 : 1;
        if (race != nullptr && (race->getLeft() == competitor || race->getRight() == competitor) && competitor->getLane() != side)
            race->swapLanes();
        if (staging && competitor->getState() != Competitor::IN_STAGING_LANE)
            competitor->postEvent(Competitor::GO_TO_STAGING_LANE);
        else if (racing && competitor->isLocalHuman() && competitor->getState() != Competitor::IN_RACING_LANE)
            competitor->postEvent(Competitor::GO_TO_RACING_LANE);
    }
}

bool DragRaceUseCase::isEventRunning() {
    // Standings looked at between the runs of an event change nothing of the race.
    const Season* season = Season::getCurrent();
    const RaceEvent* current = season != nullptr ? season->getCurrentEvent() : nullptr;
    return current != nullptr && current->isRunning() && !current->isFinished();
}

bool DragRaceUseCase::seasonGoesOn(Season* season) {
    if (season == nullptr)
        return false;
    // The tick's advance has normally left the finished event behind already; an event still
    // current and finished is left behind here, once. (Advancing again on top of that skipped
    // every other event of a season.)
    if (RaceEvent* current = season->getCurrentEvent(); current != nullptr && current->isFinished())
        season->advanceEvent();
    return season->getCurrentEvent() != nullptr;
}

void DragRaceUseCase::showStandings() {
    HUDManager::getInstance()->disable();
    VykApplication::UseCase* standings = ScreenRegistry::get(kStandingsScreen);
    if (!standings->isActive())
        standings->start();
}

void DragRaceUseCase::tick() {
    RaceWorldView* view = RaceWorldView::findInstance();
    VykTime::Clock* clock = view != nullptr ? view->getRaceClock() : nullptr;
    if (clock == nullptr)
        return;
    // A stopped clock is started again, except while the race is paused: the pause would
    // otherwise last one tick.
    if (!clock->isRunning()) {
        if (restartsStoppedClock(getState())) {
            clock->start();
            // Ticked again, the race is no longer under the exit question: its engines sound again.
            if (_heldForQuestion) {
                _heldForQuestion = false;
                if (auto* synth = VykSound::EngineSoundSynthesizer::getSingletonPtr(); synth != nullptr && synth->isPaused())
                    synth->setGamePaused(false);
            }
        }
        return;
    }
    const float now = clock->getElapsed();
    const bool advanced = now > _lastClockTime;
    _lastClockTime = now;
    if (!advanced)
        return;
    if (getState() == ViewingReplay) {
        // The replay viewer plays over this screen; once it has closed, the race comes back.
        if (!replayViewer().isClosed || replayViewer().isClosed())
            handleEvent(ReplayFinished);
        return;
    }
    if (getState() == Loading || getState() == Idle)
        return;
    if (_continueSeason) {
        hideHud();
        HUDManager::getInstance()->disable();
        // The flag holds through the load: the competitors are then the loaded season's. Cleared
        // first, the load made new computer drivers in place of those the loaded event races.
        handleEvent(NextRace);
        _continueSeason = false;
        return;
    }
    if (_testRun) {
        if (!view->isRunning()) {
            view->start();
            // The test run's player is on the strip from the start: the race cameras follow it.
            view->leavePitView();
        }
        view->update();
        showHudWithFirstFrame();
        if (_player) {
            _player->follow(now);
            postRunOver();
            sendReadouts();
        }
        return;
    }
    RaceEvent* event = nullptr;
    if (_season && _season->getEventCount() > 0) {
        const int index = std::min<int>(int(_season->getCurrentEventIndex()), _season->getEventCount() - 1);
        event = _season->getEvent(index);
    }
    // The race world runs (and is drawn) from the first tick of a loaded race.
    if (!view->isRunning()) {
        view->start();
        // The view starts on the pit camera; a player's car already sent to its lane is
        // followed on the strip.
        if (!view->isInPitView())
            view->leavePitView();
    }
    if (_season) {
        _season->advanceEvent();
        if (event != nullptr && event->isFinished()) {
            showStandings();
            return;
        }
    }
    if (view->isRunning()) {
        view->update();
        showHudWithFirstFrame();
    }
    if (Competitor::findLocalCompetitor() != nullptr)
        sendReadouts();
}

// The race view draws nothing until its first update, a tick or two after the race begins, and
// the frames are not cleared between: the HUD screen shown when the race began was drawn over
// the loading screen's last picture. It comes up in the tick the race is first drawn. Showing it
// takes the keys, which stay with a page that takes input and was shown meanwhile (the tuning
// hub, the results' buttons); an insensitive page leaves them to the HUD, as on the strip.
void DragRaceUseCase::showHudWithFirstFrame() {
    if (!_hudAwaitsFirstFrame)
        return;
    _hudAwaitsFirstFrame = false;
    VykUi::RootWindow* root = VykUi::RootWindow::getInstanceOrNull();
    VykUi::Window* focused = root != nullptr ? root->getFocusedWindow() : nullptr;
    showScreen(kHudScreen);
    if (focused != nullptr && focused != getScreen(kHudScreen) && focused->isVisible() && focused->isSensitive())
        focused->focus();
}

void DragRaceUseCase::sendReadouts() {
    Competitor* local = _testRun ? _player.get() : Competitor::findLocalCompetitor();
    const VORNCar* car = local != nullptr ? local->getRaceCar() : nullptr;
    // Whole rpm and mph, as the instrument pages show them: the layout's text lines print a value
    // in six significant digits, which made a car at rest read "4.77264e-05".
    const float rpm = car != nullptr ? car->getEngineRpm() : 0.0f;
    sendDomainEvent(kHudScreen, VykUi::DomainValueEvent(kSetCurrentRpm, HudReadouts::wholeReadout(rpm)));
    if (car != nullptr) {
        const auto [gear, unit] = gearTexts(car->getGear());
        sendDomainEvent(kHudScreen, VykUi::DomainStringEvent(kSetCurrentGear, gear));
        sendDomainEvent(kHudScreen, VykUi::DomainStringEvent(kSetCurrentGearUnit, unit));
    }
    const float mph = car != nullptr ? car->getSpeed() * 0.6818182f : 0.0f;
    sendDomainEvent(kHudScreen, VykUi::DomainValueEvent(kSetCurrentSpeed, HudReadouts::wholeReadout(mph)));
}

void DragRaceUseCase::handleMessage(const VORNXMessage& message) {
    if ((message.category & VORNXMessage::kRace) != 0 && (message.type & RaceMessage::RACE_FINISHED) != 0 && message.code == 0) {
        _finishedRace = RaceMessage::finishedRace(message);
        _finishedTrack = RaceMessage::finishedTrack(message);
        return;
    }
    if ((message.category & VORNXMessage::kApplication) == 0 || (message.type & 1) == 0)
        return;
    if (message.code != 3)
        return;
    _finishedRace = nullptr;
    _finishedTrack = nullptr;
    Competitor* local = _testRun ? _player.get() : Competitor::findLocalCompetitor();
    RaceWorldView* view = RaceWorldView::findInstance();
    if (local == nullptr || local->getRaceCar() == nullptr || view == nullptr)
        return;
    // The cameras follow the player's car, with the first other competitor in a run as the
    // opponent.
    VORNCar* opponent = nullptr;
    std::vector<Competitor*> all;
    Competitor::collectAll(all);
    for (Competitor* other : all)
        if (opponent == nullptr && other != local && other->isRunActive())
            opponent = other->getRaceCar();
    view->getCameraDirector().setHomeCar(local->getRaceCar());
    view->getCameraDirector().setOpponentCar(opponent);
}

void DragRaceUseCase::onStop() {
    tearDown();
}

void DragRaceUseCase::tearDown() {
    HUDManagerUseCase::notePageStopped(this);
    // A loaded game's season is handed on before its event is abandoned (which clears the
    // qualifying bests and the sessions run) and before it and its competitors go: the game
    // saved from the menu holds the runs the player made.
    if (_season && _seasonAdopted && seasonLeft())
        seasonLeft()(*_season);
    _seasonAdopted = false;
    clearRaceResources();
    HUDManager::destroyInstance();
    clearRunResults();  // the lap times list the runs since the race screen last stopped
    HUDFullResultsUseCase::sources().competitorById.uninstall();
    HUDFullResultsUseCase::sources().localCompetitorState.uninstall();
    _season.reset();
    if (RaceWorldView* view = RaceWorldView::findInstance(); view != nullptr && view->isInPitView())
        view->leavePitView();
    hideScreen(kHudScreen);
    hideScreen(kPausedScreen);
    hideScreen(kOnlineKeysScreen);
    if (auto* synth = VykSound::EngineSoundSynthesizer::getSingletonPtr(); synth != nullptr && synth->isPaused())
        synth->setGamePaused(false);
    // The strip hides the pointer; a race left from the strip must not leave the menus without it.
    if (VykUi::RootWindow* root = VykUi::RootWindow::getInstanceOrNull(); root != nullptr && !root->isPointerVisible())
        root->showPointer();
    _stateMachine.setState(Idle);
    _competitors.clear();
    _continueSeason = false;
    _finishedRace = nullptr;
    _finishedTrack = nullptr;
    _hudShownBeforeReplay = false;
    _hudAwaitsFirstFrame = false;
    _heldForQuestion = false;
    _player.reset();
    Competitor::deleteAll();
    Track::destroySingleton();
    _lastClockTime = -99999.9f;
}

} // namespace VykVORNX
