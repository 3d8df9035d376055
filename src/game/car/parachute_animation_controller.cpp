/*
 * Animates a parachute model through four states, each with its own object that hides, scales or
 * stretches the model's nodes. `update` lets the current state's object move the nodes and takes
 * an event back from it, while `deploy` and `reset` post events from outside. All three leave the
 * old state, post the event and enter the new state in that order, because the post changes which
 * object is current. The state objects share the nodes, so each one depends on what the one before
 * left behind.
 */
#include "game/car/parachute_animation_controller.h"

#include "core/error.h"

#include <cmath>

namespace VykVORNX {

namespace {

using Controller = ParachuteAnimationController;

// Child index i of a switch node, only when the node has enough children.
void showChild(QmSwitchNode* node, int index) {
    // A node with a single child accepts index 0 and ignores 1, keeping what it showed.
    if (node != nullptr && static_cast<int>(node->GetArrayCount()) > index)
        node->SetActiveIndex(index);
}

void setHidden(QmAVObject* node, bool hidden) {
    if (node != nullptr)
        node->SetAppCulled(hidden);
}

void updateBranch(QmAVObject* node, float time) {
    if (node != nullptr)
        node->UpdateBranch(time, true);
}

// Keeps the whole chute hidden and asks for no change itself; only `deploy` leads out. Its `exit`
// makes the root visible again for the states that follow.
class PackedChuteAnimImpl : public Controller::ChuteAnimImpl {
public:
    explicit PackedChuteAnimImpl(QmSwitchNode* root) : _root(root) {}
    void enter(float) override { setHidden(_root.Get(), true); }
    void exit(float) override { setHidden(_root.Get(), false); }
    Controller::Event update(float, float, float) override { return Controller::NO_EVENT; }

private:
    QmRef<QmSwitchNode> _root;
};

// Grows the chute from nothing to full size in half a second, then asks to inflate.
class EjectingChuteAnimImpl : public Controller::ChuteAnimImpl {
public:
    EjectingChuteAnimImpl(QmSwitchNode* root, QmSwitchNode* animation) : _root(root), _animation(animation) {}
    void enter(float t) override {
        showChild(_root.Get(), 1);
        showChild(_animation.Get(), 1);
        _start = t;
    }
    Controller::Event update(float, float t, float) override {
        const float d = t - _start;
        // 0.25 s after entry the scale is 0.5; from 0.5 s on it is held at exactly 1, which is why
        // the equality test below is reliable.
        const float s = 2.0f * d > 1.0f ? 1.0f : 2.0f * d;
        if (_root != nullptr)
            _root->SetScale(std::fabs(s));
        updateBranch(_root.Get(), d);
        return s == 1.0f ? Controller::INFLATE : Controller::NO_EVENT;
    }

private:
    QmRef<QmSwitchNode> _root, _animation;
    float _start = 0.0f;
};

// Stretches the open chute with speed until the car is too slow to hold it up.
class DeployedChuteAnimImpl : public Controller::ChuteAnimImpl {
public:
    DeployedChuteAnimImpl(QmSwitchNode* root, QmSwitchNode* animation) : _root(root), _animation(animation) {}
    void enter(float t) override {
        showChild(_root.Get(), 1);
        showChild(_animation.Get(), 0);
        _start = t;
    }
    Controller::Event update(float speed, float t, float) override {
        // The speed's place between the two limits, kept within 0.2 and 1: halfway gives 0.5.
        float m = (speed - Controller::kCollapseSpeed) / (Controller::kFullStretchSpeed - Controller::kCollapseSpeed);
        m = m < 0.2f ? 0.2f : (m > 1.0f ? 1.0f : m);
        // COLLAPSE is returned in this same call and the collapsed state does not touch the
        // rotation, so the stretch has to be undone here.
        if (speed < Controller::kCollapseSpeed)
            m = 1.0f;
        if (_root != nullptr && _animation != nullptr) {
            // The matrix is read from the animation node and written to the root, so the factor
            // applies afresh each time and does not build up over frames.
            QmMatrix3x3 r = _animation->GetRotate();
            r.SetEntry(1, 1, r.GetEntry(1, 1) * m);
            _root->SetRotate(r);
        }
        updateBranch(_root.Get(), t - _start);
        return speed < Controller::kCollapseSpeed ? Controller::COLLAPSE : Controller::NO_EVENT;
    }

private:
    QmRef<QmSwitchNode> _root, _animation;
    float _start = 0.0f;
};

// Shows the collapsed skin while the chute lies behind the car, and asks to inflate again once the
// speed is high enough.
class CollapsedChuteAnimImpl : public Controller::ChuteAnimImpl {
public:
    CollapsedChuteAnimImpl(QmNode* skin, QmSwitchNode* root) : _skin(skin), _root(root) {}
    void enter(float) override {
        showChild(_root.Get(), 0);
        if (_root != nullptr)
            _root->SetScale(1.0f);
        setHidden(_skin.Get(), false);
        _timer = 0.0f;
    }
    void exit(float) override { setHidden(_skin.Get(), true); }
    Controller::Event update(float speed, float, float step) override {
        // Time is summed from steps, unlike in the other states, because it has to jump back for
        // the loop.
        _timer += step;
        if (_timer > 5.0f)
            _timer = 2.7f;  // the ground loop runs from 2.7 s to 5 s
        updateBranch(_root.Get(), _timer);
        return speed > Controller::kInflateSpeed ? Controller::INFLATE : Controller::NO_EVENT;
    }
    float getTimer() const { return _timer; }

private:
    QmRef<QmNode> _skin;
    QmRef<QmSwitchNode> _root;
    float _timer = 0.0f;
};

} // namespace

ParachuteAnimationController::ParachuteAnimationController(const std::string& modelName, QmAVObject* packedNode)
    : GameObject(modelName), _packedNodeSPtr(packedNode) {
    _machine.setState(PACKED);
    // Must come before the lookups: `_chuteRootSPtr` is filled by `onModelLoaded` during the load.
    QmRef<QmAVObject> root = getRoot();  // loads the model (or throws)
    QmSwitchNode* animation = nullptr;
    QmNode* collapseSkin = nullptr;
    if (_chuteRootSPtr != nullptr)
        animation = QmDynamicCast<QmSwitchNode>(_chuteRootSPtr->FindObjectByName("Vyk_ChuteAnimation"));
    if (auto* rootNode = QmDynamicCast<QmNode>(root.Get()))
        collapseSkin = QmDynamicCast<QmNode>(rootNode->FindObjectByName("Vyk_CollapseSkin"));
    // `enter` and `exit` of the collapsed state switch the skin later, so it has to start hidden.
    setHidden(collapseSkin, true);
    _states[PACKED] = std::make_unique<PackedChuteAnimImpl>(_chuteRootSPtr.Get());
    _states[EJECTING] = std::make_unique<EjectingChuteAnimImpl>(_chuteRootSPtr.Get(), animation);
    _states[DEPLOYED] = std::make_unique<DeployedChuteAnimImpl>(_chuteRootSPtr.Get(), animation);
    _states[COLLAPSED] = std::make_unique<CollapsedChuteAnimImpl>(collapseSkin, _chuteRootSPtr.Get());
    // Setting the machine's state does not call `enter`, so the chute is hidden by hand here.
    _states[PACKED]->enter(0.0f);
    // RESET is accepted in every state, PACKED included. The transitions carry no actions, since
    // the methods below call `exit` and `enter` themselves.
    for (State s : {PACKED, EJECTING, DEPLOYED, COLLAPSED})
        _machine.addTransition(RESET, s, nullptr, PACKED);
    _machine.addTransition(DEPLOY, PACKED, nullptr, EJECTING);
    _machine.addTransition(INFLATE, EJECTING, nullptr, DEPLOYED);
    _machine.addTransition(INFLATE, COLLAPSED, nullptr, DEPLOYED);
    _machine.addTransition(COLLAPSE, DEPLOYED, nullptr, COLLAPSED);
}

ParachuteAnimationController::~ParachuteAnimationController() = default;

void ParachuteAnimationController::onModelLoaded() {
    QmRef<QmAVObject> root = getRoot();
    auto* node = QmDynamicCast<QmNode>(root.Get());
    // A model without this node leaves the pointer null, and the states then skip their work on
    // it.
    _chuteRootSPtr = node != nullptr ? QmDynamicCast<QmSwitchNode>(node->FindObjectByName("Vyk_ChuteRoot")) : nullptr;
}

void ParachuteAnimationController::_onLoadFail() {
    throw VykError::Error("Error loading QMF \"" + getModelName() + "\"!", "ParachuteAnimationController", "_onLoadFail()");
}

void ParachuteAnimationController::post(Event event) { _machine.event(event, this); }

void ParachuteAnimationController::deploy() {
    // No time is passed in, so ejection counts from the last update and the first growth step
    // covers the time since then.
    const float t = _lastTime;
    current().exit(t);
    post(DEPLOY);
    current().enter(t);
    setHidden(_packedNodeSPtr.Get(), true);
}

void ParachuteAnimationController::reset() {
    current().exit(0.0f);
    post(RESET);
    current().enter(0.0f);
    // Undoes the hiding done by `deploy`, so the packed chute is visible again.
    setHidden(_packedNodeSPtr.Get(), false);
}

void ParachuteAnimationController::update(float speed, float time) {
    // Taken before `_lastTime` is overwritten; the collapsed state's loop runs on this difference.
    const float step = time - _lastTime;
    _lastTime = time;
    const Event event = current().update(speed, time, step);
    if (event == NO_EVENT)
        return;
    // At most one change happens per call; the new state is entered now but first updated on the
    // next call.
    current().exit(time);
    post(event);
    current().enter(time);
}

} // namespace VykVORNX
