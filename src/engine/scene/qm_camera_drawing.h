#pragma once
// The drawing side of QmCamera: the renderer a camera draws with, the hand-over of its active
// culling planes to that renderer, the screen-space box of a bound (which the sorting
// accumulators order by) and a scene draw through the renderer.
//
// QmCamera itself holds the culling side (axes, frustum, planes, plane mask). Until the camera
// carries its own renderer reference, the link lives here: a small table from camera to
// renderer that holds both by reference, so neither can disappear while linked; setting a null
// renderer removes the entry. Single-threaded like the rest of the scene.

#include <cstdint>

#include "engine/scene/qm_bound_sphere.h"

class QmAVObject;
class QmCamera;
class QmRenderer;

namespace QmCameraDrawing {

QmRenderer* GetRenderer(const QmCamera* pkCamera);
// Links (or, with null, unlinks) the renderer the camera draws with.
void SetRenderer(QmCamera* pkCamera, QmRenderer* pkRenderer);

// The culling planes whose mask bit is clear go to the renderer's SetActiveClipPlanes, with the
// number of frustum planes among them and their 32-bit mask.
void SendActivePlanesToRenderer(QmCamera* pkCamera);

// Clip-space box of a sphere: x, y in [-1, 1], depth in [0, 1] from near to far.
void BoundToScreenBox(const QmCamera* pkCamera, const QmBoundSphere& kBound, QmPoint3& kMin, QmPoint3& kMax);

// Draws a scene root: view set-up, StartDrawing, culling with the renderer's accumulator
// collecting (when it is free), the accumulated geometry, FinishDrawing. Nothing without a
// renderer.
void RenderScene(QmCamera* pkCamera, QmAVObject* pkRoot);

}  // namespace QmCameraDrawing
