#include "scene_builder/scene_builder.h"

#include <cmath>
#include <cstdio>

#include "engine/scene/qm_extra_data.h"
#include "engine/scene/qm_material_property.h"
#include "engine/scene/qm_point_light.h"
#include "engine/scene/qm_stream.h"
#include "engine/scene/qm_texturing_property.h"
#include "engine/scene/qm_vertex_color_property.h"
#include "engine/scene/qm_zbuffer_property.h"

namespace {

constexpr float kStandInReflectance = 0.3f;  // ambient and diffuse of an untextured quad's material
constexpr float kRoofPatch = 0.08f;  // share of a textured box's picture on its top and bottom
constexpr float kTwoPi = 6.28318531f;
constexpr int kRingSegments = 32;  // quads round a ring: its outline stays round across a cockpit view
constexpr int kRingSides = 8;      // quads round a ring's section

template <class T>
T* CopyArray(const std::vector<T>& kValues) {
    T* p = new T[kValues.size()];
    for (std::size_t i = 0; i < kValues.size(); ++i) p[i] = kValues[i];
    return p;
}

// One face of the box: four corners counter-clockwise seen from outside, and its normal.
void AddFace(std::vector<QmPoint3>& kV, std::vector<QmPoint3>& kN, std::vector<std::uint16_t>& kI,
             const QmPoint3 (&akCorner)[4], const QmPoint3& kNormal) {
    const std::uint16_t usBase = static_cast<std::uint16_t>(kV.size());
    for (const QmPoint3& kCorner : akCorner) {
        kV.push_back(kCorner);
        kN.push_back(kNormal);
    }
    for (std::uint16_t us : {0, 1, 2, 0, 2, 3}) kI.push_back(static_cast<std::uint16_t>(usBase + us));
}

// A box of one colour with flat normals; with texture coordinates, each side and end shows the
// whole picture upright as seen from outside (u to the right, v down, +z up), and the top and
// the bottom only the picture's top left corner: a car's number goes on its sides, not on its
// roof, where the chase views look down on it.
QmTriShape* BoxShape(const char* pcName, const QmPoint3& kHalf, const QmRGBA& kColor, bool bTextured) {
    const float x = kHalf.x, y = kHalf.y, z = kHalf.z;
    std::vector<QmPoint3> kV, kN;
    std::vector<std::uint16_t> kI;
    AddFace(kV, kN, kI, {{x, -y, -z}, {x, y, -z}, {x, y, z}, {x, -y, z}}, {1, 0, 0});
    AddFace(kV, kN, kI, {{-x, -y, z}, {-x, y, z}, {-x, y, -z}, {-x, -y, -z}}, {-1, 0, 0});
    AddFace(kV, kN, kI, {{-x, y, -z}, {-x, y, z}, {x, y, z}, {x, y, -z}}, {0, 1, 0});
    AddFace(kV, kN, kI, {{-x, -y, z}, {-x, -y, -z}, {x, -y, -z}, {x, -y, z}}, {0, -1, 0});
    AddFace(kV, kN, kI, {{-x, -y, z}, {x, -y, z}, {x, y, z}, {-x, y, z}}, {0, 0, 1});
    AddFace(kV, kN, kI, {{x, -y, -z}, {-x, -y, -z}, {-x, y, -z}, {x, y, -z}}, {0, 0, -1});
    std::vector<QmRGBA> kC(kV.size(), kColor);
    QmPoint2D* pkTextures = nullptr;
    if (bTextured) {
        std::vector<QmPoint2D> kT(kV.size());
        for (std::size_t i = 0; i < kV.size(); ++i) {
            const QmPoint3& n = kN[i];
            const QmPoint3 kUp = std::fabs(n.z) > 0.5f ? QmPoint3(0, 1, 0) : QmPoint3(0, 0, 1);
            const QmPoint3 kRight = QmPoint3(-n.x, -n.y, -n.z).Cross(kUp);
            const float fRight = std::fabs(kRight.x) * x + std::fabs(kRight.y) * y + std::fabs(kRight.z) * z;
            const float fUp = std::fabs(kUp.x) * x + std::fabs(kUp.y) * y + std::fabs(kUp.z) * z;
            kT[i] = QmPoint2D(0.5f + 0.5f * kV[i].Dot(kRight) / fRight, 0.5f - 0.5f * kV[i].Dot(kUp) / fUp);
            if (std::fabs(n.z) > 0.5f)
                kT[i] = QmPoint2D(kRoofPatch * kT[i].x, kRoofPatch * kT[i].y);
        }
        pkTextures = CopyArray(kT);
    }
    QmTriShape* pkShape = new QmTriShape(static_cast<std::uint16_t>(kV.size()), CopyArray(kV), CopyArray(kN),
                                         CopyArray(kC), pkTextures, static_cast<std::uint16_t>(kI.size() / 3), CopyArray(kI));
    pkShape->AssignName(pcName);
    QmVertexColorProperty* pkVertexColor = new QmVertexColorProperty;
    pkVertexColor->SetSourceMode(QmVertexColorProperty::SOURCE_AMB_DIFF);
    pkShape->AddProperty(pkVertexColor);
    return pkShape;
}

QmNode* MakeDemoScene() {
    QmNode* pkRoot = new QmNode;
    pkRoot->AssignName("Vyk_DemoScene");
    QmTriShape* pkGround = VykSceneBuilder::MakeQuad("Vyk_Ground", 100.0f, 100.0f, "ground.tga");
    pkRoot->AddChild(pkGround);
    QmTriShape* pkBox = VykSceneBuilder::MakeBox("Vyk_Box", {1.0f, 0.5f, 2.0f}, {0.8f, 0.1f, 0.1f, 1.0f});
    pkBox->SetTranslate({0.0f, 0.5f, 0.0f});
    pkRoot->AddChild(pkBox);
    pkRoot->AddChild(VykSceneBuilder::MakePolyline("Vyk_StartLine", {{-5, 0.01f, 10}, {5, 0.01f, 10}},
                                                   {1, 1, 1, 1}, false));
    QmPointLight* pkLight = new QmPointLight;
    pkLight->AssignName("Vyk_Light");
    pkLight->SetTranslate({0.0f, 20.0f, 0.0f});
    pkRoot->AddChild(pkLight);
    pkRoot->LinkEffect(pkLight);
    pkRoot->AddProperty(new QmZBufferProperty);
    return pkRoot;
}

// "quality": two quads lying side by side, facing up, their textures named bare (beside the
// scene). level.tga exists only in the quality folders beside the scene (TGAs\Ultra to
// TGAs\DetailMaps, one colour each); shared.tga only under the common folder beside it
// (..\Common\TGAs\Medium).
QmNode* MakeQualitySample() {
    QmNode* pkRoot = new QmNode;
    pkRoot->AssignName("Vyk_QualitySample");
    const struct {
        const char* pcName;
        const char* pcTexture;
        float fZ;
    } akQuads[] = {{"Vyk_QualityLevel", "level.tga", 1.2f},
                   {"Vyk_CommonTexture", "shared.tga", -1.2f}};
    for (const auto& kQuad : akQuads) {
        QmTriShape* pkShape = VykSceneBuilder::MakeQuad(kQuad.pcName, 2.0f, 2.0f, kQuad.pcTexture);
        pkShape->SetTranslate({0.0f, 0.0f, kQuad.fZ});
        pkRoot->AddChild(pkShape);
    }
    return pkRoot;
}

}  // namespace

QmTriShape* VykSceneBuilder::MakeBox(const char* pcName, const QmPoint3& kHalf, const QmRGBA& kColor) {
    return BoxShape(pcName, kHalf, kColor, false);
}

QmTriShape* VykSceneBuilder::MakeRing(const char* pcName, float fRadius, float fSectionRadius, const QmRGBA& kColor) {
    // u goes round the ring, v round its section. A point stands at the ring's middle line plus
    // the section radius along n = cos v (outward in the plane) + sin v (along y), which is also
    // its normal. Each quad's triangles are ordered one step in v before one step in u, which
    // turns them counter-clockwise seen from outside.
    std::vector<QmPoint3> kV, kN;
    for (int i = 0; i <= kRingSegments; ++i) {
        const float u = kTwoPi * float(i) / float(kRingSegments);
        const QmPoint3 kOut(std::cos(u), 0.0f, std::sin(u));
        for (int j = 0; j <= kRingSides; ++j) {
            const float v = kTwoPi * float(j) / float(kRingSides);
            const QmPoint3 kNormal = kOut * std::cos(v) + QmPoint3(0.0f, std::sin(v), 0.0f);
            kV.push_back(kOut * fRadius + kNormal * fSectionRadius);
            kN.push_back(kNormal);
        }
    }
    std::vector<std::uint16_t> kI;
    const auto at = [](int i, int j) { return static_cast<std::uint16_t>(i * (kRingSides + 1) + j); };
    for (int i = 0; i < kRingSegments; ++i)
        for (int j = 0; j < kRingSides; ++j)
            for (std::uint16_t us : {at(i, j), at(i, j + 1), at(i + 1, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)})
                kI.push_back(us);
    std::vector<QmRGBA> kC(kV.size(), kColor);
    QmTriShape* pkShape = new QmTriShape(static_cast<std::uint16_t>(kV.size()), CopyArray(kV), CopyArray(kN), CopyArray(kC),
                                         nullptr, static_cast<std::uint16_t>(kI.size() / 3), CopyArray(kI));
    pkShape->AssignName(pcName);
    QmVertexColorProperty* pkVertexColor = new QmVertexColorProperty;
    pkVertexColor->SetSourceMode(QmVertexColorProperty::SOURCE_AMB_DIFF);
    pkShape->AddProperty(pkVertexColor);
    return pkShape;
}

QmTriShape* VykSceneBuilder::MakeTexturedBox(const char* pcName, const QmPoint3& kHalf, const char* pcTexture,
                                              const char* pcTextureName) {
    QmTriShape* pkShape = BoxShape(pcName, kHalf, {1.0f, 1.0f, 1.0f, 1.0f}, true);
    QmTexturingProperty* pkTexturing = new QmTexturingProperty(pcTexture);
    if (pcTextureName != nullptr)
        pkTexturing->GetMap(QmTexturingProperty::BASE_INDEX)->m_spTexture->PrependExtraData(new QmStringExtraData(pcTextureName));
    pkShape->AddProperty(pkTexturing);
    return pkShape;
}

QmTriShape* VykSceneBuilder::MakeQuad(const char* pcName, float fWidth, float fDepth, const char* pcTexture) {
    const float x = 0.5f * fWidth, z = 0.5f * fDepth;
    const std::vector<QmPoint3> kV = {{-x, 0, -z}, {-x, 0, z}, {x, 0, z}, {x, 0, -z}};
    const std::vector<QmPoint3> kN(4, QmPoint3(0, 1, 0));
    const std::vector<QmPoint2D> kT = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const std::vector<std::uint16_t> kI = {0, 1, 2, 0, 2, 3};
    QmTriShape* pkShape =
        new QmTriShape(4, CopyArray(kV), CopyArray(kN), nullptr, CopyArray(kT), 2, CopyArray(kI));
    pkShape->AssignName(pcName);
    if (pcTexture) pkShape->AddProperty(new QmTexturingProperty(pcTexture));
    // An untextured quad (a stand-in: the pad, a sign before its flip-book) reflects a light
    // grey, so that under a sun and an ambient light together it shades grey rather than
    // coming out flat white, the lit colour clipped at full.
    QmMaterialProperty* pkMaterial = new QmMaterialProperty;
    if (!pcTexture) {
        pkMaterial->SetAmbientColor(QmRGB(kStandInReflectance, kStandInReflectance, kStandInReflectance));
        pkMaterial->SetDiffuseColor(QmRGB(kStandInReflectance, kStandInReflectance, kStandInReflectance));
    }
    pkShape->AddProperty(pkMaterial);
    return pkShape;
}

QmLines* VykSceneBuilder::MakePolyline(const char* pcName, const std::vector<QmPoint3>& kPoints, const QmRGBA& kColor,
                                       bool bClosed) {
    const std::uint16_t usCount = static_cast<std::uint16_t>(kPoints.size());
    std::uint8_t* pucFlags = new std::uint8_t[usCount ? usCount : 1];
    for (std::uint32_t i = 0; i < usCount; ++i) pucFlags[i] = (i + 1 < usCount || bClosed) ? 1 : 0;
    QmLines* pkLines =
        new QmLines(usCount, CopyArray(kPoints), CopyArray(std::vector<QmRGBA>(usCount, kColor)), nullptr, pucFlags);
    pkLines->AssignName(pcName);
    return pkLines;
}

QmNode* VykSceneBuilder::MakeScene(const std::string& kName) {
    if (kName == "demo") return MakeDemoScene();
    if (kName == "animsample") return MakeAnimatedSample();
    if (kName == "samples") return MakeTextureSamples();
    if (kName == "quality") return MakeQualitySample();
    if (kName == "chute") return MakeDoubleChute();
    if (kName == "carlock") return MakeCarLock();
    return MakeVehicleSelectSet(kName, 0.0f);
}

QmNode* VykSceneBuilder::MakeVehicleSelectSet(const std::string& kName, float fRideHeight) {
    if (kName == "uivehicleselect") return MakeVehicleSelectBackdrop("", fRideHeight);
    if (kName == "uivehicleselectdragster") return MakeVehicleSelectBackdrop("dragster", fRideHeight);
    if (kName == "uivehicleselectfc") return MakeVehicleSelectBackdrop("fc", fRideHeight);
    if (kName == "uivehicleselectpsc") return MakeVehicleSelectBackdrop("psc", fRideHeight);
    return nullptr;
}

std::vector<std::string> VykSceneBuilder::SceneNames() { return {"demo", "animsample", "samples", "quality", "chute", "uivehicleselect", "uivehicleselectdragster",
            "uivehicleselectfc", "uivehicleselectpsc", "carlock"}; }

bool VykSceneBuilder::SaveScene(QmObject* pkRoot, const std::string& kPath, std::string& kError) {
    QmRef<QmObject> spHold = pkRoot;
    const std::string kTemporary = kPath + ".tmp";
    QmStream kStream;
    kStream.InsertTopObject(pkRoot);
    if (!kStream.SaveToFile(kTemporary.c_str())) {
        std::remove(kTemporary.c_str());
        kError = "cannot write " + kTemporary;
        return false;
    }
    if (std::rename(kTemporary.c_str(), kPath.c_str()) != 0) {
        std::remove(kTemporary.c_str());
        kError = "cannot rename " + kTemporary + " to " + kPath;
        return false;
    }
    return true;
}
