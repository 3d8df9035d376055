/*
 * Turns a kind number from 0 to 3 into a new camera, which the caller owns, and any other number
 * into null.
 */
#include "graphics/camera.h"
#include "graphics/camera_kinds_local.h"
#include "graphics/input_camera.h"
#include "graphics/orbital_camera.h"
#include "graphics/spring_camera.h"

namespace VykGraphics {

Camera* makeCameraOfKind(int kind) {
    switch (kind) {
    case 0: return new Camera();
    case 1: return new SpringCamera();
    case 2: return new InputCamera();
    case 3: return new OrbitalCamera();
    default: return nullptr;
    }
}

} // namespace VykGraphics
