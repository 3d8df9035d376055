#pragma once
// Shows an image file; HUD pages also turn and shift it (gauge needles). A string event names a
// new image file, a texture event gives a whole description; an image set while the box is
// hidden is built when it is next shown.

#include "ui/widgets/widget.h"

#include <memory>

namespace VykUi {

class ImageBoxImpl;

class ImageBox : public Widget {
public:
    ImageBox(const std::string& name, Widget* parent);
    ~ImageBox() override;

    void handleDomainEvent(const DomainEvent& event) override;
    void update() override;

    const Pattern& getImagePattern() const { return _image; }
    ColorRgba getImageColor() const { return _image.colors.getColor(getState()); }
    void setImagePattern(const Pattern& pattern);
    void setImage(const std::string& fileName);
    void setRotation(float radians);
    void setImageOffset(float dx, float dy);

protected:
    void onShown() override;
    void _handleDomainStringEvent(const DomainEvent& event) override;
    void _handleDomainLayerColorEvent(const DomainEvent& event) override;
    void _handleDomainLayerColorSetEvent(const DomainEvent& event) override;

private:
    void takeImage(const TextureInfo& description);
    void setLayerColors(int layer, const ColorSet& colors);
    void rebuildImage();

    ImageBoxImpl* _imageImpl;  // owned
    Pattern _image;
    std::unique_ptr<TextureInfo> _imageTexture;  // borrowed by _image
    bool _imageDirty = false;  // changed while hidden
};

} // namespace VykUi
