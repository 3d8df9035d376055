#pragma once
// Live 3D content inside a screen: the implementation draws a scene through a camera (its own,
// or the first camera among the given scene root's direct children) into the viewport. The
// widget's own region stays the whole window; its bounds and region set the viewport only.

#include "ui/widgets/widget.h"

namespace VykUi {

class SceneImpl;

class Scene : public Widget {
public:
    Scene(const std::string& name, Widget* parent);
    ~Scene() override;

    void setScene(QmNode* node);
    QmNode* getScene() const { return _sceneNode; }
    const ActiveRegion& getViewport() const { return _viewport; }

    void setActiveRegion(const ActiveRegion& region) override;
    void setBounds(const QmPoint2D& topLeft, const QmPoint2D& bottomRight) override;
    void update() override;

protected:
    void onGeometryChanged() override;

private:
    SceneImpl* _sceneImpl;  // owned
    ActiveRegion _viewport;
    QmNode* _sceneNode = nullptr;  // the implementation holds the reference
};

} // namespace VykUi
