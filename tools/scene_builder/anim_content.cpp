// Animated content: the trackside photographer actor (model, two sequences and the KFM file
// that joins them with blend transitions), written by the engine's own writers.

#include <cmath>
#include <filesystem>

#include "engine/anim/qm_keyframe_controller.h"
#include "engine/anim/qm_kfm_document.h"
#include "engine/anim/qm_sequence.h"
#include "scene_builder/scene_builder.h"

// A controller over linear position keys and linear rotation keys about x (angles in radians).
QmKeyframeController* VykSceneBuilder::MakeKeyframeController(const std::vector<float>& kTimes,
                                                              const std::vector<QmPoint3>& kPositions,
                                                              const std::vector<float>& kAngles,
                                                              QmTimeController::CycleType eCycle) {
    // The count comes from kTimes alone, and the loop reads kPositions and kAngles with the same
    // index, so both must hold at least as many entries as kTimes.
    const std::uint32_t uiCount = static_cast<std::uint32_t>(kTimes.size());
    QmAnimKey* pkPos = QmKeyTables::CreateArray[QmKeyTables::Index(KEYCONTENT_POS, KEYTYPE_LINEAR)](uiCount);
    QmAnimKey* pkRot = QmKeyTables::CreateArray[QmKeyTables::Index(KEYCONTENT_ROT, KEYTYPE_LINEAR)](uiCount);
    for (std::uint32_t i = 0; i < uiCount; ++i) {
        // KeyAt finds the i-th key because the array is held through its base type: plain indexing
        // would step by the size of QmAnimKey, not of the key type really stored.
        auto* pkP = static_cast<QmPosKey*>(QmKeyTables::KeyAt(pkPos, i));
        pkP->m_fTime = kTimes[i];
        pkP->m_kValue = kPositions[i];
        auto* pkR = static_cast<QmRotKey*>(QmKeyTables::KeyAt(pkRot, i));
        pkR->m_fTime = kTimes[i];
        // A quaternion takes half the turn, scalar part first, then the x axis: an angle of 0.6
        // gives (cos 0.3, sin 0.3, 0, 0), about (0.955, 0.296, 0, 0).
        pkR->m_kQuat = QmQuat(std::cos(0.5f * kAngles[i]), std::sin(0.5f * kAngles[i]), 0.0f, 0.0f);
    }
    // Runs after the loop, once each rotation key has its time and quaternion, since it is handed
    // the whole array.
    QmKeyTables::FillDerived[QmKeyTables::Index(KEYCONTENT_ROT, KEYTYPE_LINEAR)](pkRot, uiCount);
    QmKeyframeController* pkController = new QmKeyframeController;
    pkController->SetPosKeys(pkPos, uiCount, KEYTYPE_LINEAR, false);
    pkController->SetRotKeys(pkRot, uiCount, KEYTYPE_LINEAR, true);
    pkController->SetCycleType(eCycle);
    return pkController;
}

namespace {

using VykSceneBuilder::MakeKeyframeController;

QmTextKeyExtraData* MakeTextKeys(std::initializer_list<std::pair<float, const char*>> kKeys) {
    QmTextKeyExtraData* pkKeys = new QmTextKeyExtraData;
    for (const auto& [fTime, pcText] : kKeys) pkKeys->AddKey(fTime, pcText);
    return pkKeys;
}

// The model: "PhotoGuy" over the animated root "Bip01" with a body, a head and a camera arm.
QmNode* MakePhotographerModel() {
    QmNode* pkModel = new QmNode;
    pkModel->AssignName("PhotoGuy");
    QmNode* pkRoot = new QmNode;
    // The sequences' controllers and the KFM's model root refer to this node by name, so the
    // spelling must agree in all three places.
    pkRoot->AssignName("Bip01");
    pkModel->AddChild(pkRoot);
    // MakeBox takes half extents: the body, 1.5 either way about y = 1.5, stands from 0 to 3, and
    // the head, 0.4 about 3.4, starts where it ends.
    QmTriShape* pkBody = VykSceneBuilder::MakeBox("Body", {0.8f, 1.5f, 0.5f}, {0.2f, 0.3f, 0.6f, 1.0f});
    pkBody->SetTranslate({0.0f, 1.5f, 0.0f});
    pkRoot->AddChild(pkBody);
    QmTriShape* pkHead = VykSceneBuilder::MakeBox("Head", {0.35f, 0.4f, 0.35f}, {0.9f, 0.7f, 0.6f, 1.0f});
    pkHead->SetTranslate({0.0f, 3.4f, 0.0f});
    pkRoot->AddChild(pkHead);
    QmNode* pkArm = new QmNode;
    pkArm->AssignName("CameraArm");
    pkArm->SetTranslate({0.6f, 2.6f, 0.0f});
    pkRoot->AddChild(pkArm);
    QmTriShape* pkCamera = VykSceneBuilder::MakeBox("Camera", {0.3f, 0.25f, 0.4f}, {0.1f, 0.1f, 0.1f, 1.0f});
    // Set off along z from the arm's pivot, so that turning the arm about x raises or lowers the
    // camera.
    pkCamera->SetTranslate({0.0f, 0.0f, 0.6f});
    pkArm->AddChild(pkCamera);
    return pkModel;
}

// "idle": the body bobs over two seconds, the camera hangs down; loops.
QmSequence* MakeIdle() {
    QmSequence* pkSequence = new QmSequence;
    pkSequence->SetName("idle");
    // The first and last keys are equal, so the loop closes without a jump.
    pkSequence->AddController("Bip01", MakeKeyframeController({0.0f, 1.0f, 2.0f}, {{0, 0, 0}, {0, 0.05f, 0}, {0, 0, 0}},
                                                      {0.0f, 0.0f, 0.0f}, QmTimeController::LOOP));
    // The positions repeat the arm's translate in the model, so only its angle moves, from 0.6 to
    // 0.5 and back.
    pkSequence->AddController("CameraArm",
                              MakeKeyframeController({0.0f, 1.0f, 2.0f}, {{0.6f, 2.6f, 0}, {0.6f, 2.6f, 0}, {0.6f, 2.6f, 0}},
                                             {0.6f, 0.5f, 0.6f}, QmTimeController::LOOP));
    pkSequence->SetTextKeys(MakeTextKeys({{0.0f, "start"}, {2.0f, "end"}}));
    return pkSequence;
}

// "shoot": the camera comes up to the face, flashes at 0.8 s and holds; clamps.
QmSequence* MakeShoot() {
    QmSequence* pkSequence = new QmSequence;
    pkSequence->SetName("shoot");
    // Constant keys keep the root still, yet give this sequence the same two targets as "idle", so
    // a blend has a pose for both nodes on either side.
    pkSequence->AddController("Bip01", MakeKeyframeController({0.0f, 1.0f}, {{0, 0, 0}, {0, 0, 0}}, {0.0f, 0.0f},
                                                      QmTimeController::CLAMP));
    pkSequence->AddController("CameraArm", MakeKeyframeController({0.0f, 0.5f, 1.0f},
                                                          {{0.6f, 2.6f, 0}, {0.4f, 3.1f, 0.2f}, {0.3f, 3.4f, 0.3f}},
                                                          {0.6f, -0.4f, -0.1f}, QmTimeController::CLAMP));
    // The flash falls three fifths of the way from the 0.5 key to the 1.0 key, with the arm at
    // about (0.34, 3.28, 0.26) and still moving.
    pkSequence->SetTextKeys(MakeTextKeys({{0.0f, "start"}, {0.8f, "flash"}, {1.0f, "end"}}));
    return pkSequence;
}

}  // namespace

// Writes the three scenes first and the KFM file that names them last. It stops at the first
// failure with kError set, and files already written stay in the folder.
bool VykSceneBuilder::WritePhotographer(const std::string& kFolder, std::string& kError) {
    const std::filesystem::path kDir(kFolder);
    std::error_code kCode;
    // With an error code passed, a failure here does not throw, and a folder that already exists
    // is no error.
    std::filesystem::create_directories(kDir, kCode);
    QmRef<QmNode> spModel = MakePhotographerModel();
    QmRef<QmSequence> spIdle = MakeIdle();
    QmRef<QmSequence> spShoot = MakeShoot();
    if (!SaveScene(spModel, (kDir / "photoguy.qmf").string(), kError) ||
        !SaveScene(spIdle, (kDir / "photoguy_idle.qmf").string(), kError) ||
        !SaveScene(spShoot, (kDir / "photoguy_shoot.qmf").string(), kError)) {
        return false;
    }
    QmKFMDocument kDoc(true);
    // The KFM holds bare file names, while the saves above put the folder in front, so the names
    // must match those saved there.
    kDoc.SetModelPath("photoguy.qmf");
    kDoc.SetModelRoot("Bip01");
    kDoc.AddSequence(PHOTOGRAPHER_IDLE, "idle", "photoguy_idle.qmf", 0);
    kDoc.AddSequence(PHOTOGRAPHER_SHOOT, "shoot", "photoguy_shoot.qmf", 0);
    kDoc.AddTransition(PHOTOGRAPHER_IDLE, PHOTOGRAPHER_SHOOT, QmKFMDocument::TRANSITION_BLEND, 0.3f);
    // These are text keys of the two sequences, "end" of the one being left and "start" of the one
    // entered; renaming either in MakeTextKeys' lists means renaming it here.
    kDoc.AddKeyPair(PHOTOGRAPHER_IDLE, PHOTOGRAPHER_SHOOT, "end", "start");
    // Each direction has a transition of its own, so the way back can blend over 0.5 where the way
    // in takes 0.3.
    kDoc.AddTransition(PHOTOGRAPHER_SHOOT, PHOTOGRAPHER_IDLE, QmKFMDocument::TRANSITION_BLEND, 0.5f);
    kDoc.AddKeyPair(PHOTOGRAPHER_SHOOT, PHOTOGRAPHER_IDLE, "end", "start");
    const std::string kKfm = (kDir / "photoguy.kfm").string();
    if (kDoc.ReadWrite(true, kKfm.c_str()) != QmKFMDocument::RESULT_OK) {
        // ReadWrite returns a code, not a message, so the error text is made here.
        kError = kKfm + ": cannot write";
        return false;
    }
    return true;
}
