// The track's scene: loading it from the track description, the lit scene and its lights and
// cameras, vertex-colour lighting, and the debug drawings of the course, the first path and the
// gates.

#include "track/track.h"

#include "content/video_settings.h"
#include "dynamics/core/environmental_conditions.h"
#include "graphics/texture_check.h"
#include "engine/scene/qm_alpha_property.h"
#include "engine/scene/qm_billboard_node.h"
#include "engine/scene/qm_camera.h"
#include "engine/scene/qm_directional_light.h"
#include "engine/scene/qm_texturing_property.h"
#include "engine/scene/qm_tri_based_geom.h"
#include "engine/scene/qm_vertex_color_property.h"
#include "engine/scene/qm_zbuffer_property.h"
#include "files/resources/resource_subsystem.h"
#include "files/resources/sectors_descriptor.h"
#include "files/resources/track_descriptor.h"
#include "graphics/graphics_subsystem.h"
#include "graphics/qm_object_walk.h"
#include "graphics/qm_resources.h"
#include "graphics/qm_zbillboard_node.h"
#include "core/time/timer.h"
#include "platform/fs/file_system.h"
#include "track/course.h"
#include "track/path.h"
#include "track/photo_guy.h"
#include "track/pit_scenery.h"
#include "track/sector.h"
#include "track/track_local.h"
#include "track/tree_host.h"
#include "track/vornx_mass_tree.h"

#include <cmath>
#include <numbers>

namespace VykVORNX {

namespace {

constexpr const char* kTreeModelFile = "Tree\\StartingLight2.qmf";
constexpr float kAmbientOfDiffuse = 0.93f;             // a directional light's ambient share of its diffuse
const QmPoint3 kPhotographerPlace(35.0f, 0.0f, 0.0f);  // ft, beside the strip
// The order of the suffixes is the order in which loadScene passes the six faces to
// QmSourceCubeMap::Create, so moving one here puts its picture on another side of the sky.
constexpr const char* kCubeFaceSuffixes[] = {"_L", "_R", "_U", "_D", "_F", "_B"};
constexpr float kGateGroundDrop = 10.0f;  // ft, a gate reaches this far below the ground
constexpr float kGateHeight = 200.0f;     // ft above the higher foot
// Below this length a gate's normal counts as zero, which keeps drawGate from dividing by nothing
// when both feet share the same x and y.
constexpr float kMinNormalLength = 1e-6f;
const QmRGBA kStartGateColour(0.0f, 1.0f, 0.0f, 0.3f);
const QmRGBA kSectorGateColour(0.0f, 0.0f, 0.0f, 0.3f);
// Triangle counts of the level-of-detail colouring.
constexpr std::uint16_t kManyTriangles = 100, kSomeTriangles = 50, kFewTriangles = 20;

// The node comes back as a bare pointer that no reference holds yet, so the caller has to store it
// in a QmRef or hang it under a parent.
QmNode* makeNode(const char* name) {
    auto* node = new QmNode;
    node->AssignName(name);
    return node;
}

// The vertex-colour, alpha and depth properties of a node layer.
struct LayerLook {
    bool vertexColour;  // emissive vertex colours instead of the default
    bool alpha;         // blending on
    // When false the node gets no depth property at all and depthTest is not read; when true,
    // depth writing is off whatever depthTest says.
    bool depth;         // a depth property
    bool depthTest;
};

// Builds fresh properties on each call, so layers never share one. The two optional outputs hand
// the caller its own reference to the vertex-colour and alpha properties; makeLayers uses them to
// keep hold of those of the path drawing.
void giveLook(QmNode* node, const LayerLook& look, QmRef<QmProperty>* vertexColourOut = nullptr,
              QmRef<QmProperty>* alphaOut = nullptr) {
    auto* vertexColour = new QmVertexColorProperty;
    if (look.vertexColour) {
        vertexColour->SetSourceMode(QmVertexColorProperty::SOURCE_EMISSIVE);
        vertexColour->SetLightingMode(QmVertexColorProperty::LIGHTING_E);
    } else {
        vertexColour->SetSourceMode(QmVertexColorProperty::SOURCE_IGNORE);
        vertexColour->SetLightingMode(QmVertexColorProperty::LIGHTING_E_A_D);
    }
    node->AddProperty(vertexColour);
    auto* alpha = new QmAlphaProperty;
    // The alpha property is added even when blending is off, so the layer states its own setting.
    // With blending on, the source weighs alpha and what lies behind weighs one minus alpha: a
    // gate's alpha of 0.3 shows 30 percent gate and 70 percent background.
    alpha->SetAlphaBlending(look.alpha);
    alpha->SetSrcBlendMode(QmAlphaProperty::ALPHA_SRCALPHA);
    alpha->SetDestBlendMode(QmAlphaProperty::ALPHA_INVSRCALPHA);
    alpha->SetAlphaTesting(false);
    node->AddProperty(alpha);
    if (look.depth) {
        auto* depth = new QmZBufferProperty;
        depth->SetZBufferTest(look.depthTest);
        depth->SetZBufferWrite(false);
        depth->SetTestFunction(QmZBufferProperty::TEST_LESSEQUAL);
        node->AddProperty(depth);
    }
    if (vertexColourOut != nullptr)
        *vertexColourOut = vertexColour;
    if (alphaOut != nullptr)
        *alphaOut = alpha;
}

// With a depth property but no test, the debug drawings show through whatever stands before them,
// and as they write no depth they hide nothing drawn later.
constexpr LayerLook kDrawingLook{true, true, true, false};
constexpr LayerLook kDynamicLook{false, true, false, false};
// Decals are tested against the depth already drawn, so objects before them cover them, but they
// write none themselves.
constexpr LayerLook kDecalLook{true, true, true, true};

// Deletes the detail map of every texturing property below root; the base map stays.
void removeDetailMaps(QmAVObject* root) {
    if (root == nullptr)
        return;
    for (SceneTreeIterator it(root); it != SceneTreeIterator(); ++it) {
        // The cast is sound because the lookup asked for the TEXTURING kind, and the result is
        // null for objects without such a property.
        auto* texturing = static_cast<QmTexturingProperty*>((*it)->FindPropertyOfKind(QmProperty::TEXTURING));
        if (texturing != nullptr && texturing->GetMap(QmTexturingProperty::DETAIL_INDEX) != nullptr)
            texturing->SetMap(QmTexturingProperty::DETAIL_INDEX, nullptr);
    }
}

void setApplyModes(QmAVObject* root, std::uint32_t mode) {
    const ApplyModeSetter setter{mode};
    for (SceneTreeIterator it(root); it != SceneTreeIterator(); ++it)
        setter(*it);
}

// "<folder>\<name>_gloss<extension>" of a texture file name.
std::string glossNameOf(const std::string& fileName) {
    std::string drive, folder, name, extension;
    VykPlatform::splitPath(fileName, drive, folder, name, extension);
    return drive + folder + name + "_gloss" + extension;
}

// Gives null when the registry is missing, the name cannot be acquired, or the resource is not a
// texture. Callers treat null as "no such texture": applyGlossMaps probes for gloss twins this
// way.
QmRef<QmSourceTexture> acquireTexture(const std::string& name) {
    VykResource::ResourceSubsystem* registry = VykResource::ResourceSubsystem::getSingletonPtr();
    VykResource::Resource* resource = registry != nullptr ? registry->acquire(name) : nullptr;
    if (resource == nullptr)
        return nullptr;
    // The texture is held by its own reference before the resource is released, so it outlives the
    // release below. The release also runs when the resource turns out to be of another type,
    // which keeps acquire and release paired.
    QmRef<QmSourceTexture> texture;
    if (const auto* loaded = dynamic_cast<const VykQm::QmTextureResource*>(resource))
        texture = loaded->getTexture();
    resource->release();
    return texture;
}

// The limits are exclusive: 101 triangles give green, 100 down to 51 blue, 50 down to 21 yellow,
// and 20 or fewer red.
QmRGBA colourOfTriangleCount(std::uint16_t triangles) {
    if (triangles > kManyTriangles)
        return QmRGBA(0.0f, 1.0f, 0.0f, 1.0f);
    if (triangles > kSomeTriangles)
        return QmRGBA(0.0f, 0.0f, 1.0f, 1.0f);
    if (triangles > kFewTriangles)
        return QmRGBA(1.0f, 1.0f, 0.0f, 1.0f);
    return QmRGBA(1.0f, 0.0f, 0.0f, 1.0f);
}

} // namespace

Track::SceneSwitches Track::sceneSwitches() {
    // A source that has been set wins outright, and the video settings are then not touched at
    // all.
    if (sceneSwitchesSource)
        return sceneSwitchesSource();
    const VideoSettings* video = VideoSettings::getSingletonPtr();
    return SceneSwitches{video->detailMaps, video->environmentMaps, video->pitAnim};
}

// --- Loading -----------------------------------------------------------------------------------

void Track::requireSceneFiles(const VykResource::TrackDescriptor& descriptor) {
    // The checks throw at the first failure and leave nothing behind. The model comes first
    // because the texture check below walks it. The registry can name the reason for a failed
    // load; without a registry the message carries just the name.
    if (descriptor.getTrackModel() == nullptr) {
        const VykResource::ResourceSubsystem* registry = VykResource::ResourceSubsystem::getSingletonPtr();
        const std::string name = descriptor.getTrackModelName();
        throw VykError::Error(registry != nullptr ? registry->describeFailure("track model", name) : "No track model " + name,
                              "Track", "requireSceneFiles");
    }
    // A road texture that cannot be read would leave the strip unpainted for the whole race.
    if (std::string file = VykQm::firstUnreadableTexture(QmDynamicCast<QmAVObject>(descriptor.getTrackModel().Get()));
        !file.empty())
        throw VykError::Error("Texture file " + file + " is damaged: it does not hold the picture it describes", "Track",
                              "requireSceneFiles");
    // The sectors time the run: a sector file that is missing or damaged once gave a run with no
    // tree, no slip and no results, and nothing said.
    const std::string sectorFile = descriptor.getPath() + descriptor.getTrackData().sectorFileName + ".sec";
    VykResource::SectorsDescriptor* sectors = nullptr;
    // The error is caught only to be thrown again with the sector file's name in it, since a parse
    // failure alone would not tell the user which file to replace.
    try {
        sectors = descriptor.getSectorsDescriptor();
    } catch (const VykError::Error& error) {
        throw VykError::Error("Sector file " + sectorFile + " is damaged: " + error.getMessage(), "Track",
                              "requireSceneFiles");
    }
    if (sectors == nullptr) {
        const VykResource::ResourceSubsystem* registry = VykResource::ResourceSubsystem::getSingletonPtr();
        throw VykError::Error(registry != nullptr ? registry->describeFailure("sector file", sectorFile)
                                                  : "No sector file " + sectorFile,
                              "Track", "requireSceneFiles");
    }
    // The descriptor was fetched just to prove that it loads, so the reference taken by the fetch
    // is given back at once.
    sectors->release();
    PitScenery::requireLayout(PitScenery::currentVehicle());
}

// The order of the steps matters. The track model is prepared before the tree is hung on it,
// makeLayers runs before anything is added to the layers, and setLitScene needs both the track
// model and the sort node. The environment map comes after that, and the update of the root comes
// once all of these are hanging.
void Track::loadScene() {
    const VykResource::TrackDescriptor* descriptor = getTrackDescriptorPtr();
    const SceneSwitches switches = sceneSwitches();
    // Track model.
    _trackNode = QmDynamicCast<QmAVObject>(descriptor->getTrackModel().Get());
    if (_trackNode == nullptr)
        throw VykError::Error("Cannot load the track model \"" + descriptor->getTrackData().renderQMF + ".qmf\"",
                              "Track", "loadScene");
    _trackNode->AssignName("Track::_trackNodeSPtr");
    prepareTrackModel(switches);
    // Sky and its cube map: the race loading hangs the sky in its own scene.
    _skyNode = QmDynamicCast<QmAVObject>(descriptor->getSkyModel().Get());
    // Without a renderer or an environment map name the cube map stays unset, and the check before
    // makeEnvironmentMap then skips reflections; the track loads all the same.
    if (QmRenderer* renderer = VykGraphics::GraphicsSubsystem::getSingletonPtr() != nullptr
                                   ? VykGraphics::GraphicsSubsystem::getSingletonPtr()->getRenderer()
                                   : nullptr;
        renderer != nullptr && !descriptor->getEnvMapName().empty()) {
        std::string drive, folder, name, extension;
        // Only the bare name is kept from the split. A map named "sky\dusk.tga" gives
        // "enviros\dusk_L.bmp", "enviros\dusk_R.bmp" and so on.
        VykPlatform::splitPath(descriptor->getEnvMapName(), drive, folder, name, extension);
        std::string faces[6];
        for (int i = 0; i < 6; ++i)
            faces[i] = "enviros\\" + name + kCubeFaceSuffixes[i] + ".bmp";
        _envCubeMap = QmSourceCubeMap::Create(faces[0].c_str(), faces[1].c_str(), faces[2].c_str(), faces[3].c_str(),
                                              faces[4].c_str(), faces[5].c_str(), renderer, VykQm::getFormatPrefs());
    }
    // Light tree, its lamps off, standing on the track model.
    _treeModel = std::make_unique<VORNXMassTree>(kTreeModelFile, _treeHost);
    if (QmRef<QmAVObject> tree = _treeModel->getGeometry()) {
        _treeNode = tree;
        // The pass over the track model ran before the tree was attached, so the tree needs its
        // own; the pit scenery below is a separate scene and needs one too.
        if (!switches.detailMaps)
            removeDetailMaps(tree);
        _treeModel->allLampsOff();
        // A track model that is a single shape rather than a node cannot take children. The tree
        // then exists but is not part of the scene.
        if (auto* trackNode = QmDynamicCast<QmNode>(_trackNode.Get()))
            trackNode->AddChild(tree);
    }
    // Pit scenery, shown later in place of the track model.
    _pitScenery = std::make_unique<PitScenery>(PitScenery::currentVehicle(), switches.pitAnim);
    if (!switches.detailMaps)
        removeDetailMaps(_pitScenery->getRootNode());
    // Vista.
    _vistaNode = QmDynamicCast<QmAVObject>(descriptor->getVistaModel().Get());
    if (_vistaNode != nullptr)
        _vistaNode->AssignName("Track::_vistaNodeSPtr");
    makeLayers();
    // The photographer beside the strip, facing it.
    QmRef<PhotoGuy> photographer = new PhotoGuy;
    photographer->SetTranslate(kPhotographerPlace);
    QmMatrix3x3 facing;
    // Half of pi is a quarter turn, 90 degrees, about the up axis.
    facing.MakeAxisRotation(0.5f * std::numbers::pi_v<float>, 0.0f, 0.0f, 1.0f);
    photographer->SetRotate(facing);
    _dynamicObjects->AddChild(photographer);
    setLitScene(_trackNode);
    if (switches.environmentMaps && _envCubeMap != nullptr)
        makeEnvironmentMap();
    // World transforms and inherited property and effect states are worked out from the parents,
    // so this runs after the layers, the photographer, the lit scene and the reflection effect
    // have been put in place.
    VykTrack::updateBelow(_rootNode);
    // Skid marks' texture, beside the track description.
    _skidTexture = QmSourceTexture::Create((descriptor->getPath() + "skids.tga").c_str(), VykQm::getFormatPrefs());
    // The weather's first surface profile.
    auto profile = std::make_unique<VykTrack::TrackSurfaceProfile>();
    profile->setForSurfaceType(0, 80.0f, 1.0f, 1.0f, 100.0f, 50.0f, 0.15f, 5.0f);
    // Ownership of the profile passes to the environmental conditions, and the local pointer is
    // empty afterwards.
    VykTrack::EnvironmentalConditions::getSingletonPtr()->setTrackProfile(std::move(profile));
}

// One material in place of the file's, modulated textures, and billboards that turn only about
// the up axis.
void Track::prepareTrackModel(const SceneSwitches& switches) {
    // The file's vertex-colour properties go as well as its materials, which is why
    // setVertexColorLighting is prepared to find none on the track node and to make its own.
    VykQm::removeProperties(_trackNode, QmProperty::VERTEX_COLOR);
    VykQm::removeProperties(_trackNode, QmProperty::MATERIAL);
    _trackNode->AddProperty(VykTrack::makeSceneMaterial());
    if (!switches.detailMaps)
        removeDetailMaps(_trackNode);
    setApplyModes(_trackNode, QmTexturingProperty::APPLY_MODULATE);
    _trackNode->UpdateBranch(0.0f, true);
    VykQm::QmObjectSwapper<QmBillboardNode, VykQm::QmZBillboardNode> swapper(&VykQm::QmZBillboardNode::createFromBillboard);
    swapper.walk(_trackNode);
}

// Creates the layer nodes and hangs four of them under the root. The course and path drawings are
// made here but left unattached: they join the static objects only while they are shown. Other
// methods test these nodes for null to learn whether this has run.
void Track::makeLayers() {
    _courseGeometryNode = makeNode("Track::_courseGeometryNodeSPtr");
    giveLook(_courseGeometryNode, kDrawingLook);
    _pathGeometryNode = makeNode("Track::_pathGeometryNodeSPtr");
    giveLook(_pathGeometryNode, kDrawingLook, &_pathVertexColor, &_pathAlpha);
    _dynamicObjects = makeNode("Track::_dynamicObjectsSPtr");
    giveLook(_dynamicObjects, kDynamicLook);
    _staticObjects = makeNode("Track::_staticObjectsSPtr");
    _decalNode = makeNode("Track::_decalNodeSPtr");
    giveLook(_decalNode, kDecalLook);
    _trackSortNode = new QmSortAdjustNode;
    _trackSortNode->AssignName("Track::trackSortNodeSPtr");
    _rootNode = makeNode("Track::_rootNodeSPtr");
    _rootNode->AddChild(_trackSortNode);
    _rootNode->AddChild(_decalNode);
    _rootNode->AddChild(_staticObjects);
    _rootNode->AddChild(_dynamicObjects);
}

// The sky box reflected on the glossy objects of the track model, from a y-up frame.
void Track::makeEnvironmentMap() {
    _envMapEffect = new QmTextureEffect;
    _envMapEffect->AssignName("Track::_envMapEffectSPtr");
    _envMapEffect->SetEffectTexture(_envCubeMap);
    _envMapEffect->SetTextureType(QmTextureEffect::ENVIRONMENT_MAP);
    _envMapEffect->SetTextureCoordGen(QmTextureEffect::SPECULAR_CUBE_MAP);
    _envMapEffect->SetTextureFilter(QmTextureEffect::FILTER_BILERP);
    _envMapEffect->SetTextureClamp(QmTextureEffect::CLAMP_S_CLAMP_T);
    _envMapEffect->SetSwitch(true);
    _envMapEffect->UpdateProjection();
    // The effect itself is not turned. It hangs under a node rotated by minus 90 degrees about x
    // and takes the rotation from there when the root is next updated, as loadScene does right
    // after this call.
    QmRef<QmNode> yUp = makeNode("Track::yUpNode");
    QmMatrix3x3 turn;
    turn.MakeXRotation(-0.5f * std::numbers::pi_v<float>);
    yUp->SetRotate(turn);
    yUp->AddChild(_envMapEffect);
    _rootNode->AddChild(yUp);
    applyGlossMaps();
}

// Every object whose base texture has a "_gloss" twin gets it as its gloss map; the objects are
// regrouped under new nodes, one per parent, which alone the environment map lights.
void Track::applyGlossMaps() {
    // The format preferences are set before the walk because the gloss textures are acquired
    // during it.
    VykQm::setFormatPref1(5);
    VykQm::setFormatPref2(1);
    VykQm::setFormatPref3(0);
    std::vector<QmAVObject*> glossy;
    for (SceneTreeIterator it(_trackNode); it != SceneTreeIterator(); ++it) {
        auto* texturing = static_cast<QmTexturingProperty*>((*it)->FindPropertyOfKind(QmProperty::TEXTURING));
        const QmTexturingProperty::Map* base = texturing != nullptr ? texturing->GetMap(QmTexturingProperty::BASE_INDEX) : nullptr;
        const auto* source = base != nullptr ? QmDynamicCast<QmSourceTexture>(base->m_spTexture.Get()) : nullptr;
        // Objects without texturing, without a base map, or whose base picture did not come from a
        // named file have no name to build a twin from and are passed over.
        if (source == nullptr || source->GetFilename() == nullptr)
            continue;
        QmRef<QmSourceTexture> gloss = acquireTexture(glossNameOf(source->GetFilename()));
        if (gloss == nullptr)
            continue;
        auto* map = new QmTexturingProperty::Map;
        map->m_spTexture = gloss.Get();
        // The gloss map reads the same texture coordinate set as the base map, so the two pictures
        // line up on the surface.
        map->m_uiTexCoord = base->m_uiTexCoord;
        texturing->SetMap(QmTexturingProperty::GLOSS_INDEX, map);
        glossy.push_back(*it);
    }
    // The regrouping waits until the walk is over, because it moves objects to new parents and
    // would change the tree under the iterator.
    VykQm::groupUnderEffect(_envMapEffect, std::move(glossy));
}

// --- Lit scene ---------------------------------------------------------------------------------

void Track::clearCameras() { _cameras.clear(); }

// The pointers are borrowed. The track owns the cameras and drops them when setLitScene changes
// scenes, so a caller must fetch the list again after showing another scene.
std::vector<VykGraphics::Camera*> Track::getCameras() const {
    std::vector<VykGraphics::Camera*> cameras;
    for (const auto& camera : _cameras)
        cameras.push_back(camera.get());
    return cameras;
}

// Swaps the scene under the sort node: the old scene's lights are cut loose, its cameras dropped
// and its node removed, then the new one is hung, lit and searched for cameras. Asking for the
// scene already shown does nothing, so its cameras survive. The call also does nothing before
// makeLayers has created the sort node.
void Track::setLitScene(QmAVObject* node) {
    if (node == nullptr || node == _litScene.Get() || _trackSortNode == nullptr)
        return;
    VykQm::QmObjectFinder<QmLight> lights;
    if (_litScene != nullptr) {
        lights.forEach(_litScene, [](QmLight* light) { light->RemoveAllAffectedNodes(); });
        clearCameras();
        _trackSortNode->RemoveChild(_litScene);
    }
    _trackSortNode->AddChild(node);
    // The track model's lights light whichever scene is shown, and the cars.
    lights.forEach(_trackNode != nullptr ? _trackNode.Get() : node, [&](QmLight* light) {
        if (auto* directional = QmDynamicCast<QmDirectionalLight>(light)) {
            // The ambient colour is derived from the diffuse one, which stays as it was, so
            // switching scenes repeatedly gives the same value each time: a diffuse of 1.0 always
            // gives 0.93.
            directional->SetAmbientColor(directional->GetDiffuseColor() * kAmbientOfDiffuse);
            directional->RaiseRevision();
        }
        // The list is emptied before it is filled; otherwise each switch would add the new scene
        // to the old entries.
        light->RemoveAllAffectedNodes();
        if (auto* litNode = QmDynamicCast<QmNode>(node))
            light->AddAffectedNode(litNode);
        light->AddAffectedNode(_dynamicObjects);
    });
    VykQm::QmObjectFinder<QmCamera> cameras;
    cameras.forEach(node, [this](QmCamera* camera) { _cameras.push_back(std::make_unique<VykGraphics::Camera>(camera)); });
    VykTrack::updateBelow(_trackSortNode);
    // The cars already on the track take the lights now, not at their next re-hanging.
    _dynamicObjects->RebuildEffectState();
    _litScene = node;
}

void Track::showPitScene() {
    if (_pitScenery != nullptr)
        setLitScene(_pitScenery->getRootNode());
}

void Track::showTrackScene() { setLitScene(_trackNode); }

void Track::update(const VykTime::Timer* raceClock) {
    // The decal node stands for all the layers here, since makeLayers creates them together; once
    // it exists, the dynamic objects do too.
    if (_decalNode == nullptr)
        return;
    // Decals are refreshed on each call, even with no race clock or a stopped one. Animation of
    // the cars and the lit scene advances only while the clock runs, and takes its elapsed time.
    _decalNode->UpdateBranch(0.0f, true);
    if (raceClock == nullptr || !raceClock->isRunning())
        return;
    const float time = raceClock->getElapsed();
    _dynamicObjects->UpdateBranch(time, true);
    if (_litScene != nullptr)
        _litScene->UpdateBranch(time, true);
}

// --- Vertex-colour lighting --------------------------------------------------------------------

void Track::setVertexColorLighting(bool on) {
    if (_trackNode == nullptr)
        return;
    auto* colours = static_cast<QmVertexColorProperty*>(_trackNode->FindPropertyOfKind(QmProperty::VERTEX_COLOR));
    // Made on the first call and found again on later ones, so the track node does not gather
    // several of them.
    if (colours == nullptr) {
        colours = new QmVertexColorProperty;
        colours->SetSourceMode(QmVertexColorProperty::SOURCE_IGNORE);
        colours->SetLightingMode(QmVertexColorProperty::LIGHTING_E_A_D);
        _trackNode->AddProperty(colours);
    }
    if (on) {
        // The colours are written into the mesh data itself. Switching off later only stops them
        // being used; it does not bring back the colours the vertices had before.
        colorByTriangleCount();
        colours->SetSourceMode(QmVertexColorProperty::SOURCE_EMISSIVE);
    } else {
        colours->SetSourceMode(QmVertexColorProperty::SOURCE_IGNORE);
    }
    colours->SetLightingMode(QmVertexColorProperty::LIGHTING_E);
    setApplyModes(_trackNode, on ? QmTexturingProperty::APPLY_MODULATE : QmTexturingProperty::APPLY_REPLACE);
    VykTrack::updateBelow(_trackNode);
}

void Track::colorByTriangleCount() {
    if (_trackNode == nullptr)
        return;
    VykQm::QmObjectFinder<QmTriBasedGeom> geometries;
    geometries.forEach(_trackNode, [](QmTriBasedGeom* geometry) {
        QmTriBasedGeomData* data = geometry->TriData();
        if (data == nullptr)
            return;
        const QmRGBA colour = colourOfTriangleCount(data->GetTriangleCount());
        // Meshes without vertex colours get an array first, so that the loop below has somewhere
        // to write.
        if (data->GetColors() == nullptr)
            data->CreateColors(false);
        for (std::uint16_t i = 0; i < data->GetVertexCount(); ++i)
            data->GetColors()[i] = colour;
        // Marks the colours as altered, since writing through the array pointer tells the geometry
        // data nothing.
        data->MarkChanged(QmGeometryData::COLOR_MASK);
    });
}

// --- Debug drawings ----------------------------------------------------------------------------

void Track::rebuildCourseGeometry() {
    if (_courseGeometryNode == nullptr)
        return;
    // Counts down from the end, so removing a child cannot shift the ones still to come. With
    // three entries it visits 2, 1 and 0; with none the test fails at once, before the unsigned
    // index is used.
    for (std::uint32_t i = _courseGeometryNode->GetArrayCount(); i-- > 0;)
        _courseGeometryNode->RemoveChildAt(i);
    if (VykTrack::Course* first = getFirstCourse())
        first->createGeometry(_courseGeometryNode);
    VykTrack::updateBelow(_courseGeometryNode);
}

void Track::showCourseGeometry(bool show) {
    // A request for the state already in force ends here, so the drawing is neither attached twice
    // nor detached when it is not there.
    if (_courseGeometryNode == nullptr || _staticObjects == nullptr || show == _courseGeometryShown)
        return;
    if (show) {
        // Built anew at each showing, so sectors changed while it was hidden appear in their
        // present shape.
        rebuildCourseGeometry();
        attachStaticObject(_courseGeometryNode);
    } else {
        detachStaticObject(_courseGeometryNode);
    }
    _courseGeometryShown = show;
}

void Track::togglePathGeometry() {
    if (_pathGeometryNode == nullptr || _staticObjects == nullptr)
        return;
    if (_pathGeometryShown) {
        detachStaticObject(_pathGeometryNode);
        _pathGeometryShown = false;
        return;
    }
    if (VykTrack::Path* first = getFirstPath())
        first->showGeometry(_pathGeometryNode);
    attachStaticObject(_pathGeometryNode);
    _pathGeometryShown = true;
}

// Draws one upright wall between two feet and records it with the ids of the sectors on either
// side, where -1 stands for no sector. The gates node must exist already, as buildGatesGeometry
// sees to.
void Track::drawGate(const QmPoint3& a, const QmPoint3& b, const QmRGBA& colour, const VykTrack::Sector* first,
                     const VykTrack::Sector* second) {
    // A foot with no ground under it keeps the height it came with, and the drop is not applied to
    // it.
    float zA = a.z;
    float zB = b.z;
    float ground = 0.0f;
    if (getGroundHeight(ground, a, VykTrack::kGroundBelow))
        zA = ground - kGateGroundDrop;
    if (getGroundHeight(ground, b, VykTrack::kGroundBelow))
        zB = ground - kGateGroundDrop;
    // The wall is level at top and bottom even on uneven ground. With ground at 0 and 3 the feet
    // stand at -10 and -7, so the top is at 193 and the bottom at -10.
    const float top = std::max(zA + kGateHeight, zB + kGateHeight);
    const float bottom = std::min(zA, zB);
    const std::vector<QmPoint3> corners = {QmPoint3(a.x, a.y, top), QmPoint3(b.x, b.y, top), QmPoint3(b.x, b.y, bottom),
                                           QmPoint3(a.x, a.y, bottom)};
    // The normal is horizontal, across the line of the gate. For feet at (0, 0) and (10, 0) it
    // comes out as (0, 1, 0); swapping the feet turns it round.
    QmPoint3 normal = (corners[1] - corners[0]).Cross(corners[2] - corners[0]);
    const float length = normal.Length();
    normal = length > kMinNormalLength ? normal * (1.0f / length) : QmPoint3();
    QmRef<QmNode> gate = makeNode("gate");
    // The two triangles share the diagonal from the first foot's top to the second foot's bottom,
    // and the four corners carry one colour.
    gate->AddChild(VykTrack::makeColouredMesh(corners, std::vector<QmRGBA>(4, colour), {0, 1, 2, 0, 2, 3}, normal));
    _gatesGeometryNode->AddChild(gate);
    _gates.push_back(Gate{gate, first != nullptr ? static_cast<std::int32_t>(first->id) : -1,
                          second != nullptr ? static_cast<std::int32_t>(second->id) : -1});
}

// The drawing is only shown: handing the walls to the collision analyzer would make them solid
// across the strip.
void Track::buildGatesGeometry() {
    _gatesGeometryNode = makeNode("Track::_gatesGeometryNodeSPtr");
    giveLook(_gatesGeometryNode, kDrawingLook);
    // Emptied together with the making of a new node, so that the records match the walls drawn
    // and a gate drawn next is the front one.
    _gates.clear();
    for (const VykResource::TDFGate& line : getTrackDescriptorPtr()->getTrackData().gates) {
        if (line.type != VykResource::kGateStartFinish)
            continue;
        // The description gives the line in x and y only; drawGate finds the height, and zero
        // remains where there is no ground.
        const QmPoint3 a(line.first.x, line.first.y, 0.0f);
        const QmPoint3 b(line.second.x, line.second.y, 0.0f);
        drawGate(a, b, kStartGateColour, nullptr, nullptr);
        const QmPoint3 middle = (a + b) * 0.5f;
        // The start line lies within a sector rather than between two, so both ids name the sector
        // under its middle. For ends at (-30, 0) and (30, 0) that is the sector at (0, 0). If none
        // is found there, both stay -1.
        if (const VykTrack::Sector* sector = findSector(middle.x, middle.y, nullptr, 0)) {
            _gates.front().firstSector = static_cast<std::int32_t>(sector->id);
            _gates.front().secondSector = static_cast<std::int32_t>(sector->id);
        }
        // Only the first start and finish line in the description is drawn.
        break;
    }
    if (const VykTrack::Course* course = getFirstCourse()) {
        const std::vector<VykTrack::Sector*>& sectors = course->getSectors();
        for (std::size_t i = 0; i < sectors.size(); ++i) {
            const VykTrack::Sector* sector = sectors[i];
            // The course is treated as closed: the first sector's gate has the last sector before
            // it. Three sectors give the pairs 3-1, 1-2 and 2-3, and a lone sector is paired with
            // itself.
            const VykTrack::Sector* before = i == 0 ? sectors.back() : sectors[i - 1];
            drawGate(sector->leftWallStart, sector->rightWallStart, kSectorGateColour, before, sector);
        }
    }
    VykTrack::updateBelow(_gatesGeometryNode);
}

// Only attaches or detaches what buildGatesGeometry has drawn; nothing is redrawn here, and before
// that first build the call has no effect.
void Track::toggleGatesGeometry() {
    if (_gatesGeometryNode == nullptr || _staticObjects == nullptr)
        return;
    if (_gatesGeometryShown)
        detachStaticObject(_gatesGeometryNode);
    else
        attachStaticObject(_gatesGeometryNode);
    _gatesGeometryShown = !_gatesGeometryShown;
}

} // namespace VykVORNX
