// Key data objects, keyframe data and the keyframe controller: records laid out field by field,
// the controller's writes into its target, ranges and copies, and refused records.

#include <gtest/gtest.h>

#include "engine/anim/anim_test_support.h"
#include "engine/anim/qm_keyframe_controller.h"
#include "engine/scene/qm_matrix3x3.h"
#include "engine/scene/qm_node.h"

using AnimTest::FloatKeys;
using AnimTest::kVersion;
using AnimTest::LoadTop;
using AnimTest::PosKeys;
using AnimTest::SaveBytes;

namespace {
// A keyframe-data record: rotation linear (1 key), position Bezier (2 keys), no scale keys.
QmfBytes KeyframeDataFile() {
    // Records are numbered from 0 in file order. This file holds one object, whose three channels
    // follow in the order rotation, position, scale.
    QmfBytes kBytes;
    kBytes.Header(kVersion, 1).Counted("QmKeyframeData");
    // A channel starts with its key count and key type. A linear rotation key is five floats: the
    // time, here 0.5, then the four quaternion components.
    kBytes.U32(1).U32(KEYTYPE_LINEAR).Floats({0.5f, 1, 0, 0, 0});
    // A Bezier position key is ten floats: time, value, in tangent, out tangent. The first key
    // leaves with tangent (1, 1, 1) and the second arrives with (1, 1, 1), which feeds the
    // coefficients checked in the first test.
    kBytes.U32(2).U32(KEYTYPE_BEZIER).Floats({0, 1, 2, 3, 0, 0, 0, 1, 1, 1}).Floats({2, 4, 5, 6, 1, 1, 1, 0, 0, 0});
    // An empty channel is only its zero count, with no key type after it.
    kBytes.U32(0);
    // The file ends with the list of top objects: how many there are, then the index of each.
    kBytes.U32(1).I32(0);
    return kBytes;
}
}  // namespace

TEST(QmKeyframeData, RecordLaidOutFieldByField) {
    const QmfBytes kBytes = KeyframeDataFile();
    QmRef<QmObject> spTop = LoadTop(kBytes);
    QmKeyframeData* pkData = QmDynamicCast<QmKeyframeData>(spTop.Get());
    ASSERT_NE(pkData, nullptr);
    std::uint32_t uiCount = 0, uiType = 0;
    // The getter returns the array and writes count and type into its arguments, so both variables
    // are overwritten by each later call and must be checked before it.
    const QmAnimKey* pkRot = pkData->GetRotKeys(uiCount, uiType);
    EXPECT_EQ(uiCount, 1u);
    EXPECT_EQ(uiType, KEYTYPE_LINEAR);
    EXPECT_EQ(pkRot->m_fTime, 0.5f);
    const QmAnimKey* pkPos = pkData->GetPosKeys(uiCount, uiType);
    // This has to be an ASSERT, since key 1 is read below and would not exist with a smaller
    // count.
    ASSERT_EQ(uiCount, 2u);
    EXPECT_EQ(uiType, KEYTYPE_BEZIER);
    // Keys of different types differ in size, and pkPos has the base type, so plain pointer
    // arithmetic would step by the wrong amount. KeyAt finds the element instead.
    const QmPosBezKey& kSecond = *static_cast<const QmPosBezKey*>(QmKeyTables::KeyAt(pkPos, 1));
    EXPECT_EQ(kSecond.m_kValue, QmPoint3(4, 5, 6));
    EXPECT_EQ(kSecond.m_kInTan, QmPoint3(1, 1, 1));
    // The derived coefficients were filled after the load: B = 3D - 2 D0 - D1, A = D0 + D1 - 2D.
    const QmPosBezKey& kFirst = *static_cast<const QmPosBezKey*>(pkPos);
    // For each axis D = 4 - 1 = 3, D0 = 1 (out tangent of the first key) and D1 = 1 (in tangent of
    // the second), so B = 9 - 2 - 1 = 6 and A = 1 + 1 - 6 = -4.
    EXPECT_EQ(kFirst.m_kB, QmPoint3(6, 6, 6));
    EXPECT_EQ(kFirst.m_kA, QmPoint3(-4, -4, -4));
    // The scale channel had a zero count, which reads as a null array.
    EXPECT_EQ(pkData->GetScaleKeys(uiCount, uiType), nullptr);
    // Saving gives the same bytes back.
    EXPECT_EQ(SaveBytes(pkData), kBytes.Get());
}

TEST(QmKeyframeData, KeyTypePastTheTablesIsRefused) {
    // Types 5 and beyond would index past the 30-entry tables; float Euler has no routines.
    struct Case {
        int iChannel;  // 0 rotation, 1 position, 2 scale
        std::uint32_t uiType;
    };
    // Euler is a valid type for rotation alone, so it is tried on position and scale, while the
    // out-of-range numbers are tried on rotation and position.
    const Case akCases[] = {{0, 5}, {1, 7}, {2, KEYTYPE_EULER}, {1, KEYTYPE_EULER}, {0, 0xFFFFFFFFu}};
    for (const Case& c : akCases) {
        QmfBytes kBytes;
        kBytes.Header(kVersion, 1).Counted("QmKeyframeData");
        // Writes a zero count for each channel before the faulty one, and the loop after the key
        // fills up the rest. For iChannel 1 that is one zero, the bad channel, one zero: three
        // channels in total.
        for (int i = 0; i < c.iChannel; ++i) kBytes.U32(0);
        kBytes.U32(1).U32(c.uiType).Floats({0, 1, 0, 0, 0, 0, 0, 0});
        for (int i = c.iChannel; i < 2; ++i) kBytes.U32(0);
        kBytes.U32(1).I32(0);
        EXPECT_EQ(LoadTop(kBytes), nullptr) << c.uiType;
        EXPECT_EQ(QmStream::LastErrorCode(), QmStream::ERROR_DAMAGED);
        // A key count that is too large gives the same error code, so only the text shows that the
        // key type was the reason for the refusal.
        EXPECT_NE(QmStream::LastErrorText().find("unknown key type"), std::string::npos);
    }
}

TEST(QmKeyframeData, KeyCountLargerThanTheFileIsRefused) {
    QmfBytes kBytes;
    // At 20 bytes a key, 0x40000000 keys need 20 * 2^30 bytes, which is 5 * 2^32 and becomes 0 in
    // 32-bit arithmetic. A size check done in 32 bits would let this count through.
    kBytes.Header(kVersion, 1).Counted("QmKeyframeData").U32(0x40000000).U32(KEYTYPE_LINEAR).Floats({0, 1, 0, 0, 0});
    kBytes.U32(0).U32(0).U32(1).I32(0);
    EXPECT_EQ(LoadTop(kBytes), nullptr);
    EXPECT_EQ(QmStream::LastErrorCode(), QmStream::ERROR_DAMAGED);
    // An Euler record with an axis order outside the table, and an axis count beyond the file.
    QmfBytes kEuler;
    // After the type, an Euler record holds the axis order, here 9, and then one key group for
    // each of the three axes, here all empty.
    kEuler.Header(kVersion, 1).Counted("QmKeyframeData").U32(1).U32(KEYTYPE_EULER).U32(9).U32(0).U32(0).U32(0);
    kEuler.U32(0).U32(0).U32(1).I32(0);
    EXPECT_EQ(LoadTop(kEuler), nullptr);
    QmfBytes kAxis;
    // Here the axis order is accepted and the first axis claims 0xFFFFFF keys, though almost no
    // bytes follow.
    kAxis.Header(kVersion, 1).Counted("QmKeyframeData").U32(1).U32(KEYTYPE_EULER).U32(0).U32(0xFFFFFF).U32(1);
    // Four zero counts: the two remaining axes, then position and scale.
    kAxis.U32(0).U32(0).U32(0).U32(0).U32(1).I32(0);
    EXPECT_EQ(LoadTop(kAxis), nullptr);
}

TEST(QmKeyframeData, EulerRecordRoundTripsByItsOwnLayout) {
    QmfBytes kBytes;
    kBytes.Header(kVersion, 1).Counted("QmKeyframeData").U32(1).U32(KEYTYPE_EULER);
    // Only the second axis has keys. A TCB float key is five floats: time, value and the three
    // curve parameters, so the ten floats are keys at times 0 and 2.
    kBytes.U32(AXES_ZYX).U32(0).U32(2).U32(KEYTYPE_TCB).Floats({0, 1, 0, 0, 0, 2, 3, 0, 0, 0}).U32(0);
    kBytes.U32(0).U32(0).U32(1).I32(0);
    QmRef<QmObject> spTop = LoadTop(kBytes);
    QmKeyframeData* pkData = QmDynamicCast<QmKeyframeData>(spTop.Get());
    ASSERT_NE(pkData, nullptr);
    std::uint32_t uiCount = 0, uiType = 0;
    // The outer count of 1 stands for a single Euler key, which holds the three axis arrays
    // itself.
    const QmEulerRotKey* pkEuler = static_cast<const QmEulerRotKey*>(pkData->GetRotKeys(uiCount, uiType));
    EXPECT_EQ(pkEuler->m_uiAxisOrder, AXES_ZYX);
    EXPECT_EQ(pkEuler->m_auiNumKeys[1], 2u);
    EXPECT_EQ(SaveBytes(pkData), kBytes.Get());
    // The controller's key range comes from the axis keys.
    QmRef<QmKeyframeController> spController = new QmKeyframeController(pkData);
    // The times 0 and 2 expected below are those of the second axis, the only one with keys.
    spController->RecomputeKeyRange();
    EXPECT_EQ(spController->GetBeginKeyTime(), 0.0f);
    EXPECT_EQ(spController->GetEndKeyTime(), 2.0f);
}

TEST(QmKeyData, RecordsLaidOutFieldByField) {
    // A zero count reads exactly 4 bytes: the next record follows at once.
    QmfBytes kZero;
    kZero.Header(kVersion, 2).Counted("QmFloatData").U32(0).Counted("QmColorData").U32(1).U32(KEYTYPE_LINEAR);
    kZero.Floats({2, 0.1f, 0.2f, 0.3f, 0.4f}).U32(2).I32(0).I32(1);
    QmStream kStream;
    ASSERT_TRUE(kStream.LoadFromMemory(kZero.Data(), kZero.Size()));
    // The color object loads only if the float record ended at the right byte. Reading a type
    // after the zero count would start the next record in the wrong place.
    auto* pkColor = QmDynamicCast<QmColorData>(kStream.TopObjectAt(1));
    ASSERT_NE(pkColor, nullptr);
    EXPECT_EQ(pkColor->GetNumKeys(), 1u);

    // UV data with only V-tiling keys: three zero counts, then the full group.
    QmRef<QmUVData> spUV = new QmUVData;
    spUV->ReplaceVTilingKeys(FloatKeys({0, 1}, {1, 3}), 2, KEYTYPE_LINEAR);
    QmfBytes kUV;
    kUV.Header(kVersion, 1).Counted("QmUVData").U32(0).U32(0).U32(0).U32(2).U32(KEYTYPE_LINEAR).Floats({0, 1, 1, 3});
    kUV.U32(1).I32(0);
    EXPECT_EQ(SaveBytes(spUV), kUV.Get());
    QmRef<QmObject> spBack = LoadTop(kUV);
    ASSERT_NE(spBack, nullptr);
    // spBack was built from the bytes and spUV by hand, so they share no key arrays and the
    // comparison has to go by content.
    EXPECT_TRUE(spBack->IsSameAs(spUV));

    // Visibility: time and one byte per key; any non-zero byte reads as visible.
    QmfBytes kVis;
    // Visibility keys have no type field: after the count come five bytes a key, a float and a
    // byte.
    kVis.Header(kVersion, 1).Counted("QmVisData").U32(2).F32(0).U8(7).F32(1).U8(0).U32(1).I32(0);
    QmRef<QmObject> spVis = LoadTop(kVis);
    ASSERT_NE(spVis, nullptr);
    // The 7 comes back as 1, because loading keeps only whether the byte was zero. The saved bytes
    // therefore need an expected file of their own.
    QmfBytes kVisSaved;
    kVisSaved.Header(kVersion, 1).Counted("QmVisData").U32(2).F32(0).U8(1).F32(1).U8(0).U32(1).I32(0);
    EXPECT_EQ(SaveBytes(spVis), kVisSaved.Get());
    QmfBytes kVisLong;
    // A count of 1000 would need 5000 bytes of keys, and the file has one key.
    kVisLong.Header(kVersion, 1).Counted("QmVisData").U32(1000).F32(0).U8(1).U32(1).I32(0);
    EXPECT_EQ(LoadTop(kVisLong), nullptr);
}

TEST(QmKeyData, VisibilityIsAStepFunction) {
    QmVisKey akKeys[2] = {{0.0f, true}, {1.0f, false}};
    // A key's value holds from its own time up to the next key, so 0.999 is still visible and 1.0
    // is not. Times before the first key take the first value, and times after the last key take
    // the last one.
    const struct {
        float fTime;
        bool bVisible;
    } akCases[] = {{0.5f, true}, {1.0f, false}, {-1.0f, true}, {7.0f, false}, {0.0f, true}, {0.999f, true}};
    // One index serves all the calls and is not reset, while the times jump forward and back: the
    // answer must not depend on the look-up before it.
    std::uint32_t uiIndex = 0;
    for (const auto& c : akCases) EXPECT_EQ(QmVisData::VisibleAt(akKeys, 2, c.fTime, uiIndex), c.bVisible) << c.fTime;
}

TEST(QmKeyData, DebugStrings) {
    QmRef<QmUVData> spUV = new QmUVData;
    spUV->ReplaceUTilingKeys(FloatKeys({0}, {1}), 1, KEYTYPE_LINEAR);
    QmDebugStrings kLines;
    spUV->AppendDebugStrings(kLines);
    // Stepping back five elements from the end is undefined on a shorter vector, so the size is
    // asserted first.
    ASSERT_GE(kLines.size(), 5u);
    // Only the last five lines are compared, which leaves room for lines that other classes in the
    // hierarchy put before them.
    const std::vector<std::string> kTail(kLines.end() - 5, kLines.end());
    EXPECT_EQ(kTail, (std::vector<std::string>{"--- QmUVData ---", "m_uiNumUOffsetKeys = 0", "m_uiNumUTilingKeys = 1",
                                               "m_uiNumVOffsetKeys = 0", "m_uiNumVTilingKeys = 0"}));
}

TEST(QmKeyframeController, WritesOnlyItsChannels) {
    QmRef<QmNode> spNode = new QmNode;
    spNode->SetTranslate({5, 6, 7});
    QmKeyframeController* pkController = new QmKeyframeController;
    // A unit quaternion holds the cosine and sine of half the angle, so this is a turn of 0.5
    // radians.
    const QmQuat q(std::cos(0.25f), 0.0f, 0.0f, std::sin(0.25f));
    QmAnimKey* pkRot = QmKeyTables::CreateArray[QmKeyTables::Index(KEYCONTENT_ROT, KEYTYPE_LINEAR)](1);
    static_cast<QmRotKey*>(pkRot)->m_kQuat = q;
    pkController->SetRotKeys(pkRot, 1, KEYTYPE_LINEAR, true);
    pkController->SetTarget(spNode);
    pkController->Update(0.0f);
    QmMatrix3x3 kExpected;
    q.MakeRotationMatrix(kExpected);
    EXPECT_EQ(spNode->GetRotate(), kExpected);
    // The position and scale channels have no keys, so Update must leave the hand-set translation
    // and the default scale alone.
    EXPECT_EQ(spNode->GetTranslate(), QmPoint3(5, 6, 7));
    EXPECT_EQ(spNode->GetScale(), 1.0f);

    // Negative scale keys give a positive scale.
    pkController->SetScaleKeys(FloatKeys({0, 2}, {-1, -3}), 2, KEYTYPE_LINEAR, true);
    pkController->Update(1.0f);
    // Halfway between -1 and -3 the curve gives -2, and the node receives its magnitude, 2.
    EXPECT_FLOAT_EQ(spNode->GetScale(), 2.0f);

    // The key range spans every channel after SetPosKeys.
    pkController->SetPosKeys(PosKeys({-1, 4}, {{0, 0, 0}, {5, 0, 0}}), 2, KEYTYPE_LINEAR, true);
    // The scale keys run from 0 to 2 and the position keys from -1 to 4. The range is up to date
    // here without a separate RecomputeKeyRange call.
    EXPECT_EQ(pkController->GetBeginKeyTime(), -1.0f);
    EXPECT_EQ(pkController->GetEndKeyTime(), 4.0f);
}

TEST(QmKeyframeController, SameTimeAppliesOnceUnlessForced) {
    QmRef<QmNode> spNode = new QmNode;
    QmKeyframeController* pkController = new QmKeyframeController;
    pkController->SetPosKeys(PosKeys({0, 2}, {{0, 0, 0}, {2, 0, 0}}), 2, KEYTYPE_LINEAR, true);
    pkController->SetTarget(spNode);
    pkController->Update(1.0f);
    EXPECT_EQ(spNode->GetTranslate(), QmPoint3(1, 0, 0));
    // A position the curve never produces, so the checks below can tell whether Update wrote to
    // the node.
    spNode->SetTranslate({9, 9, 9});
    pkController->Update(1.0f);
    EXPECT_EQ(spNode->GetTranslate(), QmPoint3(9, 9, 9));
    pkController->SetForceUpdate(true);
    pkController->Update(1.0f);
    EXPECT_EQ(spNode->GetTranslate(), QmPoint3(1, 0, 0));
    // The force flag works once: the Update that honours it also clears it.
    EXPECT_FALSE(pkController->GetForceUpdate());
    // Inactive: nothing, even when forced.
    pkController->Stop();
    pkController->SetForceUpdate(true);
    spNode->SetTranslate({9, 9, 9});
    // 1.5 is a new time, so the rule that skips a repeated time cannot be what keeps the node
    // still here.
    pkController->Update(1.5f);
    EXPECT_EQ(spNode->GetTranslate(), QmPoint3(9, 9, 9));
}

TEST(QmKeyframeController, RangeCopyAndDuplicate) {
    QmRef<QmKeyframeController> spController = new QmKeyframeController;
    spController->SetPosKeys(PosKeys({0, 1, 3, 4, 6}, {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {4, 0, 0}, {6, 0, 0}}), 5,
                             KEYTYPE_LINEAR, true);
    // Of the keys at 0, 1, 3, 4 and 6, those at 3 and 4 lie within 2 to 5. The copy's times count
    // from the range start, so they become 1 and 2.
    QmTimeControllerRange kRange;
    kRange.m_fStartTime = 2.0f;
    kRange.m_fEndTime = 5.0f;
    QmRef<QmTimeController> spRange = spController->CreateRangeController(kRange);
    auto* pkRange = QmDynamicCast<QmKeyframeController>(spRange.Get());
    ASSERT_NE(pkRange, nullptr);
    // The copy needs its own data, because shifting shared keys would move the source animation
    // too.
    EXPECT_NE(pkRange->GetKeyData(), spController->GetKeyData());
    std::uint32_t uiCount = 0, uiType = 0;
    const QmAnimKey* pkKeys = pkRange->GetKeyData()->GetPosKeys(uiCount, uiType);
    ASSERT_EQ(uiCount, 2u);
    EXPECT_EQ(pkKeys->m_fTime, 1.0f);
    EXPECT_EQ(QmKeyTables::KeyAt(pkKeys, 1)->m_fTime, 2.0f);
    // The copy's key range is that of its keys, 1 to 2, and not 0 to 3: no keys are made for the
    // bounds of the range.
    EXPECT_EQ(pkRange->GetBeginKeyTime(), 1.0f);
    EXPECT_EQ(pkRange->GetEndKeyTime(), 2.0f);

    // Range bounds inserted at 2 and 5 with their curve values.
    spController->InsertRangeBoundKeys(kRange);
    // Until here pkKeys pointed into the range copy; it is now set to the source's array, fetched
    // after the insertion.
    pkKeys = spController->GetKeyData()->GetPosKeys(uiCount, uiType);
    // The keys are now at 0, 1, 2, 3, 4, 5 and 6, so index, time and x value agree for each of
    // them.
    ASSERT_EQ(uiCount, 7u);
    EXPECT_EQ(static_cast<const QmPosKey*>(QmKeyTables::KeyAt(pkKeys, 2))->m_kValue, QmPoint3(2, 0, 0));
    EXPECT_EQ(static_cast<const QmPosKey*>(QmKeyTables::KeyAt(pkKeys, 5))->m_kValue, QmPoint3(5, 0, 0));

    // A duplicate shares the data.
    QmRef<QmObject> spCopy = spController->Duplicate();
    auto* pkCopy = QmDynamicCast<QmKeyframeController>(spCopy.Get());
    ASSERT_NE(pkCopy, nullptr);
    EXPECT_EQ(pkCopy->GetKeyData(), spController->GetKeyData());
    // The two holders are the source and its duplicate; the range controller has separate data and
    // does not count.
    EXPECT_EQ(spController->GetKeyData()->GetRefCount(), 2u);
    EXPECT_TRUE(pkCopy->IsSameAs(spController));
}

TEST(QmKeyframeController, RecordLaidOutFieldByField) {
    // A node whose controller chain holds one keyframe controller with its data.
    QmfBytes kBytes;
    // The header announces three objects. The node's link 1 is the controller, whose target link 0
    // leads back to the node and whose last link 2 is the key data.
    kBytes.Header(kVersion, 3).Counted("QmNode").Named("n", -1, 1).Spatial(0).U32(0).U32(0);
    AnimTest::ControllerBase(kBytes.Counted("QmKeyframeController"), -1, 12, 0.0f, 2.0f, 0).I32(2);
    kBytes.Counted("QmKeyframeData").U32(0).U32(2).U32(KEYTYPE_LINEAR).Floats({0, 0, 0, 0, 2, 4, 0, 0}).U32(0);
    kBytes.U32(1).I32(0);
    QmRef<QmObject> spTop = LoadTop(kBytes);
    QmNode* pkNode = QmDynamicCast<QmNode>(spTop.Get());
    ASSERT_NE(pkNode, nullptr);
    auto* pkController = QmDynamicCast<QmKeyframeController>(pkNode->FirstController());
    ASSERT_NE(pkController, nullptr);
    EXPECT_EQ(pkController->GetTarget(), pkNode);
    // Saving comes before Update, since Update moves the node and the file describes it unmoved.
    EXPECT_EQ(SaveBytes(pkNode), kBytes.Get());
    pkController->Update(1.5f);
    // At 1.5 of the 2 seconds x is 4 * 0.75 = 3.
    EXPECT_EQ(pkNode->GetTranslate(), QmPoint3(3, 0, 0));
}
