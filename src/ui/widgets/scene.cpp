/*
 * Keeps the viewport apart from the widget's own region: both geometry setters write only
 * _viewport, and onGeometryChanged() passes it to the implementation, which does the drawing.
 */
#include "ui/widgets/scene.h"

#include "ui/widgets/widget_impl_factory.h"

namespace VykUi {

Scene::Scene(const std::string& name, Widget* parent) : Widget(name, parent) {
    _sceneImpl = WidgetImplFactory::getSingletonPtr()->createSceneImpl(this);
    setImpl(_sceneImpl);
    // Named with its class because the override in this class would set the viewport instead of
    // the widget's own region.
    Widget::setActiveRegion(ActiveRegion::box(0.0f, 1.0f, 1.0f, 0.0f));
}

Scene::~Scene() {
    // The base class was given this pointer, so it is cleared before the object is deleted.
    setImpl(nullptr);
    delete _sceneImpl;
    _sceneNode = nullptr;
}

void Scene::setScene(QmNode* node) {
    if (_sceneImpl)
        _sceneImpl->setScene(node);
    _sceneNode = node;
}

void Scene::setActiveRegion(const ActiveRegion& region) {
    _viewport = region;
    onGeometryChanged();
}

void Scene::setBounds(const QmPoint2D& topLeft, const QmPoint2D& bottomRight) {
    _viewport.left = topLeft.x;
    _viewport.top = topLeft.y;
    _viewport.right = bottomRight.x;
    _viewport.bottom = bottomRight.y;
    onGeometryChanged();
}

void Scene::update() {
    if (_sceneImpl)
        _sceneImpl->update();
}

void Scene::onGeometryChanged() {
    if (_sceneImpl)
        _sceneImpl->setViewport(_viewport);
}

} // namespace VykUi
