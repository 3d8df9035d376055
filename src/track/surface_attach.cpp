// The surface resolver's scene pass: it lives with the track because the track owns the scene
// walkers, and only the track's loading hangs kinds on a scene.

#include "collision/surface_type.h"
#include "engine/scene/qm_geometry.h"
#include "graphics/qm_object_walk.h"

#include <cstring>

namespace VykTrack {

namespace {

constexpr char kSurfaceTypeKey[] = "SurfaceType";  // the key of "SurfaceType=<kind>" tags

// The kind named by the object's first "SurfaceType=<name>" tag whose name is registered.
QmRef<SurfaceType> namedKind(const SurfaceTypeResolver& resolver, const QmAVObject* object) {
    for (QmExtraData* extra = object->FirstExtraData(); extra != nullptr; extra = extra->GetNext()) {
        const auto* tag = QmDynamicCast<QmStringExtraData>(extra);
        if (tag == nullptr || tag->Value() == nullptr)
            continue;
        const char* text = tag->Value();
        const char* equals = std::strchr(text, '=');
        if (equals == nullptr || static_cast<std::size_t>(equals - text) != sizeof(kSurfaceTypeKey) - 1 ||
            std::strncmp(text, kSurfaceTypeKey, sizeof(kSurfaceTypeKey) - 1) != 0)
            continue;
        if (QmRef<SurfaceType> kind = resolver.findByName(equals + 1))
            return kind;
    }
    return {};
}

class SurfaceAttachWalk : public VykQm::QmObjectWalk<SurfaceAttachWalk> {
public:
    explicit SurfaceAttachWalk(const SurfaceTypeResolver& resolver)
        : VykQm::QmObjectWalk<SurfaceAttachWalk>(this, VykQm::kDefaultWalkLimit), _resolver(resolver) {}

    bool visit(QmAVObject*& object) {
        if (QmDynamicCast<QmGeometry>(object) == nullptr)
            return true;
        // Each object gets its own link: the shared kind is never chained into an object.
        if (QmRef<SurfaceType> kind = namedKind(_resolver, object))
            object->PrependExtraData(new SurfaceTypeLink(kind));
        return true;
    }

private:
    const SurfaceTypeResolver& _resolver;
};

} // namespace

void SurfaceTypeResolver::attachToScene(QmAVObject* root) {
    if (root == nullptr)
        return;
    SurfaceAttachWalk walk(*this);
    walk.walk(root, &SurfaceAttachWalk::visit);
}

} // namespace VykTrack
