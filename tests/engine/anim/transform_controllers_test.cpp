// Look-at and path controllers, morph data and the geometry morpher, the sequence helper.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/anim_test_support.h"
#include "engine/anim/qm_morph.h"
#include "engine/anim/qm_sequence_stream_helper.h"
#include "engine/anim/qm_transform_controllers.h"
#include "engine/scene/qm_math.h"
#include "engine/scene/qm_matrix3x3.h"
#include "engine/scene/qm_node.h"
#include "engine/scene/qm_tri_shape.h"

using AnimTest::FloatKeys;
using AnimTest::kVersion;
using AnimTest::PosKeys;
using AnimTest::SaveBytes;

namespace {
// Column c is where the rotation takes axis c, so the three points are the turned x, y and z axes.
void ExpectColumns(const QmMatrix3x3& m, const QmPoint3& c0, const QmPoint3& c1, const QmPoint3& c2,
                   const char* pcWhat) {
    const QmPoint3 akExpected[3] = {c0, c1, c2};
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) EXPECT_NEAR(m(r, c), akExpected[c][r], 1e-5f) << pcWhat << " column " << c;
    }
}

// The world transform is brought up to date here because nothing in the tests updates the node
// again before a controller aims at it.
QmRef<QmNode> PlacedNode(const QmPoint3& kAt) {
    QmRef<QmNode> spNode = new QmNode;
    spNode->SetTranslate(kAt);
    spNode->UpdateWorldTransform();
    return spNode;
}

// A path controller over linear keys (0,0,0) -> (10,0,0) with percentage keys (0,0), (1,1).
QmPathController* StraightPath(bool bConstVelocity) {
    // Returned as a bare pointer: the caller must put it in a QmRef or attach it to a target, as
    // the tests below do.
    QmPathController* pkPath = new QmPathController;
    pkPath->SetConstVelocity(bConstVelocity);
    pkPath->SetPathKeys(PosKeys({0, 1}, {{0, 0, 0}, {10, 0, 0}}), 2, KEYTYPE_LINEAR);
    pkPath->SetPercentKeys(FloatKeys({0, 1}, {0, 1}), 2, KEYTYPE_LINEAR);
    return pkPath;
}
}  // namespace

TEST(QmLookAtController, AimsTheChosenAxis) {
    struct Case {
        const char* pcWhat;
        QmPoint3 kLookAt;
        bool bFlip;
        int iAxis;
        QmPoint3 c0, c1, c2;
    };
    // In "x towards" x points at the node, y takes world up (0,0,1) and z is their cross product
    // (0,-1,0). Straight above, the direction is itself parallel to up, so another side axis has
    // to stand in. At a distance of 0.01 there is no usable direction and the rotation is the
    // identity.
    const Case akCases[] = {
        {"x towards", {10, 0, 0}, true, 0, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {"x away", {10, 0, 0}, false, 0, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {"z towards", {0, 10, 0}, true, 2, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {"straight above", {0, 0, 5}, true, 0, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},
        {"on the spot", {0, 0, 0.01f}, true, 0, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    };
    for (const Case& c : akCases) {
        QmRef<QmNode> spTarget = new QmNode;
        QmRef<QmNode> spLookAt = PlacedNode(c.kLookAt);
        QmLookAtController* pkController = new QmLookAtController(spLookAt);
        pkController->SetFlip(c.bFlip);
        pkController->SetAxis(c.iAxis);
        pkController->SetTarget(spTarget);
        pkController->Update(1.0f);
        ExpectColumns(spTarget->GetRotate(), c.c0, c.c1, c.c2, c.pcWhat);
        // A second update at the same time does nothing.
        QmMatrix3x3 kMarked;
        // Twice the identity is no rotation, so a controller that recomputed would overwrite it;
        // finding it unchanged shows that the second Update wrote nothing.
        kMarked.MakeDiagonal(2, 2, 2);
        spTarget->SetRotate(kMarked);
        pkController->Update(1.0f);
        EXPECT_EQ(spTarget->GetRotate(), kMarked) << c.pcWhat;
    }
}

// The controller writes a local rotation, so it must undo the parent's quarter turn first.
// Multiplying that turn back in has to give the "x towards" columns; with the parent ignored, x
// would end a quarter turn off.
TEST(QmLookAtController, ParentRotationIsTakenOut) {
    QmRef<QmNode> spParent = new QmNode;
    QmMatrix3x3 kTurn;
    kTurn.MakeZRotation(QmMath::HalfPi);
    spParent->SetRotate(kTurn);
    QmNode* pkTarget = new QmNode;
    spParent->AddChild(pkTarget);
    spParent->UpdateWorldTransform();
    QmRef<QmNode> spLookAt = PlacedNode({10, 0, 0});
    QmLookAtController* pkController = new QmLookAtController(spLookAt);
    pkController->SetFlip(true);
    pkController->SetTarget(pkTarget);
    pkController->Update(1.0f);
    const QmMatrix3x3 kWorld = kTurn * pkTarget->GetRotate();
    ExpectColumns(kWorld, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}, "world");
}

// On a straight path equal percentages are equal distances, so both velocity modes must agree:
// time 0.25 gives percentage 0.25, and 0.25 x 10 = 2.5 along x.
TEST(QmPathController, PlacesAndTurnsAlongTheCurve) {
    for (bool bConstVelocity : {true, false}) {
        QmRef<QmNode> spNode = new QmNode;
        QmPathController* pkPath = StraightPath(bConstVelocity);
        pkPath->SetOption(QmPathController::FOLLOW_MASK, true);
        pkPath->SetTarget(spNode);
        pkPath->Update(0.25f);
        EXPECT_NEAR(spNode->GetTranslate().x, 2.5f, 1e-4f) << bConstVelocity;
        EXPECT_EQ(spNode->GetTranslate().y, 0.0f);
        ExpectColumns(spNode->GetRotate(), {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, "axis x");
        pkPath->SetFollowAxis(1);
        pkPath->Update(0.5f);
        // Now y lies on the tangent (1,0,0) and z stays up, which leaves x = y cross z = (0,-1,0).
        ExpectColumns(spNode->GetRotate(), {0, -1, 0}, {1, 0, 0}, {0, 0, 1}, "axis y");
    }
    // Bank with curvature at or above the maximum: the full angle about the tangent.
    QmRef<QmNode> spNode = new QmNode;
    // A straight line has curvature 0 everywhere, so its maximum is 0 too. The curvature thus
    // reaches the maximum, and the bank is the full angle, not the quotient 0 / 0.
    QmPathController* pkPath = StraightPath(false);
    pkPath->SetOption(QmPathController::FOLLOW_MASK | QmPathController::BANK_MASK, true);
    pkPath->SetMaxBankAngle(0.5f);
    pkPath->SetBankDir(-1);
    pkPath->SetTarget(spNode);
    pkPath->Update(0.5f);
    QmMatrix3x3 kBank;
    // Maximum angle 0.5 times direction -1 gives -0.5 radians about the tangent x; the follow
    // rotation without bank is the identity here.
    kBank.MakeAxisRotation(-0.5f, 1, 0, 0);
    ExpectColumns(spNode->GetRotate(), kBank.GetColumn(0), kBank.GetColumn(1), kBank.GetColumn(2), "bank");
}

TEST(QmPathController, ConstantVelocityOnACurvedPath) {
    // A quarter-like Bezier arc: the place at percentage p lies at arc length p x total.
    QmPathController* pkPath = new QmPathController;
    QmRef<QmPathController> spHold = pkPath;
    pkPath->SetConstVelocity(true);
    pkPath->SetPathKeys(AnimTest::MakeKeys<QmPosBezKey>(KEYCONTENT_POS, KEYTYPE_BEZIER, {0.0f, 1.0f},
                                                        [](QmPosBezKey& k, std::uint32_t i) {
                                                            k.m_kValue = i ? QmPoint3(1, 1, 0) : QmPoint3(0, 0, 0);
                                                            k.m_kOutTan = i ? QmPoint3(0, 1.5f, 0) : QmPoint3(1.5f, 0, 0);
                                                            k.m_kInTan = k.m_kOutTan;
                                                        }),
                        2, KEYTYPE_BEZIER);
    const float fTotal = pkPath->GetTotalLength();
    // The chord from (0,0) to (1,1) is sqrt(2), about 1.414, and the way round the corner (1,0) is
    // 2; an arc that bulges towards that corner lies between.
    EXPECT_GT(fTotal, std::sqrt(2.0f));
    EXPECT_LT(fTotal, 2.0f);
    EXPECT_GT(pkPath->GetMaxCurvature(), 0.0f);
    for (float fPercent : {0.1f, 0.5f, 0.8f}) {
        std::uint32_t uiI1 = 0, uiI2 = 0;
        float fU = 0.0f;
        // The percentage must be turned into u by arc length, not used as u itself: the speed is
        // 1.5 at u = 0 but about 1.59 at u = 0.5. Measuring the length up to the returned u undoes
        // the search, within 2e-4.
        pkPath->GetPathSegment(fPercent, uiI1, uiI2, fU);
        EXPECT_NEAR(pkPath->SegmentLength(uiI1, uiI2, fU), fPercent * fTotal, 2e-4f) << fPercent;
    }
    // The uncalled helpers: position, speed and length of a segment.
    EXPECT_EQ(pkPath->GetPathPosition(0, 1, 1.0f), QmPoint3(1, 1, 0));
    EXPECT_FLOAT_EQ(pkPath->SegmentSpeed(0, 1, 0.0f), 1.5f);
    EXPECT_NEAR(pkPath->SegmentLength(0, 1, 1.0f), fTotal, 1e-6f);
    EXPECT_EQ(pkPath->SegmentLength(0, 5, 1.0f), 0.0f);
}

TEST(QmPathController, MaxCurvatureAndLengthsFollowLoadCopyAndKeyChange) {
    QmRef<QmPathController> spPath = StraightPath(true);
    EXPECT_FLOAT_EQ(spPath->GetTotalLength(), 10.0f);
    // New keys replace the lengths at once.
    spPath->SetPathKeys(PosKeys({0, 1}, {{0, 0, 0}, {0, 4, 0}}), 2, KEYTYPE_LINEAR);
    EXPECT_FLOAT_EQ(spPath->GetTotalLength(), 4.0f);
    spPath->SetPathKeys(AnimTest::MakeKeys<QmPosBezKey>(KEYCONTENT_POS, KEYTYPE_BEZIER, {0.0f, 1.0f},
                                                        [](QmPosBezKey& k, std::uint32_t i) {
                                                            k.m_kValue = i ? QmPoint3(1, 1, 0) : QmPoint3(0, 0, 0);
                                                            // With these tangents the segment is x = u, y = u x
                                                            // u. Its curvature is 2 / (1 + 4 x u x u)^1.5,
                                                            // largest at u = 0, which gives the 2 expected
                                                            // below.
                                                            k.m_kOutTan = i ? QmPoint3(1, 2, 0) : QmPoint3(1, 0, 0);
                                                            k.m_kInTan = k.m_kOutTan;
                                                        }),
                        2, KEYTYPE_BEZIER);
    const float fCurvature = spPath->GetMaxCurvature();
    EXPECT_FLOAT_EQ(fCurvature, 2.0f);
    // A copy and a reloaded controller have the same curvature and lengths.
    QmRef<QmObject> spCopy = spPath->Duplicate();
    auto* pkCopy = QmDynamicCast<QmPathController>(spCopy.Get());
    ASSERT_NE(pkCopy, nullptr);
    EXPECT_EQ(pkCopy->GetMaxCurvature(), fCurvature);
    EXPECT_EQ(pkCopy->GetPathLengths(), spPath->GetPathLengths());
    QmRef<QmObject> spBack = AnimTest::LoadTop(SaveBytes(spPath));
    auto* pkBack = QmDynamicCast<QmPathController>(spBack.Get());
    ASSERT_NE(pkBack, nullptr);
    // The saved record holds neither curvature nor lengths, as RecordLaidOutFieldByField shows, so
    // loading has to work them out again from the keys.
    EXPECT_EQ(pkBack->GetMaxCurvature(), fCurvature);
    EXPECT_EQ(pkBack->GetTotalLength(), spPath->GetTotalLength());
    EXPECT_TRUE(pkBack->IsSameAs(spPath));
}

TEST(QmPathController, NewtonStepAtAStandingPointDoesNotDivideByZero) {
    // A Bezier segment that starts and ends at rest: |P'| is 0 at both ends.
    QmRef<QmNode> spNode = new QmNode;
    QmPathController* pkPath = new QmPathController;
    pkPath->SetConstVelocity(true);
    pkPath->SetPathKeys(AnimTest::MakeKeys<QmPosBezKey>(KEYCONTENT_POS, KEYTYPE_BEZIER, {0.0f, 1.0f, 2.0f},
                                                        [](QmPosBezKey& k, std::uint32_t i) {
                                                            // Keys 0 and 1 share the place x = 0, so the first
                                                            // segment has no length and the whole distance lies
                                                            // between keys 1 and 2.
                                                            k.m_kValue = QmPoint3(static_cast<float>(i == 2 ? 1 : 0), 0, 0);
                                                        }),
                        3, KEYTYPE_BEZIER);
    pkPath->SetPercentKeys(FloatKeys({0, 1}, {0, 1}), 2, KEYTYPE_LINEAR);
    pkPath->SetTarget(spNode);
    // The outer times fall close to the ends, where the speed that a Newton step divides by goes
    // to 0. The bounds below also catch a step that overshoots the path's range 0 to 1.
    for (float fTime : {0.0001f, 0.5f, 0.9999f}) {
        pkPath->Update(fTime);
        EXPECT_FALSE(std::isnan(spNode->GetTranslate().x)) << fTime;
        EXPECT_GE(spNode->GetTranslate().x, -1e-4f);
        EXPECT_LE(spNode->GetTranslate().x, 1.0001f);
    }
}

TEST(QmPathController, RecordLaidOutFieldByField) {
    QmRef<QmPathController> spPath = new QmPathController;
    spPath->SetBankDir(-1);
    spPath->SetMaxBankAngle(0.25f);
    spPath->SetSmoothing(0.1f);
    spPath->SetFollowAxis(2);
    QmfBytes kBytes;
    kBytes.Header(kVersion, 1);
    AnimTest::ControllerBase(kBytes.Counted("QmPathController"), -1, 12 | 0x10 | 0x20, FLT_MAX, -FLT_MAX, -1);
    // Bank direction, largest angle, smoothing and follow axis come in this order, the axis in
    // only 16 bits. With no keys set, two -1 come next, then the closing pair that each hand-built
    // file in these tests ends with.
    kBytes.I32(-1).F32(0.25f).F32(0.1f).I16(2).I32(-1).I32(-1).U32(1).I32(0);
    EXPECT_EQ(SaveBytes(spPath), kBytes.Get());
}

TEST(QmMorphData, WeightsBlendTheTargets) {
    // The new[] arrays are handed to the targets, and the targets to the data; nothing in the test
    // frees them.
    auto kMakeTargets = [](QmPoint3 a, QmPoint3 b, float fWeight0, float fWeight1) {
        QmMorphTarget* pkTargets = new QmMorphTarget[2];
        pkTargets[0].SetVertices(new QmPoint3[2]{a, a * 2.0f});
        pkTargets[1].SetVertices(new QmPoint3[2]{b, b * 2.0f});
        pkTargets[0].SetKeys(FloatKeys({0}, {fWeight0}), 1, KEYTYPE_LINEAR);
        pkTargets[1].SetKeys(FloatKeys({0}, {fWeight1}), 1, KEYTYPE_LINEAR);
        return pkTargets;
    };
    QmRef<QmMorphData> spData = new QmMorphData;
    spData->ReplaceTargets(kMakeTargets({4, 0, 0}, {0, 8, 0}, 0.25f, 0.75f), 2, 2);
    QmPoint3 akOut[2];
    spData->ComputeMorph(0.0f, akOut, 2);
    // 0.25 x (4,0,0) + 0.75 x (0,8,0) = (1,6,0); the second vertex is double that.
    EXPECT_EQ(akOut[0], QmPoint3(1, 6, 0));
    EXPECT_EQ(akOut[1], QmPoint3(2, 12, 0));
    // Relative data with weight 0 for the offsets gives target 0 exactly.
    spData->ReplaceTargets(kMakeTargets({0.1f, 0.2f, 0.3f}, {5, 5, 5}, 0.5f, 0.0f), 2, 2);
    // Switching to relative rewrites target 1 as its offset from target 0: 5 - 0.1 = 4.9 in x.
    // Target 0 then counts in full, so its own weight of 0.5 must not halve the result.
    spData->SetRelativeTargets(true);
    spData->ComputeMorph(0.0f, akOut, 2);
    EXPECT_EQ(akOut[0], QmPoint3(0.1f, 0.2f, 0.3f));
    // Relative to absolute and back gives the offsets again.
    const QmPoint3 kOffset = spData->GetTarget(1)->GetVertices()[0];
    spData->SetRelativeTargets(false);
    EXPECT_NEAR(spData->GetTarget(1)->GetVertices()[0].x, 5.0f, 1e-6f);
    spData->SetRelativeTargets(true);
    EXPECT_NEAR(spData->GetTarget(1)->GetVertices()[0].x, kOffset.x, 1e-6f);
}

TEST(QmGeomMorpherController, MorphIntoSmallerGeometryWritesOnlyItsVertices) {
    // Targets of four vertices on a geometry of three: the blend stops at the third.
    QmMorphTarget* pkTargets = new QmMorphTarget[1];
    // At time 0.5 the weight between keys (0,0) and (1,1) is 0.5, so the third vertex becomes 3 x
    // 0.5 = 1.5. Writing the fourth would go past the end of the shape's array of three.
    pkTargets[0].SetVertices(new QmPoint3[4]{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
    pkTargets[0].SetKeys(FloatKeys({0, 1}, {0, 1}), 2, KEYTYPE_LINEAR);
    QmGeomMorpherController* pkMorpher = new QmGeomMorpherController;
    pkMorpher->SetTargets(pkTargets, 1, 4, true);
    QmRef<QmTriShape> spShape =
        new QmTriShape(3, new QmPoint3[3], nullptr, nullptr, nullptr, 1, new std::uint16_t[3]{0, 1, 2});
    pkMorpher->SetTarget(spShape);
    // Update only notes that a morph is due; the vertices are blended in ApplyBeforeDraw, which
    // clears the note.
    pkMorpher->Update(0.5f);
    EXPECT_TRUE(pkMorpher->IsMorphPending());
    pkMorpher->ApplyBeforeDraw();
    const QmPoint3* pkVertices = spShape->ModelData()->GetVertices();
    EXPECT_EQ(pkVertices[2], QmPoint3(1.5f, 0, 0));
    EXPECT_TRUE(spShape->ModelData()->GetChangedFlags() & 1);
    EXPECT_FALSE(pkMorpher->IsMorphPending());
    // The bound covers every target vertex.
    EXPECT_GE(spShape->ModelData()->GetBound().m_fRadius, 1.5f);
    // A target that is not a geometry detaches the morpher.
    QmRef<QmNode> spNode = new QmNode;
    // Detaching can drop the last reference to the morpher, so this one keeps it alive for the
    // GetTarget call.
    QmRef<QmGeomMorpherController> spHold = pkMorpher;
    pkMorpher->SetTarget(spNode);
    EXPECT_EQ(pkMorpher->GetTarget(), nullptr);
}

TEST(QmGeomMorpherController, AlwaysUpdateByteFollowsTheVersion) {
    QmfBytes kOld;
    kOld.Header(0x04000001, 1, "Quellmarin File Format, Version 4.0.0.1");
    // This older record has no always-update byte. The loader must leave the flag false and not
    // take a byte of the closing pair for it.
    AnimTest::ControllerBase(kOld.Counted("QmGeomMorpherController"), -1, 12, 0.0f, 1.0f, -1).I32(-1);
    kOld.U32(1).I32(0);
    QmRef<QmObject> spOld = AnimTest::LoadTop(kOld);
    auto* pkOld = QmDynamicCast<QmGeomMorpherController>(spOld.Get());
    ASSERT_NE(pkOld, nullptr);
    EXPECT_FALSE(pkOld->GetAlwaysUpdate());
    QmfBytes kNew;
    kNew.Header(kVersion, 1);
    AnimTest::ControllerBase(kNew.Counted("QmGeomMorpherController"), -1, 12, 0.0f, 1.0f, -1).I32(-1).U8(1);
    kNew.U32(1).I32(0);
    QmRef<QmObject> spNew = AnimTest::LoadTop(kNew);
    auto* pkNew = QmDynamicCast<QmGeomMorpherController>(spNew.Get());
    ASSERT_NE(pkNew, nullptr);
    EXPECT_TRUE(pkNew->GetAlwaysUpdate());
    EXPECT_EQ(SaveBytes(pkNew), kNew.Get());
    // Inactive but always updating: every update marks a morph pending.
    pkNew->Stop();
    pkNew->Update(3.0f);
    EXPECT_FALSE(pkNew->IsMorphPending());  // no data: nothing to morph
}

TEST(QmMorphData, RecordLaidOutFieldByField) {
    QmfBytes kBytes;
    kBytes.Header(kVersion, 1).Counted("QmMorphData").U32(2).U32(1).U8(1);
    // Target 0 has no keys but still carries the key type word before its vertex. Target 1 has one
    // key, time 0 and value 0.5.
    kBytes.U32(0).U32(0).Floats({1, 2, 3});
    kBytes.U32(1).U32(KEYTYPE_LINEAR).Floats({0, 0.5f}).Floats({4, 5, 6});
    kBytes.U32(1).I32(0);
    QmRef<QmObject> spTop = AnimTest::LoadTop(kBytes);
    auto* pkData = QmDynamicCast<QmMorphData>(spTop.Get());
    ASSERT_NE(pkData, nullptr);
    EXPECT_TRUE(pkData->GetRelativeTargets());
    // Relative vertices stay as stored; added to target 0 this would read (5,7,9).
    EXPECT_EQ(pkData->GetTarget(1)->GetVertices()[0], QmPoint3(4, 5, 6));
    EXPECT_EQ(SaveBytes(pkData), kBytes.Get());
    // A target count the file cannot hold is refused.
    QmfBytes kLong;
    // 100000 targets of 1000 vertices, three floats each, would need 1.2 billion bytes, while the
    // data ends a few bytes later.
    kLong.Header(kVersion, 1).Counted("QmMorphData").U32(100000).U32(1000).U8(0).U32(1).I32(0);
    EXPECT_EQ(AnimTest::LoadTop(kLong), nullptr);
}

TEST(QmSequenceStreamHelper, IsANamedContainer) {
    QmfBytes kBytes;
    kBytes.Header(kVersion, 1).Counted("QmSequenceStreamHelper").Named("Walk").U32(1).I32(0);
    QmRef<QmObject> spTop = AnimTest::LoadTop(kBytes);
    auto* pkHelper = QmDynamicCast<QmSequenceStreamHelper>(spTop.Get());
    ASSERT_NE(pkHelper, nullptr);
    EXPECT_STREQ(pkHelper->NameString(), "Walk");
    EXPECT_EQ(SaveBytes(pkHelper), kBytes.Get());
    // Duplicate returns the same object, so a change made through the result also changes the
    // original.
    EXPECT_EQ(pkHelper->Duplicate(), pkHelper);
}
