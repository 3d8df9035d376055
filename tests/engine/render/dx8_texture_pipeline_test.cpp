/*
 * Checks how the renderer turns textures and scene state into device stages, passes and surfaces,
 * by reading the recorded device calls and the renderer's own state. The tests climb from single
 * stage settings to passes, the pipeline manager, the pass planner, device texture data and
 * finally blits. Each test gets a fresh renderer on a scripted device; one that needs other device
 * limits tears that renderer down and makes another. Planner tests add maps and effects to a
 * property state and an effect state, run one configuration and then inspect the resulting passes.
 * Many tests clear the script's log just before the step they measure, so that calls made while
 * preparing do not count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "engine/render/dx8_test_device.h"
#include "engine/render/qm_blt_source.h"
#include "engine/render/qm_dx8_geometry_path.h"
#include "engine/render/qm_dx8_pass_planner.h"
#include "engine/render/qm_dx8_stage_settings.h"
#include "engine/render/qm_dx8_texture_data.h"
#include "engine/render/qm_dx8_texture_pass.h"
#include "engine/render/qm_dx8_texture_pipeline_manager.h"
#include "engine/render/qm_source_cube_map.h"
#include "engine/render/qm_source_texture.h"
#include "engine/scene/qm_property_state.h"
#include "engine/scene/qm_texture_effect.h"
#include "engine/scene/qm_texturing_property.h"
#include "engine/scene/qm_tri_shape_data.h"

namespace {

QmPixelData* Image(std::uint32_t uiWidth, std::uint32_t uiHeight, std::uint32_t uiLevels = 1,
                   const QmPixelFormat& kFormat = QmPixelFormat::COLOR_ALPHA_32) {
    // The image is made with new and not deleted here; the tests pass it straight on to a Create
    // call. The fill covers the total size in bytes, so every mipmap level gets the same grey, not
    // just the first.
    auto* pkImage = new QmPixelData(uiWidth, uiHeight, kFormat, uiLevels);
    std::memset(pkImage->GetPixels(), 0x7F, pkImage->GetTotalSizeInBytes());
    return pkImage;
}

QmTexture::FormatPrefs Prefs(int iMipmaps) {
    // Only the mipmap mode is set; the other preferences keep the values of a default FormatPrefs.
    QmTexture::FormatPrefs kPrefs;
    kPrefs.m_eMipmapMode = iMipmaps;
    return kPrefs;
}

// A texture the renderer can only render into (no image of its own).
class TargetTexture : public QmTexture {
public:
    // Reports a size and nothing else. Whether it serves as a flat target or as a cube map depends
    // on which Prepare call of the renderer it is given to, not on this class.
    TargetTexture(std::uint32_t uiWidth, std::uint32_t uiHeight) : m_uiWidth(uiWidth), m_uiHeight(uiHeight) {}
    std::uint32_t GetWidth() const override { return m_uiWidth; }
    std::uint32_t GetHeight() const override { return m_uiHeight; }

private:
    std::uint32_t m_uiWidth, m_uiHeight;
};

// Members are destroyed in reverse order, so the renderer reference goes before kFix, whose
// destructor expects that no Direct3D user or object is left. TearDown normally releases the
// renderer earlier still.
struct DX8Texturing : ::testing::Test {
    RecordingD3D8Fixture kFix;
    QmRef<QmDX8Renderer> spRenderer;

    // Blend stages and simultaneous textures of the device, then the renderer.
    void Make(std::uint32_t uiStages = 8, std::uint32_t uiTextures = 8, std::uint32_t uiOpCaps = 0x03FFFFFF,
              std::uint32_t uiAddressCaps = D3DPTADDRESSCAPS_INDEPENDENTUV) {
        // The limits go into the adapter's caps before the renderer is created on them. A test
        // that wants other limits calls TearDown first and then Make, so that they apply to a new
        // renderer and not to one already running.
        D3DCAPS8& kCaps = *kFix.spScript->m_kAdapters[0].m_kHalCaps;
        kCaps.MaxTextureBlendStages = uiStages;
        kCaps.MaxSimultaneousTextures = uiTextures;
        kCaps.TextureOpCaps = uiOpCaps;
        kCaps.TextureAddressCaps = uiAddressCaps;
        spRenderer = kFix.Create();
        ASSERT_NE(spRenderer, nullptr) << QmDX8Renderer::GetLastCreationError();
    }
    // Gives each test a device with eight stages and eight textures. If the creation check in Make
    // fails here, gtest does not run the test body.
    void SetUp() override { Make(); }
    // Takes the property and effect state away from the renderer before dropping the reference to
    // it. Some tests call this in the middle of their body and gtest calls it again at the end;
    // the null check lets it run when there is no renderer.
    void TearDown() override {
        if (spRenderer) {
            spRenderer->SetCurrentPropertyState(nullptr);
            spRenderer->SetCurrentEffectState(nullptr);
        }
        spRenderer = nullptr;
    }
    // Looked up anew at each call, so it follows the renderer that Make created last. A reference
    // to the manager or its planner must not be kept across TearDown.
    QmDX8TexturePipelineManager& Manager() { return *spRenderer->GetPipelineManager(); }
    QmDX8PassPlanner& Planner() { return *Manager().DefaultPlanner(); }
    std::vector<std::string> Log(const std::string& kPrefix) { return kFix.spScript->Calls(kPrefix); }
    // The stage-state writes of one stage and type, in order.
    std::vector<std::string> StageWrites(std::uint32_t uiStage, std::uint32_t uiType) {
        return Log("SetTextureStageState " + std::to_string(uiStage) + " " + std::to_string(uiType) + " ");
    }
    static std::string Value(const std::string& kLine) { return kLine.substr(kLine.rfind(' ') + 1); }
};

// --- Stages -------------------------------------------------------------------------------------

TEST_F(DX8Texturing, StageFiltersFallBackWithoutMipmaps) {
    struct Case {
        std::uint32_t uiFilter;
        bool bMipmapped;
        const char* pcMin;
        const char* pcMag;
        const char* pcMip;
    };
    // The strings are Direct3D filter values in hex: 0x0 is none, 0x1 is point and 0x2 is linear.
    // Without mipmaps the mip filter drops to none, while the min and mag filters stay as the mode
    // asks: FILTER_TRILERP gives 2, 2, 2 with mipmaps and 2, 2, 0 without.
    const Case akCases[] = {{QmTexturingProperty::FILTER_TRILERP, false, "0x2", "0x2", "0x0"},
                            {QmTexturingProperty::FILTER_TRILERP, true, "0x2", "0x2", "0x2"},
                            {QmTexturingProperty::FILTER_NEAREST_MIPLERP, true, "0x1", "0x1", "0x2"},
                            {QmTexturingProperty::FILTER_NEAREST_MIPLERP, false, "0x1", "0x1", "0x0"},
                            {QmTexturingProperty::FILTER_BILERP_MIPNEAREST, false, "0x2", "0x2", "0x0"},
                            {QmTexturingProperty::FILTER_NEAREST_MIPNEAREST, true, "0x1", "0x1", "0x1"}};
    for (const Case& k : akCases) {
        QmRef<QmDX8StageSettings> spStage = new QmDX8StageSettings;
        spStage->m_uiStage = 3;
        Manager().ApplyFilterMode(k.uiFilter, spStage);
        spStage->SetFilters(spRenderer, true);  // a known state first, so each write below shows
        spStage->SetFilters(spRenderer, false);
        // The three calls below go to the wanted setting, to its opposite and back again. The last
        // one has to undo the middle one, so a filter that was merely left over from before cannot
        // pass the checks.
        kFix.spScript->ClearLog();
        spStage->SetFilters(spRenderer, k.bMipmapped);
        spStage->SetFilters(spRenderer, !k.bMipmapped);
        spStage->SetFilters(spRenderer, k.bMipmapped);
        // Reads the value the geometry path's state object holds, not the log. std::stoul with
        // base 16 accepts the 0x prefix, so "0x2" is compared as 2.
        EXPECT_EQ(spRenderer->GetGeometryPath()->m_spStates->GetTextureStageState(3, D3DTSS_MINFILTER),
                  std::stoul(k.pcMin, nullptr, 16))
            << k.uiFilter;
        EXPECT_EQ(spRenderer->GetGeometryPath()->m_spStates->GetTextureStageState(3, D3DTSS_MAGFILTER),
                  std::stoul(k.pcMag, nullptr, 16));
        EXPECT_EQ(spRenderer->GetGeometryPath()->m_spStates->GetTextureStageState(3, D3DTSS_MIPFILTER),
                  std::stoul(k.pcMip, nullptr, 16))
            << k.uiFilter << (k.bMipmapped ? " mipmapped" : " one level");
    }
}

TEST_F(DX8Texturing, StageAppliedTwiceCallsTheDeviceOnlyOnce) {
    QmRef<QmSourceTexture> spTexture = QmSourceTexture::Create(Image(4, 4));
    QmRef<QmDX8StageSettings> spStage = new QmDX8StageSettings;
    spStage->m_spTexture = spTexture.Get();
    spStage->m_uiColorOp = D3DTOP_MODULATE;
    // Creating the texture may already have called the device, so the log is emptied before the
    // first Apply.
    kFix.spScript->ClearLog();
    spStage->Apply(spRenderer);
    EXPECT_EQ(Log("SetTexture 0 texture").size(), 1u);
    // Stage 0, state 1, value 4: in Direct3D 8 state 1 is the colour operation and 4 is
    // D3DTOP_MODULATE, the operation set on the stage above.
    EXPECT_FALSE(Log("SetTextureStageState 0 1 0x4").empty());
    kFix.spScript->ClearLog();
    spStage->Apply(spRenderer);
    // gtest builds the message just when the check fails, so front() is not called on an empty
    // log.
    EXPECT_TRUE(kFix.spScript->m_kLog.empty()) << kFix.spScript->m_kLog.front();
}

TEST_F(DX8Texturing, StageAddressesVLikeUWithoutIndependentAddressing) {
    // Each round makes a new renderer, first on a device without independent addressing and then
    // on one with it. The stage asks for wrap on U and clamp on V both times; without the
    // capability V ends up as wrap like U, with it V keeps clamp.
    for (bool bIndependent : {false, true}) {
        TearDown();
        Make(8, 8, 0x03FFFFFF, bIndependent ? D3DPTADDRESSCAPS_INDEPENDENTUV : 0);
        QmRef<QmDX8StageSettings> spStage = new QmDX8StageSettings;
        spStage->m_uiStage = 2;
        spStage->m_uiAddressU = D3DTADDRESS_WRAP;
        spStage->m_uiAddressV = D3DTADDRESS_CLAMP;
        spStage->SetAddress(spRenderer);
        const auto& kStates = *spRenderer->GetGeometryPath()->m_spStates;
        EXPECT_EQ(kStates.GetTextureStageState(2, D3DTSS_ADDRESSU), D3DTADDRESS_WRAP);
        // Both branches are cast so that the conditional has one plain integer type to compare
        // with the state value.
        EXPECT_EQ(kStates.GetTextureStageState(2, D3DTSS_ADDRESSV),
                  bIndependent ? std::uint32_t(D3DTADDRESS_CLAMP) : std::uint32_t(D3DTADDRESS_WRAP));
    }
}

TEST_F(DX8Texturing, StageOfANonSourceTextureWithoutDataBindsNothing) {
    // PrepareRenderedTexture is not called for this texture, so it has neither an image of its own
    // nor a surface to render into, and Apply finds nothing to bind.
    QmRef<TargetTexture> spTexture = new TargetTexture(8, 8);
    QmRef<QmDX8StageSettings> spStage = new QmDX8StageSettings;
    spStage->m_spTexture = spTexture.Get();
    kFix.spScript->ClearLog();
    spStage->Apply(spRenderer);
    EXPECT_TRUE(Log("SetTexture 0 texture").empty());
    EXPECT_EQ(spRenderer->GetTextureBinder()->GetFormatCode(spTexture), 14);
}

// --- Passes -------------------------------------------------------------------------------------

TEST_F(DX8Texturing, EmptyPassDrawsNothingAndValidatesToMinusOneWithoutTheDevice) {
    QmRef<QmDX8TexturePass> spPass = new QmDX8TexturePass;
    kFix.spScript->ClearLog();
    // A pass with no stages answers with this value, where the pass of two stages in the next test
    // answers 0. The empty log at the end covers both calls: neither Apply nor ValidatePass
    // reached the device.
    EXPECT_EQ(spPass->Apply(spRenderer), 0x40000000u);
    EXPECT_EQ(spPass->ValidatePass(spRenderer), -1);
    EXPECT_TRUE(kFix.spScript->m_kLog.empty());
}

TEST_F(DX8Texturing, PassOfTwoStagesDisablesTheThirdAndPointsTheRestAtTheirOwnSets) {
    TearDown();
    // Four stages leave exactly two unused behind the pass, stages 2 and 3, which are the ones
    // checked below.
    Make(4, 4);
    QmRef<QmSourceTexture> spTexture = QmSourceTexture::Create(Image(4, 4));
    QmRef<QmDX8StageSettings> spFirst = new QmDX8StageSettings, spSecond = new QmDX8StageSettings;
    spFirst->m_spTexture = spTexture.Get();
    spSecond->m_spTexture = spTexture.Get();
    QmRef<QmDX8TexturePass> spPass = new QmDX8TexturePass;
    ASSERT_TRUE(spPass->AppendStage(spFirst));
    ASSERT_TRUE(spPass->AppendStage(spSecond));
    auto& kStates = *spRenderer->GetGeometryPath()->m_spStates;
    EXPECT_EQ(spPass->Apply(spRenderer), 0u);
    // Direct3D stops at the first stage whose colour operation is disable. Stage 2 is therefore
    // the one checked for it, while the coordinate set is checked on both unused stages: 2 for
    // stage 2 and 3 for stage 3.
    EXPECT_EQ(kStates.GetTextureStageState(2, D3DTSS_COLOROP), D3DTOP_DISABLE);
    EXPECT_EQ(kStates.GetTextureStageState(2, D3DTSS_ALPHAOP), D3DTOP_DISABLE);
    EXPECT_EQ(kStates.GetTextureStageState(2, D3DTSS_TEXCOORDINDEX), 2u);
    EXPECT_EQ(kStates.GetTextureStageState(3, D3DTSS_TEXCOORDINDEX), 3u);
    // The script now reports one pass from ValidateDevice, and ValidatePass hands that number on.
    kFix.spScript->m_uiValidatePasses = 1;
    EXPECT_EQ(spPass->ValidatePass(spRenderer), 1);
    // The same pass now fails validation: the device's error turns the answer into -1, the value
    // an empty pass also gives, and the diagnostic line carries the name of the error.
    kFix.spScript->m_kFaults.push_back({"ValidateDevice", 1, static_cast<HRESULT>(0x8876081Du)});
    EXPECT_EQ(spPass->ValidatePass(spRenderer), -1);
    EXPECT_TRUE(kFix.Said("QmDX8TexturePass::ValidatePass -  (0) - Error D3DERR_TOOMANYOPERATIONS"));
}

TEST_F(DX8Texturing, AppendFormsChooseByTheTexturesLeft) {
    TearDown();
    // Eight stages but two textures, so it is the texture count that runs out first in this test.
    Make(8, 2);
    QmRef<QmSourceTexture> spTexture = QmSourceTexture::Create(Image(4, 4));
    auto Textured = [&] {
        QmDX8StageSettings* pk = new QmDX8StageSettings;
        pk->m_spTexture = spTexture.Get();
        return QmRef<QmDX8StageSettings>(pk);
    };
    // One texture already in: room for one more.
    QmRef<QmDX8StageSettings> spHeld = Textured(), spFirst = Textured(), spSecond = Textured();
    QmRef<QmDX8TexturePass> spPass = new QmDX8TexturePass;
    spPass->AppendStage(spHeld);
    // The answer tells which stages went in: 1 for the first, 2 for the second, 0 for neither. One
    // texture of two is taken, so a single place is left and AppendStages gives it to the first
    // stage; with onlyBoth false, half a pair is accepted.
    EXPECT_EQ(spPass->AppendStages(spFirst, spSecond, false), 1u);
    EXPECT_EQ(spPass->Stage(1), spFirst.Get());
    spPass->Clear();
    spPass->AppendStage(spHeld);
    // The same single place as before, but this form gives it to the second stage, so the answer
    // is 2 and the first stage stays out.
    EXPECT_EQ(spPass->AppendStagesPreferSecond(spFirst, spSecond, false), 2u);
    EXPECT_EQ(spPass->Stage(1), spSecond.Get());
    // Full: nothing more.
    EXPECT_EQ(spPass->AppendStages(spFirst, nullptr, false), 0u);
    // Only the second with onlyBoth: nothing.
    spPass->Clear();
    EXPECT_EQ(spPass->AppendStages(nullptr, spSecond, true), 0u);
    // The pass is still empty here, so room is not what decided the refusal above. With onlyBoth
    // off the second stage goes in alone.
    EXPECT_EQ(spPass->AppendStages(nullptr, spSecond, false), 2u);
}

TEST_F(DX8Texturing, SecondStageWithoutTextureTakesTheDiffuseColour) {
    QmRef<QmDX8StageSettings> spFirst = new QmDX8StageSettings, spSecond = new QmDX8StageSettings;
    // The stage asks for a texture it does not have. AppendStage changes the stage it is given, so
    // the checks below read the stage itself and not the pass.
    spSecond->m_uiColorArg1 = D3DTA_TEXTURE;
    QmRef<QmDX8TexturePass> spPass = new QmDX8TexturePass;
    spPass->AppendStage(spFirst);
    spPass->AppendStage(spSecond);
    EXPECT_EQ(spSecond->m_uiColorArg1, D3DTA_DIFFUSE);
    EXPECT_EQ(spSecond->m_uiColorArg2, D3DTA_CURRENT);
    // The number comes from the place in the pass: the second stage appended becomes stage 1.
    EXPECT_EQ(spSecond->m_uiStage, 1u);
}

// The stage array holds eight, and a device may run fewer: appending past either is refused
// instead of writing beyond the array or queueing a stage the device never runs.
TEST_F(DX8Texturing, AppendStagePastTheDeviceStagesIsRefusedInsteadOfOverrunning) {
    // Ten appends are tried on each device. With three device stages three are taken and seven
    // refused; with eight, eight are taken and two refused. The stages carry no texture, so the
    // texture limit plays no part.
    for (std::uint32_t uiDeviceStages : {3u, 8u}) {
        TearDown();
        Make(uiDeviceStages, 8);
        std::vector<QmRef<QmDX8StageSettings>> kStages;
        QmRef<QmDX8TexturePass> spPass = new QmDX8TexturePass;
        std::uint32_t uiTaken = 0;
        for (int i = 0; i < 10; ++i) {
            // The vector keeps a reference to each stage, including the refused ones, for as long
            // as the pass is in use.
            kStages.push_back(new QmDX8StageSettings);
            if (spPass->AppendStage(kStages.back())) ++uiTaken;
        }
        EXPECT_EQ(uiTaken, uiDeviceStages);
        EXPECT_EQ(spPass->StagesInUse(), std::int32_t(uiDeviceStages));
    }
}

// --- Pipeline manager ---------------------------------------------------------------------------

TEST_F(DX8Texturing, BumpPresetFollowsTheDeviceOperations) {
    struct Case {
        std::uint32_t uiOpCaps;
        std::uint32_t uiBumpOp;
    };
    // In Direct3D 8 the capability bit of operation n is 1 shifted left by n - 1, so 0x00200000
    // stands for operation 22, the bump environment map, and 0x00400000 for 23, the same with
    // luminance. A device with both bits, 0x00600000, gets 23, one with just the lower bit gets
    // 22, and one with neither gets 0.
    for (const Case& k : {Case{0x00600000, 23}, Case{0x00200000, 22}, Case{0x00000000, 0}}) {
        TearDown();
        Make(8, 8, k.uiOpCaps);
        EXPECT_EQ(Manager().BumpOperation(), k.uiBumpOp);
        // Preset 8 carries the chosen operation as its first entry, both when it opens a pass and
        // when it follows another stage.
        EXPECT_EQ(Manager().FirstStageOps(8)[0], k.uiBumpOp);
        EXPECT_EQ(Manager().LaterStageOps(8)[0], k.uiBumpOp);
    }
}

TEST_F(DX8Texturing, DeviceResetDisablesStagesTwoToSevenWithWrapAndSetZero) {
    Manager().ResetDeviceState();
    const auto& kStates = *spRenderer->GetGeometryPath()->m_spStates;
    for (std::uint32_t s = 0; s < 8; ++s) {
        // The operations of stages 0 and 1 are not checked; the addressing and coordinate checks
        // below cover all eight stages.
        if (s >= 2) {
            EXPECT_EQ(kStates.GetTextureStageState(s, D3DTSS_COLOROP), D3DTOP_DISABLE) << s;
            EXPECT_EQ(kStates.GetTextureStageState(s, D3DTSS_ALPHAOP), D3DTOP_DISABLE) << s;
        }
        EXPECT_EQ(kStates.GetTextureStageState(s, D3DTSS_ADDRESSU), D3DTADDRESS_WRAP) << s;
        EXPECT_EQ(kStates.GetTextureStageState(s, D3DTSS_ADDRESSV), D3DTADDRESS_WRAP) << s;
        // After a reset each stage reads coordinate set 0. This differs from applying a pass,
        // which points the unused stages at the set of their own number.
        EXPECT_EQ(kStates.GetTextureStageState(s, D3DTSS_TEXCOORDINDEX), 0u) << s;
    }
}

// A detail or shadow stage can open a pass of its own. Its preset's first-stage operations
// were never filled, so such a stage ran with operation 0; it now modulates like the base map.
TEST_F(DX8Texturing, PassOpenedByPresetThreeFiveSevenOrNineModulatesLikePresetTwo) {
    for (std::uint32_t uiPreset : {3u, 5u, 7u, 9u}) {
        const auto& kOps = Manager().FirstStageOps(uiPreset);
        const auto& kBase = Manager().FirstStageOps(2);
        // Compares all six operations of the preset with those of preset 2. The next check makes
        // sure the two are not equal merely because both begin with 0.
        EXPECT_TRUE(std::equal(kOps, kOps + 6, kBase)) << uiPreset;
        EXPECT_NE(kOps[0], 0u);
    }
}

TEST_F(DX8Texturing, PassPixelShaderBeforeAnyPassIsNone) {
    QmRef<QmPropertyState> spState = new QmPropertyState;
    // The effect state and the other pointers may be null. ConfigurePasses plans the passes but
    // starts none of them, so there is no current pass to take a shader from and the answer is 0.
    Manager().BeginObject(spState, nullptr, false, nullptr, nullptr, QmXform(), QmBoundSphere());
    Manager().ConfigurePasses(1);
    EXPECT_EQ(Manager().GetPassPixelShader(), 0u);
    Manager().EndObject();
}

// --- Pass planner -------------------------------------------------------------------------------

struct PlannerCase : DX8Texturing {
    // Both states live through the whole test, so maps and effects add up from one Configure call
    // to the next.
    QmRef<QmPropertyState> spState = new QmPropertyState;
    QmRef<QmDynamicEffectState> spEffects = new QmDynamicEffectState;
    // Holds a reference to each effect so that TearDown can take it out of spEffects again.
    std::vector<QmRef<QmTextureEffect>> kEffects;

    // The state's own texturing property (the state starts with the shared default one).
    QmRef<QmTexturingProperty> spTexturing = new QmTexturingProperty;
    // Runs before SetUp. The state gets a texturing property of its own because maps set on the
    // shared default one would show up in other states too.
    PlannerCase() { spState->SetAt(QmProperty::TEXTURING, spTexturing); }
    QmTexturingProperty* Texturing() { return spTexturing; }
    void AddMap(std::uint32_t uiIndex) {
        // The bump slot gets the derived map type, the other slots the plain one. Adding a map at
        // an index already in use puts the new map in its place, as the base map test does in its
        // second round.
        QmTexturingProperty::Map* pkMap = uiIndex == QmTexturingProperty::BUMP_INDEX
                                              ? new QmTexturingProperty::LumaBumpMap
                                              : new QmTexturingProperty::Map;
        pkMap->m_spTexture = QmSourceTexture::Create(Image(4, 4));
        Texturing()->SetMap(uiIndex, pkMap);
    }
    // The pointer returned stays valid after the local reference goes, because spEffects and
    // kEffects both receive the effect. Effects added after a Configure call are not seen by the
    // next one until a new frame is opened.
    QmTextureEffect* AddEffect(std::uint32_t uiType, bool bClipped = false) {
        QmRef<QmTextureEffect> spEffect = new QmTextureEffect;
        spEffect->SetTextureType(uiType);
        spEffect->SetEffectTexture(QmSourceTexture::Create(Image(4, 4)));
        spEffect->SetClippingPlaneEnable(bClipped);
        spEffects->Add(spEffect);
        kEffects.push_back(spEffect);
        return spEffect;
    }
    // Plans the passes without drawing them and returns the object bits. The tests read the
    // planner after EndObject, so the plan has to outlast the object.
    std::uint32_t Configure(std::uint32_t uiSets = 1) {
        Manager().BeginObject(spState, spEffects, false, nullptr, nullptr, QmXform(), QmBoundSphere());
        const std::uint32_t uiBits = Manager().ConfigurePasses(uiSets);
        Manager().EndObject();
        return uiBits;
    }
    void TearDown() override {
        // The effects come out of the effect state before the renderer is released. A test that
        // calls this midway and replaces spEffects must also empty kEffects, or the next call
        // would try to remove effects that the new state does not hold.
        for (auto& spEffect : kEffects) spEffects->Remove(spEffect);
        DX8Texturing::TearDown();
    }
};

TEST_F(PlannerCase, BaseMapAloneIsOnePassOfOneStage) {
    for (std::uint32_t uiApply : {std::uint32_t(QmTexturingProperty::APPLY_MODULATE),
                                  std::uint32_t(QmTexturingProperty::APPLY_REPLACE)}) {
        AddMap(QmTexturingProperty::BASE_INDEX);
        Texturing()->SetApplyMode(uiApply);
        // A single pass sets no bits; OBJECT_MULTIPASS appears once a decal adds a second pass.
        EXPECT_EQ(Configure(), 0u);
        ASSERT_EQ(Planner().PassCount(), 1u);
        QmDX8TexturePass* pkPass = Planner().PassAt(0);
        EXPECT_EQ(pkPass->StagesInUse(), 1);
        const QmDX8StageSettings* pkStage = pkPass->Stage(0);
        if (uiApply == QmTexturingProperty::APPLY_REPLACE) {
            // SELECTARG1 with the texture as first argument shows the texture alone, so the vertex
            // colour has no influence. Modulate multiplies the two instead.
            EXPECT_EQ(pkStage->m_uiColorOp, D3DTOP_SELECTARG1);
            EXPECT_EQ(pkStage->m_uiColorArg1, D3DTA_TEXTURE);
        } else {
            EXPECT_EQ(pkStage->m_uiColorOp, D3DTOP_MODULATE);
        }
    }
}

TEST_F(PlannerCase, NoBaseMapOrNoCoordinatesDrawsTheFallbackWithTheDiffuseColour) {
    // The first round has one coordinate set but no base map, the second has a base map but no
    // coordinates. Either lack is enough for the fallback.
    for (std::uint32_t uiSets : {1u, 0u}) {
        if (uiSets == 0) AddMap(QmTexturingProperty::BASE_INDEX);
        Configure(uiSets);
        ASSERT_EQ(Planner().PassCount(), 1u);
        const QmDX8StageSettings* pkStage = Planner().PassAt(0)->Stage(0);
        // Compares addresses: the pass holds the planner's own fallback stage, not a stage set up
        // to look like it.
        EXPECT_EQ(pkStage, &Planner().FallbackStage());
        // SELECTARG2 hands on the second argument and ignores the first, so the stage gives a
        // colour without reading a texture.
        EXPECT_EQ(pkStage->m_uiColorOp, D3DTOP_SELECTARG2);
        EXPECT_EQ(pkStage->m_uiAlphaOp, D3DTOP_SELECTARG2);
    }
}

TEST_F(PlannerCase, DecalAlwaysOpensANewPass) {
    AddMap(QmTexturingProperty::BASE_INDEX);
    AddMap(QmTexturingProperty::DECAL_BASE);
    EXPECT_EQ(Configure(), QmDX8PassPlanner::OBJECT_MULTIPASS);
    // The device has eight stages and eight textures, so the base map leaves plenty of room in its
    // pass. The decal gets a new one all the same, with its own preset and blend.
    ASSERT_EQ(Planner().PassCount(), 2u);
    EXPECT_EQ(Planner().PassAt(1)->Stage(0)->m_uiPreset, 1u);
    EXPECT_EQ(Planner().PassAt(1)->Blend(), Manager().BlendPreset(1));
}

// Both lights go before the base pass, packed while the device has a stage and a texture left
// (the second adds onto the first); the base pass multiplies onto them.
TEST_F(PlannerCase, TwoProjectedLightsOnATwoStageDeviceComeBeforeTheBasePass) {
    TearDown();
    Make(2, 2);
    AddMap(QmTexturingProperty::BASE_INDEX);
    AddEffect(QmTextureEffect::PROJECTED_LIGHT);
    AddEffect(QmTextureEffect::PROJECTED_LIGHT);
    Configure();
    // The two lights fill both stages of pass 0, which leaves no place there for the base map, so
    // it opens pass 1.
    ASSERT_EQ(Planner().PassCount(), 2u);
    EXPECT_EQ(Planner().PassAt(0)->StagesInUse(), 2);
    EXPECT_EQ(Planner().PassAt(0)->Stage(0)->m_uiPreset, 0u);
    EXPECT_EQ(Planner().PassAt(0)->Stage(1)->m_uiColorOp, D3DTOP_ADD);
    EXPECT_EQ(Planner().PassAt(1)->Stage(0)->m_uiPreset, 2u);
    EXPECT_EQ(Planner().PassAt(1)->Blend(), Manager().BlendPreset(2));
    // Three lights on that device need a second light pass, once the effects are collected
    // again (the same effect-state object is not collected twice in a frame).
    AddEffect(QmTextureEffect::PROJECTED_LIGHT);
    Configure();
    // Still two passes, since the third light has not been collected yet. Opening a frame lets the
    // effects be collected again; three lights at two to a pass then take two passes, and the base
    // pass makes three.
    EXPECT_EQ(Planner().PassCount(), 2u);
    Manager().OpenFrame();
    Configure();
    EXPECT_EQ(Planner().PassCount(), 3u);
}

TEST_F(PlannerCase, NinthEffectIsIgnoredAndClippedLightsCountTwice) {
    AddMap(QmTexturingProperty::BASE_INDEX);
    // Nine unclipped shadows take one place each, and the planner has eight places, so the last
    // one is left out.
    for (int i = 0; i < 9; ++i) AddEffect(QmTextureEffect::PROJECTED_SHADOW);
    Configure();
    EXPECT_EQ(Planner().TakenEffects(), 8u);
    TearDown();
    // TearDown has already removed these effects from the old state. They are forgotten here so
    // that the final TearDown does not look for them in the new one.
    kEffects.clear();
    spEffects = new QmDynamicEffectState;
    Make();
    AddMap(QmTexturingProperty::BASE_INDEX);
    // Four clipped lights at two places each use up all eight, so the fog map added after them
    // finds no place and the count stays at 8.
    for (int i = 0; i < 4; ++i) AddEffect(QmTextureEffect::PROJECTED_LIGHT, true);
    AddEffect(QmTextureEffect::FOG_MAP);
    EXPECT_EQ(Configure(), 0u);  // clipped lights: not reported as multipass
    EXPECT_EQ(Planner().TakenEffects(), 8u);
}

TEST_F(PlannerCase, BumpEnvironmentAndGlossOnTwoStagesDropTheGloss) {
    TearDown();
    Make(2, 2);
    AddMap(QmTexturingProperty::BASE_INDEX);
    AddMap(QmTexturingProperty::GLOSS_INDEX);
    AddMap(QmTexturingProperty::BUMP_INDEX);
    AddEffect(QmTextureEffect::ENVIRONMENT_MAP);
    Configure();
    // Walks all eight stage slots of each pass although the device runs just two; a slot without a
    // stage gives null and is passed over.
    for (std::uint32_t p = 0; p < Planner().PassCount(); ++p)
        for (std::uint32_t s = 0; s < 8; ++s) {
            const QmDX8StageSettings* pk = Planner().PassAt(p)->Stage(s);
            if (pk) {
                EXPECT_NE(pk->m_pvSource, Texturing()->GetMap(QmTexturingProperty::GLOSS_INDEX)) << p << s;
            }
        }
}

// A gloss-mapped reflection on a textured body is a pass of its own after the base pass; it
// used to be drawn without a blend and so replaced the painted body (a car on the turntable
// came out black, or the grey of its gloss map) instead of adding its shine to it.
TEST_F(PlannerCase, GlossMappedReflectionPassAddsToTheBasePassInsteadOfReplacingIt) {
    AddMap(QmTexturingProperty::BASE_INDEX);
    AddMap(QmTexturingProperty::GLOSS_INDEX);
    AddEffect(QmTextureEffect::ENVIRONMENT_MAP);
    Configure();
    ASSERT_EQ(Planner().PassCount(), 2u);
    EXPECT_EQ(Planner().PassAt(0)->Stage(0)->m_pvSource, Texturing()->GetMap(QmTexturingProperty::BASE_INDEX)->m_spTexture.Get());
    // The reflection and its gloss map share the second pass, which is why it has two stages.
    EXPECT_EQ(Planner().PassAt(1)->StagesInUse(), 2);
    EXPECT_EQ(Planner().PassAt(1)->Blend(), Manager().BlendPreset(0)) << "added onto the painted body";
}

// The drawing loop repeats while a pass says more follow: every pass is drawn exactly once.
TEST_F(PlannerCase, EachPassOfAMultipassObjectIsDrawnOnce) {
    // One base map and two decals make three passes, so the single triangle below must reach the
    // device exactly three times. Fewer draws would mean a pass was skipped, more that the loop
    // repeated one.
    AddMap(QmTexturingProperty::BASE_INDEX);
    AddMap(QmTexturingProperty::DECAL_BASE);
    AddMap(QmTexturingProperty::DECAL_BASE + 1);
    // The corner, coordinate and index arrays are made with new and handed to the shape; nothing
    // here deletes them.
    auto* pkCorners = new QmPoint3[3]{{0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
    auto* pkUV = new QmPoint2D[3]{{0, 0}, {1, 0}, {0, 1}};
    QmRef<QmTriShapeData> spShape =
        new QmTriShapeData(3, pkCorners, nullptr, nullptr, pkUV, 1, new std::uint16_t[3]{0, 1, 2});
    spRenderer->SetCurrentPropertyState(spState);
    ASSERT_TRUE(spRenderer->OpenFrame(nullptr));
    // Cleared after the frame is opened, so that calls made by OpenFrame are not counted with
    // those of the draw.
    kFix.spScript->ClearLog();
    spRenderer->DrawTriShape(spShape, nullptr, QmXform(), QmBoundSphere());
    spRenderer->CloseFrame();
    EXPECT_EQ(Log("DrawIndexedPrimitive").size(), 3u);
    EXPECT_FALSE(Log("SetTexture 0 texture").empty());
    spRenderer->SetCurrentPropertyState(nullptr);
}

// --- Device texture data ------------------------------------------------------------------------

TEST_F(DX8Texturing, ImageThatIsNotAPowerOfTwoShowsTheReplacementImage) {
    // One bad side is enough: 64 is a power of two but 100 is not. The record is still created,
    // but it reports the width of the replacement, 4, and not 100. The 64 x 32 image below is
    // accepted, so the sides need not be equal.
    QmRef<QmSourceTexture> spTexture = QmSourceTexture::Create(Image(100, 64));
    auto* pkData = QmDX8TextureRecord::Find(spTexture, spRenderer);
    ASSERT_NE(pkData, nullptr);
    EXPECT_EQ(pkData->GetWidth(), 4u);  // the renderer's 4 x 4 white image
    EXPECT_TRUE(pkData->HasDeviceTexture());
    QmRef<QmSourceTexture> spGood = QmSourceTexture::Create(Image(64, 32));
    EXPECT_EQ(QmDX8TextureRecord::Find(spGood, spRenderer)->GetWidth(), 64u);
}

TEST_F(DX8Texturing, DefaultMipmapsFollowTheSwitch) {
    for (bool bSwitch : {false, true}) {
        // The switch is shared by all textures and is read for those that ask for the default
        // mipmap mode, so it has to be set before the texture is created.
        QmTexture::ms_bDefaultMipmaps = bSwitch;
        QmRef<QmSourceTexture> spTexture = QmSourceTexture::Create(Image(16, 16), Prefs(QmTexture::MIPMAP_DEFAULT));
        auto* pkData = static_cast<QmDX8SourceTextureData*>(QmDX8TextureRecord::Find(spTexture, spRenderer));
        ASSERT_NE(pkData, nullptr);
        EXPECT_EQ(pkData->WithMipmaps(), bSwitch);
        // With the switch on, a 16 x 16 image gets the levels 16, 8, 4, 2 and 1, which makes five;
        // with it off there is one.
        EXPECT_EQ(pkData->LevelCount(), bSwitch ? 5u : 1u);
    }
    // Put back to false because the switch is static and would otherwise carry over into later
    // tests.
    QmTexture::ms_bDefaultMipmaps = false;
}

TEST_F(DX8Texturing, CubeMapWithMismatchedFacesIsNotPrepared) {
    struct Case {
        const char* pcName;
        std::uint32_t uiSize, uiLevels;
        const QmPixelFormat* pkFormat;
        bool bPrepared;
    };
    const Case akCases[] = {{"matching", 8, 1, &QmPixelFormat::COLOR_ALPHA_32, true},
                            {"size", 4, 1, &QmPixelFormat::COLOR_ALPHA_32, false},
                            {"levels", 8, 2, &QmPixelFormat::COLOR_ALPHA_32, false},
                            {"format", 8, 1, &QmPixelFormat::COLOR_24, false}};
    for (const Case& k : akCases) {
        // Five faces are 8 x 8 with one level in the default format, and the sixth takes its size,
        // level count and format from the case. A difference in any one of these makes Create
        // answer null.
        QmRef<QmSourceCubeMap> spCube =
            QmSourceCubeMap::Create(Image(8, 8), Image(8, 8), Image(8, 8), Image(8, 8), Image(8, 8),
                                    Image(k.uiSize, k.uiSize, k.uiLevels, *k.pkFormat), spRenderer);
        EXPECT_EQ(spCube != nullptr, k.bPrepared) << k.pcName;
    }
}

TEST(DX8ResultNames, KnownAndUnknownCodes) {
    EXPECT_STREQ(QmDX8ResultName(static_cast<HRESULT>(0x8876086Cu)), "D3DERR_INVALIDCALL");
    EXPECT_STREQ(QmDX8ResultName(static_cast<HRESULT>(0x80070057u)), "E_INVALIDARG");
    // This code shares its upper half with D3DERR_INVALIDCALL above, so a Direct3D prefix alone
    // does not earn a name. The success code 0 has none either.
    EXPECT_STREQ(QmDX8ResultName(static_cast<HRESULT>(0x88760820u)), "UNKNOWN!");
    EXPECT_STREQ(QmDX8ResultName(0), "UNKNOWN!");
}

TEST_F(DX8Texturing, FailedTextureCreationLeavesDataWithoutDeviceTexture) {
    // The fault is queued before the texture is created, because creating a texture while a
    // renderer lives already makes its device texture. The record remains after the failure; it
    // just has no device texture.
    kFix.spScript->m_kFaults.push_back({"CreateTexture", 1, D3DERR_OUTOFVIDEOMEMORY});
    QmRef<QmSourceTexture> spTexture = QmSourceTexture::Create(Image(8, 8));
    ASSERT_NE(spTexture, nullptr);  // never refused
    EXPECT_FALSE(QmDX8TextureRecord::Find(spTexture, spRenderer)->HasDeviceTexture());
    // The expected text ends in a newline because Said compares complete lines.
    EXPECT_TRUE(kFix.Said("QmDX8SourceTextureData::CreateSurf> Failed CreateImageSurface - D3DERR_OUTOFVIDEOMEMORY\n"));
}

// A rendered texture that dies while it is the render target, inside a frame where
// SetRenderTarget refuses, must not leave the renderer pointing at its freed target record.
TEST_F(DX8Texturing, DyingRenderedTextureHandsTheRendererBackToTheBackBuffer) {
    QmRef<TargetTexture> spTarget = new TargetTexture(32, 32);
    ASSERT_TRUE(spRenderer->PrepareRenderedTexture(spTarget));
    ASSERT_TRUE(spRenderer->SetRenderTarget(spTarget));
    EXPECT_EQ(spRenderer->GetTargetWidth(), 32);
    // Opened after the target is set, so that the texture dies inside a frame, where an ordinary
    // change of target is refused.
    ASSERT_TRUE(spRenderer->OpenFrame(nullptr));
    kFix.spScript->ClearLog();
    spTarget = nullptr;  // the texture and its data go
    // The target must be the renderer's own back buffer record, and the width goes from the
    // texture's 32 back to the 640 the renderer was created with.
    EXPECT_EQ(spRenderer->GetCurrentTarget(), &spRenderer->GetBackBufferTarget());
    EXPECT_EQ(spRenderer->GetTargetWidth(), 640);
    EXPECT_EQ(Log("SetRenderTarget back").size(), 1u);
    // Clearing works on the current target, so it would fail or touch the dead record if the
    // switch had been made in name only.
    EXPECT_TRUE(spRenderer->ClearTarget(nullptr, QmRenderer::CLEAR_COLOR));
    spRenderer->CloseFrame();
}

// Preloading (the fonts and UI textures at start-up, and again after their data was dropped)
// gives a texture its Direct3D texture at once, through the texture binder; nothing to preload
// answers false.
TEST_F(DX8Texturing, PreloadedTextureHasItsDeviceTextureAtOnce) {
    QmRef<QmSourceTexture> spTexture = QmSourceTexture::Create(Image(8, 8));
    // Creating the texture has already given it a record. Dropping that first leaves the preload
    // to build everything itself.
    spRenderer->DropTextureData(spTexture);
    EXPECT_EQ(QmDX8TextureRecord::Find(spTexture, spRenderer), nullptr);
    kFix.spScript->ClearLog();
    EXPECT_TRUE(spRenderer->PreloadTexture(spTexture, 0, 0));
    ASSERT_NE(QmDX8TextureRecord::Find(spTexture, spRenderer), nullptr);
    EXPECT_TRUE(QmDX8TextureRecord::Find(spTexture, spRenderer)->HasDeviceTexture());
    EXPECT_EQ(Log("CreateTexture 8 8").size(), 1u);
    EXPECT_TRUE(spRenderer->PreloadTexture(spTexture, 0, 0)) << "a second preload finds it ready";
    // The log has not been cleared since the first preload, so a count still at one shows that the
    // second preload created nothing.
    EXPECT_EQ(Log("CreateTexture 8 8").size(), 1u);
    EXPECT_FALSE(spRenderer->PreloadTexture(nullptr, 0, 0));
}

// A reset (a new display mode, a lost device) takes the device's render targets away: the
// textures drawn into are released before it and made again after it, so drawing into them
// afterwards does not use surfaces of the old device.
TEST_F(DX8Texturing, ResetRebuildsRenderedTexturesAndCubeMaps) {
    QmRef<TargetTexture> spTarget = new TargetTexture(32, 32);
    QmRef<TargetTexture> spCube = new TargetTexture(16, 16);
    ASSERT_TRUE(spRenderer->PrepareRenderedTexture(spTarget));
    // Both objects are of the same class; this call is what makes the second one a cube map, and
    // it enters it in a list separate from that of the flat textures.
    ASSERT_TRUE(spRenderer->PrepareRenderedCubeMap(spCube));
    EXPECT_EQ(spRenderer->GetRenderedTextures(), std::vector<QmTexture*>{spTarget.Get()});
    EXPECT_EQ(spRenderer->GetRenderedCubeMaps(), std::vector<QmTexture*>{spCube.Get()});
    kFix.spScript->ClearLog();
    ASSERT_TRUE(spRenderer->Recreate());
    // A copy, so the iterators into it used below stay valid while later calls go on writing to
    // the script's log.
    const std::vector<std::string> kLog = kFix.spScript->m_kLog;
    const auto kReset = std::find_if(kLog.begin(), kLog.end(), [](const std::string& k) { return k.rfind("Reset ", 0) == 0; });
    ASSERT_NE(kReset, kLog.end());
    const auto After = [&](const std::string& kPrefix) {
        // Counts from the Reset line onwards, so a texture created before the reset would not be
        // mistaken for a rebuilt one. Calling rfind with position 0 tests whether the line starts
        // with the prefix.
        return std::count_if(kReset, kLog.end(), [&](const std::string& k) { return k.rfind(kPrefix, 0) == 0; });
    };
    EXPECT_EQ(After("CreateTexture 32 32"), 1) << "the rendered texture made again after the reset";
    EXPECT_EQ(After("CreateCubeTexture 16"), 1) << "the rendered cube map made again after the reset";
    EXPECT_EQ(spRenderer->GetRenderedTextures(), std::vector<QmTexture*>{spTarget.Get()});
    EXPECT_EQ(spRenderer->GetRenderedCubeMaps(), std::vector<QmTexture*>{spCube.Get()});
    ASSERT_TRUE(spRenderer->SetRenderTarget(spTarget));
    EXPECT_EQ(spRenderer->GetTargetWidth(), 32);
    EXPECT_TRUE(spRenderer->SetRenderTarget(nullptr));
    spCube = nullptr;
    EXPECT_TRUE(spRenderer->GetRenderedCubeMaps().empty()) << "a dying cube map is forgotten";
}

// The counterpart of the dying target above: this texture is prepared but not set as the target,
// so its end must cause no SetRenderTarget call at all.
TEST_F(DX8Texturing, RenderedTextureThatIsNotCurrentLeavesTheTargetAlone) {
    QmRef<TargetTexture> spTarget = new TargetTexture(16, 16);
    ASSERT_TRUE(spRenderer->PrepareRenderedTexture(spTarget));
    kFix.spScript->ClearLog();
    spTarget = nullptr;
    EXPECT_TRUE(Log("SetRenderTarget").empty());
}

}  // namespace

namespace {

// --- Blit sources -------------------------------------------------------------------------------

QmPixelData* Picture(std::uint32_t uiWidth, std::uint32_t uiHeight) { return Image(uiWidth, uiHeight); }

TEST_F(DX8Texturing, BlitCopiesTheSourceCutToTheBackBuffer) {
    QmRef<QmBltSource> spSource = QmBltSource::Create(Picture(64, 32));
    ASSERT_NE(spSource, nullptr);
    EXPECT_EQ(spSource->GetWidth(), 64u);
    kFix.spScript->ClearLog();
    spRenderer->BlitToTarget(spSource, nullptr, 600, 470);  // 640 x 480 back buffer
    ASSERT_EQ(Log("CopyRects").size(), 1u);
    // The 64 x 32 source is placed at (600,470) on a 640 x 480 target, so 640 - 600 = 40 columns
    // and 480 - 470 = 10 rows fit. The null rectangle asks for the whole source, and the cut
    // leaves (0,0,40,10).
    EXPECT_EQ(Log("CopyRects").front(), "CopyRects 1 (0,0,40,10)@(600,470)");
}

// A destination beyond the back buffer used to reach the device as a copy outside the target;
// now nothing is copied.
TEST_F(DX8Texturing, BlitBeyondTheBackBufferCopiesNothing) {
    QmRef<QmBltSource> spSource = QmBltSource::Create(Picture(16, 16));
    ASSERT_NE(spSource, nullptr);
    // 640 and 480 are the first column and row past the edge. A negative place is refused outright
    // and not cut: at (-1,0) fifteen columns of the source would still lie on the target, yet
    // nothing is copied.
    const int aaiPlaces[][2] = {{640, 0}, {0, 480}, {-1, 0}, {0, -5}, {5000, 5000}};
    for (const auto& ai : aaiPlaces) {
        kFix.spScript->ClearLog();
        spRenderer->BlitToTarget(spSource, nullptr, ai[0], ai[1]);
        EXPECT_TRUE(Log("CopyRects").empty()) << ai[0] << "," << ai[1];
    }
}

// Blit surfaces are in the target's format; after Recreate (which may change it) they are
// dropped and made again on the next blit instead of being copied in the old format.
TEST_F(DX8Texturing, BlitSourcesAreRebuiltAfterRecreate) {
    QmRef<QmBltSource> spSource = QmBltSource::Create(Picture(16, 16));
    ASSERT_NE(spSource, nullptr);
    // Creating the source while a renderer lives has already built its surface, so the null after
    // Recreate shows that it was dropped.
    ASSERT_NE(spSource->GetRendererData(), nullptr);
    ASSERT_TRUE(spRenderer->Recreate());
    EXPECT_EQ(spSource->GetRendererData(), nullptr);
    kFix.spScript->ClearLog();
    spRenderer->BlitToTarget(spSource, nullptr, 0, 0);
    // One surface creation and one copy: the blit rebuilds the missing surface and uses it in the
    // same call.
    EXPECT_EQ(Log("CreateImageSurface 16 16").size(), 1u);
    EXPECT_EQ(Log("CopyRects").size(), 1u);
}

// A blit source a renderer refuses must not stay behind in the global list.
TEST_F(DX8Texturing, RefusedBlitSourceLeavesNothingBehind) {
    // The head is remembered and compared instead of being expected to be null, so the test does
    // not depend on whether the list was empty before.
    QmBltSource* pkHead = QmBltSource::ListHead();
    // The cast gives the null pointer the type of pixel data, which settles which Create is meant.
    EXPECT_EQ(QmBltSource::Create(static_cast<QmPixelData*>(nullptr)), nullptr);
    EXPECT_EQ(QmBltSource::ListHead(), pkHead);
}

}  // namespace
