// The track's scene: what loading makes of the track model, the node layers, vertex-colour
// lighting, the cameras of the lit scene, the gates drawing and the path drawing.

#include "engine/render/qm_source_cube_map.h"
#include "engine/scene/qm_alpha_property.h"
#include "engine/scene/qm_billboard_node.h"
#include "engine/scene/qm_camera.h"
#include "engine/scene/qm_lines.h"
#include "engine/scene/qm_material_property.h"
#include "engine/scene/qm_recording_renderer.h"
#include "engine/scene/qm_texture_effect.h"
#include "engine/scene/qm_texturing_property.h"
#include "engine/scene/qm_tri_shape.h"
#include "engine/scene/qm_vertex_color_property.h"
#include "engine/scene/qm_zbuffer_property.h"
#include "graphics/dx8_graphics_subsystem.h"
#include "graphics/qm_resources.h"
#include "graphics/qm_zbillboard_node.h"
#include "track/course.h"
#include "track/path.h"
#include "track/photo_guy.h"
#include "track/pit_scenery.h"
#include "track/sector.h"
#include "track/track.h"
#include "track/vornx_mass_tree.h"
#include "track_builder/strip_content.h"
#include "track_world.h"
#include "tree_fixture.h"

#include <algorithm>
#include <cmath>
#include <numeric>

using VykVORNX::Track;

namespace {

// A geometry of n triangles over 3 n vertices.
QmRef<QmTriShape> meshOf(std::uint16_t triangles) {
    const std::uint16_t n = static_cast<std::uint16_t>(3 * triangles);
    auto* vertices = new QmPoint3[n];
    auto* list = new std::uint16_t[n];
    std::iota(list, list + n, std::uint16_t{0});
    return new QmTriShape(n, vertices, nullptr, nullptr, nullptr, triangles, list);
}

QmTexturingProperty* texturingWith(const char* baseFile, bool detail) {
    auto* texturing = new QmTexturingProperty;
    texturing->SetApplyMode(QmTexturingProperty::APPLY_REPLACE);
    auto* base = new QmTexturingProperty::Map;
    base->m_spTexture = QmSourceTexture::Create(baseFile);
    texturing->SetMap(QmTexturingProperty::BASE_INDEX, base);
    if (detail)
        texturing->SetMap(QmTexturingProperty::DETAIL_INDEX, new QmTexturingProperty::Map);
    return texturing;
}

template <class P>
P* propertyOf(QmAVObject* object, int kind) {
    return static_cast<P*>(object->FindPropertyOfKind(kind));
}

class TrackScene : public TrackTest::TrackWorld {
protected:
    void SetUp() override {
        TrackTest::TrackWorld::SetUp();
        model = new QmNode;
        registry->registerLoader([this](const std::string& name) -> VykResource::Resource* {
            if (name.find("startinglight2") != std::string::npos)
                return new TrackTest::TreeSceneResource(name, TrackTest::makeTreeModel());
            if (name.find("detail1_layout") != std::string::npos && pits != nullptr)
                return new TrackTest::TreeSceneResource(name, pits);
            if (name.find("strip") != std::string::npos)
                return new TrackTest::TreeSceneResource(name, model);
            if (name.rfind("enviros\\", 0) == 0) {
                envirosAsked.push_back(name);
                return new TrackTest::TreeSceneResource(name, new QmNode);
            }
            return nullptr;
        }, "qmf");
        trackData.renderQMF = "strip";
    }
    Track* loaded() {
        Track* track = buildTrack();
        track->loadScene();
        return track;
    }

    QmRef<QmNode> model;
    QmRef<QmNode> pits;
    std::vector<std::string> envirosAsked;  // scene names read from the enviros folder
};

TEST_F(TrackScene, LoadingGivesTheTrackModelOneMaterialModulatedTexturesAndUpRightBillboards) {
    QmRef<QmTriShape> groundRef = meshOf(4);
    QmTriShape* ground = groundRef;
    ground->AddProperty(new QmMaterialProperty);
    ground->AddProperty(new QmVertexColorProperty);
    ground->AddProperty(texturingWith("tex\\stripe.tga", true));
    model->AddChild(ground);
    model->AddChild(new QmBillboardNode);
    model->AddProperty(new QmVertexColorProperty);
    Track* track = loaded();

    EXPECT_EQ(ground->FindPropertyOfKind(QmProperty::MATERIAL), nullptr);
    EXPECT_EQ(ground->FindPropertyOfKind(QmProperty::VERTEX_COLOR), nullptr);
    EXPECT_EQ(model->FindPropertyOfKind(QmProperty::VERTEX_COLOR), nullptr);
    auto* material = propertyOf<QmMaterialProperty>(model, QmProperty::MATERIAL);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetAmbientColor(), QmRGB(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(material->GetDiffuseColor(), QmRGB(0.7f, 0.7f, 0.7f));
    EXPECT_EQ(material->GetEmittance(), QmRGB(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(material->GetSpecularColor(), QmRGB(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(material->GetShineness(), 4.0f);
    // Detail maps off: the detail map goes, the base map stays.
    auto* texturing = propertyOf<QmTexturingProperty>(ground, QmProperty::TEXTURING);
    EXPECT_NE(texturing->GetMap(QmTexturingProperty::BASE_INDEX), nullptr);
    EXPECT_EQ(texturing->GetMap(QmTexturingProperty::DETAIL_INDEX), nullptr);
    EXPECT_EQ(texturing->GetApplyMode(), static_cast<std::uint32_t>(QmTexturingProperty::APPLY_MODULATE));
    // The engine billboard is replaced by one that turns about z only.
    ASSERT_EQ(model->GetArrayCount(), 3u);  // ground, billboard, light tree
    EXPECT_TRUE(model->GetAt(1)->IsExactly(VykQm::QmZBillboardNode::ms_kTypeRecord));
    // No cube map without a renderer: no environment map, no y-up node.
    EXPECT_EQ(track->getRootNode()->GetArrayCount(), 4u);
    EXPECT_EQ(track->getEnvMapEffect(), nullptr);
    // The tree stands on the track model; the skid texture lies beside the description.
    EXPECT_EQ(model->GetAt(2), track->getTreeModel()->getGeometry().Get());
    ASSERT_NE(track->getSkidTexture(), nullptr);
    EXPECT_STREQ(track->getSkidTexture()->GetFilename(), "tracks\\strip\\skids.tga");
}

TEST_F(TrackScene, SkyIsReadFromTheEnvirosFolderWhateverFolderTheDescriptionNames) {
    trackData.skyQMF = "c:\\skies\\Dusk.x";
    trackData.vistaQMF = "Hills";
    Track* track = loaded();
    EXPECT_NE(track->getSkyNode(), nullptr);
    ASSERT_NE(track->getVistaNode(), nullptr);
    EXPECT_STREQ(track->getVistaNode()->NameString(), "Track::_vistaNodeSPtr");
    EXPECT_EQ(envirosAsked, (std::vector<std::string>{"enviros\\dusk.qmf", "enviros\\hills.qmf"}));
}

TEST_F(TrackScene, DetailMapsStayWhenTheSwitchIsOn) {
    switches.detailMaps = true;
    QmRef<QmTriShape> groundRef = meshOf(1);
    QmTriShape* ground = groundRef;
    ground->AddProperty(texturingWith("stripe.tga", true));
    model->AddChild(ground);
    loaded();
    EXPECT_NE(propertyOf<QmTexturingProperty>(ground, QmProperty::TEXTURING)->GetMap(QmTexturingProperty::DETAIL_INDEX),
              nullptr);
}

TEST_F(TrackScene, NodeLayersCarryTheirRenderPropertiesAndThePhotographerStandsBesideTheStrip) {
    Track* track = loaded();
    struct Row {
        QmNode* node;
        std::uint32_t source, lighting;
        bool blending, hasDepth, depthTest;
    };
    const Row rows[] = {
        {track->getCourseGeometryNode(), QmVertexColorProperty::SOURCE_EMISSIVE, QmVertexColorProperty::LIGHTING_E, true, true, false},
        {track->getDynamicObjectsNode(), QmVertexColorProperty::SOURCE_IGNORE, QmVertexColorProperty::LIGHTING_E_A_D, true, false, false},
        {track->getDecalNode(), QmVertexColorProperty::SOURCE_EMISSIVE, QmVertexColorProperty::LIGHTING_E, true, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.node->NameString());
        auto* colours = propertyOf<QmVertexColorProperty>(row.node, QmProperty::VERTEX_COLOR);
        ASSERT_NE(colours, nullptr);
        EXPECT_EQ(colours->GetSourceMode(), row.source);
        EXPECT_EQ(colours->GetLightingMode(), row.lighting);
        auto* alpha = propertyOf<QmAlphaProperty>(row.node, QmProperty::ALPHA);
        ASSERT_NE(alpha, nullptr);
        EXPECT_EQ(alpha->GetAlphaBlending(), row.blending);
        EXPECT_EQ(alpha->GetSrcBlendMode(), static_cast<unsigned>(QmAlphaProperty::ALPHA_SRCALPHA));
        EXPECT_EQ(alpha->GetDestBlendMode(), static_cast<unsigned>(QmAlphaProperty::ALPHA_INVSRCALPHA));
        EXPECT_FALSE(alpha->GetAlphaTesting());
        auto* depth = propertyOf<QmZBufferProperty>(row.node, QmProperty::ZBUFFER);
        ASSERT_EQ(depth != nullptr, row.hasDepth);
        if (depth != nullptr) {
            EXPECT_EQ(depth->GetZBufferTest(), row.depthTest);
            EXPECT_FALSE(depth->GetZBufferWrite());
            EXPECT_EQ(depth->GetTestFunction(), static_cast<std::uint32_t>(QmZBufferProperty::TEST_LESSEQUAL));
        }
    }
    EXPECT_TRUE(track->getStaticObjectsNode()->GetPropertyList().IsEmpty());
    ASSERT_EQ(track->getDynamicObjectsNode()->GetArrayCount(), 1u);
    auto* photographer = QmDynamicCast<VykVORNX::PhotoGuy>(track->getDynamicObjectsNode()->GetAt(0));
    ASSERT_NE(photographer, nullptr);
    EXPECT_EQ(photographer->GetTranslate(), QmPoint3(35.0f, 0.0f, 0.0f));
    // A quarter turn about z; positive angles turn clockwise seen from above, as headings do,
    // so +x goes to -y.
    const QmPoint3 turned = photographer->GetRotate() * QmPoint3(1.0f, 0.0f, 0.0f);
    EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.y, -1.0f, 1e-6f);
}

TEST_F(TrackScene, TriangleCountsColourTheGeometries) {
    const std::pair<std::uint16_t, QmRGBA> rows[] = {
        {101, QmRGBA(0.0f, 1.0f, 0.0f, 1.0f)}, {100, QmRGBA(0.0f, 0.0f, 1.0f, 1.0f)},
        {51, QmRGBA(0.0f, 0.0f, 1.0f, 1.0f)},  {50, QmRGBA(1.0f, 1.0f, 0.0f, 1.0f)},
        {21, QmRGBA(1.0f, 1.0f, 0.0f, 1.0f)},  {20, QmRGBA(1.0f, 0.0f, 0.0f, 1.0f)},
    };
    std::vector<QmTriShape*> meshes;
    for (const auto& row : rows) {
        QmRef<QmTriShape> mesh = meshOf(row.first);
        mesh->AddProperty(texturingWith("a.tga", false));
        meshes.push_back(mesh);
        model->AddChild(mesh);
    }
    Track* track = loaded();
    track->setVertexColorLighting(true);
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        SCOPED_TRACE(rows[i].first);
        const QmRGBA* colours = meshes[i]->TriData()->GetColors();
        ASSERT_NE(colours, nullptr);
        EXPECT_EQ(colours[0], rows[i].second);
        EXPECT_EQ(colours[3 * rows[i].first - 1], rows[i].second);
    }
    auto* colours = propertyOf<QmVertexColorProperty>(model, QmProperty::VERTEX_COLOR);
    EXPECT_EQ(colours->GetSourceMode(), static_cast<std::uint32_t>(QmVertexColorProperty::SOURCE_EMISSIVE));
    EXPECT_EQ(colours->GetLightingMode(), static_cast<std::uint32_t>(QmVertexColorProperty::LIGHTING_E));
    track->setVertexColorLighting(false);
    EXPECT_EQ(colours->GetSourceMode(), static_cast<std::uint32_t>(QmVertexColorProperty::SOURCE_IGNORE));
    EXPECT_EQ(propertyOf<QmTexturingProperty>(meshes[0], QmProperty::TEXTURING)->GetApplyMode(),
              static_cast<std::uint32_t>(QmTexturingProperty::APPLY_REPLACE));
}

TEST_F(TrackScene, LitSceneSwitchRebuildsTheCamerasOfTheShownScene) {
    model->AddChild(new QmCamera);
    model->AddChild(new QmCamera);
    pits = new QmNode;
    pits->AddChild(new QmCamera);
    Track* track = loaded();
    EXPECT_EQ(track->getCameras().size(), 2u);
    track->setLitScene(model);  // the same scene: the list stays
    EXPECT_EQ(track->getCameras().size(), 2u);
    track->showPitScene();
    EXPECT_EQ(track->getLitScene().Get(), pits.Get());
    EXPECT_EQ(track->getCameras().size(), 1u);
    EXPECT_STREQ(pits->NameString(), "Track::_pitsDetailGeometryNodeSPtr");
    track->showTrackScene();
    EXPECT_EQ(track->getCameras().size(), 2u);
}

// The sample pit layout, shown in place of the track model, brings the pit view its own
// camera and ground: the camera looks at the player's pit spot (point 4 of path 1, where the
// player's pair is reset to) and the ground lies under it. Without them the pit view drew nothing
// and left the previous picture behind the pages shown over it.
TEST_F(TrackScene, SamplePitLayoutShowsThePlayersPitSpotThroughItsCamera) {
    pits = VykTrackBuilder::makePitLayout();
    Track* track = loaded();
    track->showPitScene();
    ASSERT_EQ(track->getCameras().size(), 1u);
    QmCamera* camera = track->getCameras()[0]->getQmCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_STREQ(camera->NameString(), "Vyk_PitCamera1");
    camera->UpdateWorldTransform();

    const VykScript::DrivingPathData paths = VykTrackBuilder::makeStripPaths();
    ASSERT_EQ(paths.paths[1].id, 1u);
    const VykScript::DRPXYZ& point = paths.paths[1].segments[4].drivingPoint;
    const QmPoint3 spot(point.x, point.y, point.z);
    const QmCamera::Frustum& frustum = camera->GetFrustum();
    EXPECT_GT(frustum.m_fNear, 0.0f);
    // Both cars of the pair, the tow vehicle at the spot and the race car behind it, a few feet up.
    for (const QmPoint3& seen : {spot + QmPoint3(0.0f, 0.0f, 3.0f), spot + QmPoint3(0.0f, -30.0f, 3.0f)}) {
        float x = -1.0f, y = -1.0f;
        ASSERT_TRUE(camera->ProjectWorldPoint(seen, x, y)) << "in front of the camera and within its sides";
        EXPECT_GT(x, 0.1f);
        EXPECT_LT(x, 0.9f);
        EXPECT_GT(y, 0.1f);
        EXPECT_LT(y, 0.9f);
        const float distance = (seen - camera->GetWorldLocation()).Length();
        EXPECT_GT(distance, frustum.m_fNear);
        EXPECT_LT(distance, 150.0f) << "near enough that the car fills part of the view";
    }
    // The sky shows above the ground: the camera looks a little down, not at the sky or the floor.
    EXPECT_LT(camera->GetWorldDirection().z, 0.0f);
    EXPECT_GT(camera->GetWorldDirection().z, -0.5f);

    // The ground: level with the pit lanes, reaching past what the camera sees toward the hills.
    QmAVObject* ground = track->getLitScene()->FindObjectByName("Vyk_PitGround");
    ASSERT_NE(ground, nullptr);
    EXPECT_LT((ground->GetWorldBound().m_kCenter - spot).Length(), 1.0f);
    EXPECT_GT(ground->GetWorldBound().m_fRadius, 500.0f);
    // The far plane reaches past the sky box's corners and the far side of the vista's hills,
    // which the race draws through the shown camera, centred on its eye: a nearer plane left the
    // sky undrawn.
    EXPECT_GT(frustum.m_fFar, VykTrackBuilder::kSkyHalfSize * std::sqrt(3.0f));
    EXPECT_GT(frustum.m_fFar,
              std::hypot(VykTrackBuilder::kVistaCentreX, VykTrackBuilder::kVistaCentreY) + VykTrackBuilder::kVistaRadius);
    // The sponsor parts stand around the spot, off both pit lanes (the other team's 35 ft left).
    for (const char* part : {"Vyk_TrailerHigh01", "TentHigh01", "TentSupport01", "TruckHigh0Shape1", "DriverStand"}) {
        SCOPED_TRACE(part);
        QmAVObject* object = track->getLitScene()->FindObjectByName(part);
        ASSERT_NE(object, nullptr);
        const QmPoint3 at = object->GetWorldTranslate();
        EXPECT_LT((at - spot).Length(), 60.0f);
        EXPECT_GT(at.x - spot.x, 4.0f) << "right of the player's pit lane";
    }
}

TEST_F(TrackScene, GatesStandOnTheStartLineAndEachSectorStart) {
    Track* track = loaded();
    track->toggleGatesGeometry();  // not built yet: nothing
    EXPECT_FALSE(track->isGatesGeometryShown());
    track->buildGatesGeometry();
    const std::vector<Track::Gate>& gates = track->getGates();
    ASSERT_EQ(gates.size(), 3u);  // the start line, then the two sectors
    const auto& sectors = track->getFirstCourse()->getSectors();
    const std::int32_t first = static_cast<std::int32_t>(sectors[0]->id);
    const std::int32_t second = static_cast<std::int32_t>(sectors[1]->id);
    // The start line at y = 0 lies in the first sector.
    EXPECT_EQ(gates[0].firstSector, first);
    EXPECT_EQ(gates[0].secondSector, first);
    EXPECT_EQ(gates[1].firstSector, second);  // the sector before the first is the last
    EXPECT_EQ(gates[1].secondSector, first);
    EXPECT_EQ(gates[2].firstSector, first);
    EXPECT_EQ(gates[2].secondSector, second);
    // A wall from 10 ft below the ground to 200 ft above that, through the line's ends.
    auto* quad = QmDynamicCast<QmTriShape>(gates[0].node->GetAt(0));
    ASSERT_NE(quad, nullptr);
    const QmPoint3* corners = quad->TriData()->GetVertices();
    EXPECT_EQ(corners[0], QmPoint3(-100.0f, 0.0f, 190.0f));
    EXPECT_EQ(corners[2], QmPoint3(100.0f, 0.0f, -10.0f));
    const QmPoint3 normal = quad->TriData()->GetNormals()[0];
    EXPECT_NEAR(std::fabs(normal.y), 1.0f, 1e-6f);
    EXPECT_EQ(quad->TriData()->GetColors()[0], QmRGBA(0.0f, 1.0f, 0.0f, 0.3f));
    track->toggleGatesGeometry();
    EXPECT_TRUE(track->isGatesGeometryShown());
    EXPECT_EQ(gates[0].node->GetParent()->GetParent(), track->getStaticObjectsNode().Get());
    track->toggleGatesGeometry();
    EXPECT_EQ(track->getStaticObjectsNode()->GetArrayCount(), 0u);
}

TEST_F(TrackScene, PathDrawingShowsALineStripAndAMarkerPerPointAndFollowsEdits) {
    Track* track = loaded();
    track->togglePathGeometry();
    ASSERT_TRUE(track->isPathGeometryShown());
    VykTrack::Path* path = track->getFirstPath();
    const std::size_t n = path->getPoints().size();
    auto* strip = QmDynamicCast<QmLines>(path->getLineNode()->GetAt(0));
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->LinesData()->GetVertexCount(), n);
    EXPECT_EQ(path->getMarkersNode()->GetArrayCount(), n);
    // The marker: a square of half-size 1 ft around the point, in yellow.
    VykTrack::DriveLinePoint* point = path->getPoints()[3];
    auto* marker = QmDynamicCast<QmTriShape>(point->getMarkerNode()->GetAt(0));
    const QmPoint3& at = point->getPosition();
    EXPECT_EQ(marker->TriData()->GetVertices()[0], QmPoint3(at.x - 1.0f, at.y - 1.0f, at.z));
    EXPECT_EQ(marker->TriData()->GetVertices()[2], QmPoint3(at.x + 1.0f, at.y + 1.0f, at.z));
    EXPECT_EQ(marker->TriData()->GetColors()[0], QmRGBA(1.0f, 1.0f, 0.0f, 0.75f));
    // An edit redraws the strip through the moved point.
    path->movePoint(point, 5.0f, 0.0f);
    strip = QmDynamicCast<QmLines>(path->getLineNode()->GetAt(0));
    EXPECT_EQ(strip->LinesData()->GetVertices()[3].x, at.x);
    path->removePoint(path->getPoints()[1]);
    EXPECT_EQ(path->getMarkersNode()->GetArrayCount(), n - 1);
    track->togglePathGeometry();
    EXPECT_FALSE(track->isPathGeometryShown());
    EXPECT_EQ(track->getStaticObjectsNode()->GetArrayCount(), 0u);
}


// A graphics subsystem whose renderer records calls: enough for the sky-box cube map to be made.
class RecordingGraphics : public VykGraphics::DX8GraphicsSubsystem {
public:
    RecordingGraphics() { renderer = new QmRecordingRenderer; }
};

class EnvironmentMap : public TrackScene {
protected:
    void SetUp() override {
        TrackScene::SetUp();
        graphics = std::make_unique<RecordingGraphics>();
        trackData.envMap = "Harbor";
        // Only these two gloss textures exist.
        registry->registerLoader([this](const std::string& name) -> VykResource::Resource* {
            texturesAsked.push_back(name);
            if (name != "tex\\stripe_gloss.tga" && name != "other_gloss.tga")
                return nullptr;
            return new VykQm::QmTextureResource(name, QmSourceTexture::Create(name.c_str()));
        }, "tga");
    }
    void TearDown() override {
        VykVORNX::Track::destroySingleton();
        graphics.reset();
        TrackScene::TearDown();
    }
    // A one-triangle mesh whose base map is the file, on texture-coordinate set 1.
    QmTriShape* glossCandidate(QmNode* parent, const char* file) {
        QmRef<QmTriShape> mesh = meshOf(1);
        QmTexturingProperty* texturing = texturingWith(file, false);
        const_cast<QmTexturingProperty::Map*>(texturing->GetMap(QmTexturingProperty::BASE_INDEX))->m_uiTexCoord = 1;
        mesh->AddProperty(texturing);
        parent->AddChild(mesh);
        return mesh;
    }

    std::unique_ptr<RecordingGraphics> graphics;
    std::vector<std::string> texturesAsked;
};

TEST_F(EnvironmentMap, GlossyObjectsAreGroupedByParentUnderTheSkyBoxReflection) {
    switches.environmentMaps = true;
    QmRef<QmNode> a = new QmNode, b = new QmNode;
    model->AddChild(a);
    model->AddChild(b);
    QmTriShape* stripe1 = glossCandidate(a, "tex\\stripe.tga");
    QmTriShape* stripe2 = glossCandidate(a, "tex\\stripe.tga");
    QmTriShape* plain = glossCandidate(a, "plain.tga");
    QmTriShape* other = glossCandidate(b, "other.tga");
    Track* track = loaded();

    // The reflection hangs from a y-up frame under the root, textured with the six sky faces.
    ASSERT_EQ(track->getRootNode()->GetArrayCount(), 5u);
    auto* yUp = QmDynamicCast<QmNode>(track->getRootNode()->GetAt(4));
    ASSERT_NE(yUp, nullptr);
    EXPECT_STREQ(yUp->NameString(), "Track::yUpNode");
    const QmPoint3 up = yUp->GetRotate() * QmPoint3(0.0f, 1.0f, 0.0f);  // y turns to z or -z
    EXPECT_NEAR(std::fabs(up.z), 1.0f, 1e-6f);
    QmTextureEffect* effect = track->getEnvMapEffect();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(yUp->GetAt(0), effect);
    EXPECT_STREQ(effect->NameString(), "Track::_envMapEffectSPtr");
    EXPECT_EQ(effect->GetTextureType(), static_cast<std::uint32_t>(QmTextureEffect::ENVIRONMENT_MAP));
    EXPECT_EQ(effect->GetTextureCoordGen(), static_cast<std::uint32_t>(QmTextureEffect::SPECULAR_CUBE_MAP));
    auto* cube = QmDynamicCast<QmSourceCubeMap>(effect->GetEffectTexture());
    ASSERT_NE(cube, nullptr);
    const char* suffixes[] = {"_L", "_R", "_U", "_D", "_F", "_B"};
    for (std::uint32_t face = 0; face < 6; ++face)
        EXPECT_EQ(std::string(cube->GetFaceFilename(face)), std::string("enviros\\Harbor") + suffixes[face] + ".bmp");

    // A base texture tex\stripe.tga looks for tex\stripe_gloss.tga; a twin found becomes the
    // gloss map on the base map's texture-coordinate set.
    EXPECT_NE(std::find(texturesAsked.begin(), texturesAsked.end(), "tex\\stripe_gloss.tga"), texturesAsked.end());
    EXPECT_NE(std::find(texturesAsked.begin(), texturesAsked.end(), "plain_gloss.tga"), texturesAsked.end());
    EXPECT_EQ(static_cast<QmTexturingProperty*>(plain->FindPropertyOfKind(QmProperty::TEXTURING))
                  ->GetMap(QmTexturingProperty::GLOSS_INDEX),
              nullptr);
    for (QmTriShape* glossy : {stripe1, stripe2, other}) {
        auto* texturing = static_cast<QmTexturingProperty*>(glossy->FindPropertyOfKind(QmProperty::TEXTURING));
        const QmTexturingProperty::Map* gloss = texturing->GetMap(QmTexturingProperty::GLOSS_INDEX);
        ASSERT_NE(gloss, nullptr);
        EXPECT_EQ(gloss->m_uiTexCoord, 1u);
    }
    // Two glossy objects of one parent share one new node; the other parent's gets its own; the
    // object without a gloss texture stays where it was; the effect lights just the new nodes.
    QmNode* group = stripe1->GetParent();
    EXPECT_EQ(stripe2->GetParent(), group);
    EXPECT_EQ(group->GetParent(), a.Get());
    EXPECT_EQ(plain->GetParent(), a.Get());
    EXPECT_EQ(other->GetParent()->GetParent(), b.Get());
    EXPECT_NE(other->GetParent(), b.Get());
    std::vector<QmNode*> lit;
    for (QmNode* node : effect->GetAffectedNodeList())
        lit.push_back(node);
    std::vector<QmNode*> groups{group, other->GetParent()};
    std::sort(lit.begin(), lit.end());
    std::sort(groups.begin(), groups.end());
    EXPECT_EQ(lit, groups);
}

TEST_F(EnvironmentMap, SwitchOffMakesNoReflectionAndLooksUpNoGloss) {
    switches.environmentMaps = false;
    QmRef<QmNode> a = new QmNode;
    model->AddChild(a);
    glossCandidate(a, "tex\\stripe.tga");
    Track* track = loaded();
    EXPECT_EQ(track->getRootNode()->GetArrayCount(), 4u) << "no Track::yUpNode";
    EXPECT_EQ(track->getEnvMapEffect(), nullptr);
    for (const std::string& name : texturesAsked)
        EXPECT_EQ(name.find("_gloss"), std::string::npos) << name;
}

} // namespace
