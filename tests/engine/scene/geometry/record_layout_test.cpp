// Byte records of the render-state properties, the lights, the special nodes, the texture
// effect and the vertex-data blocks, laid out field by field from the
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
#include "engine/scene/qm_texture_effect.h"
#include "engine/scene/qm_tri_strip_data.h"
#include "engine/scene/qm_tri_strips_data.h"
#include "engine/scene/qm_triangles_data.h"
#include "engine/scene/qm_rotating_particles_data.h"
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
    // The header text is followed by one line-end byte, then 4 bytes of version and 4 of object
    // count. The 8 bytes cut at the other end are the top list.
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

// The returned pointer holds no reference: the object lives as long as spKeep refers to it, and
// using spKeep for another load releases it. The result is null if loading fails or the object is
// of another class.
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
        // Blending is bit 0 and the test mode starts at bit 10, on top of the default 0x00EC:
        // 0x00EC | 0x0001 | 0x1400 = 0x14ED.
        k.Counted("QmAlphaProperty").Named("a").U16(static_cast<std::uint16_t>(0x00EC | 1 | (5 << 10))).U8(200);
        // Compares whole records, class name and property name included, so a field that is
        // missing, added or out of place fails here even if the reader makes the same mistake.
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
        // The fog switch is bit 1 and the function starts at bit 3: 0x0002 | 0x0010 = 0x0012.
        // Neither has a field of its own in the record.
        k.Counted("QmFogProperty").Named("f").U16(0x0002 | (2 << 3)).F32(0.75f).Floats({0.1f, 0.2f, 0.3f});
        EXPECT_EQ(OnlyRecord(sp), k.Get());
        QmRef<QmObject> spKeep;
        auto* p = Loaded<QmFogProperty>(k, spKeep);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetDepth(), 0.75f);
        // Exact comparison is right here: floats are stored bit for bit, so 0.2f comes back as the
        // same 0.2f.
        EXPECT_EQ(p->GetFogColor().g, 0.2f);
        EXPECT_EQ(p->GetFogFunction(), 2u);
    }
    // Material: flags, ambient, diffuse, specular, emissive, shine, alpha.
    {
        QmRef<QmMaterialProperty> sp = new QmMaterialProperty;
        sp->AssignName("m");
        // The numbers run on through the four colours and the shine, 1 to 13, so each float in the
        // record tells which setter it came from.
        sp->SetAmbientColor(QmRGB(1, 2, 3));
        sp->SetDiffuseColor(QmRGB(4, 5, 6));
        sp->SetSpecularColor(QmRGB(7, 8, 9));
        sp->SetEmittance(QmRGB(10, 11, 12));
        sp->SetShineness(13);
        sp->SetAlpha(0.5f);
        QmfBytes k;
        // Fourteen floats without counts or separators: four colours of three, then shine and
        // alpha. Flags 0x0001 is the default of a new material.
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
        // Unlike the fog and alpha switches, this one is stored as a byte of its own, so the flag
        // word stays 0.
        sp->SetStencilOn(true);
        sp->SetStencilFunction(2);
        sp->SetStencilReference(77);
        // An alternating byte pattern, so a mask that was cut short or stored as a signed or
        // smaller type would not survive.
        sp->SetStencilMask(0x00FF00FFu);
        sp->SetStencilFailAction(1);
        // The three actions have different numbers (1, 4, 5) because they are stored next to each
        // other with the same type, where a swap is easy to miss.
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
        // Source and lighting are two neighbouring 32-bit values, so they get different numbers, 2
        // and 0. The flag word stays 0: neither mode is packed into it.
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
    // Takes the base class, so all four lights share it. The values must stay in step with
    // lightPart, which writes the same numbers as bytes.
    auto setUp = [](QmLight* pk, const char* pcName) {
        pk->AssignName(pcName);
        pk->SetTranslate(QmPoint3(1, 2, 3));
        pk->SetScale(2.0f);
        pk->SetDimmer(0.5f);
        pk->SetAmbientColor(QmRGB(0.1f, 0.2f, 0.3f));
        pk->SetDiffuseColor(QmRGB(0.4f, 0.5f, 0.6f));
        pk->SetSpecularColor(QmRGB(0.7f, 0.8f, 0.9f));
    };
    // The return type has to be spelled out: a lambda would otherwise return a copy, and the
    // fields chained on by the point and spot lights would be written to that copy and not to k.
    auto lightPart = [](QmfBytes& k, const char* pcClass, const char* pcName, std::uint16_t usFlags) -> QmfBytes& {
        k.Counted(pcClass).Named(pcName);
        LightSpatial(k, usFlags);
        // The light's own fields follow the spatial part: dimmer, ambient, diffuse, specular.
        return k.F32(0.5f).Floats({0.1f, 0.2f, 0.3f}).Floats({0.4f, 0.5f, 0.6f}).Floats({0.7f, 0.8f, 0.9f});
    };
    // Reads a different channel of each colour, r, g and b in turn. The lambda returns nothing
    // because ASSERT_NE can only be used in a function of type void.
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
        // The flags are taken from the light itself, so the test fixes where the flag word stands
        // but not its default value.
        lightPart(k, "QmAmbientLight", "amb", sp->GetFlags());
        EXPECT_EQ(OnlyRecord(sp), k.Get());
        QmRef<QmObject> spKeep;
        checkLight(Loaded<QmAmbientLight>(k, spKeep));
    }
    {
        QmRef<QmDirectionalLight> sp = new QmDirectionalLight;
        setUp(sp, "dir");
        QmfBytes k;
        // Nothing is added after the common part: the record of a directional light differs from
        // that of an ambient one in its class name and object name only.
        lightPart(k, "QmDirectionalLight", "dir", sp->GetFlags());
        EXPECT_EQ(OnlyRecord(sp), k.Get());
        QmRef<QmObject> spKeep;
        checkLight(Loaded<QmDirectionalLight>(k, spKeep));
    }
    {
        QmRef<QmPointLight> sp = new QmPointLight;
        setUp(sp, "pt");
        // The three factors are different powers of two, which a float holds exactly, and they are
        // stored in the order constant, linear, quadratic.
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
        // The derived class appends its two floats after the point light's three, so a change to
        // the point light's record also moves the spot light's fields.
        lightPart(k, "QmSpotLight", "spot", sp->GetFlags()).Floats({0.25f, 0.125f, 0.0625f}).Floats({30.0f, 4.0f});
        EXPECT_EQ(OnlyRecord(sp), k.Get());
        QmRef<QmObject> spKeep;
        auto* p = Loaded<QmSpotLight>(k, spKeep);
        checkLight(p);
        EXPECT_EQ(p->GetSpotAngle(), 30.0f);
        EXPECT_EQ(p->GetSpotExponent(), 4.0f);
        // Reads the last of the inherited fields once more, next to the two new ones, to show that
        // the boundary between the two parts is in the right place.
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
        // -1 is a value the index may take, so the field is signed and is written with I32.
        sp->SetActiveIndex(-1);
        sp->SetUpdateOnlyActive(true);
        QmfBytes k;
        // GetFlags has to be read after the setters, because update-only-active has no field in
        // the record and travels as bit 0x0400 of the flags.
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
        // Two ranges, 0 to 10 and 10 to 50, given as four floats. SetRanges takes the number of
        // pairs, 2, and the same number goes into the record in front of the four floats.
        const float afRanges[4] = {0.0f, 10.0f, 10.0f, 50.0f};
        sp->SetRanges(afRanges, 2);
        QmfBytes k;
        // The LOD record starts with the same 32-bit index as the switch node's, and its own
        // fields come after it.
        nodePart(k, "QmLODNode", sp->GetFlags()).I32(0).Floats({4, 5, 6}).U32(2).Floats({0, 10, 10, 50});
        EXPECT_EQ(OnlyRecord(sp), k.Get());
        QmRef<QmObject> spKeep;
        auto* p = Loaded<QmLODNode>(k, spKeep);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetLODCenter(), QmPoint3(4, 5, 6));
        ASSERT_EQ(p->GetRangeCount(), 2u);
        // The second range is read because a wrong stride would show there: reading from float 1
        // onwards would give 10 and 10 instead of 10 and 50.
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
        // Index, then period. Bounce is not stored after them but as bit 0x0800 of the flags,
        // checked separately below.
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
        // The normal has unit length, 0.36 + 0.64 = 1, so it would come back unchanged even if it
        // were normalised on the way. It is stored before the constant.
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
        // A link to no object is written as -1, since 0 is a valid object index; it loads as a
        // null accumulator.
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
        // Mode 2 in bits 10-11 is 0x0800. The same bits mean other things in the switch and
        // animation nodes, so a flag word can be read only together with its class.
        EXPECT_EQ((spBoard->GetFlags() >> 10) & 3, 2);
        QmRef<QmObject> spKeep;
        auto* pBoard = Loaded<QmBillboardNode>(kBoard, spKeep);
        ASSERT_NE(pBoard, nullptr);
        EXPECT_EQ(pBoard->GetMode(), 2);

        QmRef<QmCollisionSwitch> spSwitch = new QmCollisionSwitch;
        setUp(spSwitch);
        // Turning propagation off clears bit 10, so the bit is checked for zero; the loaded switch
        // has nothing else to learn the setting from.
        spSwitch->SetPropagate(false);
        QmfBytes kSwitch;
        nodePart(kSwitch, "QmCollisionSwitch", spSwitch->GetFlags());
        EXPECT_EQ(OnlyRecord(spSwitch), kSwitch.Get());
        EXPECT_EQ(spSwitch->GetFlags() & 0x0400, 0);
        // This reuses spKeep and so gives up the reference to the billboard loaded before; pBoard
        // must not be used past this line.
        auto* pSwitch = Loaded<QmCollisionSwitch>(kSwitch, spKeep);
        ASSERT_NE(pSwitch, nullptr);
        EXPECT_FALSE(pSwitch->GetPropagate());
    }
}

TEST(QmRecordLayout, TextureEffectStreamsItsFieldsAfterTheSpatialPart) {
    QmRef<QmTextureEffect> sp = new QmTextureEffect;
    sp->AssignName("fx");
    sp->SetTranslate(QmPoint3(1, 2, 3));
    sp->SetScale(2.0f);
    // With nine different elements a transposed matrix is noticed: row 1 has to read back as (4,
    // 5, 6), while a swap of rows and columns would give (2, 5, 8).
    sp->SetModelProjectionMatrix(QmMatrix3x3(1, 2, 3, 4, 5, 6, 7, 8, 9));
    sp->SetModelProjectionTranslation(QmPoint3(10, 11, 12));
    // The four modes all have different numbers, 2, 1, 3 and 4, because they are stored side by
    // side as 32-bit values.
    sp->SetTextureFilter(2);
    sp->SetTextureClamp(1);
    sp->SetTextureType(3);
    sp->SetTextureCoordGen(4);
    sp->SetClippingPlaneEnable(true);
    sp->SetModelClippingPlane(QmPlane(QmPoint3(0, 0.6f, 0.8f), 2.5f));
    sp->SetL(7);
    // A negative number, to show that the 16-bit field keeps its sign.
    sp->SetK(-9);
    sp->SetFirstFlag(1);
    sp->SetSecondFlag(0);
    // Spatial part, no effect fields of its own, then: projection matrix row by row, its
    // translation, filter, clamp, texture mode, coordinate mode, texture link, plane switch,
    // plane normal and constant, L, K, the two flags.
    QmfBytes k;
    k.Counted("QmTextureEffect").Named("fx");
    // The texture effect is not a node: the helper is called directly and no child or effect
    // counts are written after the spatial part.
    LightSpatial(k, sp->GetFlags());
    // The texture link is -1 because no texture was set, and it loads as null. It stands between
    // the coordinate mode and the plane switch.
    k.Floats({1, 2, 3, 4, 5, 6, 7, 8, 9}).Floats({10, 11, 12}).U32(2).U32(1).U32(3).U32(4).I32(-1).U8(1)
        .Floats({0, 0.6f, 0.8f}).F32(2.5f).I16(7).I16(-9).U8(1).U8(0);
    EXPECT_EQ(OnlyRecord(sp), k.Get());
    QmRef<QmObject> spKeep;
    auto* p = Loaded<QmTextureEffect>(k, spKeep);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetModelProjectionMatrix().GetRow(1), QmPoint3(4, 5, 6));
    EXPECT_EQ(p->GetModelProjectionTranslation(), QmPoint3(10, 11, 12));
    EXPECT_EQ(p->GetTextureFilter(), 2u);
    EXPECT_EQ(p->GetTextureClamp(), 1u);
    EXPECT_EQ(p->GetTextureType(), 3u);
    EXPECT_EQ(p->GetTextureCoordGen(), 4u);
    EXPECT_TRUE(p->GetClippingPlaneEnable());
    EXPECT_EQ(p->GetModelClippingPlane().m_kNormal, QmPoint3(0, 0.6f, 0.8f));
    EXPECT_EQ(p->GetModelClippingPlane().m_fConstant, 2.5f);
    EXPECT_EQ(p->GetL(), 7);
    EXPECT_EQ(p->GetK(), -9);
    EXPECT_EQ(p->GetFirstFlag(), 1);
    EXPECT_EQ(p->GetSecondFlag(), 0);
    EXPECT_EQ(p->GetEffectTexture(), nullptr);
}

namespace {

// The vertex-data part: vertex count, vertices, normals, the bound, no colours, one texture
// set. Vertices (i, 10 + i, 20 + i), normals (0, 0, i), coordinates (i, -i).
QmfBytes& VertexPart(QmfBytes& k, std::uint16_t usVertices) {
    k.U16(usVertices).U8(1);
    for (std::uint16_t i = 0; i < usVertices; i++) k.Floats({float(i), 10.0f + i, 20.0f + i});
    k.U8(1);
    for (std::uint16_t i = 0; i < usVertices; i++) k.Floats({0, 0, float(i)});
    k.Floats({1, 2, 3}).F32(40.0f).U8(0).U16(1);
    for (std::uint16_t i = 0; i < usVertices; i++) k.Floats({float(i), -float(i)});
    return k;
}

// Builds the arrays whose bytes VertexPart writes, so the two formulas have to change together.
// There is no destructor: the arrays are handed to a data object, and each test block makes its
// own instance so that no two objects get the same arrays.
struct VertexArrays {
    QmPoint3* pkVertex;
    QmPoint3* pkNormal;
    QmPoint2D* pkTexture;
    explicit VertexArrays(std::uint16_t usVertices)
        : pkVertex(new QmPoint3[usVertices]), pkNormal(new QmPoint3[usVertices]),
          pkTexture(new QmPoint2D[usVertices]) {
        for (std::uint16_t i = 0; i < usVertices; i++) {
            pkVertex[i] = QmPoint3(float(i), 10.0f + i, 20.0f + i);
            pkNormal[i] = QmPoint3(0, 0, float(i));
            pkTexture[i] = QmPoint2D(float(i), -float(i));
        }
    }
};

}  // namespace

TEST(QmRecordLayout, TriangleAndStripDataStreamTheirCountsAfterTheVertices) {
    // Set on every data object below, so that the saved bound is this one and does not depend on a
    // sphere computed from the vertices. The numbers are those VertexPart writes.
    const QmBoundSphere kBound(QmPoint3(1, 2, 3), 40.0f);
    {
        // Two separate triangles, one active: the triangle count, then the active count.
        VertexArrays a(6);
        // The constructor gets no vertex count; it follows from the triangles, 3 x 2 = 6, and the
        // arrays have to be that long.
        QmRef<QmTrianglesData> sp = new QmTrianglesData(a.pkVertex, a.pkNormal, nullptr, a.pkTexture, 2);
        sp->SetActiveTriangleCount(1);
        sp->SetBound(kBound);
        QmfBytes k;
        // These records have no name: the vertex data follows the class name directly.
        VertexPart(k.Counted("QmTrianglesData"), 6).U16(2).U16(1);
        EXPECT_EQ(OnlyRecord(sp), k.Get());
        QmRef<QmObject> spKeep;
        auto* p = Loaded<QmTrianglesData>(k, spKeep);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetTriangleCount(), 2);
        EXPECT_EQ(p->ActiveTriangleCount(), 1);
        // Only one triangle is active, yet the last vertex of the second one is stored and loaded
        // too: the active count does not shorten the arrays.
        EXPECT_EQ(p->GetVertices()[5], QmPoint3(5, 15, 25));
        EXPECT_EQ(p->GetNormals()[4], QmPoint3(0, 0, 4));
        EXPECT_EQ(p->GetTextures()[3].x, 3.0f);
        EXPECT_EQ(p->GetColors(), nullptr);
        EXPECT_EQ(p->GetBound().m_fRadius, 40.0f);
    }
    {
        // One strip of three triangles, two active.
        VertexArrays a(5);
        // In a single strip each triangle after the first adds one vertex, so three triangles need
        // 3 + 2 = 5. As above, the constructor is given only the triangle count.
        QmRef<QmTriStripData> sp = new QmTriStripData(a.pkVertex, a.pkNormal, nullptr, a.pkTexture, 3);
        sp->SetActiveTriangleCount(2);
        sp->SetBound(kBound);
        QmfBytes k;
        VertexPart(k.Counted("QmTriStripData"), 5).U16(3).U16(2);
        EXPECT_EQ(OnlyRecord(sp), k.Get());
        QmRef<QmObject> spKeep;
        auto* p = Loaded<QmTriStripData>(k, spKeep);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetTriangleCount(), 3);
        EXPECT_EQ(p->ActiveTriangleCount(), 2);
    }
    {
        // Strips of lengths 4 and 3 (three triangles): strip count, lengths, then 3 + 2 x 2
        // indices.
        VertexArrays a(7);
        // A strip of n vertices gives n - 2 triangles: (4 - 2) + (3 - 2) = 3. The index list has 4
        // + 3 = 7 entries, and the second strip runs backwards (6, 5, 4), so a reader that merely
        // numbered the vertices in order would fail.
        QmRef<QmTriStripsData> sp = new QmTriStripsData(
            7, a.pkVertex, a.pkNormal, nullptr, a.pkTexture, 3, 2, QmTestSupport::NewArray<std::uint16_t>({4, 3}),
            QmTestSupport::NewArray<std::uint16_t>({0, 1, 2, 3, 6, 5, 4}));
        sp->SetBound(kBound);
        QmfBytes k;
        // Three triangles, two strips, then one length per strip. The number of indices is not
        // written, since the lengths already give it.
        VertexPart(k.Counted("QmTriStripsData"), 7).U16(3).U16(2).U16(4).U16(3);
        for (std::uint16_t us : {0, 1, 2, 3, 6, 5, 4}) k.U16(us);
        EXPECT_EQ(OnlyRecord(sp), k.Get());
        QmRef<QmObject> spKeep;
        auto* p = Loaded<QmTriStripsData>(k, spKeep);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetTriangleCount(), 3);
        // Equality with the saved object stands in for reading the lengths and indices one by one.
        EXPECT_TRUE(p->IsSameAs(sp));
    }
}

TEST(QmRecordLayout, RotatingAndMeshParticleDataStreamRotationsAfterTheSizes) {
    // Two particles with colours and no normals; radius, active count, sizes, then one
    // rotation (w, x, y, z) per particle.
    auto dataPart = [](QmfBytes& k, const char* pcClass) -> QmfBytes& {
        k.Counted(pcClass).U16(2).U8(1).Floats({1, 2, 3, 4, 5, 6}).U8(0).Floats({7, 8, 9}).F32(10.0f).U8(1)
            .Floats({0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f}).U16(0);
        return k.F32(0.75f).U16(1).U8(1).Floats({1.5f, 2.5f}).U8(1)
            .Floats({0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f});
    };
    auto setUp = [](QmRotatingParticlesData* pk) {
        pk->SetBound(QmBoundSphere(QmPoint3(7, 8, 9), 10.0f));
        pk->SetRadius(0.75f);
        // One of the two particles is live, but sizes and rotations are expected for both: the
        // record always covers the full arrays.
        pk->SetActiveCount(1);
        // Replaces the sizes the constructor made with an array from the heap, and the next line
        // does the same for the rotations. The test keeps no pointer to either.
        pk->SetSizes(QmTestSupport::NewArray<float>({1.5f, 2.5f}));
        pk->SetRotations(QmTestSupport::NewArray<QmQuat>({QmQuat(0.1f, 0.2f, 0.3f, 0.4f), QmQuat(0.5f, 0.6f, 0.7f, 0.8f)}));
    };
    // Called once per data object, so that each gets arrays of its own and none is handed over
    // twice.
    auto arrays = [] {
        return std::make_pair(QmTestSupport::NewArray<QmPoint3>({QmPoint3(1, 2, 3), QmPoint3(4, 5, 6)}),
                              QmTestSupport::NewArray<QmRGBA>({QmRGBA(0.1f, 0.2f, 0.3f, 0.4f), QmRGBA(0.5f, 0.6f, 0.7f, 0.8f)}));
    };
    {
        const auto [pkVertex, pkColor] = arrays();
        QmRef<QmRotatingParticlesData> sp = new QmRotatingParticlesData(2, pkVertex, nullptr, pkColor);
        setUp(sp);
        QmfBytes k;
        dataPart(k, "QmRotatingParticlesData");
        EXPECT_EQ(OnlyRecord(sp), k.Get());
        QmRef<QmObject> spKeep;
        auto* p = Loaded<QmRotatingParticlesData>(k, spKeep);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetRadius(), 0.75f);
        EXPECT_EQ(p->GetActiveCount(), 1);
        EXPECT_EQ(p->GetSizes()[1], 2.5f);
        // Reads the particle that is not live. The w and z of its rotation are the first and last
        // component stored for it, which also confirms the order w, x, y, z.
        EXPECT_EQ(p->GetRotations()[1].w, 0.5f);
        EXPECT_EQ(p->GetRotations()[1].z, 0.8f);
        EXPECT_EQ(p->GetColors()[0].a, 0.4f);
    }
    {
        // Mesh data adds the link of its root node, which follows as the second record.
        const auto [pkVertex, pkColor] = arrays();
        QmRef<QmParticleMeshesData> sp = new QmParticleMeshesData(2, pkVertex, nullptr, pkColor);
        setUp(sp);
        // The root node exists from construction on; the test only names it, so that it can be
        // recognised after loading.
        sp->GetMeshRoot()->AssignName("meshes");
        QmfBytes k;
        // The whole file is written by hand and compared, because OnlyRecord and FileOf assume a
        // single object and here there are two.
        k.Header(CURRENT, 2);
        // Object indices follow the order of the records, so the root node in second place is link
        // 1.
        dataPart(k, "QmParticleMeshesData").I32(1);
        // An ordinary node record with its defaults, zero children and zero effects, since no mesh
        // was added. Its flags are taken from the live node.
        k.Counted("QmNode").Named("meshes").Spatial(sp->GetMeshRoot()->GetFlags()).U32(0).U32(0);
        // The top list names object 0 alone: the root node is in the file because the data links
        // to it, not as a top object.
        k.U32(1).I32(0);
        EXPECT_EQ(SaveTops({sp}), k.Get());
        QmRef<QmObject> spKeep = LoadTop(k);
        auto* p = QmDynamicCast<QmParticleMeshesData>(spKeep.Get());
        ASSERT_NE(p, nullptr);
        ASSERT_NE(p->GetMeshRoot(), nullptr);
        EXPECT_STREQ(p->GetMeshRoot()->NameString(), "meshes");
        EXPECT_EQ(p->GetRotations()[0].x, 0.2f);
    }
}
