// Named constants of the engine's small value types.
#include "engine/scene/qm_point2d.h"
#include "engine/scene/qm_point3.h"
#include "engine/scene/qm_quat.h"
#include "engine/scene/qm_rgba.h"

const QmPoint3 QmPoint3::Zero(0.0f, 0.0f, 0.0f);
const QmPoint3 QmPoint3::UnitX(1.0f, 0.0f, 0.0f);
const QmPoint3 QmPoint3::UnitY(0.0f, 1.0f, 0.0f);
const QmPoint3 QmPoint3::UnitZ(0.0f, 0.0f, 1.0f);
const QmPoint3 QmPoint3::UnitAll(1.0f, 1.0f, 1.0f);

const QmPoint2D QmPoint2D::Zero(0.0f, 0.0f);
const QmPoint2D QmPoint2D::UnitX(1.0f, 0.0f);
const QmPoint2D QmPoint2D::UnitY(0.0f, 1.0f);

const QmQuat QmQuat::Identity(1.0f, 0.0f, 0.0f, 0.0f);

const QmRGBA QmRGBA::Black(0.0f, 0.0f, 0.0f, 1.0f);
const QmRGBA QmRGBA::White(1.0f, 1.0f, 1.0f, 1.0f);

#include "engine/scene/qm_rgb.h"

const QmRGB QmRGB::Black(0.0f, 0.0f, 0.0f);
const QmRGB QmRGB::White(1.0f, 1.0f, 1.0f);
