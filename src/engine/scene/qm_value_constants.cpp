// Named constants of the engine's colour value types (the points' and rotations' stand with them
// in core/values).
#include "engine/scene/qm_rgba.h"

const QmRGBA QmRGBA::Black(0.0f, 0.0f, 0.0f, 1.0f);
const QmRGBA QmRGBA::White(1.0f, 1.0f, 1.0f, 1.0f);

#include "engine/scene/qm_rgb.h"

const QmRGB QmRGB::Black(0.0f, 0.0f, 0.0f);
const QmRGB QmRGB::White(1.0f, 1.0f, 1.0f);
