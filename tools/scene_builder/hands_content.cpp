// The driver's hands of the sample cars: two arms and a steering wheel in the cockpit, one arm
// for the driver seen from outside, and a sequence file for each of their movements. The
// sequences loop over their keys, so that each one's length is its last key time: the car poses
// the steering and brake-pull sequences by key time and plays the others once through.

#include <filesystem>

#include "engine/anim/qm_sequence.h"
#include "scene_builder/scene_builder.h"

namespace {

QmNode* Arm(const char* pcName, const QmPoint3& kAt) {
    QmNode* pkArm = new QmNode;
    pkArm->AssignName(pcName);
    pkArm->SetTranslate(kAt);
    QmTriShape* pkSleeve = VykSceneBuilder::MakeBox("Sleeve", {0.08f, 0.35f, 0.08f}, {0.1f, 0.2f, 0.6f, 1.0f});
    pkSleeve->SetTranslate({0.0f, 0.35f, 0.0f});
    pkArm->AddChild(pkSleeve);
    return pkArm;
}

// One movement of a node standing at kAt: it turns through the angles at the times given. The
// sequence is named after its file: an arm's manager keeps its sequences by name.
QmSequence* Movement(const char* pcName, const char* pcNode, const QmPoint3& kAt, const std::vector<float>& kTimes,
                     const std::vector<float>& kAngles) {
    QmSequence* pkSequence = new QmSequence;
    pkSequence->SetName(pcName);
    const std::vector<QmPoint3> kPositions(kTimes.size(), kAt);
    pkSequence->AddController(pcNode, VykSceneBuilder::MakeKeyframeController(kTimes, kPositions, kAngles,
                                                                              QmTimeController::LOOP));
    return pkSequence;
}

// Places from the driver's eyes (the car file's cockpit camera), ft: the arms reach forward and
// down to the wheel in front of the chest.
const QmPoint3 LEFT_ARM_FROM_EYES{-0.5f, 1.0f, -0.8f};
const QmPoint3 RIGHT_ARM_FROM_EYES{0.5f, 1.0f, -0.8f};
const QmPoint3 WHEEL_FROM_EYES{0.0f, 1.9f, -0.6f};
const QmPoint3 RAIL_DRIVER_FROM_EYES{0.0f, 0.0f, -0.4f};
const float WHEEL_RADIUS = 0.42f;  // ft to the middle of the rim: a wheel about 11 inches across
const float WHEEL_GRIP = 0.04f;    // ft, the rim's section radius: a grip about an inch thick
const QmRGBA WHEEL_COLOUR{0.1f, 0.1f, 0.1f, 1.0f};

}  // namespace

bool VykSceneBuilder::WriteDriverHands(const std::string& kFolder, const QmPoint3& kEyes, std::string& kError) {
    const QmPoint3 LEFT_ARM = kEyes + LEFT_ARM_FROM_EYES, RIGHT_ARM = kEyes + RIGHT_ARM_FROM_EYES;
    const QmPoint3 WHEEL = kEyes + WHEEL_FROM_EYES, RAIL_DRIVER = kEyes + RAIL_DRIVER_FROM_EYES;
    QmRef<QmNode> spCockpit = new QmNode;
    spCockpit->AssignName("steering");
    spCockpit->AddChild(Arm("lArm", LEFT_ARM));
    spCockpit->AddChild(Arm("rArm", RIGHT_ARM));
    QmNode* pkWheel = new QmNode;
    pkWheel->AssignName("Wheel");
    pkWheel->SetTranslate(WHEEL);
    // A round rim on a spoke across its middle: the driver looks through it at the strip (a
    // solid plate of its size hid the lower middle of the cockpit view).
    pkWheel->AddChild(MakeRing("Rim", WHEEL_RADIUS, WHEEL_GRIP, WHEEL_COLOUR));
    pkWheel->AddChild(MakeBox("Spoke", {WHEEL_RADIUS, 0.02f, 0.03f}, WHEEL_COLOUR));
    spCockpit->AddChild(pkWheel);
    QmRef<QmNode> spExternal = new QmNode;
    spExternal->AssignName("steering_external");
    spExternal->AddChild(Arm("railDriver", RAIL_DRIVER));
    if (!SaveScene(spCockpit, kFolder + "/steering.qmf", kError) ||
        !SaveScene(spExternal, kFolder + "/steering_external.qmf", kError))
        return false;

    // Steering runs from full left (time 0) through straight (0.5 s) to full right (1 s); the
    // brake pull from the lever forward to pulled back over 0.5 s; one-shots go out and back.
    const std::vector<float> kSteerTimes{0.0f, 0.5f, 1.0f}, kSteerAngles{-0.6f, 0.0f, 0.6f};
    const std::vector<float> kShotTimes{0.0f, 0.25f, 0.5f}, kShotAngles{0.0f, 0.8f, 0.0f};
    const struct {
        const char* pcFile;
        const char* pcNode;
        QmPoint3 kAt;
        const std::vector<float>& kTimes;
        const std::vector<float>& kAngles;
    } kFiles[] = {
        {"steering.larm.steering_larm", "lArm", LEFT_ARM, kSteerTimes, kSteerAngles},
        {"steering.rarm.steering_rarm", "rArm", RIGHT_ARM, kSteerTimes, kSteerAngles},
        {"steering.wheel.steering_wheel", "Wheel", WHEEL, kSteerTimes, kSteerAngles},
        {"brakeGrab.rarm.brakeGrab_rarm", "rArm", RIGHT_ARM, kShotTimes, kShotAngles},
        {"brakePull.rarm.brakePull_rarm", "rArm", RIGHT_ARM, {0.0f, 0.5f}, {0.0f, -0.7f}},
        {"brakeRelease.rarm.brakeRelease_rarm", "rArm", RIGHT_ARM, {0.0f, 0.3f}, {-0.7f, 0.0f}},
        {"chute.larm.chute_larm", "lArm", LEFT_ARM, kShotTimes, kShotAngles},
        {"chute.rarm.chute_rarm", "rArm", RIGHT_ARM, kShotTimes, kShotAngles},
        {"shift.larm.shift_larm", "lArm", LEFT_ARM, {0.0f, 0.2f, 0.4f}, {0.0f, 0.5f, 0.0f}},
        {"shift.rarm.shift_rarm", "rArm", RIGHT_ARM, {0.0f, 0.2f, 0.4f}, {0.0f, 0.5f, 0.0f}},
        {"hatch.larm.hatch_larm", "lArm", LEFT_ARM, kShotTimes, kShotAngles},
        {"hatch.rarm.hatch_rarm", "rArm", RIGHT_ARM, kShotTimes, kShotAngles},
        {"thumbsUp.larm.thumbsUp_larm", "lArm", LEFT_ARM, {0.0f, 0.5f, 1.0f}, {0.0f, 1.2f, 0.0f}},
        {"thumbsUp.rarm.thumbsUp_rarm", "rArm", RIGHT_ARM, {0.0f, 0.5f, 1.0f}, {0.0f, 1.2f, 0.0f}},
        {"steering_external.railDriver.Steering_railDriver", "railDriver", RAIL_DRIVER, kSteerTimes, kSteerAngles},
    };
    for (const auto& kFile : kFiles) {
        QmRef<QmSequence> spSequence = Movement(kFile.pcFile, kFile.pcNode, kFile.kAt, kFile.kTimes, kFile.kAngles);
        if (!SaveScene(spSequence, kFolder + "/" + kFile.pcFile + ".kf", kError))
            return false;
    }
    return true;
}
