#pragma once
// How the scene viewer sizes its view of a scene from the scene's bounding radius: the orbit of
// its camera and the width of the scene's name above it. Both take the same radius, never under
// 1, so that the name fills the same share of the view whatever the scene's size; a name sized
// by the bare radius of a tiny scene, under a camera held at radius 1, was too small to read.

#include "core/values/qm_matrix3x3.h"

namespace QmfViewer {

constexpr float kTextWidth = 1.5f;     // of the view radius, the width of the scene's name
constexpr float kOrbitDistance = 2.5f; // of the view radius, the orbit's starting distance
constexpr float kOrbitNearest = 0.2f;  // of the view radius, the orbit's least distance
constexpr float kOrbitFarthest = 6.0f; // of the view radius, the orbit's greatest distance

// The radius the view is laid out by: the scene's, at least 1 (an empty or tiny scene).
inline float viewRadius(float sceneRadius) { return sceneRadius > 1.0f ? sceneRadius : 1.0f; }

// The width of the scene's name in world units.
inline float nameWidth(float sceneRadius) { return kTextWidth * viewRadius(sceneRadius); }

// The orbital camera's starting distance from the scene's centre.
inline float orbitDistance(float sceneRadius) { return kOrbitDistance * viewRadius(sceneRadius); }

// How far the orbital camera's pivot holds the lens behind the point on its orbit. The camera
// builds it 8 units back, a sixth of a car's length, which is nothing beside a track but, behind a
// tiny scene's orbit of 2.5, put the lens four times as far away and shrank the name to a strip
// of pixels: it never exceeds the orbit's own distance.
constexpr float kCameraPivotOffset = 8.0f;
inline float pivotOffset(float sceneRadius) {
    const float orbit = orbitDistance(sceneRadius);
    return orbit < kCameraPivotOffset ? orbit : kCameraPivotOffset;
}

// The turn that stands a scene authored with y up in the game's z-up world: (x, y, z) to
// (x, -z, y), a quarter turn about x. A turn keeps handedness; swapping y and z alone would mirror
// the scene.
inline QmMatrix3x3 yUpToZUp() {
    QmMatrix3x3 kTurn;
    kTurn.MakeXRotation(-0.5f * 3.14159265f);  // the matrix turns by minus its angle
    return kTurn;
}

}  // namespace QmfViewer
