#include "screens/replay/race_replay_hand_over.h"

#include "core/error.h"
#include "core/events/vornx_message_router.h"
#include "core/usecase/use_case_subsystem.h"
#include "files/resources/track_descriptor.h"
#include "game/race/competitor.h"
#include "game/race/race.h"
#include "game/race/race_messages.h"
#include "input/player/camera_director.h"
#include "screens/race/drag_race_use_case.h"
#include "screens/race/hud_full_results_use_case.h"
#include "screens/race/hud_manager.h"
#include "screens/race/hud_timeslip_advance_use_case.h"
#include "screens/race/local_car.h"
#include "screens/race/race_world_view.h"
#include "screens/replay/view_replay_use_case.h"
#include "track/track.h"
#include "ui/widgets/widget.h"

namespace VykVORNX {

namespace {

constexpr int kHudModeType = 1;
constexpr int kStripCode = 3;    // the local car entered the strip: a new run
constexpr int kResultsCode = 4;  // the local run is over

VykResource::TrackDescriptor* currentTrackDescriptor() {
    Track* track = Track::getSingletonPtr();
    if (track == nullptr)
        return nullptr;
    try {
        return track->getTrackDescriptorPtr();
    } catch (const VykError::Error&) {
        return nullptr;  // a track built without one: the replay is saved under no track name
    }
}

} // namespace

RaceReplayHandOver::Viewer& RaceReplayHandOver::viewer() {
    static Viewer installed{
        [] { return static_cast<VykApplication::UseCase*>(ViewReplayUseCase::getInstance()); },
        [](const std::vector<Competitor*>& competitors, VykResource::TrackDescriptor* track) {
            ViewReplayUseCase* replay = ViewReplayUseCase::getInstance();
            replay->clearCompetitors();
            for (Competitor* competitor : competitors)
                replay->addCompetitor(competitor);
            replay->setTrackDescriptor(track);
            replay->setFromMainMenu(false);
        }};
    return installed;
}

RaceReplayHandOver* RaceReplayHandOver::install() {
    if (s_instance == nullptr) {
        s_instance = new RaceReplayHandOver();
        VykApplication::UseCaseSubsystem::getSingletonPtr()->registerUseCase(s_instance);
    }
    HUDTimeslipAdvanceUseCase::services().startReplay = [] {
        return s_instance != nullptr && s_instance->startReplay();
    };
    return s_instance;
}

void RaceReplayHandOver::uninstall() {
    HUDTimeslipAdvanceUseCase::services().startReplay = nullptr;
    delete s_instance;
}

RaceReplayHandOver::RaceReplayHandOver() : UseCase("RaceReplayHandOver") {
    VORNXMessageRouter* router = VORNXMessageRouter::getSingletonPtr();
    router->subscribe(this, VORNXMessage::kRace, RaceMessage::RACE_FINISHED);
    router->subscribe(this, VORNXMessage::kApplication, kHudModeType);
}

RaceReplayHandOver::~RaceReplayHandOver() {
    if (auto* subsystem = VykApplication::UseCaseSubsystem::findSingletonPtr())
        subsystem->unregisterUseCase(this);
    s_instance = nullptr;
}

void RaceReplayHandOver::handleMessage(const VORNXMessage& message) {
    if ((message.category & VORNXMessage::kRace) != 0 && (message.type & RaceMessage::RACE_FINISHED) != 0 &&
        message.code == 0) {
        _finishedRace = static_cast<Race*>(message.laneObject);
        _finishedTrack = static_cast<VykResource::TrackDescriptor*>(message.value0Object);
        return;
    }
    if ((message.category & VORNXMessage::kApplication) == 0 || (message.type & kHudModeType) == 0)
        return;
    if (message.code == kStripCode) {
        _finishedRace = nullptr;
        _finishedTrack = nullptr;
        _localRunFinished = false;
    } else if (message.code == kResultsCode) {
        _localRunFinished = true;
    }
}

bool RaceReplayHandOver::startReplay() {
    // The run's competitors, left lane first; a test run has only the local one.
    std::vector<Competitor*> competitors;
    VykResource::TrackDescriptor* track = _finishedTrack;
    if (_finishedRace != nullptr) {
        for (Competitor* competitor : {_finishedRace->getLeft(), _finishedRace->getRight()})
            if (competitor != nullptr)
                competitors.push_back(competitor);
    } else if (_localRunFinished) {
        if (Competitor* local = findLocalCompetitor(); local != nullptr && local->getRaceCar() != nullptr)
            competitors.push_back(local);
    }
    VykApplication::UseCase* replay = viewer().get ? viewer().get() : nullptr;
    if (competitors.empty() || replay == nullptr)
        return false;
    if (track == nullptr)
        track = currentTrackDescriptor();

    if (replay->isActive()) {
        replay->handleEvent(ViewReplayUseCase::kResume);
        return true;
    }
    viewer().prepare(competitors, track);
    // The race's screens go down; its own HUD screen comes back with the results.
    if (DragRaceUseCase* race = DragRaceUseCase::findInstance()) {
        VykUi::Widget* hud = race->getScreen(DragRaceUseCase::kHudScreen);
        _raceHudWasShown = hud != nullptr && hud->isVisible();
        race->hideAllScreens();
    }
    if (HUDManager* hud = HUDManager::findInstance())
        hud->disable();
    // The return step first, the viewer over it: closing the viewer uncovers the return step.
    start();
    replay->start();
    return true;
}

void RaceReplayHandOver::tick() {
    // Ticked only when the viewer has closed and left the return step on top.
    stop();
    returnToRace();
}

void RaceReplayHandOver::returnToRace() {
    RaceWorldView* view = RaceWorldView::findInstance();
    if (view != nullptr) {
        if (VORNCar* car = findLocalCar())
            view->setFocusCar(car);
        view->getCameraDirector().applyStateCamera();
        if (view->isInPitView())
            view->leavePitView();
    }
    if (DragRaceUseCase* race = DragRaceUseCase::findInstance(); race != nullptr && _raceHudWasShown)
        race->showScreen(DragRaceUseCase::kHudScreen);
    // The results come back as they were: the names and times on screen stay.
    HUDFullResultsUseCase::getInstance()->setKeepTimes(true);
    HUDManager* hud = HUDManager::getInstance();
    hud->enable();
    // REPLAY made the timer and the results insensitive: they come back as they were.
    hud->setTuningScreensEnabled(true);
    HUDTimeslipAdvanceUseCase::getInstance()->enableAdvance();
}

} // namespace VykVORNX
