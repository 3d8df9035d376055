/*
 * A tick gathers the lane's state, the tree's lights and the car's own readings into one
 * StagingInputs value, from which the coaching text and its color are derived. The lane half comes
 * through a replaceable reader and the car half is filled in by showCar, which also sets the
 * distance bar and the chute lamps. Without a race the bar and lamps still follow the car, while
 * the coaching text is not derived.
 */
#include "screens/race/hud_staging_indicator_use_case.h"

#include "game/race/i_network_race.h"

#include "dynamics/core/base_car_interface.h"
#include "game/car/vorn_car.h"
#include "game/race/competitor.h"
#include "game/race/race_marshall.h"
#include "game/race/season.h"
#include "platform/dinput/dinput.h"
#include "track/tree.h"
#include "screens/race/hud_readout.h"
#include "screens/race/local_car.h"
#include "ui/widgets/image_box.h"
#include "ui/widgets/progress_bar.h"
#include "ui/widgets/text_box.h"
#include "ui/widgets/text_line.h"

namespace VykVORNX {

namespace {

// Layout widgets are optional, so a null one is skipped here and callers need no check of their
// own.
void showIf(VykUi::Widget* widget, bool shown) {
    if (widget == nullptr)
        return;
    if (shown)
        widget->show();
    else
        widget->hide();
}

// The lane's state in the marshal's lane machine (0 ignition .. 4 racing, 5 disqualified) and its
// column of the marshal's light tree.
bool readMarshalLane(int lane, HudReadouts::StagingInputs& out) {
    Season* season = Season::getCurrent();
    RaceMarshall* marshal = season != nullptr ? season->getCurrentRaceMarshall() : nullptr;
    if (marshal == nullptr)
        return false;
    out.laneState = static_cast<int>(marshal->getLaneMachineState(lane));
    out.preStage = marshal->isPreStageLit(lane);
    // With a marshal but no tree the light fields keep the values the caller passed in, and the
    // lane still counts as read.
    if (const Tree* tree = marshal->getTree()) {
        out.armed = tree->isArmed(lane);
        out.delay = tree->isDelayRunning(lane);
        out.amber = tree->isAmberLit(lane);
        out.green = tree->isGreenLit(lane);
        out.red = tree->isRedLit(lane);
    }
    return true;
}

} // namespace

HUDStagingIndicatorUseCase::LaneReader& HUDStagingIndicatorUseCase::laneReader() {
    // Returned by reference, so assigning to the result replaces the reader for every later tick.
    static LaneReader reader = &readMarshalLane;
    return reader;
}

HUDStagingIndicatorUseCase::HUDStagingIndicatorUseCase() : HudPage("HUDStagingIndicatorUseCase") {
    registerDomainNames({"DISTANCE", "FEEDBACK", "CHUTE_AVAILABLE", "CHUTE_UNAVAILABLE"});
    if (!buildScreen("HUDStagingIndicator.sdf"))
        return;
    auto* box = find<VykUi::TextBox>("Feedback");
    _feedbackText = find<VykUi::TextLine>("Feedback_TextLine");
    // The name "Feedback" may belong to a box or to a text line; it is tried as a line only when
    // no box was found and "Feedback_TextLine" is absent too.
    if (box == nullptr && _feedbackText == nullptr)
        _feedbackText = find<VykUi::TextLine>("Feedback");
    _distanceBar = find<VykUi::ProgressBar>("Distance_Probar");
    _chuteFailedLamp = find<VykUi::ImageBox>("Chute_Unavailable");
    _chuteBackground = find<VykUi::ImageBox>("Chute_Background");
    // A layout with just the box gets a line created inside it. The page owns that line through
    // _ownedFeedbackText, and _feedbackText is a plain pointer to it, so the two must change
    // together.
    if (_feedbackText == nullptr && box != nullptr) {
        _ownedFeedbackText = createReadout(*getScreen(0), *box, 18);
        _feedbackText = _ownedFeedbackText.get();
    }
}

HUDStagingIndicatorUseCase::~HUDStagingIndicatorUseCase() {
    _ownedFeedbackText.reset();
    forgetHudPage(this);
    s_instance = nullptr;
}

void HUDStagingIndicatorUseCase::tick() {
    Competitor* competitor = findLocalCompetitor();
    const VORNCar* car = competitor != nullptr ? competitor->getRaceCar() : nullptr;
    if (car == nullptr)
        return;
    HudReadouts::StagingInputs lane;
    // An empty reader counts as no race, the same as a reader that returns false.
    const bool inRace = laneReader() && laneReader()(competitor->getLane(), lane);
    // A novice's taken-over car is launched for him on the throttle: he is never asked for the
    // line lock, a key he is not told about.
    const Season* season = Season::getCurrent();
    const bool noviceRun = season != nullptr && season->getSkill() == 1;
    // These fields are set after the reader has run, so they replace anything it wrote there. A
    // non-nitro car launches from the line lock unless the player's skill is 1.
    lane.launchesFromLineLock = !car->isNitroCar() && !noviceRun;
    lane.playerDrives = competitor->hasHumanInputDriver();
    const INetworkRace* network = INetworkRace::getInstance();
    lane.waitingForOpponent = network != nullptr && network->waitsForOpponent();
    showCar(*car, inRace ? &lane : nullptr);
}

void HUDStagingIndicatorUseCase::showCar(const VykDynamics::BaseCarInterface& car, const HudReadouts::StagingInputs* lane) {
    // Working on a copy leaves the caller's lane values untouched while the car's readings are
    // written over the same structure.
    HudReadouts::StagingInputs in = lane != nullptr ? *lane : HudReadouts::StagingInputs();
    in.y = car.getPositionY();
    in.vy = car.getVelocityY();
    in.gear = car.getGear();
    in.engineRunning = car.isEngineRunning();
    in.chuteOut = car.isChuteDeployed();
    in.chuteFailed = car.isChuteFailed();
    in.lineLockOn = car.isLineLockOn();
    in.throttle = car.getThrottle();
    in.clutch = car.getClutchEngagement();
    // A failed chute shows both the background and the failed lamp; one that came out normally
    // shows the background alone.
    showIf(_chuteBackground, in.chuteOut || in.chuteFailed);
    showIf(_chuteFailedLamp, in.chuteFailed);
    if (_distanceBar != nullptr)
        _distanceBar->setProgress(HudReadouts::stagingDistance(in.y, car.getDistanceOffset(), car.getReferenceOffset(), car.getWheelbase()));
    if (_feedbackText == nullptr)
        return;
    // Grey is set before the early return, so outside a race, or when the feedback reports no
    // change, the previous words stay and turn grey.
    _feedbackText->setColor(HudReadouts::StagingColors::kGrey);
    if (lane == nullptr)
        return;
    const HudReadouts::StagingFeedback feedback = HudReadouts::stagingFeedback(in);
    if (feedback.changes) {
        _feedbackText->setColor(feedback.color);
        // The developer's trace of each new coaching text.
        if (feedback.text != _feedbackText->getText())
            VykDInput::OutputDebugStringA("HUDStagingIndicatorUseCase: " + feedback.text + "\n");
        // The text is replaced only after the comparison above, which needs the old words to trace
        // each new text once.
        _feedbackText->setText(feedback.text);
    }
    _feedbackText->show();
}

} // namespace VykVORNX
