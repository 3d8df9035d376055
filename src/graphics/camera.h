#pragma once
// Camera: the game's view. It wraps an engine camera under a parent node of its own, which
// hangs below an attach node chosen by the camera's owner (a car's camera switch, a UI window, a
// track scene). It may keep looking at a Target and draws its engine camera's scene through the
// renderer, optionally with a background scene (a sky) drawn first in a depth range of its own.
// SpringCamera, OrbitalCamera and InputCamera move it before it is drawn.
//
// Cameras are made and destroyed by the graphics subsystem (createCamera, destroyCamera) or
// constructed directly around a camera found in a loaded scene. The engine objects are held by
// counted references; the target is not owned.
//
// The near rule: the engine camera's near distance is the largest of the requested near,
// far / 10,000 and the engine's process-wide minimum (QmCamera::NearLimit, 0.1 until the UI's
// 3D windows lower it to 0.00001).

#include "engine/scene/qm_camera.h"
#include "engine/scene/qm_matrix3x3.h"
#include "engine/scene/qm_node.h"
#include "engine/scene/qm_point3.h"

namespace VykGraphics {

// A point the camera keeps looking at.
class Target {
public:
    virtual ~Target() = default;
    virtual const QmMatrix3x3* getOrientation() = 0;     // world rotation
    virtual QmPoint3& getPosition(QmPoint3& out) = 0;    // world position, ft
};

// A Target over any object with a world position and rotation (getWorldTranslate and
// getWorldRotate, engine style, or the game's own getPosition/getOrientation forms).
template <typename T>
class TargetAdapter : public Target {
public:
    explicit TargetAdapter(T* object) : object(object) {}
    const QmMatrix3x3* getOrientation() override { return &object->GetWorldRotate(); }
    QmPoint3& getPosition(QmPoint3& out) override {
        out = object->GetWorldTranslate();
        if (useOffset)
            out = out + object->GetWorldRotate() * offset;
        return out;
    }

    bool useOffset = false;
    QmPoint3 offset{0.0f, 0.0f, 0.0f};  // ft, object frame
    T* object;                           // not owned
};

// The near distance the engine camera gets for a requested near and far.
float applyNearRule(float nearDistance, float farDistance);

class Camera {
public:
    Camera();
    // Wraps a camera of a loaded scene: it moves under a new parent node, which takes its place.
    explicit Camera(QmCamera* engineCamera);
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;
    virtual ~Camera();

    virtual void reset() {}
    virtual void setTarget(Target* target) { _target = target; }
    virtual QmNode* getAttachNode() { return _attachNodeSPtr; }
    virtual QmNode* getMovableNode() { return _parentNodeSPtr; }
    virtual void update(float time);
    virtual void render();

    // Hangs the parent node below node: at child slot index when index > 0 (replacing what was
    // there), else as a new child; null only detaches.
    void attach(QmNode* node, int index);
    void setNearFar(float nearDistance, float farDistance);
    void setFieldOfView(float degrees);  // horizontal
    float getFieldOfView() const;        // degrees

    QmCamera* getQmCamera() const { return _qmCameraSPtr; }
    QmNode* getParentNode() const { return _parentNodeSPtr; }
    Target* getTarget() const { return _target; }
    QmAVObject* getBackgroundNode() const { return _backgroundNodeSPtr; }
    void setBackgroundNode(QmAVObject* node) { _backgroundNodeSPtr = node; }
    float getNear() const { return _near; }
    float getFar() const { return _far; }

    // Rows (0, 0, 1), (1, 0, 0), (0, 1, 0): the engine camera looks along its parent's y axis
    // with z up.
    static QmMatrix3x3 defaultOrientation();

protected:
    QmRef<QmCamera> _qmCameraSPtr;
    Target* _target = nullptr;
    QmRef<QmNode> _parentNodeSPtr;
    QmRef<QmNode> _attachNodeSPtr;
    QmRef<QmAVObject> _backgroundNodeSPtr;
    float _near = 0.0f;  // ft, as requested
    float _far = 0.0f;   // ft

private:
    void drawBackground(QmRenderer* renderer);
};

} // namespace VykGraphics
