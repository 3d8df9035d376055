#pragma once
// A resource that wraps a 3D engine object (a scene file's root, a texture): the scene-file and
// texture resources of the graphics front end derive from it, so that this subsystem (the track
// description) can reach their objects without depending on the graphics front end.

#include "engine/scene/qm_object.h"
#include "files/resources/resource.h"

namespace VykResource {

class SceneObjectResource : public Resource {
public:
    using Resource::Resource;

    // A counted reference to the engine object held, null when none.
    virtual QmRef<QmObject> getObject() const = 0;
};

} // namespace VykResource
