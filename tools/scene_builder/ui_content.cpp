// The vehicle screens' turntable sets and the lock model. A set is a lit stand under its own
// colour wall: the stand ("Vyk_Turntable") turns once every kTurnPeriod seconds and carries the
// shadow receiver ("nurbsToPoly1"), the car's place ("Vyk_CarPosition", holding a stand-in the
// display replaces) and a driver stand-in ("Vyk_Driver", which the display hides). The camera
// ("Vyk_CameraUi1") hangs at the root, its mount ("Vyk_CameraUi") beside it: the display moves
// the camera under the mount, which rises and sinks a little over the turn.
// Axes as the cars: x right, y forward, z up (ft).

#include <cmath>

#include "engine/scene/qm_ambient_light.h"
#include "engine/scene/qm_camera.h"
#include "engine/scene/qm_directional_light.h"
#include "engine/scene/qm_zbuffer_property.h"
#include "scene_builder/scene_builder.h"

namespace UiContent {

constexpr float kHalfTurn = 3.14159265f;  // rad
constexpr float kTurnPeriod = 12.0f;                    // s per turn of the stand
constexpr float kStandRadius = 15.0f;                   // ft, half the stand's side
constexpr QmPoint3 kCameraPlace{0.0f, -30.0f, 13.0f};   // ft, from the stand's centre
constexpr QmPoint3 kCameraTarget{0.0f, 0.0f, 1.5f};     // ft
constexpr float kCameraBob = 0.75f;                     // ft the mount rises over half a turn
constexpr float kNear = 1.0f, kFar = 400.0f;            // ft

// A controller turning its target about z once per period, with an optional rise and fall.
QmKeyframeController* MakeTurn(float fRise) {
    constexpr std::uint32_t uiKeys = 5;
    QmAnimKey* pkPos = QmKeyTables::CreateArray[QmKeyTables::Index(KEYCONTENT_POS, KEYTYPE_LINEAR)](uiKeys);
    QmAnimKey* pkRot = QmKeyTables::CreateArray[QmKeyTables::Index(KEYCONTENT_ROT, KEYTYPE_LINEAR)](uiKeys);
    for (std::uint32_t i = 0; i < uiKeys; ++i) {
        const float fTime = kTurnPeriod * float(i) / float(uiKeys - 1);
        auto* pkP = static_cast<QmPosKey*>(QmKeyTables::KeyAt(pkPos, i));
        pkP->m_fTime = fTime;
        pkP->m_kValue = QmPoint3(0.0f, 0.0f, (i % 2 == 1) ? fRise : 0.0f);
        auto* pkR = static_cast<QmRotKey*>(QmKeyTables::KeyAt(pkRot, i));
        pkR->m_fTime = fTime;
        const float fHalf = fRise == 0.0f ? kHalfTurn * float(i) / float(uiKeys - 1) : 0.0f;  // half of 0..2 pi
        pkR->m_kQuat = QmQuat(std::cos(fHalf), 0.0f, 0.0f, std::sin(fHalf));
    }
    QmKeyTables::FillDerived[QmKeyTables::Index(KEYCONTENT_ROT, KEYTYPE_LINEAR)](pkRot, uiKeys);
    QmKeyframeController* pkController = new QmKeyframeController;
    pkController->SetPosKeys(pkPos, uiKeys, KEYTYPE_LINEAR, false);
    pkController->SetRotKeys(pkRot, uiKeys, KEYTYPE_LINEAR, true);
    pkController->SetCycleType(QmTimeController::LOOP);
    return pkController;
}

void AddLights(QmNode* pkRoot) {
    QmDirectionalLight* pkSun = new QmDirectionalLight;
    pkSun->AssignName("Vyk_UiSun");
    pkSun->SetDiffuseColor(QmRGB(1.0f, 0.97f, 0.9f));
    pkRoot->AddChild(pkSun);
    pkRoot->LinkEffect(pkSun);
    QmAmbientLight* pkAmbient = new QmAmbientLight;
    pkAmbient->AssignName("Vyk_UiAmbient");
    pkAmbient->SetAmbientColor(QmRGB(0.45f, 0.45f, 0.5f));
    pkRoot->AddChild(pkAmbient);
    pkRoot->LinkEffect(pkAmbient);
}

// A set in the class's colours: the stand, the wall behind it and the floor around.
QmNode* MakeBackdrop(const char* pcName, const QmRGBA& kStand, const QmRGBA& kWall) {
    QmNode* pkRoot = new QmNode;
    pkRoot->AssignName(pcName);
    pkRoot->AddProperty(new QmZBufferProperty);
    AddLights(pkRoot);

    QmTriShape* pkFloor = VykSceneBuilder::MakeBox("Vyk_Floor", {80.0f, 80.0f, 0.5f}, {0.3f, 0.3f, 0.33f, 1.0f});
    pkFloor->SetTranslate({0.0f, 0.0f, -0.9f});
    pkRoot->AddChild(pkFloor);
    QmTriShape* pkWall = VykSceneBuilder::MakeBox("Vyk_Wall", {80.0f, 1.0f, 40.0f}, kWall);
    pkWall->SetTranslate({0.0f, 40.0f, 20.0f});
    pkRoot->AddChild(pkWall);

    QmNode* pkTurntable = new QmNode;
    pkTurntable->AssignName("Vyk_Turntable");
    QmKeyframeController* pkTurn = MakeTurn(0.0f);
    pkTurn->SetTarget(pkTurntable);
    pkRoot->AddChild(pkTurntable);
    QmTriShape* pkStand = VykSceneBuilder::MakeBox("Vyk_Stand", {kStandRadius, kStandRadius, 0.2f}, kStand);
    pkStand->SetTranslate({0.0f, 0.0f, -0.2f});
    pkTurntable->AddChild(pkStand);
    QmNode* pkReceiver = new QmNode;
    pkReceiver->AssignName("nurbsToPoly1");
    pkTurntable->AddChild(pkReceiver);
    QmNode* pkCarPosition = new QmNode;
    pkCarPosition->AssignName("Vyk_CarPosition");
    pkCarPosition->AddChild(VykSceneBuilder::MakeBox("Vyk_CarStandIn", {1.0f, 2.0f, 0.5f}, {1, 0, 1, 1}));
    pkTurntable->AddChild(pkCarPosition);
    QmTriShape* pkDriver = VykSceneBuilder::MakeBox("Vyk_Driver", {0.5f, 0.5f, 1.0f}, {1, 1, 0, 1});
    pkDriver->SetTranslate({0.0f, 0.0f, 3.0f});
    pkTurntable->AddChild(pkDriver);

    QmCamera* pkCamera = new QmCamera;
    pkCamera->AssignName("Vyk_CameraUi1");
    pkCamera->SetTranslate(kCameraPlace);
    QmCamera::Frustum kFrustum;
    kFrustum.m_fNear = kNear;
    kFrustum.m_fFar = kFar;
    pkCamera->SetFrustum(kFrustum);
    pkRoot->AddChild(pkCamera);
    pkRoot->UpdateBranch(0.0f, false);
    pkCamera->AimAtPoint(kCameraTarget, QmPoint3(0.0f, 0.0f, 1.0f));
    QmNode* pkMount = new QmNode;
    pkMount->AssignName("Vyk_CameraUi");
    QmKeyframeController* pkBob = MakeTurn(kCameraBob);
    pkBob->SetTarget(pkMount);
    pkRoot->AddChild(pkMount);
    pkRoot->UpdateBranch(0.0f, false);
    return pkRoot;
}

}  // namespace UiContent

QmNode* VykSceneBuilder::MakeVehicleSelectBackdrop(const std::string& kClass) {
    if (kClass == "dragster")
        return UiContent::MakeBackdrop("Vyk_UIvehicleSelectDragster", {0.75f, 0.12f, 0.1f, 1}, {0.25f, 0.05f, 0.05f, 1});
    if (kClass == "fc") return UiContent::MakeBackdrop("Vyk_UIvehicleSelectFC", {0.1f, 0.35f, 0.8f, 1}, {0.05f, 0.1f, 0.3f, 1});
    if (kClass == "psc") return UiContent::MakeBackdrop("Vyk_UIvehicleSelectPSC", {0.15f, 0.6f, 0.2f, 1}, {0.05f, 0.22f, 0.08f, 1});
    return UiContent::MakeBackdrop("Vyk_UIvehicleSelect", {0.55f, 0.55f, 0.6f, 1}, {0.2f, 0.2f, 0.24f, 1});
}

QmNode* VykSceneBuilder::MakeCarLock() {
    QmNode* pkLock = new QmNode;
    pkLock->AssignName("Vyk_CarLock");
    const QmRGBA kGold{0.85f, 0.65f, 0.15f, 1.0f};
    QmTriShape* pkBody = MakeBox("Vyk_LockBody", {2.5f, 1.0f, 2.0f}, kGold);
    pkBody->SetTranslate({0.0f, 0.0f, 2.5f});
    pkLock->AddChild(pkBody);
    const struct {
        const char* pcName;
        QmPoint3 kHalf, kPlace;
    } akShackle[] = {{"Vyk_LockLeft", {0.4f, 0.4f, 1.5f}, {-1.7f, 0.0f, 5.5f}},
                     {"Vyk_LockRight", {0.4f, 0.4f, 1.5f}, {1.7f, 0.0f, 5.5f}},
                     {"Vyk_LockTop", {2.1f, 0.4f, 0.4f}, {0.0f, 0.0f, 7.0f}}};
    for (const auto& kPart : akShackle) {
        QmTriShape* pkPart = MakeBox(kPart.pcName, kPart.kHalf, {0.75f, 0.75f, 0.8f, 1.0f});
        pkPart->SetTranslate(kPart.kPlace);
        pkLock->AddChild(pkPart);
    }
    pkLock->UpdateBranch(0.0f, false);
    return pkLock;
}
