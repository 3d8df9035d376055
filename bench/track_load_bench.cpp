// Loading the sample strip: the whole track load (description, scene, sky, vista, light tree, pit
// layout, sector and driving-path files read and built into courses and linked drive paths) against
// reading its scene file alone, both from memory so that the disk does not count.

#include "collision/collision_subsystem.h"
#include "engine/scene/qm_geometry_classes.h"
#include "engine/scene/qm_stream.h"
#include "files/resources/driving_path_descriptor.h"
#include "files/resources/scene_object_resource.h"
#include "files/resources/resource_subsystem.h"
#include "files/resources/sectors_descriptor.h"
#include "files/resources/track_descriptor.h"
#include "files/scripts/driving_path_data_script.h"
#include "files/scripts/sectors_data_script.h"
#include "files/xml.h"
#include "track/track.h"
#include "track_builder/strip_content.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Answers every height query with 0 and true, so track building finds level ground at any point
// without collision geometry.
class StripGround : public VykCollision::CollisionAnalyzer {
public:
    void analyze() override {}
    bool getGroundHeight(float& height, const QmPoint3&, int) override {
        height = 0.0f;
        return true;
    }
};

// A resource around a scene that has already been read. Its reference keeps the root alive for as
// long as the resource exists.
class SceneBytes : public VykResource::SceneObjectResource {
public:
    // The loader passes a root held only by a temporary reference; the member takes its own
    // reference here, before that temporary goes at the end of the statement.
    SceneBytes(const std::string& name, QmObject* object) : SceneObjectResource(name), object(object) {}
    QmRef<QmObject> getObject() const override { return object; }
    QmRef<QmObject> object;
};

// Saves the graph under root as a stream with one top object. SaveToMemory hands over an array
// that the caller must free with delete[], so the bytes are copied into a vector first.
std::vector<unsigned char> sceneBytes(QmNode* root) {
    QmStream stream;
    stream.InsertTopObject(root);
    unsigned char* buffer = nullptr;
    std::uint32_t size = 0;
    stream.SaveToMemory(buffer, size);
    std::vector<unsigned char> bytes(buffer, buffer + size);
    delete[] buffer;
    return bytes;
}

// The scene's root, held before the stream lets its objects go.
QmRef<QmNode> readScene(const std::vector<unsigned char>& bytes) {
    QmStream stream;
    stream.LoadFromMemory(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    // Only the first top object counts. An empty stream gives a null reference, and so does a top
    // object that is not a QmNode, so callers can get null.
    return stream.TopObjectCount() > 0 ? QmRef<QmNode>(QmDynamicCast<QmNode>(stream.TopObjectAt(0))) : QmRef<QmNode>();
}

// The strip's files in memory, and a registry whose loaders read them.
struct StripFiles {
    // Generates each file once, keeping texts and scene bytes rather than live objects, so that
    // every load has to parse or read again. The scene graphs made here are local references and
    // go when the constructor ends.
    StripFiles() {
        QmRegisterGeometryClasses();
        QmRegisterRenderStateClasses();
        description = VykTrackBuilder::makeStripDescription();
        sectors = VykScript::SectorsDataScript::formatText(VykTrackBuilder::makeStripSectors());
        paths = VykScript::DrivingPathDataScript::formatText(VykTrackBuilder::makeStripPaths());
        QmRef<QmNode> scene = VykTrackBuilder::makeStripScene();
        QmRef<QmNode> tree = VykTrackBuilder::makeTreeModel();
        QmRef<QmNode> pits = VykTrackBuilder::makePitLayout();
        QmRef<QmNode> sky = VykTrackBuilder::makeSkyModel(VykTrackBuilder::harborFlats());
        QmRef<QmNode> vista = VykTrackBuilder::makeVistaModel(VykTrackBuilder::harborFlats());
        strip = sceneBytes(scene);
        skyBytes = sceneBytes(sky);
        vistaBytes = sceneBytes(vista);
        treeBytes = sceneBytes(tree);
        pitBytes = sceneBytes(pits);
        VykCollision::CollisionSubsystem::createSingleton();
        VykCollision::CollisionSubsystem::getSingletonPtr()->addAnalyzer(&ground);
        VykVORNX::Track::sceneSwitchesSource = [] { return VykVORNX::Track::SceneSwitches{}; };
        registry = VykResource::ResourceSubsystem::createSingleton();
        // The loaders are chosen by file extension and capture this, reading the members at each
        // call. The registry must therefore not load anything after this object is gone, and the
        // object must stay where it was built.
        registry->registerLoader([this](const std::string& name) -> VykResource::Resource* {
            VykFile::Xml xml;
            xml.parseText(description.c_str());
            return new VykResource::TrackDescriptor("tracks\\harborflats\\", name, VykResource::readTrackData(xml));
        }, "trk");
        registry->registerLoader([this](const std::string& name) -> VykResource::Resource* {
            VykScript::SectorsDataScript script;
            script.parse(sectors);
            return new VykResource::SectorsDescriptor("", name, script.getSectorsData());
        }, "sec");
        registry->registerLoader([this](const std::string& name) -> VykResource::Resource* {
            VykScript::DrivingPathDataScript script;
            script.parse(paths);
            return new VykResource::DrivingPathDescriptor("", name, script.getDrivingPathData());
        }, "drp");
        // One loader serves all scenes and picks the bytes by a part of the name, first match
        // winning. For example, enviros\harborflats_sky.qmf fails the first two tests and gets
        // skyBytes, while tracks\harborflats\harborflats.qmf matches none and gets the strip. Any
        // unknown scene name also gets the strip, so a new model needs its own test here.
        registry->registerLoader([this](const std::string& name) -> VykResource::Resource* {
            const std::vector<unsigned char>& bytes = name.find("startinglight2") != std::string::npos ? treeBytes
                                                      : name.find("layout") != std::string::npos   ? pitBytes
                                                      : name.find("_sky") != std::string::npos     ? skyBytes
                                                      : name.find("_vista") != std::string::npos   ? vistaBytes
                                                                                                    : strip;
            return new SceneBytes(name, readScene(bytes));
        }, "qmf");
    }
    // The registry goes first, since its loaders point into this object. The ground analyzer is
    // taken out before the collision subsystem is destroyed, and while the member it points to
    // still exists.
    ~StripFiles() {
        VykResource::ResourceSubsystem::destroySingleton();
        VykVORNX::Track::sceneSwitchesSource = nullptr;
        VykCollision::CollisionSubsystem::getSingletonPtr()->removeAnalyzer(&ground);
        VykCollision::CollisionSubsystem::destroySingleton();
    }
    // Marks the eight files of the track load stale so that the next request runs their loaders
    // again; otherwise later passes would time look-ups of resources already loaded. A file added
    // to the load must be added to this list under the name it is requested by.
    void forgetLoaded() {
        for (const char* name : {"tracks\\harborflats\\harborflats.trk", "tracks\\harborflats\\harborflats.sec",
                                 "tracks\\harborflats\\harborflats.drp", "tracks\\harborflats\\harborflats.qmf",
                                 "tree\\startinglight2.qmf", "pits\\detail1_layout.qmf", "enviros\\harborflats_sky.qmf",
                                 "enviros\\harborflats_vista.qmf"})
            registry->markStale(name);
    }

    std::string description, sectors, paths;
    std::vector<unsigned char> strip, treeBytes, pitBytes, skyBytes, vistaBytes;
    // The collision subsystem holds this member's address from constructor to destructor.
    StripGround ground;
    VykResource::ResourceSubsystem* registry = nullptr;
};

// The baseline: each pass reads the strip's scene from memory and frees it, without the registry
// or any track building.
void BM_StripSceneFileAlone(benchmark::State& state) {
    StripFiles files;
    for (auto _ : state) {
        QmRef<QmNode> scene = readScene(files.strip);
        benchmark::DoNotOptimize(scene.Get());
    }
}

void BM_StripTrackLoad(benchmark::State& state) {
    StripFiles files;
    for (auto _ : state) {
        // Runs inside the timed loop, so the small cost of marking the names counts towards the
        // load.
        files.forgetLoaded();
        auto* descriptor = dynamic_cast<VykResource::TrackDescriptor*>(
            files.registry->acquire("tracks\\harborflats\\harborflats.trk"));
        VykVORNX::Track* track = VykVORNX::Track::createSingleton(descriptor);
        // Balances the acquire above, once the track has been created from the descriptor; the
        // pointer is not used after this.
        descriptor->release();
        track->loadScene();
        track->buildCourseModel();
        track->buildDrivePaths();
        benchmark::DoNotOptimize(track->getFirstPath());
        // The track is a singleton, so it must go before the next pass creates another. Its
        // teardown is thus part of the measured time.
        VykVORNX::Track::destroySingleton();
    }
}

} // namespace

BENCHMARK(BM_StripSceneFileAlone);
BENCHMARK(BM_StripTrackLoad);
BENCHMARK_MAIN();
