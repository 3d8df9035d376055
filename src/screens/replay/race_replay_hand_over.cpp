#include "screens/replay/race_replay_hand_over.h"

#include "core/error.h"
#include "core/events/vornx_message_router.h"
#include "core/usecase/hook_table_registry.h"
#include "core/usecase/use_case_subsystem.h"
#include "files/resources/track_descriptor.h"
#include "game/race/competitor.h"
#include "game/race/race.h"
#include "game/race/race_messages.h"
#include "screens/race/drag_race_use_case.h"
#include "screens/race/hud_manager.h"
#include "screens/race/hud_timeslip_advance_use_case.h"
#include "screens/race/local_car.h"
#include "screens/race/race_world_view.h"
#include "screens/replay/view_replay_use_case.h"
#include "track/track.h"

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
    static Viewer installed;
    return installed;
}

// The start-up check walks this table.
const VykVORNX::HookTableRegistration registeredRaceReplayHandOverViewer{"RaceReplayHandOver.viewer", &RaceReplayHandOver::viewer};

RaceReplayHandOver* RaceReplayHandOver::install() {
    if (s_instance == nullptr) {
        s_instance = new RaceReplayHandOver();
        VykApplication::UseCaseSubsystem::getSingletonPtr()->registerUseCase(s_instance);
    }
    // The race screen plays its runs through the hand-over and waits for the viewer to close.
    DragRaceUseCase::ReplayViewer& race = DragRaceUseCase::replayViewer();
    race.hasRun = [] { return s_instance != nullptr && s_instance->hasRunToPlay(); };
    race.play = [] { return s_instance != nullptr && s_instance->startReplay(); };
    race.isClosed = [] {
        VykApplication::UseCase* replay = viewer().get();
        return replay == nullptr || !replay->isActive();
    };
    // REPLAY on the results and on the button row: the race screen's replay, or the hand-over's
    // own where no race screen is up.
    HUDTimeslipAdvanceUseCase::services().startReplay = [] {
        if (DragRaceUseCase* race = DragRaceUseCase::findInstance())
            return race->startReplay();
        return s_instance != nullptr && s_instance->startReplay();
    };
    return s_instance;
}

void RaceReplayHandOver::uninstall() {
    HUDTimeslipAdvanceUseCase::services().startReplay.uninstall();
    DragRaceUseCase::ReplayViewer& race = DragRaceUseCase::replayViewer();
    race.hasRun.uninstall();
    race.play.uninstall();
    race.isClosed.uninstall();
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
        _finishedRace = RaceMessage::finishedRace(message);
        _finishedTrack = RaceMessage::finishedTrack(message);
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

bool RaceReplayHandOver::collectRun(std::vector<Competitor*>& competitors, VykResource::TrackDescriptor*& track) const {
    // The run's competitors, left lane first; a test run has only the local one.
    competitors.clear();
    track = _finishedTrack;
    if (_finishedRace != nullptr) {
        for (Competitor* competitor : {_finishedRace->getLeft(), _finishedRace->getRight()})
            if (competitor != nullptr)
                competitors.push_back(competitor);
    } else if (_localRunFinished) {
        if (Competitor* local = findLocalCompetitor(); local != nullptr && local->getRaceCar() != nullptr)
            competitors.push_back(local);
    }
    VykApplication::UseCase* replay = viewer().get();
    return !competitors.empty() && replay != nullptr;
}

bool RaceReplayHandOver::hasRunToPlay() const {
    std::vector<Competitor*> competitors;
    VykResource::TrackDescriptor* track = nullptr;
    return collectRun(competitors, track);
}

bool RaceReplayHandOver::startReplay() {
    std::vector<Competitor*> competitors;
    VykResource::TrackDescriptor* track = nullptr;
    if (!collectRun(competitors, track))
        return false;
    if (track == nullptr)
        track = currentTrackDescriptor();
    VykApplication::UseCase* replay = viewer().get();
    if (replay->isActive()) {
        replay->handleEvent(ViewReplayUseCase::kResume);
        return true;
    }
    viewer().prepare(competitors, track);
    if (HUDManager* hud = HUDManager::findInstance())
        hud->disable();
    // The race's cameras let go of the race scene; the viewer films the run from its own start.
    if (RaceWorldView* view = RaceWorldView::findInstance())
        view->switchOffCameras();
    // The return step first, the viewer over it: closing the viewer uncovers the return step.
    start();
    replay->start();
    return true;
}

void RaceReplayHandOver::tick() {
    // Ticked only when the viewer has closed and left the return step on top.
    stop();
    // A race screen under it takes the run back on its own tick (it waits in ViewingReplay for
    // the viewer to close); without one, the HUD comes back from here.
    if (DragRaceUseCase* race = DragRaceUseCase::findInstance(); race != nullptr && race->getState() == DragRaceUseCase::ViewingReplay)
        return;
    DragRaceUseCase::restoreAfterReplay();
}

} // namespace VykVORNX
