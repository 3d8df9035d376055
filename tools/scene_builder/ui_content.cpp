// The vehicle screens' turntable sets and the lock model. A set is a lit stand under its own
// colour wall: the stand ("Vyk_Turntable") turns once every kTurnPeriod seconds and carries the
// shadow receiver ("nurbsToPoly1"), the car's place ("Vyk_CarPosition", holding a stand-in the
// display replaces) and a driver stand-in ("Vyk_Driver", which the display hides). The camera
// ("Vyk_CameraUi1") hangs at the root, its mount ("Vyk_CameraUi") beside it: the display moves
// the camera under the mount, which rises and sinks a little over the turn.
// Axes as the cars: x right, y forward, z up (ft).

#include <cmath>

#include "engine/scene/qm_alpha_property.h"
#include "engine/scene/qm_ambient_light.h"
#include "engine/scene/qm_camera.h"
#include "engine/scene/qm_directional_light.h"
#include "engine/scene/qm_vertex_color_property.h"
#include "engine/scene/qm_zbuffer_property.h"
#include "scene_builder/scene_builder.h"

namespace UiContent {

constexpr float kHalfTurn = 3.14159265f;  // rad
constexpr float kTurnPeriod = 12.0f;                    // s per turn of the stand
constexpr float kStandRadius = 15.0f;                   // ft, half the stand's side
constexpr QmPoint3 kCameraPlace{0.0f, -24.0f, 10.0f};   // ft, from the stand's centre
constexpr QmPoint3 kCameraTarget{0.0f, 0.0f, 1.5f};     // ft
constexpr float kCameraBob = 0.75f;                     // ft the mount rises over half a turn
constexpr float kNear = 1.0f, kFar = 400.0f;            // ft
constexpr QmPoint3 kKeyDirection{0.45f, 0.6f, -0.75f};  // the way the key light shines
constexpr QmRGB kKeyLight{0.62f, 0.6f, 0.56f};          // a lit face facing the key gets this
constexpr QmRGB kFillLight{0.42f, 0.42f, 0.45f};        // every face gets this
constexpr float kRimWidth = 0.8f;                       // ft of the class colour round the stand
constexpr QmRGBA kStandTop{0.34f, 0.34f, 0.36f, 1.0f};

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

// The set's lighting: a key light from above and behind the camera's left shoulder and a soft
// ambient fill, so the car shows its paint's own colours with light tops and camera-side flanks
// and darker far sides. Each light gives only its own part: a light's ambient share left at its
// default (full white) would add to the fill and wash every colour out towards white.
void AddLights(QmNode* pkRoot) {
    QmDirectionalLight* pkKey = new QmDirectionalLight;
    pkKey->AssignName("Vyk_UiSun");
    pkKey->SetDiffuseColor(kKeyLight);
    pkKey->SetAmbientColor(QmRGB(0.0f, 0.0f, 0.0f));
    pkKey->SetSpecularColor(QmRGB(0.0f, 0.0f, 0.0f));
    // A directional light shines along its x axis.
    QmPoint3 kAlong = kKeyDirection;
    kAlong.Unitize();
    QmPoint3 kSide = kAlong.Cross(QmPoint3(0.0f, 0.0f, 1.0f));
    kSide.Unitize();
    QmMatrix3x3 kAim;
    kAim.SetColumns(kAlong, kSide, kAlong.Cross(kSide));
    pkKey->SetRotate(kAim);
    pkRoot->AddChild(pkKey);
    pkRoot->LinkEffect(pkKey);
    QmAmbientLight* pkAmbient = new QmAmbientLight;
    pkAmbient->AssignName("Vyk_UiAmbient");
    pkAmbient->SetAmbientColor(kFillLight);
    pkRoot->AddChild(pkAmbient);
    pkRoot->LinkEffect(pkAmbient);
}

// A set in the class's colours: the stand, the wall behind it and the floor around. The camera
// stands fCameraReach times kCameraPlace away, looking at the same point: a long car needs it
// farther back, or its ends leave the picture as they swing towards the camera.
QmNode* MakeBackdrop(const char* pcName, const QmRGBA& kStand, const QmRGBA& kWall, float fRideHeight,
                     float fCameraReach = 1.0f) {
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
    // A neutral grey top, so that no paint is lost against it, inset in a rim of the class's
    // colour; the top's surface is the stand's level, z = 0.
    QmTriShape* pkStand = VykSceneBuilder::MakeBox("Vyk_Stand", {kStandRadius, kStandRadius, 0.2f}, kStand);
    pkStand->SetTranslate({0.0f, 0.0f, -0.25f});
    pkTurntable->AddChild(pkStand);
    const float fTop = kStandRadius - kRimWidth;
    QmTriShape* pkTop = VykSceneBuilder::MakeBox("Vyk_StandTop", {fTop, fTop, 0.1f}, kStandTop);
    pkTop->SetTranslate({0.0f, 0.0f, -0.1f});
    pkTurntable->AddChild(pkTop);
    // The shadow receiver draws as the track's decals do: whatever hangs in it shows only what its
    // effects lay over the top (a car's ground piece, see-through in its zero-alpha colours,
    // shows its shadow alone), tested against the top but hiding nothing behind it. Lit like
    // the set instead, the piece drew itself as an opaque square over the stand and its rim.
    QmNode* pkReceiver = new QmNode;
    pkReceiver->AssignName("nurbsToPoly1");
    QmVertexColorProperty* pkColours = new QmVertexColorProperty;
    pkColours->SetSourceMode(QmVertexColorProperty::SOURCE_EMISSIVE);
    pkColours->SetLightingMode(QmVertexColorProperty::LIGHTING_E);
    pkReceiver->AddProperty(pkColours);
    QmAlphaProperty* pkBlend = new QmAlphaProperty;
    pkBlend->SetAlphaBlending(true);
    pkBlend->SetSrcBlendMode(QmAlphaProperty::ALPHA_SRCALPHA);
    pkBlend->SetDestBlendMode(QmAlphaProperty::ALPHA_INVSRCALPHA);
    pkReceiver->AddProperty(pkBlend);
    QmZBufferProperty* pkDepth = new QmZBufferProperty;
    pkDepth->SetZBufferTest(true);
    pkDepth->SetZBufferWrite(false);
    pkDepth->SetTestFunction(QmZBufferProperty::TEST_LESSEQUAL);
    pkReceiver->AddProperty(pkDepth);
    pkTurntable->AddChild(pkReceiver);
    QmNode* pkCarPosition = new QmNode;
    pkCarPosition->AssignName("Vyk_CarPosition");
    // The car's origin rides at its own height above the stand, so its tires stand on the top.
    pkCarPosition->SetTranslate({0.0f, 0.0f, fRideHeight});
    pkCarPosition->AddChild(VykSceneBuilder::MakeBox("Vyk_CarStandIn", {1.0f, 2.0f, 0.5f}, {1, 0, 1, 1}));
    pkTurntable->AddChild(pkCarPosition);
    QmTriShape* pkDriver = VykSceneBuilder::MakeBox("Vyk_Driver", {0.5f, 0.5f, 1.0f}, {1, 1, 0, 1});
    pkDriver->SetTranslate({0.0f, 0.0f, 3.0f});
    pkTurntable->AddChild(pkDriver);

    QmCamera* pkCamera = new QmCamera;
    pkCamera->AssignName("Vyk_CameraUi1");
    pkCamera->SetTranslate(kCameraPlace * fCameraReach);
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

QmNode* VykSceneBuilder::MakeVehicleSelectBackdrop(const std::string& kClass, float fRideHeight) {
    if (kClass == "dragster")
        // The dragster, about 30 ft long with its wing high at the tail, from farther back.
        return UiContent::MakeBackdrop("Vyk_UIvehicleSelectDragster", {0.75f, 0.12f, 0.1f, 1}, {0.46f, 0.1f, 0.09f, 1},
                                       fRideHeight, 1.2f);
    if (kClass == "fc")
        return UiContent::MakeBackdrop("Vyk_UIvehicleSelectFC", {0.1f, 0.35f, 0.8f, 1}, {0.09f, 0.19f, 0.52f, 1}, fRideHeight);
    if (kClass == "psc")
        return UiContent::MakeBackdrop("Vyk_UIvehicleSelectPSC", {0.15f, 0.6f, 0.2f, 1}, {0.09f, 0.39f, 0.15f, 1}, fRideHeight);
    return UiContent::MakeBackdrop("Vyk_UIvehicleSelect", {0.55f, 0.55f, 0.6f, 1}, {0.38f, 0.38f, 0.44f, 1}, fRideHeight);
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
