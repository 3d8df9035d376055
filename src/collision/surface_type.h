#pragma once
// The surface kind of a scene geometry ("Asphalt", "CementWall", "Tire", ...): a small extra
// data hung on the geometry it describes, so that each collision triangle can hand its surface
// to whoever touches it. Only what collision needs lives here: the name, display colour,
// registration id and the resolver that registered it (the resolver itself and the contact
// records belong to the track). Never written to scene files.

#include "engine/scene/qm_extra_data.h"
#include "engine/scene/qm_rgba.h"

#include <string>

namespace VykTrack {

class SurfaceTypeResolver;

class SurfaceType : public QmExtraData {
    QM_DECLARE_TYPE_RECORD

public:
    SurfaceType() = default;
    SurfaceType(std::string name, const QmRGBA& colour, short id, SurfaceTypeResolver* resolver)
        : name(std::move(name)), colour(colour), id(id), resolver(resolver) {}
    ~SurfaceType() override = default;

    std::string name;
    QmRGBA colour;
    short id = 0;                              // from 1 within the resolver
    SurfaceTypeResolver* resolver = nullptr;   // not owned
};

} // namespace VykTrack
