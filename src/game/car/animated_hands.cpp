/*
 * Plays keyframe sequences on two arms and a steering wheel inside a private copy of a scene
 * model. Loading attaches the copy, binds each arm's node to a keyframe manager, fills its slots
 * with the sequences that could be read, and measures the steering and brake-pull lengths. The
 * setters store the inputs and the one-shot calls switch an arm's slot at once; UpdateDown then
 * turns the inputs into key times, advances the timed slots and poses the steering and pull slots.
 * In each arm, _current against _previous tells a slot just started from one already running, so
 * the code relies on play() being followed by advance() or pose().
 */
#include "game/car/animated_hands.h"

#include <algorithm>
#include <cmath>

#include "files/resources/scene_object_resource.h"
#include "game/car/scene_copy.h"
#include "files/resources/resource_subsystem.h"
#include "graphics/qm_resources.h"
#include "platform/fs/file_system.h"

QM_IMPLEMENT_TYPE_RECORD(VykVORNX::AnimatedHands, QmNode)

namespace VykVORNX {

namespace {

constexpr float kKeyMargin = 0.00001f;  // key times stay this far inside a sequence
constexpr std::uint16_t kSelectiveRigidFlag = 0x0080;

// A key time t of a sequence of the given length, kept off both ends; the upper bound is applied
// last, so an empty sequence (length 0) gives -kKeyMargin.
float clampKeyTime(float t, float length) {
    if (t <= kKeyMargin)
        t = kKeyMargin;
    // Written as a negated comparison so that a NaN key time, which passes the first test, also
    // ends up at the upper bound.
    if (!(t < length - kKeyMargin))
        t = length - kKeyMargin;
    return t;
}

} // namespace

// A failed load leaves this node without children, which UpdateDown tests before it touches an
// arm.
AnimatedHands::AnimatedHands(const std::string& modelPath, bool external) {
    if (external)
        _loadExternalModel(modelPath);
    else
        _loadCockpitModel(modelPath);
}

// The managers and sequences are let go in the destructor body, before the QmNode base that holds
// the model copy is destroyed.
AnimatedHands::~AnimatedHands() {
    _wheelManagerSPtr = nullptr;
    _leftArm.release();
    _rightArm.release();
}

// ---- one arm

void AnimatedHands::ArmAnimation::play(int slot) {
    // A slot without a sequence leaves the arm in the slot it was in, so callers may ask for any
    // slot.
    if (!holds(slot) || _managerSPtr == nullptr)
        return;
    _previous = _current;
    _current = slot;
    QmSequence* sequence = _sequences[slot];
    // An earlier advance() may have left a time offset here. Posed slots need it back at 0,
    // because pose() passes the key time itself.
    sequence->m_fOffset = 0.0f;
    _length = sequenceLength(sequence);
    // One sequence drives the arm at a time, so the old one is switched off before the new one
    // starts.
    _managerSPtr->DeactivateAllSequences();
    _managerSPtr->ActivateSequence(sequence, 0);
}

// Runs a timed slot on the scene clock and returns false once its length is over. The absolute
// difference also ends it when the clock jumps back: started at 10 with length 1.5, it ends at
// 11.6 and also at 0.
bool AnimatedHands::ArmAnimation::advance(float time) {
    if (_current == _previous) {
        if (std::fabs(time - _startTime) > _length)
            return false;  // the slot has run its length
    } else if (_current != -1) {
        // Just started: play it from its beginning at this update's time.
        _startTime = time;
        // Offset plus time comes to the margin just inside the start: at time 12.5 the offset is
        // -12.49999, giving key time 0.00001. Later updates keep this offset, so the key time
        // grows with the clock.
        _sequences[_current]->m_fOffset = (time >= 0.0f ? kKeyMargin : -kKeyMargin) - time;
    }
    if (_current != -1 && _nodePtr != nullptr)
        _nodePtr->UpdateDown(time, true);
    // Marks the slot as started; without this each update would restart it.
    _previous = _current;
    return true;
}

// Shows the current slot at a fixed key time instead of letting it run. A posed slot has no end
// and is left only through play().
void AnimatedHands::ArmAnimation::pose(float keyTime) {
    if (_nodePtr != nullptr)
        _nodePtr->UpdateDown(keyTime, true);
    _previous = _current;
}

// Afterwards holds() is false for each slot and play() does nothing. _nodePtr is only borrowed, so
// it is left alone.
void AnimatedHands::ArmAnimation::release() {
    for (QmRef<QmSequence>& sequence : _sequences)
        sequence = nullptr;
    _managerSPtr = nullptr;
}

// The length in seconds of a sequence: from time 0 to its next text key "" (the end of its
// cycle), measured with its time offset at 0.
float AnimatedHands::sequenceLength(QmSequence* sequence) {
    // A missing sequence counts as length 0, which the key time functions turn into -kKeyMargin.
    if (sequence == nullptr)
        return 0.0f;
    // The offset is put back afterwards, so measuring does not shift a sequence that is already
    // playing.
    const float offset = sequence->m_fOffset;
    sequence->m_fOffset = 0.0f;
    const float length = sequence->NextTextKeyTime("", 0.0f);
    sequence->m_fOffset = offset;
    return length;
}

float AnimatedHands::steeringKeyTime() const {
    // Maps steering -1..1 onto the whole sequence: with length 2, steering 0 gives 1.0, -1 gives
    // 0.00001 and +1 gives 1.99999. Input beyond that range stays at the nearer end.
    return clampKeyTime((_steering + 1.0f) * (_steeringLength * 0.5f), _steeringLength);
}

// A released brake gives exactly kKeyMargin, which UpdateDown's strict comparison reads as no
// braking. With length 0.8, brake 0.5 gives 0.4.
float AnimatedHands::brakeKeyTime() const { return clampKeyTime(_brake * _brakePullLength, _brakePullLength); }

// ---- construction

bool AnimatedHands::_loadModelCopy(const std::string& modelPath) {
    VykResource::ResourceSubsystem* registry = VykResource::ResourceSubsystem::getSingletonPtr();
    VykResource::Resource* resource = registry != nullptr ? registry->acquire(modelPath) : nullptr;
    if (resource == nullptr)
        return false;
    QmRef<QmObject> scene;
    if (auto* engineObject = dynamic_cast<VykResource::SceneObjectResource*>(resource))
        scene = engineObject->getObject();
    // The copy is made while the acquired resource is still held. A resource of another type
    // leaves scene null but still reaches the release below.
    QmRef<QmObject> copy = scene != nullptr ? copyWithNames(scene.Get()) : nullptr;
    resource->release();
    auto* root = QmDynamicCast<QmAVObject>(copy.Get());
    if (root == nullptr)
        return false;
    root->SetFlags(static_cast<std::uint16_t>(root->GetFlags() | kSelectiveRigidFlag));
    // The local reference ends with this function, so the copy has to become a child before that.
    AddChild(root);
    return true;
}

void AnimatedHands::_bindArm(ArmAnimation& arm, const char* nodeName, const std::string& folder,
                             std::initializer_list<std::pair<int, const char*>> files) {
    // The search covers this node's children, so _loadModelCopy must have succeeded first.
    arm._nodePtr = FindObjectByName(nodeName);
    if (arm._nodePtr != nullptr)
        arm._managerSPtr = new QmKeyframeManager(arm._nodePtr);
    for (const auto& [slot, file] : files) {
        QmRef<QmSequence> sequence = VykQm::loadContentSequence(folder + file + ".kf", 0);
        if (sequence == nullptr || arm._managerSPtr == nullptr)
            continue;
        // A slot is filled only when the manager accepts the sequence, so holds() also means that
        // the sequence can be activated.
        if (arm._managerSPtr->AddSequence(sequence, true))
            arm._sequences[slot] = sequence;
    }
    // Arms begin by steering; without a steering sequence _current stays -1.
    arm.play(kSteeringSlot);
}

void AnimatedHands::_loadCockpitModel(const std::string& modelPath) {
    if (!_loadModelCopy(modelPath))
        return;
    std::string drive, folder, name, extension;
    VykPlatform::splitPath(modelPath, drive, folder, name, extension);
    const std::string where = drive + folder;
    // Each arm's files in the order they are read.
    _bindArm(_leftArm, "lArm", where,
             {{kSteeringSlot, "steering.larm.steering_larm"},
              {kShiftSlot, "shift.larm.shift_larm"},
              {kHatchSlot, "hatch.larm.hatch_larm"},
              {kChuteSlot, "chute.larm.chute_larm"},
              {kThumbsUpSlot, "thumbsUp.larm.thumbsUp_larm"}});
    // Only the right arm gets the brake slots, which is why UpdateDown runs the brake steps on
    // that arm alone.
    _bindArm(_rightArm, "rArm", where,
             {{kSteeringSlot, "steering.rarm.steering_rarm"},
              {kShiftSlot, "shift.rarm.shift_rarm"},
              {kHatchSlot, "hatch.rarm.hatch_rarm"},
              {kChuteSlot, "chute.rarm.chute_rarm"},
              {kThumbsUpSlot, "thumbsUp.rarm.thumbsUp_rarm"},
              {kBrakeGrabSlot, "brakeGrab.rarm.brakeGrab_rarm"},
              {kBrakePullSlot, "brakePull.rarm.brakePull_rarm"},
              {kBrakeReleaseSlot, "brakeRelease.rarm.brakeRelease_rarm"}});
    if (QmAVObject* wheel = FindObjectByName("Wheel")) {
        _wheelManagerSPtr = new QmKeyframeManager(wheel);
        if (QmRef<QmSequence> sequence = VykQm::loadContentSequence(where + "steering.wheel.steering_wheel.kf", 0)) {
            // The name is set before the sequence is added because the activation below looks it
            // up by that name.
            sequence->SetName("steering");
            _wheelManagerSPtr->AddSequence(sequence, true);
        }
        _wheelManagerSPtr->ActivateSequence("steering", 0);
    }
    // The left arm's steering length serves both arms and the wheel, so their steering sequences
    // share one time scale.
    _steeringLength = sequenceLength(_leftArm._sequences[kSteeringSlot]);
    _brakePullLength = sequenceLength(_rightArm._sequences[kBrakePullSlot]);
}

void AnimatedHands::_loadExternalModel(const std::string& modelPath) {
    if (!_loadModelCopy(modelPath))
        return;
    std::string drive, folder, name, extension;
    VykPlatform::splitPath(modelPath, drive, folder, name, extension);
    // The right arm stays unbound at slot -1 and the brake length stays 0, so brakeKeyTime() is
    // negative and the braking branch is not entered.
    _bindArm(_leftArm, "railDriver", drive + folder, {{kSteeringSlot, "steering_external.railDriver.Steering_railDriver"}});
    _steeringLength = sequenceLength(_leftArm._sequences[kSteeringSlot]);
}

// ---- one-shots and the update

void AnimatedHands::_startOneShot(int slot, bool otherMustSteer, std::initializer_list<int> ignoredWhile) {
    // The left arm is preferred when it has the slot. If neither arm has it, the right one is
    // chosen and play() ignores the request.
    const bool useLeft = _leftArm.holds(slot);
    ArmAnimation& used = useLeft ? _leftArm : _rightArm;
    const ArmAnimation& other = useLeft ? _rightArm : _leftArm;
    // Keeps one hand on the wheel: while the right arm pulls the brake, for example, a left-arm
    // shift is dropped, not queued.
    if (otherMustSteer && other._current != kSteeringSlot)
        return;
    // The lists include the requested slot itself. Replaying it would make _previous equal to
    // _current, and advance() would not see a new start.
    if (std::find(ignoredWhile.begin(), ignoredWhile.end(), used._current) != ignoredWhile.end())
        return;
    used.play(slot);
}

void AnimatedHands::UpdateDown(float fTime, bool bUpdateControllers) {
    // Controllers are held back in this pass because each arm and the wheel is updated below at a
    // key time of its own.
    QmNode::UpdateDown(fTime, false);
    if (GetArrayCount() == 0 || GetAt(0) == nullptr)
        return;  // the model did not load
    const float x = steeringKeyTime();
    const float y = brakeKeyTime();

    // The brake arm: grab, hold the pull posed by the brake, release, back to steering.
    if (y > kKeyMargin) {
        if (_rightArm._current == kBrakeGrabSlot) {
            if (!_rightArm.advance(fTime))
                _rightArm.play(kBrakePullSlot);
        } else if (_rightArm._current != kBrakePullSlot) {
            // Braking takes the arm over from steering, a release or a one-shot. A grab just
            // started differs from _previous, so the advance below stamps its start time and
            // returns true.
            _rightArm.play(kBrakeGrabSlot);
            if (!_rightArm.advance(fTime))
                _rightArm.play(kBrakePullSlot);
        }
    } else {
        if (_rightArm._current == kBrakeGrabSlot || _rightArm._current == kBrakePullSlot)
            _rightArm.play(kBrakeReleaseSlot);
        // A release begun just above is advanced in this same update, then runs on until its
        // length is over.
        if (_rightArm._current == kBrakeReleaseSlot && !_rightArm.advance(fTime))
            _rightArm.play(kSteeringSlot);
    }

    // One-shots run to their end, then the arm steers again.
    for (ArmAnimation* arm : {&_leftArm, &_rightArm}) {
        // Relies on slots 0 to 3 being the steering and brake slots: grab and release were
        // advanced above, steering and pull are posed below. Advancing them here would run them on
        // the scene clock.
        if (arm->_current >= kSteeringSlot && arm->_current <= kBrakeReleaseSlot)
            continue;
        if (!arm->advance(fTime) && arm->holds(kSteeringSlot) && arm->_managerSPtr != nullptr)
            arm->play(kSteeringSlot);
    }

    // Posed arms: steering at x, the brake pull at y.
    for (ArmAnimation* arm : {&_leftArm, &_rightArm})
        if (arm->_current == kSteeringSlot)
            arm->pose(x);
    // Comes after every slot change above, so an arm that has just switched to the pull is posed
    // in the same update.
    for (ArmAnimation* arm : {&_leftArm, &_rightArm})
        if (arm->_current == kBrakePullSlot)
            arm->pose(y);

    if (QmAVObject* wheel = FindObjectByName("Wheel"))
        wheel->UpdateDown(x, bUpdateControllers);
}

} // namespace VykVORNX
