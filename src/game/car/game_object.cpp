/*
 * Holds one scene model for a game object and manages its loading, replacement, movement and skin.
 * The root is loaded on demand by getRoot(), while setPosition and setRotation act only on a root
 * that is already there. They mark the transform as dirty, and update() then refreshes the branch
 * once, however many moves came before it. Derived classes hook in through virtual calls around
 * loading, unloading and updating.
 */
#include "game/car/game_object.h"

#include "engine/scene/qm_node.h"
#include "game/car/car_skin.h"
#include "graphics/qm_resources.h"

namespace VykVORNX {

GameObject::GameObject() = default;
GameObject::GameObject(QmAVObject* root) : _rootNodeSPtr(root) {}
GameObject::GameObject(const std::string& modelName) : _modelName(modelName) {}
// With both given, the root is used as it is, and the name serves to load a model again after
// unloadModel().
GameObject::GameObject(QmAVObject* root, const std::string& modelName) : _modelName(modelName), _rootNodeSPtr(root) {}

GameObject::~GameObject() {
    if (_rootNodeSPtr != nullptr && _rootNodeSPtr->GetParent() != nullptr)
        _rootNodeSPtr->GetParent()->RemoveChild(_rootNodeSPtr.Get());
}

// A failed load leaves the root null, so the next call tries again. afterLoad() runs in that case
// too, and overrides must allow for a null root.
QmRef<QmAVObject> GameObject::getRoot() {
    if (_rootNodeSPtr == nullptr && !_modelName.empty()) {
        _loadModel(_modelName);
        afterLoad();
    }
    return _rootNodeSPtr;
}

// Without a root only the name is stored, and loading waits for getRoot(). If prepareUnload()
// refuses, or the old root came without a name, that root stays under the new name.
void GameObject::setModelName(const std::string& name) {
    const bool hadRoot = _rootNodeSPtr != nullptr;
    if (hadRoot && !_modelName.empty() && prepareUnload())
        _rootNodeSPtr = nullptr;
    _modelName = name;
    if (hadRoot && _rootNodeSPtr == nullptr && !name.empty()) {
        _loadModel(name);
        afterLoad();
    }
}

void GameObject::unloadModel() {
    if (_rootNodeSPtr != nullptr && !_modelName.empty() && prepareUnload())
        _rootNodeSPtr = nullptr;
}

void GameObject::_loadModel(const std::string& name) {
    VykResource::Resource* loaded = VykQm::QmfResource::load(name);
    auto* resource = dynamic_cast<VykQm::QmfResource*>(loaded);
    if (resource == nullptr) {
        // A resource of another kind is discarded here, since nothing else holds it.
        delete loaded;
        _onLoadFail();
        return;
    }
    _rootNodeSPtr = QmDynamicCast<QmAVObject>(resource->getObject().Get());
    // The resource was made here, not through the registry, which would never drop it: the
    // root lives on through this object's own reference.
    delete resource;
    onModelLoaded();
}

void GameObject::update(float time) {
    // The flag starts as true and stays set while there is no root, so the first update with a
    // root refreshes it even if it was never moved.
    if (_transformDirty && _rootNodeSPtr != nullptr) {
        _rootNodeSPtr->UpdateBranch(time, true);
        _transformDirty = false;
    }
    onUpdate(time);
}

void GameObject::setPosition(const QmPoint3& position) {
    // A position given before the model is loaded is dropped, not kept for later; call getRoot()
    // first.
    if (_rootNodeSPtr == nullptr)
        return;
    _rootNodeSPtr->SetTranslate(position);
    _transformDirty = true;
}

QmPoint3 GameObject::getPosition() const {
    return _rootNodeSPtr != nullptr ? _rootNodeSPtr->GetTranslate() : QmPoint3(0.0f, 0.0f, 0.0f);
}

void GameObject::setRotation(const QmMatrix3x3& rotation) {
    if (_rootNodeSPtr == nullptr)
        return;
    _rootNodeSPtr->SetRotate(rotation);
    _transformDirty = true;
}

void GameObject::setRotation(const QmPoint3& c0, const QmPoint3& c1, const QmPoint3& c2) {
    QmMatrix3x3 m;
    m.SetColumns(c0, c1, c2);
    setRotation(m);
}

QmMatrix3x3 GameObject::getRotation() const {
    return _rootNodeSPtr != nullptr ? _rootNodeSPtr->GetRotate() : QmMatrix3x3::Identity;
}

bool GameObject::applySkin(const std::string& skinPath) {
    // This loads the model if needed, and the local reference holds the root during the walk.
    QmRef<QmAVObject> root = getRoot();
    return root != nullptr && CarSkin::reskin(root.Get(), skinPath, CarSkin::Mode::GameObject);
}

} // namespace VykVORNX
