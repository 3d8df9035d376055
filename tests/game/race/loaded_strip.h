#pragma once
// The sample strip with its scene loaded, for race tests that hang cars in the track's scene or
// use its light tree: the strip's own models are plain nodes, every other scene (the cars', the
// tree's) is read from the run folder.

#include "content/video_settings.h"
#include "engine/scene/qm_node.h"
#include "files/file_subsystem.h"
#include "files/resources/scene_object_resource.h"
#include "files/resources/resource_subsystem.h"
#include "graphics/qm_resources.h"
#include "track/track.h"

#include "../../track/sample_strip_world.h"

#include <string>

namespace RaceTest {

// A scene file standing in for the strip's track model, which the sample content does not hold.
struct PlainScene : VykResource::SceneObjectResource {
    explicit PlainScene(const std::string& name) : SceneObjectResource(name), node(new QmNode) {}
    QmRef<QmObject> getObject() const override { return node; }
    QmRef<QmNode> node;
};

// The strip's models are plain nodes; every other scene (the cars', the tree's) is read from
// the run folder.
struct SceneLoaders {
    SceneLoaders() {
        VykFile::FileSubsystem::getSingletonPtr()->addRoot(std::string(VYK_RUN_DIR) + "/Data");
        VykResource::ResourceSubsystem* registry = VykResource::ResourceSubsystem::getSingletonPtr();
        registry->registerLoader([](const std::string& name) -> VykResource::Resource* {
            if (name.rfind("tracks\\", 0) == 0)
                return new PlainScene(name);
            return VykQm::QmfResource::load(name);
        }, "qmf");
        registry->registerLoader(&VykQm::QmTextureResource::load, "bmp");
        VykVORNX::VideoSettings::getSingletonPtr()->shadows = true;
    }
};

// The strip with its scene loaded, so that it has a dynamic-objects node to hang cars into.
struct LoadedStrip {
    LoadedStrip() : world(*VykResource::ResourceSubsystem::getSingletonPtr()) {
        VykVORNX::Track::getSingletonPtr()->loadScene();
    }
    TrackTest::SampleStripWorld world;
};

} // namespace RaceTest
