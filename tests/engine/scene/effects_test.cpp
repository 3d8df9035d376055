// Dynamic effects, lights, the texture effect and the render-state records.

#include <gtest/gtest.h>

#include "engine/scene/qm_ambient_light.h"
#include "engine/scene/qm_directional_light.h"
#include "engine/scene/qm_node.h"
#include "engine/scene/qm_point_light.h"
#include "engine/scene/qm_spot_light.h"
#include "engine/scene/qm_stream.h"
#include "engine/scene/qm_texture_effect.h"

namespace {
// Checks how effects and properties are collected, linked to nodes, shared, saved and projected.
// Linking ties a node and an effect from both sides; nodes then gather their effects into a state
// object that a child without effects of its own reuses. The property class here merely reports
// the kind it is given, so property states can be filled without a real property. The texture
// effect tests compare the world projection, computed during the world update, with results worked
// out by hand, so each setter is followed by an update before the result is read.
class QmKindProperty : public QmProperty {
public:
    explicit QmKindProperty(int iKind) : m_iKind(iKind) {}
    int PropertyKind() const override { return m_iKind; }
    int m_iKind;
};

bool Near(const QmPoint3& kA, const QmPoint3& kB) { return (kA - kB).Length() < 1e-5f; }

// Returns a stream that the caller owns. A failed load is recorded as a test failure but does not
// stop the test, so callers assert on the objects they fetch.
QmStream* LoadFixture(const char* pcName) {
    QmStream* pkStream = new QmStream;
    const std::string kPath = std::string(VYK_FIXTURES_DIR) + "/engine/" + pcName;
    EXPECT_TRUE(pkStream->LoadFromFile(kPath.c_str())) << QmStream::LastErrorText();
    return pkStream;
}
}  // namespace

TEST(QmDynamicEffectState, LightsStaySortedByIndexWithoutDuplicates) {
    QmRef<QmPointLight> aspLights[10];
    for (auto& spLight : aspLights) spLight = new QmPointLight;
    // Indices in construction order; take three out of order.
    QmDynamicEffectState kState;
    kState.Add(aspLights[5]);
    kState.Add(aspLights[2]);
    kState.Add(aspLights[9]);
    // Adding the same light again must have no effect, so three lights remain.
    kState.Add(aspLights[5]);
    std::vector<QmDynamicEffect*> kOrder;
    for (QmDynamicEffect* pk : kState.Lights()) kOrder.push_back(pk);
    // The lights went in as 5, 2, 9 and come out as 2, 5, 9: the order follows the effect index,
    // not the order of adding.
    const std::vector<QmDynamicEffect*> kExpected = {aspLights[2], aspLights[5], aspLights[9]};
    EXPECT_EQ(kOrder, kExpected);
    kState.Remove(aspLights[5]);
    EXPECT_EQ(kState.Lights().Count(), 2u);
}

TEST(QmDynamicEffectState, EqualityAndCopies) {
    QmRef<QmAmbientLight> spLight = new QmAmbientLight;
    QmRef<QmTextureEffect> spFog = new QmTextureEffect;
    // The texture type decides the place an effect takes in the state, so it is set before the
    // effect is added.
    spFog->SetTextureType(QmTextureEffect::FOG_MAP);
    QmRef<QmTextureEffect> spShadow = new QmTextureEffect;
    spShadow->SetTextureType(QmTextureEffect::PROJECTED_SHADOW);
    QmRef<QmDynamicEffectState> spA = new QmDynamicEffectState;
    spA->Add(spLight);
    spA->Add(spFog);
    QmRef<QmDynamicEffectState> spB = spA->Copy();
    EXPECT_TRUE(spA->Equals(spB));
    // The copy refers to the same effect object instead of cloning it.
    EXPECT_EQ(spB->FogMap(), spFog.Get());
    // Changing the copy must not reach the original, otherwise the two would still be equal.
    spB->Add(spShadow);
    EXPECT_FALSE(spA->Equals(spB));
    EXPECT_FALSE(spA->Equals(nullptr));
}

TEST(QmPropertyState, CopySharesTheProperties) {
    QmRef<QmPropertyState> spState = new QmPropertyState;
    QmRef<QmProperty> spFog = new QmKindProperty(QmProperty::FOG);
    spState->SetAt(QmProperty::FOG, spFog);
    // One reference is held here and one by the state. Copying the state adds a third, which shows
    // that the property itself is not duplicated.
    EXPECT_EQ(spFog->GetRefCount(), 2u);
    QmRef<QmPropertyState> spCopy = new QmPropertyState(*spState);
    EXPECT_EQ(spFog->GetRefCount(), 3u);
    EXPECT_EQ(spCopy->GetAt(QmProperty::FOG), spFog.Get());
}

TEST(QmDynamicEffect, IndicesAreConsecutiveAndCopiesGetTheirOwn) {
    QmRef<QmPointLight> spFirst = new QmPointLight;
    QmRef<QmPointLight> spSecond = new QmPointLight;
    EXPECT_EQ(spSecond->GetIndex(), spFirst->GetIndex() + 1);
    QmRef<QmObject> spCopy = spFirst->Duplicate();
    // The copy takes the next free index instead of inheriting the first light's. States sort and
    // compare lights by identity, so two lights must not share one.
    EXPECT_GT(static_cast<QmPointLight*>(spCopy.Get())->GetIndex(), spSecond->GetIndex());
    // The index differs, so it cannot be part of the content comparison.
    EXPECT_TRUE(spCopy->IsSameAs(spFirst));
}

TEST(QmDynamicEffect, LinksAreKeptOnceOnBothSidesAndUndoneByEitherSide) {
    QmRef<QmNode> spNode = new QmNode;
    QmRef<QmPointLight> spLight = new QmPointLight;
    spNode->LinkEffect(spLight);
    // Linking again, or from the light's side, finds the link already there and must not add a
    // second entry to either list.
    spNode->LinkEffect(spLight);
    spLight->AddAffectedNode(spNode);
    EXPECT_EQ(spNode->GetEffectList().Count(), 1u);
    EXPECT_EQ(spLight->GetAffectedNodeList().Count(), 1u);
    {
        // This handle is the node's only counted reference. The node dies at the end of the block
        // and takes itself off the light's list, so that list cannot be keeping it alive.
        QmRef<QmNode> spOther = new QmNode;
        spOther->LinkEffect(spLight);
        EXPECT_EQ(spLight->GetAffectedNodeList().Count(), 2u);
    }
    EXPECT_EQ(spLight->GetAffectedNodeList().Count(), 1u);
    {
        // The same the other way round: the node's list does not keep the light alive, and the
        // dying light removes its own entry.
        QmRef<QmAmbientLight> spGone = new QmAmbientLight;
        spNode->LinkEffect(spGone);
        EXPECT_EQ(spNode->GetEffectList().Count(), 2u);
    }
    EXPECT_EQ(spNode->GetEffectList().Count(), 1u);
}

TEST(QmDynamicEffect, RevisionsRiseByKind) {
    QmRef<QmSpotLight> spSpot = new QmSpotLight;
    QmRef<QmPointLight> spPoint = new QmPointLight;
    QmRef<QmAmbientLight> spAmbient = new QmAmbientLight;
    spSpot->UpdateWorldTransform();
    spPoint->UpdateWorldTransform();
    spAmbient->UpdateWorldTransform();
    // Each effect was updated once, yet the revisions differ by kind. The number is a mark to
    // compare for change, not a count of updates.
    EXPECT_EQ(spSpot->GetRevision(), 3u);
    EXPECT_EQ(spPoint->GetRevision(), 2u);
    EXPECT_EQ(spAmbient->GetRevision(), 1u);
}

TEST(QmNode, EffectStateIsSharedWhereNoEffectsAreAdded) {
    QmRef<QmNode> spRoot = new QmNode;
    QmNode* pkChild = new QmNode;
    spRoot->AddChild(pkChild);
    QmRef<QmDirectionalLight> spLight = new QmDirectionalLight;
    spRoot->LinkEffect(spLight);
    // The root has no state to inherit, so it is given null and builds one from its own effects.
    QmRef<QmDynamicEffectState> spRootState = spRoot->UpdateEffectState(nullptr, true);
    EXPECT_EQ(spRootState->Lights().Head(), spLight.Get());
    QmRef<QmDynamicEffectState> spChildState = pkChild->UpdateEffectState(spRootState, true);
    // Pointers are compared on purpose: a child without effects must hand on the very state it
    // received, not an equal copy.
    EXPECT_EQ(spChildState.Get(), spRootState.Get());
    QmRef<QmDynamicEffectState> spComputed = pkChild->ComputeEffectState();
    // Computing the state directly from the child finds the parent's light without being handed a
    // state. Only the contents have to match here.
    EXPECT_TRUE(spComputed->Equals(spRootState));
}

TEST(QmDynamicEffect, OldFileNodeLinksAreReadAndIgnored) {
    std::unique_ptr<QmStream> pkStream(LoadFixture("light_4_0_0_0.qmf"));
    QmNode* pkRoot = QmDynamicCast<QmNode>(pkStream->TopObjectAt(0));
    ASSERT_NE(pkRoot, nullptr);
    QmPointLight* pkLight = QmDynamicCast<QmPointLight>(pkRoot->GetAt(0));
    ASSERT_NE(pkLight, nullptr);
    EXPECT_EQ(pkLight->GetDimmer(), 0.5f);
    EXPECT_EQ(pkLight->GetDiffuseColor(), QmRGB(0.2f, 0.3f, 0.4f));
    // The only link is the one the node made.
    EXPECT_EQ(pkLight->GetAffectedNodeList().Count(), 1u);
    EXPECT_EQ(pkLight->GetAffectedNodeList().Head(), pkRoot);
}

TEST(QmNode, OldFilesListEffectsHeadFirst) {
    std::unique_ptr<QmStream> pkStream(LoadFixture("effect_order_4_1_0_7.qmf"));
    QmNode* pkRoot = QmDynamicCast<QmNode>(pkStream->TopObjectAt(0));
    ASSERT_NE(pkRoot, nullptr);
    ASSERT_EQ(pkRoot->GetEffectList().Count(), 2u);
    // Old files list the head first and current ones list it last, so the loader has to go by the
    // file's version. Applying one rule to both would put "second" in front here.
    EXPECT_STREQ(pkRoot->GetEffectList().ItemAt(0)->NameString(), "first");
    EXPECT_STREQ(pkRoot->GetEffectList().ItemAt(1)->NameString(), "second");
    // Saved again (head last) and loaded as a current file, the order stays.
    QmStream kSave;
    kSave.InsertTopObject(pkRoot);
    unsigned char* pucBuffer = nullptr;
    std::uint32_t uiSize = 0;
    ASSERT_TRUE(kSave.SaveToMemory(pucBuffer, uiSize));
    QmStream kLoad;
    ASSERT_TRUE(kLoad.LoadFromMemory(pucBuffer, uiSize));
    delete[] pucBuffer;
    // The root was saved in the current layout, so this load takes the other path and still has to
    // arrive at the same order.
    QmNode* pkAgain = static_cast<QmNode*>(kLoad.TopObjectAt(0));
    EXPECT_STREQ(pkAgain->GetEffectList().ItemAt(0)->NameString(), "first");
    EXPECT_TRUE(pkAgain->IsSameAs(pkRoot));
}

TEST(QmTextureEffect, SphereMapProjection) {
    QmRef<QmTextureEffect> spEffect = new QmTextureEffect;
    spEffect->SetTextureCoordGen(QmTextureEffect::SPHERE_MAP);
    spEffect->UpdateWorldTransform();
    const QmMatrix3x3& kP = spEffect->GetWorldProjectionMatrix();
    // Without rotation, column 2 is (0, 0, 1) and column 1 is (0, 1, 0), which scaled by 0.5 and
    // -0.5 give these rows.
    EXPECT_EQ(kP.GetRow(0), QmPoint3(0, 0, 0.5f));
    EXPECT_EQ(kP.GetRow(1), QmPoint3(0, -0.5f, 0));
    EXPECT_EQ(kP.GetRow(2), QmPoint3(0, 0, 0));
    // The offset of 0.5 moves the range -0.5 to 0.5 into 0 to 1: a unit vector along +z gives 0.5
    // + 0.5 = 1, and one along -z gives 0.
    EXPECT_EQ(spEffect->GetWorldProjectionTranslation(), QmPoint3(0.5f, 0.5f, 0));
}

TEST(QmTextureEffect, ProjectedLightAndClippingPlaneFollowTheWorldTransform) {
    QmRef<QmTextureEffect> spEffect = new QmTextureEffect;
    spEffect->SetScale(2.0f);
    spEffect->SetTranslate(QmPoint3(4, 0, 0));
    spEffect->UpdateWorldTransform();
    const QmPoint3 kProjected =
        spEffect->GetWorldProjectionMatrix() * QmPoint3(6, 0, 0) + spEffect->GetWorldProjectionTranslation();
    // Undoing the translation and then the scale gives (6 - 4) / 2 = 1.
    EXPECT_TRUE(Near(kProjected, QmPoint3(1, 0, 0)));

    QmRef<QmTextureEffect> spClip = new QmTextureEffect;
    spClip->SetModelClippingPlane(QmPlane(QmPoint3(1, 0, 0), 1.0f));
    spClip->SetScale(2.0f);
    spClip->SetTranslate(QmPoint3(3, 0, 0));
    spClip->UpdateWorldTransform();
    // The plane x = 1 is scaled to x = 2 and then moved by 3, which puts it at x = 5. The normal
    // keeps unit length, so the constant takes the whole scale.
    EXPECT_EQ(spClip->GetWorldClippingPlane().m_fConstant, 5.0f);
}

TEST(QmTextureEffect, NoTextureSavesMinusOneAndLoadsWithout) {
    QmRef<QmTextureEffect> spEffect = new QmTextureEffect;
    QmStream kSave;
    kSave.InsertTopObject(spEffect);
    unsigned char* pucBuffer = nullptr;
    std::uint32_t uiSize = 0;
    ASSERT_TRUE(kSave.SaveToMemory(pucBuffer, uiSize));
    QmStream kLoad;
    ASSERT_TRUE(kLoad.LoadFromMemory(pucBuffer, uiSize));
    delete[] pucBuffer;
    // The missing texture has to load as null, not as a link to object 0, which is the effect
    // itself.
    EXPECT_EQ(static_cast<QmTextureEffect*>(kLoad.TopObjectAt(0))->GetEffectTexture(), nullptr);
}

// Under a rotated, scaled, moved effect a world point projects as the model projection of the
// point expressed in the effect's own frame: R^T (X - T) / s. Worked in double precision here;
// the rotation (x -> y -> z -> x) is not symmetric, so using R where its transpose belongs shows.
TEST(QmTextureEffect, RotatedProjectionWorksInTheEffectsOwnFrame) {
    // These arrays repeat the values given to the effect below and must be changed together with
    // them.
    const double aadR[3][3] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
    const double aadM[3][3] = {{1, 2, 0}, {0, 1, 3}, {4, 0, 1}};
    const double adM[3] = {0.5, -1, 2}, adT[3] = {4, -2, 1}, dScale = 2.0;
    QmRef<QmTextureEffect> spEffect = new QmTextureEffect;
    spEffect->SetRotate(QmMatrix3x3(0, 0, 1, 1, 0, 0, 0, 1, 0));
    spEffect->SetScale(2.0f);
    spEffect->SetTranslate(QmPoint3(4, -2, 1));
    spEffect->SetModelProjectionMatrix(QmMatrix3x3(1, 2, 0, 0, 1, 3, 4, 0, 1));
    spEffect->SetModelProjectionTranslation(QmPoint3(0.5f, -1, 2));
    spEffect->UpdateWorldTransform();
    for (const QmPoint3& kX : {QmPoint3(6, 0, 0), QmPoint3(-1, 3, 7), QmPoint3(0.25f, -5, 2)}) {
        // For the first point, (6, 0, 0) - (4, -2, 1) = (2, 2, -1).
        const double adX[3] = {kX.x - adT[0], kX.y - adT[1], kX.z - adT[2]};
        double adLocal[3], adExpected[3];
        // The column index is fixed while the row runs, which applies the transpose. The first
        // point becomes (2, -1, 2) / 2 = (1, -0.5, 1).
        for (int i = 0; i < 3; i++)
            adLocal[i] = (aadR[0][i] * adX[0] + aadR[1][i] * adX[1] + aadR[2][i] * adX[2]) / dScale;
        // The model projection follows in the local frame. For the first point the rows give 1 - 1
        // + 0.5 = 0.5, -0.5 + 3 - 1 = 1.5 and 4 + 1 + 2 = 7.
        for (int i = 0; i < 3; i++)
            adExpected[i] = aadM[i][0] * adLocal[0] + aadM[i][1] * adLocal[1] + aadM[i][2] * adLocal[2] + adM[i];
        const QmPoint3 kGot = spEffect->GetWorldProjectionMatrix() * kX + spEffect->GetWorldProjectionTranslation();
        EXPECT_NEAR(kGot.x, adExpected[0], 1e-5);
        EXPECT_NEAR(kGot.y, adExpected[1], 1e-5);
        EXPECT_NEAR(kGot.z, adExpected[2], 1e-5);
    }
    // A sphere map takes its rows from the rotation's columns 2 and 1.
    spEffect->SetTextureCoordGen(QmTextureEffect::SPHERE_MAP);
    // The generation mode takes effect in the projection only through this update. The model
    // matrix set earlier no longer matters, and the effect's scale of 2 does not enter the rows.
    spEffect->UpdateWorldTransform();
    const QmMatrix3x3& kP = spEffect->GetWorldProjectionMatrix();
    EXPECT_EQ(kP.GetRow(0), QmPoint3(0.5f, 0, 0));   // 0.5 x column 2 = 0.5 x (1, 0, 0)
    EXPECT_EQ(kP.GetRow(1), QmPoint3(0, 0, -0.5f));  // -0.5 x column 1 = -0.5 x (0, 0, 1)
    EXPECT_EQ(kP.GetRow(2), QmPoint3(0, 0, 0));
}
