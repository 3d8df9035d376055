/*
 * Builds the view's engine camera and parent node, and draws one frame in a fixed order. render()
 * turns the camera to the target, draws the background with a frustum of its own, then gives the
 * restored frustum to the renderer for the scene. Drawing uses the frustum inside the engine
 * camera; _near and _far are only copies beside it. The setters read the whole frustum, alter it
 * and write it back, so the other values survive.
 */
#include "graphics/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/qm_accumulator.h"
#include "engine/scene/qm_flag_properties.h"
#include "engine/scene/qm_property.h"
#include "engine/scene/qm_renderer.h"
#include "graphics/camera_local.h"

namespace VykGraphics {

namespace {
constexpr float kDefaultHalfAngleTangent = 0.57735026919f;  // tan 30°: a 60° horizontal view
constexpr float kAspect = 0.75f;                            // vertical over horizontal extent
constexpr float kDefaultNear = 0.01f;                       // ft
constexpr float kDefaultFar = 10000.0f;                     // ft
constexpr float kFarToNearRatio = 10000.0f;                 // largest far / near
constexpr float kBackgroundNearFraction = 0.125f;           // of the background's radius
constexpr unsigned kClearColour = 1;
constexpr unsigned kClearDepth = 4;

// The sides are tangents, extents at distance 1, so they stay valid when near or far moves. A half
// tangent of 0.577 gives a top of 0.433.
void setFrustumSides(QmCamera::Frustum& frustum, float halfTangent) {
    frustum.m_fLeft = -halfTangent;
    frustum.m_fRight = halfTangent;
    frustum.m_fTop = kAspect * halfTangent;
    frustum.m_fBottom = -kAspect * halfTangent;
}

bool wireframeOn(QmAVObject* scene) {
    auto* wireframe = QmDynamicCast<QmWireframeProperty>(scene->FindPropertyOfKind(QmProperty::WIREFRAME));
    return wireframe != nullptr && wireframe->GetWireframe();
}
} // namespace

// Capping far / near preserves depth buffer precision. With a limit of 0.1, near 0.5 and far 20000
// give 2, while near 0.01 and far 500 give 0.1.
float applyNearRule(float nearDistance, float farDistance) {
    return std::max({nearDistance, farDistance / kFarToNearRatio, QmCamera::NearLimit});
}

QmMatrix3x3 Camera::defaultOrientation() {
    QmMatrix3x3 spin;
    spin.MakeZRotation(kPi / 2.0f);
    QmMatrix3x3 swap;
    // The minus sign in the first column keeps the determinant at +1; without it the result would
    // mirror the view instead of rotating it.
    swap.SetColumns(QmPoint3(-1.0f, 0.0f, 0.0f), QmPoint3(0.0f, 0.0f, 1.0f), QmPoint3(0.0f, 1.0f, 0.0f));
    return spin * swap;
}

Camera::Camera() : _near(kDefaultNear), _far(kDefaultFar) {
    _qmCameraSPtr = new QmCamera();
    _qmCameraSPtr->AssignName("Camera::_qmCameraSPtr");
    QmCamera::Frustum frustum = _qmCameraSPtr->GetFrustum();
    setFrustumSides(frustum, kDefaultHalfAngleTangent);
    frustum.m_fFar = kDefaultFar;
    frustum.m_fNear = applyNearRule(kDefaultNear, kDefaultFar);
    _qmCameraSPtr->SetFrustum(frustum);
    _qmCameraSPtr->SetRotate(defaultOrientation());

    _parentNodeSPtr = new QmNode();
    _parentNodeSPtr->AssignName("Camera::_parentNodeSPtr");
    _parentNodeSPtr->AddChild(_qmCameraSPtr);
}

// engineCamera must not be null. Its loaded frustum is left alone, and _near and _far stay 0 until
// setNearFar or setFieldOfView fills them.
Camera::Camera(QmCamera* engineCamera) : _qmCameraSPtr(engineCamera) {
    _parentNodeSPtr = new QmNode();
    _parentNodeSPtr->AssignName("Camera::_parentNodeSPtr");
    if (QmNode* oldParent = engineCamera->GetParent()) {
        QmRef<QmAVObject> keep = oldParent->RemoveChild(engineCamera);
        _parentNodeSPtr->AddChild(engineCamera);
        oldParent->AddChild(_parentNodeSPtr);
    } else {
        _parentNodeSPtr->AddChild(engineCamera);
    }
}

Camera::~Camera() = default;

void Camera::update(float time) {
    if (_parentNodeSPtr)
        _parentNodeSPtr->UpdateBranch(time, true);
}

void Camera::attach(QmNode* node, int index) {
    // Detaching comes before the null test, so a null node still unhooks the camera.
    // _parentNodeSPtr keeps the parent node alive in between.
    if (_attachNodeSPtr)
        _attachNodeSPtr->RemoveChild(_parentNodeSPtr);
    _attachNodeSPtr = node;
    if (node == nullptr)
        return;
    if (index > 0)
        node->ReplaceChildAt(static_cast<std::uint32_t>(index), _parentNodeSPtr);
    else
        node->AddChild(_parentNodeSPtr);
}

void Camera::setNearFar(float nearDistance, float farDistance) {
    _near = nearDistance;
    _far = farDistance;
    QmCamera::Frustum frustum = _qmCameraSPtr->GetFrustum();
    frustum.m_fFar = farDistance;
    frustum.m_fNear = applyNearRule(nearDistance, farDistance);
    _qmCameraSPtr->SetFrustum(frustum);
}

void Camera::setFieldOfView(float degrees) {
    QmCamera::Frustum frustum = _qmCameraSPtr->GetFrustum();
    // _near takes the frustum's value, which has been through the near rule, so getNear may now
    // differ from the last request: 1 instead of 0.01 for a default camera.
    _near = frustum.m_fNear;
    _far = frustum.m_fFar;
    // degrees must lie strictly between 0 and 180, as the tangent grows without bound towards 90°.
    // For 90 the half tangent is 1, so right is 1 and top 0.75.
    setFrustumSides(frustum, std::tan(degrees * kPi / 180.0f / 2.0f));
    frustum.m_fNear = applyNearRule(frustum.m_fNear, frustum.m_fFar);
    _qmCameraSPtr->SetFrustum(frustum);
}

// Reads the right side alone, which gives the full angle only while left mirrors it.
float Camera::getFieldOfView() const { return 2.0f * std::atan(_qmCameraSPtr->GetFrustum().m_fRight) * 180.0f / kPi; }

void Camera::drawBackground(QmRenderer* renderer) {
    QmCamera* camera = _qmCameraSPtr;
    // Centring the background on the camera makes it look infinitely far away, as moving never
    // brings it closer.
    _backgroundNodeSPtr->SetTranslate(camera->GetWorldLocation());
    _backgroundNodeSPtr->UpdateBranch(0.0f, true);
    // A background that belongs to another scene is only moved along; that scene draws it.
    if (_backgroundNodeSPtr->GetParent() != nullptr || renderer == nullptr)
        return;
    const QmCamera::Frustum saved = camera->GetFrustum();
    const float radius = _backgroundNodeSPtr->GetWorldBound().m_fRadius;
    QmCamera::Frustum around = saved;
    // A radius of 800 gives near 100 and far 800.
    around.m_fNear = applyNearRule(radius * kBackgroundNearFraction, radius);
    around.m_fFar = radius;
    camera->SetFrustum(around);
    camera->UpdateWorldTransform();
    renderer->SetCameraView(camera->GetWorldLocation(), camera->GetWorldDirection(), camera->GetWorldUpVector(),
                                camera->GetWorldRightVector(), camera->GetFrustum(), camera->GetViewPort());
    _backgroundNodeSPtr->CullAndDraw(camera);
    QmCamera::Frustum restored = saved;
    restored.m_fNear = applyNearRule(saved.m_fNear, saved.m_fFar);
    camera->SetFrustum(restored);
    camera->UpdateWorldTransform();
}

void Camera::render() {
    QmCamera* camera = _qmCameraSPtr;
    // Face the target.
    if (_target != nullptr) {
        QmPoint3 position;
        camera->AimAtPoint(_target->getPosition(position), QmPoint3(0.0f, 0.0f, 1.0f));
    }
    // Held for the whole draw: culling callbacks may change the camera's renderer.
    QmRef<QmRenderer> renderer = camera->GetRenderer();
    QmRef<QmAVObject> scene = camera->GetScene();
    const bool drawScene = scene && scene->HasWorldBound();

    // A wireframe scene is drawn on a cleared viewport; otherwise the application's one depth
    // clear per tick serves.
    if (drawScene && renderer && wireframeOn(scene))
        renderer->ClearTarget(&camera->GetViewPort(), kClearColour | kClearDepth);

    // The background, in a depth range of its own.
    if (_backgroundNodeSPtr)
        drawBackground(renderer);
    // Tested only now because drawBackground moves the background even without a renderer.
    if (!renderer)
        return;

    // The scene, through the renderer's sorting accumulator when it takes this camera.
    camera->UpdateWorldTransform();
    // Needed even after drawBackground, which leaves the renderer set to the background's near and
    // far.
    renderer->SetCameraView(camera->GetWorldLocation(), camera->GetWorldDirection(), camera->GetWorldUpVector(),
                                camera->GetWorldRightVector(), camera->GetFrustum(), camera->GetViewPort());
    if (drawScene) {
        QmRef<QmAccumulator> kept = renderer->GetAccumulator();
        // A refusal takes the accumulator out for this draw; kept holds it alive until it is put
        // back.
        if (kept && !kept->BeginCollecting(camera))
            renderer->SetAccumulator(nullptr);
        scene->CullAndDraw(camera);
        // Asked for again, since after a refusal there is none to finish.
        if (QmAccumulator* active = renderer->GetAccumulator())
            active->EndCollecting();
        renderer->SetAccumulator(kept);
    }
    // Screen polygons and textures: none are kept by the engine camera yet.
}

} // namespace VykGraphics
