// Float, colour, visibility, flip and texture-coordinate controllers.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/anim_test_support.h"
#include "engine/anim/qm_property_controllers.h"
#include "engine/anim/qm_texture_controllers.h"
#include "engine/render/qm_source_texture.h"
#include "engine/scene/qm_directional_light.h"
#include "engine/scene/qm_material_property.h"
#include "engine/scene/qm_matrix3x3.h"
#include "engine/scene/qm_node.h"
#include "engine/scene/qm_tri_shape.h"

using AnimTest::FloatKeys;
using AnimTest::kVersion;
using AnimTest::PosKeys;
using AnimTest::SaveBytes;

namespace {
// Despite the name, the shape has one triangle over vertices 0, 1 and 2, so kCoords needs at least
// three entries. The arrays are passed on as raw new[] pointers, and nothing in this test file
// deletes them.
QmRef<QmTriShape> MakeQuad(std::vector<QmPoint2D> kCoords) {
    // The vertex count comes from the coordinates and is narrowed to 16 bits, so a list longer
    // than 65535 would wrap.
    const std::uint16_t n = static_cast<std::uint16_t>(kCoords.size());
    QmPoint2D* pkTextures = new QmPoint2D[n];
    std::copy(kCoords.begin(), kCoords.end(), pkTextures);
    std::uint16_t* pusList = new std::uint16_t[3]{0, 1, 2};
    return new QmTriShape(n, new QmPoint3[n], nullptr, nullptr, pkTextures, 1, pusList);
}
}  // namespace

TEST(QmColorControllers, LightColourIsClampedAndCounted) {
    QmRef<QmDirectionalLight> spLight = new QmDirectionalLight;
    QmLightColorController* pkController = new QmLightColorController;
    // Both keys hold the same colour, so interpolation at 0.5 changes nothing and the result shows
    // the clamp alone: 1.5 becomes 1, -0.2 becomes 0, and 0.5 stays.
    pkController->ReplaceKeys(2, PosKeys({0, 1}, {{1.5f, -0.2f, 0.5f}, {1.5f, -0.2f, 0.5f}}), KEYTYPE_LINEAR);
    pkController->SetTarget(spLight);
    // Read after SetTarget, so the difference below counts what Update does and not what attaching
    // does.
    const std::uint32_t uiRevision = spLight->GetRevision();
    pkController->Update(0.5f);
    EXPECT_EQ(spLight->GetDiffuseColor(), QmRGB(1.0f, 0.0f, 0.5f));
    EXPECT_EQ(spLight->GetSpecularColor(), QmRGB(1.0f, 0.0f, 0.5f));
    EXPECT_EQ(spLight->GetAmbientColor(), QmRGB());
    // One update raises the revision by three, not by one. Merging or dropping a colour write in
    // the controller would change this count.
    EXPECT_EQ(spLight->GetRevision(), uiRevision + 3);

    // The ambient option travels in the base record's flags word.
    pkController->SetAmbient(true);
    // The option takes effect at the next update, which also returns diffuse to black. The colour
    // written at 0.5 must not linger once the controller drives ambient.
    pkController->Update(0.7f);
    EXPECT_EQ(spLight->GetAmbientColor(), QmRGB(1.0f, 0.0f, 0.5f));
    EXPECT_EQ(spLight->GetDiffuseColor(), QmRGB());
    QmRef<QmLightColorController> spLone = new QmLightColorController;
    spLone->SetAmbient(true);
    spLone->ReplaceKeys(1, PosKeys({2}, {{0, 0, 1}}), KEYTYPE_LINEAR);
    QmfBytes kBytes;
    // Two records are expected, the controller and then its key data. The controller's I32(1) is
    // the link to the second record, counted from zero.
    kBytes.Header(kVersion, 2);
    // With a single key at time 2, the begin and end times are both 2.0. The 0x10 bit is the
    // ambient option; the flip controller's record further down has the plain 12.
    AnimTest::ControllerBase(kBytes.Counted("QmLightColorController"), -1, 12 | 0x10, 2.0f, 2.0f, -1).I32(1);
    kBytes.Counted("QmPosData").U32(1).U32(KEYTYPE_LINEAR).Floats({2, 0, 0, 1}).U32(1).I32(0);
    EXPECT_EQ(SaveBytes(spLone), kBytes.Get());
}

TEST(QmColorControllers, MaterialColourSelector) {
    struct Case {
        int iField;
        bool bAmbient, bDiffuse, bSpecular, bEmittance;
    };
    // Selectors 0 to 3 pick one colour apiece. The last case, 5, is outside that range and must
    // leave all four colours and the changed flag alone.
    const Case akCases[] = {{0, true, false, false, false}, {1, false, true, false, false},
                            {2, false, false, true, false}, {3, false, false, false, true},
                            {5, false, false, false, false}};
    for (const Case& c : akCases) {
        QmRef<QmMaterialProperty> spMaterial = new QmMaterialProperty;
        // Cleared first so that the IsChanged check at the end reflects the controller's work and
        // not the construction of the property.
        spMaterial->SetChanged(false);
        const QmMaterialProperty kBefore;
        QmMaterialColorController* pkController = new QmMaterialColorController;
        pkController->SetField(c.iField);
        // One key at time 0 also supplies the value at time 1. Its blue of 2.0 is clamped, which
        // is why kColor has 1.0 there.
        pkController->ReplaceKeys(1, PosKeys({0}, {{0.25f, 0.5f, 2.0f}}), KEYTYPE_LINEAR);
        pkController->SetTarget(spMaterial);
        pkController->Update(1.0f);
        const QmRGB kColor(0.25f, 0.5f, 1.0f);
        // Comparing the equality with a bool tests both directions: the selected colour must
        // match, and the others must not have taken the value.
        EXPECT_EQ(spMaterial->GetAmbientColor() == kColor, c.bAmbient) << c.iField;
        EXPECT_EQ(spMaterial->GetDiffuseColor() == kColor, c.bDiffuse) << c.iField;
        EXPECT_EQ(spMaterial->GetSpecularColor() == kColor, c.bSpecular) << c.iField;
        EXPECT_EQ(spMaterial->GetEmittance() == kColor, c.bEmittance) << c.iField;
        EXPECT_EQ(spMaterial->IsChanged(), c.iField < 4) << c.iField;
    }
}

TEST(QmFloatControllers, AlphaAndAccumulatingRoll) {
    QmRef<QmMaterialProperty> spMaterial = new QmMaterialProperty;
    spMaterial->SetChanged(false);
    QmAlphaController* pkAlpha = new QmAlphaController;
    pkAlpha->ReplaceKeys(2, FloatKeys({0, 1}, {0, 1}), KEYTYPE_LINEAR);
    pkAlpha->SetTarget(spMaterial);
    // Linear keys run from 0 at time 0 to 1 at time 1, so a quarter of the way gives 0.25.
    pkAlpha->Update(0.25f);
    EXPECT_FLOAT_EQ(spMaterial->GetAlpha(), 0.25f);
    EXPECT_TRUE(spMaterial->IsChanged());

    // A constant roll of 0.1 rad composes Rz(-0.1) at every update with a changed time.
    QmRef<QmNode> spNode = new QmNode;
    QmRollController* pkRoll = new QmRollController;
    pkRoll->ReplaceKeys(2, FloatKeys({0, 10}, {0.1f, 0.1f}), KEYTYPE_LINEAR);
    pkRoll->SetCycleType(QmTimeController::LOOP);
    pkRoll->SetTarget(spNode);
    // The roll is added to the rotation the node already has, so the result depends on how many
    // updates ran: three times -0.1 gives -0.3. Repeating a time in this list would break that
    // sum.
    for (float fTime : {1.0f, 2.0f, 3.0f}) pkRoll->Update(fTime);
    QmMatrix3x3 kExpected;
    kExpected.MakeZRotation(-0.3f);
    for (int r = 0; r < 3; ++r) {
        // A tolerance is needed because three multiplied float matrices do not match one directly
        // built rotation bit for bit.
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(spNode->GetRotate()(r, c), kExpected(r, c), 1e-5f);
    }
}

TEST(QmVisController, CulledFromTheHiddenKeyOn) {
    QmRef<QmNode> spNode = new QmNode;
    QmVisController* pkController = new QmVisController;
    // The key stores visibility while the node stores culling, so the value is inverted on the
    // way: true at 0 means not culled.
    pkController->ReplaceKeys(new QmVisKey[2]{{0.0f, true}, {2.0f, false}}, 2, true);
    EXPECT_EQ(pkController->GetBeginKeyTime(), 0.0f);
    EXPECT_EQ(pkController->GetEndKeyTime(), 2.0f);
    pkController->SetTarget(spNode);
    const struct {
        float fTime;
        bool bCulled;
    } akCases[] = {{0.0f, false}, {1.9f, false}, {2.0f, true}, {5.0f, true}};
    // Visibility steps and does not blend. At 1.9 the first key still holds, at exactly 2.0 the
    // second takes over, and 5.0, past the last key, keeps that value.
    for (const auto& c : akCases) {
        pkController->Update(c.fTime);
        EXPECT_EQ(spNode->GetAppCulled(), c.bCulled) << c.fTime;
    }
}

TEST(QmPropertyControllers, ControllersWithoutKeysDoNothing) {
    QmRef<QmMaterialProperty> spMaterial = new QmMaterialProperty;
    QmRef<QmNode> spNode = new QmNode;
    QmRef<QmDirectionalLight> spLight = new QmDirectionalLight;
    QmRef<QmTexturingProperty> spTexturing = new QmTexturingProperty;
    spMaterial->SetChanged(false);
    QmAlphaController* pkAlpha = new QmAlphaController;
    pkAlpha->SetTarget(spMaterial);
    QmMaterialColorController* pkMaterial = new QmMaterialColorController;
    pkMaterial->SetTarget(spMaterial);
    QmRollController* pkRoll = new QmRollController;
    // Two kinds of emptiness are covered: roll and visibility get a data object that holds no
    // keys, while the other controllers are given no data at all.
    pkRoll->SetData(new QmFloatData);  // data without keys
    pkRoll->SetTarget(spNode);
    QmVisController* pkVis = new QmVisController(new QmVisData);
    pkVis->SetTarget(spNode);
    QmLightColorController* pkLight = new QmLightColorController;
    pkLight->SetTarget(spLight);
    QmFlipController* pkFlip = new QmFlipController;
    pkFlip->SetTarget(spTexturing);
    const std::uint32_t uiRevision = spLight->GetRevision();
    // The second pass uses a new time, so a controller that skips repeated times still has to face
    // its missing keys.
    for (float fTime : {0.0f, 1.0f}) {
        // The casts give the braced list a single element type, which the range-for needs in order
        // to deduce it.
        for (QmTimeController* pk : {static_cast<QmTimeController*>(pkAlpha), static_cast<QmTimeController*>(pkMaterial),
                                     static_cast<QmTimeController*>(pkRoll), static_cast<QmTimeController*>(pkVis),
                                     static_cast<QmTimeController*>(pkLight), static_cast<QmTimeController*>(pkFlip)}) {
            pk->Update(fTime);
        }
    }
    EXPECT_FALSE(spMaterial->IsChanged());
    EXPECT_EQ(spLight->GetRevision(), uiRevision);
    EXPECT_FALSE(spNode->GetAppCulled());
    // Without textures the flip controller must not create a map either, whichever index it would
    // affect.
    for (std::uint32_t i = 0; i < spTexturing->GetMapCount(); ++i) EXPECT_EQ(spTexturing->GetMap(i), nullptr);
}

TEST(QmFlipController, ChoosesTheTextureOfTheTime) {
    QmRef<QmTexturingProperty> spProperty = new QmTexturingProperty;
    QmFlipController* pkFlip = new QmFlipController;
    // These references keep the textures alive after RemoveTextureAt, so the pointer comparisons
    // at the end stay valid.
    std::vector<QmRef<QmSourceTexture>> kTextures;
    for (std::uint32_t i = 0; i < 8; ++i) {
        kTextures.push_back(new QmSourceTexture);
        pkFlip->SetTextureAt(kTextures.back(), i);
    }
    pkFlip->SetSecsPerFrame(0.125f);
    pkFlip->SetFlipStartTime(0.0f);
    // The end time follows from the settings: start 0 plus 8 textures of 0.125 seconds is 1.0.
    EXPECT_EQ(pkFlip->GetEndKeyTime(), 1.0f);
    pkFlip->SetAffectedMapIndex(QmFlipController::BUMP_MAP_INDEX);
    pkFlip->SetCycleType(QmTimeController::LOOP);
    pkFlip->SetTarget(spProperty);
    const struct {
        int iCycle;
        float fTime;
        std::uint32_t uiIndex;
    } akCases[] = {{QmTimeController::LOOP, 0.3f, 2}, {QmTimeController::LOOP, 1.0f, 0},
                   {QmTimeController::LOOP, 1.45f, 3}, {QmTimeController::CLAMP, 1.0f, 7}};
    // The index is the wrapped or clamped time over 0.125, rounded down. Under LOOP, 0.3 gives 2.4
    // and so 2, 1.0 wraps to 0, and 1.45 wraps to 0.45, giving 3.6 and so 3. Under CLAMP, 1.0
    // would give 8 and is held at the last index, 7.
    for (const auto& c : akCases) {
        pkFlip->SetCycleType(static_cast<QmTimeController::CycleType>(c.iCycle));
        pkFlip->Start(0.0f);
        pkFlip->Update(c.fTime);
        EXPECT_EQ(pkFlip->GetIndex(), c.uiIndex) << c.fTime;
        // The property starts without this map, so the update has to create it. The assertion
        // stops the test before the next line would dereference null.
        ASSERT_NE(spProperty->GetMap(5), nullptr);
        EXPECT_EQ(spProperty->GetMap(5)->m_spTexture, kTextures[c.uiIndex].Get());
    }
    // The new map at index 5 is a bump map with the luma and bump-matrix defaults.
    auto* pkBump = dynamic_cast<QmTexturingProperty::LumaBumpMap*>(spProperty->GetMap(5));
    ASSERT_NE(pkBump, nullptr);
    EXPECT_EQ(pkBump->m_fLumaScale, 1.0f);
    EXPECT_EQ(pkBump->m_fBumpMat00, 0.5f);
    EXPECT_EQ(pkBump->m_fBumpMat11, 0.5f);

    // Removing a middle texture leaves a slot; removing the last shrinks.
    EXPECT_EQ(pkFlip->RemoveTextureAt(3), kTextures[3].Get());
    EXPECT_EQ(pkFlip->GetTextureCount(), 8u);
    EXPECT_EQ(pkFlip->RemoveTextureAt(7), kTextures[7].Get());
    EXPECT_EQ(pkFlip->GetTextureCount(), 7u);
    // The duration follows the slot count, including the emptied slot 3: 7 times 0.125 is 0.875.
    EXPECT_FLOAT_EQ(pkFlip->GetFlipDuration(), 0.875f);
    EXPECT_EQ(pkFlip->RemoveTextureAt(9), nullptr);
}

TEST(QmFlipController, RecordLaidOutFieldByField) {
    QmRef<QmFlipController> spFlip = new QmFlipController;
    QmRef<QmSourceTexture> spTexture = new QmSourceTexture;
    // Filling slot 1 first leaves slot 0 empty but counted, so two slots are saved.
    spFlip->SetTextureAt(spTexture, 1);
    spFlip->SetFlipStartTime(0.5f);
    spFlip->SetAffectedMapIndex(2);
    const std::vector<unsigned char> kSaved = SaveBytes(spFlip);
    // The flip record: base, affected map, start, seconds per texture, count, links.
    QmfBytes kHead;
    kHead.Header(kVersion, 2);
    // The end time is the start plus two textures at 1/30 second, the value in force when
    // SetSecsPerFrame is not called.
    AnimTest::ControllerBase(kHead.Counted("QmFlipController"), -1, 12, 0.5f, 0.5f + 2.0f * (1.0f / 30.0f), -1);
    // The empty slot is written as link -1 and keeps its place, so the texture's link, 1, stays in
    // the second position.
    kHead.U32(2).F32(0.5f).F32(1.0f / 30.0f).U32(2).I32(-1).I32(1);
    // Checked before std::equal, which would otherwise read past the end of a shorter kSaved.
    // Bytes after this head are not compared.
    ASSERT_GE(kSaved.size(), kHead.Size());
    EXPECT_TRUE(std::equal(kHead.Get().begin(), kHead.Get().end(), kSaved.begin()));
    // Reloaded without a target, it keeps its texture links.
    QmRef<QmObject> spBack = AnimTest::LoadTop(kSaved);
    auto* pkBack = QmDynamicCast<QmFlipController>(spBack.Get());
    ASSERT_NE(pkBack, nullptr);
    EXPECT_EQ(pkBack->GetTextureCount(), 2u);
    EXPECT_EQ(pkBack->GetTextureAt(0), nullptr);
    EXPECT_NE(pkBack->GetTextureAt(1), nullptr);
    EXPECT_TRUE(pkBack->IsSameAs(spFlip));
}

TEST(QmUVController, OffsetsAndTilingAboutTheCentre) {
    // The first coordinate lies at the centre, 0.5, so tiling leaves it in place and it shows the
    // offset alone.
    QmRef<QmTriShape> spShape = MakeQuad({{0.5f, 0.5f}, {1.0f, 0.0f}, {0.0f, 1.0f}});
    QmUVController* pkUV = new QmUVController;
    pkUV->SetUOffsetKeys(FloatKeys({0}, {0.25f}), 1, KEYTYPE_LINEAR, true);
    pkUV->SetUTilingKeys(FloatKeys({0, 1}, {1, 2}), 2, KEYTYPE_LINEAR, true);
    pkUV->SetTarget(spShape);
    QmPoint2D* pkCoords = spShape->ModelData()->TextureSet(0);
    pkUV->Update(0.0f);
    // Update works out the new values, and the coordinates are written here. The U offset is
    // subtracted: 0.5 - 0.25 = 0.25.
    pkUV->ApplyBeforeDraw();
    EXPECT_FLOAT_EQ(pkCoords[0].x, 0.25f);
    EXPECT_FLOAT_EQ(pkCoords[0].y, 0.5f);
    EXPECT_TRUE(spShape->ModelData()->GetChangedFlags() & 8);
    pkUV->Update(1.0f);
    pkUV->ApplyBeforeDraw();
    // u = (us - 0.5) * 2 + 0.5 - 0.25
    EXPECT_FLOAT_EQ(pkCoords[1].x, 1.25f);
    // The formula starts from the original 0.0, not from the result of the first draw: (0 - 0.5) *
    // 2 + 0.5 - 0.25 = -0.75.
    EXPECT_FLOAT_EQ(pkCoords[2].x, -0.75f);
    EXPECT_FLOAT_EQ(pkCoords[2].y, 1.0f);
    // A second draw without an update changes nothing.
    pkCoords[1].x = 7.0f;
    // The previous draw used up the pending change, so the planted 7.0 survives; any rewrite would
    // replace it.
    pkUV->ApplyBeforeDraw();
    EXPECT_EQ(pkCoords[1].x, 7.0f);
}

TEST(QmUVController, UnchangedTimeKeepsAnUndrawnChange) {
    QmRef<QmTriShape> spShape = MakeQuad({{0.5f, 0.5f}, {1.0f, 0.0f}, {0.0f, 1.0f}});
    QmUVController* pkUV = new QmUVController;
    pkUV->SetVOffsetKeys(FloatKeys({0, 1}, {0, 1}), 2, KEYTYPE_LINEAR, true);
    pkUV->SetTarget(spShape);
    pkUV->Update(0.5f);
    pkUV->Update(0.5f);  // no new time before the draw
    // An update that finds the same time must not clear the pending state, or the change made by
    // the first one would never reach the coordinates.
    EXPECT_TRUE(pkUV->IsPending());
    pkUV->ApplyBeforeDraw();
    // Unlike U, the V offset is added: 0.5 + 0.5 = 1.0.
    EXPECT_FLOAT_EQ(spShape->ModelData()->TextureSet(0)[0].y, 1.0f);
}

TEST(QmUVController, TilingKeyOfZeroDoesNotDivide) {
    QmRef<QmTriShape> spShape = MakeQuad({{0.5f, 0.5f}, {1.0f, 0.0f}, {0.0f, 1.0f}});
    QmUVController* pkUV = new QmUVController;
    pkUV->SetUTilingKeys(FloatKeys({0, 1, 2}, {1, 0, 2}), 3, KEYTYPE_LINEAR, true);
    pkUV->SetTarget(spShape);
    // At time 1 the tiling is 0, where the formula maps all u values to 0.5. The step to 2 must
    // still give results based on the original coordinates, so that collapse cannot be allowed to
    // stick.
    for (float fTime : {0.0f, 1.0f, 2.0f}) {
        pkUV->Update(fTime);
        pkUV->ApplyBeforeDraw();
    }
    const QmPoint2D* pkCoords = spShape->ModelData()->TextureSet(0);
    // (1 - 0.5) * 2 + 0.5 = 1.5, the same as if the zero key had not been passed.
    EXPECT_FLOAT_EQ(pkCoords[1].x, 1.5f);
    EXPECT_FLOAT_EQ(pkCoords[2].x, -0.5f);
    // The centre vertex is the telling one: undoing a tiling of zero by division would compute 0 /
    // 0 there, which is NaN.
    EXPECT_FALSE(std::isnan(pkCoords[0].x));
}
