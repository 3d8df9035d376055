#pragma once
// Tree: the starting-line light tree of a two-lane drag race. One LightColumn per lane runs
// off -> armed -> delay -> ambers -> green (or red on a foul); the tree hears the lanes' beams,
// cars entering and leaving the strip and lane results on the game message bus, starts itself
// once the lanes in use have been staged longer than 0.8 s (a lane lit red is not waited for; a
// car leaving the strip takes its own lane out of use), and posts lamp changes (type 2) and lane
// results (type 4), category 16, immediately.
//
// Column events by state (next state / action; blank: no change):
//   event          OFF             ARMED            DELAY             AMBER            GREEN  RED
//   ARM            ARMED
//   START                          DELAY/startDelay
//   DELAY_EXPIRED                                   AMBER/lightAmbers
//   GREEN_DUE                                                         GREEN/lightGreen
//   FOUL           RED/lightRed    RED/lightRed     RED/lightRed      RED/lightRed     RED/.. RED/..
//   RESET          OFF             OFF              OFF               OFF              OFF    OFF
// Entering OFF stops the delay timer. AMBER's per-tick action raises GREEN_DUE at the first tick
// past amberAt + 0.4 s.
//
// Message words (fields in order: value0 .. value4, time): line crossings carry the competitor
// lane in value0, the beam state in value1 (0 broken) and the crossing time in `time`; tree
// lamps carry on/off in value0 and the race-clock time (float bits) in value1; lane results the
// race-clock time (float bits) in value0.
//
// A column posts its messages after its state machine has finished the event, so a consumer
// that reacts by raising an event on the same column is handled in turn instead of failing as a
// recursive event. Lanes other than 0 and 1 are ignored everywhere.

#include "core/events/vornx_message_consumer.h"
#include "core/time/timeout_timer.h"
#include "core/usecase/state_machine.h"

#include <array>
#include <memory>
#include <vector>

namespace VykVORNX {

class TreeHost;

class Tree : public VORNXMessageConsumer {
public:
    enum LaneState { OFF = 0, ARMED = 1, DELAY = 2, AMBER = 3, GREEN = 4, RED = 5 };
    enum TreeLaneEvents { ARM = 0, START = 1, DELAY_EXPIRED = 2, GREEN_DUE = 3, FOUL = 4, RESET = 5 };

    // Message codes.
    static constexpr std::uint16_t kLineCrossing = 1;
    static constexpr std::uint16_t kTreeLamps = 2;
    static constexpr std::uint16_t kLaneResult = 4;
    static constexpr std::uint16_t kEnteredStrip = 0, kPrestageBeam = 4, kStageBeam = 5, kLeftStrip = 15;
    static constexpr std::uint16_t kLampPrestage = 0, kLampStage = 1, kLampAmbers = 2, kLampGreen = 6, kLampRed = 7;
    static constexpr std::uint16_t kResultOut = 0, kResultFoulStart = 1;
    static constexpr float kMaxRemoteDelay = 10.0f;  // s, longest tree delay setLaneDelay sets

    class LightColumn {
    public:
        LightColumn(Tree& tree, int lane);
        ~LightColumn();
        LightColumn(const LightColumn&) = delete;
        LightColumn& operator=(const LightColumn&) = delete;

        // Raises the event, then posts what its actions produced.
        void raise(TreeLaneEvents event);
        LaneState getState() const { return machine.getState(); }
        void runTick();
        void stopTimer();

        float defaultDelay = 1.0f;        // s, start to ambers
        float requiredStagedTime = 0.8f;  // s staged before the tree starts itself
        float greenDelay = 0.4f;          // s, ambers to green
        float delay = 1.0f;               // s, this lane's tree delay
        float stagedDwell = 0.8f;         // s
        bool prestaged = false;
        bool staged = false;
        float stagedAt = 0.0f;  // s, crossing time of the last stage-beam break
        float amberAt = -1.0f;  // s, race-clock time the ambers last lit
        int lane = 0;
        bool humanLane = false;

    private:
        friend class Tree;
        void startDelay();
        void onDelayExpired(float elapsed, std::uint32_t value);
        void lightAmbers();
        void lightGreen();
        void lightRed();
        void enterOff();
        void amberTick();
        void postLamp(std::uint16_t code, bool on, float time);

        Tree& _tree;
        VykTime::OneShotTimer<LightColumn>* _delayTimer = nullptr;
        VykApplication::StateMachine<TreeLaneEvents, 6, LaneState, 6, LightColumn> machine;
        std::vector<VORNXMessage> _outbox;
    };

    // Subscribes to the router (category 16, types 1 to 16). Throws the timer factory's error
    // when the host has no race clock.
    explicit Tree(TreeHost& host);
    ~Tree() override;

    void handleMessage(const VORNXMessage& message) override;
    virtual void reset(int ignored = 0);
    // Lanes other than 0 and 1 are ignored. A negative or not finite delay is 0 (the ambers
    // light at the next tick), one above kMaxRemoteDelay is kMaxRemoteDelay.
    virtual void setLaneDelay(int lane, float seconds);
    virtual void arm();
    virtual void start(bool go);
    virtual void startLane(int lane);
    virtual void disqualifyLane(int lane);
    virtual void tick();

    bool isArmed(int lane) const { return stateIs(lane, ARMED); }
    bool isDelayRunning(int lane) const { return stateIs(lane, DELAY); }
    bool isAmberLit(int lane) const { return stateIs(lane, AMBER); }
    bool isGreenLit(int lane) const { return stateIs(lane, GREEN); }
    bool isRedLit(int lane) const { return stateIs(lane, RED); }
    bool areActiveLanesGreen() const;
    void swapLanes();

    LightColumn& column(int lane) { return *_columns[static_cast<std::size_t>(lane)]; }
    const LightColumn& column(int lane) const { return *_columns[static_cast<std::size_t>(lane)]; }
    int phase = 0;
    bool leftLaneInUse = true;
    bool rightLaneInUse = true;

private:
    float now() const;
    bool stateIs(int lane, LaneState state) const;
    bool dwellOver(const LightColumn& column, float time) const;
    void post(VORNXMessage message) const;
    void postResult(int lane, std::uint16_t code) const;
    void raiseOn(int lane, TreeLaneEvents event);
    void stageOff(LightColumn& column, float time);
    void lineCrossing(const VORNXMessage& message);
    void laneResult(const VORNXMessage& message);
    void autoStart(LightColumn* human, bool rolledStartCheck);
    void lampsOff() const;

    TreeHost& _host;
    std::array<std::unique_ptr<LightColumn>, 2> _columns;
};

} // namespace VykVORNX
