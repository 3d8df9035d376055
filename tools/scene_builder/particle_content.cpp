// The animated sample scene: a keyframed spinner, a sign whose texture flips through four
// colours, and a fountain of particles under gravity that bounce on the pad. Its textures are
// pixel data inside the scene, so the file needs nothing beside it.

#include <cmath>
#include <numbers>

#include "engine/anim/qm_keyframe_controller.h"
#include "engine/anim/qm_particle_colliders.h"
#include "engine/anim/qm_particle_modifiers.h"
#include "engine/anim/qm_particle_system_controller.h"
#include "engine/anim/qm_texture_controllers.h"
#include "engine/render/qm_pixel_data.h"
#include "engine/render/qm_source_texture.h"
#include "engine/scene/qm_material_property.h"
#include "engine/scene/qm_particles.h"
#include "engine/scene/qm_texturing_property.h"
#include "engine/scene/qm_vertex_color_property.h"
#include "scene_builder/scene_builder.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// The sign's flip-book: four frames of a quarter second each.
constexpr float kFlipSecondsPerFrame = 0.25f;
constexpr std::uint32_t kFlipFrames = 4;
constexpr std::uint32_t kFlipTextureSize = 8;  // pixels a side
constexpr float kFountainHeight = 0.5f;  // model units above the pad

// A square texture of one colour, held as pixel data in the scene.
QmSourceTexture* SolidTexture(unsigned char r, unsigned char g, unsigned char b) {
    QmPixelData* pkPixels = new QmPixelData(kFlipTextureSize, kFlipTextureSize, QmPixelFormat::COLOR_24);
    unsigned char* puc = pkPixels->GetPixels();
    for (std::uint32_t i = 0; i < kFlipTextureSize * kFlipTextureSize; ++i) {
        puc[3 * i + 0] = r;
        puc[3 * i + 1] = g;
        puc[3 * i + 2] = b;
    }
    return QmSourceTexture::Create(pkPixels);
}

// "Vyk_Spinner": bobs 0.5 up and back and turns once about y every 2 s; loops.
QmTriShape* MakeSpinner() {
    QmTriShape* pkBox = VykSceneBuilder::MakeBox("Vyk_Spinner", {0.5f, 0.5f, 0.5f}, {0.9f, 0.6f, 0.1f, 1.0f});
    const float afTimes[] = {0.0f, 1.0f, 2.0f};
    QmAnimKey* pkPos = QmKeyTables::CreateArray[QmKeyTables::Index(KEYCONTENT_POS, KEYTYPE_LINEAR)](3);
    QmAnimKey* pkRot = QmKeyTables::CreateArray[QmKeyTables::Index(KEYCONTENT_ROT, KEYTYPE_LINEAR)](3);
    for (std::uint32_t i = 0; i < 3; ++i) {
        auto* pkP = static_cast<QmPosKey*>(QmKeyTables::KeyAt(pkPos, i));
        pkP->m_fTime = afTimes[i];
        pkP->m_kValue = QmPoint3(3.0f, i == 1 ? 1.5f : 1.0f, 0.0f);
        auto* pkR = static_cast<QmRotKey*>(QmKeyTables::KeyAt(pkRot, i));
        pkR->m_fTime = afTimes[i];
        const float fHalf = 0.5f * kPi * static_cast<float>(i);  // half of 0, pi, 2 pi about y
        pkR->m_kQuat = QmQuat(std::cos(fHalf), 0.0f, std::sin(fHalf), 0.0f);
    }
    QmKeyTables::FillDerived[QmKeyTables::Index(KEYCONTENT_ROT, KEYTYPE_LINEAR)](pkRot, 3);
    QmKeyframeController* pkController = new QmKeyframeController;
    pkController->SetPosKeys(pkPos, 3, KEYTYPE_LINEAR, false);
    pkController->SetRotKeys(pkRot, 3, KEYTYPE_LINEAR, true);
    pkController->SetCycleType(QmTimeController::LOOP);
    pkController->SetTarget(pkBox);
    pkBox->SetTranslate({3.0f, 1.0f, 0.0f});
    return pkBox;
}

// "Vyk_Sign": an upright quad whose base map flips red, green, blue, white.
QmTriShape* MakeSign() {
    QmTriShape* pkSign = VykSceneBuilder::MakeQuad("Vyk_Sign", 2.0f, 2.0f, nullptr);
    // Its flip-book textures it: the material of a textured quad, not the grey of a stand-in.
    pkSign->DetachPropertyOfKind(QmProperty::MATERIAL);
    pkSign->AddProperty(new QmMaterialProperty);
    QmMatrix3x3 kUpright;
    kUpright.MakeXRotation(0.5f * kPi);
    pkSign->SetRotate(kUpright);
    pkSign->SetTranslate({-3.0f, 1.5f, 0.0f});
    QmTexturingProperty* pkTexturing = new QmTexturingProperty;
    QmSourceTexture* apkFrames[kFlipFrames] = {SolidTexture(255, 0, 0), SolidTexture(0, 255, 0),
                                               SolidTexture(0, 0, 255), SolidTexture(255, 255, 255)};
    pkTexturing->SetMap(QmTexturingProperty::BASE_INDEX,
                        new QmTexturingProperty::Map(apkFrames[0], 0, 0, 0));
    pkSign->AddProperty(pkTexturing);
    QmFlipController* pkFlip = new QmFlipController;
    for (std::uint32_t i = 0; i < kFlipFrames; ++i) pkFlip->SetTextureAt(apkFrames[i], i);
    pkFlip->SetAffectedMap(pkTexturing->GetMap(QmTexturingProperty::BASE_INDEX));
    pkFlip->SetFlipStartTime(0.0f);
    pkFlip->SetSecsPerFrame(kFlipSecondsPerFrame);
    pkFlip->SetCycleType(QmTimeController::LOOP);
    pkFlip->SetTarget(pkTexturing);
    return pkSign;
}

// "Vyk_Fountain": particles thrown up from a small box half a unit above the pad, pulled down by
// gravity and bouncing at half speed on it (the pad is y = 0 in the scene, y = -0.5 in the
// fountain's frame, 10 by 10). The bound is fitted every step, so a load runs nothing ahead.
QmParticles* MakeFountain() {
    const std::uint16_t usSlots = VykSceneBuilder::FOUNTAIN_PARTICLES;
    QmParticles* pkParticles =
        new QmParticles(usSlots, new QmPoint3[usSlots](), nullptr, new QmRGBA[usSlots]());
    pkParticles->AssignName("Vyk_Fountain");
    pkParticles->SetTranslate({0.0f, kFountainHeight, 0.0f});
    QmVertexColorProperty* pkVertexColor = new QmVertexColorProperty;
    pkVertexColor->SetSourceMode(QmVertexColorProperty::SOURCE_AMB_DIFF);
    pkParticles->AddProperty(pkVertexColor);

    QmParticleSystemController* pkSystem = new QmParticleSystemController;
    pkSystem->SetTarget(pkParticles);
    pkSystem->SetCycleType(QmTimeController::LOOP);
    pkSystem->SetKeyRange(0.0f, 4.0f);
    pkSystem->m_fSpeed = 6.0f;
    pkSystem->m_fSpeedVariance = 1.0f;
    pkSystem->m_fPolarAngle = 0.5f * kPi;  // a quarter turn from +z, then a quarter turn
    pkSystem->m_fAzimuth = 0.5f * kPi;     // about z from +x: straight up (+y)
    pkSystem->m_fPolarAngleVariance = 0.25f;
    pkSystem->m_fAzimuthVariance = 0.25f;
    pkSystem->m_kInitialColor = QmRGBA(0.6f, 0.8f, 1.0f, 1.0f);
    pkSystem->m_fInitialSize = 0.1f;
    pkSystem->m_fEmissionBegin = 0.0f;
    pkSystem->m_fEmissionEnd = 4.0f;
    pkSystem->m_bUseBirthRate = true;
    pkSystem->m_fBirthRate = VykSceneBuilder::FOUNTAIN_BIRTH_RATE;
    pkSystem->m_fLifeSpan = 2.0f;
    pkSystem->m_fEmitBoxWidth = pkSystem->m_fEmitBoxDepth = 0.2f;
    pkSystem->m_bStaticBound = false;

    QmGravity* pkGravity = new QmGravity;
    pkGravity->m_kDirection = {0.0f, -1.0f, 0.0f};
    pkGravity->m_fStrength = 6.0f;  // 9.6 model units/s^2 with the force law's 1.6
    pkGravity->AttachToController(pkSystem);

    QmPlanarCollider* pkPad = new QmPlanarCollider;
    pkPad->m_kPlane = QmPlane({0.0f, 1.0f, 0.0f}, -kFountainHeight);
    pkPad->m_kPosition = {0.0f, -kFountainHeight, 0.0f};
    pkPad->m_kXAxis = {1.0f, 0.0f, 0.0f};
    pkPad->m_kYAxis = {0.0f, 0.0f, 1.0f};
    pkPad->m_fWidth = pkPad->m_fHeight = 10.0f;
    pkPad->m_fBounce = 0.5f;
    pkPad->AttachToController(pkSystem);
    return pkParticles;
}

}  // namespace

QmNode* VykSceneBuilder::MakeAnimatedSample() {
    QmNode* pkRoot = new QmNode;
    pkRoot->AssignName("Vyk_AnimSample");
    pkRoot->AddChild(MakeQuad("Vyk_Pad", 10.0f, 10.0f, nullptr));
    pkRoot->AddChild(MakeSpinner());
    pkRoot->AddChild(MakeSign());
    pkRoot->AddChild(MakeFountain());
    return pkRoot;
}
