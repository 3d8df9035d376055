#include "collision/surface_type.h"

namespace VykTrack {

// Registered under "SurfaceType" so that the engine's kind test finds it among extra data.
const QmTypeRecord SurfaceType::ms_kTypeRecord = {"SurfaceType", &QmExtraData::ms_kTypeRecord};

} // namespace VykTrack
