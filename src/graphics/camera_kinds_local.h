#pragma once
// The camera classes by createCamera's kind number, inside the graphics library only.

namespace VykGraphics {
class Camera;
// Kinds 0 Camera, 1 SpringCamera, 2 InputCamera, 3 OrbitalCamera; null for another kind.
Camera* makeCameraOfKind(int kind);
} // namespace VykGraphics
