#include "screens/replay/view_replay_use_case.h"

#include "cardata/car_descriptor.h"
#include "content/game_file_store.h"
#include "content/vehicle_info.h"
#include "content/vehicle_list.h"
#include "core/error.h"
#include "core/events/domain_string_event.h"
#include "core/time/clock.h"
#include "core/time/master_clock.h"
#include "core/time/timer_factory.h"
#include "core/usecase/use_case_subsystem.h"
#include "dynamics/vehicle/timing_beam.h"
#include "files/file_subsystem.h"
#include "files/replay_buffer.h"
#include "files/resources/resource_subsystem.h"
#include "files/resources/track_descriptor.h"
#include "game/car/vorn_car.h"
#include "game/race/competitor.h"
#include "game/race/developer_tool_hooks.h"
#include "game/race/game_replay_recorder.h"
#include "game/race/resource_list.h"
#include "input/player/camera_director.h"
#include "media/engine_sound_synthesizer.h"
#include "screens/frontend/main_menu_use_case.h"
#include "screens/frontend/screen_registry.h"
#include "screens/race/race_loading_tasks.h"
#include "screens/race/race_world_view.h"
#include "screens/replay/replay_file_set.h"
#include "track/track.h"
#include "track/vornx_mass_tree.h"
#include "ui/widgets/domain_events.h"
#include "ui/widgets/root_window.h"
#include "ui/widgets/widget.h"

#include <cfloat>
#include <cstdint>
#include <limits>
#include <list>

namespace VykVORNX {

namespace {

constexpr int kKeyDown = 1;
constexpr float kMaximumStep = 0.066f;  // s: a long frame never jumps the playback further

struct Key {
    int keyClass, code, trigger;
};
// Escape, Enter, L, S, P, F, R, O, V.
constexpr Key kKeys[] = {{64, 1, ViewReplayUseCase::kBack},  {2, 0, ViewReplayUseCase::kPlay},
                         {1, 11, ViewReplayUseCase::kPlay},  {1, 18, ViewReplayUseCase::kStop},
                         {1, 15, ViewReplayUseCase::kPause}, {1, 5, ViewReplayUseCase::kFastForward},
                         {1, 17, ViewReplayUseCase::kRewind}, {1, 14, ViewReplayUseCase::kLoadReplay},
                         {1, 21, ViewReplayUseCase::kSaveReplay}};

// A car data set named by a vehicle record, as the car file of its own folder; a name that is
// not one plain folder name names nothing.
std::string carFileOfModel(const std::string& model) {
    if (!ReplayFileSet::isPlainName(model))
        return {};
    return "cars\\" + model + "\\" + model + ".car";
}

} // namespace

ViewReplayUseCase* ViewReplayUseCase::getInstance() {
    if (s_instance == nullptr) {
        s_instance = new ViewReplayUseCase();
        VykApplication::UseCaseSubsystem::getSingletonPtr()->registerUseCase(s_instance);
    }
    return s_instance;
}

ViewReplayUseCase::ViewReplayUseCase() : UseCase("ViewReplayUseCase") {
    const std::pair<const char*, int> triggers[] = {
        {"RESUME", kResume},     {"BACK", kBack},           {"PLAY", kPlay},           {"PAUSE", kPause},
        {"STOP", kStop},         {"FASTFORWARD", kFastForward}, {"REWIND", kRewind},  {"LOAD_REPLAY", kLoadReplay},
        {"SAVE_REPLAY", kSaveReplay}, {"CAMERA_BACK", kCameraBack}, {"CAMERA_NEXT", kCameraNext}};
    for (const auto& [name, id] : triggers)
        registerTriggerEvent(name, id);
    registerDomainEvent("SAVE_REPLAY_VISIBLE", kSaveReplayVisible);
    registerDomainEvent("CAMERA_NAME", kCameraName);
    _replayClock = VykTime::TimerFactory::createClock(VykTime::MasterClock::getSingletonPtr());
    _replayClock->maximumStep = kMaximumStep;
    if (VykUi::Widget* screen = addScreen(0, kLayout)) {
        for (const Key& key : kKeys)
            screen->addBinding(key.code, key.keyClass, key.trigger, kKeyDown);
    }
}

ViewReplayUseCase::~ViewReplayUseCase() {
    if (isActive())
        onStop();
    if (_replayClock != nullptr)
        VykTime::TimerFactory::destroyClock(_replayClock);
    for (VykResource::CarDescriptor* held : _heldCarResources)
        held->release();
    if (VykApplication::UseCaseSubsystem* subsystem = VykApplication::UseCaseSubsystem::findSingletonPtr())
        subsystem->unregisterUseCase(this);
    s_instance = nullptr;
}

void ViewReplayUseCase::_setClockRunning(bool running) {
    if (running && !_replayClock->isRunning())
        _replayClock->start();
    else if (!running && _replayClock->isRunning())
        _replayClock->stop();
}

void ViewReplayUseCase::_showPointer() {
    if (VykUi::RootWindow* root = VykUi::RootWindow::getInstanceOrNull(); root != nullptr && !root->isPointerVisible())
        root->showPointer();
}

float ViewReplayUseCase::_carStart(VORNCar* car) const {
    auto* recorder = car != nullptr ? dynamic_cast<GameReplayRecorder*>(car->getReplayRecorder()) : nullptr;
    return recorder != nullptr ? float(double(recorder->getBaseTime()) / ReplayPlayback::kTicksPerSecond) : 0.0f;
}

bool ViewReplayUseCase::_runQuickRunInstead() {
    static const std::string kQuickRunSetup = "QuickRunTest.txt";
    // Whether the harness is wanted is asked once per program run, at the first opening from
    // the main menu; once wanted, every later opening runs it again.
    if (_quickRunSwitch < 0) {
        _quickRunSwitch = DeveloperToolHooks::runQuickRunIfRequested(kQuickRunSetup) ? 1 : 0;
        return _quickRunSwitch == 1;
    }
    if (_quickRunSwitch == 0 || !DeveloperToolHooks::get().runQuickRun)
        return false;
    DeveloperToolHooks::get().runQuickRun(kQuickRunSetup);
    return true;
}

void ViewReplayUseCase::onStart() {
    // Opened from the main menu with the developer switch set, the quick-run harness replaces
    // the whole screen: nothing is shown and the viewer leaves at once.
    if (_fromMainMenu && _runQuickRunInstead()) {
        _closed = true;
        _replayLoaded = false;
        setDone(true);
        return;
    }
    // The replay clock becomes the race clock; the race's own is kept to be put back.
    RaceWorldView* view = RaceWorldView::getInstance();
    VykTime::Clock* current = view->getRaceClock();
    if (current != nullptr && current->isRunning())
        current->stop();
    if (current != _replayClock) {
        _savedRaceClock = current;
        view->setRaceClock(_replayClock);
    }
    _replayClock->start();

    if (_fromMainMenu) {
        _showingRace = false;
        _playback.playing = !_playback.playing;
        _browsing = true;
        _playback.resumePlaying = true;
        hideAllScreens();
        _setClockRunning(_playback.playing);
        if (UseCase* dialog = ScreenRegistry::get(screenName<"LoadReplayUseCase">))
            dialog->start();
        return;
    }
    _browsing = false;
    _showingRace = true;
    _playback.fastForward = _playback.rewind = false;
    _playback.position = 0.0f;
    _replayLoaded = !_competitors.empty();
    _playback.playing = true;
    _cars.clear();
    for (Competitor* competitor : _competitors) {
        VORNCar* car = competitor->getRaceCar();
        VORNCar* tow = competitor->getTowVehicle();
        for (VORNCar* each : {car, tow}) {
            if (each == nullptr)
                continue;
            each->setRecordingEnabled(true);
            each->setClock(_replayClock);
            if (each->getReplayRecorder() != nullptr)
                each->getReplayRecorder()->stopRecording();
            _cars.push_back(each);
        }
    }
    // The race's results show the tree as the run left it; the replay's lamps go out with it.
    _raceTreeLamps.reset();
    if (Track* track = Track::getSingletonPtr(); track != nullptr && track->getTreeModel() != nullptr)
        _raceTreeLamps = track->getTreeModel()->litLamps();
    _closed = false;
    _playback.earliestStart = FLT_MAX;
    for (VORNCar* car : _cars)
        _playback.earliestStart = std::min(_playback.earliestStart, _carStart(car));
    if (_cars.empty())
        _playback.earliestStart = 0.0f;
    showScreen(0);
    sendDomainEvent(0, VykUi::DomainVisibleEvent(kSaveReplayVisible, 1));
    _showPointer();
    _setUpCameraDirector();
}

void ViewReplayUseCase::_setUpCameraDirector() {
    RaceWorldView* view = RaceWorldView::findInstance();
    if (view == nullptr || _cars.empty())
        return;
    // The focus: the local player's car, else the first or the second competitor's race car.
    VORNCar* first = _cars.front();
    VORNCar* second = _cars.size() > 2 ? _cars[2] : nullptr;
    VORNCar* focus = first;
    if (Competitor* local = Competitor::findLocalCompetitor(); local != nullptr && _showingRace) {
        _focusFirstCompetitor = !(local->getPreviousLane() == 1 && second != nullptr);
        focus = _focusFirstCompetitor ? first : second;
    } else if (!_focusFirstCompetitor && second != nullptr) {
        focus = second;
    }
    if (!view->isRunning()) {
        view->start();
        view->leavePitView();  // the race cameras on the strip, not the pits' camera
    }
    view->setFocusCar(focus);
    // The race switched its cameras off when it handed the run over: they start again here.
    if (view->getCameraDirector().getState() == CameraDirector::Idle)
        view->switchOnCameras();
    else
        view->getCameraDirector().applyStateCamera();
    _sendCameraName();
}

void ViewReplayUseCase::_sendCameraName() {
    RaceWorldView* view = RaceWorldView::findInstance();
    std::string name = view != nullptr ? view->getCameraDirector().getActiveCameraName() : std::string();
    if (name.empty())
        name = "BUG: no active cam!";
    _shownCameraName = name;
    sendDomainEvent(0, VykUi::DomainStringEvent(kCameraName, name));
}

void ViewReplayUseCase::tick() {
    if (!_replayLoaded) {
        stop();
        return;
    }
    _showPointer();
    if (_playback.playing) {
        if (!_replayClock->isRunning()) {
            _replayClock->start();
            return;
        }
        _playback.advance(_replayClock->getStep());
        for (std::size_t i = 0; i < _cars.size(); ++i) {
            _steppingFirstCar = i == 0;
            _steppingSecondRaceCar = i == 2;
            _cars[i]->replayStep(_playback.carTime(_carStart(_cars[i])), _interpolate);
        }
        _steppingFirstCar = _steppingSecondRaceCar = false;
        if (Track* track = Track::getSingletonPtr()) {
            if (VORNXMassTree* tree = track->getTreeModel(); tree != nullptr && tree->getReplayBuffer() != nullptr &&
                                                             _playback.position > 0.0f)
                tree->playback(std::uint32_t(_playback.position));
        }
    } else {
        // A paused or stopped replay is silent: no car is stepped to feed its engine sound.
        if (auto* synth = VykSound::EngineSoundSynthesizer::getSingletonPtr()) {
            synth->setPartVolume(0, 0.0f);
            synth->setPartVolume(1, 0.0f);
        }
        _setClockRunning(false);
    }
    // The track's moving objects and lit scene follow the race view's clock, the replay's own.
    if (Track* track = Track::getSingletonPtr()) {
        RaceWorldView* view = RaceWorldView::findInstance();
        track->update(view != nullptr ? view->getRaceClock() : nullptr);
    }
    if (RaceWorldView* view = RaceWorldView::findInstance()) {
        view->getCameraDirector().tick();
        // The camera keys (F1 to F8) switch cameras in the director's own tick: the bar's name
        // follows them, or it went on naming the camera the buttons chose last.
        if (view->getCameraDirector().getActiveCameraName() != _shownCameraName)
            _sendCameraName();
        if (QmRef<QmNode> root = view->getSceneRoot()) {
            root->UpdateBranch(0.0f, true);
            root->RebuildPropertyState();
            root->RebuildEffectState();
        }
    }
}

void ViewReplayUseCase::onResume(UseCase*) {
    _resume();
}

void ViewReplayUseCase::handleEvent(int id) {
    switch (id) {
    case kResume: _resume(); break;
    case kBack: stop(); break;
    case kPlay: _play(); break;
    case kPause: _playback.togglePause(); break;
    case kStop: _stopPlayback(); break;
    case kFastForward: _playback.fastForward = true; break;
    case kRewind: _playback.rewind = true; break;
    case kLoadReplay: _loadAnother(); break;
    case kSaveReplay: _openSaveDialog(); break;
    case kCameraBack: _switchCamera(false); break;
    case kCameraNext: _switchCamera(true); break;
    default: break;
    }
}

void ViewReplayUseCase::_resume() {
    if (_replayLoaded) {
        if (_browsing) {
            if (MainMenuUseCase* menu = MainMenuUseCase::findInstance())
                menu->hideAllScreens();
        }
        showScreen(0);
        sendDomainEvent(0, VykUi::DomainVisibleEvent(kSaveReplayVisible, _fromMainMenu ? 0 : 1));
    }
    _showPointer();
    _playback.playing = _playback.resumePlaying;
    _playback.resumePlaying = true;
}

void ViewReplayUseCase::_play() {
    const bool restart = _playback.playing && !_playback.fastForward;
    if (restart)
        _stopPlayback();
    _playback.play();
}

void ViewReplayUseCase::_stopPlayback() {
    _playback.stopPlayback();
    if (!_replayLoaded)
        return;
    if (Track* track = Track::getSingletonPtr()) {
        if (VORNXMassTree* tree = track->getTreeModel()) {
            tree->allLampsOff();
            tree->playback(0);  // the lamps play again from the start
        }
    }
}

void ViewReplayUseCase::_openSaveDialog() {
    if (_browsing)
        return;
    _playback.resumePlaying = _playback.playing;
    _playback.playing = !_playback.playing;
    hideAllScreens();
    _setClockRunning(_playback.playing);
    if (UseCase* dialog = ScreenRegistry::get(screenName<"SaveReplayUseCase">))
        dialog->start();
}

// The replay playing stays loaded under the load dialog, paused: Cancel or Escape there is one
// step back, to that replay as it was. A replay loaded from the dialog takes its place (loading
// tears the old one down first). Torn down before the dialog opened, a cancelled dialog left
// nothing to play, and the viewer closed to the main menu.
void ViewReplayUseCase::_loadAnother() {
    if (!_browsing)
        return;
    _playback.resumePlaying = _playback.playing;
    _playback.playing = false;
    hideAllScreens();
    _setClockRunning(false);
    if (UseCase* dialog = ScreenRegistry::get(screenName<"LoadReplayUseCase">))
        dialog->start();
}

void ViewReplayUseCase::_switchCamera(bool next) {
    if (RaceWorldView* view = RaceWorldView::findInstance())
        view->getCameraDirector().event(next ? CameraDirector::NextCamera : CameraDirector::PreviousCamera);
    _sendCameraName();
}

void ViewReplayUseCase::onStop() {
    hideAllScreens();
    _closed = true;
    _replayLoaded = false;
    if (_showingRace) {
        // The results come back over the run as it ended: each car at its last recorded pose,
        // where playback left it wherever it stood (Escape early on left the slip over the cars
        // on the line, the HUD reading the replay's first frames).
        for (std::size_t i = 0; i < _cars.size(); ++i) {
            _steppingFirstCar = i == 0;
            _steppingSecondRaceCar = i == 2;
            _cars[i]->replayStep(std::numeric_limits<std::uint32_t>::max(), false);
        }
        _steppingFirstCar = _steppingSecondRaceCar = false;
        for (Competitor* competitor : _competitors) {
            if (VORNCar* car = competitor->getRaceCar())
                car->setClock(_savedRaceClock);
        }
        _competitors.clear();
        _cars.clear();
        if (Track* track = Track::getSingletonPtr(); track != nullptr && track->getTreeModel() != nullptr && _raceTreeLamps)
            track->getTreeModel()->relight(*_raceTreeLamps);
        _raceTreeLamps.reset();
    } else {
        _teardownBrowsing();
    }
    _playback.stopPlayback();
    _setClockRunning(false);
    RaceWorldView* view = RaceWorldView::findInstance();
    if (_savedRaceClock != nullptr) {
        // The race's clock goes back to a race view even when a loaded replay's teardown took
        // the view down: the race screen destroys the clock its view holds, and lost here it
        // leaked.
        RaceWorldView::getInstance()->setRaceClock(_savedRaceClock);
        _savedRaceClock->start();
        _savedRaceClock = nullptr;
    } else if (view != nullptr && view->getRaceClock() == _replayClock) {
        view->setRaceClock(nullptr);
    }
    _showingRace = false;
    _browsing = false;
    _fromMainMenu = false;
}

// Everything a loaded replay built: its cars (in the race view), the track and the view itself.
void ViewReplayUseCase::_teardownBrowsing() {
    _replayLoaded = false;  // nothing is left to play until a load builds it again
    _competitors.clear();
    _cars.clear();
    if (_builtWorld) {
        _builtWorld = false;
        _hangLoadedCars(false);
        if (RaceWorldView* view = RaceWorldView::findInstance()) {
            if (view->isRunning())
                view->stop();
            view->releaseRace();
            if (view->getRaceClock() == _replayClock)
                view->setRaceClock(nullptr);
            RaceWorldView::destroyInstance();
        }
        Track::destroySingleton();
        // The physics world the replay built made the strip's timing beams, which outlive the
        // track: with no race after the replay, nothing else frees them.
        VykDynamics::TimingBeam::destroyAll();
    }
    // The car models of a replay refused before its world was built go too.
    _loadedModels.clear();
    for (VykResource::CarDescriptor* held : _heldCarResources)
        held->release();
    _heldCarResources.clear();
}

void ViewReplayUseCase::_hangLoadedCars(bool on) {
    RaceWorldView* view = RaceWorldView::findInstance();
    if (view == nullptr)
        return;
    for (const std::vector<VORNCar*>* list : {&view->getRaceCars(), &view->getTowVehicles()})
        for (VORNCar* car : *list)
            Competitor::hangOnTrack(car, on);
}

VykResource::TrackDescriptor* ViewReplayUseCase::_findTrack(const std::string& displayName) {
    return ResourceList::acquireTrack(displayName, false);
}

bool ViewReplayUseCase::loadReplay(const std::string& name, const std::string& extension) {
    _lastError.clear();
    if (!_fromMainMenu) {
        _lastError = "Replays are loaded from the main menu";
        return false;
    }
    LoadedReplay loaded;
    if (!ReplayFileSet::load(getGameFileStore(), name, extension, loaded, _lastError))
        return false;
    VehicleList* vehicles = VehicleList::getSingletonPtr();
    if (!ReplayFileSet::checkVehicles(loaded.header, *vehicles, _lastError))
        return false;
    _teardownBrowsing();
    VykResource::TrackDescriptor* track = _findTrack(loaded.header.trackName);
    if (track == nullptr) {
        _lastError = "No track named " + loaded.header.trackName;
        return false;
    }
    _trackName = loaded.header.trackName;
    _focusFirstCompetitor = loaded.header.focusFirstCompetitor;

    // The cars of every entry whose vehicle and car files are known, built as the race builds them.
    VykResource::ResourceSubsystem* registry = VykResource::ResourceSubsystem::getSingletonPtr();
    const auto tunable = [&](const std::string& model) -> VykResource::TunableCarDescriptor* {
        const std::string file = carFileOfModel(model);
        auto* descriptor = file.empty() ? nullptr : dynamic_cast<VykResource::CarDescriptor*>(registry->acquire(file));
        if (descriptor == nullptr)
            return nullptr;
        _heldCarResources.push_back(descriptor);
        _loadedModels.push_back(std::make_unique<VykResource::TunableCarDescriptor>(*descriptor));
        return _loadedModels.back().get();
    };
    std::vector<std::pair<VORNCar*, VORNCar*>> built(loaded.header.entries.size(), {nullptr, nullptr});
    std::vector<RaceCarOrder> orders;
    for (std::size_t i = 0; i < loaded.header.entries.size(); ++i) {
        VehicleInfo* info = vehicles->findByGuidText(loaded.header.entries[i].vehicleId);
        if (loaded.raceCars[i] == nullptr)
            continue;  // no race car was recorded for this competitor
        RaceCarOrder order;
        order.carModel = tunable(info->model);
        order.towModel = loaded.tows[i] != nullptr ? tunable(info->towVehicle) : nullptr;
        // Missing car files would leave the car out, or standing still in the scene.
        if (order.carModel == nullptr || (loaded.tows[i] != nullptr && order.towModel == nullptr)) {
            _lastError = "No car files for " + (order.carModel == nullptr ? info->model : info->towVehicle);
            track->release();
            _teardownBrowsing();
            return false;
        }
        order.skin = info->skin;
        order.towSkin = info->towSkin;
        // The car's own chute: the vehicle records name chute models the content may not carry,
        // and a replay must not fail over its parachute.
        order.firstOnGrid = orders.empty();
        order.local = true;  // every replayed race car can be filmed
        order.built = [&built, i](VORNCar* car, VORNCar* tow) { built[i] = {car, tow}; };
        orders.push_back(std::move(order));
    }
    RaceWorldView* view = RaceWorldView::getInstance();
    view->setRaceClock(_replayClock);
    _builtWorld = true;
    try {
        RaceUseCaseBasicFactory basic;
        RaceUseCaseTrackFactory trackTask(track);
        RaceUseCasePhysicsFactory physics;
        RaceUseCaseCarFactory carTask(orders);
        for (VykApplication::IncrementalTask* task : std::initializer_list<VykApplication::IncrementalTask*>{&basic, &trackTask, &physics, &carTask})
            while (task->step() < 1.0f) {
            }
    } catch (const VykError::Error& error) {
        track->release();
        _lastError = error.getMessage();
        _teardownBrowsing();
        return false;
    }
    track->release();

    if (Track* built_track = Track::getSingletonPtr(); built_track != nullptr && built_track->getTreeModel() != nullptr &&
                                                       loaded.tree != nullptr)
        built_track->getTreeModel()->setReplayBuffer(std::move(loaded.tree));
    _cars.clear();
    _playback.earliestStart = FLT_MAX;
    for (std::size_t i = 0; i < built.size(); ++i) {
        auto [car, tow] = built[i];
        if (car == nullptr || car->getReplayRecorder() == nullptr || loaded.raceCars[i] == nullptr)
            continue;
        car->getReplayRecorder()->attachBuffer(std::move(loaded.raceCars[i]));
        car->setClock(_replayClock);
        _playback.earliestStart = std::min(_playback.earliestStart, _carStart(car));
        _cars.push_back(car);
        if (tow != nullptr && tow->getReplayRecorder() != nullptr && loaded.tows[i] != nullptr) {
            tow->getReplayRecorder()->attachBuffer(std::move(loaded.tows[i]));
            tow->setClock(_replayClock);
            _cars.push_back(tow);
        }
    }
    if (_cars.empty()) {
        _lastError = "No car of the replay could be built";
        _teardownBrowsing();
        return false;
    }
    // No competitor drives a loaded replay's cars, so none hangs them in the track's scene: the
    // viewer does, or the replay played an empty strip.
    _hangLoadedCars(true);
    // The position counts from the earliest start, as in a race's replay.
    _playback.position = 0.0f;
    _setUpCameraDirector();
    if (_playback.playing && !_playback.fastForward)
        _stopPlayback();
    _playback.playing = true;
    _playback.resumePlaying = true;  // the new replay plays once its dialog closes
    _playback.fastForward = _playback.rewind = false;
    _replayLoaded = true;
    return true;
}

bool ViewReplayUseCase::saveReplay(const std::string& name, const std::string& extension) {
    _lastError.clear();
    std::vector<ReplaySaveEntry> entries;
    for (Competitor* c : _competitors) {
        ReplaySaveEntry entry;
        entry.vehicleId = c->_vehicleGuid;
        entry.raceCar = c->getRaceCar() != nullptr ? c->getRaceCar()->getReplayBuffer() : nullptr;
        entry.tow = c->getTowVehicle() != nullptr ? c->getTowVehicle()->getReplayBuffer() : nullptr;
        entries.push_back(entry);
    }
    const VykReplay::ReplayBuffer* tree = nullptr;
    if (Track* track = Track::getSingletonPtr(); track != nullptr && track->getTreeModel() != nullptr)
        tree = track->getTreeModel()->getReplayBuffer();
    const std::string trackName = _trackDescriptor != nullptr ? _trackDescriptor->getDisplayName() : _trackName;
    return ReplayFileSet::save(getGameFileStore(), name, extension, trackName, _focusFirstCompetitor, tree, entries,
                               _lastError);
}

} // namespace VykVORNX
