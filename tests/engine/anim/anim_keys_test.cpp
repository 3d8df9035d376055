// Animation keys: evaluation with the remembered index, every interpolation form, the fill
// steps, insertion, range extraction and the refusal of bad key records.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/anim/anim_test_support.h"
#include "engine/anim/qm_anim_keys.h"

using AnimTest::FloatKeys;
using AnimTest::MakeKeys;
using AnimTest::PosKeys;

namespace {
// The content and type given here must be the pair the array was created with, because Delete gets
// both as plain numbers beside a base-class pointer.
void FreeKeys(std::uint32_t uiContent, std::uint32_t uiType, QmAnimKey* pkKeys) {
    QmKeyTables::Delete(uiContent, uiType, pkKeys);
}
// Builds the unit quaternion (w, x, y, z) from half the angle in radians, with iAxis 0, 1 or 2 for
// x, y or z. AxisAngle(0.3f, 2) is (cos 0.15, 0, 0, sin 0.15). Any other index leaves the vector
// part zero, so the result is then not of unit length for most angles.
QmQuat AxisAngle(float fAngle, int iAxis) {
    const float s = std::sin(0.5f * fAngle);
    return {std::cos(0.5f * fAngle), iAxis == 0 ? s : 0.0f, iAxis == 1 ? s : 0.0f, iAxis == 2 ? s : 0.0f};
}
// Turns b into a's hemisphere by the sign of the dot product, then compares component by
// component. A wrong overall sign therefore goes unnoticed here; a test that cares about it has to
// check a component itself.
void ExpectQuatNear(const QmQuat& a, const QmQuat& b, float fTol = 1e-5f) {
    // q and -q are one rotation.
    const float fSign = QmQuat::Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    EXPECT_NEAR(a.w, fSign * b.w, fTol);
    EXPECT_NEAR(a.x, fSign * b.x, fTol);
    EXPECT_NEAR(a.y, fSign * b.y, fTol);
    EXPECT_NEAR(a.z, fSign * b.z, fTol);
}
}  // namespace

TEST(QmKeyTables, RecordSizesAndTableRows) {
    struct Case {
        std::uint32_t uiContent, uiType, uiSize;
    };
    // Record sizes of the keys without pointers are those of the stored records.
    const Case akCases[] = {{0, 1, 12}, {0, 2, 20}, {0, 3, 32}, {1, 1, 20}, {1, 2, 68},
                            {1, 3, 80}, {2, 1, 24}, {2, 2, 40}, {2, 3, 68}, {3, 1, 24}};
    for (const Case& c : akCases) {
        // The routines sit in tables of function pointers, with Index turning a content and type
        // pair into the slot. The assertion after the call stops the test before a null array is
        // read.
        QmAnimKey* pkKeys = QmKeyTables::CreateArray[QmKeyTables::Index(c.uiContent, c.uiType)](3);
        ASSERT_NE(pkKeys, nullptr);
        EXPECT_EQ(pkKeys->m_uiSize, c.uiSize) << c.uiContent << "/" << c.uiType;
        EXPECT_EQ(QmKeyTables::StoredCount(pkKeys), 3u);
        // Callers hold a base-class pointer, so plain pointer arithmetic would step by the wrong
        // size. Reading a correct m_uiSize from the third record shows that KeyAt steps by the
        // real record size.
        EXPECT_EQ(QmKeyTables::KeyAt(pkKeys, 2)->m_uiSize, c.uiSize);
        FreeKeys(c.uiContent, c.uiType, pkKeys);
    }
    // Combinations without routines, and types past the table row, are refused.
    EXPECT_FALSE(QmKeyTables::IsValidType(KEYCONTENT_FLOAT, KEYTYPE_EULER));
    EXPECT_FALSE(QmKeyTables::IsValidType(KEYCONTENT_COLOR, KEYTYPE_BEZIER));
    EXPECT_FALSE(QmKeyTables::IsValidType(KEYCONTENT_POS, 5));
    // Added in 32-bit arithmetic, this value equals subtracting 1, which could land on a
    // neighbouring slot if only the final index were checked. The type has to be tested against
    // its own limit.
    EXPECT_FALSE(QmKeyTables::IsValidType(KEYCONTENT_ROT, 0xFFFFFFFFu));
    EXPECT_TRUE(QmKeyTables::IsValidType(KEYCONTENT_ROT, KEYTYPE_EULER));
    EXPECT_TRUE(QmKeyTables::IsValidType(KEYCONTENT_COLOR, KEYTYPE_NONE));
    // Every row registered already: registering again answers false.
    EXPECT_FALSE(QmKeyTables::RegisterRotEuler());
    EXPECT_FALSE(QmKeyTables::RegisterFloatLinear());
}

TEST(QmKeyTables, EvaluationAndTheRememberedIndex) {
    QmAnimKey* pkKeys = FloatKeys({0.0f, 1.0f, 2.0f, 4.0f}, {10.0f, 20.0f, 0.0f, 8.0f});
    // The index names the key that starts the segment in use. Time 3 lies halfway between the keys
    // at 2 and 4, so the value is 0 + 0.5 * (8 - 0) = 4 with index 2. Times before the first or
    // after the last key hold that key's value, and a time equal to a key's time selects that key,
    // not the end of the segment before it.
    struct Case {
        float fTime;
        float fValue;
        std::uint32_t uiIndex;
    };
    // Played in this order: forward, beyond both ends, then backwards.
    const Case akCases[] = {{-1.0f, 10.0f, 0}, {0.5f, 15.0f, 0}, {1.0f, 20.0f, 1}, {3.0f, 4.0f, 2},
                            {9.0f, 8.0f, 3},   {3.5f, 6.0f, 2},  {1.5f, 10.0f, 1}, {2.0f, 0.0f, 2}};
    // One index is carried through all the cases, so the result of each call is the starting point
    // of the next. The order of the rows matters: the step from 9 to 3.5 makes the search go back
    // from the last key.
    std::uint32_t uiIndex = 0;
    for (const Case& c : akCases) {
        EXPECT_FLOAT_EQ(QmKeyTables::FloatAt(pkKeys, 4, KEYTYPE_LINEAR, c.fTime, uiIndex), c.fValue) << c.fTime;
        EXPECT_EQ(uiIndex, c.uiIndex) << c.fTime;
    }
    // A single key gives its value at every time.
    QmAnimKey* pkOne = FloatKeys({2.0f}, {7.0f});
    // uiIndex still holds 2 from the loop above when the first of these calls is made, although
    // this array has one key. A remembered index larger than the array must do no harm here.
    for (float fTime : {-5.0f, 2.0f, 100.0f}) EXPECT_EQ(QmKeyTables::FloatAt(pkOne, 1, KEYTYPE_LINEAR, fTime, uiIndex), 7.0f);
    // With no array at all the result is the neutral value of the content: 0 for a float and the
    // identity, with w first, for a rotation.
    EXPECT_EQ(QmKeyTables::FloatAtOrDefault(nullptr, KEYTYPE_LINEAR, 1.0f, 0), 0.0f);
    EXPECT_EQ(QmKeyTables::RotAtOrDefault(nullptr, KEYTYPE_LINEAR, 1.0f, 0), QmQuat(1, 0, 0, 0));
    FreeKeys(KEYCONTENT_FLOAT, KEYTYPE_LINEAR, pkKeys);
    FreeKeys(KEYCONTENT_FLOAT, KEYTYPE_LINEAR, pkOne);
}

TEST(QmKeyTables, ATimeOrKeyTimeNotANumberHoldsTheLastKeyInsteadOfReadingPastTheArray) {
    // A damaged file or a run-away clock: with the remembered index on the last key, no
    // comparison finds a later key.
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float fLastKeyTime;
        float fTime;
    };
    // Each comparison with a NaN is false, whether it comes from the time asked for or from the
    // key. In the second case 1.5 would give 25 with the proper key times, but the last key's 30
    // is expected because the search can't place the time.
    const Case akCases[] = {{2.0f, fNaN}, {fNaN, 1.5f}};
    for (const Case& c : akCases) {
        QmAnimKey* pkKeys = FloatKeys({0.0f, 1.0f, 2.0f}, {10.0f, 20.0f, 30.0f});
        // The bad time is written after the array has been built, so the helper works on ordinary
        // times and only the evaluation meets the NaN.
        QmKeyTables::KeyAt(pkKeys, 2)->m_fTime = c.fLastKeyTime;
        // Starting on the last of three keys is the critical state: a search that went on from
        // here would read a fourth record.
        std::uint32_t uiIndex = 2;
        EXPECT_EQ(QmKeyTables::FloatAt(pkKeys, 3, KEYTYPE_LINEAR, c.fTime, uiIndex), 30.0f) << c.fTime;
        EXPECT_EQ(uiIndex, 2u);
        FreeKeys(KEYCONTENT_FLOAT, KEYTYPE_LINEAR, pkKeys);
    }
}

TEST(QmKeyTables, HermiteBezierFloatMatchesTheCubic) {
    // P(s) with P0 = 1, P1 = 3, out-tangent 2, in-tangent -4 checked against the Hermite basis
    // in double precision at several s.
    QmAnimKey* pkKeys = MakeKeys<QmFloatBezKey>(KEYCONTENT_FLOAT, KEYTYPE_BEZIER, {0.0f, 2.0f},
                                                [](QmFloatBezKey& k, std::uint32_t i) {
                                                    k.m_fValue = i ? 3.0f : 1.0f;
                                                    // Both keys get the same tangents, but the one
                                                    // segment uses just the first key's out-tangent and
                                                    // the second key's in-tangent.
                                                    k.m_fOutTan = 2.0f;
                                                    k.m_fInTan = -4.0f;
                                                });
    for (double s : {0.0, 0.25, 0.5, 0.9}) {
        // At s = 0.5 the four weights are 0.5, 0.125, 0.5 and -0.125, so the expected value is 0.5
        // + 0.25 + 1.5 + 0.5 = 2.75.
        const double h00 = 2 * s * s * s - 3 * s * s + 1, h10 = s * s * s - 2 * s * s + s;
        const double h01 = -2 * s * s * s + 3 * s * s, h11 = s * s * s - s * s;
        const double dExpected = h00 * 1 + h10 * 2 + h01 * 3 + h11 * -4;
        std::uint32_t uiIndex = 0;
        // The segment lasts 2 time units, hence time 2 * s. The tangents enter the expected value
        // unscaled, which fixes their unit: change per whole segment, not per unit of time.
        EXPECT_NEAR(QmKeyTables::FloatAt(pkKeys, 2, KEYTYPE_BEZIER, static_cast<float>(2 * s), uiIndex), dExpected, 1e-5);
    }
    FreeKeys(KEYCONTENT_FLOAT, KEYTYPE_BEZIER, pkKeys);
}

TEST(QmKeyTables, TcbWithZeroParametersGivesCatmullRomTangents) {
    const std::vector<QmPoint3> kValues = {{0, 0, 0}, {1, 2, 0}, {3, 3, 1}, {4, 0, 2}};
    // Only times and values are set here. The tangents are read straight afterwards without a fill
    // call in the test, so MakeKeys has to have run the fill step already.
    QmAnimKey* pkKeys = MakeKeys<QmPosTCBKey>(KEYCONTENT_POS, KEYTYPE_TCB, {0.0f, 1.0f, 2.0f, 3.0f},
                                              [&](QmPosTCBKey& k, std::uint32_t i) { k.m_kValue = kValues[i]; });
    // Only the inner keys have a neighbour on both sides. For key 1 the tangent is half of (3, 3,
    // 1) - (0, 0, 0), that is (1.5, 1.5, 0.5).
    for (std::uint32_t i = 1; i < 3; ++i) {
        const QmPosTCBKey& k = *static_cast<QmPosTCBKey*>(QmKeyTables::KeyAt(pkKeys, i));
        const QmPoint3 kCatmullRom = (kValues[i + 1] - kValues[i - 1]) * 0.5f;
        for (int c = 0; c < 3; ++c) {
            EXPECT_FLOAT_EQ(k.m_kInTan[c], kCatmullRom[c]);
            EXPECT_FLOAT_EQ(k.m_kOutTan[c], kCatmullRom[c]);
        }
    }
    // The curve passes through its keys and is continuous at them.
    std::uint32_t uiIndex = 0;
    const QmPoint3 kAtKey = QmKeyTables::PosAt(pkKeys, 4, KEYTYPE_TCB, 2.0f, uiIndex);
    EXPECT_EQ(kAtKey, kValues[2]);
    // This time falls in the segment before the key, so the index has to step back from 2 to 1.
    // With an end tangent of 1.5 in x the curve is at about 2.99985, well inside the tolerance.
    const QmPoint3 kJustBefore = QmKeyTables::PosAt(pkKeys, 4, KEYTYPE_TCB, 1.9999f, uiIndex);
    EXPECT_NEAR(kJustBefore.x, 3.0f, 1e-3f);
    FreeKeys(KEYCONTENT_POS, KEYTYPE_TCB, pkKeys);

    // Float TCB ends use reflected neighbours: with two keys the tangent is the difference.
    QmAnimKey* pkFloat = MakeKeys<QmFloatTCBKey>(KEYCONTENT_FLOAT, KEYTYPE_TCB, {0.0f, 5.0f},
                                                 [](QmFloatTCBKey& k, std::uint32_t i) { k.m_fValue = i ? 6.0f : 2.0f; });
    const auto& kFirst = *static_cast<QmFloatTCBKey*>(pkFloat);
    // Reflecting 6 about the first value 2 gives -2 as the missing neighbour, and half of 6 - (-2)
    // is 4. The gap of 5 between the key times does not enter.
    EXPECT_FLOAT_EQ(kFirst.m_fOutTan, 4.0f);
    EXPECT_FLOAT_EQ(kFirst.m_fInTan, 4.0f);
    FreeKeys(KEYCONTENT_FLOAT, KEYTYPE_TCB, pkFloat);
}

TEST(QmKeyTables, RotationSignFixPreventsASpin) {
    const QmQuat q0 = AxisAngle(0.2f, 2);
    // Its dot product with q0 is negative. Interpolating between the two as they stand would take
    // the long way round instead of the 0.2 radians that separate them.
    const QmQuat q1 = -AxisAngle(0.4f, 2);  // the same rotation as +, the far hemisphere
    QmAnimKey* pkKeys = MakeKeys<QmRotKey>(KEYCONTENT_ROT, KEYTYPE_LINEAR, {0.0f, 1.0f},
                                           [&](QmRotKey& k, std::uint32_t i) { k.m_kQuat = i ? q1 : q0; });
    std::uint32_t uiIndex = 0;
    const QmQuat kMid = QmKeyTables::RotAt(pkKeys, 2, KEYTYPE_LINEAR, 0.5f, uiIndex);
    ExpectQuatNear(kMid, AxisAngle(0.3f, 2));
    // ExpectQuatNear accepts either sign, so this line fixes it: w must be near cos 0.15 = 0.989,
    // which keeps the result in the first key's hemisphere.
    EXPECT_GT(kMid.w, 0.9f);
    FreeKeys(KEYCONTENT_ROT, KEYTYPE_LINEAR, pkKeys);
}

TEST(QmKeyTables, SquadRowsPassThroughKeysAndStayOnOneAxis) {
    for (std::uint32_t uiType : {KEYTYPE_BEZIER, KEYTYPE_TCB}) {
        const float afAngles[] = {0.0f, 0.5f, 1.5f, 1.7f};
        // The record class depends on uiType, which is known only at run time, so the array comes
        // from the table and the common members are written through QmRotKey.
        QmAnimKey* pkKeys = QmKeyTables::CreateArray[QmKeyTables::Index(KEYCONTENT_ROT, uiType)](4);
        for (std::uint32_t i = 0; i < 4; ++i) {
            QmRotKey& k = *static_cast<QmRotKey*>(QmKeyTables::KeyAt(pkKeys, i));
            k.m_fTime = static_cast<float>(i);
            k.m_kQuat = AxisAngle(afAngles[i], 1);
        }
        // The fill step needs the times and rotations of the whole array, so it must come after
        // the loop above and before the first evaluation.
        QmKeyTables::FillDerived[QmKeyTables::Index(KEYCONTENT_ROT, uiType)](pkKeys, 4);
        std::uint32_t uiIndex = 0;
        for (std::uint32_t i = 0; i < 4; ++i) {
            ExpectQuatNear(QmKeyTables::RotAt(pkKeys, 4, uiType, static_cast<float>(i), uiIndex), AxisAngle(afAngles[i], 1));
        }
        // Rotations about one axis stay about it, with angles between the neighbours.
        const QmQuat kMid = QmKeyTables::RotAt(pkKeys, 4, uiType, 1.5f, uiIndex);
        EXPECT_NEAR(kMid.x, 0.0f, 1e-6f);
        EXPECT_NEAR(kMid.z, 0.0f, 1e-6f);
        // Recovers the full angle from the half angle in y and w. This holds only because x and z
        // were just found to be near 0 and the rotation is about y alone.
        const float fAngle = 2.0f * std::atan2(kMid.y, kMid.w);
        EXPECT_GT(fAngle, 0.5f);
        EXPECT_LT(fAngle, 1.5f);
        FreeKeys(KEYCONTENT_ROT, uiType, pkKeys);
    }
}

TEST(QmKeyTables, EulerAxesComposeInTheirOrder) {
    QmAnimKey* pkKeys = QmKeyTables::CreateArray[QmKeyTables::Index(KEYCONTENT_ROT, KEYTYPE_EULER)](1);
    QmEulerRotKey& kEuler = *static_cast<QmEulerRotKey*>(pkKeys);
    kEuler.m_uiAxisOrder = AXES_XYZ;
    // Slot 2 is the z axis. The other two slots are left as created, and the result expected below
    // is a pure z rotation, so an axis without keys must count as no rotation. The axis array is
    // not freed by this test itself; it goes with the Euler key.
    kEuler.m_apkKeys[2] = static_cast<QmFloatKey*>(FloatKeys({0.0f, 1.0f}, {0.0f, 1.0f}));
    kEuler.m_auiNumKeys[2] = 2;
    kEuler.m_auiKeyType[2] = KEYTYPE_LINEAR;
    std::uint32_t uiIndex = 0;
    ExpectQuatNear(QmKeyTables::RotAt(pkKeys, 1, KEYTYPE_EULER, 0.5f, uiIndex), AxisAngle(0.5f, 2));

    // x first, then y: the product is Qy * Qx.
    kEuler.m_apkKeys[0] = static_cast<QmFloatKey*>(FloatKeys({0.0f}, {0.3f}));
    kEuler.m_auiNumKeys[0] = 1;
    kEuler.m_auiKeyType[0] = KEYTYPE_LINEAR;
    kEuler.m_apkKeys[1] = static_cast<QmFloatKey*>(FloatKeys({0.0f}, {0.7f}));
    kEuler.m_auiNumKeys[1] = 1;
    kEuler.m_auiKeyType[1] = KEYTYPE_LINEAR;
    // Now y is applied first, then x, then z, so y stands rightmost in the product. The z curve is
    // 0 at time 0 and adds nothing. Rotations about x and y don't commute, so a mixed-up order
    // would show.
    kEuler.m_uiAxisOrder = AXES_YXZ;
    ExpectQuatNear(QmKeyTables::RotAt(pkKeys, 1, KEYTYPE_EULER, 0.0f, uiIndex),
                   AxisAngle(0.0f, 2) * AxisAngle(0.3f, 0) * AxisAngle(0.7f, 1));
    kEuler.m_uiAxisOrder = AXES_XYZ;
    ExpectQuatNear(QmKeyTables::RotAt(pkKeys, 1, KEYTYPE_EULER, 0.0f, uiIndex),
                   AxisAngle(0.0f, 2) * AxisAngle(0.7f, 1) * AxisAngle(0.3f, 0));

    // A deep copy is equal and independent.
    QmAnimKey* pkCopy = QmKeyTables::CopyArray(KEYCONTENT_ROT, KEYTYPE_EULER, pkKeys, 1);
    EXPECT_TRUE(QmKeyTables::ArraysEqual(KEYCONTENT_ROT, KEYTYPE_EULER, pkKeys, pkCopy, 1));
    EXPECT_NE(static_cast<QmEulerRotKey*>(pkCopy)->m_apkKeys[2], kEuler.m_apkKeys[2]);
    // Changes the copy's x curve only. If the copy shared its axis arrays with the source, both
    // would change together and still compare equal, and the two deletes below would free the same
    // memory.
    static_cast<QmEulerRotKey*>(pkCopy)->m_apkKeys[0]->m_fValue = 9.0f;
    EXPECT_FALSE(QmKeyTables::ArraysEqual(KEYCONTENT_ROT, KEYTYPE_EULER, pkKeys, pkCopy, 1));
    FreeKeys(KEYCONTENT_ROT, KEYTYPE_EULER, pkCopy);
    FreeKeys(KEYCONTENT_ROT, KEYTYPE_EULER, pkKeys);
}

TEST(QmKeyTables, InsertionKeepsTheCurve) {
    // An existing time is refused and nothing changes.
    QmAnimKey* pkKeys = FloatKeys({0.0f, 2.0f}, {0.0f, 4.0f});
    std::uint32_t uiCount = 2;
    QmAnimKey* pkBefore = pkKeys;
    // The array pointer and the count are both in-out arguments. A refused insertion must leave
    // both as they were, since the caller goes on using them.
    EXPECT_FALSE(QmKeyTables::InsertKey[QmKeyTables::Index(KEYCONTENT_FLOAT, KEYTYPE_LINEAR)](pkKeys, uiCount, 2.0f));
    EXPECT_EQ(pkKeys, pkBefore);
    EXPECT_EQ(uiCount, 2u);
    // At 1.5 the curve from 0 to 4 over two time units has the value 0.75 * 4 = 3. The new key
    // goes between the old ones, at index 1, so the times stay in rising order.
    EXPECT_TRUE(QmKeyTables::InsertKey[QmKeyTables::Index(KEYCONTENT_FLOAT, KEYTYPE_LINEAR)](pkKeys, uiCount, 1.5f));
    EXPECT_EQ(uiCount, 3u);
    EXPECT_EQ(static_cast<QmFloatKey*>(QmKeyTables::KeyAt(pkKeys, 1))->m_fValue, 3.0f);
    FreeKeys(KEYCONTENT_FLOAT, KEYTYPE_LINEAR, pkKeys);

    // Into an empty array: one key with the default value.
    QmAnimKey* pkEmpty = nullptr;
    uiCount = 0;
    EXPECT_TRUE(QmKeyTables::InsertKey[QmKeyTables::Index(KEYCONTENT_ROT, KEYTYPE_LINEAR)](pkEmpty, uiCount, 3.0f));
    EXPECT_EQ(uiCount, 1u);
    EXPECT_EQ(static_cast<QmRotKey*>(pkEmpty)->m_kQuat, QmQuat(1, 0, 0, 0));
    EXPECT_EQ(pkEmpty->m_fTime, 3.0f);
    FreeKeys(KEYCONTENT_ROT, KEYTYPE_LINEAR, pkEmpty);

    // Splitting a Bezier segment leaves the whole curve's shape unchanged.
    const std::vector<QmPoint3> kValues = {{0, 0, 0}, {4, 2, -1}};
    QmAnimKey* pkBez = MakeKeys<QmPosBezKey>(KEYCONTENT_POS, KEYTYPE_BEZIER, {0.0f, 4.0f}, [&](QmPosBezKey& k, std::uint32_t i) {
        k.m_kValue = kValues[i];
        k.m_kOutTan = {1, 5, 0};
        k.m_kInTan = {3, -2, 2};
    });
    // The reference curve has to be copied before the insertion, because InsertKey works on pkBez
    // itself. The derived values of the copy are then filled from its own keys.
    QmAnimKey* pkOld = QmKeyTables::CopyArray(KEYCONTENT_POS, KEYTYPE_BEZIER, pkBez, 2);
    QmKeyTables::FillDerived[QmKeyTables::Index(KEYCONTENT_POS, KEYTYPE_BEZIER)](pkOld, 2);
    uiCount = 2;
    // The split is at s = 0.25. As tangents are measured per segment, those of the first part must
    // shrink to a quarter and those of the second to three quarters, or the shape would change.
    ASSERT_TRUE(QmKeyTables::InsertKey[QmKeyTables::Index(KEYCONTENT_POS, KEYTYPE_BEZIER)](pkBez, uiCount, 1.0f));
    // The samples cover the first part, the new key itself and the second part. Each array has its
    // own index, because the same time falls in different segments of the two.
    for (float fTime : {0.3f, 1.0f, 2.5f, 3.7f}) {
        std::uint32_t uiA = 0, uiB = 0;
        const QmPoint3 kOld = QmKeyTables::PosAt(pkOld, 2, KEYTYPE_BEZIER, fTime, uiA);
        const QmPoint3 kNew = QmKeyTables::PosAt(pkBez, 3, KEYTYPE_BEZIER, fTime, uiB);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(kNew[c], kOld[c], 1e-5f) << fTime;
    }
    FreeKeys(KEYCONTENT_POS, KEYTYPE_BEZIER, pkOld);
    FreeKeys(KEYCONTENT_POS, KEYTYPE_BEZIER, pkBez);
}

TEST(QmKeyTables, CurvatureAndMovingFrame) {
    // P(s) = (s, s^2, 0): curvature 2 at s = 0, tangent x, normal y, binormal z.
    QmAnimKey* pkKeys = MakeKeys<QmPosBezKey>(KEYCONTENT_POS, KEYTYPE_BEZIER, {0.0f, 1.0f}, [](QmPosBezKey& k, std::uint32_t i) {
        k.m_kValue = i ? QmPoint3(1, 1, 0) : QmPoint3(0, 0, 0);
        // These end tangents make the cubic term vanish: in y it is 2 * (0 - 1) + 0 + 2 = 0, and
        // the square term is 3 * 1 - 0 - 2 = 1, which leaves exactly s^2.
        k.m_kOutTan = i ? QmPoint3(1, 2, 0) : QmPoint3(1, 0, 0);
        k.m_kInTan = k.m_kOutTan;
    });
    QmPoint3 kT, kN, kB;
    float fCurvature = 0.0f;
    QmKeyTables::PosFrameAt(pkKeys, QmKeyTables::KeyAt(pkKeys, 1), KEYTYPE_BEZIER, 0.0f, kT, kN, kB, fCurvature);
    EXPECT_FLOAT_EQ(fCurvature, 2.0f);
    EXPECT_EQ(kT, QmPoint3(1, 0, 0));
    EXPECT_EQ(kN, QmPoint3(0, 1, 0));
    EXPECT_EQ(kB, QmPoint3(0, 0, 1));
    // Along this curve the curvature is 2 / (1 + 4s^2)^1.5, largest at s = 0. The maximum is found
    // only if the start of the segment is taken into account.
    EXPECT_FLOAT_EQ(QmKeyTables::MaxCurvature[QmKeyTables::Index(KEYCONTENT_POS, KEYTYPE_BEZIER)](pkKeys, 2), 2.0f);
    FreeKeys(KEYCONTENT_POS, KEYTYPE_BEZIER, pkKeys);

    // A straight segment with collinear tangents: curvature 0 and a perpendicular normal.
    QmAnimKey* pkLine = MakeKeys<QmPosBezKey>(KEYCONTENT_POS, KEYTYPE_BEZIER, {0.0f, 1.0f}, [](QmPosBezKey& k, std::uint32_t i) {
        k.m_kValue = i ? QmPoint3(0, 0, 3) : QmPoint3(0, 0, 0);
        // With these tangents the point moves as z = s + 2s^2. Its speed grows from 1 to 5 but the
        // direction stays the same, so the second derivative is not zero and yet there is no
        // bending.
        k.m_kOutTan = {0, 0, 1};
        k.m_kInTan = {0, 0, 5};
    });
    EXPECT_EQ(QmKeyTables::MaxCurvature[QmKeyTables::Index(KEYCONTENT_POS, KEYTYPE_BEZIER)](pkLine, 2), 0.0f);
    QmKeyTables::PosFrameAt(pkLine, QmKeyTables::KeyAt(pkLine, 1), KEYTYPE_BEZIER, 0.5f, kT, kN, kB, fCurvature);
    EXPECT_EQ(fCurvature, 0.0f);
    EXPECT_EQ(kT, QmPoint3(0, 0, 1));
    // The derivatives are parallel and give no normal, so one has to be picked. The test fixes the
    // exact choice, not just that it is perpendicular to the tangent.
    EXPECT_EQ(kN, QmPoint3(0, -1, 0));
    FreeKeys(KEYCONTENT_POS, KEYTYPE_BEZIER, pkLine);

    // A standing point (zero derivative) gives a zero frame instead of dividing by 0.
    QmAnimKey* pkStill = PosKeys({0.0f, 1.0f}, {{1, 1, 1}, {1, 1, 1}});
    // The output variables still hold the frame of the straight line, so the zero tangent below
    // shows that they are really overwritten for a standing point.
    QmKeyTables::PosFrameAt(pkStill, QmKeyTables::KeyAt(pkStill, 1), KEYTYPE_LINEAR, 0.5f, kT, kN, kB, fCurvature);
    EXPECT_EQ(kT, QmPoint3());
    EXPECT_EQ(fCurvature, 0.0f);
    EXPECT_FALSE(std::isnan(kN.x) || std::isnan(kB.x));
    FreeKeys(KEYCONTENT_POS, KEYTYPE_LINEAR, pkStill);
}

TEST(QmKeyTables, ExtractRangeShiftsTimes) {
    QmAnimKey* pkKeys = PosKeys({0, 1, 3, 4, 6}, {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {4, 0, 0}, {6, 0, 0}});
    QmAnimKey* pkOut = nullptr;
    std::uint32_t uiCount = 0;
    // Only the keys at 3 and 4 lie inside the range from 2 to 5. Their times become 1 and 2,
    // counted from the start of the range, while their values stay as they were. The source
    // remains untouched, and the result is a separate array that the caller frees.
    QmKeyTables::ExtractRange(KEYCONTENT_POS, KEYTYPE_LINEAR, pkKeys, 5, 2.0f, 5.0f, pkOut, uiCount);
    ASSERT_EQ(uiCount, 2u);
    EXPECT_EQ(pkOut->m_fTime, 1.0f);
    EXPECT_EQ(QmKeyTables::KeyAt(pkOut, 1)->m_fTime, 2.0f);
    EXPECT_EQ(static_cast<QmPosKey*>(QmKeyTables::KeyAt(pkOut, 1))->m_kValue, QmPoint3(4, 0, 0));
    FreeKeys(KEYCONTENT_POS, KEYTYPE_LINEAR, pkOut);
    // No key lies between 4.5 and 5.5, and none is made up at the borders. pkOut still holds the
    // address freed just above, so the call must set it to null without using the old value.
    QmKeyTables::ExtractRange(KEYCONTENT_POS, KEYTYPE_LINEAR, pkKeys, 5, 4.5f, 5.5f, pkOut, uiCount);
    EXPECT_EQ(pkOut, nullptr);
    EXPECT_EQ(uiCount, 0u);
    FreeKeys(KEYCONTENT_POS, KEYTYPE_LINEAR, pkKeys);
}
