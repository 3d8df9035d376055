/*
 * Drives the state cache and the light table of a QmDX8GeometryPath against a recording Direct3D 8
 * device and checks what reaches that device. A test sets up scene properties or lights, applies
 * them, then reads the script's log, its stored lights and material, or the cache's own copy of a
 * state. Many of the checks count calls, because the code under test drops calls that would change
 * nothing, so the log is cleared between steps. OpenFrame marks the point after which an already
 * applied property or light set is looked at again. The light tests build on the state fixture and
 * add an effect list and a vertex colour property.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/render/dx8_test_device.h"
#include "engine/render/qm_dx8_geometry_path.h"
#include "engine/scene/qm_alpha_property.h"
#include "engine/scene/qm_ambient_light.h"
#include "engine/scene/qm_directional_light.h"
#include "engine/scene/qm_fog_property.h"
#include "engine/scene/qm_material_property.h"
#include "engine/scene/qm_spot_light.h"
#include "engine/scene/qm_stencil_property.h"
#include "engine/scene/qm_texturing_property.h"
#include "engine/scene/qm_vertex_color_property.h"

namespace {

// Direct3D 8 takes a float render state as its raw bits in a 32-bit word, so the bits are copied
// back instead of converting the number: 0x424c0000 becomes 51.0. An empty string, which LastState
// gives for a state that was not sent, makes std::stoul throw, and the test then fails.
float FloatOf(const std::string& kHex) {
    const std::uint32_t ui = static_cast<std::uint32_t>(std::stoul(kHex, nullptr, 16));
    float f;
    std::memcpy(&f, &ui, 4);
    return f;
}

// The value last sent for a render state, from the log ("SetRenderState 36 0x424c0000").
std::string LastState(const VykD3D8::RecordingScript& kScript, std::uint32_t uiState) {
    // Stays empty when the state was not sent since the log was last cleared, which a test can
    // check for as "".
    std::string kValue;
    // The space after the number keeps state 2 from also matching 27. Later lines overwrite
    // earlier ones, so the last value sent remains.
    for (const std::string& kLine : kScript.Calls("SetRenderState " + std::to_string(uiState) + " "))
        kValue = kLine.substr(kLine.rfind(' ') + 1);
    return kValue;
}

// Each test gets its own recording device and renderer, with the log emptied after creation so
// that only the test's own calls are counted.
struct DX8RenderState : ::testing::Test {
    // Declared before the renderer, so it is destroyed after it; the script must still be there to
    // record the calls a dying renderer makes.
    RecordingD3D8Fixture kFix;
    QmRef<QmDX8Renderer> spRenderer;
    // Borrowed from the renderer, so it must not be used once spRenderer is released.
    QmDX8GeometryPath* pkPath = nullptr;

    void SetUp() override {
        spRenderer = kFix.Create();
        ASSERT_NE(spRenderer, nullptr) << QmDX8Renderer::GetLastCreationError();
        pkPath = spRenderer->GetGeometryPath();
        ASSERT_NE(pkPath, nullptr);
        kFix.spScript->ClearLog();
    }
    // Lets go of the renderer while the fixture and its script are still whole.
    void TearDown() override { spRenderer = nullptr; }
    QmDX8DeviceStateCache& States() { return *pkPath->m_spStates; }
    // Counts log lines by prefix, so "LightEnable" counts both switching on and switching off
    // unless index and value are added.
    std::size_t Calls(const std::string& kPrefix) const { return kFix.spScript->Calls(kPrefix).size(); }
};

TEST_F(DX8RenderState, CreationSendsOnlyTheStatesThatDifferFromTheDefaults) {
    // Reset compares with Direct3D's defaults: cull mode 3 -> 2 is sent, fill mode 3 is not.
    kFix.spScript->ClearLog();
    // Run a second time on a device already set up, the reset still sends its differences, since
    // it compares with Direct3D's defaults and not with the values now in force.
    States().ResetDeviceStates();
    EXPECT_EQ(LastState(*kFix.spScript, D3DRS_CULLMODE), "0x2");
    EXPECT_EQ(LastState(*kFix.spScript, D3DRS_FILLMODE), "");
    EXPECT_EQ(LastState(*kFix.spScript, D3DRS_SRCBLEND), "0x5");
    EXPECT_EQ(LastState(*kFix.spScript, D3DRS_DESTBLEND), "0x6");
    // Both calls repeat values already held, so the cache must swallow them and leave the log
    // empty.
    kFix.spScript->ClearLog();
    States().SetRenderState(D3DRS_CULLMODE, 2);
    States().SetTextureStageState(3, 11, 3);  // each stage starts reading its own coordinates
    EXPECT_TRUE(kFix.spScript->m_kLog.empty());
}

TEST_F(DX8RenderState, SameAlphaPropertyTwiceSendsNothingAndAnEditIsPickedUpNextFrame) {
    QmRef<QmAlphaProperty> spAlpha = new QmAlphaProperty;
    spAlpha->SetAlphaBlending(true);
    spAlpha->SetSrcBlendMode(QmAlphaProperty::ALPHA_ONE);
    spAlpha->SetDestBlendMode(QmAlphaProperty::ALPHA_ONE);
    States().ApplyAlpha(spAlpha);
    EXPECT_EQ(kFix.spScript->Calls("SetRenderState"),
              (std::vector<std::string>{"SetRenderState 27 0x1", "SetRenderState 19 0x2", "SetRenderState 20 0x2"}));
    kFix.spScript->ClearLog();
    States().ApplyAlpha(spAlpha);
    spAlpha->SetAlphaBlending(false);
    States().ApplyAlpha(spAlpha);  // the same object: skipped within the frame
    EXPECT_TRUE(kFix.spScript->m_kLog.empty());
    // A new frame drops the memory of the last applied property, so the edit made above is now
    // read. Only state 27 (blending on or off) goes out; the blend factors are not sent again.
    States().OpenFrame();
    States().ApplyAlpha(spAlpha);
    EXPECT_EQ(kFix.spScript->Calls("SetRenderState"), (std::vector<std::string>{"SetRenderState 27 0x0"}));
}

TEST_F(DX8RenderState, FogPlanesFollowTheCameraAndTheFarAmount) {
    QmRef<QmFogProperty> spFog = new QmFogProperty;
    spFog->SetFog(true);
    spFog->SetDepth(0.5f);
    // Far plane 101 and depth range 100: with a fog depth of 0.5 the fog starts at 101 - 0.5 * 100
    // = 51 and, at full far fog, ends at the far plane.
    States().SetFogRange(1.0f, 101.0f, 100.0f);
    States().ApplyFog(spFog);
    EXPECT_FLOAT_EQ(FloatOf(LastState(*kFix.spScript, D3DRS_FOGSTART)), 51.0f);
    EXPECT_FLOAT_EQ(FloatOf(LastState(*kFix.spScript, D3DRS_FOGEND)), 101.0f);
    // Far fog amount 0.5 puts the end so that the far plane is half fogged: end = f + d r (1/0.5 - 1).
    States().SetMaxFogValue(0.5f);
    // The same property is applied again within the frame, and the changed far amount must still
    // get through. The end becomes 101 + 50 * (2 - 1) = 151, and at the far plane the fog is (101
    // - 51) / (151 - 51) = 0.5.
    States().ApplyFog(spFog);
    EXPECT_FLOAT_EQ(FloatOf(LastState(*kFix.spScript, D3DRS_FOGEND)), 151.0f);
}

TEST_F(DX8RenderState, FogColourChannelsClampBeforeScaling) {
    // 1.5 red must not carry into alpha; -0.2 blue must not wrap to 255.
    States().SetFogColor(QmRGB(1.5f, 0.5f, -0.2f));
    // Red is held at 1.0 and gives ff, green is 127.5 cut down to 7f, blue is held at 0.
    // Unclamped, 1.5 * 255 = 382 would need a ninth bit.
    EXPECT_EQ(LastState(*kFix.spScript, D3DRS_FOGCOLOR), "0xffff7f00");
    // The clear colour goes through the renderer rather than the state cache but must keep the
    // same clamping and rounding down.
    spRenderer->SetClearColor(QmRGB(2.0f, 0.5f, -1.0f));
    EXPECT_EQ(spRenderer->GetClearColor(), 0xFFFF7F00u);
}

// Mirroring turns the winding of the triangles round, so the culled side must swap with it;
// drawing both sides culls nothing either way.
TEST_F(DX8RenderState, CullModeFollowsDrawModeAndMirroring) {
    struct Case {
        std::uint32_t m_uiDrawMode;
        bool m_bMirror;
        std::uint32_t m_uiCull;  // 1 none, 2 clockwise, 3 counter-clockwise
    };
    const Case akCases[] = {{QmStencilProperty::DRAW_CCW, false, 2}, {QmStencilProperty::DRAW_CCW, true, 3},
                            {QmStencilProperty::DRAW_CW, false, 3},  {QmStencilProperty::DRAW_CW, true, 2},
                            {QmStencilProperty::DRAW_BOTH, false, 1}, {QmStencilProperty::DRAW_BOTH, true, 1}};
    for (const Case& k : akCases) {
        QmRef<QmStencilProperty> spStencil = new QmStencilProperty;
        spStencil->SetDrawMode(k.m_uiDrawMode);
        // The mirror mode has to be set before the property is applied, since the cull mode is
        // worked out from both at that moment.
        spRenderer->SetMirrorMode(k.m_bMirror);
        // Forces the next apply to go through, so no row depends on what the row before it left
        // behind.
        States().RequestReapply();
        States().ApplyStencil(spStencil);
        // Read from the cache, not the log: the first row asks for 2, which is already in force
        // after creation, so nothing would be sent.
        EXPECT_EQ(States().GetRenderState(D3DRS_CULLMODE), k.m_uiCull) << "draw mode " << k.m_uiDrawMode << " mirror " << k.m_bMirror;
    }
}

TEST_F(DX8RenderState, WBufferAskedOfADeviceWithoutItKeepsZBuffering) {
    // The refusal is reported by the return value, and depth testing must stay on as an ordinary
    // z-buffer (1) instead of being lost.
    EXPECT_FALSE(spRenderer->SetWBuffer(true));
    EXPECT_EQ(States().GetRenderState(D3DRS_ZENABLE), 1u);
}

// --- Lights -------------------------------------------------------------------------------------

struct DX8Lights : DX8RenderState {
    QmRef<QmDynamicEffectState> spEffects = new QmDynamicEffectState;
    QmRef<QmVertexColorProperty> spVertexColor = new QmVertexColorProperty;

    void SetUp() override {
        DX8RenderState::SetUp();
        spVertexColor->SetLightingMode(QmVertexColorProperty::LIGHTING_E_A_D);
    }
    QmDX8LightTable& Lights() { return *pkPath->m_spLights; }
};

TEST_F(DX8Lights, AmbientSumSaturatesAt255InsteadOfWrapping) {
    // Two 0.6 ambient lights sum to 1.2 a channel: full white, not the low byte of 306 (50).
    QmRef<QmAmbientLight> spA = new QmAmbientLight, spB = new QmAmbientLight;
    for (QmAmbientLight* pk : {spA.Get(), spB.Get()}) {
        pk->SetAmbientColor(QmRGB(0.6f, 0.6f, 0.6f));
        pk->SetDimmer(1.0f);
        spEffects->Add(pk);
    }
    // Each light gives 0.6 * 255 = 153 a channel, and the sum of 306 must stop at 255.
    Lights().SetState(spEffects, nullptr, spVertexColor);
    EXPECT_EQ(Lights().GetAmbient(), 0xFFFFFFFFu);
    EXPECT_EQ(LastState(*kFix.spScript, D3DRS_AMBIENT), "0xffffffff");
    // 0.5 * 255 = 127.5 is cut down to 127, not rounded up to 128.
    EXPECT_EQ(QmDX8LightTable::AmbientByte(0.5f), 127u);
}

TEST_F(DX8Lights, DimLightsAreLeftOutAndTheSameStateTwiceEnablesNothingAgain) {
    QmRef<QmDirectionalLight> spLit = new QmDirectionalLight, spDim = new QmDirectionalLight;
    spLit->SetDiffuseColor(QmRGB(1.0f, 0.5f, 0.25f));
    spLit->SetDimmer(0.5f);
    // Below the brightness at which a light is worth a place on the device, so it must be neither
    // enabled nor counted.
    spDim->SetDimmer(0.005f);
    spEffects->Add(spLit);
    spEffects->Add(spDim);
    Lights().SetState(spEffects, nullptr, spVertexColor);
    EXPECT_EQ(Lights().ActiveCount(), 1u);
    EXPECT_EQ(Calls("LightEnable"), 1u);
    // The index is the light's slot on the device and is read only after SetState has put the
    // light there.
    const D3DLIGHT8& kLight = kFix.spScript->m_kLights.at(spLit->GetIndex());
    EXPECT_EQ(kLight.Type, std::uint32_t(D3DLIGHT_DIRECTIONAL));
    EXPECT_FLOAT_EQ(kLight.Diffuse.g, 0.25f);  // colour times dimmer
    EXPECT_EQ(LastState(*kFix.spScript, D3DRS_LIGHTING), "0x1");
    kFix.spScript->ClearLog();
    Lights().SetState(spEffects, nullptr, spVertexColor);
    EXPECT_TRUE(kFix.spScript->m_kLog.empty());
    // A new frame applies the lights again, but an unchanged light is not set again.
    Lights().OpenFrame();
    Lights().SetState(spEffects, nullptr, spVertexColor);
    EXPECT_EQ(Calls("SetLight"), 0u);
    EXPECT_EQ(Calls("LightEnable " + std::to_string(spLit->GetIndex()) + " 1"), 1u);
}

TEST_F(DX8Lights, SpotAngleBecomesConeAnglesInRadians) {
    QmRef<QmSpotLight> spSpot = new QmSpotLight;
    spSpot->SetSpotAngle(45.0f);
    spSpot->SetSpotExponent(2.0f);
    spSpot->SetDimmer(1.0f);
    spEffects->Add(spSpot);
    Lights().SetState(spEffects, nullptr, spVertexColor);
    const D3DLIGHT8& kLight = kFix.spScript->m_kLights.at(spSpot->GetIndex());
    EXPECT_EQ(kLight.Type, std::uint32_t(D3DLIGHT_SPOT));
    // Direct3D wants the full cone angle while the spot angle is measured from the axis: 45
    // degrees becomes 90, or 1.5707963 radians. Inner and outer cone are equal, so the edge is
    // hard.
    EXPECT_NEAR(kLight.Theta, 1.5707963f, 1e-6f);
    EXPECT_NEAR(kLight.Phi, 1.5707963f, 1e-6f);
    EXPECT_FLOAT_EQ(kLight.Falloff, 2.0f);
    // Direct3D 8 caps a light's range at the square root of the largest float, about 1.84e19, so
    // this means practically no limit.
    EXPECT_GT(kLight.Range, 1.8e19f);
}

TEST_F(DX8Lights, VertexColourModesDecideLighting) {
    // Emissive-only vertex colours draw unlit; ignored vertex colours light with no light at all.
    spVertexColor->SetLightingMode(QmVertexColorProperty::LIGHTING_E);
    spVertexColor->SetSourceMode(QmVertexColorProperty::SOURCE_EMISSIVE);
    Lights().SetState(spEffects, nullptr, spVertexColor);
    EXPECT_EQ(States().GetRenderState(D3DRS_LIGHTING), 0u);
    spVertexColor->SetSourceMode(QmVertexColorProperty::SOURCE_IGNORE);
    // The property is the same object with an edited mode and no new frame in between, so the
    // table must notice the edit here, unlike ApplyAlpha.
    Lights().SetState(spEffects, nullptr, spVertexColor);
    EXPECT_EQ(States().GetRenderState(D3DRS_LIGHTING), 1u);
    EXPECT_EQ(Lights().ActiveCount(), 0u);
    EXPECT_EQ(States().GetRenderState(D3DRS_AMBIENT), 0xFF000000u) << "an opaque black ambient";
    // Ambient and diffuse from the vertex colour.
    spVertexColor->SetLightingMode(QmVertexColorProperty::LIGHTING_E_A_D);
    spVertexColor->SetSourceMode(QmVertexColorProperty::SOURCE_AMB_DIFF);
    Lights().SetState(spEffects, nullptr, spVertexColor);
    EXPECT_EQ(States().GetRenderState(D3DRS_AMBIENTMATERIALSOURCE), std::uint32_t(D3DMCS_COLOR1));
    EXPECT_EQ(States().GetRenderState(D3DRS_DIFFUSEMATERIALSOURCE), std::uint32_t(D3DMCS_COLOR1));
    EXPECT_EQ(States().GetRenderState(D3DRS_EMISSIVEMATERIALSOURCE), std::uint32_t(D3DMCS_MATERIAL));
}

TEST_F(DX8Lights, DestroyedLightIsDisabledAndForgotten) {
    QmRef<QmDirectionalLight> spLight = new QmDirectionalLight;
    spLight->SetDimmer(1.0f);
    spEffects->Add(spLight);
    Lights().SetState(spEffects, nullptr, spVertexColor);
    ASSERT_NE(spLight->GetRendererData(), nullptr);
    // Kept aside because the light will be gone when its slot number is needed for the check.
    const std::uint32_t uiIndex = spLight->GetIndex();
    kFix.spScript->ClearLog();
    // The effect list and spLight both hold the light. Once both references are gone its
    // destruction must switch the slot off, without another SetState.
    spEffects->Remove(spLight);
    spLight = nullptr;
    EXPECT_EQ(kFix.spScript->Calls("LightEnable"), (std::vector<std::string>{"LightEnable " + std::to_string(uiIndex) + " 0"}));
    EXPECT_EQ(Lights().ActiveCount(), 0u);
}

TEST_F(DX8Lights, MaterialIsSentOnlyWhenItChanges) {
    QmRef<QmMaterialProperty> spMaterial = new QmMaterialProperty;
    spMaterial->SetDiffuseColor(QmRGB(0.5f, 0.25f, 1.0f));
    spMaterial->SetAlpha(0.75f);
    States().ApplyMaterial(spMaterial);
    States().ApplyMaterial(spMaterial);
    EXPECT_EQ(Calls("SetMaterial"), 1u);
    EXPECT_FLOAT_EQ(kFix.spScript->m_kMaterial.Diffuse.g, 0.25f);
    // The material's alpha travels in the diffuse colour's fourth channel.
    EXPECT_FLOAT_EQ(kFix.spScript->m_kMaterial.Diffuse.a, 0.75f);
    spMaterial = nullptr;  // its record goes with it
}

}  // namespace
