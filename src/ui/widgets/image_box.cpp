/*
 * Keeps one image pattern and has the implementation rebuild it whenever the picture or its
 * colours change. File names and texture events both end in takeImage, which copies the
 * description into a texture owned here that the pattern merely points to. Every change then
 * passes through rebuildImage, which builds at once when the box is visible and otherwise leaves a
 * mark for onShown.
 */
#include "ui/widgets/image_box.h"

#include "ui/widgets/domain_events.h"
#include "ui/widgets/widget_impl_factory.h"

#include <algorithm>

namespace VykUi {

ImageBox::ImageBox(const std::string& name, Widget* parent) : Widget(name, parent) {
    _imageImpl = WidgetImplFactory::getSingletonPtr()->createImageBoxImpl(this);
    setImpl(_imageImpl);
}

ImageBox::~ImageBox() {
    setImpl(nullptr);
    delete _imageImpl;
    // _imageTexture is declared after _image and so destroyed before it; clearing the pointer
    // keeps the pattern from outliving what it points to.
    _image.setTexture(nullptr);
}

void ImageBox::handleDomainEvent(const DomainEvent& event) {
    const std::vector<int>& ids = getDomainIds();
    if (std::find(ids.begin(), ids.end(), event.getId()) == ids.end())
        return;
    // Texture events are dealt with here, and one without a texture changes nothing; other kinds
    // go on to the base class.
    if (event.getKind() == DomainEvent::kImage) {
        if (const auto* e = dynamic_cast<const DomainTextureEvent*>(&event); e && e->_texture)
            takeImage(*e->_texture);
        return;
    }
    Widget::handleDomainEvent(event);
}

void ImageBox::update() {
    if (_imageImpl)
        _imageImpl->update();
}

void ImageBox::setImagePattern(const Pattern& pattern) {
    _image = pattern;
    rebuildImage();
}

void ImageBox::setImage(const std::string& fileName) {
    takeImage(TextureInfo(fileName));
}

void ImageBox::setRotation(float radians) {
    if (_imageImpl)
        _imageImpl->setRotation(radians);
}

void ImageBox::setImageOffset(float dx, float dy) {
    if (_imageImpl)
        _imageImpl->setImageOffset(dx, dy);
}

void ImageBox::onShown() {
    // The box must already count as visible here, or rebuildImage would only set the mark again.
    if (_imageDirty)
        rebuildImage();
}

void ImageBox::_handleDomainStringEvent(const DomainEvent& event) {
    if (const auto* e = dynamic_cast<const DomainStringEvent*>(&event))
        setImage(e->getString());
}

void ImageBox::_handleDomainLayerColorEvent(const DomainEvent& event) {
    if (const auto* e = dynamic_cast<const DomainLayerColorEvent*>(&event))
        setLayerColors(e->_layer, ColorSet(e->_color));
}

void ImageBox::_handleDomainLayerColorSetEvent(const DomainEvent& event) {
    if (const auto* e = dynamic_cast<const DomainLayerColorSetEvent*>(&event))
        setLayerColors(e->_layer, e->_colors);
}

void ImageBox::takeImage(const TextureInfo& description) {
    // The pattern lets go of the old texture before the next line frees it.
    _image.setTexture(nullptr);
    _imageTexture = std::make_unique<TextureInfo>(description);
    // The layer's texture coordinates place the image; a layer that gives none (all corners at
    // one point, as a layout's texture-less layer leaves them) would draw a single texel of the
    // picture over the whole box, so the picture's own corners stand.
    const TextureInfo* layer = getLayer1().texture;
    const auto same = [](const QmPoint2D& a, const QmPoint2D& b) { return a.x == b.x && a.y == b.y; };
    // Corners all at (0, 0) count as none given; a single differing corner is enough for the
    // layer's coordinates to be used.
    if (layer != nullptr && !(same(layer->uv0, layer->uv1) && same(layer->uv0, layer->uv2) && same(layer->uv0, layer->uv3)))
        _imageTexture->setCoordinates(layer->uv0, layer->uv1, layer->uv3, layer->uv2);
    // A new picture starts white, dropping colours given earlier for layer 3.
    _image = Pattern(_imageTexture.get(), ColorSet(ColorRgba{1.0f, 1.0f, 1.0f, 1.0f}));
    rebuildImage();
}

// Layers 1 and 2 get a plain colour pattern, while layer 3 is the image itself and keeps its
// picture. Before any picture is taken, layer 3 is plain colour as well. Other numbers are
// ignored.
void ImageBox::setLayerColors(int layer, const ColorSet& colors) {
    switch (layer) {
    case 1: setLayer1(Pattern(nullptr, colors), false); break;
    case 2: setLayer2(Pattern(nullptr, colors), false); break;
    case 3:
        _image = Pattern(_imageTexture.get(), colors);
        rebuildImage();
        break;
    default: break;
    }
}

void ImageBox::rebuildImage() {
    // Several changes while hidden cost a single build, of the last pattern set.
    if (!isVisible()) {
        _imageDirty = true;
        return;
    }
    _imageDirty = false;
    if (_imageImpl == nullptr)
        return;
    _imageImpl->releaseImage();
    _imageImpl->buildImage();
    _imageImpl->update();
}

} // namespace VykUi
