#pragma once
// ParachuteAnimationController: a drag car's braking parachutes. Packed on the car, shot out and
// growing for half a second, streaming behind and stretching with the speed, collapsing onto the
// ground below 20 mph and inflating again above 25 mph. A scene-model game object whose model is
// the parachute model ("Vyk_ChuteRoot" and "Vyk_ChuteAnimation" switch nodes, a
// "Vyk_CollapseSkin" node); one state object per phase, run by a small state machine.
//
//   event     from                   to
//   RESET     any                    PACKED
//   DEPLOY    PACKED                 EJECTING
//   INFLATE   EJECTING, COLLAPSED    DEPLOYED
//   COLLAPSE  DEPLOYED               COLLAPSED
//
// A parachute model without its nodes still makes a controller: the phases skip what is missing
// (the car makes no controller for a model without "Vyk_ChuteRoot").

#include "core/usecase/state_machine.h"
#include "engine/scene/qm_switch_node.h"
#include "game/car/game_object.h"

#include <array>
#include <memory>

namespace VykVORNX {

class ParachuteAnimationController : public GameObject {
public:
    enum State { PACKED = 0, EJECTING = 1, DEPLOYED = 2, COLLAPSED = 3 };
    enum Event { RESET = 0, DEPLOY = 1, INFLATE = 2, COLLAPSE = 3, NO_EVENT = 4 };

    static constexpr float kCollapseSpeed = 29.333334f;  // ft/s, 20 mph
    static constexpr float kInflateSpeed = 36.666668f;   // ft/s, 25 mph
    static constexpr float kFullStretchSpeed = 51.333336f;  // ft/s, 35 mph

    class ChuteAnimImpl {
    public:
        virtual ~ChuteAnimImpl() = default;
        virtual void enter(float time) { (void)time; }
        virtual void exit(float time) { (void)time; }
        virtual Event update(float speed, float time, float step) = 0;
    };

    // Loads the model; throws "Error loading QMF \"<name>\"!" when it does not load.
    ParachuteAnimationController(const std::string& modelName, QmAVObject* packedNode);
    ~ParachuteAnimationController() override;

    void deploy();
    void reset();
    void update(float speed, float time);

    State getState() const { return _machine.getState(); }
    QmSwitchNode* getChuteRoot() const { return _chuteRootSPtr.Get(); }

protected:
    void onModelLoaded() override;
    void _onLoadFail() override;

private:
    void post(Event event);
    ChuteAnimImpl& current() { return *_states[std::size_t(_machine.getState())]; }

    std::array<std::unique_ptr<ChuteAnimImpl>, 4> _states;
    QmRef<QmAVObject> _packedNodeSPtr;
    VykApplication::StateMachine<Event, 4, State, 4, ParachuteAnimationController> _machine;
    QmRef<QmSwitchNode> _chuteRootSPtr;
    float _lastTime = 0.0f;
};

} // namespace VykVORNX
