// Byte records of the render-state properties and the lights, laid out field by field from the
// file format: each class is given a distinct value in every streamed field, saved, and its
// record compared with the expected bytes; then the expected bytes are loaded and every field
// read back. A reader and writer that swap two fields alike fail here.

#include "engine/scene/qm_alpha_property.h"
#include "engine/scene/qm_ambient_light.h"
#include "engine/scene/qm_billboard_node.h"
#include "engine/scene/qm_bsp_node.h"
#include "engine/scene/qm_collision_switch.h"
#include "engine/scene/qm_flt_animation_node.h"
#include "engine/scene/qm_lod_node.h"
#include "engine/scene/qm_sort_adjust_node.h"
#include "engine/scene/qm_switch_node.h"
#include "engine/scene/qm_directional_light.h"
#include "engine/scene/qm_fog_property.h"
#include "engine/scene/qm_material_property.h"
#include "engine/scene/qm_point_light.h"
#include "engine/scene/qm_spot_light.h"
#include "engine/scene/qm_stencil_property.h"
#include "engine/scene/qm_vertex_color_property.h"
#include "geometry_test_support.h"

using namespace QmTestSupport;

namespace {

// The record of the only top object: after the header line, version and object count, up to
// the top list (count 1, index 0).
std::vector<unsigned char> OnlyRecord(QmObject* pkTop) {
    const std::vector<unsigned char> kFile = SaveTops({pkTop});
    const std::size_t uiStart = std::strlen(QmStream::HEADER_TEXT) + 1 + 8;
    return std::vector<unsigned char>(kFile.begin() + static_cast<long>(uiStart), kFile.end() - 8);
}

// A whole current-version file holding one record.
QmfBytes FileOf(const QmfBytes& kRecord) {
    QmfBytes k;
    k.Header(CURRENT, 1).Bytes(kRecord.Data(), kRecord.Size()).U32(1).I32(0);
    return k;
}

// The spatial part of a light: flags, translation, rotation (rows), scale, velocity, no
// properties, no volume.
QmfBytes& LightSpatial(QmfBytes& k, std::uint16_t usFlags) {
    return k.U16(usFlags).Floats({1, 2, 3}).Floats({1, 0, 0, 0, 1, 0, 0, 0, 1}).F32(2.0f)
        .Floats({0, 0, 0}).U32(0).U8(0);
}

template <class T>
T* Loaded(const QmfBytes& kRecord, QmRef<QmObject>& spKeep) {
    spKeep = LoadTop(FileOf(kRecord));
    return QmDynamicCast<T>(spKeep.Get());
}

}  // namespace

TEST(QmRecordLayout, PropertiesStreamTheirFieldsInFileOrder) {
    // Alpha: flags, then the test reference byte.
    {
        QmRef<QmAlphaProperty> sp = new QmAlphaProperty;
        sp->AssignName("a");
        sp->SetAlphaBlending(true);
        sp->SetTestMode(5);
        sp->SetTestRef(200);
        QmfBytes k;
        k.Counted("QmAlphaProperty").Named("a").U16(static_cast<std::uint16_t>(0x00EC | 1 | (5 << 10))).U8(200);
        EXPECT_EQ(OnlyRecord(sp), k.Get());
        QmRef<QmObject> spKeep;
        auto* p = Loaded<QmAlphaProperty>(k, spKeep);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetTestRef(), 200);
        EXPECT_EQ(p->GetTestMode(), 5u);
    }
    // Fog: flags, depth, colour r, g, b.
    {
        QmRef<QmFogProperty> sp = new QmFogProperty;
        sp->AssignName("f");
        sp->SetFog(true);
        sp->SetFogFunction(2);
        sp->SetDepth(0.75f);
        sp->SetFogColor(QmRGB(0.1f, 0.2f, 0.3f));
        QmfBytes k;
        k.Counted("QmFogProperty").Named("f").U16(0x0002 | (2 << 3)).F32(0.75f).Floats({0.1f, 0.2f, 0.3f});
        EXPECT_EQ(OnlyRecord(sp), k.Get());
        QmRef<QmObject> spKeep;
        auto* p = Loaded<QmFogProperty>(k, spKeep);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetDepth(), 0.75f);
        EXPECT_EQ(p->GetFogColor().g, 0.2f);
        EXPECT_EQ(p->GetFogFunction(), 2u);
    }
    // Material: flags, ambient, diffuse, specular, emissive, shine, alpha.
    {
        QmRef<QmMaterialProperty> sp = new QmMaterialProperty;
        sp->AssignName("m");
        sp->SetAmbientColor(QmRGB(1, 2, 3));
        sp->SetDiffuseColor(QmRGB(4, 5, 6));
        sp->SetSpecularColor(QmRGB(7, 8, 9));
        sp->SetEmittance(QmRGB(10, 11, 12));
        sp->SetShineness(13);
        sp->SetAlpha(0.5f);
        QmfBytes k;
        k.Counted("QmMaterialProperty").Named("m").U16(0x0001)
            .Floats({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0.5f});
        EXPECT_EQ(OnlyRecord(sp), k.Get());
        QmRef<QmObject> spKeep;
        auto* p = Loaded<QmMaterialProperty>(k, spKeep);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetAmbientColor().b, 3.0f);
        EXPECT_EQ(p->GetDiffuseColor().r, 4.0f);
        EXPECT_EQ(p->GetSpecularColor().g, 8.0f);
        EXPECT_EQ(p->GetEmittance().b, 12.0f);
        EXPECT_EQ(p->GetShineness(), 13.0f);
        EXPECT_EQ(p->GetAlpha(), 0.5f);
    }
    // Stencil: flags, enable byte, test, reference, mask, fail, z-fail, pass actions, draw mode.
    {
        QmRef<QmStencilProperty> sp = new QmStencilProperty;
        sp->AssignName("s");
        sp->SetStencilOn(true);
        sp->SetStencilFunction(2);
        sp->SetStencilReference(77);
        sp->SetStencilMask(0x00FF00FFu);
        sp->SetStencilFailAction(1);
        sp->SetStencilPassZFailAction(4);
        sp->SetStencilPassAction(5);
        sp->SetDrawMode(2);
        QmfBytes k;
        k.Counted("QmStencilProperty").Named("s").U16(0).U8(1).U32(2).U32(77).U32(0x00FF00FFu).U32(1).U32(4)
            .U32(5).U32(2);
        EXPECT_EQ(OnlyRecord(sp), k.Get());
        QmRef<QmObject> spKeep;
        auto* p = Loaded<QmStencilProperty>(k, spKeep);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetStencilFunction(), 2u);
        EXPECT_EQ(p->GetStencilReference(), 77u);
        EXPECT_EQ(p->GetStencilMask(), 0x00FF00FFu);
        EXPECT_EQ(p->GetStencilFailAction(), 1u);
        EXPECT_EQ(p->GetStencilPassZFailAction(), 4u);
        EXPECT_EQ(p->GetStencilPassAction(), 5u);
        EXPECT_EQ(p->GetDrawMode(), 2u);
    }
    // Vertex colour: flags, source, lighting.
    {
        QmRef<QmVertexColorProperty> sp = new QmVertexColorProperty;
        sp->AssignName("v");
        sp->SetSourceMode(2);
        sp->SetLightingMode(0);
        QmfBytes k;
        k.Counted("QmVertexColorProperty").Named("v").U16(0).U32(2).U32(0);
        EXPECT_EQ(OnlyRecord(sp), k.Get());
        QmRef<QmObject> spKeep;
        auto* p = Loaded<QmVertexColorProperty>(k, spKeep);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetSourceMode(), 2u);
        EXPECT_EQ(p->GetLightingMode(), 0u);
    }
}

TEST(QmRecordLayout, LightsStreamTheirFieldsInFileOrder) {
    auto setUp = [](QmLight* pk, const char* pcName) {
        pk->AssignName(pcName);
        pk->SetTranslate(QmPoint3(1, 2, 3));
        pk->SetScale(2.0f);
        pk->SetDimmer(0.5f);
        pk->SetAmbientColor(QmRGB(0.1f, 0.2f, 0.3f));
        pk->SetDiffuseColor(QmRGB(0.4f, 0.5f, 0.6f));
        pk->SetSpecularColor(QmRGB(0.7f, 0.8f, 0.9f));
    };
    auto lightPart = [](QmfBytes& k, const char* pcClass, const char* pcName, std::uint16_t usFlags) -> QmfBytes& {
        k.Counted(pcClass).Named(pcName);
        LightSpatial(k, usFlags);
        return k.F32(0.5f).Floats({0.1f, 0.2f, 0.3f}).Floats({0.4f, 0.5f, 0.6f}).Floats({0.7f, 0.8f, 0.9f});
    };
    auto checkLight = [](const QmLight* p) {
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetTranslate(), QmPoint3(1, 2, 3));
        EXPECT_EQ(p->GetScale(), 2.0f);
        EXPECT_EQ(p->GetDimmer(), 0.5f);
        EXPECT_EQ(p->GetAmbientColor().r, 0.1f);
        EXPECT_EQ(p->GetDiffuseColor().g, 0.5f);
        EXPECT_EQ(p->GetSpecularColor().b, 0.9f);
    };
    {
        QmRef<QmAmbientLight> sp = new QmAmbientLight;
        setUp(sp, "amb");
        QmfBytes k;
        lightPart(k, "QmAmbientLight", "amb", sp->GetFlags());
        EXPECT_EQ(OnlyRecord(sp), k.Get());
        QmRef<QmObject> spKeep;
        checkLight(Loaded<QmAmbientLight>(k, spKeep));
    }
    {
        QmRef<QmDirectionalLight> sp = new QmDirectionalLight;
        setUp(sp, "dir");
        QmfBytes k;
        lightPart(k, "QmDirectionalLight", "dir", sp->GetFlags());
        EXPECT_EQ(OnlyRecord(sp), k.Get());
        QmRef<QmObject> spKeep;
        checkLight(Loaded<QmDirectionalLight>(k, spKeep));
    }
    {
        QmRef<QmPointLight> sp = new QmPointLight;
        setUp(sp, "pt");
        sp->SetConstantAttenuation(0.25f);
        sp->SetLinearAttenuation(0.125f);
        sp->SetQuadraticAttenuation(0.0625f);
        QmfBytes k;
        lightPart(k, "QmPointLight", "pt", sp->GetFlags()).Floats({0.25f, 0.125f, 0.0625f});
        EXPECT_EQ(OnlyRecord(sp), k.Get());
        QmRef<QmObject> spKeep;
        auto* p = Loaded<QmPointLight>(k, spKeep);
        checkLight(p);
        EXPECT_EQ(p->GetConstantAttenuation(), 0.25f);
        EXPECT_EQ(p->GetLinearAttenuation(), 0.125f);
        EXPECT_EQ(p->GetQuadraticAttenuation(), 0.0625f);
    }
    {
        // Spot: the point light's fields, then angle and exponent (the direction is not stored).
        QmRef<QmSpotLight> sp = new QmSpotLight;
        setUp(sp, "spot");
        sp->SetConstantAttenuation(0.25f);
        sp->SetLinearAttenuation(0.125f);
        sp->SetQuadraticAttenuation(0.0625f);
        sp->SetSpotAngle(30.0f);
        sp->SetSpotExponent(4.0f);
        QmfBytes k;
        lightPart(k, "QmSpotLight", "spot", sp->GetFlags()).Floats({0.25f, 0.125f, 0.0625f}).Floats({30.0f, 4.0f});
        EXPECT_EQ(OnlyRecord(sp), k.Get());
        QmRef<QmObject> spKeep;
        auto* p = Loaded<QmSpotLight>(k, spKeep);
        checkLight(p);
        EXPECT_EQ(p->GetSpotAngle(), 30.0f);
        EXPECT_EQ(p->GetSpotExponent(), 4.0f);
        EXPECT_EQ(p->GetQuadraticAttenuation(), 0.0625f);
    }
}

TEST(QmRecordLayout, SpecialNodesStreamTheirFieldsAfterTheNodePart) {
    // The node part: name, links, the spatial part with flags, no children, no effects.
    auto nodePart = [](QmfBytes& k, const char* pcClass, std::uint16_t usFlags) -> QmfBytes& {
        k.Counted(pcClass).Named("n");
        LightSpatial(k, usFlags);
        return k.U32(0).U32(0);
    };
    auto setUp = [](QmNode* pk) {
        pk->AssignName("n");
        pk->SetTranslate(QmPoint3(1, 2, 3));
        pk->SetScale(2.0f);
    };
    {
        QmRef<QmSwitchNode> sp = new QmSwitchNode;
        setUp(sp);
        sp->SetActiveIndex(-1);
        sp->SetUpdateOnlyActive(true);
        QmfBytes k;
        nodePart(k, "QmSwitchNode", sp->GetFlags()).I32(-1);
        EXPECT_EQ(OnlyRecord(sp), k.Get());
        EXPECT_NE(sp->GetFlags() & 0x0400, 0);
        QmRef<QmObject> spKeep;
        auto* p = Loaded<QmSwitchNode>(k, spKeep);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetActiveIndex(), -1);
        EXPECT_TRUE(p->GetUpdateOnlyActive());
    }
    {
        // LOD: the switch index, the centre, the range count and (near, far) pairs.
        QmRef<QmLODNode> sp = new QmLODNode;
        setUp(sp);
        sp->SetActiveIndex(0);
        sp->SetLODCenter(QmPoint3(4, 5, 6));
        const float afRanges[4] = {0.0f, 10.0f, 10.0f, 50.0f};
        sp->SetRanges(afRanges, 2);
        QmfBytes k;
        nodePart(k, "QmLODNode", sp->GetFlags()).I32(0).Floats({4, 5, 6}).U32(2).Floats({0, 10, 10, 50});
        EXPECT_EQ(OnlyRecord(sp), k.Get());
        QmRef<QmObject> spKeep;
        auto* p = Loaded<QmLODNode>(k, spKeep);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetLODCenter(), QmPoint3(4, 5, 6));
        ASSERT_EQ(p->GetRangeCount(), 2u);
        EXPECT_EQ(p->GetRange(1).m_fNear, 10.0f);
        EXPECT_EQ(p->GetRange(1).m_fFar, 50.0f);
    }
    {
        QmRef<QmFltAnimationNode> sp = new QmFltAnimationNode;
        setUp(sp);
        sp->SetActiveIndex(1);
        sp->SetPeriod(0.25f);
        sp->SetBounce(true);
        QmfBytes k;
        nodePart(k, "QmFltAnimationNode", sp->GetFlags()).I32(1).F32(0.25f);
        EXPECT_EQ(OnlyRecord(sp), k.Get());
        EXPECT_NE(sp->GetFlags() & 0x0800, 0);
        QmRef<QmObject> spKeep;
        auto* p = Loaded<QmFltAnimationNode>(k, spKeep);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetPeriod(), 0.25f);
        EXPECT_TRUE(p->GetBounce());
    }
    {
        QmRef<QmBSPNode> sp = new QmBSPNode;
        setUp(sp);
        sp->SetModelPlane(QmPlane(QmPoint3(0, 0.6f, 0.8f), 7.0f));
        QmfBytes k;
        nodePart(k, "QmBSPNode", sp->GetFlags()).Floats({0, 0.6f, 0.8f}).F32(7.0f);
        EXPECT_EQ(OnlyRecord(sp), k.Get());
        QmRef<QmObject> spKeep;
        auto* p = Loaded<QmBSPNode>(k, spKeep);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetModelPlane().m_kNormal, QmPoint3(0, 0.6f, 0.8f));
        EXPECT_EQ(p->GetModelPlane().m_fConstant, 7.0f);
    }
    {
        // Sort-adjust: the mode, then the accumulator link (none).
        QmRef<QmSortAdjustNode> sp = new QmSortAdjustNode;
        setUp(sp);
        sp->SetSortingMode(1);
        QmfBytes k;
        nodePart(k, "QmSortAdjustNode", sp->GetFlags()).U32(1).I32(-1);
        EXPECT_EQ(OnlyRecord(sp), k.Get());
        QmRef<QmObject> spKeep;
        auto* p = Loaded<QmSortAdjustNode>(k, spKeep);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetSortingMode(), 1);
        EXPECT_EQ(p->GetAccumulator(), nullptr);
    }
    {
        // Billboard and collision switch: nothing after the node part; the mode and the
        // propagate bit travel in bits 10-11 and 10 of the flags.
        QmRef<QmBillboardNode> spBoard = new QmBillboardNode;
        setUp(spBoard);
        spBoard->SetMode(2);
        QmfBytes kBoard;
        nodePart(kBoard, "QmBillboardNode", spBoard->GetFlags());
        EXPECT_EQ(OnlyRecord(spBoard), kBoard.Get());
        EXPECT_EQ((spBoard->GetFlags() >> 10) & 3, 2);
        QmRef<QmObject> spKeep;
        auto* pBoard = Loaded<QmBillboardNode>(kBoard, spKeep);
        ASSERT_NE(pBoard, nullptr);
        EXPECT_EQ(pBoard->GetMode(), 2);

        QmRef<QmCollisionSwitch> spSwitch = new QmCollisionSwitch;
        setUp(spSwitch);
        spSwitch->SetPropagate(false);
        QmfBytes kSwitch;
        nodePart(kSwitch, "QmCollisionSwitch", spSwitch->GetFlags());
        EXPECT_EQ(OnlyRecord(spSwitch), kSwitch.Get());
        EXPECT_EQ(spSwitch->GetFlags() & 0x0400, 0);
        auto* pSwitch = Loaded<QmCollisionSwitch>(kSwitch, spKeep);
        ASSERT_NE(pSwitch, nullptr);
        EXPECT_FALSE(pSwitch->GetPropagate());
    }
}
