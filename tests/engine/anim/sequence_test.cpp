// Text keys, sequences and the keyframe manager: records, binding, activation, priorities,
// text-key times, root accumulation, blends and sums.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "engine/anim/anim_test_support.h"
#include "engine/anim/qm_keyframe_manager.h"
#include "engine/anim/qm_property_controllers.h"
#include "engine/anim/qm_sequence.h"
#include "engine/anim/qm_sequence_stream_helper.h"
#include "engine/scene/qm_material_property.h"
#include "engine/scene/qm_matrix3x3.h"
#include "engine/scene/qm_node.h"

using AnimTest::FloatKeys;
using AnimTest::kVersion;
using AnimTest::PosKeys;
using AnimTest::SaveBytes;

namespace {
// Builds a keyframe controller that holds position keys only, interpolated linearly, with the key
// count taken from kTimes, so kValues needs one point for each time. The pointer comes back
// without a reference: the caller hands it on, to a sequence through AddController or to an object
// through SetTarget. The default cycle is LOOP, so a test that needs the last key to hold past the
// end has to pass CLAMP.
QmKeyframeController* PosController(std::initializer_list<float> kTimes, std::vector<QmPoint3> kValues,
                                    QmTimeController::CycleType eCycle = QmTimeController::LOOP) {
    QmKeyframeController* pkController = new QmKeyframeController;
    pkController->SetPosKeys(PosKeys(kTimes, std::move(kValues)), static_cast<std::uint32_t>(kTimes.size()),
                             KEYTYPE_LINEAR, true);
    pkController->SetCycleType(eCycle);
    return pkController;
}

// A character: "root" with the children "a" and "b".
struct Character {
    QmRef<QmNode> spRoot = new QmNode;
    QmNode* pkA = new QmNode;
    QmNode* pkB = new QmNode;
    // A plain pointer: the manager is a controller in the root's chain and lives as long as spRoot
    // keeps the root. RecordsByLinkAndByFile relies on this when it saves the root and finds the
    // manager as the loaded root's first controller.
    QmKeyframeManager* pkManager;
    Character() {
        spRoot->AssignName("root");
        pkA->AssignName("a");
        pkB->AssignName("b");
        // The order of the two AddChild calls matters: binding walks depth first, so the names are
        // met as "root", "a", "b", and BindingFollowsDepthFirstOrder and RecordsByLinkAndByFile
        // both count on "a" being the first child.
        spRoot->AddChild(pkA);
        spRoot->AddChild(pkB);
        pkManager = new QmKeyframeManager(spRoot);
    }
};

// "a" moves from x 0 to 10 over one second.
QmRef<QmSequence> Slide(const char* pcName, float fFrom, float fTo) {
    QmRef<QmSequence> spSequence = new QmSequence;
    spSequence->SetName(pcName);
    // The x of "a" runs from fFrom at time 0 to fTo at time 1, with y and z at 0. CLAMP holds fTo
    // after time 1, and equal arguments give a constant pose, which SumWeights uses.
    spSequence->AddController("a", PosController({0, 1}, {{fFrom, 0, 0}, {fTo, 0, 0}}, QmTimeController::CLAMP));
    return spSequence;
}
}  // namespace

TEST(QmTextKeyExtraData, RecordLaidOutFieldByField) {
    QmfBytes kBytes;
    kBytes.Header(kVersion, 1).Counted("QmTextKeyExtraData").I32(-1).U32(0);
    // Two keys, each a time and a counted string. The second string has length 0, and the record
    // ends there; the last two numbers are the top list, one entry naming record 0.
    kBytes.U32(2).F32(0.5f).Counted("start").F32(1.5f).U32(0).U32(1).I32(0);
    QmRef<QmObject> spTop = AnimTest::LoadTop(kBytes);
    auto* pkKeys = QmDynamicCast<QmTextKeyExtraData>(spTop.Get());
    ASSERT_NE(pkKeys, nullptr);
    ASSERT_EQ(pkKeys->GetNumKeys(), 2u);
    EXPECT_EQ(pkKeys->GetKeys()[0].m_kText, "start");
    // A string of length 0 loads as a key without text, and the save below has to turn it back
    // into the same zero length.
    EXPECT_FALSE(pkKeys->GetKeys()[1].m_bHasText);
    EXPECT_EQ(SaveBytes(pkKeys), kBytes.Get());
}

TEST(QmSequence, RecordLaidOutFieldByField) {
    QmfBytes kBytes;
    // Links are record indices: the sequence is record 0, its text keys 1, the controller of "a" 2
    // and the keyframe data 3. Adding or moving a record means renumbering these links and the
    // object count in the header.
    kBytes.Header(kVersion, 4).Counted("QmSequence").Counted("walk").U32(0).I32(1).U32(1).Counted("a").I32(2);
    kBytes.Counted("QmTextKeyExtraData").I32(-1).U32(0).U32(1).F32(0).Counted("start");
    AnimTest::ControllerBase(kBytes.Counted("QmKeyframeController"), -1, 12, 0.0f, 1.0f, -1).I32(3);
    // The position keys stand between two empty groups: x is 0 at time 0 and 10 at time 1, each
    // key written as time, x, y, z.
    kBytes.Counted("QmKeyframeData").U32(0).U32(2).U32(KEYTYPE_LINEAR).Floats({0, 0, 0, 0, 1, 10, 0, 0}).U32(0);
    kBytes.U32(1).I32(0);
    QmRef<QmObject> spTop = AnimTest::LoadTop(kBytes);
    auto* pkSequence = QmDynamicCast<QmSequence>(spTop.Get());
    ASSERT_NE(pkSequence, nullptr);
    EXPECT_STREQ(pkSequence->GetName(), "walk");
    EXPECT_STREQ(pkSequence->GetNameAt(0), "a");
    ASSERT_NE(pkSequence->GetControllerAt(0), nullptr);
    EXPECT_EQ(pkSequence->GetTextKeys()->GetNumKeys(), 1u);
    EXPECT_EQ(SaveBytes(pkSequence), kBytes.Get());
    // The copy has to match in content, including the linked text keys and controller, although it
    // is a separate object.
    QmRef<QmObject> spCopy = pkSequence->Duplicate();
    EXPECT_TRUE(spCopy->IsSameAs(pkSequence));
}

TEST(QmSequence, OlderFilesPairHelperNamesWithControllers) {
    // Version 4.1.0.2: a stream helper whose extra data are the text keys, then "a", "b".
    QmfBytes kBytes;
    kBytes.Header(0x04010002, 7, "Quellmarin File Format, Version 4.1.0.2");
    // The helper starts two chains: its extra data at record 1, which run 1, 2, 3, and its
    // controllers at record 4, which run 4, 5. Pairing goes by position once the text keys are
    // passed: the first string goes with the first controller, the second with the second.
    kBytes.Counted("QmSequenceStreamHelper").Named("idle", 1, 4);
    kBytes.Counted("QmTextKeyExtraData").I32(2).U32(0).U32(1).F32(0).Counted("start");
    kBytes.Counted("QmStringExtraData").I32(3).U32(0).Counted("a");
    kBytes.Counted("QmStringExtraData").I32(-1).U32(0).Counted("b");
    AnimTest::ControllerBase(kBytes.Counted("QmKeyframeController"), 5, 12, 0.0f, 1.0f, -1).I32(6);
    // Both controllers link to record 6, so one keyframe data object serves the two of them.
    AnimTest::ControllerBase(kBytes.Counted("QmKeyframeController"), -1, 12, 0.0f, 1.0f, -1).I32(6);
    kBytes.Counted("QmKeyframeData").U32(0).U32(1).U32(KEYTYPE_LINEAR).Floats({0, 1, 2, 3}).U32(0);
    kBytes.U32(1).I32(0);
    const std::filesystem::path kDir = std::filesystem::path("anim_test_files");
    std::filesystem::create_directories(kDir);
    // The path stays relative to the working directory because the manager, used further down with
    // the same path, refuses absolute names.
    const std::string kPath = (kDir / "idle_old.qmf").string();
    std::FILE* pkFile = std::fopen(kPath.c_str(), "wb");
    ASSERT_NE(pkFile, nullptr);
    std::fwrite(kBytes.Data(), 1, kBytes.Size(), pkFile);
    std::fclose(pkFile);

    // Index 0 picks the file's first top object. With a null name the sequence takes the helper's
    // own name, "idle".
    QmRef<QmSequence> spSequence = QmSequence::CreateFromFile(kPath.c_str(), 0, nullptr);
    ASSERT_NE(spSequence, nullptr);
    EXPECT_STREQ(spSequence->GetName(), "idle");
    ASSERT_EQ(spSequence->GetControllerCount(), 2u);
    EXPECT_STREQ(spSequence->GetNameAt(1), "b");
    EXPECT_NE(spSequence->GetControllerAt(1), nullptr);
    ASSERT_NE(spSequence->GetTextKeys(), nullptr);
    // The top list has a single entry, so index 1 names nothing and the result is null.
    EXPECT_EQ(QmSequence::CreateFromFile(kPath.c_str(), 1, nullptr), nullptr);

    // Through the manager, with binding and a new name; names outside the data roots are refused.
    Character kCharacter;
    // The sequence is registered under "rest" in place of "idle", and the last argument asks for
    // binding, which is why its second entry, "b", already has a target.
    EXPECT_TRUE(kCharacter.pkManager->AddSequenceFromFile(kPath.c_str(), "rest", 0, true));
    ASSERT_NE(kCharacter.pkManager->GetSequence("rest"), nullptr);
    EXPECT_EQ(kCharacter.pkManager->GetSequence("rest")->GetTargetAt(1), kCharacter.pkB);
    const std::string kAbsolute = std::filesystem::absolute(kPath).string();
    // In order: an absolute path, a climb at the start, a climb hidden behind a folder and written
    // with backslashes (one level down, two up, so one above the start), a drive letter, and an
    // empty name.
    for (const std::string& kBad : {kAbsolute, std::string("../") + kPath, std::string("x\\..\\..\\y.qmf"),
                                    std::string("C:\\y.qmf"), std::string()}) {
        EXPECT_FALSE(kCharacter.pkManager->AddSequenceFromFile(kBad.c_str(), "bad", 0, false)) << kBad;
    }
}

TEST(QmSequence, BindingFollowsDepthFirstOrder) {
    Character kCharacter;
    QmRef<QmSequence> spInOrder = new QmSequence;
    // The controllers can be null here, since binding looks up targets by name alone.
    spInOrder->AddController("root", nullptr);
    spInOrder->AddController("b", nullptr);
    std::uint32_t uiCursor = 0;
    // Entries may skip objects: after "root" the walk passes "a", which no entry names, and still
    // finds "b".
    EXPECT_TRUE(spInOrder->BindTargets(kCharacter.spRoot, uiCursor));
    EXPECT_EQ(spInOrder->GetTargetAt(1), kCharacter.pkB);
    QmRef<QmSequence> spOutOfOrder = new QmSequence;
    spOutOfOrder->AddController("b", nullptr);
    spOutOfOrder->AddController("a", nullptr);
    uiCursor = 0;
    // "b" is found first, and "a" lies before it in the walk. The search goes on from the last
    // match and does not start over, so "a" is not found.
    EXPECT_FALSE(spOutOfOrder->BindTargets(kCharacter.spRoot, uiCursor));
    // The cursor stays on the first entry that found no target, which tells a caller which name
    // failed.
    EXPECT_EQ(uiCursor, 1u);
    EXPECT_EQ(spOutOfOrder->GetTargetAt(1), nullptr);
}

TEST(QmKeyframeManager, FailedAddSequenceClearsTheManagerPointer) {
    Character kCharacter;
    QmRef<QmSequence> spSequence = Slide("slide", 0, 10);
    // No object of the character has this name, so binding fails although the entry for "a" could
    // be bound.
    spSequence->AddController("missing", nullptr);
    EXPECT_FALSE(kCharacter.pkManager->AddSequence(spSequence, true));
    // The sequence's manager pointer marks it as taken. Left set after a failed add, it would make
    // other managers refuse the sequence, as happens to spGood below.
    EXPECT_EQ(spSequence->m_pkManager, nullptr);
    EXPECT_EQ(kCharacter.pkManager->GetSequenceCount(), 0u);
    // The same sequence can go to another manager afterwards.
    Character kOther;
    // This add fails for the same reason as the first one: "missing" is not in this character
    // either.
    EXPECT_FALSE(kOther.pkManager->AddSequence(spSequence, true));
    QmRef<QmSequence> spGood = Slide("slide", 0, 10);
    EXPECT_TRUE(kOther.pkManager->AddSequence(spGood, true));
    EXPECT_FALSE(kCharacter.pkManager->AddSequence(spGood, true));  // belongs to kOther
    // A second sequence under the same name replaces the first.
    QmRef<QmSequence> spReplacement = Slide("slide", 5, 6);
    EXPECT_TRUE(kOther.pkManager->AddSequence(spReplacement, true));
    EXPECT_EQ(kOther.pkManager->GetSequence("slide"), spReplacement.Get());
    // The replaced sequence is still alive through spGood, so its pointer has to be cleared: it no
    // longer belongs to kOther.
    EXPECT_EQ(spGood->m_pkManager, nullptr);
}

TEST(QmKeyframeManager, ActivationAndPriorities) {
    Character kCharacter;
    QmKeyframeManager* pkManager = kCharacter.pkManager;
    ASSERT_TRUE(pkManager->AddSequence(Slide("low", 0, 10), true));
    // Both sequences drive "a", with x ranges far enough apart that the position shows which one
    // is applied.
    ASSERT_TRUE(pkManager->AddSequence(Slide("high", 100, 110), true));
    // Stopping a sequence that is not running reports false, as does starting one that already
    // runs, two lines on.
    EXPECT_FALSE(pkManager->DeactivateSequence("low"));
    EXPECT_TRUE(pkManager->ActivateSequence("low", 0));
    EXPECT_FALSE(pkManager->ActivateSequence("low", 0));
    EXPECT_EQ(pkManager->GetSequence("low")->m_eState, QmKeyframeManager::ACTIVE);
    pkManager->Update(0.5f);
    EXPECT_FLOAT_EQ(kCharacter.pkA->GetTranslate().x, 5.0f);
    // A higher priority suppresses the lower one on the same target.
    EXPECT_TRUE(pkManager->ActivateSequence("high", 5));
    // The time may go backwards, since the pose depends on the time passed in and not on the step:
    // "high" at 0.25 gives 100 + 10 * 0.25 = 102.5.
    pkManager->Update(0.25f);
    EXPECT_FLOAT_EQ(kCharacter.pkA->GetTranslate().x, 102.5f);
    EXPECT_TRUE(pkManager->DeactivateSequence("high"));
    EXPECT_TRUE(pkManager->DeactivateAllSequences());
    // Once nothing is active, the target's own controller chain has to be empty again.
    EXPECT_EQ(kCharacter.pkA->FirstController(), nullptr);
    // The controllers left the scene's chains: the plain scene update does not run them.
    EXPECT_EQ(pkManager->GetSequence("low")->m_eState, QmKeyframeManager::INACTIVE);
}

TEST(QmSequence, NextTextKeyTime) {
    struct Case {
        QmTimeController::CycleType eCycle;
        const char* pcKey;
        float fTime;
        float fExpected;
    };
    // Keys "step" at 0.25 and 0.75 on a [0, 1] root.
    const Case akCases[] = {
        {QmTimeController::LOOP, "step", 0.5f, 0.75f},
        {QmTimeController::LOOP, "step", 0.8f, 1.25f},   // only earlier keys: one cycle later
        {QmTimeController::LOOP, "", 0.5f, 1.0f},        // no match: the first key's time e = lo, one cycle on
        {QmTimeController::CLAMP, "step", 0.8f, 0.8f},   // not found: lo, clamped to now... see below
    };
    for (const Case& c : akCases) {
        QmRef<QmSequence> spSequence = new QmSequence;
        // The controller of the "root" entry supplies the cycle type and the range for the search.
        // The sequence has no manager and is not activated, so fTime is used without any offset.
        QmKeyframeController* pkRoot = PosController({0, 1}, {{0, 0, 0}, {1, 0, 0}}, c.eCycle);
        spSequence->AddController("root", pkRoot);
        QmRef<QmTextKeyExtraData> spKeys = new QmTextKeyExtraData;
        spKeys->AddKey(0.25f, "step");
        spKeys->AddKey(0.75f, "step");
        spSequence->SetTextKeys(spKeys);
        // With LOOP, a matching key still ahead wins: from 0.5 the answer is 0.75. From 0.8 both
        // keys have passed, so the earliest, 0.25, is moved on by the cycle length of 1 to 1.25.
        const float fResult = spSequence->NextTextKeyTime(c.pcKey, c.fTime);
        if (c.eCycle == QmTimeController::CLAMP) {
            // CLAMP without a later key: e = lo, so the answer lies s - lo before now.
            EXPECT_FLOAT_EQ(fResult, 0.0f) << c.pcKey;
        } else {
            EXPECT_FLOAT_EQ(fResult, c.fExpected) << c.pcKey << " " << c.fTime;
        }
    }
}

TEST(QmKeyframeManager, CumulativeRootMovesOnEachCycle) {
    Character kCharacter;
    // Set before the walk is added and activated; activation then marks the sequence as
    // accumulating, which is checked below.
    kCharacter.pkManager->m_bCumulative = true;
    QmRef<QmSequence> spWalk = new QmSequence;
    spWalk->SetName("walk");
    spWalk->AddController("root", PosController({0, 1}, {{0, 0, 0}, {0, 10, 0}}));
    ASSERT_TRUE(kCharacter.pkManager->AddSequence(spWalk, true));
    // The loop delta is the last root key minus the first, and it is already known once the
    // sequence has been added.
    EXPECT_EQ(spWalk->m_kLoopTranslate, QmPoint3(0, 10, 0));
    ASSERT_TRUE(kCharacter.pkManager->ActivateSequence("walk", 0));
    EXPECT_TRUE(spWalk->m_bAccumulates);
    // Ticks of 0.25 s: each wrap of the root's time adds the loop delta of 10.
    for (int iTick = 0; iTick <= 15; ++iTick) {
        const float fTime = 0.25f * static_cast<float>(iTick);
        kCharacter.pkManager->Update(fTime);
        // Without accumulation y would fall back to 0 at each wrap. At the last tick, 3.75, the
        // root's time within the cycle gives 7.5 and three wraps add 30, so y is 37.5.
        EXPECT_NEAR(kCharacter.spRoot->GetTranslate().y, 10.0f * fTime, 1e-4f) << fTime;
    }
}

TEST(QmKeyframeManager, BlendFromPoseIsHalfWayAtHalfTime) {
    Character kCharacter;
    QmKeyframeManager* pkManager = kCharacter.pkManager;
    ASSERT_TRUE(pkManager->AddSequence(Slide("slide", 10, 30), true));
    // This is the pose the blend starts from. It differs from the slide in y as well, so the test
    // sees both coordinates move.
    kCharacter.pkA->SetTranslate({0, 4, 0});
    // First update at t0 = 2, end at 2.5: the destination's pose at 2.5 is its start key (offset).
    ASSERT_TRUE(pkManager->BlendFromPose("slide", nullptr, 2.5f, 0));
    pkManager->Update(2.0f);
    // While the blend runs, the starting pose is kept as a sequence of its own under a reserved
    // name; it is gone again once the blend has ended.
    EXPECT_NE(pkManager->GetSequence(QmKeyframeManager::TEMP_BLEND_SOURCE), nullptr);
    // Half of the span from 2 to 2.5 has passed, so the result is midway between (0, 4, 0) and the
    // slide's start (10, 0, 0), which is (5, 2, 0).
    pkManager->Update(2.25f);
    EXPECT_NEAR(kCharacter.pkA->GetTranslate().x, 5.0f, 1e-5f);
    EXPECT_NEAR(kCharacter.pkA->GetTranslate().y, 2.0f, 1e-5f);
    pkManager->Update(2.75f);
    EXPECT_EQ(pkManager->GetSequence("slide")->m_eState, QmKeyframeManager::ACTIVE);
    EXPECT_EQ(pkManager->GetSequence(QmKeyframeManager::TEMP_BLEND_SOURCE), nullptr);
    // The slide's time counts from the end of the blend: 2.75 - 2.5 = 0.25, and 10 + 20 * 0.25 =
    // 15.
    EXPECT_NEAR(kCharacter.pkA->GetTranslate().x, 15.0f, 1e-4f);
}

TEST(QmKeyframeManager, BlendReachesTheTextKeyAtTheEnd) {
    Character kCharacter;
    QmRef<QmSequence> spSequence = new QmSequence;
    spSequence->SetName("run");
    // x equals the sequence's own time over the whole range, so the position read at the end is
    // the sequence time itself.
    spSequence->AddController("a", PosController({0, 4}, {{0, 0, 0}, {4, 0, 0}}, QmTimeController::CLAMP));
    QmRef<QmTextKeyExtraData> spKeys = new QmTextKeyExtraData;
    spKeys->AddKey(2.0f, "start");
    spSequence->SetTextKeys(spKeys);
    ASSERT_TRUE(kCharacter.pkManager->AddSequence(spSequence, true));
    ASSERT_TRUE(kCharacter.pkManager->BlendFromPose("run", "start", 10.0f, 0));
    // The offset is the key's time minus the blend's end time, 2 - 10 = -8, so the sequence
    // reaches "start" exactly at 10.
    EXPECT_FLOAT_EQ(spSequence->m_fOffset, -8.0f);
    // The first update fixes the start of the blend, so one is needed before the end time. The
    // next comes after the end, where the sequence time is 10.5 - 8 = 2.5.
    kCharacter.pkManager->Update(9.0f);
    kCharacter.pkManager->Update(10.5f);
    EXPECT_NEAR(kCharacter.pkA->GetTranslate().x, 2.5f, 1e-5f);
}

TEST(QmKeyframeManager, SumWeights) {
    // The two ends of the weight range and a value between them. Each pass builds a new character,
    // so no sum or weight carries over.
    for (float fWeight : {0.0f, 1.0f, 0.25f}) {
        Character kCharacter;
        QmKeyframeManager* pkManager = kCharacter.pkManager;
        ASSERT_TRUE(pkManager->AddSequence(Slide("first", 0, 0), true));
        ASSERT_TRUE(pkManager->AddSequence(Slide("second", 8, 8), true));
        ASSERT_TRUE(pkManager->SumActivate("first", "second", fWeight));
        EXPECT_FALSE(pkManager->SumActivate("first", "second", fWeight));
        // 1.5 lies outside the range 0 to 1 and is ignored, not clamped: the weight given to
        // SumActivate stays.
        pkManager->SetSumWeight(1.5f);
        EXPECT_EQ(pkManager->GetSumWeight(), fWeight);
        pkManager->Update(0.5f);
        // Both sequences hold still, at x 0 and x 8, so the sum depends only on the weight of the
        // second: 0.25 gives 2.
        EXPECT_FLOAT_EQ(kCharacter.pkA->GetTranslate().x, 8.0f * fWeight);
        EXPECT_TRUE(pkManager->StopSum("first", "second"));
    }
}

TEST(QmKeyframeManager, RecordsByLinkAndByFile) {
    Character kCharacter;
    ASSERT_TRUE(kCharacter.pkManager->AddSequence(Slide("slide", 0, 10), true));
    QmRef<QmSequence> spFiled = Slide("filed", 0, 1);
    // A sequence with a file name is saved as a reference to that file and index, while "slide",
    // which has none, is saved as a linked record.
    spFiled->SetFileName("Data\\walk.qmf");
    spFiled->SetFileIndex(2);
    ASSERT_TRUE(kCharacter.pkManager->AddSequence(spFiled, false));
    // Saving the root is enough, because the manager is reached through the root's controller
    // chain and the sequence through the manager.
    const std::vector<unsigned char> kSaved = SaveBytes(kCharacter.spRoot);
    QmRef<QmObject> spBack = AnimTest::LoadTop(kSaved);
    QmNode* pkRoot = QmDynamicCast<QmNode>(spBack.Get());
    ASSERT_NE(pkRoot, nullptr);
    auto* pkManager = QmDynamicCast<QmKeyframeManager>(pkRoot->FirstController());
    ASSERT_NE(pkManager, nullptr);
    // The sequence by link came back and bound to the copy's objects; the file one is missing.
    QmSequence* pkSlide = pkManager->GetSequence("slide");
    ASSERT_NE(pkSlide, nullptr);
    EXPECT_EQ(pkSlide->GetTargetAt(0), pkRoot->GetAt(0));
    // A sequence whose file cannot be loaded is left out, and the rest of the manager still loads.
    EXPECT_EQ(pkManager->GetSequence("filed"), nullptr);
}

TEST(QmTimeController, StartAndStopAnimationsReachRealControllers) {
    // A keyframe controller on a child and an alpha controller on its material property.
    QmRef<QmNode> spRoot = new QmNode;
    QmNode* pkChild = new QmNode;
    spRoot->AddChild(pkChild);
    QmKeyframeController* pkKeyframe = PosController({0, 1}, {{0, 0, 0}, {1, 0, 0}});
    pkKeyframe->SetTarget(pkChild);
    QmMaterialProperty* pkMaterial = new QmMaterialProperty;
    pkChild->AddProperty(pkMaterial);
    QmAlphaController* pkAlpha = new QmAlphaController;
    pkAlpha->ReplaceKeys(2, FloatKeys({0, 1}, {0, 1}), KEYTYPE_LINEAR);
    pkAlpha->SetTarget(pkMaterial);
    // The call goes down from the root to the child and on to the child's properties, so it also
    // reaches the alpha controller, which is attached to no node.
    QmTimeController::StopAnimations(spRoot);
    EXPECT_FALSE(pkKeyframe->IsActive());
    EXPECT_FALSE(pkAlpha->IsActive());
    // Time moves on while both controllers are stopped, so the child has to stay at the origin.
    spRoot->UpdateDown(0.5f, true);
    EXPECT_EQ(pkChild->GetTranslate(), QmPoint3());
    QmTimeController::StartAnimations(spRoot);
    EXPECT_TRUE(pkKeyframe->IsActive());
    EXPECT_TRUE(pkAlpha->IsActive());
    // The keys are read at the time passed in, not at the time since the restart, so both values,
    // which run from 0 to 1 over one second, are 0.75.
    spRoot->UpdateDown(0.75f, true);
    EXPECT_FLOAT_EQ(pkChild->GetTranslate().x, 0.75f);
    EXPECT_FLOAT_EQ(pkMaterial->GetAlpha(), 0.75f);
}

TEST(QmKeyframeManager, AccumulatedTransformKeepsTheRootScale) {
    // A root of scale 2: a drifted accumulator is re-orthonormalised with columns of length 2.
    Character kCharacter;
    // The manager has to take the column length from the root's scale. With an assumed length of
    // 1, the matrix below would count as drifted.
    kCharacter.spRoot->SetScale(2.0f);
    QmMatrix3x3 kScaled;
    kScaled.MakeDiagonal(2.0f, 2.0f, 2.0f);
    kCharacter.pkManager->SetAccumulatedTransform(kScaled, {1, 2, 3});
    QmMatrix3x3 kOut;
    QmPoint3 kTranslate;
    kCharacter.pkManager->GetAccumulatedTransform(kOut, kTranslate);
    EXPECT_EQ(kOut, kScaled);  // within tolerance: kept as given
    QmMatrix3x3 kDrifted;
    kDrifted.MakeDiagonal(2.0f, 2.3f, 2.0f);
    // Two faults at once: 2.3 is the wrong length for a column, and the entry off the diagonal
    // leaves two columns no longer perpendicular. The checks below cover both, length and dot
    // product.
    kDrifted(0, 1) = 0.2f;
    kCharacter.pkManager->SetAccumulatedTransform(kDrifted, {0, 0, 0});
    kCharacter.pkManager->GetAccumulatedTransform(kOut, kTranslate);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(kOut.GetColumn(c).Length(), 2.0f, 1e-5f) << c;
    EXPECT_NEAR(kOut.GetColumn(0).Dot(kOut.GetColumn(1)), 0.0f, 1e-5f);
}
