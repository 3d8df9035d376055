#pragma once
// GameObject: a small game-side object whose look is one scene model, either loaded by name
// from a scene file the first time it is needed or handed in as a ready root. It moves and turns
// that root, brings it up to date once per tick and can re-skin its textures from a skin file.
// The dash panel and the parachute controller derive from it. A destroyed object takes its root
// out of whatever node it hangs under, so it leaves no subtree behind.

#include "engine/scene/qm_av_object.h"
#include "engine/scene/qm_matrix3x3.h"
#include "engine/scene/qm_point3.h"

#include <string>

namespace VykVORNX {

class GameObject {
public:
    GameObject();
    explicit GameObject(QmAVObject* root);
    explicit GameObject(const std::string& modelName);
    GameObject(QmAVObject* root, const std::string& modelName);
    virtual ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // The root, loading the named model first when there is none; null when loading failed.
    QmRef<QmAVObject> getRoot();
    const std::string& getModelName() const { return _modelName; }
    void setModelName(const std::string& name);
    void unloadModel();

    // Updates the root's branch after a transform change, then onUpdate.
    void update(float time);

    // Transform of the root; nothing without a root.
    void setPosition(const QmPoint3& position);
    void setPosition(float x, float y, float z) { setPosition(QmPoint3(x, y, z)); }
    QmPoint3 getPosition() const;
    void setRotation(const QmMatrix3x3& rotation);
    void setRotation(const QmPoint3& c0, const QmPoint3& c1, const QmPoint3& c2);
    QmMatrix3x3 getRotation() const;

    // Re-skins the model's textures from the skin file's folder (car_skin.h); false when the
    // skin path is refused or there is no model.
    bool applySkin(const std::string& skinPath);

    bool isTransformDirty() const { return _transformDirty; }

protected:
    virtual void onUpdate(float time) { (void)time; }
    virtual void afterLoad() {}
    virtual bool prepareUnload() { return true; }
    virtual void onModelLoaded() {}
    virtual void _onLoadFail() {}

    void _loadModel(const std::string& name);

private:
    std::string _modelName;
    QmRef<QmAVObject> _rootNodeSPtr;
    bool _transformDirty = true;
};

} // namespace VykVORNX
