// The vertex block and the geometry base: stream forms, equality, array management, world copies
// and transforms.

#include <fstream>
#include <iterator>

#include "engine/scene/qm_node.h"
#include "engine/scene/qm_tri_shape.h"
#include "geometry_test_support.h"

using namespace QmTestSupport;


TEST(QmGeometryData, OldVersionPresenceWordsAndExtraWordLoadAndSaveInTheCurrentForm) {
    // Version 4.0.0.2: presence words 1, 0, 0, two texture sets, one extra word (fixture file).
    const std::vector<unsigned char> kFile = VykTest::readFixture(std::string("engine/") + "tri_shape_data_v4_0_0_2.qmf");
    ASSERT_FALSE(kFile.empty());
    QmRef<QmObject> spTop = LoadTop(kFile);
    QmTriShapeData* pkData = QmDynamicCast<QmTriShapeData>(spTop.Get());
    ASSERT_NE(pkData, nullptr) << QmStream::LastErrorText();
    EXPECT_EQ(pkData->GetVertexCount(), 3);
    ASSERT_NE(pkData->GetVertices(), nullptr);
    EXPECT_EQ(pkData->GetVertices()[1], QmPoint3(1, 0, 0));
    EXPECT_EQ(pkData->GetNormals(), nullptr);
    EXPECT_EQ(pkData->GetColors(), nullptr);
    EXPECT_EQ(pkData->GetTextureSets(), 2);
    // Sets are numbered from 0, so with two sets index 1 is the last one, and asking for index 2
    // gives null.
    EXPECT_EQ(pkData->TextureSet(1)[2], QmPoint2D(6, 6));
    EXPECT_EQ(pkData->TextureSet(2), nullptr);

    // Saved again: one-byte flags 1, 0, 0 (nine bytes fewer) and no extra word.
    const std::vector<unsigned char> kSaved = SaveTops({pkData});
    EXPECT_EQ(kSaved.size(), kFile.size() - 9 - 4 + 1);  // the header line gains one character
    QmRef<QmObject> spAgain = LoadTop(kSaved);
    ASSERT_TRUE(spAgain);
    EXPECT_TRUE(spAgain->IsSameAs(pkData));
}

TEST(QmGeometryData, BlocksDifferingOnlyInColoursAreUnequalEitherWay) {
    QmRef<QmTriShape> spA = MakeShape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    QmRef<QmTriShape> spB = MakeShape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    EXPECT_TRUE(spA->ModelData()->IsSameAs(spB->ModelData()));
    // Only spB gets a colour array, so one side of the comparison has null colours. Both call
    // directions are checked because each one starts from a different side of that mismatch.
    spB->ModelData()->CreateColors(true);
    EXPECT_FALSE(spA->ModelData()->IsSameAs(spB->ModelData()));
    EXPECT_FALSE(spB->ModelData()->IsSameAs(spA->ModelData()));
}

TEST(QmGeometryData, ArrayHelpers) {
    QmRef<QmTriShape> spShape = MakeShape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    QmGeometryData* pkData = spShape->ModelData();
    pkData->CreateColors(true);
    // Passing true to CreateColors also fills the new array: every vertex starts as black with
    // alpha 1.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pkData->GetColors()[i], QmRGBA(0, 0, 0, 1));

    // A texture set holds one point per vertex, so the array needs three entries to match this
    // shape.
    const QmPoint2D akSet[3] = {{1, 1}, {2, 2}, {3, 3}};
    pkData->AppendTextureSet(akSet);
    pkData->AppendTextureSet(akSet);
    EXPECT_EQ(pkData->GetTextureSets(), 2);
    EXPECT_EQ(pkData->TextureSet(1)[2], QmPoint2D(3, 3));
    // The count given here is the new total, not an addition: two sets become three, not five. The
    // third set, at index 2, starts at zero.
    pkData->CreateTextureSets(true, 3);
    EXPECT_EQ(pkData->GetTextureSets(), 3);
    EXPECT_EQ(pkData->TextureSet(2)[0], QmPoint2D(0, 0));
}

TEST(QmGeometryData, DataIdsCountUpAndSerialsNeverRepeat) {
    // The next id is a static counter shared by all geometry data, so it is set to the largest
    // 16-bit value just before the two blocks are made; the second one then gets 0.
    QmGeometryData::SetNextDataId(0xFFFF);
    QmRef<QmTriShapeData> spA = new QmTriShapeData;
    QmRef<QmTriShapeData> spB = new QmTriShapeData;
    EXPECT_EQ(spA->GetDataId(), 0xFFFF);
    EXPECT_EQ(spB->GetDataId(), 0);  // the 16-bit id wraps
    // Because ids wrap, two blocks can end up with the same one; the serial is what tells them
    // apart.
    EXPECT_NE(spA->GetSerial(), spB->GetSerial());
}

TEST(QmGeometry, SetModelDataResizesExistingWorldCopies) {
    QmRef<QmTriShape> spShape = MakeShape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    spShape->SetTranslate({0, 0, 5});
    // World vertices are computed from the world transform, so the new translation must reach it
    // first. CreateWorldVertices then provides the array and UpdateWorldVertices fills it: (1, 0,
    // 0) moved by (0, 0, 5) gives (1, 0, 5).
    spShape->UpdateWorldTransform();
    spShape->CreateWorldVertices();
    spShape->UpdateWorldVertices();
    EXPECT_EQ(spShape->GetWorldVertices()[1], QmPoint3(1, 0, 5));

    QmRef<QmTriShape> spBigger = MakeShape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 2, 2}}, {0, 1, 2, 1, 2, 3});
    // The test makes no update call after this, so SetModelData itself must replace the
    // three-entry world copy and refill it. The fourth vertex (2, 2, 2) becomes (2, 2, 7).
    spShape->SetModelData(spBigger->ModelData());
    // The copy has the new count and is recomputed at once (4 entries; ASan would see a short one).
    EXPECT_EQ(spShape->GetWorldVertices()[3], QmPoint3(2, 2, 7));
    EXPECT_FALSE(spShape->WorldVerticesDirty());
}

TEST(QmGeometry, ApplyTransformShiftsVerticesKeepsNormalsAndMovesTheBound) {
    QmRef<QmTriShape> spShape = MakeShape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    // The edges (1, 0, 0) and (0, 1, 0) have the cross product (0, 0, 1), which is the normal
    // expected below. A normal is a direction, so the shift must leave it alone.
    spShape->CalculateNormals();
    // The centre is copied by value before the transform, because the bound itself is changed by
    // it.
    const QmPoint3 kCentre = spShape->ModelData()->GetBound().m_kCenter;
    spShape->ApplyTransform(QmMatrix3x3::Identity, {1, 0, 0}, false);
    EXPECT_EQ(spShape->VertexArray()[0], QmPoint3(1, 0, 0));
    EXPECT_EQ(spShape->VertexArray()[2], QmPoint3(1, 1, 0));
    EXPECT_EQ(spShape->NormalArray()[0], QmPoint3(0, 0, 1));
    EXPECT_FLOAT_EQ(spShape->ModelData()->GetBound().m_kCenter.x, kCentre.x + 1.0f);
}

TEST(QmGeometry, ApplyTransformWithLocalWorksInTheParentsSpace) {
    // Local translation (5, 0, 0): a parent-space shift of (1, 0, 0) moves the model by (1, 0, 0);
    // a local scale of 2 halves it.
    QmRef<QmTriShape> spShape = MakeShape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    spShape->SetTranslate({5, 0, 0});
    spShape->SetScale(2.0f);
    // A model x of 0 sits at 0 * 2 + 5 = 5 in the parent's space. The shift takes it to 6, and
    // going back through the local transform gives (6 - 5) / 2 = 0.5.
    spShape->ApplyTransform(QmMatrix3x3::Identity, {1, 0, 0}, true);
    EXPECT_FLOAT_EQ(spShape->VertexArray()[0].x, 0.5f);
}

TEST(QmGeometry, DuplicateSharesTheDataBlock) {
    QmRef<QmTriShape> spShape = MakeShape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    QmRef<QmObject> spCopy = spShape->Duplicate();
    QmTriShape* pkCopy = QmDynamicCast<QmTriShape>(spCopy.Get());
    ASSERT_NE(pkCopy, nullptr);
    EXPECT_NE(pkCopy, spShape.Get());
    // Both shapes point at the same block, so changing its arrays in place through one shape also
    // changes the other.
    EXPECT_EQ(pkCopy->ModelData(), spShape->ModelData());
    EXPECT_TRUE(pkCopy->IsSameAs(spShape));
}

TEST(QmGeometry, EqualEffectStatesAreSharedThroughTheLastState) {
    // The last state is static, so one left by an earlier test could be matched instead of
    // spFirst. It is cleared again at the end so that this test's state does not carry over.
    QmAVObject::ClearLastEffectState();
    QmRef<QmTriShape> spA = MakeShape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    QmRef<QmTriShape> spB = MakeShape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    QmRef<QmDynamicEffectState> spFirst = new QmDynamicEffectState;
    QmRef<QmDynamicEffectState> spEqual = new QmDynamicEffectState;
    spA->PushEffectState(spFirst);
    spB->PushEffectState(spEqual);
    // Two separately allocated but equal states were pushed, yet both shapes must end up holding
    // the same object.
    EXPECT_EQ(spA->GetEffectState().Get(), spB->GetEffectState().Get());
    spB->PushEffectState(nullptr);
    EXPECT_FALSE(spB->GetEffectState());
    QmAVObject::ClearLastEffectState();
}

TEST(QmGeometry, DebugStringsEndWithTheClassHeaders) {
    QmRef<QmTriShape> spShape = MakeShape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    QmDebugStrings kLines;
    spShape->AppendDebugStrings(kLines);
    // This has to be an ASSERT: with fewer than four lines, the unsigned subtraction below would
    // wrap and index far outside the vector.
    ASSERT_GE(kLines.size(), 4u);
    EXPECT_EQ(kLines[kLines.size() - 4], "--- QmGeometry ---");
    EXPECT_EQ(kLines[kLines.size() - 3], "--- QmTriBasedGeom ---");
    EXPECT_EQ(kLines.back(), "--- QmTriShape ---");
    QmDebugStrings kData;
    spShape->ModelData()->AppendDebugStrings(kData);
    bool bBoundLine = false;
    // With a start position of 0, rfind can match only at the beginning of the line, so this is a
    // prefix test; the values printed after it are not compared.
    for (const std::string& kLine : kData) bBoundLine = bBoundLine || kLine.rfind("m_kBound = (", 0) == 0;
    EXPECT_TRUE(bBoundLine);
}
