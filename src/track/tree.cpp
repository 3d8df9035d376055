/*
 * Runs the start lights of two lanes: each lane has a state machine that goes from off through
 * armed, a delay and ambers to green, or to red on a foul. Beam and result messages come in
 * through handleMessage, which updates staging and lane use; tick decides from those when a run
 * starts and moves lit ambers on to green. Lamp changes and results go out as race messages, and a
 * posted result turns a lane red only when it comes back through laneResult. A run needs arm
 * before it can start, and reset before the next one, since a column takes ARM only while it is
 * off.
 */
#include "track/tree.h"

#include "core/events/vornx_message_router.h"
#include "core/time/timeout_timer_factory.h"
#include "track/track.h"
#include "track/track_local.h"
#include "track/tree_host.h"
#include "track/vornx_mass_tree.h"

#include <cmath>
#include <sstream>

namespace VykVORNX {

namespace {

constexpr std::uint16_t kCategoryRace = VORNXMessage::kRace;
constexpr std::uint16_t kTreeTypeMask = 31;

bool isLane(int lane) { return lane == 0 || lane == 1; }

// Whole 1/10000 s ticks, so that a dwell of exactly 0.8 s is not "exceeded" by float rounding.
long long ticksOf(float seconds) { return std::llround(static_cast<double>(seconds) * VykTrack::kReplayTicksPerSecond); }

VORNXMessage raceMessage(std::uint16_t type, std::uint16_t code, int lane) {
    VORNXMessage message;
    message.category = kCategoryRace;
    message.type = type;
    message.code = code;
    message.lane = lane;
    return message;
}

} // namespace

// --- LightColumn -------------------------------------------------------------------------------

Tree::LightColumn::LightColumn(Tree& tree, int lane) : lane(lane), _tree(tree) {
    _delayTimer = VykTime::TimeoutTimerFactory::createOneShotTimer(&LightColumn::onDelayExpired,
                                                                   tree._host.getRaceClock(), this);
    stagedDwell = requiredStagedTime;
    delay = defaultDelay;
    machine.setRecursive(false);
    machine.addTransition(ARM, OFF, nullptr, ARMED);
    machine.addTransition(START, ARMED, &LightColumn::startDelay, DELAY);
    machine.addTransition(DELAY_EXPIRED, DELAY, &LightColumn::lightAmbers, AMBER);
    machine.addTransition(GREEN_DUE, AMBER, &LightColumn::lightGreen, GREEN);
    // From RED, FOUL leads back to RED and only RESET leads out, so a fouled lane cannot reach
    // green in the same run.
    for (LaneState state : {OFF, ARMED, DELAY, AMBER, GREEN, RED}) {
        machine.addTransition(FOUL, state, &LightColumn::lightRed, RED);
        machine.addTransition(RESET, state, nullptr, OFF);
    }
    machine.setEntryAction(OFF, &LightColumn::enterOff);
    machine.setStateAction(AMBER, &LightColumn::amberTick);
}

Tree::LightColumn::~LightColumn() {
    stopTimer();
    VykTime::TimerFactory::destroyTimer(_delayTimer);
}

// Actions run by the machine only queue their lamp messages in _outbox; they are sent once the
// machine has finished the transition.
void Tree::LightColumn::raise(TreeLaneEvents event) {
    try {
        machine.event(event, this);
    } catch (...) {
        // A failed transition must not leave its messages behind for the next event to send.
        _outbox.clear();
        throw;
    }
    // Posted only now: a consumer may raise events on this column in return.
    std::vector<VORNXMessage> outbox;
    // Swapped into a local first, so an event raised on this column during posting fills an empty
    // queue instead of changing the list being looped over.
    outbox.swap(_outbox);
    for (const VORNXMessage& message : outbox)
        _tree.post(message);
}

void Tree::LightColumn::runTick() { machine.runStateAction(this); }

void Tree::LightColumn::stopTimer() {
    if (_delayTimer->getRunningFlag())
        _delayTimer->stop();
    _delayTimer->reset();
}

// Reads delay at the moment START is taken, so setLaneDelay has to come before the start; a later
// call does not move a countdown under way.
void Tree::LightColumn::startDelay() {
    // The timer refuses a negative period, and a NaN one would never run out: a start already
    // due lights the ambers at the next tick.
    _delayTimer->setTimeout(std::isfinite(delay) && delay > 0.0f ? delay : 0.0f, 0);
    _delayTimer->start();
}

void Tree::LightColumn::onDelayExpired(float /*elapsed*/, std::uint32_t /*value*/) {
    stopTimer();
    raise(DELAY_EXPIRED);
}

void Tree::LightColumn::lightAmbers() {
    amberAt = _tree.now();
    postLamp(kLampAmbers, true, amberAt);
}

void Tree::LightColumn::lightGreen() {
    const float time = _tree.now();
    postLamp(kLampAmbers, false, time);
    postLamp(kLampGreen, true, time);
}

void Tree::LightColumn::lightRed() {
    postLamp(kLampRed, true, _tree.now());
    stopTimer();
}

void Tree::LightColumn::enterOff() { stopTimer(); }

// Polled from tick, so green comes at the first tick past the due time and is stamped with that
// tick's time. With ambers at 10.0 s and a greenDelay of 0.4 s, ticks at 10.39 and 10.41 give
// green at 10.41.
void Tree::LightColumn::amberTick() {
    if (_tree.now() > amberAt + greenDelay)
        raise(GREEN_DUE);
}

// Lamp messages carry on/off in value0 and the time in value1, whereas postResult puts the time in
// value0.
void Tree::LightColumn::postLamp(std::uint16_t code, bool on, float time) {
    VORNXMessage message = raceMessage(kTreeLamps, code, lane);
    message.value0 = on ? 1 : 0;
    message.value1 = VORNXMessage::floatToWord(time);
    _outbox.push_back(message);
}

// --- Tree --------------------------------------------------------------------------------------

Tree::Tree(TreeHost& host) : _host(host) {
    _columns[0] = std::make_unique<LightColumn>(*this, 0);
    _columns[1] = std::make_unique<LightColumn>(*this, 1);
    // Subscribed last, because handleMessage dereferences both columns.
    VORNXMessageRouter::getSingletonPtr()->subscribe(this, kCategoryRace, kTreeTypeMask);
}

Tree::~Tree() {
    if (isAttached())
        VORNXMessageRouter::getSingletonPtr()->unsubscribe(this);
    _columns[0].reset();
    _columns[1].reset();
    lampsOff();
}

float Tree::now() const { return _host.getRaceClock()->getElapsed(); }

bool Tree::stateIs(int lane, LaneState state) const { return isLane(lane) && column(lane).getState() == state; }

// The dwell must be exceeded, not just met: staged at 12.0 s with a dwell of 0.8 s, the difference
// at 12.8 s is 8000 ticks and the answer is still false; 8001 ticks give true.
bool Tree::dwellOver(const LightColumn& column, float time) const {
    return ticksOf(time) - ticksOf(column.stagedAt) > ticksOf(column.stagedDwell);
}

void Tree::post(VORNXMessage message) const { VORNXMessageRouter::getSingletonPtr()->postMessage(message, 1); }

void Tree::postResult(int lane, std::uint16_t code) const {
    VORNXMessage message = raceMessage(kLaneResult, code, lane);
    message.value0 = VORNXMessage::floatToWord(now());
    post(message);
}

void Tree::raiseOn(int lane, TreeLaneEvents event) {
    if (isLane(lane))
        column(lane).raise(event);
}

void Tree::lampsOff() const {
    const Track* track = Track::getInstancePtr();
    if (VORNXMassTree* model = track != nullptr ? track->getTreeModel() : nullptr)
        model->allLampsOff();
}

// Lane use is left as it is, since it follows the cars on the strip and not the run. The lamps are
// cleared on the model directly because RESET posts no lamp messages.
void Tree::reset(int /*ignored*/) {
    phase = 0;
    for (auto& column : _columns) {
        column->stopTimer();
        column->prestaged = false;
        column->staged = false;
        column->delay = column->defaultDelay;
        column->raise(RESET);
    }
    lampsOff();
}

void Tree::setLaneDelay(int lane, float seconds) {
    if (!isLane(lane))
        return;
    // A start whose moment has passed (a late packet, a busy machine) starts at once; one far
    // off, or no number at all, would leave the lane waiting at the line for good.
    if (!std::isfinite(seconds) || seconds < 0.0f)
        seconds = 0.0f;
    column(lane).delay = seconds > kMaxRemoteDelay ? kMaxRemoteDelay : seconds;
}

void Tree::arm() {
    phase = 1;
    column(0).raise(ARM);
    column(1).raise(ARM);
}

void Tree::start(bool go) {
    if (!go)
        return;
    startLane(0);
    startLane(1);
}

// A human lane that is not staged at the start gets red instead of a countdown; a lane not marked
// human starts whether staged or not.
void Tree::startLane(int lane) {
    if (!isLane(lane))
        return;
    LightColumn& c = column(lane);
    c.raise(c.staged || !c.humanLane ? START : FOUL);
}

// Goes through a result message instead of raising FOUL here, so laneResult also takes the lane
// out of use.
void Tree::disqualifyLane(int lane) {
    if (isLane(lane))
        postResult(lane, kResultOut);
}

// With neither lane in use, the answer is that of the right lane.
bool Tree::areActiveLanesGreen() const {
    if (leftLaneInUse && rightLaneInUse)
        return isGreenLit(0) && isGreenLit(1);
    if (leftLaneInUse)
        return isGreenLit(0);
    return isGreenLit(1);
}

void Tree::swapLanes() {
    lampsOff();
    // Only the pointers change places, so each column keeps its state and its running timer, whose
    // callback is bound to the column's address. The lane numbers must follow, or lamp messages
    // would name the wrong side.
    std::swap(_columns[0], _columns[1]);
    _columns[0]->lane = 0;
    _columns[1]->lane = 1;
    std::swap(leftLaneInUse, rightLaneInUse);
}

void Tree::handleMessage(const VORNXMessage& message) {
    if ((message.category & kCategoryRace) == 0)
        return;
    if (message.type == kLineCrossing)
        lineCrossing(message);
    else if (message.type == kLaneResult)
        laneResult(message);
}

void Tree::lineCrossing(const VORNXMessage& message) {
    if (message.code == kEnteredStrip) {
        if (message.value0 == 0)
            leftLaneInUse = true;
        else if (message.value0 == 1)
            rightLaneInUse = true;
        return;
    }
    // A value0 of 0 frees the left lane, 1 the right, and any other value both.
    if (message.code == kLeftStrip) {
        // Only the leaving car's lane: a disqualified car that drove off down the strip took the
        // other lane out of use as well, and the car standing staged there never got its start.
        if (message.value0 != 1)
            leftLaneInUse = false;
        if (message.value0 != 0)
            rightLaneInUse = false;
        return;
    }
    // Beams of other lanes (tow vehicles post lane 2) have no column.
    if ((message.code != kPrestageBeam && message.code != kStageBeam) || !isLane(message.lane))
        return;
    LightColumn& c = column(message.lane);
    const bool broken = message.value1 == 0;
    const float time = message.time;
    // The prestage report goes to the session only while armed and before the start, and only for
    // a human lane of a current race.
    const bool netFlag = _host.isMultiplayerSession() && phase == 1 && _host.hasCurrentRace() &&
                         _host.isHumanLane(message.lane);
    VORNXMessage lamp = raceMessage(kTreeLamps, message.code == kPrestageBeam ? kLampPrestage : kLampStage, message.lane);
    lamp.value0 = broken ? 1 : 0;
    if (message.code == kPrestageBeam) {
        c.prestaged = broken;
        post(lamp);
        if (netFlag)
            _host.SendPrestaged(time);
        return;
    }
    if (broken) {
        // Taken from the message, not from now(), so the dwell counts from the crossing itself.
        // Breaking the beam again restarts it.
        c.stagedAt = time;
        c.staged = true;
    } else {
        stageOff(c, time);
    }
    post(lamp);
    std::ostringstream line;
    line << "...Stage Light turned " << (broken ? "ON " : "OFF ") << (message.lane == 0 ? "Left" : "Right")
         << " Lane at " << time << " sec.\n";
    _host.logBeamCrossing(line.str());
}

// Judges a car that leaves the stage beam. Armed with the prestage beam also clear, or during the
// delay, it is out; otherwise it is a foul start if green was not yet due. With ambers at 50.0 s
// and a greenDelay of 0.4 s, leaving at 50.3 s is a foul and at 50.5 s is not.
void Tree::stageOff(LightColumn& c, float time) {
    c.staged = false;
    if (c.getState() == ARMED && !c.prestaged)
        postResult(c.lane, kResultOut);
    else if (c.getState() == DELAY)
        postResult(c.lane, kResultOut);
    else if (c.amberAt + c.greenDelay > time)
        postResult(c.lane, kResultFoulStart);
}

// Whatever its code, a result takes the lane out of use; the code only decides whether it also
// turns red.
void Tree::laneResult(const VORNXMessage& message) {
    if (!isLane(message.lane))
        return;
    if (message.lane == 0)
        leftLaneInUse = false;
    else
        rightLaneInUse = false;
    // In an elimination race a foul start shows red only while the other lane is still in use. If
    // left fouls first it goes red; if right then fouls too, left is already out of use and right
    // gets no red.
    const bool otherInUse = message.lane == 0 ? rightLaneInUse : leftLaneInUse;
    if (message.code == kResultOut)
        raiseOn(message.lane, FOUL);
    else if (message.code == kResultFoulStart && (!_host.isEliminationRace() || otherInUse))
        raiseOn(message.lane, FOUL);
}

// Phase 2 makes this a one-time step per run, although tick finds the lanes ready again and again.
void Tree::autoStart(LightColumn* human, bool rolledStartCheck) {
    if (phase == 2)
        return;
    const bool multiplayer = _host.isMultiplayerSession();
    // The foul must come before start: the column is then red, where START has no transition, so
    // the lane gets no countdown.
    if (rolledStartCheck && human != nullptr && _host.isHumanCarPastStartLine())
        human->raise(FOUL);
    if (multiplayer)
        _host.SendStaged(now());
    // In a multiplayer session this raises nothing on the columns; only the staged report above
    // goes out and the phase moves on.
    start(!multiplayer);
    phase = 2;
}

void Tree::tick() {
    const float time = now();
    LightColumn& left = column(0);
    LightColumn& right = column(1);
    // A lane lit red is out of the run and is not waited for, also when its car came back onto
    // the strip after its disqualification.
    const bool leftWaited = leftLaneInUse && !isRedLit(0);
    const bool rightWaited = rightLaneInUse && !isRedLit(1);
    if (leftWaited && rightWaited) {
        if (left.getState() == ARMED && right.getState() == ARMED) {
            if (_host.hasCurrentRace()) {
                if (_host.isHumanLane(0))
                    left.humanLane = true;
                else if (_host.isHumanLane(1))
                    right.humanLane = true;
            }
            LightColumn* human = left.humanLane ? &left : (right.humanLane ? &right : nullptr);
            // A multiplayer session waits for the human lane's dwell alone, while a local run
            // needs both lanes staged long enough.
            const bool ready = _host.isMultiplayerSession()
                                   ? human != nullptr && human->staged && dwellOver(*human, time)
                                   : left.staged && dwellOver(left, time) && right.staged && dwellOver(right, time);
            if (ready)
                autoStart(human, true);
        }
    } else if (leftWaited || rightWaited) {
        // With one lane waited for, the other does not hold up the start, but start still raises
        // its event on both columns.
        LightColumn& only = leftWaited ? left : right;
        if (only.getState() == ARMED && only.staged && dwellOver(only, time))
            autoStart(nullptr, false);
    }
    // Only AMBER has a state action, so this does nothing for a column in another state.
    column(0).runTick();
    column(1).runTick();
}

} // namespace VykVORNX
