#pragma once
// The driver's arms and the steering wheel, animated from the car's controls: the steering input
// poses the wheel and the steering arms, the brake input makes the right arm grab, pull and
// release the brake lever, and the parachute, shift, hatch and thumbs-up controls play one-shot
// arm movements. Every movement is a keyframe sequence read from a ".kf" file beside the model.
//
// A race car owns two: the cockpit hands (model "steering": arms "lArm" and "rArm" and the
// "Wheel") and the external driver (model "steering_external": one arm "railDriver", which only
// steers). Inputs are stored by the setters and take effect at the next UpdateDown, which the
// engine calls as part of the car's scene update. Nothing throws: a missing model, arm node or
// sequence file leaves that part still.

#include <array>
#include <string>

#include "engine/anim/qm_keyframe_manager.h"
#include "engine/anim/qm_sequence.h"
#include "engine/scene/qm_node.h"

namespace VykVORNX {

class AnimatedHands : public QmNode {
    QM_DECLARE_TYPE_RECORD

public:
    // Sequence slots of an arm.
    enum Slot {
        kSteeringSlot = 0,
        kBrakeGrabSlot = 1,
        kBrakePullSlot = 2,
        kBrakeReleaseSlot = 3,
        kChuteSlot = 4,
        kShiftSlot = 5,
        kHatchSlot = 6,
        kThumbsUpSlot = 7,
        kSlotCount = 9,  // slot 8 is kept empty
    };

    // Builds the cockpit hands (external false) or the external driver from the model file; the
    // sequence files lie in the model's folder.
    AnimatedHands(const std::string& modelPath, bool external);
    ~AnimatedHands() override;

    void setSteering(float steering) { _steering = steering; }
    void setBrake(float brake) { _brake = brake; }
    void playChute() { _startOneShot(kChuteSlot, true, {kChuteSlot}); }
    void playShift() { _startOneShot(kShiftSlot, true, {kBrakeGrabSlot, kBrakePullSlot, kChuteSlot, kShiftSlot}); }
    void playHatch() { _startOneShot(kHatchSlot, true, {kHatchSlot}); }
    void playThumbsUp() { _startOneShot(kThumbsUpSlot, false, {kThumbsUpSlot}); }

    void UpdateDown(float fTime, bool bUpdateControllers) override;

    // What the arms show (-1 none), their sequence lengths, for the car and its tests.
    int getLeftSlot() const { return _leftArm._current; }
    int getRightSlot() const { return _rightArm._current; }
    float getSteeringLength() const { return _steeringLength; }
    float getBrakePullLength() const { return _brakePullLength; }
    bool hasLeftSequence(int slot) const { return _leftArm.holds(slot); }
    bool hasRightSequence(int slot) const { return _rightArm.holds(slot); }
    // The key time the steering input poses the arms and the wheel at; likewise the brake.
    float steeringKeyTime() const;
    float brakeKeyTime() const;

private:
    struct ArmAnimation {
        QmRef<QmKeyframeManager> _managerSPtr;
        int _current = -1;
        int _previous = -1;
        float _startTime = 0.0f;
        float _length = 0.0f;
        QmAVObject* _nodePtr = nullptr;  // borrowed from the model copy
        std::array<QmRef<QmSequence>, kSlotCount> _sequences;

        bool holds(int slot) const { return slot >= 0 && slot < kSlotCount && _sequences[slot] != nullptr; }
        void play(int slot);
        bool advance(float time);
        void pose(float keyTime);
        void release();
    };

    void _loadCockpitModel(const std::string& modelPath);
    void _loadExternalModel(const std::string& modelPath);
    bool _loadModelCopy(const std::string& modelPath);
    void _bindArm(ArmAnimation& arm, const char* nodeName, const std::string& folder,
                  std::initializer_list<std::pair<int, const char*>> files);
    void _startOneShot(int slot, bool otherMustSteer, std::initializer_list<int> ignoredWhile);

    static float sequenceLength(QmSequence* sequence);

    float _steeringLength = 0.0f;
    float _steering = 0.0f;
    float _brakePullLength = 0.0f;
    float _brake = 0.0f;
    ArmAnimation _leftArm;
    ArmAnimation _rightArm;
    QmRef<QmKeyframeManager> _wheelManagerSPtr;
};

} // namespace VykVORNX
